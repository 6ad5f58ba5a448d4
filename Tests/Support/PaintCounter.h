#pragma once

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>

#include <algorithm>

namespace quillora {

// Counts the paints of the widgets it filters: those that covered a widget whole, and of the
// others how many and the largest area one covered. Installed on the application, it counts only
// the widgets `counts` takes.
class PaintCounter : public QObject {
public:
    int full = 0;
    int partial = 0;
    qint64 largestPartial = 0;

    void reset()
    {
        full = 0;
        partial = 0;
        largestPartial = 0;
    }

protected:
    virtual bool counts(QObject*) const { return true; }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !counts(watched))
            return false;
        const QRegion region = static_cast<QPaintEvent*>(event)->region();
        if (region == QRegion(static_cast<QWidget*>(watched)->rect())) {
            ++full;
            return false;
        }
        qint64 area = 0;
        for (const QRect& r : region)
            area += qint64(r.width()) * r.height();
        ++partial;
        largestPartial = std::max(largestPartial, area);
        return false;
    }
};

} // namespace quillora
