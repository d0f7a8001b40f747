// SdlPoster: hands a call from any thread to the player's event loop.
#include "sdl/SdlPoster.h"

#include "sdl/PlayerEvents.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace kimbo {

namespace {

using Call = std::function<void()>;

struct Queue
{
    std::mutex mutex;
    std::deque<Call> calls;
    // Until the loop first tells, every post wakes it.
    std::atomic<Uint64> lookBy{SdlPoster::Never};
};

Queue& queue()
{
    static Queue shared;
    return shared;
}

void wakeLoop()
{
    // Posting comes from the sound system's thread, where nothing may throw: a wake-up SDL does
    // not take (its queue full, or the program ending) leaves the call for the loop's next turn.
    PlayerEvents::push(PlayerEvents::PostedCall);
}

} // namespace

void SdlPoster::post(Call call)
{
    postWithSlack(std::move(call), std::chrono::milliseconds{0});
}

void SdlPoster::postWithSlack(Call call, std::chrono::milliseconds slack)
{
    Queue& shared = queue();
    {
        const std::lock_guard lock(shared.mutex);
        shared.calls.push_back(std::move(call));
    }
    // Read after queueing: a loop that told a new time after this call was queued also takes
    // it before it sleeps.
    const Uint64 lookBy = shared.lookBy.load();
    const Uint64 latest = SDL_GetTicks64() + Uint64(std::max<std::int64_t>(0, slack.count()));
    if (slack.count() <= 0 || lookBy > latest)
        wakeLoop();
}

std::deque<Call> SdlPoster::takeQueued()
{
    Queue& shared = queue();
    std::deque<Call> taken;
    const std::lock_guard lock(shared.mutex);
    taken.swap(shared.calls);
    return taken;
}

bool SdlPoster::hasQueued()
{
    Queue& shared = queue();
    const std::lock_guard lock(shared.mutex);
    return !shared.calls.empty();
}

void SdlPoster::lookingBy(Uint64 ticks)
{
    queue().lookBy.store(ticks);
}

void SdlPoster::discardQueued()
{
    std::deque<Call> unrun = takeQueued();
    unrun.clear();
    // The wake-ups go; the loop's other events stay, in their order.
    const Uint32 type = PlayerEvents::type();
    std::vector<SDL_Event> kept;
    SDL_Event events[64];
    int got;
    while ((got = SDL_PeepEvents(events, 64, SDL_GETEVENT, type, type)) > 0) {
        for (int i = 0; i < got; ++i) {
            if (events[i].user.code != PlayerEvents::PostedCall)
                kept.push_back(events[i]);
        }
    }
    if (!kept.empty())
        SDL_PeepEvents(kept.data(), int(kept.size()), SDL_ADDEVENT, 0, 0);
}

} // namespace kimbo
