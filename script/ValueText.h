// The text forms of the script's values: whole numbers, booleans and colours.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kimbo {

// A colour: $00BBGGRR (red in the lowest byte), or a system or theme colour code.
using Color = std::int32_t;

inline constexpr Color clWhite = 0x00FFFFFF;
inline constexpr Color clNone = 0x1FFFFFFF;
inline constexpr Color clDefault = 0x20000000;

// ""%s" is an invalid integer": a colour text that is neither a colour name nor an integer.
class ConvertError : public std::runtime_error
{
public:
    explicit ConvertError(std::string_view text);
};

// Decimal, "-" for negative values, no leading zeros.
std::string integerToText(std::int64_t value);
// The whole-number syntax (blanks or tabs, sign, $ x X 0x 0X % & prefixes, digits to the end);
// -1 for anything else, including numbers beyond the 64-bit range.
std::int64_t integerFromText(std::string_view text);
// Tries the same syntax; false when the text is no whole number.
bool tryIntegerFromText(std::string_view text, std::int64_t& value);

// The value of the digit `c` (0-9, then a-z or A-Z from 10) when it is below `base`, else -1.
int digitValue(char c, int base);

// "-1" for true, "0" for false.
std::string booleanToText(bool value);
// A non-zero decimal number or "TRUE" in any case is true; anything else is false.
bool booleanFromText(std::string_view text);

// The colour's name when the colour-name table has its value, else "$" and 8 upper-case hex digits.
std::string colorToText(Color color);
// A table name (case of a-z ignored) or a 32-bit integer up to $FFFFFFFF. Throws ConvertError.
Color colorFromText(std::string_view text);

// The colour-name table, in order: 22 colours, 31 system colours, 54 theme roles.
struct ColorName
{
    std::string_view name;
    Color value;
};
std::size_t colorNameCount();
const ColorName& colorNameAt(std::size_t index);

} // namespace kimbo
