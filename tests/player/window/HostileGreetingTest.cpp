// The player's window against greetings made to hurt it: it starts, shows what it can, opens
// nothing outside its folder and ends at the knob.
#include "HostileGreetings.h"
#include "OpenWatch.h"
#include "PlayerFolderFixture.h"

#include "ZaveMusic.h"
#include "window/PlayerWindow.h"

#include "GreetingSettings.h"
#include "ProcessUsage.h"

#include <filesystem>
#include <fstream>

namespace {

// Start-up is bounded only to catch a hang, not to measure speed.
constexpr Uint64 HangGuardMs = 20000;

class HostileGreetingTest : public PlayerFolderTest,
                            public ::testing::WithParamInterface<HostileGreeting>
{
protected:
    void SetUp() override
    {
        PlayerFolderTest::SetUp();
        std::filesystem::create_directory(folder.filePath("greeting"));
        std::filesystem::create_directory(folder.filePath("outside"));
        folders = {folder.filePath("greeting"), folder.filePath("outside")};
        makeOutside(folders);
    }

    HostileFolders folders;
};

TEST_P(HostileGreetingTest, StartsShowsWhatItCanAndEndsAtTheKnob)
{
    const HostileGreeting& greeting = GetParam();
    greeting.make(folders);
    OpenWatch outside(folders.outside);

    const Uint64 startedAt = SDL_GetTicks64();
    TMainForm::Platform platform;
    platform.dialogs = dialogs;
    platform.sound = sound;
    platform.scale = 1;
    form = std::make_unique<TMainForm>(folders.greeting, platform);
    TMainForm& window = *form;
    window.show();
    processEvents();
    ASSERT_LT(SDL_GetTicks64() - startedAt, HangGuardMs) << "start-up hangs";

    EXPECT_EQ(dialogs->shown.size(), greeting.missingScript ? 1u : 0u);
    EXPECT_EQ(int(reported().size()), greeting.reports) << joined(reported());
    EXPECT_EQ(int(window.lines().size()), greeting.lines);
    const bool musicStep = !greeting.missingScript && greeting.reports == 0;
    ASSERT_EQ(window.music() != nullptr, musicStep);
    if (musicStep) {
        EXPECT_EQ(window.music()->Playing(), greeting.playing);
    }

    // The first lines come up and are drawn, whatever their size and style.
    const int shown = std::min<int>(int(window.lines().size()), 2);
    for (int k = 0; k < shown && window.Timer1.enabled(); ++k) {
        window.Timer1Timer();
        EXPECT_EQ(window.LoveText.text(), window.lines().at(std::size_t(window.lineIndex())));
        EXPECT_NE(window.grab(), nullptr);
        window.paintPending();
    }
    if (window.lines().size() == 2 && window.Timer1.enabled()) {
        window.Timer1Timer();
        EXPECT_FALSE(window.Timer1.enabled()) << "no hug after the last line";
    }
    EXPECT_LT(SDL_GetTicks64() - startedAt, HangGuardMs) << "showing the lines hangs";

    if (greeting.missingScript) {
        processUntil([&] { return window.closed(); });
    } else {
        click(window.ExitImg);
    }
    EXPECT_TRUE(window.closed());
    EXPECT_FALSE(window.window().visible());
    form.reset();
    EXPECT_EQ(outside.Opened(), "") << "the player opened files outside its folder";
}

// The peak of the test process's resident memory since the last reset(), from /proc.
class PeakMemory
{
public:
    static void reset()
    {
        std::ofstream("/proc/self/clear_refs") << "5";
    }
    static long long kilobytes()
    {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("VmHWM:", 0) == 0)
                return std::stoll(line.substr(6));
        }
        return -1;
    }
};

// Any folder keeps the player within this much memory; a normal greeting needs about 16 MB.
constexpr long long MemoryBoundKilobytes = 300 * 1024;

class OversizedGreetingTest : public HostileGreetingTest
{
protected:
    // Starts the window on the greeting folder and returns the peak memory on the way.
    long long startKilobytes()
    {
        PeakMemory::reset();
        TMainForm::Platform platform;
        platform.dialogs = dialogs;
        platform.sound = sound;
        platform.scale = 1;
        form = std::make_unique<TMainForm>(folders.greeting, platform);
        form->show();
        processEvents();
        if (form->Timer1.enabled()) {
            form->Timer1Timer();
            form->paintPending();
        }
        return PeakMemory::kilobytes();
    }
};

TEST_F(OversizedGreetingTest, AScriptLargerThanAnyMakerWritesIsRefusedByNameBeforeItIsRead)
{
    sparseScript(folders, 2LL << 30);
    const long long peak = startKilobytes();
    ASSERT_EQ(reported().size(), 1u);
    const std::string& report = reported().front();
    std::string named(1, '"');
    named.append(folders.in("kimbo.script")).push_back('"');
    EXPECT_NE(report.find(named), std::string::npos) << report;
    EXPECT_NE(report.find("4 MB"), std::string::npos) << report;
    EXPECT_TRUE(form->lines().empty());
    if (!kimbo::test::kAddressSanitizer) {
        ASSERT_GT(peak, 0) << "no peak memory in /proc";
        EXPECT_LT(peak, MemoryBoundKilobytes);
    }
}

TEST_F(OversizedGreetingTest, ALineLongerThanAnyWindowShowsIsCutBetweenTwoCharacters)
{
    std::string line;
    while (line.size() < 3500000)
        line += "a\xC3\xA9\xE2\x82\xAC"; // aé€, one, two and three bytes
    folders.script(hostileSetup(""), "<l>" + line + "</l>");
    const long long peak = startKilobytes();
    EXPECT_TRUE(reported().empty()) << joined(reported());
    ASSERT_EQ(form->lines().size(), 1u);
    const std::string& shown = form->lines().front();
    // The first MaxLineCharacters characters, each whole: 1024 is 341 times "aé€" and one "a".
    static_assert(kimbo::MaxLineCharacters == 3 * 341 + 1);
    EXPECT_EQ(shown, line.substr(0, 341 * 6 + 1));
    EXPECT_EQ(form->LoveText.text(), shown);
    if (!kimbo::test::kAddressSanitizer) {
        ASSERT_GT(peak, 0) << "no peak memory in /proc";
        EXPECT_LT(peak, MemoryBoundKilobytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, HostileGreetingTest, ::testing::ValuesIn(hostileGreetings()),
                         [](const auto& info) { return info.param.name; });

} // namespace
