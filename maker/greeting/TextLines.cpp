// Message lines from the bytes of a text file.
#include "greeting/TextLines.h"

namespace kimbo {

QStringList splitTextLines(const QByteArray& bytes)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n')
            continue;
        // Cutting before decoding splits no character: in UTF-8 the bytes of CR and LF never occur
        // inside a longer sequence.
        lines << QString::fromUtf8(bytes.mid(start, i - start));
        // Skipping the LF makes "a\r\nb" two lines, not three.
        if (c == '\r' && i + 1 < size && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines << QString::fromUtf8(bytes.mid(start));
    return lines;
}

} // namespace kimbo
