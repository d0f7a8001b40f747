// The greeting as one web page: the page template beside the maker filled with the files the
// player reads, written by the greeting folder's own writing.
#include "GreetingFolder.h"
#include "GreetingSettings.h"
#include "MakerTestFiles.h"
#include "ScriptDocument.h"
#include "greeting/GreetingPage.h"
#include "greeting/GreetingWriter.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>

using namespace kimbo;
using namespace kimbo::test;

namespace {

// Runs the greeting writer on temporary folders and takes the resulting web page apart again, to
// check what went into it and what happens when the template is absent or has no place to fill.
// Frame is a small template: the comment between its braces is that place, and the script after it
// must come through unchanged. A test that wants a page calls withTemplate() before make(), which
// writes the greeting at once; filesInPage() then turns the page back into names and bytes.
const QByteArray Frame = "<html><script>var kimboGreeting = {/*greeting files*/};</script>"
                         "<script>player</script></html>";

QString pageName()
{
    return QString::fromUtf8(GreetingPageName.data(), qsizetype(GreetingPageName.size()));
}

// The files inside a page, by name: the template's place holds the entries of a JSON object.
QMap<QString, QByteArray> filesInPage(const QByteArray& page)
{
    // The searched text is 21 characters long, so adding 20 lands on its opening brace, which the
    // JSON parser needs. The + 1 in the slice below takes in the closing brace as well.
    const qsizetype start = page.indexOf("var kimboGreeting = {") + 20;
    const QByteArray object = page.mid(start, page.indexOf("};</script>", start) - start + 1);
    QMap<QString, QByteArray> files;
    const QJsonObject entries = QJsonDocument::fromJson(object).object();
    for (auto entry = entries.begin(); entry != entries.end(); ++entry)
        files.insert(entry.key(), QByteArray::fromBase64(entry.value().toString().toLatin1()));
    return files;
}

class GreetingPageTest : public ::testing::Test
{
protected:
    GreetingPageTest()
    {
        for (const GreetingFolder::ShippedFile& file : GreetingFolder::shippedFiles())
            writeFile(sources.filePath(shipped(file.source)), "bytes of a shipped file");
        settings.fontName = "DejaVu Sans";
        settings.fontSize = 12;
        settings.timer = 1500;
        settings.songName = std::string(GreetingFolder::NoSong);
        settings.lines = {"Hello", "friend"};
    }
    void withTemplate(const QByteArray& text)
    {
        writeFile(sources.filePath(QString::fromUtf8(GreetingPageTemplate.data())), text);
    }
    WrittenGreeting make(const QString& songPath = {})
    {
        // An empty songPath goes with the NoSong name set in the constructor. A test that passes a
        // song must set settings.songName too.
        ScriptDocument script;
        return writeGreeting(script, settings, sources.path(), songPath, greeting.path());
    }

    QTemporaryDir sources;
    QTemporaryDir greeting;
    QTemporaryDir elsewhere;
    GreetingSettings settings;
};

TEST_F(GreetingPageTest, HoldsTheScriptTheCarriedFontAndTheSongAndNoProgram)
{
    withTemplate(Frame);
    // A name that must be quoted in the page's script.
    const QString song = QStringLiteral("our \"best\" song\\.ogg");
    // Left unquoted, the first inner quote would end the JSON key early, the object would not
    // parse and filesInPage() would return an empty map.
    writeFile(elsewhere.filePath(song), "song bytes");
    settings.songName = song.toStdString();

    const WrittenGreeting written = make(elsewhere.filePath(song));
    EXPECT_TRUE(written.failures.isEmpty())
        << written.failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(written.files.last(), pageName());

    const QByteArray page = readAll(greeting.filePath(pageName()));
    const QMap<QString, QByteArray> inside = filesInPage(page);
    // The keys are compared as a whole list, so a shipped program or library inside the page fails
    // the test. QMap gives its keys in order, hence the sort.
    QStringList expected{"kimbo.script", shipped(std::string(GreetingFolder::CarriedFontNames[0])),
                         song};
    expected.sort();
    EXPECT_EQ(inside.keys(), expected);
    for (auto file = inside.begin(); file != inside.end(); ++file)
        EXPECT_EQ(file.value(), readAll(greeting.filePath(file.key()))) << file.key().toStdString();
    EXPECT_TRUE(page.endsWith("<script>player</script></html>"));
}

TEST_F(GreetingPageTest, NoTemplateBesideTheMakerWritesNoPage)
{
    const WrittenGreeting written = make();
    EXPECT_TRUE(written.failures.isEmpty());
    EXPECT_FALSE(written.files.contains(pageName()));
    EXPECT_FALSE(QFile::exists(greeting.filePath(pageName())));
}

TEST_F(GreetingPageTest, ATemplateWithoutItsPlaceIsAFailureAndTheRestIsWritten)
{
    withTemplate("<html>no place</html>");
    const WrittenGreeting written = make();
    // This stops the test on a mismatch, because first() below needs a non-empty list.
    ASSERT_EQ(written.failures.size(), 1);
    EXPECT_TRUE(written.failures.first().startsWith(pageName() + QStringLiteral(": ")));
    EXPECT_TRUE(written.files.contains(QStringLiteral("kimbo.script")));
    EXPECT_FALSE(QFile::exists(greeting.filePath(pageName())));
}

TEST_F(GreetingPageTest, ASongNamedAsThePageIsRefused)
{
    // The name alone is enough for a refusal: no song file exists here and no greeting is written.
    settings.songName = std::string(GreetingPageName);
    EXPECT_TRUE(greetingRefusal(sources.path(), settings).has_value());
}

} // namespace
