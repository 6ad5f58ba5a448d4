// A window of another program that takes whatever is dropped on it, as a file manager or a
// browser would, and reports on stdout:
//   "ready X Y W H"   its area in root-window pixels, once it is on screen
//   "formats F,G,..." the MIME types offered by a drop
//   "uris U V ..."    the drop's text/uri-list as the target reads it
//   "copied PATH"     the first dropped local file, copied into the folder given as argument
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

void say(const QString& line)
{
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

class DropTarget final : public QWidget {
public:
    explicit DropTarget(QString folder) : m_folder(std::move(folder)) { setAcceptDrops(true); }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override
    {
        const QMimeData* data = event->mimeData();
        say(QStringLiteral("formats ") + data->formats().join(u','));
        QStringList uris;
        for (const QUrl& url : data->urls())
            uris << url.toString();
        say(QStringLiteral("uris ") + uris.join(u' '));
        event->acceptProposedAction();
        // Read at once, as a file manager copies it before the source may remove it.
        for (const QUrl& url : data->urls()) {
            if (!url.isLocalFile())
                continue;
            const QString copy = QDir(m_folder).filePath(QFileInfo(url.toLocalFile()).fileName());
            QFile::remove(copy);
            if (QFile::copy(url.toLocalFile(), copy))
                say(QStringLiteral("copied ") + copy);
            break;
        }
    }

private:
    QString m_folder;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    DropTarget target(app.arguments().value(1, QDir::tempPath()));
    target.setWindowTitle(QStringLiteral("Drop target"));
    target.resize(300, 200);
    target.move(1500, 600);
    target.show();
    QTimer::singleShot(700, &target, [&target] {
        const QPoint origin = target.mapToGlobal(QPoint(0, 0));
        say(QStringLiteral("ready %1 %2 %3 %4")
                .arg(origin.x())
                .arg(origin.y())
                .arg(target.width())
                .arg(target.height()));
    });
    return app.exec();
}
