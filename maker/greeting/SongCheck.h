// Whether a file the sender chose as the song can be played: opened by the same decoder the
// player uses, at the moment it is chosen.
#pragma once

#include <QString>
#include <optional>

namespace kimbo {

class SongCheck
{
public:
    // The song dialog's filters: Ogg Vorbis files under either name, and every file.
    static QString dialogFilter();

    // Why the file at `path` cannot be the greeting's song (naming the file and the decoder's
    // reason), or nothing when the decoder opens it.
    static std::optional<QString> refusal(const QString& path);
};

} // namespace kimbo
