// What a video of a greeting is written through: its frames and its sound, in order.
#pragma once

#include <SDL_rect.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace kimbo {

// Why a video could not be made; its message is the user's.
class VideoError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The shape of a video: its frames and, unless `channels` is 0, its sound.
struct VideoFormat
{
    int width = 1080;
    int height = 1080;
    int framesPerSecond = 30;
    int sampleRate = 44100;
    int channels = 0; // 1 or 2; 0: no sound track
};

// Takes the frames one after another and the sound as it comes, and writes the file when
// finished; a video that goes unfinished leaves nothing behind. Throws VideoError.
class VideoEncoder
{
public:
    virtual ~VideoEncoder() = default;

    // The next frame: the format's size, 32 bits a pixel in ARGB8888 (B, G, R, A in memory),
    // `pitch` bytes a row. `changed` holds the parts that differ from the frame before; the
    // first frame is taken whole.
    virtual void addFrame(const std::uint8_t* pixels, int pitch,
                          const std::vector<SDL_Rect>& changed) = 0;
    // The next `frames` sample frames of the sound, interleaved signed 16-bit samples.
    virtual void addSound(const std::int16_t* samples, std::size_t frames) = 0;
    // Writes out what is held and completes the file.
    virtual void finish() = 0;
};

} // namespace kimbo
