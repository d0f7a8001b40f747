// "Make Video": the greeting as one MP4 file.
#include "video/VideoMaker.h"

#include "GreetingFolder.h"
#include "GreetingSettings.h"
#include "offscreen/OffscreenPlayer.h"
#include "ScriptDocument.h"
#include "greeting/GreetingWriter.h"
#include "video/FfmpegVideoEncoder.h"
#include "video/VideoProgress.h"
#include "video/VideoSound.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cstring>
#include <filesystem>
#include <optional>
#include <fstream>
#include <system_error>
#include <vector>

namespace kimbo {

namespace {

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// A line as a file name: without the characters file systems refuse, at most 60 characters.
QString fileNameOf(const QString& line)
{
    QString name;
    for (const QChar c : line) {
        // Refused characters become spaces instead of vanishing, so the words around them stay
        // apart: "Hi:you?" ends as "Hi you" once simplified() has folded the spaces.
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c))
            name += QLatin1Char(' ');
        else
            name += c;
    }
    name = name.simplified().left(60).trimmed();
    // A leading dot would hide the file on Unix. A line of nothing but dots ends up empty and gets
    // the default name.
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    return name.isEmpty() ? QStringLiteral("greeting") : name;
}

// The permissions a new file of the process goes without (its umask), read without changing it.
unsigned fileCreationMask()
{
    // umask() tells the mask only by setting a new one for the whole process, so Linux's status
    // file is parsed instead; its value is octal. Without that file or line, 022 is assumed.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0)
            return unsigned(std::stoul(line.substr(6), nullptr, 8));
    }
    return 022;
}

} // namespace

VideoMaker::VideoMaker(EncoderFactory encoder)
    : m_encoder(std::move(encoder))
{
    if (!m_encoder)
        m_encoder = [](const std::string& path, const VideoFormat& format) {
            return std::make_unique<FfmpegVideoEncoder>(path, format);
        };
}

std::uint64_t VideoMaker::lengthOf(const GreetingSettings& settings)
{
    // A negative timer counts as zero; cast straight to unsigned it would become a huge interval.
    const std::uint64_t interval = settings.timer > 0 ? std::uint64_t(settings.timer) : 0;
    // Three lines at 2000 ms give 4 * 2000 + 3000 = 11000 ms. With no lines, one interval still
    // passes before the hug.
    return (settings.lines.size() + 1) * interval + HugHoldMs;
}

int VideoMaker::frameCountOf(const GreetingSettings& settings)
{
    // Rounded up, so a part of a frame becomes a whole one: 11000 ms make 330 frames, 11010 ms
    // make 331.
    return int((lengthOf(settings) * FramesPerSecond + 999) / 1000);
}

SurfacePtr VideoMaker::backdrop()
{
    QImage art(QStringLiteral(":/kimbo/maker/video-backdrop.png"));
    if (art.isNull())
        throw VideoError("The video's backdrop is missing from the maker.");
    if (art.size() != QSize(FrameSize, FrameSize))
        art = art.scaled(FrameSize, FrameSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Checked after the scaling, which may return another pixel format. Both formats let through
    // hold 32-bit pixels as 0xAARRGGBB, the layout of SDL's ARGB8888, so rows can be copied as
    // they are.
    if (art.format() != QImage::Format_RGB32 && art.format() != QImage::Format_ARGB32)
        art = art.convertToFormat(QImage::Format_ARGB32);
    SurfacePtr surface = makeSurface(FrameSize, FrameSize, SDL_PIXELFORMAT_ARGB8888);
    // Copied row by row, since the surface's pitch may be wider than the pixels of a row.
    for (int y = 0; y < FrameSize; ++y)
        std::memcpy(static_cast<Uint8*>(surface->pixels) + y * surface->pitch, art.constScanLine(y),
                    std::size_t(FrameSize) * 4);
    return surface;
}

QString VideoMaker::suggestedPath(const QString& madeFolder, const GreetingSettings& settings)
{
    if (!madeFolder.isEmpty()) {
        // fileName() is empty for a path ending in a slash, so cleanPath drops it first:
        // "/home/me/Ann/" offers "/home/me/Ann.mp4". The root folder has no name and falls through
        // to the videos folder.
        const QFileInfo folder(QDir::cleanPath(madeFolder));
        if (!folder.fileName().isEmpty())
            return QDir(folder.absolutePath()).filePath(folder.fileName() + QStringLiteral(".mp4"));
    }
    QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (videos.isEmpty() || !QFileInfo(videos).isDir())
        videos = QDir::homePath();
    const QString first =
        settings.lines.empty() ? QString() : QString::fromStdString(settings.lines.front());
    return QDir(videos).filePath(fileNameOf(first) + QStringLiteral(".mp4"));
}

// The work hangs on local objects that clean up after themselves, so a stop or an exception
// removes the growing file and the screen folder. Their order matters: the encoder is destroyed
// before the file it writes, the player before the folder it was given.
bool VideoMaker::make(const GreetingSettings& settings, const QString& songPath,
                      const QString& target, VideoProgress& progress)
{
    const QFileInfo targetInfo(target);
    // The growing file must share the target's folder, because a rename can't cross file systems.
    const QString folder = targetInfo.absolutePath();
    // The video grows beside its final name and takes that name once complete.
    QTemporaryFile growing(QDir(folder).filePath(QStringLiteral(".%1-XXXXXX.part")
                                                     .arg(targetInfo.completeBaseName())));
    if (!growing.open())
        throw VideoError(QStringLiteral("The video can't be written into the folder %1: %2")
                             .arg(native(folder), growing.errorString())
                             .toStdString());
    growing.close();
    // The video is the user's file like any other, not private as a temporary file is.
    std::error_code modeError;
    // With a umask of 022, 0666 becomes 0644. modeError goes unread: a file system that refuses
    // the change doesn't stop the video.
    std::filesystem::permissions(growing.fileName().toStdString(),
                                 std::filesystem::perms(0666 & ~fileCreationMask()), modeError);

    // What the player's window reads, in a folder of its own, played offscreen.
    QTemporaryDir screen(QDir(QDir::tempPath()).filePath(QStringLiteral("kimbo-video-XXXXXX")));
    if (!screen.isValid())
        throw VideoError(QStringLiteral("The video can't be made: no folder for it can be made "
                                        "in %1: %2")
                             .arg(native(QDir::tempPath()), screen.errorString())
                             .toStdString());
    ScriptDocument script;
    writeGreetingScreen(script, settings, screen.path());
    std::optional<OffscreenPlayer> player;
    {
        const SurfacePtr around = backdrop();
        player.emplace(screen.path().toStdString(), *around);
    }

    const int frames = frameCountOf(settings);
    // Taken from the whole frames and not from lengthOf(), so the fade ends with the last picture:
    // 331 frames give 11033 ms.
    const std::uint64_t length = std::uint64_t(frames) * 1000 / FramesPerSecond;
    std::optional<VideoSound> sound;
    if (settings.songName != GreetingFolder::NoSong)
        sound.emplace(songPath.toStdString(), settings.repeat, length);

    VideoFormat format;
    format.width = FrameSize;
    format.height = FrameSize;
    format.framesPerSecond = FramesPerSecond;
    if (sound) {
        format.sampleRate = sound->sampleRate();
        format.channels = sound->channels();
    }
    std::unique_ptr<VideoEncoder> encoder =
        m_encoder(growing.fileName().toStdString(), format);
    std::vector<std::int16_t> samples;
    std::uint64_t soundDone = 0;
    for (int n = 0; n < frames; ++n) {
        // Each time is worked out from the frame number, so rounding doesn't add up: 0, 33, 66,
        // 100 ms.
        const SDL_Surface& frame =
            player->frameAt(std::uint64_t(n) * 1000 / FramesPerSecond);
        encoder->addFrame(static_cast<const std::uint8_t*>(frame.pixels), frame.pitch,
                          player->changed());
        if (sound) {
            // The sound up to the end of this frame.
            const std::uint64_t until =
                std::uint64_t(n + 1) * std::uint64_t(format.sampleRate) / FramesPerSecond;
            // The difference of two running totals carries the fractions along: at 8000 Hz the
            // first three video frames get 266, 267 and 267 sample frames, 800 in a tenth of a
            // second.
            const std::size_t count = std::size_t(until - soundDone);
            samples.resize(count * std::size_t(format.channels));
            sound->read(samples.data(), count);
            encoder->addSound(samples.data(), count);
            soundDone = until;
        }
        if (!progress.advance(n + 1, frames))
            return false;
    }
    encoder->finish();
    // Destroyed before the rename, so the encoder is done with the file when it takes its final
    // name.
    encoder.reset();

    std::error_code error;
    std::filesystem::rename(growing.fileName().toStdString(), target.toStdString(), error);
    if (error)
        throw VideoError(QStringLiteral("The video can't be written as %1: %2")
                             .arg(native(target), QString::fromStdString(error.message()))
                             .toStdString());
    growing.setAutoRemove(false);
    return true;
}

} // namespace kimbo
