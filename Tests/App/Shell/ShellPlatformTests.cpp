/*
 * Checks the tray drawing by sampling the opacity of single pixels, and the quit signal by raising
 * a real SIGTERM in the test process and running the event loop until it is reported.
 */
#include "Shell/QuitSignal.h"
#include "Shell/TrayIcon.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <csignal>

namespace quillora {
namespace {

TEST(TrayIcon, ThreeBracketsAndADotInTheTopRightCorner)
{
    QImage image(36, 36, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    TrayIcon::draw(painter, QRectF(0, 0, 36, 36), Qt::black);
    painter.end();
    // Points are given on an 18-unit grid and doubled for the 36-pixel image, so (13.5, 4.5) reads
    // pixel (27, 9).
    const auto alphaAt = [&](double x, double y) { return qAlpha(image.pixel(int(x * 2), int(y * 2))); };
    EXPECT_GT(alphaAt(13.5, 4.5), 200) << "the dot spans 11 to 16 across and 2 to 7 down";
    EXPECT_GT(alphaAt(2.6, 2.6), 200) << "top-left bracket corner";
    EXPECT_GT(alphaAt(2.6, 15.4), 200) << "bottom-left bracket corner";
    EXPECT_GT(alphaAt(15.4, 15.4), 200) << "bottom-right bracket corner";
    EXPECT_EQ(alphaAt(9, 9), 0) << "the middle stays empty";
    EXPECT_EQ(alphaAt(15.4, 9.5), 0) << "no top-right bracket arm below the dot";
    EXPECT_EQ(TrayIcon::icon(Qt::black).availableSizes().size(), 5);
}

TEST(QuitSignal, TerminationArrivesOnTheEventLoop)
{
    QuitSignal quit;
    // Must hold before the signal is raised: by default SIGTERM ends the process, and the whole
    // test run with it.
    ASSERT_TRUE(quit.isInstalled());
    int requests = 0;
    QObject::connect(&quit, &QuitSignal::quitRequested, [&] { ++requests; });
    std::raise(SIGTERM);
    QElapsedTimer timer;
    timer.start();
    // The time limit turns a signal that never arrives into a failed count instead of a hang.
    while (requests == 0 && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    EXPECT_EQ(requests, 1);
}

} // namespace
} // namespace quillora
