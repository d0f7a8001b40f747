// The desktop's density from its settings: GDK_SCALE first, else Xft.dpi.
#include "sdl/DisplayScale.h"

#include <gtest/gtest.h>

namespace {

// Feeds pairs of desktop settings to scaleFromSettings, one named test per row, with a null
// pointer for a setting that is absent.
struct ScaleCase
{
    const char* name;
    const char* gdkScale;
    const char* xftDpi;
    int scale;
};

// The rows expect only 1 or 2: a density of 191.9 is still below twice 96 and gives 1, 192 gives
// 2, and 288, three times 96, stays at 2.
const ScaleCase ScaleCases[] = {
    {"NothingSetIsOne", nullptr, nullptr, 1},
    {"EmptyTextsAreNothing", "", "", 1},
    {"GdkScaleTwo", "2", nullptr, 2},
    {"GdkScaleThreeIsTwo", "3", nullptr, 2},
    {"GdkScaleOneWinsOverXftDpi", "1", "192", 1},
    {"GdkScaleTwoWinsOverXftDpi", "2", "96", 2},
    {"XftDpi96", nullptr, "96", 1},
    {"XftDpi144", nullptr, "144", 1},
    {"XftDpiJustBelow192", nullptr, "191.9", 1},
    {"XftDpi192", nullptr, "192", 2},
    {"XftDpi288", nullptr, "288", 2},
    {"XftDpiNoNumber", nullptr, "large", 1},
};

class ScaleRow : public ::testing::TestWithParam<ScaleCase>
{
};

} // namespace

TEST_P(ScaleRow, SettingsGiveTheScale)
{
    EXPECT_EQ(kimbo::scaleFromSettings(GetParam().gdkScale, GetParam().xftDpi), GetParam().scale);
}

// The row's name ends the test's name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Rows, ScaleRow, ::testing::ValuesIn(ScaleCases),
                         [](const auto& info) { return std::string(info.param.name); });
