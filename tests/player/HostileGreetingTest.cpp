// The player's window against greetings made to hurt it: it starts, shows what it can, opens
// nothing outside its folder and ends at the knob.
#include "FakeWaveOutBackend.h"
#include "HostileGreetings.h"
#include "KimboApplication.h"
#include "OpenWatch.h"
#include "PlayerFolderFixture.h"
#include "SongFile.h"
#include "TestSongs.h"
#include "ZaveMusic.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>

namespace {

// Start-up is bounded only to catch a hang, not to measure speed.
constexpr qint64 HangGuardMs = 10000;

class HostileGreetingTest : public ::testing::TestWithParam<HostileGreeting>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        QDir(root.path()).mkdir("greeting");
        QDir(root.path()).mkdir("outside");
        folders = {root.filePath("greeting").toStdString(), root.filePath("outside").toStdString()};
        makeOutside(folders);
        KimboApplication::setReporter([this](const QString& message) { reported << message; });
    }
    void TearDown() override
    {
        form.reset();
        KimboApplication::setReporter({});
    }

    QTemporaryDir root;
    HostileFolders folders;
    std::shared_ptr<FakePlayerDialogs> dialogs = std::make_shared<FakePlayerDialogs>();
    std::shared_ptr<FakeWaveOutBackend> sound = std::make_shared<FakeWaveOutBackend>();
    QStringList reported;
    std::unique_ptr<TMainForm> form;
};

TEST_P(HostileGreetingTest, StartsShowsWhatItCanAndEndsAtTheKnob)
{
    const HostileGreeting& greeting = GetParam();
    greeting.make(folders);
    OpenWatch outside(folders.outside);

    QElapsedTimer clock;
    clock.start();
    form = std::make_unique<TMainForm>(QString::fromStdString(folders.greeting),
                                       TMainForm::Platform{dialogs, sound});
    form->show();
    QCoreApplication::processEvents();
    ASSERT_LT(clock.elapsed(), HangGuardMs) << "start-up hangs";

    EXPECT_EQ(dialogs->shown.size(), greeting.missingScript ? 1u : 0u);
    EXPECT_EQ(reported.size(), greeting.reports) << reported.join('\n').toStdString();
    EXPECT_EQ(form->lines().size(), greeting.lines);
    const bool musicStep = !greeting.missingScript && greeting.reports == 0;
    ASSERT_EQ(form->music() != nullptr, musicStep);
    if (musicStep) {
        EXPECT_EQ(form->music()->Playing(), greeting.playing);
    }

    // The first lines come up and are drawn, whatever their size and style.
    auto* timer = form->findChild<QTimer*>("Timer1");
    auto* label = form->findChild<QLabel*>("LoveText");
    const int shown = std::min<int>(int(form->lines().size()), 2);
    for (int k = 0; k < shown && timer->isActive(); ++k) {
        form->Timer1Timer();
        EXPECT_EQ(label->text(), form->lines().at(form->lineIndex()));
        EXPECT_FALSE(form->grab().isNull());
    }
    if (form->lines().size() == 2 && timer->isActive()) {
        form->Timer1Timer();
        EXPECT_FALSE(timer->isActive()) << "no hug after the last line";
    }
    EXPECT_LT(clock.elapsed(), HangGuardMs) << "showing the lines hangs";

    if (greeting.missingScript) {
        QCoreApplication::processEvents();
    } else {
        QTest::mouseClick(form->findChild<QWidget*>("ExitImg"), Qt::LeftButton);
    }
    EXPECT_FALSE(form->isVisible());
    form.reset();
    EXPECT_EQ(outside.Opened(), "") << "the player opened files outside its folder";
}

INSTANTIATE_TEST_SUITE_P(Corpus, HostileGreetingTest, ::testing::ValuesIn(hostileGreetings()),
                         [](const auto& info) { return info.param.name; });

// The decoder's view of a song file: it ends after the last page, and opening never waits.
class SongFileTest : public ::testing::Test
{
protected:
    std::string path(const char* name) const { return dir.filePath(name).toStdString(); }
    QTemporaryDir dir;
};

TEST_F(SongFileTest, EndsAfterTheLastPageWhateverFollows)
{
    kimbo::test::WriteTestSong(path("song.ogg"), 2, 44100, 1.0);
    const std::string bytes = kimbo::test::ReadFileBytes(path("song.ogg"));
    const auto songSize = qint64(bytes.size());
    // Zeros written out, and a sparse gigabyte whose holes are never read.
    kimbo::test::WriteFileBytes(path("zeros.ogg"), bytes + std::string(1 << 20, '\0'));
    kimbo::test::WriteFileBytes(path("sparse.ogg"), bytes);
    QFile(dir.filePath("sparse.ogg")).resize(songSize + (qint64(1) << 30));
    // A capture pattern in the tail that is no page.
    kimbo::test::WriteFileBytes(path("fake.ogg"), bytes + "OggS" + std::string(300, '\1'));
    for (const char* name : {"song.ogg", "zeros.ogg", "sparse.ogg", "fake.ogg"}) {
        kimbo::SongFile file(dir.filePath(name));
        ASSERT_TRUE(file.OpenForReading()) << name;
        EXPECT_EQ(file.size(), songSize) << name;
        EXPECT_EQ(file.pos(), 0) << name;
        EXPECT_EQ(file.readAll().toStdString(), bytes) << name;
    }
    // The length of a song is the same as without its tail.
    kimbo::TZaveMusicPlayer plain(nullptr, std::make_shared<FakeWaveOutBackend>());
    plain.Play(path("song.ogg"));
    kimbo::TZaveMusicPlayer sparse(nullptr, std::make_shared<FakeWaveOutBackend>());
    sparse.Play(path("sparse.ogg"));
    EXPECT_TRUE(sparse.Playing());
    EXPECT_EQ(sparse.LengthText(), plain.LengthText());
    EXPECT_DOUBLE_EQ(sparse.Length(), plain.Length());
}

TEST_F(SongFileTest, WithoutAPageTheSongIsEmpty)
{
    kimbo::test::WriteFileBytes(path("text.ogg"), "no song at all, OggS but no page");
    kimbo::SongFile file(dir.filePath("text.ogg"));
    ASSERT_TRUE(file.OpenForReading());
    EXPECT_EQ(file.size(), 0);
    EXPECT_TRUE(file.readAll().isEmpty());
}

TEST_F(SongFileTest, OpensOnlyRegularFilesAndNeverWaits)
{
    ASSERT_EQ(mkfifo(path("fifo.ogg").c_str(), 0600), 0);
    for (const QString& name : {dir.filePath("fifo.ogg"), QStringLiteral("/dev/zero"),
                                dir.path(), dir.filePath("missing.ogg")}) {
        kimbo::SongFile file(name);
        EXPECT_FALSE(file.OpenForReading()) << name.toStdString();
        EXPECT_FALSE(file.isOpen());
    }
    kimbo::TZaveMusicPlayer player(nullptr, std::make_shared<FakeWaveOutBackend>());
    EXPECT_THROW(player.Play(path("fifo.ogg")), std::runtime_error);
    EXPECT_FALSE(player.Playing());
}

} // namespace
