// Reading a text file for "Load": a bounded read, then the checks, then the split.
#include "greeting/TextFileLoad.h"

#include "GreetingSettings.h"
#include "ScriptDocument.h"
#include "greeting/TextLines.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace kimbo {

namespace {

// Bytes that no text file holds: NUL and the control characters other than the white space
// ones (tab, line feed, vertical tab, form feed, carriage return) and escape.
bool holdsBinary(const QByteArray& bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && !(byte >= '\t' && byte <= '\r') && byte != 0x1B;
    });
}

// The text up to its first `characters` characters (code points: a pair of surrogates stays
// whole).
QString firstCharacters(const QString& text, std::size_t characters)
{
    std::size_t count = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at].isLowSurrogate())
            continue;
        if (count++ == characters)
            return text.left(at);
    }
    return text;
}

QString shown(const QString& path)
{
    return QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(path));
}

} // namespace

TextFileRefused::TextFileRefused(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

QStringList TextFileLoad::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileOpenError(path.toStdString());
    // A device or a pipe says nothing true of its size: what is read is bounded either way.
    const QByteArray bytes = file.read(MaxBytes + 1);
    if (bytes.size() > MaxBytes)
        throw TextFileRefused(
            QStringLiteral("The file %1 is not loaded: it is larger than %2 MB, more lines than "
                           "any greeting shows.")
                .arg(shown(path))
                .arg(MaxBytes / (1024 * 1024)));
    if (holdsBinary(bytes))
        throw TextFileRefused(
            QStringLiteral("The file %1 is not loaded: it is not a text file.").arg(shown(path)));
    QStringList lines = splitTextLines(bytes);
    // The player shows no more of a line than its first characters: the rest is not taken
    // either, nor measured for the list's marks.
    for (QString& line : lines)
        line = firstCharacters(line, MaxLineCharacters);
    if (lines.size() > MaxLines)
        throw TextFileRefused(
            QStringLiteral("The file %1 is not loaded: it has %2 lines, more than the %3 a "
                           "greeting can show.")
                .arg(shown(path))
                .arg(lines.size())
                .arg(MaxLines));
    return lines;
}

} // namespace kimbo
