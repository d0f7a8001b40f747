// Round trip: whatever the writer is given, the reader gives back; random trees with every byte
// in their values, and the edge cases of message lines.
#include "ScriptDocument.h"
#include "ScriptTreeText.h"

#include "CaseName.h"

#include <gtest/gtest.h>

#include <random>

namespace kimbo {
namespace {

// Builds random trees: names from bytes the writer escapes or writes as they are, values of any
// bytes, only on elements without children.
class RandomTree
{
public:
    // The seed alone decides the tree, so a failing case can be repeated by running the test with
    // the same parameter.
    explicit RandomTree(unsigned seed)
        : m_random(seed)
    {
    }

    // An element gets either children or a value, never both, as the reader rejects text beside
    // child elements. At depthLeft 0 it is a leaf for certain; above that, one in six is a leaf
    // anyway. The recursion goes no deeper than depthLeft.
    void fill(ScriptElement& element, int depthLeft)
    {
        element.setName(name());
        const int children = depthLeft > 0 ? pick(0, 5) : 0;
        if (children == 0) {
            element.setValue(value());
            return;
        }
        for (int i = 0; i < children; ++i)
            fill(element.addChild({}), depthLeft - 1);
    }

private:
    // Both bounds are included, which is why the index picks below subtract 1 from the size.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    std::string name()
    {
        // The first byte comes from a smaller set: a name starting with ! or ? would read as a
        // declaration or an instruction, and one starting with = is refused.
        static const std::string First = "abcXYZ_&\"'\xC3\xA9\x80\xFF";
        static const std::string Rest = First + "0123456789-.:;!?=";
        std::string text(1, First[static_cast<std::size_t>(pick(0, int(First.size()) - 1))]);
        // The starting value is picked once, so a name has 1 to 9 bytes.
        for (int i = pick(0, 8); i > 0; --i)
            text += Rest[static_cast<std::size_t>(pick(0, int(Rest.size()) - 1))];
        return text;
    }

    std::string value()
    {
        std::string text;
        // Kind 0, one value in four, is empty. The others have 1 to 60 pieces, and kind 1 mixes in
        // &amp; where kinds 2 and 3 use &#x41;, which must come back as those six characters and
        // not as A.
        const int kind = pick(0, 3);
        for (int i = kind == 0 ? 0 : pick(1, 60); i > 0; --i) {
            // Mostly any byte; now and then the text of a reference, so that decoding once is
            // put to the test.
            if (pick(0, 9) == 0)
                text += kind == 1 ? "&amp;" : "&#x41;";
            else
                text += static_cast<char>(pick(0, 255));
        }
        return text;
    }

    std::mt19937 m_random;
};

class ScriptRoundTrip : public ::testing::TestWithParam<unsigned>
{
};

TEST_P(ScriptRoundTrip, RandomTreeReadsBackTheSame)
{
    ScriptDocument written;
    // The remainder gives depths 0 to 6; seeds such as 7 and 14 give a root alone, with just a
    // value.
    RandomTree(GetParam()).fill(written.root(), static_cast<int>(GetParam() % 7));
    const std::string bytes = written.toBytes();
    // The cast matters: where char is signed, a byte above 127 is negative and would pass the
    // comparison.
    for (char c : bytes)
        ASSERT_LT(static_cast<unsigned char>(c), 128u);

    ScriptDocument read;
    read.parse(bytes);
    EXPECT_EQ(treeText(read.root()), treeText(written.root()));
    // Writing the tree that was read gives the same bytes again, so saving a loaded document
    // changes nothing.
    EXPECT_EQ(read.toBytes(), bytes);
}

// The upper end is excluded: the seeds are 1 to 200.
INSTANTIATE_TEST_SUITE_P(Seeds, ScriptRoundTrip, ::testing::Range(1u, 201u));

struct LineCase
{
    const char* name;
    std::string line;
    std::string written; // the line's element as it stands in the file, without indentation
    friend void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }
};

class MessageLine : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(MessageLine, IsWrittenAsStatedAndReadBackUnchanged)
{
    ScriptDocument document;
    document.setRootName("KimboApp");
    document.root().addChild("strings").addText("line0", GetParam().line);
    const std::string bytes = document.toBytes();
    // The four blanks are the indentation of an element two levels below the root. The line breaks
    // on both sides show that nothing else stands on its line, so no blanks are added to the
    // value.
    EXPECT_NE(bytes.find("\r\n    " + GetParam().written + "\r\n"), std::string::npos) << bytes;

    ScriptDocument read;
    read.parse(bytes);
    EXPECT_EQ(read.root().findChild("strings")->childAt(0).value(), GetParam().line);
}

using namespace std::string_literals;

// The s suffix keeps the NUL in the last case and the bytes after it; a plain literal would end
// there.
const LineCase kLineCases[] = {
    {"FiveNamedReferences", "\"&'<>", "<line0>&quot;&amp;&apos;&lt;&gt;</line0>"},
    {"BeyondAscii", "Caf\xC3\xA9 \xE2\x82\xAC",
     "<line0>Caf&#xC3;&#xA9; &#xE2;&#x82;&#xAC;</line0>"},
    {"ReferenceText", "&amp;", "<line0>&amp;amp;</line0>"},
    {"LessThanText", "&lt;", "<line0>&amp;lt;</line0>"},
    {"Empty", "", "<line0/>"},
    {"BlanksAround", "  see you  ", "<line0>  see you  </line0>"},
    {"BlanksOnly", "   ", "<line0>   </line0>"},
    {"Tab", "a\tb", "<line0>a\tb</line0>"},
    {"LineBreaksAndControlBytes", "a\r\nb\x01\0c"s, "<line0>a\r\nb\x01\0c</line0>"s},
};

INSTANTIATE_TEST_SUITE_P(Lines, MessageLine, ::testing::ValuesIn(kLineCases), CaseName());

TEST(ScriptRoundTrip, DeepTreeWrittenAndReadWithoutRecursion)
{
    constexpr int Depth = 5000;
    ScriptDocument written;
    written.setRootName("a");
    ScriptElement* element = &written.root();
    // Each new element becomes the parent of the next. The loop starts at 1 because the root
    // already counts as a level.
    for (int i = 1; i < Depth; ++i)
        element = &element->addChild("b");
    element->setValue("bottom");

    ScriptDocument read;
    read.parse(written.toBytes());
    element = &read.root();
    int depth = 1;
    while (element->childCount() == 1) {
        element = &element->childAt(0);
        ++depth;
    }
    EXPECT_EQ(depth, Depth);
    EXPECT_EQ(element->value(), "bottom");
}

TEST(ScriptRoundTrip, HugeValueReadsBack)
{
    // The seed is fixed and the generator's output is set by the C++ standard, so every run tests
    // the same bytes.
    std::mt19937 random(7);
    std::string value(8'000'000, '\0');
    for (char& c : value)
        c = static_cast<char>(random());
    ScriptDocument written;
    written.setRootName("KimboApp");
    written.root().addChild("strings").addText("line0", value);

    ScriptDocument read;
    // About half the bytes are above 127 and are written as references of six characters such as
    // &#xC3;, so the text to read is well over 20 million bytes long.
    read.parse(written.toBytes());
    ASSERT_EQ(read.root().childCount(), 1u);
    ASSERT_EQ(read.root().childAt(0).childCount(), 1u);
    // Compared inside EXPECT_TRUE so that a failure does not print both values of 8 million bytes.
    EXPECT_TRUE(read.root().childAt(0).childAt(0).value() == value);
}

} // namespace
} // namespace kimbo
