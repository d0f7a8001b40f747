// WebWaveOutBackend: the wave output operations on the page's own sound output, an AudioWorklet.
#pragma once

#include "WaveOutBackend.h"

#include <cstdint>
#include <deque>
#include <string>

namespace kimbo {

// The page's audio context plays the blocks through a processor of its own running on the
// browser's audio thread (player/web/web-sound.js). Each written block is copied to it as it
// is written; it plays them one after another, converting the song's format to the context's
// rate, and says when each has played. That news arrives on the page's one thread, between
// frames, where the block's completion is called. One stream is open at a time.
class WebWaveOutBackend final : public WaveOutBackend
{
public:
    WebWaveOutBackend();
    ~WebWaveOutBackend() override;
    WebWaveOutBackend(const WebWaveOutBackend&) = delete;
    WebWaveOutBackend& operator=(const WebWaveOutBackend&) = delete;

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

    // The processor has played every block up to the one numbered `block`, and `frames` sample
    // frames in all, since the open or reset numbered `run`.
    void Played(std::uint32_t run, std::uint32_t block, double frames);

private:
    struct Queued
    {
        std::uint32_t number;
        WaveBlockHeader* header;
    };
    bool IsOpen(WaveOutHandle handle) const { return handle != 0 && handle == m_open; }
    void Complete(WaveBlockHeader* header, std::chrono::milliseconds ahead);

    WaveOutHandle m_lastHandle = 0;
    WaveOutHandle m_open = 0;
    WaveFormat m_format;
    Completion m_completion;
    std::deque<Queued> m_queue;
    std::uint32_t m_nextBlock = 0;
    // Counts the opens and resets: news of blocks from before the latest one is stale.
    std::uint32_t m_run = 0;
    std::uint64_t m_framesPlayed = 0;
};

} // namespace kimbo
