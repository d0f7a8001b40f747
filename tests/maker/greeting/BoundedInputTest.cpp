// What the maker takes in with bounds: "Load" refuses files no greeting's lines come from, a song
// too large to send is warned of, and the page holds names and lines of any bytes without
// letting them into its markup (read back by Python's HTML parser).
#include "GreetingFolder.h"
#include "GreetingSettings.h"
#include "MakerFixture.h"
#include "MakerTestFiles.h"
#include "MakerTestSongs.h"
#include "ScriptDocument.h"
#include "greeting/GreetingPage.h"
#include "greeting/GreetingWriter.h"
#include "greeting/TextFileLoad.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

using namespace kimbo;
using namespace kimbo::test;

namespace {

// Makes the file at `path` `size` bytes long, what it held first kept and the rest a hole.
void writeHole(const QString& path, qint64 size)
{
    QFile file(path);
    // ReadWrite keeps the bytes already there and creates the file if there is none; WriteOnly
    // would empty it first. The resize then adds bytes that read as zeros without their being
    // written.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(size));
}

class LoadTest : public MakerFixture
{
protected:
    void load(const QString& path)
    {
        dialogs.textFile = path;
        // Forgets earlier reports, so that a count taken after the load belongs to this load
        // alone.
        reported.clear();
        click("BitBtn5");
    }
    QTemporaryDir files;
};

struct RefusedFile
{
    // A file name inside the temporary folder or, when it starts with "/", a path used as it
    // stands. The test's name is made from it too.
    const char* name;
    // Creates the file at the path it is given; left empty for a path that exists already.
    std::function<void(const QString& path)> write;
    // A part of the report that tells this ground for refusal from the others.
    const char* why;
};

class RefusedLoad : public LoadTest, public ::testing::WithParamInterface<RefusedFile>
{
};

TEST_P(RefusedLoad, IsToldByNameAndLeavesTheLinesAsTheyWere)
{
    // Lines are there before the load, so a load that emptied the list before checking the file
    // would be caught.
    addLines({"kept", "as they were"});
    const QString path = QString::fromLatin1(GetParam().name)[0] == QLatin1Char('/')
        ? QString::fromLatin1(GetParam().name)
        : files.filePath(QString::fromLatin1(GetParam().name));
    // An empty std::function tests as false here; calling it would throw.
    if (GetParam().write)
        GetParam().write(path);
    load(path);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported.front().contains(QStringLiteral("\"%1\"").arg(path)))
        << reported.front().toStdString();
    EXPECT_TRUE(reported.front().contains(QString::fromLatin1(GetParam().why)))
        << reported.front().toStdString();
    EXPECT_EQ(lines(), (QStringList{"kept", "as they were"}));
}

// Each row breaks one bound or holds bytes that are not text. The first is a single byte too long,
// while the 4096 zero bytes are well within the size and can be refused only for their content.
// The picture's length of 16 is given because its bytes include zeros, at which the array would
// otherwise end.
const RefusedFile kRefusedFiles[] = {
    {"one-long-line.txt",
     [](const QString& path) { writeFile(path, QByteArray(TextFileLoad::MaxBytes + 1, 'a')); },
     "larger than 1 MB"},
    {"fifty-megabytes.txt", [](const QString& path) { writeHole(path, 50LL * 1024 * 1024); },
     "larger than 1 MB"},
    {"zero-bytes.txt", [](const QString& path) { writeHole(path, 4096); }, "not a text file"},
    {"too-many-lines.txt",
     [](const QString& path) {
         // One line too many: 10001 lines of five bytes make 50005 bytes, far below 1 MB, so the
         // count of lines alone refuses the file.
         writeFile(path, QByteArray("line\n").repeated(TextFileLoad::MaxLines + 1));
     },
     "10001 lines"},
    {"picture.txt",
     [](const QString& path) { writeFile(path, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)); },
     "not a text file"},
    // A device without end: read with a bound, not to its end.
    {"/dev/zero", {}, "larger than 1 MB"},
};
INSTANTIATE_TEST_SUITE_P(Files, RefusedLoad, ::testing::ValuesIn(kRefusedFiles),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // Test names may hold only letters, digits and underscores:
                             // "/dev/zero" becomes "_dev_zero". The cast is needed because isalnum
                             // is undefined for negative values, which a plain char can have.
                             for (char& c : name)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST_F(LoadTest, TakesAFileJustWithinTheBounds)
{
    const QString path = files.filePath(QStringLiteral("many.txt"));
    // One line short of the limit, and the next statement adds the last: 9999 + 1 = 10000. The tab
    // and the carriage returns are control characters that must not make the file count as
    // something other than text.
    QByteArray text = QByteArray("a line\tof text\r\n").repeated(TextFileLoad::MaxLines - 1);
    text += "Grüße\n";
    writeFile(path, text);
    load(path);
    EXPECT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    // The newline at the end of the file must not count as one more, empty line, which would also
    // put the file over the limit.
    ASSERT_EQ(list()->count(), TextFileLoad::MaxLines);
    EXPECT_EQ(lines().back(), QStringLiteral("Grüße"));
}

TEST_F(LoadTest, ALineLongerThanThePlayerShowsIsCutThereBetweenTwoCharacters)
{
    const QString path = files.filePath(QStringLiteral("long.txt"));
    // "é" and a character beyond the first plane (two UTF-16 units), in turn.
    const QString pair = QStringLiteral("\u00E9\U0001F43B");
    // A pair is two characters but three UTF-16 units, so the first line has twice the characters
    // allowed. With a limit of 10, ten pairs would hold 20 characters and five pairs would be
    // kept. Counting UTF-16 units instead would keep fewer pairs and could split the second
    // character in half.
    writeFile(path, pair.repeated(int(MaxLineCharacters)).toUtf8() + "\nshort\n");
    load(path);
    EXPECT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    // "short" comes straight after the cut line: the rest of the long one is dropped, not carried
    // into a line of its own.
    EXPECT_EQ(lines(), (QStringList{pair.repeated(int(MaxLineCharacters) / 2), "short"}));
}

TEST_F(LoadTest, ASongTooLargeToSendIsWarnedOfWhenChosen)
{
    // Songs the decoder opens, made long by a hole after their last page.
    const QString large = files.filePath(QStringLiteral("large.ogg"));
    writeSong(large, {});
    // The song has to be written first, since the hole keeps its start, which the decoder needs to
    // open it. One byte over the limit is enough for the warning.
    writeHole(large, LargeSongBytes + 1);
    dialogs.musicFile = large;
    click("BitBtn1");
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.front().contains(QStringLiteral("\"%1\"").arg(large)))
        << dialogs.messages.front().toStdString();
    EXPECT_TRUE(dialogs.messages.front().contains(QStringLiteral("50 MB")));

    const QString fitting = files.filePath(QStringLiteral("fitting.ogg"));
    writeSong(fitting, {});
    // Exactly at the limit, which still passes: the count of messages below stays at the one from
    // the large song.
    writeHole(fitting, LargeSongBytes);
    dialogs.musicFile = fitting;
    click("BitBtn1");
    EXPECT_EQ(dialogs.messages.size(), 1);
}

// The page's elements as Python's HTML parser finds them: each start and end tag in order, and
// the text inside each script element.
constexpr char PageReader[] = R"(import html.parser, json, sys
class Reader(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=False)
        self.tags, self.scripts, self.inside = [], [], None
    def handle_starttag(self, tag, attrs):
        self.tags.append('<' + tag)
        if tag == 'script': self.inside = []
    def handle_endtag(self, tag):
        self.tags.append('/' + tag)
        if tag == 'script' and self.inside is not None:
            self.scripts.append(''.join(self.inside)); self.inside = None
    def handle_data(self, data):
        if self.inside is not None: self.inside.append(data)
    def handle_comment(self, data): self.tags.append('!--')
reader = Reader()
reader.feed(open(sys.argv[1], encoding='utf-8').read()); reader.close()
print(json.dumps({'tags': reader.tags, 'scripts': reader.scripts}))
)";

// A small template with two scripts. The mark in the first gives way to the greeting's files; the
// second has to come through unchanged, which shows that nothing in the first ran over its end.
const QByteArray Frame =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Kimbo</title></head><body>"
    "<canvas id=\"screen\"></canvas><script>var kimboGreeting = {/*greeting files*/};</script>"
    "<script>startPlayer(kimboGreeting);</script></body></html>";

class HostilePageTest : public ::testing::Test
{
protected:
    // Writes the page and the Python reader to the folder, runs the reader and gives back its
    // "tags" and "scripts". A failed run is recorded by the EXPECTs but does not stop here: the
    // object then comes back empty. Each call overwrites the files of the one before.
    QJsonObject read(const QByteArray& page)
    {
        const QString pagePath = folder.filePath(QStringLiteral("page.html"));
        const QString readerPath = folder.filePath(QStringLiteral("read_page.py"));
        writeFile(pagePath, page);
        writeFile(readerPath, PageReader);
        QProcess python;
        python.start(QStringLiteral(KIMBO_PYTHON), {readerPath, pagePath});
        EXPECT_TRUE(python.waitForFinished(30000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    }
    QTemporaryDir folder;
};

TEST_F(HostilePageTest, NamesAndLinesOfAnyBytesStayInsideTheirScriptElement)
{
    // In a script element, "<!--" followed by "<script>" makes an HTML parser pass over the next
    // "</script>", so this name left as it is could swallow the rest of the page. It holds no
    // slash and so works as a file name.
    const QString song = QStringLiteral("<!--<script>x.ogg");
    // Ends and starts of script elements in several spellings, comment marks, character
    // references, the line separators U+2028 and U+2029, and the quotes and backslash that could
    // end or bend a string in the script.
    const QStringList hostile{
        QStringLiteral("</script><script>alert(1)</script>"), QStringLiteral("<!--"),
        QStringLiteral("<script>"), QStringLiteral("</SCRIPT >"), QStringLiteral("]]>-->"),
        QStringLiteral("&lt;&#60;\u2028\u2029\"'\\")};

    QTemporaryDir sources;
    QTemporaryDir greeting;
    QTemporaryDir elsewhere;
    for (const GreetingFolder::ShippedFile& file : GreetingFolder::shippedFiles())
        writeFile(sources.filePath(shipped(file.source)), "a shipped file");
    // Written after the loop, so that Frame is what stands under this name even if the template is
    // one of the shipped files.
    writeFile(sources.filePath(QString::fromUtf8(GreetingPageTemplate.data())), Frame);
    // The song's content carries a closing tag as well, so the bytes are put to the test and not
    // only the name.
    writeFile(elsewhere.filePath(song), "song bytes </script>");
    GreetingSettings settings;
    settings.fontName = "DejaVu Sans";
    settings.fontSize = 12;
    settings.timer = 1500;
    settings.songName = song.toStdString();
    for (const QString& line : hostile)
        settings.lines.push_back(line.toStdString());
    ScriptDocument script;
    writeGreeting(script, settings, sources.path(), elsewhere.filePath(song), greeting.path());

    const QByteArray page = readAll(greeting.filePath(QString::fromUtf8(GreetingPageName.data())));
    const QJsonObject found = read(page);
    // The same template with no files put in, read by the same parser, gives the elements to
    // compare with.
    const QJsonObject plain = read(GreetingPage(Frame).text());
    // Without this check two failed readings, both empty, would compare as equal.
    ASSERT_FALSE(plain.value(QStringLiteral("tags")).toArray().isEmpty());
    // The same elements as the template's, in the same order; no comment opened.
    EXPECT_EQ(found.value(QStringLiteral("tags")), plain.value(QStringLiteral("tags")))
        << page.left(400).toStdString();

    // The files' script holds no markup character at all, so no rule of any parser can find an
    // element or a comment in it, and it gives back the very names and bytes.
    const QString files = found.value(QStringLiteral("scripts")).toArray().at(0).toString();
    EXPECT_FALSE(files.contains(QLatin1Char('<'))) << files.left(400).toStdString();
    const QString prefix = QStringLiteral("var kimboGreeting = ");
    ASSERT_TRUE(files.startsWith(prefix) && files.endsWith(QLatin1Char(';')));
    // Cuts off the assignment in front and the semicolon behind; what is left has to parse as a
    // JSON object of file names and base64 contents.
    const QJsonObject entries =
        QJsonDocument::fromJson(files.mid(prefix.size()).chopped(1).toUtf8()).object();
    // Looked up by the original name: however the page spells its characters, parsing must give
    // back the very same ones.
    ASSERT_TRUE(entries.contains(song)) << files.left(400).toStdString();
    EXPECT_EQ(QByteArray::fromBase64(entries.value(song).toString().toLatin1()),
              "song bytes </script>");
    const QByteArray inside =
        QByteArray::fromBase64(entries.value(QStringLiteral("kimbo.script")).toString().toLatin1());
    // The page's copy of the script is the same, byte for byte, as the file written beside it.
    EXPECT_EQ(inside, readAll(greeting.filePath(QStringLiteral("kimbo.script"))));
    EXPECT_EQ(found.value(QStringLiteral("scripts")).toArray().at(1).toString(),
              QStringLiteral("startPlayer(kimboGreeting);"));
}

} // namespace
