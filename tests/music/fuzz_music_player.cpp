// Fuzz target of the music player: any bytes as a song file, played to its end through the
// scripted sound output (or until a bound of blocks), then stopped. Damaged headers, truncated
// pages and chained streams of other formats must end in a song played, a song refused, or an
// end reached; every block sent must be whole frames of the format the device was opened in.
#include "FakeWaveOutBackend.h"
#include "QueuePoster.h"
#include "TemporaryFolder.h"
#include "ZaveMusic.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <memory>
#include <string>

namespace {

// Blocks of 64 KiB played at most per input: a few seconds of audio, enough to reach the end
// of any song that fits the input size.
constexpr int kMaxBlocks = 64;

[[noreturn]] void fault(const char* what)
{
    std::fprintf(stderr, "fuzz_music_player: %s\n", what);
    std::abort();
}

const std::string& songPath()
{
    static const kimbo::test::TemporaryFolder dir;
    static const std::string path = dir.filePath("song.ogg");
    return path;
}

void checkWritten(const FakeWaveOutBackend& output)
{
    const kimbo::WaveFormat& format = output.openFormat;
    if (format.channels != 1 && format.channels != 2)
        fault("device opened with neither one nor two channels");
    for (const std::uint32_t length : output.writtenLengths) {
        if (length == 0 || length > 0x10000)
            fault("block length outside the block");
        if (length % format.blockAlign != 0)
            fault("block holds a partial frame");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    songPath();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        std::ofstream file(songPath(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!file.flush())
            fault("cannot write the song file");
    }

    const auto poster = std::make_shared<kimbo::test::QueuePoster>();
    const auto output = std::make_shared<FakeWaveOutBackend>();
    kimbo::TZaveMusicPlayer player(poster, output);
    int ends = 0;
    player.OnSongEnd = [&ends](kimbo::TZaveMusicPlayer&) { ++ends; };
    try {
        player.Play(songPath());
    } catch (const std::exception& error) {
        fault(error.what()); // the file is there and the output never fails
    }
    if (!player.Playing()) {
        if (output->Count("Open") != 0)
            fault("a refused song opened the device");
        return 0;
    }

    int finished = 0;
    while (player.Playing() && finished < kMaxBlocks) {
        const int n = output->FinishBlocks(1);
        poster->drain();
        if (n == 0 && output->QueuedBlocks() == 0)
            break; // a song without audio: nothing will end it but Stop
        finished += n;
    }
    checkWritten(*output);
    if (player.Playing() && finished < kMaxBlocks && output->Count("Write") != 0)
        fault("the song stopped sending before its end");
    if (ends > 1)
        fault("the song ended more than once");
    player.Stop();
    if (player.Playing() || output->isOpen)
        fault("Stop left the song open");
    return 0;
}
