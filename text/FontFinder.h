// Where the font files are: the one place that asks the platform's font catalogue.
#pragma once

#include <optional>
#include <string>

namespace kimbo {

// A font file and the face in it.
struct FontFace
{
    std::string path;
    int index = 0;
    bool bold = false; // the face is drawn bold by itself
    std::string family; // the family the face belongs to
};

// The face of `family` (upper and lower case alike) in the asked weight, or the nearest
// weight it has. When no installed family has that name, the desktop's sans face, with one
// note on stderr for each family missing. An empty family asks for the desktop's sans face
// without a note. Throws std::runtime_error when there is no font at all.
FontFace findFont(const std::string& family, bool bold);

// The face of the font file that draws `character` when `family` in the asked weight lacks it:
// the first of the catalogue's faces for the family, best first, that has the character and
// is an outline font of the OpenType kind (TrueType or CFF outlines). Nothing when no such
// face has it.
std::optional<FontFace> findFallbackFont(const std::string& family, bool bold, char32_t character);

// Face `index` of a font file that need not be in the catalogue (a font the greeting carries),
// described as the catalogue would describe it; nothing when the file holds no such face.
std::optional<FontFace> faceOfFile(const std::string& path, int index = 0);

} // namespace kimbo
