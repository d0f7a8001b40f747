// The built KimboMaker under X, asked to end by the desktop (SIGTERM, SIGINT) while its preview
// plays: it ends its preview's player, then removes the preview's folder, and ends itself. A
// folder an earlier run left behind goes when the maker starts.
#include "CommandOutput.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>

using kimbo::test::output;

namespace {

// Runs the real program as a child process and works it only from outside: xdotool finds its
// window and sends clicks and keys, and /proc shows which process runs from a preview folder. Each
// test calls startMaker first, because it fills the window id that clickAt needs. TMPDIR points
// the maker at the fixture's own folder, so previewFolders and playerPid see this run's previews
// and no others.
constexpr int WaitMs = 30000;

class MakerSignalEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X display (make test runs the tests under xvfb-run)";
        ASSERT_TRUE(temporary.isValid());
    }
    void TearDown() override
    {
        // SIGKILL gives the maker no chance to end its player, so the player is looked for
        // separately once the maker is gone.
        if (maker.state() != QProcess::NotRunning) {
            maker.kill();
            maker.waitForFinished();
        }
        // The test for 0 matters: kill with pid 0 would signal the test's own process group.
        if (const qint64 pid = playerPid())
            ::kill(pid_t(pid), SIGKILL);
    }

    // The maker, with the preview folders in a temporary folder of the test's own.
    void startMaker()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), temporary.path());
        // Set explicitly, so that a platform inherited from the test run cannot keep the window
        // away from the X display xdotool searches.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
        maker.setProcessEnvironment(env);
        maker.setProcessChannelMode(QProcess::ForwardedChannels);
        maker.start(QStringLiteral(KIMBO_BIN_DIR "/KimboMaker"), {});
        ASSERT_TRUE(maker.waitForStarted());
        // The condition also stores the id it finds: window stays empty until a visible window of
        // the maker exists.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !(window = windowOf(maker.processId())).isEmpty(); },
                                    WaitMs))
            << "the maker's window never showed";
    }
    static QString windowOf(qint64 pid)
    {
        // xdotool prints one id per line; the first is taken, and no match gives an empty string.
        return output(QStringLiteral("xdotool"), {QStringLiteral("search"),
                                                  QStringLiteral("--onlyvisible"),
                                                  QStringLiteral("--pid"), QString::number(pid)})
            .section(QLatin1Char('\n'), 0, 0);
    }
    // A click at a place of the maker's window, as the user clicks.
    void clickAt(int x, int y)
    {
        output(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
                QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
        // xdotool returns once the click is sent, so the maker gets a moment to act on it before
        // the next step.
        QTest::qWait(200);
    }
    QStringList previewFolders() const
    {
        return QDir(temporary.path())
            .entryList({QStringLiteral("kimbo-preview-*")}, QDir::Dirs | QDir::Hidden);
    }
    // The player started from a preview folder, or 0.
    qint64 playerPid() const
    {
        // The exe links in /proc hold resolved paths, hence canonicalPath. The closing slash keeps
        // a folder "/tmp/a1" from matching a program in "/tmp/a12".
        const QString inside = QDir(temporary.path()).canonicalPath() + QLatin1Char('/');
        for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            // Entries that are no process, such as "sys", have no exe link; their empty target
            // fails the prefix test.
            const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
            if (exe.startsWith(inside) && exe.endsWith(QStringLiteral("/KimboApp")))
                return pid.toLongLong();
        }
        return 0;
    }

    QTemporaryDir temporary;
    QProcess maker;
    QString window;
};

class AskedToEnd : public MakerSignalEndToEnd, public ::testing::WithParamInterface<int>
{
};

TEST_P(AskedToEnd, EndsThePreviewsPlayerThenRemovesItsFolder)
{
    startMaker();
    // A line typed and added, then "Preview" (the places of the window's design).
    clickAt(164, 194);
    output(QStringLiteral("xdotool"),
           {QStringLiteral("type"), QStringLiteral("--window"), window, QStringLiteral("Hello")});
    clickAt(360, 194);
    clickAt(456, 194);
    qint64 player = 0;
    // Waits for the player's window as well as its process, so the signal comes while the preview
    // is really up.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (player = playerPid()) != 0 && !windowOf(player).isEmpty(); }, WaitMs))
        << "no preview played; folders: " << previewFolders().join(' ').toStdString();
    ASSERT_EQ(previewFolders().size(), 1);

    ASSERT_EQ(::kill(pid_t(maker.processId()), GetParam()), 0);
    ASSERT_TRUE(maker.waitForFinished(WaitMs)) << "the maker did not end";
    // QProcess reports CrashExit for a process a signal killed, so NormalExit shows that the maker
    // caught the signal and left by itself.
    EXPECT_EQ(maker.exitStatus(), QProcess::NormalExit);
    // Looked up by pid, since playerPid goes by the exe link, which Linux marks " (deleted)" once
    // the program file is removed.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(player)))
        << "the preview's player runs on";
    EXPECT_TRUE(previewFolders().isEmpty()) << previewFolders().join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Signals, AskedToEnd, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) {
                             return std::string(info.param == SIGTERM ? "Term" : "Int");
                         });

TEST_F(MakerSignalEndToEnd, APreviewFolderAnEarlierRunLeftGoesWhenTheMakerStarts)
{
    const QString left = QDir(temporary.path()).filePath(QStringLiteral("kimbo-preview-left"));
    ASSERT_TRUE(QDir().mkpath(left));
    // An hour back in local time, as touch -t reads it: at 14:30:05 the time part is "1330.05". It
    // is set after mkpath, which stamps the folder with the present.
    const QString when = QDateTime::currentDateTime().addSecs(-3600).toString(
        QStringLiteral("yyyyMMddhhmm.ss"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("touch"), {QStringLiteral("-t"), when, left}), 0);
    startMaker();
    // No wait is needed: startMaker returns once the window shows, and the folder has to be gone
    // by then.
    EXPECT_FALSE(QFileInfo::exists(left));
}

} // namespace
