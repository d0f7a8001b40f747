// Where the font files are: the one place that asks the platform's font catalogue.
#pragma once

#include <string>

namespace kimbo {

// A font file and the face in it.
struct FontFace
{
    std::string path;
    int index = 0;
    bool bold = false;   // the face is drawn bold by itself
    std::string family;  // the family the face belongs to
};

// The face of `family` (upper and lower case alike) in the asked weight, or the nearest
// weight it has. When no installed family has that name, the desktop's sans face, with one
// note on stderr for each family missing. An empty family asks for the desktop's sans face
// without a note. Throws std::runtime_error when there is no font at all.
FontFace findFont(const std::string& family, bool bold);

} // namespace kimbo
