// The files of a greeting folder, and where the maker takes them from, in one place.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kimbo::GreetingFolder {

// The script's file name, in the greeting folder beside the player.
inline constexpr std::string_view ScriptFileName = "kimbo.script";
// The song name written when no song was chosen.
inline constexpr std::string_view NoSong = "Song...";

// The fonts the greeting carries beside the player, in the order the player tries them: the
// chosen font cut down to the lines' characters, then the faces that draw the characters it
// lacks. The maker writes as many as the lines need and removes the others of these names.
inline constexpr std::array<std::string_view, 8> CarriedFontNames{
    "kimbo-font.ttf",   "kimbo-font-2.ttf", "kimbo-font-3.ttf", "kimbo-font-4.ttf",
    "kimbo-font-5.ttf", "kimbo-font-6.ttf", "kimbo-font-7.ttf", "kimbo-font-8.ttf"};

// The systems a greeting plays on; the folder carries a player for each.
enum class System
{
    Linux,
    Windows,
};

// One file the maker copies from beside itself into the greeting folder.
struct ShippedFile
{
    System system; // the system whose player loads or is the file
    std::string source; // the file's name beside the maker
    std::string target; // its name in the greeting folder
    bool executable; // the player program, started by the friend
};

// Every system's files, in the order the maker copies them: for each system the libraries its
// player loads (the three codec libraries, SDL2 and on Windows the text engine), then its player
// program. The names of the systems do not collide: one folder plays on either. The table is
// script/greeting-files.txt, which the build also reads.
const std::vector<ShippedFile>& shippedFiles();
// The player program of `system`: its name beside the maker and in the greeting folder.
const ShippedFile& playerProgram(System system);
// The player program of the system this is built for.
const ShippedFile& playerProgram();

// A path held as UTF-8 text, as the greeting's names are, for the file system (on Windows its
// wide characters), and a file system's path back as UTF-8 text.
std::filesystem::path fileSystemPath(std::string_view utf8);
std::string utf8Text(const std::filesystem::path& path);

// `folder` and `name` joined with the platform's separator; a folder ending in a separator
// joins without doubling it, and an empty folder gives `name` alone.
std::string join(std::string_view folder, std::string_view name);
// Everything after the last folder separator (the whole text when it has none): '/' on Linux;
// '\\', '/' or a drive's ':' on Windows.
std::string fileNamePart(std::string_view path);

} // namespace kimbo::GreetingFolder
