// SdlWaveOutBackend: the wave output operations on SDL2 audio.
#pragma once

#include "SdlAudioFeed.h"
#include "WaveOutBackend.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace kimbo {

// One SDL audio device, opened at the first query or open and kept until this object goes:
// closing an SDL device blocks its caller for a few device buffers, so songs attach to and
// detach from the running device instead. The device runs at 44100 Hz stereo 16-bit; a song
// in another format is converted on the way. One stream is attached at a time.
//
// The operations run on the GUI thread; the SDL audio thread only copies queued PCM into the
// device buffer, counts what it took and calls the completion of every block it has used up
// (SdlAudioFeed, which holds the queue it shares with the GUI thread under SDL's device lock).
//
// When SDL reports the device removed, the attached stream's completion is called once with no
// block; the device then takes nothing more, and the next open starts a new SDL device.
class SdlWaveOutBackend final : public WaveOutBackend
{
public:
    SdlWaveOutBackend();
    ~SdlWaveOutBackend() override;
    SdlWaveOutBackend(const SdlWaveOutBackend&) = delete;
    SdlWaveOutBackend& operator=(const SdlWaveOutBackend&) = delete;

    // The process-wide output that music players use unless given another.
    static std::shared_ptr<SdlWaveOutBackend> Default();

    // Sample frames in one SDL device buffer (the longest gap a song restart may leave).
    static constexpr int kDeviceBufferFrames = 8192;

    int QueryFormat(const WaveFormat& format) override;
    int Open(const WaveFormat& format, Completion completion, WaveOutHandle& handle) override;
    int Prepare(WaveOutHandle handle, WaveBlockHeader& header) override;
    int Write(WaveOutHandle handle, WaveBlockHeader& header) override;
    int Unprepare(WaveOutHandle handle, WaveBlockHeader& header) override;
    int Pause(WaveOutHandle handle) override;
    int Restart(WaveOutHandle handle) override;
    int Reset(WaveOutHandle handle) override;
    int Close(WaveOutHandle handle) override;
    int GetPosition(WaveOutHandle handle, std::uint64_t& samples) override;
    int GetErrorText(int code, std::string& text) override;

    // Times the device asked for data while a song was playing and its queue had run dry. A
    // dry spell counts once the song goes on (a block is written after it), so the silence
    // before a song's first block and after its last one is not counted.
    std::uint64_t Underruns() const { return m_feed.underruns(); }
    // The attached song's queue has run dry since its last block was written: the device is
    // playing silence in its place (an underrun, unless the song has ended).
    bool Starving() const { return m_feed.starving(); }
    // The open SDL device; 0 before the first query or open.
    SDL_AudioDeviceID DeviceId() const { return m_device; }

private:
    static void SDLCALL AudioCallback(void* self, Uint8* stream, int len);
    int EnsureDevice();
    // SDL event watch: notices the removal of our device (on whichever thread SDL saw it).
    static int SDLCALL WatchEvents(void* self, SDL_Event* event);
    void DeviceRemoved();
    int FailWithSdlError(int code);
    bool IsAttached(WaveOutHandle handle) const
    {
        return handle != 0 && handle == m_feed.attached();
    }

    bool m_sdlStarted = false;
    SDL_AudioDeviceID m_device = 0;
    std::atomic<SDL_AudioDeviceID> m_watchedDevice = 0; // m_device, for the event watch
    std::string m_sdlError;
    WaveOutHandle m_lastHandle = 0;
    // Shared with the audio thread; used only under the device lock.
    SdlAudioFeed m_feed;
};

} // namespace kimbo
