// A copy after a drag out to another program, with another program owning the clipboard since:
// the clipboard then holds ours, or the copy says it failed. The tests run in order: the last one
// moves Qt's connection time past the server's, which nothing in this process undoes.
#include "Export/ClipboardWriter.h"
#include "Platform/X11/X11Clipboard.h"
#include "Support/PngBytes.h"
#include "Support/QtWarnings.h"
#include "Support/Xdotool.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

using namespace quillora;
using quillora::test::dragOntoRecorder;
using quillora::test::startDropRecorder;

namespace {

xcb_connection_t* qtConnection()
{
    return qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// A window of ours that starts a drag of a few words when pressed.
class DragSource final : public QWidget {
public:
    Qt::DropAction dropped = Qt::IgnoreAction;

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        auto* drag = new QDrag(this);
        auto* mime = new QMimeData;
        mime->setText(QStringLiteral("dragged out"));
        drag->setMimeData(mime);
        dropped = drag->exec(Qt::CopyAction);
    }
};

// Runs xclip while this process's event loop keeps answering requests for the selection.
QByteArray readWithXclip(const QString& target)
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                          QStringLiteral("-t"), target, QStringLiteral("-o")});
    if (!QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 10000)) {
        xclip.kill();
        xclip.waitForFinished();
        return {};
    }
    return xclip.exitCode() == 0 ? xclip.readAllStandardOutput() : QByteArray();
}

// The CLIPBOARD owner as the server tells it on a connection of its own.
xcb_window_t ownerSeenFromOutside()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, 9, "CLIPBOARD"), nullptr);
    xcb_window_t owner = XCB_WINDOW_NONE;
    if (atom != nullptr) {
        xcb_get_selection_owner_reply_t* reply =
            xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
        if (reply != nullptr)
            owner = reply->owner;
        std::free(reply);
    }
    std::free(atom);
    xcb_disconnect(connection);
    return owner;
}

bool ownedByUs(xcb_window_t owner)
{
    const xcb_setup_t* setup = xcb_get_setup(qtConnection());
    return owner != XCB_WINDOW_NONE && (owner & ~setup->resource_id_mask) == setup->resource_id_base;
}

// Another program takes the clipboard with some private text. This process's event loop does
// not turn meanwhile, as when a copy follows at once (a key of ours pressed right after).
void anotherProgramTakesTheClipboard()
{
    ASSERT_EQ(
        QProcess::execute(QStringLiteral("sh"),
                          {QStringLiteral("-c"), QStringLiteral("printf private | xclip -selection clipboard -i")}),
        0);
    // xclip's child takes the selection a moment after its parent ends: wait for an owner that
    // is not us (and not none, as before the first copy).
    const auto taken = [] {
        const xcb_window_t owner = ownerSeenFromOutside();
        return owner != XCB_WINDOW_NONE && !ownedByUs(owner);
    };
    for (int tries = 0; tries < 200 && !taken(); ++tries)
        QThread::msleep(10);
    ASSERT_TRUE(taken());
}

class ClipboardOwnershipX11Test : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")); }

    X11Clipboard clipboard{Clipboard::system()};
    const QByteArray png = [] {
        QImage image(64, 40, QImage::Format_RGB32);
        image.fill(QColor(20, 110, 120));
        return test::pngBytes(image);
    }();
};

} // namespace

TEST_F(ClipboardOwnershipX11Test, ACopyAfterADragOutAndAnotherOwnerTakesTheClipboard)
{
    const QRect target(1300, 200, 300, 220);
    QProcess recorder;
    ASSERT_TRUE(startDropRecorder(recorder, target));
    DragSource source;
    source.setGeometry(200, 200, 300, 220);
    source.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&source));

    // The drag out, with the real pointer; its own loop turns inside this process's event loop.
    const QPoint from = source.geometry().center();
    const QPoint to = target.center();
    const QByteArray said = dragOntoRecorder(from, {from + QPoint(8, 0), (from + to) / 2, to, to + QPoint(5, 5)},
                                             QStringLiteral("0.2"), recorder);
    ASSERT_FALSE(said.isEmpty()) << "no drop";

    // Copies one after another, each right after another program took the clipboard.
    for (int copy = 0; copy < 3; ++copy) {
        anotherProgramTakesTheClipboard();
        const bool written = ClipboardWriter::writeImageOnly(png, 1, clipboard);
        EXPECT_TRUE(written) << "copy " << copy;
        EXPECT_TRUE(clipboard.holdsOwnWrite()) << "copy " << copy;
        EXPECT_TRUE(ownedByUs(ownerSeenFromOutside())) << "copy " << copy;
        const QByteArray read = readWithXclip(QStringLiteral("image/png"));
        EXPECT_EQ(read == png, written) << "copy " << copy << " said " << written << ", the clipboard held "
                                        << readWithXclip(QStringLiteral("UTF8_STRING")).toStdString();
    }
}

// Qt's connection time ahead of the server's (as an event stamped in the future leaves it): Qt's
// request for the selection has no effect and Qt still says it owns the clipboard. The copy says
// it failed, and the clipboard keeps the other program's text.
TEST_F(ClipboardOwnershipX11Test, ACopyTheServerIgnoredIsToldAsFailed)
{
    QWidget window;
    window.setGeometry(200, 200, 100, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A property event stamped ten minutes ahead, as Qt's connection reads it.
    xcb_connection_t* connection = qtConnection();
    xcb_property_notify_event_t ahead{};
    ahead.response_type = XCB_PROPERTY_NOTIFY;
    ahead.window = static_cast<xcb_window_t>(window.winId());
    ahead.atom = XCB_ATOM_WM_NAME;
    ahead.state = XCB_PROPERTY_NEW_VALUE;
    {
        // The server's time now: a zero-length change on the window, read from its event.
        xcb_connection_t* outside = xcb_connect(nullptr, nullptr);
        const xcb_window_t probe = xcb_generate_id(outside);
        const xcb_setup_t* setup = xcb_get_setup(outside);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(outside, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        xcb_change_property(outside, XCB_PROP_MODE_APPEND, probe, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(outside);
        while (xcb_generic_event_t* event = xcb_wait_for_event(outside)) {
            const bool property = (event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY;
            if (property)
                ahead.time = reinterpret_cast<xcb_property_notify_event_t*>(event)->time + 600000;
            std::free(event);
            if (property)
                break;
        }
        xcb_disconnect(outside);
    }
    ASSERT_NE(ahead.time, 0u);
    xcb_send_event(connection, false, ahead.window, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<char*>(&ahead));
    xcb_flush(connection);
    QTest::qWait(200);

    anotherProgramTakesTheClipboard();
    const test::ExpectQtWarning ignored(QStringLiteral("Cannot set X11 selection owner"));
    EXPECT_FALSE(ClipboardWriter::writeImageOnly(png, 1, clipboard));
    EXPECT_FALSE(clipboard.holdsOwnWrite());
    EXPECT_TRUE(QGuiApplication::clipboard()->ownsClipboard()) << "Qt's own answer, which this backend does not trust";
    EXPECT_EQ(readWithXclip(QStringLiteral("UTF8_STRING")), QByteArray("private"));
}
