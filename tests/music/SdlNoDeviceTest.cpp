// A music player on a system without sound output: Play reports it as the device's own error.
#include "QueuePoster.h"
#include "TemporaryFolder.h"
#include "TestSongs.h"
#include "ZaveMusic.h"
#include "ZaveMusicWaveOut.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace kimbo;

// With no backend passed, the player uses its default output, and the failure has to leave Play as
// an EWaveOut.
TEST(SdlNoDeviceTest, PlayRaisesTheUnsupportedFormatErrorWithSdlsReason)
{
    test::TemporaryFolder dir;
    const std::string song = dir.filePath("song.ogg");
    test::WriteTestSong(song, 2, 44100, 0.2);
    TZaveMusicPlayer player(std::make_shared<test::QueuePoster>());
    try {
        player.Play(song);
        FAIL() << "no error";
    } catch (const EWaveOut& e) {
        // 44100 frames of 2 channels and 2 bytes are 176400 bytes a second, hence 1411 kb/s.
        const std::string prefix =
            "Wave format not supported (Stereo; 44.1 KHz; 16 bits (1411 kb/s) - waveOutOpen: ";
        const std::string message = e.what();
        ASSERT_TRUE(message.starts_with(prefix)) << message;
        // SDL still holds the text of its last error here, provided no later SDL call has replaced
        // it.
        EXPECT_EQ(message.substr(prefix.size()), SDL_GetError());
    }
    EXPECT_FALSE(player.Playing());
}
