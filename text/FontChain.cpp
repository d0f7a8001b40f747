// The chain of faces a line is drawn with: carried fonts, the family, the sans face, fallbacks.
#include "FontChain.h"

#include "FontEngine.h"
#include "GreetingFolder.h"

#include <algorithm>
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

} // namespace

FontChain::FontChain(const LabelFont& font, int scale)
    : m_font(font)
{
    if (fontEngine().Init() != 0)
        throw std::runtime_error(std::string("Cannot start the font engine: ") + SDL_GetError());
    // Points are at 96 dots per inch, pixel heights at 72 (one point a pixel); both times the
    // desktop's density. The size is the height of the characters (the em).
    int size = font.pointSize > 0 ? font.pointSize : font.pixelHeight;
    m_dpi = unsigned(font.pointSize > 0 ? 96 : 72) * unsigned(std::max(scale, 1));
    const int largest = font.pointSize > 0 ? MaxCharacterPixels * 72 / 96 : MaxCharacterPixels;
    m_size = std::clamp(size, 1, largest);

    try {
        for (const FontFace& face : carriedFaces(font.carriedFolder))
            open(face);
        while (m_faces.empty() && openNextFromCatalogue()) { }
        if (m_faces.empty())
            throw std::runtime_error("Cannot read the font " + findFont(font.family, font.bold).path
                                     + ": " + SDL_GetError());
    } catch (...) {
        for (OpenFace& face : m_faces)
            fontEngine().CloseFont(face.ttf);
        fontEngine().Quit();
        throw;
    }
}

FontChain::~FontChain()
{
    for (OpenFace& face : m_faces)
        fontEngine().CloseFont(face.ttf);
    fontEngine().Quit();
}

bool FontChain::open(const FontFace& face)
{
    for (const OpenFace& known : m_faces) {
        if (sameFace(known.face, face))
            return false;
    }
    TTF_Font* ttf =
        fontEngine().OpenFontIndexDPI(face.path.c_str(), m_size, face.index, m_dpi, m_dpi);
    if (!ttf)
        return false;
    // A face that is not bold by itself is drawn bold by thickening it.
    fontEngine().SetFontStyle(ttf, m_font.bold && !face.bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    m_faces.push_back({face, ttf});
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
    return fontEngine().GlyphIsProvided32(m_faces[face].ttf, Uint32(character)) != 0;
}

std::size_t FontChain::faceFor(char32_t character)
{
    if (const auto known = m_faceOf.find(character); known != m_faceOf.end())
        return known->second;
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < m_faces.size() && !found; ++i) {
        if (provides(i, character))
            found = i;
    }
    try {
        while (!found && openNextFromCatalogue()) {
            for (std::size_t i = 0; i < m_faces.size() && !found; ++i) {
                if (provides(i, character))
                    found = i;
            }
        }
        if (!found) {
            const std::optional<FontFace> fallback =
                findFallbackFont(m_font.family, m_font.bold, character);
            if (fallback && open(*fallback) && provides(m_faces.size() - 1, character))
                found = m_faces.size() - 1;
        }
    } catch (const std::runtime_error&) {
        // A desktop without a font catalogue: the carried fonts draw what they can.
    }
    m_faceOf.emplace(character, found.value_or(0));
    return found.value_or(0);
}

std::vector<FontChain::Run> FontChain::runs(const std::string& text)
{
    std::vector<Run> result;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = at;
        const std::size_t face = faceFor(nextCharacter(text, at));
        if (result.empty() || result.back().face != face)
            result.push_back({face, {}});
        result.back().text.append(text, start, at - start);
    }
    return result;
}

int FontChain::width(const std::string& text)
{
    int total = 0;
    for (const Run& run : runs(text)) {
        int w = 0;
        int h = 0;
        if (fontEngine().SizeUTF8(m_faces[run.face].ttf, run.text.c_str(), &w, &h) == 0)
            total += w;
    }
    return total;
}

FontChain::LineMetrics FontChain::metrics(const std::vector<Run>& runs)
{
    TTF_Font* first = m_faces.front().ttf;
    LineMetrics line{fontEngine().FontAscent(first), fontEngine().FontHeight(first)};
    int below = line.height - line.ascent;
    for (const Run& run : runs) {
        TTF_Font* ttf = m_faces[run.face].ttf;
        line.ascent = std::max(line.ascent, fontEngine().FontAscent(ttf));
        below = std::max(below, fontEngine().FontHeight(ttf) - fontEngine().FontAscent(ttf));
    }
    line.height = line.ascent + below;
    return line;
}

int FontChain::lineSkip() const
{
    return fontEngine().FontLineSkip(m_faces.front().ttf);
}

SurfacePtr FontChain::render(const std::vector<Run>& runs, SDL_Color color)
{
    std::vector<SurfacePtr> parts;
    for (const Run& run : runs) {
        parts.emplace_back(run.text.empty() ? nullptr
                                            : fontEngine().RenderUTF8_Blended(
                                                m_faces[run.face].ttf, run.text.c_str(), color));
    }
    // A line of the first face alone is drawn as it comes: the common case.
    if (parts.size() == 1 && runs.front().face == 0)
        return std::move(parts.front());
    const LineMetrics line = metrics(runs);
    int width = 0;
    for (const SurfacePtr& part : parts)
        width += part ? part->w : 0;
    if (width <= 0)
        return nullptr;
    SurfacePtr picture = makeSurface(width, line.height, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(picture.get(), nullptr, 0);
    int x = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        SDL_Surface* part = parts[i].get();
        if (!part)
            continue;
        // The runs stand on one baseline; their pixels are copied as they are, alpha included.
        SDL_Rect place{x, line.ascent - fontEngine().FontAscent(m_faces[runs[i].face].ttf), part->w,
                       part->h};
        SDL_SetSurfaceBlendMode(part, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(part, nullptr, picture.get(), &place);
        x += part->w;
    }
    return picture;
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
