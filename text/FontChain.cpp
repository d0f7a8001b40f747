// The chain of faces a line is drawn with: carried fonts, the family, the sans face, fallbacks.
#include "FontChain.h"

#include "GlyphPainter.h"
#include "GreetingFolder.h"
#include "TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace kimbo {

namespace {

// Characters are never drawn larger than this many design pixels: a larger size could show no
// more than a corner of one letter, and would cost time and memory for nothing.
constexpr int MaxCharacterPixels = 1000;
constexpr char32_t Replacement = 0xFFFD;

// The fonts the greeting carries, in the order of their names: regular files that lie in the
// folder itself (a link that leads out of the folder is none of the greeting's files).
std::vector<FontFace> carriedFaces(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::vector<FontFace> faces;
    if (folder.empty())
        return faces;
    std::error_code error;
    const fs::path home = fs::canonical(GreetingFolder::fileSystemPath(folder), error);
    if (error)
        return faces;
    for (const std::string_view name : GreetingFolder::CarriedFontNames) {
        const fs::path path = home / name;
        if (!fs::is_regular_file(path, error) || fs::canonical(path, error).parent_path() != home
            || error)
            continue;
        if (std::optional<FontFace> face = faceOfFile(GreetingFolder::utf8Text(path)))
            faces.push_back(*face);
    }
    return faces;
}

bool sameFace(const FontFace& a, const FontFace& b)
{
    return a.path == b.path && a.index == b.index;
}

int ceilPixels(double pixels)
{
    return int(std::ceil(pixels - 1e-6));
}

} // namespace

FontChain::FontChain(const LabelFont& font, int scale)
    : m_font(font)
{
    fontEngine();
    // Points are at 96 dots per inch, pixel heights at 72 (one point a pixel); both times the
    // desktop's density. The size is the height of the characters (the em).
    const int size = font.pointSize > 0 ? font.pointSize : font.pixelHeight;
    const int largest = font.pointSize > 0 ? MaxCharacterPixels * 72 / 96 : MaxCharacterPixels;
    const long dpi = long(font.pointSize > 0 ? 96 : 72) * std::max(scale, 1);
    m_pixels64 = std::max(1L, long(std::clamp(size, 1, largest)) * 64 * dpi / 72);

    try {
        for (const FontFace& face : carriedFaces(font.carriedFolder))
            open(face);
        while (m_faces.empty() && openNextFromCatalogue()) { }
        if (m_faces.empty())
            throw std::runtime_error("Cannot read the font "
                                     + findFont(font.family, font.bold).path);
    } catch (...) {
        for (OpenFace& face : m_faces)
            close(face);
        throw;
    }
}

FontChain::~FontChain()
{
    for (OpenFace& face : m_faces)
        close(face);
}

void FontChain::close(OpenFace& face)
{
    const FontEngine& engine = fontEngine();
    if (face.hb)
        engine.hb_font_destroy(face.hb);
    if (face.ft)
        engine.FT_Done_Face(face.ft);
    if (face.file)
        engine.hb_blob_destroy(face.file);
    face.hb = nullptr;
    face.ft = nullptr;
    face.file = nullptr;
}

bool FontChain::open(const FontFace& face)
{
    for (const OpenFace& known : m_faces) {
        if (sameFace(known.face, face))
            return false;
    }
    const FontEngine& engine = fontEngine();
    OpenFace opened{face};
    opened.ft = openFaceFile(engine, face.path, face.index, opened.file);
    if (!opened.ft)
        return false;
    FT_Face ft = opened.ft;
    const double pixels = double(m_pixels64) / 64;
    bool sized = false;
    if (FT_IS_SCALABLE(ft)) {
        sized = engine.FT_Set_Char_Size(ft, 0, m_pixels64, 72, 72) == 0;
    } else if (ft->num_fixed_sizes > 0) {
        // A face of pictures (colour emoji): the smallest strike at least as large as the
        // line, else the largest; its pictures are scaled to the line when drawn.
        int best = 0;
        for (int i = 1; i < ft->num_fixed_sizes; ++i) {
            const long ppem = ft->available_sizes[i].y_ppem;
            const long bestPpem = ft->available_sizes[best].y_ppem;
            if ((bestPpem < m_pixels64 && ppem > bestPpem)
                || (ppem >= m_pixels64 && ppem < bestPpem))
                best = i;
        }
        sized = engine.FT_Select_Size(ft, best) == 0;
        if (ft->available_sizes[best].y_ppem > 0)
            opened.bitmapScale = double(m_pixels64) / double(ft->available_sizes[best].y_ppem);
    }
    if (!sized) {
        close(opened);
        return false;
    }
    hb_face_t* hbFace = engine.hb_face_create(opened.file, unsigned(face.index) & 0xFFFF);
    opened.hb = engine.hb_font_create(hbFace);
    engine.hb_face_destroy(hbFace);
    engine.hb_font_set_scale(opened.hb, int(m_pixels64), int(m_pixels64));

    opened.color = FT_HAS_COLOR(ft);
    // A face that is not bold by itself is drawn bold by thickening it.
    opened.embolden = m_font.bold && !face.bold && !opened.color && FT_IS_SCALABLE(ft);
    opened.boldExtra = opened.embolden ? int(m_pixels64 / 24) : 0;
    if (ft->units_per_EM > 0) {
        const double unit = pixels / ft->units_per_EM;
        opened.ascent = ceilPixels(ft->ascender * unit);
        opened.descent = ceilPixels(-ft->descender * unit);
        opened.lineSkip = ceilPixels(ft->height * unit);
    } else {
        // A face of pictures alone: its strike's measures, scaled as its pictures are.
        const double unit = opened.bitmapScale / 64;
        opened.ascent = ceilPixels(double(ft->size->metrics.ascender) * unit);
        opened.descent = ceilPixels(double(-ft->size->metrics.descender) * unit);
        opened.lineSkip = ceilPixels(double(ft->size->metrics.height) * unit);
    }
    opened.lineSkip = std::max(opened.lineSkip, opened.ascent + opened.descent);
    m_faces.push_back(opened);
    return true;
}

bool FontChain::openNextFromCatalogue()
{
    switch (m_next) {
    case Next::Family:
        m_next = Next::Sans;
        open(findFont(m_font.family, m_font.bold));
        return true;
    case Next::Sans:
        m_next = Next::Fallbacks;
        open(findFont({}, m_font.bold));
        return true;
    case Next::Fallbacks: break;
    }
    return false;
}

bool FontChain::provides(std::size_t face, char32_t character) const
{
    return fontEngine().FT_Get_Char_Index(m_faces[face].ft, FT_ULong(character)) != 0;
}

std::optional<std::size_t> FontChain::lookUp(char32_t character, bool wantColor)
{
    auto& known = wantColor ? m_colorFaceOf : m_faceOf;
    if (const auto found = known.find(character); found != known.end())
        return found->second;
    const auto fits = [&](std::size_t i) {
        return provides(i, character) && (!wantColor || m_faces[i].color);
    };
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < m_faces.size() && !found; ++i) {
        if (fits(i))
            found = i;
    }
    try {
        while (!found && openNextFromCatalogue()) {
            for (std::size_t i = 0; i < m_faces.size() && !found; ++i) {
                if (fits(i))
                    found = i;
            }
        }
        if (!found) {
            const std::optional<FontFace> fallback =
                findFallbackFont(m_font.family, m_font.bold, character);
            if (fallback) {
                open(*fallback);
                for (std::size_t i = 0; i < m_faces.size() && !found; ++i) {
                    if (sameFace(m_faces[i].face, *fallback) && fits(i))
                        found = i;
                }
            }
        }
    } catch (const std::runtime_error&) {
        // A desktop without a font catalogue: the carried fonts draw what they can.
    }
    known.emplace(character, found);
    return found;
}

bool FontChain::asksForEmoji(std::u32string_view cluster)
{
    // An emoji presentation selector, a skin tone, a joiner or a keycap.
    return std::any_of(cluster.begin(), cluster.end(), [](char32_t c) {
        return c == 0xFE0F || c == 0x200D || (c >= 0x1F3FB && c <= 0x1F3FF) || c == 0x20E3;
    });
}

std::size_t FontChain::faceFor(char32_t character)
{
    return lookUp(character, false).value_or(0);
}

std::optional<std::size_t> FontChain::faceHaving(std::u32string_view cluster)
{
    if (cluster.empty())
        return std::nullopt;
    if (asksForEmoji(cluster)) {
        if (const std::optional<std::size_t> color = lookUp(cluster.front(), true))
            return color;
    }
    return lookUp(cluster.front(), false);
}

TextLine FontChain::layOut(const std::string& text)
{
    return TextLayout(*this).layOut(text);
}

std::vector<FontChain::Cluster> FontChain::clusters(const std::string& text)
{
    return TextLayout(*this).clusters(text);
}

int FontChain::width(const std::string& text)
{
    return layOut(text).width;
}

FontChain::LineMetrics FontChain::metrics(const TextLine& line) const
{
    int ascent = m_faces.front().ascent;
    int descent = m_faces.front().descent;
    for (const std::size_t face : line.faces) {
        ascent = std::max(ascent, m_faces[face].ascent);
        descent = std::max(descent, m_faces[face].descent);
    }
    return {ascent, ascent + descent};
}

void FontChain::noteDrawFailure(std::size_t n)
{
    OpenFace& face = m_faces.at(n);
    if (face.failureNoted)
        return;
    face.failureNoted = true;
    std::fprintf(stderr, "Cannot draw some characters of the font %s\n", face.face.path.c_str());
}

int FontChain::lineSkip() const
{
    return m_faces.front().lineSkip;
}

FontChain::Drawing FontChain::render(const TextLine& line, SDL_Color color, int visibleWidth)
{
    return GlyphPainter(*this).draw(line, metrics(line).ascent, color, visibleWidth);
}

char32_t nextCharacter(const std::string& text, std::size_t& at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    int length = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07;
    } else {
        ++at;
        return Replacement;
    }
    if (at + std::size_t(length) > text.size()) {
        ++at;
        return Replacement;
    }
    for (int i = 1; i < length; ++i) {
        if ((byte(at + std::size_t(i)) & 0xC0) != 0x80) {
            ++at;
            return Replacement;
        }
        c = c << 6 | (byte(at + std::size_t(i)) & 0x3F);
    }
    at += std::size_t(length);
    // A surrogate or a value past Unicode's last character stands for no character.
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return Replacement;
    return c;
}

int measureLine(const LabelFont& font, const std::string& text)
{
    // The faces of the last font measured stay open: a list of lines is measured in one font.
    static std::mutex mutex;
    static std::unique_ptr<FontChain> chain;
    static LabelFont chainFont;
    const std::lock_guard lock(mutex);
    if (!chain || !(chainFont == font)) {
        chain.reset();
        chain = std::make_unique<FontChain>(font, 1);
        chainFont = font;
    }
    return chain->width(text);
}

} // namespace kimbo
