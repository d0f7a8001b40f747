// "Make Message": the script's exact bytes, the files of the greeting folder, and every way a
// step can fail.
#include "GreetingFolder.h"
#include "MakerFixture.h"
#include "MakerTestFiles.h"
#include "MakerTestSongs.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <cctype>

using namespace kimbo;
using namespace kimbo::test;

namespace {

// Drives the maker's window through its controls with the dialogs answered in advance, then
// compares the greeting folder, the script and the recorded dialogs and reports with what a make
// should leave. The fixture puts recognizable files beside the maker; each test chooses a song and
// lines as it needs, sets the folder and presses Make Message through makeInto(). Two
// parameterized suites repeat a refusal for each shipped file that may be missing and for each
// name a song may not bear. Answers must be set before the click that uses them.
QStringList filesIn(const QString& folder)
{
    // Folders are listed too, so an unexpected one shows up in a comparison. Hidden entries are
    // not, which is why the test for leftover work files makes a listing of its own.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    // QDir's default order ignores case while QStringList::sort() does not, so both sides of a
    // comparison have to be sorted the same way.
    names.sort();
    return names;
}

// What the test puts beside the maker for each shipped file.
QByteArray bytesOf(const GreetingFolder::ShippedFile& file)
{
    // The source name is part of the bytes, so a file copied under another one's target name is
    // noticed.
    return QByteArray("bytes of ") + file.source.c_str();
}

// Keeps three temporary folders apart: sources is the maker's own folder, greeting the usual
// target, and elsewhere holds songs and obstacles. A file turning up in the wrong one is therefore
// visible, and all three are removed with the fixture.
class MakeGreetingTest : public MakerFixture
{
protected:
    // Beside the "maker": a player and three libraries whose bytes name them.
    MakeGreetingTest()
    {
        for (const GreetingFolder::ShippedFile& file : GreetingFolder::shippedFiles())
            writeFile(sources.filePath(shipped(file.source)), bytesOf(file));
    }
    QString sourceFolder() const override { return sources.path(); }

    // Makes into `folder`: Make Message, with the folder dialog answered.
    void makeInto(const QString& folder)
    {
        // The click runs the whole make, so the folder answer has to be in place first. Lines and
        // song are taken as the window has them at that moment.
        dialogs.folder = folder;
        click("MakeExe");
    }
    void chooseSong(const QString& path)
    {
        dialogs.musicFile = path;
        click("BitBtn1");
    }
    QString target(const char* name) const { return greeting.filePath(QString::fromLatin1(name)); }
    // The script, the shipped files and the carried font, without a song.
    QStringList greetingFiles() const
    {
        // These are target names, as they appear in the greeting folder, not the source names used
        // beside the maker. A caller that appends a song has to sort the list again before
        // comparing it with filesIn(). No page is listed, since this fixture provides no page
        // template.
        QStringList names{"kimbo.script",
                          shipped(std::string(GreetingFolder::CarriedFontNames[0]))};
        for (const GreetingFolder::ShippedFile& file : GreetingFolder::shippedFiles())
            names << shipped(file.target);
        names.sort();
        return names;
    }
    QByteArray script() const { return readAll(target("kimbo.script")); }

    QTemporaryDir sources;
    QTemporaryDir greeting;
    QTemporaryDir elsewhere;
};

TEST_F(MakeGreetingTest, WritesTheExampleScriptAndEveryFile)
{
    // The values from here to the lines of text are the inputs behind example.script, which is
    // compared byte for byte, line ends included. Changing one of them means changing that file
    // too.
    QFont font(QStringLiteral("Comic Sans MS"), 14);
    font.setBold(true);
    dialogs.font = FontChoice{font, QColor(255, 128, 0)};
    click("Button1");
    control<QSpinBox>("StringSpeed")->setValue(2500);
    const QString song = elsewhere.filePath(QStringLiteral("our song.ogg"));
    writeSong(song, "song bytes");
    chooseSong(song);
    // The lines cover what a script writer can easily spoil: & and <, which have a meaning in
    // markup, a letter outside ASCII, an empty line in the middle and leading spaces.
    addLines({"Happy birthday!", "Hugs & kisses <3", QStringLiteral("Caf\u00E9 at 8?"), "",
              "  see you soon"});

    makeInto(greeting.path());

    EXPECT_EQ(script(), readAll(QStringLiteral(KIMBO_TEST_DATA_DIR "/maker/example.script")));
    QStringList all = greetingFiles() << "our song.ogg";
    all.sort();
    EXPECT_EQ(filesIn(greeting.path()), all);
    EXPECT_EQ(readAll(target("our song.ogg")), songBytes("song bytes"));
    for (const GreetingFolder::ShippedFile& file : GreetingFolder::shippedFiles())
        EXPECT_EQ(readAll(greeting.filePath(shipped(file.target))), bytesOf(file));
    // Comparing the whole list also proves that the folder was shown exactly once. The next test
    // checks that a make without a song does not show it.
    EXPECT_EQ(dialogs.opened, QList<QUrl>{QUrl::fromLocalFile(greeting.path())});
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(MakeGreetingTest, WithoutASongWritesNoSongAndShowsNoFolder)
{
    addLines({"one", "two", "three"});
    control<QCheckBox>("RepeatSong")->setChecked(true);
    makeInto(greeting.path());

    EXPECT_EQ(filesIn(greeting.path()), greetingFiles());
    const QByteArray written = script();
    // With no song chosen the script still has a Song element, holding the text "Song...". The
    // \r\n in these checks is part of the format under test.
    EXPECT_TRUE(written.contains("    <Song>Song...</Song>\r\n"));
    EXPECT_TRUE(written.contains("    <Repeat>-1</Repeat>\r\n"));
    // No font was chosen in this test, so this is the colour a script gets by default.
    EXPECT_TRUE(written.contains("    <FontColor>clWhite</FontColor>\r\n"));
    // Elements are numbered from 0, so three lines give line0 to line2. Including the closing tag
    // in the searched text shows that no line3 follows.
    EXPECT_TRUE(written.contains("    <line0>one</line0>\r\n    <line1>two</line1>\r\n"
                                 "    <line2>three</line2>\r\n  </strings>\r\n"));
    EXPECT_TRUE(dialogs.opened.isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(MakeGreetingTest, ThePlayerCanBeStartedEvenWhenItsSourceCannot)
{
    const QString player = sources.filePath(shipped(GreetingFolder::playerProgram().source));
    // Takes the execute permission off the source, so the bits found on the target cannot have
    // been copied from it. The make has to set them itself, for the owner and for others.
    QFile::setPermissions(player, QFile::ReadOwner | QFile::WriteOwner);
    addLine("hi");
    makeInto(greeting.path());

    const auto permissions =
        QFile::permissions(greeting.filePath(shipped(GreetingFolder::playerProgram().target)));
    EXPECT_TRUE(permissions & QFile::ExeOwner);
    EXPECT_TRUE(permissions & QFile::ExeOther);
    for (const GreetingFolder::ShippedFile& file : GreetingFolder::shippedFiles()) {
        // The execute permission belongs to the entries marked executable; the remaining files
        // must not gain it along the way.
        if (!file.executable) {
            EXPECT_FALSE(QFile::permissions(greeting.filePath(shipped(file.target)))
                         & QFile::ExeOwner)
                << file.target;
        }
    }
}

TEST_F(MakeGreetingTest, MakingTwiceReplacesEverythingAndKeepsTheFirstSong)
{
    writeSong(elsewhere.filePath(QStringLiteral("first.ogg")), "first");
    writeSong(elsewhere.filePath(QStringLiteral("second.ogg")), "second");
    chooseSong(elsewhere.filePath(QStringLiteral("first.ogg")));
    addLines({"a", "b", "c"});
    makeInto(greeting.path());

    const GreetingFolder::ShippedFile& player = GreetingFolder::playerProgram();
    // Changes the source between the makes, so that a second make which skipped files already
    // present would leave the old player and fail below.
    writeFile(sources.filePath(shipped(player.source)), "a newer player");
    chooseSong(elsewhere.filePath(QStringLiteral("second.ogg")));
    // Clears the way for the new text: the second script must hold "only" as line0 and nothing of
    // a, b and c.
    click("BitBtn7");
    addLine("only");
    makeInto(greeting.path());

    // The script names second.ogg, yet first.ogg stays: a make replaces the files it writes and
    // does not remove a song left by an earlier one.
    QStringList expected = greetingFiles() << "first.ogg"
                                           << "second.ogg";
    expected.sort();
    EXPECT_EQ(filesIn(greeting.path()), expected);
    EXPECT_EQ(readAll(greeting.filePath(shipped(player.target))), "a newer player");
    EXPECT_TRUE(script().contains("<Song>second.ogg</Song>"));
    EXPECT_TRUE(script().contains("  <strings>\r\n    <line0>only</line0>\r\n  </strings>\r\n"));
    EXPECT_FALSE(script().contains("line1"));
    EXPECT_EQ(dialogs.opened.size(), 2);
}

TEST_F(MakeGreetingTest, AScriptThatCannotBeCreatedIsReportedAndNothingIsCopied)
{
    // A path that goes on below a plain file cannot be created, and the system answers "Not a
    // directory". This makes the very first file, the script, fail without depending on
    // permissions.
    const QString plainFile = elsewhere.filePath(QStringLiteral("not a folder"));
    writeFile(plainFile, "x");
    writeSong(elsewhere.filePath(QStringLiteral("song.ogg")), "song");
    chooseSong(elsewhere.filePath(QStringLiteral("song.ogg")));
    addLine("hi");
    const QString folder = plainFile + QStringLiteral("/greeting");
    makeInto(folder);

    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported.front().contains(
        QStringLiteral("Unable to create file \"%1/kimbo.script\": Not a directory").arg(folder)))
        << reported.front().toStdString();
    EXPECT_TRUE(dialogs.opened.isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(readAll(plainFile), "x");

    // The window stays usable: the next make goes through.
    makeInto(greeting.path());
    // The song chosen before the failure is still in effect, so it arrives without being chosen
    // again.
    EXPECT_TRUE(filesIn(greeting.path()).contains("song.ogg"));
}

TEST_F(MakeGreetingTest, TheMakersOwnFolderAsTargetLeavesItsFilesIntact)
{
    addLine("hi");
    // Source and target folder are the same here, so a copy may meet its own source. Opening the
    // target for writing before reading the source would empty the file; the loop below would then
    // find the bytes gone.
    makeInto(sources.path());

    for (const GreetingFolder::ShippedFile& file : GreetingFolder::shippedFiles())
        EXPECT_EQ(readAll(sources.filePath(shipped(file.source))), bytesOf(file));
    EXPECT_FALSE(QFile::exists(target("kimbo.script"))); // written beside the maker instead
    EXPECT_TRUE(readAll(sources.filePath(QStringLiteral("kimbo.script"))).contains("<line0>hi"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(MakeGreetingTest, AFileThatCannotBeWrittenFailsTheWholeMakeAndChangesNothing)
{
    const GreetingFolder::ShippedFile& player = GreetingFolder::playerProgram();
    // A folder where the player should go cannot be replaced by a file.
    ASSERT_TRUE(QDir(greeting.path()).mkdir(shipped(player.target)));
    const QString song = elsewhere.filePath(QStringLiteral("song.ogg"));
    writeSong(song, "song");
    chooseSong(song);
    addLine("hi");
    makeInto(greeting.path());

    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported.front().contains(
        QStringLiteral("\"%1\": Is a directory").arg(target(player.target.c_str()))))
        << reported.front().toStdString();
    // Nothing went in, and the folder was not shown.
    EXPECT_EQ(filesIn(greeting.path()), QStringList{shipped(player.target)});
    // filesIn() sees just the folder's name, so its inside is checked separately: the player must
    // not have been put into it.
    EXPECT_TRUE(QDir(target(player.target.c_str())).isEmpty());
    EXPECT_FALSE(dialogs.asked.contains("open"));
    // The new files that were written beside their names are gone, not left in the folder.
    EXPECT_EQ(QDir(greeting.path())
                  .entryList(QDir::Files | QDir::Hidden)
                  .filter(QRegularExpression(QStringLiteral("^\\."))),
              QStringList());
}

// Whichever file is missing beside the maker, no greeting is made and the message names it.
class MissingBesideTheMaker : public MakeGreetingTest,
                              public ::testing::WithParamInterface<std::size_t>
{
};

TEST_P(MissingBesideTheMaker, RefusesToMakeAGreetingAndNamesTheFile)
{
    const GreetingFolder::ShippedFile& file = GreetingFolder::shippedFiles().at(GetParam());
    // The parameter is an index into shippedFiles(), and one file is removed per run. The song and
    // the line are supplied so that the missing file is the reason for the refusal.
    ASSERT_TRUE(QFile::remove(sources.filePath(shipped(file.source))));
    const QString song = elsewhere.filePath(QStringLiteral("song.ogg"));
    writeSong(song, "song");
    chooseSong(song);
    addLine("hi");
    makeInto(greeting.path());

    ASSERT_EQ(dialogs.messages.size(), 1);
    const QString& text = dialogs.messages.front();
    EXPECT_TRUE(text.contains(shipped(file.source))) << text.toStdString();
    for (const GreetingFolder::ShippedFile& other : GreetingFolder::shippedFiles()) {
        // Entries are told apart by address, as both references point into the same list. The name
        // is searched for as a whole line, between line breaks, so that a name contained in a
        // longer one does not count as a mention.
        if (&other != &file) {
            EXPECT_FALSE(
                text.contains(QLatin1Char('\n') + shipped(other.source) + QLatin1Char('\n')))
                << text.toStdString();
        }
    }
    // Not even a folder was asked for, and nothing was written anywhere.
    EXPECT_FALSE(dialogs.asked.contains("folder"));
    EXPECT_TRUE(filesIn(greeting.path()).isEmpty());
    EXPECT_TRUE(dialogs.opened.isEmpty());
}

// Range() leaves out its end, so the indexes run from 0 to size() - 1 and a newly shipped file is
// covered without a change here.
INSTANTIATE_TEST_SUITE_P(EachShippedFile, MissingBesideTheMaker,
                         ::testing::Range<std::size_t>(0, GreetingFolder::shippedFiles().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             std::string name =
                                 GreetingFolder::shippedFiles().at(info.param).source;
                             // GoogleTest accepts letters, digits and underscores in a parameter's
                             // name, so a dot, for example, becomes an underscore. The names must
                             // also stay distinct after this. The cast is needed because isalnum()
                             // is undefined for negative char values.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// A song that bears the name of one of the greeting's own files would replace that file in the
// folder: it is refused, by name, before anything is asked or written.
class SongNamedLikeTheGreetingsFiles : public MakeGreetingTest,
                                       public ::testing::WithParamInterface<std::string>
{
};

TEST_P(SongNamedLikeTheGreetingsFiles, IsRefusedByNameAndNothingIsWritten)
{
    const QString name = shipped(GetParam());
    const QString song = elsewhere.filePath(name);
    writeSong(song, "a song under the wrong name");
    chooseSong(song);
    addLine("hi");
    makeInto(greeting.path());

    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.front().contains(QStringLiteral("\"%1\"").arg(name)))
        << dialogs.messages.front().toStdString();
    EXPECT_FALSE(dialogs.asked.contains("folder"));
    EXPECT_TRUE(filesIn(greeting.path()).isEmpty());
    EXPECT_TRUE(dialogs.opened.isEmpty());
    // A refused make leaves nothing to pack, so the button must stay disabled.
    EXPECT_FALSE(control("PackBtn")->isEnabled());
    EXPECT_TRUE(reported.isEmpty());

    // Renamed, the same song goes into the greeting beside the file it would have replaced.
    const QString renamed = song + QStringLiteral(".ogg");
    // Adding an ending is enough to lift the refusal: kimbo.script would become kimbo.script.ogg.
    // The song has to be chosen again because the window was given the old path.
    ASSERT_TRUE(QFile::rename(song, renamed));
    chooseSong(renamed);
    makeInto(greeting.path());
    EXPECT_EQ(readAll(greeting.filePath(name + QStringLiteral(".ogg"))),
              songBytes("a song under the wrong name"));
    EXPECT_NE(readAll(greeting.filePath(name)), songBytes("a song under the wrong name"));
}

// Collects the names a song would collide with inside the greeting folder, hence target and not
// source for the shipped files. Every carried font is included, although a greeting here contains
// just the first. The page's name is not in the list; GreetingPageTest checks that one.
std::vector<std::string> greetingsOwnNames()
{
    std::vector<std::string> names{std::string(GreetingFolder::ScriptFileName)};
    for (const GreetingFolder::ShippedFile& file : GreetingFolder::shippedFiles())
        names.push_back(file.target);
    for (const std::string_view font : GreetingFolder::CarriedFontNames)
        names.emplace_back(font);
    return names;
}

INSTANTIATE_TEST_SUITE_P(EachOwnFile, SongNamedLikeTheGreetingsFiles,
                         ::testing::ValuesIn(greetingsOwnNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// On Linux a colon or a backslash is part of a file name: the song keeps its whole name in the
// folder and in the script.
TEST_F(MakeGreetingTest, ASongNamedAfterItsTimeKeepsItsWholeName)
{
#ifdef _WIN32
    // GTEST_SKIP() returns from the test, so the rest is compiled on Windows but not run.
    GTEST_SKIP() << "colons end a drive's name on Windows";
#endif
    // The doubled backslash is a single one in the name. Cutting at the last backslash would leave
    // "DC.ogg", and cutting at the last colon "45 AC\DC.ogg"; the checks on the edit field, the
    // folder and the script would each show that.
    const QString song = elsewhere.filePath(QStringLiteral("rec 12:30:45 AC\\DC.ogg"));
    writeSong(song, "recorded");
    chooseSong(song);
    EXPECT_EQ(control<QLineEdit>("SongEdit")->text(), "rec 12:30:45 AC\\DC.ogg");
    addLine("hi");
    makeInto(greeting.path());

    EXPECT_EQ(readAll(greeting.filePath(QStringLiteral("rec 12:30:45 AC\\DC.ogg"))),
              songBytes("recorded"));
    EXPECT_TRUE(script().contains("<Song>rec 12:30:45 AC\\DC.ogg</Song>"));
    QStringList expected = greetingFiles() << "rec 12:30:45 AC\\DC.ogg";
    expected.sort();
    EXPECT_EQ(filesIn(greeting.path()), expected);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

} // namespace
