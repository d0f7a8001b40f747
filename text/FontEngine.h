// The font engine's functions: FreeType reads and draws the glyphs, HarfBuzz shapes the runs,
// FriBidi orders them.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include <fribidi.h>
#include <hb.h>

#include <string>

namespace kimbo {

// The engine's functions the text library calls. On the desktop the libraries are loaded when
// the first text is measured or drawn, not at start: they are a third of the libraries the
// player would load before its window shows, and the first line comes a tick after the window.
// The web build has them linked in.
#define KIMBO_FREETYPE_FUNCTIONS(F)                                                                \
    F(FT_Init_FreeType)                                                                            \
    F(FT_Done_FreeType)                                                                            \
    F(FT_New_Memory_Face)                                                                          \
    F(FT_Done_Face)                                                                                \
    F(FT_Set_Char_Size)                                                                            \
    F(FT_Select_Size)                                                                              \
    F(FT_Get_Char_Index)                                                                           \
    F(FT_Load_Glyph)                                                                               \
    F(FT_Render_Glyph)                                                                             \
    F(FT_GlyphSlot_Embolden)
#define KIMBO_HARFBUZZ_FUNCTIONS(F)                                                                \
    F(hb_blob_create)                                                                              \
    F(hb_blob_create_from_file)                                                                    \
    F(hb_blob_get_data)                                                                            \
    F(hb_blob_destroy)                                                                             \
    F(hb_face_create)                                                                              \
    F(hb_face_destroy)                                                                             \
    F(hb_face_get_upem)                                                                            \
    F(hb_font_create)                                                                              \
    F(hb_font_destroy)                                                                             \
    F(hb_font_set_scale)                                                                           \
    F(hb_buffer_create)                                                                            \
    F(hb_buffer_destroy)                                                                           \
    F(hb_buffer_clear_contents)                                                                    \
    F(hb_buffer_add_utf32)                                                                         \
    F(hb_buffer_set_direction)                                                                     \
    F(hb_buffer_set_script)                                                                        \
    F(hb_buffer_set_language)                                                                      \
    F(hb_buffer_get_glyph_infos)                                                                   \
    F(hb_buffer_get_glyph_positions)                                                               \
    F(hb_shape)                                                                                    \
    F(hb_language_from_string)                                                                     \
    F(hb_unicode_funcs_get_default)                                                                \
    F(hb_unicode_script)                                                                           \
    F(hb_unicode_general_category)
#define KIMBO_FRIBIDI_FUNCTIONS(F)                                                                 \
    F(fribidi_get_bidi_types)                                                                      \
    F(fribidi_get_bracket_types)                                                                   \
    F(fribidi_get_par_embedding_levels_ex)

struct FontEngine
{
#define KIMBO_FONT_ENGINE_MEMBER(name) decltype(&::name) name = nullptr;
    KIMBO_FREETYPE_FUNCTIONS(KIMBO_FONT_ENGINE_MEMBER)
    KIMBO_HARFBUZZ_FUNCTIONS(KIMBO_FONT_ENGINE_MEMBER)
    KIMBO_FRIBIDI_FUNCTIONS(KIMBO_FONT_ENGINE_MEMBER)
#undef KIMBO_FONT_ENGINE_MEMBER
    // FreeType's library, made with the engine and kept for the run.
    FT_Library library = nullptr;
};

// The engine, loaded on the first call. Throws std::runtime_error with the loader's message
// (which names the library) when it cannot be loaded; the next call tries again.
const FontEngine& fontEngine();

// The bytes of the font file at `path`, a UTF-8 path on every platform, mapped into memory where
// the platform can; null when it cannot be read or is empty. On Windows the file is opened by
// its wide name (FontFinderWindows): FreeType's and HarfBuzz's own file reading take a name in
// the system's code page there, where the fonts of a greeting folder named in other letters
// ("Grüße für Anna" on an English Windows) could not be opened.
hb_blob_t* readFontFile(const FontEngine& engine, const std::string& path);

// Face `index` of the font file at `path` (readFontFile), FreeType reading it from the file's
// bytes, which `blob` holds while the face lives; both are released by the caller, the face
// first. Null (and no blob) when the file cannot be read or holds no such face.
FT_Face openFaceFile(const FontEngine& engine, const std::string& path, int index,
                     hb_blob_t*& blob);

} // namespace kimbo
