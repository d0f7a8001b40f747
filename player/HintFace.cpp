// The hints' face, read from the bytes compiled into the program.
#include "HintFace.h"

#include "EmbeddedPictures.h"
#include "FontChain.h"
#include "FontEngine.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace kimbo {

// Keeps one open font for the size and scale last asked for and draws hint texts with it. draw
// calls open, which reuses the font or replaces it, then checks the characters before rendering.
// Each successful Init is paired with one Quit, in close or where opening fails.
HintFace::~HintFace()
{
    close();
}

void HintFace::close()
{
    if (!m_ttf)
        return;
    fontEngine().CloseFont(m_ttf);
    fontEngine().Quit();
    m_ttf = nullptr;
}

void HintFace::open(int points, int scale)
{
    if (m_ttf && m_points == points && m_scale == scale)
        return;
    // Closing first leaves m_ttf null if anything below throws, so the next call tries again from
    // the start.
    close();
    const FontEngine& engine = fontEngine();
    if (engine.Init() != 0)
        throw std::runtime_error(std::string("Cannot start the font engine: ") + SDL_GetError());
    SDL_RWops* bytes = SDL_RWFromConstMem(embedded::hintFace.data, int(embedded::hintFace.size));
    // Points are 1/72 inch, so 9 points give 12 pixels at scale 1 (96 dpi) and 24 at scale 2 (192
    // dpi).
    const unsigned dpi = 96 * unsigned(std::max(scale, 1));
    // The 1 hands the stream to the engine, which closes it; it must not be closed here as well.
    m_ttf = bytes ? engine.OpenFontIndexDPIRW(bytes, 1, points, 0, dpi, dpi) : nullptr;
    if (!m_ttf) {
        engine.Quit();
        throw std::runtime_error(std::string("Cannot read the hints' face: ") + SDL_GetError());
    }
    // Light hinting, as desktops draw their small text: the face carries no hinting of its own.
    engine.SetFontHinting(m_ttf, TTF_HINTING_LIGHT);
    m_points = points;
    m_scale = scale;
}

SurfacePtr HintFace::draw(const std::string& text, SDL_Color ink, int points, int scale)
{
    open(points, scale);
    for (std::size_t at = 0; at < text.size();) {
        const char32_t c = nextCharacter(text, at);
        // Checked before drawing, because a missing glyph would otherwise come out as a
        // placeholder without any error.
        if (!fontEngine().GlyphIsProvided32(m_ttf, Uint32(c))) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
            throw std::runtime_error(std::string("The hints' face has no character ") + code
                                     + " of \"" + text + "\"");
        }
    }
    SurfacePtr picture(fontEngine().RenderUTF8_Blended(m_ttf, text.c_str(), ink));
    if (!picture)
        throw std::runtime_error("Cannot draw the hint \"" + text + "\": " + SDL_GetError());
    return picture;
}

} // namespace kimbo
