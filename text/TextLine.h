// A line of text laid out: its glyphs placed left to right, as they are drawn.
#pragma once

#include <cstddef>
#include <vector>

namespace kimbo {

// One glyph of a face of the chain, its pen position in 64ths of a pixel from the line's left
// end on its baseline (y grows upwards), and the byte of the line's text its cluster starts at.
struct PlacedGlyph
{
    std::size_t face = 0;
    unsigned glyph = 0;
    int x = 0;
    int y = 0;
    int advance = 0; // how far the pen moves after it, in 64ths of a pixel
    std::size_t cluster = 0;
};

// A part of the line of one direction, script and face: its bytes in the line's text.
struct TextRun
{
    std::size_t face = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
    bool rightToLeft = false;
    unsigned script = 0; // HarfBuzz's script tag
    std::size_t firstGlyph = 0; // its glyphs in the line's
    std::size_t glyphCount = 0;
};

struct TextLine
{
    std::vector<TextRun> runs; // left to right, as they stand on the screen
    std::vector<PlacedGlyph> glyphs; // left to right
    int width = 0; // the pen's advance over the line, in pixels
    bool rightToLeft = false; // the line's own direction, from its first strong character
    std::vector<std::size_t> faces; // the faces the line uses
};

} // namespace kimbo
