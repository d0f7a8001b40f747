// One file of a folder written aside and put in place whole: a new file beside the old one is
// filled and closed, then renamed over the name.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kimbo {

class StagingFolder;

// "Unable to create file "%s": reason", the reason in the system's own words ("No space left on
// device"). `fileName()` is the file's name in its folder.
class FileWriteError : public std::runtime_error
{
public:
    FileWriteError(const std::string& path, std::string fileName, int error);
    FileWriteError(const std::string& path, std::string fileName, const std::string& reason);
    const std::string& fileName() const { return m_fileName; }
    const std::string& path() const { return m_path; }
    const std::string& reason() const { return m_reason; }

private:
    std::string m_path;
    std::string m_fileName;
    std::string m_reason;
};

// The system's words for an error number ("No space left on device").
std::string systemReason(int error);

// Writes `name` in `folder` so that whatever stood under that name is replaced only by the
// complete new file, never written through: the bytes go into a new file of our own beside it,
// which `finish` closes and `commit` renames over the name. Every write and the close are
// checked, which tells of a full disk or a read-only one. On Linux the new file is not waited
// for until it reaches the disk (a greeting of a dozen files would wait a dozen times, several
// times as long as copying its folder takes); on Windows it is flushed before it is closed and
// the rename is written through (StagingFolder holds each system's steps). A link of that name
// is thereby replaced, not followed; a folder that is itself a link is the folder it names. The new
// file takes the usual permissions of a new file (executable ones with `executable`); nothing
// else's permissions are touched. Until `commit` the folder shows no change; a writer that goes
// without committing removes its new file.
class AtomicFileWriter
{
public:
    // Throws FileWriteError when the new file can't be made in the folder.
    AtomicFileWriter(const std::string& folder, std::string name, bool executable = false);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    const std::string& name() const { return m_name; }
    // The full path of the name in the folder.
    std::string path() const;

    // Each throws FileWriteError.
    void write(const void* data, std::size_t size);
    void write(std::string_view bytes) { write(bytes.data(), bytes.size()); }
    // The whole file at `source` (a UTF-8 path) written into the new file, unless the folder
    // holds under the name itself (a link is not followed) that very file: then nothing is
    // written and the result is false. Throws FileWriteError ("cannot read "source": reason")
    // when the source can't be read or the copy can't be written.
    bool copyFrom(const std::string& source);
    // The whole new file closed; it is not in place yet. A folder
    // standing under the name, which no file can replace, is told here.
    void finish();
    // The finished file put in place of the name (finishing it first when needed).
    void commit();

private:
    // The folder's step run, its failure told as this file's.
    template <typename Step> auto guarded(Step step) const;

    std::string m_folderPath;
    std::string m_name;
    std::string m_temporary;
    std::unique_ptr<StagingFolder> m_folder;
    bool m_open = false;
    bool m_committed = false;
};

} // namespace kimbo
