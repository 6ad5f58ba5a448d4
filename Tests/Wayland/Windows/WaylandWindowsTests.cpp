// Our windows as sway handles them: the focus, the keyboard.
#include "Platform/Wayland/SwayIpc.h"
#include "Platform/WindowActivation.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QRasterWindow>
#include <QWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace quillora;

namespace {

// Plays the other program's window. It fills itself with plain grey, because a Wayland surface is
// mapped, and so can take the focus, only once it has content attached.
class PlainWindow : public QRasterWindow {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(QRect(QPoint(0, 0), size()), QColor(90, 90, 90));
        ++paints;
    }
};

// The title of the window sway has focused, from its tree.
QString focusedTitle(const QJsonObject& node)
{
    // Depth first: a node is asked before its children, and the first focused one with a name ends
    // the search.
    if (node.value(QStringLiteral("focused")).toBool())
        return node.value(QStringLiteral("name")).toString();
    for (const char* children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue& child : node.value(QLatin1String(children)).toArray()) {
            const QString found = focusedTitle(child.toObject());
            // An empty name counts as nothing found, so the search goes on with the next child.
            if (!found.isEmpty())
                return found;
        }
    }
    return {};
}

// Gives an empty string when no tree comes back. That equals neither title waited for, so the
// waits simply ask again.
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
    // The editor has to hold the focus once before the other window takes it.
    ASSERT_TRUE(QTest::qWaitFor([] { return focusedTitle() == QLatin1String("Quillora editor under test"); }, 10000));

    // Another window takes the focus, as the program the user typed in would.
    PlainWindow other;
    other.setTitle(QStringLiteral("Other program"));
    other.show();
    ASSERT_TRUE(QTest::qWaitFor([] { return focusedTitle() == QLatin1String("Other program"); }, 10000));

    WindowActivation::bringToFront(editor);
    EXPECT_TRUE(QTest::qWaitFor([] { return focusedTitle() == QLatin1String("Quillora editor under test"); }, 5000))
        << focusedTitle().toStdString();
    // Sway's tree and Qt's own state change separately: sway may have moved the focus before this
    // process has handled the event.
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor.isActiveWindow(); }, 5000));
}
