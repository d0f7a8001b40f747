// The greeting's video written with FFmpeg's libraries: H.264 and AAC in MP4.
#pragma once

#include "video/VideoEncoder.h"

#include <memory>
#include <string>

namespace kimbo {

// H.264 by libx264 (High profile, yuv420p) and AAC-LC by FFmpeg's own encoder, in an MP4 file
// whose index comes before the media data ("faststart"), so that a player can start it while
// it still downloads. Writes to `path` directly; the caller chooses where.
class FfmpegVideoEncoder final : public VideoEncoder
{
public:
    // The settings shared with anything that encodes the same way (the benchmark's ffmpeg).
    static constexpr const char* Preset = "veryfast";
    // Each frame is encoded as it comes, by threads that share it (no frames held in a look
    // ahead): a few frames' memory, whatever the number of cores.
    static constexpr const char* Tune = "zerolatency";
    // Threads sharing each frame: on a busy machine more wait on each other more than they help.
    static constexpr int Threads = 4;
    static constexpr int Quality = 18; // x264's constant rate factor
    static constexpr int MostVideoKbps = 1750; // with the sound, a minute within 16 MB
    static constexpr int SoundKbps = 256;

    FfmpegVideoEncoder(const std::string& path, const VideoFormat& format);
    ~FfmpegVideoEncoder() override;

    void addFrame(const std::uint8_t* pixels, int pitch,
                  const std::vector<SDL_Rect>& changed) override;
    void addSound(const std::int16_t* samples, std::size_t frames) override;
    void finish() override;

private:
    struct Streams;
    std::unique_ptr<Streams> d;
};

} // namespace kimbo
