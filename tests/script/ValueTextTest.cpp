// The text forms of whole numbers, booleans and colours, and the colour-name table.
#include "ValueText.h"

#include "CaseName.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

namespace kimbo {
namespace {

constexpr std::int64_t Min64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t Max64 = std::numeric_limits<std::int64_t>::max();

struct IntegerCase
{
    const char* name;
    const char* text;
    bool valid;
    std::int64_t value;
    friend void PrintTo(const IntegerCase& c, std::ostream* out) { *out << c.name; }
};

class WholeNumberFromText : public ::testing::TestWithParam<IntegerCase>
{
};

TEST_P(WholeNumberFromText, ReadsTheSyntax)
{
    const IntegerCase& c = GetParam();
    std::int64_t value = 12345;
    EXPECT_EQ(tryIntegerFromText(c.text, value), c.valid);
    if (c.valid) {
        EXPECT_EQ(value, c.value);
    }
    EXPECT_EQ(integerFromText(c.text), c.valid ? c.value : -1);
}

const IntegerCase kIntegerCases[] = {
    {"Decimal", "2500", true, 2500},
    {"Zero", "0", true, 0},
    {"LeadingZeros", "007", true, 7},
    {"Negative", "-42", true, -42},
    {"MinusOneIsValid", "-1", true, -1},
    {"Plus", "+7", true, 7},
    {"LeadingBlanksAndTabs", " \t 14", true, 14},
    {"DollarHex", "$10", true, 16},
    {"SmallXHex", "x1f", true, 31},
    {"CapitalXHex", "X1F", true, 31},
    {"ZeroXHex", "0x10", true, 16},
    {"ZeroCapitalXHex", "0XfF", true, 255},
    {"NegativeHex", "-$10", true, -16},
    {"Binary", "%101", true, 5},
    {"Octal", "&17", true, 15},
    {"Highest", "9223372036854775807", true, Max64},
    {"Lowest", "-9223372036854775808", true, Min64},
    {"HighestHex", "$7FFFFFFFFFFFFFFF", true, Max64},
    {"LowestHex", "-$8000000000000000", true, Min64},
    {"Empty", "", false, 0},
    {"BlanksOnly", "  ", false, 0},
    {"TrailingBlank", "14 ", false, 0},
    {"FollowedByLetters", "14px", false, 0},
    {"DecimalFraction", "1.5", false, 0},
    {"BlankInside", "1 4", false, 0},
    {"SignOnly", "-", false, 0},
    {"TwoSigns", "--1", false, 0},
    {"PrefixOnly", "$", false, 0},
    {"ZeroXOnly", "0x", false, 0},
    {"BinaryDigitTwo", "%102", false, 0},
    {"OctalDigitEight", "&8", false, 0},
    {"HexInDecimal", "1F", false, 0},
    {"BeyondHighest", "9223372036854775808", false, 0},
    {"BeyondLowest", "-9223372036854775809", false, 0},
    {"HexBeyondHighest", "$8000000000000000", false, 0},
    {"BeyondSixtyFourBits", "$10000000000000000", false, 0},
    {"ManyDigits", "123456789012345678901234567890", false, 0},
};

INSTANTIATE_TEST_SUITE_P(Syntax, WholeNumberFromText,
                         ::testing::ValuesIn(kIntegerCases), CaseName());

TEST(WholeNumberToText, DecimalWithMinusAndNoLeadingZeros)
{
    EXPECT_EQ(integerToText(0), "0");
    EXPECT_EQ(integerToText(2500), "2500");
    EXPECT_EQ(integerToText(-1), "-1");
    EXPECT_EQ(integerToText(Max64), "9223372036854775807");
    EXPECT_EQ(integerToText(Min64), "-9223372036854775808");
    for (std::int64_t value : {Min64, std::int64_t(-150), std::int64_t(0), Max64})
        EXPECT_EQ(integerFromText(integerToText(value)), value);
}

struct BooleanCase
{
    const char* name;
    const char* text;
    bool value;
    friend void PrintTo(const BooleanCase& c, std::ostream* out) { *out << c.name; }
};

class BooleanFromText : public ::testing::TestWithParam<BooleanCase>
{
};

TEST_P(BooleanFromText, ReadsNumbersAndWords)
{
    EXPECT_EQ(booleanFromText(GetParam().text), GetParam().value);
}

const BooleanCase kBooleanCases[] = {
    {"MakersTrue", "-1", true},
    {"MakersFalse", "0", false},
    {"One", "1", true},
    {"Fraction", "0.5", true},
    {"FractionWithoutInteger", ".5", true},
    {"IntegerWithPoint", "5.", true},
    {"PlusSign", "+2", true},
    {"Exponent", "1e3", true},
    {"ZeroWithExponent", "0E5", false},
    {"ZeroFraction", "0.000", false},
    {"NegativeZero", "-0", false},
    {"TrueLower", "true", true},
    {"TrueUpper", "TRUE", true},
    {"TrueMixed", "tRuE", true},
    {"FalseWord", "False", false},
    {"OtherWord", "yes", false},
    {"Empty", "", false},
    {"PointOnly", ".", false},
    {"ExponentWithoutDigits", "1e", false},
    {"NumberFollowedByLetters", "1x", false},
};

INSTANTIATE_TEST_SUITE_P(Syntax, BooleanFromText, ::testing::ValuesIn(kBooleanCases), CaseName());

TEST(BooleanToText, MinusOneAndZero)
{
    EXPECT_EQ(booleanToText(true), "-1");
    EXPECT_EQ(booleanToText(false), "0");
}

struct ColorCase
{
    const char* name;
    const char* text;
    Color color;
    friend void PrintTo(const ColorCase& c, std::ostream* out) { *out << c.name; }
};

class ColorText : public ::testing::TestWithParam<ColorCase>
{
};

// Rows whose text is what the writer produces for the colour.
TEST_P(ColorText, WrittenAndReadBack)
{
    EXPECT_EQ(colorToText(GetParam().color), GetParam().text);
    EXPECT_EQ(colorFromText(GetParam().text), GetParam().color);
}

const ColorCase kColorCases[] = {
    {"Orange", "$000080FF", 0x000080FF},
    {"WhiteByName", "clWhite", 0x00FFFFFF},
    {"RedByName", "clRed", 0x000000FF},
    {"Black", "clBlack", 0},
    {"MoneyGreen", "clMoneyGreen", 0x00C0DCC0},
    {"SkyBlue", "clSkyBlue", 0x00F0CAA6},
    {"Cream", "clCream", 0x00F0FBFF},
    {"MedGray", "clMedGray", 0x00A4A0A0},
    {"NoColour", "clNone", 0x1FFFFFFF},
    {"DefaultColour", "clDefault", 0x20000000},
    {"FirstSystemColour", "clScrollBar", static_cast<Color>(0x80000000u)},
    {"SystemColourAfterTheGap", "clHotLight", static_cast<Color>(0x80000000u + 26)},
    {"LastSystemColour", "clForm", static_cast<Color>(0x80000000u + 31)},
    {"FirstThemeRole", "clForeground", -1},
    {"ShortRoleAfterSkippedBackground", "clShadow", -12},
    {"ShortHighlightedText", "clHighlightedText", -14},
    {"NormalBackground", "clNormalBackground", -43},
    {"DisabledForeground", "clDisabledForeground", -65},
    {"LastThemeRole", "clActiveHighlightedText", -110},
    {"SystemGapIsHex", "$80000019", static_cast<Color>(0x80000019u)},
    {"NegativeWithoutName", "$FFFFFF38", -200},
    {"Plain", "$12345678", 0x12345678},
};

INSTANTIATE_TEST_SUITE_P(Table, ColorText, ::testing::ValuesIn(kColorCases), CaseName());

class ColorFromOtherText : public ::testing::TestWithParam<ColorCase>
{
};

TEST_P(ColorFromOtherText, Reads)
{
    EXPECT_EQ(colorFromText(GetParam().text), GetParam().color);
}

const ColorCase kOtherColorTexts[] = {
    {"NameInLowerCase", "clwhite", 0x00FFFFFF},
    {"NameInUpperCase", "CLFUCHSIA", 0x00FF00FF},
    {"RedInHex", "$000000FF", 0x000000FF},
    {"RedInDecimal", "255", 0x000000FF},
    {"OrangeInDecimal", "33023", 0x000080FF},
    {"HighestHex", "$FFFFFFFF", -1},
    {"HighestDecimal", "2147483647", 0x7FFFFFFF},
    {"LowestDecimal", "-2147483648", static_cast<Color>(0x80000000u)},
    {"LeadingBlank", " 255", 255},
};

INSTANTIATE_TEST_SUITE_P(Texts, ColorFromOtherText,
                         ::testing::ValuesIn(kOtherColorTexts), CaseName());

class ColorConvertError : public ::testing::TestWithParam<const char*>
{
};

TEST_P(ColorConvertError, NamesTheText)
{
    try {
        colorFromText(GetParam());
        ADD_FAILURE() << "no error";
    } catch (const ConvertError& error) {
        EXPECT_EQ(error.what(), "\"" + std::string(GetParam()) + "\" is an invalid integer");
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, ColorConvertError,
                         ::testing::Values("white", "", "clWhite ", "$100000000", "2147483648",
                                           "-2147483649", "12px"));

TEST(ColorNameTable, HoldsTheGroupsWithDistinctNamesAndValues)
{
    ASSERT_EQ(colorNameCount(), 107u);
    EXPECT_EQ(colorNameAt(0).name, "clBlack");
    EXPECT_EQ(colorNameAt(21).name, "clDefault");
    EXPECT_EQ(colorNameAt(22).name, "clScrollBar");
    EXPECT_EQ(colorNameAt(52).name, "clForm");
    EXPECT_EQ(colorNameAt(53).name, "clForeground");
    std::set<std::string> names;
    std::set<Color> values;
    int system = 0;
    int theme = 0;
    for (std::size_t i = 0; i < colorNameCount(); ++i) {
        const ColorName& entry = colorNameAt(i);
        names.insert(std::string(entry.name));
        values.insert(entry.value);
        const auto bits = static_cast<std::uint32_t>(entry.value);
        system += (bits & 0xFF000000u) == 0x80000000u;
        theme += entry.value < 0 && entry.value >= -110;
        EXPECT_EQ(colorToText(entry.value), entry.name);
    }
    EXPECT_EQ(names.size(), 107u);
    EXPECT_EQ(values.size(), 107u);
    EXPECT_EQ(system, 31);
    EXPECT_EQ(theme, 54);
    EXPECT_THROW(colorNameAt(107), std::out_of_range);
}

} // namespace
} // namespace kimbo
