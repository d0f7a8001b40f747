// The player's pictures, decoded from the PNG bytes carried inside the program.
#include "art/PlayerArt.h"

#include "EmbeddedPictures.h"
#include "art/PictureScaling.h"
#include "art/PngPicture.h"
#include "art/RunAside.h"

#include <future>
#include <mutex>
#include <stdexcept>
#include <string>

namespace kimbo::PlayerArt {

namespace {

// The picture drawn for the scale, `width` × `height` at scale 1: the art carried for it, or,
// where the program carries none of that size (a web page carries the sheets at 2x alone), the
// art carried resampled to it.
SurfacePtr decode(const embedded::Bytes& picture, int scale, Uint32 format, SDL_Point size,
                  PictureEdge edge)
{
    const embedded::Bytes& bytes = embedded::atScale(picture, scale);
    PngDecoding how;
    how.format = format;
    SurfacePtr decoded = decodePng(bytes.data, bytes.size, how);
    if (decoded->w == size.x * scale && decoded->h == size.y * scale)
        return decoded;
    SurfacePtr scaled = scalePicture(*decoded, size.x * scale, size.y * scale, edge);
    if (scaled->format->format != format)
        scaled.reset(SDL_ConvertSurfaceFormat(scaled.get(), format, 0));
    if (!scaled)
        throw std::runtime_error(std::string("Cannot make a picture: ") + SDL_GetError());
    return scaled;
}

SurfacePtr decodeSkin(int scale, Uint32 format)
{
    return decode(embedded::skin, scale, format, {375, 284}, PictureEdge::Keyed);
}

SurfacePtr decodeBear(int scale, Uint32 format)
{
    return decode(embedded::bear, scale, format, {1500, 225}, PictureEdge::Alpha);
}

SurfacePtr decodeHug(int scale, Uint32 format)
{
    return decode(embedded::hug, scale, format, {900, 225}, PictureEdge::Alpha);
}

// The window format of an X desktop's 24-bit visual, which the early pictures are decoded for.
constexpr Uint32 UsualWindowFormat = SDL_PIXELFORMAT_RGB888;

// Pictures started early, each taken once.
struct Early
{
    std::mutex mutex;
    int scale = 0;
    std::future<SurfacePtr> skin;
    std::future<SurfacePtr> bear;
    std::future<SurfacePtr> hug;
};

Early& early()
{
    static Early pictures;
    return pictures;
}

// The early picture for `scale` in `format`, or nothing when there is none.
SurfacePtr takeEarly(std::future<SurfacePtr> Early::*which, int scale, Uint32 format)
{
    std::future<SurfacePtr> picture;
    {
        Early& pictures = early();
        const std::lock_guard lock(pictures.mutex);
        if (pictures.scale != scale || !(pictures.*which).valid())
            return nullptr;
        picture = std::move(pictures.*which);
    }
    SurfacePtr surface = picture.get();
    if (surface && surface->format->format != format)
        surface.reset(SDL_ConvertSurfaceFormat(surface.get(), format, 0));
    return surface;
}

} // namespace

void startDecoding(int scale)
{
    if (scale < 1)
        return;
    Early& pictures = early();
    const std::lock_guard lock(pictures.mutex);
    pictures.scale = scale;
    const Uint32 sheets = sheetFormat(UsualWindowFormat);
    pictures.skin = runAside([scale] { return decodeSkin(scale, UsualWindowFormat); });
    pictures.bear = runAside([scale, sheets] { return decodeBear(scale, sheets); });
}

Uint32 sheetFormat(Uint32 windowFormat)
{
    Uint32 r = 0;
    Uint32 g = 0;
    Uint32 b = 0;
    Uint32 a = 0;
    int bits = 0;
    if (SDL_BYTESPERPIXEL(windowFormat) == 4
        && SDL_PixelFormatEnumToMasks(windowFormat, &bits, &r, &g, &b, &a) == SDL_TRUE) {
        const Uint32 withAlpha = SDL_MasksToPixelFormatEnum(32, r, g, b, a ? a : ~(r | g | b));
        if (withAlpha != SDL_PIXELFORMAT_UNKNOWN)
            return withAlpha;
    }
    return SDL_PIXELFORMAT_ARGB8888;
}

SurfacePtr skin(int scale, Uint32 windowFormat)
{
    if (SurfacePtr early = takeEarly(&Early::skin, scale, windowFormat))
        return early;
    return decodeSkin(scale, windowFormat);
}

SurfacePtr bear(int scale, Uint32 windowFormat)
{
    if (SurfacePtr early = takeEarly(&Early::bear, scale, sheetFormat(windowFormat)))
        return early;
    return decodeBear(scale, sheetFormat(windowFormat));
}

SurfacePtr hug(int scale, Uint32 windowFormat)
{
    if (SurfacePtr early = takeEarly(&Early::hug, scale, sheetFormat(windowFormat)))
        return early;
    return decodeHug(scale, sheetFormat(windowFormat));
}

SurfacePtr icon()
{
    PngDecoding how;
    return decodePng(embedded::icon.data, embedded::icon.size, how);
}

} // namespace kimbo::PlayerArt
