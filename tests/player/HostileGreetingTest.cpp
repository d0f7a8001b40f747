// The player's window against greetings made to hurt it: it starts, shows what it can, opens
// nothing outside its folder and ends at the knob.
#include "HostileGreetings.h"
#include "OpenWatch.h"
#include "PlayerFolderFixture.h"

#include "PlayerWindow.h"
#include "ZaveMusic.h"

#include <filesystem>

namespace {

// Start-up is bounded only to catch a hang, not to measure speed.
constexpr Uint64 HangGuardMs = 20000;

class HostileGreetingTest : public PlayerFolderTest,
                            public ::testing::WithParamInterface<HostileGreeting>
{
protected:
    // The base set-up comes first because it provides `folder`. The greeting and the outside
    // folder are siblings, so a path leading out of the greeting has something to find.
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
    // Starts after the greeting is made, so that files touched in making it do not count against
    // the player.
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
    // The music player is expected only when the script was found and nothing was reported. ASSERT
    // guards the pointer used in the next check.
    const bool musicStep = !greeting.missingScript && greeting.reports == 0;
    ASSERT_EQ(window.music() != nullptr, musicStep);
    if (musicStep) {
        EXPECT_EQ(window.music()->Playing(), greeting.playing);
    }

    // The first lines come up and are drawn, whatever their size and style.
    const int shown = std::min<int>(int(window.lines().size()), 2);
    // Calls the timer's handler directly instead of waiting for it. With five lines two are shown;
    // the loop ends sooner if the timer stops.
    for (int k = 0; k < shown && window.Timer1.enabled(); ++k) {
        window.Timer1Timer();
        EXPECT_EQ(window.LoveText.text(), window.lines().at(std::size_t(window.lineIndex())));
        EXPECT_NE(window.grab(), nullptr);
        window.paintPending();
    }
    // Both lines have been shown by now, so one more tick must stop the timer. Longer greetings
    // still have lines left and are not checked.
    if (window.lines().size() == 2 && window.Timer1.enabled()) {
        window.Timer1Timer();
        EXPECT_FALSE(window.Timer1.enabled()) << "no hug after the last line";
    }
    EXPECT_LT(SDL_GetTicks64() - startedAt, HangGuardMs) << "showing the lines hangs";

    // Without a script the window closes by itself once events are processed; otherwise the test
    // has to click the knob.
    if (greeting.missingScript) {
        processUntil([&] { return window.closed(); });
    } else {
        click(window.ExitImg);
    }
    EXPECT_TRUE(window.closed());
    EXPECT_FALSE(window.window().visible());
    // Destroyed before the watch is read, so files opened while shutting down are counted too.
    form.reset();
    EXPECT_EQ(outside.Opened(), "") << "the player opened files outside its folder";
}

INSTANTIATE_TEST_SUITE_P(Corpus, HostileGreetingTest, ::testing::ValuesIn(hostileGreetings()),
                         [](const auto& info) { return info.param.name; });

} // namespace
