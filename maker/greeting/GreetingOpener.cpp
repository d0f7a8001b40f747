// A made greeting back in the editor, read by the player's own reader and settings code.
#include "greeting/GreetingOpener.h"

#include "GreetingFolder.h"
#include "ScriptDocument.h"

#include <QDir>
#include <QFileInfo>

namespace kimbo {

namespace {

QString scriptOf(const QString& path)
{
    return QFileInfo(path).isDir()
        ? QDir(path).filePath(QString::fromUtf8(GreetingFolder::ScriptFileName))
        : path;
}

[[noreturn]] void refuse(const QString& script, const QString& why)
{
    throw GreetingOpenError(QStringLiteral("The greeting %1 can't be opened: %2")
                                .arg(QDir::toNativeSeparators(script), why)
                                .toStdString());
}

// The song named by the script, when it is a plain file name and its file lies beside it.
QString songBeside(const QString& script, const std::string& songName)
{
    // A name with a folder part, such as "music/a.mp3", differs from its file name part and is
    // refused. "." and ".." have no separator to be caught by, so they are compared by themselves.
    if (songName.empty() || songName == GreetingFolder::NoSong
        || GreetingFolder::fileNamePart(songName) != songName || songName == "."
        || songName == "..")
        return {};
    const QFileInfo song(QFileInfo(script).dir(), QString::fromStdString(songName));
    return song.isFile() ? song.absoluteFilePath() : QString();
}

} // namespace

// A file is judged by its name alone and need not exist or hold a valid script; open finds that
// out. A folder counts whatever it contains.
bool GreetingOpener::isGreeting(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir()
        || info.fileName().compare(QString::fromUtf8(GreetingFolder::ScriptFileName),
                                   Qt::CaseInsensitive)
        == 0;
}

// Everything is read into locals and `editor` is const, so a throw at any step leaves the caller's
// settings as they were.
OpenedGreeting GreetingOpener::open(const QString& path, const GreetingSettings& editor)
{
    const QString script = scriptOf(path);
    ScriptDocument document;
    try {
        document.load(script.toStdString());
    } catch (const ScriptParseError& error) {
        refuse(script, QStringLiteral("%1 (at byte %2)")
                           .arg(QString::fromStdString(error.what()))
                           .arg(qulonglong(error.offset())));
    } catch (const FileOpenError& error) {
        refuse(script, QString::fromStdString(error.what()));
    }

    const ScriptElement* setup = document.root().findChild(GreetingSchema::Setup);
    const ScriptElement* strings = document.root().findChild(GreetingSchema::Strings);
    // Either part is enough: lines alone open in the editor's style, and settings alone open with
    // no lines.
    if (!setup && !strings)
        refuse(script, QStringLiteral("it holds no greeting settings and no lines."));

    // Its fields are optional; without a setup element they all stay empty and the editor's values
    // fill in below.
    GreetingSetup read;
    if (setup) {
        try {
            readGreetingSetup(*setup, read);
        } catch (const std::exception& error) {
            refuse(script, QString::fromStdString(error.what()));
        }
    }

    OpenedGreeting opened;
    GreetingSettings& settings = opened.settings;
    settings = editor;
    settings.fontName = read.fontName.value_or(editor.fontName);
    // A size of zero or less counts as missing: with 0 in the script and 14 in the editor, the
    // result is 14. The timer below follows the same rule.
    if (read.fontSize && *read.fontSize > 0)
        settings.fontSize = *read.fontSize;
    settings.bold = read.bold.value_or(editor.bold);
    settings.fontColor = read.fontColor.value_or(editor.fontColor);
    if (read.timer && *read.timer > 0)
        settings.timer = *read.timer;
    settings.repeat = read.repeat.value_or(editor.repeat);
    opened.songPath = songBeside(script, read.songName.value_or(std::string()));
    // A path was found only if the script named a song, so songName holds a value whenever it is
    // dereferenced here.
    settings.songName = opened.songPath.isEmpty()
        ? std::string(GreetingFolder::NoSong)
        : *read.songName;
    // Unlike the style, lines never fall back to the editor's: a script without any gives an empty
    // list.
    settings.lines = strings ? readGreetingLines(*strings) : std::vector<std::string>();
    return opened;
}

} // namespace kimbo
