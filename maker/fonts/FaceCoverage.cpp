// Which characters of a line no face on this computer draws: the first face of the chain the
// player would draw them with, asked through HarfBuzz whether it really has them.
#include "fonts/FaceCoverage.h"

#include "FontChain.h"

#include <hb.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace kimbo {

namespace {

// Characters that are shaped with their neighbours, never drawn by themselves.
bool drawnAlone(char32_t c)
{
    const auto inRange = [c](char32_t first, char32_t last) { return c >= first && c <= last; };
    if (inRange(0xFE00, 0xFE0F) || inRange(0xE0100, 0xE01EF) || inRange(0x180B, 0x180F)
        || c == 0x034F)
        return false; // variation selectors and the grapheme joiner
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), hb_codepoint_t(c))) {
    case HB_UNICODE_GENERAL_CATEGORY_CONTROL:
    case HB_UNICODE_GENERAL_CATEGORY_FORMAT:
    case HB_UNICODE_GENERAL_CATEGORY_LINE_SEPARATOR:
    case HB_UNICODE_GENERAL_CATEGORY_PARAGRAPH_SEPARATOR: return false;
    default: return true;
    }
}

struct FontRelease
{
    void operator()(hb_font_t* font) const { hb_font_destroy(font); }
};
using FontPtr = std::unique_ptr<hb_font_t, FontRelease>;

// The faces of one font's chain, and which characters each has, kept for the next line.
class Coverage
{
public:
    explicit Coverage(const LabelFont& font)
        : m_chain(font, 1)
    {
    }

    bool drawn(char32_t c)
    {
        // The chain hands out its first face for a character that no face has.
        const std::size_t face = m_chain.faceFor(c);
        if (face != 0)
            return true;
        if (!m_first) {
            const FontFace& first = m_chain.face(0);
            hb_blob_t* blob = hb_blob_create_from_file(first.path.c_str());
            hb_face_t* hbFace = hb_face_create(blob, unsigned(first.index & 0xFFFF));
            m_first.reset(hb_font_create(hbFace));
            hb_face_destroy(hbFace);
            hb_blob_destroy(blob);
        }
        hb_codepoint_t glyph = 0;
        return hb_font_get_nominal_glyph(m_first.get(), hb_codepoint_t(c), &glyph) != 0;
    }

private:
    FontChain m_chain;
    FontPtr m_first;
};

} // namespace

std::vector<char32_t> unfacedCharacters(const LabelFont& font, const std::string& text)
{
    static std::mutex mutex;
    static std::unique_ptr<Coverage> coverage;
    static LabelFont coverageFont;
    const std::lock_guard lock(mutex);
    LabelFont lookedUp = font;
    lookedUp.carriedFolder.clear();
    if (!coverage || !(coverageFont == lookedUp)) {
        coverage.reset();
        coverage = std::make_unique<Coverage>(lookedUp);
        coverageFont = lookedUp;
    }
    std::vector<char32_t> missing;
    for (std::size_t at = 0; at < text.size();) {
        const char32_t c = nextCharacter(text, at);
        if (drawnAlone(c) && std::find(missing.begin(), missing.end(), c) == missing.end()
            && !coverage->drawn(c))
            missing.push_back(c);
    }
    return missing;
}

} // namespace kimbo
