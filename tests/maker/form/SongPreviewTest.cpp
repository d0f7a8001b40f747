// Choosing a song and previewing it through a scripted sound output.
#include "FakeWaveOutBackend.h"
#include "MakerFixture.h"
#include "QtMakerDialogs.h"
#include "TestSongs.h"
#include "ZaveMusic.h"
#include "greeting/SongCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace kimbo;
using namespace kimbo::test;

namespace {

// Checks choosing a song in the maker's window and playing, pausing, repeating and ending its
// preview. The window gets a fake sound output through soundOutput(), and the tests read the same
// object's open and paused state and its count of calls. Choices go in through dialogs.musicFile:
// a path chooses that song, an empty path takes the song away, and no value stands for a cancelled
// dialog. NotASongTest reuses the fixture for files the decoder refuses, and the last test opens
// the platform's own dialog to see that "No song" gives that empty path.
class SongPreviewTest : public MakerFixture
{
protected:
    std::shared_ptr<WaveOutBackend> soundOutput() const override { return sound; }

    // Writes the song when its name is first asked for and afterwards only gives the path, so
    // asking again leaves the file as it is.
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

    // Shared ownership matters here: this member is destroyed before the base fixture's `form`,
    // which may still hold the output.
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
    // Built from the player's own texts, so the test fixes the form "position / length" without
    // fixing how far the song has got.
    EXPECT_EQ(songTime(), QString::fromStdString(music().PositionText()) + " / " + length);
}

TEST_F(SongPreviewTest, PauseTogglesAndPlayResumesWhereItPaused)
{
    chooseSong(song("tone.ogg"));
    click("PauseBtn"); // before any Play: nothing
    EXPECT_FALSE(music().Playing());
    // The count shows that the click did not even reach the output, which has nothing open to
    // pause.
    EXPECT_EQ(sound->Count("Pause"), 0);

    click("PlayBtn");
    click("PauseBtn");
    EXPECT_TRUE(music().Paused());
    EXPECT_TRUE(sound->isPaused);
    click("PauseBtn");
    EXPECT_FALSE(music().Paused());

    // Paused once more, this time to be ended by Play instead of a second Pause.
    click("PauseBtn");
    click("PlayBtn");
    EXPECT_FALSE(music().Paused());
    EXPECT_TRUE(music().Playing());
    EXPECT_EQ(sound->Count("Open"), 1); // resumed, not started over
}

TEST_F(SongPreviewTest, ChoosingAnotherSongStopsThePreviewUntilPlay)
{
    chooseSong(song("first.ogg"));
    click("PlayBtn");
    chooseSong(song("second.ogg"));
    EXPECT_FALSE(music().Playing());
    // Stopping also closes the output; a preview that was merely paused would leave it open.
    EXPECT_FALSE(sound->isOpen);
    EXPECT_TRUE(songTime().isEmpty());
    EXPECT_EQ(control<QLineEdit>("SongEdit")->text(), "second.ogg");

    dialogs.musicFile.reset(); // a cancelled choice leaves the next preview alone
    click("BitBtn1");
    click("PlayBtn");
    EXPECT_EQ(music().FileName(), songs.filePath(QStringLiteral("second.ogg")).toStdString());
}

TEST_F(SongPreviewTest, RepeatGovernsThePlayersLoop)
{
    // No song is chosen in this test: the box has to reach the player without one.
    auto* repeat = control<QCheckBox>("RepeatSong");
    EXPECT_FALSE(music().Loop());
    repeat->setChecked(true);
    EXPECT_TRUE(music().Loop());
    repeat->setChecked(false);
    EXPECT_FALSE(music().Loop());
}

TEST_F(SongPreviewTest, ASongThatCannotBeOpenedIsReportedAndNothingPlays)
{
    chooseSong(song("removed.ogg"));
    // Removed only after the choice, because a file that cannot be opened is already refused when
    // chosen. This way the failure comes at Play.
    ASSERT_TRUE(QFile::remove(songs.filePath(QStringLiteral("removed.ogg"))));
    click("PlayBtn");
    EXPECT_EQ(reported.size(), 1);
    EXPECT_FALSE(music().Playing());
    EXPECT_TRUE(control("PlayBtn")->isEnabled());
}

TEST_F(SongPreviewTest, ARemovedDeviceEndsThePreviewAndTheWindowGoesOn)
{
    chooseSong(song("tone.ogg"));
    // With the repeat on, a lost device taken for the end of the song would start the song again.
    control<QCheckBox>("RepeatSong")->setChecked(true);
    click("PlayBtn");
    sound->LoseDevice();
    // The loss need not reach the window at once; qWaitFor runs the event loop until it does or
    // the wait times out.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !music().Playing(); }));
    EXPECT_TRUE(QTest::qWaitFor([this] { return songTime().isEmpty(); }));
    EXPECT_EQ(sound->Count("Open"), 1); // the repeat does not start it again
    EXPECT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();

    // The loss is not final: Play opens the output a second time.
    click("PlayBtn");
    EXPECT_TRUE(music().Playing());
    EXPECT_EQ(sound->Count("Open"), 2);
}

TEST_F(SongPreviewTest, MakingTheGreetingCopiesThePlayingSongAndLeavesItPlaying)
{
    // The space in the name has to survive the copy. The song is playing meanwhile, so its file is
    // copied while the preview is using it.
    const QString path = song("our song.ogg");
    chooseSong(path);
    click("PlayBtn");
    addLine("hello");
    QTemporaryDir greeting;
    dialogs.folder = greeting.path();
    click("MakeExe");

    EXPECT_EQ(ReadFileBytes(greeting.filePath(QStringLiteral("our song.ogg")).toStdString()),
              ReadFileBytes(path.toStdString()));
    EXPECT_TRUE(music().Playing());
    EXPECT_FALSE(music().Paused());
}

// A file the decoder can't open is turned away when chosen, naming it and the decoder's
// reason; the song chosen before stays.
struct NotASong
{
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    const char* file;
    QByteArray bytes;
    // A part of the message to look for. "OV_" alone accepts any of the decoder's error names,
    // where the exact one does not matter.
    const char* reason;
};

class NotASongTest : public SongPreviewTest, public ::testing::WithParamInterface<NotASong>
{
};

TEST_P(NotASongTest, IsRefusedAtOnceAndTheSongStaysAsItWas)
{
    const QString kept = song("kept.ogg");
    chooseSong(kept);
    // Lies in the same folder as the kept song, so only its content can be the ground for refusing
    // it.
    const QString path = songs.filePath(QString::fromUtf8(GetParam().file));
    {
        // The block closes the file before it is chosen, so that its bytes are written out and not
        // still in the buffer.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GetParam().bytes);
    }
    chooseSong(path);
    ASSERT_EQ(dialogs.messages.size(), 1);
    const QString& message = dialogs.messages.front();
    EXPECT_TRUE(message.contains(QStringLiteral("\"%1\"").arg(QString::fromUtf8(GetParam().file))))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(GetParam().reason))) << message.toStdString();
    EXPECT_EQ(form->songPath(), kept);
    EXPECT_EQ(control<QLineEdit>("SongEdit")->text(), "kept.ogg");
    // The refusal is a message to the user and must not also come as a reported error.
    EXPECT_TRUE(reported.isEmpty());
}

// The lengths given with the bytes matter: "OggS\0\x02" holds a zero byte, and without the 6 the
// array would end after its first four characters.
INSTANTIATE_TEST_SUITE_P(
    Files, NotASongTest,
    ::testing::Values(
        NotASong{"PictureRenamed", "holiday.ogg",
                 QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(4000, 'x'), "OV_ENOTVORBIS"},
        NotASong{"Empty", "empty.oga", QByteArray(), "OV_"},
        NotASong{"OggWithoutVorbis", "speech.ogg",
                 QByteArray("OggS\0\x02", 6) + QByteArray(200, '\0'), "OV_"}),
    [](const ::testing::TestParamInfo<NotASong>& info) { return info.param.name; });

TEST_F(SongPreviewTest, NoSongPutsTheSongBackAndEndsItsPreview)
{
    chooseSong(song("tone.ogg"));
    click("PlayBtn");
    ASSERT_TRUE(music().Playing());
    // An empty path is a choice and differs from the reset() of a cancelled dialog, which would
    // leave the song in place.
    chooseSong(QString()); // "No song"
    EXPECT_FALSE(music().Playing());
    EXPECT_EQ(control<QLineEdit>("SongEdit")->text(), "Song...");
    EXPECT_TRUE(form->songPath().isEmpty());
    EXPECT_FALSE(control("PlayBtn")->isEnabled());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(SongPreviewTest, PreviewEndsTheSongPreviewFirst)
{
    chooseSong(song("tone.ogg"));
    click("PlayBtn");
    ASSERT_TRUE(music().Playing());
    addLine("hello");
    click("PreviewBtn");
    // The one entry shows that the greeting's preview did start; had it failed, the song's silence
    // would prove little, and the messages say why.
    ASSERT_EQ(dialogs.started.size(), 1) << dialogs.messages.join('\n').toStdString();
    EXPECT_FALSE(music().Playing());
    EXPECT_TRUE(songTime().isEmpty());
}

// The platform's song dialog: both filters, and a "No song" button that gives an empty path.
TEST_F(SongPreviewTest, TheSongDialogOffersOggUnderBothNamesAllFilesAndNoSong)
{
    QStringList filters;
    bool pressed = false;
    // Queued before the dialog opens, because openMusicFile does not return until the dialog
    // closes. The timer fires inside the dialog's own event loop and works it from there.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        filters = dialog->nameFilters();
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == "No song") {
                button->click();
                pressed = true;
            }
        }
        // Closes the dialog when the button is not found, so that the test fails below instead of
        // waiting for ever.
        if (!pressed)
            dialog->reject();
    });
    QtMakerDialogs platform;
    const std::optional<QString> chosen = platform.openMusicFile(form.get());
    EXPECT_EQ(filters, (QStringList{"Ogg Vorbis songs (*.ogg *.oga)", "All files (*)"}));
    EXPECT_TRUE(pressed);
    // Has a value although it is empty: that is what sets "No song" apart from a cancel.
    ASSERT_TRUE(chosen.has_value());
    EXPECT_TRUE(chosen->isEmpty());
}

} // namespace
