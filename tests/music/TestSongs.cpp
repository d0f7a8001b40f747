// Test songs: Ogg Vorbis files written on the spot with libvorbisenc, and a plain decode.
#include "TestSongs.h"

#include <vorbis/vorbisenc.h>
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature, GCC through the macro tested below. The
// feature test has its own nested #if because a compiler without __has_feature could not parse
// both tests in one condition.
#define KIMBO_LEAK_CHECKED 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define KIMBO_LEAK_CHECKED 1
#endif
#if KIMBO_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <numbers>
#include <stdexcept>

namespace kimbo::test {

namespace {

// Leaks of what is allocated while one of these lives are not reported by the leak checker.
class LeakCheckPause
{
public:
#if KIMBO_LEAK_CHECKED
    LeakCheckPause()
    {
        __lsan_disable();
    }
    ~LeakCheckPause()
    {
        __lsan_enable();
    }
#else
    // The deleted copy constructor below suppresses the implicit default one, so builds without
    // the leak checker need this line.
    LeakCheckPause() = default;
#endif
    // A copy would run the destructor once more, and every __lsan_enable has to match one
    // __lsan_disable.
    LeakCheckPause(const LeakCheckPause&) = delete;
    LeakCheckPause& operator=(const LeakCheckPause&) = delete;
};

constexpr int kChunkFrames = 1024;

// The page points into memory that libogg owns and may reuse, so it must be written before the
// next call on its stream.
void WritePage(std::ofstream& out, const ogg_page& page)
{
    out.write(reinterpret_cast<const char*>(page.header), page.header_len);
    out.write(reinterpret_cast<const char*>(page.body), page.body_len);
}

// Encodes one logical stream onto the end of `out`.
void EncodeLink(std::ofstream& out, const SongLink& link, float quality, int serial)
{
    vorbis_info info;
    vorbis_info_init(&info);
    int refused = 0;
    {
        // libvorbisenc 1.3.7 never frees one record of its six-channel setup.
        [[maybe_unused]] const LeakCheckPause pause;
        refused = vorbis_encode_init_vbr(&info, link.channels, link.rate, quality);
    }
    // Nothing of this link is written yet and no other encoder state exists, so `info` is all
    // there is to release.
    if (refused != 0) {
        vorbis_info_clear(&info);
        throw std::runtime_error("the encoder refuses this format");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    ogg_packet header;
    ogg_packet commentHeader;
    ogg_packet codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    // Flushing closes the page after the three headers even when it is not full, so that audio
    // starts on a fresh page, as Vorbis in Ogg requires.
    while (ogg_stream_flush(&stream, &page) != 0)
        WritePage(out, page);

    // Moves what the encoder can finish so far from blocks to packets to pages to the file.
    // vorbis_analysis gets no packet because the bitrate manager hands the packets out.
    auto drain = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                    WritePage(out, page);
            }
        }
    };

    // A little noise under the tone gives the song a real bit rate and many pages.
    std::uint32_t noise = 2463534242u;
    // A xorshift generator: a nonzero state never becomes zero, and the result lies between -0.5
    // and 0.5. The state starts afresh for each link, so equal links get equal samples.
    auto nextNoise = [&noise] {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        return static_cast<double>(noise) / 4294967296.0 - 0.5;
    };
    // For example, 0.05 s at 44100 Hz is 2205 frames, sent as chunks of 1024, 1024 and 157.
    const auto total =
        static_cast<long>(std::lround(link.seconds * static_cast<double>(link.rate)));
    for (long done = 0; done < total;) {
        const int n = static_cast<int>(std::min<long>(kChunkFrames, total - done));
        // Asked for again on each pass, since the encoder may move its storage; it holds one array
        // per channel.
        float** buffer = vorbis_analysis_buffer(&dsp, n);
        for (int c = 0; c < link.channels; ++c) {
            const double pitch = 220.0 * (c + 2);
            for (int i = 0; i < n; ++i) {
                // Time counts from the start of the link, not of the chunk, so the tone runs on
                // without a jump between chunks.
                const double t = static_cast<double>(done + i) / static_cast<double>(link.rate);
                buffer[c][i] = static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * pitch * t)
                                                  + 0.1 * nextNoise());
            }
        }
        vorbis_analysis_wrote(&dsp, n);
        drain();
        done += n;
    }
    // A count of 0 tells the encoder that the stream ends, which releases the remaining blocks.
    // The loop above cannot send it early, as its n is at least 1; a link of 0 seconds comes
    // straight here.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page) != 0)
        WritePage(out, page);

    // Released in reverse order of set-up: the block refers to the dsp state, and that refers to
    // `info`.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
}

} // namespace

void WriteChainedTestSong(const std::string& path, const std::vector<SongLink>& links,
                          float quality)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("cannot write " + path);
    // Streams chained in one file need different serial numbers: three links get 4711, 4712 and
    // 4713.
    int serial = 4711;
    for (const SongLink& link : links)
        EncodeLink(out, link, quality, serial++);
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

void WriteTestSong(const std::string& path, int channels, long rate, double seconds, float quality)
{
    WriteChainedTestSong(path, {SongLink{channels, rate, seconds}}, quality);
}

std::string DecodeTestSong(const std::string& path)
{
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0)
        throw std::runtime_error("cannot decode " + path);
    std::string pcm;
    char buffer[0x10000];
    int link = 0;
    for (;;) {
        const long r = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &link);
        // A hole is a gap in the data, after which decoding can go on. Zero is the end of the
        // song; another negative result also ends the loop and keeps what was decoded.
        if (r == OV_HOLE)
            continue;
        if (r <= 0)
            break;
        pcm.append(buffer, static_cast<std::size_t>(r));
    }
    ov_clear(&file);
    return pcm;
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string WithLastGranule(const std::string& song, long long granule)
{
    std::string result = song;
    const std::size_t last = result.rfind("OggS");
    if (last == std::string::npos || result.size() < last + 27)
        throw std::runtime_error("no Ogg page in the song");
    auto* header = reinterpret_cast<unsigned char*>(result.data() + last);
    // A page header is 27 fixed bytes, the last of which counts the segment lengths that follow.
    // With lengths 255, 255 and 10, the header takes 30 bytes and the body 520.
    const std::size_t headerSize = 27 + header[26];
    std::size_t bodySize = 0;
    for (std::size_t i = 0; i < header[26]; ++i)
        bodySize += header[27 + i];
    if (result.size() < last + headerSize + bodySize)
        throw std::runtime_error("the song's last page is cut");
    // The granule position is stored low byte first in bytes 6 to 13: 258 becomes 2, 1 and six
    // zeros. The unsigned cast keeps the shift free of sign bits.
    for (int i = 0; i < 8; ++i)
        header[6 + i] = static_cast<unsigned char>(static_cast<unsigned long long>(granule) >> (8 * i));
    ogg_page page{header, static_cast<long>(headerSize), header + headerSize,
                  static_cast<long>(bodySize)};
    // The checksum covers header and body, so it has to come after the change; a reader would drop
    // the page otherwise. The page points into `result`, which is thus changed in place.
    ogg_page_checksum_set(&page);
    return result;
}

} // namespace kimbo::test
