// Shows a tall page of known content in a scroll area and reports on stdout:
//   "ready X Y W H"  the viewport in root-window pixels, once it is on screen
//   "scrolled V"     the page's scroll offset in pixels whenever it changes
//   "key K"          every key press that reaches the window (Qt key code)
// Arguments: page width, page height, viewport height, and "wheel-deaf" for a page that ignores
// the wheel and pages on by keys alone, half a view for Page Down or D, as a pager does.
#include "SyntheticPage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <cstdio>

namespace {

class KeyLog final : public QObject {
protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        // Once per press: at the window, before the widgets it goes on to.
        if (event->type() == QEvent::KeyPress && target->isWindowType()) {
            std::printf("key %d\n", static_cast<QKeyEvent*>(event)->key());
            std::fflush(stdout);
        }
        return false;
    }
};

class WheelDeaf final : public QObject {
public:
    explicit WheelDeaf(QScrollBar& bar, int step) : m_bar(bar), m_step(step) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Wheel)
            return true;
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_PageDown || key == Qt::Key_D) {
                m_bar.setValue(m_bar.value() + m_step);
                return true;
            }
        }
        return false;
    }

private:
    QScrollBar& m_bar;
    int m_step;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int width = args.value(1, "400").toInt();
    const int height = args.value(2, "1600").toInt();
    const int view = args.value(3, "500").toInt();
    const quillora::test::SyntheticPage page(width, view, 0, 0);

    auto* label = new QLabel;
    label->setPixmap(QPixmap::fromImage(page.stitched(0, height - view)));
    label->setFixedSize(width, height);
    label->setContentsMargins(0, 0, 0, 0);
    QScrollArea area;
    area.setWidget(label);
    area.setFrameShape(QFrame::NoFrame);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.setFixedSize(width, view);
    area.setWindowTitle("Scrolling page");
    area.move(60, 80);
    KeyLog log;
    app.installEventFilter(&log);
    WheelDeaf deaf(*area.verticalScrollBar(), view / 2);
    if (args.value(4) == QLatin1String("wheel-deaf"))
        app.installEventFilter(&deaf);
    QObject::connect(area.verticalScrollBar(), &QScrollBar::valueChanged, [](int value) {
        std::printf("scrolled %d\n", value);
        std::fflush(stdout);
    });
    area.show();
    area.activateWindow();
    // Reported once the window manager has placed it and it has painted.
    QTimer::singleShot(700, [&area] {
        const QPoint origin = area.viewport()->mapToGlobal(QPoint(0, 0));
        std::printf("ready %d %d %d %d\n", origin.x(), origin.y(), area.viewport()->width(), area.viewport()->height());
        std::fflush(stdout);
    });
    return app.exec();
}
