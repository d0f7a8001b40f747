// The SDL sound output under faults, through SDL's dummy driver (which plays in real time): a
// GUI thread that stops answering while a song plays, and the device removed mid-song.
#include "KimboApplication.h"
#include "SdlWaveOutBackend.h"
#include "TestSongs.h"
#include "ZaveMusic.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace kimbo;

namespace {

// Runs the event loop until `done` holds or `ms` milliseconds have passed.
bool WaitFor(const std::function<bool()>& done, int ms = 15000)
{
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return done();
}

// Keeps the event loop turning for `ms` milliseconds.
void RunFor(int ms)
{
    WaitFor([] { return false; }, ms);
}

class SdlFaultTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KimboApplication::setReporter([this](const QString& message) { reported << message; });
        player.OnSongEnd = [this](TZaveMusicPlayer&) { ++songEnds; };
    }
    void TearDown() override { KimboApplication::setReporter({}); }

    std::string Song(const char* name, double seconds)
    {
        const std::string path = dir.filePath(QString::fromLatin1(name)).toStdString();
        test::WriteTestSong(path, 2, 44100, seconds);
        return path;
    }

    QTemporaryDir dir;
    std::shared_ptr<SdlWaveOutBackend> backend = std::make_shared<SdlWaveOutBackend>();
    TZaveMusicPlayer player{nullptr, backend};
    QStringList reported;
    int songEnds = 0;
};

// The four blocks hold about 1.49 s at 44.1 kHz stereo: a one-second stall of the GUI thread
// loses nothing, anywhere in the song; the silence before the song and after its end is no
// underrun either.
TEST_F(SdlFaultTest, OneSecondStallOfTheGuiThreadCausesNoUnderrun)
{
    player.Play(Song("stall.ogg", 3.0));
    RunFor(600);
    QThread::msleep(1000);
    ASSERT_TRUE(WaitFor([this] { return !player.Playing(); }));
    RunFor(300);
    EXPECT_EQ(songEnds, 1);
    EXPECT_EQ(backend->Underruns(), 0u);
    EXPECT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
}

// The count is real: a stall longer than the blocks last leaves the device without data, and
// the song then goes on.
TEST_F(SdlFaultTest, StallLongerThanTheBlocksLastIsCountedAsUnderrun)
{
    player.Play(Song("long-stall.ogg", 4.0));
    RunFor(300);
    QThread::msleep(2500);
    EXPECT_TRUE(backend->Starving());
    ASSERT_TRUE(WaitFor([this] { return !player.Playing(); }));
    EXPECT_GT(backend->Underruns(), 0u);
    EXPECT_FALSE(backend->Starving());
}

// SDL reports the device removed while a repeated song plays: the song ends once and does not
// repeat, nothing is reported, and a later Play opens a device again and plays.
TEST_F(SdlFaultTest, RemovedDeviceEndsTheSongAndALaterPlayOpensItAgain)
{
    const std::string song = Song("removed.ogg", 2.0);
    player.setLoop(true);
    player.Play(song);
    RunFor(300);
    const SDL_AudioDeviceID removed = backend->DeviceId();
    ASSERT_NE(removed, 0u);

    SDL_Event event{};
    event.type = SDL_AUDIODEVICEREMOVED;
    event.adevice.which = removed;
    event.adevice.iscapture = 0;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    ASSERT_TRUE(WaitFor([this] { return !player.Playing(); }, 2000));
    EXPECT_EQ(songEnds, 1);
    RunFor(500); // no restart, no error loop
    EXPECT_FALSE(player.Playing());
    EXPECT_EQ(songEnds, 1);

    player.Play(song);
    EXPECT_TRUE(player.Playing());
    ASSERT_TRUE(WaitFor([this] { return player.Position() > 0.2; }, 5000)); // it plays
    player.Stop();
    EXPECT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
}

} // namespace
