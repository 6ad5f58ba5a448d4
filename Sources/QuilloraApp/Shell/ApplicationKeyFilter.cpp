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
    // the window-level objects matter, and the key is remembered so a second delivery is dropped.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->isAutoRepeat() && m_takenKey == key->key())
            return true;
        // A new press: the one taken before has had its key-press event.
        if (!key->isAutoRepeat())
            m_pressDue = 0;
        if (m_takenKey == 0) {
            // Held before the handler runs: a handler that opens a modal dialog spins the event
            // loop, and the key's release may reach the dialog before the handler returns.
            m_takenKey = key->key();
            if (m_handler(*key)) {
                m_pressDue = key->key();
                key->accept();
                return true;
            }
            if (m_takenKey == key->key())
                m_takenKey = 0;
        }
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (m_pressDue != 0 && key->key() == m_pressDue) {
            m_pressDue = 0;
            return true;
        }
        if (m_takenKey != 0 && key->key() == m_takenKey)
            return true;
    } else if (event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat() && key->key() == m_takenKey)
            m_takenKey = 0;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quillora
