// What the maker says to send where: after Make Message and after Pack, the page for mail and
// any browser (Pack writes it beside the archives), the archives for a friend who wants the
// program, and a warning when the page is too large for mail.
#include "GreetingFolder.h"
#include "MakerFixture.h"
#include "MakerTestFiles.h"
#include "MakerTestSongs.h"
#include "form/StatusPanel.h"
#include "greeting/SendingAdvice.h"
#include "help_form.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>

using namespace kimbo;
using namespace kimbo::test;

namespace {

// A page template as the web build lays it beside the maker, reduced to its place for the files.
const QByteArray PageTemplate = "<html><script>var files = {/*greeting files*/};</script></html>";

// The fixture stands in for an installed maker. `sources` plays the folder the maker copies from,
// `outer` receives the greeting folder and whatever Pack writes beside it, and `elsewhere` holds
// the song. The tests work through the form's buttons, with the answers to its dialogs set in
// `dialogs` beforehand, and then read the status text or the files. withPageTemplate() has to come
// before makeGreeting(), because the page is built from the template while the greeting is made.
class SendingAdviceTest : public MakerFixture
{
protected:
    SendingAdviceTest()
    {
        // Placeholder bytes, different for each shipped file, give making and packing something to
        // copy without a built player.
        for (const GreetingFolder::ShippedFile& file : GreetingFolder::shippedFiles())
            writeFile(sources.filePath(shipped(file.source)),
                      "bytes of " + QByteArray(file.source.c_str()));
        // Only the path is set here; makeGreeting() creates the folder. Its name comes back in the
        // names Pack gives: For Anna.html, For Anna.zip and For Anna.tar.gz.
        greeting = QDir(outer.path()).filePath(QStringLiteral("For Anna"));
    }
    QString sourceFolder() const override { return sources.path(); }

    void withPageTemplate()
    {
        writeFile(sources.filePath(QStringLiteral("kimbo-page.html")), PageTemplate);
    }

    // Makes a greeting into "For Anna" with a song that ends in `tag` (songBytes).
    void makeGreeting(const QByteArray& tag = "song bytes")
    {
        // The ASSERT macros return without a value when they fail, so this helper has to stay
        // void.
        ASSERT_TRUE(QDir().mkpath(greeting));
        const QString song = QDir(elsewhere.path()).filePath(QStringLiteral("song.ogg"));
        writeSong(song, tag);
        dialogs.musicFile = song;
        click("BitBtn1");
        addLines({"Happy birthday!", "Hugs"});
        // The folder is the answer to the dialog that "MakeExe" opens, so it must be set before
        // the click.
        dialogs.folder = greeting;
        click("MakeExe");
        // A refusal or a failure would show up as a message, and its text is then printed with the
        // failed check.
        ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
    }
    // The whole status, of which the line may show only the start.
    QString status() const { return control<StatusPanel>("StatusLine")->status(); }
    // The suffix is added to the folder's path, not to a path inside it: "<outer>/For Anna" gives
    // "<outer>/For Anna.html".
    QString besidePage() const { return greeting + QStringLiteral(".html"); }

    QTemporaryDir sources;
    QTemporaryDir outer;
    QTemporaryDir elsewhere;
    QString greeting;
};

TEST_F(SendingAdviceTest, AfterMakeMessageThePageIsForMailAndPackForTheProgram)
{
    withPageTemplate();
    makeGreeting();
    const QString text = status();
    EXPECT_TRUE(text.startsWith(QStringLiteral("The greeting was made"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("kimbo.html in its folder is the whole greeting in "
                                             "one file, for mail and any browser")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Make Video makes a video for chat apps and phones")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Pack makes archives for a friend who wants the "
                                             "program on Windows or Linux")))
        << text.toStdString();
    // The song here is a few bytes long, so the page stays far below the limit and the advice must
    // not warn.
    EXPECT_FALSE(text.contains(QStringLiteral("shorter song"))) << text.toStdString();
    // The line may cut the text short, so the tooltip has to carry all of it.
    EXPECT_EQ(control<QLabel>("StatusLine")->toolTip(), text);
}

TEST_F(SendingAdviceTest, PackWritesThePageBesideTheArchivesAndSaysWhatEachIsFor)
{
    withPageTemplate();
    makeGreeting();
    click("PackBtn");
    ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();

    // The same page as the folder's, by the folder's name, beside the archives.
    ASSERT_TRUE(QFileInfo(besidePage()).isFile());
    const QByteArray page = readAll(besidePage());
    EXPECT_EQ(page, readAll(QDir(greeting).filePath(QStringLiteral("kimbo.html"))));
    // Each file of the greeting stands in the page under its name, with its bytes in base64.
    EXPECT_TRUE(page.contains("\"song.ogg\":\"" + songBytes("song bytes").toBase64() + '"'));
    EXPECT_TRUE(page.contains("\"kimbo.script\":"));
    // The page lies in the greeting's folder itself, but must not be embedded among the files it
    // carries.
    EXPECT_FALSE(page.contains("\"kimbo.html\""));

    const QString text = status();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Packed. For mail and any browser send For "
                                               "Anna.html: the greeting in one file.")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("For Anna.tar.gz and For Anna.zip are for a friend "
                                             "who wants the program on Windows or Linux: mail "
                                             "refuses them")))
        << text.toStdString();
    // Pack's advice replaces that of Make Message rather than being added to it.
    EXPECT_FALSE(text.contains(QStringLiteral("The greeting was made"))) << text.toStdString();
}

TEST_F(SendingAdviceTest, WithoutAPageTemplatePackWritesNoPageAndNamesTheArchivesAlone)
{
    makeGreeting();
    click("PackBtn");
    ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(besidePage()));
    EXPECT_TRUE(QFileInfo(greeting + QStringLiteral(".zip")).isFile());
    const QString text = status();
    // The bare ending covers both kimbo.html and For Anna.html: without a page, neither may be
    // recommended.
    EXPECT_FALSE(text.contains(QStringLiteral(".html"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("mail refuses them"))) << text.toStdString();
}

TEST_F(SendingAdviceTest, APageOverTwentyMegabytesIsToldWithAShorterSongSuggested)
{
    withPageTemplate();
    // 15.2 MB of song become 20.3 MB of base64 in the page, with the script and font.
    makeGreeting(QByteArray(15'200'000, 'x'));
    const QString made = status();
    // Base64 turns 3 bytes into 4, so the 15,200,000 bytes become 20,266,668. That reads as "20."
    // only with a megabyte of 1,000,000 bytes; counted in 1,048,576 it would be 19.3. The digits
    // after the point are left open.
    EXPECT_TRUE(made.contains(QStringLiteral("kimbo.html is 20.")));
    EXPECT_TRUE(made.contains(QStringLiteral(" MB, and most mail refuses more than 20 MB: choose "
                                             "a shorter song to send it by mail.")))
        << made.toStdString();
    click("PackBtn");
    const QString packed = status();
    // After Pack the warning names the page beside the archives, not kimbo.html in the folder.
    EXPECT_TRUE(packed.contains(QStringLiteral("For Anna.html is 20."))) << packed.toStdString();
    EXPECT_TRUE(packed.contains(QStringLiteral("choose a shorter song"))) << packed.toStdString();
}

TEST_F(SendingAdviceTest, APageOfTwentyMegabytesExactlyFitsMail)
{
    QTemporaryDir folder;
    const QString page = folder.filePath(QStringLiteral("kimbo.html"));
    // The limit itself still fits, and one byte more does not. An empty text means that there is
    // nothing to warn of; the content is no real page, as the size alone decides.
    writeFile(page, QByteArray(SendingAdvice::MailLimit, 'x'));
    EXPECT_TRUE(SendingAdvice::pageTooLarge(page).isEmpty());
    writeFile(page, QByteArray(SendingAdvice::MailLimit + 1, 'x'));
    EXPECT_FALSE(SendingAdvice::pageTooLarge(page).isEmpty());
}

TEST_F(SendingAdviceTest, AfterMakeVideoTheVideoIsForChatAppsAndPhones)
{
    // No video exists at this path: the advice is worded from the path alone, and shows the file's
    // name without its folder.
    const QString text =
        SendingAdvice::afterVideo(QDir(outer.path()).filePath(QStringLiteral("For Anna.mp4")));
    EXPECT_TRUE(
        text.contains(QStringLiteral("The video For Anna.mp4 was made: send it in chat apps "
                                     "and to phones")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(outer.path())) << text.toStdString();
}

TEST_F(SendingAdviceTest, TheHelpSaysTheSame)
{
    // Joined with spaces, so that a phrase that runs over from one help line to the next is still
    // found.
    const QString help = THelpBox::helpLines().join(QLatin1Char(' '));
    for (const char* said :
         {"For chat apps and phones: Make Video", "For mail and any browser: kimbo.html",
          "Pack also writes it beside the archives", "mail refuses them"})
        EXPECT_TRUE(help.contains(QString::fromUtf8(said))) << said;
    EXPECT_FALSE(help.contains(QStringLiteral("email it"))) << help.toStdString();
}

} // namespace
