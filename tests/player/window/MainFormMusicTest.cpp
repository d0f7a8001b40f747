// The player's music: the song from the greeting folder, the pause toggle and the end.
#include "PlayerFolderFixture.h"

#include "window/PlayerWindow.h"

#include "TestSongs.h"
#include "ZaveMusic.h"

#include <filesystem>
#include <functional>
#include <sys/stat.h>

namespace {

// Runs the player window on a greeting folder written by each test and checks the song's life
// through the window's music object and the calls noted by the fixture's sound device. Files come
// first, then startWithSong() writes a one-line script and starts the window, which opens the song
// on the way. After that, clicks on the speaker toggle the pause, FinishBlocks() moves the song
// on, and the event loop carries the finished blocks back. The table in the middle covers song
// names that must open nothing.
class MusicTest : public PlayerFolderTest
{
protected:
    TMainForm& startWithSong(const std::string& song, const std::string& repeat = "0")
    {
        // The repeat text goes into the script as it is: "-1" reads as true and "0" as false.
        writeScript(scriptOf(setupOf("DejaVu Sans", 12, "-1", "clWhite", 1000, song, repeat),
                             stringsOf({"a"})));
        return start();
    }
    void clickSound() { click(form->SndImg); }
};

} // namespace

TEST_F(MusicTest, SongInTheGreetingFolderPlaysAndTwoClicksPauseAndResume)
{
    // The song has to be in the folder before the start, since the window opens it while starting.
    writeSong("our song.ogg");
    TMainForm& window = startWithSong("our song.ogg");
    ASSERT_NE(window.music(), nullptr);
    EXPECT_TRUE(window.music()->Playing());
    EXPECT_EQ(window.music()->FileName(), path("our song.ogg"));
    EXPECT_EQ(sound->Count("Open"), 1);

    clickSound();
    EXPECT_TRUE(window.music()->Paused());
    EXPECT_EQ(sound->Count("Pause"), 1);
    clickSound();
    EXPECT_FALSE(window.music()->Paused());
    EXPECT_EQ(sound->Count("Restart"), 1);
    EXPECT_EQ(window.SndImg.hint(), "Turn Off Sound");
}

TEST_F(MusicTest, TheSongAdvancesThroughTheEventLoop)
{
    // Long enough for more blocks than the four written at the start.
    kimbo::test::WriteTestSong(path("s.ogg"), 2, 44100, 5.0);
    TMainForm& window = startWithSong("s.ogg");
    // Counted after the start, so the blocks written there do not add to the three awaited below.
    const std::size_t written = sound->writtenLengths.size();
    // Each finished block comes back as a posted call, and the device writes the next.
    EXPECT_TRUE(processUntil([&] {
        sound->FinishBlocks(1);
        return sound->writtenLengths.size() >= written + 3;
    }));
    EXPECT_TRUE(window.music()->Playing());
}

TEST_F(MusicTest, BackslashesAndColonsAreCharactersOfTheSongsName)
{
    // The C++ literal holds one backslash. Here both it and the colon are plain file name
    // characters, so the name must not be split into a path.
    writeSong("a\\b:c.ogg");
    TMainForm& window = startWithSong("a\\b:c.ogg");
    EXPECT_TRUE(window.music()->Playing());
    EXPECT_EQ(window.music()->FileName(), path("a\\b:c.ogg"));
}

TEST_F(MusicTest, ClicksAfterTheHugStillPauseTheSong)
{
    writeSong("s.ogg");
    TMainForm& window = startWithSong("s.ogg");
    // The first tick shows the only line "a", the second starts the hug and turns the timer off.
    window.Timer1Timer();
    window.Timer1Timer();
    ASSERT_FALSE(window.Timer1.enabled());
    clickSound();
    EXPECT_TRUE(window.music()->Paused());
}

TEST_F(MusicTest, RepeatIsHandedToTheMusicPlayer)
{
    writeSong("s.ogg");
    EXPECT_TRUE(startWithSong("s.ogg", "-1").music()->Loop());
}

TEST_F(MusicTest, ClosingTheWindowStopsTheSong)
{
    writeSong("s.ogg");
    startWithSong("s.ogg");
    // Without an open device beforehand, the closed state after the reset would prove nothing.
    ASSERT_TRUE(sound->isOpen);
    form.reset();
    EXPECT_FALSE(sound->isOpen);
    EXPECT_EQ(sound->Count("Close"), 1);
}

// A song name opens a file only when it names a regular file right in the greeting folder.
struct SongNameCase
{
    // Becomes the end of the test's name, so it must be unique and hold only characters gtest
    // accepts there.
    const char* name;
    std::string song;
    // Puts the files of the case into the folder, and runs before the window starts.
    std::function<void(MusicTest&)> prepare;
};

class SongNameRow : public MusicTest, public ::testing::WithParamInterface<SongNameCase>
{
};

const SongNameCase SongNameCases[] = {
    {"NoSongChosen", "Song...", [](MusicTest&) {}},
    {"Empty", "", [](MusicTest&) {}},
    {"Missing", "gone.ogg", [](MusicTest&) {}},
    {"Directory", "music.ogg",
     [](MusicTest& t) { std::filesystem::create_directory(t.path("music.ogg")); }},
    {"Dot", ".", [](MusicTest&) {}},
    {"DotDot", "..", [](MusicTest&) {}},
    {"SubfolderPath", "sub/s.ogg",
     [](MusicTest& t) {
         // The song really exists below the folder, so only the rule against subfolders keeps it
         // closed.
         std::filesystem::create_directory(t.path("sub"));
         t.writeSong("sub/s.ogg");
     }},
    {"BackslashPathToASubfolder", "sub\\s.ogg",
     [](MusicTest& t) {
         // The file lies at sub/s.ogg. A player that turned the backslash into a separator would
         // find it and fail the row.
         std::filesystem::create_directory(t.path("sub"));
         t.writeSong("sub/s.ogg");
     }},
    {"ParentPath", "../s.ogg", [](MusicTest& t) { t.writeSong("s.ogg"); }},
    {"Fifo", "pipe.ogg",
     [](MusicTest& t) { ASSERT_EQ(mkfifo(t.path("pipe.ogg").c_str(), 0600), 0); }},
};

// The fifo row also guards against a hang: opening a fifo for reading normally waits until someone
// writes to it.
TEST_P(SongNameRow, NothingIsOpenedAndClicksDoNothing)
{
    GetParam().prepare(*this);
    TMainForm& window = startWithSong(GetParam().song);
    ASSERT_NE(window.music(), nullptr);
    EXPECT_FALSE(window.music()->Playing());
    EXPECT_EQ(sound->Count("Open"), 0);
    EXPECT_TRUE(reported().empty()) << joined(reported());
    // With no song started, the click must not reach the device at all, not even as a pause.
    clickSound();
    EXPECT_TRUE(sound->calls.empty());
    EXPECT_NE(window.hugSheet(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Rows, SongNameRow, ::testing::ValuesIn(SongNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MusicTest, SongThatCannotStartIsReportedAndTheHugStaysPrepared)
{
    writeSong("s.ogg");
    // The failure is set before the start, because that is when the device is opened.
    sound->Fail("Open", kimbo::kWaveBadDevice);
    sound->errorTexts[kimbo::kWaveBadDevice] = "no sound device";
    TMainForm& window = startWithSong("s.ogg", "-1");
    ASSERT_EQ(reported().size(), 1u);
    EXPECT_NE(reported()[0].find("no sound device"), std::string::npos) << reported()[0];
    EXPECT_FALSE(window.music()->Playing());
    // A song that never started is not set to repeat.
    EXPECT_FALSE(window.music()->Loop());
    // The failed song does not end start-up: the hug sheet is made and the timer runs on.
    EXPECT_NE(window.hugSheet(), nullptr);
    EXPECT_TRUE(window.Timer1.enabled());
    clickSound();
    EXPECT_EQ(sound->Count("Pause"), 0);
}

TEST_F(MusicTest, FileThatIsNoSongPlaysNothingAndSaysNothing)
{
    writeFile("s.ogg", "this is not an Ogg Vorbis file");
    TMainForm& window = startWithSong("s.ogg");
    EXPECT_FALSE(window.music()->Playing());
    EXPECT_TRUE(reported().empty());
}

TEST_F(MusicTest, EndedSongLeavesTheSoundAreaIdle)
{
    kimbo::test::WriteTestSong(path("short.ogg"), 2, 44100, 0.2);
    TMainForm& window = startWithSong("short.ogg");
    ASSERT_TRUE(window.music()->Playing());
    EXPECT_TRUE(processUntil([&] {
        sound->FinishBlocks(4);
        return !window.music()->Playing();
    }));
    // The song's end may itself have called the device, so the click is measured against this
    // count and not against zero.
    const auto callsBefore = sound->calls.size();
    clickSound();
    EXPECT_EQ(sound->calls.size(), callsBefore);
}
