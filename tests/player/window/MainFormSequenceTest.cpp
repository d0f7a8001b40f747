// The line sequence: one line per tick of Timer1 once the window shows, then the hug, then no
// tick again.
#include "PlayerFolderFixture.h"

#include "window/PlayerWindow.h"

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The pixels of a picture as ARGB8888, row by row.
std::vector<Uint32> pixelsOf(const SDL_Surface* picture)
{
    // A missing picture gives an empty list, so callers need no null check of their own.
    if (!picture)
        return {};
    // One common format lets pictures of different formats be compared by value. The cast is there
    // because SDL takes a non-const pointer, though it only reads the source.
    kimbo::SurfacePtr converted(
        SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(picture), SDL_PIXELFORMAT_ARGB8888, 0));
    std::vector<Uint32> pixels(std::size_t(converted->w) * std::size_t(converted->h));
    // Copied row by row, because a surface's pitch may be wider than its pixels. The result has no
    // such gaps.
    for (int y = 0; y < converted->h; ++y) {
        std::memcpy(pixels.data() + std::size_t(y) * std::size_t(converted->w),
                    static_cast<const Uint8*>(converted->pixels) + y * converted->pitch,
                    std::size_t(converted->w) * 4);
    }
    return pixels;
}

// Starts the window on a script with the given lines, then reads the label, the bear and the timer
// from it. Most tests call Timer1Timer() themselves, so they do not wait for the clock.
class SequenceTest : public PlayerFolderTest
{
protected:
    TMainForm& startWith(const std::vector<std::string>& lines, int timer = 2500)
    {
        writeScript(scriptOf(setupOf("DejaVu Sans", 12, "-1", "clWhite", timer), stringsOf(lines)));
        return start();
    }
    const std::string& label() const { return form->LoveText.text(); }
    kimbo::SpriteAnimation& sprites() const { return form->Sprites; }
    bool ticking() const { return form->Timer1.enabled(); }
};

} // namespace

TEST_F(SequenceTest, EachTickShowsTheNextLineAndTheTickAfterTheLastStartsTheHug)
{
    // Four lines need five ticks. The empty line and the repeated "two" each take a tick of their
    // own, so neither blanks nor duplicates may be skipped.
    TMainForm& window = startWith({"one", "", "two", "two"});
    // Taken before the first tick, to show that the line ticks leave the bear's sheet alone.
    const std::vector<Uint32> design = pixelsOf(sprites().sprite());
    const std::vector<std::string> expected = {"one", "", "two", "two"};
    for (std::size_t k = 0; k < expected.size(); ++k) {
        window.Timer1Timer();
        EXPECT_EQ(label(), expected[k]) << "tick " << k + 1;
        EXPECT_EQ(window.lineIndex(), int(k));
        EXPECT_TRUE(ticking());
        EXPECT_EQ(sprites().spriteCount(), 5);
        EXPECT_EQ(pixelsOf(sprites().sprite()), design);
    }
    // The fifth tick finds no line left: the label keeps the last one, and the sheet changes to
    // three frames of 900 / 3 = 300 pixels.
    window.Timer1Timer();
    EXPECT_EQ(label(), "two");
    EXPECT_FALSE(ticking());
    EXPECT_EQ(sprites().spriteCount(), 3);
    EXPECT_EQ(sprites().sprite()->w, 900);
    EXPECT_EQ(sprites().sprite()->h, 225);
    EXPECT_EQ(pixelsOf(sprites().sprite()), pixelsOf(window.hugSheet()));
    EXPECT_EQ(sprites().frameRect().w, 300);
}

TEST_F(SequenceTest, LabelGrowsWithALongLineWithoutWrapping)
{
    TMainForm& window = startWith({std::string(80, 'W')});
    window.Timer1Timer();
    EXPECT_GT(window.LoveText.geometry().w, window.window().size().x);
    // A wrapped label would be several text rows high; one row at 12 points stays under 40 pixels.
    EXPECT_LT(window.LoveText.geometry().h, 40);
}

TEST_F(SequenceTest, StringsWithoutChildrenGoStraightToTheHug)
{
    TMainForm& window = startWith({});
    // Even with no lines the timer has to be on, because the hug itself comes with a tick.
    EXPECT_TRUE(ticking());
    window.Timer1Timer();
    EXPECT_EQ(label(), "");
    EXPECT_FALSE(ticking());
    EXPECT_EQ(sprites().spriteCount(), 3);
}

// Frame numbers count from one: the bear has five and the hug three.
struct FrameCase
{
    const char* name;
    int bearFrame;
    int hugFrame;
};

class HugFrameRow : public SequenceTest, public ::testing::WithParamInterface<FrameCase>
{
};

// Positions 1 to 3 exist in both sheets and carry over. Positions 4 and 5 have no place among
// three frames, so the hug starts at 1.
const FrameCase FrameCases[] = {
    {"BearAtOneHugsFromOne", 1, 1},     {"BearAtTwoHugsFromTwo", 2, 2},
    {"BearAtThreeHugsFromThree", 3, 3}, {"BearAtFourHugsFromOne", 4, 1},
    {"BearAtFiveHugsFromOne", 5, 1},
};

TEST_P(HugFrameRow, HugGoesOnFromTheFrameTheRuleLeaves)
{
    TMainForm& window = startWith({"only"});
    // With the animation stopped, nothing but the test and the hug can move the position before it
    // is read.
    sprites().setAnimated(false);
    window.Timer1Timer();
    // Set after the line's tick and right before the hug's, so the hug sees exactly this frame.
    sprites().setAnimPosition(GetParam().bearFrame);
    window.Timer1Timer();
    EXPECT_EQ(sprites().animPosition(), GetParam().hugFrame);
    const SDL_Rect frame = sprites().frameRect();
    // Frames lie side by side: frame 3 begins at (3 - 1) * 300 = 600.
    EXPECT_EQ(frame.x, (GetParam().hugFrame - 1) * 300);
    EXPECT_EQ(frame.w, 300);
    EXPECT_EQ(frame.h, 225);
}

INSTANTIATE_TEST_SUITE_P(Rows, HugFrameRow, ::testing::ValuesIn(FrameCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SequenceTest, TicksComeOneIntervalApartFromTheFirstShowAndStopAfterTheHug)
{
    TMainForm& window = startWith({"first", "second"}, 60);
    EXPECT_FALSE(window.Timer1.running()) << "the clock ran before the window showed";
    const Uint64 shownAt = SDL_GetTicks64();
    window.show();
    std::vector<Uint64> lineAt;
    std::string last;
    ASSERT_TRUE(processUntil([&] {
        // Only a change of the label is noted, so the two lines must be non-empty and differ from
        // each other.
        if (label() != last) {
            last = label();
            lineAt.push_back(SDL_GetTicks64() - shownAt);
        }
        return !ticking();
    }));
    const Uint64 hugAt = SDL_GetTicks64() - shownAt;
    ASSERT_EQ(lineAt.size(), 2u);
    // Three intervals of 60 ms give 60, 120 and 180 at the earliest. There are only lower bounds,
    // since a busy machine may deliver ticks late.
    EXPECT_GE(lineAt[0], 60u);
    EXPECT_GE(lineAt[1], 120u);
    EXPECT_GE(hugAt, 180u);
    EXPECT_EQ(sprites().spriteCount(), 3);
    // No clock runs after the hug: the label and the line position stay.
    EXPECT_FALSE(window.Timer1.running());
    processEvents();
    EXPECT_EQ(label(), "second");
    EXPECT_EQ(window.lineIndex(), 1);
}

TEST_F(SequenceTest, WhatIsShownIsDrawnOverTheSkinAndTheBear)
{
    TMainForm& window = startWith({"Happy birthday!"});
    // Taken before the tick, while the label is still empty.
    const kimbo::SurfacePtr before = window.grab();
    window.Timer1Timer();
    const kimbo::SurfacePtr after = window.grab();
    // White text over the dark screen: the label's place gets lighter, the rest stays.
    const SDL_Rect text = window.LoveText.geometry();
    int lighter = 0;
    const auto at = [](const SDL_Surface& s, int x, int y) {
        // The pitch is in bytes, so it is divided by four to step in 32-bit pixels.
        return static_cast<const Uint32*>(s.pixels)[y * s.pitch / 4 + x];
    };
    for (int y = text.y; y < text.y + text.h; ++y) {
        // One channel is enough, because white text raises them all. The margin of 100 keeps small
        // differences out of the count.
        for (int x = text.x; x < text.x + text.w; ++x)
            lighter += (at(*after, x, y) & 0xFF) > (at(*before, x, y) & 0xFF) + 100;
    }
    EXPECT_GT(lighter, 50);
    // This point lies on the bear, well above the label, and must not change with the text.
    EXPECT_EQ(at(*after, 150, 20), at(*before, 150, 20));
}

// The bear's steps draw again only what changed, and copy the frames they composed over the
// skin before; after several of them the window shows the same picture as one drawn whole, and
// again once the bear hugs.
TEST_F(SequenceTest, AfterTheBearsStepsTheWindowShowsTheWholePicture)
{
    TMainForm& window = startWith({"a"});
    window.show();
    // Waits for the given number of animation steps, then returns how many pixels differ between
    // the window's surface and a freshly grabbed picture. Zero means they match.
    const auto differingAfterSteps = [&](int count) {
        int steps = 0;
        int position = sprites().animPosition();
        EXPECT_TRUE(processUntil([&] {
            // Steps are counted by changes of position and not by time, so a slow machine only
            // makes the test longer.
            if (sprites().animPosition() != position) {
                position = sprites().animPosition();
                ++steps;
            }
            return steps >= count;
        }));
        // Lets repaints still waiting reach the surface before it is read.
        processEvents();
        const kimbo::SurfacePtr shown(
            SDL_ConvertSurfaceFormat(&window.window().surface(), SDL_PIXELFORMAT_ARGB8888, 0));
        const kimbo::SurfacePtr whole = window.grab();
        // Surfaces of different size cannot be compared pixel by pixel; -1 makes the caller's
        // check for 0 fail.
        if (!shown || shown->w != whole->w || shown->h != whole->h)
            return -1;
        int differing = 0;
        for (int y = 0; y < whole->h; ++y) {
            const auto* a = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(shown->pixels)
                                                            + y * shown->pitch);
            const auto* b = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(whole->pixels)
                                                            + y * whole->pitch);
            // The top byte is masked out, as it carries no visible colour.
            for (int x = 0; x < whole->w; ++x)
                differing += (a[x] & 0xFFFFFF) != (b[x] & 0xFFFFFF);
        }
        return differing;
    };
    // Seven steps: the first round composes the frames, the second copies them.
    EXPECT_EQ(differingAfterSteps(7), 0);
    window.Timer1Timer(); // the line
    window.Timer1Timer(); // the hug
    ASSERT_EQ(sprites().spriteCount(), 3);
    // The hug has three frames, so four steps show at least one of them a second time.
    EXPECT_EQ(differingAfterSteps(4), 0) << "after the hug";
}

TEST_F(SequenceTest, BearAnimatesOnItsDesignSettings)
{
    startWith({"a"});
    // Five frames of 300 pixels side by side make the 1500.
    EXPECT_EQ(sprites().sprite()->w, 1500);
    EXPECT_EQ(sprites().sprite()->h, 225);
    EXPECT_EQ(sprites().spriteCount(), 5);
    EXPECT_EQ(sprites().animSpeed(), 200);
    EXPECT_EQ(sprites().animRepeat(), 0);
    EXPECT_TRUE(sprites().animated());
    const SDL_Rect target = sprites().targetRect();
    // The frame fills the control exactly, so the bear is drawn without stretching.
    EXPECT_TRUE(SDL_RectEquals(&target, &sprites().geometry()));
    EXPECT_EQ(target.x, 8);
    EXPECT_EQ(target.w, 300);
}

TEST_F(SequenceTest, HintOfAClickAreaShowsAfterThePointerRestsOnIt)
{
    TMainForm& window = startWith({"a"});
    window.show();
    const SDL_Rect knob = window.ExitImg.geometry();
    window.mouseMoved(knob.x + 10, knob.y + 10);
    // The hint must not come with the movement itself, only after a rest, which the loop below
    // waits for.
    EXPECT_FALSE(window.hintBox().shown());
    ASSERT_TRUE(processUntil([&] { return window.hintBox().shown(); }));
    EXPECT_EQ(window.hintBox().text(), "Exit");
    // Inside the window, pale yellow, with the text drawn on it.
    const SDL_Rect box = window.hintBox().geometry();
    EXPECT_GE(box.x, 0);
    EXPECT_LE(box.x + box.w, window.window().size().x);
    EXPECT_LE(box.y + box.h, window.window().size().y);
    const kimbo::SurfacePtr shot = window.grab();
    // Two pixels in from the box's top left corner, where the plain background is expected.
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(shot->pixels)
                                                      + (box.y + 2) * shot->pitch);
    EXPECT_EQ(row[box.x + 2] & 0xFFFFFF, 0xFFFFE1u);
    int ink = 0;
    for (int y = box.y; y < box.y + box.h; ++y) {
        const auto* line = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(shot->pixels)
                                                           + y * shot->pitch);
        // The background's lowest byte is 0xE1, or 225, so a value under 80 can only come from
        // something dark drawn over it.
        for (int x = box.x; x < box.x + box.w; ++x)
            ink += (line[x] & 0xFF) < 80;
    }
    EXPECT_GT(ink, 10);

    // Away from the knob it goes; over the speaker comes the speaker's.
    window.mouseMoved(150, 100);
    EXPECT_FALSE(window.hintBox().shown());
    const SDL_Rect speaker = window.SndImg.geometry();
    window.mouseMoved(speaker.x + 10, speaker.y + 10);
    ASSERT_TRUE(processUntil([&] { return window.hintBox().shown(); }));
    EXPECT_EQ(window.hintBox().text(), "Turn Off Sound");
    window.mouseLeft();
    EXPECT_FALSE(window.hintBox().shown());
}
