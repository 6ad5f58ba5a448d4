#pragma once

#include <functional>

namespace quillora {

// Runs a view's refresh so that it never runs inside itself: a refresh that hides a row under
// the pointer or with the keyboard focus sends leave and focus events at once, whose handlers
// edit the document, which asks for a refresh while the first one still walks its rows. Such a
// nested request only marks that one more pass is due once the running one is done.
class RefreshPass final {
public:
    void run(const std::function<void()>& refresh);
    bool isRunning() const { return m_running; }

private:
    bool m_running = false;
    bool m_again = false;
};

} // namespace quillora
