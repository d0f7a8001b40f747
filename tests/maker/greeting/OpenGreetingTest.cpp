// "Open greeting..." and Load with a greeting: the editor filled from a made greeting's script,
// read as the player reads it; a script that can't be read leaves the editor as it was.
#include "GreetingFolder.h"
#include "MakerFixture.h"
#include "MakerTestFiles.h"
#include "TestSongs.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QSpinBox>
#include <QTemporaryDir>

#include "form/ColorButton.h"

using namespace kimbo;
using namespace kimbo::test;

namespace {

// What the editor shows, in one value to compare.
struct EditorState
{
    QString font;
    int size;
    bool bold;
    QColor color;
    int timer;
    QString song;
    // The path the form holds, kept apart from the text in the song box: the same song name can
    // stand for the sender's original or for the copy in the greeting folder.
    QString songPath;
    bool repeat;
    QStringList lines;

    // Compares each member in turn, songPath included, so two states showing the same song name
    // still differ when the files are in different folders.
    bool operator==(const EditorState&) const = default;
    // GoogleTest finds this by argument-dependent lookup and uses it in failure messages. It
    // leaves out songPath, so two states that print alike but compare unequal differ there.
    friend void PrintTo(const EditorState& s, std::ostream* out)
    {
        *out << s.font.toStdString() << " " << s.size << (s.bold ? " bold " : " plain ")
             << s.color.name().toStdString() << " " << s.timer << "ms "
             << s.song.toStdString() << (s.repeat ? " repeat [" : " once [")
             << s.lines.join('|').toStdString() << "]";
    }
};

class OpenGreetingTest : public MakerFixture
{
protected:
    OpenGreetingTest()
    {
        for (const GreetingFolder::ShippedFile& file : GreetingFolder::shippedFiles())
            writeFile(sources.filePath(shipped(file.source)), "bytes");
    }
    QString sourceFolder() const override { return sources.path(); }

    // Reads the widgets themselves, so a comparison covers what the user would see. The values
    // fill EditorState by position and must keep the order of its members.
    EditorState editor() const
    {
        return {control<QLabel>("FName")->text(),
                control<QSpinBox>("TexSize")->value(),
                control<QCheckBox>("BoldBox")->isChecked(),
                control<ColorButton>("TexColor")->color(),
                control<QSpinBox>("StringSpeed")->value(),
                control<QLineEdit>("SongEdit")->text(),
                form->songPath(),
                control<QCheckBox>("RepeatSong")->isChecked(),
                lines()};
    }
    // A greeting of the sender's: a font, a colour, a song, repeat, lines of every kind.
    void composeGreeting()
    {
        QFont font(QStringLiteral("DejaVu Serif"), 17);
        font.setBold(false);
        dialogs.font = FontChoice{font, QColor(255, 128, 0)};
        click("Button1");
        control<QSpinBox>("StringSpeed")->setValue(2750);
        control<QCheckBox>("RepeatSong")->setChecked(true);
        // The song starts outside the greeting folder, so a copy found beside the script can only
        // have been put there by Make.
        const QString song = elsewhere.filePath(QStringLiteral("our song.ogg"));
        WriteTestSong(song.toStdString(), 1, 22050, 0.2);
        dialogs.musicFile = song;
        click("BitBtn1");
        // Each line tests a different risk in the script: characters XML must escape, a letter of
        // two UTF-8 bytes and an emoji of four, an empty line, and outer spaces that trimming
        // would lose.
        addLines({"Happy birthday!", "Hugs & kisses <3", QStringLiteral("Caf\u00E9 \U0001F600"), "",
                  "  see you soon  "});
    }
    void openGreeting(const QString& path)
    {
        // The answer for the dialog has to be in place before the click that asks for it.
        dialogs.greeting = path;
        click("OpenBtn");
    }
    void writeScript(const QByteArray& bytes)
    {
        writeFile(greeting.filePath(QStringLiteral("kimbo.script")), bytes);
    }
    QByteArray script() const { return readAll(greeting.filePath(QStringLiteral("kimbo.script"))); }

    QTemporaryDir sources;
    QTemporaryDir greeting;
    QTemporaryDir elsewhere;
};

TEST_F(OpenGreetingTest, AMadeGreetingOpensAsItWasMadeAndMakesTheSameScriptAgain)
{
    composeGreeting();
    dialogs.folder = greeting.path();
    click("MakeExe");
    // Read now, because the second Make at the end writes to the same file.
    const QByteArray made = script();
    ASSERT_TRUE(made.contains("<Song>our song.ogg</Song>"));
    // Not const, since one member has to change: after Make the form still refers to the song in
    // `elsewhere`, while opening the greeting must point it at the copy.
    EditorState composed = editor();
    // The greeting's song is the copy beside its script.
    composed.songPath = QDir(greeting.path()).absoluteFilePath(QStringLiteral("our song.ogg"));

    // Another greeting in the editor meanwhile.
    click("BitBtn7");
    // Lines, font, colour and repeat all move away from the composed values, so the comparison
    // after opening can't succeed on leftovers.
    addLine("something else");
    dialogs.font = FontChoice{QFont(QStringLiteral("DejaVu Sans"), 9), QColor(Qt::green)};
    click("Button1");
    control<QCheckBox>("RepeatSong")->setChecked(false);

    openGreeting(greeting.path());
    ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    EXPECT_EQ(editor(), composed);
    EXPECT_TRUE(control("PlayBtn")->isEnabled());
    EXPECT_EQ(selectedRow(), -1);

    // dialogs.folder still names the greeting folder, so this overwrites the script just opened,
    // with a song that already lies at its destination. Equal bytes show that reading and writing
    // lose nothing.
    click("MakeExe");
    EXPECT_EQ(script(), made);
    EXPECT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
}

TEST_F(OpenGreetingTest, LoadTakesAScriptOrAGreetingFolderAsAGreeting)
{
    composeGreeting();
    dialogs.folder = greeting.path();
    click("MakeExe");
    // Only lines, font and song name are compared below; the whole state would differ in songPath,
    // which here still names the original.
    const EditorState composed = editor();

    for (const QString& path :
         {greeting.filePath(QStringLiteral("kimbo.script")), greeting.path()}) {
        click("BitBtn7");
        dialogs.textFile = path;
        // Load takes its path from dialogs.textFile, not from dialogs.greeting, and must recognise
        // both the script and its folder.
        click("BitBtn5");
        EXPECT_EQ(editor().lines, composed.lines) << path.toStdString();
        EXPECT_EQ(editor().font, composed.font);
        EXPECT_EQ(editor().song, "our song.ogg");
    }
    EXPECT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
}

TEST_F(OpenGreetingTest, ASongThatIsNotBesideTheScriptIsLeftOut)
{
    // Nothing writes gone.ogg into the folder. The missing song must be dropped without a report
    // while the other settings still apply.
    writeScript("<KimboApp><setup><Font>DejaVu Sans</Font><FontSize>12</FontSize><Bold>0</Bold>"
                "<FontColor>clYellow</FontColor><Timer>900</Timer><Song>gone.ogg</Song>"
                "<Repeat>-1</Repeat></setup><strings><line0>hi</line0></strings></KimboApp>");
    openGreeting(greeting.path());
    ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    EXPECT_EQ(editor().song, "Song...");
    EXPECT_TRUE(form->songPath().isEmpty());
    EXPECT_FALSE(control("PlayBtn")->isEnabled());
    EXPECT_EQ(editor().color, QColor(Qt::yellow));
    EXPECT_EQ(editor().timer, 900);
}

// Scripts written by hand or by another program, read as tolerantly as the player reads them.
struct ForeignScript
{
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // or underscores.
    const char* name;
    QByteArray bytes;
};

class ForeignScriptTest : public OpenGreetingTest, public ::testing::WithParamInterface<ForeignScript>
{
};

// Every script is checked against the same expected state, so a new row must describe these same
// settings and lines in its own way.
TEST_P(ForeignScriptTest, OpensWithItsSettingsAndLines)
{
    writeScript(GetParam().bytes);
    openGreeting(greeting.filePath(QStringLiteral("kimbo.script")));
    ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    const EditorState state = editor();
    EXPECT_EQ(state.font, "DejaVu Sans");
    EXPECT_EQ(state.size, 20);
    EXPECT_FALSE(state.bold);
    // The script's number holds blue, green, red from high to low: $00332211 gives red 0x11, green
    // 0x22, blue 0x33. Three different values expose a swapped order.
    EXPECT_EQ(state.color, QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(state.timer, 3000);
    EXPECT_TRUE(state.repeat);
    // Lines are taken in document order whatever their elements are called: first, x and line9
    // give rows 0, 1 and 2.
    EXPECT_EQ(state.lines, (QStringList{"one", QStringLiteral("tw\u00F6"), "three & more"}));
}

const QByteArray ForeignSetup = "<Font>DejaVu Sans</Font><FontSize>20</FontSize><Bold>0</Bold>"
                                "<FontColor>$00332211</FontColor><Timer>3000</Timer>"
                                "<Song>Song...</Song><Repeat>-1</Repeat>";

// OtherCase spells out its own setup because the case of the tags is what it varies; the other
// rows share ForeignSetup. In LineFeeds the white space between elements must not turn into lines.
// A hex escape such as \xB6 runs on through any hex digit after it, so keep a different character
// next.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ForeignScriptTest,
    ::testing::Values(
        ForeignScript{"OtherWriter",
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- written by hand -->\n"
                      "<KimboApp version=\"2\">\n\t<setup>" + ForeignSetup +
                      "</setup>\n\t<strings>\n\t\t<first>one</first>\n\t\t<x>tw\xC3\xB6</x>\n"
                      "\t\t<line9>three &amp; more</line9>\n\t</strings>\n</KimboApp>\n"},
        ForeignScript{"OtherCase",
                      "<KIMBOAPP><SETUP><FONT>DejaVu Sans</FONT><fontsize>20</fontsize>"
                      "<BOLD>0</BOLD><FontColor>$00332211</FontColor><TIMER>3000</TIMER>"
                      "<song>Song...</song><REPEAT>-1</REPEAT></SETUP><Strings><LINE0>one</LINE0>"
                      "<LINE1>tw\xC3\xB6</LINE1><LINE2>three &amp; more</LINE2></Strings>"
                      "</KIMBOAPP>"},
        ForeignScript{"ByteOrderMark",
                      "\xEF\xBB\xBF<KimboApp><setup>" + ForeignSetup +
                      "</setup><strings><line0>one</line0><line1>tw\xC3\xB6</line1>"
                      "<line2>three &amp; more</line2></strings></KimboApp>"},
        ForeignScript{"LineFeeds",
                      "<KimboApp>\n  <setup>\n    " + ForeignSetup +
                      "\n  </setup>\n  <strings>\n    <line0>one</line0>\n"
                      "    <line1>tw\xC3\xB6</line1>\n    <line2>three &amp; more</line2>\n"
                      "  </strings>\n</KimboApp>\n"}),
    [](const ::testing::TestParamInfo<ForeignScript>& info) { return info.param.name; });

// The three refusals share one editor and one list of reports, so the expected count grows from 1
// to 3 and `before` serves for all of them.
TEST_F(OpenGreetingTest, AScriptThatCannotBeReadIsRefusedWithWhereAndTheEditorStaysAsItWas)
{
    addLines({"mine", "ours"});
    const EditorState before = editor();
    // Cut short inside the second line.
    writeScript("<KimboApp><setup><Font>Arial</Font></setup><strings><line0>a</line0><line1>b");
    // The font and the first line are complete before the break, so an editor filled while reading
    // would already have changed.
    openGreeting(greeting.path());
    // Must stop the test when the list is empty, because front() below needs an element.
    ASSERT_EQ(reported.size(), 1);
    const QString& message = reported.front();
    EXPECT_TRUE(message.contains("Unexpected end of data")) << message.toStdString();
    EXPECT_TRUE(message.contains("at byte ")) << message.toStdString();
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(greeting.filePath("kimbo.script"))))
        << message.toStdString();
    EXPECT_EQ(editor(), before);

    // A value the player can't convert is refused the same way.
    writeScript("<KimboApp><setup><FontColor>pinkish</FontColor></setup><strings>"
                "<line0>a</line0></strings></KimboApp>");
    // This script is well-formed XML, so the refusal comes from converting the colour, and the
    // report has to quote the value.
    openGreeting(greeting.path());
    ASSERT_EQ(reported.size(), 2);
    EXPECT_TRUE(reported.back().contains("pinkish")) << reported.back().toStdString();
    EXPECT_EQ(editor(), before);

    // A folder without a script.
    openGreeting(elsewhere.path());
    // `elsewhere` is empty here, as composeGreeting() was not called; the report must name the
    // file that was looked for.
    ASSERT_EQ(reported.size(), 3);
    EXPECT_TRUE(reported.back().contains("kimbo.script")) << reported.back().toStdString();
    EXPECT_EQ(editor(), before);
}

} // namespace
