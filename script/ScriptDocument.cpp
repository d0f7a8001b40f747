// The greeting script document: saving and loading whole files.
#include "ScriptDocument.h"

#include "ScriptReader.h"
#include "ScriptWriter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kimbo {

namespace {

// File names are UTF-8 text on every platform.
std::filesystem::path toFsPath(const std::string& path)
{
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

std::string quoted(const std::string& path)
{
    return "\"" + path + "\"";
}

// Reads a regular file whole. Only regular files are read, and opening never waits: a FIFO or a
// device under the script's name is refused, even when it replaced the file just before.
bool readWholeFile(const std::string& path, std::string& bytes)
{
#ifdef _WIN32
    const std::filesystem::path fsPath = toFsPath(path);
    std::error_code error;
    if (!std::filesystem::is_regular_file(fsPath, error))
        return false;
    std::ifstream file(fsPath, std::ios::binary);
    if (!file.is_open())
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
#else
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info
    {
    };
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (ok) {
        // Read to the end, whatever the size said: the file may grow or shrink meanwhile.
        std::size_t block = static_cast<std::size_t>(info.st_size) + 1;
        for (;;) {
            const std::size_t used = bytes.size();
            bytes.resize(used + block);
            const ssize_t got = ::read(fd, bytes.data() + used, block);
            if (got < 0 && errno == EINTR) {
                bytes.resize(used);
                continue;
            }
            bytes.resize(used + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
            if (got <= 0) {
                ok = got == 0;
                break;
            }
            block = std::max(block, std::size_t(1) << 16);
        }
    }
    ::close(fd);
    return ok;
#endif
}
} // namespace

FileOpenError::FileOpenError(const std::string& path)
    : std::runtime_error("Unable to open file " + quoted(path))
{
}

FileCreateError::FileCreateError(const std::string& path)
    : std::runtime_error("Unable to create file " + quoted(path))
{
}

ScriptParseError::ScriptParseError(const std::string& message, std::size_t offset)
    : std::runtime_error(message)
    , m_offset(offset)
{
}

ScriptDocument::ScriptDocument()
    : m_root(std::make_unique<ScriptElement>())
{
}

void ScriptDocument::save(const std::string& path)
{
    const std::string bytes = toBytes();
    std::ofstream file(toFsPath(path), std::ios::binary | std::ios::trunc);
    if (!file.is_open())
        throw FileCreateError(path);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (file.fail())
        throw FileCreateError(path);
}

void ScriptDocument::load(const std::string& path)
{
    // The whole file is read at once, then closed before it is parsed.
    std::string bytes;
    if (!readWholeFile(path, bytes))
        throw FileOpenError(path);
    parse(bytes);
}

std::string ScriptDocument::toBytes() const
{
    return ScriptWriter::write(*m_root);
}

void ScriptDocument::parse(std::string_view bytes)
{
    m_root = ScriptReader::read(bytes).root;
}

} // namespace kimbo
