// Nothing lost by a slip: Clear All and Remove Selected undone, a question before closing on
// lines never made into a greeting, and one before replacing files of the sender's own.
#include "GreetingFolder.h"
#include "MakerFixture.h"
#include "MakerTestFiles.h"

#include <QAction>
#include <QDir>
#include <QTemporaryDir>

using namespace kimbo;
using namespace kimbo::test;

namespace {

// Drives the maker's window through undo, closing and making a greeting, and reads back its lines,
// the questions it asked and the files on disk. The constructor fills a temporary folder with a
// small file for each shipped one, and sourceFolder() gives that folder as the source, so a
// greeting can be made and its copies recognised. The chosen folder and the answers go into
// `dialogs` before the click or the close that uses them. Questions pile up in dialogs.questions,
// so the tests compare a running count.
class SlipTest : public MakerFixture
{
protected:
    SlipTest()
    {
        // The content "bytes" differs from "the sender's own" used below, so a test can tell a
        // copied file from one left alone.
        for (const GreetingFolder::ShippedFile& file : GreetingFolder::shippedFiles())
            writeFile(sources.filePath(shipped(file.source)), "bytes");
    }
    QString sourceFolder() const override { return sources.path(); }

    void makeInto(const QString& folder)
    {
        // Set before the click, because the folder is asked for while the click is handled.
        dialogs.folder = folder;
        click("MakeExe");
    }
    // Ctrl+Z in the window, the list having the keyboard focus.
    void pressUndoKey()
    {
        list()->setFocus();
        QTest::keyClick(list(), Qt::Key_Z, Qt::ControlModifier);
    }
    // Whether a close of the window went through.
    bool closes() { return form->close(); }

    QTemporaryDir sources;
    QTemporaryDir greeting;
};

TEST_F(SlipTest, UndoBringsBackWhatClearAllAndRemoveSelectedTook)
{
    EXPECT_FALSE(control("UndoBtn")->isEnabled());
    addLines({"one", "two", "three"});
    clickLine(1);
    // Takes "two" from row 1, the middle, so that an undo which only appended the line would show.
    click("DelLine");
    EXPECT_EQ(lines(), (QStringList{"one", "three"}));
    click("BitBtn7");
    EXPECT_TRUE(lines().isEmpty());
    // An added line is no undo step: the next undo passes over it to Clear All and must leave it
    // in the list.
    addLine("added after");

    click("UndoBtn"); // Clear All: its lines come back above the one added since
    EXPECT_EQ(lines(), (QStringList{"one", "three", "added after"}));
    pressUndoKey(); // Remove Selected: the line at its old place
    EXPECT_EQ(lines(), (QStringList{"one", "two", "three", "added after"}));
    EXPECT_FALSE(control("UndoBtn")->isEnabled());
    // The key can be pressed although the button is disabled, so it needs its own check that
    // nothing changes and nothing is reported.
    pressUndoKey(); // nothing more to undo
    EXPECT_EQ(lines(), (QStringList{"one", "two", "three", "added after"}));
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(SlipTest, ALoadedListCannotBeUndoneIntoTheOneBefore)
{
    addLines({"old"});
    // Leaves an undo step that holds "old". Loading has to drop it, or an undo would mix "old"
    // into the loaded lines.
    click("BitBtn7");
    QTemporaryDir texts;
    const QString file = QDir(texts.path()).filePath(QStringLiteral("lines.txt"));
    writeFile(file, "a\nb\n");
    dialogs.textFile = file;
    click("BitBtn5");
    EXPECT_FALSE(control("UndoBtn")->isEnabled());
    pressUndoKey();
    EXPECT_EQ(lines(), (QStringList{"a", "b"}));
}

TEST_F(SlipTest, ClosingWithLinesNeverMadeAsksFirst)
{
    // An empty editor closes without a question.
    EXPECT_TRUE(closes());
    EXPECT_TRUE(dialogs.questions.isEmpty());
    // The close that went through hid the window; it has to be shown again before another close
    // can be tried.
    form->show();

    addLine("unsaved");
    dialogs.answers = {false};
    EXPECT_FALSE(closes());
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_TRUE(dialogs.questions.front().contains("never made into a greeting"));

    dialogs.answers = {true};
    EXPECT_TRUE(closes());
    // Two in all: the question answered No above and this one.
    EXPECT_EQ(dialogs.questions.size(), 2);
}

TEST_F(SlipTest, ClosingAfterTheLinesWereMadeAsksNothingUntilTheyChange)
{
    addLine("made");
    // The folder is empty, so making asks nothing itself and the count of questions below belongs
    // to closing alone.
    makeInto(greeting.path());
    EXPECT_TRUE(closes());
    EXPECT_TRUE(dialogs.questions.isEmpty());

    form->show();
    addLine("changed since");
    EXPECT_FALSE(closes()); // answered No
    EXPECT_EQ(dialogs.questions.size(), 1);
}

TEST_F(SlipTest, MakingIntoAFolderOfOtherFilesAsksAndNamesFiveOfThem)
{
    // The names that making would replace: the page and each shipped file's target.
    QStringList own{"kimbo.html"};
    for (const GreetingFolder::ShippedFile& file : GreetingFolder::shippedFiles())
        own << shipped(file.target);
    // The question names five files and counts the rest: with seven it would end in "and 2 more".
    // Five or fewer would leave no rest to check.
    ASSERT_GT(own.size(), 5);
    for (const QString& name : own)
        writeFile(greeting.filePath(name), "the sender's own");
    writeFile(greeting.filePath(QStringLiteral("notes.txt")), "untouched");
    addLine("hello");

    dialogs.answers = {false};
    makeInto(greeting.path());
    ASSERT_EQ(dialogs.questions.size(), 1);
    const QString& question = dialogs.questions.front();
    int named = 0;
    for (const QString& name : own)
        named += question.contains(name) ? 1 : 0;
    EXPECT_EQ(named, 5) << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("and %1 more").arg(own.size() - 5)))
        << question.toStdString();
    // Making writes no file of this name, so it is neither asked about nor, after a Yes, changed.
    EXPECT_FALSE(question.contains("notes.txt"));
    // No: nothing was written.
    EXPECT_FALSE(QFileInfo::exists(greeting.filePath(QStringLiteral("kimbo.script"))));
    for (const QString& name : own)
        EXPECT_EQ(readAll(greeting.filePath(name)), "the sender's own") << name.toStdString();

    dialogs.answers = {true};
    makeInto(greeting.path());
    EXPECT_EQ(dialogs.questions.size(), 2);
    EXPECT_TRUE(QFileInfo::exists(greeting.filePath(QStringLiteral("kimbo.script"))));
    EXPECT_EQ(readAll(greeting.filePath(shipped(GreetingFolder::playerProgram().target))),
              "bytes");
    EXPECT_EQ(readAll(greeting.filePath(QStringLiteral("notes.txt"))), "untouched");

    // The folder holds a greeting now: making again asks nothing.
    makeInto(greeting.path());
    EXPECT_EQ(dialogs.questions.size(), 2);
}

TEST_F(SlipTest, AnEmptyFolderOrOneOfOtherNamesIsMadeIntoWithoutAQuestion)
{
    addLine("hello");
    makeInto(greeting.path());
    QTemporaryDir other;
    writeFile(QDir(other.path()).filePath(QStringLiteral("holiday.jpg")), "picture");
    makeInto(other.path());
    // One check for both folders: neither the empty one nor the one with only holiday.jpg may have
    // raised a question.
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(QDir(other.path()).filePath(QStringLiteral("kimbo.script"))));
}

} // namespace
