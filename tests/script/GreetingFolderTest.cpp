// The greeting folder's file names and path joining.
#include "GreetingFolder.h"

#include "CaseName.h"

#include <gtest/gtest.h>

#include <set>

namespace kimbo::GreetingFolder {
namespace {

// The expected rows repeat the shipped list by hand, so adding, dropping or moving a file fails
// here until the table is changed too.
TEST(GreetingFolder, ShipsEachSystemsLibrariesThenItsPlayerInCopyOrder)
{
    const std::vector<ShippedFile>& files = shippedFiles();
    struct Row
    {
        System system;
        const char* source;
        const char* target;
    };
    // Source and target differ in one row only: the Windows player is stored as Kimbo.dll and
    // becomes KimboApp.exe in the folder.
    const std::vector<Row> rows = {
        {System::Linux, "libvorbis.so.0", "libvorbis.so.0"},
        {System::Linux, "libvorbisfile.so.3", "libvorbisfile.so.3"},
        {System::Linux, "libogg.so.0", "libogg.so.0"},
        {System::Linux, "libSDL2-2.0.so.0", "libSDL2-2.0.so.0"},
        {System::Linux, "KimboApp", "KimboApp"},
        {System::Windows, "vorbis.dll", "vorbis.dll"},
        {System::Windows, "vorbisfile.dll", "vorbisfile.dll"},
        {System::Windows, "ogg.dll", "ogg.dll"},
        {System::Windows, "SDL2.dll", "SDL2.dll"},
        {System::Windows, "KimboText.dll", "KimboText.dll"},
        {System::Windows, "Kimbo.dll", "KimboApp.exe"},
    };
    // This has to stop the test on a mismatch, because the loop below indexes rows by the position
    // in files.
    ASSERT_EQ(files.size(), rows.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(files[i].system, rows[i].system) << i;
        EXPECT_EQ(files[i].source, rows[i].source);
        EXPECT_EQ(files[i].target, rows[i].target);
        // Each system's player comes last of its files.
        const bool lastOfItsSystem =
            i + 1 == files.size() || files[i + 1].system != files[i].system;
        EXPECT_EQ(files[i].executable, lastOfItsSystem) << files[i].source;
    }
    // Addresses are compared, not contents, so playerProgram must return the list's own element.
    // Index 4 is the fifth Linux row, KimboApp; one more Linux library ahead of it would move it
    // to 5.
    EXPECT_EQ(&playerProgram(System::Linux), &files[4]);
    EXPECT_EQ(&playerProgram(System::Windows), &files.back());
#ifdef _WIN32
    EXPECT_EQ(&playerProgram(), &files.back());
#else
    EXPECT_EQ(&playerProgram(), &files[4]);
#endif
    // One folder holds both: no two files share a name there.
    std::set<std::string> targets;
    // The second part of insert's result is false for a name already in the set, so a duplicate
    // target is reported by name.
    for (const ShippedFile& file : files)
        EXPECT_TRUE(targets.insert(file.target).second) << file.target;
    EXPECT_EQ(ScriptFileName, "kimbo.script");
    EXPECT_EQ(NoSong, "Song...");
}

TEST(GreetingFolder, JoinsWithOneSeparator)
{
#ifdef _WIN32
    EXPECT_EQ(join("C:\\greet", "kimbo.script"), "C:\\greet\\kimbo.script");
    EXPECT_EQ(join("C:\\greet\\", "kimbo.script"), "C:\\greet\\kimbo.script");
    // A slash at the end counts as a separator on Windows too, and it is kept as written.
    EXPECT_EQ(join("C:/greet/", "kimbo.script"), "C:/greet/kimbo.script");
#else
    EXPECT_EQ(join("/home/me/greet", "kimbo.script"), "/home/me/greet/kimbo.script");
    EXPECT_EQ(join("/home/me/greet/", "kimbo.script"), "/home/me/greet/kimbo.script");
    EXPECT_EQ(join("/", "KimboApp"), "/KimboApp");
#endif
    // An empty folder adds no separator; with one, the result on Linux would be /kimbo.script, a
    // file in the root folder.
    EXPECT_EQ(join("", "kimbo.script"), "kimbo.script");
}

struct NamePartCase
{
    const char* name;
    const char* path;
    const char* fileName;
    // googletest finds this overload by argument lookup and shows the path when a case fails,
    // where it would otherwise dump the struct.
    friend void PrintTo(const NamePartCase& c, std::ostream* out) { *out << c.path; }
};

class FileNamePart : public ::testing::TestWithParam<NamePartCase>
{
};

TEST_P(FileNamePart, TakesWhatFollowsTheLastSeparator)
{
    EXPECT_EQ(fileNamePart(GetParam().path), GetParam().fileName);
}

// The cases depend on the system: a colon ends the drive part on Windows, so D:song.ogg gives
// song.ogg, while elsewhere it belongs to the name.
const NamePartCase kNamePartCases[] = {
    {"SlashPath", "/home/me/music/our song.ogg", "our song.ogg"},
    {"BareName", "song.ogg", "song.ogg"},
    {"FolderOnly", "/home/me/", ""},
#ifdef _WIN32
    {"WindowsPath", "D:\\Music\\Caf\xC3\xA9.ogg", "Caf\xC3\xA9.ogg"},
    {"DriveOnly", "D:song.ogg", "song.ogg"},
    {"MixedSeparators", "D:\\a/b\\c.ogg", "c.ogg"},
#else
    // Only '/' separates folders: a recording named after its time keeps its colons, and a
    // backslash is part of the name.
    {"ColonsInTheName", "/home/me/rec 12:30:45.ogg", "rec 12:30:45.ogg"},
    {"BareNameWithColon", "rec 12:30:45.ogg", "rec 12:30:45.ogg"},
    {"BackslashInTheName", "/home/me/AC\\DC.ogg", "AC\\DC.ogg"},
    {"Utf8Name", "/home/me/Caf\xC3\xA9.ogg", "Caf\xC3\xA9.ogg"},
#endif
};

// The name fields become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Paths, FileNamePart, ::testing::ValuesIn(kNamePartCases), CaseName());

} // namespace
} // namespace kimbo::GreetingFolder
