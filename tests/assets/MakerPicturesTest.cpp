// The maker's pictures: each Qt resource is linked in, has its size and is not blank.
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

namespace {

// Runs one load, size and opacity check over a table of the maker's pictures, using Qt's image
// decoding alone. Each table row becomes a separate test case, so one bad picture does not hide
// the state of the others, and a new picture needs only a new row.
struct Resource
{
    const char* name;
    const char* path;
    int width;
    int height;
};

void PrintTo(const Resource& resource, std::ostream* out)
{
    *out << resource.path;
}

// Names end up in the test names: keep them unique, without hyphens or dots, even where the file
// name has them, as help_icon does.
const Resource kResources[] = {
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

class ResourceTest : public ::testing::TestWithParam<Resource>
{
};

TEST_P(ResourceTest, LoadsAtItsSizeAndIsNotBlank)
{
    // Loading reports failure through a null image, so the fatal assertion guards the checks after
    // it.
    const QImage image(QString::fromLatin1(GetParam().path));
    ASSERT_FALSE(image.isNull()) << "resource not linked or not a picture";
    EXPECT_EQ(image.width(), GetParam().width);
    EXPECT_EQ(image.height(), GetParam().height);
    EXPECT_TRUE(image.hasAlphaChannel());
    // Partly transparent pixels are not counted. For the 137 x 50 logo the bound is 6850 / 10 =
    // 685, so 686 opaque pixels are the least that passes.
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            drawn += qAlpha(image.pixel(x, y)) == 255 ? 1 : 0;
    EXPECT_GT(drawn, image.width() * image.height() / 10) << "hardly anything is drawn";
}

INSTANTIATE_TEST_SUITE_P(Pictures, ResourceTest, ::testing::ValuesIn(kResources),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
