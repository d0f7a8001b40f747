// The greeting script document: saving and loading whole files.
#include "ScriptDocument.h"

#include "ScriptReader.h"
#include "ScriptWriter.h"

#include <algorithm>
#include <cstdint>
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

enum class ReadResult
{
    Read,
    Unreadable,
    TooLarge
};

// Reads a regular file whole, up to `limit` bytes: a larger one is not read on. Only regular
// files are read, and opening never waits: a FIFO or a device under the script's name is
// refused, even when it replaced the file just before.
ReadResult readWholeFile(const std::string& path, std::size_t limit, std::string& bytes)
{
#ifdef _WIN32
    const std::filesystem::path fsPath = toFsPath(path);
    std::error_code error;
    if (!std::filesystem::is_regular_file(fsPath, error))
        return ReadResult::Unreadable;
    const auto size = std::filesystem::file_size(fsPath, error);
    if (!error && size > limit)
        return ReadResult::TooLarge;
    std::ifstream file(fsPath, std::ios::binary);
    if (!file.is_open())
        return ReadResult::Unreadable;
    bytes.resize(limit + 1);
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    if (file.bad())
        return ReadResult::Unreadable;
    return bytes.size() > limit ? ReadResult::TooLarge : ReadResult::Read;
#else
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return ReadResult::Unreadable;
    struct stat info
    {
    };
    ReadResult result = ReadResult::Unreadable;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        result = static_cast<std::uintmax_t>(info.st_size) > limit ? ReadResult::TooLarge
                                                                    : ReadResult::Read;
    }
    if (result == ReadResult::Read) {
        // Read to the end, whatever the size said: the file may grow or shrink meanwhile, but
        // never past the limit.
        std::size_t block = static_cast<std::size_t>(info.st_size) + 1;
        for (;;) {
            const std::size_t used = bytes.size();
            if (used > limit) {
                result = ReadResult::TooLarge;
                break;
            }
            block = std::min(block, limit + 1 - used);
            bytes.resize(used + block);
            const ssize_t got = ::read(fd, bytes.data() + used, block);
            if (got < 0 && errno == EINTR) {
                bytes.resize(used);
                continue;
            }
            bytes.resize(used + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
            if (got <= 0) {
                if (got < 0)
                    result = ReadResult::Unreadable;
                break;
            }
            block = std::max(block, std::size_t(1) << 16);
        }
    }
    ::close(fd);
    return result;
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

FileTooLargeError::FileTooLargeError(const std::string& path, std::size_t limit)
    : std::runtime_error("The file " + quoted(path) + " is larger than "
                         + std::to_string(limit / (1024 * 1024))
                         + " MB, more than any greeting's script holds: it was not read.")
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
    switch (readWholeFile(path, MaxScriptBytes, bytes)) {
    case ReadResult::Unreadable: throw FileOpenError(path);
    case ReadResult::TooLarge: throw FileTooLargeError(path, MaxScriptBytes);
    case ReadResult::Read: break;
    }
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
