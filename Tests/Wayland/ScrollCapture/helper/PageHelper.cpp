// A Wayland client of the tests: a window the compositor tiles over the whole output, showing a
// tall page of known content in a scroll area at a fixed place inside it. Reports on stdout:
//   "ready X Y W H"  the viewport in the window's pixels, once painted (the tiled window's
//                    origin is the output's), then the window's size as "window W H"
//   "scrolled V"     the page's scroll offset in pixels whenever it changes
// and takes "scroll N" on stdin: the page scrolls itself by N pixels, as under the user's hand.
// Arguments: page width, page height, viewport height.
#include "SyntheticPage.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int width = args.value(1, "400").toInt();
    const int height = args.value(2, "1600").toInt();
    const int view = args.value(3, "500").toInt();
    const quillora::test::SyntheticPage page(width, view, 0, 0);

    QWidget window;
    window.setWindowTitle("Scrolling page");
    auto* label = new QLabel;
    label->setPixmap(QPixmap::fromImage(page.stitched(0, height - view)));
    label->setFixedSize(width, height);
    label->setContentsMargins(0, 0, 0, 0);
    auto* area = new QScrollArea(&window);
    area->setWidget(label);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setGeometry(60, 80, width, view);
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

    window.show();
    // Reported once the compositor has tiled it and it has painted.
    QTimer::singleShot(700, [&] {
        const QPoint origin = area->viewport()->mapTo(&window, QPoint(0, 0));
        std::printf("window %d %d\n", window.width(), window.height());
        std::printf("ready %d %d %d %d\n", origin.x(), origin.y(), area->viewport()->width(),
                    area->viewport()->height());
        std::fflush(stdout);
    });
    return app.exec();
}
