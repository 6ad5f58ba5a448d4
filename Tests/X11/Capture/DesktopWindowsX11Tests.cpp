#include "Platform/X11/X11Atoms.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11DesktopWindows.h"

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
