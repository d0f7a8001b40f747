// A player on a system whose sound output cannot be opened: the device error is reported once
// and the greeting plays in full without music, hug included.
#include "PlayerFolderFixture.h"

#include "window/PlayerWindow.h"

#include "ZaveMusic.h"

namespace {

class NoSoundDeviceTest : public PlayerFolderTest
{
protected:
    void SetUp() override
    {
        PlayerFolderTest::SetUp();
        writeSong("our song.ogg");
        writeScript(scriptOf(setupOf("DejaVu Sans", 14, "-1", "clLime", 20, "our song.ogg", "-1"),
                             stringsOf({"Happy birthday!", "Hugs"})));
    }
};

TEST_F(NoSoundDeviceTest, TheDeviceErrorIsReportedOnceAndTheGreetingRunsToTheHug)
{
    // The platform's own sound output, which has no device here.
    TMainForm& window = startWithSystemSound();
    window.show();

    ASSERT_EQ(reported().size(), 1u) << joined(reported());
    EXPECT_NE(reported()[0].find("waveOutOpen: "), std::string::npos) << reported()[0];
    ASSERT_NE(window.music(), nullptr);
    EXPECT_FALSE(window.music()->Playing());
    EXPECT_TRUE(dialogs->shown.empty());

    EXPECT_TRUE(processUntil([&] { return !window.Timer1.enabled(); })) << "the lines never ended";
    EXPECT_EQ(window.LoveText.text(), "Hugs");
    EXPECT_NE(window.hugSheet(), nullptr);
    EXPECT_EQ(window.Sprites.spriteCount(), 3);

    // A click on the speaker finds nothing to pause, and nothing more is reported.
    click(window.SndImg);
    EXPECT_FALSE(window.music()->Playing());
    EXPECT_EQ(reported().size(), 1u);
    click(window.ExitImg);
    EXPECT_TRUE(window.closed());
    EXPECT_FALSE(window.window().visible());
}

// The report box comes while the window is still being made: however long the friend reads
// it (a modal box runs the event loop), no line ticks away unseen, and once the window shows
// the lines run to the hug.
TEST_F(NoSoundDeviceTest, NoLineTicksWhileTheReportIsReadBeforeTheWindowShows)
{
    // The friend reads the box for ten ticks of a clock of 50 ms: Timer1 (20 ms) would have
    // run through both lines and the hug many times over.
    int readingTicks = 0;
    kimbo::SdlTimer reading([&] { ++readingTicks; });
    reading.setInterval(50);
    dialogs->whileReporting = [&] {
        reading.start();
        kimbo::EventLoop(nullptr).processUntil([&] { return readingTicks >= 10; }, 20000);
        reading.stop();
    };
    TMainForm& window = startWithSystemSound();

    ASSERT_EQ(reported().size(), 1u) << joined(reported());
    EXPECT_GE(readingTicks, 10);
    EXPECT_EQ(window.lineIndex(), -1);
    EXPECT_EQ(window.LoveText.text(), "");
    EXPECT_TRUE(window.Timer1.enabled());
    EXPECT_NE(window.hugSheet(), nullptr);

    window.show();
    EXPECT_TRUE(processUntil([&] { return !window.Timer1.enabled(); }));
    EXPECT_EQ(window.LoveText.text(), "Hugs");
    EXPECT_EQ(window.Sprites.spriteCount(), 3);
}

} // namespace
