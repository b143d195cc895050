// The music player on the sound files the HTML settings offer: WAV and MP3 are decoded and
// played (observed through the player's position, as the test machine has no sound card), once
// or looping; stopping ends the sound; missing files and other kinds do not start.
#include "adapters/sound/MusicPlayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <gtest/gtest.h>

#include "support/TestPaths.h"
#include "support/WinTestKit.h"

namespace {

namespace win = velmet::test::win;

// How long the player may take to start, advance or stop (it reports through the event loop).
constexpr int kSoundMs = 15000;

TEST(MusicPlayer, KindComesFromTheNamesLastFourCharacters)
{
    const struct {
        const char* path;
        MusicPlayer::Kind kind;
    } cases[] = {
        {"a.wav", MusicPlayer::kWave}, {"a.WaV", MusicPlayer::kWave}, {"a.mp3", MusicPlayer::kWave},
        {"a.MP3", MusicPlayer::kWave}, {"a.mid", MusicPlayer::kMidi}, {"a.MID", MusicPlayer::kMidi},
        {"a.midi", MusicPlayer::kNone}, {"a.ogg", MusicPlayer::kNone}, {"wav", MusicPlayer::kNone},
        {"", MusicPlayer::kNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MusicPlayer::KindOfPath(QString::fromUtf8(c.path)), c.kind) << c.path;
}

// Each one-second tone plays through to its end once, and goes on past it when looping.
TEST(MusicPlayer, WavAndMp3PlayOnceOrLoopUntilStopped)
{
    for (const char* name : {"publishing/tone.wav", "publishing/tone.mp3"}) {
        SCOPED_TRACE(name);
        const QString path = velmet::test::fixturePath(QString::fromUtf8(name));
        ASSERT_TRUE(QFileInfo::exists(path));

        MusicPlayer once;
        ASSERT_TRUE(once.Play(path, false));
        EXPECT_TRUE(win::runUntil([&] { return once.PositionMs() >= 300; }, kSoundMs)) << "the sound did not advance";
        EXPECT_EQ(once.PlayingKind(), MusicPlayer::kWave);
        EXPECT_TRUE(win::runUntil([&] { return !once.IsPlaying(); }, kSoundMs)) << "the sound did not end by itself";
        EXPECT_FALSE(once.HasFailed());

        MusicPlayer looping;
        ASSERT_TRUE(looping.Play(path, true));
        // Past the end of the first round (position restarts) and still playing.
        qint64 furthest = 0;
        EXPECT_TRUE(win::runUntil(
            [&] {
                const qint64 pos = looping.PositionMs();
                const bool wrapped = furthest >= 500 && pos < furthest - 200;
                furthest = std::max(furthest, pos);
                return wrapped;
            },
            kSoundMs))
            << "the sound did not start its second round";
        EXPECT_TRUE(looping.IsPlaying());
        EXPECT_FALSE(looping.HasFailed());
        looping.Stop();
        EXPECT_FALSE(looping.IsPlaying());
        EXPECT_EQ(looping.PlayingKind(), MusicPlayer::kNone);
        EXPECT_EQ(looping.PositionMs(), 0);
    }
}

TEST(MusicPlayer, MissingAndUnknownFilesDoNotStart)
{
    MusicPlayer player;
    EXPECT_FALSE(player.Play(velmet::test::fixturePath(QStringLiteral("publishing/nosuch.wav")), false));
    EXPECT_FALSE(player.Play(velmet::test::fixturePath(QStringLiteral("publishing/poster-page1.htm")), false));
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.PlayingKind(), MusicPlayer::kNone);

    // A file that only has the name of a sound fails without sounding.
    const QString fake = QDir::temp().filePath(QStringLiteral("velmet-music-%1.mp3").arg(QCoreApplication::applicationPid()));
    {
        QFile file(fake);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4000, 'x'));
    }
    if (player.Play(fake, false)) {
        EXPECT_TRUE(win::runUntil([&] { return player.HasFailed() || !player.IsPlaying(); }, kSoundMs));
        EXPECT_EQ(player.PositionMs(), 0);
    }
    player.Stop();
    QFile::remove(fake);
}

} // namespace
