// TWaveOut: streams 16-bit PCM through four 64 KiB blocks; EWaveOut; the decoder's stream
// callbacks.
#include "ZaveMusicWaveOut.h"

#include "FormatText.h"
#include "SongFile.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <utility>

namespace kimbo {

// The output's completion may run on its own thread at any time; the device may be destroyed
// on the GUI thread meanwhile. The mailbox outlives the device for as long as the output or a
// posted call holds it. Each finished block becomes one posted call, which reaches the device
// on the GUI thread only while the device is there; once detached, nothing more is posted and
// calls already on their way do nothing.
//
// The device holds the poster; the mailbox only looks it up, so that calls waiting in a
// poster's queue never keep that poster alive through their mailbox.
class TWaveOut::Mailbox : public std::enable_shared_from_this<Mailbox>
{
public:
    Mailbox(TWaveOut* device, std::weak_ptr<Poster> poster)
        : m_device(device)
        , m_poster(std::move(poster))
    {
    }

    // Any thread. `ahead`: the sound still queued after the block. The refill this block's
    // return brings may wait while half of that plays; the return of the last block queued
    // may not, for the song's end (and its restart) follows it.
    void Post(WaveBlockHeader* header, std::chrono::milliseconds ahead)
    {
        if (m_device.load() == nullptr)
            return;
        if (const std::shared_ptr<Poster> poster = m_poster.lock())
            poster->postWithSlack([self = shared_from_this(), header] { self->Deliver(header); },
                                  ahead / 2);
    }
    // GUI thread, as the device goes.
    void Detach() { m_device.store(nullptr); }

private:
    // GUI thread. An error of the block's handling leaves here for the caller's event loop.
    void Deliver(WaveBlockHeader* header)
    {
        if (TWaveOut* device = m_device.load())
            device->BlockDone(header);
    }

    std::atomic<TWaveOut*> m_device;
    const std::weak_ptr<Poster> m_poster;
};

TWaveOut::TWaveOut(std::shared_ptr<Poster> poster, std::shared_ptr<WaveOutBackend> backend)
    : m_poster(std::move(poster))
    , m_backend(std::move(backend))
{
    if (!m_poster)
        throw std::invalid_argument("TWaveOut needs a poster");
    m_mailbox = std::make_shared<Mailbox>(this, m_poster);
    for (int i = 0; i < kBlockCount; ++i) {
        auto block = std::make_unique<Block>();
        // Left uninitialised, as make_unique_for_overwrite would (which the web build's
        // library lacks).
        block->data = std::unique_ptr<char[]>(new char[kBlockSize]);
        block->capacity = kBlockSize;
        m_freeQueue.push_back(std::move(block));
    }
    SetFormat(true, 44100, 16);
}

TWaveOut::~TWaveOut()
{
    m_mailbox->Detach();
    try {
        Close();
    } catch (const EWaveOut&) {
        // A destructor cannot report; the output keeps only the detached mailbox.
    }
}

std::string TWaveOut::ErrorText(int code)
{
    std::string text;
    if (const int r = m_backend->GetErrorText(code, text); r != kWaveOk)
        return FormatText("Unknown error - waveOutGetErrorText: %d", r);
    return text;
}

void TWaveOut::Fail(const char* prefix, int code)
{
    throw EWaveOut(prefix + ErrorText(code));
}

void TWaveOut::SetFormat(bool stereo, std::uint32_t sampleRate, std::uint16_t bitsPerSample)
{
    if ((m_format.channels == 2) == stereo && m_format.samplesPerSec == sampleRate
        && m_format.bitsPerSample == bitsPerSample)
        return;
    if (m_opened && m_streaming)
        throw EWaveOut("Cannot change waveOut device parameters while playing");
    const bool reopen = m_opened;
    if (m_opened)
        Close();
    const WaveFormat format = WaveFormat::Pcm(stereo ? 2 : 1, sampleRate, bitsPerSample);
    if (const int r = m_backend->QueryFormat(format); r != kWaveOk) {
        const std::string message =
            FormatText("Wave format not supported (%s; %.1f KHz; %d bits (%d kb/s) - waveOutOpen: ",
                       stereo ? "Stereo" : "Mono", sampleRate / 1000.0, int(bitsPerSample),
                       int(format.avgBytesPerSec * 8ull / 1000));
        throw EWaveOut(message + ErrorText(r));
    }
    m_format = format;
    if (reopen)
        Open();
}

void TWaveOut::Open()
{
    if (m_opened)
        throw EWaveOut("WaveOut device already opened");
    auto completion = [mailbox = m_mailbox](WaveBlockHeader* header,
                                            std::chrono::milliseconds ahead) {
        mailbox->Post(header, ahead);
    };
    if (const int r = m_backend->Open(m_format, std::move(completion), m_handle); r != kWaveOk) {
        m_opened = false;
        Fail("Unable to open wave device - waveOutOpen: ", r);
    }
    m_opened = true;
}

void TWaveOut::Close()
{
    if (!m_opened)
        return;
    m_backend->Reset(m_handle);
    if (const int r = m_backend->Close(m_handle); r != kWaveOk)
        Fail("Cannot close waveOut - waveOutClose: ", r);
    m_opened = false;
    m_paused = false;
}

void TWaveOut::Start()
{
    if (!OnFill)
        return;
    m_streaming = true;
    while (!m_freeQueue.empty())
        FeedBlock();
}

bool TWaveOut::FeedBlock()
{
    if (m_freeQueue.empty())
        return false;
    Block& next = *m_freeQueue.front();
    const std::uint32_t n = OnFill ? OnFill(next.data.get(), next.capacity) : 0;
    if (n == 0) {
        // The data has ended: blocks still at the output come back and stay free until the end.
        m_freeQueue.clear();
        m_streaming = false;
        return false;
    }
    std::unique_ptr<Block> block = std::move(m_freeQueue.front());
    m_freeQueue.pop_front();
    block->header = WaveBlockHeader{};
    block->header.data = block->data.get();
    block->header.length = n;
    if (const int r = m_backend->Prepare(m_handle, block->header); r != kWaveOk) {
        m_freeQueue.push_back(std::move(block));
        Fail("Cannot send wave buffer - waveOutPrepareHeader: ", r);
    }
    if (const int r = m_backend->Write(m_handle, block->header); r != kWaveOk) {
        m_freeQueue.push_back(std::move(block));
        Fail("Cannot send wave buffer - waveOutWrite: ", r);
    }
    m_deviceQueue.push_back(std::move(block));
    if (OnProgress)
        OnProgress(*this);
    return true;
}

void TWaveOut::BlockDone(WaveBlockHeader* header)
{
    if (header == nullptr) {
        OutputLost();
        return;
    }
    m_backend->Unprepare(m_handle, *header);
    if (m_deviceQueue.empty())
        return;
    // Blocks finish in the order written, so the oldest one is the one that came back.
    m_freeQueue.push_back(std::move(m_deviceQueue.front()));
    m_deviceQueue.pop_front();
    if (OnProgress)
        OnProgress(*this);
    if (m_streaming)
        FeedBlock();
    else if (m_deviceQueue.empty() && OnFinish) {
        // The last thing done here: the owner may destroy this device, OnFinish included.
        const auto finish = OnFinish;
        finish(*this);
    }
}

// The output is gone: nothing more is filled or sent, the queued blocks come back (their
// completions end the song through OnFinish) and nothing is retried, so there is no error loop.
void TWaveOut::OutputLost()
{
    if (!m_opened || m_lost)
        return;
    m_lost = true;
    m_streaming = false;
    m_backend->Reset(m_handle);
    if (m_deviceQueue.empty() && OnFinish) {
        const auto finish = OnFinish;
        finish(*this);
    }
}

void TWaveOut::Pause()
{
    if (!Sounding())
        return;
    if (const int r = m_backend->Pause(m_handle); r != kWaveOk)
        Fail("Unable to pause wave device - waveOutPause: ", r);
    m_paused = true;
}

void TWaveOut::Unpause()
{
    if (!Sounding())
        return;
    if (const int r = m_backend->Restart(m_handle); r != kWaveOk)
        Fail("Unable to unpause wave device - WaveOutRestart: ", r);
    m_paused = false;
}

double TWaveOut::GetPosition()
{
    std::uint64_t samples = 0;
    if (const int r = m_backend->GetPosition(m_handle, samples); r != kWaveOk)
        Fail("Could not get position info - waveOutGetPosition: ", r);
    return static_cast<double>(samples) / m_format.samplesPerSec;
}

namespace {

SongFile* Source(void* datasource)
{
    return static_cast<SongFile*>(datasource);
}

std::size_t ReadSong(void* destination, std::size_t itemSize, std::size_t itemCount, void* source)
{
    if (itemSize == 0 || itemCount == 0)
        return 0;
    try {
        const std::int64_t got = Source(source)->Read(
            static_cast<char*>(destination), static_cast<std::int64_t>(itemSize * itemCount));
        return got <= 0 ? 0 : static_cast<std::size_t>(got) / itemSize;
    } catch (...) {
        return 0;
    }
}

int SeekSong(void* source, ogg_int64_t offset, int whence)
{
    try {
        SongFile* stream = Source(source);
        std::int64_t target = 0;
        switch (whence) {
        case SEEK_SET: target = offset; break;
        case SEEK_CUR: target = stream->Pos() + offset; break;
        case SEEK_END: target = stream->Size() + offset; break;
        default: return 0;
        }
        return stream->Seek(target) ? 0 : -1;
    } catch (...) {
        return -1;
    }
}

int CloseSong(void* source)
{
    try {
        Source(source)->Close();
        return 0;
    } catch (...) {
        return -1;
    }
}

long TellSong(void* source)
{
    try {
        return static_cast<long>(Source(source)->Pos());
    } catch (...) {
        return -1;
    }
}

} // namespace

const ov_callbacks OggStreamCallbacks = {&ReadSong, &SeekSong, &CloseSong, &TellSong};

} // namespace kimbo
