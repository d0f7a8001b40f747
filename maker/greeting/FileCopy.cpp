// The whole-file copy: read the source, write a new file beside the target, then put it in place.
#include "greeting/FileCopy.h"

#include <QFileInfo>

namespace kimbo {

std::unique_ptr<AtomicFileWriter> stageCopy(const QString& source, const QString& folder,
                                            const std::string& name, bool executable)
{
    auto out = std::make_unique<AtomicFileWriter>(folder.toStdString(), name, executable);
    if (QFileInfo(source).isDir())
        throw FileWriteError(
            out->path(), out->name(),
            QStringLiteral("cannot read \"%1\": it is a folder").arg(source).toStdString());
    // The new file would replace the old one only once complete, so copying a file onto itself
    // would be harmless, but it would still cost a needless copy.
    if (!out->copyFrom(source.toStdString()))
        return nullptr;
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
