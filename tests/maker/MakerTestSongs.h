// Songs for the maker's tests that the decoder opens, told apart by bytes after their last page
// (which the decoder never reads): a song is checked when it is chosen.
#pragma once

#include "MakerTestFiles.h"
#include "TestSongs.h"

#include <QTemporaryDir>

namespace kimbo::test {

// The bytes of a short song with `tag` after it.
inline QByteArray songBytes(const QByteArray& tag)
{
    static const QByteArray song = [] {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("tone.ogg"));
        WriteTestSong(path.toStdString(), 1, 8000, 0.05);
        return readAll(path);
    }();
    return song + tag;
}

// Writes songBytes(tag) at `path`.
inline void writeSong(const QString& path, const QByteArray& tag)
{
    writeFile(path, songBytes(tag));
}

} // namespace kimbo::test
