// The folder's file replaced whole: a new file written beside it, closed, renamed over it.
#include "greeting/AtomicFileWriter.h"

#include "GreetingFolder.h"
#include "greeting/StagingFolder.h"

#include <cerrno>
#include <random>
#include <system_error>

namespace kimbo {

namespace {

constexpr int NamingTries = 100;

// A name of our own beside `name`, hidden and marked as work in progress.
std::string temporaryName(const std::string& name)
{
    // One generator per thread, seeded on that thread's first use, so writers on different threads
    // need no lock.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string result(1, '.');
    // At most 100 bytes of the name are kept, which bounds the result at 1 + 100 + 1 + 8 + 5 = 115
    // bytes. "song.mp3" becomes something like ".song.mp3.k3x9q0ab.part".
    result.append(name, 0, 100);
    result.push_back('.');
    // The "- 1" leaves out the array's closing null, so the index runs over the 36 characters.
    for (int i = 0; i < 8; ++i)
        result.push_back(Letters[random() % (sizeof Letters - 1)]);
    result.append(".part");
    return result;
}

} // namespace

FileWriteError::FileWriteError(const std::string& path, std::string fileName, int error)
    : FileWriteError(path, std::move(fileName), systemReason(error))
{
}

FileWriteError::FileWriteError(const std::string& path, std::string fileName,
                               const std::string& reason)
    : std::runtime_error("Unable to create file \"" + path + "\": " + reason)
    , m_path(path)
    , m_fileName(std::move(fileName))
    , m_reason(reason)
{
}

std::string systemReason(int error)
{
    return std::generic_category().message(error);
}

// Turns a StagingError from the step into a FileWriteError that names this file; a FileWriteError
// thrown inside the step passes through unchanged.
template <typename Step> auto AtomicFileWriter::guarded(Step step) const
{
    try {
        return step();
    } catch (const StagingError& error) {
        throw FileWriteError(path(), m_name, error.what());
    }
}

AtomicFileWriter::AtomicFileWriter(const std::string& folder, std::string name, bool executable)
    : m_folderPath(folder)
    , m_name(std::move(name))
{
    guarded([&] {
        m_folder = StagingFolder::open(folder);
        // A false result from create leads to a fresh random name; when all 100 tries are used up,
        // the failure is told as EEXIST below.
        for (int i = 0; i < NamingTries && !m_open; ++i) {
            m_temporary = temporaryName(m_name);
            m_open = m_folder->create(m_temporary, executable);
        }
    });
    if (!m_open)
        throw FileWriteError(path(), m_name, EEXIST);
}

AtomicFileWriter::~AtomicFileWriter()
{
    // Also covers a commit whose rename failed, since m_committed is set only after the rename.
    if (m_folder && !m_committed)
        m_folder->remove(m_temporary);
}

std::string AtomicFileWriter::path() const
{
    return GreetingFolder::join(m_folderPath, m_name);
}

void AtomicFileWriter::write(const void* data, std::size_t size)
{
    // The file counts as closed from finish onwards, so later writes are refused.
    if (!m_open)
        throw FileWriteError(path(), m_name, EBADF);
    guarded([&] { m_folder->write(static_cast<const char*>(data), size); });
}

bool AtomicFileWriter::copyFrom(const std::string& source)
{
    if (!m_open)
        throw FileWriteError(path(), m_name, EBADF);
    return guarded([&] {
        try {
            // The final name goes along so that the source can be recognised as the very file
            // standing there; the false result then reaches the caller.
            return m_folder->copyFrom(source, m_name);
        } catch (const StagingSourceError& error) {
            throw FileWriteError(path(), m_name,
                                 "cannot read \"" + source + "\": " + std::string(error.what()));
        }
    });
}

void AtomicFileWriter::finish()
{
    if (!m_open)
        return;
    // Cleared before the close, so that calling finish again after a failure does not close a
    // second time.
    m_open = false;
    guarded([&] {
        m_folder->close();
        // A folder under the name would refuse the rename: that is told now, while nothing of
        // the folder has been replaced yet.
        m_folder->refuseFolderAt(m_name);
    });
}

void AtomicFileWriter::commit()
{
    if (m_committed)
        return;
    // Does nothing when the caller has already finished the file, so calling finish first is
    // optional.
    finish();
    guarded([&] { m_folder->replace(m_temporary, m_name); });
    m_committed = true;
}

} // namespace kimbo
