// The Windows maker's start-up under Wine: seconds from the start of KimboMaker.exe to its mapped
// window, beside a minimal Qt Widgets window of the same size built with the same Qt, both run
// from one copy of the installed folder, by turns, under one warm Wine; medians compared. Also
// the setup program's size. Run under an X display (xvfb-run).
#include "ChildProcess.h"
#include "TemporaryFolder.h"

#include <X11/Xlib.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <poll.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using kimbo::test::ChildProcess;
using kimbo::test::TemporaryFolder;

namespace {

constexpr int WindowWidth = 616; // the maker's, and the minimal window's

std::map<std::string, double> results; // the median seconds to the mapped window

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Seconds until a top-level window `WindowWidth` pixels wide maps, whichever process made it
// (Wine's programs are not the process started); negative after `seconds` without it.
class MapWaiter
{
public:
    MapWaiter()
        : m_display(XOpenDisplay(nullptr))
    {
        if (m_display) {
            XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
            XSync(m_display, False);
        }
    }
    ~MapWaiter()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    MapWaiter(const MapWaiter&) = delete;
    MapWaiter& operator=(const MapWaiter&) = delete;

    bool ok() const { return m_display != nullptr; }

    double waitForMap(Clock::time_point started, int seconds)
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
                else if (event.type == MapNotify && m_widths[event.xmap.window] == WindowWidth)
                    return std::chrono::duration<double>(Clock::now() - started).count();
            }
            pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
            poll(&fd, 1, 20);
        }
        return -1;
    }

private:
    Display* m_display = nullptr;
    std::map<Window, int> m_widths;
};

void BM_WineMakerStartUpSideBySide(benchmark::State& state)
{
    MapWaiter waiter;
    if (!waiter.ok()) {
        state.SkipWithError("needs an X display: run under xvfb-run");
        return;
    }
    // The installed folder, with the minimal window beside the maker.
    TemporaryFolder folder;
    fs::copy(KIMBO_WINDOWS_SETUP_FOLDER, folder.path(), fs::copy_options::recursive);
    fs::copy_file(KIMBO_MINIMAL_QT_WINDOW, folder.filePath("maker_minimal_qt_window.exe"));
    TemporaryFolder prefix;
    const std::vector<std::string> env{"WINEPREFIX=" + prefix.path(), "WINEDEBUG=-all",
                                       "WINEDLLOVERRIDES=mscoree,mshtml=;winemenubuilder.exe=d",
                                       "SDL_AUDIODRIVER=dummy"};
    ChildProcess({KIMBO_WINE, "wineboot", "--init"}, folder.path(), env).waitForExit(300000);
    ChildProcess server({KIMBO_WINESERVER, "--persistent", "--foreground"}, folder.path(), env);

    const std::vector<std::pair<std::string, std::string>> programs{
        {"minimal Qt window", folder.filePath("maker_minimal_qt_window.exe")},
        {"KimboMaker", folder.filePath("KimboMaker.exe")}};
    const auto run = [&](const std::string& program, int seconds) {
        const auto started = Clock::now();
        ChildProcess child({KIMBO_WINE, program}, folder.path(), env);
        const double toMap = waiter.waitForMap(started, seconds);
        child.kill();
        return toMap;
    };
    // The first runs warm Wine's server and the file caches, and are not counted.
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
                state.SkipWithError(("the window of " + programs[n].first + " never mapped").c_str());
                return;
            }
            toMaps[n].push_back(toMap);
        }
        state.SetIterationTime(toMaps[1].back());
        ++round;
    }
    for (std::size_t n = 0; n < programs.size(); ++n) {
        results[programs[n].first] = median(toMaps[n]);
        std::string key = programs[n].first;
        std::replace(key.begin(), key.end(), ' ', '_');
        state.counters[key + "_to_map_ms"] = 1000.0 * results[programs[n].first];
    }
    ChildProcess({KIMBO_WINESERVER, "--kill"}, folder.path(), env).waitForExit(30000);
}

} // namespace

BENCHMARK(BM_WineMakerStartUpSideBySide)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double maker = results["KimboMaker"];
    const double minimal = results["minimal Qt window"];
    const double ratio = minimal > 0 ? maker / minimal : 0;
    std::printf("%-44s %5.2f (goal <= 1.30)%s\n", "Wine start-up  KimboMaker / minimal Qt window",
                ratio, ratio > 1.3 ? "  NOT MET" : "");
    const double setupMB = double(fs::file_size(KIMBO_WINDOWS_SETUP)) / 1e6;
    std::printf("%-44s %5.2f MB (goal <= 25 MB)%s\n", "setup program", setupMB,
                setupMB > 25 ? "  NOT MET" : "");
    return 0;
}
