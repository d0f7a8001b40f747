// Benchmarks of KimboApp: start-up to the mapped window and its peak memory beside a minimal
// Qt frameless window, and the CPU of a whole greeting per second of song beside mpv. With
// KIMBO_BENCH_BASELINE naming another KimboApp (an earlier build), that one is measured too.
#include "TestSongs.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double StartupSongSeconds = 30.0;
constexpr double PlayingSongSeconds = 60.0; // the CPU is counted per minute of song

// What one run of a program cost.
struct Usage
{
    double peakMB = 0;
    double seconds = 0; // of CPU for a run; of waiting for the window in the results
};

// A started program; wait() reaps it and reads its resource usage.
class Child
{
public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
          const fs::path& workingDir)
    {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            env.emplace_back(*e);
        for (const std::string& e : extraEnv)
            env.push_back(e);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&m_pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            wait();
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return m_pid; }

    // Ends the program (when it still runs) and gives what it used.
    Usage wait(bool terminate = false)
    {
        if (terminate)
            kill(m_pid, SIGKILL);
        int status = 0;
        rusage usage{};
        wait4(m_pid, &status, 0, &usage);
        m_pid = -1;
        const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
        return {double(usage.ru_maxrss) / 1024.0,
                seconds(usage.ru_utime) + seconds(usage.ru_stime)};
    }

private:
    pid_t m_pid = -1;
};

// Waits for the X MapNotify of a top-level window of `pid`; the time from `started` to it.
class MapWaiter
{
public:
    MapWaiter()
        : m_display(XOpenDisplay(nullptr))
    {
        if (!m_display)
            return;
        XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
        m_pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
        XSync(m_display, False);
    }
    ~MapWaiter()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    MapWaiter(const MapWaiter&) = delete;
    MapWaiter& operator=(const MapWaiter&) = delete;

    bool ok() const { return m_display != nullptr; }

    // Seconds until the window mapped, or a negative value after ten seconds without it.
    double waitForMap(pid_t pid, Clock::time_point started)
    {
        const auto deadline = started + std::chrono::seconds(10);
        while (Clock::now() < deadline) {
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == MapNotify && ownerOf(event.xmap.window) == pid)
                    return std::chrono::duration<double>(Clock::now() - started).count();
            }
            pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
            poll(&fd, 1, 50);
        }
        return -1;
    }

private:
    pid_t ownerOf(Window window)
    {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        pid_t owner = 0;
        if (XGetWindowProperty(m_display, window, m_pidAtom, 0, 1, False, XA_CARDINAL, &type,
                               &format, &items, &after, &data)
                == Success
            && data && items == 1 && format == 32)
            owner = pid_t(*reinterpret_cast<unsigned long*>(data));
        if (data)
            XFree(data);
        return owner;
    }

    Display* m_display = nullptr;
    Atom m_pidAtom = None;
};

// A greeting folder with the built player, its codec libraries, a script and a song.
class BenchGreeting
{
public:
    // `player` is the program to copy in; empty: the one built here.
    BenchGreeting(double songSeconds, int lines, int tickMs, const fs::path& player = {})
    {
        char pattern[] = "/tmp/kimbo-bench-XXXXXX";
        m_dir = mkdtemp(pattern);
        const fs::path bin = KIMBO_BIN_DIR;
        for (const char* name : {"KimboApp", "libvorbisfile.so.3", "libvorbis.so.0", "libogg.so.0"})
            fs::copy_file(bin / name, m_dir / name);
        if (!player.empty())
            fs::copy_file(player, m_dir / "KimboApp", fs::copy_options::overwrite_existing);
        kimbo::test::WriteTestSong((m_dir / "tune.ogg").string(), 2, 44100, songSeconds, 0.5f);
        std::ofstream script(m_dir / "kimbo.script", std::ios::binary);
        script << "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<KimboApp><setup>"
               << "<Font>DejaVu Sans</Font><FontSize>14</FontSize><Bold>-1</Bold>"
               << "<FontColor>$000080FF</FontColor><Timer>" << tickMs << "</Timer>"
               << "<Song>tune.ogg</Song><Repeat>0</Repeat></setup><strings>";
        for (int i = 0; i < lines; ++i)
            script << "<line" << i << ">Line number " << i + 1 << " of the greeting</line" << i
                   << ">";
        script << "</strings></KimboApp>\r\n";
    }
    ~BenchGreeting() { fs::remove_all(m_dir); }
    BenchGreeting(const BenchGreeting&) = delete;
    BenchGreeting& operator=(const BenchGreeting&) = delete;

    const fs::path& dir() const { return m_dir; }

private:
    fs::path m_dir;
};

// Every program runs on the X display with the sound paced as a real device would be.
const std::vector<std::string> ProgramEnv = {
    "QT_QPA_PLATFORM=xcb", "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=/dev/null"};

// What each benchmark measured, for the ratios at the end: peak memory and seconds (to the
// mapped window for start-up, of CPU for playing).
std::map<std::string, Usage> results;

// A KimboApp built elsewhere (an earlier version) to measure beside this one, from the
// environment variable KIMBO_BENCH_BASELINE; empty when none is named.
fs::path baselinePlayer()
{
    const char* path = std::getenv("KIMBO_BENCH_BASELINE");
    return path ? fs::path(path) : fs::path();
}

void startUp(benchmark::State& state, const std::string& name, const fs::path& program,
             const fs::path& player = {})
{
    MapWaiter waiter;
    if (!waiter.ok()) {
        state.SkipWithError("needs an X display: run under xvfb-run");
        return;
    }
    BenchGreeting greeting(StartupSongSeconds, 5, 1500, player);
    const fs::path target = program.empty() ? greeting.dir() / "KimboApp" : program;
    double peak = 0;
    double total = 0;
    for (auto _ : state) {
        const auto started = Clock::now();
        Child child({target.string()}, ProgramEnv, greeting.dir());
        const double toMap = waiter.waitForMap(child.pid(), started);
        if (toMap < 0) {
            state.SkipWithError("the window never mapped");
            return;
        }
        state.SetIterationTime(toMap);
        total += toMap;
        // Half a second of running counts towards the peak: the song has started by then.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        peak = std::max(peak, child.wait(true).peakMB);
    }
    state.counters["peak_MB"] = peak;
    state.counters["to_map_ms"] = 1000.0 * total / double(state.iterations());
    results[name] = {peak, total / double(state.iterations())};
}

void BM_StartUpKimboApp(benchmark::State& state)
{
    startUp(state, "KimboApp", {});
}

void BM_StartUpMinimalQtWindow(benchmark::State& state)
{
    startUp(state, "minimal", fs::path(KIMBO_BENCH_DIR) / "player_minimal_window");
}

void playing(benchmark::State& state, const std::string& name, bool useMpv,
             const fs::path& player = {})
{
    if (!useMpv && std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("needs an X display: run under xvfb-run");
        return;
    }
    BenchGreeting greeting(PlayingSongSeconds, 8, 1000, player);
    Usage usage;
    for (auto _ : state) {
        const auto started = Clock::now();
        if (useMpv) {
            Child child({"mpv", "--no-video", "--ao=null", "--no-config", "tune.ogg"}, {},
                        greeting.dir());
            usage = child.wait();
        } else {
            Child child({(greeting.dir() / "KimboApp").string()}, ProgramEnv, greeting.dir());
            std::this_thread::sleep_for(std::chrono::duration<double>(PlayingSongSeconds + 0.5));
            usage = child.wait(true);
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - started).count());
    }
    state.counters["cpu_ms_per_song_s"] = 1000.0 * usage.seconds / PlayingSongSeconds;
    state.counters["peak_MB"] = usage.peakMB;
    results[name] = usage;
}

void BM_PlayingKimboApp(benchmark::State& state)
{
    playing(state, "playing KimboApp", false);
}

void BM_PlayingMpv(benchmark::State& state)
{
    playing(state, "playing mpv", true);
}

void BM_StartUpKimboAppBaseline(benchmark::State& state)
{
    startUp(state, "KimboApp baseline", {}, baselinePlayer());
}

void BM_PlayingKimboAppBaseline(benchmark::State& state)
{
    playing(state, "playing KimboApp baseline", false, baselinePlayer());
}

} // namespace

BENCHMARK(BM_StartUpMinimalQtWindow)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpKimboApp)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayingMpv)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayingKimboApp)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (!baselinePlayer().empty()) {
        benchmark::RegisterBenchmark("BM_StartUpKimboAppBaseline", BM_StartUpKimboAppBaseline)
            ->UseManualTime()
            ->Iterations(10)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_PlayingKimboAppBaseline", BM_PlayingKimboAppBaseline)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The goals: start-up within 1.3 times the minimal window in time and memory; playing at
    // most a third of mpv's CPU and half its memory.
    const auto ratio = [](const char* a, const char* b, double Usage::*field) {
        const auto x = results.find(a);
        const auto y = results.find(b);
        return x != results.end() && y != results.end() && y->second.*field > 0
            ? x->second.*field / y->second.*field
            : 0.0;
    };
    std::printf("start-up time  KimboApp / minimal window: %.2f (goal <= 1.30)\n",
                ratio("KimboApp", "minimal", &Usage::seconds));
    std::printf("start-up peak  KimboApp / minimal window: %.2f (goal <= 1.30)\n",
                ratio("KimboApp", "minimal", &Usage::peakMB));
    std::printf("playing CPU    KimboApp / mpv:            %.2f (goal <= 0.33)\n",
                ratio("playing KimboApp", "playing mpv", &Usage::seconds));
    std::printf("playing peak   KimboApp / mpv:            %.2f (goal <= 0.50)\n",
                ratio("playing KimboApp", "playing mpv", &Usage::peakMB));
    if (!baselinePlayer().empty()) {
        std::printf("baseline: start-up time / minimal %.2f, peak / minimal %.2f, "
                    "playing CPU / mpv %.2f, peak / mpv %.2f\n",
                    ratio("KimboApp baseline", "minimal", &Usage::seconds),
                    ratio("KimboApp baseline", "minimal", &Usage::peakMB),
                    ratio("playing KimboApp baseline", "playing mpv", &Usage::seconds),
                    ratio("playing KimboApp baseline", "playing mpv", &Usage::peakMB));
    }
    return 0;
}
