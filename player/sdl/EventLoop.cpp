// The player's one event loop.
#include "sdl/EventLoop.h"

#include "sdl/PlayerEvents.h"
#include "sdl/SdlPoster.h"
#include "sdl/SdlTimer.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

namespace kimbo {

EventLoop::EventLoop(WindowEvents* window)
    : m_window(window)
{
}

int EventLoop::exec()
{
    SDL_Event event;
    while (!m_window->closed()) {
        // Asleep until an event arrives or the next tick is due; the calls posted with slack
        // are taken then too.
        const int untilTick = SdlTimer::untilNextTick();
        SdlPoster::lookingBy(untilTick < 0 ? SdlPoster::Never
                                           : SDL_GetTicks64() + Uint64(untilTick));
        // A call posted while the last turn ran does not wait for the sleep to end.
        const int wait = SdlPoster::hasQueued() ? 0 : untilTick;
        if (wait < 0 && !SDL_WaitEvent(&event)) {
            std::fprintf(stderr, "KimboApp: the event queue failed: %s\n", SDL_GetError());
            return 1;
        }
        if (wait < 0 || SDL_WaitEventTimeout(&event, wait))
            dispatchArrived(event);
        runPosted();
        if (!m_window->closed())
            runDueTicks();
        paint();
    }
    return 0;
}

bool EventLoop::processUntil(const std::function<bool()>& done, int milliseconds)
{
    const Uint64 deadline = SDL_GetTicks64() + Uint64(milliseconds);
    while (!done()) {
        const Uint64 now = SDL_GetTicks64();
        if (now >= deadline)
            return false;
        SDL_Event event;
        int wait = int(std::min<Uint64>(deadline - now, 10));
        const int untilTick = SdlTimer::untilNextTick();
        if (untilTick >= 0)
            wait = std::min(wait, untilTick);
        SdlPoster::lookingBy(now + Uint64(wait));
        if (SdlPoster::hasQueued())
            wait = 0;
        if (SDL_WaitEventTimeout(&event, wait))
            dispatchArrived(event);
        runPosted();
        runDueTicks();
        paint();
    }
    return true;
}

void EventLoop::runDueTicks()
{
    const Uint64 now = SDL_GetTicks64();
    for (;;) {
        try {
            if (!SdlTimer::tickDue(now))
                return;
        } catch (const std::exception& error) {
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
    if (SDL_PollEvent(&event))
        dispatchArrived(event);
    runPosted();
    if (!closed())
        runDueTicks();
    paint();
}

void EventLoop::dispatchArrived(const SDL_Event& first)
{
    // SDL read the display's events in the wait that brought the first one: the rest are taken
    // from its queue without reading the display again.
    SDL_Event event = first;
    do {
        dispatch(event);
    } while (!closed()
             && SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0);
}

void EventLoop::runPosted()
{
    for (const std::function<void()>& call : SdlPoster::takeQueued()) {
        if (closed())
            return; // the rest are freed unrun
        try {
            call();
        } catch (const std::exception& error) {
            report(error.what());
        } catch (...) {
            report("Unknown error");
        }
    }
}

bool EventLoop::closed() const
{
    return m_window != nullptr && m_window->closed();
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
            case PlayerEvents::PostedCall: break; // a wake-up: the calls run after the events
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
