// The hints' face, read from the bytes compiled into the program.
#include "art/HintFace.h"

#include "EmbeddedPictures.h"
#include "FontChain.h"
#include "FontEngine.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace kimbo {

namespace {

// FreeType's 16.16 product, rounded, as its own FT_MulFix gives it.
long mulFix(long a, long b)
{
    // Rounds the magnitude and restores the sign, so halves go away from zero both ways: 0x8000
    // gives 1 and -0x8000 gives -1.
    const long long product = static_cast<long long>(a) * b;
    const long long rounded = product < 0 ? -((-product + 0x8000) >> 16) : (product + 0x8000) >> 16;
    return static_cast<long>(rounded);
}

// Rounds 26.6 units up to whole pixels: 64 gives 1, 65 gives 2.
long ceil26(long value)
{
    return (value + 63) >> 6;
}

} // namespace

HintFace::~HintFace()
{
    close();
}

void HintFace::close()
{
    // Testing the handles first keeps an object that never opened its face from asking for the
    // engine on destruction.
    if (m_shaper)
        fontEngine().hb_font_destroy(m_shaper);
    if (m_face)
        fontEngine().FT_Done_Face(m_face);
    m_shaper = nullptr;
    m_face = nullptr;
}

void HintFace::open(int points, int scale)
{
    if (m_face && m_points == points && m_scale == scale)
        return;
    // The old size goes first; if a later step throws, m_face stays null and the next draw() opens
    // the face afresh.
    close();
    const FontEngine& engine = fontEngine();
    const auto* bytes = reinterpret_cast<const FT_Byte*>(embedded::hintFace.data);
    const auto size = static_cast<FT_Long>(embedded::hintFace.size);
    FT_Face face = nullptr;
    if (engine.FT_New_Memory_Face(engine.library, bytes, size, 0, &face) != 0)
        throw std::runtime_error("Cannot read the hints' face");
    // At 72 points to the inch, 9 points make 12 pixels at scale 1 and 24 at scale 2.
    const auto dpi = static_cast<FT_UInt>(96 * std::max(scale, 1));
    if (engine.FT_Set_Char_Size(face, 0, FT_F26Dot6(points) * 64, dpi, dpi) != 0) {
        // No member holds the face yet, so close() could not free it.
        engine.FT_Done_Face(face);
        throw std::runtime_error("Cannot size the hints' face");
    }
    // The blob refers to the program's own bytes without copying them, hence read-only and without
    // a release callback.
    hb_blob_t* blob = engine.hb_blob_create(reinterpret_cast<const char*>(embedded::hintFace.data),
                                            static_cast<unsigned>(embedded::hintFace.size),
                                            HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* shapedFace = engine.hb_face_create(blob, 0);
    m_shaper = engine.hb_font_create(shapedFace);
    // The font keeps its own reference to the face, and the face to the blob, so the local
    // references can go.
    engine.hb_face_destroy(shapedFace);
    engine.hb_blob_destroy(blob);
    // Unhinted advances in 26.6 pixels, as light hinting leaves them.
    const int pixels = int(face->size->metrics.x_ppem) * 64;
    // A size of 12 pixels gives a scale of 768, so the shaper's positions come in the same 26.6
    // units as the pen below.
    engine.hb_font_set_scale(m_shaper, pixels, pixels);
    m_face = face;
    m_points = points;
    m_scale = scale;
}

// Works in passes: check that the face has every character, shape the text, render each glyph into
// its own coverage map while measuring the line, then paint the maps into a picture of the final
// size.
SurfacePtr HintFace::draw(const std::string& text, SDL_Color ink, int points, int scale)
{
    open(points, scale);
    const FontEngine& engine = fontEngine();
    std::u32string characters;
    for (std::size_t at = 0; at < text.size();) {
        const char32_t c = nextCharacter(text, at);
        // Index 0 is the missing-glyph box. Checking before the buffer is created leaves nothing
        // to free when this throws.
        if (engine.FT_Get_Char_Index(m_face, FT_ULong(c)) == 0) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
            throw std::runtime_error(std::string("The hints' face has no character ") + code
                                     + " of \"" + text + "\"");
        }
        characters.push_back(c);
    }

    // A plain handle, so it must be destroyed both on the failure path in the glyph loop and after
    // the loop.
    hb_buffer_t* buffer = engine.hb_buffer_create();
    engine.hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(characters.data()),
                               int(characters.size()), 0, int(characters.size()));
    engine.hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    engine.hb_buffer_set_script(buffer, HB_SCRIPT_LATIN);
    // Letter by letter, without kerning or ligatures, as the hints were always drawn.
    const hb_feature_t plain[] = {
        {HB_TAG('k', 'e', 'r', 'n'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END}};
    engine.hb_shape(m_shaper, buffer, plain, 2);
    unsigned count = 0;
    const hb_glyph_info_t* infos = engine.hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = engine.hb_buffer_get_glyph_positions(buffer, &count);

    // The line's box: the face's ascent and descent at this size, light hinting's glyphs
    // standing on its baseline, each at the whole pixel its pen reached.
    const FT_Size_Metrics& metrics = m_face->size->metrics;
    // An ascender of 2000 units at 2048 to the em and 12 pixels scales to 750 in 26.6 units, which
    // rounds up to 12 pixels.
    const int ascent = int(ceil26(mulFix(m_face->ascender, metrics.y_scale)));
    const int height = int(ceil26(mulFix(m_face->ascender - m_face->descender, metrics.y_scale)));
    struct Coverage
    {
        int left;
        int top;
        int width;
        int rows;
        std::vector<std::uint8_t> pixels;
    };
    std::vector<Coverage> glyphs;
    long pen = 0;
    int width = 0;
    for (unsigned g = 0; g < count; ++g) {
        // The offset moves this glyph alone; the advance moves all that follow.
        const long at = pen + positions[g].x_offset;
        pen += positions[g].x_advance;
        // Counted before glyphs without ink are skipped, so that a trailing space still widens the
        // line.
        width = std::max(width, int(ceil26(pen)));
        if (engine.FT_Load_Glyph(m_face, infos[g].codepoint, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT)
                != 0
            || engine.FT_Render_Glyph(m_face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
            engine.hb_buffer_destroy(buffer);
            throw std::runtime_error("Cannot draw the hint \"" + text + "\"");
        }
        const FT_GlyphSlot slot = m_face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0)
            continue;
        // The bitmap's top is measured upward from the baseline, so subtracting it from the ascent
        // gives a row counted downward from the picture's top.
        Coverage glyph{int(at >> 6) + slot->bitmap_left, ascent - slot->bitmap_top,
                       int(bitmap.width), int(bitmap.rows), {}};
        for (int y = 0; y < glyph.rows; ++y) {
            // Rows may be padded, so each is found by the pitch and stored without padding; the
            // painting loop relies on that when it indexes by width. The copy is needed because
            // the next glyph loaded reuses the slot.
            const std::uint8_t* row = bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch;
            glyph.pixels.insert(glyph.pixels.end(), row, row + glyph.width);
        }
        // Ink can reach past the advance, and the picture must hold it too.
        width = std::max(width, glyph.left + glyph.width);
        glyphs.push_back(std::move(glyph));
    }
    engine.hb_buffer_destroy(buffer);
    // Ink left of the first pen (a T's bar) moves the whole line right, uncut.
    int shift = 0;
    for (const Coverage& glyph : glyphs)
        shift = std::max(shift, -glyph.left);
    for (Coverage& glyph : glyphs)
        glyph.left += shift;
    width += shift;

    // At least one pixel each way, so an empty text still yields a picture.
    SurfacePtr picture(SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1),
                                                      32, SDL_PIXELFORMAT_ARGB8888));
    if (!picture)
        throw std::runtime_error("Cannot draw the hint \"" + text + "\": " + SDL_GetError());
    SDL_FillRect(picture.get(), nullptr, 0);
    const Uint32 colour = (Uint32(ink.r) << 16) | (Uint32(ink.g) << 8) | Uint32(ink.b);
    for (const Coverage& glyph : glyphs) {
        for (int y = 0; y < glyph.rows; ++y) {
            const int row = glyph.top + y;
            // Ink above the ascent or below the descent is cut off here, as the height comes from
            // the face and not from the glyphs.
            if (row < 0 || row >= picture->h)
                continue;
            auto* out = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(picture->pixels)
                                                  + std::ptrdiff_t(row) * picture->pitch);
            for (int x = 0; x < glyph.width; ++x) {
                const int column = glyph.left + x;
                if (column < 0 || column >= picture->w)
                    continue;
                const unsigned alpha = glyph.pixels[std::size_t(y * glyph.width + x)] * ink.a / 255u;
                // Where neighbouring glyphs overlap the stronger alpha stays, so a faint edge of
                // 40 does not wipe out a stem of 200.
                const unsigned kept = std::max(alpha, unsigned(out[column] >> 24));
                out[column] = (Uint32(kept) << 24) | colour;
            }
        }
    }
    return picture;
}

} // namespace kimbo
