// Small pictures for the player's tests: made, filled and read pixel by pixel.
#pragma once

#include "SdlHandles.h"

#include <cstdint>

namespace kimbo::test {

// A new ARGB8888 picture filled with `argb`.
SurfacePtr filledSurface(int w, int h, std::uint32_t argb);
// The pixel at (x, y) as ARGB8888, whatever the picture's format.
std::uint32_t argbAt(const SDL_Surface& picture, int x, int y);
void setArgb(SDL_Surface& picture, int x, int y, std::uint32_t argb);
void fillArgb(SDL_Surface& picture, const SDL_Rect& area, std::uint32_t argb);

constexpr std::uint32_t argb(int a, int r, int g, int b)
{
    return std::uint32_t(a) << 24 | std::uint32_t(r) << 16 | std::uint32_t(g) << 8
        | std::uint32_t(b);
}
constexpr std::uint32_t rgb(int r, int g, int b)
{
    return argb(255, r, g, b);
}

} // namespace kimbo::test
