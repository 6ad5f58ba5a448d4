// Copies in a headless sway session with the real wl-copy and wl-paste: a copy that another
// program reads back byte for byte is our own, until another program copies.
#include "Capture/Engine/CaptureCoordinator.h"
#include "Export/ClipboardWriter.h"
#include "Platform/Wayland/WaylandClipboard.h"
#include "Support/PngBytes.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRasterWindow>
#include <QTest>

using namespace quillora;

namespace {

QByteArray readWithWlPaste(const QString& type)
{
    QProcess paste;
    paste.start(QStringLiteral("wl-paste"), {QStringLiteral("--no-newline"), QStringLiteral("--type"), type});
    if (!QTest::qWaitFor([&] { return paste.state() == QProcess::NotRunning; }, 10000)) {
        paste.kill();
        paste.waitForFinished();
        return {};
    }
    return paste.exitCode() == 0 ? paste.readAllStandardOutput() : QByteArray();
}

bool swaymsg(const QStringList& arguments)
{
    QProcess sway;
    sway.setStandardOutputFile(QProcess::nullDevice());
    sway.start(QStringLiteral("swaymsg"), arguments);
    return sway.waitForFinished(10000) && sway.exitCode() == 0;
}

// Noise, so that the PNG is far larger than a pipe holds.
QByteArray testPng()
{
    QImage image(600, 400, QImage::Format_RGB32);
    quint32 state = 12345;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            image.setPixel(x, y, 0xFF000000u | (state >> 8));
        }
    return test::pngBytes(image);
}

// Copies three times, each copy read back by wl-paste and still ours, or never taken by another,
// when the after-copy check looks again; then another program copies.
void copyThreeTimesThenAnotherCopies(WaylandClipboard& clipboard, const QByteArray& png, bool eachStaysOurs)
{
    for (int copy = 0; copy < 3; ++copy) {
        const quint64 before = clipboard.changeCount();
        ASSERT_TRUE(ClipboardWriter::writeImageOnly(png, 1, clipboard)) << "copy " << copy;
        EXPECT_EQ(readWithWlPaste(QStringLiteral("image/png")), png) << "copy " << copy;
        QTest::qWait(CaptureCoordinator::copyCheckMs);
        EXPECT_TRUE(clipboard.changeCount() == before || clipboard.holdsOwnWrite()) << "copy " << copy;
        if (eachStaysOurs) {
            EXPECT_TRUE(clipboard.holdsOwnWrite()) << "copy " << copy;
        }
    }
    ASSERT_EQ(QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("printf other | wl-copy")}),
              0);
}

} // namespace

// A window of ours clicked, so the copy goes through Qt: the compositor announces our own
// selection back a moment later, which the after-copy check must not take for another program's.
TEST(WaylandClipboardOwnershipTest, ACopyThroughQtThatReadsBackIsOursUntilAnotherProgramCopies)
{
    ASSERT_TRUE(QGuiApplication::platformName().startsWith(QLatin1String("wayland")));
    QRasterWindow window;
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The compositor takes a selection only after input to a window of ours.
    for (const char* step : {"press", "release"})
        ASSERT_TRUE(swaymsg({QStringLiteral("seat"), QStringLiteral("-"), QStringLiteral("cursor"),
                             QString::fromLatin1(step), QStringLiteral("button1")}));
    ASSERT_TRUE(QTest::qWaitFor([] { return QGuiApplication::focusWindow() != nullptr; }, 5000));
    const QByteArray png = testPng();
    WaylandClipboard clipboard(Clipboard::system(), true);
    ASSERT_NO_FATAL_FAILURE(copyThreeTimesThenAnotherCopies(clipboard, png, false));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !clipboard.holdsOwnWrite(); }, 5000));
}

TEST(WaylandClipboardOwnershipTest, ACopyThatReadsBackIsOursUntilAnotherProgramCopies)
{
    ASSERT_TRUE(QGuiApplication::platformName().startsWith(QLatin1String("wayland")));
    const QByteArray png = testPng();
    // No window of ours holds the focus: the copy goes through data-control.
    WaylandClipboard clipboard(Clipboard::system(), true, [] { return false; });
    ASSERT_NO_FATAL_FAILURE(copyThreeTimesThenAnotherCopies(clipboard, png, true));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !clipboard.holdsOwnWrite(); }, 5000));
    EXPECT_EQ(readWithWlPaste(QStringLiteral("text/plain")), QByteArray("other"));
}
