// TZaveMusicPlayer: plays one Ogg Vorbis song at a time through a TWaveOut device.
#include "ZaveMusic.h"

#include "FormatText.h"
#include "OggDecoder.h"
#include "Poster.h"
#include "SdlWaveOutBackend.h"
#include "SongFile.h"
#include "SongOpenError.h"
#include "ZaveMusicWaveOut.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace kimbo {

namespace {

constexpr int kBytesPerSample = 2;
// Room for one read of a song whose channels must be mixed into the device's.
constexpr std::size_t kMixScratchSize = 0x10000;
// The largest frame a stream can have: 255 channels of 16 bits.
constexpr std::size_t kLargestFrame = 255 * kBytesPerSample;

std::string KbpsText(double bitsPerSecond)
{
    return FormatText("%.1f kbps", bitsPerSecond / 1024);
}

std::int16_t LoadSample(const char* p)
{
    return static_cast<std::int16_t>(static_cast<std::uint8_t>(p[0])
                                     | (static_cast<std::uint8_t>(p[1]) << 8));
}

void StoreSample(char* p, int sample)
{
    p[0] = static_cast<char>(sample & 0xFF);
    p[1] = static_cast<char>((sample >> 8) & 0xFF);
}

} // namespace

struct TZaveMusicPlayer::Private
{
    std::shared_ptr<Poster> poster;
    std::shared_ptr<WaveOutBackend> backend;
    std::unique_ptr<TWaveOut> device;
    std::unique_ptr<SongFile> file;
    OggDecoder decoder;
    bool paused = false;
    bool playing = false;
    bool loop = false;
    double position = 0;
    double length = 0;
    std::string instantBitrateText;
    std::string bitrateText;
    std::string positionText;
    std::string lengthText;
    std::string fileName;

    // The fill's state for the open song.
    int deviceChannels = 2;
    long deviceRate = 44100;
    int link = 0;
    int linkChannels = 2;
    long linkRate = 44100;
    bool dataEnded = false;
    std::vector<char> mixScratch;
    std::vector<char> pending; // mixed PCM that did not fit the last block
    std::size_t pendingOffset = 0;

    char* Scratch();
    int ScratchRead(std::uint32_t room) const;
    bool FollowLink(int newLink);
    std::uint32_t TakePending(char* data, std::uint32_t capacity);
    std::uint32_t CopyInto(const char* source, std::size_t bytes, char* data, std::uint32_t room);
    std::uint32_t MixInto(const char* source, std::size_t bytes, char* data, std::uint32_t room);
};

// The buffer reads of a stream that must be mixed go to; allocated once per player.
char* TZaveMusicPlayer::Private::Scratch()
{
    if (mixScratch.empty())
        mixScratch.resize(kMixScratchSize);
    return mixScratch.data();
}

// Bytes to read into the scratch buffer for `room` bytes of device PCM: at least one frame
// of any stream, at most the scratch buffer.
int TZaveMusicPlayer::Private::ScratchRead(std::uint32_t room) const
{
    const std::size_t frames = room / (static_cast<std::size_t>(deviceChannels) * kBytesPerSample);
    const std::size_t bytes = frames * static_cast<std::size_t>(linkChannels) * kBytesPerSample;
    return static_cast<int>(std::clamp(bytes, kLargestFrame, kMixScratchSize));
}

// Takes note of the logical stream a read came from; false when its rate differs from the
// device's, which would play at the wrong speed and pitch: the song ends there.
bool TZaveMusicPlayer::Private::FollowLink(int newLink)
{
    if (newLink != link) {
        const vorbis_info* info = ov_info(decoder.File(), newLink);
        link = newLink;
        linkChannels = info->channels;
        linkRate = info->rate;
    }
    return linkRate == deviceRate;
}

// Hands out PCM mixed earlier that did not fit its block.
std::uint32_t TZaveMusicPlayer::Private::TakePending(char* data, std::uint32_t capacity)
{
    const std::size_t n = std::min<std::size_t>(capacity, pending.size() - pendingOffset);
    if (n == 0)
        return 0;
    std::memcpy(data, pending.data() + pendingOffset, n);
    pendingOffset += n;
    if (pendingOffset == pending.size()) {
        pending.clear();
        pendingOffset = 0;
    }
    return static_cast<std::uint32_t>(n);
}

// Copies PCM already in the device's channels; what does not fit `room` is kept.
std::uint32_t TZaveMusicPlayer::Private::CopyInto(const char* source, std::size_t bytes, char* data,
                                                  std::uint32_t room)
{
    const std::size_t n = std::min<std::size_t>(bytes, room);
    std::memcpy(data, source, n);
    pending.insert(pending.end(), source + n, source + bytes);
    return static_cast<std::uint32_t>(n);
}

// Mixes frames of `linkChannels` channels into the device's channels: every channel is
// averaged into mono, and mono is doubled into stereo. What does not fit `room` is kept.
std::uint32_t TZaveMusicPlayer::Private::MixInto(const char* source, std::size_t bytes, char* data,
                                                 std::uint32_t room)
{
    const std::size_t inFrame = static_cast<std::size_t>(linkChannels) * kBytesPerSample;
    // The device has one channel or two (Play opens it so).
    const std::size_t outChannels = deviceChannels == 2 ? 2 : 1;
    const std::size_t outFrame = outChannels * kBytesPerSample;
    std::uint32_t written = 0;
    for (std::size_t at = 0; at + inFrame <= bytes; at += inFrame) {
        int sum = 0;
        for (int c = 0; c < linkChannels; ++c)
            sum += LoadSample(source + at + static_cast<std::size_t>(c) * kBytesPerSample);
        const int mixed = sum / linkChannels;
        std::array<char, 2 * kBytesPerSample> frame;
        for (std::size_t c = 0; c < outChannels; ++c)
            StoreSample(frame.data() + c * kBytesPerSample, mixed);
        if (written + outFrame <= room) {
            std::memcpy(data + written, frame.data(), outFrame);
            written += static_cast<std::uint32_t>(outFrame);
        } else {
            pending.insert(pending.end(), frame.begin(), frame.begin() + outFrame);
        }
    }
    return written;
}

TZaveMusicPlayer::TZaveMusicPlayer(std::shared_ptr<Poster> poster)
    : TZaveMusicPlayer(std::move(poster), SdlWaveOutBackend::Default())
{
}

TZaveMusicPlayer::TZaveMusicPlayer(std::shared_ptr<Poster> poster,
                                   std::shared_ptr<WaveOutBackend> backend)
    : d(std::make_unique<Private>())
{
    if (!poster)
        throw std::invalid_argument("TZaveMusicPlayer needs a poster");
    d->poster = std::move(poster);
    d->backend = std::move(backend);
}

TZaveMusicPlayer::~TZaveMusicPlayer()
{
    try {
        Stop();
    } catch (const EWaveOut&) {
        // The device is gone either way; a destructor has no one to tell.
    }
}

void TZaveMusicPlayer::Play(const std::string& fileName)
{
    if (d->playing && d->paused) {
        d->device->Unpause();
        d->paused = false;
        return;
    }
    // A song still playing gives way to the new one.
    Stop();
    d->fileName = fileName;
    auto file = std::make_unique<SongFile>(fileName);
    if (!file->OpenForReading())
        throw SongOpenError(fileName);
    if (const int r = d->decoder.Open(file.get()); r != 0) {
        DebugOut("ZaveMusicPlayer: ov_open_callbacks failed: " + OggErrorName(r));
        return;
    }
    d->file = std::move(file);

    OggVorbis_File* vf = d->decoder.File();
    d->lengthText.clear();
    d->length = ov_time_total(vf, -1);
    if (d->length != OV_EINVAL)
        d->lengthText = FormatPlayTime(d->length);
    d->bitrateText = KbpsText(static_cast<double>(ov_bitrate(vf, 0)));

    try {
        StartDevice();
    } catch (...) {
        d->device.reset();
        d->decoder.Clear();
        d->file.reset();
        throw;
    }
    d->playing = true;
}

void TZaveMusicPlayer::StartDevice()
{
    const vorbis_info* info = ov_info(d->decoder.File(), 0);
    d->link = 0;
    d->linkChannels = info->channels;
    d->linkRate = info->rate;
    d->deviceChannels = info->channels == 2 ? 2 : 1;
    d->deviceRate = info->rate;
    d->dataEnded = false;
    d->pending.clear();
    d->pendingOffset = 0;

    d->device = std::make_unique<TWaveOut>(d->poster, d->backend);
    d->device->SetFormat(info->channels == 2, static_cast<std::uint32_t>(info->rate), 16);
    d->device->OnProgress = [this](TWaveOut&) { UpdateStatus(); };
    d->device->OnFinish = [this](TWaveOut&) { SongEnd(); };
    d->device->OnFill = [this](char* data, std::uint32_t capacity) { return Fill(data, capacity); };
    d->device->Open();
    d->device->Start();
}

void TZaveMusicPlayer::TogglePause()
{
    if (!d->playing)
        return;
    if (!d->paused) {
        d->device->Pause();
        d->paused = d->device->DevicePaused();
    } else {
        d->device->Unpause();
        d->paused = false;
    }
}

void TZaveMusicPlayer::Stop()
{
    if (!d->playing)
        return;
    // Everything is released even when closing the device fails; the failure is still told.
    const std::unique_ptr<TWaveOut> device = std::move(d->device);
    d->playing = false;
    d->paused = false;
    d->decoder.Clear();
    d->file.reset();
    device->Close();
}

std::uint32_t TZaveMusicPlayer::Fill(char* data, std::uint32_t capacity)
{
    std::uint32_t filled = d->TakePending(data, capacity);
    while (filled < capacity && !d->dataEnded) {
        const std::uint32_t room = capacity - filled;
        // Straight into the block while the stream matches the device and the room holds a
        // frame of any stream (the decoder refuses a smaller room); otherwise through the
        // scratch buffer, from which what does not fit is kept for the next block.
        const bool direct = d->linkChannels == d->deviceChannels && room >= kLargestFrame;
        char* target = direct ? data + filled : d->Scratch();
        const int want = direct ? static_cast<int>(room) : d->ScratchRead(room);
        int link = d->link;
        const long r = ov_read(d->decoder.File(), target, want, 0, kBytesPerSample, 1, &link);
        if (r == OV_HOLE)
            continue;
        if (r <= 0 || !d->FollowLink(link)) {
            d->dataEnded = true;
            break;
        }
        const auto bytes = static_cast<std::size_t>(r);
        if (direct && d->linkChannels == d->deviceChannels) {
            filled += static_cast<std::uint32_t>(bytes);
            continue;
        }
        if (direct) // the stream changed under a direct read: mix what arrived from a copy
            std::memcpy(d->Scratch(), target, bytes);
        filled += d->linkChannels == d->deviceChannels
            ? d->CopyInto(d->Scratch(), bytes, data + filled, room)
            : d->MixInto(d->Scratch(), bytes, data + filled, room);
    }
    return filled;
}

void TZaveMusicPlayer::UpdateStatus()
{
    if (!d->playing)
        return;
    const long bitrate = ov_bitrate_instant(d->decoder.File());
    if (bitrate != 0 && bitrate != OV_FALSE)
        d->instantBitrateText = KbpsText(static_cast<double>(bitrate));
    d->position = d->device->GetPosition();
    d->positionText = FormatPlayTime(d->position);
}

void TZaveMusicPlayer::SongEnd()
{
    // A song cut short by a removed device ends here, even when it repeats: a new Play opens
    // whatever device there is then.
    const bool lost = d->device != nullptr && d->device->DeviceLost();
    if (lost)
        DebugOut("ZaveMusicPlayer: the sound device was removed");
    if (OnSongEnd)
        OnSongEnd(*this);
    Stop();
    if (d->loop && !lost)
        Play(d->fileName);
}

// The accessors, one a line.
// clang-format off
bool TZaveMusicPlayer::Loop() const { return d->loop; }
void TZaveMusicPlayer::setLoop(bool loop) { d->loop = loop; }
bool TZaveMusicPlayer::Playing() const { return d->playing; }
bool TZaveMusicPlayer::Paused() const { return d->paused; }
double TZaveMusicPlayer::Position() const { return d->position; }
double TZaveMusicPlayer::Length() const { return d->length; }
const std::string& TZaveMusicPlayer::PositionText() const { return d->positionText; }
const std::string& TZaveMusicPlayer::LengthText() const { return d->lengthText; }
const std::string& TZaveMusicPlayer::BitrateText() const { return d->bitrateText; }
const std::string& TZaveMusicPlayer::InstantBitrateText() const { return d->instantBitrateText; }
const std::string& TZaveMusicPlayer::FileName() const { return d->fileName; }
// clang-format on

std::string OggErrorName(int code)
{
    switch (code) {
    case OV_FALSE: return "OV_FALSE";
    case OV_EOF: return "OV_EOF";
    case OV_HOLE: return "OV_HOLE";
    case OV_EREAD: return "OV_EREAD";
    case OV_EFAULT: return "OV_EFAULT";
    case OV_EIMPL: return "OV_EIMPL";
    case OV_EINVAL: return "OV_EINVAL";
    case OV_ENOTVORBIS: return "OV_ENOTVORBIS";
    case OV_EBADHEADER: return "OV_EBADHEADER";
    case OV_EVERSION: return "OV_EVERSION";
    case OV_ENOTAUDIO: return "OV_ENOTAUDIO";
    case OV_EBADPACKET: return "OV_EBADPACKET";
    case OV_EBADLINK: return "OV_EBADLINK";
    case OV_ENOSEEK: return "OV_ENOSEEK";
    default: return "Unknown";
    }
}

std::string FormatPlayTime(double seconds)
{
    // A length read from a damaged song can be any number: beyond what 64-bit whole seconds
    // hold (or not a number) it is shown as that bound, so every step stays in range.
    constexpr double Bound = 4611686018427387904.0; // 2^62 seconds
    if (std::isnan(seconds))
        seconds = 0.0;
    seconds = std::clamp(seconds, -Bound, Bound);
    // nearbyint rounds in the default mode: to nearest, ties to even. Taking whole minutes and
    // hours away, all even numbers of seconds, leaves the rounding of the rest as it was.
    const auto total = static_cast<long long>(std::nearbyint(seconds));
    const long long m = total / 60;
    if (m <= 60)
        return FormatText("%lld:%.2lld", m, total - 60 * m);
    const long long h = m / 60;
    const long long rest = m % 60;
    return FormatText("%lld:%.2lld:%.2lld", h, rest, total - (60 * rest + 3600 * h));
}

void DebugOut(const std::string& text)
{
    // Looked up at every call: the trace is rare, and a test or a debugger may turn it on late.
    const char* wanted = std::getenv("KIMBO_DEBUG_MUSIC");
    if (wanted == nullptr || *wanted == '\0')
        return;
    std::fprintf(stderr, "%s\n", text.c_str());
}

} // namespace kimbo
