#include "Editor/Controls/RefreshPass.h"

namespace quillora {

namespace {

// Passes that keep asking for another one would otherwise never end.
constexpr int maximumPasses = 4;

} // namespace

void RefreshPass::run(const std::function<void()>& refresh)
{
    if (m_running) {
        m_again = true;
        return;
    }
    m_running = true;
    int passes = 0;
    do {
        m_again = false;
        refresh();
    } while (m_again && ++passes < maximumPasses);
    m_again = false;
    m_running = false;
}

} // namespace quillora
