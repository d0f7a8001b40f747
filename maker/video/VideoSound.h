// The sound of a greeting's video: its song from the start, as the player plays it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace kimbo {

class OggDecoder;
class SongFile;

// The song decoded from its start, played again from the start when it ends if `repeat`, else
// silent after its end, for `milliseconds` in all, faded out to silence over the last second.
// Decodes as it is read. Throws VideoError when the song cannot be read.
class VideoSound
{
public:
    VideoSound(const std::string& songPath, bool repeat, std::uint64_t milliseconds);
    ~VideoSound();
    VideoSound(const VideoSound&) = delete;
    VideoSound& operator=(const VideoSound&) = delete;

    // The song's own rate and its channels (1 or 2: more are taken as their first two).
    int sampleRate() const { return m_rate; }
    int channels() const { return m_channels; }
    // Sample frames in all.
    std::uint64_t length() const { return m_length; }

    // The next `frames` sample frames, interleaved; silence past the end.
    void read(std::int16_t* into, std::size_t frames);

private:
    // Decodes up to `frames` sample frames of the song; 0 at its end.
    std::size_t decode(std::int16_t* into, std::size_t frames);
    void rewind();

    std::string m_path;
    std::unique_ptr<SongFile> m_file;
    std::unique_ptr<OggDecoder> m_decoder;
    bool m_repeat;
    bool m_ended = false;
    int m_rate = 0;
    int m_channels = 0;
    std::uint64_t m_length = 0;
    std::uint64_t m_position = 0;
    std::uint64_t m_fadeFrom = 0;
};

} // namespace kimbo
