// Which characters of a line no face on this computer draws.
#pragma once

#include "LabelFont.h"

#include <string>
#include <vector>

namespace kimbo {

// The characters of `text` that no face of `font`'s chain (the family, the desktop's sans
// face, the catalogue's fallbacks) has, each once, in the order they first come; characters
// that are never drawn by themselves (controls, format characters such as joiners and
// direction marks, variation selectors) are not counted. The player shows a replacement mark
// for each. The faces stay open for the next line in the same font. Throws
// std::runtime_error when no font can be read at all.
std::vector<char32_t> unfacedCharacters(const LabelFont& font, const std::string& text);

} // namespace kimbo
