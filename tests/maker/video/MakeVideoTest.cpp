// "Make Video": the file ffprobe sees, its frames against the player's own offscreen drawing of
// the same instants, its sound against the song, and a video that is cancelled or cannot be
// written.
#include "GreetingSettings.h"
#include "MakerFixture.h"
#include "MakerTestFiles.h"
#include "offscreen/OffscreenPlayer.h"
#include "TestSongs.h"
#include "form/StatusPanel.h"
#include "video/VideoMaker.h"

#include <QCheckBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace kimbo;
using namespace kimbo::test;

namespace {

// Milliseconds from one line to the next. The frame numbers and the count of 180 frames in the
// tests below are worked out for this value and two lines, so they have to change together with
// it.
constexpr int Interval = 1000;
const QStringList Lines{"Happy birthday, Anna!", "Hugs from all of us"};
// Samples a second of the test song; the sound test also uses it to turn milliseconds into sample
// positions.
constexpr int SongRate = 44100;

// The bytes a program writes to its standard output; empty when it failed.
QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // waitForFinished() is also false when the program could not be started or takes over a
    // minute. The failure is recorded without ending the test, so callers go on with empty bytes.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: "
                      << process.readAllStandardError().toStdString();
        return {};
    }
    return process.readAllStandardOutput();
}

QJsonObject probe(const QString& video)
{
    // Empty output from a failed run parses to an empty object, whose lookups yield zeros, empty
    // strings and empty arrays, so the checks on them fail instead of crashing.
    return QJsonDocument::fromJson(run(QStringLiteral("ffprobe"),
                                       {"-v", "error", "-show_streams", "-show_format", "-of",
                                        "json", video}))
        .object();
}

// The top-level boxes of an MP4 file, in order.
QStringList boxesOf(const QString& path)
{
    const QByteArray bytes = readAll(path);
    QStringList boxes;
    qint64 at = 0;
    // A box starts with 8 bytes, a big-endian size that counts the header too and then four
    // letters of type. The walk hops from header to header and does not look inside a box.
    while (at + 8 <= bytes.size()) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData() + at);
        qint64 size = (qint64(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
        // A size of 1 says that the real size follows the type as a 64-bit number, as happens with
        // very large boxes.
        if (size == 1 && at + 16 <= bytes.size()) {
            size = 0;
            for (int i = 8; i < 16; ++i)
                size = (size << 8) | p[i];
        }
        boxes << QString::fromLatin1(bytes.mid(at + 4, 4));
        // A size of 0 means that the box reaches to the end of the file, and another size below 8
        // could not even cover the header. Stopping here, after the box is named, also keeps the
        // loop from standing still.
        if (size < 8)
            break;
        at += size;
    }
    return boxes;
}

// Frame `index` of the video, decoded as RGB, 3 bytes a pixel.
QByteArray decodedFrame(const QString& video, int index)
{
    // The select filter counts frames from 0. Its comma is escaped because a bare comma would
    // separate two filters, and "-vsync 0" keeps ffmpeg from repeating frames to fill the time
    // before the chosen one. A frame of 1080 by 1080 comes to 3,499,200 bytes.
    return run(QStringLiteral("ffmpeg"),
               {"-v", "error", "-i", video, "-vf", QStringLiteral("select=eq(n\\,%1)").arg(index),
                "-vsync", "0", "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
}

// The ARGB8888 frame as RGB, 3 bytes a pixel.
QByteArray rgbOf(const SDL_Surface& frame)
{
    QByteArray rgb(frame.w * frame.h * 3, '\0');
    for (int y = 0; y < frame.h; ++y) {
        // The pitch is in bytes and may be more than four times the width, so the row is found
        // with a byte pointer before it is read as pixels.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(frame.pixels)
                                                          + y * frame.pitch);
        for (int x = 0; x < frame.w; ++x) {
            // The target has no padding between rows, unlike the surface. The alpha byte is
            // dropped.
            char* to = rgb.data() + (y * frame.w + x) * 3;
            to[0] = char((row[x] >> 16) & 0xFF);
            to[1] = char((row[x] >> 8) & 0xFF);
            to[2] = char(row[x] & 0xFF);
        }
    }
    return rgb;
}

// The peak signal-to-noise ratio of two RGB frames of `width` pixels a row, within `area`.
double psnr(const QByteArray& a, const QByteArray& b, int width, const SDL_Rect& area)
{
    // An empty frame, as run() returns on failure, or one of another size scores 0, which misses
    // the 35 dB asked below and avoids reading past the end.
    if (a.size() != b.size() || a.isEmpty())
        return 0.0;
    double sum = 0;
    for (int y = area.y; y < area.y + area.h; ++y) {
        // x counts bytes, not pixels, hence the factor 3 on both bounds.
        for (int x = area.x * 3; x < (area.x + area.w) * 3; ++x) {
            const double d = double(uchar(a[(y * width) * 3 + x])) - double(uchar(b[(y * width) * 3 + x]));
            sum += d * d;
        }
    }
    const double mse = sum / (double(area.w) * area.h * 3);
    // Equal areas would divide by zero, so 99 stands for a perfect match. For scale, 35 dB is a
    // mean squared error of about 20.6, some 4.5 steps of 255 in each colour.
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

std::vector<std::int16_t> samplesOf(const QByteArray& bytes)
{
    std::vector<std::int16_t> samples(std::size_t(bytes.size()) / 2);
    // Copied rather than cast, since the byte array need not be aligned for 16-bit values; an odd
    // last byte is dropped.
    std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
    return samples;
}

class MakeVideoTest : public MakerFixture
{
protected:
    // Font, interval and lines are set for each test, but no song: tests that want sound call
    // chooseSong() themselves.
    void SetUp() override
    {
        MakerFixture::SetUp();
        song = elsewhere.filePath(QStringLiteral("tune.ogg"));
        WriteTestSong(song.toStdString(), 2, SongRate, 1.5);
        QFont font(QStringLiteral("DejaVu Sans"), 14);
        font.setBold(true);
        // This is the answer to the font dialog that "Button1" opens, so it comes before the
        // click.
        dialogs.font = FontChoice{font, QColor(255, 200, 40)};
        click("Button1");
        control<QSpinBox>("StringSpeed")->setValue(Interval);
        addLines(Lines);
    }
    void chooseSong(bool repeat)
    {
        dialogs.musicFile = song;
        click("BitBtn1");
        control<QCheckBox>("RepeatSong")->setChecked(repeat);
    }
    // "Make Video" into `target`.
    void makeVideo(const QString& target)
    {
        dialogs.videoFile = target;
        click("MakeVideoBtn");
    }
    QStringList filesIn(const QString& folder) const
    {
        // Hidden files are listed too, so that a half-written file under a dotted name would not
        // go unnoticed.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir elsewhere;
    QTemporaryDir out;
    QString song;
};

TEST_F(MakeVideoTest, AVideoWithSongAndRepeatIsH264AndAacWithItsIndexFirst)
{
    chooseSong(true);
    const QString video = out.filePath(QStringLiteral("greeting.mp4"));
    makeVideo(video);
    ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
    ASSERT_TRUE(QFileInfo(video).isFile());
    EXPECT_EQ(filesIn(out.path()), QStringList{"greeting.mp4"});
    // Readable by others as the user's files are, not private as a temporary file.
    EXPECT_TRUE(QFileInfo(video).permissions() & QFileDevice::ReadOther);
    const QString told = control<StatusPanel>("StatusLine")->status();
    EXPECT_TRUE(told.contains("greeting.mp4") && told.contains("chat apps")) << told.toStdString();

    const QJsonObject info = probe(video);
    const QJsonArray streams = info["streams"].toArray();
    ASSERT_EQ(streams.size(), 2);
    const QJsonObject picture = streams[0].toObject();
    EXPECT_EQ(picture["codec_name"].toString(), "h264");
    EXPECT_EQ(picture["profile"].toString(), "High");
    EXPECT_EQ(picture["pix_fmt"].toString(), "yuv420p");
    EXPECT_EQ(picture["width"].toInt(), 1080);
    EXPECT_EQ(picture["height"].toInt(), 1080);
    EXPECT_EQ(picture["r_frame_rate"].toString(), "30/1");
    // Two lines a second apart, the hug a second after the last, held three seconds.
    const double length = (Lines.size() + 1) * Interval / 1000.0 + VideoMaker::HugHoldMs / 1000.0;
    // (2 + 1) * 1000 ms and 3000 ms of hug make 6 seconds.
    EXPECT_NEAR(picture["duration"].toString().toDouble(), length, 0.001);
    const QJsonObject sound = streams[1].toObject();
    EXPECT_EQ(sound["codec_name"].toString(), "aac");
    EXPECT_EQ(sound["profile"].toString(), "LC");
    EXPECT_EQ(sound["channels"].toInt(), 2);
    // The tolerance is wider than for the picture because AAC comes in blocks of 1024 samples,
    // about 23 ms at 44100 Hz, and the sound may end a block off.
    EXPECT_NEAR(sound["duration"].toString().toDouble(), length, 0.03);
    EXPECT_NEAR(info["format"].toObject()["duration"].toString().toDouble(), length, 0.03);

    const QStringList boxes = boxesOf(video);
    ASSERT_TRUE(boxes.contains("moov") && boxes.contains("mdat")) << boxes.join(' ').toStdString();
    // With the index (moov) ahead of the data (mdat), a player can start before the whole file has
    // arrived.
    EXPECT_LT(boxes.indexOf("moov"), boxes.indexOf("mdat")) << boxes.join(' ').toStdString();
}

TEST_F(MakeVideoTest, FramesAreThePlayersOwnDrawingOfTheSameInstants)
{
    chooseSong(true);
    const QString video = out.filePath(QStringLiteral("greeting.mp4"));
    makeVideo(video);
    // The player's own window over the greeting that Make Message lays out from the same window.
    QTemporaryDir greeting;
    dialogs.folder = greeting.path();
    click("MakeExe");
    const SurfacePtr backdrop = VideoMaker::backdrop();
    // The backdrop is declared before the player and so outlives it.
    OffscreenPlayer player(greeting.path().toStdString(), *backdrop);
    const SDL_Rect whole{0, 0, 1080, 1080};
    // The window is also compared by itself: averaged over the whole frame, an error inside it
    // could be hidden by the matching backdrop around it.
    const SDL_Rect window = player.windowPlace();

    // The first line, the second line, the hug.
    const int instants[] = {45, 75, 120};
    std::vector<QByteArray> drawn;
    for (const int frame : instants) {
        const QByteArray expected = rgbOf(player.frameAt(std::uint64_t(frame) * 1000 / 30));
        const QByteArray decoded = decodedFrame(video, frame);
        EXPECT_GE(psnr(decoded, expected, 1080, whole), 35.0) << "frame " << frame;
        EXPECT_GE(psnr(decoded, expected, 1080, window), 35.0) << "frame " << frame;
        drawn.push_back(decoded);
    }
    // The index counts from 0 and stays on the last line while the hug is shown.
    ASSERT_EQ(player.lineIndex(), 1);
    // The instants differ from each other: a frame of the video matches its own instant alone.
    EXPECT_LT(psnr(drawn[0], rgbOf(player.frameAt(4000)), 1080, window), 30.0);
}

TEST_F(MakeVideoTest, TheSoundIsTheSongRepeatedAndFadedOut)
{
    chooseSong(true);
    const QString video = out.filePath(QStringLiteral("greeting.mp4"));
    makeVideo(video);
    const std::vector<std::int16_t> decoded = samplesOf(run(
        QStringLiteral("ffmpeg"), {"-v", "error", "-i", video, "-map", "0:a", "-f", "s16le", "-"}));
    const std::string pcm = DecodeTestSong(song.toStdString());
    const std::vector<std::int16_t> once = samplesOf(QByteArray(pcm.data(), qsizetype(pcm.size())));
    // Counted in stereo pairs: 6000 ms * 44100 / 1000 = 264600. The vectors hold twice as many
    // values, left and right in turn.
    const std::size_t length = std::size_t((Lines.size() + 1) * Interval + VideoMaker::HugHoldMs)
        * SongRate / 1000;
    // The song again and again from its start, faded to silence over the last second.
    std::vector<double> expected(length * 2);
    for (std::size_t i = 0; i < length; ++i) {
        // The gain is 1 up to pair 220500, a second before the end, then falls in a straight line:
        // 0.5 at pair 242550, and nearly 0 at the last.
        const double gain = i + SongRate < length ? 1.0 : double(length - i) / SongRate;
        for (std::size_t c = 0; c < 2; ++c)
            expected[i * 2 + c] = once[(i * 2 + c) % once.size()] * gain;
    }
    // The decoded sound may be short by one AAC block, 1024 pairs or 2048 values.
    ASSERT_GE(decoded.size(), expected.size() - 2048);
    // Aligned where the two agree best, within a few AAC blocks.
    double best = -1e300;
    int lag = 0;
    // The sum of products is largest where the two waves lie on top of each other. One second of
    // the left channel is compared; starting at 8192 keeps the index positive even at a shift of
    // -4096.
    for (int shift = -4096; shift <= 4096; ++shift) {
        double dot = 0;
        for (std::size_t i = 8192; i < 8192 + 44100; ++i)
            dot += expected[i * 2] * decoded[std::size_t(std::int64_t(i) + shift) * 2];
        if (dot > best) {
            best = dot;
            lag = shift;
        }
    }
    EXPECT_LE(std::abs(lag), 2) << "the sound is late or early by " << lag << " samples";
    double signal = 0;
    double noise = 0;
    // Leaving out 4096 pairs at both ends keeps i + lag between 0 and length for whatever lag the
    // search found.
    for (std::size_t i = 4096; i + 4096 < length; ++i) {
        for (std::size_t c = 0; c < 2; ++c) {
            const double want = expected[i * 2 + c];
            const double got = decoded[std::size_t(std::int64_t(i) + lag) * 2 + c];
            signal += want * want;
            noise += (want - got) * (want - got);
        }
    }
    // AAC loses detail, so the samples cannot be equal; 25 dB allows the difference about 1/316 of
    // the song's power.
    EXPECT_GE(10 * std::log10(signal / noise), 25.0);
    // The last tenth of a second is all but silent.
    double tail = 0;
    // The fade is down to a tenth or less here, so even a full-scale sample of 32767 would end
    // below 3277.
    for (std::size_t i = length - SongRate / 10; i < length; ++i)
        tail = std::max(tail, std::abs(double(decoded[i * 2])));
    EXPECT_LT(tail, 3000.0);
}

TEST_F(MakeVideoTest, WithoutASongTheVideoHasNoSoundTrack)
{
    const QString video = out.filePath(QStringLiteral("quiet.mp4"));
    makeVideo(video);
    const QJsonArray streams = probe(video)["streams"].toArray();
    ASSERT_EQ(streams.size(), 1);
    EXPECT_EQ(streams[0].toObject()["codec_type"].toString(), "video");
}

TEST_F(MakeVideoTest, ACancelledVideoLeavesNoFile)
{
    chooseSong(false);
    dialogs.stopVideoAt = 20;
    const QString video = out.filePath(QStringLiteral("greeting.mp4"));
    makeVideo(video);
    EXPECT_EQ(dialogs.videoFramesMade, 20);
    EXPECT_EQ(dialogs.videoFrames, 180);
    EXPECT_TRUE(filesIn(out.path()).isEmpty()) << filesIn(out.path()).join(' ').toStdString();
    // Cancelling is the user's own choice, so it is neither told as a message nor reported as an
    // error.
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(MakeVideoTest, AFolderThatCannotBeWrittenIsNamedAndKeepsNothing)
{
    chooseSong(false);
    // A plain file in the place of the folder makes writing fail whatever rights the test runs
    // with, which a read-only folder would not do for root.
    const QString plainFile = out.filePath(QStringLiteral("not a folder"));
    writeFile(plainFile, "x");
    makeVideo(plainFile + QStringLiteral("/greeting.mp4"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(QDir::toNativeSeparators(plainFile)))
        << dialogs.messages[0].toStdString();
    EXPECT_EQ(filesIn(out.path()), QStringList{"not a folder"});
    EXPECT_EQ(readAll(plainFile), "x");
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(MakeVideoTest, AVideoReplacesAnOlderOneOnlyWhenComplete)
{
    const QString video = out.filePath(QStringLiteral("greeting.mp4"));
    writeFile(video, "older video");
    // The first run is cut off after 5 frames and must leave the older bytes alone; with -1 the
    // second runs to its end and replaces them. Its one stream is the picture, as no song is
    // chosen.
    dialogs.stopVideoAt = 5;
    makeVideo(video);
    EXPECT_EQ(readAll(video), "older video");
    dialogs.stopVideoAt = -1;
    makeVideo(video);
    EXPECT_EQ(probe(video)["streams"].toArray().size(), 1);
    EXPECT_EQ(filesIn(out.path()), QStringList{"greeting.mp4"});
}

TEST_F(MakeVideoTest, WithoutLinesNothingIsAsked)
{
    // This button clears the lines that SetUp() added.
    click("BitBtn7");
    makeVideo(out.filePath(QStringLiteral("greeting.mp4")));
    EXPECT_EQ(dialogs.messages, QStringList{"You have no strings to display!"});
    // The refusal comes before the user is asked for a file name.
    EXPECT_FALSE(dialogs.asked.contains("video"));
}

struct NameCase
{
    // Becomes the end of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    const char* madeFolder; // under the test's folder; empty: none made
    const char* firstLine;
    const char* expected; // the file's name
};

// The last three rows have no folder, so the line decides. "To: Anna/Bob? <3" loses : / ? and <,
// with a single space left between the words; "  ...  " leaves nothing usable and falls back to
// "greeting".
const NameCase NameCases[] = {
    {"TheGreetingFolderGivesTheName", "Anna's birthday", "Happy birthday", "Anna's birthday.mp4"},
    {"ATrailingSeparatorIsIgnored", "Anna/", "Happy birthday", "Anna.mp4"},
    {"WithoutAFolderTheFirstLine", "", "Happy birthday, Anna!", "Happy birthday, Anna!.mp4"},
    {"CharactersFileSystemsRefuseGo", "", "To: Anna/Bob? <3", "To Anna Bob 3.mp4"},
    {"ALineOfNothingGivesGreeting", "", "  ...  ", "greeting.mp4"},
};

class VideoNameRow : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(VideoNameRow, TheSuggestedNameComesFromTheFolderOrTheFirstLine)
{
    QTemporaryDir base;
    GreetingSettings settings;
    settings.lines = {GetParam().firstLine};
    const QString made = QString::fromUtf8(GetParam().madeFolder);
    // The folder is never created: the suggestion is made from the path alone. An empty string
    // says that no greeting was made yet.
    const QString path = VideoMaker::suggestedPath(made.isEmpty() ? QString() : base.filePath(made),
                                                   settings);
    EXPECT_EQ(QFileInfo(path).fileName(), QString::fromUtf8(GetParam().expected));
    if (!made.isEmpty()) {
        // The video is suggested beside the greeting's folder, not inside it. Rows without a
        // folder check the file's name only.
        EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(base.path()).absolutePath());
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, VideoNameRow, ::testing::ValuesIn(NameCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
