// A script colour as the colour the label shows.
#pragma once

#include "ValueText.h"

#include <SDL.h>

namespace kimbo {

// $00BBGGRR as that colour; a system colour code as the fixed colour of the classic desktop
// scheme for that element; a theme code as the colour of its role in that scheme; clNone,
// clDefault and anything else that names no colour keep `current`.
SDL_Color labelColor(Color color, SDL_Color current);

} // namespace kimbo
