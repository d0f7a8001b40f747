// The writer's bytes: the complete example script, escaping, saving to files and its errors.
#include "ScriptWriter.h"
#include "ScriptDocument.h"
#include "ValueText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sys/stat.h>

namespace kimbo {
namespace {

// Checks the bytes a ScriptDocument turns into, through toBytes and through save, and what is left
// when saving or loading fails. fillExample builds in code the same tree that the example script
// in the test data holds, so building, saving and loading are compared with one reference. Tests
// that touch the disk run as ScriptSave, an alias of the TempFolder fixture, and write only below
// its folder. The error tests take the document's bytes before a failed load and expect the same
// bytes afterwards.
std::string readFile(const std::filesystem::path& path)
{
    // Binary mode keeps CR LF pairs as they are. A file that cannot be opened reads as an empty
    // string, so a missing file shows up as a mismatch and not as an error here.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string examplePath()
{
    // KIMBO_TEST_DATA_DIR has to be a string literal set by the build, as the compiler joins it
    // with the literal after it.
    return KIMBO_TEST_DATA_DIR "/script/example.script";
}

// The example greeting, built with the operations the maker uses.
void fillExample(ScriptDocument& document)
{
    document.setRootName("KimboApp");
    // Needed when the document already holds a tree: without it the new elements would be added
    // behind the old ones.
    document.removeRootChildren();
    ScriptElement& setup = document.root().addChild("setup");
    setup.addText("Font", "Comic Sans MS");
    setup.addInteger("FontSize", 14);
    setup.addBoolean("Bold", true);
    // This colour has no name in the colour table, so its text is the hex form "$000080FF".
    setup.addText("FontColor", colorToText(0x000080FF));
    setup.addInteger("Timer", 2500);
    setup.addText("Song", "our song.ogg");
    setup.addBoolean("Repeat", false);
    ScriptElement& strings = document.root().addChild("strings");
    // The lines cover plain text, characters that need entities, a two-byte UTF-8 letter, an empty
    // value and leading blanks. The blank after \xA9 ends that hex escape.
    const char* lines[] = {"Happy birthday!", "Hugs & kisses <3", "Caf\xC3\xA9 at 8?", "",
                           "  see you soon"};
    // The 5 must match the number of entries in lines; the names run from line0 to line4.
    for (int i = 0; i < 5; ++i)
        strings.addText("line" + integerToText(i), lines[i]);
}

// Gives each test an empty folder of its own below the system's temporary folder and removes it
// with all its content afterwards.
class TempFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The random number keeps runs side by side apart, and the test name shows whose folder it
        // is.
        m_folder = std::filesystem::temp_directory_path()
            / ("kimbo_script_" + std::to_string(std::random_device()()) + "_" + test->name());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    // Runs even when an ASSERT has ended the test early, so nothing is left behind.
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // An empty name gives the folder itself with a trailing separator; the error tests use that as
    // a path that is no regular file.
    std::string path(const char* name) const { return (m_folder / name).string(); }

    std::filesystem::path m_folder;
};

TEST(ScriptWriter, ExampleScriptComesOutByteForByte)
{
    ScriptDocument document;
    fillExample(document);
    EXPECT_EQ(document.toBytes(), readFile(examplePath()));
}

TEST(ScriptWriter, RemovingRootChildrenLeavesNothingOfAnEarlierTree)
{
    ScriptDocument document;
    document.setRootName("Old");
    // A nested element, so that the removal has to take a whole subtree and not just a leaf.
    document.root().addChild("gone").addText("deep", "value");
    fillExample(document);
    EXPECT_EQ(document.toBytes(), readFile(examplePath()));
}

TEST(ScriptWriter, EscapesEveryByteByTheTable)
{
    std::string all;
    // Built byte by byte because the first byte is NUL, which would end a C string.
    for (int byte = 0; byte < 256; ++byte)
        all.push_back(static_cast<char>(byte));
    std::string expected;
    // Below 128 only five characters become entities; control bytes, NUL, CR and LF among them,
    // pass through unchanged.
    for (int byte = 0; byte < 128; ++byte) {
        switch (byte) {
        case '"': expected += "&quot;"; break;
        case '&': expected += "&amp;"; break;
        case '\'': expected += "&apos;"; break;
        case '<': expected += "&lt;"; break;
        case '>': expected += "&gt;"; break;
        default: expected.push_back(static_cast<char>(byte));
        }
    }
    const char* hex = "0123456789ABCDEF";
    // Each high byte is escaped on its own, with no UTF-8 decoding: 233 gives 233 / 16 = 14 and
    // 233 % 16 = 9, hence "&#xE9;".
    for (int byte = 128; byte < 256; ++byte)
        expected += std::string("&#x") + hex[byte / 16] + hex[byte % 16] + ";";

    std::string written;
    ScriptWriter::appendEscaped(written, all);
    EXPECT_EQ(written, expected);
}

TEST(ScriptWriter, LayoutOfTheThreeElementFormsAtEveryDepth)
{
    ScriptDocument document;
    document.setRootName("r");
    ScriptElement& a = document.root().addChild("a");
    // A value of blanks and a tab counts as a value: it is written unchanged and does not collapse
    // to the empty form.
    a.addChild("b").addText("c", " \t ");
    a.addChild("e");
    // Names are escaped like values. The value is plain text that happens to look like an entity,
    // so its "&" is escaped once more.
    document.root().addText("n&m", "&amp;");
    EXPECT_EQ(document.toBytes(),
              std::string(ScriptWriter::Declaration)
                  + "\r\n"
                    "<r>\r\n"
                    "  <a>\r\n"
                    "    <b>\r\n"
                    "      <c> \t </c>\r\n"
                    "    </b>\r\n"
                    "    <e/>\r\n"
                    "  </a>\r\n"
                    "  <n&amp;m>&amp;amp;</n&amp;m>\r\n"
                    "</r>\r\n");
}

TEST(ScriptWriter, RootWithValueOnlyAndEmptyRoot)
{
    ScriptDocument document;
    const std::string declaration = std::string(ScriptWriter::Declaration) + "\r\n";
    // A root with neither name nor content writes no element at all, just the declaration and its
    // line end.
    EXPECT_EQ(document.toBytes(), declaration);
    document.setRootName("KimboApp");
    EXPECT_EQ(document.toBytes(), declaration + "<KimboApp/>\r\n");
    document.root().setValue("x");
    EXPECT_EQ(document.toBytes(), declaration + "<KimboApp>x</KimboApp>\r\n");
}

using ScriptSave = TempFolder;

TEST_F(ScriptSave, ReplacesAnExistingFileAndTwiceGivesTheSameBytes)
{
    const std::string file = path("kimbo.script");
    // The old content is far longer than the example, so a save that did not truncate would leave
    // a tail of x. The temporary stream closes the file at the end of this statement, before save
    // opens it.
    std::ofstream(file, std::ios::binary) << std::string(5000, 'x');
    ScriptDocument document;
    fillExample(document);
    document.save(file);
    const std::string first = readFile(file);
    EXPECT_EQ(first, readFile(examplePath()));
    document.save(file);
    EXPECT_EQ(readFile(file), first);
}

TEST_F(ScriptSave, LoadGivesBackTheExampleValues)
{
    ScriptDocument document;
    document.load(examplePath());
    const ScriptElement& root = document.root();
    EXPECT_EQ(root.name(), "KimboApp");
    const ScriptElement* setup = root.findChild("setup");
    // Ends the test here, before the null pointer would be used below.
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->findChild("Font")->value(), "Comic Sans MS");
    EXPECT_EQ(setup->findChild("FontSize")->asInteger(), 14);
    EXPECT_TRUE(setup->findChild("Bold")->asBoolean());
    EXPECT_EQ(colorFromText(setup->findChild("FontColor")->value()), 0x000080FF);
    EXPECT_EQ(setup->findChild("Timer")->asInteger(), 2500);
    EXPECT_EQ(setup->findChild("Song")->value(), "our song.ogg");
    EXPECT_FALSE(setup->findChild("Repeat")->asBoolean());
    const ScriptElement* strings = root.findChild("strings");
    ASSERT_NE(strings, nullptr);
    // Guards the indexed reads that follow.
    ASSERT_EQ(strings->childCount(), 5u);
    EXPECT_EQ(strings->childAt(0).value(), "Happy birthday!");
    EXPECT_EQ(strings->childAt(1).value(), "Hugs & kisses <3");
    EXPECT_EQ(strings->childAt(2).value(), "Caf\xC3\xA9 at 8?");
    EXPECT_EQ(strings->childAt(3).value(), "");
    EXPECT_EQ(strings->childAt(4).value(), "  see you soon");

    const std::string resaved = path("again.script");
    document.save(resaved);
    EXPECT_EQ(readFile(resaved), readFile(examplePath()));
}

TEST_F(ScriptSave, FileThatCannotBeCreatedIsAnErrorAndWritesNothing)
{
    ScriptDocument document;
    fillExample(document);
    // The first target lies in a folder that does not exist, the second is the folder itself.
    for (const std::string& target : {path("missing/kimbo.script"), path("")}) {
        try {
            document.save(target);
            ADD_FAILURE() << "saved to " << target;
        } catch (const FileCreateError& error) {
            EXPECT_EQ(error.what(), "Unable to create file \"" + target + "\"");
        }
    }
    // A failed save must not create the missing parent folder either.
    EXPECT_FALSE(std::filesystem::exists(m_folder / "missing"));
}

TEST_F(ScriptSave, FileThatCannotBeOpenedIsAnErrorAndKeepsTheDocument)
{
    ScriptDocument document;
    fillExample(document);
    const std::string before = document.toBytes();
    // A FIFO with no writer would block a plain open for ever; it is refused at once.
    const std::string fifo = path("pipe.script");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // An absent file, a folder and a FIFO must all give the same error type, with the path quoted
    // as it was passed.
    for (const std::string& source : {path("absent.script"), path(""), fifo}) {
        try {
            document.load(source);
            ADD_FAILURE() << "loaded " << source;
        } catch (const FileOpenError& error) {
            EXPECT_EQ(error.what(), "Unable to open file \"" + source + "\"");
        }
    }
    EXPECT_EQ(document.toBytes(), before);
}

TEST_F(ScriptSave, ParseErrorKeepsTheDocument)
{
    ScriptDocument document;
    fillExample(document);
    const std::string before = document.toBytes();
    const std::string broken = path("broken.script");
    // The closing tag does not match the open element, so the file opens but fails in the parser.
    std::ofstream(broken, std::ios::binary) << "<a></b>";
    EXPECT_THROW(document.load(broken), ScriptParseError);
    EXPECT_EQ(document.toBytes(), before);
}

} // namespace
} // namespace kimbo
