// Lines of many scripts laid out and drawn as the desktop's own text stack does it: the runs
// the bidirectional algorithm and the faces give, each shaped exactly as HarfBuzz's own
// hb-shape shapes it, and the drawing as wide, as high and of the same ink as pango-view's.
#include "FontChain.h"
#include "ScriptLines.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using kimbo::FontChain;
using kimbo::LabelFont;
using kimbo::SurfacePtr;
using kimbo::TextLine;
namespace lines = kimbo::test::lines;

namespace {

namespace fs = std::filesystem;

constexpr int Pixels = 20; // the characters' height: 1280 64ths of a pixel

// A run as it should come out: its text, direction, script, language and the face's file.
struct ExpectedRun
{
    std::string text;
    bool rightToLeft;
    const char* script; // ISO 15924, as hb-shape takes it
    const char* language; // empty: none
    const char* file;
};

struct LineCase
{
    const char* name;
    std::string text;
    std::vector<ExpectedRun> runs; // left to right on the screen
    // The part of the line compared with pango-view's drawing: pango-view (1.50) draws the
    // pictures of a colour emoji face at the size they are stored at (109 pixels) whatever the
    // text's size, so a line's emoji are left out of that comparison (TextEmoji checks them).
    std::size_t comparedBytes = std::string::npos;
    friend void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }
};

const char* const Sans = "DejaVuSans.ttf";
const char* const Emoji = "NotoColorEmoji.ttf";

const LineCase kLines[] = {
    {"LatinWithEmoji",
     lines::LatinWithEmoji,
     {{"Happy birthday, Zo\u00EB! ", false, "Latn", "", Sans},
      {"\U0001F382\U0001F389", false, "Latn", "", Emoji}},
     std::string("Happy birthday, Zo\u00EB!").size()},
    {"Arabic",
     lines::Arabic,
     {{"\u0639\u064A\u062F \u0645\u064A\u0644\u0627\u062F \u0633\u0639\u064A\u062F", true, "Arab",
       "ar", Sans}}},
    {"Hebrew", lines::Hebrew,
     {{"\u05DE\u05D6\u05DC \u05D8\u05D5\u05D1!", true, "Hebr", "he", Sans}}},
    {"LatinHoldingAnArabicWord",
     lines::LatinHoldingAnArabicWord,
     {{"Happy ", false, "Latn", "", Sans},
      {"\u0639\u064A\u062F", true, "Arab", "ar", Sans},
      {" ", false, "Arab", "ar", Sans},
      {"day", false, "Latn", "", Sans}}},
    {"Devanagari",
     lines::Devanagari,
     // The space between the words goes on in their face.
     {{"\u091C\u0928\u094D\u092E\u0926\u093F\u0928 \u092E\u0941\u092C\u093E\u0930\u0915", false,
       "Deva", "hi", "NotoSansDevanagari-Regular.ttf"}}},
    {"Thai",
     lines::Thai,
     {{"\u0E2A\u0E38\u0E02\u0E2A\u0E31\u0E19\u0E15\u0E4C\u0E27\u0E31\u0E19\u0E40\u0E01\u0E34\u0E14",
       false, "Thai", "th", "NotoSansThai-Regular.ttf"}}},
    {"CombiningMarks", lines::CombiningMarks,
     {{"Zoe\u0308 Jose\u0301 n\u0303", false, "Latn", "", Sans}}},
    {"JoinedFamilySkinToneAndSelector",
     lines::JoinedFamilySkinToneAndSelector,
     {{"\U0001F468\u200D\U0001F469\u200D\U0001F467", false, "Zyyy", "", Emoji},
      {" ", false, "Zyyy", "", Sans},
      {"\U0001F44B\U0001F3FD", false, "Zyyy", "", Emoji},
      {" ", false, "Zyyy", "", Sans},
      {"\u2764\uFE0F", false, "Zyyy", "", Emoji}},
     0},
    {"Chinese", lines::Chinese,
     {{"\u751F\u65E5\u5FEB\u4E50", false, "Hani", "zh", "wqy-microhei.ttc"}}},
    {"Cyrillic", lines::Cyrillic,
     {{"\u0421 \u0434\u043D\u0451\u043C \u0440\u043E\u0436\u0434\u0435\u043D\u0438\u044F!", false,
       "Cyrl", "ru", Sans}}},
};

std::string output(const std::string& command)
{
    std::string result;
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return result;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), int(buffer.size()), pipe.get()))
        result += buffer.data();
    return result;
}

std::string quoted(const std::string& text)
{
    std::string q = "'";
    for (const char c : text)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// A glyph as hb-shape writes it: `gid=cluster@dx,dy+advance`.
struct Shaped
{
    unsigned glyph = 0;
    int dx = 0;
    int dy = 0;
    int advance = 0;
    bool operator==(const Shaped&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Shaped& s)
    {
        return out << s.glyph << "@" << s.dx << "," << s.dy << "+" << s.advance;
    }
};

std::vector<Shaped> hbShape(const std::string& fontPath, int index, const ExpectedRun& run)
{
    std::string command = "hb-shape --font-funcs=ot --font-size=" + std::to_string(Pixels * 64)
                          + " --face-index=" + std::to_string(index)
                          + " --no-glyph-names --no-clusters --direction="
                          + (run.rightToLeft ? "rtl" : "ltr") + " --script=" + run.script;
    if (*run.language)
        command += std::string(" --language=") + run.language;
    command += " " + quoted(fontPath) + " " + quoted(run.text);
    std::string text = output(command);
    std::vector<Shaped> glyphs;
    std::size_t at = text.find('[');
    while (at != std::string::npos && at + 1 < text.size()) {
        Shaped s;
        const char* p = text.c_str() + at + 1;
        char* end = nullptr;
        s.glyph = unsigned(std::strtoul(p, &end, 10));
        if (*end == '@') {
            s.dx = int(std::strtol(end + 1, &end, 10));
            s.dy = int(std::strtol(end + 1, &end, 10));
        }
        if (*end == '+')
            s.advance = int(std::strtol(end + 1, &end, 10));
        glyphs.push_back(s);
        at = text.find('|', std::size_t(end - text.c_str()));
    }
    return glyphs;
}

LabelFont sans()
{
    LabelFont font;
    font.family = "DejaVu Sans";
    font.setPixelHeight(Pixels);
    return font;
}

class TextLines : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(TextLines, RunsAndGlyphsAreThoseOfFriBidiAndHarfBuzz)
{
    const LineCase& c = GetParam();
    FontChain chain(sans(), 1);
    const TextLine line = chain.layOut(c.text);
    ASSERT_EQ(line.runs.size(), c.runs.size());
    int pen = 0;
    for (std::size_t r = 0; r < c.runs.size(); ++r) {
        const kimbo::TextRun& run = line.runs[r];
        const ExpectedRun& expected = c.runs[r];
        SCOPED_TRACE("run " + std::to_string(r) + ": " + expected.text);
        EXPECT_EQ(c.text.substr(run.begin, run.end - run.begin), expected.text);
        EXPECT_EQ(run.rightToLeft, expected.rightToLeft);
        const kimbo::FontFace& face = chain.face(run.face);
        EXPECT_EQ(fs::path(face.path).filename(), expected.file);

        // The run's glyphs, left to right, against hb-shape's of the run alone.
        std::vector<Shaped> ours;
        for (std::size_t g = run.firstGlyph; g < run.firstGlyph + run.glyphCount; ++g) {
            const kimbo::PlacedGlyph& placed = line.glyphs.at(g);
            ours.push_back({placed.glyph, placed.x - pen, placed.y, placed.advance});
            pen += placed.advance;
        }
        const std::vector<Shaped> theirs = hbShape(face.path, face.index, expected);
        EXPECT_FALSE(theirs.empty());
        EXPECT_EQ(ours, theirs);
    }
    EXPECT_EQ(line.width, (pen + 63) / 64);
}

// The ink of a picture: alpha over half, one flag a pixel, cut to its bounding box.
struct Ink
{
    int w = 0;
    int h = 0;
    std::vector<bool> on;
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && on[std::size_t(y * w + x)]; }
};

Ink inkOf(SDL_Surface* picture)
{
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0);
    int left = argb->w, top = argb->h, right = -1, bottom = -1;
    const auto alpha = [&](int x, int y) {
        return static_cast<const Uint32*>(argb->pixels)[y * argb->pitch / 4 + x] >> 24;
    };
    for (int y = 0; y < argb->h; ++y)
        for (int x = 0; x < argb->w; ++x)
            if (alpha(x, y) > 127) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    Ink ink;
    if (right >= left) {
        ink.w = right - left + 1;
        ink.h = bottom - top + 1;
        ink.on.resize(std::size_t(ink.w * ink.h));
        for (int y = 0; y < ink.h; ++y)
            for (int x = 0; x < ink.w; ++x)
                ink.on[std::size_t(y * ink.w + x)] = alpha(left + x, top + y) > 127;
    }
    SDL_FreeSurface(argb);
    return ink;
}

// The share of `a`'s ink that lies within a pixel of `b`'s, their boxes' corners together.
double nearShare(const Ink& a, const Ink& b)
{
    int near = 0;
    int all = 0;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            if (!a.at(x, y))
                continue;
            ++all;
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx)
                    found = b.at(x + dx, y + dy);
            near += found;
        }
    return all ? double(near) / all : 0;
}

// Drawn by pango-view with the same faces (the tests' own font catalogue) at the same size,
// unhinted, in white on transparent; its alpha read back through ImageMagick as a PGM picture.
Ink pangoInk(const std::string& text, const fs::path& folder)
{
    const fs::path png = folder / "pango.png";
    output("pango-view -q --pixels --font='DejaVu Sans 20' --hinting=none --hint-metrics=off "
           "--margin=4 --background=transparent --foreground=white --output="
           + quoted(png.string()) + " --text=" + quoted(text) + " 2>&1");
    const fs::path pgm = folder / "pango.pgm";
    output("convert " + quoted(png.string()) + " -alpha extract -depth 8 " + quoted(pgm.string())
           + " 2>&1");
    std::ifstream in(pgm, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, most = 0;
    in >> magic >> w >> h >> most;
    in.get();
    if (magic != "P5" || w <= 0 || h <= 0)
        return {};
    SurfacePtr picture = kimbo::makeSurface(w, h, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            static_cast<Uint32*>(picture->pixels)[y * picture->pitch / 4 + x] =
                Uint32(static_cast<unsigned char>(in.get())) << 24 | 0xFFFFFF;
    return inkOf(picture.get());
}

TEST_P(TextLines, TheDrawingMatchesPangosInWidthHeightAndInk)
{
    const LineCase& c = GetParam();
    if (c.comparedBytes == 0)
        GTEST_SKIP() << "a line of emoji alone: pango-view draws them at their stored size";
    const std::string text = c.text.substr(0, c.comparedBytes);
    kimbo::test::TemporaryFolder folder;
    FontChain chain(sans(), 1);
    const FontChain::Drawing drawing = chain.render(chain.layOut(text), {255, 255, 255, 255});
    ASSERT_TRUE(drawing.picture);
    const Ink ours = inkOf(drawing.picture.get());
    const Ink pango = pangoInk(text, folder.path());
    ASSERT_GT(pango.w, 0) << "pango-view drew nothing";
    // Pango places glyphs at fractions of a pixel and rounds the line's ends its own way; the
    // label rounds each glyph to a whole pixel: a few pixels over a line, no more.
    EXPECT_NEAR(ours.w, pango.w, std::max(3.0, pango.w * 0.03));
    EXPECT_NEAR(ours.h, pango.h, 2);
    // The same strokes in the same places: almost every inked pixel of one lies within a pixel
    // of the other's (a word reversed, a letter unjoined or a sign on the wrong side is not).
    EXPECT_GT(nearShare(ours, pango), 0.9);
    EXPECT_GT(nearShare(pango, ours), 0.9);
}

INSTANTIATE_TEST_SUITE_P(Lines, TextLines, ::testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

// Emoji stand on the baseline at the size of the text, in colour.
TEST(TextEmoji, AreDrawnInColourAtTheSizeOfTheText)
{
    FontChain chain(sans(), 1);
    const TextLine line = chain.layOut("\U0001F382");
    const FontChain::Drawing drawing = chain.render(line, {255, 255, 255, 255});
    ASSERT_TRUE(drawing.picture);
    // The line is no higher for its emoji than for its letters, and the emoji stands in it.
    const int letters = chain.metrics(chain.layOut("Hg")).height;
    EXPECT_LE(chain.metrics(line).height, letters + 4);
    EXPECT_GE(drawing.place.y, -2);
    EXPECT_LE(drawing.place.y + drawing.place.h, chain.metrics(line).height + 2);
    EXPECT_LE(drawing.place.h, Pixels + 6);
    EXPECT_GE(drawing.place.h, Pixels - 6);
    EXPECT_LE(drawing.place.w, Pixels + 8);
    SDL_Surface* p = drawing.picture.get();
    int coloured = 0;
    for (int y = 0; y < p->h; ++y)
        for (int x = 0; x < p->w; ++x) {
            const Uint32 v = static_cast<const Uint32*>(p->pixels)[y * p->pitch / 4 + x];
            const int r = (v >> 16) & 255, g = (v >> 8) & 255, b = v & 255;
            coloured += (v >> 24) > 127 && (std::abs(r - g) > 40 || std::abs(g - b) > 40);
        }
    EXPECT_GT(coloured, Pixels * Pixels / 8);
}

// Lines no one should send: each is laid out and drawn as far as it can be, quickly.
struct BadLine
{
    const char* name;
    std::string text;
    friend void PrintTo(const BadLine& c, std::ostream* out) { *out << c.name; }
};

const BadLine kBadLines[] = {
    {"TenThousandCharacters", [] {
         std::string s;
         for (int i = 0; i < 10000; ++i)
             s += i % 3 == 0 ? "\u0639" : (i % 3 == 1 ? "a" : "\U0001F382");
         return s;
     }()},
    {"UnpairedSurrogatesAndBadBytes", "a\xED\xA0\x80" "b\xED\xB0\x80\xFF\xFE\xC3" "c\xF4\x90\x80\x80"},
    {"LoneCombiningMarks", "\u0301\u0308\u093F\u064E"},
    {"OpenBidiControls", "\u202Babc\u202Edef\u2067ghi\u202A\u2066"},
    {"OnlyJoiners", "\u200D\u200D\u200D\u200D\u200D"},
};

class BadLines : public ::testing::TestWithParam<BadLine>
{
};

TEST_P(BadLines, AreShownAsFarAsTheyCanBe)
{
    FontChain chain(sans(), 1);
    const auto start = std::chrono::steady_clock::now();
    const TextLine line = chain.layOut(GetParam().text);
    const FontChain::Drawing drawing = chain.render(line, {255, 255, 255, 255}, 400);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_GE(line.width, 0);
    if (drawing.picture) {
        EXPECT_LE(drawing.place.x + drawing.place.w, 400 + 3 * Pixels);
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, BadLines, ::testing::ValuesIn(kBadLines),
                         [](const auto& info) { return std::string(info.param.name); });

// A greeting whose emoji face is a broken file: the face is not taken, the line is still shown
// with the faces that can be read.
TEST(BrokenFont, AnEmojiFaceThatIsABrokenFileIsLeftOut)
{
    kimbo::test::TemporaryFolder folder;
    {
        std::ofstream broken(fs::path(folder.path()) / "kimbo-font-2.ttf", std::ios::binary);
        broken << "\x00\x01\x00\x00\x00\x0Fnot a font at all" << std::string(4000, '\x7F');
    }
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                  fs::path(folder.path()) / "kimbo-font.ttf");
    LabelFont font = sans();
    font.carriedFolder = folder.path();
    FontChain chain(font, 1);
    const TextLine line = chain.layOut("Hi \U0001F382");
    EXPECT_GT(line.width, 0);
    for (std::size_t i = 0; i < chain.faceCount(); ++i)
        EXPECT_NE(fs::path(chain.face(i).path).filename(), "kimbo-font-2.ttf");
    EXPECT_TRUE(chain.render(line, {255, 255, 255, 255}).picture);
}

} // namespace
