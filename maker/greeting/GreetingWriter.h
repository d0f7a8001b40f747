// Lays out a greeting folder: the script, the player and its libraries, and the song.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace kimbo {

class ScriptDocument;
struct GreetingSettings;

// What one make wrote into the greeting folder, and what it could not.
struct WrittenGreeting
{
    // The names of the files written into the folder: the script, the shipped files, the song.
    QStringList files;
    // One "name: why" for each file that could not be written.
    QStringList failures;
    // The fonts carried, one "family (size)" each, in the order the player tries them.
    QStringList carriedFonts;
    // The families that draw some of the lines but whose licence forbids carrying them.
    QStringList forbiddenFonts;
};

// Why no greeting can be made with `settings` from the files in `sourceFolder`, or nothing:
// the player or a library is missing there, or the song bears the name of one of the
// greeting's own files (a carried font's included), which it would replace.
std::optional<QString> greetingRefusal(const QString& sourceFolder,
                                       const GreetingSettings& settings);

// A song larger than this makes a greeting too large for most ways of sending it.
inline constexpr qint64 LargeSongBytes = 50 * 1024 * 1024;

// The warning for a song beyond LargeSongBytes, given before it is copied into a greeting; none
// for a song of a fitting size.
std::optional<QString> largeSongWarning(const QString& songPath);

// A greeting that could not be written: which file, why in the system's words, and that the
// folder was left as it was.
class GreetingWriteError : public std::runtime_error
{
public:
    GreetingWriteError(const QString& fileName, const QString& path, const QString& reason);
    // The file in the folder that could not be written, and why, briefly.
    QString briefly() const { return m_briefly; }

private:
    QString m_briefly;
};

// Writes the greeting into `folder`: `script` filled from `settings`, every shipped file from
// `sourceFolder`, the fonts that draw the lines (GreetingFonts; carried fonts of an earlier
// make that these lines don't need are removed), when a song was chosen the song from
// `songPath`, and, when the web player's page template lies in `sourceFolder`, the greeting as
// one web page (GreetingPage). Each file is first written whole beside its name
// (AtomicFileWriter); only when every one was written are they put in place, the script last.
// When one can't be written, GreetingWriteError leaves and the folder holds what it held.
WrittenGreeting writeGreeting(ScriptDocument& script, const GreetingSettings& settings,
                              const QString& sourceFolder, const QString& songPath,
                              const QString& folder);

// Of the files written into a greeting folder, those its web page carries: the ones the player
// reads (the script, the carried fonts, the song), not the shipped files or the page itself.
QStringList pageFileNames(const QStringList& files);

// Writes the greeting made in `folder` (`files`, as writeGreeting listed them) as one web page
// beside the folder, `<folder>.html`, to be sent by itself, and returns its path; nothing when
// the greeting has no page or no page template lies in `sourceFolder`. Throws PackError when it
// cannot be written.
QString writePageBeside(const QString& sourceFolder, const QString& folder,
                        const QStringList& files);

// Writes what the player's window reads into `folder`: `script` filled from `settings` and
// saved (FileCreateError when it cannot be), and the fonts that draw the lines. The failures
// to write a font are returned; the player then draws with a font of the system's.
QStringList writeGreetingScreen(ScriptDocument& script, const GreetingSettings& settings,
                                const QString& folder);

} // namespace kimbo
