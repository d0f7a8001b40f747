// A greeting played offscreen by the player's own window at a clock the caller moves.
#include "offscreen/OffscreenPlayer.h"

#include "Poster.h"
#include "WaveOutBackend.h"
#include "offscreen/OffscreenPlayerWindow.h"
#include "sdl/SdlTimer.h"
#include "window/PlayerDialogs.h"
#include "window/main_form.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace kimbo {

namespace {

// The clock's value at the window's first show: never 0, which the timers read as stopped.
constexpr std::uint64_t ClockStart = 1000;

// Each message the window would show in a box, kept to be thrown.
class KeptDialogs final : public PlayerDialogs
{
public:
    void showError(SDL_Window*, const std::string&, const std::string& text) override
    {
        keep(text);
    }
    void reportError(SDL_Window*, const std::string& message) override { keep(message); }
    const std::string& first() const { return m_first; }

private:
    void keep(const std::string& text)
    {
        if (m_first.empty())
            m_first = text.empty() ? std::string("Unknown error") : text;
    }
    std::string m_first;
};

// A sound output that takes every block and never plays one: the video's sound is made apart.
class SilentOutput final : public WaveOutBackend
{
public:
    int QueryFormat(const WaveFormat&) override { return kWaveOk; }
    int Open(const WaveFormat&, Completion, WaveOutHandle& handle) override
    {
        handle = 1;
        return kWaveOk;
    }
    int Prepare(WaveOutHandle, WaveBlockHeader& header) override
    {
        header.flags |= kBlockPrepared;
        return kWaveOk;
    }
    int Write(WaveOutHandle, WaveBlockHeader&) override { return kWaveOk; }
    int Unprepare(WaveOutHandle, WaveBlockHeader& header) override
    {
        header.flags &= ~kBlockPrepared;
        return kWaveOk;
    }
    int Pause(WaveOutHandle) override { return kWaveOk; }
    int Restart(WaveOutHandle) override { return kWaveOk; }
    int Reset(WaveOutHandle) override { return kWaveOk; }
    int Close(WaveOutHandle) override { return kWaveOk; }
    int GetPosition(WaveOutHandle, std::uint64_t& samples) override
    {
        samples = 0;
        return kWaveOk;
    }
    int GetErrorText(int, std::string& text) override
    {
        text.clear();
        return kWaveBadErrorNumber;
    }
};

// Nothing is posted: the silent output finishes no block.
class NoPoster final : public Poster
{
public:
    void post(std::function<void()>) override {}
};

} // namespace

OffscreenPlayer::OffscreenPlayer(const std::string& greetingFolder, const SDL_Surface& backdrop)
    : m_now(ClockStart)
{
    m_frame.reset(SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(&backdrop),
                                           SDL_PIXELFORMAT_ARGB8888, 0));
    if (!m_frame)
        throw std::runtime_error(std::string("Cannot make a frame: ") + SDL_GetError());
    SdlTimer::useClock(&m_now);
    const auto dialogs = std::make_shared<KeptDialogs>();
    try {
        ::TMainForm::Platform platform;
        platform.dialogs = dialogs;
        platform.sound = std::make_shared<SilentOutput>();
        platform.poster = std::make_shared<NoPoster>();
        platform.scale = Scale;
        platform.makeWindow = [this](const std::string& title, int width, int height) {
            auto window = std::make_unique<OffscreenPlayerWindow>(title, width, height);
            m_window = window.get();
            return window;
        };
        m_form = std::make_unique<::TMainForm>(greetingFolder, platform);
        if (!dialogs->first().empty())
            throw std::runtime_error(dialogs->first());
        m_form->show();
    } catch (...) {
        m_form.reset();
        SdlTimer::useClock(nullptr);
        throw;
    }
    const SDL_Point size = m_window->size();
    // Centred, on even pixels: the video's colour is kept for each 2 x 2 block of pixels.
    m_place = {((m_frame->w - size.x) / 2) & ~1, ((m_frame->h - size.y) / 2) & ~1, size.x,
               size.y};
    const std::vector<SDL_Rect>& runs = m_window->shape().runs();
    m_rowRuns.assign(std::size_t(size.y) + 1, runs.size());
    for (std::size_t i = runs.size(); i-- > 0;) {
        if (runs[i].y >= 0 && runs[i].y < size.y)
            m_rowRuns[std::size_t(runs[i].y)] = i;
    }
    for (int y = size.y - 1; y >= 0; --y)
        m_rowRuns[std::size_t(y)] = std::min(m_rowRuns[std::size_t(y)], m_rowRuns[std::size_t(y) + 1]);
}

OffscreenPlayer::~OffscreenPlayer()
{
    m_form.reset();
    SdlTimer::useClock(nullptr);
}

int OffscreenPlayer::lineIndex() const
{
    return m_form->lineIndex();
}

const SDL_Surface& OffscreenPlayer::frameAt(std::uint64_t milliseconds)
{
    // Each tick at its own time, in order, as the event loop runs them when nothing holds it up.
    const std::uint64_t until = std::max(m_now, ClockStart + milliseconds);
    for (int wait = SdlTimer::untilNextTick(); wait >= 0 && m_now + std::uint64_t(wait) <= until;
         wait = SdlTimer::untilNextTick()) {
        m_now += std::uint64_t(wait);
        SdlTimer::tickDue(m_now);
    }
    m_now = until;
    m_form->paintPending();
    std::vector<SDL_Rect> presented = m_window->takePresented();
    if (m_first) {
        m_first = false;
        presented = {{0, 0, m_place.w, m_place.h}};
    }
    m_changed.clear();
    for (const SDL_Rect& area : presented) {
        copyWindow(area);
        m_changed.push_back({area.x + m_place.x, area.y + m_place.y, area.w, area.h});
    }
    return *m_frame;
}

// The window's pixels of `area` (window pixels) that lie within its outline; a window without
// an outline shows whole.
void OffscreenPlayer::copyWindow(const SDL_Rect& area)
{
    const SDL_Surface& from = m_window->surface();
    const std::vector<SDL_Rect>& runs = m_window->shape().runs();
    const bool whole = runs.empty();
    for (int y = std::max(0, area.y); y < std::min(from.h, area.y + area.h); ++y) {
        const auto* source = static_cast<const Uint8*>(from.pixels) + y * from.pitch;
        auto* target = static_cast<Uint8*>(m_frame->pixels) + (y + m_place.y) * m_frame->pitch
            + m_place.x * 4;
        const auto copy = [&](int left, int right) {
            left = std::max({left, area.x, 0});
            right = std::min({right, area.x + area.w, from.w});
            if (left < right)
                std::memcpy(target + left * 4, source + left * 4, std::size_t(right - left) * 4);
        };
        if (whole) {
            copy(area.x, area.x + area.w);
            continue;
        }
        for (std::size_t i = m_rowRuns[std::size_t(y)]; i < runs.size() && runs[i].y == y; ++i)
            copy(runs[i].x, runs[i].x + runs[i].w);
    }
}

} // namespace kimbo
