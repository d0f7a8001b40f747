// TZaveMusicPlayer over the scripted sound output and songs written on the spot.
#include "FakeWaveOutBackend.h"
#include "ProcessUsage.h"
#include "QueuePoster.h"
#include "SongOpenError.h"
#include "TemporaryFolder.h"
#include "TestSongs.h"
#include "ZaveMusic.h"
#include "ZaveMusicWaveOut.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace kimbo;
using kimbo::test::QueuePoster;

namespace {

// The songs every test may play, written once.
struct Songs
{
    test::TemporaryFolder dir;
    std::string Path(const char* name) const { return dir.filePath(name); }
};
Songs* songs = nullptr;

std::string Song(const char* name)
{
    return songs->Path(name);
}

// Every channel averaged into one, as the player mixes a song of many channels into mono.
std::string MixedToMono(const std::string& pcm, int channels)
{
    std::string mono;
    const std::size_t frame = 2 * static_cast<std::size_t>(channels);
    for (std::size_t at = 0; at + frame <= pcm.size(); at += frame) {
        int sum = 0;
        for (int c = 0; c < channels; ++c) {
            std::int16_t s;
            std::memcpy(&s, pcm.data() + at + 2 * c, 2);
            sum += s;
        }
        const auto mixed = static_cast<std::int16_t>(sum / channels);
        mono.append(reinterpret_cast<const char*>(&mixed), 2);
    }
    return mono;
}

// Every mono sample twice: left and right.
std::string DoubledToStereo(const std::string& mono)
{
    std::string stereo;
    for (std::size_t at = 0; at + 2 <= mono.size(); at += 2)
        stereo.append(mono, at, 2).append(mono, at, 2);
    return stereo;
}

// The bit rate of a song of one stream, in the "%.1f kbps" of the player: the bytes of its
// audio pages (from the first page whose granule position is not 0, after the header pages,
// up to the start of its last page, as libvorbisfile measures it) in bits per second of the
// song's length, counted in kilobits of 1024 bits.
std::string StatedKbps(const std::string& song, double seconds)
{
    std::size_t at = 0;
    std::size_t audioStart = 0;
    std::size_t lastPage = 0;
    bool audio = false;
    while (at + 27 <= song.size()) {
        const auto* header = reinterpret_cast<const unsigned char*>(song.data() + at);
        std::size_t length = 27 + header[26];
        for (int i = 0; i < header[26]; ++i)
            length += header[27 + i];
        std::int64_t granule = 0;
        std::memcpy(&granule, header + 6, sizeof granule);
        if (!audio && granule != 0) {
            audio = true;
            audioStart = at;
        }
        lastPage = at;
        at += length;
    }
    const std::size_t audioBytes = lastPage - audioStart;
    const auto bitsPerSecond = static_cast<long>(static_cast<double>(audioBytes) * 8 / seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%.1f kbps", static_cast<double>(bitsPerSecond) / 1024);
    return text;
}

// The number in front of " kbps", or -1 when the text has another form.
double KbpsNumber(const std::string& text)
{
    double number = -1;
    char rest[8] = {};
    if (std::sscanf(text.c_str(), "%lf %7s", &number, rest) != 2 || std::string(rest) != "kbps")
        return -1;
    return number;
}

class MusicPlayerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        songs = new Songs;
        test::WriteTestSong(Song("stereo.ogg"), 2, 44100, 2.0);
        test::WriteTestSong(Song("mono22.ogg"), 1, 22050, 1.0);
        test::WriteTestSong(Song("three.ogg"), 3, 44100, 0.5);
        test::WriteTestSong(Song("six.ogg"), 6, 48000, 0.5);
        test::WriteTestSong(Song("silent.ogg"), 2, 44100, 0.0);
        test::WriteTestSong(Song("stereo1s.ogg"), 2, 44100, 1.0);
        test::WriteChainedTestSong(Song("rate-change.ogg"), {{2, 44100, 1.0}, {2, 22050, 1.0}});
        test::WriteFileBytes(Song("text.ogg"), "This is not a song at all, just some words.\n");
        std::string bytes = test::ReadFileBytes(Song("stereo.ogg"));
        test::WriteFileBytes(Song("truncated.ogg"), bytes.substr(0, bytes.size() * 6 / 10));
        test::WriteFileBytes(Song("endless.ogg"),
                             test::WithLastGranule(bytes, 9223372036854775807LL));
        for (std::size_t at = bytes.size() / 2; at < bytes.size() / 2 + 200; ++at)
            bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
        test::WriteFileBytes(Song("damaged.ogg"), bytes);
    }
    static void TearDownTestSuite()
    {
        delete songs;
        songs = nullptr;
    }

    void SetUp() override
    {
        fake->keepPcm = true;
        player->OnSongEnd = [this](TZaveMusicPlayer&) { ++songEnds; };
    }

    // Lets the output finish one block and the completion arrive. An error of its handling
    // reaches the caller, as it would reach the program's event loop.
    bool FinishBlock()
    {
        if (fake->FinishBlocks(1) == 0)
            return false;
        poster->drain();
        return true;
    }
    void PlayToEnd()
    {
        for (int guard = 0; guard < 10000 && FinishBlock(); ++guard) { }
    }
    std::string WrittenPcm() const
    {
        std::string pcm;
        for (const std::string& block : fake->writtenPcm)
            pcm += block;
        return pcm;
    }

    std::shared_ptr<QueuePoster> poster = std::make_shared<QueuePoster>();
    std::shared_ptr<FakeWaveOutBackend> fake = std::make_shared<FakeWaveOutBackend>();
    std::unique_ptr<TZaveMusicPlayer> player = std::make_unique<TZaveMusicPlayer>(poster, fake);
    int songEnds = 0;
};

TEST_F(MusicPlayerTest, PlaysASongToItsEndBlockByBlock)
{
    player->Play(Song("stereo.ogg"));
    EXPECT_TRUE(player->Playing());
    EXPECT_FALSE(player->Paused());
    EXPECT_EQ(player->FileName(), Song("stereo.ogg"));
    EXPECT_EQ(fake->openFormat, WaveFormat::Pcm(2, 44100, 16));
    EXPECT_EQ(fake->writtenLengths, (std::vector<std::uint32_t>(4, 65536)));
    EXPECT_EQ(player->LengthText(), "0:02");
    EXPECT_DOUBLE_EQ(player->Length(), 2.0);
    EXPECT_EQ(player->BitrateText(), StatedKbps(test::ReadFileBytes(Song("stereo.ogg")), 2.0));

    PlayToEnd();
    EXPECT_EQ(WrittenPcm(), test::DecodeTestSong(Song("stereo.ogg")));
    EXPECT_EQ(songEnds, 1);
    EXPECT_FALSE(player->Playing());
    EXPECT_FALSE(fake->isOpen);
}

TEST_F(MusicPlayerTest, StatusFollowsTheDevice)
{
    player->Play(Song("stereo.ogg"));
    EXPECT_EQ(player->PositionText(), ""); // the priming inside Play updates nothing
    FinishBlock();
    FinishBlock();
    EXPECT_DOUBLE_EQ(player->Position(), 2 * 16384 / 44100.0);
    EXPECT_EQ(player->PositionText(), "0:01");
    // The rate of the blocks decoded so far, in the same kilobits as the song's own rate.
    const double instant = KbpsNumber(player->InstantBitrateText());
    const double whole = KbpsNumber(player->BitrateText());
    EXPECT_GT(instant, whole / 2) << player->InstantBitrateText();
    EXPECT_LT(instant, whole * 2) << player->InstantBitrateText();
}

// One row per kind of song: how the device is opened and what reaches it.
struct FormatCase
{
    const char* name;
    const char* song;
    WaveFormat device;
    int songChannels; // a song of several channels reaches a mono device mixed
};

const std::vector<FormatCase> kFormatCases = {
    {"Mono22050", "mono22.ogg", WaveFormat::Pcm(1, 22050, 16), 1},
    {"ThreeChannelsOpenMono", "three.ogg", WaveFormat::Pcm(1, 44100, 16), 3},
    {"SixChannelsOpenMono", "six.ogg", WaveFormat::Pcm(1, 48000, 16), 6},
};

class MusicPlayerFormatTest : public MusicPlayerTest,
                              public ::testing::WithParamInterface<FormatCase>
{
};

TEST_P(MusicPlayerFormatTest, OpensTheFirstStreamsFormatAndPlaysEverySample)
{
    const FormatCase& c = GetParam();
    player->Play(Song(c.song));
    EXPECT_EQ(fake->openFormat, c.device);
    PlayToEnd();
    const std::string decoded = test::DecodeTestSong(Song(c.song));
    EXPECT_EQ(WrittenPcm(), c.songChannels == 1 ? decoded : MixedToMono(decoded, c.songChannels));
    EXPECT_EQ(songEnds, 1);
}

INSTANTIATE_TEST_SUITE_P(Songs, MusicPlayerFormatTest, ::testing::ValuesIn(kFormatCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A chained song whose later stream has other channels than the first: every stream reaches
// the device in the first stream's channels (mixed into mono, mono doubled into stereo).
struct ChainCase
{
    const char* name;
    std::vector<test::SongLink> links;
};

const std::vector<ChainCase> kChainCases = {
    {"StereoThenMonoDoubled", {{2, 44100, 1.0}, {1, 44100, 1.0}}},
    {"StereoThenSixMixedIntoBoth", {{2, 44100, 1.0}, {6, 44100, 0.5}}},
    {"SixThenMonoCopied", {{6, 44100, 0.5}, {1, 44100, 1.0}}},
    {"MonoThenStereoMixed", {{1, 44100, 1.0}, {2, 44100, 1.0}}},
};

class MusicPlayerChainTest : public MusicPlayerTest, public ::testing::WithParamInterface<ChainCase>
{
};

TEST_P(MusicPlayerChainTest, EveryStreamPlaysInTheFirstStreamsChannels)
{
    const std::vector<test::SongLink>& links = GetParam().links;
    const std::string chained = Song("chained.ogg");
    test::WriteChainedTestSong(chained, links);
    const int deviceChannels = links[0].channels == 2 ? 2 : 1;
    std::string expected;
    for (const test::SongLink& link : links) {
        const std::string alone = Song("link.ogg");
        test::WriteTestSong(alone, link.channels, link.rate, link.seconds);
        std::string pcm = test::DecodeTestSong(alone);
        if (link.channels != deviceChannels) {
            pcm = link.channels == 1 ? pcm : MixedToMono(pcm, link.channels);
            if (deviceChannels == 2)
                pcm = DoubledToStereo(pcm);
        }
        expected += pcm;
    }
    player->Play(chained);
    PlayToEnd();
    EXPECT_TRUE(WrittenPcm() == expected)
        << WrittenPcm().size() << " bytes, not " << expected.size();
    EXPECT_EQ(songEnds, 1);
}

INSTANTIATE_TEST_SUITE_P(Songs, MusicPlayerChainTest, ::testing::ValuesIn(kChainCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MusicPlayerTest, LaterStreamAtAnotherRateEndsTheSongCleanly)
{
    player->Play(Song("rate-change.ogg"));
    PlayToEnd();
    EXPECT_EQ(WrittenPcm(), test::DecodeTestSong(Song("stereo1s.ogg"))); // the first stream
    EXPECT_EQ(songEnds, 1);
    EXPECT_FALSE(player->Playing());
}

TEST_F(MusicPlayerTest, DamagedAndTruncatedSongsPlayEverythingDecodableAndEnd)
{
    for (const char* name : {"damaged.ogg", "truncated.ogg"}) {
        SCOPED_TRACE(name);
        songEnds = 0;
        fake->writtenPcm.clear();
        player->Play(Song(name));
        PlayToEnd();
        EXPECT_EQ(songEnds, 1);
        // A plain decode skips the hole too: both go on reading after it.
        EXPECT_EQ(WrittenPcm(), test::DecodeTestSong(Song(name)));
        EXPECT_LT(WrittenPcm().size(), 2 * 44100 * 4u);
    }
}

// A song whose last page claims the largest granule position: its length is shown as the plain
// number it comes to, and the song plays what it holds.
TEST_F(MusicPlayerTest, ASongClaimingTheLongestLengthShowsItAsAPlainNumber)
{
    player->Play(Song("endless.ogg"));
    ASSERT_TRUE(player->Playing());
    EXPECT_EQ(player->LengthText(), "58096321723:42:04");
    PlayToEnd();
    EXPECT_EQ(songEnds, 1);
}

TEST_F(MusicPlayerTest, FileThatIsNotASongIsSilentlyNotPlayed)
{
    const int filesBefore = test::OpenFileCount();
    ::testing::internal::CaptureStderr();
    player->Play(Song("text.ogg"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), ""); // the trace is off by default

    EXPECT_FALSE(player->Playing());
    EXPECT_EQ(fake->Count("Open"), 0);
    EXPECT_EQ(test::OpenFileCount(), filesBefore);
}

TEST_F(MusicPlayerTest, TraceTellsWhyAFileWasNotPlayedWhenTurnedOn)
{
    ASSERT_EQ(setenv("KIMBO_DEBUG_MUSIC", "1", 1), 0);
    ::testing::internal::CaptureStderr();
    player->Play(Song("text.ogg"));
    const std::string traced = ::testing::internal::GetCapturedStderr();
    unsetenv("KIMBO_DEBUG_MUSIC");
    EXPECT_EQ(traced, "ZaveMusicPlayer: ov_open_callbacks failed: OV_ENOTVORBIS\n");
    EXPECT_FALSE(player->Playing());
}

TEST_F(MusicPlayerTest, MissingFileRaisesTheFileOpenError)
{
    player->Play(Song("stereo.ogg"));
    player->Stop();
    const std::string missing = Song("no such song.ogg");
    try {
        player->Play(missing);
        FAIL() << "no error";
    } catch (const SongOpenError& e) {
        EXPECT_EQ(e.what(), "Unable to open file \"" + missing + "\"");
    }
    EXPECT_FALSE(player->Playing());
    EXPECT_EQ(player->FileName(), missing);
}

TEST_F(MusicPlayerTest, DeviceFailureInPlayReleasesTheDecoderAndTheFile)
{
    const int filesBefore = test::OpenFileCount();
    fake->Fail("Open", kWaveBadDevice);
    fake->errorTexts[kWaveBadDevice] = "no sound card";
    try {
        player->Play(Song("stereo.ogg"));
        FAIL() << "no error";
    } catch (const EWaveOut& e) {
        EXPECT_STREQ(e.what(), "Unable to open wave device - waveOutOpen: no sound card");
    }
    EXPECT_FALSE(player->Playing());
    EXPECT_EQ(test::OpenFileCount(), filesBefore);

    fake->Fail("Open", kWaveOk);
    player->Play(Song("stereo.ogg"));
    EXPECT_TRUE(player->Playing());
}

TEST_F(MusicPlayerTest, PauseThenPlayResumesThePausedSong)
{
    player->Play(Song("stereo.ogg"));
    player->TogglePause();
    EXPECT_TRUE(player->Paused());
    EXPECT_TRUE(fake->isPaused);
    EXPECT_FALSE(FinishBlock());

    player->Play(Song("mono22.ogg"));
    EXPECT_FALSE(player->Paused());
    EXPECT_FALSE(fake->isPaused);
    EXPECT_EQ(player->FileName(), Song("stereo.ogg"));
    EXPECT_EQ(fake->Count("Open"), 1);
}

TEST_F(MusicPlayerTest, TogglePauseAlternatesAndDoesNothingWhenIdle)
{
    player->TogglePause();
    EXPECT_FALSE(player->Paused());
    player->Play(Song("stereo.ogg"));
    player->TogglePause();
    player->TogglePause();
    EXPECT_FALSE(player->Paused());
    EXPECT_EQ(fake->Count("Pause"), 1);
    EXPECT_EQ(fake->Count("Restart"), 1);
    PlayToEnd();
    player->TogglePause();
    EXPECT_FALSE(player->Paused());
    EXPECT_EQ(fake->Count("Pause"), 1);
}

TEST_F(MusicPlayerTest, PauseNearTheEndReallyPausesAndTheSongEndsAfterResuming)
{
    player->Play(Song("stereo.ogg")); // 5.4 blocks
    FinishBlock();
    FinishBlock(); // decoding has finished; the last blocks drain
    player->TogglePause();
    EXPECT_TRUE(player->Paused());
    EXPECT_FALSE(FinishBlock());
    EXPECT_EQ(songEnds, 0);
    player->TogglePause();
    PlayToEnd();
    EXPECT_EQ(songEnds, 1);
}

TEST_F(MusicPlayerTest, StopWhilePausedThenPlayStartsUnpaused)
{
    player->Play(Song("stereo.ogg"));
    player->TogglePause();
    player->Stop();
    EXPECT_FALSE(player->Playing());
    EXPECT_FALSE(player->Paused());
    EXPECT_FALSE(fake->isOpen);

    player->Play(Song("stereo.ogg"));
    EXPECT_EQ(fake->Count("Open"), 2);
    player->TogglePause();
    EXPECT_TRUE(player->Paused());
    EXPECT_TRUE(fake->isPaused);
}

TEST_F(MusicPlayerTest, PlayWhilePlayingStartsTheNewSong)
{
    player->Play(Song("stereo.ogg"));
    player->Play(Song("mono22.ogg"));
    EXPECT_TRUE(player->Playing());
    EXPECT_EQ(player->FileName(), Song("mono22.ogg"));
    EXPECT_EQ(fake->openFormat, WaveFormat::Pcm(1, 22050, 16));
    EXPECT_EQ(fake->Count("Close"), 1);
}

TEST_F(MusicPlayerTest, LoopReopensTheSongAtItsEnd)
{
    player->setLoop(true);
    player->Play(Song("stereo.ogg"));
    for (int guard = 0; guard < 100 && songEnds < 2; ++guard)
        FinishBlock();
    EXPECT_EQ(songEnds, 2);
    EXPECT_TRUE(player->Playing());
    EXPECT_EQ(fake->Count("Open"), 3);
    FinishBlock();
    EXPECT_EQ(player->PositionText(), "0:00");

    player->setLoop(false);
    PlayToEnd();
    EXPECT_FALSE(player->Playing());
    const std::string song = test::DecodeTestSong(Song("stereo.ogg"));
    EXPECT_EQ(WrittenPcm(), song + song + song);
}

TEST_F(MusicPlayerTest, FailedLoopRestartReachesTheEventLoopAndLeavesThePlayerIdle)
{
    player->setLoop(true);
    player->Play(Song("stereo.ogg"));
    fake->Fail("Open", kWaveBadDevice);
    fake->errorTexts[kWaveBadDevice] = "gone";
    try {
        PlayToEnd();
        FAIL() << "no error";
    } catch (const EWaveOut& e) {
        EXPECT_STREQ(e.what(), "Unable to open wave device - waveOutOpen: gone");
    }
    EXPECT_FALSE(player->Playing());
    EXPECT_EQ(songEnds, 1);
    // The error was the only one: nothing is left to play or to deliver.
    EXPECT_NO_THROW(PlayToEnd());
    EXPECT_EQ(poster->pending(), 0u);
    EXPECT_EQ(fake->QueuedBlocks(), 0);
}

// A removed device: the song ends at once, without repeating, decoding or reporting anything,
// and the next Play starts afresh on a new open.
class DeviceRemovedTest : public MusicPlayerTest, public ::testing::WithParamInterface<bool>
{
protected:
    // The loss, then the completions of the blocks it brings back. An error of their handling
    // fails the test.
    void DeliverAll()
    {
        for (int pass = 0; pass < 3; ++pass)
            poster->drain();
    }
};

TEST_P(DeviceRemovedTest, EndsTheSongOnceAndALaterPlayOpensAgain)
{
    player->setLoop(true);
    player->Play(Song("stereo.ogg"));
    FinishBlock();
    if (GetParam())
        player->TogglePause();
    const int writes = fake->Count("Write");

    fake->LoseDevice();
    DeliverAll();
    EXPECT_FALSE(player->Playing());
    EXPECT_FALSE(player->Paused());
    EXPECT_EQ(songEnds, 1);
    EXPECT_FALSE(fake->isOpen);
    EXPECT_EQ(fake->Count("Write"), writes); // nothing decoded or sent after the loss
    EXPECT_EQ(fake->Count("Open"), 1); // no repeat on a lost device
    fake->LoseDevice(); // told again: nothing is open to end
    DeliverAll();
    EXPECT_EQ(songEnds, 1);

    player->Play(Song("stereo.ogg"));
    EXPECT_TRUE(player->Playing());
    EXPECT_EQ(fake->Count("Open"), 2);
    for (int guard = 0; guard < 100 && songEnds < 2; ++guard)
        FinishBlock();
    EXPECT_TRUE(player->Playing()); // the new device repeats the song again
    EXPECT_EQ(fake->Count("Open"), 3);
}

INSTANTIATE_TEST_SUITE_P(Music, DeviceRemovedTest, ::testing::Values(false, true),
                         [](const auto& info) {
                             return info.param ? "WhilePaused" : "WhilePlaying";
                         });

TEST_F(MusicPlayerTest, SongWithoutAudioQueuesNothingAndPlaysUntilStopped)
{
    player->Play(Song("silent.ogg"));
    EXPECT_TRUE(player->Playing());
    EXPECT_EQ(fake->Count("Write"), 0);
    EXPECT_EQ(poster->drain(), 0u);
    EXPECT_EQ(songEnds, 0);
    player->TogglePause(); // nothing sounds, so nothing pauses
    EXPECT_FALSE(player->Paused());
    player->Stop();
    EXPECT_FALSE(player->Playing());
}

TEST_F(MusicPlayerTest, DestroyingThePlayerStopsTheSong)
{
    const int filesBefore = test::OpenFileCount();
    player->Play(Song("stereo.ogg"));
    player.reset();
    EXPECT_FALSE(fake->isOpen);
    EXPECT_EQ(test::OpenFileCount(), filesBefore);
    // The reset in the closing gave back the four blocks; their completions find the device gone.
    const int unprepares = fake->Count("Unprepare");
    EXPECT_EQ(poster->drain(), 4u);
    EXPECT_EQ(fake->Count("Unprepare"), unprepares);
    EXPECT_EQ(songEnds, 0);
}

} // namespace
