// What the platform needs set up before SDL opens the display, and how its windows are cut to an
// outline: the one place for it.
#pragma once

struct SDL_Window;

namespace kimbo {

class SkinRegion;

// Called once, before SDL's video starts.
void prepareDisplayConnection();

// Whether SDL's shaper on this platform leaves each run of a window's outline one pixel too wide
// and too tall, showing a fringe of what the window draws beyond its outline.
bool shapeOverhangs();

// Cuts `window`, one SDL made the ordinary way, to `outline` for the rest of its life, where the
// platform lets a program set a window's region itself: as SDL's shaper would cut it there, but
// without making a second window. False where only a window made as SDL's shaped window can be
// cut.
bool cutWindow(SDL_Window* window, const SkinRegion& outline);

} // namespace kimbo
