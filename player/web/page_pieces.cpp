// kimbo_page_pieces CALL FILE: FILE's bytes as the player's page carries them, in pieces: each
// piece the text of a script element that is not run (ScriptBytes), then a script calling
// kimboPlayer.CALL, which reads the element before it. The browser reads many small elements far
// faster than one long one. A piece is 56 KiB of bytes, a whole number of seven-byte groups, so
// each piece is read back on its own and its text is a little over 64 KiB.
#include "web/ScriptBytes.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: kimbo_page_pieces CALL FILE\n";
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::cerr << "kimbo_page_pieces: cannot read " << argv[2] << '\n';
        return 1;
    }
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    constexpr std::size_t PieceSize = 7 * 8192;
    std::string pieces;
    for (std::size_t begin = 0; begin < bytes.size(); begin += PieceSize) {
        pieces += "<script type=\"text/x-kimbo-bytes\">";
        kimbo::appendScriptBytes(pieces, bytes.data() + begin,
                                 std::min(PieceSize, bytes.size() - begin));
        pieces += "</script><script>kimboPlayer.";
        pieces += argv[1];
        pieces += "();</script>\n";
    }
    std::cout << pieces;
    return std::cout.flush() ? 0 : 1;
}
