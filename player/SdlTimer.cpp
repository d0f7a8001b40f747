// A timer whose ticks arrive as events on the GUI thread.
#include "SdlTimer.h"

#include "PlayerEvents.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace kimbo {

namespace {

// What the timer thread and the GUI thread share: the clocks (timer number and run) whose tick
// waits in the queue. Kept for the whole run (never destroyed), so a callback still running
// after its timer went finds it there.
struct Pending
{
    std::mutex mutex;
    std::unordered_set<std::intptr_t> tags;
};

Pending& pending()
{
    static auto* shared = new Pending;
    return *shared;
}

// The living timers by number; GUI thread only.
std::unordered_map<int, SdlTimer*>& living()
{
    static auto* timers = new std::unordered_map<int, SdlTimer*>;
    return *timers;
}

int nextNumber()
{
    static int last = 0;
    return ++last;
}

void* asData(std::intptr_t value)
{
    return reinterpret_cast<void*>(value);
}

std::intptr_t fromData(void* data)
{
    return reinterpret_cast<std::intptr_t>(data);
}

} // namespace

SdlTimer::SdlTimer(std::function<void()> onTick)
    : m_onTick(std::move(onTick))
    , m_number(nextNumber())
{
    living()[m_number] = this;
}

SdlTimer::~SdlTimer()
{
    stopClock();
    living().erase(m_number);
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
    stopClock();
    if (!m_enabled || m_held || m_interval <= 0)
        return;
    ++m_run;
    m_sdlTimer = SDL_AddTimer(Uint32(m_interval), &SdlTimer::fire, asData(tag()));
}

void SdlTimer::stopClock()
{
    if (m_sdlTimer == 0)
        return;
    SDL_RemoveTimer(m_sdlTimer);
    m_sdlTimer = 0;
    const std::lock_guard lock(pending().mutex);
    pending().tags.erase(tag());
}

std::intptr_t SdlTimer::tag() const
{
    return std::intptr_t(m_number) << 20 | (m_run & 0xFFFFF);
}

// SDL's timer thread: posts one tick unless one of this timer waits already.
Uint32 SDLCALL SdlTimer::fire(Uint32 interval, void* param)
{
    const std::intptr_t tag = fromData(param);
    {
        const std::lock_guard lock(pending().mutex);
        if (!pending().tags.insert(tag).second)
            return interval;
    }
    if (!PlayerEvents::push(PlayerEvents::TimerTick, param)) {
        const std::lock_guard lock(pending().mutex);
        pending().tags.erase(tag);
    }
    return interval;
}

void SdlTimer::deliver(const SDL_Event& event)
{
    const std::intptr_t tag = fromData(event.user.data1);
    {
        const std::lock_guard lock(pending().mutex);
        pending().tags.erase(tag);
    }
    const auto found = living().find(int(tag >> 20));
    if (found == living().end())
        return;
    SdlTimer& timer = *found->second;
    if (!timer.running() || timer.tag() != tag)
        return;
    if (timer.m_singleShot)
        timer.setEnabled(false);
    if (timer.m_onTick)
        timer.m_onTick();
}

} // namespace kimbo
