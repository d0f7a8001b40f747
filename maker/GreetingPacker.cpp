// The greeting folder packed with libarchive: a gzip-compressed POSIX tar and a zip.
#include "GreetingPacker.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <memory>

namespace kimbo {

namespace {

// Packs a greeting folder into a .tar.gz and a .zip that stand beside it. packGreeting checks the
// folder and calls writeArchive once for each format; that sets up libarchive, whose output flows
// through writeToFile into a QSaveFile, and then copies the listed files in chunks. The order at
// the end matters: the archive is closed first, which writes its last bytes, and only then is the
// save file committed under its real name. Failures leave as a PackError naming the path that
// could not be read or written.
constexpr qint64 ChunkSize = 64 * 1024;

struct ArchiveWriteFree
{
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
    throw PackError(QStringLiteral("The greeting could not be packed: %1 can't be written: %2")
                        .arg(quoted(target), why));
}

[[noreturn]] void cannotRead(const QString& source, const QString& why)
{
    throw PackError(QStringLiteral("The greeting could not be packed: %1 can't be read: %2")
                        .arg(quoted(source), why));
}

// libarchive writes through these into the archive's save file.
la_ssize_t writeToFile(archive*, void* file, const void* buffer, size_t length)
{
    // A negative result is how libarchive learns that the write failed; the reason stays in the
    // QSaveFile, where writeArchive looks for it after closing.
    const qint64 written = static_cast<QSaveFile*>(file)->write(static_cast<const char*>(buffer),
                                                                static_cast<qint64>(length));
    return written < 0 ? -1 : static_cast<la_ssize_t>(written);
}

// Closing the archive must not end the save file, because commit still has to follow.
int closeNothing(archive*, void*)
{
    return ARCHIVE_OK;
}

QString archiveError(archive* a)
{
    // libarchive may have no text for an error, and then the pointer is null.
    const char* text = archive_error_string(a);
    return text ? QString::fromUtf8(text) : QStringLiteral("the archive library failed");
}

// Permissions as the archive stores them: the player may be started by everyone.
int modeOf(const QFileInfo& file)
{
    if (file.isDir())
        return 0755;
    // Only the owner's execute permission is looked at; it becomes execute permission for all.
    return file.permission(QFileDevice::ExeOwner) ? 0755 : 0644;
}

ArchiveEntry entryFor(const QFileInfo& file, const QString& name)
{
    ArchiveEntry entry(archive_entry_new());
    archive_entry_set_pathname_utf8(entry.get(), name.toUtf8().constData());
    archive_entry_set_filetype(entry.get(), file.isDir() ? AE_IFDIR : AE_IFREG);
    archive_entry_set_perm(entry.get(), static_cast<__LA_MODE_T>(modeOf(file)));
    // The size belongs to the entry's header, so it must be known before any data is written.
    archive_entry_set_size(entry.get(), file.isDir() ? 0 : file.size());
    archive_entry_set_mtime(entry.get(), file.lastModified().toSecsSinceEpoch(), 0);
    return entry;
}

void writeArchive(Format format, const QString& target, const QString& folder, const QString& top,
                  const QStringList& files)
{
    // Until commit, the data goes to a temporary file, so a throw on the way leaves an older
    // archive of that name as it was. It is declared before the archive writer, so it outlives the
    // writer that holds a pointer to it.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        cannotWrite(target, out.errorString());

    ArchiveWriter a(archive_write_new());
    int r = ARCHIVE_OK;
    if (format == Format::TarGz) {
        // Each setup step runs only if the one before succeeded, so r keeps the first failure for
        // the single check below.
        r = archive_write_set_format_pax_restricted(a.get());
        if (r == ARCHIVE_OK)
            r = archive_write_add_filter_gzip(a.get());
    } else {
        r = archive_write_set_format_zip(a.get());
        // Names are stored as UTF-8 and flagged so, whatever the locale.
        if (r == ARCHIVE_OK)
            r = archive_write_set_format_option(a.get(), "zip", "hdrcharset", "UTF-8");
    }
    if (r == ARCHIVE_OK)
        r = archive_write_open2(a.get(), &out, nullptr, &writeToFile, &closeNothing, nullptr);
    if (r != ARCHIVE_OK)
        cannotWrite(target, archiveError(a.get()));

    auto writeHeader = [&](archive_entry* entry) {
        // libarchive's failures are numbered below ARCHIVE_WARN, so a warning still lets the entry
        // through and only real failures throw.
        if (archive_write_header(a.get(), entry) < ARCHIVE_WARN)
            cannotWrite(target, archiveError(a.get()));
    };

    // The folder's own entry comes first. For a folder Birthday holding tune.ogg the names are
    // "Birthday/" and "Birthday/tune.ogg", so unpacking yields one folder.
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
        // Exactly the size given in the header is copied: 150000 bytes go as 65536, 65536 and
        // 18928. A file that grew meanwhile is cut at that size, one that shrank ends in an error,
        // and an empty one skips the loop.
        qint64 left = info.size();
        while (left > 0) {
            chunk = in.read(std::min(ChunkSize, left));
            if (chunk.isEmpty())
                cannotRead(path,
                           in.error() != QFileDevice::NoError
                               ? in.errorString()
                               : QStringLiteral("it became shorter while it was packed"));
            if (archive_write_data(a.get(), chunk.constData(), static_cast<size_t>(chunk.size()))
                != chunk.size())
                cannotWrite(target, archiveError(a.get()));
            left -= chunk.size();
        }
    }
    // Closing can still write, so a full disk may show only here. The save file's own error is
    // preferred, as it names the cause more closely.
    if (archive_write_close(a.get()) != ARCHIVE_OK)
        cannotWrite(target,
                    out.error() != QFileDevice::NoError ? out.errorString()
                                                        : archiveError(a.get()));
    if (!out.commit())
        cannotWrite(target, out.errorString());
}

} // namespace

PackError::PackError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

QStringList packGreeting(const QString& folder, const QStringList& files)
{
    // cleanPath drops a trailing slash, without which fileName() would be empty for "Birthday/".
    // The root folder has no name even so and is refused.
    const QFileInfo info(QDir::cleanPath(folder));
    const QString top = info.fileName();
    if (top.isEmpty() || !info.isDir())
        cannotRead(folder, QStringLiteral("it is not a folder with a name of its own"));
    const QDir beside = info.dir();
    const QStringList archives{beside.filePath(top + QStringLiteral(".tar.gz")),
                               beside.filePath(top + QStringLiteral(".zip"))};
    // The .tar.gz is committed before the zip is begun, so it stays in place if the zip fails.
    writeArchive(Format::TarGz, archives[0], info.filePath(), top, files);
    writeArchive(Format::Zip, archives[1], info.filePath(), top, files);
    return archives;
}

} // namespace kimbo
