// The gap a repeated song leaves: the song plays three times in a row in real time through
// SDL's disk driver, and the longest run of silence inside what reached the device is measured
// (goal: no longer than one device buffer).
#include "music_BenchSong.h"

#include "QueuePoster.h"
#include "SdlWaveOutBackend.h"
#include "TemporaryFolder.h"
#include "TestSongs.h"
#include "ZaveMusic.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace kimbo;

namespace {

long g_longestGapFrames = -1;

// The longest run of all-zero stereo frames between the first and the last frame with sound.
long LongestInnerSilence(const std::string& pcm)
{
    static const char silence[4] = {};
    long longest = 0;
    long run = 0;
    bool sounded = false;
    for (std::size_t at = 0; at + 4 <= pcm.size(); at += 4) {
        if (std::memcmp(pcm.data() + at, silence, 4) == 0) {
            ++run;
            continue;
        }
        if (sounded)
            longest = std::max(longest, run);
        sounded = true;
        run = 0;
    }
    return longest;
}

void BM_RepeatGap(benchmark::State& state)
{
    test::TemporaryFolder dir;
    const std::string song = dir.filePath("song.ogg");
    test::WriteTestSong(song, 2, 44100, 2.0, 0.5f);
    for (auto _ : state) {
        {
            const auto poster = std::make_shared<test::QueuePoster>();
            TZaveMusicPlayer player(poster, std::make_shared<SdlWaveOutBackend>());
            int ends = 0;
            player.OnSongEnd = [&ends](TZaveMusicPlayer& sender) {
                if (++ends == 3)
                    sender.setLoop(false);
            };
            player.setLoop(true);
            player.Play(song);
            while (player.Playing())
                poster->waitAndDrain(std::chrono::seconds(1));
        } // the SDL device closes with its backend, and so does the file
        g_longestGapFrames =
            LongestInnerSilence(test::ReadFileBytes(std::getenv("SDL_DISKAUDIOFILE")));
    }
    state.counters["longest_gap_frames"] = static_cast<double>(g_longestGapFrames);
}

BENCHMARK(BM_RepeatGap)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The disk driver paced at real time: one device buffer per buffer's duration.
    const int bufferMs = SdlWaveOutBackend::kDeviceBufferFrames * 1000 / 44100;
    const std::string output = std::string(KIMBO_BENCH_DIR) + "/music_gap_output.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", std::to_string(bufferMs).c_str(), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(output.c_str());

    std::printf(
        "\nLongest silence inside a song repeated three times (SDL disk driver at real time)\n");
    std::printf("  %ld frames = %.1f ms; one device buffer = %d frames (goal: no longer)\n",
                g_longestGapFrames, g_longestGapFrames * 1000.0 / 44100,
                SdlWaveOutBackend::kDeviceBufferFrames);
    return 0;
}
