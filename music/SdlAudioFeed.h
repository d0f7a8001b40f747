// SdlAudioFeed: the SDL audio thread's side of SdlWaveOutBackend.
#pragma once

#include "WaveOutBackend.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <deque>

namespace kimbo {

// The attached song's queue of blocks and what the audio thread does with it: copies queued PCM
// into the device buffer (through a converter when the song is in another format than the
// device's), counts what it took and calls the completion of every block it has used up.
//
// Everything here is shared between the GUI thread and the audio thread: every call is made
// under SDL's device lock (the audio callback runs under it), except the two counters, which
// may be read at any time.
class SdlAudioFeed
{
public:
    // The format the device runs at: 44100 Hz stereo 16-bit.
    static constexpr int DeviceRate = 44100;
    static constexpr int DeviceChannels = 2;
    static WaveFormat deviceFormat() { return WaveFormat::Pcm(DeviceChannels, DeviceRate, 16); }

    SdlAudioFeed() = default;
    SdlAudioFeed(const SdlAudioFeed&) = delete;
    SdlAudioFeed& operator=(const SdlAudioFeed&) = delete;

    // The attached stream; 0 when none is.
    WaveOutHandle attached() const { return m_attached; }
    // Attaches a stream in `format`, its PCM passed through `converter` (taken over) when that
    // is not null.
    void attach(WaveOutHandle handle, const WaveFormat& format,
                WaveOutBackend::Completion completion, SDL_AudioStream* converter);
    // Queues a block after the others.
    void write(WaveBlockHeader& header);
    void setPaused(bool paused) { m_paused = paused; }
    // Hands every queued block back unplayed, and starts the count of what was played afresh.
    void reset();
    // Detaches the stream unless blocks are still queued (false); its converter and completion
    // land in `converter` and `completion`, to be dropped outside the lock.
    bool detach(SDL_AudioStream*& converter, WaveOutBackend::Completion& completion);
    // Sample frames of the stream played since it was attached or reset.
    std::uint64_t position() const;
    // The converter of the stream still attached when the device goes, for its owner to free.
    SDL_AudioStream* releaseConverter();

    // SDL reported the device removed: the stream's completion is called once with no block,
    // and nothing more is played. Its blocks stay queued until it resets.
    void deviceRemoved();
    bool lost() const { return m_lost; }
    // A new device takes the removed one's place.
    void replaceLostDevice() { m_lost = false; }

    // Audio thread: fills `stream` from the queue, silence after it.
    void mix(Uint8* stream, int len);

    // See SdlWaveOutBackend::Underruns and Starving.
    std::uint64_t underruns() const { return m_underruns.load(); }
    bool starving() const { return m_starving.load(); }

private:
    int mixDirect(Uint8* stream, int len);
    int mixConverted(Uint8* stream, int len);
    // Takes `n` bytes off the oldest block; the block when that used it up.
    WaveBlockHeader* consume(std::size_t n);
    // Whether a block finished playing or comes back unplayed from a reset.
    enum Finish
    {
        Played,
        Returned,
    };
    // Hands the block back through the completion, with the sound still queued after it.
    void complete(WaveBlockHeader* header, Finish finish = Played);
    // Completes the blocks whose PCM has all come out of the converter.
    void completeConverted(Finish finish = Played);

    WaveOutHandle m_attached = 0;
    WaveFormat m_format;
    WaveOutBackend::Completion m_completion;
    SDL_AudioStream* m_converter = nullptr;
    std::uint64_t m_convertedIn = 0; // frames handed to the converter
    std::uint64_t m_convertedOut = 0; // device frames it gave back
    std::deque<WaveBlockHeader*> m_queue;
    std::deque<WaveBlockHeader*> m_converting; // used up, their PCM still in the converter
    std::size_t m_frontOffset = 0;
    std::uint64_t m_bytesPlayed = 0;
    bool m_paused = false;
    bool m_lost = false; // SDL reported the device removed
    bool m_written = false; // a block was written since the stream was attached
    std::uint64_t m_dryCallbacks = 0; // since the last write
    std::atomic<std::uint64_t> m_underruns = 0;
    std::atomic<bool> m_starving = false;
};

} // namespace kimbo
