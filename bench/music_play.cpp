// Playing cost: CPU per audio second and peak memory of a headless program playing the song in
// real time through TZaveMusicPlayer and SDL's dummy driver, beside a minimal SDL program that
// decodes in its callback (the limit) and mpv (when it is installed).
#include "music_BenchSong.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Runs up to three programs on the same song as child processes, one benchmark each, and keeps
// what each cost in a global row. After the benchmarks, main prints the rows and compares the
// player with the other two. A row whose program failed or whose benchmark was filtered out has
// `ran` false and is left out.
struct Row
{
    const char* name;
    kimbo::bench::RunCost cost;
};

Row g_minimal{"minimal SDL program", {}};
Row g_player{"TZaveMusicPlayer program", {}};
Row g_mpv{"mpv --no-video --ao=null", {}};

void Measure(benchmark::State& state, Row& row, const std::vector<std::string>& argv)
{
    for (auto _ : state) {
        row.cost = kimbo::bench::RunAndMeasure(argv);
        if (!row.cost.ran) {
            state.SkipWithError("the program did not run to its end");
            return;
        }
        // CPU time stands in for wall time, which for playing in real time would mostly show the
        // song's length.
        state.SetIterationTime(row.cost.cpuSeconds);
    }
    // For example, 1.2 CPU seconds over a 120 s song give 10 ms per audio second.
    state.counters["cpu_ms_per_audio_s"] =
        row.cost.cpuSeconds * 1000 / kimbo::bench::BenchSongSeconds();
    state.counters["peak_MB"] = row.cost.peakMegabytes;
}

void BM_MinimalSdlProgram(benchmark::State& state)
{
    Measure(state, g_minimal, {KIMBO_BENCH_DIR "/music_play_minimal", kimbo::bench::BenchSong()});
}

void BM_MusicPlayerProgram(benchmark::State& state)
{
    Measure(state, g_player, {KIMBO_BENCH_DIR "/music_play_probe", kimbo::bench::BenchSong()});
}

void BM_Mpv(benchmark::State& state)
{
    // Returning here leaves the row's `ran` false, so main prints neither mpv's row nor its ratio.
    if (!kimbo::bench::OnPath("mpv")) {
        state.SkipWithError("mpv is not installed");
        return;
    }
    Measure(state, g_mpv,
            {"mpv", "--no-config", "--no-video", "--ao=null", "--really-quiet",
             kimbo::bench::BenchSong()});
}

BENCHMARK(BM_MinimalSdlProgram)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MusicPlayerProgram)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mpv)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void PrintRow(const Row& row)
{
    if (row.cost.ran)
        std::printf("  %-26s %8.3f %12.1f\n", row.name,
                    row.cost.cpuSeconds * 1000 / kimbo::bench::BenchSongSeconds(),
                    row.cost.peakMegabytes);
}

} // namespace

int main(int argc, char** argv)
{
    // The final 0 keeps a driver the caller has already set; the child programs inherit the
    // variable, so it must be set before they start.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    // Writes the song if it is missing, before any benchmark asks for its path.
    kimbo::bench::BenchSong();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nPlaying cost in real time (%.0f s stereo 44.1 kHz q5 song, SDL %s driver)\n",
                kimbo::bench::BenchSongSeconds(), std::getenv("SDL_AUDIODRIVER"));
    std::printf("  %-26s %8s %12s\n", "program", "CPU ms/s", "peak MB");
    PrintRow(g_minimal);
    PrintRow(g_player);
    PrintRow(g_mpv);
    // Both must have run, since an unmeasured row holds zeros and its ratio would mean nothing.
    if (g_minimal.cost.ran && g_player.cost.ran)
        std::printf("  player / minimal CPU = %.2f (goal <= 1.2)\n",
                    g_player.cost.cpuSeconds / g_minimal.cost.cpuSeconds);
    if (g_mpv.cost.ran && g_player.cost.ran)
        std::printf("  player / mpv memory = %.2f (goal < 0.5)\n",
                    g_player.cost.peakMegabytes / g_mpv.cost.peakMegabytes);
    return 0;
}
