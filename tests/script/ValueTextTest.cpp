// The text forms of whole numbers, booleans and colours, and the colour-name table.
#include "ValueText.h"

#include "CaseName.h"

#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <limits>
#include <map>
#include <set>

namespace kimbo {
namespace {

// Checks the conversions between text and 64-bit whole numbers, booleans and colours, and the
// table of colour names behind the colour conversions. Most tests are parameterized: a struct
// describes one row, an array holds the rows, and an instantiation runs the test body once for
// each. Whole numbers and booleans never report bad text by an exception here, while a bad colour
// text must throw ConvertError. The colour-name table is checked twice, first by its groups and
// counts and then against a full copy written out below, so a change to the table needs the same
// change here.
constexpr std::int64_t Min64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t Max64 = std::numeric_limits<std::int64_t>::max();

// One text and its expected reading; value counts only when valid is true, and the invalid rows
// just hold 0 there.
struct IntegerCase
{
    const char* name;
    const char* text;
    bool valid;
    std::int64_t value;
    // googletest finds this by argument-dependent lookup and prints the row's name in messages;
    // otherwise it would dump the bytes of the struct.
    friend void PrintTo(const IntegerCase& c, std::ostream* out) { *out << c.name; }
};

class WholeNumberFromText : public ::testing::TestWithParam<IntegerCase>
{
};

TEST_P(WholeNumberFromText, ReadsTheSyntax)
{
    const IntegerCase& c = GetParam();
    // No row expects 12345, so a conversion that reports success without storing a result is
    // caught.
    std::int64_t value = 12345;
    EXPECT_EQ(tryIntegerFromText(c.text, value), c.valid);
    // For invalid text nothing is demanded of the out parameter.
    if (c.valid) {
        EXPECT_EQ(value, c.value);
    }
    // integerFromText gives -1 for invalid text, the same as for a valid "-1"; only
    // tryIntegerFromText tells the two apart.
    EXPECT_EQ(integerFromText(c.text), c.valid ? c.value : -1);
}

// The syntax is leading blanks or tabs, at most one sign, an optional base prefix and then digits
// up to the very end. The sign comes before the prefix: "-$10" is -(1 * 16) = -16, "%101" is 4 + 1
// = 5 and "&17" is 8 + 7 = 15. The limits apply to the signed result in every base, so
// "-$8000000000000000" is the lowest value, while the same digits without the minus are refused
// and do not wrap round to a negative number.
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

// Rows added to the array are picked up here without further change. googletest needs the name
// suffixes to be unique within the suite and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Syntax, WholeNumberFromText, ::testing::ValuesIn(kIntegerCases),
                         CaseName());

TEST(WholeNumberToText, DecimalWithMinusAndNoLeadingZeros)
{
    EXPECT_EQ(integerToText(0), "0");
    EXPECT_EQ(integerToText(2500), "2500");
    EXPECT_EQ(integerToText(-1), "-1");
    EXPECT_EQ(integerToText(Max64), "9223372036854775807");
    // The magnitude of the lowest value does not fit a signed 64-bit integer, so a conversion that
    // simply negated first would overflow.
    EXPECT_EQ(integerToText(Min64), "-9223372036854775808");
    // The casts give the list a single element type, which its deduction needs. A -1 would prove
    // little here, as integerFromText also gives it for invalid text.
    for (std::int64_t value : {Min64, std::int64_t(-150), std::int64_t(0), Max64})
        EXPECT_EQ(integerFromText(integerToText(value)), value);
}

// One text and its reading; false stands both for a zero and for text that is not understood.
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

// A number is true when it is not zero, fractions included: "0.5" is true though its integer part
// is 0, and "0E5" is 0 * 100000 = 0, so false. The number must fill the whole text, which makes
// "1x" and "1e" false. Of the words only "true" counts, in any mix of cases.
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
    // True is written as -1 and not as 1, though both read back as true.
    EXPECT_EQ(booleanToText(true), "-1");
    EXPECT_EQ(booleanToText(false), "0");
}

// One text and its colour, shared by the suite that checks both directions and the one that only
// reads.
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
    // Compared exactly, so the text in a row has to be the writer's own spelling, with the table's
    // capitals and upper-case hex digits.
    EXPECT_EQ(colorToText(GetParam().color), GetParam().text);
    EXPECT_EQ(colorFromText(GetParam().text), GetParam().color);
}

// A colour with a name is written as that name, any other as "$" and eight hex digits. The lowest
// byte is red: 0x000080FF is red 255, green 128, blue 0. Negative values appear as their 32 bits,
// so -200 becomes "$FFFFFF38". System number 25 has no name, which is why 0x80000019 stays in hex.
// The casts are needed because braces do not allow an unsigned constant that large to narrow to
// the signed Color.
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

// Texts that are accepted when reading but are not what the writer produces for the colour.
class ColorFromOtherText : public ::testing::TestWithParam<ColorCase>
{
};

TEST_P(ColorFromOtherText, Reads)
{
    EXPECT_EQ(colorFromText(GetParam().text), GetParam().color);
}

// Names match in any case, and other texts are read as whole numbers: 33023 is 128 * 256 + 255,
// the same as $80FF. Eight hex digits may use all 32 bits, so "$FFFFFFFF" is -1, and "-2147483648"
// has the bits 80000000.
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

INSTANTIATE_TEST_SUITE_P(Texts, ColorFromOtherText, ::testing::ValuesIn(kOtherColorTexts),
                         CaseName());

// The parameters are bare pointers, which is fine for string literals as they live as long as the
// program.
class ColorConvertError : public ::testing::TestWithParam<const char*>
{
};

TEST_P(ColorConvertError, NamesTheText)
{
    // A try block is used because the message is checked as well as the type. An exception of
    // another type is not caught here and fails the test through googletest.
    try {
        colorFromText(GetParam());
        ADD_FAILURE() << "no error";
    } catch (const ConvertError& error) {
        EXPECT_EQ(error.what(), "\"" + std::string(GetParam()) + "\" is an invalid integer");
    }
}

// A name needs its "cl" and tolerates no trailing blank. The numbers lie just outside the range:
// $100000000 needs 33 bits, and 2147483648 is one above the highest decimal, though $80000000 with
// the same value is a legal colour.
INSTANTIATE_TEST_SUITE_P(Texts, ColorConvertError,
                         ::testing::Values("white", "", "clWhite ", "$100000000", "2147483648",
                                           "-2147483649", "12px"));

TEST(ColorNameTable, HoldsTheGroupsWithDistinctNamesAndValues)
{
    // An ASSERT, because the fixed indexes below rely on the count. The groups follow one another:
    // 22 colours at 0 to 21, 31 system colours at 22 to 52 and 54 theme roles at 53 to 106.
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
        // Adds 1 for each match. The top byte tells system colours from theme roles, whose top
        // byte is FF.
        system += (bits & 0xFF000000u) == 0x80000000u;
        // System colours are negative too, but close to -2147483648 and so far below -110.
        theme += entry.value < 0 && entry.value >= -110;
        EXPECT_EQ(colorToText(entry.value), entry.name);
    }
    // Sets drop duplicates, so full sizes prove that no name and no value occurs twice.
    EXPECT_EQ(names.size(), 107u);
    EXPECT_EQ(values.size(), 107u);
    EXPECT_EQ(system, 31);
    EXPECT_EQ(theme, 54);
    // 107 is the first index past the end; it must throw and not read beyond the table.
    EXPECT_THROW(colorNameAt(107), std::out_of_range);
}

// The whole colour-name table, every value written out as its 32 bits: the 22 colours, the 31
// system colours ($80000000 plus their number, 25 unused) and the 54 theme roles (negative).
struct NamedColor
{
    const char* name;
    // Unsigned, so that values from 0x80000000 up can stand in the braces without narrowing; the
    // test casts them to Color.
    std::uint32_t bits;
};

// The theme roles come in four sets spaced 32 apart: clShadow is -12, clNormalShadow -44,
// clDisabledShadow -76 and clActiveShadow -108. The first set has no entries for -11 and -13, the
// places of Background and Highlight in the other sets; the names clBackground and clHighlight
// belong to system colours.
const NamedColor kNamedColors[] = {
    {"clBlack", 0x00000000},
    {"clMaroon", 0x00000080},
    {"clGreen", 0x00008000},
    {"clOlive", 0x00008080},
    {"clNavy", 0x00800000},
    {"clPurple", 0x00800080},
    {"clTeal", 0x00808000},
    {"clGray", 0x00808080},
    {"clSilver", 0x00C0C0C0},
    {"clMedGray", 0x00A4A0A0},
    {"clNone", 0x1FFFFFFF},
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
    {"clDefault", 0x20000000},
    {"clScrollBar", 0x80000000},
    {"clBackground", 0x80000001},
    {"clActiveCaption", 0x80000002},
    {"clInactiveCaption", 0x80000003},
    {"clMenu", 0x80000004},
    {"clWindow", 0x80000005},
    {"clWindowFrame", 0x80000006},
    {"clMenuText", 0x80000007},
    {"clWindowText", 0x80000008},
    {"clCaptionText", 0x80000009},
    {"clActiveBorder", 0x8000000A},
    {"clInactiveBorder", 0x8000000B},
    {"clAppWorkspace", 0x8000000C},
    {"clHighlight", 0x8000000D},
    {"clHighlightText", 0x8000000E},
    {"clBtnFace", 0x8000000F},
    {"clBtnShadow", 0x80000010},
    {"clGrayText", 0x80000011},
    {"clBtnText", 0x80000012},
    {"clInactiveCaptionText", 0x80000013},
    {"clBtnHighlight", 0x80000014},
    {"cl3DDkShadow", 0x80000015},
    {"cl3DLight", 0x80000016},
    {"clInfoText", 0x80000017},
    {"clInfoBk", 0x80000018},
    {"clHotLight", 0x8000001A},
    {"clGradientActiveCaption", 0x8000001B},
    {"clGradientInactiveCaption", 0x8000001C},
    {"clMenuHighlight", 0x8000001D},
    {"clMenuBar", 0x8000001E},
    {"clForm", 0x8000001F},
    {"clForeground", 0xFFFFFFFF},
    {"clButton", 0xFFFFFFFE},
    {"clLight", 0xFFFFFFFD},
    {"clMidlight", 0xFFFFFFFC},
    {"clDark", 0xFFFFFFFB},
    {"clMid", 0xFFFFFFFA},
    {"clText", 0xFFFFFFF9},
    {"clBrightText", 0xFFFFFFF8},
    {"clButtonText", 0xFFFFFFF7},
    {"clBase", 0xFFFFFFF6},
    {"clShadow", 0xFFFFFFF4},
    {"clHighlightedText", 0xFFFFFFF2},
    {"clNormalForeground", 0xFFFFFFDF},
    {"clNormalButton", 0xFFFFFFDE},
    {"clNormalLight", 0xFFFFFFDD},
    {"clNormalMidlight", 0xFFFFFFDC},
    {"clNormalDark", 0xFFFFFFDB},
    {"clNormalMid", 0xFFFFFFDA},
    {"clNormalText", 0xFFFFFFD9},
    {"clNormalBrightText", 0xFFFFFFD8},
    {"clNormalButtonText", 0xFFFFFFD7},
    {"clNormalBase", 0xFFFFFFD6},
    {"clNormalBackground", 0xFFFFFFD5},
    {"clNormalShadow", 0xFFFFFFD4},
    {"clNormalHighlight", 0xFFFFFFD3},
    {"clNormalHighlightedText", 0xFFFFFFD2},
    {"clDisabledForeground", 0xFFFFFFBF},
    {"clDisabledButton", 0xFFFFFFBE},
    {"clDisabledLight", 0xFFFFFFBD},
    {"clDisabledMidlight", 0xFFFFFFBC},
    {"clDisabledDark", 0xFFFFFFBB},
    {"clDisabledMid", 0xFFFFFFBA},
    {"clDisabledText", 0xFFFFFFB9},
    {"clDisabledBrightText", 0xFFFFFFB8},
    {"clDisabledButtonText", 0xFFFFFFB7},
    {"clDisabledBase", 0xFFFFFFB6},
    {"clDisabledBackground", 0xFFFFFFB5},
    {"clDisabledShadow", 0xFFFFFFB4},
    {"clDisabledHighlight", 0xFFFFFFB3},
    {"clDisabledHighlightedText", 0xFFFFFFB2},
    {"clActiveForeground", 0xFFFFFF9F},
    {"clActiveButton", 0xFFFFFF9E},
    {"clActiveLight", 0xFFFFFF9D},
    {"clActiveMidlight", 0xFFFFFF9C},
    {"clActiveDark", 0xFFFFFF9B},
    {"clActiveMid", 0xFFFFFF9A},
    {"clActiveText", 0xFFFFFF99},
    {"clActiveBrightText", 0xFFFFFF98},
    {"clActiveButtonText", 0xFFFFFF97},
    {"clActiveBase", 0xFFFFFF96},
    {"clActiveBackground", 0xFFFFFF95},
    {"clActiveShadow", 0xFFFFFF94},
    {"clActiveHighlight", 0xFFFFFF93},
    {"clActiveHighlightedText", 0xFFFFFF92},
};

TEST(ColorNameTable, EveryNameWritesAndReadsItsValueAndNoOtherNameExists)
{
    ASSERT_EQ(std::size(kNamedColors), 107u);
    std::map<std::string, Color> expected;
    for (const NamedColor& row : kNamedColors) {
        const auto value = static_cast<Color>(row.bits);
        expected.emplace(row.name, value);
        EXPECT_EQ(colorToText(value), row.name);
        EXPECT_EQ(colorFromText(row.name), value) << row.name;
        std::string lower(row.name);
        // The cast to unsigned char is needed because std::tolower is undefined for negative char
        // values.
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(colorFromText(lower), value) << lower;
    }
    // emplace ignores a name that is already there, so a row entered twice would make the map
    // smaller than 107.
    ASSERT_EQ(expected.size(), 107u);

    std::map<std::string, Color> table;
    for (std::size_t i = 0; i < colorNameCount(); ++i)
        table.emplace(std::string(colorNameAt(i).name), colorNameAt(i).value);
    // Comparing whole maps also finds names that are in the table but not in the rows above. A
    // name held twice in the table would be hidden by emplace here; the set sizes in the test
    // before catch that.
    EXPECT_EQ(table, expected);
}

} // namespace
} // namespace kimbo
