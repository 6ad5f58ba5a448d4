// The capture tray's cards dragged out with real pointer events (xdotool) onto a window of
// another program, which reports the URIs it received and copies the dropped file.
#include "Editor/Session/EditorSession.h"
#include "Editor/Tray/CaptureTrayView.h"
#include "Editor/Tray/TrayListView.h"
#include "Storage/CaptureLibraryStore.h"
#include "Support/FakeClipboard.h"
#include "Support/FakeFileDialogs.h"
#include "Support/ManualScheduler.h"
#include "Support/PageCapture.h"
#include "Support/Xdotool.h"
#include "System/AppSettings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace quillora;
using quillora::test::xdotool;

namespace {

// Sends a real drag from the tray to a helper program and judges it by what that program prints.
// DropTargetProcess starts the helper and turns its output lines into public fields; they fill
// only while the Qt event loop runs, so the test polls them with qWaitFor. The test saves two
// captures, opens one, shows the tray, waits for the target's area and then plays the gesture on
// the other card. That choice lets the final check see whether dragging a card also opens it.
class DropTargetProcess {
public:
    explicit DropTargetProcess(const QString& folder)
    {
        // Connected before the start, so that the first output already has a reader.
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { read(); });
        m_process.start(QCoreApplication::applicationDirPath() + "/X11DropTarget", {folder});
    }
    ~DropTargetProcess()
    {
        // The helper runs its event loop until killed; the wait lets it finish before the QProcess
        // is destroyed.
        m_process.kill();
        m_process.waitForFinished(3000);
    }

    QRect area;
    QStringList formats;
    QStringList uris;
    QString copied;

private:
    void read()
    {
        // Output arrives in chunks that need not end at a line, so an unfinished line stays
        // buffered until the next signal.
        while (m_process.canReadLine()) {
            const QString line = QString::fromLocal8Bit(m_process.readLine()).trimmed();
            const QString word = line.section(u' ', 0, 0);
            // Keeps everything after the first space, so a copied path with spaces in it stays
            // whole.
            const QString rest = line.section(u' ', 1);
            if (word == QLatin1String("ready")) {
                const QStringList n = rest.split(u' ');
                // Missing numbers read as 0, which leaves the area empty and the test waiting.
                area = QRect(n.value(0).toInt(), n.value(1).toInt(), n.value(2).toInt(), n.value(3).toInt());
            } else if (word == QLatin1String("formats")) {
                formats = rest.split(u',');
            } else if (word == QLatin1String("uris")) {
                // Without skipping empty parts, a drop with no URIs would count as one empty URI.
                uris = rest.split(u' ', Qt::SkipEmptyParts);
            } else if (word == QLatin1String("copied")) {
                copied = rest;
            }
        }
    }
    QProcess m_process;
};

QStringList point(QPoint p)
{
    return {QString::number(p.x()), QString::number(p.y())};
}

} // namespace

// The row selects nothing, and a list view drags only selected items: a card pressed and dragged
// used to start nothing at all.
TEST(TrayDragX11, ACardDraggedOntoAnotherProgramDropsItsPictureAsAFile)
{
    // xdotool sends X11 events, which reach the tray only when Qt itself runs on the xcb platform.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QTemporaryDir root;
    AppSettings settings(root.filePath(QStringLiteral("Quillora.conf")));
    CaptureLibraryStore library(root.filePath(QStringLiteral("Library")));
    test::ManualScheduler scheduler;
    test::FakeClipboard clipboard;
    test::FakeFileDialogs dialogs;
    EditorSession session(library, settings, EditorSessionServices{clipboard, scheduler, dialogs, nullptr});
    // The two captures differ in size, 420x260 and 300x200, so the size of the dropped file shows
    // which card was taken.
    const Expected<CaptureItem> dragged =
        library.saveNewCapture(test::pageCapture(420, 260), 1, QStringLiteral("Dragged"), {});
    ASSERT_TRUE(dragged.hasValue());
    const Expected<CaptureItem> open =
        library.saveNewCapture(test::pageCapture(300, 200), 1, QStringLiteral("Open"), {});
    ASSERT_TRUE(open.hasValue());
    session.openCapture(open.value(), false);

    QWidget window;
    auto* tray = new CaptureTrayView(session, &window);
    window.resize(900, tray->sizeHint().height());
    tray->resize(window.size());
    window.move(40, 40);
    window.show();
    // The card's screen position is worked out further down and means something only once the
    // window is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 10000));
    auto* list = tray->findChild<TrayListView*>(QStringLiteral("trayList"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount() == 2; }, 5000));

    const QString drops = root.filePath(QStringLiteral("Drops"));
    QDir().mkpath(drops);
    DropTargetProcess target(drops);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !target.area.isEmpty(); }, 10000)) << "the drop target never showed";

    int row = -1;
    // Looks the card up by its id, so the test does not depend on the order of the rows.
    for (int r = 0; r < list->model()->rowCount(); ++r) {
        if (list->model()->index(r, 0).data(Qt::UserRole).toUuid() == dragged.value().id)
            row = r;
    }
    ASSERT_GE(row, 0);
    // visualRect is relative to the viewport while xdotool expects screen pixels, hence the
    // mapping through the viewport.
    const QPoint card = list->viewport()->mapToGlobal(list->visualRect(list->model()->index(row, 0)).center());
    const QPoint drop = target.area.center();
    // One xdotool run for the whole gesture: the drag's own event loop holds this thread from the
    // first move on, so a second run could not start before the drop.
    QStringList gesture = QStringList{"mousemove"} + point(card) + QStringList{"mousedown", "1"};
    // Several moves, as a hand would make, carry the pointer past the distance at which a press
    // becomes a drag. From x 100 to 1700 the steps are 300, 500 and so on, the eighth landing on
    // the target.
    for (int step = 1; step <= 8; ++step)
        gesture << QStringList{"mousemove"} + point(card + (drop - card) * step / 8) + QStringList{"sleep", "0.05"};
    // One more small move inside the target and a pause give it time to accept the drag before the
    // button is released.
    gesture << QStringList{"mousemove"} + point(drop + QPoint(3, 3)) + QStringList{"sleep", "0.2", "mouseup", "1"};
    xdotool(gesture);
    // The helper prints "copied" last, so once it is set the formats and URIs have been read as
    // well.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !target.copied.isEmpty(); }, 10000))
        << "nothing dropped; formats: " << target.formats.join(u',').toStdString();
    EXPECT_TRUE(target.formats.contains(QStringLiteral("text/uri-list")));
    // Has to be an ASSERT: with an empty list, front() below would be undefined.
    ASSERT_EQ(target.uris.size(), 1);
    EXPECT_TRUE(QUrl(target.uris.front()).isLocalFile());
    EXPECT_TRUE(target.uris.front().endsWith(QLatin1String(".png")));
    QImageReader png(target.copied);
    EXPECT_EQ(png.format(), QByteArray("png"));
    EXPECT_EQ(png.size(), QSize(420, 260)) << "the card's own picture, no comments to add";
    EXPECT_EQ(session.currentCaptureID(), open.value().id) << "a drag opens nothing";
}
