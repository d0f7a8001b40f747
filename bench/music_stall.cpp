// How long a stall of the GUI thread the four blocks survive at each common rate: a song plays
// in real time through SDL's dummy driver, the GUI thread stops handling events, and the time
// until the device first asks for data that is not there is the stall survived. The GUI thread
// stalls at a random moment of the block cycle, so the shortest of the rounds is the figure to
// count on; the longest is the blocks' whole length.
#include "SdlWaveOutBackend.h"
#include "TestSongs.h"
#include "ZaveMusic.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace kimbo;

namespace {

struct Rate
{
    const char* name;
    int channels;
    long rate;
};

const Rate kRates[] = {
    {"mono 22.05 kHz", 1, 22050},   {"stereo 22.05 kHz", 2, 22050}, {"mono 44.1 kHz", 1, 44100},
    {"stereo 44.1 kHz", 2, 44100},  {"stereo 48 kHz", 2, 48000},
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

void RunFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

void BM_StallSurvived(benchmark::State& state)
{
    const Rate& rate = kRates[state.range(0)];
    const double blocksMs = kBlocksBytes / (2.0 * rate.channels * static_cast<double>(rate.rate)) * 1e3;
    QTemporaryDir dir;
    const std::string song = dir.filePath("song.ogg").toStdString();
    // Long enough for every round: its stall, the refill after it, and a margin.
    test::WriteTestSong(song, rate.channels, rate.rate, kRounds * (blocksMs / 1e3 + 0.8) + 2.0);
    std::mt19937 random(static_cast<unsigned>(state.range(0)) + 1);
    std::uniform_int_distribution<int> settle(400, 700);

    Figures figures;
    figures.blocksMs = blocksMs;
    std::vector<double> survived;
    for (auto _ : state) {
        const auto backend = std::make_shared<SdlWaveOutBackend>();
        TZaveMusicPlayer player(nullptr, backend);
        player.Play(song);
        for (int round = 0; round < kRounds && player.Playing(); ++round) {
            RunFor(settle(random)); // all four blocks queued again, at a random point of the cycle
            QElapsedTimer stall;
            stall.start();
            while (!backend->Starving() && stall.elapsed() < 4 * blocksMs)
                QThread::usleep(500);
            const double ms = static_cast<double>(stall.nsecsElapsed()) / 1e6;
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

BENCHMARK(BM_StallSurvived)->DenseRange(0, static_cast<int>(std::size(kRates)) - 1)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nStall of the GUI thread survived without an underrun, ms (SDL %s driver, "
                "%d rounds per rate)\n", std::getenv("SDL_AUDIODRIVER"), kRounds);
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
