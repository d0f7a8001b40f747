// The whole-file copy that lays the player, its libraries and the song into a greeting folder.
#pragma once

#include <QString>
#include <optional>

namespace kimbo {

// Copies the whole file at `source` to `target`, creating it or replacing a file of that name;
// time stamps are not carried over. With `executable` the copy may be started as a program.
// A file is never copied onto itself: when both name the same file it is left as it is.
// Returns why the copy failed, or nothing when it went through.
std::optional<QString> copyWholeFile(const QString& source, const QString& target, bool executable);

} // namespace kimbo
