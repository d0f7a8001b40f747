// FakeWaveOutBackend: a scripted sound output for tests.
#include "FakeWaveOutBackend.h"

#include <algorithm>
#include <utility>

using namespace kimbo;

// Each sound call first goes through Enter, which logs its name and returns the scripted code;
// calls taking a handle go through Check, which also demands the open handle. Only then is state
// touched. Write queues the address of the caller's header, and FinishBlocks, run by a test or by
// Reset, takes it off, advances the position and runs the completion on the calling thread. A
// header must therefore stay alive until finished, and Close is refused while one is queued.
void FakeWaveOutBackend::Fail(const std::string& operation, int code)
{
    m_failures[operation] = code;
}

int FakeWaveOutBackend::Count(const std::string& operation) const
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), operation));
}

// Logs before looking for a failure, so Count includes calls that were made to fail.
int FakeWaveOutBackend::Enter(const std::string& operation)
{
    calls.push_back(operation);
    const auto failure = m_failures.find(operation);
    return failure == m_failures.end() ? kWaveOk : failure->second;
}

// A scripted failure wins over a bad handle, so a test sees its chosen code even after Close.
int FakeWaveOutBackend::Check(const std::string& operation, WaveOutHandle handle)
{
    if (const int r = Enter(operation); r != kWaveOk)
        return r;
    return isOpen && handle == m_handle ? kWaveOk : kWaveInvalidHandle;
}

// Rounds down: one queued block of 65536 bytes at 176400 bytes per second gives 371 ms.
std::chrono::milliseconds FakeWaveOutBackend::Ahead() const
{
    std::uint64_t bytes = 0;
    // Blocks given back by a reset will not sound, so those still queued count for nothing.
    if (m_resetting)
        return std::chrono::milliseconds{0};
    for (const WaveBlockHeader* queued : m_queue)
        bytes += queued->length;
    return std::chrono::milliseconds(
        openFormat.avgBytesPerSec == 0 ? 0 : bytes * 1000 / openFormat.avgBytesPerSec);
}

int FakeWaveOutBackend::FinishBlocks(int count)
{
    int finished = 0;
    while (finished < count && !isPaused && !m_queue.empty()) {
        WaveBlockHeader* header = m_queue.front();
        // Removed before the completion runs, so Ahead counts only the blocks behind this one.
        m_queue.pop_front();
        // Whole frames: 65536 bytes at 4 bytes per frame add 16384.
        position += openFormat.blockAlign == 0 ? 0 : header->length / openFormat.blockAlign;
        ++finished;
        if (m_completion)
            m_completion(header, Ahead());
    }
    return finished;
}

void FakeWaveOutBackend::LoseDevice()
{
    if (m_completion)
        m_completion(nullptr, std::chrono::milliseconds{0});
}

int FakeWaveOutBackend::QueryFormat(const WaveFormat&)
{
    return Enter("QueryFormat");
}

int FakeWaveOutBackend::Open(const WaveFormat& format, Completion completion, WaveOutHandle& handle)
{
    if (const int r = Enter("Open"); r != kWaveOk)
        return r;
    if (isOpen)
        return kWaveAllocated;
    isOpen = true;
    isPaused = false;
    openFormat = format;
    position = 0;
    m_completion = std::move(completion);
    // Numbers only grow and start at 1, so a handle kept from an earlier open fails Check.
    handle = m_handle = ++m_lastHandle;
    return kWaveOk;
}

int FakeWaveOutBackend::Prepare(WaveOutHandle handle, WaveBlockHeader& header)
{
    const int r = Check("Prepare", handle);
    if (r == kWaveOk)
        header.flags |= kBlockPrepared;
    return r;
}

int FakeWaveOutBackend::Write(WaveOutHandle handle, WaveBlockHeader& header)
{
    if (const int r = Check("Write", handle); r != kWaveOk)
        return r;
    if ((header.flags & kBlockPrepared) == 0)
        return kWaveUnprepared;
    writtenLengths.push_back(header.length);
    if (keepPcm)
        writtenPcm.emplace_back(header.data, header.length);
    m_queue.push_back(&header);
    return kWaveOk;
}

int FakeWaveOutBackend::Unprepare(WaveOutHandle handle, WaveBlockHeader& header)
{
    const int r = Check("Unprepare", handle);
    if (r == kWaveOk)
        header.flags &= ~kBlockPrepared;
    return r;
}

int FakeWaveOutBackend::Pause(WaveOutHandle handle)
{
    const int r = Check("Pause", handle);
    if (r == kWaveOk)
        isPaused = true;
    return r;
}

int FakeWaveOutBackend::Restart(WaveOutHandle handle)
{
    const int r = Check("Restart", handle);
    if (r == kWaveOk)
        isPaused = false;
    return r;
}

int FakeWaveOutBackend::Reset(WaveOutHandle handle)
{
    if (const int r = Check("Reset", handle); r != kWaveOk)
        return r;
    // FinishBlocks does nothing while paused, so the pause is lifted here and put back afterwards.
    const bool paused = std::exchange(isPaused, false);
    m_resetting = true;
    FinishBlocks(QueuedBlocks());
    m_resetting = false;
    isPaused = paused;
    // Cleared after FinishBlocks, which adds the frames of the returned blocks.
    position = 0;
    return kWaveOk;
}

int FakeWaveOutBackend::Close(WaveOutHandle handle)
{
    if (const int r = Check("Close", handle); r != kWaveOk)
        return r;
    // The output stays open here; a Reset that empties the queue lets a later Close succeed.
    if (!m_queue.empty())
        return kWaveStillPlaying;
    isOpen = false;
    isPaused = false;
    // Frees whatever the completion holds, and makes a later LoseDevice tell nobody.
    m_completion = nullptr;
    return kWaveOk;
}

int FakeWaveOutBackend::GetPosition(WaveOutHandle handle, std::uint64_t& samples)
{
    const int r = Check("GetPosition", handle);
    if (r == kWaveOk)
        samples = position;
    return r;
}

int FakeWaveOutBackend::GetErrorText(int code, std::string& text)
{
    if (const int r = Enter("GetErrorText"); r != kWaveOk)
        return r;
    const auto known = errorTexts.find(code);
    text = known != errorTexts.end() ? known->second : "fake error " + std::to_string(code);
    return kWaveOk;
}
