// The player's pictures: carried inside the program at twice their size, decoded for the
// desktop's density.
#pragma once

#include "SdlHandles.h"

namespace kimbo::PlayerArt {

// The format the sprite sheets are decoded into: the window's own with an alpha channel.
Uint32 sheetFormat(Uint32 windowFormat);

// Each picture at `scale` times its design size: the art carried at that size, else the art
// carried resampled (PictureScaling); the skin keeps its hard edge against exact magenta.
// The skin, 375 × 284 at scale 1, in the window's format, magenta outside the outline.
SurfacePtr skin(int scale, Uint32 windowFormat);
// The bear's five frames side by side, 1500 × 225 at scale 1, with alpha.
SurfacePtr bear(int scale, Uint32 windowFormat);
// The hug's three frames side by side, 900 × 225 at scale 1, with alpha.
SurfacePtr hug(int scale, Uint32 windowFormat);
// The window's icon, 64 × 64, ARGB8888.
SurfacePtr icon();

// Starts decoding the skin and the bear's sheet for `scale` on threads of their own, in the
// formats an X desktop's windows have, while the program opens the display; a scale of 0 (not
// known yet) starts nothing. skin and bear then take these pictures when asked for the same
// scale (converted when the window's format turns out another), and decode anew otherwise.
void startDecoding(int scale);

} // namespace kimbo::PlayerArt
