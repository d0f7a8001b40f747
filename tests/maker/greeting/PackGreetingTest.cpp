// "Pack": the greeting made last, as a .tar.gz and a .zip beside its folder, unpacked again by
// the desktop's own tools into the same files, the player still executable.
#include "GreetingFolder.h"
#include "MakerFixture.h"
#include "MakerTestFiles.h"
#include "MakerTestSongs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace kimbo;
using namespace kimbo::test;

namespace {

const QString SongName = QStringLiteral("Caf\u00E9 at 12:30.ogg");

// Every file under `folder`, as paths relative to it, sorted.
QStringList filesUnder(const QString& folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(folder).relativeFilePath(it.next());
    names.sort();
    return names;
}

class PackGreetingTest : public MakerFixture
{
protected:
    // Beside the "maker": a player and libraries whose bytes name them.
    PackGreetingTest()
    {
        for (const GreetingFolder::ShippedFile& file : GreetingFolder::shippedFiles())
            writeFile(sources.filePath(shipped(file.source)),
                      "bytes of " + QByteArray(file.source.c_str()));
        greeting = QDir(outer.path()).filePath(QStringLiteral("For Anna"));
    }
    QString sourceFolder() const override { return sources.path(); }

    // Makes a greeting with a song into "For Anna", a folder that held a file of its own.
    void makeGreeting()
    {
        ASSERT_TRUE(QDir().mkpath(greeting));
        writeFile(QDir(greeting).filePath(QStringLiteral("shopping list.txt")), "eggs");
        const QString song = QDir(elsewhere.path()).filePath(SongName);
        writeSong(song, "song bytes");
        dialogs.musicFile = song;
        click("BitBtn1");
        addLines({"Happy birthday!", "Hugs"});
        dialogs.folder = greeting;
        click("MakeExe");
        ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
        dialogs.opened.clear();
    }
    // The greeting's own files: what Make Message wrote.
    QStringList greetingFiles() const
    {
        // The script, the song, the carried font (the lines are Latin: one), the shipped files.
        QStringList names{"kimbo.script", SongName,
                          QString::fromUtf8(GreetingFolder::CarriedFontNames.front())};
        for (const GreetingFolder::ShippedFile& file : GreetingFolder::shippedFiles())
            names << shipped(file.target);
        names.sort();
        return names;
    }
    QString archive(const char* suffix) const { return greeting + QString::fromLatin1(suffix); }

    QTemporaryDir sources;
    QTemporaryDir outer;
    QTemporaryDir elsewhere;
    QString greeting;
};

TEST_F(PackGreetingTest, IsOfferedOnceAGreetingWasMade)
{
    EXPECT_FALSE(control("PackBtn")->isEnabled());
    makeGreeting();
    EXPECT_TRUE(control("PackBtn")->isEnabled());
}

TEST_F(PackGreetingTest, WritesBothArchivesBesideTheFolderAndShowsWhereTheyAre)
{
    makeGreeting();
    click("PackBtn");
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
    EXPECT_TRUE(QFileInfo(archive(".tar.gz")).isFile());
    EXPECT_TRUE(QFileInfo(archive(".zip")).isFile());
    EXPECT_EQ(dialogs.opened, QList<QUrl>{QUrl::fromLocalFile(outer.path())});
    EXPECT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
}

class UnpackTest : public PackGreetingTest, public ::testing::WithParamInterface<UnpackCase>
{
};

TEST_P(UnpackTest, GivesBackTheGreetingsFilesInItsFolderWithThePlayerExecutable)
{
    makeGreeting();
    click("PackBtn");
    ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();

    QTemporaryDir unpacked;
    const QStringList arguments =
        GetParam().argumentsFor(archive(GetParam().archive), unpacked.path());
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    tool.setProcessEnvironment(environment);
    tool.start(QString::fromLatin1(GetParam().program), arguments);
    ASSERT_TRUE(tool.waitForFinished(60000)) << GetParam().program << " did not finish";
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

    // One folder, under the greeting's name, with the greeting's files and nothing else.
    EXPECT_EQ(QDir(unpacked.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"For Anna"});
    const QString folder = QDir(unpacked.path()).filePath(QStringLiteral("For Anna"));
    EXPECT_EQ(filesUnder(folder), greetingFiles());
    for (const QString& name : greetingFiles()) {
        EXPECT_EQ(readAll(QDir(folder).filePath(name)), readAll(QDir(greeting).filePath(name)))
            << name.toStdString();
        // The players of both systems keep their execute bit, nothing else has one.
        bool player = false;
        for (const GreetingFolder::ShippedFile& file : GreetingFolder::shippedFiles())
            player = player || (file.executable && name == shipped(file.target));
        EXPECT_EQ(QFileInfo(QDir(folder).filePath(name)).isExecutable(), player)
            << name.toStdString();
    }
    const auto playerPermissions =
        QFile::permissions(QDir(folder).filePath(shipped(GreetingFolder::playerProgram().target)));
    EXPECT_TRUE(playerPermissions & QFile::ExeOther);
}

const UnpackCase kUnpackCases[] = {
    {"TarGzByTar", ".tar.gz", "tar", {"-xzf", "%A", "-C", "%D"}},
    {"ZipByUnzip", ".zip", "unzip", {"-q", "%A", "-d", "%D"}},
    {"TarGzByBsdtar", ".tar.gz", "bsdtar", {"-xf", "%A", "-C", "%D"}},
    {"ZipByBsdtar", ".zip", "bsdtar", {"-xf", "%A", "-C", "%D"}},
};
INSTANTIATE_TEST_SUITE_P(Tools, UnpackTest, ::testing::ValuesIn(kUnpackCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PackGreetingTest, PacksTheGreetingMadeLast)
{
    makeGreeting();
    const QString second = QDir(outer.path()).filePath(QStringLiteral("For Ben"));
    ASSERT_TRUE(QDir().mkpath(second));
    dialogs.folder = second;
    click("MakeExe");
    click("PackBtn");
    EXPECT_TRUE(QFileInfo(second + QStringLiteral(".zip")).isFile());
    EXPECT_FALSE(QFileInfo::exists(archive(".zip")));
}

// A name that unpackers on Windows read as a path out of the folder is not packed at all.
TEST_F(PackGreetingTest, ASongNameThatWouldUnpackElsewhereIsRefusedByName)
{
    ASSERT_TRUE(QDir().mkpath(greeting));
    const QString song = QDir(elsewhere.path()).filePath(QStringLiteral("..\\..\\evil.ogg"));
    writeSong(song, "song bytes");
    dialogs.musicFile = song;
    click("BitBtn1");
    addLine("hi");
    dialogs.folder = greeting;
    click("MakeExe");
    ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();

    click("PackBtn");
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.front().contains(QStringLiteral("\"..\\..\\evil.ogg\"")))
        << dialogs.messages.front().toStdString();
    EXPECT_FALSE(QFileInfo::exists(archive(".tar.gz")));
    EXPECT_FALSE(QFileInfo::exists(archive(".zip")));
}

// An archive's name that is a link is replaced by the archive; what it led to stays as it was.
TEST_F(PackGreetingTest, ALinkUnderAnArchivesNameIsReplacedNotWrittenThrough)
{
    makeGreeting();
    const QString precious = elsewhere.filePath(QStringLiteral("precious"));
    writeFile(precious, "precious");
    ASSERT_TRUE(QFile::link(precious, archive(".zip")));
    click("PackBtn");
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
    EXPECT_EQ(readAll(precious), "precious");
    EXPECT_FALSE(QFileInfo(archive(".zip")).isSymLink());
    EXPECT_TRUE(readAll(archive(".zip")).startsWith("PK"));
}

// One row per way packing fails: what the test does to the made greeting, the file the
// message must name, and the archives that are there afterwards.
struct FailureCase
{
    const char* name;
    std::function<void(const QString& greeting)> spoil;
    const char* named; // relative to the greeting folder's parent
    const char* why;
    bool tarGzWritten;
    friend void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }
};

class PackFailureTest : public PackGreetingTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(PackFailureTest, IsToldByFileAndReasonAndLeavesNoHalfArchive)
{
    makeGreeting();
    GetParam().spoil(greeting);
    click("PackBtn");

    ASSERT_EQ(dialogs.messages.size(), 1);
    const QString& text = dialogs.messages.front();
    const QString named = QDir(outer.path()).filePath(QString::fromUtf8(GetParam().named));
    EXPECT_TRUE(
        text.contains(QStringLiteral("\"%1\" %2").arg(named, QString::fromLatin1(GetParam().why))))
        << text.toStdString();
    EXPECT_EQ(QFileInfo(archive(".tar.gz")).isFile(), GetParam().tarGzWritten);
    EXPECT_FALSE(QFileInfo(archive(".zip")).isFile());
    EXPECT_TRUE(dialogs.opened.isEmpty());
    EXPECT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    // Leftovers of an unfinished archive stay nowhere beside the folder.
    QStringList beside = QDir(outer.path()).entryList(QDir::Files | QDir::Hidden);
    beside.removeAll(QStringLiteral("For Anna.tar.gz"));
    EXPECT_TRUE(beside.isEmpty()) << beside.join(' ').toStdString();
}

const FailureCase kFailureCases[] = {
    {"SongGoneSinceTheMake",
     [](const QString& greeting) { QFile::remove(QDir(greeting).filePath(SongName)); },
     "For Anna/Caf\u00E9 at 12:30.ogg", "can't be read", false},
    {"TarGzTargetIsAFolder",
     [](const QString& greeting) { QDir().mkpath(greeting + QStringLiteral(".tar.gz")); },
     "For Anna.tar.gz", "can't be written", false},
    {"ZipTargetIsAFolder",
     [](const QString& greeting) { QDir().mkpath(greeting + QStringLiteral(".zip")); },
     "For Anna.zip", "can't be written", true},
};
INSTANTIATE_TEST_SUITE_P(Failures, PackFailureTest, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
