// The whole-file copy: read the source, write a new file beside the target, then put it in place.
#include "FileCopy.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace kimbo {

namespace {

[[noreturn]] void cannotRead(const AtomicFileWriter& target, const QString& source,
                             const QString& why)
{
    throw FileWriteError(target.path(), target.name(),
                         QStringLiteral("cannot read \"%1\": %2").arg(source, why).toStdString());
}

} // namespace

std::unique_ptr<AtomicFileWriter> stageCopy(const QString& source, const QString& folder,
                                            const std::string& name, bool executable)
{
    auto out = std::make_unique<AtomicFileWriter>(folder.toStdString(), name, executable);
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        cannotRead(*out, source, in.errorString());
    if (QFileInfo(source).isDir())
        cannotRead(*out, source, QStringLiteral("it is a folder"));
    // The new file would replace the old one only once complete, so copying a file onto itself
    // would be harmless, but it would still cost a needless copy.
    if (out->holdsSameFileAs(in.handle()))
        return nullptr;
    if (!out->writeFrom(in.handle()))
        cannotRead(*out, source, QString::fromStdString(systemReason(errno)));
    out->finish();
    return out;
}

std::optional<QString> copyWholeFile(const QString& source, const QString& target, bool executable)
{
    const QFileInfo place(target);
    try {
        if (const auto copy =
                stageCopy(source, place.path(), place.fileName().toStdString(), executable))
            copy->commit();
    } catch (const FileWriteError& error) {
        return QString::fromStdString(error.what());
    }
    return std::nullopt;
}

} // namespace kimbo
