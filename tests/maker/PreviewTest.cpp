// "Preview": the greeting made into a folder of its own and its player started there, with no
// question asked; the folder goes with the next preview and with the window.
#include "GreetingFolder.h"
#include "MakerFixture.h"
#include "MakerTestFiles.h"
#include "MakerTestSongs.h"

#include <QDir>
#include <QFile>
#include <QSpinBox>
#include <QTemporaryDir>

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
