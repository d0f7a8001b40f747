// The line sequence: one line per tick of Timer1, then the hug, then no tick again.
#include "PlayerFolderFixture.h"

#include "SpriteAnimation.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QTimer>

using kimbo::SpriteAnimation;

namespace {

// Runs a window against a script written into the test's folder and drives its line sequence,
// either by calling Timer1Timer directly or by letting the event loop deliver the ticks. Tests go
// through startWith, which writes the script before start creates the window, and then read the
// outcome from the child controls found by name.
class SequenceTest : public PlayerFolderTest
{
protected:
    TMainForm& startWith(const QStringList& lines, int timer = 2500)
    {
        writeScript(scriptOf(setupOf("Tahoma", 12, "-1", "clWhite", timer), stringsOf(lines)));
        return start();
    }
    QString label() const { return control<QLabel>("LoveText")->text(); }
    SpriteAnimation* sprites() const { return control<SpriteAnimation>("Sprites"); }
    bool ticking() const { return control<QTimer>("Timer1")->isActive(); }
};

} // namespace

TEST_F(SequenceTest, EachTickShowsTheNextLineAndTheTickAfterTheLastStartsTheHug)
{
    // The empty line and the repeated one show that the sequence counts positions and does not
    // compare texts: tick 2 gives an empty label at index 1, and tick 4 gives "two" again at index
    // 3 with the timer still on.
    TMainForm& window = startWith({"one", "", "two", "two"});
    const QImage design = sprites()->sprite();
    const QStringList expected = {"one", "", "two", "two"};
    for (int k = 0; k < expected.size(); ++k) {
        window.Timer1Timer();
        EXPECT_EQ(label(), expected[k]) << "tick " << k + 1;
        EXPECT_EQ(window.lineIndex(), k);
        EXPECT_TRUE(ticking());
        EXPECT_EQ(sprites()->spriteCount(), 5);
        EXPECT_EQ(sprites()->sprite(), design);
    }
    // The fifth call finds no line left: it stops the timer, keeps the last text and swaps in the
    // hug sheet, where a frame is 900 / 3 = 300 wide.
    window.Timer1Timer();
    EXPECT_EQ(label(), "two");
    EXPECT_FALSE(ticking());
    EXPECT_EQ(sprites()->spriteCount(), 3);
    EXPECT_EQ(sprites()->sprite().size(), QSize(900, 225));
    EXPECT_EQ(sprites()->sprite(), window.hugSheet());
    EXPECT_EQ(sprites()->frameRect().width(), 300);
}

TEST_F(SequenceTest, LabelGrowsWithALongLineWithoutWrapping)
{
    const QString wide(80, QLatin1Char('W'));
    TMainForm& window = startWith({wide});
    window.Timer1Timer();
    const auto* text = control<QLabel>("LoveText");
    EXPECT_GT(text->width(), window.width());
    EXPECT_LT(text->height(), 40);
}

TEST_F(SequenceTest, StringsWithoutChildrenGoStraightToTheHug)
{
    // Without lines the timer still starts, and its first tick already takes the path after the
    // last line.
    TMainForm& window = startWith({});
    EXPECT_TRUE(ticking());
    window.Timer1Timer();
    EXPECT_EQ(label(), QString());
    EXPECT_FALSE(ticking());
    EXPECT_EQ(sprites()->spriteCount(), 3);
}

struct FrameCase
{
    const char* name;
    int bearFrame;
    int hugFrame;
};

class HugFrameRow : public SequenceTest, public ::testing::WithParamInterface<FrameCase>
{
};

// The bear has 5 frames and the hug 3, so positions 1 to 3 carry over, while 4 and 5, which the
// hug sheet lacks, start again at 1.
const FrameCase FrameCases[] = {
    {"BearAtOneHugsFromOne", 1, 1},     {"BearAtTwoHugsFromTwo", 2, 2},
    {"BearAtThreeHugsFromThree", 3, 3}, {"BearAtFourHugsFromOne", 4, 1},
    {"BearAtFiveHugsFromOne", 5, 1},
};

TEST_P(HugFrameRow, HugGoesOnFromTheFrameTheRuleLeaves)
{
    TMainForm& window = startWith({"only"});
    // Animation is off so that no frame change can move the position between setting it and
    // reading it.
    sprites()->setAnimated(false);
    window.Timer1Timer();
    sprites()->setAnimPosition(GetParam().bearFrame);
    window.Timer1Timer();
    EXPECT_EQ(sprites()->animPosition(), GetParam().hugFrame);
    EXPECT_EQ(sprites()->frameRect(), QRect((GetParam().hugFrame - 1) * 300, 0, 300, 225));
}

INSTANTIATE_TEST_SUITE_P(Rows, HugFrameRow, ::testing::ValuesIn(FrameCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SequenceTest, TicksComeOneIntervalApartAndStopAfterTheHug)
{
    QElapsedTimer clock;
    // The clock starts before the window exists, so the lower bounds of 60, 120 and 180 ms also
    // hold on a slow machine.
    clock.start();
    TMainForm& window = startWith({"first", "second"}, 60);
    QList<qint64> shownAt;
    // A change of text stands for a tick, which works only because the two lines differ and
    // neither is empty.
    QString last;
    while (ticking() && clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (label() != last) {
            last = label();
            shownAt << clock.elapsed();
        }
    }
    const qint64 hugAt = clock.elapsed();
    ASSERT_EQ(shownAt.size(), 2);
    EXPECT_GE(shownAt[0], 60);
    EXPECT_GE(shownAt[1], 120);
    EXPECT_GE(hugAt, 180);
    EXPECT_EQ(sprites()->spriteCount(), 3);
    // No tick after the hug: the label and the line position stay.
    QTest::qWait(200);
    EXPECT_EQ(label(), "second");
    EXPECT_EQ(window.lineIndex(), 1);
}

TEST_F(SequenceTest, BearAnimatesOnItsDesignSettings)
{
    startWith({"a"});
    EXPECT_EQ(sprites()->sprite().size(), QSize(1500, 225));
    EXPECT_EQ(sprites()->spriteCount(), 5);
    EXPECT_EQ(sprites()->animSpeed(), 200);
    EXPECT_EQ(sprites()->animRepeat(), 0);
    EXPECT_TRUE(sprites()->animated());
    EXPECT_EQ(sprites()->targetRect(), QRect(0, 0, 300, 225));
}
