// The whole-file copy: read the source, write a new file beside the target, then put it in place.
#include "FileCopy.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kimbo {

namespace {

constexpr qint64 ChunkSize = 64 * 1024;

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

    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return writeFailure(out.errorString());
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(ChunkSize);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            out.cancelWriting();
            return readFailure(source, in.errorString());
        }
        if (out.write(chunk) != chunk.size()) {
            const QString why = out.errorString();
            out.cancelWriting();
            return writeFailure(why);
        }
    }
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
