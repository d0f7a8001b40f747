// "Preview": the greeting made into a folder of its own and its player started there, with no
// question asked; the folder goes with the next preview and with the window.
#include "EndOnSignal.h"
#include "GreetingFolder.h"
#include "MakerFixture.h"
#include "MakerTestFiles.h"
#include "MakerTestSongs.h"
#include "greeting/PreviewRun.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSpinBox>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <csignal>

using namespace kimbo;
using namespace kimbo::test;

namespace {

class PreviewTest : public MakerFixture
{
protected:
    // Beside the "maker": a player and libraries whose bytes name them.
    PreviewTest()
    {
        for (const GreetingFolder::ShippedFile& file : GreetingFolder::shippedFiles())
            writeFile(sources.filePath(shipped(file.source)),
                      "bytes of " + QByteArray(file.source.c_str()));
    }
    QString sourceFolder() const override { return sources.path(); }

    void chooseSong(const QString& path)
    {
        dialogs.musicFile = path;
        click("BitBtn1");
    }
    // The player and folder of the one preview started so far.
    QString startedPlayer() const { return dialogs.started.value(0).first; }
    QString startedIn() const { return dialogs.started.value(0).second; }

    QTemporaryDir sources;
    QTemporaryDir elsewhere;
};

TEST_F(PreviewTest, WithoutLinesSaysWhatMakeMessageSaysAndStartsNothing)
{
    click("PreviewBtn");
    EXPECT_EQ(dialogs.asked, QStringList{"message"});
    EXPECT_EQ(dialogs.messages, QStringList{"You have no strings to display!"});
    EXPECT_TRUE(form->previewFolder().isEmpty());
}

TEST_F(PreviewTest, MakesTheGreetingInAFolderOfItsOwnAndStartsItsPlayerThere)
{
    const QString song = elsewhere.filePath(QStringLiteral("our song.ogg"));
    writeSong(song, "song bytes");
    chooseSong(song);
    control<QSpinBox>("StringSpeed")->setValue(2500);
    addLines({"Happy birthday!", "Hugs"});
    dialogs.asked.clear();
    click("PreviewBtn");

    // No folder is asked for and no folder is shown: only the player is started.
    EXPECT_EQ(dialogs.asked, QStringList{"start"});
    EXPECT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    const QString folder = form->previewFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_NE(QDir(folder).canonicalPath(), QDir(sources.path()).canonicalPath());
    EXPECT_EQ(startedIn(), folder);
    EXPECT_EQ(startedPlayer(),
              QDir(folder).filePath(shipped(GreetingFolder::playerProgram().target)));
    EXPECT_TRUE(QFileInfo(startedPlayer()).isExecutable());

    // The same greeting as Make Message writes: script, player, libraries and song.
    EXPECT_EQ(readAll(QDir(folder).filePath(QStringLiteral("our song.ogg"))),
              songBytes("song bytes"));
    const QByteArray script = readAll(QDir(folder).filePath(QStringLiteral("kimbo.script")));
    EXPECT_TRUE(script.contains("<Song>our song.ogg</Song>"));
    EXPECT_TRUE(script.contains("<Timer>2500</Timer>"));
    EXPECT_TRUE(script.contains("<line0>Happy birthday!</line0>"));
    for (const GreetingFolder::ShippedFile& file : GreetingFolder::shippedFiles())
        EXPECT_TRUE(QFile::exists(QDir(folder).filePath(shipped(file.target)))) << file.target;
    // A preview is no greeting to send: there is nothing to pack yet.
    EXPECT_FALSE(control("PackBtn")->isEnabled());
}

TEST_F(PreviewTest, ANewPreviewReplacesTheFolderAndTheWindowTakesTheLastOneAlong)
{
    addLine("first");
    click("PreviewBtn");
    const QString first = form->previewFolder();
    ASSERT_TRUE(QFileInfo(first).isDir());

    click("BitBtn7");
    addLine("second");
    click("PreviewBtn");
    const QString second = form->previewFolder();
    EXPECT_NE(second, first);
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_TRUE(readAll(QDir(second).filePath(QStringLiteral("kimbo.script")))
                    .contains("<line0>second</line0>"));
    EXPECT_EQ(dialogs.started.size(), 2);

    form.reset();
    EXPECT_FALSE(QFileInfo::exists(second));
}

// A stand-in player: a shell in the folder that, asked to end, notes into `note` whether its
// folder still holds the script, and ends.
std::unique_ptr<QProcess> notingPlayer(const QString& folder, const QString& note)
{
    auto process = std::make_unique<QProcess>();
    process->setWorkingDirectory(folder);
    process->start(QStringLiteral("sh"),
                   {QStringLiteral("-c"),
                    QStringLiteral("trap '[ -f kimbo.script ] && echo there > \"%1\"; exit 0' TERM; "
                                   "while :; do sleep 0.05; done")
                        .arg(note)});
    EXPECT_TRUE(process->waitForStarted());
    return process;
}

TEST_F(PreviewTest, TheFolderStaysWhileItsPlayerRunsAndGoesOnceItEnded)
{
    QProcess* player = nullptr;
    dialogs.onStart = [&](const QString&, const QString& folder) {
        auto started = notingPlayer(folder, elsewhere.filePath(QStringLiteral("note")));
        player = started.get();
        return started;
    };
    addLine("hi");
    click("PreviewBtn");
    ASSERT_NE(player, nullptr);
    const QString folder = form->previewFolder();
    QTest::qWait(100);
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("kimbo.script"))));

    // The friend's window is closed: the player ends by itself.
    player->terminate();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(folder); }, 5000));
    EXPECT_EQ(readAll(elsewhere.filePath(QStringLiteral("note"))), "there\n");
}

// The window closing (the maker's end) asks the player to end and waits for it, and only then
// removes the folder: the player still finds its files while it ends.
TEST_F(PreviewTest, TheWindowsEndEndsThePlayerFirstThenRemovesTheFolder)
{
    qint64 pid = 0;
    dialogs.onStart = [&](const QString&, const QString& folder) {
        auto started = notingPlayer(folder, elsewhere.filePath(QStringLiteral("note")));
        pid = started->processId();
        return started;
    };
    addLine("hi");
    click("PreviewBtn");
    const QString folder = form->previewFolder();
    QTest::qWait(100);

    form.reset();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid))) << "the player runs on";
    EXPECT_EQ(readAll(elsewhere.filePath(QStringLiteral("note"))), "there\n");
}

// SIGTERM and SIGINT end the maker's event loop, so that its window closes the ordinary way
// (and with it the preview, as above) rather than the program ending on the spot.
TEST(EndOnSignalTest, TermAndIntEndTheEventLoop)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        EndOnSignal ending;
        QSignalSpy asked(&ending, &EndOnSignal::endRequested);
        ASSERT_EQ(::raise(signal), 0);
        EXPECT_TRUE(asked.wait(5000)) << signal;
    }
}

// Preview folders an earlier maker left (it was killed) go at the next start, unless a player
// still runs in one or one was just made.
TEST(PreviewLeftoversTest, GoUnlessInUseOrJustMade)
{
    auto leftover = [](const char* name, qint64 ageSeconds) {
        const QString folder = QDir(QDir::tempPath()).filePath(QString::fromLatin1(name));
        EXPECT_TRUE(QDir().mkpath(folder));
        writeFile(QDir(folder).filePath(QStringLiteral("kimbo.script")), "script");
        const QString when =
            QDateTime::currentDateTime().addSecs(-ageSeconds).toString(QStringLiteral("yyyyMMddhhmm.ss"));
        EXPECT_EQ(QProcess::execute(QStringLiteral("touch"), {QStringLiteral("-t"), when, folder}),
                  0);
        return folder;
    };
    const QString old = leftover("kimbo-preview-testold", 600);
    const QString playing = leftover("kimbo-preview-testplaying", 600);
    const QString young = leftover("kimbo-preview-testyoung", 0);
    QProcess player;
    player.setWorkingDirectory(playing);
    player.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(player.waitForStarted());

    PreviewRun::removeLeftovers();
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_TRUE(QFileInfo::exists(playing));
    EXPECT_TRUE(QFileInfo::exists(young));

    player.kill();
    player.waitForFinished();
    QDir(playing).removeRecursively();
    QDir(young).removeRecursively();
}

TEST_F(PreviewTest, RefusesWhatMakeMessageRefuses)
{
    const QString song = elsewhere.filePath(QStringLiteral("kimbo.script"));
    writeSong(song, "not a script");
    chooseSong(song);
    addLine("hi");
    click("PreviewBtn");
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.front().contains("\"kimbo.script\""));
    EXPECT_TRUE(dialogs.started.isEmpty());
    EXPECT_TRUE(form->previewFolder().isEmpty());

    ASSERT_TRUE(QFile::remove(sources.filePath(shipped(GreetingFolder::playerProgram().source))));
    dialogs.musicFile.reset();
    writeSong(elsewhere.filePath(QStringLiteral("fine.ogg")), "fine");
    chooseSong(elsewhere.filePath(QStringLiteral("fine.ogg")));
    click("PreviewBtn");
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_TRUE(dialogs.messages.back().contains(shipped(GreetingFolder::playerProgram().source)));
    EXPECT_TRUE(dialogs.started.isEmpty());
}

TEST_F(PreviewTest, APlayerThatDoesNotStartIsToldByName)
{
    dialogs.programStarts = false;
    addLine("hi");
    click("PreviewBtn");
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.front().contains(QDir::toNativeSeparators(startedPlayer())))
        << dialogs.messages.front().toStdString();
}

} // namespace
