// Prints what the clipboard of a GNOME session holds: the compositor hands the clipboard only to
// a client whose window has the keyboard, so this covers the screen with a window, waits for the
// focus (a click gives it; five seconds at most) and prints the offered types and the image's size:
//   formats: image/png text/plain; image 600x400      |      formats: none      |      no focus
// With --offer it copies a text instead, and serves it for six seconds.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QTimer>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.showFullScreen();
    int waited = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        waited += 100;
        if (!window.isActiveWindow() && waited < 5000) {
            return;
        }
        if (!window.isActiveWindow()) {
            std::puts("no focus");
            app.exit(1);
            return;
        }
        if (app.arguments().value(1) == QStringLiteral("--offer")) {
            // Offers a text and serves it for a while, to show that a copy reaches the probe.
            QApplication::clipboard()->setText(QStringLiteral("probe"));
            QTimer::singleShot(6000, &app, [&app] { app.exit(0); });
            poll.stop();
            return;
        }
        // The selection follows the focus; give it a moment to arrive.
        QTimer::singleShot(300, [&app] {
            const QMimeData* data = QApplication::clipboard()->mimeData();
            const QStringList formats = data ? data->formats() : QStringList();
            QString line =
                QStringLiteral("formats: ") + (formats.isEmpty() ? QStringLiteral("none") : formats.join(u' '));
            if (data && data->hasImage()) {
                const QImage image = qvariant_cast<QImage>(data->imageData());
                line += QStringLiteral("; image %1x%2").arg(image.width()).arg(image.height());
            }
            std::puts(qPrintable(line));
            app.exit(0);
        });
        poll.stop();
    });
    poll.start(100);
    return app.exec();
}
