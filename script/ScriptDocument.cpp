// The greeting script document: saving and loading whole files.
#include "ScriptDocument.h"

#include "ScriptReader.h"
#include "ScriptWriter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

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
    const std::filesystem::path fsPath = toFsPath(path);
    std::error_code error;
    if (std::filesystem::is_directory(fsPath, error))
        throw FileOpenError(path);
    std::ifstream file(fsPath, std::ios::binary);
    if (!file.is_open())
        throw FileOpenError(path);
    // The whole file is read at once, in blocks, then closed before it is parsed.
    std::string bytes;
    const auto size = std::filesystem::file_size(fsPath, error);
    std::size_t block = error ? std::size_t(1) << 16 : static_cast<std::size_t>(size) + 1;
    for (;;) {
        const std::size_t used = bytes.size();
        bytes.resize(used + block);
        file.read(bytes.data() + used, static_cast<std::streamsize>(block));
        bytes.resize(used + static_cast<std::size_t>(file.gcount()));
        if (!file)
            break;
        block = std::max(block, bytes.size());
    }
    if (file.bad())
        throw FileOpenError(path);
    file.close();
    parse(bytes);
}

std::string ScriptDocument::toBytes()
{
    m_hasDeclaration = true; // the declaration a document gets at its first save
    return ScriptWriter::write(*m_root);
}

void ScriptDocument::parse(std::string_view bytes)
{
    ScriptReader::Result result = ScriptReader::read(bytes);
    m_root = std::move(result.root);
    m_hasDeclaration = result.hasDeclaration;
}

} // namespace kimbo
