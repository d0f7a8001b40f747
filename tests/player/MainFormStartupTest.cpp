// Start-up of the player's window against greeting folders: the script, the frame, the shape.
#include "PlayerFolderFixture.h"

#include "LabelColor.h"
#include "SkinShape.h"
#include "ZaveMusic.h"

#include <QLabel>
#include <QTimer>
#include <QTest>
#include <functional>

namespace {

// Starts the window against folders whose script is complete, partial, broken or absent, and
// checks how far start-up got by looking at the frame, mask, controls, timer, music and hug sheet.
// The folder has to be prepared before start, because creating the window already reads it. One
// table of cases covers the points where start-up stops, and a second one checks label colours
// through kimbo::labelColor without any window.
const QStringList FiveLines = {
    "Happy birthday!", "Hugs &amp; kisses &lt;3", "Caf&#xC3;&#xA9; at 8?", "", "  see you soon"};

using StartupTest = PlayerFolderTest;

} // namespace

TEST_F(StartupTest, CompleteScriptShapesTheWindowAndAppliesEverySetting)
{
    // The defaults of setupOf are the values checked below, so a change to them in the fixture
    // must be followed here.
    writeScript(scriptOf(setupOf(), stringsOf(FiveLines)));
    writeSong("our song.ogg");
    TMainForm& window = start();

    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window.size(), QSize(375, 284));
    EXPECT_FALSE(window.mask().isEmpty());

    const auto* label = control<QLabel>("LoveText");
    EXPECT_EQ(label->text(), QString());
    EXPECT_EQ(label->pos(), QPoint(32, 232));
    EXPECT_EQ(label->font().family(), "DejaVu Sans");
    EXPECT_EQ(label->font().pointSize(), 14);
    EXPECT_TRUE(label->font().bold());
    // The script's $000080FF holds blue, green and red from the high byte down: 00, 80 and FF,
    // hence red 255, green 128, blue 0.
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 128, 0));

    const auto* timer = control<QTimer>("Timer1");
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 2500);
    EXPECT_EQ(timer->timerType(), Qt::PreciseTimer);

    // Entities come back as plain characters. The references C3 and A9 are the two UTF-8 bytes of
    // a single letter, so they must be joined as bytes before decoding. The empty line and the
    // leading spaces are kept.
    EXPECT_EQ(window.lines(), QStringList({"Happy birthday!", "Hugs & kisses <3",
                                           QString::fromUtf8("Caf\xC3\xA9 at 8?"), "",
                                           "  see you soon"}));
    // -1 means that no line has been shown yet; the first tick moves the index to 0.
    EXPECT_EQ(window.lineIndex(), -1);
    ASSERT_NE(window.music(), nullptr);
    EXPECT_TRUE(window.music()->Playing());
    EXPECT_FALSE(window.music()->Loop());
    EXPECT_EQ(window.hugSheet().size(), QSize(900, 225));
}

TEST_F(StartupTest, ChildrenOfStringsWithAnyNamesAllBecomeLinesInOrder)
{
    // Only the order in the document counts: line0 comes second although its name says 0, the
    // second b is not merged with the first, and an element without content gives an empty line.
    writeScript(scriptOf(setupOf(), std::string("<b>two</b><line0>one</line0><b/><Zz>three</Zz>")));
    EXPECT_EQ(start().lines(), QStringList({"two", "one", "", "three"}));
}

TEST_F(StartupTest, ControlsSitAtTheirPlacesInDrawingOrder)
{
    writeScript(scriptOf(setupOf(), stringsOf({"a"})));
    TMainForm& window = start();
    QStringList order;
    // Qt keeps sibling widgets in stacking order in this list, so it reads from the bottom (Skin)
    // to the top (LoveText). Children that are not widgets, such as the timer, are passed over.
    for (const QObject* child : window.children()) {
        if (child->isWidgetType())
            order << child->objectName();
    }
    EXPECT_EQ(order, QStringList({"Skin", "ExitImg", "SndImg", "Sprites", "LoveText"}));
    EXPECT_EQ(control<QWidget>("Skin")->geometry(), QRect(0, 0, 375, 284));
    EXPECT_EQ(control<QWidget>("ExitImg")->geometry(), QRect(312, 160, 34, 34));
    EXPECT_EQ(control<QWidget>("SndImg")->geometry(), QRect(306, 40, 48, 98));
    EXPECT_EQ(control<QWidget>("Sprites")->geometry(), QRect(8, 16, 300, 225));
    EXPECT_EQ(control<QWidget>("ExitImg")->toolTip(), "Exit");
    EXPECT_EQ(control<QWidget>("SndImg")->toolTip(), "Turn Off Sound");
}

TEST_F(StartupTest, MissingScriptShowsTheDialogAndClosesTheWindow)
{
    TMainForm& window = start();
    window.show();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].caption, "Ooops!");
    EXPECT_EQ(dialogs->shown[0].text,
              "Can't find a main script \"kimbo.script\" ! \r"
              "Try to reinstall/unpack the greeting again.");
    // The close may come only once the event loop runs, so the check keeps processing events for
    // up to 2000 ms.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 2000));
    EXPECT_EQ(window.music(), nullptr);
    EXPECT_FALSE(control<QTimer>("Timer1")->isActive());
}

// How far start-up gets with a script that is absent, broken or partial.
struct StartupCase
{
    const char* name;
    // Runs on the fixture before start, so a case can put anything into the folder, even a
    // directory with the script's name.
    std::function<void(PlayerFolderTest&)> prepare;
    bool dialog;   // the missing-script dialog
    bool reported; // an error in the standard report
    bool shaped;   // frame and shape replaced
    bool ticking;  // Timer1 enabled
    bool music;    // the music player made
    bool hug;      // the hug sheet prepared
};

// The parameter interface is added on its own because TestWithParam would bring in a second Test
// base beside the one from PlayerFolderTest.
class StartupRow : public PlayerFolderTest, public ::testing::WithParamInterface<StartupCase>
{
};

// The flags after each lambda are matched by position: dialog, reported, shaped, ticking, music,
// hug. NoSetup, for example, reads false, false, true, false, true, true: the window is shaped,
// music and hug are made, and only the timer stays off.
const StartupCase StartupCases[] = {
    {"DirectoryNamedLikeTheScript",
     [](PlayerFolderTest& t) { QDir(t.folder.path()).mkdir("kimbo.script"); }, true, false,
     false, false, false, false},
    {"UnparsableScript", [](PlayerFolderTest& t) { t.writeScript("no script at all"); }, false,
     true, false, false, false, false},
    {"NoSetup",
     [](PlayerFolderTest& t) { t.writeScript(scriptOf(std::nullopt, stringsOf({"a"}))); },
     false, false, true, false, true, true},
    {"NoStrings", [](PlayerFolderTest& t) { t.writeScript(scriptOf(setupOf(), std::nullopt)); },
     false, false, true, false, true, true},
    {"OtherRootName",
     [](PlayerFolderTest& t) { t.writeScript(scriptOf(setupOf(), stringsOf({"a"}), "Hello")); },
     false, false, true, true, true, true},
    {"TimerZeroNeverTicks",
     [](PlayerFolderTest& t) {
         // A QTimer with interval 0 would fire on every pass of the event loop, so 0 has to leave
         // Timer1 off. The rest of start-up goes on.
         t.writeScript(scriptOf(setupOf("Tahoma", 9, "0", "clRed", 0), stringsOf({"a"})));
     },
     false, false, true, false, true, true},
    {"NegativeTimerNeverTicks",
     [](PlayerFolderTest& t) {
         t.writeScript(scriptOf(setupOf("Tahoma", 9, "0", "clRed", -5), stringsOf({"a"})));
     },
     false, false, true, false, true, true},
    {"ColourThatIsNoneStopsReading",
     [](PlayerFolderTest& t) {
         // The script itself parses, so the window is already shaped when the colour fails. The
         // error is reported and start-up ends there, with the timer off and neither music nor hug
         // made.
         t.writeScript(scriptOf(setupOf("Tahoma", 9, "0", "orange"), stringsOf({"a"})));
     },
     false, true, true, false, false, false},
};

TEST_P(StartupRow, StopsWhereTheCaseSays)
{
    const StartupCase& c = GetParam();
    c.prepare(*this);
    TMainForm& window = start();
    EXPECT_EQ(!dialogs->shown.empty(), c.dialog);
    EXPECT_EQ(!reported.isEmpty(), c.reported) << reported.join('\n').toStdString();
    EXPECT_EQ(bool(window.windowFlags() & Qt::FramelessWindowHint), c.shaped);
    EXPECT_EQ(!window.mask().isEmpty(), c.shaped);
    EXPECT_EQ(control<QTimer>("Timer1")->isActive(), c.ticking);
    EXPECT_EQ(window.music() != nullptr, c.music);
    EXPECT_EQ(!window.hugSheet().isNull(), c.hug);
    // Holds for every row, since a line appears only on a tick and no events have been processed
    // yet.
    EXPECT_EQ(control<QLabel>("LoveText")->text(), QString());
}

INSTANTIATE_TEST_SUITE_P(Rows, StartupRow, ::testing::ValuesIn(StartupCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, UnparsableScriptLeavesTheDesignWindow)
{
    writeScript("no script at all");
    TMainForm& window = start();
    ASSERT_EQ(reported.size(), 1);
    EXPECT_FALSE(reported[0].isEmpty());
    // This is the size before the skin is applied; a start that gets as far as the shape ends at
    // 375 by 284.
    EXPECT_EQ(window.size(), QSize(383, 289));
    EXPECT_EQ(window.windowTitle(), "MainForm");
}

TEST_F(StartupTest, BoldFalseDropsTheDesignBoldAndTheLowerSettingsStillApply)
{
    // In $00FF0000 the FF is the blue byte, hence Qt::blue below. The flags work alike: 0 switches
    // the design's bold off and -1 switches looping on. The song is not in the folder, yet the
    // music object exists and keeps its loop setting.
    writeScript(scriptOf(setupOf("DejaVu Serif", 20, "0", "$00FF0000", 900, "none.ogg", "-1"),
                         stringsOf({"a"})));
    TMainForm& window = start();
    const QFont font = control<QLabel>("LoveText")->font();
    EXPECT_FALSE(font.bold());
    EXPECT_FALSE(font.italic());
    EXPECT_EQ(font.pointSize(), 20);
    EXPECT_EQ(control<QLabel>("LoveText")->palette().color(QPalette::WindowText), Qt::blue);
    EXPECT_EQ(control<QTimer>("Timer1")->interval(), 900);
    EXPECT_TRUE(window.music()->Loop());
}

TEST_F(StartupTest, MissingSettingsKeepTheDesignValues)
{
    // A FontSize of 0 counts as not given, so the label stays at 15 pixels. The font, bold, colour
    // and timer elements are absent and keep their design values too.
    writeScript(scriptOf("<Song>x.ogg</Song><FontSize>0</FontSize>", stringsOf({"a"})));
    start();
    const auto* label = control<QLabel>("LoveText");
    EXPECT_EQ(label->font().family(), "Tahoma");
    EXPECT_EQ(label->font().pixelSize(), 15);
    EXPECT_TRUE(label->font().bold());
    EXPECT_EQ(label->palette().color(QPalette::WindowText), Qt::white);
    EXPECT_EQ(control<QTimer>("Timer1")->interval(), 1500);
    EXPECT_TRUE(control<QTimer>("Timer1")->isActive());
}

TEST_F(StartupTest, RegionLeavesTheMagentaCornersOutAndTakesTheScreenIn)
{
    writeScript(scriptOf(setupOf(), stringsOf({"a"})));
    TMainForm& window = start();
    const QImage skin(":/kimbo/player/skin.png");
    ASSERT_EQ(skin.size(), QSize(375, 284));
    // The mask drops the alpha byte. Magenta has equal red and blue, so 0xFF00FF is the same
    // number in QRgb's order and in the red-low order of the key passed to regionFromBitmap.
    ASSERT_EQ(skin.pixel(0, 0) & RGB_MASK, 0xFF00FFu);
    const QRegion shape = window.mask();
    EXPECT_EQ(shape, kimbo::regionFromBitmap(skin, 0xFF00FF, kimbo::SkinTolerance));
    for (const QPoint corner : {QPoint(0, 0), QPoint(374, 0), QPoint(0, 283), QPoint(374, 283)})
        EXPECT_FALSE(shape.contains(corner)) << corner.x() << "," << corner.y();
    // Places outside the mask are neither drawn nor clickable, so the screen and the exit button
    // must lie within it.
    EXPECT_TRUE(shape.contains(QPoint(150, 130))); // the screen under the bear
    EXPECT_TRUE(shape.contains(QRect(312, 160, 34, 34).center()));
    EXPECT_TRUE(window.testAttribute(Qt::WA_TranslucentBackground));
}

TEST_F(StartupTest, ExitClickClosesTheWindow)
{
    writeScript(scriptOf(setupOf(), stringsOf({"a"})));
    TMainForm& window = start();
    // Without this the window would be invisible before the click, and the last check would prove
    // nothing.
    window.show();
    QTest::mouseClick(control<QWidget>("ExitImg"), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
}

// The expected colour is a function of the palette because system and theme colours can be looked
// up only in the palette the test builds; the other rows ignore it.
struct ColorCase
{
    const char* name;
    kimbo::Color color;
    std::function<QColor(const QPalette&)> expected;
};

class LabelColorRow : public ::testing::TestWithParam<ColorCase>
{
};

// 0x000080FF is a plain colour with red in the low byte. Values such as 0x8000000D and -10 name a
// palette role instead, and -65 - 6 = -71 names one in the disabled group. None and Default carry
// no colour, so the fallback (1, 2, 3) comes back.
const ColorCase ColorCases[] = {
    {"PlainColourIsRedLow", 0x000080FF, [](const QPalette&) { return QColor(255, 128, 0); }},
    {"SystemHighlight", kimbo::Color(0x8000000D),
     [](const QPalette& p) { return p.color(QPalette::Highlight); }},
    {"SystemInfoBackground", kimbo::Color(0x80000018),
     [](const QPalette& p) { return p.color(QPalette::ToolTipBase); }},
    {"ThemeBase", -10, [](const QPalette& p) { return p.color(QPalette::Base); }},
    {"ThemeDisabledText", -65 - 6,
     [](const QPalette& p) { return p.color(QPalette::Disabled, QPalette::Text); }},
    {"None", kimbo::clNone, [](const QPalette&) { return QColor(1, 2, 3); }},
    {"Default", kimbo::clDefault, [](const QPalette&) { return QColor(1, 2, 3); }},
};

TEST_P(LabelColorRow, ShowsThePaletteOrTheColour)
{
    QPalette palette;
    // Distinct colours for these two roles make a lookup in the wrong group or role show up as a
    // mismatch.
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(7, 8, 9));
    palette.setColor(QPalette::ToolTipBase, QColor(4, 5, 6));
    EXPECT_EQ(kimbo::labelColor(GetParam().color, palette, QColor(1, 2, 3)),
              GetParam().expected(palette));
}

INSTANTIATE_TEST_SUITE_P(Rows, LabelColorRow, ::testing::ValuesIn(ColorCases),
                         [](const auto& info) { return std::string(info.param.name); });
