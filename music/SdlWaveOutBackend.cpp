// SdlWaveOutBackend: the wave output operations on SDL2 audio, on the GUI thread.
#include "SdlWaveOutBackend.h"

#include <utility>

namespace kimbo {

namespace {

// Locks the SDL device for the life of the guard (the audio callback runs under that lock).
class DeviceLock
{
public:
    explicit DeviceLock(SDL_AudioDeviceID device)
        : m_device(device)
    {
        // Device 0 means none is open, so there is no callback to keep out and the guard does
        // nothing.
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

// QueryFormat lets only 8 and 16 bits through before this is used; 8-bit PCM is unsigned.
SDL_AudioFormat SdlSampleFormat(const WaveFormat& format)
{
    return format.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
}

} // namespace

SdlWaveOutBackend::SdlWaveOutBackend() = default;

// The order matters: the event watch goes first so that no later event reaches a dying object,
// then closing the device ends the audio callback, and only after that can the converter be freed
// without the lock.
SdlWaveOutBackend::~SdlWaveOutBackend()
{
    if (m_sdlStarted)
        SDL_DelEventWatch(&SdlWaveOutBackend::WatchEvents, this);
    if (m_device != 0)
        SDL_CloseAudioDevice(m_device);
    if (SDL_AudioStream* converter = m_feed.releaseConverter())
        SDL_FreeAudioStream(converter);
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
    // Copied at once, since later SDL calls may overwrite the text that GetErrorText gives for
    // this failure.
    m_sdlError = SDL_GetError();
    return code;
}

// Starts SDL audio once and keeps the device open between songs, as Close only detaches the
// stream. A step that fails is tried again on the next call.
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
        // The guard must be gone before the device is closed below, or it would unlock a device
        // that no longer exists.
        DeviceLock lock(m_device);
        lost = m_feed.lost();
    }
    // While a stream is attached the lost device stays: Reset must first hand its blocks back, and
    // Close detach it.
    if (lost && m_feed.attached() == 0) {
        // The removed device is closed and a new one opened, on whatever output SDL has now.
        m_watchedDevice = 0;
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
        m_feed.replaceLostDevice();
    }
    if (m_device == 0) {
        SDL_AudioSpec wanted{};
        wanted.freq = SdlAudioFeed::DeviceRate;
        wanted.format = AUDIO_S16LSB;
        wanted.channels = SdlAudioFeed::DeviceChannels;
        wanted.samples = kDeviceBufferFrames;
        wanted.callback = &SdlWaveOutBackend::AudioCallback;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        // The last argument allows no changes to the format, so SDL converts for other hardware
        // and mix() can count on 44100 Hz stereo 16-bit.
        m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (m_device == 0)
            return FailWithSdlError(kWaveBadDevice);
        m_watchedDevice = m_device;
        // SDL opens a device paused. From here the callback runs, giving silence until a stream is
        // attached and written to.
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
    // A playable format also opens the device, so a missing output already shows up here.
    return EnsureDevice();
}

int SdlWaveOutBackend::Open(const WaveFormat& format, Completion completion, WaveOutHandle& handle)
{
    if (const int r = QueryFormat(format); r != kWaveOk)
        return r;
    if (m_feed.attached() != 0)
        return kWaveAllocated;
    SDL_AudioStream* converter = nullptr;
    // PCM in the device's own format is copied straight through; 22050 Hz mono, for example, needs
    // a converter. It is made before locking, so the audio thread isn't held up meanwhile.
    if (format != SdlAudioFeed::deviceFormat()) {
        converter = SDL_NewAudioStream(SdlSampleFormat(format), static_cast<Uint8>(format.channels),
                                       static_cast<int>(format.samplesPerSec), AUDIO_S16LSB,
                                       SdlAudioFeed::DeviceChannels, SdlAudioFeed::DeviceRate);
        if (converter == nullptr)
            return FailWithSdlError(kWaveError);
    }
    // Each stream gets a new number, so a handle kept from a closed one differs from the current
    // one.
    handle = ++m_lastHandle;
    DeviceLock lock(m_device);
    m_feed.attach(handle, format, std::move(completion), converter);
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
    // The queue keeps a pointer to the header, so the header and its data must stay in place until
    // the completion hands the block back.
    m_feed.write(header);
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
    // The device runs on with silence. Queue and position are kept, so Restart goes on at the same
    // byte.
    m_feed.setPaused(true);
    return kWaveOk;
}

int SdlWaveOutBackend::Restart(WaveOutHandle handle)
{
    if (!IsAttached(handle))
        return kWaveInvalidHandle;
    DeviceLock lock(m_device);
    m_feed.setPaused(false);
    return kWaveOk;
}

int SdlWaveOutBackend::Reset(WaveOutHandle handle)
{
    if (!IsAttached(handle))
        return kWaveInvalidHandle;
    DeviceLock lock(m_device);
    // The queued blocks come back through the completion during this call, with the lock held. A
    // paused stream stays paused.
    m_feed.reset();
    return kWaveOk;
}

int SdlWaveOutBackend::Close(WaveOutHandle handle)
{
    if (!IsAttached(handle))
        return kWaveInvalidHandle;
    SDL_AudioStream* converter = nullptr;
    // Declared outside the locked block, so the completion and whatever it holds are destroyed
    // after the lock is released.
    Completion completion;
    {
        DeviceLock lock(m_device);
        // Refused while blocks are queued or their PCM is still in the converter; Reset hands them
        // back.
        if (!m_feed.detach(converter, completion))
            return kWaveStillPlaying;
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
    // Counts sample frames in the stream's own format as the audio thread takes them, slightly
    // ahead of what is heard: 176400 bytes of 16-bit stereo are 44100.
    samples = m_feed.position();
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
    // An unknown code leaves the text as it was.
    default: return kWaveBadErrorNumber;
    }
    return kWaveOk;
}

void SDLCALL SdlWaveOutBackend::AudioCallback(void* self, Uint8* stream, int len)
{
    // Runs on the audio thread, where SDL already holds the device lock, so mix() takes none.
    static_cast<SdlWaveOutBackend*>(self)->m_feed.mix(stream, len);
}

int SDLCALL SdlWaveOutBackend::WatchEvents(void* self, SDL_Event* event)
{
    auto* backend = static_cast<SdlWaveOutBackend*>(self);
    // Only the output device opened here counts. Zero is ruled out because m_watchedDevice is set
    // to 0 while a lost device is replaced, and the two would match.
    if (event->type == SDL_AUDIODEVICEREMOVED && event->adevice.iscapture == 0
        && event->adevice.which != 0 && event->adevice.which == backend->m_watchedDevice)
        backend->DeviceRemoved();
    return 0;
}

void SdlWaveOutBackend::DeviceRemoved()
{
    DeviceLock lock(m_watchedDevice);
    m_feed.deviceRemoved();
}

} // namespace kimbo
