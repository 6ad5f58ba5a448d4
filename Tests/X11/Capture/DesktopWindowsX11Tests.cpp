#include "Platform/Qt/QtOwnWindowHider.h"
#include "Platform/X11/X11Atoms.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11DesktopWindows.h"
#include "Platform/X11/X11ScreenGrabber.h"

#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>

using namespace quillora;

namespace {

// A panel of ours as the capture panels are made: override-redirect, so that it is a child of
// the root itself.
QRect showPanel(QWidget& panel, const QRect& geometry)
{
    panel.setGeometry(geometry);
    panel.show();
    if (!QTest::qWaitForWindowExposed(&panel)) {
        return {};
    }
    return X11DesktopWindows(X11Connection::application())
        .windowFrame(static_cast<std::uint32_t>(panel.winId()))
        .value_or(QRect());
}

// A face with a text on it, as a card's, painted opaque or through a translucent background.
class FacePanel : public QWidget {
public:
    explicit FacePanel(bool translucent)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint)
    {
        setAttribute(Qt::WA_TranslucentBackground, translucent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(40, 90, 160));
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Copied to the clipboard"));
    }
};

// Holds the compositing manager's selection for its life, as a compositor does.
class CompositingSelection {
public:
    explicit CompositingSelection(bool held)
    {
        if (!held) {
            return;
        }
        xcb_connection_t* c = X11Connection::application();
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        m_owner = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, m_owner, screen->root, -10, -10, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(c, m_owner, X11Atoms::atom(c, "_NET_WM_CM_S0"), XCB_CURRENT_TIME);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
    ~CompositingSelection()
    {
        if (m_owner != XCB_NONE) {
            xcb_connection_t* c = X11Connection::application();
            xcb_destroy_window(c, m_owner);
            std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        }
    }

private:
    xcb_window_t m_owner = XCB_NONE;
};

} // namespace

// Where only the root lies under a hidden panel and no compositor runs, the server has painted
// its place as it will stay once it answers, and a capture need not wait for anyone; a window
// of another kind there (managed, so inside the window manager's frame), the panel itself
// staying, or a compositor mean it has to.
TEST(X11DesktopWindows, OnlyTheRootLiesBeneathWhereNoOtherWindowStandsAndNoCompositorRuns)
{
    QWidget window;
    window.setGeometry(300, 200, 400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QWidget panel(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    const QRect frame = showPanel(panel, QRect(1200, 700, 200, 100));
    ASSERT_FALSE(frame.isEmpty());
    const auto id = static_cast<std::uint32_t>(panel.winId());
    const QRect overWindow(window.mapToGlobal(QPoint(50, 50)), QSize(100, 100));
    const struct {
        const char* name;
        QRect rect;
        std::set<std::uint32_t> leaving;
        bool alone;
    } cases[] = {
        {"the panel's place over the root", frame, {id}, true},
        {"the panel stays", frame, {}, false},
        {"another window beneath", overWindow, {id}, false},
    };
    const X11DesktopWindows desktop(X11Connection::application());
    for (const bool compositing : {false, true}) {
        const CompositingSelection selection(compositing);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (compositing ? ", composited" : ""));
            EXPECT_EQ(desktop.onlyRootBeneath(c.rect, c.leaving), c.alone && !compositing);
        }
    }
}

// The engine tells whether a panel showed by comparing a grab of its place with its face: for a
// painted panel over another window the face is what the screen shows there, pixel for pixel
// (a 24-bit root's fourth byte aside); a translucent one, which a compositor would blend, gives
// none, and one over the bare root needs none.
TEST(X11OwnWindowHider, APaintedPanelsFaceIsWhatTheScreenShows)
{
    QWidget window;
    window.setGeometry(300, 200, 600, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPoint over = window.mapToGlobal(QPoint(50, 50));
    X11DesktopWindows desktop(X11Connection::application());
    QtOwnWindowHider hider(desktop);
    X11ScreenGrabber grabber;
    const struct {
        const char* name;
        bool translucent;
        QPoint at;
        bool hasFace;
        bool alone;
    } cases[] = {
        {"opaque over a window", false, over, true, false},
        {"translucent over a window", true, over, false, false},
        {"opaque over the root", false, QPoint(1300, 700), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FacePanel panel(c.translucent);
        const QRect frame = showPanel(panel, QRect(c.at, QSize(280, 90)));
        ASSERT_FALSE(frame.isEmpty());
        // Painted once the screen shows its colour in a corner.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const std::optional<QImage> probe =
                    grabber.grab(QRect(frame.topLeft() + QPoint(2, 2), QSize(1, 1)), false);
                return probe && QColor(probe->pixel(0, 0)) == QColor(40, 90, 160);
            },
            5000));
        const auto id = static_cast<std::uint32_t>(panel.winId());
        const std::optional<std::vector<OwnWindowHider::Frame>> frames = hider.framesOf({id}, QRect(0, 0, 1920, 1080));
        ASSERT_TRUE(frames && frames->size() == 1u);
        const OwnWindowHider::Frame& seen = frames->front();
        EXPECT_EQ(seen.rect, frame);
        EXPECT_EQ(seen.onlyRootBeneath, c.alone);
        ASSERT_EQ(!seen.face.isNull(), c.hasFace);
        if (c.hasFace) {
            const std::optional<QImage> screen = grabber.grab(frame, false);
            ASSERT_TRUE(screen);
            int differ = 0;
            for (int y = 0; y < frame.height(); ++y) {
                for (int x = 0; x < frame.width(); ++x) {
                    differ += ((screen->pixel(x, y) ^ seen.face.pixel(x, y)) & 0xFFFFFFu) != 0 ? 1 : 0;
                }
            }
            EXPECT_EQ(differ, 0) << "the face is not what the screen shows";
        }
    }
}
