// The maker's file writing on Windows (AtomicFileWriter on WindowsStagingFolder), run by Wine in a
// prefix of the suite's own: a file replaced whole under a name beyond ASCII, a copy of another
// file of the same drive made and one onto itself refused, and a failed write that leaves the
// old file whole with nothing of its own beside it.
#include "ChildProcess.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>

using namespace kimbo::test;

namespace {

namespace fs = std::filesystem;

// Wine's first start in a new prefix lays out a whole Windows folder tree. A hang guard.
constexpr int WineStartMs = 240000;

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeAll(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

struct Outcome
{
    int exitCode = -1;
    std::string output;
};

class WineFileWriter : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        prefix = std::make_unique<TemporaryFolder>();
        ChildProcess boot({KIMBO_WINE, "wineboot", "--init"}, prefix->path(), environment());
        ASSERT_TRUE(boot.waitForExit(WineStartMs)) << boot.describe();
        ASSERT_TRUE(fs::is_directory(fs::path(prefix->path()) / "drive_c/windows"))
            << boot.describe();
    }

    static void TearDownTestSuite()
    {
        ChildProcess stop({KIMBO_WINESERVER, "--kill"}, prefix->path(), environment());
        stop.waitForExit(30000);
        prefix.reset();
    }

    // Wine's environment: the suite's prefix, no debug output, no display (the program has no
    // window), no offer to install .NET or a browser engine.
    static std::vector<std::string> environment()
    {
        return {"WINEPREFIX=" + prefix->path(), "WINEDEBUG=-all", "DISPLAY",
                "WINEDLLOVERRIDES=mscoree,mshtml=;winemenubuilder.exe=d"};
    }

    // The program run with `arguments` to its end (its lines end in CR LF, as Windows prints).
    static Outcome run(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> command{KIMBO_WINE, KIMBO_FILE_WRITER_WINE};
        command.insert(command.end(), arguments.begin(), arguments.end());
        ChildProcess program(command, prefix->path(), environment());
        EXPECT_TRUE(program.waitForExit(WineStartMs)) << program.describe();
        return {program.exitCode(), program.standardOutput()};
    }

    // A path as Windows names it: Wine's drive Z: is this machine's root.
    static std::string onZ(const fs::path& path) { return "Z:" + path.string(); }

    // The greeting's folder, by a name beyond ASCII: Windows holds it in wide characters.
    fs::path folder() const { return fs::path(greeting.path()) / "Grüße für Anna 日本"; }

    void SetUp() override { fs::create_directory(folder()); }

    static inline std::unique_ptr<TemporaryFolder> prefix;
    TemporaryFolder greeting;
};

TEST_F(WineFileWriter, ReplacesTheFileUnderItsNameBeyondAsciiWhole)
{
    const std::string name = "Lied für Anna ♪.ogg";
    writeAll(folder() / name, "the old song, longer than the new one");

    const Outcome written = run({"write", onZ(folder()), name, "neu ♪"});

    ASSERT_EQ(written.exitCode, 0) << written.output;
    EXPECT_EQ(written.output, "written\r\n");
    EXPECT_EQ(readAll(folder() / name), "neu ♪");
    EXPECT_EQ(namesIn(folder()), std::set<std::string>{name});
}

// Two files of one drive are two files: the copy is made, as a song picked from beside the
// greeting must be (the C library's device and inode numbers on Windows would call them one).
TEST_F(WineFileWriter, CopiesAnotherFileOfTheSameDrive)
{
    writeAll(folder() / "song.ogg", "the greeting's earlier song");
    writeAll(folder() / "picked.ogg", "the song picked this time!!");

    const Outcome copied = run({"copy", onZ(folder() / "picked.ogg"), onZ(folder()), "song.ogg"});

    ASSERT_EQ(copied.exitCode, 0) << copied.output;
    EXPECT_EQ(copied.output, "copied\r\n");
    EXPECT_EQ(readAll(folder() / "song.ogg"), "the song picked this time!!");
    EXPECT_EQ(readAll(folder() / "picked.ogg"), "the song picked this time!!");
    EXPECT_EQ(namesIn(folder()), (std::set<std::string>{"picked.ogg", "song.ogg"}));
}

TEST_F(WineFileWriter, RefusesToCopyAFileOntoItself)
{
    writeAll(folder() / "song.ogg", "the song");

    // The same file by another spelling of its path, as a user's pick may be.
    const Outcome copied =
        run({"copy", onZ(folder() / "." / "song.ogg"), onZ(folder()), "song.ogg"});

    ASSERT_EQ(copied.exitCode, 0) << copied.output;
    EXPECT_EQ(copied.output, "same file\r\n");
    EXPECT_EQ(readAll(folder() / "song.ogg"), "the song");
    EXPECT_EQ(namesIn(folder()), std::set<std::string>{"song.ogg"});
}

// A write that fails at one of its steps: the name keeps what it held and the folder holds nothing
// more than before.
struct Failure
{
    const char* name;
    // The program's arguments, given the folder (as Windows names it) and the target's name.
    std::vector<std::string> (*arguments)(const std::string& folder, const std::string& target);
    const char* reason; // in the message, after the file's path
};

const Failure Failures[] = {
    // The old file open in a program that lets no one rename it (a player playing the song):
    // the new file is written whole, then cannot take the name.
    {"TargetHeldOpen",
     [](const std::string& folder, const std::string& target) {
         return std::vector<std::string>{"locked", folder, target, "the new song"};
     },
     "Access denied"},
    // The song picked is gone by the time it is copied.
    {"SourceMissing",
     [](const std::string& folder, const std::string& target) {
         return std::vector<std::string>{"copy", folder + "/gone.ogg", folder, target};
     },
     "cannot read"},
};

void PrintTo(const Failure& failure, std::ostream* out)
{
    *out << failure.name;
}

class WineFileWriterFailure : public WineFileWriter, public ::testing::WithParamInterface<Failure>
{
};

TEST_P(WineFileWriterFailure, LeavesTheOldFileWholeAndNoNewFileBehind)
{
    const std::string name = "Lied für Anna.ogg";
    writeAll(folder() / name, "the old song");

    const Outcome failed = run(GetParam().arguments(onZ(folder()), name));

    EXPECT_EQ(failed.exitCode, 2) << failed.output;
    EXPECT_NE(failed.output.find("Unable to create file \"" + onZ(folder()) + "\\" + name + "\": "),
              std::string::npos)
        << failed.output;
    EXPECT_NE(failed.output.find(GetParam().reason), std::string::npos) << failed.output;
    EXPECT_EQ(readAll(folder() / name), "the old song");
    EXPECT_EQ(namesIn(folder()), std::set<std::string>{name});
}

INSTANTIATE_TEST_SUITE_P(Steps, WineFileWriterFailure, ::testing::ValuesIn(Failures),
                         [](const auto& info) { return std::string(info.param.name); });

// A folder under the name, which no file can replace, is told once the new file is written, and
// the new file goes.
TEST_F(WineFileWriter, RefusesToReplaceAFolderAndRemovesItsNewFile)
{
    fs::create_directory(folder() / "song.ogg");
    writeAll(folder() / "song.ogg" / "inside.txt", "kept");

    const Outcome failed = run({"write", onZ(folder()), "song.ogg", "the new song"});

    EXPECT_EQ(failed.exitCode, 2) << failed.output;
    EXPECT_NE(failed.output.find("Unable to create file"), std::string::npos) << failed.output;
    EXPECT_EQ(readAll(folder() / "song.ogg" / "inside.txt"), "kept");
    EXPECT_EQ(namesIn(folder()), std::set<std::string>{"song.ogg"});
}

} // namespace
