// The reader: its reading rules, every error message with its cause, lookups by name, and inputs
// that must end in a document or an error (deep nesting, truncation).
#include "ScriptReader.h"
#include "ScriptDocument.h"
#include "ScriptTreeText.h"

#include "CaseName.h"

#include <gtest/gtest.h>

namespace kimbo {
namespace {

// Gives the tree as one line that can be compared: name="value" for an element without children,
// name[child,child] for one with them, and bytes such as a tab or those above 127 as \xNN.
std::string treeOf(std::string_view bytes)
{
    ScriptDocument document;
    document.parse(bytes);
    return treeText(document.root());
}

// One document and the tree it reads as.
struct ReadCase
{
    const char* name;
    // A std::string and not a plain pointer, because a case may hold a NUL byte, at which a C
    // string would end.
    std::string bytes;
    const char* tree;
    friend void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }
};

class ScriptReading : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(ScriptReading, GivesTheTree)
{
    EXPECT_EQ(treeOf(GetParam().bytes), GetParam().tree);
}

using namespace std::string_literals;

// Numeric references are decoded from 1 to 255 only, one byte each, so &#0; and &#256; stay as
// text. Decoding is a single pass: &amp;lt; gives &lt; and not a less-than sign. In &&lt; the
// first ampersand starts no reference and is kept, while the second does, which gives &<.
const ReadCase kReadCases[] = {
    {"EmptyFileGivesNamelessRoot", "", "=\"\""},
    {"WhitespaceOnlyGivesNamelessRoot", " \r\n\t", "=\"\""},
    {"PrologWithoutElementGivesNamelessRoot", "<?xml version=\"1.0\"?>\r\n<!-- x -->", "=\"\""},
    {"ByteOrderMarkNulAndWhitespaceBeforeRoot", "\xEF\xBB\xBF\xFE\xFF \t\r\n\0<a>v</a>"s,
     "a=\"v\""},
    {"PrologConstructsInAnyOrder",
     "<!-- one --><?xml version=\"1.0\" encoding='utf-8'?>\n<!DOCTYPE a [<!ELEMENT a ANY>]>"
     "<?xml-stylesheet href=\"s.xsl\"?><!----><?xml version=\"1.0\"?><a>v</a>",
     "a=\"v\""},
    {"NoDeclaration", "<KimboApp><setup/></KimboApp>", "KimboApp[setup=\"\"]"},
    {"RootOfAnotherName", "<Other><x>1</x></Other>", "Other[x=\"1\"]"},
    {"EndTagInAnotherCase", "<Setup><FontSize>14</FONTSIZE></setup>", "Setup[FontSize=\"14\"]"},
    {"ValueKeepsItsWhitespace", "<a> \t x \r\n</a>", "a=\" \\x09 x \\x0D\\x0A\""},
    {"BlanksOnlyValue", "<a>   </a>", "a=\"   \""},
    {"EmptyForms", "<r><a></a><b/><c /></r>", "r[a=\"\",b=\"\",c=\"\"]"},
    {"WhitespaceBetweenChildrenIgnored", "<r>\r\n  <b>1</b>\r\n\t<c/>  \r\n</r>",
     "r[b=\"1\",c=\"\"]"},
    {"NamedReferencesInAnyCase", "<a>&AMP;&Lt;&gt;&apos;&QUOT;</a>", "a=\"&<>'\"\""},
    {"NumericReferencesToOneByte", "<a>&#65;&#x41;&#X4a;&#xc3;&#xA9;&#255;&#009;</a>",
     "a=\"AAJ\\xC3\\xA9\\xFF\\x09\""},
    {"ReferencesDecodedOnce", "<a>&amp;lt;&amp;amp;&amp;#65;</a>", "a=\"&lt;&amp;&#65;\""},
    {"OtherAmpersandsKept", "<a>&nbsp; & &#0; &#256; &#x41 &#; &#xG; &amp &&lt;</a>",
     "a=\"&nbsp; & &#0; &#256; &#x41 &#; &#xG; &amp &<\""},
    {"BytesAbove127KeptAsTheyAre", "<a>Caf\xC3\xA9</a>", "a=\"Caf\\xC3\\xA9\""},
    {"NothingAfterTheRootIsRead", "<a>v</a><b>not read< & \xFF", "a=\"v\""},
    {"AttributesPassedOver", "<a x=\"1\" y = '2'><b z=\"&<>\"/></a>", "a[b=\"\"]"},
    {"CDataTakenAsItIs", "<a>x<![CDATA[<&amp;>]]>y</a>", "a=\"x<&amp;>y\""},
    {"CommentsAndInstructionsInsideElements", "<a>x<!-- c -->y<?pi z?></a>", "a=\"xy\""},
    {"CommentsBetweenChildren", "<a><!-- c --><b/><!-- d --></a>", "a[b=\"\"]"},
    {"NameReferencesDecoded", "<n&amp;m>1</N&AMP;M>", "n&m=\"1\""},
};

INSTANTIATE_TEST_SUITE_P(Rules, ScriptReading, ::testing::ValuesIn(kReadCases), CaseName());

// One malformed document, the message it raises and the offset where reading stops.
struct ErrorCase
{
    const char* name;
    std::string bytes;
    std::string message;
    // Counted in bytes from 0, and it points at what was not accepted. In <a><b></c></a> the wrong
    // end tag starts at 6 but its name at 8, so 8 is expected. When the data runs out, it equals
    // the length of the document.
    std::size_t offset;
    friend void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }
};

class ScriptReadError : public ::testing::TestWithParam<ErrorCase>
{
};

// Besides the message and the offset, each case checks that a failed parse leaves the document's
// root name as it was.
TEST_P(ScriptReadError, RaisesTheMessage)
{
    const ErrorCase& c = GetParam();
    ScriptDocument document;
    // A name that no case contains, so finding it afterwards shows that the failed parse did not
    // replace it.
    document.setRootName("kept");
    try {
        document.parse(c.bytes);
        // Without this, a document that is wrongly accepted would skip the catch block and its
        // checks.
        ADD_FAILURE() << "no error";
    } catch (const ScriptParseError& error) {
        // The expected message is a std::string, so the texts are compared; two plain C strings
        // would be compared by address.
        EXPECT_EQ(error.what(), c.message);
        EXPECT_EQ(error.offset(), c.offset);
    }
    EXPECT_EQ(document.root().name(), "kept");
}

// Must stay above kErrorCases, whose rows copy it: objects in one source file are initialised in
// the order of their definitions, and a row built earlier would copy a string not yet constructed.
const std::string kTruncated(ScriptReader::TruncatedElement);

// The rows go by the place of the fault, since the same text can fail differently: an unknown
// declaration before the root is unexpected prolog text, but inside an element it is taken for a
// malformed comment. Messages are compared to the letter, including the two blanks before "found"
// in AttributeValueNotQuoted.
const ErrorCase kErrorCases[] = {
    {"TextBeforeRoot", "hello<a/>", "Invalid Document: Unexpected text in file prolog", 0},
    {"UnknownDeclarationBeforeRoot", "<!ELEMENT a ANY><a/>",
     "Invalid Document: Unexpected text in file prolog", 0},
    {"TextAfterChildElement", "<a><b/>text</a>",
     "Invalid XML Element: Expected beginning of tag but \"t\" found", 7},
    {"TextBeforeChildElement", "<a> x<b/></a>",
     "Invalid XML Element: Expected beginning of tag but \"x\" found", 4},
    {"BlankInsteadOfRootName", "< a/>", "Invalid XML Element: malformed tag found (no valid name)",
     1},
    {"BlankInsteadOfChildName", "<a>< b/></a>",
     "Invalid XML Element: malformed tag found (no valid name)", 4},
    {"SlashNotFollowedByGreaterThan", "<a/ >",
     "Invalid XML Element: Expected end of tag but \" \" found", 3},
    {"EndTagNotClosed", "<a></a b>", "Invalid XML Element: Expected end of tag but \"b\" found", 7},
    {"EndTagOfAnotherName", "<a><b></c></a>",
     "Invalid XML Element: Erroneous end of tag, expecting </b> but </c> found", 8},
    {"AttributeWithoutValue", "<a b>",
     "Invalid XML Element: Unexpected character in property declaration (\">\" found)", 4},
    {"AttributeWithoutName", "<a =\"1\"/>",
     "Invalid XML Element: Unexpected character in property declaration (\"=\" found)", 3},
    {"AttributeValueNotQuoted", "<a b=1/>",
     "Invalid XML Element: Unexpected character in property declaration. Expecting \" or ' "
     "but \"1\"  found",
     5},
    {"CommentWithOneDash", "<!-x--><a/>", "Invalid Comment: expected \"<!--\" but found \"<!-x\"",
     0},
    {"UnknownDeclarationInsideElement", "<a><!DOC></a>",
     "Invalid Comment: expected \"<!--\" but found \"<!DO\"", 3},
    {"TwoHyphensInComment", "<!-- a -- b --><a/>",
     "Invalid Comment: \"--\" not allowed inside comments", 7},
    {"FileEndsInComment", "<a><!-- a -", "Invalid Comment: Unexpected end of data", 11},
    {"MalformedCData", "<a><![CDAT x]]></a>",
     "Invalid CDATA: expected \"<![CDATA[\" but found \"<![CDAT x\"", 3},
    {"FileEndsInCData", "<a><![CDATA[x]]", "Invalid CDATA: Unexpected end of data", 15},
    {"DeclarationNotClosed", "<?xml version=\"1.0\" ?x><a/>",
     "Invalid Header: expected \"?>\" but found \"?x\"", 20},
    {"DeclarationAttributeWithoutEquals", "<?xml version 1.0?><a/>",
     "Invalid Header: expected \"=\" but found \"1\"", 14},
    {"DeclarationValueNotQuoted", "<?xml version=1.0?><a/>",
     "Invalid Header: expected \"\"\" but found \"1\"", 14},
    {"FileEndsInDeclaration", "<?xml version=\"1.0\"",
     "Invalid Header: expected \"?>\" but found \"\"", 19},
    {"MalformedStylesheet", "<?xsl-stylesheet href=\"a\"?><a/>",
     "Invalid Stylesheet: expected \"<?xml-stylesheet \" but found \"<?xsl-stylesheet \"", 0},
    {"FileEndsInStylesheet", "<?xml-stylesheet href=\"a\"",
     "Invalid Stylesheet: Unexpected end of data", 25},
    {"FileEndsInValue", "<a><b>x", kTruncated, 7},
    {"FileEndsInStartTag", "<a><b", kTruncated, 5},
    {"FileEndsBeforeRootEndTag", "<a><b/>\r\n", kTruncated, 9},
    {"FileEndsInDocumentType", "<!DOCTYPE a [ <!ELEMENT a ANY>",
     std::string(ScriptReader::TruncatedDocument), 30},
};

INSTANTIATE_TEST_SUITE_P(Messages, ScriptReadError, ::testing::ValuesIn(kErrorCases), CaseName());

TEST(ScriptLookup, ChildByNameIgnoresCaseTakesTheFirstAndCreatesNothing)
{
    ScriptDocument document;
    document.parse("<KimboApp><SETUP><fontsize>10</fontsize><FontSize>20</FontSize></SETUP>"
                   "</KimboApp>");
    const ScriptElement* setup = document.root().findChild("setup");
    ASSERT_NE(setup, nullptr);
    ASSERT_NE(setup->findChild("FontSize"), nullptr);
    // The first match wins even over a later one whose case fits exactly: fontsize with 10 is
    // taken, not FontSize with 20.
    EXPECT_EQ(setup->findChild("FontSize")->asInteger(), 10);
    EXPECT_EQ(setup->findChild("Timer"), nullptr);
    EXPECT_EQ(document.root().findChild("strings"), nullptr);
    // The counts are taken after the failed lookups, so an element created by looking for Timer or
    // strings would show up here.
    EXPECT_EQ(document.root().childCount(), 1u);
    EXPECT_EQ(setup->childCount(), 2u);
}

// Parsing no bytes is not an error: the document still has a root, only without a name or
// children. Code that looks up setup or strings must therefore expect null even after a parse that
// succeeded.
TEST(ScriptLookup, EmptyFileFindsNeitherSetupNorStrings)
{
    ScriptDocument document;
    document.parse("");
    EXPECT_EQ(document.root().name(), "");
    EXPECT_EQ(document.root().childCount(), 0u);
    EXPECT_EQ(document.root().findChild("setup"), nullptr);
    EXPECT_EQ(document.root().findChild("strings"), nullptr);
}

// A reader or a destructor that called itself for each level would exhaust the stack at this
// depth, so the test would crash instead of failing a check.
TEST(ScriptDeepNesting, AMillionLevelsReadAndFreeWithoutRecursion)
{
    constexpr std::size_t Depth = 1'000'000;
    std::string bytes;
    // Each level takes 7 bytes, 3 for its start tag and 4 for its end tag; the extra 8 leave room
    // for the four bytes of the text.
    bytes.reserve(Depth * 7 + 8);
    for (std::size_t i = 0; i < Depth; ++i)
        bytes += "<a>";
    bytes += "deep";
    for (std::size_t i = 0; i < Depth; ++i)
        bytes += "</a>";

    ScriptDocument document;
    document.parse(bytes);
    const ScriptElement* element = &document.root();
    // The root is itself the first level, so counting starts at 1 and the innermost element brings
    // it to Depth.
    std::size_t depth = 1;
    // The walk is a loop for the same reason: a recursive one would need a million stack frames of
    // its own.
    while (element->childCount() == 1) {
        element = &element->childAt(0);
        ++depth;
    }
    EXPECT_EQ(depth, Depth);
    EXPECT_EQ(element->value(), "deep");

    // The same document cut short: an error, and the partly read tree is freed.
    bytes.resize(Depth * 3 + 4 + 10 * 4);
    // The bytes left are 3,000,000 of start tags, 4 of text and 40 of end tags, 3,000,044 in all.
    // Ten levels are closed and 999,990 are still open when the data ends.
    try {
        document.parse(bytes);
        ADD_FAILURE() << "no error";
    } catch (const ScriptParseError& error) {
        EXPECT_EQ(error.what(), kTruncated);
        // The cut falls exactly after an end tag, so reading gets through all the bytes before it
        // finds that elements are missing their ends.
        EXPECT_EQ(error.offset(), bytes.size());
    }
    document.removeRootChildren(); // frees the million levels
    EXPECT_EQ(document.root().childCount(), 0u);
}

} // namespace
} // namespace kimbo
