// The faces the player draws a line with: the fonts the greeting carries first, then the
// family through the font catalogue, then the desktop's sans face, then the catalogue's
// fallback for characters none of them has; and the window takes the carried fonts from its
// own folder.
#include "FontChain.h"
#include "FontFinder.h"
#include "GreetingFolder.h"
#include "PlayerFolderFixture.h"
#include "SdlSurfaces.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using kimbo::FontChain;
using kimbo::LabelFont;

namespace {

namespace fs = std::filesystem;

const std::string Serif = "DejaVu Serif";
const std::string Mono = "DejaVu Sans Mono";
const std::string Sans = "DejaVu Sans";
const std::string Cjk = "WenQuanYi Micro Hei";
constexpr char32_t Alef = 0x0627; // in DejaVu Sans and Sans Mono, not in Serif
constexpr char32_t Middle = 0x4E2D; // 中, in none of the DejaVu faces

std::string carriedName(std::size_t n)
{
    return std::string(kimbo::GreetingFolder::CarriedFontNames.at(n));
}

// A font file of the desktop, by its family.
std::string installed(const std::string& family)
{
    const kimbo::FontFace face = kimbo::findFont(family, false);
    EXPECT_EQ(face.family, family) << "the tests need the font installed";
    return face.path;
}

// How the greeting's folder holds its carried fonts.
enum class Carried
{
    None,
    SerifCopy, // kimbo-font.ttf: a copy of DejaVu Serif
    SerifAndCjkCopies, // and kimbo-font-2.ttf: a copy of the Chinese face
    SerifLinkOutside, // kimbo-font.ttf: a link to DejaVu Serif outside the folder
};

struct ChainCase
{
    const char* name;
    Carried carried;
    std::string family;
    char32_t character;
    std::string drawnBy; // the family of the face that draws the character
    bool fromTheFolder; // whether that face is one of the carried files
    friend void PrintTo(const ChainCase& c, std::ostream* out) { *out << c.name; }
};

const ChainCase kChainCases[] = {
    {"TheCarriedFaceComesFirst", Carried::SerifCopy, Mono, 'H', Serif, true},
    {"TheFamilyDrawsWhatTheCarriedFaceLacks", Carried::SerifCopy, Mono, Alef, Mono, false},
    {"TheFamilyWithoutCarriedFonts", Carried::None, Serif, 'H', Serif, false},
    {"TheSansFaceDrawsWhatTheFamilyLacks", Carried::None, Serif, Alef, Sans, false},
    {"TheSansFaceStandsInForAMissingFamily", Carried::None, "Kimbo No Such Family", 'H', Sans,
     false},
    {"TheSansFaceForNoFamily", Carried::None, "", 'H', Sans, false},
    {"TheFallbackDrawsWhatNoFaceHas", Carried::None, Serif, Middle, Cjk, false},
    {"ACarriedFallbackComesBeforeTheCatalogues", Carried::SerifAndCjkCopies, Mono, Middle, Cjk,
     true},
    {"ACarriedFontOutsideTheFolderIsNotTaken", Carried::SerifLinkOutside, Mono, 'H', Mono, false},
};

class FontChainOrder : public ::testing::TestWithParam<ChainCase>
{
protected:
    void carry(Carried carried)
    {
        if (carried == Carried::SerifCopy || carried == Carried::SerifAndCjkCopies)
            fs::copy_file(installed(Serif), folder.filePath(carriedName(0)));
        if (carried == Carried::SerifAndCjkCopies)
            fs::copy_file(installed(Cjk), folder.filePath(carriedName(1)));
        if (carried == Carried::SerifLinkOutside)
            fs::create_symlink(installed(Serif), folder.filePath(carriedName(0)));
    }
    kimbo::test::TemporaryFolder folder;
};

TEST_P(FontChainOrder, EachCharacterTakesTheFirstFaceThatHasIt)
{
    const ChainCase& c = GetParam();
    carry(c.carried);
    LabelFont font;
    font.family = c.family;
    font.setPointSize(14);
    font.carriedFolder = folder.path();
    FontChain chain(font, 1);

    const kimbo::FontFace& face = chain.face(chain.faceFor(c.character));
    EXPECT_EQ(face.family, c.drawnBy);
    EXPECT_EQ(fs::path(face.path).parent_path() == fs::path(folder.path()), c.fromTheFolder)
        << face.path;
}

INSTANTIATE_TEST_SUITE_P(Faces, FontChainOrder, ::testing::ValuesIn(kChainCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A line of several faces is cut where the face changes and drawn as one picture, its runs
// side by side.
TEST(FontChainRuns, ALineOfSeveralFacesIsDrawnRunByRun)
{
    LabelFont font;
    font.family = Serif;
    font.setPointSize(14);
    FontChain chain(font, 1);
    const std::string line = "Hi \xE4\xB8\xAD\xE6\x96\x87!"; // "Hi 中文!"
    const kimbo::TextLine laidOut = chain.layOut(line);
    const std::vector<kimbo::TextRun>& runs = laidOut.runs;
    ASSERT_EQ(runs.size(), 3u);
    const auto textOf = [&](const kimbo::TextRun& run) {
        return line.substr(run.begin, run.end - run.begin);
    };
    EXPECT_EQ(textOf(runs[0]), "Hi ");
    EXPECT_EQ(textOf(runs[1]), "\xE4\xB8\xAD\xE6\x96\x87");
    EXPECT_EQ(textOf(runs[2]), "!");
    EXPECT_EQ(chain.face(runs[0].face).family, Serif);
    EXPECT_EQ(chain.face(runs[1].face).family, Cjk);
    EXPECT_EQ(runs[2].face, runs[0].face);

    const kimbo::FontChain::Drawing drawing = chain.render(laidOut, {255, 255, 255, 255});
    ASSERT_TRUE(drawing.picture);
    const SDL_Surface* drawn = drawing.picture.get();
    // The ink starts near the pen's start and ends near its end.
    EXPECT_LE(std::abs(drawing.place.x), 2);
    EXPECT_LE(std::abs(drawing.place.x + drawing.place.w - chain.width(line)), 3);
    EXPECT_LE(drawing.place.h, chain.metrics(laidOut).height);
    // Each run's own part of the picture holds its letters.
    const int first = chain.width("Hi ") - drawing.place.x;
    const int second = chain.width("\xE4\xB8\xAD\xE6\x96\x87");
    const auto inked = [&](int from, int to) {
        int count = 0;
        for (int y = 0; y < drawn->h; ++y)
            for (int x = from; x < to; ++x)
                count += (kimbo::test::argbAt(*drawn, x, y) >> 24) > 128;
        return count;
    };
    EXPECT_GT(inked(0, first), 20);
    EXPECT_GT(inked(first, first + second), 60);
    EXPECT_GT(inked(first + second, drawn->w), 5);
}

// The window looks for carried fonts beside the program: the folder it plays.
class CarriedFontWindowTest : public PlayerFolderTest
{
};

TEST_F(CarriedFontWindowTest, TheLabelTakesTheCarriedFaceBeforeTheScriptsFamily)
{
    writeScript(scriptOf(setupOf(Mono, 12, "0"), stringsOf({"Happy birthday!"})));
    fs::copy_file(installed(Serif), path(carriedName(0)));
    TMainForm& window = start();
    window.Timer1Timer();
    EXPECT_EQ(window.LoveText.text(), "Happy birthday!");
    EXPECT_EQ(window.LoveText.fontFamily(), Serif);
}

TEST_F(CarriedFontWindowTest, WithoutCarriedFontsTheLabelTakesTheScriptsFamily)
{
    writeScript(scriptOf(setupOf(Mono, 12, "0"), stringsOf({"Happy birthday!"})));
    TMainForm& window = start();
    window.Timer1Timer();
    EXPECT_EQ(window.LoveText.fontFamily(), Mono);
}

} // namespace
