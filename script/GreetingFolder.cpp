// The greeting folder's file names on this platform, and joining and splitting of paths.
#include "GreetingFolder.h"

#include "GreetingFileTable.h"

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
    // The table of greeting-files.txt, which the build reads too (to lay the files beside the
    // maker, install and package them).
    static const std::vector<ShippedFile> files = [] {
        std::vector<ShippedFile> rows;
        for (const FileTable::Row& row : FileTable::Rows)
            rows.push_back(
                {row.system, std::string(row.source), std::string(row.target), row.executable});
        return rows;
    }();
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
