// "Make Video" of a 60-second greeting (18 lines at 3 s, the hug, 3 s held; a song repeated)
// beside the `ffmpeg` program encoding the same raw frames and sound with the same encoders and
// settings, rounds taken in turn; then the maker's peak memory while it makes the video beside
// its peak after "Make Message", each in a maker process of its own.
//
//     xvfb-run -a build/bench/video_bench            # the table
//     build/bench/video_bench --memory               # one maker process (run by the table)
#include "FakeMakerDialogs.h"
#include "GreetingSettings.h"
#include "KimboApplication.h"
#include "ScriptDocument.h"
#include "offscreen/OffscreenPlayer.h"
#include "TestSongs.h"
#include "greeting/GreetingWriter.h"
#include "make_form.h"
#include "video/FfmpegVideoEncoder.h"
#include "video/VideoMaker.h"
#include "video/VideoProgress.h"
#include "video/VideoSound.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace kimbo;

namespace {

// Times VideoMaker against an ffmpeg process on the same greeting and prints medians, speeds, file
// sizes and their ratio. main writes one song and builds one GreetingSettings, then lets makeVideo
// and ffmpegVideo take turns, so a slow spell of the machine falls on both. Afterwards it starts
// its own program again with --memory; that process runs memoryRun, which drives the real form
// through fake dialogs and prints its peaks on standard output for the parent to parse. It needs a
// separate process because the peak is a high-water mark that the timed rounds would already have
// raised.
constexpr int Lines = 18;
constexpr int Interval = 3000;
constexpr int Rounds = 3;

GreetingSettings greeting(bool withSong)
{
    GreetingSettings settings;
    settings.fontName = "DejaVu Sans";
    settings.fontSize = 14;
    settings.bold = true;
    settings.fontColor = clWhite;
    settings.timer = Interval;
    settings.songName = withSong ? "tune.ogg" : "Song...";
    settings.repeat = true;
    for (int i = 0; i < Lines; ++i)
        settings.lines.push_back("Line " + std::to_string(i + 1) + " of a long happy greeting");
    return settings;
}

// Answers true to each report and shows nothing, so the measured time holds no display work.
class Quiet final : public VideoProgress
{
public:
    bool advance(int, int) override { return true; }
};

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The peak resident size of this process so far, in MB (VmHWM).
double peakMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // The wanted line reads like "VmHWM:   204800 kB": substr(6) drops the label, stod skips the
    // blanks and stops at the unit, and 204800 / 1024 gives 200 MB. Without such a line the result
    // is 0.
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

// Ours: the maker's own code, from the settings to the complete file.
double makeVideo(const GreetingSettings& settings, const QString& song, const QString& target)
{
    Quiet quiet;
    // The clock starts before the VideoMaker is built and stops once make returns, so its setup
    // counts too.
    const auto start = std::chrono::steady_clock::now();
    VideoMaker().make(settings, song, target, quiet);
    return secondsSince(start);
}

// The anchor: ffmpeg reads the same frames (drawn by the same offscreen player, written to its
// standard input) and the same sound (a raw file written beforehand) and encodes them with
// the same encoders and settings.
double ffmpegVideo(const GreetingSettings& settings, const QString& song, const QString& folder)
{
    const int frames = VideoMaker::frameCountOf(settings);
    // The sound's length in milliseconds. Multiplying first keeps the rounding of the integer
    // division below one millisecond, and the 64-bit type leaves room for the product.
    const std::uint64_t length = std::uint64_t(frames) * 1000 / VideoMaker::FramesPerSecond;
    VideoSound sound(song.toStdString(), settings.repeat, length);
    const QString soundFile = folder + QStringLiteral("/sound.raw");
    {
        // length() counts samples per channel, so the buffer holds that times the channels; a
        // sample is two bytes, hence size() * 2 in the write below. The block frees the buffer
        // before the encoding starts.
        std::vector<std::int16_t> samples(sound.length() * std::size_t(sound.channels()));
        sound.read(samples.data(), sound.length());
        std::ofstream out(soundFile.toStdString(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(samples.size() * 2));
    }
    QTemporaryDir screen;
    ScriptDocument script;
    writeGreetingScreen(script, settings, screen.path());
    const SurfacePtr backdrop = VideoMaker::backdrop();
    OffscreenPlayer player(screen.path().toStdString(), *backdrop);

    const QString size = QStringLiteral("%1x%1").arg(VideoMaker::FrameSize);
    // ffmpeg applies options to the next file named. Those before each -i describe a raw input,
    // which has no header to tell its size, rate or format; those after the second -i shape the
    // output. The encoder values are taken from FfmpegVideoEncoder's constants, so this side
    // follows a change made there.
    const QStringList arguments{
        "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "bgra", "-s", size, "-r",
        QString::number(VideoMaker::FramesPerSecond), "-i", "pipe:0", "-f", "s16le", "-ar",
        QString::number(sound.sampleRate()), "-ac", QString::number(sound.channels()), "-i",
        soundFile, "-c:v", "libx264", "-preset", FfmpegVideoEncoder::Preset, "-tune", FfmpegVideoEncoder::Tune, "-threads",
        QString::number(FfmpegVideoEncoder::Threads), "-crf",
        QString::number(FfmpegVideoEncoder::Quality), "-maxrate",
        QStringLiteral("%1k").arg(FfmpegVideoEncoder::MostVideoKbps), "-bufsize",
        QStringLiteral("%1k").arg(FfmpegVideoEncoder::MostVideoKbps * 2), "-profile:v", "high",
        "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a",
        QStringLiteral("%1k").arg(FfmpegVideoEncoder::SoundKbps), "-movflags", "+faststart",
        folder + QStringLiteral("/ffmpeg.mp4")};
    // popen hands the command to a shell; the single quotes keep a folder path with spaces as one
    // argument.
    std::string command = "ffmpeg";
    for (const QString& argument : arguments)
        command += " '" + argument.toStdString() + "'";
    // The sound file and the screen are ready by now and stay out of the time; drawing the frames
    // happens inside the loop and counts.
    const auto start = std::chrono::steady_clock::now();
    FILE* pipe = popen(command.c_str(), "w");
    if (!pipe)
        return -1;
    // Frame n is drawn for the moment n * 1000 / FramesPerSecond in milliseconds: at 25 frames a
    // second, frame 10 would stand at 400 ms.
    for (int n = 0; n < frames; ++n) {
        const SDL_Surface& frame =
            player.frameAt(std::uint64_t(n) * 1000 / VideoMaker::FramesPerSecond);
        // Sends pitch * h bytes. ffmpeg counts FrameSize * 4 bytes for a bgra row, so the
        // surface's rows must carry no padding for the picture to line up.
        fwrite(frame.pixels, std::size_t(frame.pitch), std::size_t(frame.h), pipe);
    }
    // Closing the pipe tells ffmpeg that the frames are over, and pclose waits for it to exit, so
    // the time covers the finished file. A failed run gives -1 in place of seconds.
    const int status = pclose(pipe);
    return status == 0 ? secondsSince(start) : -1;
}

// Sorts its own copy, so the caller's order stays. Three rounds give index 3 / 2 = 1, the middle
// value; the list must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One maker process: Make Message, then Make Video, with the peaks after each.
int memoryRun()
{
    QTemporaryDir folder;
    const QString song = folder.filePath(QStringLiteral("tune.ogg"));
    test::WriteTestSong(song.toStdString(), 2, 44100, 20.0);
    test::FakeMakerDialogs dialogs;
    kimbo::TMainForm form(dialogs, QStringLiteral(KIMBO_BIN_DIR));
    form.show();
    // The fake dialogs hold their answers ready, so each answer is set before the click that leads
    // to its question.
    dialogs.musicFile = song;
    form.findChild<QAbstractButton*>(QStringLiteral("BitBtn1"))->click();
    form.findChild<QCheckBox*>(QStringLiteral("RepeatSong"))->setChecked(true);
    form.findChild<QSpinBox*>(QStringLiteral("StringSpeed"))->setValue(Interval);
    for (const std::string& line : greeting(true).lines) {
        form.findChild<QLineEdit*>(QStringLiteral("StringLine"))->setText(QString::fromStdString(line));
        form.findChild<QAbstractButton*>(QStringLiteral("BitBtn2"))->click();
    }
    QTemporaryDir made;
    dialogs.folder = made.path();
    form.findChild<QAbstractButton*>(QStringLiteral("MakeExe"))->click();
    // Read before the video is started: the mark only rises here, so afterVideo is at least this
    // value and the printed ratio is 1 or more.
    const double afterMessage = peakMegabytes();
    dialogs.videoFile = folder.filePath(QStringLiteral("greeting.mp4"));
    form.findChild<QAbstractButton*>(QStringLiteral("MakeVideoBtn"))->click();
    const double afterVideo = peakMegabytes();
    // QFileInfo gives size 0 for a missing file too, so a video that was not made and an empty one
    // both end in exit code 1.
    const bool made_ = QFileInfo(*dialogs.videoFile).size() > 0;
    std::printf("%.1f %.1f %d\n", afterMessage, afterVideo, made_ ? 1 : 0);
    return made_ ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Checked after the QApplication exists, since memoryRun shows widgets, and before any timed
    // work.
    if (argc > 1 && std::string(argv[1]) == "--memory")
        return memoryRun();

    QTemporaryDir folder;
    const QString song = folder.filePath(QStringLiteral("tune.ogg"));
    test::WriteTestSong(song.toStdString(), 2, 44100, 20.0);
    const GreetingSettings settings = greeting(true);
    const double length = double(VideoMaker::lengthOf(settings)) / 1000.0;
    std::vector<double> ours;
    std::vector<double> theirs;
    const QString video = folder.filePath(QStringLiteral("greeting.mp4"));
    for (int round = 0; round < Rounds; ++round) {
        // Each round writes over the same two files, so the sizes printed below are those of the
        // last round.
        ours.push_back(makeVideo(settings, song, video));
        theirs.push_back(ffmpegVideo(settings, song, folder.path()));
    }
    const double o = median(ours);
    const double t = median(theirs);
    std::printf("A %.0f-second greeting, %d frames of %dx%d, median of %d rounds taken in turn\n",
                length, VideoMaker::frameCountOf(settings), VideoMaker::FrameSize,
                VideoMaker::FrameSize, Rounds);
    std::printf("%-34s %10s %12s %10s\n", "", "seconds", "x real time", "MB");
    // Speed is greeting seconds per second of work: 60 s made in 3 s is 20 times real time.
    std::printf("%-34s %10.2f %12.1f %10.2f\n", "Make Video (VideoMaker)", o, length / o,
                double(QFileInfo(video).size()) / 1e6);
    std::printf("%-34s %10.2f %12.1f %10.2f\n", "ffmpeg, same frames and settings", t,
                length / t,
                double(QFileInfo(folder.filePath(QStringLiteral("ffmpeg.mp4"))).size()) / 1e6);
    std::printf("ratio Make Video / ffmpeg: %.2f (goal <= 1.2); x real time goal >= 20\n", o / t);

    QProcess maker;
    maker.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory")});
    // The limit is in milliseconds, ten minutes in all.
    maker.waitForFinished(600000);
    // The child prints "message video made", which splits into three pieces, the last unused here.
    // Empty output splits into a single empty piece, so the size check skips the memory line.
    const QStringList peaks = QString::fromLocal8Bit(maker.readAllStandardOutput()).split(' ');
    if (peaks.size() >= 2) {
        const double message = peaks[0].toDouble();
        const double made = peaks[1].toDouble();
        std::printf("maker peak after Make Message %.1f MB, after Make Video %.1f MB: ratio %.2f "
                    "(goal <= 1.5)\n",
                    message, made, made / message);
    }
    return 0;
}
