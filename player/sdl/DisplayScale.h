// How many device pixels the desktop gives one design pixel: the one place that asks.
#pragma once

#include <SDL.h>

namespace kimbo {

// 2 on a desktop of double density, else 1. `window` is any window on the desktop (its
// connection to the display is used to read the desktop's settings).
int displayScale(SDL_Window* window);

// The scale the environment alone tells, before any display is open: GDK_SCALE's, else 1; 0
// where only the open display can tell.
int likelyDisplayScale();

// The scale a desktop setting asks for: GDK_SCALE's value when set, else the X resources'
// Xft.dpi (192 dots per inch and more is double density); empty texts ask for nothing.
int scaleFromSettings(const char* gdkScale, const char* xftDpi);

} // namespace kimbo
