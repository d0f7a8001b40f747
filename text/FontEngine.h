// The font engine's functions (SDL2_ttf, with FreeType and HarfBuzz under it).
#pragma once

#include <SDL_ttf.h>

namespace kimbo {

// The engine's functions the player calls. On the desktop the engine and the libraries under
// it are loaded when the first text is measured or drawn, not at start: they are a third of
// the libraries the player would load before its window shows, and the first line comes a
// tick after the window. The web build has them linked in.
#define KIMBO_FONT_ENGINE_FUNCTIONS(F)                                                             \
    F(Init)                                                                                        \
    F(Quit)                                                                                        \
    F(OpenFontIndex)                                                                               \
    F(OpenFontIndexDPI)                                                                            \
    F(CloseFont)                                                                                   \
    F(SetFontStyle)                                                                                \
    F(FontAscent)                                                                                  \
    F(FontHeight)                                                                                  \
    F(FontLineSkip)                                                                                \
    F(FontFaceFamilyName)                                                                          \
    F(FontFaceStyleName)                                                                           \
    F(GlyphIsProvided32)                                                                           \
    F(SizeUTF8)                                                                                    \
    F(RenderUTF8_Blended)

struct FontEngine
{
#define KIMBO_FONT_ENGINE_MEMBER(name) decltype(&::TTF_##name) name = nullptr;
    KIMBO_FONT_ENGINE_FUNCTIONS(KIMBO_FONT_ENGINE_MEMBER)
#undef KIMBO_FONT_ENGINE_MEMBER
};

// The engine, loaded on the first call. Throws std::runtime_error with the loader's message
// (which names the library) when it cannot be loaded; the next call tries again.
const FontEngine& fontEngine();

} // namespace kimbo
