// SdlAudioFeed: the SDL audio thread's side of SdlWaveOutBackend.
#include "SdlAudioFeed.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace kimbo {

namespace {

// Bytes of a song in another format handed to the converter at a time.
constexpr std::size_t kConvertChunk = 16384;
// Frames of silence that push the end of a song out of the converter, and how often at most
// in one device buffer.
constexpr std::size_t kSilencePushFrames = 512;
constexpr int kMaxSilencePushes = 64;
// Bytes of one sample frame at the device: 16-bit stereo.
constexpr std::uint64_t kDeviceFrameBytes = 2 * SdlAudioFeed::DeviceChannels;

} // namespace

void SdlAudioFeed::attach(WaveOutHandle handle, const WaveFormat& format,
                          WaveOutBackend::Completion completion, SDL_AudioStream* converter)
{
    m_attached = handle;
    m_format = format;
    m_completion = std::move(completion);
    m_converter = converter;
    m_convertedIn = 0;
    m_convertedOut = 0;
    m_queue.clear();
    m_converting.clear();
    m_frontOffset = 0;
    m_bytesPlayed = 0;
    m_paused = false;
    m_written = false;
    m_dryCallbacks = 0;
    m_starving = false;
}

void SdlAudioFeed::write(WaveBlockHeader& header)
{
    m_queue.push_back(&header);
    // The song goes on: the device's dry spell before this block was an underrun.
    m_underruns += m_dryCallbacks;
    m_dryCallbacks = 0;
    m_starving = false;
    m_written = true;
}

void SdlAudioFeed::reset()
{
    // Completions are called under the lock, so they keep their order with the audio thread's.
    completeConverted(Returned);
    while (!m_queue.empty()) {
        complete(m_queue.front(), Returned);
        m_queue.pop_front();
    }
    m_frontOffset = 0;
    m_bytesPlayed = 0;
    if (m_converter != nullptr)
        SDL_AudioStreamClear(m_converter);
    m_convertedIn = 0;
    m_convertedOut = 0;
    m_dryCallbacks = 0;
    m_starving = false;
}

bool SdlAudioFeed::detach(SDL_AudioStream*& converter, WaveOutBackend::Completion& completion)
{
    if (!m_queue.empty() || !m_converting.empty())
        return false;
    m_attached = 0;
    std::swap(converter, m_converter);
    std::swap(completion, m_completion);
    m_paused = false;
    return true;
}

std::uint64_t SdlAudioFeed::position() const
{
    return m_format.blockAlign == 0 ? 0 : m_bytesPlayed / m_format.blockAlign;
}

SDL_AudioStream* SdlAudioFeed::releaseConverter()
{
    return std::exchange(m_converter, nullptr);
}

void SdlAudioFeed::deviceRemoved()
{
    if (m_lost)
        return;
    m_lost = true;
    m_starving = false;
    // The stream learns it once; its blocks stay queued until it resets.
    if (m_attached != 0 && m_completion)
        m_completion(nullptr, std::chrono::milliseconds{0});
}

void SdlAudioFeed::mix(Uint8* stream, int len)
{
    int filled = 0;
    if (m_attached != 0 && !m_paused && !m_lost) {
        filled = m_converter == nullptr ? mixDirect(stream, len) : mixConverted(stream, len);
        if (filled < len && m_written) {
            ++m_dryCallbacks;
            m_starving = true;
        }
    }
    if (filled < len)
        std::memset(stream + filled, 0, static_cast<std::size_t>(len - filled));
}

WaveBlockHeader* SdlAudioFeed::consume(std::size_t n)
{
    WaveBlockHeader* header = m_queue.front();
    m_frontOffset += n;
    m_bytesPlayed += n;
    if (m_frontOffset < header->length)
        return nullptr;
    m_queue.pop_front();
    m_frontOffset = 0;
    return header;
}

void SdlAudioFeed::complete(WaveBlockHeader* header, Finish finish)
{
    if (!m_completion)
        return;
    std::chrono::milliseconds ahead{0};
    if (finish == Played && m_format.avgBytesPerSec != 0) {
        std::uint64_t bytes = 0;
        for (const WaveBlockHeader* queued : m_queue)
            bytes += queued->length;
        bytes -= std::min<std::uint64_t>(bytes, m_frontOffset);
        ahead = std::chrono::milliseconds(bytes * 1000 / m_format.avgBytesPerSec);
    }
    m_completion(header, ahead);
}

void SdlAudioFeed::completeConverted(Finish finish)
{
    while (!m_converting.empty()) {
        WaveBlockHeader* header = m_converting.front();
        m_converting.pop_front();
        complete(header, finish);
    }
}

int SdlAudioFeed::mixDirect(Uint8* stream, int len)
{
    std::size_t filled = 0;
    const auto room = static_cast<std::size_t>(len);
    while (filled < room && !m_queue.empty()) {
        const WaveBlockHeader* header = m_queue.front();
        const std::size_t n = std::min(room - filled, header->length - m_frontOffset);
        std::memcpy(stream + filled, header->data + m_frontOffset, n);
        filled += n;
        if (WaveBlockHeader* used = consume(n))
            complete(used);
    }
    return static_cast<int>(filled);
}

int SdlAudioFeed::mixConverted(Uint8* stream, int len)
{
    int filled = 0;
    int silencePushes = 0;
    while (filled < len) {
        const int got = SDL_AudioStreamGet(m_converter, stream + filled, len - filled);
        if (got < 0)
            break;
        if (got > 0) {
            filled += got;
            m_convertedOut += static_cast<std::uint64_t>(got) / kDeviceFrameBytes;
            continue;
        }
        if (!m_queue.empty()) {
            // What the converter holds back comes out with the next block's PCM.
            completeConverted();
            const WaveBlockHeader* header = m_queue.front();
            const std::size_t n = std::min(kConvertChunk, header->length - m_frontOffset);
            if (SDL_AudioStreamPut(m_converter, header->data + m_frontOffset, static_cast<int>(n))
                != 0)
                break;
            m_convertedIn += n / m_format.blockAlign;
            if (WaveBlockHeader* used = consume(n))
                m_converting.push_back(used);
            continue;
        }
        if (m_converting.empty())
            break;
        // Nothing more queued: the resampler still holds back the end of what it was given.
        // Silence pushes it out; once all of it has come out, those blocks have been played,
        // and the converter starts afresh without the silence left in it.
        const std::uint64_t expected = m_convertedIn * DeviceRate / m_format.samplesPerSec;
        if (m_convertedOut >= expected || ++silencePushes > kMaxSilencePushes) {
            SDL_AudioStreamClear(m_converter);
            m_convertedIn = 0;
            m_convertedOut = 0;
            completeConverted();
            break;
        }
        static const char silence[kConvertChunk] = {};
        const int silenceBytes = static_cast<int>(kSilencePushFrames * m_format.blockAlign);
        if (m_format.bitsPerSample == 8) {
            static const std::vector<char> silence8(kConvertChunk, static_cast<char>(0x80));
            SDL_AudioStreamPut(m_converter, silence8.data(), silenceBytes);
        } else {
            SDL_AudioStreamPut(m_converter, silence, silenceBytes);
        }
    }
    return filled;
}

} // namespace kimbo
