// A font file cut down to the characters a greeting uses, and what its licence allows.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace kimbo {

// A font that cannot be read or cut down; the message names the file.
class FontSubsetError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// What a font's licence allows a document that shows it to carry (the OS/2 table's fsType).
struct EmbeddingRights
{
    // The font may travel with the greeting: not "restricted licence", and its outlines, not
    // only its bitmaps, may be carried.
    bool mayEmbed = true;
    // It may be cut down to the characters used; otherwise only the whole font may travel.
    bool maySubset = true;
};

// The rights of face `index` of the font file at `path`; a font without an OS/2 table sets no
// limits. Throws FontSubsetError when the file cannot be read.
EmbeddingRights embeddingRights(const std::string& path, int index);

// The bytes of a font file holding face `index` of the file at `path` with only the glyphs of
// `characters` (and those its layout tables reach from them); the layout tables that shaping
// needs, the metrics and the hinting are kept, so the text measures and draws as with the
// whole font. Throws FontSubsetError.
std::string subsetFont(const std::string& path, int index, const std::vector<char32_t>& characters);

// The bytes of a font file holding face `index` of the file at `path` whole, every glyph and
// character kept: the file itself when it holds that face first. Throws FontSubsetError.
std::string wholeFace(const std::string& path, int index);

} // namespace kimbo
