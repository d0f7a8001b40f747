// WebWaveOutBackend: the wave output operations on the page's own sound output.
#include "web/WebWaveOutBackend.h"

#include <emscripten.h>

#include <algorithm>

namespace kimbo {

namespace {

// The one output of the page, told of the processor's news.
WebWaveOutBackend* current = nullptr;

} // namespace

WebWaveOutBackend::WebWaveOutBackend()
{
    // The page's news comes through a plain C function, which finds its object here; the one made
    // last receives it.
    current = this;
}

WebWaveOutBackend::~WebWaveOutBackend()
{
    // A newer output may have registered itself already, and its registration must stay.
    if (current == this)
        current = nullptr;
    EM_ASM({ Module['kimboSound'].close(); });
}

int WebWaveOutBackend::QueryFormat(const WaveFormat& format)
{
    const bool playable = format.formatTag == 1 && (format.channels == 1 || format.channels == 2)
        && (format.bitsPerSample == 8 || format.bitsPerSample == 16) && format.samplesPerSec >= 1000
        && format.samplesPerSec <= 768000;
    // The format is judged before the device, so an unsuitable format gives kWaveBadFormat even
    // where the page has no sound.
    if (!playable)
        return kWaveBadFormat;
    return EM_ASM_INT({ return Module['kimboSound'].available() ? 1 : 0; }) ? kWaveOk
                                                                            : kWaveBadDevice;
}

int WebWaveOutBackend::Open(const WaveFormat& format, Completion completion, WaveOutHandle& handle)
{
    // Both refusals come before anything is changed, so a failed open leaves the caller's handle
    // and a stream already open as they were.
    if (const int r = QueryFormat(format); r != kWaveOk)
        return r;
    if (m_open != 0)
        return kWaveAllocated;
    // Handles count up from 1, since 0 means none is open, and a handle kept from a closed stream
    // does not match the next one.
    handle = ++m_lastHandle;
    m_open = handle;
    m_format = format;
    m_completion = std::move(completion);
    m_queue.clear();
    m_framesPlayed = 0;
    // The page is given the new run number with the open, and Played drops news that carries an
    // older one.
    ++m_run;
    EM_ASM({ Module['kimboSound'].open($0, $1, $2, $3); }, m_run, format.channels,
           format.samplesPerSec, format.bitsPerSample);
    return kWaveOk;
}

int WebWaveOutBackend::Prepare(WaveOutHandle handle, WaveBlockHeader& header)
{
    if (!IsOpen(handle))
        return kWaveInvalidHandle;
    header.flags |= kBlockPrepared;
    return kWaveOk;
}

int WebWaveOutBackend::Write(WaveOutHandle handle, WaveBlockHeader& header)
{
    if (!IsOpen(handle))
        return kWaveInvalidHandle;
    if ((header.flags & kBlockPrepared) == 0)
        return kWaveUnprepared;
    // Numbers run on across opens and resets, so the queue is in rising order, which Played relies
    // on.
    const std::uint32_t number = ++m_nextBlock;
    // The queue keeps the header's address, not a copy, so the header must stay in place until its
    // completion is called.
    m_queue.push_back({number, &header});
    EM_ASM({ Module['kimboSound'].write($0, $1, $2); }, number, header.data, header.length);
    return kWaveOk;
}

int WebWaveOutBackend::Unprepare(WaveOutHandle handle, WaveBlockHeader& header)
{
    if (!IsOpen(handle))
        return kWaveInvalidHandle;
    header.flags &= ~kBlockPrepared;
    return kWaveOk;
}

int WebWaveOutBackend::Pause(WaveOutHandle handle)
{
    if (!IsOpen(handle))
        return kWaveInvalidHandle;
    EM_ASM({ Module['kimboSound'].pause(true); });
    return kWaveOk;
}

int WebWaveOutBackend::Restart(WaveOutHandle handle)
{
    if (!IsOpen(handle))
        return kWaveInvalidHandle;
    EM_ASM({ Module['kimboSound'].pause(false); });
    return kWaveOk;
}

int WebWaveOutBackend::Reset(WaveOutHandle handle)
{
    if (!IsOpen(handle))
        return kWaveInvalidHandle;
    // The run moves on before the blocks are handed back, so news already on its way about them
    // can't count as progress of the new run.
    ++m_run;
    EM_ASM({ Module['kimboSound'].reset($0); }, m_run);
    m_framesPlayed = 0;
    // Each block still queued is completed with nothing ahead of it, taken off the queue first.
    // This is how a caller empties the queue so that Close succeeds.
    while (!m_queue.empty()) {
        WaveBlockHeader* header = m_queue.front().header;
        m_queue.pop_front();
        Complete(header, std::chrono::milliseconds{0});
    }
    return kWaveOk;
}

int WebWaveOutBackend::Close(WaveOutHandle handle)
{
    if (!IsOpen(handle))
        return kWaveInvalidHandle;
    if (!m_queue.empty())
        return kWaveStillPlaying;
    m_open = 0;
    m_completion = nullptr;
    // A pause must not outlast the stream it was made on.
    EM_ASM({ Module['kimboSound'].pause(false); });
    return kWaveOk;
}

int WebWaveOutBackend::GetPosition(WaveOutHandle handle, std::uint64_t& samples)
{
    if (!IsOpen(handle))
        return kWaveInvalidHandle;
    // This is the count from the latest news, so it stands still between reports and is 0 after an
    // open or reset.
    samples = m_framesPlayed;
    return kWaveOk;
}

int WebWaveOutBackend::GetErrorText(int code, std::string& text)
{
    // An unknown code returns an error and leaves `text` as it was.
    switch (code) {
    case kWaveOk: text = "The operation completed successfully."; break;
    case kWaveError: text = "The sound system failed."; break;
    case kWaveBadDevice: text = "This browser gives the page no sound output."; break;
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

void WebWaveOutBackend::Played(std::uint32_t run, std::uint32_t block, double frames)
{
    if (m_open == 0 || run != m_run)
        return;
    // A negative count becomes 0 before the conversion to an unsigned number.
    m_framesPlayed = static_cast<std::uint64_t>(std::max(0.0, frames));
    // One report can finish several blocks: with 5, 6 and 7 queued, news of block 6 completes 5
    // and then 6. The queue is tested afresh on each turn because a completion may change it.
    while (!m_queue.empty() && m_queue.front().number <= block) {
        WaveBlockHeader* header = m_queue.front().header;
        m_queue.pop_front();
        std::uint64_t bytes = 0;
        // What is ahead is the full length of the blocks left after this one. With three blocks of
        // 17640 bytes at 176400 bytes a second, the first completes with 200 ms ahead, the second
        // with 100 and the last with 0.
        for (const Queued& queued : m_queue)
            bytes += queued.header->length;
        // QueryFormat does not check the byte rate, so a rate of 0 is raised to 1 to keep the
        // division valid.
        const std::uint64_t rate = std::max<std::uint64_t>(1, m_format.avgBytesPerSec);
        Complete(header, std::chrono::milliseconds(bytes * 1000 / rate));
    }
}

void WebWaveOutBackend::Complete(WaveBlockHeader* header, std::chrono::milliseconds ahead)
{
    // Close clears the completion, so there may be none to call.
    if (m_completion)
        m_completion(header, ahead);
}

} // namespace kimbo

// Called by the page's sound output when blocks have played.
extern "C" EMSCRIPTEN_KEEPALIVE void kimbo_sound_played(unsigned run, unsigned block, double frames)
{
    // News that arrives after the output was destroyed finds no object and is dropped.
    if (kimbo::current)
        kimbo::current->Played(run, block, frames);
}
