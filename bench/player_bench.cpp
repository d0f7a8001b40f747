// Benchmarks of KimboApp: start-up to the mapped window and its peak memory beside a minimal SDL
// shaped window and a minimal Qt frameless window; the Windows player's start-up under Wine
// beside the same minimal window built for Windows; the CPU and memory of a whole greeting per
// second of song beside a minimal SDL player of the same song and mpv; the greeting folder's
// size for each system. With KIMBO_BENCH_BASELINE naming another KimboApp (an earlier build), that
// one is measured too, and with KIMBO_BENCH_BASELINE_EXE another KimboApp.exe under Wine. Medians
// of the runs are compared.
#include "GreetingFolder.h"
#include "TestSongs.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>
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
        return waitForMap([&](Window window) { return ownerOf(window) == pid; }, started, 10);
    }

    // Seconds until a window `width` pixels wide mapped, whichever process made it (Wine's
    // programs are not the process started), or a negative value after `seconds` without it.
    double waitForMapOfWidth(int width, Clock::time_point started, int seconds)
    {
        // The width as the server announced it: Wine's short-lived windows may be gone by the
        // time a question about them would reach the server.
        return waitForMap([&](Window window) { return m_widths[window] == width; }, started,
                          seconds);
    }

private:
    double waitForMap(const std::function<bool(Window)>& isIt, Clock::time_point started,
                      int seconds)
    {
        const auto deadline = started + std::chrono::seconds(seconds);
        while (Clock::now() < deadline) {
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == CreateNotify)
                    m_widths[event.xcreatewindow.window] = event.xcreatewindow.width;
                else if (event.type == ConfigureNotify)
                    m_widths[event.xconfigure.window] = event.xconfigure.width;
                else if (event.type == MapNotify && isIt(event.xmap.window))
                    return std::chrono::duration<double>(Clock::now() - started).count();
            }
            pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
            poll(&fd, 1, 50);
        }
        return -1;
    }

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
    std::map<Window, int> m_widths; // of the top-level windows created since
};

// A greeting folder with the built player, its codec libraries, a script and a song.
class BenchGreeting
{
public:
    // `player` is the program to copy in (a Windows one when its name ends in .exe); empty: the
    // ones built here.
    BenchGreeting(double songSeconds, int lines, int tickMs, const fs::path& player = {})
    {
        char pattern[] = "/tmp/kimbo-bench-XXXXXX";
        m_dir = mkdtemp(pattern);
        const fs::path bin = KIMBO_BIN_DIR;
        for (const auto& file : kimbo::GreetingFolder::shippedFiles())
            fs::copy_file(bin / file.source, m_dir / file.target);
        if (!player.empty()) {
            const auto system = player.extension() == ".exe"
                ? kimbo::GreetingFolder::System::Windows
                : kimbo::GreetingFolder::System::Linux;
            fs::copy_file(player, m_dir / kimbo::GreetingFolder::playerProgram(system).target,
                          fs::copy_options::overwrite_existing);
        }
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
// No session bus is started for any of them.
const std::vector<std::string> ProgramEnv = {"QT_QPA_PLATFORM=xcb", "SDL_AUDIODRIVER=disk",
                                             "SDL_DISKAUDIOFILE=/dev/null",
                                             "DBUS_SESSION_BUS_ADDRESS=disabled:"};

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// What each benchmark measured, for the ratios at the end: peak memory and seconds (to the
// mapped window for start-up, of CPU for playing).
std::map<std::string, Usage> results;

// A KimboApp built elsewhere (an earlier version) to measure beside this one, from the
// environment variable KIMBO_BENCH_BASELINE, or KIMBO_BENCH_BASELINE_EXE for the Windows player;
// empty when none is named.
fs::path baselinePlayer(const char* variable = "KIMBO_BENCH_BASELINE")
{
    const char* path = std::getenv(variable);
    return path ? fs::path(path) : fs::path();
}

// The programs whose start-up is measured side by side: each round starts every one of them
// once, in an order that turns with the round, so that whatever else the machine does weighs
// on all of them alike.
struct StartUpProgram
{
    std::string name;
    std::vector<std::string> command; // empty: the greeting's own KimboApp
    std::vector<double> toMaps;
    std::vector<double> peaks;
};

std::vector<StartUpProgram> startUpPrograms()
{
    const fs::path bench = KIMBO_BENCH_DIR;
    std::vector<StartUpProgram> programs = {
        {"minimal SDL", {(bench / "player_minimal_sdl_window").string()}, {}, {}},
        {"minimal Qt", {(bench / "player_minimal_window").string()}, {}, {}},
        {"KimboApp", {}, {}, {}},
    };
    if (!baselinePlayer().empty())
        programs.push_back({"KimboApp baseline", {}, {}, {}});
    return programs;
}

void BM_StartUpSideBySide(benchmark::State& state)
{
    MapWaiter waiter;
    if (!waiter.ok()) {
        state.SkipWithError("needs an X display: run under xvfb-run");
        return;
    }
    BenchGreeting greeting(StartupSongSeconds, 5, 1500);
    std::unique_ptr<BenchGreeting> baseline;
    if (!baselinePlayer().empty())
        baseline = std::make_unique<BenchGreeting>(StartupSongSeconds, 5, 1500, baselinePlayer());
    std::vector<StartUpProgram> programs = startUpPrograms();
    std::size_t round = 0;
    for (auto _ : state) {
        double kimboToMap = 0;
        for (std::size_t i = 0; i < programs.size(); ++i) {
            StartUpProgram& program = programs[(i + round) % programs.size()];
            const fs::path& folder =
                program.name == "KimboApp baseline" ? baseline->dir() : greeting.dir();
            const std::vector<std::string> command = program.command.empty()
                ? std::vector<std::string>{(folder / "KimboApp").string()}
                : program.command;
            const auto started = Clock::now();
            Child child(command, ProgramEnv, folder);
            const double toMap = waiter.waitForMap(child.pid(), started);
            if (toMap < 0) {
                state.SkipWithError(("the window of " + program.name + " never mapped").c_str());
                return;
            }
            program.toMaps.push_back(toMap);
            if (program.name == "KimboApp")
                kimboToMap = toMap;
            // Half a second of running counts towards the peak: the song has started by then.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            program.peaks.push_back(child.wait(true).peakMB);
        }
        state.SetIterationTime(kimboToMap);
        ++round;
    }
    for (const StartUpProgram& program : programs) {
        std::string key = program.name;
        std::replace(key.begin(), key.end(), ' ', '_');
        state.counters[key + "_to_map_ms"] = 1000.0 * median(program.toMaps);
        state.counters[key + "_peak_MB"] = median(program.peaks);
        results[program.name] = {median(program.peaks), median(program.toMaps)};
    }
}

// Wine with a prefix of its own whose server stays up between the runs (a warm wineserver),
// ended with the benchmark.
class WinePrefix
{
public:
    WinePrefix()
    {
        char pattern[] = "/tmp/kimbo-bench-wine-XXXXXX";
        m_dir = mkdtemp(pattern);
        Child({"wine", "wineboot", "--init"}, environment(), m_dir).wait();
        m_server = std::make_unique<Child>(
            std::vector<std::string>{"wineserver", "--persistent", "--foreground"}, environment(),
            m_dir);
    }
    ~WinePrefix()
    {
        Child({"wineserver", "--kill"}, environment(), m_dir).wait();
        m_server.reset();
        fs::remove_all(m_dir);
    }
    WinePrefix(const WinePrefix&) = delete;
    WinePrefix& operator=(const WinePrefix&) = delete;

    std::vector<std::string> environment() const
    {
        std::vector<std::string> env = ProgramEnv;
        env.insert(
            env.end(),
            {"WINEPREFIX=" + m_dir.string(), "WINEDEBUG=-all", "WINEDLLOVERRIDES=mscoree,mshtml="});
        return env;
    }

private:
    fs::path m_dir;
    std::unique_ptr<Child> m_server;
};

// KimboApp.exe and the minimal SDL window for Windows, started by turns under one warm Wine.
void BM_WineStartUpSideBySide(benchmark::State& state)
{
    MapWaiter waiter;
    if (!waiter.ok()) {
        state.SkipWithError("needs an X display: run under xvfb-run");
        return;
    }
    BenchGreeting greeting(StartupSongSeconds, 5, 1500);
    WinePrefix wine;
    std::vector<std::pair<std::string, fs::path>> programs = {
        {"Wine minimal SDL",
         fs::path(KIMBO_BENCH_DIR) / "windows" / "player_minimal_sdl_window.exe"},
        {"Wine KimboApp", greeting.dir() / "KimboApp.exe"},
    };
    std::unique_ptr<BenchGreeting> baseline;
    if (const fs::path player = baselinePlayer("KIMBO_BENCH_BASELINE_EXE"); !player.empty()) {
        baseline = std::make_unique<BenchGreeting>(StartupSongSeconds, 5, 1500, player);
        programs.emplace_back("Wine KimboApp baseline", baseline->dir() / "KimboApp.exe");
    }
    // Seconds from the start to the mapped window, negative when it never mapped.
    const auto run = [&](const fs::path& program, int seconds) {
        const auto started = Clock::now();
        Child child({"wine", program.string()}, wine.environment(), program.parent_path());
        const double toMap = waiter.waitForMapOfWidth(375, started, seconds);
        child.wait(true);
        return toMap;
    };
    // The first runs warm Wine's server and caches, and are not counted.
    for (const auto& [name, program] : programs) {
        if (run(program, 120) < 0 || run(program, 60) < 0) {
            state.SkipWithError(("the window of " + name + " never mapped").c_str());
            return;
        }
    }
    std::vector<std::vector<double>> toMaps(programs.size());
    std::size_t round = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < programs.size(); ++i) {
            const std::size_t n = (i + round) % programs.size();
            const double toMap = run(programs[n].second, 60);
            if (toMap < 0) {
                state.SkipWithError(
                    ("the window of " + programs[n].first + " never mapped").c_str());
                return;
            }
            toMaps[n].push_back(toMap);
        }
        state.SetIterationTime(toMaps[1].back()); // KimboApp's
        ++round;
    }
    for (std::size_t n = 0; n < programs.size(); ++n) {
        std::string key = programs[n].first;
        std::replace(key.begin(), key.end(), ' ', '_');
        state.counters[key + "_to_map_ms"] = 1000.0 * median(toMaps[n]);
        results[programs[n].first] = {0, median(toMaps[n])};
    }
}

enum class Player
{
    Kimbo,
    MinimalSdl,
    Mpv
};

void playing(benchmark::State& state, const std::string& name, Player which,
             const fs::path& player = {})
{
    if (which != Player::Mpv && std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("needs an X display: run under xvfb-run");
        return;
    }
    BenchGreeting greeting(PlayingSongSeconds, 8, 1000, player);
    Usage usage;
    for (auto _ : state) {
        const auto started = Clock::now();
        if (which == Player::Mpv) {
            Child child({"mpv", "--no-video", "--ao=null", "--no-config", "tune.ogg"}, {},
                        greeting.dir());
            usage = child.wait();
        } else if (which == Player::MinimalSdl) {
            Child child({(fs::path(KIMBO_BENCH_DIR) / "music_play_minimal").string(), "tune.ogg"},
                        ProgramEnv, greeting.dir());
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
    playing(state, "playing KimboApp", Player::Kimbo);
}

void BM_PlayingMinimalSdl(benchmark::State& state)
{
    playing(state, "playing minimal SDL", Player::MinimalSdl);
}

void BM_PlayingMpv(benchmark::State& state)
{
    playing(state, "playing mpv", Player::Mpv);
}

void BM_PlayingKimboAppBaseline(benchmark::State& state)
{
    playing(state, "playing KimboApp baseline", Player::Kimbo, baselinePlayer());
}

} // namespace

BENCHMARK(BM_StartUpSideBySide)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WineStartUpSideBySide)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayingMinimalSdl)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayingMpv)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayingKimboApp)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (!baselinePlayer().empty()) {
        benchmark::RegisterBenchmark("BM_PlayingKimboAppBaseline", BM_PlayingKimboAppBaseline)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto ratio = [](const char* a, const char* b, double Usage::*field) {
        const auto x = results.find(a);
        const auto y = results.find(b);
        return x != results.end() && y != results.end() && y->second.*field > 0
            ? x->second.*field / y->second.*field
            : 0.0;
    };
    const auto line = [&](const char* what, const char* a, const char* b, double Usage::*field,
                          double goal) {
        const double r = ratio(a, b, field);
        std::printf("%-44s %5.2f (goal <= %.2f)%s\n", what, r, goal, r > goal ? "  NOT MET" : "");
    };
    line("start-up time  KimboApp / minimal SDL window", "KimboApp", "minimal SDL", &Usage::seconds,
         1.15);
    line("start-up time  KimboApp / minimal Qt window", "KimboApp", "minimal Qt", &Usage::seconds,
         0.80);
    line("start-up peak  KimboApp / minimal SDL window", "KimboApp", "minimal SDL", &Usage::peakMB,
         1.50);
    line("start-up peak  KimboApp / minimal Qt window", "KimboApp", "minimal Qt", &Usage::peakMB,
         0.60);
    line("playing CPU    KimboApp / minimal SDL player", "playing KimboApp", "playing minimal SDL",
         &Usage::seconds, 1.50);
    line("playing CPU    KimboApp / mpv", "playing KimboApp", "playing mpv", &Usage::seconds, 0.20);
    line("playing peak   KimboApp / mpv", "playing KimboApp", "playing mpv", &Usage::peakMB, 0.25);
    line("Wine start-up  KimboApp / minimal SDL window", "Wine KimboApp", "Wine minimal SDL",
         &Usage::seconds, 1.15);
    // The greeting folder as the friend receives it, without the song: each system's files,
    // one by one, in MB of 1,048,576 bytes.
    constexpr double MB = 1024.0 * 1024.0;
    for (const auto& [system, name, goal] :
         {std::tuple{kimbo::GreetingFolder::System::Linux, "greeting folder's Linux files", 3.0},
          std::tuple{kimbo::GreetingFolder::System::Windows, "greeting folder's Windows files",
                     4.0}}) {
        std::uintmax_t folderBytes = 0;
        for (const auto& file : kimbo::GreetingFolder::shippedFiles()) {
            if (file.system != system)
                continue;
            const std::uintmax_t bytes = fs::file_size(fs::path(KIMBO_BIN_DIR) / file.source);
            std::printf("  %-42s %10ju bytes\n", file.target.c_str(), bytes);
            folderBytes += bytes;
        }
        std::printf("%-44s %5.2f MB, %ju bytes (goal <= %.0f MB, %.0f bytes)%s\n", name,
                    double(folderBytes) / MB, folderBytes, goal, goal * MB,
                    double(folderBytes) > goal * MB ? "  NOT MET" : "");
    }
    if (!baselinePlayer().empty()) {
        std::printf("baseline: start-up time / minimal SDL %.2f, peak / minimal SDL %.2f, "
                    "playing CPU / mpv %.2f, peak / mpv %.2f\n",
                    ratio("KimboApp baseline", "minimal SDL", &Usage::seconds),
                    ratio("KimboApp baseline", "minimal SDL", &Usage::peakMB),
                    ratio("playing KimboApp baseline", "playing mpv", &Usage::seconds),
                    ratio("playing KimboApp baseline", "playing mpv", &Usage::peakMB));
    }
    if (!baselinePlayer("KIMBO_BENCH_BASELINE_EXE").empty()) {
        std::printf("baseline: Wine start-up time / minimal SDL %.2f\n",
                    ratio("Wine KimboApp baseline", "Wine minimal SDL", &Usage::seconds));
    }
    return 0;
}
