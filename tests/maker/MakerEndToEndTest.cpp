// A greeting made by the maker in-process, then played by the built player under X.
#include "MakerFixture.h"
#include "TestSongs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QThread>

using namespace kimbo;
using namespace kimbo::test;

namespace {

// The player's text line, where the message lines appear under the bear.
const QRect TextLine(32, 232, 268, 38);
// The knob of the skin's television set, which closes the player.
const QPoint Knob(329, 177);
constexpr int LineMs = 1000;
constexpr qint64 WaitMs = 15000;

// Standard output of a finished command; empty when it did not finish.
QString output(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(20000) ? QString::fromLocal8Bit(process.readAllStandardOutput())
                                          : QString();
}

class MakerEndToEnd : public MakerFixture
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X display (make test runs the tests under xvfb-run)";
        if (!QFile::exists(sourceFolder() + QStringLiteral("/KimboApp")))
            GTEST_SKIP() << "the player is not built";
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

    QTemporaryDir greeting;
    QTemporaryDir elsewhere;
    QProcess player;
};

// Pixels of the text line in the lime the greeting was made with.
int limePixels(const QImage& window)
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
    const QString song = QDir(elsewhere.path()).filePath(QStringLiteral("our tune.ogg"));
    WriteTestSong(song.toStdString(), 2, 44100, 2.0);
    dialogs.musicFile = song;
    click("BitBtn1");
    dialogs.color = QColor(0, 255, 0);
    click("TexColor");
    control<QSpinBox>("TexSize")->setValue(16);
    control<QSpinBox>("StringSpeed")->setValue(LineMs);
    addLines({"Happy birthday!", "Hugs"});
    dialogs.folder = greeting.path();
    click("MakeExe");
    ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();

    const QString audio = QDir(elsewhere.path()).filePath(QStringLiteral("audio.raw"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("disk"));
    env.insert(QStringLiteral("SDL_DISKAUDIOFILE"), audio);
    player.setProcessEnvironment(env);
    // The friend starts the player inside the greeting folder.
    player.setWorkingDirectory(greeting.path());
    player.start(QDir(greeting.path()).filePath(QStringLiteral("KimboApp")), {});
    ASSERT_TRUE(player.waitForStarted(5000));

    // The first line appears.
    QElapsedTimer waited;
    waited.start();
    int lime = 0;
    while (lime <= 50 && waited.elapsed() < WaitMs) {
        QThread::msleep(100);
        const QImage window = playerWindow();
        lime = window.isNull() ? 0 : limePixels(window);
    }
    EXPECT_GT(lime, 50) << "no line in the text line; the player said: "
                        << player.readAllStandardError().toStdString();

    // The song, copied into the greeting, reaches the sound output.
    const std::string pcm = DecodeTestSong(song.toStdString());
    ASSERT_FALSE(pcm.empty());
    std::string written;
    waited.restart();
    while (written.find(pcm) == std::string::npos && waited.elapsed() < WaitMs) {
        QThread::msleep(100);
        written = ReadFileBytes(audio.toStdString());
    }
    EXPECT_NE(written.find(pcm), std::string::npos)
        << written.size() << " bytes reached the output, the song has " << pcm.size();

    // The knob closes the player.
    const QString id = windowId();
    ASSERT_FALSE(id.isEmpty());
    output(QStringLiteral("xdotool"),
           {QStringLiteral("mousemove"), QStringLiteral("--window"), id,
            QString::number(Knob.x()), QString::number(Knob.y()), QStringLiteral("click"),
            QStringLiteral("1")});
    ASSERT_TRUE(player.waitForFinished(10000)) << "the knob did not close the player";
    EXPECT_EQ(player.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(player.exitCode(), 0);
}

} // namespace
