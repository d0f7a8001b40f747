// The greeting folder as "Make Message" and "Preview" write it.
#include "GreetingWriter.h"

#include "FileCopy.h"
#include "GreetingFolder.h"
#include "GreetingFonts.h"
#include "GreetingPacker.h"
#include "GreetingPage.h"
#include "GreetingSettings.h"
#include "ReplacingFile.h"
#include "ScriptDocument.h"

#include <QDir>

#include <QFileInfo>
#include <QLocale>
#include <algorithm>

namespace kimbo {

namespace {

QString fromStd(const std::string& text)
{
    return QString::fromStdString(text);
}

QString inFolder(const QString& folder, const std::string& name)
{
    return fromStd(GreetingFolder::join(folder.toStdString(), name));
}

// Whether two file names name the same file in one folder.
bool sameFileName(const std::string& a, std::string_view b)
{
#ifdef _WIN32
    return QString::fromStdString(a).compare(QString::fromUtf8(b.data(), qsizetype(b.size())),
                                             Qt::CaseInsensitive)
        == 0;
#else
    return a == b;
#endif
}

// The file's bytes in place of a file of that name, or why not.
std::optional<QString> writeWholeFile(const QString& target, const std::string& bytes)
{
    ReplacingFile out(target);
    if (!out.open())
        return QStringLiteral("cannot write it: %1").arg(out.errorString());
    if (out.file().write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
        return QStringLiteral("cannot write it: %1").arg(out.file().errorString());
    if (!out.commit())
        return QStringLiteral("cannot write it: %1").arg(out.errorString());
    return std::nullopt;
}

// The fonts that draw the lines, beside the player; carried fonts an earlier make left under
// the names these lines don't use go, so that the player does not take them for this
// greeting's.
void writeFonts(const GreetingSettings& settings, const QString& folder, WrittenGreeting& written)
{
    LabelFont font;
    font.family = settings.fontName;
    font.setPointSize(int(settings.fontSize));
    font.bold = settings.bold;
    GreetingFonts fonts;
    try {
        fonts = greetingFonts(font, settings.lines);
    } catch (const std::exception& error) {
        written.failures << QStringLiteral("%1: %2").arg(
            fromStd(std::string(GreetingFolder::CarriedFontNames.front())),
            QString::fromStdString(error.what()));
    }
    for (const CarriedFont& carried : fonts.carried) {
        const std::optional<QString> why =
            writeWholeFile(inFolder(folder, carried.name), carried.bytes);
        if (why) {
            written.failures << QStringLiteral("%1: %2").arg(fromStd(carried.name), *why);
            continue;
        }
        written.files << fromStd(carried.name);
        written.carriedFonts << QStringLiteral("%1 (%2)").arg(
            fromStd(carried.family),
            QLocale::c().formattedDataSize(qint64(carried.bytes.size()), 0,
                                           QLocale::DataSizeTraditionalFormat));
    }
    for (std::size_t i = fonts.carried.size(); i < GreetingFolder::CarriedFontNames.size(); ++i) {
        const QString stale = inFolder(folder, std::string(GreetingFolder::CarriedFontNames[i]));
        if (QFileInfo(stale).isFile() && !QFile::remove(stale))
            written.failures << QStringLiteral("%1: cannot remove the font of an earlier greeting")
                                    .arg(QFileInfo(stale).fileName());
    }
    for (const std::string& family : fonts.forbidden)
        written.forbiddenFonts << fromStd(family);
}

// The greeting as one web page, when the web player's page lies beside the maker: the files
// written for the player to read (the script, the carried fonts, the song) go inside it.
void writePage(const QString& sourceFolder, const QString& folder, WrittenGreeting& written)
{
    const QString frame = inFolder(sourceFolder, std::string(GreetingPageTemplate));
    if (!QFileInfo(frame).isFile())
        return;
    const QStringList names = pageFileNames(written.files);
    const QString page = fromStd(std::string(GreetingPageName));
    if (const std::optional<QString> why = writeGreetingPage(frame, folder, names))
        written.failures << QStringLiteral("%1: %2").arg(page, *why);
    else
        written.files << page;
}

} // namespace

QStringList pageFileNames(const QStringList& files)
{
    QStringList names;
    const QString page = fromStd(std::string(GreetingPageName));
    for (const QString& name : files) {
        const auto& shipped = GreetingFolder::shippedFiles();
        if (name != page
            && std::none_of(shipped.begin(), shipped.end(),
                            [&name](const GreetingFolder::ShippedFile& file) {
                                return sameFileName(name.toStdString(), file.target);
                            }))
            names << name;
    }
    return names;
}

QString writePageBeside(const QString& sourceFolder, const QString& folder,
                        const QStringList& files)
{
    const QString frame = inFolder(sourceFolder, std::string(GreetingPageTemplate));
    if (!files.contains(fromStd(std::string(GreetingPageName))) || !QFileInfo(frame).isFile())
        return {};
    const QString page = QDir::cleanPath(folder) + QStringLiteral(".html");
    if (const std::optional<QString> why =
            writeGreetingPage(frame, folder, pageFileNames(files), page))
        throw PackError(QStringLiteral("The page %1 could not be written: %2")
                            .arg(QDir::toNativeSeparators(page), *why));
    return page;
}

std::optional<QString> greetingRefusal(const QString& sourceFolder,
                                       const GreetingSettings& settings)
{
    // A greeting without its player or one of the libraries the player loads would not open on
    // the friend's side: such a greeting is not made at all.
    QStringList missing;
    for (const GreetingFolder::ShippedFile& file : GreetingFolder::shippedFiles()) {
        if (!QFileInfo(inFolder(sourceFolder, file.source)).isFile())
            missing << fromStd(file.source);
    }
    if (!missing.isEmpty()) {
        return QStringLiteral("The greeting can't be made: these files are missing beside the "
                              "maker in %1:\n\n%2\n\nReinstall Kimbo to bring them back.")
            .arg(QDir::toNativeSeparators(sourceFolder), missing.join(QLatin1Char('\n')));
    }

    // A song of the same name as the script, the player or a library would take its place.
    if (settings.songName == GreetingFolder::NoSong)
        return std::nullopt;
    std::vector<std::string_view> own{GreetingFolder::ScriptFileName};
    for (const GreetingFolder::ShippedFile& file : GreetingFolder::shippedFiles())
        own.push_back(file.target);
    own.insert(own.end(), GreetingFolder::CarriedFontNames.begin(),
               GreetingFolder::CarriedFontNames.end());
    own.push_back(GreetingPageName);
    for (const std::string_view name : own) {
        if (sameFileName(settings.songName, name)) {
            const QString song = fromStd(settings.songName);
            return QStringLiteral("The greeting can't be made with the song \"%1\": the greeting "
                                  "has a file of its own by that name, which the song would "
                                  "replace.\n\nRename the song (to \"%1.ogg\", say) and choose "
                                  "it again.")
                .arg(song);
        }
    }
    return std::nullopt;
}

WrittenGreeting writeGreeting(ScriptDocument& script, const GreetingSettings& settings,
                              const QString& sourceFolder, const QString& songPath,
                              const QString& folder)
{
    fillGreetingScript(script, settings);
    // A script that cannot be written ends the make here: nothing is copied.
    script.save(GreetingFolder::join(folder.toStdString(), GreetingFolder::ScriptFileName));

    WrittenGreeting written;
    written.files << fromStd(std::string(GreetingFolder::ScriptFileName));
    auto copy = [&](const QString& source, const std::string& target, bool executable) {
        const std::optional<QString> why =
            copyWholeFile(source, inFolder(folder, target), executable);
        if (why)
            written.failures << QStringLiteral("%1: %2").arg(fromStd(target), *why);
        else
            written.files << fromStd(target);
    };
    for (const GreetingFolder::ShippedFile& file : GreetingFolder::shippedFiles())
        copy(inFolder(sourceFolder, file.source), file.target, file.executable);
    writeFonts(settings, folder, written);
    if (settings.songName != GreetingFolder::NoSong)
        copy(songPath, settings.songName, false);
    writePage(sourceFolder, folder, written);
    return written;
}

QStringList writeGreetingScreen(ScriptDocument& script, const GreetingSettings& settings,
                                const QString& folder)
{
    fillGreetingScript(script, settings);
    script.save(GreetingFolder::join(folder.toStdString(), GreetingFolder::ScriptFileName));
    WrittenGreeting written;
    writeFonts(settings, folder, written);
    return written.failures;
}

} // namespace kimbo
