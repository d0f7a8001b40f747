// The text forms of whole numbers, booleans and colours, and the colour-name table.
#include "ValueText.h"

#include "ScriptElement.h"

#include <array>
#include <limits>
#include <stdexcept>

namespace kimbo {

namespace {

// Converts whole numbers, booleans and colours to and from the text stored in a script. Integers
// and colours share parseInteger, while booleans have their own decimal syntax; colours go through
// the name table first in both directions. Unreadable text is handled differently by type:
// integerFromText gives -1, tryIntegerFromText and booleanFromText give false, and colorFromText
// throws ConvertError. The functions keep no state between calls.
constexpr Color SystemColor = static_cast<Color>(0x80000000u);

// Plain colours hold red in the lowest byte. The values -11 and -13 have no entry, as clBackground
// and clHighlight already name system colours, so colorToText writes them as $FFFFFFF5 and
// $FFFFFFF3. The array size must follow the number of entries: colorNameCount reports it, and too
// few entries would leave blank ones at the end.
constexpr std::array<ColorName, 107> ColorNames{{
    {"clBlack", 0x00000000},
    {"clMaroon", 0x00000080},
    {"clGreen", 0x00008000},
    {"clOlive", 0x00008080},
    {"clNavy", 0x00800000},
    {"clPurple", 0x00800080},
    {"clTeal", 0x00808000},
    {"clGray", 0x00808080},
    {"clSilver", 0x00C0C0C0},
    {"clRed", 0x000000FF},
    {"clLime", 0x0000FF00},
    {"clYellow", 0x0000FFFF},
    {"clBlue", 0x00FF0000},
    {"clFuchsia", 0x00FF00FF},
    {"clAqua", 0x00FFFF00},
    {"clWhite", 0x00FFFFFF},
    {"clMoneyGreen", 0x00C0DCC0},
    {"clSkyBlue", 0x00F0CAA6},
    {"clCream", 0x00F0FBFF},
    {"clMedGray", 0x00A4A0A0},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
    {"clScrollBar", SystemColor + 0},
    {"clBackground", SystemColor + 1},
    {"clActiveCaption", SystemColor + 2},
    {"clInactiveCaption", SystemColor + 3},
    {"clMenu", SystemColor + 4},
    {"clWindow", SystemColor + 5},
    {"clWindowFrame", SystemColor + 6},
    {"clMenuText", SystemColor + 7},
    {"clWindowText", SystemColor + 8},
    {"clCaptionText", SystemColor + 9},
    {"clActiveBorder", SystemColor + 10},
    {"clInactiveBorder", SystemColor + 11},
    {"clAppWorkspace", SystemColor + 12},
    {"clHighlight", SystemColor + 13},
    {"clHighlightText", SystemColor + 14},
    {"clBtnFace", SystemColor + 15},
    {"clBtnShadow", SystemColor + 16},
    {"clGrayText", SystemColor + 17},
    {"clBtnText", SystemColor + 18},
    {"clInactiveCaptionText", SystemColor + 19},
    {"clBtnHighlight", SystemColor + 20},
    {"cl3DDkShadow", SystemColor + 21},
    {"cl3DLight", SystemColor + 22},
    {"clInfoText", SystemColor + 23},
    {"clInfoBk", SystemColor + 24},
    {"clHotLight", SystemColor + 26},
    {"clGradientActiveCaption", SystemColor + 27},
    {"clGradientInactiveCaption", SystemColor + 28},
    {"clMenuHighlight", SystemColor + 29},
    {"clMenuBar", SystemColor + 30},
    {"clForm", SystemColor + 31},
    {"clForeground", -1 - 0},
    {"clButton", -1 - 1},
    {"clLight", -1 - 2},
    {"clMidlight", -1 - 3},
    {"clDark", -1 - 4},
    {"clMid", -1 - 5},
    {"clText", -1 - 6},
    {"clBrightText", -1 - 7},
    {"clButtonText", -1 - 8},
    {"clBase", -1 - 9},
    {"clShadow", -1 - 11},
    {"clHighlightedText", -1 - 13},
    {"clNormalForeground", -33 - 0},
    {"clNormalButton", -33 - 1},
    {"clNormalLight", -33 - 2},
    {"clNormalMidlight", -33 - 3},
    {"clNormalDark", -33 - 4},
    {"clNormalMid", -33 - 5},
    {"clNormalText", -33 - 6},
    {"clNormalBrightText", -33 - 7},
    {"clNormalButtonText", -33 - 8},
    {"clNormalBase", -33 - 9},
    {"clNormalBackground", -33 - 10},
    {"clNormalShadow", -33 - 11},
    {"clNormalHighlight", -33 - 12},
    {"clNormalHighlightedText", -33 - 13},
    {"clDisabledForeground", -65 - 0},
    {"clDisabledButton", -65 - 1},
    {"clDisabledLight", -65 - 2},
    {"clDisabledMidlight", -65 - 3},
    {"clDisabledDark", -65 - 4},
    {"clDisabledMid", -65 - 5},
    {"clDisabledText", -65 - 6},
    {"clDisabledBrightText", -65 - 7},
    {"clDisabledButtonText", -65 - 8},
    {"clDisabledBase", -65 - 9},
    {"clDisabledBackground", -65 - 10},
    {"clDisabledShadow", -65 - 11},
    {"clDisabledHighlight", -65 - 12},
    {"clDisabledHighlightedText", -65 - 13},
    {"clActiveForeground", -97 - 0},
    {"clActiveButton", -97 - 1},
    {"clActiveLight", -97 - 2},
    {"clActiveMidlight", -97 - 3},
    {"clActiveDark", -97 - 4},
    {"clActiveMid", -97 - 5},
    {"clActiveText", -97 - 6},
    {"clActiveBrightText", -97 - 7},
    {"clActiveButtonText", -97 - 8},
    {"clActiveBase", -97 - 9},
    {"clActiveBackground", -97 - 10},
    {"clActiveShadow", -97 - 11},
    {"clActiveHighlight", -97 - 12},
    {"clActiveHighlightedText", -97 - 13},
}};

char upperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The whole-number syntax, also telling the base the text was written in.
bool parseInteger(std::string_view text, std::int64_t& value, int& base)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    // Only leading blanks are skipped; a trailing one is met as a digit below and makes the text
    // invalid.
    while (i < n && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    // The sign comes before the base prefix: "-$1F" is -31, while "$-1" is refused.
    if (i < n && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    base = 10;
    if (i < n) {
        switch (text[i]) {
        case '$':
        case 'x':
        case 'X':
            base = 16;
            ++i;
            break;
        case '%':
            base = 2;
            ++i;
            break;
        case '&':
            base = 8;
            ++i;
            break;
        case '0':
            // A "0" without an "x" is left in place as a decimal digit, so "0" and "007" stay base
            // 10.
            if (i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
                base = 16;
                i += 2;
            }
            break;
        default: break;
        }
    }
    // Refuses text without digits: empty, a sign alone, or a bare prefix such as "$" or "0x".
    if (i == n)
        return false;

    constexpr std::uint64_t Max = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t magnitude = 0;
    for (; i < n; ++i) {
        const int digit = digitValue(text[i], base);
        if (digit < 0)
            return false;
        const auto ubase = static_cast<std::uint64_t>(base);
        // Tests for overflow before it can happen. In base 10, with magnitude 1844674407370955161,
        // the digit 5 still fits and gives exactly Max, while 6 lowers the quotient by one and is
        // refused.
        if (magnitude > (Max - static_cast<std::uint64_t>(digit)) / ubase)
            return false;
        magnitude = magnitude * ubase + static_cast<std::uint64_t>(digit);
    }

    constexpr std::uint64_t Limit = std::uint64_t(1) << 63; // the magnitude of the lowest value
    if (negative) {
        if (magnitude > Limit)
            return false;
        // The lowest value is picked out because its magnitude does not fit in a positive int64,
        // so it cannot be cast and then negated.
        value = magnitude == Limit ? std::numeric_limits<std::int64_t>::min()
                                   : -static_cast<std::int64_t>(magnitude);
    } else {
        // Holds for every base: "$FFFFFFFFFFFFFFFF" is refused, not wrapped to -1.
        if (magnitude >= Limit)
            return false;
        value = static_cast<std::int64_t>(magnitude);
    }
    return true;
}

// A decimal number: sign, digits, optional fraction and exponent, with at least one digit in
// the digits and fraction together. Tells whether any of those digits is not zero.
bool parseDecimalNumber(std::string_view text, bool& nonZero)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && (text[i] == '-' || text[i] == '+'))
        ++i;
    // Counts digits on both sides of the point, so "5." and ".5" are numbers and "." is not.
    std::size_t digits = 0;
    // Judged from the digits alone, without converting: "1e-999" counts as not zero however small
    // it is, and "0e5" as zero, since exponent digits are not looked at.
    nonZero = false;
    for (; i < n && isDigit(text[i]); ++i, ++digits)
        nonZero = nonZero || text[i] != '0';
    if (i < n && text[i] == '.') {
        for (++i; i < n && isDigit(text[i]); ++i, ++digits)
            nonZero = nonZero || text[i] != '0';
    }
    if (digits == 0)
        return false;
    if (i < n && upperAscii(text[i]) == 'E') {
        ++i;
        if (i < n && (text[i] == '-' || text[i] == '+'))
            ++i;
        const std::size_t exponentStart = i;
        while (i < n && isDigit(text[i]))
            ++i;
        // An "E" needs at least one digit after it, so "1e" and "1e+" are not numbers.
        if (i == exponentStart)
            return false;
    }
    return i == n;
}

} // namespace

int digitValue(char c, int base)
{
    // Larger than any digit (Z gives 35) and any base used here, so other characters end up as -1.
    int value = 99;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'z')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'Z')
        value = c - 'A' + 10;
    return value < base ? value : -1;
}

namespace {

std::string invalidIntegerMessage(std::string_view text)
{
    std::string message(1, '"');
    message.append(text).append("\" is an invalid integer");
    return message;
}

} // namespace

ConvertError::ConvertError(std::string_view text)
    : std::runtime_error(invalidIntegerMessage(text))
{
}

std::string integerToText(std::int64_t value)
{
    return std::to_string(value);
}

std::int64_t integerFromText(std::string_view text)
{
    std::int64_t value = -1;
    // A result of -1 can mean the text "-1" or unreadable text; tryIntegerFromText tells the two
    // apart.
    return tryIntegerFromText(text, value) ? value : -1;
}

bool tryIntegerFromText(std::string_view text, std::int64_t& value)
{
    int base = 10;
    // On failure value keeps what the caller put in it, because parseInteger assigns it only when
    // it succeeds.
    return parseInteger(text, value, base);
}

std::string booleanToText(bool value)
{
    // booleanFromText reads "-1" back as true because its digit is not zero.
    return value ? "-1" : "0";
}

bool booleanFromText(std::string_view text)
{
    bool nonZero = false;
    // Numbers are tried first: "0.0" is false and "2" is true. Prefixed forms such as "$1" are not
    // decimal numbers and so give false, as does "true" with a blank around it.
    if (parseDecimalNumber(text, nonZero))
        return nonZero;
    return namesEqual(text, "TRUE");
}

std::string colorToText(Color color)
{
    for (const ColorName& entry : ColorNames) {
        if (entry.value == color)
            return std::string(entry.name);
    }
    static constexpr char Hex[] = "0123456789ABCDEF";
    // Unsigned, so that the shifts of a negative colour bring in zeros. All eight digits are
    // written, leading zeros included: 0x00123456 becomes "$00123456".
    const auto bits = static_cast<std::uint32_t>(color);
    std::string text = "$";
    for (int shift = 28; shift >= 0; shift -= 4)
        text.push_back(Hex[(bits >> shift) & 15]);
    return text;
}

Color colorFromText(std::string_view text)
{
    for (const ColorName& entry : ColorNames) {
        if (namesEqual(entry.name, text))
            return entry.value;
    }
    // A 32-bit integer; written in hexadecimal, octal or binary it may go up to $FFFFFFFF,
    // whose upper values stand for the negative ones.
    std::int64_t value = 0;
    int base = 10;
    if (parseInteger(text, value, base)) {
        // Decimal text stops at 2147483647, so "4294967295" is refused although "$FFFFFFFF", the
        // same number, is accepted.
        const std::int64_t highest = base == 10 ? std::numeric_limits<std::int32_t>::max()
                                                : std::numeric_limits<std::uint32_t>::max();
        if (value >= std::numeric_limits<std::int32_t>::min() && value <= highest)
            return static_cast<Color>(static_cast<std::uint32_t>(value));
    }
    // Reached by text that is neither a name nor an integer, and by integers outside the range.
    throw ConvertError(text);
}

std::size_t colorNameCount()
{
    return ColorNames.size();
}

const ColorName& colorNameAt(std::size_t index)
{
    // An index not below colorNameCount() throws std::out_of_range.
    return ColorNames.at(index);
}

} // namespace kimbo
