// The player's own SDL event type.
#include "sdl/PlayerEvents.h"

namespace kimbo::PlayerEvents {

Uint32 type()
{
    // Registered once, whichever call comes first; later calls return the same number.
    static const Uint32 registered = SDL_RegisterEvents(1);
    return registered;
}

bool push(Code code, void* data1, void* data2)
{
    SDL_Event event{};
    event.type = type();
    event.user.code = code;
    event.user.data1 = data1;
    event.user.data2 = data2;
    // A result of 0 means an event filter dropped it.
    return SDL_PushEvent(&event) == 1;
}

} // namespace kimbo::PlayerEvents
