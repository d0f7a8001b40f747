// Where the font files are, on a desktop that catalogues its fonts with fontconfig.
#include "FontFinder.h"

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <utility>

namespace kimbo {

namespace {

// Asks fontconfig for the nearest face to a family and weight, and copies its file, index, weight
// and name into a FontFace. findFont drives it: bestMatch builds and runs the query, isOfFamily
// rejects a substitute from another family, and faceOf reads the result. A rejected match leads to
// a second query for the sans face. Results are kept in a map that lives as long as the program,
// under one lock.
struct PatternRelease
{
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternRelease>;

// The pointer borrows from the string, so it is good only while that string lives and stays
// unchanged.
const FcChar8* text(const std::string& s)
{
    return reinterpret_cast<const FcChar8*>(s.c_str());
}

// Copies the n-th value, since the pattern owns the original; an absent value or an n past the
// last gives an empty string.
std::string stringOf(FcPattern* pattern, const char* object, int n = 0)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, n, &value) != FcResultMatch || !value)
        return {};
    return reinterpret_cast<const char*>(value);
}

// The best match fontconfig gives for the pattern, after its usual substitutions.
PatternPtr bestMatch(const std::string& family, bool bold)
{
    PatternPtr pattern(FcPatternCreate());
    if (!pattern)
        throw std::runtime_error("Cannot ask for a font");
    FcPatternAddString(pattern.get(), FC_FAMILY, text(family));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // Both substitutions must come before FcFontMatch: the first applies the configuration's
    // rules, the second fills in what the query left unset.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match || result != FcResultMatch || stringOf(match.get(), FC_FILE).empty())
        throw std::runtime_error("No font is installed");
    return match;
}

// Whether the matched face belongs to the family asked for, under any of its names.
bool isOfFamily(FcPattern* match, const std::string& family)
{
    // fontconfig offers its nearest font even for an unknown family, so the names have to be
    // compared. A face may list several; the empty string past the last ends the loop.
    for (int n = 0;; ++n) {
        const std::string name = stringOf(match, FC_FAMILY, n);
        if (name.empty())
            return false;
        if (FcStrCmpIgnoreCase(text(name), text(family)) == 0)
            return true;
    }
}

FontFace faceOf(FcPattern* match)
{
    FontFace face;
    face.path = stringOf(match, FC_FILE);
    FcPatternGetInteger(match, FC_INDEX, 0, &face.index);
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    // Semi-bold and heavier count as bold, medium does not. A face that states no weight is taken
    // as regular.
    face.bold = weight >= FC_WEIGHT_DEMIBOLD;
    face.family = stringOf(match, FC_FAMILY);
    return face;
}

} // namespace

FontFace findFont(const std::string& family, bool bold)
{
    // Found faces are kept for the run: the catalogue is asked once for each.
    static std::mutex mutex;
    static std::map<std::pair<std::string, bool>, FontFace> found;
    static std::set<std::string> noted;
    const std::lock_guard lock(mutex);
    // The name is kept as spelled, so "Arial" and "arial" are two entries, each looked up once.
    const auto key = std::make_pair(family, bold);
    if (const auto known = found.find(key); known != found.end())
        return known->second;

    if (!FcInit())
        throw std::runtime_error("Cannot read the font catalogue");
    FontFace face;
    if (!family.empty()) {
        PatternPtr match = bestMatch(family, bold);
        if (isOfFamily(match.get(), family))
            face = faceOf(match.get());
    }
    // bestMatch never returns a face without a file, so an empty path means no family was asked
    // for or the match was refused.
    if (face.path.empty()) {
        face = faceOf(bestMatch("sans-serif", bold).get());
        // noted holds the family without the weight, so regular and bold of one missing family
        // share a single note.
        if (!family.empty() && noted.insert(family).second) {
            std::fprintf(stderr, "KimboApp: no font \"%s\" is installed; the text is shown in %s\n",
                         family.c_str(), face.family.c_str());
        }
    }
    found.emplace(key, face);
    return face;
}

} // namespace kimbo
