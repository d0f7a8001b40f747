// The built KimboApp in a greeting folder of its own, under X: shape, pictures, song and exit.
#include "ChildProcess.h"
#include "HostileGreetings.h"
#include "OpenWatch.h"
#include "ScreenChecks.h"
#include "SdlSurfaces.h"
#include "TemporaryFolder.h"
#include "TestSongs.h"
#include "art/PlayerArt.h"
#include "art/PngPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

using kimbo::SurfacePtr;
using kimbo::test::argbAt;
using kimbo::test::bestFrameDifference;
using kimbo::test::ChildProcess;
using kimbo::test::cut;
using kimbo::test::greenTextPixels;
using kimbo::test::infoValue;
using kimbo::test::msSince;
using kimbo::test::runCommand;
using kimbo::test::save;
using kimbo::test::screenshot;

namespace {

namespace fs = std::filesystem;

constexpr int TickMs = 1500;

using Clock = std::chrono::steady_clock;

class KimboAppEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display (make test runs the tests under xvfb-run)";
        const fs::path bin = KIMBO_BIN_DIR;
        for (const auto& entry : fs::directory_iterator(bin)) {
            const std::string name = entry.path().filename().string();
            if (name == "KimboApp" || name.find(".so.") != std::string::npos)
                fs::copy_file(entry.path(), file(name));
        }
        fs::permissions(file("KimboApp"), fs::perms::owner_all);
        kimbo::test::WriteTestSong(file("tune.ogg"), 2, 44100, 2.0);
        writeScript(TickMs, "DejaVu Sans");
        bear = kimbo::PlayerArt::bear(1, SDL_PIXELFORMAT_ARGB8888);
        hug = kimbo::PlayerArt::hug(1, SDL_PIXELFORMAT_ARGB8888);
    }

    std::string file(const std::string& name) const { return greeting.filePath(name); }

    void writeScript(int tick, const std::string& font)
    {
        kimbo::test::WriteFileBytes(
            file("kimbo.script"),
            "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<KimboApp><setup><Font>" + font
                + "</Font><FontSize>14</FontSize><Bold>-1</Bold><FontColor>clLime</"
                  "FontColor><Timer>"
                + std::to_string(tick)
                + "</Timer><Song>tune.ogg</Song><Repeat>0</Repeat></setup><strings>"
                  "<line0>Happy birthday!</line0><line1>Hugs &amp; kisses</line1>"
                  "</strings></KimboApp>\r\n");
    }

    // Starts the program from the other folder, with these changes to the environment.
    void startPlayer(std::vector<std::string> environment)
    {
        environment.insert(environment.begin(), {"SDL_AUDIODRIVER=dummy", "GDK_SCALE=1"});
        player.emplace(std::vector<std::string>{file("KimboApp")}, elsewhere.path(), environment);
        startedAt = Clock::now();
    }

    // The visible report box: the top-level window that bears the program's name. Found by
    // xwininfo, which reads the name in whichever encoding the box's helper wrote it (SDL's own
    // X11 box writes it in one xdotool's search does not read), so the test holds whichever
    // helper shows the box.
    static std::string reportBox()
    {
        std::istringstream tree(runCommand({"xwininfo", "-root", "-children"}));
        for (std::string line; std::getline(tree, line);) {
            if (line.find("\"Loving Kimbo Bear\"") == std::string::npos)
                continue;
            std::istringstream fields(line);
            std::string id;
            fields >> id;
            if (runCommand({"xwininfo", "-id", id}).find("IsViewable") != std::string::npos)
                return id;
        }
        return {};
    }

    // The player's visible top-level windows.
    std::vector<std::string> visibleWindows()
    {
        std::istringstream found(runCommand(
            {"xdotool", "search", "--onlyvisible", "--pid", std::to_string(player->pid())}));
        std::vector<std::string> ids;
        for (std::string id; std::getline(found, id);) {
            if (!id.empty())
                ids.push_back(id);
        }
        return ids;
    }

    // Waits for `found` to give something, for up to `ms`; stops the moment the player ends.
    std::string waitFor(const std::function<std::string()>& found, int ms)
    {
        return kimbo::test::waitFor(*player, found, ms);
    }

    // A visible window of the player `width` pixels wide.
    std::string waitForWindow(int width, int ms = 30000)
    {
        return waitFor(
            [&]() -> std::string {
                for (const std::string& id : visibleWindows()) {
                    if (infoValue(runCommand({"xwininfo", "-id", id}), "Width") == width)
                        return id;
                }
                return {};
            },
            ms);
    }

    // Takes screenshots of the window's place until `seen` holds for one, for up to 4 ticks.
    bool shotUntil(const SDL_Rect& place, SurfacePtr& shot,
                   const std::function<bool(const SDL_Surface&)>& seen)
    {
        return kimbo::test::shotUntil(*player, place, shot, seen, 4 * TickMs, file("shot.png"));
    }

    SDL_Rect placeOf(const std::string& id, int width, int height)
    {
        const std::string info = runCommand({"xwininfo", "-id", id});
        return {infoValue(info, "Absolute upper-left X"), infoValue(info, "Absolute upper-left Y"),
                width, height};
    }

    // A click on the knob ends the program well.
    void clickKnobAndExpectTheEnd(const std::string& id, int scale = 1)
    {
        runCommand({"xdotool", "mousemove", "--window", id, std::to_string(329 * scale),
                    std::to_string(177 * scale), "click", "1"});
        ASSERT_TRUE(player->waitForExit(10000)) << "the knob did not end the program";
        EXPECT_EQ(player->signal(), 0);
        EXPECT_EQ(player->exitCode(), 0) << "window " << id << ": " << player->describe();
    }

    // Plays the greeting to the hug at `scale` and saves the window then as `shotName` beside
    // the build's bin folder.
    void playToTheHug(int scale, const std::string& shotName);

    kimbo::test::TemporaryFolder greeting;
    kimbo::test::TemporaryFolder
        elsewhere; // the current folder: the greeting must not depend on it
    std::optional<ChildProcess> player;
    Clock::time_point startedAt;
    SurfacePtr bear;
    SurfacePtr hug;
};

void KimboAppEndToEnd::playToTheHug(int scale, const std::string& shotName)
{
    // Everything the shots are judged by is made before the program starts, and the shots are
    // read from the X server itself (grab), in milliseconds: the shot that holds the first line
    // is taken while the line is new, not seconds later when the hug may show (the line shows
    // for two ticks before the hug).
    const std::vector<SurfacePtr> bearWindows = kimbo::test::expectedWindows(
        scale, *kimbo::PlayerArt::bear(scale, SDL_PIXELFORMAT_ARGB8888), 5);
    const std::vector<SurfacePtr> hugWindows = kimbo::test::expectedWindows(
        scale, *kimbo::PlayerArt::hug(scale, SDL_PIXELFORMAT_ARGB8888), 3);
    const std::string audio = elsewhere.filePath("audio.raw");
    startPlayer({"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + audio,
                 "GDK_SCALE=" + std::to_string(scale)});
    const int width = 375 * scale;
    const int height = 284 * scale;
    const std::string id = waitForWindow(width);
    ASSERT_FALSE(id.empty()) << "the window never mapped: " << player->describe()
                             << runCommand({"xwininfo", "-root", "-tree"});
    const SDL_Rect place = placeOf(id, width, height);
    SurfacePtr first;
    EXPECT_TRUE(shotUntil(
        place, first,
        [&](const SDL_Surface& w) { return bestFrameDifference(scale, w, bearWindows) < 6.0; }))
        << "no bear in the window; " << player->describe();

    // The first line comes one tick after the window showed, the bear playing beside it: both
    // in the first shot that holds the line.
    SurfacePtr line;
    EXPECT_TRUE(shotUntil(place, line,
                          [&](const SDL_Surface& w) { return greenTextPixels(scale, w) > 50; }))
        << "no line after " << msSince(startedAt) << " ms; " << player->describe();
    const long long lineSeen = msSince(startedAt);
    if (line) {
        EXPECT_LT(bestFrameDifference(scale, *line, bearWindows), 6.0)
            << "no bear beside the line in its first shot, read " << lineSeen
            << " ms after the start"
            << (lineSeen >= 3 * TickMs ? ", when the hug may have begun" : "");
    }

    // Borderless, centred, in the outline of the skin.
    const std::string info = runCommand({"xwininfo", "-id", id, "-shape"});
    EXPECT_EQ(infoValue(info, "Height"), height) << info;
    EXPECT_NE(info.find("Window shape extents:"), std::string::npos) << info;
    const std::string root = runCommand({"xwininfo", "-root"});
    EXPECT_EQ(place.x, (infoValue(root, "Width") - width) / 2);
    EXPECT_EQ(place.y, (infoValue(root, "Height") - height) / 2);
    EXPECT_EQ(runCommand({"xdotool", "getwindowname", id}), "Loving Kimbo Bear\n");

    SurfacePtr hugShot;
    EXPECT_TRUE(shotUntil(
        place, hugShot,
        [&](const SDL_Surface& w) { return bestFrameDifference(scale, w, hugWindows) < 6.0; }))
        << "no hug after " << msSince(startedAt) << " ms; " << player->describe();
    ASSERT_TRUE(hugShot);
    save(*hugShot, (fs::path(KIMBO_BIN_DIR).parent_path() / shotName).string());
    EXPECT_GE(msSince(startedAt), 3 * TickMs);
    EXPECT_GT(bestFrameDifference(scale, *hugShot, bearWindows), 10.0);
    EXPECT_GT(greenTextPixels(scale, *hugShot), 50 * scale * scale);

    // The song went to the sound output whole, from the greeting folder.
    const std::string pcm = kimbo::test::DecodeTestSong(file("tune.ogg"));
    ASSERT_FALSE(pcm.empty());
    const bool played =
        !waitFor(
             [&]() -> std::string {
                 return kimbo::test::ReadFileBytes(audio).find(pcm) != std::string::npos ? "played"
                                                                                         : "";
             },
             10000)
             .empty();
    EXPECT_TRUE(played) << "audio file of " << kimbo::test::ReadFileBytes(audio).size()
                        << " bytes, song of " << pcm.size();

    clickKnobAndExpectTheEnd(id, scale);
}

} // namespace

TEST_F(KimboAppEndToEnd, GreetingPlaysInItsShapedWindowAndTheKnobEndsIt)
{
    playToTheHug(1, "player-hug.png");
}

TEST_F(KimboAppEndToEnd, AtScaleTwoTheWindowIsTwiceTheSize)
{
    playToTheHug(2, "player-hug@2x.png");
}

TEST_F(KimboAppEndToEnd, WithoutASoundDeviceTheErrorShowsOnceAndTheHugStillComes)
{
    writeScript(200, "DejaVu Sans");
    startPlayer({"SDL_AUDIODRIVER=nosuchdriver"});
    // The standard report comes first, as a message box of its own, before the window.
    const std::string box = waitFor(reportBox, 30000);
    ASSERT_FALSE(box.empty()) << "no report box; " << player->describe();
    EXPECT_NE(infoValue(runCommand({"xwininfo", "-id", box}), "Width"), 375) << player->describe();
    runCommand({"xdotool", "windowfocus", "--sync", box, "key", "Return"});

    const std::string id = waitForWindow(375);
    ASSERT_FALSE(id.empty()) << "the window never mapped after the report; " << player->describe();
    SurfacePtr hugShot;
    EXPECT_TRUE(
        shotUntil(placeOf(id, 375, 284), hugShot,
                  [&](const SDL_Surface& w) { return bestFrameDifference(1, w, *hug, 3) < 6.0; }))
        << "no hug without sound; " << player->describe();
    if (hugShot) {
        EXPECT_GT(greenTextPixels(1, *hugShot), 50);
    }
    EXPECT_EQ(visibleWindows(), std::vector<std::string>{id}) << "the error was shown again";
    clickKnobAndExpectTheEnd(id);
}

namespace {

// The processes below `parent`, children first-born to the last generation; a zombie (ended,
// not yet reaped) counts as gone.
std::vector<pid_t> livingDescendants(pid_t parent)
{
    std::vector<std::pair<pid_t, pid_t>> processes; // pid, parent
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
            continue;
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        char state = 0;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (state != 'Z')
            processes.emplace_back(std::stoi(name), ppid);
    }
    std::vector<pid_t> found{parent};
    for (std::size_t i = 0; i < found.size(); ++i) {
        for (const auto& [pid, ppid] : processes) {
            if (ppid == found[i])
                found.push_back(pid);
        }
    }
    found.erase(found.begin());
    return found;
}

bool processGone(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
        return true;
    return line.at(line.rfind(')') + 2) == 'Z';
}

} // namespace

// Whichever way the box is shown (SDL's X11 box in a process of its own, or drawn by the
// player), it goes when the player is ended while it is open.
TEST_F(KimboAppEndToEnd, AReportBoxOpenWhenThePlayerIsEndedGoesWithIt)
{
    startPlayer({"SDL_AUDIODRIVER=nosuchdriver"});
    ASSERT_FALSE(waitFor(reportBox, 30000).empty()) << "no report box; " << player->describe();
    const std::vector<pid_t> helpers = livingDescendants(player->pid());

    player->terminate();
    ASSERT_TRUE(player->waitForExit(5000)) << "SIGTERM did not end the program";
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    const auto allGone = [&] {
        return reportBox().empty() && std::all_of(helpers.begin(), helpers.end(), [](pid_t pid) {
                   return processGone(pid);
               });
    };
    while (!allGone() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(reportBox().empty()) << "the box stayed on the screen";
    for (const pid_t pid : helpers)
        EXPECT_TRUE(processGone(pid)) << "the box's process " << pid << " outlived the player";
}

TEST_F(KimboAppEndToEnd, TerminationRequestEndsTheProgramWhileTheSongPlays)
{
    startPlayer({});
    ASSERT_FALSE(waitForWindow(375).empty()) << "the window never mapped; " << player->describe();
    player->terminate();
    ASSERT_TRUE(player->waitForExit(5000)) << "SIGTERM did not end the program";
}

TEST_F(KimboAppEndToEnd, WithoutADisplayItEndsAtOnceAndSaysWhy)
{
    startPlayer({"DISPLAY=:97", "WAYLAND_DISPLAY"});
    ASSERT_TRUE(player->waitForExit(20000)) << player->describe();
    EXPECT_NE(player->exitCode(), 0);
    EXPECT_EQ(player->signal(), 0);
    EXPECT_NE(player->standardError().find("KimboApp: cannot open the display: "),
              std::string::npos)
        << player->standardError();
}

TEST_F(KimboAppEndToEnd, AFontWithNoMatchFallsBackToTheSansFaceWithOneNote)
{
    writeScript(300, "Kimbo No Such Family");
    startPlayer({});
    const std::string id = waitForWindow(375);
    ASSERT_FALSE(id.empty()) << "the window never mapped; " << player->describe();
    SurfacePtr line;
    EXPECT_TRUE(shotUntil(placeOf(id, 375, 284), line,
                          [](const SDL_Surface& w) { return greenTextPixels(1, w) > 50; }))
        << "no line in the fallback face; " << player->describe();
    clickKnobAndExpectTheEnd(id);
    const std::string notes = player->standardError();
    EXPECT_NE(notes.find("\"Kimbo No Such Family\""), std::string::npos) << notes;
    EXPECT_EQ(std::count(notes.begin(), notes.end(), '\n'), 1) << notes;
}

// Hostile greetings in the real program: it maps its window, opens nothing outside its folder
// and ends at the knob.
class HostileAppEndToEnd : public KimboAppEndToEnd,
                           public ::testing::WithParamInterface<HostileGreeting>
{
};

TEST_P(HostileAppEndToEnd, MapsItsWindowAndEndsAtTheKnob)
{
    kimbo::test::TemporaryFolder outside;
    const HostileFolders folders{greeting.path(), outside.path()};
    makeOutside(folders);
    fs::remove(file("kimbo.script"));
    GetParam().make(folders);
    OpenWatch watch(folders.outside);
    startPlayer({});
    // A hang guard, not a speed test: generous for a machine busy with other tests.
    const std::string id = waitForWindow(375, 30000);
    ASSERT_FALSE(id.empty()) << "the window never mapped; " << player->describe();
    // The first line is drawn: the text band changes (a line too large to be seen leaves it as
    // it is, and the wait ends at its bound). Below the bear's place, which animates.
    const SDL_Rect place = placeOf(id, 375, 284);
    const SurfacePtr before = cut(*screenshot(file("before.png")), place);
    SurfacePtr line;
    shotUntil(place, line, [&](const SDL_Surface& now) {
        for (int y = 242; y < 270; ++y)
            for (int x = 32; x < 300; ++x)
                if (argbAt(now, x, y) != argbAt(*before, x, y))
                    return true;
        return false;
    });
    EXPECT_TRUE(player->running()) << player->describe();
    clickKnobAndExpectTheEnd(id);
    EXPECT_EQ(watch.Opened(), "") << "the player opened files outside its folder";
}

INSTANTIATE_TEST_SUITE_P(Corpus, HostileAppEndToEnd,
                         ::testing::ValuesIn(hostileGreetingsForTheProgram()),
                         [](const auto& info) { return info.param.name; });
