// Which face draws which character of the lines, as the player will choose, and each face cut
// down to its characters.
#include "fonts/GreetingFonts.h"

#include "FontChain.h"
#include "GreetingFolder.h"
#include "fonts/FontSubset.h"

#include <map>
#include <set>

namespace kimbo {

namespace {

// Characters shaped together with their neighbours: joiners, variation selectors, tags, the
// keycap. Every face keeps those the lines hold, so that its sequences (a joined emoji family,
// a flag of tags, a keycap, a presentation form) shape as with the whole face.
bool joinsNeighbours(char32_t c)
{
    return c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F)
        || (c >= 0xE0020 && c <= 0xE007F) || c == 0x20E3;
}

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
    std::set<char32_t> joiners;
    for (const std::string& line : lines) {
        for (std::size_t at = 0; at < line.size();) {
            const char32_t c = nextCharacter(line, at);
            if (joinsNeighbours(c))
                joiners.insert(c);
        }
    }
    std::map<std::size_t, std::vector<char32_t>> drawn;
    for (auto& [place, characters] : drawnSets) {
        characters.insert(joiners.begin(), joiners.end());
        drawn[place].assign(characters.begin(), characters.end());
    }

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
