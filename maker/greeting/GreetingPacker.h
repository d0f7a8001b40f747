// Packs a greeting folder for sending: one .tar.gz and one .zip beside the folder.
#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace kimbo {

// Why a greeting could not be packed, naming the file and the reason.
class PackError : public std::runtime_error
{
public:
    explicit PackError(const QString& message);
};

// Writes `<folder>.tar.gz` and `<folder>.zip` beside `folder`, each holding the greeting's
// `files` (names in the folder) under the folder's own name, so that either unpacks into one
// folder again; the player keeps its execute permission. An archive of that name is replaced
// only once its successor is complete. Returns the two archives' paths; throws PackError.
// Names that would unpack outside the folder on some system (a folder part, "..", a
// backslash, a drive) are refused.
QStringList packGreeting(const QString& folder, const QStringList& files);

// Why a folder whose last make failed with `failure` is not packed.
QString packRefusal(const QString& folder, const QString& failure);

} // namespace kimbo
