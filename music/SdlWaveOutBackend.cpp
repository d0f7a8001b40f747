// SdlWaveOutBackend: the wave output operations on SDL2 audio.
#include "SdlWaveOutBackend.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace kimbo {

namespace {

constexpr int kDeviceRate = 44100;
constexpr int kDeviceChannels = 2;
// Bytes of a song in another format handed to the converter at a time.
constexpr std::size_t kConvertChunk = 16384;
// Frames of silence that push the end of a song out of the converter, and how often at most
// in one device buffer.
constexpr std::size_t kSilencePushFrames = 512;
constexpr int kMaxSilencePushes = 64;

const WaveFormat kDeviceFormat = WaveFormat::Pcm(kDeviceChannels, kDeviceRate, 16);

// Locks the SDL device for the life of the guard (the audio callback runs under that lock).
class DeviceLock
{
public:
    explicit DeviceLock(SDL_AudioDeviceID device)
        : m_device(device)
    {
        if (m_device != 0)
            SDL_LockAudioDevice(m_device);
    }
    ~DeviceLock()
    {
        if (m_device != 0)
            SDL_UnlockAudioDevice(m_device);
    }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID m_device;
};

SDL_AudioFormat SdlSampleFormat(const WaveFormat& format)
{
    return format.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
}

} // namespace

SdlWaveOutBackend::SdlWaveOutBackend() = default;

SdlWaveOutBackend::~SdlWaveOutBackend()
{
    if (m_sdlStarted)
        SDL_DelEventWatch(&SdlWaveOutBackend::WatchEvents, this);
    if (m_device != 0)
        SDL_CloseAudioDevice(m_device);
    if (m_converter != nullptr)
        SDL_FreeAudioStream(m_converter);
    if (m_sdlStarted)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::shared_ptr<SdlWaveOutBackend> SdlWaveOutBackend::Default()
{
    static const auto backend = std::make_shared<SdlWaveOutBackend>();
    return backend;
}

int SdlWaveOutBackend::FailWithSdlError(int code)
{
    m_sdlError = SDL_GetError();
    return code;
}

int SdlWaveOutBackend::EnsureDevice()
{
    if (!m_sdlStarted) {
        // SDL would turn SIGINT and SIGTERM into quit events that nobody here reads, and the
        // program could then no longer be ended that way.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return FailWithSdlError(kWaveBadDevice);
        m_sdlStarted = true;
        SDL_AddEventWatch(&SdlWaveOutBackend::WatchEvents, this);
    }
    bool lost = false;
    if (m_device != 0) {
        DeviceLock lock(m_device);
        lost = m_lost;
    }
    if (lost && m_attached == 0) {
        // The removed device is closed and a new one opened, on whatever output SDL has now.
        m_watchedDevice = 0;
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
        m_lost = false;
    }
    if (m_device == 0) {
        SDL_AudioSpec wanted{};
        wanted.freq = kDeviceRate;
        wanted.format = AUDIO_S16LSB;
        wanted.channels = kDeviceChannels;
        wanted.samples = kDeviceBufferFrames;
        wanted.callback = &SdlWaveOutBackend::AudioCallback;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (m_device == 0)
            return FailWithSdlError(kWaveBadDevice);
        m_watchedDevice = m_device;
        SDL_PauseAudioDevice(m_device, 0);
    }
    return kWaveOk;
}

int SdlWaveOutBackend::QueryFormat(const WaveFormat& format)
{
    const bool playable = format.formatTag == 1 && (format.channels == 1 || format.channels == 2)
        && (format.bitsPerSample == 8 || format.bitsPerSample == 16) && format.samplesPerSec >= 1000
        && format.samplesPerSec <= 768000;
    if (!playable)
        return kWaveBadFormat;
    return EnsureDevice();
}

int SdlWaveOutBackend::Open(const WaveFormat& format, Completion completion, WaveOutHandle& handle)
{
    if (const int r = QueryFormat(format); r != kWaveOk)
        return r;
    if (m_attached != 0)
        return kWaveAllocated;
    SDL_AudioStream* converter = nullptr;
    if (format != kDeviceFormat) {
        converter = SDL_NewAudioStream(SdlSampleFormat(format), static_cast<Uint8>(format.channels),
                                       static_cast<int>(format.samplesPerSec), AUDIO_S16LSB,
                                       kDeviceChannels, kDeviceRate);
        if (converter == nullptr)
            return FailWithSdlError(kWaveError);
    }
    handle = ++m_lastHandle;
    DeviceLock lock(m_device);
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
    return kWaveOk;
}

int SdlWaveOutBackend::Prepare(WaveOutHandle handle, WaveBlockHeader& header)
{
    if (!IsAttached(handle))
        return kWaveInvalidHandle;
    header.flags |= kBlockPrepared;
    return kWaveOk;
}

int SdlWaveOutBackend::Write(WaveOutHandle handle, WaveBlockHeader& header)
{
    if (!IsAttached(handle))
        return kWaveInvalidHandle;
    if ((header.flags & kBlockPrepared) == 0)
        return kWaveUnprepared;
    DeviceLock lock(m_device);
    m_queue.push_back(&header);
    // The song goes on: the device's dry spell before this block was an underrun.
    m_underruns += m_dryCallbacks;
    m_dryCallbacks = 0;
    m_starving = false;
    m_written = true;
    return kWaveOk;
}

int SdlWaveOutBackend::Unprepare(WaveOutHandle handle, WaveBlockHeader& header)
{
    if (!IsAttached(handle))
        return kWaveInvalidHandle;
    header.flags &= ~kBlockPrepared;
    return kWaveOk;
}

int SdlWaveOutBackend::Pause(WaveOutHandle handle)
{
    if (!IsAttached(handle))
        return kWaveInvalidHandle;
    DeviceLock lock(m_device);
    m_paused = true;
    return kWaveOk;
}

int SdlWaveOutBackend::Restart(WaveOutHandle handle)
{
    if (!IsAttached(handle))
        return kWaveInvalidHandle;
    DeviceLock lock(m_device);
    m_paused = false;
    return kWaveOk;
}

int SdlWaveOutBackend::Reset(WaveOutHandle handle)
{
    if (!IsAttached(handle))
        return kWaveInvalidHandle;
    DeviceLock lock(m_device);
    // Completions are called under the lock, so they keep their order with the audio thread's.
    CompleteConverted(Returned);
    while (!m_queue.empty()) {
        Complete(m_queue.front(), Returned);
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
    return kWaveOk;
}

int SdlWaveOutBackend::Close(WaveOutHandle handle)
{
    if (!IsAttached(handle))
        return kWaveInvalidHandle;
    SDL_AudioStream* converter = nullptr;
    Completion completion;
    {
        DeviceLock lock(m_device);
        if (!m_queue.empty() || !m_converting.empty())
            return kWaveStillPlaying;
        m_attached = 0;
        std::swap(converter, m_converter);
        std::swap(completion, m_completion);
        m_paused = false;
    }
    if (converter != nullptr)
        SDL_FreeAudioStream(converter);
    return kWaveOk;
}

int SdlWaveOutBackend::GetPosition(WaveOutHandle handle, std::uint64_t& samples)
{
    if (!IsAttached(handle))
        return kWaveInvalidHandle;
    DeviceLock lock(m_device);
    samples = m_format.blockAlign == 0 ? 0 : m_bytesPlayed / m_format.blockAlign;
    return kWaveOk;
}

int SdlWaveOutBackend::GetErrorText(int code, std::string& text)
{
    switch (code) {
    case kWaveOk: text = "The operation completed successfully."; break;
    case kWaveError:
    case kWaveBadDevice:
        if (!m_sdlError.empty())
            text = m_sdlError;
        else
            text = code == kWaveError ? "The sound system failed."
                                      : "No sound output device is available.";
        break;
    case kWaveAllocated: text = "The sound output is already playing another song."; break;
    case kWaveInvalidHandle: text = "The sound output is not open."; break;
    case kWaveNoMemory: text = "Not enough memory for the sound output."; break;
    case kWaveInvalidParam: text = "The sound output was given an invalid parameter."; break;
    case kWaveBadFormat: text = "The sound output cannot play this format."; break;
    case kWaveStillPlaying: text = "Blocks are still queued on the sound output."; break;
    case kWaveUnprepared: text = "The block was not prepared."; break;
    default: return kWaveBadErrorNumber;
    }
    return kWaveOk;
}

void SDLCALL SdlWaveOutBackend::AudioCallback(void* self, Uint8* stream, int len)
{
    static_cast<SdlWaveOutBackend*>(self)->Mix(stream, len);
}

int SDLCALL SdlWaveOutBackend::WatchEvents(void* self, SDL_Event* event)
{
    auto* backend = static_cast<SdlWaveOutBackend*>(self);
    if (event->type == SDL_AUDIODEVICEREMOVED && event->adevice.iscapture == 0
        && event->adevice.which != 0 && event->adevice.which == backend->m_watchedDevice)
        backend->DeviceRemoved();
    return 0;
}

void SdlWaveOutBackend::DeviceRemoved()
{
    DeviceLock lock(m_watchedDevice);
    if (m_lost)
        return;
    m_lost = true;
    m_starving = false;
    // The stream learns it once; its blocks stay queued until it resets.
    if (m_attached != 0 && m_completion)
        m_completion(nullptr, std::chrono::milliseconds{0});
}

void SdlWaveOutBackend::Mix(Uint8* stream, int len)
{
    int filled = 0;
    if (m_attached != 0 && !m_paused && !m_lost) {
        filled = m_converter == nullptr ? MixDirect(stream, len) : MixConverted(stream, len);
        if (filled < len && m_written) {
            ++m_dryCallbacks;
            m_starving = true;
        }
    }
    if (filled < len)
        std::memset(stream + filled, 0, static_cast<std::size_t>(len - filled));
}

WaveBlockHeader* SdlWaveOutBackend::Consume(std::size_t n)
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

void SdlWaveOutBackend::Complete(WaveBlockHeader* header, Finish finish)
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

void SdlWaveOutBackend::CompleteConverted(Finish finish)
{
    while (!m_converting.empty()) {
        WaveBlockHeader* header = m_converting.front();
        m_converting.pop_front();
        Complete(header, finish);
    }
}

int SdlWaveOutBackend::MixDirect(Uint8* stream, int len)
{
    std::size_t filled = 0;
    const auto room = static_cast<std::size_t>(len);
    while (filled < room && !m_queue.empty()) {
        const WaveBlockHeader* header = m_queue.front();
        const std::size_t n = std::min(room - filled, header->length - m_frontOffset);
        std::memcpy(stream + filled, header->data + m_frontOffset, n);
        filled += n;
        if (WaveBlockHeader* used = Consume(n))
            Complete(used);
    }
    return static_cast<int>(filled);
}

int SdlWaveOutBackend::MixConverted(Uint8* stream, int len)
{
    int filled = 0;
    int silencePushes = 0;
    while (filled < len) {
        const int got = SDL_AudioStreamGet(m_converter, stream + filled, len - filled);
        if (got < 0)
            break;
        if (got > 0) {
            filled += got;
            m_convertedOut += static_cast<std::uint64_t>(got) / kDeviceFormat.blockAlign;
            continue;
        }
        if (!m_queue.empty()) {
            // What the converter holds back comes out with the next block's PCM.
            CompleteConverted();
            const WaveBlockHeader* header = m_queue.front();
            const std::size_t n = std::min(kConvertChunk, header->length - m_frontOffset);
            if (SDL_AudioStreamPut(m_converter, header->data + m_frontOffset, static_cast<int>(n))
                != 0)
                break;
            m_convertedIn += n / m_format.blockAlign;
            if (WaveBlockHeader* used = Consume(n))
                m_converting.push_back(used);
            continue;
        }
        if (m_converting.empty())
            break;
        // Nothing more queued: the resampler still holds back the end of what it was given.
        // Silence pushes it out; once all of it has come out, those blocks have been played,
        // and the converter starts afresh without the silence left in it.
        const std::uint64_t expected = m_convertedIn * kDeviceRate / m_format.samplesPerSec;
        if (m_convertedOut >= expected || ++silencePushes > kMaxSilencePushes) {
            SDL_AudioStreamClear(m_converter);
            m_convertedIn = 0;
            m_convertedOut = 0;
            CompleteConverted();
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
