// The sprite animation control: frames of one row, its own clock, drawing and the count rule.
#include "controls/SpriteAnimation.h"
#include "SdlSurfaces.h"
#include "sdl/EventLoop.h"
#include "sdl/PlayerApplication.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using kimbo::SpriteAnimation;
using kimbo::SurfacePtr;
using kimbo::test::argbAt;
using kimbo::test::rgb;

namespace {

// A sheet of `frames` frames of w × h, frame k filled with an opaque grey of level k * 10.
SurfacePtr numberedSheet(int frames, int w, int h)
{
    SurfacePtr sheet = kimbo::test::filledSurface(frames * w, h, 0);
    for (int k = 1; k <= frames; ++k)
        kimbo::test::fillArgb(*sheet, {(k - 1) * w, 0, w, h}, rgb(k * 10, k * 10, k * 10));
    return sheet;
}

bool same(const SDL_Rect& a, const SDL_Rect& b)
{
    return SDL_RectEquals(&a, &b) == SDL_TRUE;
}

class SpriteAnimationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app.emplace("Loving Kimbo Bear");
        sprites.emplace("Sprites");
        sprites->setGeometry({0, 0, 300, 225});
        sprites->setSprite(numberedSheet(5, 300, 225));
        sprites->setSpriteCount(5);
    }
    void TearDown() override
    {
        sprites.reset();
        app.reset();
    }
    // Handles timer ticks until `done` holds.
    bool processUntil(const std::function<bool()>& done)
    {
        return kimbo::EventLoop(nullptr).processUntil(done, 10000);
    }

    std::optional<kimbo::PlayerApplication> app;
    std::optional<SpriteAnimation> sprites;
};

struct CountCase
{
    const char* name;
    int position; // the frame showing before the count changes
    int newCount;
    int count; // the count afterwards
    int positionAfter;
};

const CountCase CountCases[] = {
    {"ThreeAtFrameTwoKeepsTheFrame", 2, 3, 3, 2},  {"ThreeAtFrameThreeKeepsTheFrame", 3, 3, 3, 3},
    {"ThreeAtFrameFourGoesBackToOne", 4, 3, 3, 1}, {"ThreeAtFrameFiveGoesBackToOne", 5, 3, 3, 1},
    {"UnchangedCountKeepsEverything", 5, 5, 5, 5}, {"ZeroBecomesOne", 3, 0, 1, 1},
    {"NegativeBecomesOne", 2, -4, 1, 1},           {"SheetWidthIsAccepted", 4, 1500, 1500, 4},
    {"BeyondSheetWidthBecomesOne", 4, 1501, 1, 1},
};

class SpriteCountRule : public SpriteAnimationTest, public ::testing::WithParamInterface<CountCase>
{
};

} // namespace

TEST_P(SpriteCountRule, CountAndFrameFollowTheRule)
{
    const CountCase& c = GetParam();
    sprites->setAnimPosition(c.position);
    ASSERT_EQ(sprites->animPosition(), c.position);
    sprites->setSpriteCount(c.newCount);
    EXPECT_EQ(sprites->spriteCount(), c.count);
    EXPECT_EQ(sprites->animPosition(), c.positionAfter);
}

INSTANTIATE_TEST_SUITE_P(Rows, SpriteCountRule, ::testing::ValuesIn(CountCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpriteAnimationTest, FramesAreColumnsOfOneRowWithIntegerWidth)
{
    sprites->setAnimPosition(3);
    EXPECT_TRUE(same(sprites->frameRect(), {600, 0, 300, 225}));
    // 1500 div 7 = 214: frame 7 ends two columns before the sheet does.
    sprites->setSpriteCount(7);
    sprites->setAnimPosition(7);
    EXPECT_TRUE(same(sprites->frameRect(), {6 * 214, 0, 214, 225}));
}

TEST_F(SpriteAnimationTest, ReplacingTheSheetCopiesPixelsAndKeepsFrameAndCount)
{
    sprites->setAnimPosition(2);
    sprites->setSpriteCount(3);
    SurfacePtr hug = numberedSheet(3, 300, 225);
    kimbo::test::setArgb(*hug, 5, 5, 0);
    sprites->setSprite(*hug);
    SDL_FillRect(hug.get(), nullptr, rgb(255, 0, 0)); // the control keeps its own copy
    EXPECT_EQ(sprites->animPosition(), 2);
    EXPECT_EQ(sprites->spriteCount(), 3);
    EXPECT_EQ(sprites->sprite()->w, 900);
    EXPECT_EQ(sprites->sprite()->h, 225);
    EXPECT_EQ(argbAt(*sprites->sprite(), 5, 5), 0u);
    EXPECT_EQ(argbAt(*sprites->sprite(), 400, 5), rgb(20, 20, 20));
}

TEST_F(SpriteAnimationTest, OwnClockStepsThroughAllFramesAndWrapsEndlessly)
{
    sprites->setAnimSpeed(10);
    sprites->setAnimRepeat(0);
    std::vector<int> seen;
    sprites->setAnimated(true);
    EXPECT_TRUE(processUntil([&] {
        if (seen.empty() || seen.back() != sprites->animPosition())
            seen.push_back(sprites->animPosition());
        return seen.size() >= 12;
    }));
    ASSERT_GE(seen.size(), 12u);
    // Every frame follows its predecessor, and frame 5 is followed by frame 1.
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], seen[i - 1] % 5 + 1) << "step " << i;
    EXPECT_TRUE(sprites->animated());
}

TEST_F(SpriteAnimationTest, ClockStopsAfterTheRepeatRounds)
{
    sprites->setAnimSpeed(5);
    sprites->setAnimRepeat(1);
    sprites->setAnimated(true);
    EXPECT_TRUE(processUntil([&] { return !sprites->animated(); }));
    EXPECT_EQ(sprites->animPosition(), 1);
}

TEST_F(SpriteAnimationTest, EachNewFrameAsksForItsPlaceToBeDrawnAgain)
{
    std::vector<SDL_Rect> asked;
    sprites->setRepaint([&](const SDL_Rect& area) { asked.push_back(area); });
    sprites->setAnimSpeed(5);
    sprites->setAnimated(true);
    EXPECT_TRUE(processUntil([&] { return asked.size() >= 2; }));
    EXPECT_TRUE(same(asked.front(), {0, 0, 300, 225}));
}

// Each step draws again only the part of the frame that differs from the one before, placed
// where the frame lands; a shrunk frame is drawn again whole.
TEST_F(SpriteAnimationTest, EachStepDrawsAgainOnlyWhatChanged)
{
    // Three transparent frames of 200 × 100; frame 2 alone holds a 20 × 10 dot at (30, 40).
    SurfacePtr sheet = kimbo::test::filledSurface(600, 100, 0);
    kimbo::test::fillArgb(*sheet, {200 + 30, 40, 20, 10}, rgb(0, 0, 255));
    struct Case
    {
        SDL_Rect geometry;
        std::vector<SDL_Rect> steps; // what the steps from frame 1, 2 and 3 ask to draw
    };
    const Case cases[] = {
        // Centred at (50, 50) in a larger control; from frame 3 back to 1 nothing changes.
        {{0, 0, 300, 200}, {{80, 90, 20, 10}, {80, 90, 20, 10}}},
        // Shrunk to 100 × 50: the whole frame each time.
        {{0, 0, 100, 50}, {{0, 0, 100, 50}, {0, 0, 100, 50}, {0, 0, 100, 50}}},
    };
    for (const Case& c : cases) {
        sprites->setAnimated(false);
        sprites->setGeometry(c.geometry);
        sprites->setSprite(*sheet);
        sprites->setSpriteCount(3);
        sprites->setAnimPosition(1);
        std::vector<SDL_Rect> asked;
        sprites->setRepaint([&](const SDL_Rect& area) { asked.push_back(area); });
        int steps = 0;
        int position = sprites->animPosition();
        sprites->setAnimSpeed(5);
        sprites->setAnimated(true);
        EXPECT_TRUE(processUntil([&] {
            if (sprites->animPosition() != position) {
                position = sprites->animPosition();
                ++steps;
            }
            return steps >= 3;
        }));
        sprites->setAnimated(false);
        sprites->setRepaint({});
        ASSERT_GE(asked.size(), c.steps.size());
        for (std::size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_TRUE(same(asked[i], c.steps[i]))
                << "step " << i + 1 << ": " << asked[i].x << "," << asked[i].y << " " << asked[i].w
                << "x" << asked[i].h;
        if (c.steps.size() < 3) {
            EXPECT_EQ(asked.size(), c.steps.size()) << "a step with no change drew again";
        }
    }
}

// Frame 2 of two transparent frames holds a 20 × 20 dot of `dot` at (100, 50); the control
// draws over a picture of `beneath`.
class SpriteOverPictureTest : public SpriteAnimationTest
{
protected:
    SurfacePtr drawDotInFrameTwo(std::uint32_t dot, std::uint32_t beneath)
    {
        SurfacePtr sheet = kimbo::test::filledSurface(600, 225, 0);
        kimbo::test::fillArgb(*sheet, {300 + 100, 50, 20, 20}, dot);
        sprites->setSprite(*sheet);
        sprites->setSpriteCount(2);
        sprites->setAnimPosition(2);
        SurfacePtr picture = kimbo::test::filledSurface(300, 225, beneath);
        sprites->draw(*picture, {0, 0, 300, 225});
        return picture;
    }
};

TEST_F(SpriteOverPictureTest, DrawsTheCurrentFrameOverWhatLiesBeneath)
{
    const SurfacePtr shot = drawDotInFrameTwo(rgb(0, 0, 255), rgb(0, 255, 0));
    EXPECT_EQ(argbAt(*shot, 110, 60), rgb(0, 0, 255));
    EXPECT_EQ(argbAt(*shot, 10, 10), rgb(0, 255, 0)); // transparent: what lies beneath shows
}

TEST_F(SpriteOverPictureTest, HalfTransparentPixelsBlendWithWhatLiesBeneath)
{
    const SurfacePtr shot = drawDotInFrameTwo(kimbo::test::argb(128, 0, 0, 255), rgb(255, 0, 0));
    EXPECT_EQ(argbAt(*shot, 10, 10), rgb(255, 0, 0));
    const std::uint32_t blended = argbAt(*shot, 110, 60); // half blue over red
    EXPECT_NEAR(int((blended >> 16) & 0xFF), 127, 2);
    EXPECT_EQ((blended >> 8) & 0xFF, 0u);
    EXPECT_NEAR(int(blended & 0xFF), 128, 2);
    // A new sheet (the hug) is drawn over what lies beneath the same way.
    sprites->setSprite(numberedSheet(2, 100, 50));
    const SurfacePtr hug = kimbo::test::filledSurface(300, 225, rgb(255, 0, 0));
    sprites->draw(*hug, {0, 0, 300, 225});
    EXPECT_EQ(argbAt(*hug, 10, 10), rgb(255, 0, 0));
    EXPECT_EQ(argbAt(*hug, 150, 112), rgb(20, 20, 20));
}

TEST_F(SpriteOverPictureTest, OnlyTheAreaAskedForIsDrawn)
{
    sprites->setSprite(numberedSheet(5, 300, 225));
    const SurfacePtr picture = kimbo::test::filledSurface(300, 225, rgb(0, 255, 0));
    sprites->draw(*picture, {0, 0, 100, 100});
    EXPECT_EQ(argbAt(*picture, 50, 50), rgb(10, 10, 10));
    EXPECT_EQ(argbAt(*picture, 150, 150), rgb(0, 255, 0));
}

TEST_F(SpriteAnimationTest, SmallFrameIsCentredAndNeverEnlarged)
{
    sprites->setSprite(numberedSheet(5, 100, 50));
    const SDL_Rect target = sprites->targetRect();
    EXPECT_TRUE(same(target, {100, 87, 100, 50}));
}

TEST_F(SpriteAnimationTest, LargeFrameIsShrunkInProportionAndDrawnSmaller)
{
    sprites->setSprite(numberedSheet(5, 600, 225));
    const SDL_Rect target = sprites->targetRect();
    EXPECT_EQ(target.w, 300);
    EXPECT_EQ(target.h, 112);
    EXPECT_EQ(target.x, 0);
    const SurfacePtr picture = kimbo::test::filledSurface(300, 225, rgb(0, 255, 0));
    sprites->draw(*picture, {0, 0, 300, 225});
    EXPECT_EQ(argbAt(*picture, 150, 112), rgb(10, 10, 10));
    EXPECT_EQ(argbAt(*picture, 150, 10), rgb(0, 255, 0));
}
