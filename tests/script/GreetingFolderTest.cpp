// The greeting folder's file names and path joining.
#include "GreetingFolder.h"

#include "CaseName.h"

#include <gtest/gtest.h>

namespace kimbo::GreetingFolder {
namespace {

TEST(GreetingFolder, ShipsTheLibrariesThenThePlayerInCopyOrder)
{
    const std::vector<ShippedFile>& files = shippedFiles();
#ifdef _WIN32
    const std::vector<std::string> sources = {"vorbis.dll", "vorbisfile.dll", "ogg.dll", "Kimbo.dll"};
    const std::vector<std::string> targets = {"vorbis.dll", "vorbisfile.dll", "ogg.dll",
                                              "KimboApp.exe"};
#else
    const std::vector<std::string> sources = {"libvorbis.so.0", "libvorbisfile.so.3",
                                              "libogg.so.0", "libSDL2-2.0.so.0",
                                              "libSDL2_ttf-2.0.so.0", "KimboApp"};
    const std::vector<std::string>& targets = sources;
#endif
    ASSERT_EQ(files.size(), sources.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(files[i].source, sources[i]);
        EXPECT_EQ(files[i].target, targets[i]);
        EXPECT_EQ(files[i].executable, i + 1 == files.size());
    }
    EXPECT_EQ(&playerProgram(), &files.back());
    EXPECT_EQ(ScriptFileName, "kimbo.script");
    EXPECT_EQ(NoSong, "Song...");
}

TEST(GreetingFolder, JoinsWithOneSeparator)
{
#ifdef _WIN32
    EXPECT_EQ(join("C:\\greet", "kimbo.script"), "C:\\greet\\kimbo.script");
    EXPECT_EQ(join("C:\\greet\\", "kimbo.script"), "C:\\greet\\kimbo.script");
    EXPECT_EQ(join("C:/greet/", "kimbo.script"), "C:/greet/kimbo.script");
#else
    EXPECT_EQ(join("/home/me/greet", "kimbo.script"), "/home/me/greet/kimbo.script");
    EXPECT_EQ(join("/home/me/greet/", "kimbo.script"), "/home/me/greet/kimbo.script");
    EXPECT_EQ(join("/", "KimboApp"), "/KimboApp");
#endif
    EXPECT_EQ(join("", "kimbo.script"), "kimbo.script");
}

struct NamePartCase
{
    const char* name;
    const char* path;
    const char* fileName;
    friend void PrintTo(const NamePartCase& c, std::ostream* out) { *out << c.path; }
};

class FileNamePart : public ::testing::TestWithParam<NamePartCase>
{
};

TEST_P(FileNamePart, TakesWhatFollowsTheLastSeparator)
{
    EXPECT_EQ(fileNamePart(GetParam().path), GetParam().fileName);
}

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

INSTANTIATE_TEST_SUITE_P(Paths, FileNamePart, ::testing::ValuesIn(kNamePartCases), CaseName());

} // namespace
} // namespace kimbo::GreetingFolder
