// The maker's window and help box as drawn, kept as build/maker-window.png and maker-help.png.
#include "MakerFixture.h"
#include "form/StatusPanel.h"
#include "help_form.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QSpinBox>

using namespace kimbo;
using namespace kimbo::test;

namespace {

// Saves a drawn window beside the build's output folder, where the screenshots are kept.
void keep(const QImage& picture, const char* name)
{
    EXPECT_TRUE(picture.save(
        QDir(QStringLiteral(KIMBO_BIN_DIR "/..")).filePath(QString::fromLatin1(name))));
}

// How many pixels of `area` have the colour `test` accepts.
template <class Test> int pixelsIn(const QImage& picture, const QRect& area, Test test)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += test(picture.pixel(x, y));
    return count;
}

using ScreenshotTest = MakerFixture;

TEST_F(ScreenshotTest, TheWindowShowsTheSampleOnBlackAndTheBearOnMakeMessage)
{
    addLines({"Happy birthday!", "Hugs & kisses <3"});
    const QImage window = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(window.size(), QSize(616, 399));
    keep(window, "maker-window.png");

    const QRect sample = control("TextDemo")->geometry();
    EXPECT_GT(pixelsIn(window, sample, [](QRgb p) { return qGray(p) < 30; }), 200);
    EXPECT_GT(pixelsIn(window, sample, [](QRgb p) { return qGray(p) > 220; }), 20);
    const QRect bear = control("MakeExe")->geometry().adjusted(10, 5, -10, -30);
    EXPECT_GT(pixelsIn(window, bear,
                       [](QRgb p) { return qRed(p) > qGreen(p) + 30 && qGreen(p) > qBlue(p); }),
              500);
}

// At a large size the sample stays in its own area: the Bold box and the group box's title
// beside it look exactly as they do beside a small sample.
TEST_F(ScreenshotTest, ALargeSampleLeavesTheCaptionsBesideItInView)
{
    auto shot = [this] { return form->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    const QImage small = shot();
    const QRect smallSample = control("TextDemo")->geometry();
    control<QSpinBox>("TexSize")->setValue(72);
    const QImage large = shot();
    keep(large, "maker-window-size-72.png");

    const QRect bold = control("BoldBox")->geometry();
    const QRect group = control("GroupBox1")->geometry();
    const QRect groupTitle(group.left(), group.top(), group.width(), 20);
    EXPECT_TRUE(large.copy(bold) == small.copy(bold)) << "the Bold box is covered";
    EXPECT_TRUE(large.copy(groupTitle) == small.copy(groupTitle))
        << "the title of the group box is covered";

    // The sample itself shows its text larger than before, on black.
    const QRect sample = control("TextDemo")->geometry();
    auto white = [](QRgb p) { return qGray(p) > 220; };
    EXPECT_GT(pixelsIn(large, sample, white), 2 * pixelsIn(small, smallSample, white));
    EXPECT_GT(pixelsIn(large, sample, [](QRgb p) { return qGray(p) < 30; }), 500);
}

TEST_F(ScreenshotTest, TheHelpBoxShowsItsTextAndLogo)
{
    THelpBox help(dialogs, form.get());
    help.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
    const QImage box = help.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(box.size(), QSize(461, 330));
    keep(box, "maker-help.png");

    const QRect logo(8, 248, 137, 50);
    const QRgb corner = box.pixel(logo.topLeft());
    EXPECT_GT(pixelsIn(box, logo, [corner](QRgb p) { return p != corner; }), 500);
    EXPECT_GT(pixelsIn(box, QRect(0, 0, 461, 230), [](QRgb p) { return qGray(p) < 80; }), 500);
}

// A status longer than its line is cut before a "Details" link, which shows all of it; the
// window after Clear All offers Undo.
TEST_F(ScreenshotTest, ALongStatusEndsInDetailsAndClearAllOffersUndo)
{
    addLines({"Happy birthday!", "Hugs & kisses <3"});
    click("BitBtn7");
    auto* status = control<StatusPanel>("StatusLine");
    const QString text = QStringLiteral(
        "The greeting was made without the font \"Comic Sans MS\": its licence forbids "
        "carrying it, so the friend sees a font of their own. Carried: DejaVu Sans (12 KB), "
        "WenQuanYi Micro Hei (310 KB).");
    status->setStatus(text);
    const QImage window = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    keep(window, "maker-window-status.png");

    EXPECT_TRUE(status->cut());
    EXPECT_TRUE(status->text().contains("Details"));
    EXPECT_LE(status->sizeHint().width(), status->width());
    EXPECT_TRUE(control("UndoBtn")->isEnabled());
    // Somewhere right of the middle of the status line, its link is drawn.
    const QRect line = status->geometry();
    EXPECT_GT(pixelsIn(window, QRect(line.center().x(), line.top(), line.width() / 2, line.height()),
                       [](QRgb p) { return qGray(p) < 160; }),
              20);

    Q_EMIT status->linkActivated(QStringLiteral("details"));
    EXPECT_EQ(dialogs.messages, QStringList{text});
}

} // namespace
