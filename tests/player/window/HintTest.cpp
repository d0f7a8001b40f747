// The hints of the knob and the speaker on a desktop whose font catalogue has no face at all:
// drawn from the program's own face, inside the window's outline, never a message box, and
// the lines go on.
#include "PlayerFolderFixture.h"

#include "GreetingFolder.h"
#include "window/HintTexts.h"
#include "window/PlayerWindow.h"

#include <SDL_ttf.h>

#include <fstream>
#include <iterator>

namespace {

using kimbo::SurfacePtr;

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Uint32 pixelAt(const SDL_Surface& surface, int x, int y)
{
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface.pixels)
                                           + y * surface.pitch)[x];
}

// Where the pointer rests on a click area, as a share of its width and height.
struct HintCase
{
    const char* name;
    bool speaker; // the speaker, else the knob
    double across;
    double down;
    int scale;
    friend void PrintTo(const HintCase& c, std::ostream* out) { *out << c.name; }
};

const HintCase kHintCases[] = {
    {"KnobCentre", false, 0.5, 0.5, 1},
    {"KnobBottomRight", false, 0.95, 0.95, 1},
    {"SpeakerTop", true, 0.5, 0.1, 1},
    {"SpeakerRightEdge", true, 0.98, 0.5, 1},
    {"SpeakerBottomRight", true, 0.98, 0.98, 1},
    {"SpeakerRightEdgeAtTwice", true, 0.98, 0.5, 2},
    {"KnobBottomRightAtTwice", false, 0.95, 0.95, 2},
};

class HintTest : public PlayerFolderTest
{
protected:
    // A greeting of short lines that carries its font: the desktop has none to give.
    TMainForm& startGreeting(int scale = 1)
    {
        writeFile(std::string(kimbo::GreetingFolder::CarriedFontNames.front()),
                  readFile(KIMBO_DEJAVU_SANS));
        std::vector<std::string> lines;
        for (int n = 1; n <= 40; ++n)
            lines.push_back("line " + std::to_string(n));
        writeScript(scriptOf(setupOf("DejaVu Sans", 12, "-1", "clWhite", 150), stringsOf(lines)));
        TMainForm& window = start(scale);
        window.show();
        return window;
    }

    void restOn(const kimbo::Control& area, double across, double down)
    {
        const SDL_Rect place = area.geometry();
        form->mouseMoved(place.x + int(across * (place.w - 1)),
                         place.y + int(down * (place.h - 1)));
    }

    // The lines go on: a few more ticks while the pointer rests, with no message box.
    void expectTheLinesGoOn()
    {
        const int before = form->lineIndex();
        EXPECT_TRUE(processUntil([&] { return form->lineIndex() >= before + 2; }));
        EXPECT_TRUE(dialogs->shown.empty());
        EXPECT_TRUE(dialogs->reported.empty()) << joined(dialogs->reported);
    }
};

class HintPlaceTest : public HintTest, public ::testing::WithParamInterface<HintCase>
{
};

// The hint's text as the whole DejaVu Sans draws it, at the hint's size and with light hinting,
// as a mask of the pixels at least half covered.
std::vector<bool> referenceInk(const std::string& text, int scale, int& w, int& h)
{
    TTF_Init();
    const unsigned dpi = 96 * unsigned(scale);
    TTF_Font* font = TTF_OpenFontDPI(KIMBO_DEJAVU_SANS, 9, dpi, dpi);
    EXPECT_NE(font, nullptr);
    std::vector<bool> ink;
    w = h = 0;
    if (font) {
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        SurfacePtr drawn(TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{0, 0, 0, 255}));
        SurfacePtr argb(SDL_ConvertSurfaceFormat(drawn.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        w = argb->w;
        h = argb->h;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ink.push_back((pixelAt(*argb, x, y) >> 24) >= 128);
        TTF_CloseFont(font);
    }
    TTF_Quit();
    return ink;
}

} // namespace

TEST_P(HintPlaceTest, ShowsItsTextFromTheProgramsOwnFaceInsideTheWindowsOutline)
{
    const HintCase& c = GetParam();
    TMainForm& window = startGreeting(c.scale);
    const kimbo::Control& area =
        c.speaker ? static_cast<const kimbo::Control&>(window.SndImg) : window.ExitImg;
    restOn(area, c.across, c.down);
    ASSERT_TRUE(processUntil([&] { return window.hintBox().shown(); }))
        << joined(dialogs->reported);
    const std::string text(c.speaker ? kimbo::HintTexts::Sound : kimbo::HintTexts::Exit);
    EXPECT_EQ(window.hintBox().text(), text);

    // Every pixel of the box lies inside the window's outline.
    const SDL_Rect box = window.hintBox().geometry();
    const kimbo::SkinRegion& outline = window.window().shape();
    ASSERT_FALSE(outline.empty());
    int outside = 0;
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x)
            outside += !outline.contains(x, y);
    EXPECT_EQ(outside, 0) << "box " << box.x << "," << box.y << " " << box.w << "x" << box.h;

    // The text is the whole face's drawing of the hint, not boxes: the dark pixels on the pale
    // yellow are where DejaVu Sans puts its ink.
    window.paintPending();
    const SurfacePtr shot = window.grab();
    int w = 0;
    int h = 0;
    const std::vector<bool> expected = referenceInk(text, c.scale, w, h);
    const int pad = 3 * c.scale;
    ASSERT_LE(w + 2 * pad, box.w);
    ASSERT_LE(h + 2 * pad, box.h);
    int inked = 0;
    int differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool dark = (pixelAt(*shot, box.x + pad + x, box.y + pad + y) >> 16 & 0xFF) < 128;
            inked += expected[std::size_t(y * w + x)];
            differing += dark != expected[std::size_t(y * w + x)];
        }
    EXPECT_GT(inked, 20 * c.scale * c.scale);
    EXPECT_LE(differing, inked / 50) << inked << " pixels of ink";

    expectTheLinesGoOn();
    EXPECT_TRUE(window.hintBox().shown());
}

INSTANTIATE_TEST_SUITE_P(Hints, HintPlaceTest, ::testing::ValuesIn(kHintCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HintTest, AHintTheFaceCannotDrawIsNotShownAndTheLinesGoOn)
{
    TMainForm& window = startGreeting();
    // Characters the program's face does not hold: no boxes in their place, no hint at all.
    window.SndImg.setHint("\xE9\x9F\xB3 Sound");
    restOn(window.SndImg, 0.5, 0.5);
    const int before = window.lineIndex();
    // Well past the hint's delay (700 ms).
    ASSERT_TRUE(processUntil([&] { return window.lineIndex() >= before + 10; }));
    EXPECT_FALSE(window.hintBox().shown());
    expectTheLinesGoOn();

    // The knob's hint, which the face holds, still shows.
    restOn(window.ExitImg, 0.5, 0.5);
    EXPECT_TRUE(processUntil([&] { return window.hintBox().shown(); }));
    EXPECT_EQ(window.hintBox().text(), "Exit");
}
