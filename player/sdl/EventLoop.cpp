// The player's one event loop.
#include "sdl/EventLoop.h"

#include "sdl/PlayerEvents.h"
#include "sdl/SdlPoster.h"
#include "sdl/SdlTimer.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace kimbo {

EventLoop::EventLoop(WindowEvents* window)
    : m_window(window)
{
}

int EventLoop::exec()
{
    while (!m_window->closed()) {
        if (!turn(Forever)) {
            std::fprintf(stderr, "KimboApp: the event queue failed: %s\n", SDL_GetError());
            return 1;
        }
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
        // Short turns, so that `done` is asked again soon.
        turn(int(std::min<Uint64>(deadline - now, 10)));
    }
    return true;
}

void EventLoop::processFor(int milliseconds)
{
    processUntil([] { return false; }, milliseconds);
}

void EventLoop::processPending()
{
    turn(0);
}

bool EventLoop::turn(int longest)
{
    // Asleep until an event arrives, the next tick is due or `longest` has passed; the calls
    // posted with slack are taken then too.
    const int untilTick = SdlTimer::untilNextTick();
    int wait = untilTick < 0 || (longest >= 0 && longest < untilTick) ? longest : untilTick;
    SdlPoster::lookingBy(wait < 0 ? SdlPoster::Never : SDL_GetTicks64() + Uint64(wait));
    // A call posted while the last turn ran does not wait for the sleep to end.
    if (SdlPoster::hasQueued())
        wait = 0;
    SDL_Event event;
    if (wait < 0) {
        if (!SDL_WaitEvent(&event))
            return false;
        dispatchArrived(event);
    } else if (SDL_WaitEventTimeout(&event, wait)) {
        dispatchArrived(event);
    }
    runPosted();
    if (!closed())
        runDueTicks();
    paint();
    return true;
}

void EventLoop::runDueTicks()
{
    const Uint64 now = SDL_GetTicks64();
    // A tick whose handler fails is reported, and the ticks due after it still run.
    for (bool more = true; more;)
        reported([&more, now] { more = SdlTimer::tickDue(now); });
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
        reported(call);
    }
}

bool EventLoop::closed() const
{
    return m_window != nullptr && m_window->closed();
}

void EventLoop::dispatch(const SDL_Event& event)
{
    reported([this, &event] { handle(event); });
}

void EventLoop::handle(const SDL_Event& event)
{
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
    if (m_window)
        reported([this] { m_window->paintPending(); });
}

void EventLoop::report(const std::string& message)
{
    if (m_window)
        m_window->reportError(message);
    else
        std::fprintf(stderr, "KimboApp: %s\n", message.c_str());
}

} // namespace kimbo
