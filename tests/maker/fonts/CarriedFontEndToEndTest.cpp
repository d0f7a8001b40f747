// A greeting made in a font that only this test's fonts.conf knows, with a Chinese line, played
// by the built player under a fonts.conf without that font: the player shows the lines in the
// fonts the greeting carries.
#include "FontChain.h"
#include "FontFinder.h"
#include "GreetingFolder.h"
#include "MakerFixture.h"
#include "MakerTestFiles.h"
#include "PlayerProcessFixture.h"
#include "PrivateFonts.h"
#include "window/PlayerScreen.h"

#include <QDir>
#include <QImage>
#include <QSpinBox>

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <set>

using namespace kimbo;
using namespace kimbo::test;

namespace {

const QString Latin = QStringLiteral("Happy birthday!");
const QString Chinese = QString::fromUtf8("\xE7\x94\x9F\xE6\x97\xA5\xE5\xBF\xAB\xE4\xB9\x90");
constexpr int Points = 16;
constexpr int LineMs = 2000;
constexpr qint64 WaitMs = 20000;

QProcessEnvironment withoutPrivateFonts()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FONTCONFIG_FILE"), QStringLiteral(KIMBO_FONTS_WITHOUT_PRIVATE));
    return env;
}

// Which pixels of a picture are text: a mask, one flag a pixel.
struct Mask
{
    int w = 0;
    int h = 0;
    std::vector<bool> on;
    bool at(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < w && y < h && on[std::size_t(y * w + x)];
    }
    int count() const { return int(std::count(on.begin(), on.end(), true)); }
};

// The lime text of the player's text line, from the top of the line to the window's bottom.
Mask limeText(const QImage& window)
{
    Mask mask;
    mask.w = window.width();
    mask.h = window.height();
    mask.on.resize(std::size_t(mask.w * mask.h));
    for (int y = PlayerScreen::LineTop - 8; y < mask.h; ++y)
        for (int x = 0; x < mask.w; ++x) {
            const QRgb p = window.pixel(x, y);
            mask.on[std::size_t(y * mask.w + x)] =
                qGreen(p) > 150 && qRed(p) < 110 && qBlue(p) < 110;
        }
    return mask;
}

// `text` drawn from the font file alone, as the player's label places it: at the line's corner,
// at the player's size (points at 96 dots per inch), thickened when `thicken`.
Mask rendered(const std::string& fontFile, const QString& text, bool thicken, int windowW,
              int windowH)
{
    Mask mask;
    mask.w = windowW;
    mask.h = windowH;
    mask.on.resize(std::size_t(mask.w * mask.h));
    // The file as the only font a greeting carries, in a weight it does not have by itself
    // when it is to be thickened.
    const QTemporaryDir folder;
    const QString copy = folder.filePath(QString::fromLatin1(GreetingFolder::CarriedFontNames[0]));
    EXPECT_TRUE(QFile::copy(QString::fromStdString(fontFile), copy)) << fontFile;
    LabelFont font;
    font.setPointSize(Points);
    font.bold = thicken;
    font.carriedFolder = folder.path().toStdString();
    FontChain chain(font, 1);
    EXPECT_EQ(chain.face(0).path, copy.toStdString());
    const std::string line = text.toStdString();
    if (thicken && chain.face(0).bold)
        ADD_FAILURE() << "the file is bold by itself: it would not be thickened";
    const FontChain::Drawing drawing = chain.render(chain.layOut(line), SDL_Color{0, 255, 0, 255});
    if (SDL_Surface* argb = drawing.picture.get()) {
        for (int y = 0; y < argb->h; ++y)
            for (int x = 0; x < argb->w; ++x) {
                const auto* row = static_cast<const Uint32*>(argb->pixels) + y * argb->pitch / 4;
                const int wx = PlayerScreen::LineLeft + drawing.place.x + x;
                const int wy = PlayerScreen::LineTop + drawing.place.y + y;
                if (wx >= 0 && wy >= 0 && wx < mask.w && wy < mask.h)
                    mask.on[std::size_t(wy * mask.w + wx)] = (row[x] >> 24) > 127;
            }
    }
    return mask;
}

// How well the drawn text covers the expected text: shared pixels over all pixels of either,
// at the best of a few small shifts (the baseline of a line of several faces may sit lower).
double overlap(const Mask& shown, const Mask& expected)
{
    double best = 0;
    for (int dy = -8; dy <= 8; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            int both = 0;
            int either = 0;
            for (int y = 0; y < shown.h; ++y)
                for (int x = 0; x < shown.w; ++x) {
                    const bool a = shown.at(x, y);
                    const bool b = expected.at(x - dx, y - dy);
                    both += a && b;
                    either += a || b;
                }
            if (either > 0)
                best = std::max(best, double(both) / either);
        }
    return best;
}

class CarriedFontEndToEnd : public PlayerProcessFixture<MakerFixture>
{
protected:
    QString carried(std::size_t n) const
    {
        return greeting.filePath(QString::fromUtf8(GreetingFolder::CarriedFontNames.at(n)));
    }
    // The player's window once `done` holds for it; a null picture when it never did.
    QImage waitForWindow(const std::function<bool(const QImage&)>& done)
    {
        QImage window;
        return player.waitWhileRunning(
                   [&] {
                       window = player.window();
                       return !window.isNull() && done(window);
                   },
                   WaitMs)
            ? window
            : QImage();
    }
    static void keep(const QImage& picture, const char* name)
    {
        picture.save(QDir(QStringLiteral(KIMBO_BIN_DIR "/..")).filePath(QString::fromLatin1(name)));
    }
};

TEST_F(CarriedFontEndToEnd, ThePlayerShowsTheCarriedFaceWhereTheFontCatalogueHasNone)
{
    const std::string family(PrivateFonts::Family);
    // The player's catalogue has no such family; this process's has.
    ASSERT_FALSE(output(QStringLiteral("fc-list"), {QStringLiteral(":"), QStringLiteral("family")},
                        withoutPrivateFonts())
                     .contains(QString::fromStdString(family)));
    ASSERT_EQ(findFont(family, true).family, family);

    QFont font(QString::fromStdString(family), Points);
    font.setBold(true);
    dialogs.font = FontChoice{font, QColor(0, 255, 0)};
    click("Button1");
    control<QSpinBox>("StringSpeed")->setValue(LineMs);
    addLines({Latin, Chinese});
    dialogs.folder = greeting.path();
    click("MakeExe");
    ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
    ASSERT_TRUE(QFileInfo::exists(carried(0)));
    ASSERT_TRUE(QFileInfo::exists(carried(1)));

    QProcessEnvironment env = withoutPrivateFonts();
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    player.setProcessEnvironment(env);
    player.setWorkingDirectory(greeting.path());
    player.start(greeting.filePath(QStringLiteral("KimboApp")), {});
    ASSERT_TRUE(player.waitForStarted(5000));

    // The first line, in the carried private face: the bold face itself, not thickened.
    const QImage first = waitForWindow([](const QImage& w) { return limeText(w).count() > 100; });
    ASSERT_FALSE(first.isNull()) << "no line was shown; " << player.story();
    keep(first, "player-carried-font.png");
    const Mask shownLatin = limeText(first);
    const double carriedFace =
        overlap(shownLatin,
                rendered(carried(0).toStdString(), Latin, false, first.width(), first.height()));
    const double sansFace = overlap(
        shownLatin, rendered(findFont({}, true).path, Latin, false, first.width(), first.height()));
    EXPECT_GT(carriedFace, 0.7) << "against the desktop's sans face: " << sansFace;
    EXPECT_GT(carriedFace, sansFace + 0.2);

    // The Chinese line, in the carried fallback face, thickened as the bold greeting asks.
    const Mask latinExpected =
        rendered(carried(0).toStdString(), Latin, false, first.width(), first.height());
    const QImage second = waitForWindow([&](const QImage& w) {
        const Mask shown = limeText(w);
        return shown.count() > 100 && overlap(shown, latinExpected) < 0.3;
    });
    ASSERT_FALSE(second.isNull()) << "the Chinese line was not shown; " << player.story();
    keep(second, "player-carried-cjk.png");
    const double chineseFace =
        overlap(limeText(second),
                rendered(carried(1).toStdString(), Chinese, true, second.width(), second.height()));
    EXPECT_GT(chineseFace, 0.6);
}

} // namespace
