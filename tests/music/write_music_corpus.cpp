// Writes the seed songs of the music player's fuzz target into the folder given: short songs of
// every kind the player meets, a chained one whose streams differ, and damaged copies.
#include "TestSongs.h"

#include <cstdio>
#include <string>

using namespace kimbo::test;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    // Lowest quality: the smallest code books, so a seed stays a few KB.
    constexpr float q = -0.1f;
    WriteTestSong(dir + "mono22.ogg", 1, 22050, 0.1, q);
    WriteTestSong(dir + "stereo44.ogg", 2, 44100, 0.05, q);
    WriteTestSong(dir + "three48.ogg", 3, 48000, 0.03, q);
    WriteTestSong(dir + "silent.ogg", 2, 44100, 0.0, q);
    WriteChainedTestSong(dir + "chain.ogg", {{2, 44100, 0.03}, {1, 44100, 0.03}, {1, 22050, 0.03}},
                         q);
    WriteChainedTestSong(dir + "chain-channels.ogg", {{1, 22050, 0.05}, {2, 22050, 0.05}}, q);

    const std::string song = ReadFileBytes(dir + "stereo44.ogg");
    WriteFileBytes(dir + "truncated.ogg", song.substr(0, song.size() * 7 / 10));
    WriteFileBytes(dir + "headers-only.ogg", song.substr(0, song.size() / 2));
    std::string damaged = song;
    for (std::size_t at = 60; at < 90 && at < damaged.size(); ++at)
        damaged[at] = static_cast<char>(damaged[at] ^ 0x5A); // the identification header
    WriteFileBytes(dir + "damaged-header.ogg", damaged);
    std::string pages = song;
    for (std::size_t at = pages.find("OggS", 200); at != std::string::npos;
         at = pages.find("OggS", at + 4))
        pages[at + 22] = static_cast<char>(pages[at + 22] ^ 0xFF); // each later page's checksum
    WriteFileBytes(dir + "bad-checksums.ogg", pages);
    // A last granule position at the end of the range: a length beyond any real song.
    WriteFileBytes(dir + "extreme-granule.ogg", WithLastGranule(song, 9223372036854775807LL));
    static constexpr char kNotVorbis[] = "OggS\0\2\0\0\0\0\0\0\0\0 not a song at all";
    WriteFileBytes(dir + "not-vorbis.ogg", std::string(kNotVorbis, sizeof kNotVorbis - 1));
    WriteFileBytes(dir + "empty.ogg", "");
    return 0;
}
