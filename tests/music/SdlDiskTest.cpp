// End to end through real SDL audio: the disk driver writes what reaches the device to a file,
// about a thousand times faster than real time.
#include "QueuePoster.h"
#include "SdlWaveOutBackend.h"
#include "TemporaryFolder.h"
#include "TestSongs.h"
#include "ZaveMusic.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

using namespace kimbo;
using namespace std::chrono_literals;

namespace {

// The PCM without its all-zero stereo frames. The device writes silence whenever nothing is
// queued (before the song, while the GUI thread refills at a thousand times real time, after
// it); the song itself must come through whole and in order.
std::string WithoutSilence(const std::string& pcm)
{
    std::string sound;
    sound.reserve(pcm.size());
    static const char silence[4] = {};
    for (std::size_t at = 0; at + 4 <= pcm.size(); at += 4) {
        if (std::memcmp(pcm.data() + at, silence, 4) != 0)
            sound.append(pcm, at, 4);
    }
    return sound;
}

class SdlDiskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* output = std::getenv("SDL_DISKAUDIOFILE");
        ASSERT_NE(output, nullptr);
        outputPath = output;
        song = dir.filePath("song.ogg");
        test::WriteTestSong(song, 2, 44100, 3.0);
        monoSong = dir.filePath("mono.ogg");
        test::WriteTestSong(monoSong, 1, 22050, 3.0);
        player = std::make_unique<TZaveMusicPlayer>(poster, std::make_shared<SdlWaveOutBackend>());
        player->OnSongEnd = [this](TZaveMusicPlayer& sender) {
            if (++songEnds == repeats)
                sender.setLoop(false);
        };
    }
    // Plays the song until it has ended `repeats` times; returns what reached the device.
    std::string PlayAndRecord() { return PlayAndRecord(song); }
    std::string PlayAndRecord(const std::string& path)
    {
        player->setLoop(repeats > 1);
        player->Play(path);
        EXPECT_TRUE(poster->drainUntil([this] { return !player->Playing(); }, 60s));
        player.reset(); // closes the SDL device, which closes the file
        return test::ReadFileBytes(outputPath);
    }

    test::TemporaryFolder dir;
    std::shared_ptr<test::QueuePoster> poster = std::make_shared<test::QueuePoster>();
    std::string outputPath;
    std::string song;
    std::string monoSong;
    std::unique_ptr<TZaveMusicPlayer> player;
    int repeats = 1;
    int songEnds = 0;
};

TEST_F(SdlDiskTest, DeviceReceivesExactlyWhatTheDecoderGives)
{
    const std::string written = PlayAndRecord();
    const std::string decoded = test::DecodeTestSong(song);
    ASSERT_GT(written.size(), decoded.size());
    EXPECT_TRUE(WithoutSilence(written) == WithoutSilence(decoded));
    EXPECT_EQ(songEnds, 1);
}

TEST_F(SdlDiskTest, RepeatedSongReachesTheDeviceAgainWhole)
{
    repeats = 3;
    const std::string written = PlayAndRecord();
    const std::string sound = WithoutSilence(test::DecodeTestSong(song));
    EXPECT_TRUE(WithoutSilence(written) == sound + sound + sound);
    EXPECT_EQ(songEnds, 3);
}

TEST_F(SdlDiskTest, SongInAnotherFormatIsConvertedAtItsTrueSpeed)
{
    const std::string sound = WithoutSilence(PlayAndRecord(monoSong));
    const double seconds = static_cast<double>(sound.size()) / 4 / 44100;
    EXPECT_NEAR(seconds, 3.0, 0.001); // the whole song, its end included
    for (std::size_t at = 0; at < sound.size(); at += 4)
        ASSERT_EQ(sound.compare(at, 2, sound, at + 2, 2), 0) << "left and right differ at " << at;
}

} // namespace
