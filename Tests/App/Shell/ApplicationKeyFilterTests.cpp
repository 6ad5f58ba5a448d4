#include "Shell/ApplicationKeyFilter.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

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

// A command that opens a modal dialog: the key's release reaches the dialog while the handler
// still runs, and the press itself is delivered only once the dialog has closed.
TEST(ApplicationKeyFilter, AfterADialogOpenedOnThePressTheNextPressesStillArrive)
{
    int opened = 0;
    ApplicationKeyFilter filter([&](const QKeyEvent& key) {
        if (key.key() != Qt::Key_O || key.modifiers() != Qt::ControlModifier)
            return false;
        ++opened;
        QDialog dialog;
        QTimer::singleShot(0, &dialog, [&] {
            QTest::keyRelease(&dialog, Qt::Key_O, Qt::ControlModifier);
            dialog.reject();
        });
        dialog.exec();
        return true;
    });
    qApp->installEventFilter(&filter);

    QLineEdit field;
    field.show();
    field.setFocus();
    for (int press = 1; press <= 3; ++press) {
        QTest::keyPress(&field, Qt::Key_O, Qt::ControlModifier);
        EXPECT_EQ(opened, press) << "every press opens the dialog";
    }
    EXPECT_TRUE(field.text().isEmpty()) << "the press that opened it reaches no widget";
    QTest::keyClicks(&field, QStringLiteral("foo bar"));
    EXPECT_EQ(field.text(), QStringLiteral("foo bar"));
    qApp->removeEventFilter(&filter);
}

} // namespace
} // namespace quillora
