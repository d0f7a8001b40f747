// The maker's sample shows the line being typed as the player's label draws it: the chosen face,
// size, weight and colour, right-to-left lines in their order and joined, emoji in colour.
#include "MakerFixture.h"
#include "SdlSurfaces.h"
#include "controls/TextLabel.h"
#include "form/TextSample.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>

#include <algorithm>
#include <cstdlib>

using namespace kimbo;
using namespace kimbo::test;

namespace {

struct SampleCase
{
    const char* name;
    const char* text; // UTF-8
    const char* family;
    int points;
    bool bold;
    QColor color;
    friend void PrintTo(const SampleCase& c, std::ostream* out) { *out << c.name; }
};

const SampleCase kSamples[] = {
    {"Arabic", "\u0639\u064A\u062F \u0645\u064A\u0644\u0627\u062F \u0633\u0639\u064A\u062F",
     "DejaVu Sans", 16, false, QColor(255, 255, 0)},
    {"LatinWithEmoji", "Happy birthday, Zo\u00EB! \U0001F382\U0001F389", "DejaVu Sans", 14, true,
     QColor(0, 255, 0)},
    {"LatinHoldingAnArabicWord", "Happy \u0639\u064A\u062F day", "DejaVu Serif", 12, true,
     QColor(255, 128, 192)},
};

// The player's label showing `c`'s line on the greeting screen's black, `size` large, from the
// label's top left.
QImage playerDrawing(const SampleCase& c, const QSize& size)
{
    TextLabel label("line");
    LabelFont font;
    font.family = c.family;
    font.setPointSize(c.points);
    font.bold = c.bold;
    label.setFont(font);
    label.setColor({Uint8(c.color.red()), Uint8(c.color.green()), Uint8(c.color.blue()), 255});
    label.setText(c.text);
    const SurfacePtr screen = filledSurface(size.width(), size.height(), rgb(0, 0, 0));
    label.draw(*screen, {0, 0, size.width(), size.height()});
    QImage drawn(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            drawn.setPixel(x, y, argbAt(*screen, x, y) | 0xFF000000);
    return drawn;
}

int channelDifference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

// A colour at its full strength: the hue of a smoothed edge of ink over black.
QRgb atFullStrength(QRgb p)
{
    const int strength = std::max({qRed(p), qGreen(p), qBlue(p), 1});
    return qRgb(qRed(p) * 255 / strength, qGreen(p) * 255 / strength, qBlue(p) * 255 / strength);
}

class TextSampleTest : public MakerFixture, public ::testing::WithParamInterface<SampleCase>
{
};

TEST_P(TextSampleTest, TheTypedLineLooksAsThePlayerDrawsIt)
{
    const SampleCase& c = GetParam();
    QFont chosen(QString::fromLatin1(c.family), c.points);
    chosen.setBold(c.bold);
    dialogs.font = FontChoice{chosen, c.color};
    click("Button1");
    control<QLineEdit>("StringLine")->setText(QString::fromUtf8(c.text));

    auto* sample = control<TextSample>("TextDemo");
    EXPECT_EQ(sample->text(), QString::fromUtf8(c.text));
    const QImage shown = sample->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(shown.isNull());
    EXPECT_TRUE(shown.save(
        QDir(QStringLiteral(KIMBO_BIN_DIR "/.."))
            .filePath(QStringLiteral("maker-sample-%1.png").arg(QString::fromLatin1(c.name)))));
    EXPECT_EQ(sample->geometry().topLeft(), QPoint(32, 8));

    const QImage expected = playerDrawing(c, shown.size());
    int differing = 0;
    int ink = 0;
    int colored = 0; // strong pixels of another hue than the text's: the emoji's
    const QRgb textHue = atFullStrength(c.color.rgb());
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb p = shown.pixel(x, y);
            differing += channelDifference(p, expected.pixel(x, y)) > 2;
            ink += qGray(p) > 60;
            colored += std::max({qRed(p), qGreen(p), qBlue(p)}) > 120
                && channelDifference(atFullStrength(p), textHue) > 60;
        }
    }
    EXPECT_EQ(differing, 0) << "pixels unlike the player's drawing of the line";
    EXPECT_GT(ink, 100) << "the sample shows no line";
    if (std::string(c.text).find("\U0001F382") != std::string::npos) {
        EXPECT_GT(colored, 50) << "the emoji are not drawn in colour";
    } else {
        EXPECT_LT(colored, 5) << "the text is not drawn in its colour";
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, TextSampleTest, ::testing::ValuesIn(kSamples),
                         [](const auto& info) { return std::string(info.param.name); });

using TextSampleTextTest = MakerFixture;

// While no line is typed, the sample shows its own words; an added line leaves them again.
TEST_F(TextSampleTextTest, TheSampleShowsTheLineBeingTypedOrItsOwnWords)
{
    auto* sample = control<TextSample>("TextDemo");
    EXPECT_EQ(sample->text(), "Simple Text");
    const int ownWidth = sample->width();
    EXPECT_GT(ownWidth, 40);
    control<QLineEdit>("StringLine")->setText(QStringLiteral("Happy birthday, dear Anna!"));
    EXPECT_EQ(sample->text(), "Happy birthday, dear Anna!");
    EXPECT_GT(sample->width(), ownWidth);
    click("BitBtn2");
    EXPECT_EQ(sample->text(), "Simple Text");
    EXPECT_EQ(sample->width(), ownWidth);
}

} // namespace
