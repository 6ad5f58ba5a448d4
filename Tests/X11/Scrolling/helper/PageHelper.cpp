// The scrolling capture tests' page, for X11 and Wayland alike: a tall page of known content in a
// scroll area without scroll bars. Reports on stdout:
//   "ready X Y W H"  the viewport, once it is on screen and painted: in root-window pixels, or
//                    with "tiled" in the window's (the tiled window's origin is the output's),
//                    then the window's size as "window W H"
//   "scrolled V"     the page's scroll offset in pixels whenever it changes
//   "key K"          every key press that reaches the window (Qt key code)
// and takes "scroll N" on stdin: the page scrolls itself by N pixels, as under the user's hand.
// Arguments: page width, page height, viewport height, then any of
//   "wheel-deaf"  the page ignores the wheel and pages on by keys alone, half a view for
//                 Page Down or D, as a pager does
//   "tiled"       a window the compositor tiles over the whole output, with the page at a fixed
//                 place inside it (a Wayland client cannot place its own window)
#include "SyntheticPage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <unistd.h>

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
    const QStringList options = args.mid(4);
    const bool tiled = options.contains(QLatin1String("tiled"));
    const quillora::test::SyntheticPage page(width, view, 0, 0);

    QWidget window;
    auto* label = new QLabel;
    label->setPixmap(QPixmap::fromImage(page.stitched(0, height - view)));
    label->setFixedSize(width, height);
    label->setContentsMargins(0, 0, 0, 0);
    // Tiled, the window owns the area; else the area is the window.
    std::unique_ptr<QScrollArea> alone;
    QScrollArea* area = tiled ? new QScrollArea(&window) : (alone = std::make_unique<QScrollArea>()).get();
    QWidget* top = tiled ? &window : area;
    area->setWidget(label);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    top->setWindowTitle("Scrolling page");
    if (tiled) {
        area->setGeometry(60, 80, width, view);
    } else {
        area->setFixedSize(width, view);
        area->move(60, 80);
    }
    KeyLog log;
    app.installEventFilter(&log);
    WheelDeaf deaf(*area->verticalScrollBar(), view / 2);
    if (options.contains(QLatin1String("wheel-deaf")))
        app.installEventFilter(&deaf);
    QObject::connect(area->verticalScrollBar(), &QScrollBar::valueChanged, [](int value) {
        std::printf("scrolled %d\n", value);
        std::fflush(stdout);
    });

    QSocketNotifier commands(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&commands, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            commands.setEnabled(false);
            return;
        }
        pending.append(buffer, int(n));
        for (int end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QList<QByteArray> words = pending.left(end).trimmed().split(' ');
            pending.remove(0, end + 1);
            if (words.value(0) == "scroll")
                area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() + words.value(1).toInt());
        }
    });

    top->show();
    if (!tiled)
        top->activateWindow();
    // Reported once the window manager or compositor has placed it and it has painted.
    QTimer::singleShot(700, [&] {
        const QPoint origin =
            tiled ? area->viewport()->mapTo(&window, QPoint(0, 0)) : area->viewport()->mapToGlobal(QPoint(0, 0));
        if (tiled)
            std::printf("window %d %d\n", window.width(), window.height());
        std::printf("ready %d %d %d %d\n", origin.x(), origin.y(), area->viewport()->width(),
                    area->viewport()->height());
        std::fflush(stdout);
    });
    return app.exec();
}
