// The platform's side of AtomicFileWriter: one folder, in which a new file is made under a name of
// its own, filled, closed and put in place of another name. One implementation per system
// (PosixStagingFolder.cpp, WindowsStagingFolder.cpp).
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>

namespace kimbo {

// A step in the folder failed; the message is the system's words for why ("No space left on
// device").
class StagingError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The file to be copied could not be read; the message says why, as StagingError's does.
class StagingSourceError : public StagingError
{
public:
    using StagingError::StagingError;
};

// Names are file names inside the folder, in UTF-8. Every step that fails throws StagingError.
// One new file is open at a time.
class StagingFolder
{
public:
    // The folder at `path` (UTF-8), through a link when it is one.
    static std::unique_ptr<StagingFolder> open(const std::string& path);
    virtual ~StagingFolder() = default;

    // `name` made as a new file and kept open for writing; false when something already bears
    // that name. The file takes the usual permissions of a new file, executable ones with
    // `executable` where the system has them.
    virtual bool create(const std::string& name, bool executable) = 0;
    virtual void write(const char* data, std::size_t size) = 0;
    // The whole file at `source` (a UTF-8 path) written into the new file, unless the folder holds
    // under `name` itself (a link is not followed) that very file: then nothing is written and the
    // result is false. Throws StagingSourceError, having written nothing, when `source` can't be
    // read.
    virtual bool copyFrom(const std::string& source, const std::string& name) = 0;
    // The new file closed. A system that keeps writes back may tell of a full disk only here.
    virtual void close() = 0;
    // Throws when a folder, which no file can replace, stands under `name`.
    virtual void refuseFolderAt(const std::string& name) = 0;
    // The file `from` renamed over `to`, replacing whatever bore that name (a link, not the file
    // it names).
    virtual void replace(const std::string& from, const std::string& to) = 0;
    // `name` removed, if it can be; a new file still open is closed first.
    virtual void remove(const std::string& name) noexcept = 0;
};

} // namespace kimbo
