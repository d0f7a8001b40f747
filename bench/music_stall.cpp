// How long a stall of the GUI thread the four blocks survive at each common rate: a song plays
// in real time through SDL's dummy driver, the GUI thread stops handling events, and the time
// until the device first asks for data that is not there is the stall survived. The GUI thread
// stalls at a random moment of the block cycle, so the shortest of the rounds is the figure to
// count on; the longest is the blocks' whole length.
#include "QueuePoster.h"
#include "SdlWaveOutBackend.h"
#include "TemporaryFolder.h"
#include "TestSongs.h"
#include "ZaveMusic.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace kimbo;
using Clock = std::chrono::steady_clock;

namespace {

struct Rate
{
    const char* name;
    int channels;
    long rate;
};

const Rate kRates[] = {
    {"mono 22.05 kHz", 1, 22050},  {"stereo 22.05 kHz", 2, 22050}, {"mono 44.1 kHz", 1, 44100},
    {"stereo 44.1 kHz", 2, 44100}, {"stereo 48 kHz", 2, 48000},
};

constexpr int kRounds = 4;
constexpr double kBlocksBytes = 4 * 65536.0;

struct Figures
{
    double shortestMs = 0;
    double longestMs = 0;
    double blocksMs = 0;
    std::uint64_t underruns = 0;
};
std::vector<Figures> g_figures(std::size(kRates));

// Runs the completions as they come for `ms` milliseconds.
void RunFor(test::QueuePoster& poster, int ms)
{
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end)
        poster.waitAndDrain(std::chrono::milliseconds(5));
}

void BM_StallSurvived(benchmark::State& state)
{
    const Rate& rate = kRates[state.range(0)];
    const double blocksMs =
        kBlocksBytes / (2.0 * rate.channels * static_cast<double>(rate.rate)) * 1e3;
    test::TemporaryFolder dir;
    const std::string song = dir.filePath("song.ogg");
    // Long enough for every round: its stall, the refill after it, and a margin.
    test::WriteTestSong(song, rate.channels, rate.rate, kRounds * (blocksMs / 1e3 + 0.8) + 2.0);
    std::mt19937 random(static_cast<unsigned>(state.range(0)) + 1);
    std::uniform_int_distribution<int> settle(400, 700);

    Figures figures;
    figures.blocksMs = blocksMs;
    std::vector<double> survived;
    for (auto _ : state) {
        const auto poster = std::make_shared<test::QueuePoster>();
        const auto backend = std::make_shared<SdlWaveOutBackend>();
        TZaveMusicPlayer player(poster, backend);
        player.Play(song);
        for (int round = 0; round < kRounds && player.Playing(); ++round) {
            // All four blocks queued again, at a random point of the cycle.
            RunFor(*poster, settle(random));
            const Clock::time_point stall = Clock::now();
            auto stalledMs = [stall] {
                return std::chrono::duration<double, std::milli>(Clock::now() - stall).count();
            };
            while (!backend->Starving() && stalledMs() < 4 * blocksMs)
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            const double ms = stalledMs();
            survived.push_back(ms);
            state.SetIterationTime(ms / 1e3);
        }
        player.Stop();
        figures.underruns = backend->Underruns();
    }
    figures.shortestMs = *std::min_element(survived.begin(), survived.end());
    figures.longestMs = *std::max_element(survived.begin(), survived.end());
    g_figures[static_cast<std::size_t>(state.range(0))] = figures;
    state.counters["shortest_ms"] = figures.shortestMs;
    state.counters["longest_ms"] = figures.longestMs;
    state.counters["blocks_ms"] = blocksMs;
    state.SetLabel(rate.name);
}

BENCHMARK(BM_StallSurvived)
    ->DenseRange(0, static_cast<int>(std::size(kRates)) - 1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nStall of the GUI thread survived without an underrun, ms (SDL %s driver, "
                "%d rounds per rate)\n",
                std::getenv("SDL_AUDIODRIVER"), kRounds);
    std::printf("  %-18s %10s %10s %14s %10s\n", "format", "shortest", "longest", "four blocks",
                "underruns");
    for (std::size_t i = 0; i < std::size(kRates); ++i) {
        const Figures& f = g_figures[i];
        if (f.blocksMs == 0)
            continue;
        std::printf("  %-18s %10.0f %10.0f %14.0f %10llu\n", kRates[i].name, f.shortestMs,
                    f.longestMs, f.blocksMs, static_cast<unsigned long long>(f.underruns));
    }
    return 0;
}
