// Owners of SDL objects: each releases its object when it goes, so every early return does.
#pragma once

#include <SDL.h>

#include <memory>

namespace kimbo {

struct SurfaceRelease
{
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
struct WindowRelease
{
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct CursorRelease
{
    void operator()(SDL_Cursor* cursor) const { SDL_FreeCursor(cursor); }
};

using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceRelease>;
using WindowPtr = std::unique_ptr<SDL_Window, WindowRelease>;
using CursorPtr = std::unique_ptr<SDL_Cursor, CursorRelease>;

// A new surface of `w` × `h` pixels in `format`; throws std::runtime_error with SDL's message
// when it cannot be made.
SurfacePtr makeSurface(int w, int h, Uint32 format);

// Whether two rectangles share a pixel, and the rectangle they share.
bool intersect(const SDL_Rect& a, const SDL_Rect& b, SDL_Rect& shared);
// The smallest rectangle holding both; an empty one counts as nothing.
SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b);

} // namespace kimbo
