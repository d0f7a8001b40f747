// The greeting folder's file names on this platform, and joining and splitting of paths.
#include "GreetingFolder.h"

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
    // The libraries first, then the player program. On Linux
    // these are the files the player loads by their sonames that a stock desktop may lack; the
    // run path $ORIGIN of the player and of each library finds them beside it. The build reads
    // this table too (to lay the files beside the maker, install and package them): keep one
    // entry per line in this form.
    static const std::vector<ShippedFile> files {
#ifdef _WIN32
        {"vorbis.dll", "vorbis.dll", false},
        {"vorbisfile.dll", "vorbisfile.dll", false},
        {"ogg.dll", "ogg.dll", false},
        {"Kimbo.dll", "KimboApp.exe", true},
#else
        {"libvorbis.so.0", "libvorbis.so.0", false},
        {"libvorbisfile.so.3", "libvorbisfile.so.3", false},
        {"libogg.so.0", "libogg.so.0", false},
        {"libSDL2-2.0.so.0", "libSDL2-2.0.so.0", false},
        {"libSDL2_ttf-2.0.so.0", "libSDL2_ttf-2.0.so.0", false},
        {"KimboApp", "KimboApp", true},
#endif
    };
    return files;
}

const ShippedFile& playerProgram()
{
    return shippedFiles().back();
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
