// SdlPoster: hands a call from any thread to the player's event loop.
#include "SdlPoster.h"

#include "PlayerEvents.h"

#include <memory>
#include <utility>
#include <vector>

namespace kimbo {

using Call = std::function<void()>;

void SdlPoster::post(Call call)
{
    // Posting comes from the sound system's thread, where nothing may throw: a call SDL does
    // not take (its queue of 65535 events full, or the program ending) is freed unrun.
    auto carried = std::make_unique<Call>(std::move(call));
    if (PlayerEvents::push(PlayerEvents::PostedCall, carried.get()))
        carried.release(); // the event owns it now
}

void SdlPoster::run(const SDL_Event& event)
{
    const std::unique_ptr<Call> call(static_cast<Call*>(event.user.data1));
    if (call && *call)
        (*call)();
}

void SdlPoster::discardQueued()
{
    // Takes every event of the player's type out, frees the calls and puts the rest back in
    // their order.
    const Uint32 type = PlayerEvents::type();
    std::vector<SDL_Event> kept;
    SDL_Event events[64];
    int got;
    while ((got = SDL_PeepEvents(events, 64, SDL_GETEVENT, type, type)) > 0) {
        for (int i = 0; i < got; ++i) {
            if (events[i].user.code == PlayerEvents::PostedCall)
                delete static_cast<Call*>(events[i].user.data1);
            else
                kept.push_back(events[i]);
        }
    }
    if (!kept.empty())
        SDL_PeepEvents(kept.data(), int(kept.size()), SDL_ADDEVENT, 0, 0);
}

} // namespace kimbo
