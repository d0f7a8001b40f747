// A greeting's emoji travel in a cut-down copy of the colour emoji face, beside the cut-down
// text face; a character that no face of the sender's computer has is marked on its line.
// The fonts are the ones this test's fonts.conf names: DejaVu Sans and Noto Color Emoji.
#include "FontChain.h"
#include "GreetingFolder.h"
#include "MakerFixture.h"
#include "fonts/FaceCoverage.h"
#include "fonts/GreetingFonts.h"

#include <QListWidget>
#include <QTemporaryDir>

#include <SDL_ttf.h>
#include <hb.h>

#include <filesystem>
#include <fstream>
#include <memory>

using namespace kimbo;
using namespace kimbo::test;

namespace {

const std::string Cake = "\xF0\x9F\x8E\x82"; // U+1F382
const std::string Party = "\xF0\x9F\x8E\x89"; // U+1F389
// Man, ZWJ, woman, ZWJ, girl: one glyph of the emoji face.
const std::string Family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D"
                           "\xF0\x9F\x91\xA7";
const std::string Hieroglyph = "\xF0\x93\x80\x80"; // U+13000: in none of the test's fonts
const std::string SignWriting = "\xF0\x9D\xA0\x80"; // U+1D800: in none either
const std::string EmojiFamily = "Noto Color Emoji";

LabelFont sans()
{
    LabelFont font;
    font.family = "DejaVu Sans";
    font.setPointSize(14);
    return font;
}

std::string written(const QTemporaryDir& folder, const CarriedFont& font)
{
    const std::string path = folder.filePath(QString::fromStdString(font.name)).toStdString();
    std::ofstream(path, std::ios::binary) << font.bytes;
    return path;
}

// How many glyphs HarfBuzz shapes `text` into with the font file's face.
unsigned shapedGlyphs(const std::string& path, const std::string& text)
{
    hb_blob_t* blob = hb_blob_create_from_file(path.c_str());
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, text.c_str(), int(text.size()), 0, int(text.size()));
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* glyphs = hb_buffer_get_glyph_infos(buffer, &count);
    for (unsigned i = 0; i < count; ++i) {
        EXPECT_NE(glyphs[i].codepoint, 0u) << path << ": a glyph is missing";
    }
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    return count;
}

// The colourful pixels of one character as the font engine draws it from the file.
int colourfulPixels(const std::string& path, char32_t character)
{
    TTF_Init();
    TTF_Font* font = TTF_OpenFont(path.c_str(), 109); // the face's one strike
    EXPECT_NE(font, nullptr) << path;
    int colourful = 0;
    if (font && TTF_GlyphIsProvided32(font, Uint32(character))) {
        SDL_Surface* drawn = TTF_RenderGlyph32_Blended(font, Uint32(character), {0, 0, 0, 255});
        SDL_Surface* argb =
            drawn ? SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        for (int y = 0; argb && y < argb->h; ++y)
            for (int x = 0; x < argb->w; ++x) {
                const Uint32 p = static_cast<const Uint32*>(argb->pixels)[y * argb->pitch / 4 + x];
                const int r = int(p >> 16 & 0xFF);
                const int g = int(p >> 8 & 0xFF);
                const int b = int(p & 0xFF);
                colourful += (p >> 24) > 128 && std::max({r, g, b}) - std::min({r, g, b}) > 60;
            }
        SDL_FreeSurface(argb);
        SDL_FreeSurface(drawn);
    }
    if (font)
        TTF_CloseFont(font);
    TTF_Quit();
    return colourful;
}

} // namespace

TEST(CarriedEmoji, TwoEmojiTravelInASmallCopyOfTheEmojiFaceThatDrawsThem)
{
    const GreetingFonts fonts =
        greetingFonts(sans(), {"Happy birthday, Zo\xC3\xAB! " + Cake + Party, "Hugs"});
    ASSERT_EQ(fonts.carried.size(), 2u);
    EXPECT_EQ(fonts.carried[0].family, "DejaVu Sans");
    EXPECT_EQ(fonts.carried[1].family, EmojiFamily);
    EXPECT_TRUE(fonts.forbidden.empty());
    // The whole face is some 10 MB; two emoji need a few kilobytes of it.
    EXPECT_LT(fonts.carried[1].bytes.size(), 24u * 1024) << fonts.carried[1].bytes.size();

    QTemporaryDir folder;
    const std::string text = written(folder, fonts.carried[0]);
    const std::string emoji = written(folder, fonts.carried[1]);
    EXPECT_GT(colourfulPixels(emoji, 0x1F382), 500);
    EXPECT_GT(colourfulPixels(emoji, 0x1F389), 500);
    EXPECT_EQ(colourfulPixels(emoji, 0x1F600), 0); // an emoji the lines do not hold
    // The text face still draws the letters.
    EXPECT_EQ(shapedGlyphs(text, "Happy birthday, Zo\xC3\xAB! Hugs"), 25u);
    EXPECT_EQ(shapedGlyphs(emoji, Cake + Party), 2u);
}

TEST(CarriedEmoji, ThePlayerDrawsThemFromTheCarriedCopyBeforeAnyFaceOfTheDesktop)
{
    const GreetingFonts fonts = greetingFonts(sans(), {"Hi " + Cake});
    ASSERT_EQ(fonts.carried.size(), 2u);
    QTemporaryDir folder;
    for (const CarriedFont& carried : fonts.carried)
        written(folder, carried);
    LabelFont font = sans();
    font.carriedFolder = folder.path().toStdString();
    FontChain chain(font, 1);
    const FontFace& face = chain.face(chain.faceFor(0x1F382));
    EXPECT_EQ(std::filesystem::path(face.path).filename(),
              std::string(GreetingFolder::CarriedFontNames[1]));

    const SurfacePtr drawn = chain.render(chain.layOut("Hi " + Cake), {255, 255, 255, 255}).picture;
    ASSERT_TRUE(drawn);
    const SurfacePtr argb(SDL_ConvertSurfaceFormat(drawn.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    int colourful = 0;
    for (int y = 0; y < argb->h; ++y)
        for (int x = 0; x < argb->w; ++x) {
            const Uint32 p = static_cast<const Uint32*>(argb->pixels)[y * argb->pitch / 4 + x];
            const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
            colourful += (p >> 24) > 128 && std::max({r, g, b}) - std::min({r, g, b}) > 60;
        }
    EXPECT_GT(colourful, 100);
}

TEST(CarriedEmoji, AJoinedSequenceShapesToOneGlyphAsWithTheWholeFace)
{
    const GreetingFonts fonts = greetingFonts(sans(), {"We " + Family + "!"});
    ASSERT_EQ(fonts.carried.size(), 2u);
    ASSERT_EQ(fonts.carried[1].family, EmojiFamily);
    QTemporaryDir folder;
    EXPECT_EQ(shapedGlyphs(written(folder, fonts.carried[1]), Family), 1u);
}

struct UnfacedCase
{
    const char* name;
    std::string line;
    std::vector<char32_t> unfaced;
    friend void PrintTo(const UnfacedCase& c, std::ostream* out) { *out << c.name; }
};

const UnfacedCase kUnfacedCases[] = {
    {"Latin", "Happy birthday, Zo\xC3\xAB!", {}},
    {"Emoji", Cake + " " + Party, {}},
    {"JoinersAndSelectorsAreNotDrawnByThemselves",
     Family + "\xE2\x9D\xA4\xEF\xB8\x8F\xE2\x80\x8F\xE2\x80\x8C",
     {}},
    {"AHieroglyph", "Hi " + Hieroglyph + "!", {0x13000}},
    {"EachOnceInTheirOrder", SignWriting + Hieroglyph + " " + SignWriting, {0x1D800, 0x13000}},
    {"AMalformedByte",
     "a\xFF"
     "b",
     {}},
};

class Unfaced : public ::testing::TestWithParam<UnfacedCase>
{
};

TEST_P(Unfaced, AreTheCharactersNoFaceOfTheComputerHas)
{
    EXPECT_EQ(unfacedCharacters(sans(), GetParam().line), GetParam().unfaced);
}

INSTANTIATE_TEST_SUITE_P(Lines, Unfaced, ::testing::ValuesIn(kUnfacedCases),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

class UnfacedMarkTest : public MakerFixture
{
};

} // namespace

TEST_F(UnfacedMarkTest, ALineWithACharacterNoFontHasIsMarkedWithWhatTheFriendWillSee)
{
    addLines({QStringLiteral("Happy birthday!"), QString::fromStdString("Hi " + Hieroglyph),
              QString::fromStdString(Cake + Party)});
    EXPECT_TRUE(list()->item(0)->icon().isNull());
    EXPECT_TRUE(list()->item(0)->toolTip().isEmpty());
    const QListWidgetItem* marked = list()->item(1);
    EXPECT_FALSE(marked->icon().isNull());
    EXPECT_EQ(marked->toolTip(),
              QString::fromStdString("No font on this computer can draw " + Hieroglyph
                                     + " (U+13000): the greeting shows a replacement mark in "
                                       "its place."));
    // The emoji face draws the emoji: no note of missing characters on their line.
    EXPECT_FALSE(list()->item(2)->toolTip().contains(QStringLiteral("No font")))
        << list()->item(2)->toolTip().toStdString();
}
