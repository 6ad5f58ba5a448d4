#include "Shell/ApplicationKeyFilter.h"

#include <QKeyEvent>

namespace quillora {

ApplicationKeyFilter::ApplicationKeyFilter(Handler handler, QObject* parent)
    : QObject(parent)
    , m_handler(std::move(handler))
{
}

bool ApplicationKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    // Qt delivers each event to the application-wide filter once per receiver in the chain; only
    // the window-level objects matter, and the taken press is remembered so a second delivery is
    // dropped.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool againForTheNextReceiver = key->key() == m_pressDue && key->timestamp() == m_pressDueTime;
        if (againForTheNextReceiver || (key->isAutoRepeat() && key->key() == m_heldKey)) {
            key->accept();
            return true;
        }
        if (m_handler(*key)) {
            m_pressDue = key->key();
            m_pressDueTime = key->timestamp();
            key->accept();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (m_pressDue != 0 && key->key() == m_pressDue) {
            m_pressDue = 0;
            m_heldKey = key->key();
            return true;
        }
        if (key->isAutoRepeat() && key->key() == m_heldKey)
            return true;
    } else if (event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat() && key->key() == m_heldKey)
            m_heldKey = 0;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quillora
