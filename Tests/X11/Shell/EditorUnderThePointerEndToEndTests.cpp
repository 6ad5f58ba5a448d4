// The real program's editor under Xvfb and openbox, used with xdotool as a person would: the
// second pin lands where it was aimed after the first one opened the sidebar, Ctrl+Z in a new
// comment goes on to the document's undo, and the Open dialog comes again on the next Ctrl+O,
// with every letter typed afterwards kept.
#include "ProgramRun.h"

#include "Models/AnnotationDocumentState.h"
#include "Support/TestEnvironment.h"
#include "Support/Xdotool.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace std::chrono_literals;

namespace quillora::test {
namespace {

const QColor pageColour(40, 170, 90);

// The page's rectangle on the screen: the rows of its colour at least 200 pixels long (the
// tray's thumbnail is narrower), exact to the pixel.
QRect pageOnScreen(const QString& name = {})
{
    QTest::qWait(300);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QImage shot = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    if (!name.isEmpty())
        saveForInspection(shot, name);
    QRect found;
    for (int y = 0; y < shot.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
        for (int x = 0; x < shot.width();) {
            int end = x;
            while (end < shot.width() && (line[end] & 0xffffff) == (pageColour.rgb() & 0xffffff))
                ++end;
            if (end - x >= 200)
                found |= QRect(x, y, end - x, 1);
            x = end + 1;
        }
    }
    return found;
}

// The pin badges of the sidebar's comment rows, top to bottom: pin-coloured blobs in the band
// of the window where the sidebar's badges sit, above its footer.
QList<QRect> rowBadgesOnScreen(const QRect& frame, const QString& name = {})
{
    QTest::qWait(300);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QImage shot = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    if (!name.isEmpty())
        saveForInspection(shot.copy(QRect(frame.right() - 340, frame.top() - 40, 350, frame.height() / 2 + 60)), name);
    const QRect band = QRect(frame.right() - 330, frame.top() + 60, 130, frame.height() / 2) & shot.rect();
    QList<QRect> badges;
    QRect blob;
    for (int y = band.top(); y <= band.bottom() + 1; ++y) {
        QRect line;
        for (int x = band.left(); y <= band.bottom() && x <= band.right(); ++x) {
            const QColor c = QColor::fromRgb(shot.pixel(x, y));
            if (c.red() > 200 && c.green() < 110 && c.blue() > 70 && c.blue() < 190)
                line |= QRect(x, y, 1, 1);
        }
        if (!line.isNull()) {
            blob |= line;
        } else if (!blob.isNull()) {
            if (blob.width() >= 8 && blob.height() >= 8)
                badges.append(blob);
            blob = QRect();
        }
    }
    return badges;
}

std::string describe(const QList<QRect>& rects)
{
    std::string text;
    for (const QRect& r : rects)
        text += QStringLiteral("(%1,%2 %3x%4) ").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    return text;
}

AnnotationDocumentState documentOf(const ProgramRun& run)
{
    const QJsonArray entries = run.libraryEntries();
    if (entries.isEmpty())
        return {};
    const QString id = entries.at(0).toObject().value(QStringLiteral("id")).toString();
    for (const QString& name : {id.toUpper(), id}) {
        QFile file(run.libraryFolder() + QLatin1Char('/') + name + QStringLiteral(".json"));
        if (file.open(QIODevice::ReadOnly)) {
            Expected<AnnotationDocumentState> state =
                AnnotationDocumentState::fromJson(QJsonDocument::fromJson(file.readAll()).object());
            return state ? state.value() : AnnotationDocumentState();
        }
    }
    return {};
}

QList<AnnotationKind::NumberedPin> pinsOf(const ProgramRun& run)
{
    QList<AnnotationKind::NumberedPin> pins;
    for (const AnnotationItem& item : documentOf(run).annotations)
        if (const auto* pin = item.kind.as<AnnotationKind::NumberedPin>())
            pins.append(*pin);
    return pins;
}

bool click(QPoint at)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                    QStringLiteral("click"), QStringLiteral("1")});
}
bool keys(const QString& combination)
{
    return xdotool({QStringLiteral("key"), combination});
}

TEST(EditorUnderThePointer, PinsLandWhereAimedUndoGoesOnAndTheOpenDialogComesEveryTime)
{
    ProgramRun run;
    ASSERT_TRUE(run.startSessionBus());
    ASSERT_TRUE(run.startWatcher());
    run.markOnboardingCompleted();
    const QString pictures = run.home() + QStringLiteral("/Pictures");
    QDir().mkpath(pictures);
    QImage page(QSize(600, 400), QImage::Format_RGB32);
    page.fill(pageColour);
    ASSERT_TRUE(page.save(pictures + QStringLiteral("/page.png"), "PNG"));
    ASSERT_TRUE(run.startProgram({QStringLiteral("--autostart")}));
    ASSERT_FALSE(run.waitForTrayItem(20s).isEmpty());
    auto open = run.launch({pictures + QStringLiteral("/page.png")});
    ASSERT_TRUE(open->waitForFinished(10000));
    QString editor;
    ASSERT_TRUE(waitFor(
        [&] { return !(editor = ProgramRun::windowMatching(QStringLiteral("^Quillora.*page"))).isEmpty(); }, 10s));
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), editor});
    QRect before;
    ASSERT_TRUE(waitFor([&] { return (before = pageOnScreen()).width() >= 100; }, 10s)) << "the page is shown";
    // The page is shown whole at scale 1 or less; image points from its place on the screen.
    const double scale = before.width() / 600.0;
    const auto onScreen = [&](QPointF image) { return before.topLeft() + (image * scale).toPoint(); };

    // The pin tool from its "1-2-3" button, the toolbar's second tool in the default window.
    const QRect frame = ProgramRun::windowGeometry(editor);
    ASSERT_TRUE(click(frame.topLeft() + QPoint(248, 2)));
    QTest::qWait(300);
    ASSERT_TRUE(click(onScreen(QPointF(100, 100))));
    ASSERT_TRUE(waitFor([&] { return pinsOf(run).size() == 1; }, 5s));
    // The sidebar may cover the page's right part; its corner and scale stay.
    const QRect afterFirst = pageOnScreen(QStringLiteral("program-editor-after-first-pin"));
    EXPECT_EQ(afterFirst.topLeft(), before.topLeft()) << "the page stays where it was when the sidebar opens";
    EXPECT_EQ(afterFirst.height(), before.height());
    ASSERT_TRUE(click(onScreen(QPointF(400, 300))));
    ASSERT_TRUE(waitFor([&] { return pinsOf(run).size() == 2; }, 5s));
    const QList<AnnotationKind::NumberedPin> pins = pinsOf(run);
    EXPECT_NEAR(pins[1].position.x, 400, 2 / scale) << "the second pin lands where it was aimed";
    EXPECT_NEAR(pins[1].position.y, 300, 2 / scale);

    // The new pin's comment has the keys: its typing first, then the document's steps.
    ASSERT_TRUE(
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("abc")}));
    ASSERT_TRUE(waitFor(
        [&] {
            const auto p = pinsOf(run);
            return p.size() == 2 && p[1].comment == QStringLiteral("abc");
        },
        5s));
    ASSERT_TRUE(keys(QStringLiteral("ctrl+z")));
    ASSERT_TRUE(waitFor(
        [&] {
            const auto p = pinsOf(run);
            return p.size() == 2 && p[1].comment.isEmpty();
        },
        5s));
    ASSERT_TRUE(keys(QStringLiteral("ctrl+z")));
    EXPECT_TRUE(waitFor([&] { return pinsOf(run).size() == 1; }, 5s)) << "the second Ctrl+Z takes the new pin away";
    ASSERT_TRUE(keys(QStringLiteral("ctrl+shift+z")));
    EXPECT_TRUE(waitFor([&] { return pinsOf(run).size() == 2; }, 5s)) << "and redo brings it back";

    // Ctrl+O opens the dialog each time, with Escape in between.
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), editor});
        ASSERT_TRUE(keys(QStringLiteral("ctrl+o")));
        QString dialog;
        ASSERT_TRUE(waitFor(
            [&] { return !(dialog = ProgramRun::windowNamed(QStringLiteral("Open Image in Quillora"))).isEmpty(); },
            10s))
            << "the Open dialog";
        QTest::qWait(300);
        ASSERT_TRUE(keys(QStringLiteral("Escape")));
        ASSERT_TRUE(
            waitFor([&] { return ProgramRun::windowNamed(QStringLiteral("Open Image in Quillora")).isEmpty(); }, 10s));
    }

    // Every letter typed after the dialog reaches the first pin's comment.
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), editor});
    const QList<QRect> badges = rowBadgesOnScreen(frame, QStringLiteral("program-editor-rows-after-open-dialog"));
    ASSERT_EQ(badges.size(), 2) << describe(badges);
    // A row's field: its first line, right of the badge.
    const auto fieldOf = [&](int row) { return QPoint(badges[row].right() + 60, badges[row].center().y()); };
    ASSERT_TRUE(click(fieldOf(0)));
    QTest::qWait(200);
    ASSERT_TRUE(
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("foo bar")}));
    EXPECT_TRUE(waitFor(
        [&] {
            const auto p = pinsOf(run);
            return !p.isEmpty() && p[0].comment == QStringLiteral("foo bar");
        },
        5s))
        << "typed: " << (pinsOf(run).isEmpty() ? std::string() : pinsOf(run)[0].comment.toStdString());
    pageOnScreen(QStringLiteral("program-editor-after-open-dialog"));

    // The page's corner and scale (below the style bar, so that bar's height too) and the rows'
    // places hold still whatever is selected and wherever the pointer rests.
    const struct {
        const char* what;
        std::function<bool()> act;
    } steps[] = {
        {"the second pin selected through its row", [&] { return click(fieldOf(1)); }},
        {"the first row under the pointer",
         [&] {
             return xdotool(
                 {QStringLiteral("mousemove"), QString::number(fieldOf(0).x()), QString::number(fieldOf(0).y())});
         }},
        {"the second row's trash button under the pointer",
         [&] {
             return xdotool({QStringLiteral("mousemove"), QString::number(frame.right() - 40),
                             QString::number(badges[1].bottom() + 12)});
         }},
        {"Escape twice from the comment field",
         [&] { return keys(QStringLiteral("Escape")) && keys(QStringLiteral("Escape")); }},
    };
    int shot = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(step.act());
        const QString name = QStringLiteral("program-editor-holds-still-%1").arg(++shot);
        const QList<QRect> now = rowBadgesOnScreen(frame, name);
        EXPECT_EQ(now, badges) << describe(now) << "against " << describe(badges);
        const QRect pageNow = pageOnScreen();
        EXPECT_EQ(pageNow.topLeft(), before.topLeft());
        EXPECT_EQ(pageNow.height(), before.height());
    }
    EXPECT_EQ(pinsOf(run).size(), 2) << "the pointer and keys changed no pin";
}

} // namespace
} // namespace quillora::test
