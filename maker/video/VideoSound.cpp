// The sound of a greeting's video.
#include "video/VideoSound.h"

#include "OggDecoder.h"
#include "SongFile.h"
#include "video/VideoEncoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kimbo {

VideoSound::VideoSound(const std::string& songPath, bool repeat, std::uint64_t milliseconds)
    : m_path(songPath)
    , m_repeat(repeat)
{
    rewind();
    const vorbis_info* info = ov_info(m_decoder->File(), -1);
    m_rate = int(info->rate);
    m_channels = info->channels >= 2 ? 2 : 1;
    m_length = milliseconds * std::uint64_t(m_rate) / 1000;
    const std::uint64_t fade = std::uint64_t(m_rate);
    m_fadeFrom = m_length > fade ? m_length - fade : 0;
}

VideoSound::~VideoSound()
{
    m_decoder.reset();
    m_file.reset();
}

void VideoSound::rewind()
{
    m_decoder.reset();
    m_file = std::make_unique<SongFile>(m_path);
    m_decoder = std::make_unique<OggDecoder>();
    if (!m_file->OpenForReading() || m_decoder->Open(m_file.get()) != 0)
        throw VideoError("The song " + m_path + " can't be read for the video.");
}

std::size_t VideoSound::decode(std::int16_t* into, std::size_t frames)
{
    // A stream of links keeps the first link's channels: a link with more is cut to them, a
    // mono link in a stereo song is heard on both sides.
    std::vector<std::int16_t> link(4096 * 8);
    std::size_t done = 0;
    while (done < frames) {
        // No more than is wanted, in the channels of the link now playing.
        const std::size_t now = std::size_t(std::max(1, ov_info(m_decoder->File(), -1)->channels));
        int section = 0;
        const long got = ov_read(m_decoder->File(), reinterpret_cast<char*>(link.data()),
                                 int(std::min(link.size(), (frames - done) * now) * 2), 0, 2, 1,
                                 &section);
        if (got == OV_HOLE)
            continue;
        if (got <= 0)
            break;
        const vorbis_info* info = ov_info(m_decoder->File(), section);
        const int channels = std::max(1, info->channels);
        const std::size_t count =
            std::min(std::size_t(got) / 2 / std::size_t(channels), frames - done);
        for (std::size_t i = 0; i < count; ++i) {
            const std::int16_t* from = link.data() + i * std::size_t(channels);
            std::int16_t* to = into + (done + i) * std::size_t(m_channels);
            to[0] = from[0];
            if (m_channels == 2)
                to[1] = channels >= 2 ? from[1] : from[0];
        }
        done += count;
    }
    return done;
}

void VideoSound::read(std::int16_t* into, std::size_t frames)
{
    std::size_t done = 0;
    const std::size_t wanted =
        std::size_t(std::min<std::uint64_t>(frames, m_length - std::min(m_position, m_length)));
    bool rewound = false;
    while (done < wanted && !m_ended) {
        const std::size_t got = decode(into + done * std::size_t(m_channels), wanted - done);
        done += got;
        if (got > 0) {
            rewound = false;
            continue;
        }
        // At the end: again from the start when repeating, unless the start gives nothing.
        if (!m_repeat || rewound) {
            m_ended = true;
            break;
        }
        rewind();
        rewound = true;
    }
    std::memset(into + done * std::size_t(m_channels), 0,
                (frames - done) * std::size_t(m_channels) * sizeof(std::int16_t));
    // The last second fades out to silence.
    for (std::size_t i = 0; i < frames; ++i) {
        const std::uint64_t at = m_position + i;
        if (at < m_fadeFrom)
            continue;
        const double gain = at >= m_length
            ? 0.0
            : double(m_length - at) / double(std::max<std::uint64_t>(1, m_length - m_fadeFrom));
        for (int c = 0; c < m_channels; ++c) {
            std::int16_t& sample = into[i * std::size_t(m_channels) + std::size_t(c)];
            sample = std::int16_t(double(sample) * gain);
        }
    }
    m_position += frames;
}

} // namespace kimbo
