// The player's pictures, decoded from the PNG bytes carried inside the program.
#include "PlayerArt.h"

#include "EmbeddedPictures.h"
#include "PngPicture.h"

namespace kimbo::PlayerArt {

namespace {

// The art is drawn for scale 2; scale 1 halves it.
SurfacePtr decode(const embedded::Bytes& bytes, int scale, Uint32 format,
                  std::optional<SDL_Color> key = {})
{
    PngDecoding how;
    how.format = format;
    // Scale 1 and anything lower halve the picture; scale 3 gets the same full-size art as scale
    // 2.
    how.halve = scale < 2;
    how.key = key;
    return decodePng(bytes.data, bytes.size, how);
}

} // namespace

// Picks a format with alpha that keeps the window's channel order where it can.
Uint32 sheetFormat(Uint32 windowFormat)
{
    Uint32 r = 0;
    Uint32 g = 0;
    Uint32 b = 0;
    Uint32 a = 0;
    int bits = 0;
    if (SDL_BYTESPERPIXEL(windowFormat) == 4
        && SDL_PixelFormatEnumToMasks(windowFormat, &bits, &r, &g, &b, &a) == SDL_TRUE) {
        // Without an alpha mask, the bits no colour uses become alpha: masks FF0000, FF00 and FF
        // leave FF000000, so XRGB8888 turns into ARGB8888.
        const Uint32 withAlpha = SDL_MasksToPixelFormatEnum(32, r, g, b, a ? a : ~(r | g | b));
        if (withAlpha != SDL_PIXELFORMAT_UNKNOWN)
            return withAlpha;
    }
    return SDL_PIXELFORMAT_ARGB8888;
}

SurfacePtr skin(int scale, Uint32 windowFormat)
{
    // Magenta is the key, so halving does not blend it into the skin's edge; at full size the key
    // has no effect.
    return decode(embedded::skin, scale, windowFormat, SDL_Color{255, 0, 255, 255});
}

SurfacePtr bear(int scale, Uint32 windowFormat)
{
    return decode(embedded::bear, scale, sheetFormat(windowFormat));
}

SurfacePtr hug(int scale, Uint32 windowFormat)
{
    return decode(embedded::hug, scale, sheetFormat(windowFormat));
}

SurfacePtr icon()
{
    // The defaults give the icon at its full size in ARGB8888, whatever the window's scale and
    // format.
    PngDecoding how;
    return decodePng(embedded::icon.data, embedded::icon.size, how);
}

} // namespace kimbo::PlayerArt
