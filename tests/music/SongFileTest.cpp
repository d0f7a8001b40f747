// The decoder's view of a song file: it ends after the last page, and opening never waits.
#include "SongFile.h"
#include "FakeWaveOutBackend.h"
#include "QueuePoster.h"
#include "SongOpenError.h"
#include "TemporaryFolder.h"
#include "TestSongs.h"
#include "ZaveMusic.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace kimbo;

namespace {

// Everything the decoder can read from the position on.
std::string ReadToEnd(SongFile& file)
{
    std::string all;
    char chunk[0x10000];
    for (std::int64_t got; (got = file.Read(chunk, sizeof chunk)) > 0;)
        all.append(chunk, static_cast<std::size_t>(got));
    return all;
}

class SongFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::WriteTestSong(dir.filePath("song.ogg"), 2, 44100, 1.0);
        song = test::ReadFileBytes(dir.filePath("song.ogg"));
    }

    test::TemporaryFolder dir;
    std::string song;
};

// The first `count` bytes of the file at `path`.
std::string FirstBytes(const std::string& path, std::size_t count)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes(count, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// Bytes that hold no Ogg page: a xorshift sequence, the same on every run.
std::string NoiseBytes(std::size_t count)
{
    std::string bytes(count, '\0');
    std::uint32_t x = 2463534242u;
    for (char& c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x >> 24);
    }
    return bytes;
}

// Finding the song's end reads at most this much beyond the song itself: the first 64 KiB, and
// a search back from the end of about 1 MiB before the song's pages are followed forward.
constexpr std::int64_t kSearchBound = 0x10000 + 0x100000 + 0x10000;

// One row per kind of tail after the song's last page: how the file is made from the song.
struct TailCase
{
    const char* name;
    std::function<void(const std::string& path, const std::string& song)> write;
    friend void PrintTo(const TailCase& c, std::ostream* out) { *out << c.name; }
};

const std::vector<TailCase> kTailCases = {
    {"NoTail",
     [](const std::string& path, const std::string& song) { test::WriteFileBytes(path, song); }},
    {"ZerosWrittenOut",
     [](const std::string& path, const std::string& song) {
         test::WriteFileBytes(path, song + std::string(1 << 20, '\0'));
     }},
    {"SparseGigabyte",
     [](const std::string& path, const std::string& song) {
         test::WriteFileBytes(path, song);
         std::filesystem::resize_file(path, song.size() + (std::uintmax_t(1) << 30));
     }},
    {"CapturePatternThatIsNoPage",
     [](const std::string& path, const std::string& song) {
         test::WriteFileBytes(path, song + "OggS" + std::string(300, '\1'));
     }},
    {"NoiseFarLongerThanTheSearch",
     [](const std::string& path, const std::string& song) {
         test::WriteFileBytes(path, song + NoiseBytes(std::size_t(8) << 20));
     }},
    {"DamagedMiddleAndANoiseTail",
     [](const std::string& path, const std::string& song) {
         std::string damaged = song;
         for (std::size_t at = song.size() / 2; at < song.size() / 2 + 200; ++at)
             damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
         test::WriteFileBytes(path, damaged + NoiseBytes(std::size_t(4) << 20));
     }},
};

class SongFileTailTest : public SongFileTest, public ::testing::WithParamInterface<TailCase>
{
};

TEST_P(SongFileTailTest, EndsAfterTheLastPageWhateverFollows)
{
    const std::string path = dir.filePath("tailed.ogg");
    GetParam().write(path, song);
    SongFile file(path);
    ASSERT_TRUE(file.OpenForReading());
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Size(), static_cast<std::int64_t>(song.size()));
    EXPECT_EQ(file.FileSize(), static_cast<std::int64_t>(std::filesystem::file_size(path)));
    EXPECT_LE(file.BytesRead(), kSearchBound + 2 * static_cast<std::int64_t>(song.size()));
    EXPECT_EQ(file.Pos(), 0);
    const std::string seen = ReadToEnd(file);
    EXPECT_EQ(seen.size(), song.size());
    EXPECT_TRUE(seen == FirstBytes(path, song.size()));
    EXPECT_EQ(file.Pos(), file.Size());
}

INSTANTIATE_TEST_SUITE_P(Tails, SongFileTailTest, ::testing::ValuesIn(kTailCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SongFileTest, SongLengthIsTheSameWithoutItsTail)
{
    const std::string sparse = dir.filePath("sparse.ogg");
    test::WriteFileBytes(sparse, song);
    std::filesystem::resize_file(sparse, song.size() + (std::uintmax_t(1) << 30));
    const auto poster = std::make_shared<test::QueuePoster>();
    TZaveMusicPlayer plain(poster, std::make_shared<FakeWaveOutBackend>());
    plain.Play(dir.filePath("song.ogg"));
    TZaveMusicPlayer tailed(poster, std::make_shared<FakeWaveOutBackend>());
    tailed.Play(sparse);
    EXPECT_TRUE(tailed.Playing());
    EXPECT_EQ(tailed.LengthText(), plain.LengthText());
    EXPECT_DOUBLE_EQ(tailed.Length(), plain.Length());
}

// A large file that is not Ogg at all, as a song chosen by mistake: the decoder sees nothing,
// and only the search's budget at the end and the stretch at the start where the decoder
// would look for a first page are read.
struct NotOggCase
{
    const char* name;
    std::function<std::string()> bytes;
    friend void PrintTo(const NotOggCase& c, std::ostream* out) { *out << c.name; }
};

const std::vector<NotOggCase> kNotOggCases = {
    {"Noise", [] { return NoiseBytes(std::size_t(32) << 20); }},
    {"NoiseWithCapturePatterns",
     [] {
         std::string bytes = NoiseBytes(std::size_t(32) << 20);
         for (std::size_t at = 100; at + 4 < bytes.size(); at += 4093)
             bytes.replace(at, 4, "OggS");
         return bytes;
     }},
    {"SongBeyondTheDecodersReach",
     [] {
         test::TemporaryFolder folder;
         test::WriteTestSong(folder.filePath("song.ogg"), 2, 44100, 1.0);
         return NoiseBytes(0x10000) + test::ReadFileBytes(folder.filePath("song.ogg"))
             + NoiseBytes(std::size_t(16) << 20);
     }},
};

class SongFileNotOggTest : public SongFileTest, public ::testing::WithParamInterface<NotOggCase>
{
};

TEST_P(SongFileNotOggTest, IsAnEmptySongFoundWithoutReadingTheFile)
{
    const std::string path = dir.filePath("not a song.ogg");
    test::WriteFileBytes(path, GetParam().bytes());
    SongFile file(path);
    ASSERT_TRUE(file.OpenForReading());
    EXPECT_EQ(file.Size(), 0);
    EXPECT_GT(file.FileSize(), std::int64_t(16) << 20);
    // The search's budget and its last chunk, the first 64 KiB, and the headers of what seemed
    // to start a page in them.
    EXPECT_LE(file.BytesRead(), kSearchBound + 0x10000);
    EXPECT_EQ(ReadToEnd(file), "");

    TZaveMusicPlayer player(std::make_shared<test::QueuePoster>(),
                            std::make_shared<FakeWaveOutBackend>());
    player.Play(path);
    EXPECT_FALSE(player.Playing());
}

INSTANTIATE_TEST_SUITE_P(Files, SongFileNotOggTest, ::testing::ValuesIn(kNotOggCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SongFileTest, WithoutAPageTheSongIsEmpty)
{
    test::WriteFileBytes(dir.filePath("text.ogg"), "no song at all, OggS but no page");
    SongFile file(dir.filePath("text.ogg"));
    ASSERT_TRUE(file.OpenForReading());
    EXPECT_EQ(file.Size(), 0);
    EXPECT_EQ(ReadToEnd(file), "");
}

TEST_F(SongFileTest, OpensOnlyRegularFilesAndNeverWaits)
{
    ASSERT_EQ(mkfifo(dir.filePath("fifo.ogg").c_str(), 0600), 0);
    for (const std::string& name : {dir.filePath("fifo.ogg"), std::string("/dev/zero"), dir.path(),
                                    dir.filePath("missing.ogg")}) {
        SongFile file(name);
        EXPECT_FALSE(file.OpenForReading()) << name;
        EXPECT_FALSE(file.IsOpen()) << name;
        char into[4];
        EXPECT_EQ(file.Read(into, 4), 0) << name;
    }
    TZaveMusicPlayer player(std::make_shared<test::QueuePoster>(),
                            std::make_shared<FakeWaveOutBackend>());
    EXPECT_THROW(player.Play(dir.filePath("fifo.ogg")), SongOpenError);
    EXPECT_FALSE(player.Playing());
}

TEST_F(SongFileTest, SeekMovesWithinAndPastTheEndButNeverBeforeTheStart)
{
    SongFile file(dir.filePath("song.ogg"));
    ASSERT_TRUE(file.OpenForReading());
    ASSERT_TRUE(file.Seek(10));
    char into[6];
    ASSERT_EQ(file.Read(into, 6), 6);
    EXPECT_EQ(std::string(into, 6), song.substr(10, 6));
    EXPECT_EQ(file.Pos(), 16);
    EXPECT_FALSE(file.Seek(-1));
    EXPECT_EQ(file.Pos(), 16);
    EXPECT_TRUE(file.Seek(file.Size() + 100));
    EXPECT_EQ(file.Read(into, 6), 0);
    file.Close();
    EXPECT_FALSE(file.Seek(0));
}

} // namespace
