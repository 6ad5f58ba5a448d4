// Whether the capture sound can play, looked at once, and silence when it cannot.
#include "Platform/SoundOutputProbe.h"
#include "Platform/SoundPlayer.h"

#include <QFile>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <unistd.h>

namespace quillora {
namespace {

TEST(SoundOutput, PlaysOnlyWithACardOrASoundServer)
{
    const QString oneCard = QStringLiteral(" 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n"
                                           "                      HDA Intel PCH at 0xf7f10000 irq 32\n");
    const QString noCards = QStringLiteral("--- no soundcards ---\n");
    struct Case {
        std::optional<QString> cards;
        bool server;
        bool plays;
    };
    const Case cases[] = {
        {std::nullopt, false, false}, {noCards, false, false},    {QString(), false, false},
        {oneCard, false, true},       {std::nullopt, true, true}, {noCards, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cards.value_or(QStringLiteral("(none)")).toStdString() + (c.server ? " server" : ""));
        EXPECT_EQ(SoundOutputProbe::canPlay({c.cards, c.server}), c.plays);
    }
}

// Every capture printed a screen of ALSA errors on a machine without a sound device.
TEST(SoundOutput, WithoutADeviceTheCaptureSoundIsSilentAndPrintsNothing)
{
    QTemporaryFile errors;
    ASSERT_TRUE(errors.open());
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(errors.handle(), STDERR_FILENO);
    {
        CanberraSoundPlayer player(SoundOutputProbe::Findings{QStringLiteral("--- no soundcards ---\n"), false});
        EXPECT_TRUE(player.isSilent());
        for (int i = 0; i < 3; ++i)
            player.play(QStringLiteral("screen-capture"));
        // This machine as it is: a player made here stays silent exactly when nothing can play.
        CanberraSoundPlayer probed;
        EXPECT_EQ(probed.isSilent(), !SoundOutputProbe::canPlay(SoundOutputProbe::probe()));
        if (probed.isSilent())
            probed.play(QStringLiteral("screen-capture"));
    }
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    QFile written(errors.fileName());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray());
}

} // namespace
} // namespace quillora
