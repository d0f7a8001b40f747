// "Make Message" into folders that would turn its writes elsewhere or cut them short: links of
// the greeting's names leading out, a folder that is a link, something in the way of a file, a
// read-only folder, a full disk. Nothing outside the folder changes, a greeting the folder held
// stays whole when a make fails, and the report names the file and the system's reason.
//
// The full and read-only disks are small file systems of the test's own (tmpfs), mounted in a
// mount namespace the test runs in (`unshare` in tests/maker/CMakeLists.txt).
#include "GreetingFolder.h"
#include "MakerFixture.h"
#include "MakerTestFiles.h"
#include "MakerTestSongs.h"
#include "form/StatusPanel.h"
#include "greeting/GreetingPage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <functional>

#include <sys/mount.h>

using namespace kimbo;
using namespace kimbo::test;

namespace {

// Bigger than the small disks' free room once the earlier greeting is there.
constexpr qsizetype PlayerBytes = 256 * 1024;

QString fontName()
{
    return shipped(std::string(GreetingFolder::CarriedFontNames.front()));
}
QString pageName()
{
    return QString::fromUtf8(GreetingPageName.data(), qsizetype(GreetingPageName.size()));
}

// Everything under `folder` as it stands: each entry's kind, a link's target, a file's
// permissions and a checksum of its bytes. Links are not followed.
QMap<QString, QString> snapshot(const QString& folder)
{
    QMap<QString, QString> seen;
    QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry = it.nextFileInfo();
        const QString name = QDir(folder).relativeFilePath(entry.filePath());
        if (entry.isSymLink()) {
            seen[name] = QStringLiteral("link to ") + entry.symLinkTarget();
        } else if (entry.isDir()) {
            seen[name] = QStringLiteral("folder");
        } else {
            QFile file(entry.filePath());
            QCryptographicHash sum(QCryptographicHash::Sha256);
            if (file.open(QIODevice::ReadOnly))
                sum.addData(&file);
            seen[name] = QStringLiteral("file %1 %2")
                             .arg(int(entry.permissions()), 0, 16)
                             .arg(QString::fromLatin1(sum.result().toHex()));
        }
    }
    return seen;
}

std::string describe(const QMap<QString, QString>& entries)
{
    QStringList lines;
    for (auto entry = entries.begin(); entry != entries.end(); ++entry)
        lines << entry.key() + QStringLiteral(": ") + entry.value();
    return lines.join(QLatin1Char('\n')).toStdString();
}

// A tmpfs of `kilobytes` at `path`, gone with the test's mount namespace or with unmount().
class SmallDisk
{
public:
    SmallDisk(const QString& path, int kilobytes)
        : m_path(path.toStdString())
    {
        QDir().mkpath(path);
        const std::string options = "size=" + std::to_string(kilobytes) + "k";
        m_mounted = ::mount("kimbo-test", m_path.c_str(), "tmpfs", 0,
                            options.c_str())
            == 0;
        m_why = m_mounted ? std::string() : std::strerror(errno);
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_path.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& why() const { return m_why; }
    // Fills what room is left with one file of its own.
    void fill() const
    {
        QFile filler(QString::fromStdString(m_path + "/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    // The same disk, made read-only.
    void makeReadOnly() const
    {
        ASSERT_EQ(::mount(nullptr, m_path.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
            << std::strerror(errno);
    }

private:
    std::string m_path;
    bool m_mounted = false;
    std::string m_why;
};

struct Folders
{
    QString root;     // holds the two below and what the cases add
    QString greeting; // the folder the user picks, unless a case picks another
    QString outside;  // files the greeting's links lead to

    QString in(const QString& name) const { return QDir(greeting).filePath(name); }
    QString out(const QString& name) const { return QDir(outside).filePath(name); }
    void link(const QString& name, const QString& target) const
    {
        ASSERT_TRUE(QFile::link(target, in(name))) << name.toStdString();
    }
};

class HostileFolderFixture : public MakerFixture
{
protected:
    HostileFolderFixture()
    {
        for (const GreetingFolder::ShippedFile& file : GreetingFolder::shippedFiles()) {
            QByteArray bytes = "bytes of " + QByteArray(file.source.c_str());
            if (&file == &GreetingFolder::playerProgram())
                bytes += QByteArray(PlayerBytes, 'p');
            writeFile(sources.filePath(shipped(file.source)), bytes);
        }
        // The page too, so that its writing is tried as well.
        writeFile(sources.filePath(QString::fromUtf8(GreetingPageTemplate.data())),
                  "<html><script>var kimboGreeting = {/*greeting files*/};</script></html>");
        folders.root = root.path();
        folders.greeting = root.filePath(QStringLiteral("greeting"));
        folders.outside = root.filePath(QStringLiteral("outside"));
        QDir().mkpath(folders.outside);
        for (const char* name : {"precious.txt", "song.ogg", "page.html", "font.ttf", "program"})
            writeFile(folders.out(QString::fromLatin1(name)), "outside: " + QByteArray(name));
        writeSong(folders.out(QStringLiteral("chosen.ogg")), "the chosen song");
    }
    QString sourceFolder() const override { return sources.path(); }

    void SetUp() override
    {
        MakerFixture::SetUp();
        dialogs.musicFile = folders.out(QStringLiteral("chosen.ogg"));
        click("BitBtn1");
    }

    void makeInto(const QString& folder, const QString& line)
    {
        click("BitBtn7");
        addLine(line);
        reported.clear();
        dialogs.folder = folder;
        click("MakeExe");
    }
    QString status() const { return control<StatusPanel>("StatusLine")->status(); }

    QTemporaryDir sources;
    QTemporaryDir root;
    Folders folders;
};

// The song the window has is named "chosen.ogg".
const QString SongName = QStringLiteral("chosen.ogg");

// Folders with links: the make goes through, writes only inside the folder and leaves each link
// replaced by the greeting's own file.
struct LinkCase
{
    const char* name;
    std::function<void(const Folders&)> prepare;
    // The folder picked in the dialog, relative to the root; the greeting folder when empty.
    QString picked;
};

class LinkedFolder : public HostileFolderFixture, public ::testing::WithParamInterface<LinkCase>
{
};

TEST_P(LinkedFolder, WritesOnlyInsideTheFolderAndReplacesTheLinks)
{
    QDir().mkpath(folders.greeting);
    GetParam().prepare(folders);
    const QMap<QString, QString> outsideBefore = snapshot(folders.outside);
    const QString picked =
        GetParam().picked.isEmpty() ? folders.greeting : QDir(root.path()).filePath(GetParam().picked);

    // The links stand under the greeting's names in a folder that holds no greeting yet: the
    // sender is asked before they are replaced, and says yes.
    dialogs.answers = {true};
    makeInto(picked, QStringLiteral("Happy birthday!"));

    EXPECT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    EXPECT_EQ(describe(snapshot(folders.outside)), describe(outsideBefore));
    const QStringList names{QStringLiteral("kimbo.script"),
                            shipped(GreetingFolder::playerProgram().target), fontName(),
                            pageName(), SongName};
    for (const QString& name : names) {
        const QFileInfo file(folders.in(name));
        EXPECT_TRUE(file.isFile() && !file.isSymLink()) << name.toStdString();
    }
    EXPECT_TRUE(readAll(folders.in(QStringLiteral("kimbo.script"))).contains("Happy birthday!"));
    EXPECT_EQ(readAll(folders.in(SongName)), songBytes("the chosen song"));
    EXPECT_TRUE(QFileInfo(folders.in(shipped(GreetingFolder::playerProgram().target))).isExecutable());
    // No work file is left behind.
    for (const QString& name : QDir(folders.greeting).entryList(QDir::Hidden | QDir::Files))
        EXPECT_FALSE(name.endsWith(QStringLiteral(".part"))) << name.toStdString();
}

const LinkCase kLinkCases[] = {
    {"LinksOfTheGreetingsNamesLeadingOut",
     [](const Folders& f) {
         f.link(QStringLiteral("kimbo.script"), f.out(QStringLiteral("precious.txt")));
         f.link(shipped(GreetingFolder::playerProgram().target), f.out(QStringLiteral("program")));
         f.link(fontName(), f.out(QStringLiteral("font.ttf")));
         f.link(pageName(), f.out(QStringLiteral("page.html")));
         f.link(SongName, f.out(QStringLiteral("song.ogg")));
     },
     {}},
    {"TheSongsNameLinkedToTheChosenSongItself",
     [](const Folders& f) { f.link(SongName, f.out(SongName)); }, {}},
    {"LinksLeadingToFilesNotThereYet",
     [](const Folders& f) {
         f.link(QStringLiteral("kimbo.script"), f.out(QStringLiteral("new.script")));
         f.link(shipped(GreetingFolder::playerProgram().target), f.out(QStringLiteral("new")));
     },
     {}},
    {"ALinkToAFolderUnderTheScriptsName",
     [](const Folders& f) { f.link(QStringLiteral("kimbo.script"), f.outside); }, {}},
    {"AFolderThatIsALinkIsTheFolderItNames",
     [](const Folders& f) {
         ASSERT_TRUE(QFile::link(f.greeting, QDir(f.root).filePath(QStringLiteral("picked"))));
         f.link(QStringLiteral("kimbo.script"), f.out(QStringLiteral("precious.txt")));
     },
     QStringLiteral("picked")},
};
INSTANTIATE_TEST_SUITE_P(Links, LinkedFolder, ::testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Folders where a make fails: the report names the file and the system's reason, the folder
// keeps the greeting it held (or stays empty), and nothing outside it changes.
struct FailingCase
{
    const char* name;
    // The folder is a small disk of this size; 0 for none.
    int diskKilobytes;
    // Whether a first make went through before, and what then happened to the folder.
    bool madeBefore;
    std::function<void(const Folders&, const SmallDisk*)> spoil;
    const char* reason;
};

class FailingFolder : public HostileFolderFixture,
                      public ::testing::WithParamInterface<FailingCase>
{
};

TEST_P(FailingFolder, KeepsTheEarlierGreetingWholeAndNamesTheFileAndTheReason)
{
    const FailingCase& c = GetParam();
    std::unique_ptr<SmallDisk> disk;
    if (c.diskKilobytes > 0) {
        disk = std::make_unique<SmallDisk>(folders.greeting, c.diskKilobytes);
        ASSERT_TRUE(disk->mounted()) << "no small disk of the test's own: " << disk->why()
                                     << " (the test runs in a mount namespace of its own)";
    }
    QDir().mkpath(folders.greeting);
    if (c.madeBefore) {
        makeInto(folders.greeting, QStringLiteral("The first greeting"));
        ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    }
    if (c.spoil)
        c.spoil(folders, disk.get());
    // Every file of the second make differs from the first's, so that no replaced file goes
    // unseen: another player and libraries, another song.
    for (const GreetingFolder::ShippedFile& file : GreetingFolder::shippedFiles()) {
        QFile source(sources.filePath(shipped(file.source)));
        ASSERT_TRUE(source.open(QIODevice::Append));
        source.write(" of the second make");
    }
    writeSong(folders.out(QStringLiteral("second.ogg")), "the second song");
    dialogs.musicFile = folders.out(QStringLiteral("second.ogg"));
    click("BitBtn1");
    const QMap<QString, QString> before = snapshot(folders.greeting);
    const QMap<QString, QString> outsideBefore = snapshot(folders.outside);

    makeInto(folders.greeting, QStringLiteral("The second greeting"));

    ASSERT_EQ(reported.size(), 1);
    const QString& report = reported.front();
    EXPECT_TRUE(report.contains(QString::fromLatin1(c.reason))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Unable to create file \"") + folders.greeting
                                + QLatin1Char('/')))
        << report.toStdString();
    EXPECT_TRUE(status().contains(QString::fromLatin1(c.reason))) << status().toStdString();
    EXPECT_EQ(describe(snapshot(folders.greeting)), describe(before));
    EXPECT_EQ(describe(snapshot(folders.outside)), describe(outsideBefore));
    if (c.madeBefore) {
        EXPECT_TRUE(
            readAll(folders.in(QStringLiteral("kimbo.script"))).contains("The first greeting"));
    }

    // "Pack" does not send the greeting this make did not make, and says why.
    dialogs.messages.clear();
    click("PackBtn");
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.front().contains(QStringLiteral("can't be packed")))
        << dialogs.messages.front().toStdString();
    EXPECT_TRUE(dialogs.messages.front().contains(QString::fromLatin1(c.reason)));
    EXPECT_FALSE(QFile::exists(folders.greeting + QStringLiteral(".tar.gz")));
}

const FailingCase kFailingCases[] = {
    {"AFolderInThePlayersPlace", 0, true,
     [](const Folders& f, const SmallDisk*) {
         const QString player = f.in(shipped(GreetingFolder::playerProgram().target));
         ASSERT_TRUE(QFile::remove(player));
         ASSERT_TRUE(QDir().mkpath(player));
     },
     "Is a directory"},
    {"AFullDiskForAFirstMake", 64, false, {}, "No space left on device"},
    {"AFullDiskForAMakeAgain", 2048, true,
     [](const Folders&, const SmallDisk* disk) { disk->fill(); }, "No space left on device"},
    {"AReadOnlyFolderWithAGreeting", 2048, true,
     [](const Folders&, const SmallDisk* disk) { disk->makeReadOnly(); },
     "Read-only file system"},
};
INSTANTIATE_TEST_SUITE_P(Failures, FailingFolder, ::testing::ValuesIn(kFailingCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
