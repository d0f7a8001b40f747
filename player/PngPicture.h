// PNG pictures decoded row by row into SDL surfaces, at their size or at half of it.
#pragma once

#include "SdlHandles.h"

#include <cstddef>
#include <optional>

namespace kimbo {

struct PngDecoding
{
    // The pixel format of the surface made: 32 bits with whole-byte channels, else ARGB8888
    // is made. A format without alpha drops it.
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    // Every 2 × 2 block becomes one pixel, averaged with alpha premultiplied (so transparent
    // pixels lend no colour). The picture is read two rows at a time and never held whole.
    bool halve = false;
    // While halving: a block mostly (three or four pixels) of this exact colour becomes this
    // colour; otherwise only its other pixels are averaged. A hard edge against the key stays
    // hard, with no blend of the key along it.
    std::optional<SDL_Color> key;
};

// Decodes the PNG in `data`. Throws std::runtime_error when it is not a PNG this reads
// (interlaced pictures are not read).
SurfacePtr decodePng(const unsigned char* data, std::size_t size, const PngDecoding& how);

} // namespace kimbo
