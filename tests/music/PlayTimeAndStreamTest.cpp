// FormatPlayTime, OggErrorName and the decoder's stream callbacks.
#include "SongFile.h"
#include "TemporaryFolder.h"
#include "TestSongs.h"
#include "ZaveMusic.h"
#include "ZaveMusicWaveOut.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace kimbo;

namespace {

// Tables of inputs and expected texts drive the play time and error name checks. The callback
// tests call through OggStreamCallbacks, the function table handed to the vorbis decoder, with a
// SongFile as its data source. Their fixture writes a small song, keeps its raw bytes for
// comparison and opens the stream before each test. A last test repeats seeking, telling and
// reading at offsets that do not fit in 32 bits.
struct PlayTimeCase
{
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits or underscores.
    const char* name;
    double seconds;
    const char* text;
};

// Seconds are rounded before they are split, with halves going to the even number: 119.5 becomes
// 120, shown as 2:00. Hours appear only from 3660 seconds on, so 3659 is still 60:59. The bound of
// 2^62 seconds is 1281023894007607 hours with 2704 seconds over, which is 45:04.
const std::vector<PlayTimeCase> kPlayTimeCases = {
    {"Zero", 0, "0:00"},
    {"RoundsUpIntoTheNextMinute", 59.6, "1:00"},
    {"MinutesAndSeconds", 185.4, "3:05"},
    {"HalfRoundsToEvenDown", 2.5, "0:02"},
    {"HalfRoundsToEvenUp", 3.5, "0:04"},
    {"HalfIntoTheNextMinute", 119.5, "2:00"},
    {"SixtyMinutes", 3600, "60:00"},
    {"LastMinutesAndSeconds", 3659, "60:59"},
    {"FirstHour", 3660, "1:01:00"},
    {"HoursMinutesSeconds", 3661, "1:01:01"},
    {"HoursPadMinutesAndSeconds", 3725, "1:02:05"},
    {"ManyHours", 36000 + 59 * 60 + 59, "10:59:59"},
    // A last granule position of 2^63-1 at 44.1 kHz, as a damaged song claims.
    {"TheLongestGranuleAt44kHz", 9223372036854775807.0 / 44100, "58096321723:42:04"},
    // Beyond what whole seconds hold: shown as the bound, 2^62 seconds.
    {"BeyondAnyWholeNumber", 1e300, "1281023894007607:45:04"},
    {"NotANumber", std::nan(""), "0:00"},
};

class PlayTimeTest : public ::testing::TestWithParam<PlayTimeCase>
{
};

TEST_P(PlayTimeTest, Formats)
{
    EXPECT_EQ(FormatPlayTime(GetParam().seconds), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, PlayTimeTest, ::testing::ValuesIn(kPlayTimeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OggErrorNameTest, NamesEveryPublishedCodeAndNothingElse)
{
    // The codes run from -1 to -3 and from -128 to -138; the Unknown rows sit just outside both
    // ranges.
    const std::vector<std::pair<int, std::string>> names = {
        {-1, "OV_FALSE"},      {-2, "OV_EOF"},          {-3, "OV_HOLE"},
        {-128, "OV_EREAD"},    {-129, "OV_EFAULT"},     {-130, "OV_EIMPL"},
        {-131, "OV_EINVAL"},   {-132, "OV_ENOTVORBIS"}, {-133, "OV_EBADHEADER"},
        {-134, "OV_EVERSION"}, {-135, "OV_ENOTAUDIO"},  {-136, "OV_EBADPACKET"},
        {-137, "OV_EBADLINK"}, {-138, "OV_ENOSEEK"},    {0, "Unknown"},
        {-4, "Unknown"},       {-139, "Unknown"},       {1, "Unknown"},
    };
    for (const auto& [code, name] : names)
        EXPECT_EQ(OggErrorName(code), name) << code;
}

// The callbacks over a song file: a short song, so that the end the decoder sees is the end of
// the file.
class StreamCallbackTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running on a stream that is not open.
    void SetUp() override
    {
        test::WriteTestSong(path, 1, 8000, 0.1);
        bytes = test::ReadFileBytes(path);
        ASSERT_TRUE(stream.OpenForReading());
        ASSERT_EQ(stream.Size(), static_cast<std::int64_t>(bytes.size()));
    }
    long Tell() { return OggStreamCallbacks.tell_func(&stream); }
    int Seek(ogg_int64_t offset, int whence)
    {
        return OggStreamCallbacks.seek_func(&stream, offset, whence);
    }
    // The product of the two arguments must not exceed the 16 bytes of the buffer; the largest
    // request here is 3 * 5 = 15.
    std::size_t Read(std::size_t itemSize, std::size_t itemCount)
    {
        return OggStreamCallbacks.read_func(into, itemSize, itemCount, &stream);
    }

    // The order of these members matters: path is built from dir and stream from path. Destruction
    // runs backwards, so the stream goes before its folder.
    test::TemporaryFolder dir;
    const std::string path = dir.filePath("song.ogg");
    std::string bytes;
    SongFile stream{path};
    char into[16] = {};
};

TEST_F(StreamCallbackTest, ReadCountsWholeItems)
{
    EXPECT_EQ(Read(0, 5), 0u);
    EXPECT_EQ(Read(5, 0), 0u);
    // Neither of the empty requests moved the position.
    EXPECT_EQ(Tell(), 0);
    EXPECT_EQ(Read(3, 2), 2u);
    EXPECT_EQ(std::string(into, 6), bytes.substr(0, 6));
    EXPECT_EQ(Tell(), 6);
    ASSERT_EQ(Seek(-4, SEEK_END), 0);
    EXPECT_EQ(Read(3, 5), 1u); // 4 bytes left
    // The fourth byte is only part of an item and is not counted, yet it is delivered and
    // consumed, so the next read finds the end.
    EXPECT_EQ(std::string(into, 4), bytes.substr(bytes.size() - 4));
    EXPECT_EQ(Read(1, 5), 0u);
}

TEST_F(StreamCallbackTest, SeekFromStartCurrentAndEnd)
{
    const auto size = static_cast<long>(bytes.size());
    EXPECT_EQ(Seek(2, SEEK_SET), 0);
    EXPECT_EQ(Tell(), 2);
    EXPECT_EQ(Seek(3, SEEK_CUR), 0);
    EXPECT_EQ(Tell(), 5);
    EXPECT_EQ(Seek(-1, SEEK_END), 0);
    EXPECT_EQ(Tell(), size - 1);
    EXPECT_EQ(Seek(1, 7), 0); // an unknown origin moves nothing
    EXPECT_EQ(Tell(), size - 1);
    // From size - 1 this leads to -21, before the start; the seek fails and the position stays.
    EXPECT_EQ(Seek(-size - 20, SEEK_CUR), -1);
    EXPECT_EQ(Tell(), size - 1);
}

TEST_F(StreamCallbackTest, CloseReleasesTheStream)
{
    EXPECT_EQ(OggStreamCallbacks.close_func(&stream), 0);
    EXPECT_FALSE(stream.IsOpen());
    // The SongFile object outlives its closing, so later callbacks on it must report no items and
    // a failed seek.
    EXPECT_EQ(Read(1, 4), 0u);
    EXPECT_EQ(Seek(0, SEEK_SET), -1);
}

// A song placed 5 GiB into a sparse file: positions past 32 bits are sought, told and read.
TEST(StreamCallbackLargeFileTest, SeeksAndTellsBeyondFourGigabytes)
{
    test::TemporaryFolder dir;
    const std::string song = dir.filePath("song.ogg");
    test::WriteTestSong(song, 1, 8000, 0.1);
    const std::string bytes = test::ReadFileBytes(song);
    const std::string path = dir.filePath("far.ogg");
    // 5368709120, above the 4294967296 that 32 bits can count. The cast comes before the shift
    // because the result would overflow a 32-bit int.
    constexpr std::int64_t kAt = std::int64_t(5) << 30;
    {
        // The inner block closes the file, writing out what is buffered, before SongFile opens it.
        std::ofstream out(path, std::ios::binary);
        // Writing past the end leaves a gap that reads as zeros and takes up little disk space
        // where sparse files are supported.
        out.seekp(kAt);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good());
    }
    SongFile stream(path);
    ASSERT_TRUE(stream.OpenForReading());
    EXPECT_EQ(stream.Size(), kAt + static_cast<std::int64_t>(bytes.size()));
    EXPECT_EQ(OggStreamCallbacks.seek_func(&stream, 0, SEEK_END), 0);
    // tell_func returns long, so this can hold only where long has 64 bits.
    EXPECT_EQ(OggStreamCallbacks.tell_func(&stream), kAt + static_cast<long>(bytes.size()));
    EXPECT_EQ(OggStreamCallbacks.seek_func(&stream, kAt, SEEK_SET), 0);
    EXPECT_EQ(OggStreamCallbacks.tell_func(&stream), kAt);
    char head[4] = {};
    EXPECT_EQ(OggStreamCallbacks.read_func(head, 1, 4, &stream), 4u);
    // Every Ogg page starts with these four letters. An offset cut to 32 bits would land at 1 GiB,
    // inside the gap, and read zeros instead.
    EXPECT_EQ(std::string(head, 4), "OggS");
    EXPECT_EQ(OggStreamCallbacks.tell_func(&stream), kAt + 4);
}

} // namespace
