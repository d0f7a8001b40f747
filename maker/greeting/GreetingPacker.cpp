// The greeting folder packed with libarchive: a gzip-compressed POSIX tar and a zip.
#include "greeting/GreetingPacker.h"

#include "greeting/AtomicFileWriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace kimbo {

namespace {

// Files pass through memory in pieces of this size: one of 150 KiB is read as 64, 64 and 22 KiB.
constexpr qint64 ChunkSize = 64 * 1024;

struct ArchiveWriteFree
{
    // Also closes an archive still open, which can call writeToFile once more; the ArchiveFile
    // must therefore outlive the archive.
    void operator()(archive* a) const { archive_write_free(a); }
};
struct EntryFree
{
    void operator()(archive_entry* e) const { archive_entry_free(e); }
};
using ArchiveWriter = std::unique_ptr<archive, ArchiveWriteFree>;
using ArchiveEntry = std::unique_ptr<archive_entry, EntryFree>;

enum class Format
{
    TarGz,
    Zip
};

QString quoted(const QString& path)
{
    return QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(path));
}

[[noreturn]] void cannotWrite(const QString& target, const QString& why)
{
    // Both values go in with one arg call, so a "%2" inside a path is kept as text and not taken
    // for a placeholder.
    throw PackError(QStringLiteral("The greeting could not be packed: %1 can't be written: %2")
                        .arg(quoted(target), why));
}

[[noreturn]] void cannotRead(const QString& source, const QString& why)
{
    throw PackError(QStringLiteral("The greeting could not be packed: %1 can't be read: %2")
                        .arg(quoted(source), why));
}

// The archive's new file, and why writing it failed once it did.
struct ArchiveFile
{
    std::unique_ptr<AtomicFileWriter> file;
    // Keeps the file's own reason while control returns through libarchive, which is told only
    // that the write failed.
    std::optional<QString> failure;
};

// libarchive writes through this into the archive's new file.
la_ssize_t writeToFile(archive*, void* target, const void* buffer, size_t length)
{
    auto* out = static_cast<ArchiveFile*>(target);
    // The exception must end here, because it can't be allowed to unwind through the C library's
    // frames.
    try {
        out->file->write(buffer, length);
    } catch (const FileWriteError& error) {
        out->failure = QString::fromStdString(error.reason());
        return -1;
    }
    // AtomicFileWriter::write either takes all the bytes or throws, so there is no partial count
    // to return.
    return static_cast<la_ssize_t>(length);
}

int closeNothing(archive*, void*)
{
    // The file is closed by commit instead: libarchive also calls this while cleaning up after a
    // failure, when nothing should be finished.
    return ARCHIVE_OK;
}

QString archiveError(archive* a)
{
    // The library returns null when it has recorded no message.
    const char* text = archive_error_string(a);
    return text ? QString::fromUtf8(text) : QStringLiteral("the archive library failed");
}

// Permissions as the archive stores them: the player may be started by everyone.
int modeOf(const QFileInfo& file)
{
    if (file.isDir())
        return 0755;
    // Only the owner's execute bit counts: a file with mode 0700 is stored as 0755, and one with
    // 0600 as 0644.
    return file.permission(QFileDevice::ExeOwner) ? 0755 : 0644;
}

ArchiveEntry entryFor(const QFileInfo& file, const QString& name)
{
    ArchiveEntry entry(archive_entry_new());
    archive_entry_set_pathname_utf8(entry.get(), name.toUtf8().constData());
    archive_entry_set_filetype(entry.get(), file.isDir() ? AE_IFDIR : AE_IFREG);
    archive_entry_set_perm(entry.get(), static_cast<__LA_MODE_T>(modeOf(file)));
    // This size goes into the header ahead of the data, so writeArchive sends exactly as many
    // bytes, counted from the same QFileInfo.
    archive_entry_set_size(entry.get(), file.isDir() ? 0 : file.size());
    archive_entry_set_mtime(entry.get(), file.lastModified().toSecsSinceEpoch(), 0);
    return entry;
}

// A name an unpacker on any system takes as one file inside the archive's folder: no folder
// part, no parent, nothing a Windows unpacker reads as a path.
bool safeEntryName(const QString& name)
{
    // The length test guards name[1]. "C:song.mp3" is refused for its drive, while a colon further
    // along, as in "ab:c", passes.
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !(name.size() >= 2 && name[1] == QLatin1Char(':'));
}

void refuseUnsafeNames(const QString& top, const QStringList& files)
{
    QStringList names = files;
    // The folder's own name starts each entry's path, so it has to meet the same rule.
    names.append(top);
    for (const QString& name : names) {
        if (!safeEntryName(name))
            throw PackError(
                QStringLiteral("The greeting could not be packed: the name \"%1\" would unpack "
                               "outside the greeting's folder on some systems (it holds a "
                               "backslash, a folder part or a drive). Rename it and make the "
                               "greeting again.")
                    .arg(name));
    }
}

void writeArchive(Format format, const QString& target, const QString& folder, const QString& top,
                  const QStringList& files)
{
    const QFileInfo place(target);
    // Declared before the archive so that it is destroyed after it. If anything below throws, the
    // writer's destructor removes the unfinished file and an older archive of that name stays.
    ArchiveFile out;
    try {
        out.file = std::make_unique<AtomicFileWriter>(place.path().toStdString(),
                                                      place.fileName().toStdString());
    } catch (const FileWriteError& error) {
        cannotWrite(target, QString::fromStdString(error.reason()));
    }

    ArchiveWriter a(archive_write_new());
    int r = ARCHIVE_OK;
    if (format == Format::TarGz) {
        r = archive_write_set_format_pax_restricted(a.get());
        if (r == ARCHIVE_OK)
            r = archive_write_add_filter_gzip(a.get());
    } else {
        r = archive_write_set_format_zip(a.get());
        // Names are stored as UTF-8 and flagged so, whatever the locale.
        if (r == ARCHIVE_OK)
            r = archive_write_set_format_option(a.get(), "zip", "hdrcharset", "UTF-8");
    }
    // `out` is handed to writeToFile as its target. The open and free callbacks are null because
    // the file is already open and belongs to this function.
    if (r == ARCHIVE_OK)
        r = archive_write_open2(a.get(), &out, nullptr, &writeToFile, &closeNothing, nullptr);
    if (r != ARCHIVE_OK)
        cannotWrite(target, archiveError(a.get()));

    auto writeHeader = [&](archive_entry* entry) {
        // Warnings are let through; only results below ARCHIVE_WARN stop the packing. A reason
        // saved by writeToFile is preferred to the library's own message.
        if (archive_write_header(a.get(), entry) < ARCHIVE_WARN)
            cannotWrite(target, out.failure.value_or(archiveError(a.get())));
    };

    // The folder gets its own entry first: "Card/", then "Card/song.mp3" and the rest.
    writeHeader(entryFor(QFileInfo(folder), top + QLatin1Char('/')).get());
    QByteArray chunk;
    for (const QString& name : files) {
        const QString path = QDir(folder).filePath(name);
        const QFileInfo info(path);
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            cannotRead(path, in.errorString());
        if (!info.isFile())
            cannotRead(path, QStringLiteral("it is not a file"));
        writeHeader(entryFor(info, top + QLatin1Char('/') + name).get());
        // A file that grows meanwhile is cut at the size its header declares; one that shrinks
        // gives an empty read and is reported.
        qint64 left = info.size();
        while (left > 0) {
            chunk = in.read(std::min(ChunkSize, left));
            if (chunk.isEmpty())
                cannotRead(path,
                           in.error() != QFileDevice::NoError
                               ? in.errorString()
                               : QStringLiteral("it became shorter while it was packed"));
            // The result is the number of bytes taken or a negative error, so anything but the
            // full chunk counts as a failure.
            if (archive_write_data(a.get(), chunk.constData(), static_cast<size_t>(chunk.size()))
                != chunk.size())
                cannotWrite(target, out.failure.value_or(archiveError(a.get())));
            left -= chunk.size();
        }
    }
    // Closing writes what is still buffered and the archive's ending, so it must succeed before
    // commit puts the file in place.
    if (archive_write_close(a.get()) != ARCHIVE_OK)
        cannotWrite(target, out.failure.value_or(archiveError(a.get())));
    try {
        out.file->commit();
    } catch (const FileWriteError& error) {
        cannotWrite(target, QString::fromStdString(error.reason()));
    }
}

} // namespace

PackError::PackError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

QStringList packGreeting(const QString& folder, const QStringList& files)
{
    // Cleaning drops a trailing slash, which would otherwise leave fileName empty: "/home/Card/"
    // gives "Card". A root folder still has no name and is refused.
    const QFileInfo info(QDir::cleanPath(folder));
    const QString top = info.fileName();
    if (top.isEmpty() || !info.isDir())
        cannotRead(folder, QStringLiteral("it is not a folder with a name of its own"));
    // Names are checked before the first archive is started, so a refusal leaves both older
    // archives untouched.
    refuseUnsafeNames(top, files);
    const QDir beside = info.dir();
    // The archives stand beside the folder, not in it, and the endings are appended to the whole
    // name: "Card.v2" gives "Card.v2.tar.gz".
    const QStringList archives{beside.filePath(top + QStringLiteral(".tar.gz")),
                               beside.filePath(top + QStringLiteral(".zip"))};
    writeArchive(Format::TarGz, archives[0], info.filePath(), top, files);
    // Each archive is committed separately: if the zip fails, the new tar.gz is already in place.
    writeArchive(Format::Zip, archives[1], info.filePath(), top, files);
    return archives;
}

// Only composes the message: `failure` is the text of the failed make, set as a paragraph of its
// own.
QString packRefusal(const QString& folder, const QString& failure)
{
    return QStringLiteral("The greeting in %1 can't be packed: the last make into it failed, so "
                          "it still holds the greeting made before.\n\n%2\n\nMake the greeting "
                          "again once the folder can take it, then pack it.")
        .arg(quoted(folder), failure);
}

} // namespace kimbo
