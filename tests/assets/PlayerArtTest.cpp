// The pictures the player carries: each decodes at both scales to its size, and the skin and
// sprite sheets keep the properties the player relies on (magenta outside, hard edge, alpha),
// the two sizes one picture.
#include "art/PlayerArt.h"
#include "SdlHandles.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <cstdint>
#include <functional>
#include <string>

using kimbo::SurfacePtr;

namespace {

struct Argb
{
    int a, r, g, b;
};

Argb pixel(const SDL_Surface& picture, int x, int y)
{
    const auto* row = static_cast<const Uint8*>(picture.pixels) + y * picture.pitch;
    Uint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value |= Uint32(row[x * 4 + i]) << (8 * i);
    Uint8 r, g, b, a;
    SDL_GetRGBA(value, picture.format, &r, &g, &b, &a);
    return {a, r, g, b};
}

int gray(const Argb& p)
{
    return (p.r * 11 + p.g * 16 + p.b * 5) / 32;
}

bool isMagenta(const Argb& p)
{
    return p.r == 255 && p.g == 0 && p.b == 255;
}

// The window's own format on X, where the skin is drawn: alpha comes only with the sheets.
constexpr Uint32 WindowFormat = SDL_PIXELFORMAT_RGB888;

struct Picture
{
    const char* name;
    std::function<SurfacePtr(int scale)> decode;
    int width; // at scale 1
    int height;
    bool alpha;
};

const Picture kPictures[] = {
    {"skin", [](int scale) { return kimbo::PlayerArt::skin(scale, WindowFormat); }, 375, 284,
     false},
    {"bear", [](int scale) { return kimbo::PlayerArt::bear(scale, WindowFormat); }, 1500, 225,
     true},
    {"hug", [](int scale) { return kimbo::PlayerArt::hug(scale, WindowFormat); }, 900, 225, true},
};

struct PictureAtScale
{
    Picture picture;
    int scale;
};

std::string nameOf(const PictureAtScale& p)
{
    return std::string(p.picture.name) + "AtScale" + std::to_string(p.scale);
}

const PictureAtScale kPicturesAtScales[] = {
    {kPictures[0], 1}, {kPictures[0], 2}, {kPictures[1], 1},
    {kPictures[1], 2}, {kPictures[2], 1}, {kPictures[2], 2},
};

class PictureTest : public ::testing::TestWithParam<PictureAtScale>
{
};

} // namespace

TEST_P(PictureTest, DecodesAtItsSizeAndIsNotBlank)
{
    const PictureAtScale& p = GetParam();
    const SurfacePtr image = p.picture.decode(p.scale);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->w, p.picture.width * p.scale);
    EXPECT_EQ(image->h, p.picture.height * p.scale);
    EXPECT_EQ(image->format->Amask != 0, p.picture.alpha);
    int drawn = 0;
    for (int y = 0; y < image->h; ++y)
        for (int x = 0; x < image->w; ++x)
            drawn += pixel(*image, x, y).a == 255 ? 1 : 0;
    EXPECT_GT(drawn, image->w * image->h / 10) << "hardly anything is drawn";
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureTest, ::testing::ValuesIn(kPicturesAtScales),
                         [](const auto& info) { return nameOf(info.param); });

TEST(PlayerIcon, IsSixtyFourPixelsWithAlpha)
{
    const SurfacePtr icon = kimbo::PlayerArt::icon();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->w, 64);
    EXPECT_EQ(icon->h, 64);
    EXPECT_EQ(pixel(*icon, 0, 0).a, 0);
    EXPECT_EQ(pixel(*icon, 32, 32).a, 255);
}

class SkinTest : public ::testing::TestWithParam<int>
{
protected:
    int scale() const { return GetParam(); }
    const SurfacePtr skin = kimbo::PlayerArt::skin(GetParam(), WindowFormat);
};

TEST_P(SkinTest, CornersAreMagenta)
{
    const int right = skin->w - 1;
    const int bottom = skin->h - 1;
    for (const SDL_Point corner :
         {SDL_Point{0, 0}, SDL_Point{right, 0}, SDL_Point{0, bottom}, SDL_Point{right, bottom}})
        EXPECT_TRUE(isMagenta(pixel(*skin, corner.x, corner.y))) << corner.x << "," << corner.y;
}

// The player cuts away every pixel within $10 of magenta in each channel; anything near magenta
// that is not exactly magenta would be a pink fringe or a hole.
TEST_P(SkinTest, EveryPixelIsExactMagentaOrSkinFarFromIt)
{
    int outside = 0;
    for (int y = 0; y < skin->h; ++y) {
        for (int x = 0; x < skin->w; ++x) {
            const Argb p = pixel(*skin, x, y);
            if (isMagenta(p)) {
                ++outside;
                continue;
            }
            const bool nearMagenta = p.r >= 0xC0 && p.g <= 0x50 && p.b >= 0xC0;
            ASSERT_FALSE(nearMagenta)
                << "at " << x << "," << y << ": " << p.r << "," << p.g << "," << p.b;
        }
    }
    EXPECT_GT(outside, 0);
}

// The controls drawn over the skin need the right things under them.
TEST_P(SkinTest, ScreenLiesUnderTheBearAndTheTextAndIsDark)
{
    for (const SDL_Point at : {SDL_Point{30, 30}, SDL_Point{158, 128}, SDL_Point{32, 262},
                               SDL_Point{300, 262}, SDL_Point{290, 240}, SDL_Point{160, 250}}) {
        EXPECT_LT(gray(pixel(*skin, at.x * scale(), at.y * scale())), 70)
            << "screen not dark at " << at.x << "," << at.y;
    }
    // The sound and exit areas are on the cabinet, inside the outline.
    for (const SDL_Point at :
         {SDL_Point{306, 40}, SDL_Point{353, 137}, SDL_Point{312, 160}, SDL_Point{345, 193}})
        EXPECT_FALSE(isMagenta(pixel(*skin, at.x * scale(), at.y * scale())))
            << at.x << "," << at.y;
}

INSTANTIATE_TEST_SUITE_P(Scales, SkinTest, ::testing::Values(1, 2),
                         [](const auto& info) { return "Scale" + std::to_string(info.param); });

class SheetTest : public ::testing::TestWithParam<PictureAtScale>
{
};

// Each frame has a transparent background, an opaque bear and soft (partly transparent) edges.
TEST_P(SheetTest, FramesAreOpaqueBearsOnTransparency)
{
    const int scale = GetParam().scale;
    const SurfacePtr sheet = GetParam().picture.decode(scale);
    const int w = 300 * scale;
    const int h = 225 * scale;
    const int frames = sheet->w / w;
    for (int frame = 0; frame < frames; ++frame) {
        const int left = frame * w;
        EXPECT_EQ(pixel(*sheet, left, 0).a, 0) << "frame " << frame + 1;
        EXPECT_EQ(pixel(*sheet, left + w - 1, h - 1).a, 0) << "frame " << frame + 1;
        EXPECT_EQ(pixel(*sheet, left + 150 * scale, 120 * scale).a, 255) << "frame " << frame + 1;
        int soft = 0;
        for (int y = 0; y < h; ++y)
            for (int x = left; x < left + w; ++x) {
                const int alpha = pixel(*sheet, x, y).a;
                soft += alpha > 0 && alpha < 255 ? 1 : 0;
            }
        EXPECT_GT(soft, 100 * scale) << "frame " << frame + 1 << " has hard edges";
    }
}

// Neighbouring frames differ, so the loop reads as motion.
TEST_P(SheetTest, NeighbouringFramesDiffer)
{
    const int scale = GetParam().scale;
    const SurfacePtr sheet = GetParam().picture.decode(scale);
    const int w = 300 * scale;
    const int frames = sheet->w / w;
    for (int frame = 0; frame < frames; ++frame) {
        const int next = (frame + 1) % frames;
        int differing = 0;
        for (int y = 0; y < sheet->h; y += 2)
            for (int x = 0; x < w; x += 2) {
                const Argb a = pixel(*sheet, frame * w + x, y);
                const Argb b = pixel(*sheet, next * w + x, y);
                differing += a.a != b.a || a.r != b.r || a.g != b.g || a.b != b.b;
            }
        EXPECT_GT(differing, 100) << "frames " << frame + 1 << " and " << next + 1;
    }
}

// The two sizes are one picture, drawn twice: each pixel of a frame at scale 1 is close, on
// the whole, to the mean of its 2 x 2 block at scale 2 where the block is opaque. (Edges drawn
// at each size fall a little differently, so single pixels may stray.)
TEST_P(SheetTest, TheOrdinarySizeMatchesTheDoubleOneAveraged)
{
    if (GetParam().scale != 1)
        GTEST_SKIP() << "compares scale 1 with scale 2";
    const SurfacePtr once = GetParam().picture.decode(1);
    const SurfacePtr twice = GetParam().picture.decode(2);
    int compared = 0;
    long difference = 0;
    for (int y = 0; y < once->h; y += 3) {
        for (int x = 0; x < once->w; x += 3) {
            Argb block[4] = {pixel(*twice, 2 * x, 2 * y), pixel(*twice, 2 * x + 1, 2 * y),
                             pixel(*twice, 2 * x, 2 * y + 1), pixel(*twice, 2 * x + 1, 2 * y + 1)};
            bool opaque = pixel(*once, x, y).a == 255;
            int r = 0;
            int g = 0;
            for (const Argb& p : block) {
                opaque = opaque && p.a == 255;
                r += p.r;
                g += p.g;
            }
            if (!opaque)
                continue;
            ++compared;
            difference +=
                std::abs(pixel(*once, x, y).r - r / 4) + std::abs(pixel(*once, x, y).g - g / 4);
        }
    }
    ASSERT_GT(compared, 1000);
    EXPECT_LT(double(difference) / (2.0 * compared), 4.0);
}

INSTANTIATE_TEST_SUITE_P(Sheets, SheetTest,
                         ::testing::Values(PictureAtScale{kPictures[1], 1},
                                           PictureAtScale{kPictures[1], 2},
                                           PictureAtScale{kPictures[2], 1},
                                           PictureAtScale{kPictures[2], 2}),
                         [](const auto& info) { return nameOf(info.param); });

namespace {

bool samePixels(const SDL_Surface& a, const SDL_Surface& b)
{
    if (a.w != b.w || a.h != b.h)
        return false;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            const Argb p = pixel(a, x, y);
            const Argb q = pixel(b, x, y);
            if (p.a != q.a || p.r != q.r || p.g != q.g || p.b != q.b)
                return false;
        }
    return true;
}

} // namespace

// Pictures started before the display opens are the same as those decoded when asked for,
// in whatever format the window turns out to have, and only for the scale they were started at.
TEST(EarlyPictures, AreTheSamePicturesInTheWindowsFormatAndScale)
{
    kimbo::PlayerArt::startDecoding(1);
    const SurfacePtr skin = kimbo::PlayerArt::skin(1, SDL_PIXELFORMAT_ARGB8888);
    const SurfacePtr bear = kimbo::PlayerArt::bear(2, WindowFormat);
    const SurfacePtr earlyBear = kimbo::PlayerArt::bear(1, WindowFormat);
    ASSERT_TRUE(skin && bear && earlyBear);
    EXPECT_EQ(skin->format->format, Uint32(SDL_PIXELFORMAT_ARGB8888));
    EXPECT_TRUE(samePixels(*skin, *kimbo::PlayerArt::skin(1, WindowFormat)));
    EXPECT_EQ(bear->w, 3000);
    EXPECT_TRUE(samePixels(*earlyBear, *kimbo::PlayerArt::bear(1, WindowFormat)));
}
