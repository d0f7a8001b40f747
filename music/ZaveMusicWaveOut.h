// TWaveOut: streams 16-bit PCM through four 64 KiB blocks; EWaveOut; the decoder's stream
// callbacks.
#pragma once

#include "Poster.h"
#include "WaveOutBackend.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace kimbo {

// A failure of the wave output device; the message names the failed step and gives the
// output's own text.
class EWaveOut : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Pulls PCM from its owner through OnFill and keeps every free block queued at the output.
// Lives on the GUI thread: the output's per-block completion comes back through the poster,
// one posted call per finished block in the order written, and the fill, the queueing and the
// notifications all run there.
class TWaveOut
{
public:
    // Allocates the four blocks and sets stereo 44100 Hz 16-bit; throws EWaveOut when the
    // output refuses that format (or there is no output). `poster` carries the completions to
    // the GUI thread (std::invalid_argument when it is empty).
    TWaveOut(std::shared_ptr<Poster> poster, std::shared_ptr<WaveOutBackend> backend);
    // Closes the output (a failing close is not reported here) and releases the blocks;
    // completions still on their way do nothing when they arrive.
    ~TWaveOut();
    TWaveOut(const TWaveOut&) = delete;
    TWaveOut& operator=(const TWaveOut&) = delete;

    // Changes the format; refused while streaming; reopens an open device in the new format.
    void SetFormat(bool stereo, std::uint32_t sampleRate, std::uint16_t bitsPerSample);
    void Open();
    // Resets (every queued block comes back as finished) and closes the output.
    void Close();
    // Fills and writes every free block; nothing without OnFill.
    void Start();
    // Pause and Unpause act while blocks are being sent or still play (so a pause near the
    // end of the data really pauses); otherwise they do nothing. DevicePaused tells which.
    void Pause();
    void Unpause();
    // Seconds played since the device was opened; stands still while paused.
    double GetPosition();

    bool Opened() const { return m_opened; }
    bool Streaming() const { return m_streaming; }
    bool DevicePaused() const { return m_paused; }
    // The output went away while open (its device was removed): streaming stopped there, the
    // queued blocks came back, and OnFinish followed.
    bool DeviceLost() const { return m_lost; }
    const WaveFormat& Format() const { return m_format; }
    int BlockCount() const { return kBlockCount; }
    int BlockSize() const { return kBlockSize; }
    int FreeBlocks() const { return static_cast<int>(m_freeQueue.size()); }
    int DeviceBlocks() const { return static_cast<int>(m_deviceQueue.size()); }

    // Writes up to `capacity` bytes of PCM in the device format into `data`; 0 ends the data.
    std::function<std::uint32_t(char* data, std::uint32_t capacity)> OnFill;
    // After every block written and every block finished.
    std::function<void(TWaveOut& sender)> OnProgress;
    // Once the data has ended and the last block has finished, or once the output is lost;
    // may destroy the device.
    std::function<void(TWaveOut& sender)> OnFinish;

private:
    static constexpr int kBlockCount = 4;
    static constexpr int kBlockSize = 0x10000;

    struct Block
    {
        std::unique_ptr<char[]> data;
        std::uint32_t capacity = 0;
        WaveBlockHeader header;
    };
    // Hands completions from the output's thread to this object while it lives.
    class Mailbox;

    bool FeedBlock();
    // Blocks are being sent or still play.
    bool Sounding() const { return m_opened && (m_streaming || !m_deviceQueue.empty()); }
    void BlockDone(WaveBlockHeader* header);
    void OutputLost();
    std::string ErrorText(int code);
    [[noreturn]] void Fail(const char* prefix, int code);

    std::shared_ptr<Poster> m_poster;
    std::shared_ptr<WaveOutBackend> m_backend;
    std::shared_ptr<Mailbox> m_mailbox;
    WaveFormat m_format;
    bool m_opened = false;
    bool m_streaming = false;
    bool m_paused = false;
    bool m_lost = false;
    WaveOutHandle m_handle = 0;
    std::deque<std::unique_ptr<Block>> m_freeQueue;
    std::deque<std::unique_ptr<Block>> m_deviceQueue;
};

// The read, seek, close and tell callbacks through which the decoder reads a song; the data
// source is the song's SongFile. None lets an error reach the decoder.
extern const ov_callbacks OggStreamCallbacks;

} // namespace kimbo
