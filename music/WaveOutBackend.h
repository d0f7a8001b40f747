// WaveOutBackend: the few sound-output operations a wave output device stands on.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace kimbo {

// The PCM format a device plays: interleaved signed little-endian samples.
struct WaveFormat
{
    std::uint16_t formatTag = 0; // 1: PCM; 0 in a format not set yet
    std::uint16_t channels = 0; // 1 or 2
    std::uint32_t samplesPerSec = 0;
    std::uint32_t avgBytesPerSec = 0; // blockAlign × samplesPerSec
    std::uint16_t blockAlign = 0; // bytes per sample frame: bitsPerSample / 8 × channels
    std::uint16_t bitsPerSample = 0;

    // A PCM format with block align and data rate worked out.
    static WaveFormat Pcm(std::uint16_t channels, std::uint32_t samplesPerSec,
                          std::uint16_t bitsPerSample)
    {
        WaveFormat f;
        f.formatTag = 1;
        f.channels = channels;
        f.samplesPerSec = samplesPerSec;
        f.bitsPerSample = bitsPerSample;
        f.blockAlign = static_cast<std::uint16_t>(bitsPerSample / 8 * channels);
        f.avgBytesPerSec = f.blockAlign * samplesPerSec;
        return f;
    }
    friend bool operator==(const WaveFormat&, const WaveFormat&) = default;
};

// One block handed to the output: the device fills data and length anew before every write.
struct WaveBlockHeader
{
    const char* data = nullptr;
    std::uint32_t length = 0;
    std::uint32_t flags = 0; // kBlockPrepared while prepared
};

inline constexpr std::uint32_t kBlockPrepared = 0x2;

// Result codes of the operations: 0 is success.
enum WaveResult : int
{
    kWaveOk = 0,
    kWaveError = 1, // the sound system failed; its text tells why
    kWaveBadDevice = 2, // no output device can be opened
    kWaveAllocated = 4, // the output is taken by another open
    kWaveInvalidHandle = 5,
    kWaveNoMemory = 7,
    kWaveBadErrorNumber = 9, // the code has no text
    kWaveInvalidParam = 11,
    kWaveBadFormat = 32, // the output cannot play that format
    kWaveStillPlaying = 33,
    kWaveUnprepared = 34, // a block was written without being prepared
};

using WaveOutHandle = std::uint32_t;

// The sound output behind a TWaveOut. Every operation runs on the GUI thread and returns a
// WaveResult; only the completion runs elsewhere.
class WaveOutBackend
{
public:
    // Called once for every written block when it has finished playing, in the order written,
    // on the sound system's own thread (or on the caller's, inside Reset), with how long the
    // blocks still queued after it will play (zero inside Reset). Called once with nullptr
    // when the output has gone away (its device was removed): nothing plays after that, and
    // the blocks still queued come back at the next Reset.
    using Completion =
        std::function<void(WaveBlockHeader* header, std::chrono::milliseconds ahead)>;

    virtual ~WaveOutBackend() = default;

    // 0 when the default output can play the format, otherwise why not.
    virtual int QueryFormat(const WaveFormat& format) = 0;
    // Opens the default output for the format; `handle` names it in the calls below.
    virtual int Open(const WaveFormat& format, Completion completion, WaveOutHandle& handle) = 0;
    virtual int Prepare(WaveOutHandle handle, WaveBlockHeader& header) = 0;
    // Queues a prepared block; blocks play one after another in the order written.
    virtual int Write(WaveOutHandle handle, WaveBlockHeader& header) = 0;
    virtual int Unprepare(WaveOutHandle handle, WaveBlockHeader& header) = 0;
    // Pause stops playing and the position clock; Restart resumes both.
    virtual int Pause(WaveOutHandle handle) = 0;
    virtual int Restart(WaveOutHandle handle) = 0;
    // Returns every queued block as finished and sets the position back to 0.
    virtual int Reset(WaveOutHandle handle) = 0;
    virtual int Close(WaveOutHandle handle) = 0;
    // Sample frames played since the output was opened.
    virtual int GetPosition(WaveOutHandle handle, std::uint64_t& samples) = 0;
    // The text of a result code; a nonzero result when there is none.
    virtual int GetErrorText(int code, std::string& text) = 0;
};

} // namespace kimbo
