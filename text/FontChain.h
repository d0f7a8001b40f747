// The faces a line of text is drawn with, one after another where the first lacks a character.
#pragma once

#include "FontEngine.h"
#include "FontFinder.h"
#include "LabelFont.h"
#include "SdlHandles.h"
#include "TextLine.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kimbo {

// The faces of a label's font, first to last: the fonts the greeting carries (in the order of
// their names), the family through the font catalogue, the desktop's sans face, then the faces
// the catalogue falls back on for characters none of those has. Each cluster of a line (a base
// character with its marks, a joined emoji sequence) is drawn with the first face that has it;
// the line is laid out by TextLayout and drawn by GlyphPainter with these faces. Faces are
// looked up and read only when a character needs them: a greeting whose carried fonts have
// every character never asks the catalogue. The same chain measures the lines in the player
// and in the maker.
class FontChain
{
public:
    // `font` at its size, `scale` device pixels per design pixel. Throws std::runtime_error
    // when no font can be read at all.
    FontChain(const LabelFont& font, int scale);
    ~FontChain();
    FontChain(const FontChain&) = delete;
    FontChain& operator=(const FontChain&) = delete;

    // A face of the chain as the engine holds it, at the chain's size.
    struct OpenFace
    {
        FontFace face;
        FT_Face ft = nullptr;
        hb_blob_t* file = nullptr; // the face's file, which FreeType reads from
        hb_font_t* hb = nullptr;
        bool color = false; // a face of colour pictures (emoji)
        bool embolden = false; // drawn bold by thickening its outlines
        double bitmapScale = 1; // the size of the line over the size of its pictures
        int boldExtra = 0; // 64ths of a pixel a thickened glyph advances further
        int ascent = 0; // pixels above the baseline
        int descent = 0; // pixels below it
        int lineSkip = 0;
        bool failureNoted = false;
    };

    // The face of the chain that draws `character`: the first that has it, the first face of
    // all when none has it.
    std::size_t faceFor(char32_t character);
    // The face that draws a cluster: the first that has its base character (for an emoji
    // sequence, a face of colour pictures before one of plain outlines); nothing when no face
    // of the chain has it.
    std::optional<std::size_t> faceHaving(std::u32string_view cluster);

    // Whether `cluster` is an emoji sequence, which asks for the emoji face before the faces
    // that draw its base in plain outlines.
    static bool asksForEmoji(std::u32string_view cluster);

    // Whether face `n` has `character`.
    bool provides(std::size_t n, char32_t character) const;

    // A part of a line and the face that draws it; nothing when no face has it.
    struct Cluster
    {
        std::size_t begin = 0; // bytes in the line's text
        std::size_t end = 0;
        std::optional<std::size_t> face;
    };
    // `text`'s clusters in reading order, each with its face.
    std::vector<Cluster> clusters(const std::string& text);

    // `text` laid out: one line, its breaks drawn as nothing.
    TextLine layOut(const std::string& text);
    // The width of `text` in pixels.
    int width(const std::string& text);

    // The top of the line to its baseline, and its whole height, for the faces `line` uses
    // (the first face's when there are none).
    struct LineMetrics
    {
        int ascent = 0;
        int height = 0;
    };
    LineMetrics metrics(const TextLine& line) const;
    // The distance from one line to the next, the first face's.
    int lineSkip() const;

    // `line` drawn in `color` on a transparent picture as large as its ink, and where the
    // picture stands from the top left of the line's box (its baseline `metrics().ascent`
    // below the top). Glyphs starting at or beyond `visibleWidth` pixels are left out.
    struct Drawing
    {
        SurfacePtr picture; // null when there is no ink
        SDL_Rect place{0, 0, 0, 0};
    };
    Drawing render(const TextLine& line, SDL_Color color, int visibleWidth = 1 << 20);

    // The faces looked up so far, in chain order.
    std::size_t faceCount() const { return m_faces.size(); }
    const FontFace& face(std::size_t n) const { return m_faces.at(n).face; }
    const OpenFace& openFace(std::size_t n) const { return m_faces.at(n); }
    // Says once on stderr that a glyph of face `n` could not be drawn (a broken file).
    void noteDrawFailure(std::size_t n);

private:
    // The catalogue's places in the chain after the carried fonts, in order.
    enum class Next
    {
        Family,
        Sans,
        Fallbacks,
    };

    bool open(const FontFace& face);
    void close(OpenFace& face);
    // Looks up the next face the catalogue gives (the family, then the sans face); false when
    // only fallbacks are left.
    bool openNextFromCatalogue();
    std::optional<std::size_t> lookUp(char32_t character, bool wantColor);

    LabelFont m_font;
    long m_pixels64 = 64; // the characters' height (the em) in 64ths of a device pixel
    std::vector<OpenFace> m_faces;
    Next m_next = Next::Family;
    std::unordered_map<char32_t, std::optional<std::size_t>> m_faceOf;
    std::unordered_map<char32_t, std::optional<std::size_t>> m_colorFaceOf;
};

// The character at `at` in UTF-8 `text`, `at` moved past it; a byte that starts no character
// (and a surrogate, which is no character) reads as one U+FFFD.
char32_t nextCharacter(const std::string& text, std::size_t& at);

// The width in design pixels of one line of `text` in `font`, as the player's label measures
// it: the same faces, sizes and shaping. Faces stay open for the next line in the same font.
int measureLine(const LabelFont& font, const std::string& text);

} // namespace kimbo
