// A few hundred rounds of choosing a song and playing, pausing, resuming and restarting its
// preview through the editor window, over SDL's disk driver at full speed: once the first round
// is over, the process holds no more file descriptors and no more memory.
#include "MakerFixture.h"
#include "ProcessUsage.h"
#include "TestSongs.h"
#include "ZaveMusic.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace kimbo;
using namespace kimbo::test;

namespace {

constexpr int kRounds = 300;
constexpr long long kMemorySlack = 2 << 20;

class PreviewSoakTest : public MakerFixture
{
protected:
    QString song(const char* name, int channels, long rate)
    {
        const QString path = songs.filePath(QString::fromLatin1(name));
        WriteTestSong(path.toStdString(), channels, rate, 0.2);
        return path;
    }
    // Lets the output take blocks and the window handle their completions for a moment.
    static void settle()
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 5)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    void round(const QString& path)
    {
        dialogs.musicFile = path;
        click("BitBtn1"); // choosing stops what plays
        click("PlayBtn");
        settle();
        click("PauseBtn");
        click("PauseBtn");
        settle();
        click("PlayBtn"); // while playing: starts the song again
        settle();
    }

    QTemporaryDir songs;
};

TEST_F(PreviewSoakTest, PreviewRoundsHoldNoMoreDescriptorsOrMemoryThanTheFirst)
{
    const QString songs[] = {song("stereo.ogg", 2, 44100), song("mono.ogg", 1, 22050)};
    control<QCheckBox>("RepeatSong")->setChecked(true);
    round(songs[0]);
    const int filesAfterFirst = OpenFileCount();
    const long long memoryAfterFirst = ResidentBytes();
    for (int i = 1; i < kRounds; ++i)
        round(songs[i % 2]);
    const bool playing = form->musicPlayer().Playing();
    const int files = OpenFileCount();
    const long long memory = ResidentBytes();
    std::printf("after round 1: %d descriptors, %lld KiB resident; after round %d: %d, %lld KiB\n",
                filesAfterFirst, memoryAfterFirst / 1024, kRounds, files, memory / 1024);

    EXPECT_TRUE(playing);
    EXPECT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    EXPECT_LE(files, filesAfterFirst);
    if (!kAddressSanitizer) {
        EXPECT_LE(memory, memoryAfterFirst + kMemorySlack);
    }
}

} // namespace
