// Bytes carried inside a page as the text of a script element that is not run.
#include "web/ScriptBytes.h"

namespace kimbo {

namespace {

// The seven-bit values text in a script element cannot always hold as they stand, in the order
// their numbers give them (script-bytes.wat has the same list).
enum Unsafe : unsigned { Nul, CarriageReturn, LessThan, UnsafeCount };
constexpr unsigned char UnsafeValue[UnsafeCount] = {0, '\r', '<'};

void appendLatin1(std::string& out, unsigned code)
{
    out += char(0xC0 | code >> 6);
    out += char(0x80 | (code & 0x3F));
}

} // namespace

void appendScriptBytes(std::string& out, const unsigned char* bytes, std::size_t size)
{
    const std::size_t bitCount = size * 8;
    // The `count` bits from bit `at` on, the ones past the end zero.
    const auto bitsAt = [&](std::size_t at, unsigned count) {
        const std::size_t byte = at / 8;
        const unsigned two =
            (byte < size ? unsigned(bytes[byte]) << 8 : 0u) | (byte + 1 < size ? bytes[byte + 1] : 0u);
        return two >> (16 - count - at % 8) & ((1u << count) - 1);
    };
    out.reserve(out.size() + bitCount / 7 + bitCount / 224 + 2);
    std::size_t at = 0;
    while (at < bitCount) {
        const unsigned value = bitsAt(at, 7);
        at += 7;
        unsigned unsafe = UnsafeCount;
        if (value == 0)
            unsafe = Nul;
        else if (value == '\r')
            unsafe = CarriageReturn;
        else if (value == '<') {
            const unsigned next = at < bitCount ? bitsAt(at, 7) : 0;
            if (next == '/' || next == '!')
                unsafe = LessThan;
        }
        if (unsafe == UnsafeCount)
            out += char(value);
        else if (at < bitCount) {
            appendLatin1(out, 0x80 + (unsafe << 5 | bitsAt(at, 5)));
            at += 5;
        } else
            appendLatin1(out, 0xE0 + unsafe);
    }
}

} // namespace kimbo
