// Which face draws which character of the lines, as the player will choose, and each face cut
// down to its characters.
#include "GreetingFonts.h"

#include "FontChain.h"
#include "FontSubset.h"
#include "GreetingFolder.h"

#include <map>
#include <set>

namespace kimbo {

namespace {

} // namespace

GreetingFonts greetingFonts(const LabelFont& font, const std::vector<std::string>& lines)
{
    LabelFont lookedUp = font;
    lookedUp.carriedFolder.clear();
    FontChain chain(lookedUp, 1);

    // The characters each face of the chain draws, cluster by cluster as the player lays the
    // lines out (an emoji sequence's joiners and selectors go with its emoji); the first face is
    // carried even when it draws none, since the player takes the line's height from it.
    std::map<std::size_t, std::set<char32_t>> drawnSets{{0, {}}};
    for (const std::string& line : lines) {
        for (const FontChain::Cluster& cluster : chain.clusters(line)) {
            std::set<char32_t>& characters = drawnSets[cluster.face.value_or(0)];
            for (std::size_t at = cluster.begin; at < cluster.end;)
                characters.insert(nextCharacter(line, at));
        }
    }
    std::map<std::size_t, std::vector<char32_t>> drawn;
    for (const auto& [place, characters] : drawnSets)
        drawn[place].assign(characters.begin(), characters.end());

    GreetingFonts fonts;
    for (const auto& [place, characters] : drawn) {
        const FontFace& face = chain.face(place);
        const int index = face.index & 0xFFFF; // the face, without a named instance
        const EmbeddingRights rights = embeddingRights(face.path, index);
        if (!rights.mayEmbed) {
            fonts.forbidden.push_back(face.family);
            continue;
        }
        if (fonts.carried.size() == GreetingFolder::CarriedFontNames.size())
            break;
        fonts.carried.push_back(
            {std::string(GreetingFolder::CarriedFontNames[fonts.carried.size()]), face.family,
             rights.maySubset ? subsetFont(face.path, index, characters)
                              : wholeFace(face.path, index)});
    }
    return fonts;
}

} // namespace kimbo
