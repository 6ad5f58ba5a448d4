#include "Scrolling/OwnWindowKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace quillora {

namespace {

bool isTaken(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Space || key == Qt::Key_Enter || key == Qt::Key_Escape;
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
    if (!isTaken(key->key()))
        return false;
    // Taken at the first receiver (the window, or the widget a test sends it to), so a press acts
    // once; a held key's repeats are swallowed too.
    if (!key->isAutoRepeat()) {
        const KeyCallback callback = m_callback;
        callback(Qt::Key(key->key()));
    }
    return true;
}

} // namespace quillora
