// "Make Video": the greeting as one MP4 file, drawn frame by frame by the player's own window.
#pragma once

#include "SdlHandles.h"
#include "video/VideoEncoder.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace kimbo {

class VideoProgress;
struct GreetingSettings;

// The video shows what the player shows: the window at twice its design size, centred in a
// square frame on the video's backdrop, the bear stepping, each line at its tick, then the hug,
// held a few seconds; with the song from its start (again and again when it repeats), faded out
// over the last second, and without a sound track when no song was chosen.
class VideoMaker
{
public:
    using EncoderFactory =
        std::function<std::unique_ptr<VideoEncoder>(const std::string& path, const VideoFormat&)>;

    static constexpr int FrameSize = 1080;
    static constexpr int FramesPerSecond = 30;
    // How long the hug is held at the end.
    static constexpr int HugHoldMs = 3000;

    // Writes through `encoder`; FFmpeg's libraries when none is given.
    explicit VideoMaker(EncoderFactory encoder = {});

    // The video's length: a line each interval, the hug one interval after the last line, then
    // the hold.
    static std::uint64_t lengthOf(const GreetingSettings& settings);
    static int frameCountOf(const GreetingSettings& settings);
    // The backdrop around the window, FrameSize square.
    static SurfacePtr backdrop();
    // The name offered for the video: the greeting folder's beside it, when one was made,
    // else the first line's (cut to what a file name may hold) in the user's videos folder.
    static QString suggestedPath(const QString& madeFolder, const GreetingSettings& settings);

    // Writes the video of `settings` (the song from `songPath` when one was chosen) as `target`,
    // replacing a file of that name only once the video is complete. False when `progress`
    // stopped it: nothing is left behind then, nor after a failure (VideoError, naming the
    // folder that cannot be written).
    bool make(const GreetingSettings& settings, const QString& songPath, const QString& target,
              VideoProgress& progress);

private:
    EncoderFactory m_encoder;
};

} // namespace kimbo
