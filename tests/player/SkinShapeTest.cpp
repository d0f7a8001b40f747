// The window's outline from a skin bitmap: key colour, tolerance and one-pixel-high runs.
#include "SkinShape.h"

#include <gtest/gtest.h>

using namespace kimbo;

namespace {

// Checks how a skin bitmap becomes a window region: keyColorOf takes the key from the top-left
// pixel, and regionFromBitmap keeps the pixels that fall outside the key's range. The bitmaps are
// small and painted in memory, so the expected regions can be written out by hand.
// withTransparentColor is checked separately, as it matches one exact colour without a tolerance.
struct ToleranceCase
{
    const char* name;
    QRgb pixel;
    bool inside; // part of the region
};

// Key magenta ($00FF00FF as $00BBGGRR), tolerance 16 per channel.
const ToleranceCase ToleranceCases[] = {
    {"ExactKey", qRgb(255, 0, 255), false},
    {"KeyPlusSixteenInGreen", qRgb(255, 16, 255), false},
    {"KeyPlusSeventeenInGreen", qRgb(255, 17, 255), true},
    {"RedBelowKey", qRgb(254, 0, 255), true},
    {"BlueBelowKey", qRgb(255, 0, 239), true},
    {"AlphaPlaysNoPart", qRgba(255, 8, 255, 0), false},
    {"OpaqueScreen", qRgb(20, 20, 30), true},
};

class ToleranceRow : public ::testing::TestWithParam<ToleranceCase>
{
};

} // namespace

TEST_P(ToleranceRow, PixelIsInsideExactlyWhenOutsideTheKeyRange)
{
    QImage bitmap(3, 1, QImage::Format_ARGB32);
    // Pixel 0 must stay magenta because it supplies the key; only the middle pixel varies.
    bitmap.fill(qRgb(255, 0, 255));
    bitmap.setPixel(1, 0, GetParam().pixel);
    const QRegion region = regionFromBitmap(bitmap, keyColorOf(bitmap), SkinTolerance);
    // The range runs upward only, from the key to key + 16 in each channel. Green 16 is still
    // transparent and 17 is not, while red 254 lies below the key and so belongs to the region.
    EXPECT_EQ(region.contains(QPoint(1, 0)), GetParam().inside);
    EXPECT_FALSE(region.contains(QPoint(0, 0)));
}

INSTANTIATE_TEST_SUITE_P(Rows, ToleranceRow, ::testing::ValuesIn(ToleranceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SkinShape, ToleranceStopsAtTheTopOfTheChannel)
{
    // A light grey key of 250: 250 + 16 is capped at 255, so white is still transparent.
    QImage bitmap(3, 1, QImage::Format_RGB32);
    bitmap.setPixel(0, 0, qRgb(250, 250, 250));
    bitmap.setPixel(1, 0, qRgb(255, 255, 255));
    // Red 249 is one below the key's 250, which is enough to make this the only pixel in the
    // region.
    bitmap.setPixel(2, 0, qRgb(249, 255, 255));
    const QRegion region = regionFromBitmap(bitmap, keyColorOf(bitmap), SkinTolerance);
    EXPECT_EQ(region, QRegion(2, 0, 1, 1));
}

TEST(SkinShape, RegionIsTheUnionOfTheRunsOfEveryRow)
{
    const char* rows[] = {
        "..##..",
        ".####.",
        "##..##",
        "......",
    };
    QImage bitmap(6, 4, QImage::Format_ARGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            bitmap.setPixel(x, y, rows[y][x] == '#' ? qRgb(90, 60, 30) : qRgb(255, 0, 255));
    const QRegion region = regionFromBitmap(bitmap, keyColorOf(bitmap), SkinTolerance);
    QRegion expected;
    expected += QRect(2, 0, 2, 1);
    expected += QRect(1, 1, 4, 1);
    // The gap in the third row splits it into two runs, and the empty fourth row adds none.
    expected += QRect(0, 2, 2, 1);
    expected += QRect(4, 2, 2, 1);
    EXPECT_EQ(region, expected);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(region.contains(QPoint(x, y)), rows[y][x] == '#') << x << "," << y;
}

TEST(SkinShape, KeyIsTheTopLeftPixelInRedLowOrder)
{
    QImage bitmap(2, 2, QImage::Format_RGB32);
    bitmap.fill(qRgb(1, 2, 3));
    // Red 1 is the low byte and blue 3 the high one, the reverse of QRgb's order.
    EXPECT_EQ(keyColorOf(bitmap), 0x030201u);
}

TEST(SkinShape, OnlyExactMagentaBecomesTransparentForDrawing)
{
    QImage bitmap(3, 1, QImage::Format_ARGB32);
    bitmap.setPixel(0, 0, qRgb(255, 0, 255));
    bitmap.setPixel(1, 0, qRgb(255, 1, 255));
    bitmap.setPixel(2, 0, qRgba(10, 20, 30, 255));
    const QImage drawn = withTransparentColor(bitmap, SkinTransparentColor);
    // Only the alpha changes. The colour stays magenta, so keyColorOf still finds the key in the
    // converted image.
    EXPECT_EQ(drawn.pixel(0, 0), qRgba(255, 0, 255, 0));
    EXPECT_EQ(keyColorOf(drawn), 0xFF00FFu);
    // One step of green lies within the region's tolerance, yet the pixel stays opaque here.
    EXPECT_EQ(drawn.pixel(1, 0), qRgb(255, 1, 255));
    EXPECT_EQ(drawn.pixel(2, 0), qRgb(10, 20, 30));
}
