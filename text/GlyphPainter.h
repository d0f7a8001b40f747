// The glyphs of a laid-out line drawn with FreeType into one picture.
#pragma once

#include "FontChain.h"
#include "TextLine.h"

#include <cstdint>
#include <vector>

namespace kimbo {

// Outlines are drawn smooth in the text's colour; the colour pictures of an emoji face keep
// their colours and are scaled to the line's size (each pixel the mean of the pixels it covers,
// so a picture several times larger than the line comes out smooth, not cropped), standing on the
// baseline with the text around them. The picture is as large as the ink: letters reaching
// above or below the line's box (the dots under Arabic letters) are in it whole.
class GlyphPainter
{
public:
    explicit GlyphPainter(FontChain& chain);

    FontChain::Drawing draw(const TextLine& line, int ascent, SDL_Color color, int visibleWidth);

private:
    // One glyph's pixels, premultiplied, placed from the line's top left.
    struct Image
    {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        bool colored = false; // BGRA pixels; otherwise coverage of the text's colour
        std::vector<std::uint8_t> pixels; // 4 bytes a pixel when coloured, else 1
    };
    bool rasterize(const PlacedGlyph& glyph, int ascent, Image& image);

    FontChain& m_chain;
};

// `source` (premultiplied BGRA, `width` × `height`) resampled to `toWidth` × `toHeight`.
std::vector<std::uint8_t> resampleBgra(const std::uint8_t* source, int width, int height,
                                       int pitch, int toWidth, int toHeight);

} // namespace kimbo
