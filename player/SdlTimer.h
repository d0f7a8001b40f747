// A timer whose ticks arrive as events on the GUI thread, coalesced like a desktop timer's.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>

namespace kimbo {

// SDL's timer thread only posts an event; the tick's handler runs when the event loop
// delivers it. At most one tick of a timer waits in the queue at a time, so a loop held up by a
// modal box finds one tick, not a pile. A disabled, held or destroyed timer's waiting tick is
// dropped.
class SdlTimer
{
public:
    explicit SdlTimer(std::function<void()> onTick = {});
    ~SdlTimer();
    SdlTimer(const SdlTimer&) = delete;
    SdlTimer& operator=(const SdlTimer&) = delete;

    void setOnTick(std::function<void()> onTick) { m_onTick = std::move(onTick); }

    // Milliseconds between ticks; an interval that is not positive never ticks. A running
    // clock starts again with the new interval.
    void setInterval(int milliseconds);
    int interval() const { return m_interval; }

    // Whether the timer is on. Enabling starts its clock (unless held); the first tick comes
    // one interval later.
    void setEnabled(bool enabled);
    bool enabled() const { return m_enabled; }
    void start() { setEnabled(true); }
    void stop() { setEnabled(false); }

    // While held, an enabled timer keeps its clock stopped; let go, the clock starts from then.
    void setHeld(bool held);
    bool held() const { return m_held; }

    // One tick, after which the timer disables itself.
    void setSingleShot(bool singleShot) { m_singleShot = singleShot; }

    // Whether the clock is running: enabled, not held, with a positive interval.
    bool running() const { return m_sdlTimer != 0; }

    // The event loop's part: runs the handler of the timer a tick event names, if that timer
    // is still there and running the same clock.
    static void deliver(const SDL_Event& event);

private:
    void restartClock();
    void stopClock();
    // The number and run of the clock, as its ticks carry them.
    std::intptr_t tag() const;
    static Uint32 SDLCALL fire(Uint32 interval, void* param);

    std::function<void()> m_onTick;
    int m_number;
    int m_run = 0; // counts clock starts, so ticks of an earlier run are told apart
    SDL_TimerID m_sdlTimer = 0;
    int m_interval = 1000;
    bool m_enabled = false;
    bool m_held = false;
    bool m_singleShot = false;
};

} // namespace kimbo
