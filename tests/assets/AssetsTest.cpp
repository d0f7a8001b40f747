// The pictures the programs carry: each resource is linked in, has its size, and the skin and
// sprite sheets keep the properties the player relies on (magenta outside, hard edge, alpha).
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

namespace {

// Decodes pictures from Qt's resource system and checks their pixels, with no window or player
// involved. A row pairs a resource path with the size its picture must have, and the table of rows
// feeds one parameterised test that runs once per row. The two sheet rows are named constants
// because the frame tests take them too, so a path or size changes in one place. The skin tests
// load their picture by a path of their own.
struct Resource {
    const char* name;
    const char* path;
    int width;
    int height;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Resource; without it a failing parameter would be shown as raw bytes.
void PrintTo(const Resource& resource, std::ostream* out) { *out << resource.path; }

// The frame tests cut a sheet into frames 300 wide and 225 high: 1500 gives 5 frames here, and 900
// gives 3 for the next sheet.
constexpr Resource kBearSheet{"bear", ":/kimbo/player/bear.png", 1500, 225};
constexpr Resource kHugSheet{"hug", ":/kimbo/player/KimboHug.png", 900, 225};

// The first field becomes part of a test name, so it must be unique in the table and hold only
// letters, digits and underscores.
const Resource kResources[] = {
    {"skin", ":/kimbo/player/skin.png", 375, 284},
    kBearSheet,
    kHugSheet,
    {"player_icon", ":/kimbo/player/icon.png", 256, 256},
    {"maker_bear", ":/kimbo/maker/bear.png", 89, 96},
    {"logo", ":/kimbo/maker/logo.png", 137, 50},
    {"maker_icon", ":/kimbo/maker/icon.png", 256, 256},
    {"help_icon", ":/kimbo/maker/help-icon.png", 16, 16},
    {"button_help", ":/kimbo/maker/buttons/help.png", 16, 16},
    {"button_add", ":/kimbo/maker/buttons/add.png", 16, 16},
    {"button_remove", ":/kimbo/maker/buttons/remove.png", 16, 16},
    {"button_up", ":/kimbo/maker/buttons/up.png", 16, 16},
    {"button_down", ":/kimbo/maker/buttons/down.png", 16, 16},
    {"button_load", ":/kimbo/maker/buttons/load.png", 16, 16},
    {"button_clear", ":/kimbo/maker/buttons/clear.png", 16, 16},
    {"button_donate", ":/kimbo/maker/buttons/donate.png", 16, 16},
    {"button_play", ":/kimbo/maker/buttons/play.png", 16, 16},
    {"button_pause", ":/kimbo/maker/buttons/pause.png", 16, 16},
    {"button_browse", ":/kimbo/maker/buttons/browse.png", 16, 16},
};

class ResourceTest : public ::testing::TestWithParam<Resource> {};

TEST_P(ResourceTest, LoadsAtItsSizeAndIsNotBlank)
{
    // A missing or undecodable picture gives a null QImage, not an exception, so the assertion
    // below has to come before the pixel loop.
    const QImage image(QString::fromLatin1(GetParam().path));
    ASSERT_FALSE(image.isNull()) << "resource not linked or not a picture";
    EXPECT_EQ(image.width(), GetParam().width);
    EXPECT_EQ(image.height(), GetParam().height);
    EXPECT_TRUE(image.hasAlphaChannel());
    // Counts fully opaque pixels only. The bound uses integer division: a 16 x 16 button has 256
    // pixels, 256 / 10 is 25, so at least 26 must be opaque.
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            drawn += qAlpha(image.pixel(x, y)) == 255 ? 1 : 0;
    EXPECT_GT(drawn, image.width() * image.height() / 10) << "hardly anything is drawn";
}

INSTANTIATE_TEST_SUITE_P(Pictures, ResourceTest, ::testing::ValuesIn(kResources),
                         [](const auto& info) { return std::string(info.param.name); });

// Alpha is the top byte, so comparing with this value also demands full opacity; a transparent
// magenta pixel does not match.
constexpr QRgb kMagenta = 0xFFFF00FF;

class SkinTest : public ::testing::Test {
protected:
    // Built afresh for each test, since GoogleTest makes a new fixture object every time. A failed
    // load stays null through the conversion, which is why the tests assert on it first.
    const QImage skin = QImage(":/kimbo/player/skin.png").convertToFormat(QImage::Format_ARGB32);
};

TEST_F(SkinTest, CornersAreMagenta)
{
    ASSERT_FALSE(skin.isNull());
    const int right = skin.width() - 1;
    const int bottom = skin.height() - 1;
    for (const QPoint corner : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)})
        EXPECT_EQ(skin.pixel(corner), kMagenta) << corner.x() << "," << corner.y();
}

// The player cuts away every pixel within $10 of magenta in each channel; anything near magenta
// that is not exactly magenta would be a pink fringe or a hole.
TEST_F(SkinTest, EveryPixelIsExactMagentaOrOpaqueSkinFarFromIt)
{
    ASSERT_FALSE(skin.isNull());
    int outside = 0;
    for (int y = 0; y < skin.height(); ++y) {
        for (int x = 0; x < skin.width(); ++x) {
            const QRgb pixel = skin.pixel(x, y);
            if (pixel == kMagenta) {
                ++outside;
                continue;
            }
            ASSERT_EQ(qAlpha(pixel), 255) << "at " << x << "," << y;
            // All three conditions must hold to fail: F0 10 E0 is rejected, while F0 60 E0 passes
            // because its green is above 50. The assertion stops at the first offender instead of
            // reporting thousands.
            const bool nearMagenta = qRed(pixel) >= 0xC0 && qGreen(pixel) <= 0x50 && qBlue(pixel) >= 0xC0;
            ASSERT_FALSE(nearMagenta) << "at " << x << "," << y << ": " << std::hex << pixel;
        }
    }
    // Without this, a skin with no magenta at all would pass the loop.
    EXPECT_GT(outside, 0);
}

// The controls drawn over the skin need the right things under them.
TEST_F(SkinTest, ScreenLiesUnderTheBearAndTheTextAndIsDark)
{
    ASSERT_FALSE(skin.isNull());
    for (const QPoint at : {QPoint(30, 30), QPoint(158, 128), QPoint(32, 262), QPoint(300, 262),
                            QPoint(290, 240), QPoint(160, 250)}) {
        const QRgb pixel = skin.pixel(at);
        // Pure magenta has a qGray of 127, so this bound also fails a point that falls outside the
        // outline.
        EXPECT_LT(qGray(pixel), 70) << "screen not dark at " << at.x() << "," << at.y();
    }
    // The sound and exit areas are on the cabinet, inside the outline.
    for (const QPoint at : {QPoint(306, 40), QPoint(353, 137), QPoint(312, 160), QPoint(345, 193)})
        EXPECT_NE(skin.pixel(at), kMagenta) << at.x() << "," << at.y();
}

class SheetTest : public ::testing::TestWithParam<Resource> {};

// Each frame has a transparent background, an opaque bear and soft (partly transparent) edges.
TEST_P(SheetTest, FramesAreOpaqueBearsOnTransparency)
{
    const QImage sheet = QImage(QString::fromLatin1(GetParam().path)).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(sheet.isNull());
    const int frames = sheet.width() / 300;
    for (int frame = 0; frame < frames; ++frame) {
        const int left = frame * 300;
        EXPECT_EQ(qAlpha(sheet.pixel(left, 0)), 0) << "frame " << frame + 1;
        EXPECT_EQ(qAlpha(sheet.pixel(left + 299, 224)), 0) << "frame " << frame + 1;
        EXPECT_EQ(qAlpha(sheet.pixel(left + 150, 120)), 255) << "frame " << frame + 1;
        int soft = 0;
        for (int y = 0; y < 225; ++y)
            for (int x = left; x < left + 300; ++x) {
                // Only alpha from 1 to 254 counts as soft; a sheet with purely on-or-off alpha
                // would score 0.
                const int alpha = qAlpha(sheet.pixel(x, y));
                soft += alpha > 0 && alpha < 255 ? 1 : 0;
            }
        EXPECT_GT(soft, 100) << "frame " << frame + 1 << " has hard edges";
    }
}

// Neighbouring frames differ, so the loop reads as motion.
TEST_P(SheetTest, NeighbouringFramesDiffer)
{
    const QImage sheet(QString::fromLatin1(GetParam().path));
    ASSERT_FALSE(sheet.isNull());
    const int frames = sheet.width() / 300;
    for (int frame = 0; frame < frames; ++frame) {
        // The last frame is compared with the first, as the loop wraps: with 5 frames, index 4 is
        // paired with 0. A sheet of one frame would be compared with itself and fail.
        const int next = (frame + 1) % frames;
        EXPECT_NE(sheet.copy(frame * 300, 0, 300, 225), sheet.copy(next * 300, 0, 300, 225))
            << "frames " << frame + 1 << " and " << next + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Sheets, SheetTest,
                         ::testing::Values(kBearSheet, kHugSheet),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
