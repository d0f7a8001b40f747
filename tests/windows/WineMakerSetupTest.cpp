// The Windows maker's setup program under Wine, in a Wine prefix of the test's own on the X
// display: the silent install for the user alone and its Start menu entry, the installed maker
// driven through its window as a person does (xdotool's keys and clicks) into a greeting whose
// script is the Linux maker's and whose Windows player plays it, and the uninstaller removing
// every file the install laid down.
#include "ChildProcess.h"
#include "FakeMakerDialogs.h"
#include "GreetingFolder.h"
#include "ScreenChecks.h"
#include "SdlSurfaces.h"
#include "TemporaryFolder.h"
#include "TestSongs.h"
#include "make_form.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFont>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <thread>
#include <utility>

using namespace kimbo;
using namespace kimbo::test;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Wine's first start in a new prefix lays out a whole Windows folder tree, and a Qt program's
// first start loads its DLLs cold: seconds, and many on a busy machine. Hang guards, not goals.
constexpr int WineStartMs = 240000;
constexpr int DialogMs = 60000;

const char* const EntryName = "Kimbo Greeting Maker.lnk";
const char* const UninstallKey = R"(HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\KimboMaker)";

// The lines of the greeting, with a letter beyond ASCII as the keyboard types it (one such
// letter: xdotool lends a key to each in turn, and Wine keeps the keyboard it read first).
const std::vector<std::string> Lines{"Alles Gute, Jürgen!", "Küsse für dich"};
constexpr int TextSize = 16;

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file under `root`, by its path relative to it.
std::set<std::string> filesUnder(const fs::path& root)
{
    std::set<std::string> files;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_directory(error))
            files.insert(fs::relative(it->path(), root).generic_string());
    }
    return files;
}

// A Windows path for a file of this machine, through Wine's drive Z:.
std::string windowsPath(const fs::path& path)
{
    std::string text = "Z:" + fs::absolute(path).string();
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

// Whether a field of `window` at `area` shows text: painted (most of it light, as a field's
// ground is) with a dark pixel in at least `columns` of its columns.
bool showsText(const SDL_Surface& window, const SDL_Rect& area, int columns)
{
    int dark = 0;
    int light = 0;
    for (int x = area.x; x < area.x + area.w && x < window.w; ++x) {
        bool darkColumn = false;
        for (int y = area.y; y < area.y + area.h && y < window.h; ++y) {
            const Uint32 pixel = static_cast<const Uint32*>(window.pixels)[y * window.pitch / 4 + x];
            Uint8 r, g, b;
            SDL_GetRGB(pixel, window.format, &r, &g, &b);
            darkColumn = darkColumn || std::max({r, g, b}) < 100;
            light += std::min({r, g, b}) > 200;
        }
        dark += darkColumn;
    }
    return light * 2 > area.w * area.h && dark >= columns;
}

class WineMakerSetup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display (make test runs the tests under xvfb-run)";
        const auto start = Clock::now();
        ChildProcess boot({KIMBO_WINE, "wineboot", "--init"}, elsewhere.path(), environment());
        ASSERT_TRUE(boot.waitForExit(WineStartMs))
            << "Wine made no prefix in " << msSince(start) << " ms; " << boot.describe();
        waitForWine();
        ASSERT_TRUE(fs::is_directory(drive() / "windows")) << boot.describe();
        for (const auto& entry : fs::directory_iterator(drive() / "users")) {
            if (entry.path().filename() != "Public")
                user = entry.path();
        }
        ASSERT_FALSE(user.empty()) << "the prefix has no user folder";
        before = filesUnder(drive());
    }

    void TearDown() override
    {
        maker.reset();
        ChildProcess stop({KIMBO_WINESERVER, "--kill"}, elsewhere.path(), environment());
        stop.waitForExit(30000);
    }

    // Wine's environment: the test's prefix and fonts, no debug output, no offer to install .NET
    // or a browser engine, no entries in this machine's own menus, the sound through SDL's disk
    // driver.
    std::vector<std::string> environment() const
    {
        return {"WINEPREFIX=" + prefix.path(),
                "WINEDEBUG=-all",
                "WINEDLLOVERRIDES=mscoree,mshtml=;winemenubuilder.exe=d",
                "FONTCONFIG_FILE=" KIMBO_WINE_FONTS,
                "SDL_AUDIODRIVER=disk",
                "SDL_DISKAUDIOFILE=" + elsewhere.filePath("audio.raw")};
    }
    fs::path drive() const { return fs::path(prefix.path()) / "drive_c"; }
    fs::path installFolder() const { return user / "AppData/Local/Programs/Kimbo"; }
    fs::path startMenuEntry() const
    {
        return user / "AppData/Roaming/Microsoft/Windows/Start Menu/Programs" / EntryName;
    }

    // Runs a Windows program to its end, and whatever it started in the prefix.
    int runWindowsProgram(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> command{KIMBO_WINE};
        command.insert(command.end(), arguments.begin(), arguments.end());
        ChildProcess program(command, elsewhere.path(), environment());
        EXPECT_TRUE(program.waitForExit(WineStartMs)) << program.describe();
        waitForWine();
        return program.exitCode();
    }
    void waitForWine()
    {
        ChildProcess wait({KIMBO_WINESERVER, "-w"}, elsewhere.path(), environment());
        EXPECT_TRUE(wait.waitForExit(WineStartMs)) << "Wine's programs did not end";
    }
    bool registered()
    {
        ChildProcess query({KIMBO_WINE, "reg", "query", UninstallKey}, elsewhere.path(),
                           environment());
        EXPECT_TRUE(query.waitForExit(WineStartMs)) << query.describe();
        return query.exitCode() == 0
            && query.standardOutput().find("Kimbo Greeting Maker") != std::string::npos;
    }

    // DejaVu Sans and DejaVu Math TeX Gyre, installed into the prefix as Windows installs a
    // font: its file in the system's font folder, listed in the registry. With no Tahoma, GDI
    // draws the dialog font in the first family it lists, the maths face, in which line edits
    // draw no text.
    void installFonts()
    {
        for (const auto& [path, name] : {std::pair{KIMBO_DEJAVU_SANS, "DejaVu Sans"},
                                         std::pair{KIMBO_DEJAVU_MATH, "DejaVu Math TeX Gyre"}}) {
            const std::string file = fs::path(path).filename().string();
            fs::copy_file(path, drive() / "windows/Fonts" / file);
            ASSERT_EQ(
                runWindowsProgram({"reg", "add",
                                   R"(HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts)",
                                   "/v", std::string(name) + " (TrueType)", "/d", file, "/f"}),
                0);
        }
    }

    void install()
    {
        ASSERT_EQ(runWindowsProgram({KIMBO_WINDOWS_SETUP, "/S"}), 0);
        ASSERT_TRUE(fs::is_regular_file(installFolder() / "KimboMaker.exe"))
            << "nothing in " << installFolder();
    }

    // Starts the installed maker from another folder and waits for its window.
    std::string startMaker()
    {
        maker.emplace(
            std::vector<std::string>{KIMBO_WINE, (installFolder() / "KimboMaker.exe").string()},
            elsewhere.path(), environment());
        return waitForWindow("^Make your message$", WineStartMs);
    }
    // The visible window of that title, once there.
    std::string waitForWindow(const std::string& title, int ms)
    {
        return waitFor(
            *maker,
            [&] {
                std::istringstream found(
                    runCommand({"xdotool", "search", "--onlyvisible", "--name", title}));
                std::string id;
                std::getline(found, id);
                return id;
            },
            ms);
    }
    // Waits until no visible window has that title.
    bool waitUntilGone(const std::string& title, int ms)
    {
        return !waitFor(
                    *maker,
                    [&]() -> std::string {
                        return runCommand({"xdotool", "search", "--onlyvisible", "--name", title})
                                .empty()
                            ? "gone"
                            : "";
                    },
                    ms)
                    .empty();
    }

    // A click at a point of the window, as the mouse gives it.
    static void click(const std::string& window, int x, int y)
    {
        runCommand({"xdotool", "mousemove", "--window", window, std::to_string(x),
                    std::to_string(y), "click", "1"});
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    // Keys as typed with no modifier held, whatever an earlier program on the display left down.
    static void type(const std::string& text)
    {
        runCommand({"xdotool", "type", "--clearmodifiers", "--delay", "60", text});
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    // Keys go to the window holding the display's focus, which an earlier program on the display
    // may have left elsewhere: the maker's window, and each dialog just mapped, is given it, as a
    // click on its frame would.
    static void focus(const std::string& window)
    {
        runCommand({"xdotool", "windowfocus", window});
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    // The system's dialogs take a key only once they have dealt with the ones before it.
    static void settle() { std::this_thread::sleep_for(std::chrono::seconds(1)); }
    static void keys(const std::vector<std::string>& names)
    {
        std::vector<std::string> command{"xdotool", "key", "--clearmodifiers", "--delay", "100"};
        command.insert(command.end(), names.begin(), names.end());
        runCommand(command);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }

    // Where the window is on the screen.
    static SDL_Rect placeOf(const std::string& window)
    {
        const std::string info = runCommand({"xwininfo", "-id", window});
        return {infoValue(info, "Absolute upper-left X"), infoValue(info, "Absolute upper-left Y"),
                infoValue(info, "Width"), infoValue(info, "Height")};
    }
    // The window's picture, kept in the build folder to look at.
    void keepShot(const std::string& window, const std::string& name)
    {
        save(*cut(*screenshot(elsewhere.filePath("screen.png")), placeOf(window)),
             (fs::path(KIMBO_BIN_DIR).parent_path() / name).string());
    }

    TemporaryFolder prefix;
    TemporaryFolder elsewhere; // the current folder of every program started
    fs::path user;             // the prefix's user folder
    std::set<std::string> before;
    std::optional<ChildProcess> maker;
};

TEST_F(WineMakerSetup, InstallsForTheUserAloneWithAStartMenuEntryAndUninstallsEveryFile)
{
    install();
    std::set<std::string> installed;
    for (const std::string& file : filesUnder(drive())) {
        if (!before.count(file))
            installed.insert(file);
    }
    // Without administrator rights: nothing lands outside the user's own folder.
    const std::string userPart = fs::relative(user, drive()).generic_string() + "/";
    for (const std::string& file : installed)
        EXPECT_EQ(file.rfind(userPart, 0), 0u) << file << " is outside " << userPart;

    // The maker, Qt and its plugins, and beside them the files a greeting takes, as built.
    for (const char* file : {"KimboMaker.exe", "Qt6Core.dll", "Qt6Gui.dll", "Qt6Widgets.dll",
                             "platforms/qwindows.dll", "archive.dll", "Uninstall.exe"})
        EXPECT_TRUE(fs::is_regular_file(installFolder() / file)) << file;
    std::vector<std::string> greetingFiles{"kimbo-page.html"};
    for (const auto& file : GreetingFolder::shippedFiles())
        greetingFiles.push_back(file.source);
    for (const std::string& file : greetingFiles) {
        EXPECT_EQ(readFile(installFolder() / file), readFile(fs::path(KIMBO_BIN_DIR) / file))
            << file << " differs from the build's";
    }

    // The Start menu entry starts the installed maker.
    ASSERT_TRUE(fs::is_regular_file(startMenuEntry())) << "no " << startMenuEntry();
    const std::string link = readFile(startMenuEntry());
    const std::string target = "KimboMaker.exe";
    std::string wideTarget;
    for (char c : target)
        wideTarget += std::string{c, '\0'};
    EXPECT_TRUE(link.find(target) != std::string::npos
                || link.find(wideTarget) != std::string::npos);
    EXPECT_TRUE(registered()) << "not in the list of programs";

    // The uninstaller, started as Windows' list of programs starts it, copies itself into the
    // temporary folder and removes the files from there: what counts is what is left once every
    // program of the prefix has ended.
    runWindowsProgram({(installFolder() / "Uninstall.exe").string(), "/S"});
    for (const std::string& file : installed)
        EXPECT_FALSE(fs::exists(drive() / file)) << file << " is left";
    EXPECT_FALSE(fs::exists(installFolder()));
    EXPECT_FALSE(registered()) << "still in the list of programs";
}

// The same greeting made by the Linux maker here, its dialogs answered as the person answered
// the Windows maker's: the script it writes.
std::string linuxScript(const std::string& song, const std::string& folder)
{
    FakeMakerDialogs dialogs;
    TMainForm form(dialogs, QStringLiteral(KIMBO_BIN_DIR));
    const auto click = [&](const char* name) {
        QTest::mouseClick(form.findChild<QAbstractButton*>(QString::fromLatin1(name)),
                          Qt::LeftButton);
    };
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(TextSize);
    dialogs.font = FontChoice{font, std::nullopt};
    click("Button1");
    dialogs.color = QColor(0, 255, 0);
    click("TexColor");
    dialogs.musicFile = QString::fromStdString(song);
    click("BitBtn1");
    for (const std::string& line : Lines) {
        form.findChild<QLineEdit*>(QStringLiteral("StringLine"))
            ->setText(QString::fromStdString(line));
        click("BitBtn2");
    }
    dialogs.folder = QString::fromStdString(folder);
    click("MakeExe");
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
    return readFile(fs::path(folder) / "kimbo.script");
}

TEST_F(WineMakerSetup, InstalledMakerMakesTheLinuxMakersGreetingThroughItsWindowWithoutTahoma)
{
    // No Tahoma, the face Windows' dialog font stands for: Qt's font dialog must still list the
    // families and return one.
    for (const fs::path& fonts : {drive() / "windows/Fonts", fs::path("/usr/share/wine/fonts")}) {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(fonts, error)) {
            std::string name = entry.path().filename().string();
            std::transform(name.begin(), name.end(), name.begin(), ::tolower);
            ASSERT_EQ(name.find("tahoma"), std::string::npos) << entry.path();
        }
    }
    installFonts();
    install();
    const fs::path song = fs::path(elsewhere.path()) / "tune.ogg";
    WriteTestSong(song.string(), 2, 44100, 2.0);
    // Wine's file dialogs take only the keyboard's own letters from xdotool: the folder's name
    // is plain.
    TemporaryFolder made;
    const fs::path folder = fs::path(made.path()) / "greeting";
    fs::create_directory(folder);

    const std::string window = startMaker();
    ASSERT_FALSE(window.empty()) << "the maker's window never mapped: " << maker->describe();
    // The spin boxes show their values, the size's "11" and the speed's "1500": ink in the
    // columns of their fields (the size box's cursor is one column), once they are painted.
    SurfacePtr opened;
    EXPECT_TRUE(shotUntil(
        *maker, placeOf(window), opened,
        [](const SDL_Surface& w) {
            return showsText(w, {195, 111, 50, 15}, 4) && showsText(w, {302, 99, 68, 15}, 12);
        },
        20000, elsewhere.filePath("opened.png")))
        << "the spin boxes show no digits";
    if (opened)
        save(*opened, (fs::path(KIMBO_BIN_DIR).parent_path() / "windows-maker.png").string());

    focus(window);
    for (const std::string& line : Lines) {
        click(window, 160, 194); // the line's edit
        type(line);
        click(window, 360, 194); // Add
    }

    // The font dialog: the family typed into its list, the size into its field.
    click(window, 21 + 2 + 17 + 37, 48 + 16 + 8 + 12);
    const std::string fontDialog = waitForWindow("^Select Font$", DialogMs);
    ASSERT_FALSE(fontDialog.empty()) << "no font dialog; " << maker->describe();
    keepShot(fontDialog, "windows-maker-font-dialog.png");
    focus(fontDialog);
    type("DejaVu Sans");
    keys({"alt+s", "ctrl+a"});
    type(std::to_string(TextSize));
    keys({"Return"});
    const bool fontChosen = waitUntilGone("^Select Font$", DialogMs);
    if (!fontChosen)
        keepShot(fontDialog, "windows-maker-font-dialog-left-open.png");
    ASSERT_TRUE(fontChosen) << "the font dialog stayed open (its look at the end: "
                               "windows-maker-font-dialog-left-open.png); "
                            << maker->describe();

    // The colour, as its HTML notation.
    click(window, 21 + 2 + 169 + 37, 48 + 16 + 8 + 12);
    const std::string colorDialog = waitForWindow("^Select Color$", DialogMs);
    ASSERT_FALSE(colorDialog.empty()) << "no colour dialog; " << maker->describe();
    focus(colorDialog);
    keys({"alt+h", "ctrl+a"});
    type("#00ff00");
    keys({"Return"});
    ASSERT_TRUE(waitUntilGone("^Select Color$", DialogMs)) << maker->describe();

    // The song, through the system's open dialog.
    click(window, 544 + 22, 112 + 13);
    const std::string openDialog = waitForWindow("^Open music file$", DialogMs);
    ASSERT_FALSE(openDialog.empty()) << "no open dialog; " << maker->describe();
    focus(openDialog);
    type(windowsPath(song));
    settle();
    keys({"Return"});
    ASSERT_TRUE(waitUntilGone("^Open music file$", DialogMs)) << maker->describe();
    keepShot(window, "windows-maker-composed.png");

    // Make Message, into the folder typed into the system's folder dialog, given the focus once
    // it is up, like the others.
    click(window, 488 + 57, 216 + 61);
    const std::string folderDialog = waitForWindow("^Select Folder$", DialogMs);
    ASSERT_FALSE(folderDialog.empty()) << "no folder dialog; " << maker->describe();
    focus(folderDialog);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    type(windowsPath(folder));
    settle();
    keys({"Return"});
    const fs::path script = folder / "kimbo.script";
    ASSERT_FALSE(waitFor(
                     *maker,
                     [&]() -> std::string {
                         return fs::exists(folder / "KimboApp.exe") && fs::exists(script)
                             ? "made"
                             : "";
                     },
                     DialogMs)
                     .empty())
        << "no greeting in " << folder << "; " << maker->describe();

    // Byte for byte the Linux maker's script, and the same files.
    TemporaryFolder onLinux;
    const std::string expected = linuxScript(song.string(), onLinux.path());
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(readFile(script), expected);
    EXPECT_EQ(filesUnder(folder), filesUnder(onLinux.path()));

    // The greeting's Windows player plays it: the lines in lime.
    maker.reset();
    maker.emplace(std::vector<std::string>{KIMBO_WINE, (folder / "KimboApp.exe").string()},
                  elsewhere.path(), environment());
    const std::string player = waitForWindow("^Loving Kimbo Bear$", WineStartMs);
    ASSERT_FALSE(player.empty()) << "the player's window never mapped; " << maker->describe();
    const std::string info = runCommand({"xwininfo", "-id", player});
    const SDL_Rect place{infoValue(info, "Absolute upper-left X"),
                         infoValue(info, "Absolute upper-left Y"), 375, 284};
    SurfacePtr shot;
    EXPECT_TRUE(shotUntil(*maker, place, shot,
                          [](const SDL_Surface& w) { return greenTextPixels(1, w) > 50; }, 20000,
                          elsewhere.filePath("player.png")))
        << "no line in the player; " << maker->describe();
    if (shot)
        save(*shot, (fs::path(KIMBO_BIN_DIR).parent_path() / "windows-maker-greeting.png").string());
}

} // namespace
