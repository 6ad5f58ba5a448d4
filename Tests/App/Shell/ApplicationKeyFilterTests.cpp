#include "Shell/ApplicationKeyFilter.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace quillora {
namespace {

TEST(ApplicationKeyFilter, ATakenKeyActsOnceAndReachesNeitherShortcutsNorWidgets)
{
    int handled = 0;
    ApplicationKeyFilter filter([&](const QKeyEvent& key) {
        if (key.key() != Qt::Key_Equal || key.modifiers() != Qt::ControlModifier)
            return false;
        ++handled;
        return true;
    });
    qApp->installEventFilter(&filter);

    QLineEdit field;
    int shortcutFired = 0;
    QAction action(&field);
    action.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Equal));
    action.setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(&action, &QAction::triggered, [&] { ++shortcutFired; });
    field.addAction(&action);
    field.show();
    field.setFocus();

    QTest::keyClick(&field, Qt::Key_Equal, Qt::ControlModifier);
    QTest::keyClick(&field, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(handled, 2) << "once per press";
    EXPECT_EQ(shortcutFired, 0);
    EXPECT_TRUE(field.text().isEmpty());

    QTest::keyClicks(&field, QStringLiteral("a="));
    EXPECT_EQ(field.text(), QStringLiteral("a=")) << "other keys pass untouched";
    qApp->removeEventFilter(&filter);
}

} // namespace
} // namespace quillora
