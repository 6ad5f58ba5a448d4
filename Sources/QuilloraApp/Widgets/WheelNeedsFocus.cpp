#include "Widgets/WheelNeedsFocus.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace quillora::WheelNeedsFocus {

namespace {

class Filter final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        auto* control = qobject_cast<QWidget*>(watched);
        if (!control || control->hasFocus())
            return false;
        // Handled here but not accepted: Qt hands an ignored wheel event on to the parent.
        event->ignore();
        return true;
    }
};

} // namespace

void install(QWidget& control)
{
    static Filter filter;
    // Qt's pickers and sliders take the focus from the wheel itself, which would defeat the rule.
    if (control.focusPolicy() == Qt::WheelFocus)
        control.setFocusPolicy(Qt::StrongFocus);
    control.installEventFilter(&filter);
}

} // namespace quillora::WheelNeedsFocus
