// Choosing a song and previewing it through a scripted sound output.
#include "FakeWaveOutBackend.h"
#include "MakerFixture.h"
#include "TestSongs.h"
#include "ZaveMusic.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace kimbo;
using namespace kimbo::test;

namespace {

// Presses the maker's song buttons and checks both ends: what the window's player reports and
// which calls reached the sound output. The fixture keeps a pointer to the same fake output that
// it hands the form, so a test can count calls or take the device away while the window runs.
// Songs are written on demand into a temporary folder, and chooseSong sets the file dialog's
// answer before it clicks the button that asks.
class SongPreviewTest : public MakerFixture
{
protected:
    // The base SetUp calls this while building the form; by then the fixture is fully constructed,
    // so the override applies and sound is set.
    std::shared_ptr<WaveOutBackend> soundOutput() const override { return sound; }

    // Writes the file on the first call for a name and returns the same path afterwards. A test
    // that wants a missing song builds the path itself.
    QString song(const char* name)
    {
        const QString path = songs.filePath(QString::fromLatin1(name));
        if (!QFile::exists(path))
            WriteTestSong(path.toStdString(), 2, 44100, 2.0);
        return path;
    }
    void chooseSong(const QString& path)
    {
        dialogs.musicFile = path;
        click("BitBtn1");
    }
    const TZaveMusicPlayer& music() const { return form->musicPlayer(); }
    QString songTime() const { return control<QLabel>("SongTime")->text(); }

    std::shared_ptr<FakeWaveOutBackend> sound = std::make_shared<FakeWaveOutBackend>();
    QTemporaryDir songs;
};

TEST_F(SongPreviewTest, PlayPreviewsTheSongAndShowsItsPositionAndLength)
{
    chooseSong(song("tone.ogg"));
    EXPECT_FALSE(music().Playing()); // choosing does not start it
    EXPECT_TRUE(songTime().isEmpty());

    click("PlayBtn");
    ASSERT_TRUE(music().Playing());
    EXPECT_EQ(music().FileName(), songs.filePath(QStringLiteral("tone.ogg")).toStdString());
    EXPECT_TRUE(sound->isOpen);
    const QString length = QString::fromStdString(music().LengthText());
    EXPECT_FALSE(length.isEmpty());
    // Compared with the player's own texts, so the test fixes the "position / length" layout and
    // not a certain time.
    EXPECT_EQ(songTime(), QString::fromStdString(music().PositionText()) + " / " + length);
}

TEST_F(SongPreviewTest, PauseTogglesAndPlayResumesWhereItPaused)
{
    chooseSong(song("tone.ogg"));
    click("PauseBtn"); // before any Play: nothing
    EXPECT_FALSE(music().Playing());
    // The output must not even be asked: a Pause call without an open song would count here.
    EXPECT_EQ(sound->Count("Pause"), 0);

    click("PlayBtn");
    click("PauseBtn");
    EXPECT_TRUE(music().Paused());
    EXPECT_TRUE(sound->isPaused);
    click("PauseBtn");
    EXPECT_FALSE(music().Paused());

    click("PauseBtn");
    click("PlayBtn");
    EXPECT_FALSE(music().Paused());
    EXPECT_TRUE(music().Playing());
    // Starting the song over would open the output a second time and make this 2.
    EXPECT_EQ(sound->Count("Open"), 1); // resumed, not started over
}

TEST_F(SongPreviewTest, ChoosingAnotherSongStopsThePreviewUntilPlay)
{
    chooseSong(song("first.ogg"));
    click("PlayBtn");
    chooseSong(song("second.ogg"));
    EXPECT_FALSE(music().Playing());
    EXPECT_FALSE(sound->isOpen);
    EXPECT_TRUE(songTime().isEmpty());
    EXPECT_EQ(control<QLineEdit>("SongEdit")->text(), "second.ogg");

    // With no file set, the dialog answers as if cancelled, so second.ogg remains the song to
    // play.
    dialogs.musicFile.reset(); // a cancelled choice leaves the next preview alone
    click("BitBtn1");
    click("PlayBtn");
    EXPECT_EQ(music().FileName(), songs.filePath(QStringLiteral("second.ogg")).toStdString());
}

TEST_F(SongPreviewTest, RepeatGovernsThePlayersLoop)
{
    auto* repeat = control<QCheckBox>("RepeatSong");
    EXPECT_FALSE(music().Loop());
    repeat->setChecked(true);
    // The box reaches the player at once, with no song chosen or playing.
    EXPECT_TRUE(music().Loop());
    repeat->setChecked(false);
    EXPECT_FALSE(music().Loop());
}

TEST_F(SongPreviewTest, ASongThatCannotBeOpenedIsReportedAndNothingPlays)
{
    // Nothing writes this file, as the path does not come from song(). The single report expected
    // below covers both the choice and the click on Play.
    chooseSong(songs.filePath(QStringLiteral("removed.ogg")));
    click("PlayBtn");
    EXPECT_EQ(reported.size(), 1);
    EXPECT_FALSE(music().Playing());
    EXPECT_TRUE(control("PlayBtn")->isEnabled());
}

TEST_F(SongPreviewTest, ARemovedDeviceEndsThePreviewAndTheWindowGoesOn)
{
    chooseSong(song("tone.ogg"));
    // Repeat is on because it is the harder case: a lost device taken for the song's end would
    // start the song again.
    control<QCheckBox>("RepeatSong")->setChecked(true);
    click("PlayBtn");
    sound->LoseDevice();
    // qWaitFor runs the event loop, so the loss may reach the player and the label through later
    // events.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !music().Playing(); }));
    EXPECT_TRUE(QTest::qWaitFor([this] { return songTime().isEmpty(); }));
    EXPECT_EQ(sound->Count("Open"), 1); // the repeat does not start it again
    EXPECT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();

    click("PlayBtn");
    EXPECT_TRUE(music().Playing());
    // Play after a loss opens the output anew, 1 + 1 = 2, unlike Play after a pause, which keeps
    // the count at 1.
    EXPECT_EQ(sound->Count("Open"), 2);
}

TEST_F(SongPreviewTest, MakingTheGreetingCopiesThePlayingSongAndLeavesItPlaying)
{
    const QString path = song("our song.ogg");
    chooseSong(path);
    click("PlayBtn");
    // A greeting needs at least one line; without it the maker only shows a message.
    addLine("hello");
    QTemporaryDir greeting;
    dialogs.folder = greeting.path();
    click("MakeExe");

    // Compares the whole content, which shows that the copy is complete although the player is
    // using the source.
    EXPECT_EQ(ReadFileBytes(greeting.filePath(QStringLiteral("our song.ogg")).toStdString()),
              ReadFileBytes(path.toStdString()));
    EXPECT_TRUE(music().Playing());
    EXPECT_FALSE(music().Paused());
}

} // namespace
