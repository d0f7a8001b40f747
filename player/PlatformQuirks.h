// What the platform needs set up before SDL opens the display: the one place for it.
#pragma once

namespace kimbo {

// Called once, before SDL's video starts.
void prepareDisplayConnection();

// Whether SDL's shaper on this platform leaves each run of a window's outline one pixel too wide
// and too tall, showing a fringe of what the window draws beyond its outline.
bool shapeOverhangs();

} // namespace kimbo
