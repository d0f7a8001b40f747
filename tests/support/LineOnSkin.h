// The Linux player's drawing of a line, which the other players' screenshots are compared with.
#pragma once

#include "SdlHandles.h"

#include <string>

namespace kimbo::test {

// The skin at scale 1 with the player's label showing `text` where the window shows its line,
// in the style of the tests' greetings (bold DejaVu Sans 14) of `color`, from the fonts carried
// in `greetingFolder` first, as the Linux player draws it.
SurfacePtr lineOnSkin(const std::string& greetingFolder, const std::string& text, SDL_Color color);

} // namespace kimbo::test
