// The built KimboApp in a greeting folder of its own, under X: shape, pictures, song and exit.
#include "HostileGreetings.h"
#include "OpenWatch.h"
#include "TestSongs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

constexpr int TickMs = 1500;

// Runs a command to its end and gives its standard output.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(20000))
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QImage screenshot(const QString& path)
{
    run("import", {"-window", "root", path});
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

// The skin with one frame of a sheet drawn into the bear's place, as the window draws it.
QImage expectedWindow(const QImage& sheet, int frames, int frame)
{
    QImage picture(":/kimbo/player/skin.png");
    picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = sheet.width() / frames;
    QPainter(&picture).drawImage(QPoint(8, 16), sheet, QRect((frame - 1) * w, 0, w, sheet.height()));
    return picture.convertToFormat(QImage::Format_RGB32);
}

// Mean difference per channel over the bear's place above the text line.
double bearDifference(const QImage& window, const QImage& expected)
{
    double sum = 0;
    int count = 0;
    for (int y = 16; y < 228; y += 2) {
        for (int x = 8; x < 308; x += 2) {
            const QRgb a = window.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b))
                + std::abs(qBlue(a) - qBlue(b));
            count += 3;
        }
    }
    return sum / count;
}

// The smallest difference to any frame of the sheet: small when one of them is showing.
double bestFrameDifference(const QImage& window, const QString& sheetPath, int frames)
{
    const QImage sheet(sheetPath);
    double best = 1e9;
    for (int frame = 1; frame <= frames; ++frame)
        best = std::min(best, bearDifference(window, expectedWindow(sheet, frames, frame)));
    return best;
}

// Pixels of the text line in pure green, the colour the script asks for.
int greenTextPixels(const QImage& window)
{
    int count = 0;
    for (int y = 232; y < 270; ++y) {
        for (int x = 32; x < 300; ++x) {
            const QRgb p = window.pixel(x, y);
            count += qGreen(p) > 180 && qRed(p) < 100 && qBlue(p) < 100;
        }
    }
    return count;
}

class KimboAppEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X display (make test runs the tests under xvfb-run)";
        ASSERT_TRUE(greeting.isValid() && elsewhere.isValid());
        const QDir bin(KIMBO_BIN_DIR);
        for (const char* name : {"KimboApp", "libvorbisfile.so.3", "libvorbis.so.0", "libogg.so.0"})
            ASSERT_TRUE(QFile::copy(bin.filePath(name), file(name))) << name;
        QFile(file("KimboApp")).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        kimbo::test::WriteTestSong(file("tune.ogg").toStdString(), 2, 44100, 2.0);
        QFile script(file("kimbo.script"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<KimboApp><setup>"
                     "<Font>DejaVu Sans</Font><FontSize>14</FontSize><Bold>-1</Bold>"
                     "<FontColor>clLime</FontColor><Timer>"
                     + QByteArray::number(TickMs)
                     + "</Timer><Song>tune.ogg</Song><Repeat>0</Repeat></setup><strings>"
                       "<line0>Happy birthday!</line0><line1>Hugs &amp; kisses</line1>"
                       "</strings></KimboApp>\r\n");
    }

    void TearDown() override
    {
        if (player.state() != QProcess::NotRunning) {
            player.kill();
            player.waitForFinished(5000);
        }
    }

    QString file(const QString& name) const { return QDir(greeting.path()).filePath(name); }

    // Takes screenshots of the window's place until `seen` holds for one, for up to 4 ticks.
    template<typename Predicate> bool shotUntil(const QRect& place, QImage& shot, Predicate seen)
    {
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 4 * TickMs) {
            shot = screenshot(file("shot.png")).copy(place);
            if (seen(shot))
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    // The player's visible top-level window, or empty while it has none.
    QString windowId()
    {
        return run("xdotool", {"search", "--onlyvisible", "--pid",
                               QString::number(player.processId())})
            .section('\n', 0, 0)
            .trimmed();
    }

    // Starts the program under X with the given sound driver, from the other folder.
    void startPlayer(const QString& soundDriver)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("SDL_AUDIODRIVER", soundDriver);
        player.setProcessEnvironment(env);
        player.setWorkingDirectory(elsewhere.path());
        player.start(file("KimboApp"), {});
        ASSERT_TRUE(player.waitForStarted(5000));
    }

    // Waits up to `ms` for a visible window of the player `width` pixels wide.
    QString waitForWindow(int width, int ms)
    {
        for (QElapsedTimer wait; !wait.isValid() || wait.elapsed() < ms; QThread::msleep(50)) {
            if (!wait.isValid())
                wait.start();
            for (const QString& id : visibleWindows()) {
                if (run("xwininfo", {"-id", id}).contains(QString("Width: %1\n").arg(width)))
                    return id;
            }
        }
        return {};
    }

    QStringList visibleWindows()
    {
        return run("xdotool", {"search", "--onlyvisible", "--pid",
                               QString::number(player.processId())})
            .split('\n', Qt::SkipEmptyParts);
    }

    // A click on the knob ends the program well.
    void clickKnobAndExpectTheEnd(const QString& id)
    {
        run("xdotool", {"mousemove", "--window", id, "329", "177", "click", "1"});
        ASSERT_TRUE(player.waitForFinished(10000)) << "the knob did not end the program";
        EXPECT_EQ(player.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(player.exitCode(), 0);
    }

    QTemporaryDir greeting;
    QTemporaryDir elsewhere; // the current folder: the greeting must not depend on it
    QProcess player;
};

} // namespace

TEST_F(KimboAppEndToEnd, GreetingPlaysInItsShapedWindowAndTheKnobEndsIt)
{
    const QString audio = QDir(elsewhere.path()).filePath("audio.raw");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("SDL_AUDIODRIVER", "disk");
    env.insert("SDL_DISKAUDIOFILE", audio);
    player.setProcessEnvironment(env);
    player.setWorkingDirectory(elsewhere.path());
    QElapsedTimer sinceStart;
    sinceStart.start();
    player.start(file("KimboApp"), {});
    ASSERT_TRUE(player.waitForStarted(5000));

    QString id;
    while (id.isEmpty() && sinceStart.elapsed() < 15000) {
        QThread::msleep(20);
        id = windowId();
    }
    ASSERT_FALSE(id.isEmpty()) << "the window never mapped: "
                               << player.readAllStandardError().toStdString()
                               << run("xwininfo", {"-root", "-tree"}).toStdString()
                               << " state " << player.state();
    const QImage beforeTick = screenshot(file("before.png"));

    // Borderless, centred, in the outline of the skin.
    const QString info = run("xwininfo", {"-id", id, "-shape"});
    EXPECT_TRUE(info.contains("Width: 375")) << info.toStdString();
    EXPECT_TRUE(info.contains("Height: 284")) << info.toStdString();
    EXPECT_TRUE(info.contains("Window shape extents:")) << info.toStdString();
    const int left = info.section("Absolute upper-left X:", 1).section('\n', 0, 0).toInt();
    const int top = info.section("Absolute upper-left Y:", 1).section('\n', 0, 0).toInt();
    EXPECT_EQ(left, (beforeTick.width() - 375) / 2);
    EXPECT_EQ(top, (beforeTick.height() - 284) / 2);
    const QRect place(left, top, 375, 284);

    const QImage first = beforeTick.copy(place);
    EXPECT_LT(bestFrameDifference(first, ":/kimbo/player/bear.png", 5), 6.0);
    if (sinceStart.elapsed() < TickMs) {
        EXPECT_EQ(greenTextPixels(first), 0);
    }

    // The first line comes one tick after start-up, the hug one tick after the last line.
    QImage line = first;
    EXPECT_TRUE(shotUntil(place, line, [](const QImage& w) { return greenTextPixels(w) > 50; }))
        << "no line after " << sinceStart.elapsed() << " ms";
    EXPECT_LT(bestFrameDifference(line, ":/kimbo/player/bear.png", 5), 6.0);

    QImage hug = line;
    EXPECT_TRUE(shotUntil(place, hug, [](const QImage& w) {
        return bestFrameDifference(w, ":/kimbo/player/KimboHug.png", 3) < 6.0;
    })) << "no hug after " << sinceStart.elapsed() << " ms";
    hug.save(QDir(KIMBO_BIN_DIR).filePath("../player-hug.png"));
    EXPECT_GE(sinceStart.elapsed(), 3 * TickMs);
    EXPECT_GT(bestFrameDifference(hug, ":/kimbo/player/bear.png", 5), 10.0);
    EXPECT_GT(greenTextPixels(hug), 50);

    // The song went to the sound output whole, from the greeting folder.
    const std::string pcm = kimbo::test::DecodeTestSong(file("tune.ogg").toStdString());
    ASSERT_FALSE(pcm.empty());
    std::string written;
    for (QElapsedTimer wait; written.find(pcm) == std::string::npos;) {
        if (!wait.isValid())
            wait.start();
        if (wait.elapsed() > 10000)
            break;
        QThread::msleep(100);
        written = kimbo::test::ReadFileBytes(audio.toStdString());
    }
    EXPECT_NE(written.find(pcm), std::string::npos)
        << "audio file of " << written.size() << " bytes, song of " << pcm.size();

    run("xdotool", {"mousemove", "--window", id, "329", "177", "click", "1"});
    ASSERT_TRUE(player.waitForFinished(10000)) << "the knob did not end the program";
    EXPECT_EQ(player.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(player.exitCode(), 0);
}

TEST_F(KimboAppEndToEnd, WithoutASoundDeviceTheErrorShowsOnceAndTheHugStillComes)
{
    // Short ticks: the lines are over while the report is still being read.
    const std::string script = kimbo::test::ReadFileBytes(file("kimbo.script").toStdString());
    kimbo::test::WriteFileBytes(file("kimbo.script").toStdString(),
                                QString::fromStdString(script)
                                    .replace(QString("<Timer>%1<").arg(TickMs), "<Timer>200<")
                                    .toStdString());
    startPlayer("nosuchdriver");
    // The standard report comes first, as a message box of its own.
    QStringList boxes;
    for (QElapsedTimer wait; boxes.isEmpty() && (!wait.isValid() || wait.elapsed() < 15000);) {
        if (!wait.isValid())
            wait.start();
        QThread::msleep(50);
        boxes = visibleWindows();
    }
    ASSERT_EQ(boxes.size(), 1) << player.readAllStandardError().toStdString();
    EXPECT_FALSE(run("xwininfo", {"-id", boxes[0]}).contains("Width: 375\n"));
    QThread::msleep(1000);
    run("xdotool", {"windowfocus", "--sync", boxes[0], "key", "Return"});

    const QString id = waitForWindow(375, 10000);
    ASSERT_FALSE(id.isEmpty()) << "the window never mapped after the report";
    const QString info = run("xwininfo", {"-id", id});
    const QRect place(info.section("Absolute upper-left X:", 1).section('\n', 0, 0).toInt(),
                      info.section("Absolute upper-left Y:", 1).section('\n', 0, 0).toInt(), 375,
                      284);
    QImage hug;
    EXPECT_TRUE(shotUntil(place, hug, [](const QImage& w) {
        return bestFrameDifference(w, ":/kimbo/player/KimboHug.png", 3) < 6.0;
    })) << "no hug without sound";
    EXPECT_GT(greenTextPixels(hug), 50);
    EXPECT_EQ(visibleWindows(), QStringList{id}) << "the error was shown again";
    clickKnobAndExpectTheEnd(id);
}

TEST_F(KimboAppEndToEnd, TerminationRequestEndsTheProgramWhileTheSongPlays)
{
    startPlayer("dummy");
    ASSERT_FALSE(waitForWindow(375, 10000).isEmpty()) << "the window never mapped";
    QThread::msleep(300); // the song is playing by now
    player.terminate();
    ASSERT_TRUE(player.waitForFinished(5000)) << "SIGTERM did not end the program";
}

// Hostile greetings in the real program: it maps its window, opens nothing outside its folder
// and ends at the knob.
class HostileAppEndToEnd : public KimboAppEndToEnd,
                           public ::testing::WithParamInterface<std::string>
{
};

TEST_P(HostileAppEndToEnd, MapsItsWindowAndEndsAtTheKnob)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const HostileFolders folders{greeting.path().toStdString(), outside.path().toStdString()};
    makeOutside(folders);
    QFile::remove(file("kimbo.script"));
    for (const HostileGreeting& hostile : hostileGreetings()) {
        if (hostile.name == GetParam())
            hostile.make(folders);
    }
    OpenWatch watch(folders.outside);
    startPlayer("dummy");
    // A hang guard, not a speed test: generous for a machine busy with other tests.
    const QString id = waitForWindow(375, 30000);
    ASSERT_FALSE(id.isEmpty()) << "the window never mapped ("
                               << (player.state() == QProcess::NotRunning
                                       ? "the player ended with " + std::to_string(player.exitCode())
                                       : std::string("the player still runs"))
                               << "): " << player.readAllStandardError().toStdString();
    QThread::msleep(TickMs + 200); // the first line is drawn
    clickKnobAndExpectTheEnd(id);
    EXPECT_EQ(watch.Opened(), "") << "the player opened files outside its folder";
}

INSTANTIATE_TEST_SUITE_P(Corpus, HostileAppEndToEnd,
                         ::testing::Values("SongFollowedByAGigabyteOfZeros", "SongIsAFifo",
                                           "SongLinksOutOfTheFolder", "SongLinksToDevZero",
                                           "LineOfAMegabyte", "LargestFontSize"),
                         [](const auto& info) { return info.param; });
