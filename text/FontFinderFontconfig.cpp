// Where the font files are, on a desktop that catalogues its fonts with fontconfig.
#include "FontFinder.h"
#include "FoundFaces.h"
#include "SharedLibrary.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace kimbo {

namespace {

// The catalogue's functions, loaded with the catalogue when a font is first looked up: the
// player's window shows before its first line needs a font.
#define KIMBO_CATALOGUE_FUNCTIONS(F)                                                               \
    F(Init)                                                                                        \
    F(PatternCreate)                                                                               \
    F(PatternDestroy)                                                                              \
    F(PatternAddString)                                                                            \
    F(PatternAddInteger)                                                                           \
    F(PatternAddBool)                                                                              \
    F(PatternGetString)                                                                            \
    F(PatternGetInteger)                                                                           \
    F(PatternGetBool)                                                                              \
    F(PatternGetCharSet)                                                                           \
    F(ConfigSubstitute)                                                                            \
    F(DefaultSubstitute)                                                                           \
    F(FontMatch)                                                                                   \
    F(FontSort)                                                                                    \
    F(FontSetDestroy)                                                                              \
    F(StrCmpIgnoreCase)                                                                            \
    F(FreeTypeQuery)                                                                               \
    F(CharSetHasChar)

struct Catalogue
{
#define KIMBO_CATALOGUE_MEMBER(name) decltype(&::Fc##name) name = nullptr;
    KIMBO_CATALOGUE_FUNCTIONS(KIMBO_CATALOGUE_MEMBER)
#undef KIMBO_CATALOGUE_MEMBER
};

Catalogue loadedCatalogue()
{
    static const SharedLibrary library("libfontconfig.so.1", SharedLibrary::Place::System);
    Catalogue catalogue;
#define KIMBO_CATALOGUE_LOAD(name) library.resolve(catalogue.name, "Fc" #name);
    KIMBO_CATALOGUE_FUNCTIONS(KIMBO_CATALOGUE_LOAD)
#undef KIMBO_CATALOGUE_LOAD
    return catalogue;
}

// The catalogue, loaded on the first call; a load that throws is tried again by the next.
const Catalogue& fc()
{
    static const Catalogue catalogue = loadedCatalogue();
    return catalogue;
}

struct PatternRelease
{
    void operator()(FcPattern* pattern) const { fc().PatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternRelease>;

const FcChar8* text(const std::string& s)
{
    return reinterpret_cast<const FcChar8*>(s.c_str());
}

std::string stringOf(FcPattern* pattern, const char* object, int n = 0)
{
    FcChar8* value = nullptr;
    if (fc().PatternGetString(pattern, object, n, &value) != FcResultMatch || !value)
        return {};
    return reinterpret_cast<const char*>(value);
}

struct FontSetRelease
{
    void operator()(FcFontSet* set) const { fc().FontSetDestroy(set); }
};
using FontSetPtr = std::unique_ptr<FcFontSet, FontSetRelease>;

// The catalogue is asked from one thread at a time; what it answered is kept for the run.
std::mutex catalogueMutex;

void startCatalogue()
{
    if (!fc().Init())
        throw std::runtime_error("Cannot read the font catalogue");
}

// The pattern that asks for the family in the weight, after fontconfig's usual substitutions.
PatternPtr request(const std::string& family, bool bold)
{
    PatternPtr pattern(fc().PatternCreate());
    if (!pattern)
        throw std::runtime_error("Cannot ask for a font");
    fc().PatternAddString(pattern.get(), FC_FAMILY, text(family));
    fc().PatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    fc().PatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    fc().PatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    fc().ConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    fc().DefaultSubstitute(pattern.get());
    return pattern;
}

// The best match fontconfig gives for the family in the weight.
PatternPtr bestMatch(const std::string& family, bool bold)
{
    const PatternPtr pattern = request(family, bold);
    FcResult result = FcResultNoMatch;
    PatternPtr match(fc().FontMatch(nullptr, pattern.get(), &result));
    if (!match || result != FcResultMatch || stringOf(match.get(), FC_FILE).empty())
        throw std::runtime_error("No font is installed");
    return match;
}

// Whether the matched face belongs to the family asked for, under any of its names.
bool isOfFamily(FcPattern* match, const std::string& family)
{
    for (int n = 0;; ++n) {
        const std::string name = stringOf(match, FC_FAMILY, n);
        if (name.empty())
            return false;
        if (fc().StrCmpIgnoreCase(text(name), text(family)) == 0)
            return true;
    }
}

// Whether the face has outlines that the OpenType tools read: TrueType or CFF.
bool isOpenTypeOutline(FcPattern* font)
{
    FcBool scalable = FcFalse;
    if (fc().PatternGetBool(font, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable)
        return false;
    const std::string format = stringOf(font, FC_FONTFORMAT);
    return format == "TrueType" || format == "CFF";
}

FontFace faceOf(FcPattern* match)
{
    FontFace face;
    face.path = stringOf(match, FC_FILE);
    fc().PatternGetInteger(match, FC_INDEX, 0, &face.index);
    int weight = FC_WEIGHT_REGULAR;
    fc().PatternGetInteger(match, FC_WEIGHT, 0, &weight);
    face.bold = weight >= FC_WEIGHT_DEMIBOLD;
    face.family = stringOf(match, FC_FAMILY);
    return face;
}

} // namespace

FontFace findFont(const std::string& family, bool bold)
{
    // Found faces are kept for the run: the catalogue is asked once for each.
    static FoundFaces found;
    const std::lock_guard lock(catalogueMutex);
    if (const FontFace* known = found.find(family, bold))
        return *known;

    startCatalogue();
    FontFace face;
    if (!family.empty()) {
        PatternPtr match = bestMatch(family, bold);
        if (isOfFamily(match.get(), family))
            face = faceOf(match.get());
    }
    const bool substituted = face.path.empty();
    if (substituted)
        face = faceOf(bestMatch("sans-serif", bold).get());
    return found.keep(family, bold, std::move(face), substituted);
}

std::optional<FontFace> findFallbackFont(const std::string& family, bool bold, char32_t character)
{
    // The catalogue's faces for a family, best first, are sorted once for the run; those that
    // add no character to the ones before them are left out.
    static std::map<std::pair<std::string, bool>, FontSetPtr> sorted;
    const std::lock_guard lock(catalogueMutex);
    const auto key = std::make_pair(family, bold);
    auto known = sorted.find(key);
    if (known == sorted.end()) {
        startCatalogue();
        const PatternPtr pattern =
            request(family.empty() ? std::string("sans-serif") : family, bold);
        FcResult result = FcResultNoMatch;
        FontSetPtr faces(fc().FontSort(nullptr, pattern.get(), FcTrue, nullptr, &result));
        known = sorted.emplace(key, std::move(faces)).first;
    }
    FcFontSet* faces = known->second.get();
    if (!faces)
        return std::nullopt;
    for (int i = 0; i < faces->nfont; ++i) {
        FcPattern* font = faces->fonts[i];
        FcCharSet* characters = nullptr;
        if (fc().PatternGetCharSet(font, FC_CHARSET, 0, &characters) != FcResultMatch
            || !fc().CharSetHasChar(characters, FcChar32(character)) || !isOpenTypeOutline(font)
            || stringOf(font, FC_FILE).empty())
            continue;
        return faceOf(font);
    }
    return std::nullopt;
}

std::optional<FontFace> faceOfFile(const std::string& path, int index)
{
    int count = 0;
    PatternPtr described(fc().FreeTypeQuery(text(path), unsigned(index), nullptr, &count));
    if (!described)
        return std::nullopt;
    FontFace face = faceOf(described.get());
    face.path = path;
    face.index = index;
    return face;
}

} // namespace kimbo
