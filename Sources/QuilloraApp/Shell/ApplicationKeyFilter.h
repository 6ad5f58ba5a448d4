#pragma once

#include <QObject>

#include <functional>

class QKeyEvent;

namespace quillora {

// Sees every key press of the program's windows before their shortcuts and widgets do (on the
// shortcut-override pass) and hands it to one handler; a press the handler takes is consumed
// whole, so it acts once and never reaches a widget as well.
class ApplicationKeyFilter final : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<bool(const QKeyEvent&)>;

    explicit ApplicationKeyFilter(Handler handler, QObject* parent = nullptr);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Handler m_handler;
    // The press taken on the override pass whose key-press event is still to come (after a
    // dialog the handler opened, its release may have come first, or never: a window the dialog
    // blocks gets no keys). Its time tells the same press delivered again from a new one.
    int m_pressDue = 0;
    quint64 m_pressDueTime = 0;
    // The taken key while it is held: its repeats are dropped too. A press of it that is no
    // repeat is a new press, whether or not its release was seen.
    int m_heldKey = 0;
};

} // namespace quillora
