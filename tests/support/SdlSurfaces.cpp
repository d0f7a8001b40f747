// Small pictures for the player's tests.
#include "SdlSurfaces.h"

namespace kimbo::test {

// Makes small surfaces and reads or writes their pixels as ARGB values. argbAt() and fillArgb()
// convert from and to the surface's own format, and setArgb() is a fill of one pixel.
SurfacePtr filledSurface(int w, int h, std::uint32_t argb)
{
    SurfacePtr picture = makeSurface(w, h, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(picture.get(), nullptr, argb);
    return picture;
}

std::uint32_t argbAt(const SDL_Surface& picture, int x, int y)
{
    const auto* row = static_cast<const Uint8*>(picture.pixels) + y * picture.pitch;
    Uint32 pixel = 0;
    const int bytes = picture.format->BytesPerPixel;
    // Bytes are joined lowest first, whatever the pixel's size: 0x34 then 0x12 gives 0x1234. The
    // point must lie inside the picture.
    for (int i = 0; i < bytes; ++i)
        pixel |= Uint32(row[x * bytes + i]) << (8 * i);
    Uint8 r, g, b, a;
    SDL_GetRGBA(pixel, picture.format, &r, &g, &b, &a);
    return argb(a, r, g, b);
}

void setArgb(SDL_Surface& picture, int x, int y, std::uint32_t value)
{
    const SDL_Rect one{x, y, 1, 1};
    fillArgb(picture, one, value);
}

void fillArgb(SDL_Surface& picture, const SDL_Rect& area, std::uint32_t value)
{
    // Each Uint8 cast keeps the low byte of the shifted value, which picks out one channel.
    SDL_FillRect(&picture, &area,
                 SDL_MapRGBA(picture.format, Uint8(value >> 16), Uint8(value >> 8), Uint8(value),
                             Uint8(value >> 24)));
}

} // namespace kimbo::test
