// The greeting script document: a declaration and one root element, saved and loaded as XML.
#pragma once

#include "ScriptElement.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kimbo {

// "Unable to open file "%s"": a file that cannot be opened for reading.
class FileOpenError : public std::runtime_error
{
public:
    explicit FileOpenError(const std::string& path);
};

// "Unable to create file "%s"": a file that cannot be created or emptied for writing.
class FileCreateError : public std::runtime_error
{
public:
    explicit FileCreateError(const std::string& path);
};

// A file beyond the size any maker writes, refused before it is read whole.
class FileTooLargeError : public std::runtime_error
{
public:
    FileTooLargeError(const std::string& path, std::size_t limit);
};

// A document that is not well formed; the message is the reader's, the offset the byte where
// the reader stopped.
class ScriptParseError : public std::runtime_error
{
public:
    ScriptParseError(const std::string& message, std::size_t offset);
    std::size_t offset() const { return m_offset; }

private:
    std::size_t m_offset;
};

class ScriptDocument
{
public:
    // The largest script load reads: many times what any greeting's lines make, and small
    // enough that reading and parsing it keeps the player's memory low.
    static constexpr std::size_t MaxScriptBytes = 4 * 1024 * 1024;

    ScriptDocument();

    ScriptElement& root() { return *m_root; }
    const ScriptElement& root() const { return *m_root; }
    void setRootName(std::string name) { m_root->setName(std::move(name)); }
    void removeRootChildren() { m_root->removeChildren(); }

    // Writes the whole document, replacing a file of that name. Throws FileCreateError.
    void save(const std::string& path);
    // Replaces the document by the one in the file. Throws FileOpenError, FileTooLargeError
    // (beyond MaxScriptBytes, found before the file is read whole) or ScriptParseError; on an
    // error the document is unchanged.
    void load(const std::string& path);

    // The exact bytes that save writes.
    std::string toBytes() const;
    // Replaces the document by the one in `bytes`. Throws ScriptParseError.
    void parse(std::string_view bytes);

private:
    std::unique_ptr<ScriptElement> m_root;
};

} // namespace kimbo
