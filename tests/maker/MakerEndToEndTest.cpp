// A greeting made by the maker in-process, then played by the built player under X.
#include "GreetingFolder.h"
#include "MakerFixture.h"
#include "MakerTestFiles.h"
#include "PlayerProcessFixture.h"
#include "TestSongs.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSpinBox>
#include <functional>
#include <set>
#include <string>

using namespace kimbo;
using namespace kimbo::test;

namespace {

// The player's text line, where the message lines appear under the bear.
const QRect TextLine(32, 232, 268, 38);
// The knob of the skin's television set, which closes the friendPlayer().
const QPoint Knob(329, 177);
constexpr int LineMs = 1000;
constexpr qint64 WaitMs = 15000;

// Run inside a mount namespace of its own, with the system's Qt 6, SDL2, SDL2_ttf, Vorbis and Ogg
// library files replaced by empty ones, then the program named by its arguments: a desktop that
// has none of them, as a friend's may not.
const char* const FriendsDesktop = R"(
set -e
hidden=0
for lib in $(find /usr/lib /lib -type f \( -name 'libQt6*.so*' -o -name 'libSDL2*.so*' \
             -o -name 'libvorbis.so*' -o -name 'libvorbisfile.so*' -o -name 'libogg.so*' \) 2>/dev/null); do
  mount --bind /dev/null "$lib"
  hidden=$((hidden + 1))
done
echo "hidden libraries: $hidden" >&2
exec "$@"
)";

// Run inside a mount namespace of its own, changed into the Debian root named by its first
// argument, with this machine's /tmp (the greeting, the X display's socket and authority), /dev
// and /proc, then the program named by the rest in the folder it was started in: a desktop of
// another Debian release, whose C library, X and font libraries are of its own age, and which has
// none of SDL2, Vorbis, Ogg and Qt.
#ifdef KIMBO_DESKTOP_ROOTS
const char* const OtherDebiansDesktop = R"(
set -e
root=$1
shift
mount --rbind /tmp "$root/tmp"
mount --rbind /dev "$root/dev"
mount -t proc proc "$root/proc"
unset FONTCONFIG_FILE FONTCONFIG_PATH LD_LIBRARY_PATH
exec chroot "$root" /bin/sh -c 'cd "$1" && shift && exec "$@"' sh "$PWD" "$@"
)";
#endif

class MakerEndToEnd : public PlayerProcessFixture<MakerFixture>
{
protected:
    // Makes a greeting with a lime text and a two-second song into `folder`.
    void makeGreeting(const QString& folder)
    {
        composeGreeting();
        dialogs.folder = folder;
        click("MakeExe");
        ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
    }
    // Sets the window up for a greeting with a lime text and a two-second song.
    void composeGreeting()
    {
        song = QDir(elsewhere.path()).filePath(QStringLiteral("our tune.ogg"));
        WriteTestSong(song.toStdString(), 2, 44100, 2.0);
        dialogs.musicFile = song;
        click("BitBtn1");
        dialogs.color = QColor(0, 255, 0);
        click("TexColor");
        control<QSpinBox>("TexSize")->setValue(16);
        control<QSpinBox>("StringSpeed")->setValue(LineMs);
        addLines({"Happy birthday!", "Hugs"});
    }

    // Starts the greeting's player the way the friend does, inside its folder; with a wrapper,
    // the wrapper's command line comes first and ends by starting the friendPlayer().
    void startPlayer(const QString& folder, const QStringList& wrapper = {})
    {
        startProgram(QDir(folder).filePath(QStringLiteral("KimboApp")), folder, wrapper);
    }
    void startProgram(const QString& program, const QString& folder,
                      const QStringList& wrapper = {})
    {
        audio = QDir(elsewhere.path()).filePath(QStringLiteral("audio.raw"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("disk"));
        env.insert(QStringLiteral("SDL_DISKAUDIOFILE"), audio);
        friendPlayer().setProcessEnvironment(env);
        friendPlayer().setWorkingDirectory(folder);
        if (wrapper.isEmpty())
            friendPlayer().start(program, {});
        else
            friendPlayer().start(wrapper.front(), wrapper.mid(1) << program);
        ASSERT_TRUE(friendPlayer().waitForStarted(5000));
    }

    // The greeting plays: its first line shows, its song reaches the sound output, and the knob
    // ends the friendPlayer().
    // `whileALineShows` runs once the first line shows, with the player still running.
    void expectItPlays(const std::function<void()>& whileALineShows = {})
    {
        int lime = 0;
        const bool shown = friendPlayer().waitWhileRunning(
            [&] {
                const QImage window = friendPlayer().window();
                lime = window.isNull() ? 0 : limePixels(window);
                if (lime > 50 && !keepShotAs.isEmpty())
                    window.save(keepShotAs);
                return lime > 50;
            },
            WaitMs);
        EXPECT_TRUE(shown) << "no line in the text line (" << lime << " lime pixels); "
                           << friendPlayer().story();
        ASSERT_EQ(friendPlayer().state(), QProcess::Running) << friendPlayer().story();
        if (whileALineShows)
            whileALineShows();

        const std::string pcm = DecodeTestSong(song.toStdString());
        ASSERT_FALSE(pcm.empty());
        std::string written;
        EXPECT_TRUE(friendPlayer().waitWhileRunning(
            [&] {
                written = ReadFileBytes(audio.toStdString());
                return written.find(pcm) != std::string::npos;
            },
            WaitMs))
            << written.size() << " bytes reached the output, the song has " << pcm.size() << "; "
            << friendPlayer().story();

        const QString id = friendPlayer().windowId();
        ASSERT_FALSE(id.isEmpty()) << friendPlayer().story();
        output(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QStringLiteral("--window"), id,
                QString::number(Knob.x()), QString::number(Knob.y()), QStringLiteral("click"),
                QStringLiteral("1")});
        ASSERT_TRUE(friendPlayer().waitForFinished(10000)) << "the knob did not close the player";
        EXPECT_EQ(friendPlayer().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(friendPlayer().exitCode(), 0) << friendPlayer().story();
    }

    static int limePixels(const QImage& window);

    // "Preview" with the built player, which the test then watches.
    void clickPreview()
    {
        dialogs.onStart = [this](const QString& program, const QString& folder) {
            auto started = std::make_unique<PlayerProcess>();
            preview = started.get();
            startProgram(program, folder);
            return started;
        };
        click("PreviewBtn");
    }
    // The player the test watches: the preview's once "Preview" started one, else its own.
    PlayerProcess& friendPlayer() { return preview ? *preview : player; }
    // The preview's player, which the window owns.
    PlayerProcess* preview = nullptr;

    QString song;
    QString audio;
    // Where the window is kept as a picture once its first line shows; nowhere when empty.
    QString keepShotAs;
};

// Pixels of the text line in the lime the greeting was made with.
int MakerEndToEnd::limePixels(const QImage& window)
{
    int count = 0;
    for (int y = TextLine.top(); y <= TextLine.bottom() && y < window.height(); ++y) {
        for (int x = TextLine.left(); x <= TextLine.right() && x < window.width(); ++x) {
            const QRgb p = window.pixel(x, y);
            count += qGreen(p) > 180 && qRed(p) < 100 && qBlue(p) < 100;
        }
    }
    return count;
}

TEST_F(MakerEndToEnd, AGreetingMadeHerePlaysInTheBuiltPlayer)
{
    makeGreeting(greeting.path());
    startPlayer(greeting.path());
    expectItPlays();
}

// The greeting folder, moved elsewhere, opens where the system has none of the libraries that
// the build needed: it carries them, and the player loads its own copies.
TEST_F(MakerEndToEnd, AMovedGreetingPlaysOnADesktopWithoutTheBuildsLibraries)
{
    if (QProcess::execute(QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("true")})
        != 0)
        GTEST_SKIP() << "this machine gives no private mount namespace (unshare -m)";
    makeGreeting(greeting.path());
    const QString moved = QDir(elsewhere.path()).filePath(QStringLiteral("for you"));
    ASSERT_TRUE(QDir().rename(greeting.path(), moved));

    startPlayer(moved,
                {QStringLiteral("unshare"), QStringLiteral("-m"), QStringLiteral("sh"),
                 QStringLiteral("-c"), QString::fromLatin1(FriendsDesktop), QStringLiteral("sh")});

    // The window maps, in the skin's outline.
    QString id;
    ASSERT_TRUE(
        friendPlayer().waitWhileRunning([&] { return !(id = friendPlayer().windowId()).isEmpty(); }, WaitMs))
        << friendPlayer().story();
    const QString shape =
        output(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id, QStringLiteral("-shape")});
    EXPECT_TRUE(shape.contains(QStringLiteral("Window shape extents:"))) << shape.toStdString();

    // Once a line shows, every library of the greeting's has been loaded (the font engine with
    // the first line), each from the greeting, and none from the system.
    const auto loadedFromTheGreeting = [&] {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(friendPlayer().processId()));
        ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
        const QStringList mapped = QString::fromLocal8Bit(maps.readAll()).split(QLatin1Char('\n'));
        std::set<std::string> carried;
        for (const QString& line : mapped) {
            // The path is the rest of the line from its first slash (it may hold blanks).
            const qsizetype slash = line.indexOf(QLatin1Char('/'));
            const QString path = slash < 0 ? QString() : line.mid(slash);
            const QString name = QFileInfo(path).fileName();
            EXPECT_FALSE(name.startsWith(QStringLiteral("libQt"))) << path.toStdString();
            for (const GreetingFolder::ShippedFile& file : GreetingFolder::shippedFiles()) {
                if (!file.executable && name == QString::fromStdString(file.target)) {
                    EXPECT_TRUE(path.startsWith(moved + QLatin1Char('/'))) << path.toStdString();
                    carried.insert(file.target);
                }
            }
        }
        std::set<std::string> linuxLibraries;
        for (const GreetingFolder::ShippedFile& file : GreetingFolder::shippedFiles()) {
            if (file.system == GreetingFolder::System::Linux && !file.executable)
                linuxLibraries.insert(file.target);
        }
        EXPECT_EQ(carried, linuxLibraries);
    };

    keepShotAs = QStringLiteral(KIMBO_BIN_DIR "/../friend-desktop.png");
    expectItPlays(loadedFromTheGreeting);
    friendPlayer().story(); // reads what the player said to its end
    EXPECT_TRUE(friendPlayer().said().contains(QStringLiteral("hidden libraries: ")))
        << friendPlayer().said().toStdString();
    EXPECT_FALSE(friendPlayer().said().contains(QStringLiteral("hidden libraries: 0\n")))
        << friendPlayer().said().toStdString();
}

struct DebianDesktop
{
    const char* suite;   // debootstrap's name of the release
    const char* release; // its name in test listings
};

class OtherDebianDesktop : public MakerEndToEnd, public ::testing::WithParamInterface<DebianDesktop>
{
};

// The greeting folder, moved elsewhere, opens on the oldest Debian desktop it is made for and on
// the newest: the player and its libraries ask nothing of the desktop's C library that glibc 2.31
// lacks, and nothing of its C++ runtime.
TEST_P(OtherDebianDesktop, AMovedGreetingPlays)
{
#ifndef KIMBO_DESKTOP_ROOTS
    GTEST_SKIP() << "this build's player needs this machine's runtime libraries";
#else
    if (QProcess::execute(QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("true")})
        != 0)
        GTEST_SKIP() << "this machine gives no private mount namespace (unshare -m)";
    ASSERT_TRUE(elsewhere.path().startsWith(QStringLiteral("/tmp/")))
        << "the desktop sees this machine's /tmp alone: " << elsewhere.path().toStdString();
    const QFileInfo root(QStringLiteral(KIMBO_DESKTOP_ROOTS "/") + QLatin1String(GetParam().suite));
    ASSERT_TRUE(QFileInfo(root.filePath() + QStringLiteral("/bin/sh")).exists())
        << "no Debian root " << root.filePath().toStdString()
        << " (the test desktop_roots makes it)";
    makeGreeting(greeting.path());
    const QString moved = QDir(elsewhere.path()).filePath(QStringLiteral("for you"));
    ASSERT_TRUE(QDir().rename(greeting.path(), moved));

    startPlayer(moved, {QStringLiteral("unshare"), QStringLiteral("-m"), QStringLiteral("sh"),
                        QStringLiteral("-c"), QString::fromLatin1(OtherDebiansDesktop),
                        QStringLiteral("sh"), root.canonicalFilePath()});
    QString id;
    ASSERT_TRUE(
        player.waitWhileRunning([&] { return !(id = player.windowId()).isEmpty(); }, WaitMs))
        << player.story();
    // The window is the player's, running in the other root.
    EXPECT_EQ(QFileInfo(QStringLiteral("/proc/%1/root").arg(player.processId())).symLinkTarget(),
              root.canonicalFilePath());
    const QString shape =
        output(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id, QStringLiteral("-shape")});
    EXPECT_TRUE(shape.contains(QStringLiteral("Window shape extents:"))) << shape.toStdString();

    keepShotAs = QStringLiteral(KIMBO_BIN_DIR "/../friend-desktop-%1.png")
                     .arg(QLatin1String(GetParam().suite));
    expectItPlays();
#endif
}

const DebianDesktop kDebianDesktops[] = {
    {"bullseye", "Debian11"},
    {"trixie", "Debian13"},
};
INSTANTIATE_TEST_SUITE_P(Releases, OtherDebianDesktop, ::testing::ValuesIn(kDebianDesktops),
                         [](const auto& info) { return std::string(info.param.release); });

// "Preview" starts the real player of a greeting made on the spot: its shaped window maps, the
// greeting plays, and its folder goes once the player has ended.
TEST_F(MakerEndToEnd, PreviewPlaysTheGreetingAndItsFolderGoesWhenItsPlayerEnds)
{
    composeGreeting();
    clickPreview();
    ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
    ASSERT_EQ(dialogs.started.size(), 1);
    ASSERT_NE(preview, nullptr);
    const QString folder = form->previewFolder();
    EXPECT_EQ(dialogs.started.front().second, folder);
    EXPECT_FALSE(dialogs.asked.contains("folder"));
    EXPECT_TRUE(dialogs.opened.isEmpty());

    QString id;
    ASSERT_TRUE(friendPlayer().waitWhileRunning(
        [&] { return !(id = friendPlayer().windowId()).isEmpty(); }, WaitMs))
        << friendPlayer().story();
    const QString shape =
        output(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id, QStringLiteral("-shape")});
    EXPECT_TRUE(shape.contains(QStringLiteral("Window shape extents:"))) << shape.toStdString();
    // While it plays, its song and its script are there to be read again.
    EXPECT_TRUE(QFileInfo(folder).isDir());
    expectItPlays(); // ends at the knob
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// The maker's window closing while the preview plays ends the player first, then removes its
// folder: the player never finds its folder gone.
TEST_F(MakerEndToEnd, ClosingTheMakerEndsThePreviewsPlayerThenRemovesItsFolder)
{
    composeGreeting();
    clickPreview();
    ASSERT_NE(preview, nullptr);
    const QString folder = form->previewFolder();
    ASSERT_TRUE(preview->waitWhileRunning([&] { return !preview->windowId().isEmpty(); }, WaitMs))
        << preview->story();
    const qint64 pid = preview->processId();

    form.reset();
    preview = nullptr;
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid))) << "the player runs on";
}

class PackedGreeting : public MakerEndToEnd, public ::testing::WithParamInterface<UnpackCase>
{
};

// A packed greeting, unpacked by the friend's own tools elsewhere, plays.
TEST_P(PackedGreeting, UnpackedByTheDesktopsToolsPlays)
{
    const QString folder = QDir(elsewhere.path()).filePath(QStringLiteral("For Anna"));
    ASSERT_TRUE(QDir().mkpath(folder));
    makeGreeting(folder);
    click("PackBtn");
    ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();

    const QString unpacked = QDir(elsewhere.path()).filePath(QStringLiteral("unpacked"));
    ASSERT_TRUE(QDir().mkpath(unpacked));
    ASSERT_EQ(QProcess::execute(QString::fromLatin1(GetParam().program),
                                GetParam().argumentsFor(
                                    folder + QString::fromLatin1(GetParam().archive), unpacked)),
              0);
    ASSERT_TRUE(QDir(folder).removeRecursively()); // nothing of the original is left to use

    startPlayer(QDir(unpacked).filePath(QStringLiteral("For Anna")));
    expectItPlays();
}

const UnpackCase kUnpackCases[] = {
    {"TarGzByTar", ".tar.gz", "tar", {"-xzf", "%A", "-C", "%D"}},
    {"ZipByUnzip", ".zip", "unzip", {"-q", "%A", "-d", "%D"}},
};
INSTANTIATE_TEST_SUITE_P(Archives, PackedGreeting, ::testing::ValuesIn(kUnpackCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
