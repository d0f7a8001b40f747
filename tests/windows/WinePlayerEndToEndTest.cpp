// The Windows player in a greeting folder made by the maker's folder code, run by Wine on the X
// display in a Wine prefix of the test's own: shape, pictures, song and exit.
#include "ChildProcess.h"
#include "GreetingFolder.h"
#include "GreetingSettings.h"
#include "art/HintFace.h"
#include "window/HintTexts.h"
#include "LineOnSkin.h"
#include "art/PlayerArt.h"
#include "ScreenChecks.h"
#include "ScriptDocument.h"
#include "ScriptLines.h"
#include "SdlSurfaces.h"
#include "art/SkinShape.h"
#include "TemporaryFolder.h"
#include "TestSongs.h"
#include "greeting/GreetingWriter.h"

#include <gtest/gtest.h>

#include <QString>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <vector>

using namespace kimbo;
using namespace kimbo::test;

namespace {

namespace fs = std::filesystem;

constexpr int TickMs = 1500;
// Wine's first start in a new prefix lays out a whole Windows folder tree: seconds, and many on
// a busy machine. A hang guard, not a speed goal.
constexpr int WineStartMs = 240000;

using Clock = std::chrono::steady_clock;

// Pixels in `picture` of what the window draws beyond the skin's outline: the key colour
// (magenta, within the outline's tolerance) and the window's own background, light grey.
int fringePixels(const SDL_Surface& picture)
{
    int count = 0;
    for (int y = 0; y < picture.h; ++y) {
        for (int x = 0; x < picture.w; ++x) {
            const std::uint32_t p = argbAt(picture, x, y) & 0xFFFFFF;
            const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
            count += (r >= 0xFF - 0x10 && g <= 0x10 && b >= 0xFF - 0x10) || p == 0xF0F0F0;
        }
    }
    return count;
}

// Where `song`'s samples start in `written`, each 16-bit sample within one step of the song's
// own; nothing when they are not there whole.
std::optional<std::size_t> findWithinOneStep(const std::string& written, const std::string& song)
{
    const auto sample = [](const std::string& bytes, std::size_t at) {
        return int(std::int16_t(std::uint16_t(std::uint8_t(bytes[at]))
                                | std::uint16_t(std::uint8_t(bytes[at + 1])) << 8));
    };
    if (song.empty() || written.size() < song.size())
        return std::nullopt;
    for (std::size_t start = 0; start + song.size() <= written.size(); start += 2) {
        std::size_t at = 0;
        while (at < song.size() && std::abs(sample(written, start + at) - sample(song, at)) <= 1)
            at += 2;
        if (at >= song.size())
            return start;
    }
    return std::nullopt;
}

// How alike the hint's ink in `window` (its box found by the box's pale yellow) and the Linux
// player's drawing of `text` are: the smaller of the shares of each one's dark pixels that lie
// within a pixel of the other's, at the best of a few small shifts (the Windows font engine
// places and hints glyphs its own way). -1 when no box shows; `box` is where it was found.
double hintLikeness(const SDL_Surface& window, const std::string& text, SDL_Rect& box)
{
    int left = window.w, top = window.h, right = -1, bottom = -1;
    for (int y = 0; y < window.h; ++y)
        for (int x = 0; x < window.w; ++x) {
            if ((argbAt(window, x, y) & 0xFFFFFF) == 0xFFFFE1) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    if (right < 0)
        return -1;
    box = {left - 1, top - 1, right - left + 3, bottom - top + 3}; // with its border
    HintFace face;
    const SurfacePtr drawn = face.draw(text, {0, 0, 0, 255}, 9, 1);
    const SurfacePtr expected(SDL_ConvertSurfaceFormat(drawn.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    const auto shown = [&](int x, int y) {
        return x > box.x && y > box.y && x < box.x + box.w - 1 && y < box.y + box.h - 1
            && (argbAt(window, x, y) >> 16 & 0xFF) < 128;
    };
    const auto ink = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < expected->w && y < expected->h
            && (argbAt(*expected, x, y) >> 24) >= 128;
    };
    const auto near = [](const auto& mask, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (mask(x + dx, y + dy))
                    return true;
        return false;
    };
    double best = 0;
    for (int oy = -2; oy <= 2; ++oy)
        for (int ox = -2; ox <= 2; ++ox) {
            const int atX = box.x + 3 + ox;
            const int atY = box.y + 3 + oy;
            int shownCount = 0, shownNear = 0, inkCount = 0, inkNear = 0;
            for (int y = box.y; y < box.y + box.h; ++y)
                for (int x = box.x; x < box.x + box.w; ++x) {
                    if (shown(x, y)) {
                        ++shownCount;
                        shownNear += near(ink, x - atX, y - atY);
                    }
                    if (ink(x - atX, y - atY)) {
                        ++inkCount;
                        inkNear += near(shown, x, y);
                    }
                }
            if (shownCount > 0 && inkCount > 0)
                best = std::max(
                    best, std::min(double(shownNear) / shownCount, double(inkNear) / inkCount));
        }
    return best;
}

class WinePlayerEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display (make test runs the tests under xvfb-run)";
        // The prefix is made and Wine's server started once, before the clock of any wait.
        const auto start = Clock::now();
        ChildProcess boot({KIMBO_WINE, "wineboot", "--init"}, elsewhere.path(), environment());
        ASSERT_TRUE(boot.waitForExit(WineStartMs))
            << "Wine made no prefix in " << msSince(start) << " ms; " << boot.describe();
        ASSERT_TRUE(fs::is_directory(prefix.filePath("drive_c/windows"))) << boot.describe();
    }

    void TearDown() override
    {
        player.reset();
        // Wine's server and whatever it still runs for the prefix end with the test.
        ChildProcess stop({KIMBO_WINESERVER, "--kill"}, elsewhere.path(), environment());
        stop.waitForExit(30000);
    }

    // Wine's environment: the test's prefix, no debug output, no offer to install .NET or a
    // browser engine, and the sound through SDL's disk driver into the current folder.
    std::vector<std::string> environment() const
    {
        return {"WINEPREFIX=" + prefix.path(), "WINEDEBUG=-all",
                "WINEDLLOVERRIDES=mscoree,mshtml=", "SDL_AUDIODRIVER=disk",
                "SDL_DISKAUDIOFILE=audio.raw"};
    }

    // The greeting as Make Message lays it out, from the build's program folder: `lines` in
    // bold DejaVu Sans 14 of `color` ($00BBGGRR), the faces that draw them carried.
    void makeGreeting(const std::vector<std::string>& lines, Color color)
    {
        fs::create_directory(fs::path(folder()));
        WriteTestSong(elsewhere.filePath("tune.ogg"), 2, 44100, 2.0);
        GreetingSettings settings;
        settings.fontName = "DejaVu Sans";
        settings.fontSize = 14;
        settings.bold = true;
        settings.fontColor = color;
        settings.timer = TickMs;
        settings.songName = "tune.ogg";
        settings.lines = lines;
        ScriptDocument script;
        const WrittenGreeting written =
            writeGreeting(script, settings, QString::fromStdString(KIMBO_BIN_DIR),
                          QString::fromStdString(elsewhere.filePath("tune.ogg")),
                          QString::fromStdString(folder()));
        ASSERT_TRUE(written.failures.isEmpty()) << written.failures.join('\n').toStdString();
        const GreetingFolder::ShippedFile& program =
            GreetingFolder::playerProgram(GreetingFolder::System::Windows);
        ASSERT_TRUE(fs::is_regular_file(inGreeting(program.target)));
        fs::remove(elsewhere.filePath("tune.ogg"));
    }

    // Starts KimboApp.exe by its path, from the other folder.
    void startPlayer()
    {
        const std::string program =
            inGreeting(GreetingFolder::playerProgram(GreetingFolder::System::Windows).target);
        player.emplace(std::vector<std::string>{KIMBO_WINE, program}, elsewhere.path(),
                       environment());
        startedAt = Clock::now();
    }

    // Waits for `found` to give something, for up to `ms`; stops the moment the player ends.
    std::string waitFor(const std::function<std::string()>& found, int ms)
    {
        return kimbo::test::waitFor(*player, found, ms);
    }

    // The visible window of the title's name `width` pixels wide.
    std::string waitForWindow(int width, int ms)
    {
        return waitFor(
            [&]() -> std::string {
                std::istringstream found(runCommand(
                    {"xdotool", "search", "--onlyvisible", "--name", "^Loving Kimbo Bear$"}));
                for (std::string id; std::getline(found, id);) {
                    if (!id.empty()
                        && infoValue(runCommand({"xwininfo", "-id", id}), "Width") == width)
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
        return kimbo::test::shotUntil(*player, place, shot, seen, 4 * TickMs,
                                      elsewhere.filePath("shot.png"));
    }

    // The greeting's folder, by a name beyond ASCII: Windows holds it in wide characters.
    std::string folder() const { return greeting.filePath("Grüße für Anna"); }
    std::string inGreeting(const std::string& name) const { return folder() + "/" + name; }

    TemporaryFolder prefix;
    TemporaryFolder greeting;
    TemporaryFolder elsewhere; // the current folder: the greeting must not depend on it
    std::optional<ChildProcess> player;
    Clock::time_point startedAt;
};

TEST_F(WinePlayerEndToEnd, GreetingPlaysInItsShapedWindowWithItsSongAndTheKnobEndsIt)
{
    ASSERT_NO_FATAL_FAILURE(makeGreeting({"Happy birthday!", "Hugs & kisses"}, 0x0000FF00)); // lime
    // The pointer rests where the knob will be in the centred window: its hint shows from the
    // start, in the program's own face.
    const std::string root = runCommand({"xwininfo", "-root"});
    runCommand({"xdotool", "mousemove", std::to_string((infoValue(root, "Width") - 375) / 2 + 329),
                std::to_string((infoValue(root, "Height") - 284) / 2 + 177)});
    startPlayer();
    const std::string id = waitForWindow(375, WineStartMs);
    ASSERT_FALSE(id.empty()) << "the window never mapped: " << player->describe()
                             << runCommand({"xwininfo", "-root", "-tree"});

    // Borderless and cut to the skin: the X window is the skin's size and carries a shape.
    const std::string info = runCommand({"xwininfo", "-id", id, "-shape"});
    EXPECT_EQ(infoValue(info, "Height"), 284) << info;
    EXPECT_NE(info.find("Window shape extents:"), std::string::npos) << info;
    const SDL_Rect place{infoValue(info, "Absolute upper-left X"),
                         infoValue(info, "Absolute upper-left Y"), 375, 284};

    const SurfacePtr bear = PlayerArt::bear(1, SDL_PIXELFORMAT_ARGB8888);
    const SurfacePtr hug = PlayerArt::hug(1, SDL_PIXELFORMAT_ARGB8888);
    SurfacePtr first;
    EXPECT_TRUE(
        shotUntil(place, first,
                  [&](const SDL_Surface& w) { return bestFrameDifference(1, w, *bear, 5) < 6.0; }))
        << "no bear in the window; " << player->describe();

    // The first line one tick after the window showed, in the carried font; the hug one tick
    // after the last line.
    SurfacePtr line;
    EXPECT_TRUE(
        shotUntil(place, line, [](const SDL_Surface& w) { return greenTextPixels(1, w) > 50; }))
        << "no line after " << msSince(startedAt) << " ms; " << player->describe();
    SurfacePtr hugShot;
    EXPECT_TRUE(
        shotUntil(place, hugShot,
                  [&](const SDL_Surface& w) { return bestFrameDifference(1, w, *hug, 3) < 6.0; }))
        << "no hug after " << msSince(startedAt) << " ms; " << player->describe();
    ASSERT_TRUE(hugShot);
    save(*hugShot, (fs::path(KIMBO_BIN_DIR).parent_path() / "windows-player-hug.png").string());
    EXPECT_GT(greenTextPixels(1, *hugShot), 50);

    // The knob's hint, drawn from the program's own face as the Linux player draws it (not
    // boxes), lies inside the window's outline.
    SDL_Rect box{};
    const double likeness = hintLikeness(*hugShot, std::string(HintTexts::Exit), box);
    EXPECT_GT(likeness, 0.9) << "a likeness of " << likeness;
    const SurfacePtr skin = PlayerArt::skin(1, SDL_PIXELFORMAT_ARGB8888);
    const SkinRegion outline = regionFromBitmap(*skin, keyColorOf(*skin), SkinTolerance);
    int outside = 0;
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x)
            outside += !outline.contains(x, y);
    EXPECT_EQ(outside, 0);

    // Along the cut edges the skin goes on: nothing of the key colour or the window's background
    // shows in the window and a margin around it (the screen's black outside the outline).
    const SDL_Rect around{place.x - 2, place.y - 2, place.w + 4, place.h + 4};
    SurfacePtr framed = cut(*screenshot(elsewhere.filePath("framed.png")), around);
    EXPECT_EQ(fringePixels(*framed), 0);

    // The song went to the sound output whole, from the greeting folder, each sample within
    // one step of the decoder's on Linux.
    const std::string pcm = DecodeTestSong(inGreeting("tune.ogg"));
    ASSERT_FALSE(pcm.empty());
    const std::string audio = elsewhere.filePath("audio.raw");
    const bool played =
        !waitFor(
             [&]() -> std::string {
                 return findWithinOneStep(ReadFileBytes(audio), pcm) ? "played" : "";
             },
             20000)
             .empty();
    EXPECT_TRUE(played) << "audio file of " << ReadFileBytes(audio).size() << " bytes, song of "
                        << pcm.size();

    // A click on the knob ends the program well.
    runCommand({"xdotool", "mousemove", "--window", id, "329", "177", "click", "1"});
    ASSERT_TRUE(player->waitForExit(30000)) << "the knob did not end the program";
    EXPECT_EQ(player->exitCode(), 0) << player->describe();
}

// The table's lines in one greeting, one a tick, each shown by the Windows player as the Linux
// player draws it from the faces the greeting carries: its ink where the Linux label's is, its
// bounds within two pixels. The lines' screenshots are kept beside the Linux drawings in
// script-lines/ of the build folder.
TEST_F(WinePlayerEndToEnd, TheTablesLinesLookAsTheLinuxPlayerDrawsThem)
{
    std::vector<std::string> texts;
    for (const ScriptLine& line : kScriptLines)
        texts.push_back(line.text);
    ASSERT_NO_FATAL_FAILURE(makeGreeting(texts, 0x00FFFFFF)); // white
    const fs::path kept = fs::path(KIMBO_BIN_DIR).parent_path() / "script-lines";
    fs::create_directories(kept);

    // The Linux player's drawings of the lines, from the greeting's own faces; the band below
    // the bear's place, where the line's ink can reach.
    const SurfacePtr skin = PlayerArt::skin(1, SDL_PIXELFORMAT_ARGB8888);
    const SDL_Rect band{0, 228, 375, 284 - 228};
    std::vector<Ink> expected;
    for (const ScriptLine& line : kScriptLines) {
        const SurfacePtr drawn = lineOnSkin(folder(), line.text, {255, 255, 255, 255});
        save(*drawn, (kept / ("linux-" + std::string(line.name) + ".png")).string());
        expected.push_back(inkOf(*drawn, *skin, band));
    }

    // Away from the knobs, whose hints would cover the line.
    runCommand({"xdotool", "mousemove", "0", "0"});
    startPlayer();
    const std::string id = waitForWindow(375, WineStartMs);
    ASSERT_FALSE(id.empty()) << "the window never mapped: " << player->describe();
    const std::string info = runCommand({"xwininfo", "-id", id});
    const SDL_Rect place{infoValue(info, "Absolute upper-left X"),
                         infoValue(info, "Absolute upper-left Y"), 375, 284};

    // Shots of the window until the hug, each line's likest kept.
    const std::size_t count = std::size(kScriptLines);
    std::vector<double> best(count, 0);
    std::vector<Ink> bestInk(count);
    std::vector<SurfacePtr> bestShot(count);
    const std::vector<SurfacePtr> hug =
        expectedWindows(1, *PlayerArt::hug(1, SDL_PIXELFORMAT_ARGB8888), 3);
    SurfacePtr shot;
    const bool hugged = kimbo::test::shotUntil(
        *player, place, shot,
        [&](const SDL_Surface& window) {
            const Ink ink = inkOf(window, *skin, band);
            for (std::size_t i = 0; i < count; ++i) {
                const double likeness = inkLikeness(ink, expected[i]);
                if (likeness > best[i]) {
                    best[i] = likeness;
                    bestInk[i] = ink;
                    bestShot[i] = cut(window, {0, 0, window.w, window.h});
                }
            }
            return bestFrameDifference(1, window, hug) < 6.0;
        },
        int(count + 4) * TickMs, elsewhere.filePath("shot.png"));
    EXPECT_TRUE(hugged) << "no hug after the lines; " << player->describe();

    const auto bounds = [](const SDL_Rect& r) {
        return std::to_string(r.w) + "x" + std::to_string(r.h) + " at " + std::to_string(r.x) + ","
            + std::to_string(r.y);
    };
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name = kScriptLines[i].name;
        if (bestShot[i])
            save(*bestShot[i], (kept / ("windows-" + name + ".png")).string());
        EXPECT_GT(best[i], 0.9) << name << ": the likest shot's ink is " << best[i]
                                << " like the Linux player's";
        EXPECT_TRUE(boxesWithin(bestInk[i], expected[i], 2))
            << name << ": ink of " << bounds(bestInk[i].box) << " in the Windows player, "
            << bounds(expected[i].box) << " in the Linux player";
    }
}

} // namespace
