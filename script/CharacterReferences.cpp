// Character references decoded once, from left to right, in a script's names and values.
#include "CharacterReferences.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace kimbo {

namespace {

// The value of every byte as a hexadecimal digit, 255 for bytes that are none.
constexpr std::array<unsigned char, 256> HexDigits = [] {
    std::array<unsigned char, 256> value{};
    value.fill(255);
    for (int i = 0; i < 10; ++i)
        value[static_cast<std::size_t>('0' + i)] = static_cast<unsigned char>(i);
    for (int i = 0; i < 6; ++i) {
        value[static_cast<std::size_t>('a' + i)] = static_cast<unsigned char>(10 + i);
        value[static_cast<std::size_t>('A' + i)] = static_cast<unsigned char>(10 + i);
    }
    return value;
}();

char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c | 0x20) : c;
}

// Whether the text at `p` is `word` (lower case) followed by ";", with the case of letters
// ignored.
bool isWord(const char* p, const char* end, std::string_view word)
{
    if (static_cast<std::size_t>(end - p) <= word.size() || p[word.size()] != ';')
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (lowerAscii(p[i]) != word[i])
            return false;
    }
    return true;
}

// The reference starting at the ampersand `amp`: the position after its ";" and, in `byte`, the
// byte it stands for; nullptr when the text there is no reference the reader decodes (`byte` is
// then of no meaning).
const char* decodeReference(const char* amp, const char* end, char& byte)
{
    const char* p = amp + 1;
    if (p == end)
        return nullptr;
    if (*p == '#') {
        ++p;
        unsigned base = 10;
        if (p != end && (*p == 'x' || *p == 'X')) {
            base = 16;
            ++p;
        }
        const char* const first = p;
        unsigned value = 0;
        for (; p != end; ++p) {
            const unsigned digit = HexDigits[static_cast<unsigned char>(*p)];
            if (digit >= base)
                break;
            value = std::min(value * base + digit, 256u);
        }
        if (p == first || p == end || *p != ';' || value == 0 || value > 255)
            return nullptr;
        byte = static_cast<char>(value);
        return p + 1;
    }

    const char* const name = p;
    switch (lowerAscii(*name)) {
    case 'a':
        byte = '&';
        if (isWord(name, end, "amp"))
            return name + 4;
        byte = '\'';
        if (isWord(name, end, "apos"))
            return name + 5;
        break;
    case 'l':
        byte = '<';
        if (isWord(name, end, "lt"))
            return name + 3;
        break;
    case 'g':
        byte = '>';
        if (isWord(name, end, "gt"))
            return name + 3;
        break;
    case 'q':
        byte = '"';
        if (isWord(name, end, "quot"))
            return name + 5;
        break;
    default: break;
    }
    return nullptr;
}

// A mask with the high bit set in the lowest byte of `word` that is an ampersand (and perhaps in
// higher ones); zero when there is none.
std::uint64_t ampersandMask(std::uint64_t word)
{
    constexpr std::uint64_t Ones = 0x0101010101010101u;
    constexpr std::uint64_t Highs = 0x8080808080808080u;
    const std::uint64_t x = word ^ (Ones * static_cast<unsigned char>('&'));
    return (x - Ones) & ~x & Highs;
}

// The reference the writer puts for a byte from 128 to 255 ("&#xHH;"), or nullptr for others.
const char* decodeHexByte(const char* amp, const char* end, char& byte)
{
    if (end - amp < 6 || amp[1] != '#' || (amp[2] | 0x20) != 'x' || amp[5] != ';')
        return nullptr;
    const unsigned high = HexDigits[static_cast<unsigned char>(amp[3])];
    const unsigned low = HexDigits[static_cast<unsigned char>(amp[4])];
    if (high > 15 || low > 15 || (high | low) == 0)
        return nullptr;
    byte = static_cast<char>(high * 16 + low);
    return amp + 6;
}

// Writes `raw` with its references decoded to `out`, which has room for all of `raw`; returns
// the end of what it wrote. Runs without ampersands are copied eight bytes at a time.
char* decodeInto(char* out, const char* raw, const char* rawEnd)
{
    for (;;) {
        while (rawEnd - raw >= 8) {
            std::uint64_t word;
            std::memcpy(&word, raw, 8);
            std::memcpy(out, &word, 8); // room: `out` never runs ahead of `raw`
            const std::uint64_t mask = ampersandMask(word);
            if (mask == 0) {
                out += 8;
                raw += 8;
                continue;
            }
            if constexpr (std::endian::native == std::endian::little) {
                const auto before = static_cast<std::size_t>(std::countr_zero(mask) / 8);
                out += before;
                raw += before;
            }
            break;
        }
        while (raw != rawEnd && *raw != '&')
            *out++ = *raw++;
        if (raw == rawEnd)
            return out;
        char byte = 0;
        const char* after = decodeHexByte(raw, rawEnd, byte);
        if (!after)
            after = decodeReference(raw, rawEnd, byte);
        if (after) {
            *out++ = byte;
            raw = after;
        } else {
            *out++ = '&'; // no reference: the ampersand stays, and reading goes on after it
            ++raw;
        }
    }
}

} // namespace

void CharacterReferences::appendDecoded(std::string& out, const char* raw, const char* rawEnd)
{
    const std::size_t used = out.size();
    out.resize(used + static_cast<std::size_t>(rawEnd - raw));
    char* const start = out.data();
    out.resize(static_cast<std::size_t>(decodeInto(start + used, raw, rawEnd) - start));
}

} // namespace kimbo
