// The SDL sound output under SDL's dummy driver, which plays in real time: the backend's
// rules, and a device and a music player playing through it.
#include "SdlWaveOutBackend.h"
#include "QueuePoster.h"
#include "TemporaryFolder.h"
#include "TestSongs.h"
#include "ZaveMusic.h"
#include "ZaveMusicWaveOut.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace kimbo;
using namespace std::chrono_literals;
using kimbo::test::QueuePoster;

namespace {

// Waits for `done` with a generous deadline: the output plays in real time on a busy machine.
constexpr std::chrono::milliseconds kDeadline = 10s;

// Waits until `done` holds, without running any posted call (the backend's completions come
// straight to the test); whether it came to hold before the deadline.
bool WaitFor(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(2ms);
    // Asked once more, so a condition that came true during the last sleep still counts.
    return done();
}

// Completions append to `finished` and `threads` under `mutex` while the test polls FinishedCount.
// The completion captures the fixture, so a test closes its stream before it ends.
class SdlBackendTest : public ::testing::Test
{
protected:
    // Opens a stream whose completions are recorded with the thread they ran on.
    WaveOutHandle OpenRecorded(const WaveFormat& format = WaveFormat::Pcm(2, 44100, 16))
    {
        WaveOutHandle handle = 0;
        const int r = backend.Open(
            format,
            [this](WaveBlockHeader* header, std::chrono::milliseconds) {
                // Runs on the audio thread during playback. Both vectors grow together, so equal
                // indexes belong to the same block.
                const std::lock_guard lock(mutex);
                finished.push_back(header);
                threads.push_back(std::this_thread::get_id());
            },
            handle);
        EXPECT_EQ(r, kWaveOk);
        return handle;
    }
    void Queue(WaveOutHandle handle, WaveBlockHeader& header, const std::vector<char>& pcm)
    {
        // A blank header carries nothing over from an earlier use. It only points into `pcm`, so
        // both must stay alive until the block comes back.
        header = WaveBlockHeader{};
        header.data = pcm.data();
        header.length = static_cast<std::uint32_t>(pcm.size());
        // Write refuses a header that was not prepared, so the order matters. A failed ASSERT
        // leaves only this helper; the calling test goes on.
        ASSERT_EQ(backend.Prepare(handle, header), kWaveOk);
        ASSERT_EQ(backend.Write(handle, header), kWaveOk);
    }
    std::size_t FinishedCount()
    {
        const std::lock_guard lock(mutex);
        return finished.size();
    }

    SdlWaveOutBackend backend;
    std::mutex mutex;
    std::vector<WaveBlockHeader*> finished;
    std::vector<std::thread::id> threads;
    // 17640 bytes are 4410 stereo frames at 44.1 kHz; as 16-bit mono at 22050 Hz the same bytes
    // last 0.4 s.
    std::vector<char> shortPcm = std::vector<char>(4410 * 4, 1); // 0.1 s
};

TEST_F(SdlBackendTest, QueryRefusesWhatItCannotPlay)
{
    EXPECT_EQ(backend.QueryFormat(WaveFormat::Pcm(2, 44100, 16)), kWaveOk);
    EXPECT_EQ(backend.QueryFormat(WaveFormat::Pcm(1, 8000, 8)), kWaveOk);
    EXPECT_EQ(backend.QueryFormat(WaveFormat::Pcm(3, 44100, 16)), kWaveBadFormat);
    EXPECT_EQ(backend.QueryFormat(WaveFormat::Pcm(2, 44100, 24)), kWaveBadFormat);
    EXPECT_EQ(backend.QueryFormat(WaveFormat::Pcm(2, 0, 16)), kWaveBadFormat);
}

TEST_F(SdlBackendTest, BlocksFinishInWriteOrderOnTheAudioThread)
{
    const WaveOutHandle handle = OpenRecorded();
    WaveBlockHeader first;
    WaveBlockHeader second;
    Queue(handle, first, shortPcm);
    Queue(handle, second, shortPcm);
    ASSERT_TRUE(WaitFor([this] { return FinishedCount() == 2; }));
    // Read without the lock: both queued blocks are back, so no completion is left to append.
    EXPECT_EQ(finished, (std::vector<WaveBlockHeader*>{&first, &second}));
    EXPECT_NE(threads[0], std::this_thread::get_id());
    std::uint64_t samples = 0;
    EXPECT_EQ(backend.GetPosition(handle, samples), kWaveOk);
    // The position counts frames, not single channel values: two blocks of 17640 / 4 give 8820.
    EXPECT_EQ(samples, 2 * 4410u);
    EXPECT_EQ(backend.Close(handle), kWaveOk);
}

TEST_F(SdlBackendTest, PausedOutputPlaysNothingAndResetReturnsEveryBlock)
{
    const WaveOutHandle handle = OpenRecorded(WaveFormat::Pcm(1, 22050, 16)); // converted
    ASSERT_EQ(backend.Pause(handle), kWaveOk);
    WaveBlockHeader blocks[3];
    for (WaveBlockHeader& block : blocks)
        Queue(handle, block, shortPcm);
    std::this_thread::sleep_for(150ms);
    // Starts at 1 so that the zero expected below has to come from GetPosition.
    std::uint64_t samples = 1;
    backend.GetPosition(handle, samples);
    EXPECT_EQ(samples, 0u);
    EXPECT_EQ(FinishedCount(), 0u);
    // Close refuses while blocks are queued and leaves the stream open for the Reset that follows.
    EXPECT_EQ(backend.Close(handle), kWaveStillPlaying);

    EXPECT_EQ(backend.Reset(handle), kWaveOk);
    // Checked with no wait: Reset has to hand back the blocks, in write order, before it returns.
    EXPECT_EQ(finished, (std::vector<WaveBlockHeader*>{&blocks[0], &blocks[1], &blocks[2]}));
    EXPECT_EQ(backend.Close(handle), kWaveOk);
}

TEST_F(SdlBackendTest, OneStreamAtATimeAndOnlyThroughItsHandle)
{
    const WaveOutHandle handle = OpenRecorded();
    WaveOutHandle other = 0;
    // Refused because the first stream is still open; a null completion will do, as this call
    // starts no stream.
    EXPECT_EQ(backend.Open(WaveFormat::Pcm(2, 44100, 16), nullptr, other), kWaveAllocated);
    WaveBlockHeader unprepared;
    unprepared.data = shortPcm.data();
    unprepared.length = 4;
    // The refused block is not queued, so the Close below needs no Reset first.
    EXPECT_EQ(backend.Write(handle, unprepared), kWaveUnprepared);
    EXPECT_EQ(backend.Close(handle), kWaveOk);

    std::uint64_t samples = 0;
    EXPECT_EQ(backend.Pause(handle), kWaveInvalidHandle);
    EXPECT_EQ(backend.GetPosition(handle, samples), kWaveInvalidHandle);
    const WaveOutHandle next = OpenRecorded(); // the same SDL device, attached again
    // A different handle value keeps the closed one from reaching the new stream.
    EXPECT_NE(next, handle);
    EXPECT_EQ(backend.Close(next), kWaveOk);
}

TEST_F(SdlBackendTest, ErrorTexts)
{
    std::string text;
    EXPECT_EQ(backend.GetErrorText(kWaveAllocated, text), kWaveOk);
    EXPECT_EQ(text, "The sound output is already playing another song.");
    EXPECT_EQ(backend.GetErrorText(kWaveBadFormat, text), kWaveOk);
    EXPECT_EQ(text, "The sound output cannot play this format.");
    EXPECT_EQ(backend.GetErrorText(12345, text), kWaveBadErrorNumber);
}

TEST(SdlDeviceTest, PlaysToTheEndAndPauseStopsTheClock)
{
    auto poster = std::make_shared<QueuePoster>();
    auto backend = std::make_shared<SdlWaveOutBackend>();
    TWaveOut device(poster, backend);
    // 44100 * 4 * 6 / 10 is 105840 bytes; multiplying first keeps the integer arithmetic exact.
    std::uint64_t remaining = 44100 * 4 * 6 / 10; // 0.6 s
    int finishes = 0;
    // The last piece is cut to what remains and later calls return 0, so the device gets exactly
    // 0.6 s of data.
    device.OnFill = [&](char* data, std::uint32_t capacity) {
        const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(capacity, remaining));
        std::fill(data, data + n, 0);
        remaining -= n;
        return n;
    };
    device.OnFinish = [&](TWaveOut&) { ++finishes; };
    device.Open();
    device.Start();
    ASSERT_TRUE(poster->drainUntil([&] { return device.GetPosition() > 0.1; }, kDeadline));
    device.Pause();
    const double paused = device.GetPosition();
    std::this_thread::sleep_for(150ms);
    // Runs whatever was posted during the pause, so that a late completion would show as a moved
    // position.
    poster->drain();
    EXPECT_EQ(device.GetPosition(), paused);
    device.Unpause();
    ASSERT_TRUE(poster->drainUntil([&] { return finishes == 1; }, kDeadline));
    // The final position is the data handed out, 26460 frames / 44100 = 0.6 s, with neither the
    // pause nor the unused rest of a block added.
    EXPECT_DOUBLE_EQ(device.GetPosition(), 0.6);
}

TEST(SdlMusicPlayerTest, SongsOfAnyFormatPlayAndRepeatOnOneDevice)
{
    test::TemporaryFolder dir;
    const std::string mono = dir.filePath("mono.ogg");
    const std::string stereo = dir.filePath("stereo.ogg");
    test::WriteTestSong(mono, 1, 22050, 0.3);
    test::WriteTestSong(stereo, 2, 44100, 0.3);
    const auto poster = std::make_shared<QueuePoster>();
    TZaveMusicPlayer player(poster, std::make_shared<SdlWaveOutBackend>());
    int ends = 0;
    player.OnSongEnd = [&](TZaveMusicPlayer&) { ++ends; };
    player.setLoop(true);
    player.Play(mono);
    ASSERT_TRUE(poster->drainUntil([&] { return ends == 2; }, kDeadline));
    player.setLoop(false);
    player.Play(stereo); // stops the repeating song
    // The mono song gave the first two ends. Stopping it must not count as a third, or this wait
    // would return with the stereo song still playing and the next check would fail.
    ASSERT_TRUE(poster->drainUntil([&] { return ends == 3; }, kDeadline));
    EXPECT_FALSE(player.Playing());
    EXPECT_EQ(player.PositionText(), "0:00");
}

} // namespace
