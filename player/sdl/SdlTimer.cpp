// A timer whose ticks run on the GUI thread, from the event loop's clock.
#include "sdl/SdlTimer.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace kimbo {

namespace {

// The timers whose clocks run, in no order; GUI thread only.
std::vector<SdlTimer*>& clocks()
{
    static std::vector<SdlTimer*> running;
    return running;
}

// The clock set by useClock; null for SDL's own.
const Uint64* g_clock = nullptr;

} // namespace

void SdlTimer::useClock(const Uint64* now)
{
    g_clock = now;
}

Uint64 SdlTimer::now()
{
    return g_clock ? *g_clock : SDL_GetTicks64();
}

SdlTimer::SdlTimer(std::function<void()> onTick)
    : m_onTick(std::move(onTick))
{
}

SdlTimer::~SdlTimer()
{
    std::erase(clocks(), this);
}

void SdlTimer::setInterval(int milliseconds)
{
    if (milliseconds == m_interval)
        return;
    m_interval = milliseconds;
    if (running())
        restartClock();
}

void SdlTimer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    restartClock();
}

void SdlTimer::setHeld(bool held)
{
    if (held == m_held)
        return;
    m_held = held;
    restartClock();
}

void SdlTimer::restartClock()
{
    const bool wasRunning = running();
    m_due = 0;
    if (m_enabled && !m_held && m_interval > 0)
        m_due = SdlTimer::now() + Uint64(m_interval);
    if (running() && !wasRunning)
        clocks().push_back(this);
    else if (!running() && wasRunning)
        std::erase(clocks(), this);
}

int SdlTimer::untilNextTick()
{
    if (clocks().empty())
        return -1;
    Uint64 next = clocks().front()->m_due;
    for (const SdlTimer* timer : clocks())
        next = std::min(next, timer->m_due);
    const Uint64 at = SdlTimer::now();
    return next <= at ? 0 : int(std::min<Uint64>(next - at, INT_MAX));
}

bool SdlTimer::tickDue(Uint64 now)
{
    SdlTimer* due = nullptr;
    for (SdlTimer* timer : clocks()) {
        if (timer->m_due <= now && (!due || timer->m_due < due->m_due))
            due = timer;
    }
    if (!due)
        return false;
    // The next interval counts from the tick, however late it comes: one tick, not a pile.
    due->m_due = std::max(SdlTimer::now(), now) + Uint64(due->m_interval);
    if (due->m_singleShot)
        due->setEnabled(false);
    if (due->m_onTick)
        due->m_onTick();
    return true;
}

} // namespace kimbo
