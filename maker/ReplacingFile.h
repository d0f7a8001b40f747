// A file written under a name of its own beside its target and put in the target's place
// whole, the way QSaveFile does, but without waiting for the disk to confirm every file: a
// greeting of a dozen files was made several times slower than copying its folder by those
// waits alone.
#pragma once

#include <QFile>
#include <QString>
#include <memory>

namespace kimbo {

class ReplacingFile
{
public:
    explicit ReplacingFile(QString target);
    // Removes the file being written when it was not committed.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Creates the new file beside the target, readable by all (as a copy would be); false,
    // with errorString(), when it cannot be.
    bool open();
    // The new file, open for writing, and its path.
    QFile& file() { return *m_file; }
    const QString& writingPath() const { return m_writing; }
    // Closes the new file and puts it in the target's place; false, with errorString(), when
    // it cannot be (the target is then as it was).
    bool commit();
    const QString& errorString() const { return m_error; }

private:
    QString m_target;
    QString m_writing;
    std::unique_ptr<QFile> m_file;
    QString m_error;
    bool m_committed = false;
};

} // namespace kimbo
