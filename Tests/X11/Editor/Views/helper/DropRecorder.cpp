// Shows a window at the given place and size that accepts any drop, and prints one line per
// drop: its text/uri-list as sent, then the first local file's size in bytes and pixels.
//   X11DropRecorder x y width height
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

class Recorder final : public QWidget {
protected:
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override
    {
        const QMimeData* mime = event->mimeData();
        QByteArray list = mime->data(QStringLiteral("text/uri-list")).trimmed();
        QString file;
        for (const QUrl& url : mime->urls())
            if (url.isLocalFile() && file.isEmpty())
                file = url.toLocalFile();
        const QSize size = QImageReader(file).size();
        std::printf("drop uri-list=%s bytes=%lld pixels=%dx%d\n", list.replace('\n', ' ').constData(),
                    file.isEmpty() ? -1LL : static_cast<long long>(QFileInfo(file).size()), size.width(),
                    size.height());
        std::fflush(stdout);
        event->acceptProposedAction();
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 5)
        return 2;
    Recorder window;
    window.setWindowTitle(QStringLiteral("Drop recorder"));
    window.setAcceptDrops(true);
    window.setGeometry(arguments[1].toInt(), arguments[2].toInt(), arguments[3].toInt(), arguments[4].toInt());
    window.show();
    std::printf("ready\n");
    std::fflush(stdout);
    return QApplication::exec();
}
