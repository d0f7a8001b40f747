// The sprite animation control: frames of one row, its own clock, drawing and the count rule.
#include "SpriteAnimation.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

using kimbo::SpriteAnimation;

namespace {

// A sheet of `frames` frames of w × h, frame k filled with an opaque grey of level k * 10.
QImage numberedSheet(int frames, int w, int h)
{
    QImage sheet(frames * w, h, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&sheet);
    for (int k = 1; k <= frames; ++k)
        painter.fillRect((k - 1) * w, 0, w, h, QColor(k * 10, k * 10, k * 10));
    return sheet;
}

class SpriteAnimationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sprites.resize(300, 225);
        sprites.setSprite(numberedSheet(5, 300, 225));
        sprites.setSpriteCount(5);
    }
    SpriteAnimation sprites;
};

struct CountCase
{
    const char* name;
    int position; // the frame showing before the count changes
    int newCount;
    int count;       // the count afterwards
    int positionAfter;
};

const CountCase CountCases[] = {
    {"ThreeAtFrameTwoKeepsTheFrame", 2, 3, 3, 2},
    {"ThreeAtFrameThreeKeepsTheFrame", 3, 3, 3, 3},
    {"ThreeAtFrameFourGoesBackToOne", 4, 3, 3, 1},
    {"ThreeAtFrameFiveGoesBackToOne", 5, 3, 3, 1},
    {"UnchangedCountKeepsEverything", 5, 5, 5, 5},
    {"ZeroBecomesOne", 3, 0, 1, 1},
    {"NegativeBecomesOne", 2, -4, 1, 1},
    {"SheetWidthIsAccepted", 4, 1500, 1500, 4},
    {"BeyondSheetWidthBecomesOne", 4, 1501, 1, 1},
};

class SpriteCountRule : public SpriteAnimationTest, public ::testing::WithParamInterface<CountCase>
{
};

} // namespace

TEST_P(SpriteCountRule, CountAndFrameFollowTheRule)
{
    const CountCase& c = GetParam();
    sprites.setAnimPosition(c.position);
    ASSERT_EQ(sprites.animPosition(), c.position);
    sprites.setSpriteCount(c.newCount);
    EXPECT_EQ(sprites.spriteCount(), c.count);
    EXPECT_EQ(sprites.animPosition(), c.positionAfter);
}

INSTANTIATE_TEST_SUITE_P(Rows, SpriteCountRule, ::testing::ValuesIn(CountCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpriteAnimationTest, FramesAreColumnsOfOneRowWithIntegerWidth)
{
    sprites.setAnimPosition(3);
    EXPECT_EQ(sprites.frameRect(), QRect(600, 0, 300, 225));
    // 1500 div 7 = 214: frame 7 ends two columns before the sheet does.
    sprites.setSpriteCount(7);
    sprites.setAnimPosition(7);
    EXPECT_EQ(sprites.frameRect(), QRect(6 * 214, 0, 214, 225));
}

TEST_F(SpriteAnimationTest, ReplacingTheSheetCopiesPixelsAndKeepsFrameAndCount)
{
    sprites.setAnimPosition(2);
    sprites.setSpriteCount(3);
    QImage hug = numberedSheet(3, 300, 225);
    hug.setPixel(5, 5, qRgba(0, 0, 0, 0));
    sprites.setSprite(hug);
    hug.fill(Qt::red); // the control keeps its own copy
    EXPECT_EQ(sprites.animPosition(), 2);
    EXPECT_EQ(sprites.spriteCount(), 3);
    EXPECT_EQ(sprites.sprite().size(), QSize(900, 225));
    EXPECT_EQ(sprites.sprite().pixel(5, 5), qRgba(0, 0, 0, 0));
    EXPECT_EQ(sprites.sprite().pixel(400, 5), qRgb(20, 20, 20));
}

TEST_F(SpriteAnimationTest, OwnClockStepsThroughAllFramesAndWrapsEndlessly)
{
    sprites.setAnimSpeed(10);
    sprites.setAnimRepeat(0);
    QList<int> seen;
    sprites.setAnimated(true);
    QElapsedTimer clock;
    clock.start();
    while (seen.size() < 12 && clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (seen.isEmpty() || seen.back() != sprites.animPosition())
            seen.append(sprites.animPosition());
    }
    ASSERT_GE(seen.size(), 12);
    // Every frame follows its predecessor, and frame 5 is followed by frame 1.
    for (int i = 1; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], seen[i - 1] % 5 + 1) << "step " << i;
    EXPECT_TRUE(sprites.animated());
}

TEST_F(SpriteAnimationTest, ClockStopsAfterTheRepeatRounds)
{
    sprites.setAnimSpeed(5);
    sprites.setAnimRepeat(1);
    sprites.setAnimated(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sprites.animated(); }, 5000));
    EXPECT_EQ(sprites.animPosition(), 1);
}

// The control over a green parent, showing frame 2 of two transparent frames where frame 2
// holds a 20 × 20 dot of `dot` at (100, 50).
class SpriteOverParentTest : public SpriteAnimationTest
{
protected:
    void showDotInFrameTwo(QColor dot)
    {
        QImage sheet(600, 225, QImage::Format_ARGB32_Premultiplied);
        sheet.fill(Qt::transparent);
        QPainter(&sheet).fillRect(300 + 100, 50, 20, 20, dot);
        sprites.setSprite(sheet);
        sprites.setSpriteCount(2);
        sprites.setAnimPosition(2);
        beneath.resize(300, 225);
        beneath.setAutoFillBackground(true);
        beneath.setPalette(QPalette(Qt::green));
        sprites.setParent(&beneath);
    }
    void TearDown() override { sprites.setParent(nullptr); }

    QWidget beneath;
};

TEST_F(SpriteOverParentTest, DrawsTheCurrentFrameOverWhatLiesBeneath)
{
    showDotInFrameTwo(Qt::blue);
    const QImage shot = beneath.grab().toImage();
    EXPECT_EQ(shot.pixel(110, 60), qRgb(0, 0, 255));
    EXPECT_EQ(shot.pixel(10, 10), qRgb(0, 255, 0)); // transparent: the parent shows through
}

TEST_F(SpriteOverParentTest, WithABackdropDrawsTheFrameOverItInsteadOfWhatLiesBeneath)
{
    showDotInFrameTwo(QColor(0, 0, 255, 128));
    // The control's part of a larger picture: red where it lies beneath the control.
    QImage backdrop(400, 300, QImage::Format_ARGB32_Premultiplied);
    backdrop.fill(Qt::yellow);
    QPainter(&backdrop).fillRect(50, 40, 300, 225, Qt::red);
    sprites.setBackdrop(backdrop, QRect(50, 40, 300, 225));
    const QImage shot = beneath.grab().toImage();
    EXPECT_EQ(shot.pixel(10, 10), qRgb(255, 0, 0));
    const QColor blended = shot.pixelColor(110, 60); // half blue over red
    EXPECT_NEAR(blended.red(), 127, 2);
    EXPECT_EQ(blended.green(), 0);
    EXPECT_NEAR(blended.blue(), 128, 2);
    // A new sheet (the hug) is drawn over the same backdrop.
    sprites.setSprite(numberedSheet(2, 100, 50));
    const QImage hug = beneath.grab().toImage();
    EXPECT_EQ(hug.pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(hug.pixel(150, 112), qRgb(20, 20, 20));
}

TEST_F(SpriteAnimationTest, SmallFrameIsCentredAndNeverEnlarged)
{
    sprites.setSprite(numberedSheet(5, 100, 50));
    EXPECT_EQ(sprites.targetRect().size(), QSize(100, 50));
    EXPECT_EQ(sprites.targetRect().center(), sprites.rect().center());
}

TEST_F(SpriteAnimationTest, LargeFrameIsShrunkInProportion)
{
    sprites.setSprite(numberedSheet(5, 600, 225));
    EXPECT_EQ(sprites.targetRect().size(), QSize(300, 112));
    EXPECT_EQ(sprites.targetRect().center().x(), sprites.rect().center().x());
}
