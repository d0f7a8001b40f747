// PNG pictures decoded row by row into SDL surfaces.
#pragma once

#include "SdlHandles.h"

#include <cstddef>

namespace kimbo {

struct PngDecoding
{
    // The pixel format of the surface made: 32 bits with whole-byte channels, else ARGB8888
    // is made. A format without alpha drops it.
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
};

// Decodes the PNG in `data`. Throws std::runtime_error when it is not a PNG this reads
// (interlaced pictures are not read).
SurfacePtr decodePng(const unsigned char* data, std::size_t size, const PngDecoding& how);

} // namespace kimbo
