// How long the music player holds the GUI thread: Play, Stop, each fill (one posted
// completion), and song end with loop restart, playing in real time through SDL's dummy driver.
#include "music_BenchSong.h"

#include "QueuePoster.h"
#include "TemporaryFolder.h"
#include "TestSongs.h"
#include "ZaveMusic.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace kimbo;

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds each kind of operation held the GUI thread, every time it ran: wall time, and
// the thread's own CPU time (which other programs on a busy machine do not inflate).
std::map<std::string, std::vector<double>> g_holds;
std::map<std::string, std::vector<double>> g_cpu;
bool g_songEnded = false;

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// Runs `operation` and records how long it held the thread under `name`, or under the name
// `rename` gives afterwards.
template <typename Operation>
void Time(const std::string& name, Operation operation,
          const std::function<std::string()>& rename = nullptr)
{
    const auto start = Clock::now();
    const double cpuStart = ThreadCpuMs();
    operation();
    const double cpu = ThreadCpuMs() - cpuStart;
    const double wall = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const std::string key = rename ? rename() : name;
    g_holds[key].push_back(wall);
    g_cpu[key].push_back(cpu);
}

// Times the delivery of every posted completion: a fill, or the end of a song and its restart.
class TimingPoster final : public Poster
{
public:
    void post(std::function<void()> call) override
    {
        m_queue.post([call = std::move(call)] {
            g_songEnded = false;
            Time("", call, [] {
                return g_songEnded ? "song end and loop restart" : "fill (one completion)";
            });
        });
    }
    void RunUntil(const bool& done)
    {
        while (!done)
            m_queue.waitAndDrain(std::chrono::seconds(1));
    }
    void RunPending() { m_queue.drain(); }

private:
    test::QueuePoster m_queue;
};

void BM_GuiThreadHold(benchmark::State& state)
{
    test::TemporaryFolder dir;
    const std::string song = dir.filePath("song.ogg");
    test::WriteTestSong(song, 2, 44100, 2.0, 0.5f);
    const auto poster = std::make_shared<TimingPoster>();
    for (auto _ : state) {
        TZaveMusicPlayer player(poster);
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
        poster->RunUntil(done);
        for (int round = 0; round < 5; ++round) {
            Time("Play", [&] { player.Play(song); });
            poster->RunPending();
            Time("Play while playing (stop and start)", [&] { player.Play(song); });
            Time("Stop", [&] { player.Stop(); });
        }
    }
    state.counters["longest_ms"] = 0;
    for (const auto& [name, holds] : g_holds)
        state.counters["longest_ms"] = std::max<double>(
            state.counters["longest_ms"], *std::max_element(holds.begin(), holds.end()));
}

BENCHMARK(BM_GuiThreadHold)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nLongest hold of the GUI thread per operation, ms (SDL %s driver; goal < 10)\n",
                std::getenv("SDL_AUDIODRIVER"));
    std::printf("  %-38s %5s %8s %8s %12s\n", "operation", "runs", "median", "longest",
                "longest CPU");
    for (auto& [name, holds] : g_holds) {
        std::sort(holds.begin(), holds.end());
        const double cpu = *std::max_element(g_cpu[name].begin(), g_cpu[name].end());
        std::printf("  %-38s %5zu %8.3f %8.3f %12.3f\n", name.c_str(), holds.size(),
                    holds[holds.size() / 2], holds.back(), cpu);
    }
    return 0;
}
