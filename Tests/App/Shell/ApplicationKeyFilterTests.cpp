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
// still runs, or never arrives (the window the dialog blocks gets no keys), and the press itself
// is delivered only once the dialog has closed.
TEST(ApplicationKeyFilter, AfterADialogOpenedOnThePressTheNextPressesStillArrive)
{
    for (const bool releaseReachesTheDialog : {true, false}) {
        SCOPED_TRACE(releaseReachesTheDialog ? "release to the dialog" : "release lost");
        int opened = 0;
        ApplicationKeyFilter filter([&](const QKeyEvent& key) {
            if (key.key() != Qt::Key_O || key.modifiers() != Qt::ControlModifier)
                return false;
            ++opened;
            QDialog dialog;
            QTimer::singleShot(0, &dialog, [&] {
                if (releaseReachesTheDialog)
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
}

// A taken key held down: its repeats act no more and reach no widget; once it is up, or pressed
// anew, it is a key like any other.
TEST(ApplicationKeyFilter, RepeatsOfAHeldTakenKeyAreDropped)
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
    field.show();
    field.setFocus();
    QTest::keyPress(&field, Qt::Key_Equal, Qt::ControlModifier);
    for (int repeat = 0; repeat < 3; ++repeat) {
        // As the platform sends a repeat: the override pass, then the press itself.
        QKeyEvent overridePass(QEvent::ShortcutOverride, Qt::Key_Equal, Qt::ControlModifier, QStringLiteral("="), true);
        QApplication::sendEvent(&field, &overridePass);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Equal, Qt::ControlModifier, QStringLiteral("="), true);
        QApplication::sendEvent(&field, &press);
    }
    EXPECT_EQ(handled, 1);
    QTest::keyRelease(&field, Qt::Key_Equal, Qt::ControlModifier);
    QTest::keyClick(&field, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(handled, 2);
    EXPECT_TRUE(field.text().isEmpty());
    qApp->removeEventFilter(&filter);
}

} // namespace
} // namespace quillora
