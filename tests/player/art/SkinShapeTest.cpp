// The window's outline from a skin bitmap: key colour, tolerance and one-pixel-high runs.
#include "art/SkinShape.h"
#include "SdlSurfaces.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kimbo;
using kimbo::test::argb;
using kimbo::test::argbAt;
using kimbo::test::rgb;

namespace {

struct ToleranceCase
{
    const char* name;
    std::uint32_t pixel;
    bool inside; // part of the region
};

// Key magenta ($00FF00FF as $00BBGGRR), tolerance 16 per channel.
const ToleranceCase ToleranceCases[] = {
    {"ExactKey", rgb(255, 0, 255), false},
    {"KeyPlusSixteenInGreen", rgb(255, 16, 255), false},
    {"KeyPlusSeventeenInGreen", rgb(255, 17, 255), true},
    {"RedBelowKey", rgb(254, 0, 255), true},
    {"BlueBelowKey", rgb(255, 0, 239), true},
    {"AlphaPlaysNoPart", argb(0, 255, 8, 255), false},
    {"OpaqueScreen", rgb(20, 20, 30), true},
};

class ToleranceRow : public ::testing::TestWithParam<ToleranceCase>
{
};

bool sameRuns(const std::vector<SDL_Rect>& a, const std::vector<SDL_Rect>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!SDL_RectEquals(&a[i], &b[i]))
            return false;
    }
    return true;
}

// A 6 x 4 picture drawn by rows of text: '#' a wooden brown, anything else magenta.
SurfacePtr pictureOf(const char* const (&rows)[4])
{
    SurfacePtr bitmap = makeSurface(6, 4, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            test::setArgb(*bitmap, x, y, rows[y][x] == '#' ? rgb(90, 60, 30) : rgb(255, 0, 255));
    return bitmap;
}

} // namespace

TEST_P(ToleranceRow, PixelIsInsideExactlyWhenOutsideTheKeyRange)
{
    const SurfacePtr bitmap = test::filledSurface(3, 1, rgb(255, 0, 255));
    test::setArgb(*bitmap, 1, 0, GetParam().pixel);
    const SkinRegion region = regionFromBitmap(*bitmap, keyColorOf(*bitmap), SkinTolerance);
    EXPECT_EQ(region.contains(1, 0), GetParam().inside);
    EXPECT_FALSE(region.contains(0, 0));
}

INSTANTIATE_TEST_SUITE_P(Rows, ToleranceRow, ::testing::ValuesIn(ToleranceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SkinShape, ToleranceStopsAtTheTopOfTheChannel)
{
    // A light grey key of 250: 250 + 16 is capped at 255, so white is still transparent.
    const SurfacePtr bitmap = makeSurface(3, 1, SDL_PIXELFORMAT_RGB888);
    test::setArgb(*bitmap, 0, 0, rgb(250, 250, 250));
    test::setArgb(*bitmap, 1, 0, rgb(255, 255, 255));
    test::setArgb(*bitmap, 2, 0, rgb(249, 255, 255));
    const SkinRegion region = regionFromBitmap(*bitmap, keyColorOf(*bitmap), SkinTolerance);
    EXPECT_TRUE(sameRuns(region.runs(), {{2, 0, 1, 1}}));
}

TEST(SkinShape, RegionIsTheUnionOfTheRunsOfEveryRow)
{
    const char* rows[] = {
        "..##..",
        ".####.",
        "##..##",
        "......",
    };
    const SurfacePtr bitmap = pictureOf(rows);
    const SkinRegion region = regionFromBitmap(*bitmap, keyColorOf(*bitmap), SkinTolerance);
    EXPECT_TRUE(sameRuns(region.runs(), {{2, 0, 2, 1}, {1, 1, 4, 1}, {0, 2, 2, 1}, {4, 2, 2, 1}}));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(region.contains(x, y), rows[y][x] == '#') << x << "," << y;

    // The mask a window is cut with: opaque exactly inside.
    const SurfacePtr mask = region.toMask();
    ASSERT_EQ(mask->w, 6);
    ASSERT_EQ(mask->h, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(argbAt(*mask, x, y) >> 24, rows[y][x] == '#' ? 255u : 0u) << x << "," << y;
}

TEST(SkinShape, KeyIsTheTopLeftPixelInRedLowOrderWhateverTheFormat)
{
    for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888,
                                SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_RGB24}) {
        const SurfacePtr bitmap = makeSurface(2, 2, format);
        test::fillArgb(*bitmap, {0, 0, 2, 2}, rgb(1, 2, 3));
        EXPECT_EQ(keyColorOf(*bitmap), 0x030201u) << SDL_GetPixelFormatName(format);
    }
}

TEST(SkinShape, OnlyExactMagentaBecomesTransparentForDrawing)
{
    const SurfacePtr bitmap = makeSurface(3, 1, SDL_PIXELFORMAT_RGB888);
    test::setArgb(*bitmap, 0, 0, rgb(255, 0, 255));
    test::setArgb(*bitmap, 1, 0, rgb(255, 1, 255));
    test::setArgb(*bitmap, 2, 0, rgb(10, 20, 30));
    setTransparentColor(*bitmap, SkinTransparentColor);
    const SurfacePtr beneath = test::filledSurface(3, 1, rgb(0, 255, 0));
    SDL_BlitSurface(bitmap.get(), nullptr, beneath.get(), nullptr);
    EXPECT_EQ(argbAt(*beneath, 0, 0), rgb(0, 255, 0));
    EXPECT_EQ(argbAt(*beneath, 1, 0), rgb(255, 1, 255));
    EXPECT_EQ(argbAt(*beneath, 2, 0), rgb(10, 20, 30));
    // The colour stays, so the outline can still be taken from the picture.
    EXPECT_EQ(keyColorOf(*bitmap), 0xFF00FFu);
}

TEST(SkinShape, EdgesGoOnOnePixelRightAndBelowTheOutlineOnly)
{
    // A 2x2 square of two colours in a 5x5 key-coloured picture; a key-coloured pixel inside the
    // picture's corner stays.
    const std::uint32_t key = rgb(255, 0, 255);
    const std::uint32_t left = rgb(10, 20, 30);
    const std::uint32_t right = rgb(200, 100, 50);
    const SurfacePtr bitmap = test::filledSurface(5, 5, key);
    test::fillArgb(*bitmap, {1, 1, 1, 2}, left);
    test::fillArgb(*bitmap, {2, 1, 1, 2}, right);
    const SkinRegion outline = regionFromBitmap(*bitmap, keyColorOf(*bitmap), SkinTolerance);

    extendEdges(*bitmap, outline);

    const std::vector<std::vector<std::uint32_t>> expected = {
        {key, key, key, key, key},      {key, left, right, right, key},
        {key, left, right, right, key}, {key, left, right, right, key},
        {key, key, key, key, key},
    };
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(argbAt(*bitmap, x, y), expected[y][x]) << x << "," << y;
    }
    // Taken again, the outline would have grown by the painted pixels alone: what a shaper that
    // overhangs shows.
    const SkinRegion grown = regionFromBitmap(*bitmap, key, 0);
    EXPECT_TRUE(sameRuns(grown.runs(), {{1, 1, 3, 1}, {1, 2, 3, 1}, {1, 3, 3, 1}}));
    EXPECT_TRUE(grown == outline.overhanging());
}

TEST(SkinShape, OverhangingOutlineGrowsOnePixelRightAndDownWithinItsSize)
{
    // Runs one pixel apart join, the last column and row stay inside, an empty row between
    // runs takes the row above's.
    const char* rows[] = {
        "#.#..#",
        "......",
        ".##...",
        ".....#",
    };
    const SurfacePtr bitmap = pictureOf(rows);
    const SkinRegion outline = regionFromBitmap(*bitmap, SkinTransparentColor, SkinTolerance);
    const SkinRegion overhanging = outline.overhanging();
    EXPECT_EQ(overhanging.width(), 6);
    EXPECT_EQ(overhanging.height(), 4);
    EXPECT_TRUE(sameRuns(overhanging.runs(),
                         {{0, 0, 4, 1},
                          {5, 0, 1, 1},
                          {0, 1, 4, 1},
                          {5, 1, 1, 1},
                          {1, 2, 3, 1},
                          {1, 3, 3, 1},
                          {5, 3, 1, 1}}));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            const bool near = outline.contains(x, y) || outline.contains(x - 1, y)
                || outline.contains(x, y - 1) || outline.contains(x - 1, y - 1);
            EXPECT_EQ(overhanging.contains(x, y), near) << x << "," << y;
        }
    }
    // The skin's edge goes on over exactly the pixels the overhang adds.
    extendEdges(*bitmap, outline);
    EXPECT_TRUE(regionFromBitmap(*bitmap, SkinTransparentColor, 0) == overhanging);
}
