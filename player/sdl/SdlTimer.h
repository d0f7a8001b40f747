// A timer whose ticks run on the GUI thread, coalesced like a desktop timer's.
#pragma once

#include <SDL.h>

#include <functional>

namespace kimbo {

// The event loop keeps the clocks: it sleeps until the next tick is due or an event arrives,
// and runs the handlers of the ticks that are due. A timer overdue by many intervals (the loop
// was held up by a modal box) ticks once, not once per interval missed, and counts its next
// interval from then. A disabled, held or destroyed timer does not tick. No thread wakes for a
// tick but the GUI thread itself.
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
    bool running() const { return m_due != 0; }

    // The event loop's part. Milliseconds until the next tick is due: 0 when one is overdue,
    // -1 when no clock runs.
    static int untilNextTick();
    // Runs the handler of the timer most overdue at `now` (SDL's milliseconds), after starting
    // its next interval; false when none is due. Each timer ticks at most once for one `now`.
    static bool tickDue(Uint64 now);

    // The clock every timer counts by: SDL's milliseconds, or, while `now` is set, the time it
    // points to (a window drawn offscreen at a clock of its own, not the desktop's).
    static void useClock(const Uint64* now);
    static Uint64 now();

private:
    void restartClock();

    std::function<void()> m_onTick;
    Uint64 m_due = 0; // when the next tick is due, in SDL's milliseconds; 0 when stopped
    int m_interval = 1000;
    bool m_enabled = false;
    bool m_held = false;
    bool m_singleShot = false;
};

} // namespace kimbo
