// Lines that the greeting's screen will cut carry a mark and a hint in the line list; the
// maker measures them as the player's label does, and marks them again when the text style
// changes.
#include "MakerFixture.h"
#include "controls/TextLabel.h"
#include "window/PlayerScreen.h"

#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QSpinBox>
#include <QTemporaryDir>

using namespace kimbo;
using namespace kimbo::test;

namespace {

const QString Fits = QStringLiteral("Happy birthday!");
const QString TooWide = QStringLiteral("Happy birthday to you and to all of yours, my friend!");

class CutLineTest : public MakerFixture
{
protected:
    bool marked(int row) const
    {
        const QListWidgetItem* item = list()->item(row);
        const bool icon = !item->icon().isNull();
        const bool hint = item->toolTip().contains(QStringLiteral("cut"));
        EXPECT_EQ(icon, hint) << "row " << row << ": the mark and the hint go together";
        return icon && hint;
    }
    std::vector<bool> marks() const
    {
        std::vector<bool> result;
        for (int row = 0; row < list()->count(); ++row)
            result.push_back(marked(row));
        return result;
    }
    void setSize(int points) { control<QSpinBox>("TexSize")->setValue(points); }
    void setBold(bool bold) { control<QCheckBox>("BoldBox")->setChecked(bold); }

    // How wide the player's own label draws `text` in the style the window shows (or in
    // another family), at the player's design size.
    int playerWidth(const QString& text, const std::string& family = "Tahoma") const
    {
        TextLabel label("LoveText");
        LabelFont font;
        font.family = family;
        font.setPointSize(control<QSpinBox>("TexSize")->value());
        font.bold = control<QCheckBox>("BoldBox")->isChecked();
        label.setFont(font);
        label.setGeometry({PlayerScreen::LineLeft, PlayerScreen::LineTop, 0, 0});
        label.setText(text.toStdString());
        return label.geometry().w;
    }
};

TEST_F(CutLineTest, ALineWiderThanTheScreenIsMarkedAndALineThatFitsIsNot)
{
    addLines({Fits, TooWide, QString()});
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(list()->item(1)->toolTip(),
              "This line is wider than the greeting's screen: it will be cut at the screen's "
              "edge.");
}

TEST_F(CutLineTest, MarksFollowTheSizeTheBoldnessAndTheFont)
{
    addLines({Fits, TooWide});
    setSize(40);
    EXPECT_EQ(marks(), (std::vector<bool>{true, true}));
    setSize(4);
    EXPECT_EQ(marks(), (std::vector<bool>{false, false}));
    setSize(11);
    EXPECT_EQ(marks(), (std::vector<bool>{false, true}));

    // A line that fits in the plain style and not in bold.
    setBold(false);
    QString line = QStringLiteral("W");
    while (playerWidth(line) <= PlayerScreen::LineWidth)
        line += QLatin1Char('W');
    line.chop(1);
    ASSERT_LE(playerWidth(line), PlayerScreen::LineWidth);
    setBold(true);
    ASSERT_GT(playerWidth(line), PlayerScreen::LineWidth) << "bold draws no wider";
    addLine(line);
    EXPECT_TRUE(marked(2));
    setBold(false);
    EXPECT_FALSE(marked(2));

    // The font dialog's choice: a line of narrow letters that the monospaced face of the
    // same size draws too wide.
    const std::string mono = "DejaVu Sans Mono";
    QString narrow = QStringLiteral("i");
    while (playerWidth(narrow + QLatin1Char('i')) <= PlayerScreen::LineWidth)
        narrow += QLatin1Char('i');
    ASSERT_GT(playerWidth(narrow, mono), PlayerScreen::LineWidth);
    addLine(narrow);
    EXPECT_FALSE(marked(3));
    dialogs.font = FontChoice{QFont(QString::fromStdString(mono), 11), std::nullopt};
    click("Button1");
    EXPECT_TRUE(marked(3));
}

TEST_F(CutLineTest, LoadedAndMovedLinesKeepTheirOwnMarks)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lines.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write((TooWide + "\n" + Fits + "\n").toUtf8());
    file.close();
    dialogs.textFile = path;
    click("BitBtn5");
    EXPECT_EQ(marks(), (std::vector<bool>{true, false}));

    clickLine(1);
    click("MoveLineUp");
    EXPECT_EQ(lines(), (QStringList{Fits, TooWide}));
    EXPECT_EQ(marks(), (std::vector<bool>{false, true}));
}

// The maker and the player agree: whatever the length, a line is marked exactly when the
// player's label is wider than the screen.
TEST_F(CutLineTest, TheMarkAgreesWithThePlayersLabelAtEveryLength)
{
    for (const int size : {9, 11, 16}) {
        setSize(size);
        click("BitBtn7");
        QString line;
        for (int n = 0; n < 60; ++n) {
            line += QLatin1Char("aWi m"[n % 5]);
            addLine(line);
        }
        for (int row = 0; row < list()->count(); ++row) {
            const QString text = list()->item(row)->text();
            EXPECT_EQ(marked(row), playerWidth(text) > PlayerScreen::LineWidth)
                << "size " << size << ", " << text.size() << " characters";
        }
    }
}

} // namespace
