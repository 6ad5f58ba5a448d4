#include "Scrolling/OwnWindowKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <optional>

namespace quillora {

namespace {

std::optional<std::uint32_t> evdevCode(int key)
{
    switch (key) {
    case Qt::Key_Return: return 28;
    case Qt::Key_Space: return 57;
    case Qt::Key_Enter: return 96;
    case Qt::Key_Escape: return 1;
    default: return std::nullopt;
    }
}

} // namespace

OwnWindowKeys::~OwnWindowKeys()
{
    remove();
}

void OwnWindowKeys::install(KeyCallback callback)
{
    remove();
    if (QCoreApplication::instance() == nullptr || !callback)
        return;
    m_callback = std::move(callback);
    QCoreApplication::instance()->installEventFilter(this);
}

void OwnWindowKeys::remove()
{
    if (m_callback && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeEventFilter(this);
    m_callback = nullptr;
}

bool OwnWindowKeys::eventFilter(QObject* target, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !m_callback)
        return QObject::eventFilter(target, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const std::optional<std::uint32_t> code = evdevCode(key->key());
    if (!code)
        return false;
    // Taken at the first receiver (the window, or the widget a test sends it to), so a press acts
    // once; a held key's repeats are swallowed too.
    if (!key->isAutoRepeat()) {
        const KeyCallback callback = m_callback;
        callback(*code);
    }
    return true;
}

} // namespace quillora
