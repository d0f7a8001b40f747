// The player's own SDL event: what a posted call or a close request tells the loop.
#pragma once

#include <SDL.h>

namespace kimbo::PlayerEvents {

// What happened, in the event's code.
enum Code : Sint32
{
    PostedCall = 2, // wakes the loop to run the calls posted to it (SdlPoster)
    CloseRequest = 3, // the window is asked to close
};

// The event type SDL gave the player; registered at the first call.
Uint32 type();

// Pushes an event of the player's type; false when SDL did not take it.
bool push(Code code, void* data1 = nullptr, void* data2 = nullptr);

} // namespace kimbo::PlayerEvents
