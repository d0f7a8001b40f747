// A greeting made by the maker in-process, then played by the built player under X.
#include "GreetingFolder.h"
#include "MakerFixture.h"
#include "MakerTestFiles.h"
#include "TestSongs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <set>
#include <string>

using namespace kimbo;
using namespace kimbo::test;

namespace {

// The player's text line, where the message lines appear under the bear.
const QRect TextLine(32, 232, 268, 38);
// The knob of the skin's television set, which closes the player.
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

class MakerEndToEnd : public MakerFixture
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X display (make test runs the tests under xvfb-run)";
        // Without the player there is nothing to test end to end: that is a failure, not a
        // reason to pass quietly.
        ASSERT_TRUE(QFileInfo(sourceFolder() + QStringLiteral("/KimboApp")).isExecutable())
            << "no player KimboApp in " << sourceFolder().toStdString();
        MakerFixture::SetUp();
    }
    void TearDown() override
    {
        if (player.state() != QProcess::NotRunning) {
            player.kill();
            player.waitForFinished(5000);
        }
        MakerFixture::TearDown();
    }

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
    // the wrapper's command line comes first and ends by starting the player.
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
        player.setProcessEnvironment(env);
        player.setWorkingDirectory(folder);
        if (wrapper.isEmpty())
            player.start(program, {});
        else
            player.start(wrapper.front(), wrapper.mid(1) << program);
        ASSERT_TRUE(player.waitForStarted(5000));
    }

    // What the player said so far, and how it ended when it did.
    std::string playerStory()
    {
        said += QString::fromLocal8Bit(player.readAllStandardError());
        std::string story = "the player said: " + said.toStdString();
        if (player.state() == QProcess::NotRunning)
            story += "; it ended with status " + std::to_string(player.exitCode());
        return story;
    }

    // Waits until `done` holds, the player ends, or the deadline passes.
    bool waitWhilePlaying(const std::function<bool()>& done)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < WaitMs) {
            if (done())
                return true;
            if (player.state() == QProcess::NotRunning || player.waitForFinished(100))
                return done();
        }
        return false;
    }

    // The player's window as X shows it, or a null picture while it has none.
    QImage playerWindow()
    {
        const QString id = windowId();
        if (id.isEmpty())
            return {};
        const QString shot = QDir(elsewhere.path()).filePath(QStringLiteral("player.png"));
        output(QStringLiteral("import"), {QStringLiteral("-window"), id, shot});
        return QImage(shot).convertToFormat(QImage::Format_RGB32);
    }
    QString windowId()
    {
        return output(QStringLiteral("xdotool"),
                      {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                       QStringLiteral("--pid"), QString::number(player.processId())})
            .section(QLatin1Char('\n'), 0, 0)
            .trimmed();
    }

    // The greeting plays: its first line shows, its song reaches the sound output, and the knob
    // ends the player.
    // `whileALineShows` runs once the first line shows, with the player still running.
    void expectItPlays(const std::function<void()>& whileALineShows = {})
    {
        int lime = 0;
        const bool shown = waitWhilePlaying([&] {
            const QImage window = playerWindow();
            lime = window.isNull() ? 0 : limePixels(window);
            if (lime > 50 && !keepShotAs.isEmpty())
                window.save(keepShotAs);
            return lime > 50;
        });
        EXPECT_TRUE(shown) << "no line in the text line (" << lime << " lime pixels); "
                           << playerStory();
        ASSERT_EQ(player.state(), QProcess::Running) << playerStory();
        if (whileALineShows)
            whileALineShows();

        const std::string pcm = DecodeTestSong(song.toStdString());
        ASSERT_FALSE(pcm.empty());
        std::string written;
        EXPECT_TRUE(waitWhilePlaying([&] {
            written = ReadFileBytes(audio.toStdString());
            return written.find(pcm) != std::string::npos;
        })) << written.size()
            << " bytes reached the output, the song has " << pcm.size() << "; " << playerStory();

        const QString id = windowId();
        ASSERT_FALSE(id.isEmpty()) << playerStory();
        output(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QStringLiteral("--window"), id,
                QString::number(Knob.x()), QString::number(Knob.y()), QStringLiteral("click"),
                QStringLiteral("1")});
        ASSERT_TRUE(player.waitForFinished(10000)) << "the knob did not close the player";
        EXPECT_EQ(player.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(player.exitCode(), 0) << playerStory();
    }

    static int limePixels(const QImage& window);

    QTemporaryDir greeting;
    QTemporaryDir elsewhere;
    QString song;
    QString audio;
    QString said;
    // Where the window is kept as a picture once its first line shows; nowhere when empty.
    QString keepShotAs;
    QProcess player;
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

    startPlayer(moved, {QStringLiteral("unshare"), QStringLiteral("-m"), QStringLiteral("sh"),
                        QStringLiteral("-c"), QString::fromLatin1(FriendsDesktop),
                        QStringLiteral("sh")});

    // The window maps, in the skin's outline.
    QString id;
    ASSERT_TRUE(waitWhilePlaying([&] { return !(id = windowId()).isEmpty(); })) << playerStory();
    const QString shape =
        output(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id, QStringLiteral("-shape")});
    EXPECT_TRUE(shape.contains(QStringLiteral("Window shape extents:"))) << shape.toStdString();

    // Once a line shows, every library of the greeting's has been loaded (the font engine with
    // the first line), each from the greeting, and none from the system.
    const auto loadedFromTheGreeting = [&] {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(player.processId()));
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
    playerStory();
    EXPECT_TRUE(said.contains(QStringLiteral("hidden libraries: "))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("hidden libraries: 0\n"))) << said.toStdString();
}

// "Preview" starts the real player of a greeting made on the spot: its shaped window maps, the
// greeting plays, and the folder goes when the maker does.
TEST_F(MakerEndToEnd, PreviewPlaysTheGreetingAndTheMakersEndRemovesItsFolder)
{
    composeGreeting();
    dialogs.onStart = [this](const QString& program, const QString& folder) {
        startProgram(program, folder);
        return player.state() == QProcess::Running;
    };
    click("PreviewBtn");
    ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
    ASSERT_EQ(dialogs.started.size(), 1);
    const QString folder = form->previewFolder();
    EXPECT_EQ(dialogs.started.front().second, folder);
    EXPECT_FALSE(dialogs.asked.contains("folder"));
    EXPECT_TRUE(dialogs.opened.isEmpty());

    QString id;
    ASSERT_TRUE(waitWhilePlaying([&] { return !(id = windowId()).isEmpty(); })) << playerStory();
    const QString shape =
        output(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id, QStringLiteral("-shape")});
    EXPECT_TRUE(shape.contains(QStringLiteral("Window shape extents:"))) << shape.toStdString();
    expectItPlays();

    ASSERT_TRUE(QFileInfo(folder).isDir());
    form.reset();
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// One row per archive and the desktop tool that unpacks it.
struct UnpackCase
{
    const char* name;
    const char* archive;
    const char* program;
    QStringList arguments; // %A is the archive, %D the folder it unpacks into
    friend void PrintTo(const UnpackCase& c, std::ostream* out) { *out << c.name; }
};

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
    QStringList arguments;
    for (const QString& argument : GetParam().arguments) {
        arguments << (argument == "%A"   ? folder + QString::fromLatin1(GetParam().archive)
                      : argument == "%D" ? unpacked
                                         : argument);
    }
    ASSERT_EQ(QProcess::execute(QString::fromLatin1(GetParam().program), arguments), 0);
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
