// The player's art drawn at a size it is not carried at.
#pragma once

#include "SdlHandles.h"

namespace kimbo {

// How the edge of a picture is kept when it is resized.
enum class PictureEdge
{
    // The colour of the top-left pixel marks the outside (the skin's magenta): a pixel is
    // outside where most of what it covers was, and inside it takes the colours of the inside
    // alone, so the outside's colour never tints the edge.
    Keyed,
    // The alpha channel marks it: colours are weighted by their opacity.
    Alpha,
};

// `picture` resampled bilinearly to `width` × `height` (at half the size each pixel is the
// average of the 2 × 2 it covers), in ARGB8888.
SurfacePtr scalePicture(SDL_Surface& picture, int width, int height, PictureEdge edge);

} // namespace kimbo
