// The song opened by libvorbisfile when it is chosen, so that a file it can't decode is turned
// away at once instead of a greeting made that plays in silence.
#include "greeting/SongCheck.h"

#include "OggDecoder.h"
#include "SongFile.h"
#include "ZaveMusic.h"

#include <QDir>
#include <QFileInfo>

namespace kimbo {

namespace {

QString decoderReason(int code)
{
    QString why;
    switch (code) {
    case OV_ENOTVORBIS: why = QStringLiteral("it is not an Ogg Vorbis song"); break;
    case OV_EREAD: why = QStringLiteral("it could not be read"); break;
    case OV_EVERSION: why = QStringLiteral("its Vorbis version is not supported"); break;
    case OV_EBADHEADER: why = QStringLiteral("its Vorbis headers are damaged"); break;
    default: why = QStringLiteral("the decoder can't open it"); break;
    }
    return QStringLiteral("%1 (%2)").arg(why, QString::fromStdString(OggErrorName(code)));
}

} // namespace

QString SongCheck::dialogFilter()
{
    return QStringLiteral("Ogg Vorbis songs (*.ogg *.oga);;All files (*)");
}

std::optional<QString> SongCheck::refusal(const QString& path)
{
    QString why;
    SongFile file(path.toStdString());
    if (!file.OpenForReading()) {
        why = QStringLiteral("it can't be opened for reading");
    } else {
        OggDecoder decoder;
        const int code = decoder.Open(&file);
        if (code == 0)
            return std::nullopt;
        why = decoderReason(code);
    }
    return QStringLiteral("The song \"%1\" can't be used: %2.\n\n%3\n\nChoose an Ogg Vorbis "
                          "file (.ogg or .oga); the song stays as it was.")
        .arg(QFileInfo(path).fileName(), why, QDir::toNativeSeparators(path));
}

} // namespace kimbo
