// A player on a system whose sound output cannot be opened: the device error is reported once
// and the greeting plays in full without music, hug included.
#include "KimboApplication.h"
#include "PlayerFolderFixture.h"
#include "SpriteAnimation.h"
#include "ZaveMusic.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QTimer>

namespace {

using NoSoundDeviceTest = PlayerFolderTest;

TEST_F(NoSoundDeviceTest, TheDeviceErrorIsReportedOnceAndTheGreetingRunsToTheHug)
{
    writeSong("our song.ogg");
    writeScript(scriptOf(setupOf("DejaVu Sans", 14, "-1", "clLime", 20, "our song.ogg", "-1"),
                         stringsOf({"Happy birthday!", "Hugs"})));
    // The platform's own sound output, which has no device here.
    form = std::make_unique<TMainForm>(folder.path(), TMainForm::Platform{dialogs, nullptr});
    form->show();

    ASSERT_EQ(reported.size(), 1) << reported.join('\n').toStdString();
    EXPECT_TRUE(reported[0].contains("waveOutOpen: ")) << reported[0].toStdString();
    ASSERT_NE(form->music(), nullptr);
    EXPECT_FALSE(form->music()->Playing());
    EXPECT_TRUE(dialogs->shown.empty());

    auto* timer = control<QTimer>("Timer1");
    QElapsedTimer wait;
    wait.start();
    while (timer->isActive() && wait.elapsed() < 5000)
        QTest::qWait(10);
    EXPECT_FALSE(timer->isActive()) << "the lines never ended";
    EXPECT_EQ(control<QLabel>("LoveText")->text(), "Hugs");
    EXPECT_FALSE(form->hugSheet().isNull());
    EXPECT_EQ(control<kimbo::SpriteAnimation>("Sprites")->spriteCount(), 3);

    // A click on the speaker finds nothing to pause, and nothing more is reported.
    QTest::mouseClick(control<QWidget>("SndImg"), Qt::LeftButton);
    EXPECT_FALSE(form->music()->Playing());
    EXPECT_EQ(reported.size(), 1);
    QTest::mouseClick(control<QWidget>("ExitImg"), Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
}

// The report box holds start-up while the lines run on under it (a modal box runs the event
// loop): when the friend reads it longer than the lines last, the hug still comes.
TEST_F(NoSoundDeviceTest, LinesThatEndWhileTheReportIsReadStillEndInTheHug)
{
    writeSong("our song.ogg");
    writeScript(scriptOf(setupOf("DejaVu Sans", 14, "-1", "clLime", 20, "our song.ogg", "0"),
                         stringsOf({"Happy birthday!", "Hugs"})));
    KimboApplication::setReporter([this](const QString& message) {
        reported << message;
        QTest::qWait(300);
    });
    form = std::make_unique<TMainForm>(folder.path(), TMainForm::Platform{dialogs, nullptr});

    ASSERT_EQ(reported.size(), 1) << reported.join('\n').toStdString();
    EXPECT_FALSE(control<QTimer>("Timer1")->isActive());
    EXPECT_EQ(control<QLabel>("LoveText")->text(), "Hugs");
    EXPECT_FALSE(form->hugSheet().isNull());
    EXPECT_EQ(control<kimbo::SpriteAnimation>("Sprites")->spriteCount(), 3);
}

} // namespace
