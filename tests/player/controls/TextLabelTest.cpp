// The text label and the fonts it finds: sizes, line breaks, what is drawn, the fallback face.
#include "controls/TextLabel.h"
#include "FontFinder.h"
#include "SdlSurfaces.h"

#include <gtest/gtest.h>


#include <string>
#include <vector>

using kimbo::FontFace;
using kimbo::LabelFont;
using kimbo::TextLabel;
using kimbo::test::argbAt;
using kimbo::test::rgb;

namespace {

// Checks the text label and the font lookup behind it, partly through the sizes the label reports
// and partly by counting bright pixels on in-memory surfaces. The fixture hands each label test a
// label with a place, a visible area and a bold font but no text, so a test sets the text first
// and then reads the geometry or draws. The lookup tests need no label and compare the faces they
// get by path. The last test collects the areas the label wants repainted, replays them as a
// window would and compares the screen with a fresh drawing.
LabelFont font(const std::string& family, int points, bool bold = false)
{
    LabelFont f;
    f.family = family;
    f.setPointSize(points);
    f.bold = bold;
    return f;
}

class TextLabelTest : public ::testing::Test
{
protected:
    TextLabelTest()
        : label("LoveText")
    {
        // Width and height start at zero because the label works them out from its text; only the
        // corner at 32, 232 is meant to stay.
        label.setGeometry({32, 232, 0, 0});
        label.setVisibleArea({0, 0, 375, 284});
        label.setFont(font("DejaVu Sans", 14, true));
    }
    TextLabel label;
};

// Looks at the lowest byte alone, blue in ARGB, which is enough to tell white text from a black
// ground. The area is cut at the picture's right and bottom edges but not at the left and top, so
// it must not start at a negative coordinate.
int lightPixels(const SDL_Surface& picture, const SDL_Rect& area)
{
    int count = 0;
    for (int y = area.y; y < area.y + area.h && y < picture.h; ++y)
        for (int x = area.x; x < area.x + area.w && x < picture.w; ++x)
            count += (argbAt(picture, x, y) & 0xFF) > 128;
    return count;
}

} // namespace

TEST(FontFinder, FamiliesAreFoundInTheAskedWeight)
{
    const FontFace regular = kimbo::findFont("DejaVu Sans", false);
    // The lower-case spelling is deliberate: the family must be found whatever its case.
    const FontFace bold = kimbo::findFont("dejavu sans", true);
    EXPECT_EQ(regular.family, "DejaVu Sans");
    EXPECT_FALSE(regular.bold);
    EXPECT_TRUE(bold.bold);
    EXPECT_NE(regular.path, bold.path);
}

TEST(FontFinder, AMissingFamilyFallsBackToTheSansFaceWithOneNote)
{
    testing::internal::CaptureStderr();
    const FontFace first = kimbo::findFont("Kimbo No Such Family", false);
    const FontFace again = kimbo::findFont("Kimbo No Such Family", true);
    const FontFace sans = kimbo::findFont("", false);
    const std::string notes = testing::internal::GetCapturedStderr();
    // Both lookups ask for the regular weight, so the paths can be compared; the bold one is only
    // asked to have a path at all.
    EXPECT_EQ(first.path, sans.path);
    EXPECT_FALSE(again.path.empty());
    EXPECT_NE(notes.find("\"Kimbo No Such Family\""), std::string::npos) << notes;
    // The first and the last find agree only when the name occurs once, so the second lookup added
    // no further note.
    EXPECT_EQ(notes.find("Kimbo No Such Family"), notes.rfind("Kimbo No Such Family")) << notes;
}

TEST_F(TextLabelTest, FontIsReadOnlyWhenTheFirstTextComes)
{
    EXPECT_FALSE(label.fontLoaded());
    label.setText("");
    EXPECT_FALSE(label.fontLoaded());
    EXPECT_EQ(label.geometry().w, 0);
    label.setText("Happy birthday!");
    EXPECT_TRUE(label.fontLoaded());
    EXPECT_EQ(label.fontFamily(), "DejaVu Sans");
}

TEST_F(TextLabelTest, SizesItselfToItsTextWithoutWrapping)
{
    label.setText("Hi");
    const SDL_Rect small = label.geometry();
    label.setText("Hi there, my friend, happy birthday to you and yours!");
    const SDL_Rect wide = label.geometry();
    EXPECT_EQ(wide.x, 32);
    EXPECT_EQ(wide.y, 232);
    EXPECT_GT(wide.w, 3 * small.w);
    EXPECT_GT(wide.w, 375 - 32); // beyond the window: neither wrapped nor shrunk
    // The same height as the short text proves that the long one is still a single line.
    EXPECT_EQ(wide.h, small.h);
    label.setText("");
    EXPECT_EQ(label.geometry().w, 0);
    EXPECT_EQ(label.geometry().h, 0);
}

TEST_F(TextLabelTest, LineBreaksInTheTextStartNewLines)
{
    label.setText("one");
    const int single = label.geometry().h;
    for (const char* text : {"one\ntwo", "one\rtwo", "one\r\ntwo"}) {
        label.setText(text);
        // With a single line of 20 pixels the height must lie between 31 and 59: two lines of 20
        // pass, while a "\r\n" taken for two breaks would give about 60 and fail.
        EXPECT_GT(label.geometry().h, single + single / 2) << text;
        EXPECT_LT(label.geometry().h, 3 * single) << text;
    }
}

TEST_F(TextLabelTest, PointsAreAt96DotsPerInchAndPixelHeightsAsGiven)
{
    label.setText("Hg");
    const int fourteenPoints = label.geometry().h;
    LabelFont pixels = label.font();
    // Integer arithmetic: 14 * 96 / 72 is 1344 / 72 = 18, and the added 1 makes it 19.
    pixels.setPixelHeight(14 * 96 / 72 + 1); // 18.67 pixels rounded up
    label.setFont(pixels);
    EXPECT_NEAR(label.geometry().h, fourteenPoints, 2);
}

TEST_F(TextLabelTest, DrawsItsTextInItsColourOverWhatLiesBeneath)
{
    label.setColor({255, 255, 255, 255});
    label.setText("Happy birthday!");
    const kimbo::SurfacePtr picture = kimbo::test::filledSurface(375, 284, rgb(0, 0, 0));
    label.draw(*picture, {0, 0, 375, 284});
    EXPECT_GT(lightPixels(*picture, label.geometry()), 100);
    EXPECT_EQ(lightPixels(*picture, {0, 0, 375, 230}), 0);
    // Only the area asked for is drawn.
    const kimbo::SurfacePtr part = kimbo::test::filledSurface(375, 284, rgb(0, 0, 0));
    label.draw(*part, {0, 0, 60, 284});
    // The label starts at x = 32, so the cut at 60 runs through its text: ink is due on the left
    // of it and none on the right.
    EXPECT_EQ(lightPixels(*part, {60, 0, 315, 284}), 0);
    EXPECT_GT(lightPixels(*part, {0, 0, 60, 284}), 0);
}

TEST_F(TextLabelTest, HugeTextsAreMeasuredAndDrawnOnlyAsFarAsTheyCanBeSeen)
{
    label.setColor({255, 255, 255, 255});
    // Over a million letters (1 << 20 = 1048576), which are measured here but not drawn.
    label.setText(std::string(1 << 20, 'W'));
    EXPECT_GT(label.geometry().w, 375);
    label.setFont(font("DejaVu Sans", 2147483647));
    label.setText("Happy birthday!");
    EXPECT_GT(label.geometry().h, 284);
    const kimbo::SurfacePtr picture = kimbo::test::filledSurface(375, 284, rgb(0, 0, 0));
    // No pixel is checked afterwards; what counts is that drawing at this size comes to an end.
    label.draw(*picture, {0, 0, 375, 284});
}

// A new line clears all the ink of the one before, also where it reached beyond the label's
// box (marks stacked under Arabic letters): the window redraws what the label asks for, and
// what it then shows is the new line alone.
TEST_F(TextLabelTest, ANewLineClearsTheWholeInkOfTheLineBefore)
{
    std::vector<SDL_Rect> asked;
    label.setRepaint([&](const SDL_Rect& area) { asked.push_back(area); });
    label.setColor({255, 255, 255, 255});
    const SDL_Rect window{0, 0, 375, 284};
    const kimbo::SurfacePtr screen = kimbo::test::filledSurface(375, 284, rgb(0, 0, 0));
    // Plays the window's part: blackens the area asked for, then lets the label draw within it.
    // Areas wholly outside the window are skipped.
    const auto redraw = [&](const SDL_Rect& area) {
        SDL_Rect clipped;
        if (!kimbo::intersect(area, window, clipped))
            return;
        SDL_FillRect(screen.get(), &clipped, 0xFF000000);
        label.draw(*screen, clipped);
    };
    // Jeem with five kasras under it, and a hamza under an alef: ink far below the box.
    label.setText("\u062C\u0650\u0650\u0650\u0650\u0650 \u0625\u0650\u0650\u0650");
    const SDL_Rect box = label.geometry();
    const SDL_Rect ink = label.inkBox();
    // Without ink below the box the rest of the test would prove nothing, so it stops here.
    ASSERT_GT(ink.y + ink.h, box.y + box.h) << "the marks reach below the box";
    for (const SDL_Rect& area : asked)
        redraw(area);
    ASSERT_GT(lightPixels(*screen, {0, box.y + box.h, 375, 284 - box.y - box.h}), 0);

    // Forgets the areas of the first line, so that only those asked for by the change to "Hi" are
    // replayed; they have to cover the old ink too.
    asked.clear();
    label.setText("Hi");
    for (const SDL_Rect& area : asked)
        redraw(area);
    const kimbo::SurfacePtr fresh = kimbo::test::filledSurface(375, 284, rgb(0, 0, 0));
    label.draw(*fresh, window);
    int differing = 0;
    for (int y = 0; y < 284; ++y)
        for (int x = 0; x < 375; ++x)
            differing += argbAt(*screen, x, y) != argbAt(*fresh, x, y);
    EXPECT_EQ(differing, 0) << "pixels of the old line are left on the screen";
}
