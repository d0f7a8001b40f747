// The whole-file copy: read the source, write a new file beside the target, then put it in place.
#include "FileCopy.h"

#include "GreetingFolder.h"
#include "ReplacingFile.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace kimbo {

namespace {

bool sameFile(const QString& source, const QString& target)
{
    const QFileInfo from(source);
    const QFileInfo to(target);
    return from.exists() && to.exists() && from.canonicalFilePath() == to.canonicalFilePath();
}

QString readFailure(const QString& source, const QString& why)
{
    return QStringLiteral("cannot read \"%1\": %2").arg(source, why);
}

QString writeFailure(const QString& why)
{
    return QStringLiteral("cannot write it: %1").arg(why);
}

} // namespace

std::optional<QString> copyWholeFile(const QString& source, const QString& target, bool executable)
{
    // The new file replaces the old one only once it is complete, so copying a file onto itself
    // would be harmless, but it would still cost a needless copy and its permissions.
    if (sameFile(source, target))
        return std::nullopt;

    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return readFailure(source, in.errorString());
    if (QFileInfo(source).isDir())
        return readFailure(source, QStringLiteral("it is a folder"));

    ReplacingFile out(target);
    if (!out.open())
        return writeFailure(out.errorString());
    // The kernel copies the bytes (copy_file_range), without passing them through the maker.
    std::error_code error;
    std::filesystem::copy_file(GreetingFolder::fileSystemPath(source.toStdString()),
                               GreetingFolder::fileSystemPath(out.writingPath().toStdString()),
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error)
        return writeFailure(QString::fromStdString(error.message()));
    if (!out.commit())
        return writeFailure(out.errorString());

    if (executable) {
        const auto runnable = QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup
            | QFileDevice::ExeOther;
        if (!QFile::setPermissions(target, QFile::permissions(target) | runnable))
            return writeFailure(QStringLiteral("its execute permission cannot be set"));
    }
    return std::nullopt;
}

} // namespace kimbo
