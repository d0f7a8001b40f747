// The fonts a greeting carries: the faces that draw its lines, cut down to their characters.
#pragma once

#include "LabelFont.h"

#include <string>
#include <vector>

namespace kimbo {

// One font file the greeting carries beside the player.
struct CarriedFont
{
    std::string name; // its file name in the greeting folder
    std::string family; // the family it was made from
    std::string bytes; // the font file
};

// What a greeting carries for its lines.
struct GreetingFonts
{
    // In the order the player tries them, named after GreetingFolder::CarriedFontNames.
    std::vector<CarriedFont> carried;
    // The families that draw some of the lines but whose licence forbids carrying them: the
    // friend sees their own fonts for those characters.
    std::vector<std::string> forbidden;
};

// The faces of `font`'s chain (without carried fonts) that draw `lines`, the first face always,
// each cut down to the characters it draws there (and the joiners and variation selectors of
// the lines, which its sequences need); a face whose licence forbids it to be cut
// down travels whole. Throws std::runtime_error when no font can be read at all or a font file
// cannot be cut down.
GreetingFonts greetingFonts(const LabelFont& font, const std::vector<std::string>& lines);

} // namespace kimbo
