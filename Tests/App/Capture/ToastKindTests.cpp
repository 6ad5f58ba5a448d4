// Toasts show what they report: an error carries the warning symbol and colour, never the tick.
#include "Capture/Panels/FloatingToastController.h"
#include "Editor/Views/ToastCapsule.h"
#include "Support/FakeCapturePlatform.h"
#include "Support/ManualScheduler.h"
#include "Support/TestDesktopWindows.h"
#include "Support/TestEnvironment.h"
#include "Theme/Icons.h"
#include "Theme/QuilIconSize.h"
#include "Widgets/ToastKind.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillora;
using namespace quillora::test;

namespace {

// Pixels within a small distance of the colour: the symbol's solid parts.
int pixelsNear(const QImage& image, const QColor& colour)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QColor c = QColor::fromRgb(rgb.pixel(x, y));
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                    + std::abs(c.blue() - colour.blue())
                < 30)
                ++count;
        }
    return count;
}

const char* nameOf(ToastKind kind)
{
    switch (kind) {
    case ToastKind::success: return "success";
    case ToastKind::error: return "error";
    case ToastKind::information: return "information";
    }
    return "?";
}

TEST(ToastKinds, EachKindHasItsOwnSymbolAndColour)
{
    const ToastKind kinds[] = {ToastKind::success, ToastKind::error, ToastKind::information};
    for (const ToastKind a : kinds) {
        EXPECT_TRUE(Icons::hasDrawing(ToastKinds::symbolName(a))) << nameOf(a);
        for (const ToastKind b : kinds)
            if (a != b) {
                EXPECT_NE(ToastKinds::symbolName(a), ToastKinds::symbolName(b));
                EXPECT_NE(ToastKinds::colour(a), ToastKinds::colour(b));
            }
    }
    EXPECT_EQ(ToastKinds::symbolName(ToastKind::error), QStringLiteral("exclamationmark.triangle.fill"));
}

// Both toasts drew the green tick whatever they said, so "Save failed" looked like a success.
TEST(ToastKinds, TheFloatingToastAndTheEditorToastDrawTheKindsSymbol)
{
    FakeDisplaySource displays;
    displays.add(QRect(0, 0, 1920, 1080));
    ManualScheduler scheduler;
    FakeCompositor compositor;
    FloatingToastController floating(displays, scheduler, compositor, test::desktopWindows(), [] { return 1.0; });
    QWidget canvasArea;
    canvasArea.resize(800, 400);
    canvasArea.show();
    ToastCapsule capsule(&canvasArea);

    for (const ToastKind kind : {ToastKind::success, ToastKind::error, ToastKind::information}) {
        SCOPED_TRACE(nameOf(kind));
        floating.show(L10nKey::toastSaveError, std::nullopt, 2, kind);
        ASSERT_TRUE(floating.panel());
        EXPECT_EQ(floating.kind(), kind);
        const QImage panel = floating.panel()->grab().toImage();
        saveForInspection(panel, QStringLiteral("toast-floating-%1").arg(QLatin1String(nameOf(kind))));
        // The symbol's own pixels: the thin information ring gives the fewest, the rim now blends
        // into the panel's shadow.
        EXPECT_GT(pixelsNear(panel, ToastKinds::colour(kind)), 5);
        for (const ToastKind other : {ToastKind::success, ToastKind::error, ToastKind::information})
            if (other != kind) {
                EXPECT_LT(pixelsNear(panel, ToastKinds::colour(other)), 3) << "the symbol of " << nameOf(other);
            }

        // Each comes in afresh: the picture then shows the whole capsule, not a text fading in.
        capsule.setMessage(std::nullopt);
        capsule.setMessage(QStringLiteral("Save failed"), kind);
        EXPECT_EQ(capsule.kind(), kind);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !capsule.isAnimating(); }, 2000));
        const auto* symbol = capsule.findChild<QLabel*>(QStringLiteral("toastSymbol"));
        ASSERT_TRUE(symbol);
        const QImage drawn = symbol->pixmap().toImage();
        // At the compact icon size of the interface scale (1 here).
        EXPECT_EQ(drawn, Icons::named(ToastKinds::symbolName(kind), iconPixels(QuilIconSize::compact, 1),
                                      ToastKinds::colour(kind), capsule.devicePixelRatioF())
                             .toImage());
        saveForInspection(capsule.grab().toImage(), QStringLiteral("toast-editor-%1").arg(QLatin1String(nameOf(kind))));
    }
}

} // namespace
