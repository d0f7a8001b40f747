// A folder of the sender's own (notes, a page called kimbo.html) is not written over unasked.
#include "greeting/ReplacedFiles.h"

#include "GreetingFolder.h"
#include "GreetingSettings.h"
#include "greeting/GreetingPage.h"

#include <QDir>
#include <QFileInfo>

namespace kimbo {

namespace {

constexpr qsizetype NamedAtMost = 5;

// The view need not end in a NUL, so its length is passed along with the pointer.
QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

QStringList ReplacedFiles::foreignFiles(const QString& folder, const QString& sourceFolder,
                                        const GreetingSettings& settings)
{
    const QDir dir(folder);
    // The script alone marks a folder as a greeting's: once something bears that name, nothing
    // else in the folder is looked at.
    if (QFileInfo(dir.filePath(fromView(GreetingFolder::ScriptFileName))).exists())
        return {};
    QStringList written;
    for (const GreetingFolder::ShippedFile& file : GreetingFolder::shippedFiles()) {
        const QFileInfo source(QDir(sourceFolder).filePath(QString::fromStdString(file.source)));
        const QFileInfo target(dir.filePath(QString::fromStdString(file.target)));
        // canonicalFilePath() is empty for a missing file, so without the exists() test a source
        // and a target that are both missing would count as the same file.
        if (source.exists() && source.canonicalFilePath() == target.canonicalFilePath())
            continue;
        written << QString::fromStdString(file.target);
    }
    for (const std::string_view name : GreetingFolder::CarriedFontNames)
        written << fromView(name);
    if (settings.songName != GreetingFolder::NoSong)
        written << QString::fromStdString(settings.songName);
    written << fromView(GreetingPageName);

    QStringList present;
    // The duplicate test matters when the song bears the name of another written file: it is then
    // listed once, at its first place.
    for (const QString& name : written) {
        // A folder of that name is not replaced: writing there fails and is told.
        if (QFileInfo(dir.filePath(name)).isFile() && !present.contains(name))
            present << name;
    }
    return present;
}

QString ReplacedFiles::question(const QString& folder, const QStringList& files)
{
    // Seven files give five names and "and 2 more"; five give just their names.
    QStringList named = files.mid(0, NamedAtMost);
    if (files.size() > NamedAtMost)
        named << QStringLiteral("and %1 more").arg(files.size() - NamedAtMost);
    // Both values go into one arg() call, so a "%2" within the folder's name is not taken for a
    // place to fill.
    return QStringLiteral("The folder %1 holds no greeting, but files that making the greeting "
                          "there would replace:\n\n%2\n\nReplace them?")
        .arg(QDir::toNativeSeparators(folder), named.join(QLatin1Char('\n')));
}

} // namespace kimbo
