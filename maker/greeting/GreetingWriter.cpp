// The greeting folder as "Make Message" and "Preview" write it.
#include "greeting/GreetingWriter.h"

#include "GreetingFolder.h"
#include "GreetingSettings.h"
#include "ScriptDocument.h"
#include "fonts/GreetingFonts.h"
#include "greeting/FileCopy.h"
#include "greeting/GreetingPacker.h"
#include "greeting/GreetingPage.h"

#include <QDir>

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <optional>

namespace kimbo {

namespace {

// QString::fromStdString and toStdString both go through UTF-8, so names with letters beyond ASCII
// keep them when they pass between the standard strings and Qt's.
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
    // On Windows letter case does not tell files apart: "Song.OGG" and "song.ogg" count as one
    // name here, while the branch for other systems keeps them as two.
    return QString::fromStdString(a).compare(QString::fromUtf8(b.data(), qsizetype(b.size())),
                                             Qt::CaseInsensitive)
        == 0;
#else
    return a == b;
#endif
}

// The new files of one make, each complete beside its name; none is in place until all are.
class StagedGreeting
{
public:
    explicit StagedGreeting(QString folder)
        : m_folder(std::move(folder))
    {
    }

    // A null writer means there is nothing to put in place. It is dropped here, so commit() can
    // call every entry of m_files without a check.
    void add(std::unique_ptr<AtomicFileWriter> file)
    {
        if (file)
            m_files.push_back(std::move(file));
    }
    // Writes and finishes a file but does not commit it; the caller decides whether it joins
    // m_files or becomes the script. A failure leaves as an exception before the writer is
    // registered anywhere.
    std::unique_ptr<AtomicFileWriter> written(const std::string& name, const std::string& bytes)
    {
        auto file = std::make_unique<AtomicFileWriter>(m_folder.toStdString(), name);
        file->write(bytes);
        file->finish();
        return file;
    }
    // The page, written in its parts.
    void addPage(const GreetingPage& page)
    {
        // The page goes straight to its writer through writeTo(), since text() would build a
        // second whole copy in memory, song included.
        auto file =
            std::make_unique<AtomicFileWriter>(m_folder.toStdString(), std::string(GreetingPageName));
        page.writeTo(*file);
        file->finish();
        add(std::move(file));
    }
    void addBytes(const std::string& name, const std::string& bytes)
    {
        add(written(name, bytes));
    }
    // The script, written first and put in place last.
    void addScript(const std::string& bytes)
    {
        m_script = written(std::string(GreetingFolder::ScriptFileName), bytes);
    }
    // Every new file in place, the script last, so that the script never names files the
    // folder does not hold yet.
    void commit()
    {
        // Runs only after each file was staged without an exception. The order within m_files is
        // the order of the add calls; only the script's place at the end matters.
        for (auto& file : m_files)
            file->commit();
        if (m_script)
            m_script->commit();
    }

private:
    QString m_folder;
    // Kept apart from m_files so that commit() can put it last although it is staged first. Null
    // until addScript() is called, and a second call would replace the first script.
    std::unique_ptr<AtomicFileWriter> m_script;
    std::vector<std::unique_ptr<AtomicFileWriter>> m_files;
};

// The fonts that draw the lines, staged beside the player; the names of carried fonts an
// earlier make left that these lines don't use go in `stale`, so that the player does not take
// them for this greeting's.
void stageFonts(const GreetingSettings& settings, StagedGreeting& staged,
                QList<std::pair<QString, QByteArray>>& pageFiles, QStringList& stale,
                WrittenGreeting& written)
{
    LabelFont font;
    font.family = settings.fontName;
    font.setPointSize(int(settings.fontSize));
    font.bold = settings.bold;
    GreetingFonts fonts;
    try {
        fonts = greetingFonts(font, settings.lines);
    } catch (const std::exception& error) {
        // A failed font search does not stop the make. The assignment never happened, so `fonts`
        // stays empty: no font is staged below, every carried name counts as stale, and the
        // failure is listed under the first carried name.
        written.failures << QStringLiteral("%1: %2").arg(
            fromStd(std::string(GreetingFolder::CarriedFontNames.front())),
            QString::fromStdString(error.what()));
    }
    // Staging lies outside the try above: a font that can't be written ends the whole make with an
    // exception, while a font that can't be found is only noted.
    for (const CarriedFont& carried : fonts.carried) {
        staged.addBytes(carried.name, carried.bytes);
        written.files << fromStd(carried.name);
        pageFiles.append({fromStd(carried.name), QByteArray::fromStdString(carried.bytes)});
        // The C locale gives the same text on every system, with no decimals and 1024 bytes to the
        // kB: 204800 bytes read as "200 kB".
        written.carriedFonts << QStringLiteral("%1 (%2)").arg(
            fromStd(carried.family),
            QLocale::c().formattedDataSize(qint64(carried.bytes.size()), 0,
                                           QLocale::DataSizeTraditionalFormat));
    }
    // Relies on the carried fonts taking the names in CarriedFontNames from the front. With one
    // font carried, index 0 is in use and the names from index 1 on are stale; when every name is
    // in use the loop adds nothing.
    for (std::size_t i = fonts.carried.size(); i < GreetingFolder::CarriedFontNames.size(); ++i)
        stale << fromStd(std::string(GreetingFolder::CarriedFontNames[i]));
    for (const std::string& family : fonts.forbidden)
        written.forbiddenFonts << fromStd(family);
}

void removeStaleFonts(const QString& folder, const QStringList& stale, WrittenGreeting& written)
{
    // A stale name that isn't there is the usual case and passes silently. A font that can't be
    // removed is only noted, because the new greeting is already in place by now.
    for (const QString& name : stale) {
        const QString path = QDir(folder).filePath(name);
        if (QFileInfo(path).isFile() && !QFile::remove(path))
            written.failures << QStringLiteral("%1: cannot remove the font of an earlier greeting")
                                    .arg(name);
    }
}

// The greeting as one web page, when the web player's page lies beside the maker: the files
// the player reads (the script, the carried fonts, the song) go inside it. A page template
// that is none is told, and the greeting is made without its page.
void stagePage(const QString& sourceFolder, const QList<std::pair<QString, QByteArray>>& files,
               StagedGreeting& staged, WrittenGreeting& written)
{
    const QString frame = inFolder(sourceFolder, std::string(GreetingPageTemplate));
    // Without a template the greeting simply has no page: nothing is staged, listed or reported as
    // a failure.
    if (!QFileInfo(frame).isFile())
        return;
    const QString page = fromStd(std::string(GreetingPageName));
    std::optional<GreetingPage> text;
    try {
        text = greetingPage(frame, files);
    } catch (const FileWriteError&) {
        throw;
    } catch (const std::runtime_error& error) {
        written.failures << QStringLiteral("%1: %2").arg(page, QString::fromStdString(error.what()));
        return;
    }
    // Outside the try on purpose: a page that can't be written must leave as FileWriteError and
    // stop the make before commit(), not end up as a note in `failures`.
    staged.addPage(*text);
    written.files << page;
}

// The song for the page; one that can't be read leaves no page.
QByteArray songBytes(const QString& songPath, const QString& folder)
{
    QFile song(songPath);
    // An unreadable song is thrown as a failed write of the page, so that writeGreeting turns it
    // into a GreetingWriteError while nothing has been put in place yet.
    if (!song.open(QIODevice::ReadOnly))
        throw FileWriteError(
            GreetingFolder::join(folder.toStdString(), GreetingPageName),
            std::string(GreetingPageName),
            QStringLiteral("cannot read the song \"%1\": %2").arg(songPath, song.errorString())
                .toStdString());
    return song.readAll();
}

} // namespace

// Works by exclusion and keeps the order: of the script, the shipped files, a song and the page,
// the script and the song remain. A new kind of file listed by writeGreeting would therefore go
// into the page beside the folder unless it is excluded here.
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
    // Both are needed: the list shows that the make produced a page, and the template must still
    // be there to build this one. An empty path tells the caller there was nothing to write.
    if (!files.contains(fromStd(std::string(GreetingPageName))) || !QFileInfo(frame).isFile())
        return {};
    // cleanPath drops a trailing slash, so "/home/cards/Ann/" becomes "/home/cards/Ann.html"
    // beside the folder, not a file ".html" within it.
    const QFileInfo page(QDir::cleanPath(folder) + QStringLiteral(".html"));
    auto failed = [&page](const QString& why) {
        return PackError(QStringLiteral("The page %1 could not be written: %2")
                             .arg(QDir::toNativeSeparators(page.filePath()), why));
    };
    QList<std::pair<QString, QByteArray>> inside;
    // The files are read back from the finished folder, so this page holds what the folder holds.
    for (const QString& name : pageFileNames(files)) {
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            throw failed(QStringLiteral("cannot read %1: %2").arg(name, file.errorString()));
        inside.append({name, file.readAll()});
    }
    try {
        const GreetingPage text = greetingPage(frame, inside);
        // The writer takes the folder and the name separately. Nothing stands under the final name
        // until commit(), which follows only when the whole text was written and finished.
        AtomicFileWriter out(page.path().toStdString(), page.fileName().toStdString());
        text.writeTo(out);
        out.finish();
        out.commit();
    } catch (const FileWriteError& error) {
        throw failed(QString::fromStdString(error.reason()));
    } catch (const std::runtime_error& error) {
        throw failed(QString::fromStdString(error.what()));
    }
    return page.filePath();
}

std::optional<QString> greetingRefusal(const QString& sourceFolder,
                                       const GreetingSettings& settings)
{
    // A greeting without its player or one of the libraries the player loads would not open on
    // the friend's side: such a greeting is not made at all.
    QStringList missing;
    // Goes through the whole list before refusing, so that one message names every missing file.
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
    // Holds views, not copies: the names they point to must outlive the loop below.
    std::vector<std::string_view> own{GreetingFolder::ScriptFileName};
    for (const GreetingFolder::ShippedFile& file : GreetingFolder::shippedFiles())
        own.push_back(file.target);
    // All carried names are reserved, even those this make won't use. A song under an unused one
    // would be put in place by commit() and then deleted by removeStaleFonts().
    own.insert(own.end(), GreetingFolder::CarriedFontNames.begin(),
               GreetingFolder::CarriedFontNames.end());
    own.push_back(GreetingPageName);
    for (const std::string_view name : own) {
        if (sameFileName(settings.songName, name)) {
            const QString song = fromStd(settings.songName);
            // %1 stands twice in the text and one arg() fills both: for a song named "tune" the
            // advice reads "tune.ogg".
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
    // Taken once, after the script is filled, so that the script in the folder and the one inside
    // the page are the same bytes.
    const std::string scriptBytes = script.toBytes();
    const QString scriptName = fromStd(std::string(GreetingFolder::ScriptFileName));

    WrittenGreeting written;
    StagedGreeting staged(folder);
    QList<std::pair<QString, QByteArray>> pageFiles{
        {scriptName, QByteArray::fromStdString(scriptBytes)}};
    QStringList stale;
    try {
        staged.addScript(scriptBytes);
        written.files << scriptName;
        for (const GreetingFolder::ShippedFile& file : GreetingFolder::shippedFiles()) {
            staged.add(stageCopy(inFolder(sourceFolder, file.source), folder, file.target,
                                 file.executable));
            written.files << fromStd(file.target);
        }
        // Fonts and song must be staged before stagePage(), which builds the page from what they
        // append to `pageFiles`.
        stageFonts(settings, staged, pageFiles, stale, written);
        if (settings.songName != GreetingFolder::NoSong) {
            staged.add(stageCopy(songPath, folder, settings.songName, false));
            written.files << fromStd(settings.songName);
            // Only the page needs the song in memory; without a template the song is just copied,
            // and this second reading is spared.
            if (QFileInfo(inFolder(sourceFolder, std::string(GreetingPageTemplate))).isFile())
                pageFiles.append({fromStd(settings.songName),
                                  songBytes(songPath, folder)});
        }
        stagePage(sourceFolder, pageFiles, staged, written);
        staged.commit();
    } catch (const FileWriteError& error) {
        throw GreetingWriteError(QString::fromStdString(error.fileName()),
                                 QString::fromStdString(error.path()),
                                 QString::fromStdString(error.reason()));
    }
    // Last, after commit(): a make that fails leaves by the throw above, and the earlier greeting
    // keeps the fonts it needs.
    removeStaleFonts(folder, stale, written);
    return written;
}

QStringList writeGreetingScreen(ScriptDocument& script, const GreetingSettings& settings,
                                const QString& folder)
{
    fillGreetingScript(script, settings);
    WrittenGreeting written;
    StagedGreeting staged(folder);
    // stageFonts() needs this list, but no page is written here, so what it appends is dropped.
    QList<std::pair<QString, QByteArray>> pageFiles;
    QStringList stale;
    staged.addScript(script.toBytes());
    stageFonts(settings, staged, pageFiles, stale, written);
    staged.commit();
    // Holds font failures only; a script or font that can't be written leaves as an exception
    // instead.
    return written.failures;
}

std::optional<QString> largeSongWarning(const QString& songPath)
{
    // A path with no file gives size 0, hence no warning. Exactly 52428800 bytes still fits; one
    // byte more warns. The division below drops the remainder, so 60000000 bytes are told as 57
    // MB.
    const qint64 size = QFileInfo(songPath).size();
    if (size <= LargeSongBytes)
        return std::nullopt;
    return QStringLiteral("The song %1 is %2 MB. Every greeting made with it carries it whole, "
                          "twice with its web page: more than %3 MB is too large for most ways "
                          "of sending a greeting. A shorter song, or the same one at a lower "
                          "quality, makes a greeting that travels.")
        .arg(QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(songPath)))
        .arg(size / (1024 * 1024))
        .arg(LargeSongBytes / (1024 * 1024));
}

// Builds two texts: what() names the full path and tells the state of the folder, as UTF-8, while
// briefly() names just the file and the reason.
GreetingWriteError::GreetingWriteError(const QString& fileName, const QString& path,
                                       const QString& reason)
    : std::runtime_error(
        QStringLiteral("The greeting was not made: Unable to create file \"%1\": %2.\n\nThe folder "
                       "keeps what it held before: none of its files was changed.")
            .arg(path, reason)
            .toStdString())
    , m_briefly(QStringLiteral("The greeting was not made: %1 can't be written: %2.")
                    .arg(fileName, reason))
{
}

} // namespace kimbo
