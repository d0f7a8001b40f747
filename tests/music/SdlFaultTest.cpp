// The SDL sound output under faults, through SDL's dummy driver (which plays in real time): a
// GUI thread that stops answering while a song plays, and the device removed mid-song.
#include "QueuePoster.h"
#include "SdlWaveOutBackend.h"
#include "TemporaryFolder.h"
#include "TestSongs.h"
#include "ZaveMusic.h"

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace kimbo;
using namespace std::chrono_literals;

namespace {

// Every error that escapes a completion is recorded, as the programs' event loop reports it
// and goes on; the tests expect none.
class SdlFaultTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        player.OnSongEnd = [this](TZaveMusicPlayer&) { ++songEnds; };
    }

    // Runs the completions until `done` holds or `timeout` has passed.
    bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = 15s)
    {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point deadline = Clock::now() + timeout;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left <= 0ms)
                return done();
            try {
                return poster->drainUntil(done, left);
            } catch (const std::exception& error) {
                reported.push_back(error.what());
            }
        }
    }
    // Keeps running the completions for `time`.
    void RunFor(std::chrono::milliseconds time)
    {
        const auto end = std::chrono::steady_clock::now() + time;
        WaitFor([end] { return std::chrono::steady_clock::now() >= end; }, time + 1s);
    }

    std::string Song(const char* name, double seconds)
    {
        const std::string path = dir.filePath(name);
        test::WriteTestSong(path, 2, 44100, seconds);
        return path;
    }
    std::string Reported() const
    {
        std::string all;
        for (const std::string& message : reported)
            all += message + '\n';
        return all;
    }

    test::TemporaryFolder dir;
    std::shared_ptr<test::QueuePoster> poster = std::make_shared<test::QueuePoster>();
    std::shared_ptr<SdlWaveOutBackend> backend = std::make_shared<SdlWaveOutBackend>();
    TZaveMusicPlayer player{poster, backend};
    std::vector<std::string> reported;
    int songEnds = 0;
};

// The four blocks hold about 1.49 s at 44.1 kHz stereo: a one-second stall of the GUI thread
// loses nothing, anywhere in the song; the silence before the song and after its end is no
// underrun either.
TEST_F(SdlFaultTest, OneSecondStallOfTheGuiThreadCausesNoUnderrun)
{
    player.Play(Song("stall.ogg", 3.0));
    RunFor(600ms);
    std::this_thread::sleep_for(1000ms);
    ASSERT_TRUE(WaitFor([this] { return !player.Playing(); }));
    RunFor(300ms);
    EXPECT_EQ(songEnds, 1);
    EXPECT_EQ(backend->Underruns(), 0u);
    EXPECT_TRUE(reported.empty()) << Reported();
}

// The count is real: a stall longer than the blocks last leaves the device without data, and
// the song then goes on.
TEST_F(SdlFaultTest, StallLongerThanTheBlocksLastIsCountedAsUnderrun)
{
    player.Play(Song("long-stall.ogg", 4.0));
    RunFor(300ms);
    std::this_thread::sleep_for(2500ms);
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
    RunFor(300ms);
    const SDL_AudioDeviceID removed = backend->DeviceId();
    ASSERT_NE(removed, 0u);

    SDL_Event event{};
    event.type = SDL_AUDIODEVICEREMOVED;
    event.adevice.which = removed;
    event.adevice.iscapture = 0;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    ASSERT_TRUE(WaitFor([this] { return !player.Playing(); }, 2000ms));
    EXPECT_EQ(songEnds, 1);
    RunFor(500ms); // no restart, no error loop
    EXPECT_FALSE(player.Playing());
    EXPECT_EQ(songEnds, 1);

    player.Play(song);
    EXPECT_TRUE(player.Playing());
    ASSERT_TRUE(WaitFor([this] { return player.Position() > 0.2; }, 5000ms)); // it plays
    player.Stop();
    EXPECT_TRUE(reported.empty()) << Reported();
}

} // namespace
