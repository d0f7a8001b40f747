// Test songs: Ogg Vorbis files written on the spot with libvorbisenc, and a plain decode.
//
//     kimbo::test::WriteTestSong(dir + "/tone.ogg", 2, 44100, 3.0);   // stereo, 3 s
//     kimbo::test::WriteChainedTestSong(path, {{2, 44100, 1.0}, {1, 44100, 1.0}});
//     std::string pcm = kimbo::test::DecodeTestSong(path);  // what ov_read gives, all links
#pragma once

#include <string>
#include <vector>

namespace kimbo::test {

// One logical stream of a song: a tone on every channel (each channel its own pitch) over a
// little noise.
struct SongLink
{
    int channels = 2;
    long rate = 44100;
    double seconds = 1.0;
};

// Writes a song of one logical stream; `seconds` 0 gives a valid song without audio.
// `quality` is libvorbisenc's VBR quality (-0.1 to 1.0; 0.5 is "q5"). Throws
// std::runtime_error when the file cannot be written or the encoder refuses the format.
void WriteTestSong(const std::string& path, int channels, long rate, double seconds,
                   float quality = 0.3f);
// Writes the links one after another into one chained file.
void WriteChainedTestSong(const std::string& path, const std::vector<SongLink>& links,
                          float quality = 0.3f);
// The 16-bit little-endian PCM that a plain ov_read loop decodes from the song.
std::string DecodeTestSong(const std::string& path);
// The song with the granule position of its last page set to `granule` (the page's checksum
// made again), so that the song claims that length.
std::string WithLastGranule(const std::string& song, long long granule);
// The whole file as bytes, and a file written from bytes (for damaged copies).
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

} // namespace kimbo::test
