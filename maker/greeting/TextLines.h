// Splitting a text file's bytes into message lines.
#pragma once

#include <QByteArray>
#include <QStringList>

namespace kimbo {

// One entry per line; CR LF, LF and CR all end a line, empty lines are empty entries and a final
// line break adds no entry. The bytes are taken as UTF-8.
QStringList splitTextLines(const QByteArray& bytes);

} // namespace kimbo
