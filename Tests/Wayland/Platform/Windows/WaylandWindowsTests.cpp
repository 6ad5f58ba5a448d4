// Our windows as sway handles them: the focus, the keyboard.
#include "Platform/Wayland/SwayIpc.h"
#include "Platform/Wayland/SwayTree.h"
#include "Support/PlainWindow.h"
#include "Support/TestDesktopWindows.h"
#include "Widgets/FloatingPanel.h"
#include "Widgets/WindowActivation.h"

#include <QApplication>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QRasterWindow>
#include <QWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace quillora;
using test::PlainWindow;

namespace {

// The title of the window sway has focused, from its tree.
QString focusedTitle(const QJsonObject& node)
{
    // Depth first, a node before its children. The node need not be a window, so callers compare
    // the result with a whole title.
    if (node.value(QStringLiteral("focused")).toBool())
        return node.value(QStringLiteral("name")).toString();
    // sway lists floating windows apart from tiled ones; without the second list a focused
    // floating window would not be found.
    for (const char* children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue& child : node.value(QLatin1String(children)).toArray()) {
            const QString found = focusedTitle(child.toObject());
            if (!found.isEmpty())
                return found;
        }
    }
    return {};
}

// Asks sway for a fresh tree at each call, so that a wait polling it sees the focus move. No
// answer gives an empty string, which matches no title and lets the wait go on.
QString focusedTitle()
{
    const std::optional<QJsonDocument> tree = SwayIpc::ask(qEnvironmentVariable("SWAYSOCK"), SwayIpc::getTree);
    return tree ? focusedTitle(tree->object()) : QString();
}

} // namespace

TEST(WaylandWindowsTest, AWindowBroughtToTheFrontTakesTheFocusFromAnother)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland"));
    QWidget editor;
    editor.setWindowTitle(QStringLiteral("Quillora editor under test"));
    editor.resize(600, 400);
    editor.show();
    // The editor has to hold the focus first, so that the other window really takes it away.
    ASSERT_TRUE(QTest::qWaitFor([] { return focusedTitle() == QLatin1String("Quillora editor under test"); }, 10000));

    // Another window takes the focus, as the program the user typed in would.
    PlainWindow other(QColor(90, 90, 90));
    other.setTitle(QStringLiteral("Other program"));
    other.show();
    // Without this wait the last checks could pass on the focus the editor had from the start.
    ASSERT_TRUE(QTest::qWaitFor([] { return focusedTitle() == QLatin1String("Other program"); }, 10000));

    WindowActivation::bringToFront(test::desktopWindows(), editor);
    EXPECT_TRUE(QTest::qWaitFor([] { return focusedTitle() == QLatin1String("Quillora editor under test"); }, 5000))
        << focusedTitle().toStdString();
    // sway's tree and Qt's own idea of the active window are separate: Qt learns of the focus by
    // an event, which may come after the tree has changed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor.isActiveWindow(); }, 5000));
}

namespace {

// Where sway shows the content of our floating window of that size, in layout coordinates.
std::optional<QPoint> contentOrigin(const QJsonObject& node, QSize size)
{
    // A window is known by our process id and its exact content size, so two of our windows of one
    // size could not be told apart: the first one met would be returned.
    const QJsonObject content = node.value(QStringLiteral("window_rect")).toObject();
    if (node.value(QStringLiteral("pid")).toInteger() == QCoreApplication::applicationPid()
        && content.value(QStringLiteral("width")).toInt() == size.width()
        && content.value(QStringLiteral("height")).toInt() == size.height()) {
        // The node's rect is in layout coordinates and window_rect is relative to it, so the two
        // are added: a rect at 98, 198 with its content at 2, 2 gives 100, 200.
        const QJsonObject rect = node.value(QStringLiteral("rect")).toObject();
        return QPoint(rect.value(QStringLiteral("x")).toInt() + content.value(QStringLiteral("x")).toInt(),
                      rect.value(QStringLiteral("y")).toInt() + content.value(QStringLiteral("y")).toInt());
    }
    for (const char* children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue& child : node.value(QLatin1String(children)).toArray()) {
            // The condition tests whether there is a point, not its value, so a window at 0, 0
            // counts as found.
            if (const std::optional<QPoint> found = contentOrigin(child.toObject(), size))
                return found;
        }
    }
    return std::nullopt;
}

std::optional<QPoint> contentOrigin(QSize size)
{
    const std::optional<QJsonDocument> tree = SwayIpc::ask(qEnvironmentVariable("SWAYSOCK"), SwayIpc::getTree);
    return tree ? contentOrigin(tree->object(), size) : std::nullopt;
}

} // namespace

TEST(WaylandWindowsTest, AFloatingPanelLandsWhereWePutItNotWhereSwayCentresIt)
{
    QWidget panel;
    FloatingPanel::configure(test::desktopWindows(), &panel, {false, false, false});
    const QRect wanted(100, 200, 300, 80);
    // The place is given before the first show, when sway has no window of the panel to move yet.
    FloatingPanel::setFixedGeometry(test::desktopWindows(), &panel, wanted);
    panel.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return contentOrigin(wanted.size()) == wanted.topLeft(); }, 5000))
        << (contentOrigin(wanted.size()) ? contentOrigin(wanted.size())->x() : -1);

    // Hidden and shown again, the new surface is put there again; a new place is taken up.
    panel.hide();
    // Runs the event loop so that the hide reaches sway before the panel is shown again.
    QTest::qWait(100);
    // The size stays 300 x 80, so the lookup would match the window at either place; only the
    // comparison with 1500, 900 tells the new one from 100, 200.
    const QRect moved(1500, 900, 300, 80);
    FloatingPanel::setFixedGeometry(test::desktopWindows(), &panel, moved);
    panel.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return contentOrigin(moved.size()) == moved.topLeft(); }, 5000));
}
