// The whole-file copy that lays the player, its libraries and the song into a greeting folder.
#pragma once

#include "greeting/AtomicFileWriter.h"

#include <QString>
#include <memory>
#include <optional>
#include <string>

namespace kimbo {

// Copies the whole file at `source` into a new file beside `name` in `folder`, closed but not
// yet in place (AtomicFileWriter): committing it replaces whatever bore the name, a link
// included. Time stamps are not carried over; with `executable` the copy may be started as a
// program. A file is never copied onto itself: when `name` in `folder` is the source file
// itself, nothing is written and nothing is returned. Throws FileWriteError, naming the target,
// when the source can't be read or the copy can't be written.
std::unique_ptr<AtomicFileWriter> stageCopy(const QString& source, const QString& folder,
                                            const std::string& name, bool executable);

// The copy of stageCopy put in place at once: `target` is the folder and name. Returns why
// the copy failed, or nothing when it went through.
std::optional<QString> copyWholeFile(const QString& source, const QString& target, bool executable);

} // namespace kimbo
