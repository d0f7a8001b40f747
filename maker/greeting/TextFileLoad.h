// "Load": the message lines of a text file, read with bounds.
#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace kimbo {

// A file that "Load" does not take, with the words that say why.
class TextFileRefused : public std::runtime_error
{
public:
    explicit TextFileRefused(const QString& message);
};

// The lines of the text file at `path` (splitTextLines), each cut after the characters the
// player shows of a line (MaxLineCharacters). More than MaxBytes or MaxLines, or bytes no text
// holds, are refused with TextFileRefused before the window gets the lines: no greeting shows
// that many, and taking them would hold the window. At most MaxBytes + 1 bytes are read,
// whatever the file claims to be. A file that can't be opened throws FileOpenError.
class TextFileLoad
{
public:
    static constexpr qint64 MaxBytes = 1024 * 1024;
    static constexpr qsizetype MaxLines = 10000;

    static QStringList read(const QString& path);
};

} // namespace kimbo
