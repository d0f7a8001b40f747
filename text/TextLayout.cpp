// A line ordered by FriBidi, cut into runs and shaped by HarfBuzz.
#include "TextLayout.h"

#include "FontEngine.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace kimbo {

namespace {

constexpr char32_t Joiner = 0x200D;
constexpr char32_t NonJoiner = 0x200C;

bool isRegionalIndicator(char32_t c)
{
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

// Characters that belong to the cluster before them: marks, joiners, variation selectors,
// skin tones and the tags of a flag.
bool extendsCluster(hb_unicode_general_category_t category, char32_t c, char32_t before)
{
    return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK
           || category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK
           || category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK || c == Joiner
           || c == NonJoiner || before == Joiner || (c >= 0xFE00 && c <= 0xFE0F)
           || (c >= 0xE0100 && c <= 0xE01EF) || (c >= 0x1F3FB && c <= 0x1F3FF)
           || (c >= 0xE0020 && c <= 0xE007F);
}

// Characters that draw nothing of their own (bidi controls, joiners, controls): they take the
// face around them rather than one of their own.
bool drawsNothing(hb_unicode_general_category_t category)
{
    return category == HB_UNICODE_GENERAL_CATEGORY_FORMAT
           || category == HB_UNICODE_GENERAL_CATEGORY_CONTROL;
}

bool isRealScript(hb_script_t script)
{
    return script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED
           && script != HB_SCRIPT_UNKNOWN && script != HB_SCRIPT_INVALID;
}

// The language a script's run is shaped in where the line says none: the one its letters are
// most often written in (the forms of a few letters differ between languages).
const char* languageOf(hb_script_t script)
{
    switch (script) {
    case HB_SCRIPT_ARABIC: return "ar";
    case HB_SCRIPT_HEBREW: return "he";
    case HB_SCRIPT_DEVANAGARI: return "hi";
    case HB_SCRIPT_THAI: return "th";
    case HB_SCRIPT_CYRILLIC: return "ru";
    case HB_SCRIPT_GREEK: return "el";
    case HB_SCRIPT_HAN: return "zh";
    case HB_SCRIPT_HIRAGANA:
    case HB_SCRIPT_KATAKANA: return "ja";
    case HB_SCRIPT_HANGUL: return "ko";
    default: return nullptr;
    }
}

// One run in the making: characters [begin, end) of the line.
struct Item
{
    std::size_t begin = 0;
    std::size_t end = 0;
    FriBidiLevel level = 0;
    hb_script_t script = HB_SCRIPT_COMMON;
    std::size_t face = 0;
};

// The runs in visual order: from the highest level down to the lowest odd one, every stretch of
// runs at that level or above is reversed.
void orderVisually(std::vector<Item>& items)
{
    if (items.empty())
        return;
    int highest = 0;
    int lowestOdd = 1 << 8;
    for (const Item& item : items) {
        highest = std::max(highest, int(item.level));
        if (item.level % 2 == 1)
            lowestOdd = std::min(lowestOdd, int(item.level));
    }
    for (int level = highest; level >= lowestOdd; --level) {
        for (std::size_t i = 0; i < items.size();) {
            if (items[i].level < level) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < items.size() && items[j].level >= level)
                ++j;
            std::reverse(items.begin() + std::ptrdiff_t(i), items.begin() + std::ptrdiff_t(j));
            i = j;
        }
    }
}

} // namespace

TextLayout::TextLayout(FontChain& chain)
    : m_chain(chain)
{
}

std::vector<TextLayout::Character> TextLayout::decode(const std::string& text) const
{
    const FontEngine& engine = fontEngine();
    hb_unicode_funcs_t* unicode = engine.hb_unicode_funcs_get_default();
    std::vector<Character> characters;
    characters.reserve(text.size());
    std::size_t regionalRun = 0; // regional indicators in a row so far
    for (std::size_t at = 0; at < text.size();) {
        Character c;
        c.byte = at;
        c.code = nextCharacter(text, at);
        const char32_t before = characters.empty() ? 0 : characters.back().code;
        const auto category = engine.hb_unicode_general_category(unicode, c.code);
        c.startsCluster = characters.empty() || !extendsCluster(category, c.code, before);
        // A flag is two regional indicators.
        if (isRegionalIndicator(c.code)) {
            if (regionalRun % 2 == 1)
                c.startsCluster = false;
            ++regionalRun;
        } else {
            regionalRun = 0;
        }
        characters.push_back(c);
    }
    return characters;
}

std::vector<FontChain::Cluster> TextLayout::clusters(const std::string& text)
{
    const std::vector<Character> characters = decode(text);
    std::vector<FontChain::Cluster> result;
    std::u32string codes;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        codes.push_back(characters[i].code);
        if (i + 1 < characters.size() && !characters[i + 1].startsCluster)
            continue;
        const std::size_t begin = characters[i + 1 - codes.size()].byte;
        const std::size_t end = i + 1 < characters.size() ? characters[i + 1].byte : text.size();
        result.push_back({begin, end, m_chain.faceHaving(codes)});
        codes.clear();
    }
    return result;
}

TextLine TextLayout::layOut(const std::string& text)
{
    const FontEngine& engine = fontEngine();
    TextLine line;
    const std::vector<Character> characters = decode(text);
    const std::size_t count = characters.size();
    if (count == 0)
        return line;
    std::vector<std::uint32_t> codes(count);
    for (std::size_t i = 0; i < count; ++i)
        codes[i] = characters[i].code;

    // The embedding level of each character; the paragraph's direction from its first strong
    // character, left to right when it has none.
    std::vector<FriBidiCharType> types(count);
    std::vector<FriBidiBracketType> brackets(count);
    std::vector<FriBidiLevel> levels(count, 0);
    const auto length = FriBidiStrIndex(count);
    engine.fribidi_get_bidi_types(codes.data(), length, types.data());
    engine.fribidi_get_bracket_types(codes.data(), length, types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_ON;
    if (engine.fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length,
                                                   &direction, levels.data())
        == 0) {
        std::fill(levels.begin(), levels.end(), FriBidiLevel(0));
        direction = FRIBIDI_PAR_LTR;
    }
    line.rightToLeft = FRIBIDI_IS_RTL(direction);

    // Each character's script (a common one, such as a space or a digit, takes the script
    // around it) and face (the face of its cluster).
    hb_unicode_funcs_t* unicode = engine.hb_unicode_funcs_get_default();
    std::vector<hb_script_t> scripts(count, HB_SCRIPT_COMMON);
    hb_script_t current = HB_SCRIPT_COMMON;
    for (std::size_t i = 0; i < count; ++i) {
        const hb_script_t own = engine.hb_unicode_script(unicode, codes[i]);
        if (isRealScript(own) && characters[i].startsCluster)
            current = own;
        scripts[i] = current;
    }
    const auto firstReal = std::find_if(scripts.begin(), scripts.end(), isRealScript);
    if (firstReal != scripts.end())
        std::fill(scripts.begin(), firstReal, *firstReal);

    std::vector<std::size_t> faces(count, 0);
    std::optional<std::size_t> lastFace;
    std::u32string cluster;
    for (std::size_t i = 0; i < count;) {
        std::size_t end = i + 1;
        while (end < count && !characters[end].startsCluster)
            ++end;
        cluster.clear();
        for (std::size_t k = i; k < end; ++k)
            cluster.push_back(characters[k].code);
        std::optional<std::size_t> face;
        const auto category = engine.hb_unicode_general_category(unicode, codes[i]);
        if (drawsNothing(category))
            face = lastFace;
        else if (category == HB_UNICODE_GENERAL_CATEGORY_SPACE_SEPARATOR && lastFace
                 && !m_chain.openFace(*lastFace).color && m_chain.provides(*lastFace, codes[i]))
            face = lastFace; // a space goes on in the face of the words before it
        else
            face = m_chain.faceHaving(cluster);
        const std::size_t drawn = face.value_or(lastFace.value_or(0));
        if (face)
            lastFace = face;
        for (std::size_t k = i; k < end; ++k) {
            faces[k] = drawn;
            levels[k] = levels[i];
            scripts[k] = scripts[i];
        }
        i = end;
    }

    std::vector<Item> items;
    for (std::size_t i = 0; i < count; ++i) {
        if (items.empty() || items.back().level != levels[i] || items.back().script != scripts[i]
            || items.back().face != faces[i])
            items.push_back({i, i, levels[i], scripts[i], faces[i]});
        items.back().end = i + 1;
    }
    orderVisually(items);

    hb_buffer_t* buffer = engine.hb_buffer_create();
    int pen = 0;
    for (const Item& item : items) {
        const FontChain::OpenFace& face = m_chain.openFace(item.face);
        engine.hb_buffer_clear_contents(buffer);
        engine.hb_buffer_add_utf32(buffer, codes.data(), int(count), unsigned(item.begin),
                                   int(item.end - item.begin));
        const bool rightToLeft = item.level % 2 == 1;
        engine.hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        engine.hb_buffer_set_script(buffer, item.script);
        if (const char* language = languageOf(item.script))
            engine.hb_buffer_set_language(buffer, engine.hb_language_from_string(language, -1));
        engine.hb_shape(face.hb, buffer, nullptr, 0);
        const std::size_t firstGlyph = line.glyphs.size();
        unsigned glyphCount = 0;
        const hb_glyph_info_t* infos = engine.hb_buffer_get_glyph_infos(buffer, &glyphCount);
        const hb_glyph_position_t* positions =
            engine.hb_buffer_get_glyph_positions(buffer, &glyphCount);
        for (unsigned g = 0; g < glyphCount; ++g) {
            const std::size_t at = std::min<std::size_t>(infos[g].cluster, count - 1);
            const int advance =
                positions[g].x_advance + (positions[g].x_advance != 0 ? face.boldExtra : 0);
            line.glyphs.push_back({item.face, infos[g].codepoint, pen + positions[g].x_offset,
                                   positions[g].y_offset, advance, characters[at].byte});
            pen += advance;
        }
        line.runs.push_back({item.face, characters[item.begin].byte,
                             item.end < count ? characters[item.end].byte : text.size(),
                             rightToLeft, unsigned(item.script), firstGlyph, glyphCount});
        if (std::find(line.faces.begin(), line.faces.end(), item.face) == line.faces.end())
            line.faces.push_back(item.face);
    }
    engine.hb_buffer_destroy(buffer);
    line.width = std::max(0, (pen + 63) / 64);
    return line;
}

} // namespace kimbo
