// A line set as the desktop's text stack sets it: ordered by the bidirectional algorithm, cut
// into runs of one direction, script and face, each run shaped.
#pragma once

#include "FontChain.h"
#include "TextLine.h"

#include <string>
#include <vector>

namespace kimbo {

// FriBidi gives each character its embedding level, the paragraph's direction taken from its
// first strong character (a line of Arabic reads right to left, a line of Latin holding an
// Arabic word left to right). The line is cut into clusters (a base character and the marks,
// joiners, selectors and skin tones that go with it), each drawn by the face of the chain that
// has it, and into runs where the level, the script or the face changes; HarfBuzz shapes each
// run with its direction, script and language, and the runs stand in their visual order.
class TextLayout
{
public:
    explicit TextLayout(FontChain& chain);

    TextLine layOut(const std::string& text);
    std::vector<FontChain::Cluster> clusters(const std::string& text);

private:
    struct Character
    {
        char32_t code = 0;
        std::size_t byte = 0; // where it starts in the text
        bool startsCluster = true;
    };
    std::vector<Character> decode(const std::string& text) const;

    FontChain& m_chain;
};

} // namespace kimbo
