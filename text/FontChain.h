// The faces a line of text is drawn with, one after another where the first lacks a character.
#pragma once

#include "FontFinder.h"
#include "LabelFont.h"
#include "SdlHandles.h"

#include <SDL_ttf.h>

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace kimbo {

// The faces of a label's font, first to last: the fonts the greeting carries (in the order of
// their names), the family through the font catalogue, the desktop's sans face, then the faces
// the catalogue falls back on for characters none of those has. Each character is drawn with
// the first face that has it; a line is cut into runs where that face changes, each run shaped
// and drawn with its face, the runs side by side. Faces are looked up and read only when a
// character needs them: a greeting whose carried fonts have every character never asks the
// catalogue. The same chain measures the lines in the player and in the maker.
class FontChain
{
public:
    // `font` at its size, `scale` device pixels per design pixel. Throws std::runtime_error
    // when no font can be read at all.
    FontChain(const LabelFont& font, int scale);
    ~FontChain();
    FontChain(const FontChain&) = delete;
    FontChain& operator=(const FontChain&) = delete;

    // A part of a line drawn with one face.
    struct Run
    {
        std::size_t face; // its place in the chain
        std::string text;
    };
    // `text` cut where the face that draws it changes, in reading order.
    std::vector<Run> runs(const std::string& text);
    // The face of the chain that draws `character`: the first that has it, the first face of
    // all when none has it.
    std::size_t faceFor(char32_t character);

    // The width of `text` in pixels: its runs side by side.
    int width(const std::string& text);
    // The top of the line to its baseline, and its whole height, for the faces that draw
    // `runs` (the first face's when there are none).
    struct LineMetrics
    {
        int ascent = 0;
        int height = 0;
    };
    LineMetrics metrics(const std::vector<Run>& runs);
    // The distance from one line to the next, the first face's.
    int lineSkip() const;
    // `runs` drawn in `color`, side by side on one baseline, on a transparent picture; null
    // when there is nothing to draw.
    SurfacePtr render(const std::vector<Run>& runs, SDL_Color color);

    // The faces looked up so far, in chain order.
    std::size_t faceCount() const { return m_faces.size(); }
    const FontFace& face(std::size_t n) const { return m_faces.at(n).face; }

private:
    struct OpenFace
    {
        FontFace face;
        TTF_Font* ttf = nullptr;
    };
    // The catalogue's places in the chain after the carried fonts, in order.
    enum class Next
    {
        Family,
        Sans,
        Fallbacks,
    };

    bool open(const FontFace& face);
    // Looks up the next face the catalogue gives (the family, then the sans face); false when
    // only fallbacks are left.
    bool openNextFromCatalogue();
    bool provides(std::size_t face, char32_t character) const;

    LabelFont m_font;
    int m_size = 1;
    unsigned m_dpi = 96;
    std::vector<OpenFace> m_faces;
    Next m_next = Next::Family;
    std::unordered_map<char32_t, std::size_t> m_faceOf;
};

// The character at `at` in UTF-8 `text`, `at` moved past it; a byte that starts no character
// reads as one U+FFFD, as the font engine draws it.
char32_t nextCharacter(const std::string& text, std::size_t& at);

// The width in design pixels of one line of `text` in `font`, as the player's label measures
// it: the same faces, sizes and shaping. Faces stay open for the next line in the same font.
int measureLine(const LabelFont& font, const std::string& text);

} // namespace kimbo
