// The art drawn at a size it is not carried at: the skin's outside stays exact magenta and never
// tints the inside, sheets weigh colours by their opacity, half the size averages 2 x 2, and the
// skin at 3 times its size keeps the outline of the 2x art.
#include "art/PictureScaling.h"
#include "art/PlayerArt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using kimbo::PictureEdge;
using kimbo::SurfacePtr;

namespace {

constexpr Uint32 Magenta = 0xFFFF00FFu;

Uint32* pixelRow(SDL_Surface& surface, int y)
{
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface.pixels) + y * surface.pitch);
}

SurfacePtr picture(int w, int h, const std::vector<Uint32>& pixels)
{
    SurfacePtr surface = kimbo::makeSurface(w, h, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixelRow(*surface, y)[x] = pixels[std::size_t(y * w + x)];
    return surface;
}

Uint32 at(SDL_Surface& surface, int x, int y)
{
    return pixelRow(surface, y)[x];
}

TEST(PictureScaling, KeyedTheOutsideStaysExactAndNeverTintsTheInside)
{
    // The left half outside, the right half one blue.
    std::vector<Uint32> pixels;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            pixels.push_back(x < 2 ? Magenta : 0xFF2040C0u);
    SurfacePtr source = picture(4, 4, pixels);
    const SurfacePtr scaled = kimbo::scalePicture(*source, 6, 6, PictureEdge::Keyed);
    ASSERT_EQ(scaled->w, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(at(*scaled, x, y), x < 3 ? Magenta : 0xFF2040C0u) << x << "," << y;
}

TEST(PictureScaling, AtHalfTheSizeEachPixelIsTheAverageOfTheFourItCovers)
{
    SurfacePtr source = picture(2, 2, {0xFF000000u, 0xFF0040FFu, 0xFF808080u, 0xFF20C000u});
    const SurfacePtr keyed = kimbo::scalePicture(*source, 1, 1, PictureEdge::Alpha);
    EXPECT_EQ(at(*keyed, 0, 0), 0xFF286060u);
}

TEST(PictureScaling, SheetsWeighColoursByTheirOpacity)
{
    // Opaque red beside a fully transparent green: in between, only the alpha falls.
    SurfacePtr source = picture(2, 1, {0xFFFF0000u, 0x0000FF00u});
    const SurfacePtr scaled = kimbo::scalePicture(*source, 4, 1, PictureEdge::Alpha);
    EXPECT_EQ(at(*scaled, 0, 0), 0xFFFF0000u);
    for (int x = 1; x < 3; ++x) {
        const Uint32 p = at(*scaled, x, 0);
        EXPECT_EQ(p & 0xFFFFFFu, 0xFF0000u) << x;
        EXPECT_GT(p >> 24, 0u) << x;
        EXPECT_LT(p >> 24, 255u) << x;
    }
    EXPECT_EQ(at(*scaled, 3, 0) >> 24, 0u);
}

// The share of a skin's pixels outside its outline.
double outsideShare(SDL_Surface& skin)
{
    const Uint32 key = at(skin, 0, 0) & 0xFFFFFFu;
    std::size_t outside = 0;
    for (int y = 0; y < skin.h; ++y)
        for (int x = 0; x < skin.w; ++x)
            outside += (at(skin, x, y) & 0xFFFFFFu) == key;
    return double(outside) / double(skin.w * skin.h);
}

TEST(PictureScaling, TheSkinAtThreeTimesKeepsTheOutlineOfTheArtAtTwice)
{
    const SurfacePtr twice = kimbo::PlayerArt::skin(2, SDL_PIXELFORMAT_ARGB8888);
    const SurfacePtr thrice = kimbo::PlayerArt::skin(3, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_EQ(thrice->w, 375 * 3);
    ASSERT_EQ(thrice->h, 284 * 3);
    EXPECT_EQ(at(*thrice, 0, 0), Magenta);
    EXPECT_NEAR(outsideShare(*thrice), outsideShare(*twice), 0.002);
    EXPECT_GT(outsideShare(*thrice), 0.0);
}

} // namespace
