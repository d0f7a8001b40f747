// The player's one event loop.
#include "EventLoop.h"

#include "PlayerEvents.h"
#include "SdlPoster.h"
#include "SdlTimer.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

namespace kimbo {

// Takes events from SDL's queue and turns them into calls on the window, then runs the timer ticks
// that are due and lets the window paint. exec does this until the window is closed; processUntil,
// processFor and processPending pump the same queue for a bounded time or for what already waits.
// A round keeps the order events, ticks, paint, so one paint shows what both changed. exec needs a
// window, while the other three also work without one.
EventLoop::EventLoop(WindowEvents* window)
    : m_window(window)
{
}

int EventLoop::exec()
{
    SDL_Event event;
    while (!m_window->closed()) {
        // Asleep until an event arrives or the next tick is due.
        const int untilTick = SdlTimer::untilNextTick();
        if (untilTick < 0 && !SDL_WaitEvent(&event)) {
            std::fprintf(stderr, "KimboApp: the event queue failed: %s\n", SDL_GetError());
            return 1;
        }
        // With no tick ahead, SDL_WaitEvent has already filled the event, and the first test keeps
        // a second wait from overwriting it. A wait that times out goes straight on to the ticks.
        if (untilTick < 0 || SDL_WaitEventTimeout(&event, untilTick)) {
            dispatch(event);
            // Empties the queue before painting, so a burst of mouse moves costs one paint. A
            // handler may close the window, hence the test before each further event.
            while (!m_window->closed() && SDL_PollEvent(&event))
                dispatch(event);
        }
        if (!m_window->closed())
            runDueTicks();
        paint();
    }
    return 0;
}

bool EventLoop::processUntil(const std::function<bool()>& done, int milliseconds)
{
    const Uint64 deadline = SDL_GetTicks64() + Uint64(milliseconds);
    // The condition is asked before the clock, so one already met succeeds even with 0
    // milliseconds.
    while (!done()) {
        const Uint64 now = SDL_GetTicks64();
        if (now >= deadline)
            return false;
        SDL_Event event;
        // Sleeps at most 10 ms at a time, so done is asked again even when no event comes. With 25
        // ms left and a tick due in 4, the wait is 4; with 3 ms left and no tick, it is 3.
        int wait = int(std::min<Uint64>(deadline - now, 10));
        const int untilTick = SdlTimer::untilNextTick();
        if (untilTick >= 0)
            wait = std::min(wait, untilTick);
        if (SDL_WaitEventTimeout(&event, wait)) {
            dispatch(event);
            while (SDL_PollEvent(&event))
                dispatch(event);
        }
        runDueTicks();
        paint();
    }
    return true;
}

void EventLoop::runDueTicks()
{
    // Read once for the whole loop, so time spent in the handlers does not widen what counts as
    // due.
    const Uint64 now = SDL_GetTicks64();
    for (;;) {
        try {
            if (!SdlTimer::tickDue(now))
                return;
        } catch (const std::exception& error) {
            // The loop goes on after a handler throws, so the other due ticks still run.
            report(error.what());
        } catch (...) {
            report("Unknown error");
        }
    }
}

void EventLoop::processFor(int milliseconds)
{
    processUntil([] { return false; }, milliseconds);
}

void EventLoop::processPending()
{
    SDL_Event event;
    while (!(m_window && m_window->closed()) && SDL_PollEvent(&event))
        dispatch(event);
    if (!(m_window && m_window->closed()))
        runDueTicks();
    paint();
}

void EventLoop::dispatch(const SDL_Event& event)
{
    try {
        switch (event.type) {
        case SDL_QUIT:
            if (m_window)
                m_window->closeRequested();
            break;
        case SDL_WINDOWEVENT:
            if (m_window)
                dispatchWindowEvent(event.window);
            break;
        case SDL_MOUSEMOTION:
            if (m_window)
                m_window->mouseMoved(event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (m_window)
                m_window->mousePressed(event.button.x, event.button.y, event.button.button);
            break;
        case SDL_MOUSEBUTTONUP:
            if (m_window)
                m_window->mouseReleased(event.button.x, event.button.y, event.button.button);
            break;
        default:
            if (event.type != PlayerEvents::type())
                break;
            switch (event.user.code) {
            // Frees the call even when it throws, so a posted event must be dispatched only once.
            // It runs without a window too.
            case PlayerEvents::PostedCall: SdlPoster::run(event); break;
            case PlayerEvents::CloseRequest:
                if (m_window)
                    m_window->closeRequested();
                break;
            default: break;
            }
            break;
        }
    } catch (const std::exception& error) {
        report(error.what());
    } catch (...) {
        report("Unknown error");
    }
}

// Relies on dispatch having checked m_window.
void EventLoop::dispatchWindowEvent(const SDL_WindowEvent& event)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_SHOWN: m_window->shown(); break;
    case SDL_WINDOWEVENT_EXPOSED: m_window->exposed(); break;
    case SDL_WINDOWEVENT_CLOSE: m_window->closeRequested(); break;
    case SDL_WINDOWEVENT_LEAVE: m_window->mouseLeft(); break;
    default: break;
    }
}

void EventLoop::paint()
{
    if (!m_window)
        return;
    try {
        m_window->paintPending();
    } catch (const std::exception& error) {
        report(error.what());
    }
}

void EventLoop::report(const std::string& message)
{
    if (m_window)
        m_window->reportError(message);
    else
        std::fprintf(stderr, "KimboApp: %s\n", message.c_str());
}

} // namespace kimbo
