// How long the music player holds the GUI thread: Play, Stop, each fill (one completion event),
// and song end with loop restart, playing in real time through SDL's dummy driver.
#include "music_BenchSong.h"

#include "TestSongs.h"
#include "ZaveMusic.h"
#include "ZaveMusicWaveOut.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

using namespace kimbo;

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds each kind of operation held the GUI thread, every time it ran.
std::map<std::string, std::vector<double>> g_holds;
bool g_songEnded = false;

double Since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Times the delivery of every completion event: a fill, or the end of a song and its restart.
class TimingApplication : public QCoreApplication
{
public:
    using QCoreApplication::QCoreApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (event->type() != TWaveOut::kBlockDoneEvent)
            return QCoreApplication::notify(receiver, event);
        g_songEnded = false;
        const auto start = Clock::now();
        const bool result = QCoreApplication::notify(receiver, event);
        g_holds[g_songEnded ? "song end and loop restart" : "fill (one completion)"].push_back(Since(start));
        return result;
    }
};

template <typename Operation>
void Time(const std::string& name, Operation operation)
{
    const auto start = Clock::now();
    operation();
    g_holds[name].push_back(Since(start));
}

void RunUntil(const bool& done)
{
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

void BM_GuiThreadHold(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::string song = dir.filePath("song.ogg").toStdString();
    test::WriteTestSong(song, 2, 44100, 2.0, 0.5f);
    for (auto _ : state) {
        TZaveMusicPlayer player(nullptr);
        int ends = 0;
        bool done = false;
        player.OnSongEnd = [&](TZaveMusicPlayer& sender) {
            g_songEnded = true;
            if (++ends == 3) {
                sender.setLoop(false);
                done = true;
            }
        };
        player.setLoop(true);
        Time("first Play (opens the SDL device)", [&] { player.Play(song); });
        RunUntil(done);
        for (int round = 0; round < 5; ++round) {
            Time("Play", [&] { player.Play(song); });
            QCoreApplication::processEvents();
            Time("Play while playing (stop and start)", [&] { player.Play(song); });
            Time("Stop", [&] { player.Stop(); });
        }
    }
    state.counters["longest_ms"] = 0;
    for (const auto& [name, holds] : g_holds)
        state.counters["longest_ms"] = std::max<double>(state.counters["longest_ms"],
                                                        *std::max_element(holds.begin(), holds.end()));
}

BENCHMARK(BM_GuiThreadHold)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    TimingApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nLongest hold of the GUI thread per operation, ms (SDL %s driver; goal < 10)\n",
                std::getenv("SDL_AUDIODRIVER"));
    std::printf("  %-38s %6s %8s %8s\n", "operation", "runs", "median", "longest");
    for (auto& [name, holds] : g_holds) {
        std::sort(holds.begin(), holds.end());
        std::printf("  %-38s %6zu %8.3f %8.3f\n", name.c_str(), holds.size(), holds[holds.size() / 2],
                    holds.back());
    }
    return 0;
}
