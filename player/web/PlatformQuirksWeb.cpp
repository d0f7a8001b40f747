// Before SDL takes the page: the events it may claim.
#include "sdl/PlatformQuirks.h"

#include <SDL.h>

namespace kimbo {

void prepareDisplayConnection()
{
    // The greeting listens to the pointer over its canvas; the page keeps its keyboard (so the
    // browser's own keys, reload and close among them, still work).
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
}

bool shapeOverhangs()
{
    // The page draws its own outline: the key colour becomes transparent pixel by pixel.
    return false;
}

bool cutWindow(SDL_Window*, const SkinRegion&)
{
    return false;
}

} // namespace kimbo
