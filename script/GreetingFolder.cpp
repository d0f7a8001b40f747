// The greeting folder's file names on this platform, and joining and splitting of paths.
#include "GreetingFolder.h"

#include <algorithm>

namespace kimbo::GreetingFolder {

namespace {

#ifdef _WIN32
constexpr char Separator = '\\';
bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}
#else
constexpr char Separator = '/';
bool isSeparator(char c)
{
    return c == '/';
}
#endif

} // namespace

const std::vector<ShippedFile>& shippedFiles()
{
    // For each system the libraries first, then the player program. On Linux these are the
    // files the player loads by their sonames that a stock desktop may lack; the run path
    // $ORIGIN of the player and of each library finds them beside it. On Windows the system
    // looks for a program's libraries in the program's folder first; the player is stored
    // beside the maker as Kimbo.dll. The build reads this table too (to lay the files beside the
    // maker, install and package them): keep one entry per line in this form.
    static const std::vector<ShippedFile> files{
        {System::Linux, "libvorbis.so.0", "libvorbis.so.0", false},
        {System::Linux, "libvorbisfile.so.3", "libvorbisfile.so.3", false},
        {System::Linux, "libogg.so.0", "libogg.so.0", false},
        {System::Linux, "libSDL2-2.0.so.0", "libSDL2-2.0.so.0", false},
        {System::Linux, "KimboApp", "KimboApp", true},
        {System::Windows, "vorbis.dll", "vorbis.dll", false},
        {System::Windows, "vorbisfile.dll", "vorbisfile.dll", false},
        {System::Windows, "ogg.dll", "ogg.dll", false},
        {System::Windows, "SDL2.dll", "SDL2.dll", false},
        {System::Windows, "KimboText.dll", "KimboText.dll", false},
        {System::Windows, "Kimbo.dll", "KimboApp.exe", true},
    };
    return files;
}

const ShippedFile& playerProgram(System system)
{
    const std::vector<ShippedFile>& files = shippedFiles();
    return *std::find_if(files.begin(), files.end(), [system](const ShippedFile& file) {
        return file.system == system && file.executable;
    });
}

const ShippedFile& playerProgram()
{
#ifdef _WIN32
    return playerProgram(System::Windows);
#else
    return playerProgram(System::Linux);
#endif
}

std::filesystem::path fileSystemPath(std::string_view utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8Text(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string join(std::string_view folder, std::string_view name)
{
    std::string path(folder);
    if (!path.empty() && !isSeparator(path.back()))
        path.push_back(Separator);
    path.append(name);
    return path;
}

std::string fileNamePart(std::string_view path)
{
#ifdef _WIN32
    // Windows separates folders with either slash, and a drive's colon ends its name too.
    const std::size_t last = path.find_last_of("/\\:");
#else
    // Only '/' separates folders here: ':' and '\\' are ordinary characters of a file name.
    const std::size_t last = path.find_last_of('/');
#endif
    return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

} // namespace kimbo::GreetingFolder
