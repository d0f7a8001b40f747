// TWaveOut over the scripted sound output: every state, transition and failure message.
#include "FakeWaveOutBackend.h"
#include "QueuePoster.h"
#include "ZaveMusicWaveOut.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace kimbo;
using kimbo::test::QueuePoster;

namespace {

// A device over the fake output, fed from `remaining` bytes of a counting pattern.
class WaveOutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The failure tests inject this code, so their expected messages end in this text.
        fake->errorTexts[kWaveNoMemory] = "out of memory";
        device = std::make_unique<TWaveOut>(poster, fake);
        // Gives at most what is left: a short count for the last block, then 0, which tells the
        // device that the data has ended. `produced` runs on across calls, so byte k of the whole
        // stream is k & 0xFF.
        device->OnFill = [this](char* data, std::uint32_t capacity) {
            ++fills;
            const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(capacity, remaining));
            for (std::uint32_t i = 0; i < n; ++i)
                data[i] = static_cast<char>(produced++ & 0xFF);
            remaining -= n;
            return n;
        };
        device->OnProgress = [this](TWaveOut&) { ++progress; };
        device->OnFinish = [this](TWaveOut&) { ++finishes; };
    }

    // Runs the completions posted so far, as the GUI thread's event loop would.
    std::size_t DeliverCompletions() { return poster->drain(); }

    std::shared_ptr<QueuePoster> poster = std::make_shared<QueuePoster>();
    std::shared_ptr<FakeWaveOutBackend> fake = std::make_shared<FakeWaveOutBackend>();
    // Declared after the poster and the output, so the fixture destroys the device before it lets
    // go of them.
    std::unique_ptr<TWaveOut> device;
    // Ten full blocks, more than the four the device holds, so a test that leaves this alone is
    // still streaming after Start.
    std::uint64_t remaining = 10 * 0x10000;
    std::uint64_t produced = 0;
    int fills = 0;
    // Goes up once for a block written and once for a block that comes back, so a block played to
    // its end counts twice.
    int progress = 0;
    int finishes = 0;
};

TEST_F(WaveOutTest, CreateSetsCdFormatAndFourFreeBlocks)
{
    // Creating the device asks about the format but does not open the output.
    EXPECT_EQ(fake->calls, std::vector<std::string>{"QueryFormat"});
    EXPECT_EQ(device->Format(), WaveFormat::Pcm(2, 44100, 16));
    // 44100 frames a second of 4 bytes each, two channels of 2 bytes.
    EXPECT_EQ(device->Format().avgBytesPerSec, 176400u);
    EXPECT_EQ(device->Format().blockAlign, 4);
    EXPECT_EQ(device->BlockCount(), 4);
    EXPECT_EQ(device->BlockSize(), 65536);
    EXPECT_EQ(device->FreeBlocks(), 4);
    EXPECT_FALSE(device->Opened());
    EXPECT_FALSE(device->Streaming());
}

TEST_F(WaveOutTest, CreateOnARefusingOutputRaisesTheUnsupportedFormatError)
{
    // The fixture's own device passed its query in SetUp, so the refusal has to hit a second
    // device. The 1411 kb/s in the message is 176400 * 8 / 1000, cut to a whole number.
    fake->Fail("QueryFormat", kWaveBadFormat);
    fake->errorTexts[kWaveBadFormat] = "no such format";
    try {
        TWaveOut refused(poster, fake);
        FAIL() << "no error";
    } catch (const EWaveOut& e) {
        EXPECT_STREQ(
            e.what(),
            "Wave format not supported (Stereo; 44.1 KHz; 16 bits (1411 kb/s) - waveOutOpen: "
            "no such format");
    }
}

TEST_F(WaveOutTest, ErrorTextThatCannotBeHadNamesTheTextRequestsOwnCode)
{
    // Two failures are armed: the open fails, and then so does the request for its text. The
    // message therefore ends in the code of the text request, and "out of memory" does not appear
    // although SetUp supplied it.
    fake->Fail("Open", kWaveNoMemory);
    fake->Fail("GetErrorText", kWaveBadErrorNumber);
    try {
        device->Open();
        FAIL() << "no error";
    } catch (const EWaveOut& e) {
        EXPECT_STREQ(e.what(),
                     "Unable to open wave device - waveOutOpen: "
                     "Unknown error - waveOutGetErrorText: 9");
    }
}

TEST_F(WaveOutTest, WalksThroughEveryStateToFinished)
{
    // The fills return 65536, 65536, 1000 and 0. The last one sends nothing and ends the
    // streaming.
    remaining = 2 * 0x10000 + 1000; // two full blocks and a short one
    device->Open();
    EXPECT_TRUE(device->Opened());
    EXPECT_FALSE(device->Streaming());

    device->Start(); // Streaming: fills until the data ends
    EXPECT_EQ(fake->writtenLengths, (std::vector<std::uint32_t>{65536, 65536, 1000}));
    EXPECT_FALSE(device->Streaming()); // the fourth fill returned 0: Draining
    // Three blocks are on the device, yet none is free: the block offered to the empty fill does
    // not go back to the free ones. This is why the count ends at 3 and not 4.
    EXPECT_EQ(device->FreeBlocks(), 0);
    EXPECT_EQ(device->DeviceBlocks(), 3);
    EXPECT_EQ(progress, 3);

    fake->FinishBlocks(2);
    DeliverCompletions();
    EXPECT_EQ(finishes, 0);
    EXPECT_EQ(device->DeviceBlocks(), 1);
    EXPECT_EQ(fake->Count("Unprepare"), 2);

    fake->FinishBlocks(1); // Finished
    DeliverCompletions();
    EXPECT_EQ(finishes, 1);
    // Three writes and three returns.
    EXPECT_EQ(progress, 6);
    EXPECT_EQ(device->FreeBlocks(), 3);
    // Still the four fills made by Start: blocks that come back while draining ask for no more
    // data.
    EXPECT_EQ(fills, 4);

    device->Close();
    EXPECT_FALSE(device->Opened());
    EXPECT_FALSE(fake->isOpen);
}

TEST_F(WaveOutTest, EachFinishedBlockIsRefilledOnceWhileStreaming)
{
    device->Open();
    device->Start();
    // Start keeps filling until its four blocks are on the device. ASSERT stops the test here, as
    // the counts below build on it.
    ASSERT_EQ(fake->writtenLengths.size(), 4u);
    fake->FinishBlocks(1);
    DeliverCompletions();
    EXPECT_EQ(fake->writtenLengths.size(), 5u);
    EXPECT_EQ(device->DeviceBlocks(), 4);
    EXPECT_EQ(device->FreeBlocks(), 0);
}

TEST_F(WaveOutTest, CompletionsFromTheOutputsThreadArriveInWriteOrder)
{
    fake->keepPcm = true;
    // Start sends four blocks. Their returns bring two refills and then an empty fill, so the last
    // two blocks have to come back before OnFinish runs.
    remaining = 6 * 0x10000;
    device->Open();
    device->Start();
    // The blocks finish on another thread, but the completions wait in the poster until
    // DeliverCompletions runs them on the test's thread. Joining first makes sure that all four
    // are posted.
    std::thread outputThread([this] { fake->FinishBlocks(4); });
    outputThread.join();
    DeliverCompletions();
    fake->FinishBlocks(2);
    DeliverCompletions();
    EXPECT_EQ(finishes, 1);
    ASSERT_EQ(fake->writtenPcm.size(), 6u);
    // The pattern runs on across blocks only if every block came back to be refilled in order.
    for (std::size_t b = 0; b < fake->writtenPcm.size(); ++b)
        EXPECT_EQ(static_cast<unsigned char>(fake->writtenPcm[b][0]), (b * 0x10000) & 0xFF);
}

TEST_F(WaveOutTest, ABlocksReturnMayWaitWhileHalfTheSoundQueuedAfterItPlays)
{
    remaining = 4 * 0x10000;
    device->Open();
    device->Start();
    fake->FinishBlocks(4);
    // 65536 bytes of CD-rate stereo play for 371 ms; the last block's return may not wait.
    using std::chrono::milliseconds;
    // Half the playing time of the blocks still queued, cut to whole milliseconds: three blocks
    // last 1114.6 ms and give 557, two give 371, one gives 185, and none gives 0.
    const std::vector<milliseconds> expected{milliseconds(557), milliseconds(371),
                                             milliseconds(185), milliseconds(0)};
    EXPECT_EQ(poster->slacks(), expected);
    DeliverCompletions();
    EXPECT_EQ(finishes, 1);
}

TEST_F(WaveOutTest, FillEndingAtOnceWritesNothingAndNeverFinishes)
{
    // OnFinish is reached through the return of a last block. Here no block is sent, so nothing
    // comes back to set it off.
    remaining = 0;
    device->Open();
    device->Start();
    EXPECT_EQ(fake->Count("Write"), 0);
    EXPECT_FALSE(device->Streaming());
    // No block is on the device either, so after an empty fill FreeBlocks is not simply BlockCount
    // less DeviceBlocks.
    EXPECT_EQ(device->FreeBlocks(), 0);
    DeliverCompletions();
    EXPECT_EQ(finishes, 0);
}

TEST_F(WaveOutTest, StartWithoutFillDoesNothing)
{
    // SetUp has installed a fill; without one, Start returns without an error and the device does
    // not begin to stream.
    device->OnFill = nullptr;
    device->Open();
    device->Start();
    EXPECT_FALSE(device->Streaming());
    EXPECT_EQ(fake->Count("Write"), 0);
}

TEST_F(WaveOutTest, PauseActsWhileStreamingAndDrainingOnly)
{
    remaining = 0x10000;
    // In a state where pausing means nothing the call is ignored: it does not throw and does not
    // reach the output.
    device->Pause(); // Closed
    device->Open();
    device->Pause(); // Open
    EXPECT_EQ(fake->Count("Pause"), 0);

    device->Start(); // one block, then the data ends: Draining
    device->Pause();
    EXPECT_TRUE(device->DevicePaused());
    EXPECT_EQ(fake->FinishBlocks(1), 0); // a paused output plays nothing
    device->Unpause();
    EXPECT_FALSE(device->DevicePaused());
    fake->FinishBlocks(1);
    DeliverCompletions();
    EXPECT_EQ(finishes, 1);

    // Ignored again after the end, so the counts below still show the one pause and the one
    // restart made while draining.
    device->Pause(); // Finished
    device->Unpause();
    EXPECT_EQ(fake->Count("Pause"), 1);
    EXPECT_EQ(fake->Count("Restart"), 1);
}

TEST_F(WaveOutTest, PositionCountsFinishedSamplesAndStandsStillWhilePaused)
{
    device->Open();
    device->Start();
    fake->FinishBlocks(2);
    DeliverCompletions();
    // A block of 65536 bytes holds 16384 frames of 4 bytes, so two blocks are about 0.743 s. The
    // position is in seconds.
    const double atPause = 2 * 16384 / 44100.0;
    EXPECT_DOUBLE_EQ(device->GetPosition(), atPause);
    device->Pause();
    // While paused the output is asked to play on: nothing more is heard, the position stays.
    EXPECT_EQ(fake->FinishBlocks(1), 0);
    DeliverCompletions();
    EXPECT_DOUBLE_EQ(device->GetPosition(), atPause);
    device->Unpause();
    EXPECT_EQ(fake->FinishBlocks(1), 1);
    DeliverCompletions();
    EXPECT_DOUBLE_EQ(device->GetPosition(), 3 * 16384 / 44100.0);
}

TEST_F(WaveOutTest, SetFormatToTheStoredFormatAsksNothingEvenWhileStreaming)
{
    device->Open();
    device->Start();
    // The comparison with the stored format has to come before the check for streaming, which
    // would throw. The one query counted is the one made at creation.
    device->SetFormat(true, 44100, 16);
    EXPECT_EQ(fake->Count("QueryFormat"), 1);
}

TEST_F(WaveOutTest, SetFormatOnAnOpenDeviceReopensItInTheNewFormat)
{
    device->Open();
    // Drops the calls of creation and Open, so that the list below is the work of SetFormat alone.
    // The old format is closed before the new one is queried, which is why a refused format leaves
    // the device closed.
    fake->calls.clear();
    device->SetFormat(false, 22050, 16);
    EXPECT_EQ(fake->calls, (std::vector<std::string>{"Reset", "Close", "QueryFormat", "Open"}));
    EXPECT_TRUE(device->Opened());
    EXPECT_EQ(fake->openFormat, WaveFormat::Pcm(1, 22050, 16));
}

TEST_F(WaveOutTest, SetFormatOnAClosedDeviceOnlyStoresIt)
{
    device->SetFormat(false, 8000, 16);
    // One query is from creation and one from the change; there is no Open.
    EXPECT_EQ(fake->calls, (std::vector<std::string>{"QueryFormat", "QueryFormat"}));
    EXPECT_FALSE(device->Opened());
    EXPECT_EQ(device->Format(), WaveFormat::Pcm(1, 8000, 16));
}

TEST_F(WaveOutTest, FinishMayDestroyTheDevice)
{
    remaining = 1000;
    // The handler destroys the device while the device is still calling it, so TWaveOut must not
    // touch its own members once OnFinish has returned.
    device->OnFinish = [this](TWaveOut&) { device.reset(); };
    device->Open();
    device->Start();
    fake->FinishBlocks(1);
    DeliverCompletions();
    EXPECT_EQ(device, nullptr);
    EXPECT_FALSE(fake->isOpen);
}

TEST_F(WaveOutTest, DestroyingResetsClosesAndDiscardsPendingCompletions)
{
    device->Open();
    device->Start();
    // Four blocks were written, so two are still queued when the device goes; its reset hands
    // those back.
    fake->FinishBlocks(2); // posted, not delivered yet
    ASSERT_EQ(poster->pending(), 2u);
    device.reset();
    EXPECT_EQ(fake->Count("Reset"), 1);
    EXPECT_FALSE(fake->isOpen);
    EXPECT_EQ(poster->pending(), 2u); // the reset's completions are not posted at all
    EXPECT_EQ(DeliverCompletions(), 2u); // the two posted calls run and find no device
    // The four writes of Start and nothing more: neither the delivered completions nor the reset
    // reached the handlers.
    EXPECT_EQ(progress, 4);
    EXPECT_EQ(fills, 4);
}

// A later device may stand where the destroyed one stood: the old completions must not reach it.
TEST_F(WaveOutTest, CompletionsOfADestroyedDeviceNeverReachTheNextOne)
{
    device->Open();
    device->Start();
    fake->FinishBlocks(2);
    device.reset();
    // Shares the poster with the destroyed device, so the two old completions are still waiting in
    // the queue that this one uses.
    auto next = std::make_unique<TWaveOut>(poster, fake);
    int nextProgress = 0;
    // Claims a full block without writing any bytes, so the data never ends and the new device
    // keeps all four blocks busy.
    next->OnFill = [](char*, std::uint32_t capacity) { return capacity; };
    next->OnProgress = [&](TWaveOut&) { ++nextProgress; };
    next->Open();
    next->Start();
    ASSERT_EQ(nextProgress, 4);
    EXPECT_EQ(DeliverCompletions(), 2u);
    EXPECT_EQ(nextProgress, 4);
    EXPECT_EQ(next->DeviceBlocks(), 4);
    // Counts for both devices: an old completion taken for one of the new device's blocks would
    // have unprepared it.
    EXPECT_EQ(fake->Count("Unprepare"), 0);
}

TEST_F(WaveOutTest, FailedRefillLeavesTheCompletionForTheEventLoopAndWrittenBlocksPlayOn)
{
    device->Open();
    device->Start();
    // Armed after Start, so the first four writes succeed and the refill is the one to fail.
    fake->Fail("Write", kWaveNoMemory);
    fake->FinishBlocks(1);
    try {
        DeliverCompletions();
        FAIL() << "no error";
    } catch (const EWaveOut& e) {
        EXPECT_STREQ(e.what(), "Cannot send wave buffer - waveOutWrite: out of memory");
    }
    // The finished block could not be sent again and is free; the other three are untouched and
    // stay queued.
    EXPECT_EQ(device->DeviceBlocks(), 3);
    EXPECT_EQ(device->FreeBlocks(), 1);
    EXPECT_EQ(fake->QueuedBlocks(), 3);
}

// One row of the failure table: how to reach the failing call, and what must follow.
struct FailureCase
{
    const char* name;
    // Name of the output call to fail, or empty when the device itself refuses because of its
    // state.
    const char* failingCall;
    // Runs before the failure is armed, so it may use the failing call and still succeed:
    // ResumeFails pauses here, for instance.
    std::function<void(TWaveOut&)> before;
    std::function<void(TWaveOut&)> act;
    const char* message;
    // Checks the state after the error; it gets const references, so it can look but not drive the
    // device.
    std::function<void(const TWaveOut&, const FakeWaveOutBackend&)> after;
};

void OpenAndStart(TWaveOut& device)
{
    device.Open();
    device.Start();
}

// Armed failures use kWaveNoMemory, hence "out of memory" in their messages. In the first row
// 22050 Hz is rounded to 22.1 KHz, while 352.8 kb/s is cut to 352.
const std::vector<FailureCase> kFailureCases = {
    {"FormatRefusedOnAnOpenDevice", "QueryFormat", [](TWaveOut& d) { d.Open(); },
     [](TWaveOut& d) { d.SetFormat(false, 22050, 16); },
     "Wave format not supported (Mono; 22.1 KHz; 16 bits (352 kb/s) - waveOutOpen: out of memory",
     [](const TWaveOut& d, const FakeWaveOutBackend&) {
         // The refused format is not stored.
         EXPECT_EQ(d.Format(), WaveFormat::Pcm(2, 44100, 16));
         EXPECT_FALSE(d.Opened()); // closed for the change, stays closed
     }},
    {"FormatChangeWhileStreaming", "", &OpenAndStart,
     [](TWaveOut& d) { d.SetFormat(false, 44100, 16); },
     "Cannot change waveOut device parameters while playing",
     [](const TWaveOut& d, const FakeWaveOutBackend&) {
         EXPECT_TRUE(d.Streaming());
         EXPECT_EQ(d.Format().channels, 2);
     }},
    {"OpenWhileOpen", "", [](TWaveOut& d) { d.Open(); }, [](TWaveOut& d) { d.Open(); },
     "WaveOut device already opened",
     [](const TWaveOut& d, const FakeWaveOutBackend&) { EXPECT_TRUE(d.Opened()); }},
    {"OpenFails", "Open", [](TWaveOut&) {}, [](TWaveOut& d) { d.Open(); },
     "Unable to open wave device - waveOutOpen: out of memory",
     [](const TWaveOut& d, const FakeWaveOutBackend&) { EXPECT_FALSE(d.Opened()); }},
    {"CloseFails", "Close", [](TWaveOut& d) { d.Open(); }, [](TWaveOut& d) { d.Close(); },
     "Cannot close waveOut - waveOutClose: out of memory",
     [](const TWaveOut& d, const FakeWaveOutBackend&) { EXPECT_TRUE(d.Opened()); }},
    {"PrepareFails", "Prepare", [](TWaveOut& d) { d.Open(); }, [](TWaveOut& d) { d.Start(); },
     "Cannot send wave buffer - waveOutPrepareHeader: out of memory",
     [](const TWaveOut& d, const FakeWaveOutBackend&) {
         // The block that could not be prepared is free again, but the device stays in the
         // streaming state that Start had entered.
         EXPECT_EQ(d.FreeBlocks(), 4);
         EXPECT_TRUE(d.Streaming());
     }},
    {"WriteFails", "Write", [](TWaveOut& d) { d.Open(); }, [](TWaveOut& d) { d.Start(); },
     "Cannot send wave buffer - waveOutWrite: out of memory",
     [](const TWaveOut& d, const FakeWaveOutBackend&) {
         // Here the block was already prepared when the write failed, and it must still return to
         // the free ones.
         EXPECT_EQ(d.FreeBlocks(), 4);
         EXPECT_EQ(d.DeviceBlocks(), 0);
     }},
    {"PauseFails", "Pause", &OpenAndStart, [](TWaveOut& d) { d.Pause(); },
     "Unable to pause wave device - waveOutPause: out of memory",
     [](const TWaveOut& d, const FakeWaveOutBackend&) { EXPECT_FALSE(d.DevicePaused()); }},
    {"ResumeFails", "Restart",
     [](TWaveOut& d) {
         OpenAndStart(d);
         d.Pause();
     },
     [](TWaveOut& d) { d.Unpause(); },
     "Unable to unpause wave device - WaveOutRestart: out of memory",
     [](const TWaveOut& d, const FakeWaveOutBackend&) { EXPECT_TRUE(d.DevicePaused()); }},
    {"PositionFails", "GetPosition", &OpenAndStart, [](TWaveOut& d) { d.GetPosition(); },
     "Could not get position info - waveOutGetPosition: out of memory",
     [](const TWaveOut&, const FakeWaveOutBackend&) {}},
};

class WaveOutFailureTest : public WaveOutTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(WaveOutFailureTest, RaisesItsMessageAndLeavesItsState)
{
    const FailureCase& c = GetParam();
    // The order matters: reach the state, then arm the failure, then act. Arming first could make
    // the preparation throw outside the try block.
    c.before(*device);
    if (*c.failingCall != '\0')
        fake->Fail(c.failingCall, kWaveNoMemory);
    try {
        c.act(*device);
        FAIL() << "no error";
    } catch (const EWaveOut& e) {
        EXPECT_STREQ(e.what(), c.message);
    }
    c.after(*device, *fake);
}

// Row names become test names, so they have to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, WaveOutFailureTest, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
