// FormatPlayTime, OggErrorName and the decoder's stream callbacks.
#include "ZaveMusic.h"
#include "ZaveMusicWaveOut.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace kimbo;

namespace {

struct PlayTimeCase
{
    const char* name;
    double seconds;
    const char* text;
};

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
    const std::vector<std::pair<int, std::string>> names = {
        {-1, "OV_FALSE"},       {-2, "OV_EOF"},          {-3, "OV_HOLE"},
        {-128, "OV_EREAD"},     {-129, "OV_EFAULT"},     {-130, "OV_EIMPL"},
        {-131, "OV_EINVAL"},    {-132, "OV_ENOTVORBIS"}, {-133, "OV_EBADHEADER"},
        {-134, "OV_EVERSION"},  {-135, "OV_ENOTAUDIO"},  {-136, "OV_EBADPACKET"},
        {-137, "OV_EBADLINK"},  {-138, "OV_ENOSEEK"},    {0, "Unknown"},
        {-4, "Unknown"},        {-139, "Unknown"},       {1, "Unknown"},
    };
    for (const auto& [code, name] : names)
        EXPECT_EQ(OggErrorName(code), name) << code;
}

class StreamCallbackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bytes = "0123456789";
        stream.setBuffer(&bytes);
        stream.open(QIODevice::ReadOnly);
    }
    long Tell() { return OggStreamCallbacks.tell_func(&stream); }
    int Seek(ogg_int64_t offset, int whence)
    {
        return OggStreamCallbacks.seek_func(&stream, offset, whence);
    }

    QByteArray bytes;
    QBuffer stream;
    char into[16] = {};
};

TEST_F(StreamCallbackTest, ReadCountsWholeItems)
{
    EXPECT_EQ(OggStreamCallbacks.read_func(into, 0, 5, &stream), 0u);
    EXPECT_EQ(OggStreamCallbacks.read_func(into, 5, 0, &stream), 0u);
    EXPECT_EQ(Tell(), 0);
    EXPECT_EQ(OggStreamCallbacks.read_func(into, 3, 2, &stream), 2u);
    EXPECT_EQ(std::string(into, 6), "012345");
    EXPECT_EQ(OggStreamCallbacks.read_func(into, 3, 5, &stream), 1u); // 4 bytes left
    EXPECT_EQ(OggStreamCallbacks.read_func(into, 1, 5, &stream), 0u);
}

TEST_F(StreamCallbackTest, SeekFromStartCurrentAndEnd)
{
    EXPECT_EQ(Seek(2, SEEK_SET), 0);
    EXPECT_EQ(Tell(), 2);
    EXPECT_EQ(Seek(3, SEEK_CUR), 0);
    EXPECT_EQ(Tell(), 5);
    EXPECT_EQ(Seek(-1, SEEK_END), 0);
    EXPECT_EQ(Tell(), 9);
    EXPECT_EQ(Seek(1, 7), 0); // an unknown origin moves nothing
    EXPECT_EQ(Tell(), 9);
    EXPECT_EQ(Seek(-20, SEEK_CUR), -1);
}

TEST_F(StreamCallbackTest, CloseReleasesTheStream)
{
    EXPECT_EQ(OggStreamCallbacks.close_func(&stream), 0);
    EXPECT_FALSE(stream.isOpen());
    EXPECT_EQ(OggStreamCallbacks.read_func(into, 1, 4, &stream), 0u);
}

} // namespace
