// SongFile: a song file opened for the decoder, ending after its last Ogg page.
#pragma once

#include <QFile>

namespace kimbo {

// Opening never waits: only a regular file is opened, and the check is made on the opened
// file itself, so a name that turns into a FIFO or a device on the way cannot hang the player.
//
// The decoder sees the file end right after its last Ogg page. Whatever follows it (zeros
// appended to a song, say) is never read: libvorbisfile looks for the last page by reading
// back from the end in ever longer stretches, which takes minutes over a large tail.
class SongFile : public QFile
{
public:
    explicit SongFile(const QString& name) : QFile(name) {}

    // Opens the file for reading, shared with other readers; false when it cannot be opened
    // or is not a regular file.
    bool OpenForReading();
    // The end the decoder sees: just past the last Ogg page, or 0 when there is none.
    qint64 size() const override { return m_end; }
    // The size of the file on disk.
    qint64 FileSize() const { return QFile::size(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override;

private:
    qint64 FindSongEnd();

    qint64 m_end = 0;
};

} // namespace kimbo
