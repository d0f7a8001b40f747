// Start-up of the player's window against greeting folders: the script, the frame, the shape.
#include "PlayerFolderFixture.h"

#include "ZaveMusic.h"
#include "art/PlayerArt.h"
#include "art/SkinShape.h"
#include "window/LabelColor.h"
#include "window/PlayerWindow.h"

#include <filesystem>
#include <functional>

namespace {

// Starts the player window on folders with complete, partial, broken or absent scripts and checks
// how far start-up got. Each test writes its files first and then calls start(), which builds the
// window and returns it even when the script cannot be used. What went wrong is read from the
// recorded dialogs and the reported errors, what was applied from the window's label, timer,
// shape, music and lines. Later tests cover closing, doubled scale and the label's colours, which
// are checked through labelColor() without a window.
const std::vector<std::string> FiveLines = {"Happy birthday!", "Hugs &amp; kisses &lt;3",
                                            "Caf&#xC3;&#xA9; at 8?", "", "  see you soon"};

using StartupTest = PlayerFolderTest;

// SDL_Color has no comparison of its own. Alpha is left out, so only the visible colour counts.
bool sameColor(SDL_Color a, SDL_Color b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// SDL gives its rectangles no operator. The tests write EXPECT_TRUE(a == b), because EXPECT_EQ
// compares inside gtest, where lookup does not find this one.
bool operator==(const SDL_Rect& a, const SDL_Rect& b)
{
    return SDL_RectEquals(&a, &b) == SDL_TRUE;
}

} // namespace

TEST_F(StartupTest, CompleteScriptShapesTheWindowAndAppliesEverySetting)
{
    // setupOf() without arguments supplies the values expected below, such as 14 points, bold and
    // 2500 ms.
    writeScript(scriptOf(setupOf(), stringsOf(FiveLines)));
    writeSong("our song.ogg");
    TMainForm& window = start();

    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_TRUE(reported().empty()) << joined(reported());
    EXPECT_FALSE(window.window().bordered());
    // The skin's own size; the framed design window is 383 by 289.
    EXPECT_EQ(window.window().size().x, 375);
    EXPECT_EQ(window.window().size().y, 284);
    EXPECT_FALSE(window.window().shape().empty());

    const kimbo::TextLabel& label = window.LoveText;
    EXPECT_EQ(label.text(), "");
    EXPECT_EQ(label.geometry().x, 32);
    EXPECT_EQ(label.geometry().y, 232);
    EXPECT_EQ(label.font().family, "DejaVu Sans");
    EXPECT_EQ(label.font().pointSize, 14);
    EXPECT_TRUE(label.font().bold);
    EXPECT_TRUE(sameColor(label.color(), {255, 128, 0, 255}));
    // No text is due yet, so no font was looked for.
    EXPECT_FALSE(label.fontLoaded());

    EXPECT_TRUE(window.Timer1.enabled());
    EXPECT_EQ(window.Timer1.interval(), 2500);
    // Its clock waits for the window to show.
    EXPECT_FALSE(window.Timer1.running());

    // Entities are decoded and leading spaces kept. Each numeric reference gives one byte, so C3
    // and A9 together form the UTF-8 letter é. The empty line stays in its place.
    EXPECT_EQ(window.lines(),
              std::vector<std::string>({"Happy birthday!", "Hugs & kisses <3", "Caf\xC3\xA9 at 8?",
                                        "", "  see you soon"}));
    EXPECT_EQ(window.lineIndex(), -1);
    ASSERT_NE(window.music(), nullptr);
    EXPECT_TRUE(window.music()->Playing());
    EXPECT_FALSE(window.music()->Loop());
    ASSERT_NE(window.hugSheet(), nullptr);
    EXPECT_EQ(window.hugSheet()->w, 900);
    EXPECT_EQ(window.hugSheet()->h, 225);
}

TEST_F(StartupTest, ChildrenOfStringsWithAnyNamesAllBecomeLinesInOrder)
{
    // The element names play no part: "line0" comes second because it is written second, and the
    // empty <b/> still counts as a line.
    writeScript(scriptOf(setupOf(), std::string("<b>two</b><line0>one</line0><b/><Zz>three</Zz>")));
    EXPECT_EQ(start().lines(), std::vector<std::string>({"two", "one", "", "three"}));
}

TEST_F(StartupTest, ControlsSitAtTheirPlacesInDrawingOrder)
{
    writeScript(scriptOf(setupOf(), stringsOf({"a"})));
    TMainForm& window = start();
    std::vector<std::string> order;
    // Later controls are drawn over earlier ones, so the text must come last and the skin first.
    for (const kimbo::Control* control : window.controls())
        order.push_back(control->name());
    EXPECT_EQ(order,
              std::vector<std::string>({"Skin", "ExitImg", "SndImg", "Sprites", "LoveText"}));
    EXPECT_TRUE(window.Skin.geometry() == SDL_Rect({0, 0, 375, 284}));
    EXPECT_TRUE(window.ExitImg.geometry() == SDL_Rect({312, 160, 34, 34}));
    EXPECT_TRUE(window.SndImg.geometry() == SDL_Rect({306, 40, 48, 98}));
    EXPECT_TRUE(window.Sprites.geometry() == SDL_Rect({8, 16, 300, 225}));
    EXPECT_EQ(window.ExitImg.hint(), "Exit");
    EXPECT_EQ(window.SndImg.hint(), "Turn Off Sound");
}

TEST_F(StartupTest, MissingScriptShowsTheDialogAndTheEventLoopEndsAtOnce)
{
    // No script is written, so the folder lacks it. The window is still made and returned, and can
    // be shown.
    TMainForm& window = start();
    window.show();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].caption, "Ooops!");
    EXPECT_EQ(dialogs->shown[0].text,
              "Can't find a main script \"kimbo.script\" ! \r"
              "Try to reinstall/unpack the greeting again.");
    // The close request waits in the queue: the program's own loop ends on it.
    EXPECT_EQ(kimbo::EventLoop(&window).exec(), 0);
    EXPECT_TRUE(window.closed());
    EXPECT_FALSE(window.window().visible());
    // Start-up ended at the dialog, before the music player was made.
    EXPECT_EQ(window.music(), nullptr);
    EXPECT_FALSE(window.Timer1.enabled());
}

// How far start-up gets with a script that is absent, broken or partial.
struct StartupCase
{
    // Used as the end of the test's name, so it must be unique and valid there.
    const char* name;
    // Fills the folder before the window starts. It gets the fixture itself, to write through its
    // helpers.
    std::function<void(PlayerFolderTest&)> prepare;
    bool dialog; // the missing-script dialog
    bool reported; // an error in the standard report
    bool shaped; // frame and shape replaced
    bool ticking; // Timer1 enabled
    bool music; // the music player made
    bool hug; // the hug sheet prepared
};

class StartupRow : public PlayerFolderTest, public ::testing::WithParamInterface<StartupCase>
{
};

// The six flags follow the order of the struct. For NoSetup they read: no dialog, no report,
// shaped, not ticking, music and hug made. So a missing section stops only the timer and is no
// error.
const StartupCase StartupCases[] = {
    {"DirectoryNamedLikeTheScript",
     [](PlayerFolderTest& t) { std::filesystem::create_directory(t.path("kimbo.script")); }, true,
     false, false, false, false, false},
    {"UnparsableScript", [](PlayerFolderTest& t) { t.writeScript("no script at all"); }, false,
     true, false, false, false, false},
    {"NoSetup",
     [](PlayerFolderTest& t) { t.writeScript(scriptOf(std::nullopt, stringsOf({"a"}))); }, false,
     false, true, false, true, true},
    {"NoStrings", [](PlayerFolderTest& t) { t.writeScript(scriptOf(setupOf(), std::nullopt)); },
     false, false, true, false, true, true},
    {"OtherRootName",
     [](PlayerFolderTest& t) { t.writeScript(scriptOf(setupOf(), stringsOf({"a"}), "Hello")); },
     false, false, true, true, true, true},
    {"TimerZeroNeverTicks",
     [](PlayerFolderTest& t) {
         // An interval of 0 leaves the timer off, while music and hug are prepared as usual.
         t.writeScript(scriptOf(setupOf("Tahoma", 9, "0", "clRed", 0), stringsOf({"a"})));
     },
     false, false, true, false, true, true},
    {"NegativeTimerNeverTicks",
     [](PlayerFolderTest& t) {
         // A negative interval is treated like 0 and is not reported.
         t.writeScript(scriptOf(setupOf("Tahoma", 9, "0", "clRed", -5), stringsOf({"a"})));
     },
     false, false, true, false, true, true},
    {"ColourThatIsNoneStopsReading",
     [](PlayerFolderTest& t) {
         // The colour fails after the window was shaped but before the later steps, so the shape
         // stays while timer, music and hug are missing.
         t.writeScript(scriptOf(setupOf("Tahoma", 9, "0", "orange"), stringsOf({"a"})));
     },
     false, true, true, false, false, false},
};

TEST_P(StartupRow, StopsWhereTheCaseSays)
{
    const StartupCase& c = GetParam();
    // The folder must be ready before start(), which reads it at once.
    c.prepare(*this);
    TMainForm& window = start();
    EXPECT_EQ(!dialogs->shown.empty(), c.dialog);
    EXPECT_EQ(!reported().empty(), c.reported) << joined(reported());
    EXPECT_EQ(!window.window().bordered(), c.shaped);
    EXPECT_EQ(!window.window().shape().empty(), c.shaped);
    EXPECT_EQ(window.Timer1.enabled(), c.ticking);
    EXPECT_EQ(window.music() != nullptr, c.music);
    EXPECT_EQ(window.hugSheet() != nullptr, c.hug);
    // Holds for each row, since no tick has come yet, whatever start-up managed.
    EXPECT_EQ(window.LoveText.text(), "");
}

INSTANTIATE_TEST_SUITE_P(Rows, StartupRow, ::testing::ValuesIn(StartupCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, UnparsableScriptLeavesTheDesignWindowThatStillShowsAndCloses)
{
    writeScript("no script at all");
    TMainForm& window = start();
    // The parse error is reported once, and start() still returns a usable window.
    ASSERT_EQ(reported().size(), 1u);
    EXPECT_FALSE(reported()[0].empty());
    EXPECT_EQ(window.window().size().x, 383);
    EXPECT_EQ(window.window().size().y, 289);
    // Framed and not cut to the skin's outline: the start-up steps that do that never ran, and
    // no line is shown.
    EXPECT_TRUE(window.window().bordered());
    EXPECT_FALSE(window.window().shaped());
    EXPECT_FALSE(window.Timer1.enabled());
    // The bear animates in the design window, which closes at the knob.
    window.show();
    // The animation's clock runs in the event loop, so the test waits for any change and not for a
    // given frame.
    const int first = window.Sprites.animPosition();
    EXPECT_TRUE(processUntil([&] { return window.Sprites.animPosition() != first; }));
    click(window.ExitImg);
    EXPECT_TRUE(window.closed());
}

TEST_F(StartupTest, BoldFalseDropsTheDesignBoldAndTheLowerSettingsStillApply)
{
    // Values that differ from the design: "0" turns bold off, and $00FF0000 has its blue in the
    // high byte, so it shows as (0, 0, 255).
    writeScript(scriptOf(setupOf("DejaVu Serif", 20, "0", "$00FF0000", 900, "none.ogg", "-1"),
                         stringsOf({"a"})));
    TMainForm& window = start();
    const kimbo::LabelFont& font = window.LoveText.font();
    EXPECT_FALSE(font.bold);
    EXPECT_EQ(font.pointSize, 20);
    EXPECT_TRUE(sameColor(window.LoveText.color(), {0, 0, 255, 255}));
    EXPECT_EQ(window.Timer1.interval(), 900);
    // Repeat is applied although none.ogg does not exist: a missing song is not a failed start.
    EXPECT_TRUE(window.music()->Loop());
}

TEST_F(StartupTest, MissingSettingsKeepTheDesignValues)
{
    // Only a song and a font size of 0 are given. The size of 0 does not replace the design's
    // height of 15 pixels, and family, colour, bold and interval keep their design values too.
    writeScript(scriptOf("<Song>x.ogg</Song><FontSize>0</FontSize>", stringsOf({"a"})));
    TMainForm& window = start();
    const kimbo::LabelFont& font = window.LoveText.font();
    EXPECT_EQ(font.family, "Tahoma");
    EXPECT_EQ(font.pixelHeight, 15);
    EXPECT_EQ(font.pointSize, 0);
    EXPECT_TRUE(font.bold);
    EXPECT_TRUE(sameColor(window.LoveText.color(), {255, 255, 255, 255}));
    EXPECT_EQ(window.Timer1.interval(), 1500);
    EXPECT_TRUE(window.Timer1.enabled());
}

TEST_F(StartupTest, ValueThatCannotBeConvertedStopsAfterTheValuesBeforeItApplied)
{
    // Read in the player's order: Timer, Song, Font, FontSize, then the broken FontColor.
    writeScript(scriptOf(setupOf("DejaVu Serif", 20, "0", "clPlaid", 700, "s.ogg", "-1"),
                         stringsOf({"a"})));
    TMainForm& window = start();
    ASSERT_EQ(reported().size(), 1u);
    // The report has to quote the bad value, so the reader can find it in the script.
    EXPECT_NE(reported()[0].find("clPlaid"), std::string::npos) << reported()[0];
    EXPECT_EQ(window.Timer1.interval(), 700);
    EXPECT_EQ(window.LoveText.font().family, "DejaVu Serif");
    EXPECT_EQ(window.LoveText.font().pointSize, 20);
    EXPECT_TRUE(window.LoveText.font().bold); // Bold comes after the colour: not read
    EXPECT_TRUE(sameColor(window.LoveText.color(), {255, 255, 255, 255}));
    // The interval was applied, but turning the timer on comes later and was never reached. The
    // lines were not taken over either.
    EXPECT_FALSE(window.Timer1.enabled());
    EXPECT_TRUE(window.lines().empty());
}

TEST_F(StartupTest, RegionLeavesTheMagentaCornersOutAndTakesTheScreenIn)
{
    writeScript(scriptOf(setupOf(), stringsOf({"a"})));
    TMainForm& window = start();
    // The skin is made again at scale 1 in the window's pixel format, to compute the expected
    // region apart from the window.
    const kimbo::SurfacePtr skin = kimbo::PlayerArt::skin(1, window.window().pixelFormat());
    ASSERT_EQ(skin->w, 375);
    ASSERT_EQ(skin->h, 284);
    ASSERT_EQ(kimbo::keyColorOf(*skin), 0xFF00FFu);
    const kimbo::SkinRegion& shape = window.window().shape();
    // The same key colour and tolerance must give the same region; another tolerance could move
    // the outline.
    EXPECT_TRUE(shape == kimbo::regionFromBitmap(*skin, 0xFF00FF, kimbo::SkinTolerance));
    // The last pixels are 374 and 283, one less than the width and height.
    for (const SDL_Point corner :
         {SDL_Point{0, 0}, SDL_Point{374, 0}, SDL_Point{0, 283}, SDL_Point{374, 283}})
        EXPECT_FALSE(shape.contains(corner.x, corner.y)) << corner.x << "," << corner.y;
    EXPECT_TRUE(shape.contains(150, 130)); // the screen under the bear
    // The middle of the exit knob, 17 being half of its 34 pixels. A knob outside the shape could
    // not be clicked.
    EXPECT_TRUE(shape.contains(312 + 17, 160 + 17));
    // Outside the outline nothing of the skin is drawn: its magenta is its transparent colour.
    Uint32 key = 0;
    // The key is returned in the picture's own pixel format, so it is compared with a mapped
    // magenta and not with 0xFF00FF. The call fails if no key is set.
    ASSERT_EQ(SDL_GetColorKey(window.Skin.picture(), &key), 0);
    EXPECT_EQ(key, SDL_MapRGB(window.Skin.picture()->format, 255, 0, 255));
}

TEST_F(StartupTest, ExitClickClosesTheWindow)
{
    writeScript(scriptOf(setupOf(), stringsOf({"a"})));
    TMainForm& window = start();
    window.show();
    ASSERT_TRUE(window.window().visible());
    // A click is a press and a release on the same area; the window closes and hides with it.
    click(window.ExitImg);
    EXPECT_TRUE(window.closed());
    EXPECT_FALSE(window.window().visible());
}

TEST_F(StartupTest, ClickThatLeavesTheKnobBeforeTheReleaseIsNoClick)
{
    writeScript(scriptOf(setupOf(), stringsOf({"a"})));
    TMainForm& window = start();
    window.show();
    const SDL_Rect& knob = window.ExitImg.geometry();
    window.mousePressed(knob.x + 5, knob.y + 5, SDL_BUTTON_LEFT);
    // Released 20 pixels left of the knob, which cancels the press. The second pair stays on the
    // knob but uses the right button, which does not count.
    window.mouseReleased(knob.x - 20, knob.y + 5, SDL_BUTTON_LEFT);
    window.mousePressed(knob.x + 5, knob.y + 5, SDL_BUTTON_RIGHT);
    window.mouseReleased(knob.x + 5, knob.y + 5, SDL_BUTTON_RIGHT);
    EXPECT_FALSE(window.closed());
}

TEST_F(StartupTest, TheDesktopsCloseRequestClosesTheWindow)
{
    writeScript(scriptOf(setupOf(), stringsOf({"a"})));
    TMainForm& window = start();
    window.show();
    // The request is queued before the loop starts, so exec() finds it and returns instead of
    // waiting for input.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(kimbo::EventLoop(&window).exec(), 0);
    EXPECT_TRUE(window.closed());
}

TEST_F(StartupTest, ScaleTwoDoublesTheWindowItsPicturesAndClickAreas)
{
    writeScript(scriptOf(setupOf(), stringsOf({"Happy birthday!"})));
    // All expected numbers are those of scale 1 times two: the knob at (312, 160) with side 34
    // becomes (624, 320) with side 68.
    TMainForm& window = start(2);
    EXPECT_EQ(window.scale(), 2);
    EXPECT_EQ(window.window().size().x, 750);
    EXPECT_EQ(window.window().size().y, 568);
    EXPECT_EQ(window.window().shape().width(), 750);
    // The point (150, 130) of scale 1, on the screen under the bear.
    EXPECT_TRUE(window.window().shape().contains(300, 260));
    EXPECT_FALSE(window.window().shape().contains(0, 0));
    EXPECT_TRUE(window.ExitImg.geometry() == SDL_Rect({624, 320, 68, 68}));
    EXPECT_TRUE(window.SndImg.geometry() == SDL_Rect({612, 80, 96, 196}));
    EXPECT_TRUE(window.Sprites.geometry() == SDL_Rect({16, 32, 600, 450}));
    // Five frames of 600 pixels; the hug's three make 1800.
    EXPECT_EQ(window.Sprites.sprite()->w, 3000);
    EXPECT_EQ(window.Sprites.frameRect().w, 600);
    EXPECT_EQ(window.hugSheet()->w, 1800);
    EXPECT_EQ(window.LoveText.geometry().x, 64);
    EXPECT_EQ(window.LoveText.geometry().y, 464);
}

// The same line at scale 2 is drawn at twice the size.
TEST_F(StartupTest, TextAtScaleTwoIsTwiceAsLarge)
{
    writeScript(scriptOf(setupOf(), stringsOf({"Happy birthday!"})));
    // One tick is needed, as the label is empty and has no text size until a line is shown.
    start(1).Timer1Timer();
    // Copied by value, because the second start puts another window into form.
    const SDL_Rect once = form->LoveText.geometry();
    start(2).Timer1Timer();
    const SDL_Rect twice = form->LoveText.geometry();
    // Makes sure that text was really measured before its width is used as a divisor.
    ASSERT_GT(once.w, 50);
    // Hinting rounds each size's advances its own way: twice, within a few per cent.
    EXPECT_NEAR(double(twice.w) / once.w, 2.0, 0.1);
    // Three pixels of play for the rounding of the font's height.
    EXPECT_NEAR(twice.h, 2 * once.h, 3);
}

// One row for labelColor(): the script's colour value and the colour the label should then show.
struct ColorCase
{
    const char* name;
    kimbo::Color color;
    SDL_Color expected;
};

class LabelColorRow : public ::testing::TestWithParam<ColorCase>
{
};

// The label's colour before the change. Its odd values match no other expected colour, so a row
// expecting it shows that the old colour was kept.
constexpr SDL_Color Current{1, 2, 3, 255};

// Plain colours hold red in the lowest byte: 0x000080FF gives red FF = 255, green 80 = 128 and
// blue 0. Values with the top bit set name system colours, and small negative ones name theme
// roles, counted down from a base: -33 - 12 is -45. Codes without a colour, and None and Default,
// leave the current colour.
const ColorCase ColorCases[] = {
    {"PlainColourIsRedLow", 0x000080FF, {255, 128, 0, 255}},
    {"SystemHighlight", kimbo::Color(0x8000000D), {51, 153, 255, 255}},
    {"SystemInfoBackground", kimbo::Color(0x80000018), {255, 255, 225, 255}},
    {"SystemButtonFace", kimbo::Color(0x8000000F), {240, 240, 240, 255}},
    {"SystemCodeWithoutAColour", kimbo::Color(0x80000019), Current},
    {"SystemCodeBeyondTheTable", kimbo::Color(0x80000040), Current},
    {"ThemeBase", -10, {255, 255, 255, 255}},
    {"ThemeNormalHighlight", -33 - 12, {51, 153, 255, 255}},
    {"ThemeDisabledText", -65 - 6, {109, 109, 109, 255}},
    {"ThemeDisabledBase", -65 - 9, {255, 255, 255, 255}},
    {"ThemeRoleBeyondTheRoles", -1 - 20, Current},
    {"None", kimbo::clNone, Current},
    {"Default", kimbo::clDefault, Current},
};

TEST_P(LabelColorRow, ShowsTheFixedPaletteOrTheColour)
{
    // The second argument is what comes back when the value names no colour.
    const SDL_Color shown = kimbo::labelColor(GetParam().color, Current);
    EXPECT_TRUE(sameColor(shown, GetParam().expected))
        << int(shown.r) << "," << int(shown.g) << "," << int(shown.b);
}

INSTANTIATE_TEST_SUITE_P(Rows, LabelColorRow, ::testing::ValuesIn(ColorCases),
                         [](const auto& info) { return std::string(info.param.name); });
