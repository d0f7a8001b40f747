// The editor window: initial state, the line list and its buttons, Load, and the text style.
#include "MakerFixture.h"
#include "MakerLinks.h"
#include "MakerTestSongs.h"
#include "form/ColorButton.h"
#include "form/TextSample.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>

using namespace kimbo;
using namespace kimbo::test;

namespace {

// Drives the editor window through its named controls and compares what they show afterwards.
// Answers to dialogs are set beforehand in the fixture's `dialogs`, where an unset answer acts as
// a cancel, and the questions asked and messages shown are read back from it. The helpers here
// read the text style from two sides: the sample, which shows the result, and the box and button
// the user sets it with. Moving lines, loading files and bold italic fonts run from tables of
// cases.
class MainFormTest : public MakerFixture
{
protected:
    // The font and colour the sample draws its line in, as the player will.
    LabelFont sampleFont() const { return control<TextSample>("TextDemo")->lineFont(); }
    QColor sampleColor() const { return control<TextSample>("TextDemo")->color(); }
    bool boldTicked() const { return control<QCheckBox>("BoldBox")->isChecked(); }
    QColor textColor() const { return control<ColorButton>("TexColor")->color(); }
};

TEST_F(MainFormTest, StartsWithTheDesignsContentAndState)
{
    EXPECT_EQ(form->windowTitle(), "Make your message");
    EXPECT_EQ(form->size(), QSize(616, 399));
    // Equal limits mean that the window cannot be resized.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);

    EXPECT_EQ(control<QLabel>("FName")->text(), "Tahoma");
    EXPECT_EQ(control<TextSample>("TextDemo")->text(), "Simple Text");
    EXPECT_EQ(sampleFont().family, "Tahoma");
    EXPECT_TRUE(sampleFont().bold);
    EXPECT_EQ(sampleColor(), QColor(Qt::white));
    EXPECT_EQ(textColor(), QColor(Qt::white));
    EXPECT_TRUE(boldTicked());
    auto* size = control<QSpinBox>("TexSize");
    EXPECT_EQ(size->value(), 11);
    EXPECT_EQ(size->minimum(), 4);
    EXPECT_EQ(size->maximum(), 150);
    auto* speed = control<QSpinBox>("StringSpeed");
    EXPECT_EQ(speed->value(), 1500);
    EXPECT_EQ(speed->minimum(), 100);
    EXPECT_EQ(speed->maximum(), 60000);

    EXPECT_EQ(control<QLineEdit>("SongEdit")->text(), "Song...");
    EXPECT_TRUE(control<QLineEdit>("SongEdit")->isReadOnly());
    EXPECT_FALSE(control("PlayBtn")->isEnabled());
    EXPECT_FALSE(control("PauseBtn")->isEnabled());
    EXPECT_FALSE(control<QCheckBox>("RepeatSong")->isChecked());
    EXPECT_EQ(lineButtons(), AllDisabled);

    EXPECT_EQ(control<QAbstractButton>("MoveLineUp")->text(), "   Move Up");
    EXPECT_EQ(control("BitBtn7")->toolTip(), "Remove all strings ");
    EXPECT_EQ(control("MakeExe")->toolTip(), "Make the greeting executable ");
    EXPECT_TRUE(control<QAbstractButton>("BitBtn1")->text().isEmpty());
}

TEST_F(MainFormTest, TabVisitsTheControlsInTheDesignsOrder)
{
    // PlayBtn and the line buttons are in the list although they start disabled: the focus chain
    // holds a control whether or not it is enabled.
    const QStringList expected{"TexSize", "Button1",    "StringSpeed",  "SongEdit",   "BitBtn1",
                               "PlayBtn", "PauseBtn",   "TheStrings",   "StringLine", "BitBtn2",
                               "DelLine", "MoveLineUp", "MoveLineDown", "BitBtn5",    "MakeExe",
                               "BoldBox", "BitBtn7",    "BitBtn8",      "BitBtn9",    "RepeatSong"};
    QStringList order;
    QWidget* widget = control("TexSize");
    // The focus chain is a ring, so the walk ends when it is back at TexSize. A listed control
    // that is missing or out of place makes the two lists differ.
    do {
        const QString name = widget->objectName();
        // The chain also holds labels, containers and inner parts of controls; what is not listed
        // or takes no Tab is passed over.
        if ((widget->focusPolicy() & Qt::TabFocus) && expected.contains(name))
            order << name;
        widget = widget->nextInFocusChain();
    } while (widget != control("TexSize"));
    EXPECT_EQ(order, expected);
}

TEST_F(MainFormTest, AddAppendsTheTextUnchangedAndLeavesSelectionAndButtons)
{
    // Blanks around the text, an empty line and a repeated line must all go in as typed, with no
    // trimming and no check for duplicates.
    addLines({"first", "  spaced  ", "", "first"});
    EXPECT_EQ(lines(), (QStringList{"first", "  spaced  ", "", "first"}));
    EXPECT_TRUE(control<QLineEdit>("StringLine")->text().isEmpty());

    // With row 1 selected, adding a line at the end must not move the selection to the new line.
    clickLine(1);
    addLine("last");
    EXPECT_EQ(selectedRow(), 1);
    EXPECT_EQ(lineButtons(), AllEnabled);
}

TEST_F(MainFormTest, AClickInTheListEnablesTheLineButtonsOnlyWithALineSelected)
{
    addLines({"a", "b", "c"});
    clickLine(2);
    EXPECT_EQ(lineButtons(), AllEnabled);
    clickLine(2, Qt::ControlModifier); // deselects it
    EXPECT_EQ(selectedRow(), -1);
    EXPECT_EQ(lineButtons(), AllDisabled);
    clickLine(0);
    EXPECT_EQ(lineButtons(), AllEnabled);

    // Clicking below the last line leaves no line selected.
    clickLine(-1);
    EXPECT_EQ(selectedRow(), -1);
    EXPECT_EQ(lineButtons(), AllDisabled);
    // A key that selects a line counts as a click in the list.
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Down);
    // Asks just for some selected line, as the row Down reaches depends on where the list's
    // current row was.
    EXPECT_NE(selectedRow(), -1);
    EXPECT_EQ(lineButtons(), AllEnabled);
}

TEST_F(MainFormTest, RemoveSelectedDeletesTheLineAndDisablesTheThreeButtons)
{
    addLines({"a", "b", "c"});
    clickLine(1);
    click("DelLine");
    EXPECT_EQ(lines(), (QStringList{"a", "c"}));
    // "c" slides up into row 1, but the selection does not pass on to it.
    EXPECT_EQ(selectedRow(), -1);
    EXPECT_EQ(lineButtons(), AllDisabled);
}

TEST_F(MainFormTest, ClearAllLeavesTheButtonsWhichThenRemoveNothing)
{
    addLines({"a", "b"});
    clickLine(0);
    click("BitBtn7");
    EXPECT_TRUE(lines().isEmpty());
    // Clearing the list does not touch the buttons, so they can be pressed with no line selected;
    // the presses below must then do no harm.
    EXPECT_EQ(lineButtons(), AllEnabled);

    click("MoveLineUp");
    click("MoveLineDown");
    EXPECT_EQ(lineButtons(), AllEnabled);
    // Unlike the two moves, removal disables the buttons even when there was no line to remove.
    click("DelLine");
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(lineButtons(), AllDisabled);
}

// One press of a move button on the list a, b, c: `row` is clicked first and `after` is the whole
// list expected. An `after` equal to the starting list marks a case where nothing moves.
struct MoveCase
{
    const char* name;
    int row;
    const char* button;
    QStringList after;
};

class MoveTest : public MainFormTest, public ::testing::WithParamInterface<MoveCase>
{
};

TEST_P(MoveTest, MovesTheSelectedLineOnePlaceOrLeavesEverything)
{
    const MoveCase& c = GetParam();
    const QStringList before{"a", "b", "c"};
    addLines(before);
    clickLine(c.row);
    click(c.button);

    EXPECT_EQ(lines(), c.after);
    if (c.after == before) {
        // Nothing to move: the selection and the buttons stay as they were.
        EXPECT_EQ(selectedRow(), c.row);
        EXPECT_EQ(lineButtons(), AllEnabled);
        return;
    }
    EXPECT_EQ(selectedRow(), -1);
    // A move drops the selection and leaves one of the three buttons enabled, so a second press
    // cannot follow without a new click.
    EXPECT_EQ(lineButtons(), (std::vector<bool>{true, false, false}));

    // The user selects the moved line again to move it further.
    const int moved = static_cast<int>(c.after.indexOf(before[c.row]));
    clickLine(moved);
    EXPECT_EQ(lineButtons(), AllEnabled);
}

// Both directions are tried from the middle, from the far end and from the end where there is no
// place left to go.
const MoveCase kMoveCases[] = {
    {"UpFromTheMiddle", 1, "MoveLineUp", {"b", "a", "c"}},
    {"UpFromTheLast", 2, "MoveLineUp", {"a", "c", "b"}},
    {"UpFromTheFirstDoesNothing", 0, "MoveLineUp", {"a", "b", "c"}},
    {"DownFromTheMiddle", 1, "MoveLineDown", {"a", "c", "b"}},
    {"DownFromTheFirst", 0, "MoveLineDown", {"b", "a", "c"}},
    {"DownFromTheLastDoesNothing", 2, "MoveLineDown", {"a", "b", "c"}},
};
// The name of the case becomes part of the test's name, so it must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Lines, MoveTest, ::testing::ValuesIn(kMoveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The bytes are written to the file as they stand, so each case fixes its own line breaks; `lines`
// is the list expected from them.
struct LoadCase
{
    const char* name;
    QByteArray bytes;
    QStringList lines;
};

class LoadTest : public MainFormTest, public ::testing::WithParamInterface<LoadCase>
{
};

TEST_P(LoadTest, TheFilesLinesReplaceTheListWithNoneSelected)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lines.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().bytes);
    // Closing flushes the bytes; Load opens the file by its path and could otherwise find it still
    // empty.
    file.close();

    // Five old lines with row 4 selected: no case loads more than four, so neither the old lines
    // nor the old selection can pass for a right result.
    addLines({"1", "2", "3", "4", "5"});
    clickLine(4);
    dialogs.textFile = path;
    click("BitBtn5");

    EXPECT_EQ(lines(), GetParam().lines);
    EXPECT_EQ(selectedRow(), -1);
    // Load leaves the buttons as they were, enabled here by the click on row 4, although no line
    // is selected any more.
    EXPECT_EQ(lineButtons(), AllEnabled);
    EXPECT_TRUE(reported.isEmpty());
}

// CR, LF and CR LF each end a line, and a break at the end of the file starts no further one. In
// "one\r\r\ntwo" the first CR ends "one" and the CR LF ends an empty line, which gives three
// lines. An empty file gives none, while a single break gives one empty line.
const LoadCase kLoadCases[] = {
    {"CrLf", "one\r\ntwo\r\nthree\r\n", {"one", "two", "three"}},
    {"Lf", "one\ntwo\nthree\n", {"one", "two", "three"}},
    {"Cr", "one\rtwo\rthree\r", {"one", "two", "three"}},
    {"Mixed", "one\rtwo\nthree\r\nfour", {"one", "two", "three", "four"}},
    {"NoFinalBreak", "one\r\ntwo", {"one", "two"}},
    {"EmptyLinesKept", "one\r\n\r\n\ntwo\r\n", {"one", "", "", "two"}},
    {"CrBeforeCrLf", "one\r\r\ntwo", {"one", "", "two"}},
    {"OnlyABreak", "\r\n", {""}},
    {"EmptyFile", "", {}},
    {"SpacesAndUtf8", "  Caf\xC3\xA9 \t\n", {QStringLiteral("  Caf\u00E9 \t")}},
};
INSTANTIATE_TEST_SUITE_P(Files, LoadTest, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainFormTest, LoadOfAFileThatCannotBeOpenedReportsItAndKeepsTheList)
{
    addLines({"kept"});
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("gone.txt"));
    dialogs.textFile = missing;
    click("BitBtn5");
    // The report names the full path, and the list is checked next because a failed load must not
    // have cleared it first.
    EXPECT_EQ(reported, QStringList{QStringLiteral("Unable to open file \"%1\"").arg(missing)});
    EXPECT_EQ(lines(), QStringList{"kept"});

    dialogs.textFile.reset(); // cancel
    click("BitBtn5");
    EXPECT_EQ(lines(), QStringList{"kept"});
    // Still the one report from the missing file: a cancel is not an error.
    EXPECT_EQ(reported.size(), 1);
}

TEST_F(MainFormTest, TheChosenFontReachesNameSampleColourAndSize)
{
    QFont chosen(QStringLiteral("Comic Sans MS"), 14);
    chosen.setBold(true);
    dialogs.font = FontChoice{chosen, QColor(255, 128, 0)};
    click("Button1");

    EXPECT_EQ(control<QLabel>("FName")->text(), "Comic Sans MS");
    EXPECT_EQ(sampleFont().family, "Comic Sans MS");
    EXPECT_EQ(sampleFont().pointSize, 14);
    // The size goes back into the spin box, which stood at 11, so the box and the sample agree.
    EXPECT_EQ(control<QSpinBox>("TexSize")->value(), 14);
    EXPECT_EQ(textColor(), QColor(255, 128, 0));
    EXPECT_EQ(sampleColor(), QColor(255, 128, 0));
    EXPECT_TRUE(boldTicked());
}

TEST_F(MainFormTest, TheFontDialogOpensAtTheFontTheLinesAreIn)
{
    // No font is set as the answer, so this press cancels; it serves to record the font that the
    // dialog was opened with.
    click("Button1");
    EXPECT_EQ(dialogs.fontDialogStart.family(), "Tahoma");
    EXPECT_EQ(dialogs.fontDialogStart.pointSize(), 11);
    EXPECT_TRUE(dialogs.fontDialogStart.bold());

    // Size and bold are changed by hand first, so that the 12 expected below can come from the
    // chosen font alone and not from this 23.
    control<QSpinBox>("TexSize")->setValue(23);
    control<QCheckBox>("BoldBox")->setChecked(false);
    dialogs.font = FontChoice{QFont(QStringLiteral("Verdana"), 12), std::nullopt};
    click("Button1");
    // The start font is recorded when the dialog opens, so it takes a second opening to see the
    // font chosen in the first.
    click("Button1");
    EXPECT_EQ(dialogs.fontDialogStart.family(), "Verdana");
    EXPECT_EQ(dialogs.fontDialogStart.pointSize(), 12);
    EXPECT_FALSE(dialogs.fontDialogStart.bold());
}

TEST_F(MainFormTest, CancellingTheFontDialogChangesNothing)
{
    click("Button1");
    EXPECT_EQ(dialogs.asked, QStringList{"font"});
    EXPECT_EQ(control<QLabel>("FName")->text(), "Tahoma");
    EXPECT_EQ(control<QSpinBox>("TexSize")->value(), 11);
    EXPECT_TRUE(sampleFont().bold);
}

struct BoldItalicCase
{
    const char* name;
    bool tickedBefore;
};

class BoldItalicTest : public MainFormTest, public ::testing::WithParamInterface<BoldItalicCase>
{
};

// The player draws no italic: whatever the box was before, the sample shows the lines as the
// player will, plain.
TEST_P(BoldItalicTest, ClearsBoldBoxAndTheSampleShowsTheLinesPlain)
{
    control<QCheckBox>("BoldBox")->setChecked(GetParam().tickedBefore);
    QFont chosen(QStringLiteral("Verdana"), 12);
    chosen.setBold(true);
    chosen.setItalic(true);
    dialogs.font = FontChoice{chosen, std::nullopt};
    click("Button1");

    // The chosen font is bold as well as italic, yet italic decides: the box is cleared and the
    // sample is not bold.
    EXPECT_FALSE(boldTicked());
    EXPECT_FALSE(sampleFont().bold);
    EXPECT_EQ(sampleFont().family, "Verdana");
    EXPECT_EQ(sampleFont().pointSize, 12);
}

// The cleared case matters because a QCheckBox set to the state it already has sends no toggled
// signal, so the sample cannot depend on that signal to become plain.
const BoldItalicCase kBoldItalicCases[] = {
    {"TickedBefore", true},
    {"ClearedBefore", false},
};
INSTANTIATE_TEST_SUITE_P(Font, BoldItalicTest, ::testing::ValuesIn(kBoldItalicCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainFormTest, AFontInTheSameColourDoesNotRunTheColourHandler)
{
    // White is the starting colour, so the choice changes nothing and no signal may come, while
    // the new family must still reach the sample.
    QSignalSpy changed(control<ColorButton>("TexColor"), &ColorButton::colorChanged);
    dialogs.font = FontChoice{QFont(QStringLiteral("Arial"), 11), QColor(Qt::white)};
    click("Button1");
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(sampleColor(), QColor(Qt::white));
    EXPECT_EQ(sampleFont().family, "Arial");
}

TEST_F(MainFormTest, TheColourButtonOpensOnItsColourAndTakesTheChoice)
{
    dialogs.color = QColor(Qt::yellow);
    QTest::mouseClick(control<ColorButton>("TexColor"), Qt::LeftButton);
    EXPECT_EQ(dialogs.colorDialogStart, QColor(Qt::white));
    EXPECT_EQ(textColor(), QColor(Qt::yellow));
    EXPECT_EQ(sampleColor(), QColor(Qt::yellow));

    // An unset answer is a cancel, which must keep the yellow chosen before and not return to
    // white.
    dialogs.color.reset();
    QTest::mouseClick(control<ColorButton>("TexColor"), Qt::LeftButton);
    EXPECT_EQ(textColor(), QColor(Qt::yellow));
}

TEST_F(MainFormTest, SizeAndBoldChangeOnlyTheSample)
{
    control<QSpinBox>("TexSize")->setValue(20);
    EXPECT_EQ(sampleFont().pointSize, 20);

    QFont styled(QStringLiteral("Verdana"), 20);
    styled.setItalic(true);
    styled.setUnderline(true);
    dialogs.font = FontChoice{styled, std::nullopt};
    click("Button1"); // plain italic: BoldBox goes from ticked to cleared
    EXPECT_FALSE(sampleFont().bold);
    EXPECT_EQ(sampleFont().family, "Verdana");

    // Ticking the box by hand brings bold back after an italic choice cleared it, and leaves the
    // family name alone.
    control<QCheckBox>("BoldBox")->setChecked(true);
    EXPECT_TRUE(sampleFont().bold);
    EXPECT_EQ(control<QLabel>("FName")->text(), "Verdana");
}

TEST_F(MainFormTest, ChoosingASongShowsItsNameAndEnablesThePreview)
{
    // No music file is set yet, so this press is the cancel case: the placeholder text stays and
    // the preview stays disabled.
    click("BitBtn1"); // cancelled
    EXPECT_EQ(control<QLineEdit>("SongEdit")->text(), "Song...");
    EXPECT_FALSE(control("PlayBtn")->isEnabled());

    QTemporaryDir music;
    // The folder and the file both have a blank in their names, so the path must be carried whole.
    // The edit shows the file name alone, while songPath keeps the full path.
    ASSERT_TRUE(QDir(music.path()).mkdir(QStringLiteral("love songs")));
    const QString song = music.filePath(QStringLiteral("love songs/our song.ogg"));
    writeSong(song, "");
    dialogs.musicFile = song;
    click("BitBtn1");
    EXPECT_EQ(control<QLineEdit>("SongEdit")->text(), "our song.ogg");
    EXPECT_EQ(form->songPath(), song);
    EXPECT_TRUE(control("PlayBtn")->isEnabled());
    EXPECT_TRUE(control("PauseBtn")->isEnabled());
    EXPECT_TRUE(reported.isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty()); // the decoder opened it
}

TEST_F(MainFormTest, MakeMessageWithoutLinesSaysSoAndAsksNothingElse)
{
    click("MakeExe");
    // The message is the only thing asked, so the check for lines comes before the folder
    // question.
    EXPECT_EQ(dialogs.asked, QStringList{"message"});
    EXPECT_EQ(dialogs.messages, QStringList{"You have no strings to display!"});

    addLine("hello");
    click("MakeExe"); // the folder dialog is cancelled
    // `asked` grows over both presses: "message" is from the first, and the second adds just
    // "folder", as there is now a line to show.
    EXPECT_EQ(dialogs.asked, (QStringList{"message", "folder"}));
}

TEST_F(MainFormTest, DonateOpensTheHomePage)
{
    click("BitBtn9");
    ASSERT_EQ(dialogs.opened.size(), 1);
    EXPECT_EQ(dialogs.opened.front(), QUrl(QString::fromLatin1(kimbo::MakerLinks::HomePage)));
    EXPECT_EQ(dialogs.opened.front().scheme(), "https");
}

} // namespace
