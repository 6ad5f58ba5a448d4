// The real program inside headless sway, with a fake tray host on the session's bus (where the
// portals are), driven from outside: the tray menu over D-Bus, the library folder, wl-paste.
#include "Support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

QString watcherTool()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/FakeStatusNotifierWatcher");
}

class WaylandProgramRun {
public:
    // `withGrim` false leaves grim off the program's PATH, so it must use the portal.
    explicit WaylandProgramRun(bool withGrim)
    {
        m_environment = QProcessEnvironment::systemEnvironment();
        for (const char* sub : {"home", "config/Quillora", "data", "cache", "runtime", "bin"}) {
            QDir().mkpath(m_root.filePath(QString::fromLatin1(sub)));
        }
        QFile::setPermissions(m_root.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_environment.insert(QStringLiteral("HOME"), m_root.filePath(QStringLiteral("home")));
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_root.filePath(QStringLiteral("config")));
        m_environment.insert(QStringLiteral("XDG_DATA_HOME"), m_root.filePath(QStringLiteral("data")));
        m_environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_root.filePath(QStringLiteral("cache")));
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_root.filePath(QStringLiteral("runtime")));
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        m_environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
        if (!withGrim) {
            // Every program of /usr/bin but grim (wl-copy runs cat, for one).
            const QString bin = m_root.filePath(QStringLiteral("bin"));
            for (const QFileInfo& tool : QDir(QStringLiteral("/usr/bin")).entryInfoList(QDir::Files)) {
                if (tool.fileName() != QLatin1String("grim")) {
                    QFile::link(tool.absoluteFilePath(), bin + QLatin1Char('/') + tool.fileName());
                }
            }
            m_environment.insert(QStringLiteral("PATH"), bin);
        }
        QFile settings(m_root.filePath(QStringLiteral("config/Quillora/Quillora.conf")));
        if (settings.open(QIODevice::WriteOnly)) {
            settings.write("[General]\nquillora.hasCompletedOnboarding=true\n");
        }
    }
    ~WaylandProgramRun()
    {
        for (QProcess* p : {&m_program, &m_watcher}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }

    bool start(const QStringList& arguments = {QStringLiteral("--autostart")})
    {
        m_watcher.start(watcherTool(), {QStringLiteral("watch"), m_root.filePath(QStringLiteral("watcher.log"))});
        if (!m_watcher.waitForStarted(5000)) {
            return false;
        }
        m_program.setProcessEnvironment(m_environment);
        m_program.setProcessChannelMode(QProcess::SeparateChannels);
        m_program.start(QStringLiteral(QUILLORA_PROGRAM), arguments);
        return m_program.waitForStarted(5000);
    }

    // `quillora --action NAME` as a desktop's shortcut runs it beside the running program: its
    // exit code, or -1 when it did not end in time.
    int runAction(const QString& name)
    {
        QProcess second;
        second.setProcessEnvironment(m_environment);
        second.start(QStringLiteral(QUILLORA_PROGRAM), {QStringLiteral("--action"), name});
        if (!second.waitForFinished(10000)) {
            second.kill();
            second.waitForFinished(5000);
            return -1;
        }
        m_errors += second.readAllStandardError();
        return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
    }

    // The stored captures' pixel sizes, in the index's order.
    QList<QSize> librarySizes() const
    {
        QList<QSize> sizes;
        for (const QJsonValue& value : libraryEntries()) {
            const QJsonObject entry = value.toObject();
            sizes << QSize(entry.value(QStringLiteral("pixelWidth")).toInt(),
                           entry.value(QStringLiteral("pixelHeight")).toInt());
        }
        return sizes;
    }

    QString waitForTrayItem()
    {
        QString item;
        // An empty answer tells the caller that the limit ran out.
        static_cast<void>(QTest::qWaitFor(
            [&] {
                QFile log(m_root.filePath(QStringLiteral("watcher.log")));
                if (log.open(QIODevice::ReadOnly)) {
                    for (const QByteArray& line : log.readAll().split('\n')) {
                        if (line.startsWith("registered ")) {
                            item = QString::fromUtf8(line.mid(11));
                        }
                    }
                }
                return !item.isEmpty();
            },
            20000));
        return item;
    }

    void click(const QString& item, const QString& row)
    {
        QProcess tool;
        tool.start(watcherTool(), {QStringLiteral("menu"), item, row});
        tool.waitForFinished(10000);
    }

    QJsonArray libraryEntries() const
    {
        QFile index(m_root.filePath(QStringLiteral("data/Quillora/Library/index.json")));
        if (!index.open(QIODevice::ReadOnly)) {
            return {};
        }
        const QJsonDocument document = QJsonDocument::fromJson(index.readAll());
        return document.isArray() ? document.array() : document.object().value(QStringLiteral("items")).toArray();
    }

    QByteArray errors()
    {
        m_errors += m_program.readAllStandardError();
        return m_errors;
    }

    QProcess& program() { return m_program; }

private:
    QTemporaryDir m_root;
    QProcessEnvironment m_environment;
    QProcess m_watcher;
    QProcess m_program;
    QByteArray m_errors;
};

QStringList offeredTypes()
{
    QProcess paste;
    paste.start(QStringLiteral("wl-paste"), {QStringLiteral("--list-types")});
    paste.waitForFinished(5000);
    return QString::fromUtf8(paste.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QImage pastedPng()
{
    QProcess paste;
    paste.start(QStringLiteral("wl-paste"), {QStringLiteral("--type"), QStringLiteral("image/png")});
    paste.waitForFinished(5000);
    return QImage::fromData(paste.readAllStandardOutput(), "PNG");
}

void fullScreenFromTheTrayMenu(bool withGrim, const char* backend, const char* picture)
{
    WaylandProgramRun run(withGrim);
    ASSERT_TRUE(run.start());
    const QString item = run.waitForTrayItem();
    ASSERT_FALSE(item.isEmpty()) << "the icon never registered with the tray host: " << run.errors().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return run.errors().contains(backend); }, 10000)) << run.errors().toStdString();

    run.click(item, QStringLiteral("Full Screen"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.libraryEntries().size() == 1; }, 20000))
        << "no capture in the library: " << run.errors().toStdString();
    const QJsonObject entry = run.libraryEntries().at(0).toObject();
    EXPECT_EQ(entry.value(QStringLiteral("pixelWidth")).toInt(), 1920);
    EXPECT_EQ(entry.value(QStringLiteral("pixelHeight")).toInt(), 1080);
    // No window of ours had input: the copy went through data-control. A copy of an earlier
    // test's program may still be served (wl-copy outlives it) until this one takes over.
    ASSERT_TRUE(QTest::qWaitFor([] { return offeredTypes().contains(QStringLiteral("image/png")); }, 10000))
        << offeredTypes().join(QLatin1Char(' ')).toStdString() << run.errors().toStdString();
    QImage pasted;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            pasted = pastedPng();
            return pasted.size() == QSize(1920, 1080);
        },
        10000))
        << pasted.width() << " x " << pasted.height();
    quillora::test::saveForInspection(pasted, QString::fromLatin1(picture));
    // The choice, with the portals' versions, is logged once however many captures follow.
    EXPECT_EQ(run.errors().count("quillora: capture: "), 1) << run.errors().toStdString();
    EXPECT_TRUE(run.errors().contains("portals: Screenshot ")) << run.errors().toStdString();

    run.click(item, QStringLiteral("Quit Quillora"));
    EXPECT_TRUE(run.program().waitForFinished(5000));
    EXPECT_EQ(run.program().exitCode(), 0) << run.errors().toStdString();
}

// The full-screen windows sway shows now, as "width x height" of their rectangles.
QStringList fullScreenWindows()
{
    QProcess sway;
    sway.start(QStringLiteral("swaymsg"), {QStringLiteral("-t"), QStringLiteral("get_tree")});
    sway.waitForFinished(5000);
    QStringList found;
    std::function<void(const QJsonObject&)> visit = [&](const QJsonObject& node) {
        if (node.value(QStringLiteral("fullscreen_mode")).toInt() == 1
            && node.value(QStringLiteral("visible")).toBool()) {
            const QJsonObject rect = node.value(QStringLiteral("rect")).toObject();
            found << QStringLiteral("%1x%2")
                         .arg(rect.value(QStringLiteral("width")).toInt())
                         .arg(rect.value(QStringLiteral("height")).toInt());
        }
        for (const char* children : {"nodes", "floating_nodes"}) {
            for (const QJsonValue& child : node.value(QString::fromLatin1(children)).toArray()) {
                visit(child.toObject());
            }
        }
    };
    visit(QJsonDocument::fromJson(sway.readAllStandardOutput()).object());
    return found;
}

// A page of 100-pixel squares, each of its own colour, so that a crop shows where it was cut.
QColor squareColour(int x, int y)
{
    return QColor((x / 100) * 12 % 256, (y / 100) * 24 % 256, 200);
}

class SquaresPage : public QRasterWindow {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        for (int y = 0; y < height(); y += 100) {
            for (int x = 0; x < width(); x += 100) {
                p.fillRect(QRect(x, y, 100, 100), squareColour(x, y));
            }
        }
        ++paints;
    }
};

bool drag(QPoint from, QPoint to)
{
    QProcess pointer;
    pointer.start(QCoreApplication::applicationDirPath() + QStringLiteral("/VirtualPointer"),
                  {QStringLiteral("drag"), QString::number(from.x()), QString::number(from.y()),
                   QString::number(to.x()), QString::number(to.y())});
    return pointer.waitForFinished(10000) && pointer.exitCode() == 0;
}

} // namespace

TEST(WaylandEndToEnd, AnAreaDraggedOverThePageIsStoredWithThePagesPixels)
{
    // The page another program shows; sway tiles it over the whole screen.
    SquaresPage page;
    page.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.paints > 0 && page.width() == 1920; }, 10000));

    WaylandProgramRun run(true);
    ASSERT_TRUE(run.start());
    const QString item = run.waitForTrayItem();
    ASSERT_FALSE(item.isEmpty()) << run.errors().toStdString();
    run.click(item, QStringLiteral("Capture Area"));
    ASSERT_TRUE(QTest::qWaitFor([] { return fullScreenWindows() == QStringList{QStringLiteral("1920x1080")}; }, 10000))
        << run.errors().toStdString();
    ASSERT_TRUE(drag(QPoint(310, 210), QPoint(710, 510)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.libraryEntries().size() == 1; }, 20000))
        << "no capture in the library: " << run.errors().toStdString();
    const QJsonObject entry = run.libraryEntries().at(0).toObject();
    EXPECT_EQ(entry.value(QStringLiteral("pixelWidth")).toInt(), 400);
    EXPECT_EQ(entry.value(QStringLiteral("pixelHeight")).toInt(), 300);
    ASSERT_TRUE(QTest::qWaitFor([] { return offeredTypes().contains(QStringLiteral("image/png")); }, 10000))
        << offeredTypes().join(QLatin1Char(' ')).toStdString();
    const QImage pasted = pastedPng();
    quillora::test::saveForInspection(pasted, QStringLiteral("wayland-program-area"));
    ASSERT_EQ(pasted.size(), QSize(400, 300));
    for (const QPoint p : {QPoint(0, 0), QPoint(89, 89), QPoint(90, 90), QPoint(399, 299), QPoint(200, 150)}) {
        EXPECT_EQ(QColor(pasted.pixel(p)), squareColour(310 + p.x(), 210 + p.y())) << p.x() << "," << p.y();
    }

    run.click(item, QStringLiteral("Quit Quillora"));
    EXPECT_TRUE(run.program().waitForFinished(5000));
    EXPECT_EQ(run.program().exitCode(), 0) << run.errors().toStdString();
}

TEST(WaylandEndToEnd, TheAreaOverlayCoversTheScreenFullScreen)
{
    WaylandProgramRun run(true);
    ASSERT_TRUE(run.start());
    const QString item = run.waitForTrayItem();
    ASSERT_FALSE(item.isEmpty()) << run.errors().toStdString();
    EXPECT_TRUE(fullScreenWindows().isEmpty());
    run.click(item, QStringLiteral("Capture Area"));
    EXPECT_TRUE(QTest::qWaitFor([] { return fullScreenWindows() == QStringList{QStringLiteral("1920x1080")}; }, 10000))
        << fullScreenWindows().join(QLatin1Char(' ')).toStdString() << run.errors().toStdString();
    QProcess grim;
    grim.start(QStringLiteral("grim"), {QStringLiteral("-t"), QStringLiteral("ppm"), QStringLiteral("-")});
    grim.waitForFinished(5000);
    quillora::test::saveForInspection(QImage::fromData(grim.readAllStandardOutput(), "PPM"),
                                      QStringLiteral("wayland-program-area-overlay"));
    run.click(item, QStringLiteral("Quit Quillora"));
    EXPECT_TRUE(run.program().waitForFinished(5000));
    EXPECT_EQ(run.program().exitCode(), 0) << run.errors().toStdString();
}

TEST(WaylandEndToEnd, FullScreenFromTheTrayMenuThroughScreencopy)
{
    fullScreenFromTheTrayMenu(true, "capture: screencopy", "wayland-program-full-screen-screencopy");
}

TEST(WaylandEndToEnd, FullScreenFromTheTrayMenuThroughThePortalWithoutGrim)
{
    fullScreenFromTheTrayMenu(false, "capture: portal", "wayland-program-full-screen-portal");
}

namespace {

// The area overlay up over the whole screen, then a 400 x 300 drag stored as a capture.
void dragAnAreaOnceTheOverlayIsUp(WaylandProgramRun& run, qsizetype capturesBefore)
{
    ASSERT_TRUE(QTest::qWaitFor([] { return fullScreenWindows() == QStringList{QStringLiteral("1920x1080")}; }, 10000))
        << "no overlay: " << run.errors().toStdString();
    ASSERT_TRUE(drag(QPoint(310, 210), QPoint(710, 510)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.libraryEntries().size() == capturesBefore + 1; }, 20000))
        << "no capture in the library: " << run.errors().toStdString();
    EXPECT_TRUE(run.librarySizes().contains(QSize(400, 300))) << run.errors().toStdString();
}

void quit(WaylandProgramRun& run, const QString& item)
{
    run.click(item, QStringLiteral("Quit Quillora"));
    EXPECT_TRUE(run.program().waitForFinished(5000));
    EXPECT_EQ(run.program().exitCode(), 0) << run.errors().toStdString();
}

} // namespace

// What a sway binding such as `bindsym $mod+Shift+6 exec quillora --action area` does.
TEST(WaylandEndToEnd, ActionCommandsAreRunByTheRunningProgram)
{
    WaylandProgramRun run(true);
    ASSERT_TRUE(run.start());
    const QString item = run.waitForTrayItem();
    ASSERT_FALSE(item.isEmpty()) << run.errors().toStdString();

    EXPECT_EQ(run.runAction(QStringLiteral("fullscreen")), 0) << run.errors().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.libraryEntries().size() == 1; }, 20000))
        << "no capture in the library: " << run.errors().toStdString();
    EXPECT_EQ(run.librarySizes(), QList<QSize>{QSize(1920, 1080)});

    EXPECT_EQ(run.runAction(QStringLiteral("area")), 0) << run.errors().toStdString();
    dragAnAreaOnceTheOverlayIsUp(run, 1);
    EXPECT_EQ(run.program().state(), QProcess::Running) << "the running program did the captures";
    quit(run, item);
}

TEST(WaylandEndToEnd, AFirstLaunchWithAnActionStartsInTheTrayAndRunsIt)
{
    {
        WaylandProgramRun run(true);
        ASSERT_TRUE(run.start({QStringLiteral("--action"), QStringLiteral("fullscreen")}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return run.libraryEntries().size() == 1; }, 20000))
            << "no capture in the library: " << run.errors().toStdString();
        EXPECT_EQ(run.librarySizes(), QList<QSize>{QSize(1920, 1080)});
        const QString item = run.waitForTrayItem();
        ASSERT_FALSE(item.isEmpty()) << "not in the tray: " << run.errors().toStdString();
        quit(run, item);
    }
    {
        WaylandProgramRun run(true);
        ASSERT_TRUE(run.start({QStringLiteral("--action"), QStringLiteral("area")}));
        dragAnAreaOnceTheOverlayIsUp(run, 0);
        const QString item = run.waitForTrayItem();
        ASSERT_FALSE(item.isEmpty()) << "not in the tray: " << run.errors().toStdString();
        quit(run, item);
    }
}

namespace {

// A window of the program as sway's tree shows it: where its content lies on the output, and
// whether sway floats it.
struct SwayWindow {
    QRect content;
    bool floating = false;
};

std::vector<SwayWindow> windowsOf(qint64 pid)
{
    QProcess sway;
    sway.start(QStringLiteral("swaymsg"), {QStringLiteral("-t"), QStringLiteral("get_tree")});
    sway.waitForFinished(5000);
    std::vector<SwayWindow> found;
    std::function<void(const QJsonObject&, bool)> visit = [&](const QJsonObject& node, bool floating) {
        if (node.value(QStringLiteral("pid")).toInteger() == pid && node.value(QStringLiteral("visible")).toBool()) {
            const QJsonObject rect = node.value(QStringLiteral("rect")).toObject();
            const QJsonObject inner = node.value(QStringLiteral("window_rect")).toObject();
            found.push_back(
                {QRect(rect.value(QStringLiteral("x")).toInt() + inner.value(QStringLiteral("x")).toInt(),
                       rect.value(QStringLiteral("y")).toInt() + inner.value(QStringLiteral("y")).toInt(),
                       inner.value(QStringLiteral("width")).toInt(), inner.value(QStringLiteral("height")).toInt()),
                 floating});
        }
        for (const QJsonValue& child : node.value(QStringLiteral("nodes")).toArray()) {
            visit(child.toObject(), floating);
        }
        for (const QJsonValue& child : node.value(QStringLiteral("floating_nodes")).toArray()) {
            visit(child.toObject(), true);
        }
    };
    visit(QJsonDocument::fromJson(sway.readAllStandardOutput()).object(), false);
    return found;
}

} // namespace

TEST(WaylandEndToEnd, TheCardFloatsAtItsOwnSizeAndItsButtonsWork)
{
    WaylandProgramRun run(true);
    ASSERT_TRUE(run.start());
    const QString item = run.waitForTrayItem();
    ASSERT_FALSE(item.isEmpty()) << run.errors().toStdString();
    const qint64 pid = run.program().processId();
    run.click(item, QStringLiteral("Full Screen"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.libraryEntries().size() == 1; }, 20000)) << run.errors().toStdString();

    // The card: floating, at its own size, not tiled over the screen. Sway maps it where it
    // likes and we move it where it belongs right after: its place counts once it holds still.
    std::optional<SwayWindow> card;
    QRect seen;
    QElapsedTimer still;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::vector<SwayWindow> windows = windowsOf(pid);
            card = windows.size() == 1 ? std::optional(windows.front()) : std::nullopt;
            if (!card || card->content.width() <= 0)
                return false;
            if (card->content != seen) {
                seen = card->content;
                still.start();
            }
            return still.elapsed() >= 400;
        },
        10000))
        << run.errors().toStdString();
    EXPECT_TRUE(card->floating);
    EXPECT_EQ(card->content.size(), QSize(282, 215));
    // It shows: the card's face between the thumbnail (of the bare desktop) and the buttons is
    // not the desktop.
    const QPoint face = card->content.topLeft() + QPoint(141, 160);
    QImage screen;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QProcess grim;
            grim.start(QStringLiteral("grim"), {QStringLiteral("-t"), QStringLiteral("ppm"), QStringLiteral("-")});
            grim.waitForFinished(5000);
            screen = QImage::fromData(grim.readAllStandardOutput(), "PPM");
            return !screen.isNull() && screen.pixel(face) != screen.pixel(5, 5);
        },
        5000));
    quillora::test::saveForInspection(screen, QStringLiteral("wayland-program-card"));

    // Its "Annotate" button (12, 175, 92 x 28 on the card) opens the editor in place of the card.
    const QPoint annotate = card->content.topLeft() + QPoint(12 + 46, 175 + 14);
    ASSERT_TRUE(drag(annotate, annotate));
    std::vector<SwayWindow> after;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            after = windowsOf(pid);
            return after.size() == 1 && !after.front().floating;
        },
        10000))
        << after.size() << " windows " << run.errors().toStdString();

    run.click(item, QStringLiteral("Quit Quillora"));
    EXPECT_TRUE(run.program().waitForFinished(5000));
    EXPECT_EQ(run.program().exitCode(), 0) << run.errors().toStdString();
}

namespace {

// The process whose window sway has focused, from its tree; 0 when none has.
qint64 focusedPid()
{
    QProcess sway;
    sway.start(QStringLiteral("swaymsg"), {QStringLiteral("-t"), QStringLiteral("get_tree")});
    sway.waitForFinished(5000);
    std::function<qint64(const QJsonObject&)> visit = [&](const QJsonObject& node) -> qint64 {
        if (node.value(QStringLiteral("focused")).toBool())
            return node.value(QStringLiteral("pid")).toInteger();
        for (const char* children : {"nodes", "floating_nodes"}) {
            for (const QJsonValue& child : node.value(QString::fromLatin1(children)).toArray()) {
                if (const qint64 found = visit(child.toObject()))
                    return found;
            }
        }
        return 0;
    };
    return visit(QJsonDocument::fromJson(sway.readAllStandardOutput()).object());
}

// The user clicks back into a window of this test process.
bool focusOurWindow()
{
    QProcess sway;
    sway.start(QStringLiteral("swaymsg"), {QStringLiteral("[pid=%1] focus").arg(QCoreApplication::applicationPid())});
    return sway.waitForFinished(5000) && sway.exitCode() == 0
           && QTest::qWaitFor([] { return focusedPid() == QCoreApplication::applicationPid(); }, 5000);
}

} // namespace

// A desktop shortcut runs `--action` while the user types in another program: the editor it
// opens must come to the front, for that is where the user types next.
TEST(WaylandEndToEnd, TheEditorOpenedByAnActionComesToTheFront)
{
    WaylandProgramRun run(true);
    ASSERT_TRUE(run.start());
    const QString item = run.waitForTrayItem();
    ASSERT_FALSE(item.isEmpty()) << run.errors().toStdString();
    const qint64 program = run.program().processId();

    // The program the user works in, tiled beside whatever of ours is open.
    SquaresPage page;
    page.setTitle(QStringLiteral("Another program"));
    page.show();
    const auto userIsInThePage = [] { return focusedPid() == QCoreApplication::applicationPid(); };
    ASSERT_TRUE(QTest::qWaitFor(userIsInThePage, 10000));

    EXPECT_EQ(run.runAction(QStringLiteral("editor")), 0) << run.errors().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusedPid() == program; }, 10000))
        << "focused: " << focusedPid() << " (ours " << program << ", the page's " << QCoreApplication::applicationPid()
        << ") full screen: " << fullScreenWindows().join(QLatin1Char(' ')).toStdString() << run.errors().toStdString();

    // Once more while the editor is open behind the page.
    ASSERT_TRUE(focusOurWindow());
    EXPECT_EQ(run.runAction(QStringLiteral("editor")), 0) << run.errors().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusedPid() == program; }, 10000)) << "focused: " << focusedPid();

    // A quick comment opens the editor on the area once it is dragged.
    ASSERT_TRUE(focusOurWindow());
    EXPECT_EQ(run.runAction(QStringLiteral("quick-comment")), 0) << run.errors().toStdString();
    dragAnAreaOnceTheOverlayIsUp(run, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusedPid() == program && fullScreenWindows().isEmpty(); }, 10000))
        << "focused: " << focusedPid() << " (ours " << program << ", the page's " << QCoreApplication::applicationPid()
        << ") full screen: " << fullScreenWindows().join(QLatin1Char(' ')).toStdString() << run.errors().toStdString();
    quit(run, item);
}

namespace {

QImage screenShot()
{
    QProcess grim;
    grim.start(QStringLiteral("grim"), {QStringLiteral("-t"), QStringLiteral("ppm"), QStringLiteral("-")});
    grim.waitForFinished(5000);
    return QImage::fromData(grim.readAllStandardOutput(), "PPM").convertToFormat(QImage::Format_RGB32);
}

// Where `now` differs from `before` within `within`, as one bounding rectangle.
QRect changedArea(const QImage& before, const QImage& now, const QRect& within)
{
    QRect changed;
    if (before.size() != now.size())
        return changed;
    const QRect area = within.intersected(now.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (before.pixel(x, y) != now.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
        }
    }
    return changed;
}

// What changed beside a rectangle, left and right of it.
QRect changedBeside(const QImage& before, const QImage& now, const QRect& middle)
{
    return changedArea(before, now, QRect(0, 0, middle.left(), now.height()))
           | changedArea(before, now, QRect(middle.right() + 1, 0, now.width(), now.height()));
}

// One pointer for the whole test, moved line by line (VirtualPointer serve).
class Pointer {
public:
    Pointer()
    {
        m_tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/VirtualPointer"),
                     {QStringLiteral("serve")});
        m_tool.waitForStarted(5000);
    }
    ~Pointer()
    {
        m_tool.closeWriteChannel();
        if (!m_tool.waitForFinished(5000))
            m_tool.kill();
    }
    bool moveTo(QPoint p, bool click = false)
    {
        m_tool.write(QStringLiteral("%1 %2%3\n").arg(p.x()).arg(p.y()).arg(click ? " click" : "").toLatin1());
        while (m_tool.waitForReadyRead(5000)) {
            if (m_tool.readAll().contains("ok"))
                return true;
        }
        return false;
    }

private:
    QProcess m_tool;
};

// What a tray host that draws no menu of its own (swaybar) does on a click on the icon: "Activate"
// for the left button, "ContextMenu" for the right one.
bool clickTheIcon(const QString& item, const char* method, QPoint at)
{
    QProcess call;
    call.start(QStringLiteral("dbus-send"),
               {QStringLiteral("--session"), QStringLiteral("--type=method_call"), QStringLiteral("--dest=") + item,
                QStringLiteral("/StatusNotifierItem"),
                QStringLiteral("org.kde.StatusNotifierItem.") + QLatin1String(method),
                QStringLiteral("int32:%1").arg(at.x()), QStringLiteral("int32:%1").arg(at.y())});
    return call.waitForFinished(5000) && call.exitCode() == 0;
}

void trayMenuOpenedBy(const char* click)
{
    WaylandProgramRun run(true);
    ASSERT_TRUE(run.start());
    const QString item = run.waitForTrayItem();
    ASSERT_FALSE(item.isEmpty()) << run.errors().toStdString();
    const qint64 pid = run.program().processId();

    // The pointer on the tray, in a bar at the bottom left, where submenus have room beside the
    // menu.
    Pointer pointer;
    const QPoint icon(200, 1070);
    ASSERT_TRUE(pointer.moveTo(icon));
    const QImage before = screenShot();
    ASSERT_TRUE(clickTheIcon(item, click, icon)) << item.toStdString();

    // The menu shows, and not as a window sway tiles.
    QRect menu;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            menu = changedArea(before, screenShot(), before.rect());
            return menu.width() > 100 && menu.height() > 100;
        },
        10000))
        << run.errors().toStdString();
    QTest::qWait(300);
    menu = changedArea(before, screenShot(), before.rect());
    // The menus grab nothing: another click on the icon closes them, and one more opens them again.
    ASSERT_TRUE(clickTheIcon(item, click, icon));
    EXPECT_TRUE(QTest::qWaitFor([&] { return changedArea(before, screenShot(), menu).isEmpty(); }, 5000))
        << "a second click left the menu open";
    ASSERT_TRUE(clickTheIcon(item, click, icon));
    ASSERT_TRUE(QTest::qWaitFor([&] { return changedArea(before, screenShot(), before.rect()) == menu; }, 5000))
        << "a third click opened no menu where the first did";
    // The pointer onto the menu: what changes beside it from here on is the menu's doing (grim
    // draws the pointer too).
    ASSERT_TRUE(pointer.moveTo(QPoint(menu.center().x(), menu.top() + 4)));
    QTest::qWait(300);
    const QImage open = screenShot();
    quillora::test::saveForInspection(open, QStringLiteral("wayland-program-tray-menu-") + QLatin1String(click));
    for (const SwayWindow& window : windowsOf(pid))
        EXPECT_TRUE(window.floating) << "tiled: " << window.content.width() << "x" << window.content.height();
    ASSERT_LT(menu.width(), 600) << "the menu spreads over the screen";
    EXPECT_TRUE(menu.adjusted(-40, -40, 40, 40).contains(icon)) << "the menu opens far from the pointer";

    // Down the menu until a row opens its submenu beside it.
    QRect submenu;
    QPoint row;
    for (int y = menu.top() + 4; y < menu.bottom() && submenu.isEmpty(); y += 10) {
        row = QPoint(menu.center().x(), y);
        ASSERT_TRUE(pointer.moveTo(row));
        static_cast<void>(QTest::qWaitFor(
            [&] {
                submenu = changedBeside(open, screenShot(), menu);
                if (submenu.width() < 60 || submenu.height() < 60)
                    submenu = QRect();
                return !submenu.isEmpty();
            },
            600));
    }
    ASSERT_FALSE(submenu.isEmpty()) << "no row opened a submenu" << run.errors().toStdString();

    // Along the row into the submenu, where the user picks from it: it stays open.
    const QPoint into(submenu.center().x(), std::clamp(row.y(), submenu.top() + 8, submenu.bottom() - 8));
    for (int i = 1; i <= 8; ++i)
        ASSERT_TRUE(pointer.moveTo(row + (into - row) * i / 8));
    QTest::qWait(1000);
    const QImage later = screenShot();
    quillora::test::saveForInspection(later, QStringLiteral("wayland-program-tray-submenu-") + QLatin1String(click));
    EXPECT_TRUE(changedBeside(open, later, menu).contains(submenu.adjusted(4, 4, -4, -4))) << "the submenu closed";

    // A click on its first row ("Area in 3s") runs it: the menus close, the countdown runs and
    // the area overlay comes up.
    ASSERT_TRUE(pointer.moveTo(QPoint(submenu.center().x(), submenu.top() + 10), true));
    EXPECT_TRUE(QTest::qWaitFor([] { return fullScreenWindows() == QStringList{QStringLiteral("1920x1080")}; }, 10000))
        << "the row chose nothing: " << run.errors().toStdString();

    run.click(item, QStringLiteral("Quit Quillora"));
    EXPECT_TRUE(run.program().waitForFinished(5000));
    EXPECT_EQ(run.program().exitCode(), 0) << run.errors().toStdString();
}

} // namespace

TEST(WaylandEndToEnd, TheTrayMenuOpensAsAPopupWhoseSubmenusStayOpen)
{
    for (const char* click : {"Activate", "ContextMenu"}) {
        SCOPED_TRACE(click);
        trayMenuOpenedBy(click);
    }
}
