#include "FakeKWinBus.h"
#include "FakeKWinScripting.h"
#include "Platform/KWin/KWinDesktopWindows.h"
#include "Platform/KWin/KWinPanelScript.h"

#include <QCoreApplication>
#include <QWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace quillora;
using namespace quillora::test;

namespace {

class KWinPanelScriptTest : public FakeKWinBus<FakeKWinScripting> {
protected:
    KWinPanelScriptTest() : FakeKWinBus(KWinPanelScript::scriptingPath) {}

    void SetUp() override
    {
        FakeKWinBus::SetUp();
        ASSERT_TRUE(m_kwinBus.registerService(QString::fromLatin1(KWinPanelScript::service)));
        ASSERT_TRUE(m_kwinBus.registerObject(QString::fromLatin1(KWinPanelScript::scriptingPath), m_fake.get(),
                                             QDBusConnection::ExportAllSlots));
    }

    // The script KWin ran for the panel, as the line its log has for it.
    static QString expectedRun(const QString& name, QPoint topLeft, QSize size, bool shown)
    {
        return QStringLiteral("run %1: %2")
            .arg(name, KWinPanelScript::source(QCoreApplication::applicationPid(), QRect(topLeft, size), shown));
    }
    static QString nameOf(const QString& line) { return line.section(QLatin1Char(' '), 1, 1).remove(QLatin1Char(':')); }
};

// KWin centres a new window whatever its client asks: the script must be running when the panel
// maps, read from a file that still exists then, and must not outlive the panel in KWin.
TEST_F(KWinPanelScriptTest, APanelIsPlacedByAScriptKWinRunsBeforeItShowsAndDropsWhenItGoes)
{
    KWinDesktopWindows desktop(m_clientBus);
    auto panel = std::make_unique<QWidget>();
    panel->setFixedSize(244, 318);
    desktop.placePanel(*panel, QPoint(1004, 341));

    QStringList log = m_fake->log.lines();
    ASSERT_EQ(log.size(), 2) << log.join(QLatin1Char('\n')).toStdString();
    const QString name = nameOf(log[0]);
    EXPECT_EQ(log[0], QStringLiteral("load ") + name);
    EXPECT_EQ(log[1], expectedRun(name, QPoint(1004, 341), QSize(244, 318), false));

    panel.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_fake->log.lines().size() == 3; }, 5000));
    EXPECT_EQ(m_fake->log.lines().value(2), QStringLiteral("unload ") + name);
}

// A panel placed again (moved while shown, or shown once more) gets one script, for its new spot,
// which moves the window KWin has when the panel already shows.
TEST_F(KWinPanelScriptTest, APanelPlacedAgainHasOnlyItsNewScriptLoaded)
{
    KWinDesktopWindows desktop(m_clientBus);
    QWidget panel;
    panel.setFixedSize(200, 100);
    desktop.placePanel(panel, QPoint(10, 20));
    panel.show();
    desktop.placePanel(panel, QPoint(30, 40));

    const QStringList log = m_fake->log.lines();
    ASSERT_EQ(log.size(), 5) << log.join(QLatin1Char('\n')).toStdString();
    const QString first = nameOf(log[0]);
    const QString second = nameOf(log[3]);
    EXPECT_NE(first, second);
    EXPECT_EQ(log[2], QStringLiteral("unload ") + first);
    EXPECT_EQ(log[4], expectedRun(second, QPoint(30, 40), QSize(200, 100), true));
}

} // namespace
