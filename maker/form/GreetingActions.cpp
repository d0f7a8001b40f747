/*
 * Carries out the form's make, preview, pack and video clicks. Each enters through bind, which
 * reports an error that escapes the handler. A make records its folder, files and failure in
 * m_madeFolder, m_madeFiles and m_madeFailure; packing depends on all three, and the video command
 * is handed the folder, so both follow the last make. A preview writes into a folder of its own
 * and leaves that record alone. Results end up in the status line, refusals and incomplete writes
 * in message boxes.
 */
#include "form/GreetingActions.h"

#include "GreetingFolder.h"
#include "GreetingSettings.h"
#include "MakerArt.h"
#include "MakerDialogs.h"
#include "ScriptDocument.h"
#include "form/FormControls.h"
#include "form/LinePanel.h"
#include "form/SongPanel.h"
#include "form/StatusPanel.h"
#include "greeting/GreetingPacker.h"
#include "greeting/GreetingWriter.h"
#include "greeting/PreviewRun.h"
#include "greeting/ReplacedFiles.h"
#include "greeting/SendingAdvice.h"
#include "video/VideoCommand.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>

namespace kimbo {

using FormControls::bind;
using FormControls::pictureButton;

// The dialogs and panels are held by reference and must outlive this object, which the form owns
// as its Qt parent. The settings come as a function, called at each click that needs them, so a
// later change on the form is picked up.
GreetingActions::GreetingActions(MakerDialogs& dialogs, QWidget* form, QString sourceFolder,
                                 SongPanel& song, LinePanel& lines, StatusPanel& status,
                                 std::function<GreetingSettings()> settings)
    : QObject(form)
    , m_dialogs(dialogs)
    , m_form(form)
    , m_sourceFolder(std::move(sourceFolder))
    , m_song(song)
    , m_lines(lines)
    , m_status(status)
    , m_settings(std::move(settings))
    , m_script(std::make_unique<ScriptDocument>())
{
    MakeExe = new QToolButton(form);
    MakeExe->setObjectName(QStringLiteral("MakeExe"));
    MakeExe->setText(QStringLiteral("Make Message"));
    MakeExe->setIcon(QIcon(makerPicture(QStringLiteral("bear"))));
    MakeExe->setIconSize(QSize(89, 96));
    MakeExe->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    MakeExe->setGeometry(488, 216, 115, 122);
    MakeExe->setToolTip(QStringLiteral("Make the greeting executable "));
    bind(MakeExe, this, &GreetingActions::MakeExeClick);

    // Beside "Add", where the design leaves the window empty.
    PreviewBtn = pictureButton(form, "PreviewBtn", QStringLiteral("Preview"), QIcon(),
                               QRect(416, 181, 80, 26),
                               QStringLiteral("Play the greeting as your friend will see it"));
    bind(PreviewBtn, this, &GreetingActions::PreviewBtnClick);
    PackBtn =
        pictureButton(form, "PackBtn", QStringLiteral("Pack"), QIcon(), QRect(504, 181, 99, 26),
                      QStringLiteral("Pack the greeting made last into a .tar.gz and a "
                                     ".zip for sending"));
    // There is nothing to pack yet; MakeGreeting enables the button once a write has been tried.
    PackBtn->setEnabled(false);
    bind(PackBtn, this, &GreetingActions::PackBtnClick);
    MakeVideoBtn = pictureButton(form, "MakeVideoBtn", QStringLiteral("Make Video"), QIcon(),
                                 QRect(376, 16, 100, 30),
                                 QStringLiteral("Make the greeting one MP4 video, for chat apps "
                                                "and phones"));
    bind(MakeVideoBtn, this, &GreetingActions::MakeVideoBtnClick);
#ifndef KIMBO_MAKER_VIDEO
    MakeVideoBtn->hide(); // a build without FFmpeg makes no video
#endif
}

GreetingActions::~GreetingActions() = default;

QString GreetingActions::previewFolder() const
{
    // Empty until the first preview gets as far as creating its folder.
    return m_preview ? m_preview->folder() : QString();
}

bool GreetingActions::mayMakeGreeting(const GreetingSettings& settings)
{
    // The refusal is shown here, so callers just return on false. Both making and previewing ask
    // before they touch a folder.
    if (const std::optional<QString> refusal = greetingRefusal(m_sourceFolder, settings)) {
        m_dialogs.message(m_form, *refusal);
        return false;
    }
    return true;
}

void GreetingActions::MakeExeClick()
{
    if (m_lines.count() == 0) {
        m_dialogs.message(m_form, QStringLiteral("You have no strings to display!"));
        return;
    }
    MakeGreeting();
}

void GreetingActions::MakeGreeting()
{
    const GreetingSettings settings = m_settings();
    if (!mayMakeGreeting(settings))
        return;
    const std::optional<QString> chosen = m_dialogs.selectFolder(m_form);
    if (!chosen)
        return;
    // Files of the sender's own are not replaced unasked; an earlier greeting is.
    const QStringList foreign = ReplacedFiles::foreignFiles(*chosen, m_sourceFolder, settings);
    // The question is skipped when no foreign file is found; answering no leaves the folder and
    // the record of the last make as they were.
    if (!foreign.isEmpty() && !m_dialogs.ask(m_form, ReplacedFiles::question(*chosen, foreign)))
        return;

    // Recorded before the write, so that a failure is tied to the folder it happened in and not to
    // the one made earlier.
    m_madeFolder = *chosen;
    WrittenGreeting written;
    try {
        written = writeGreeting(*m_script, settings, m_sourceFolder, m_song.songPath(), *chosen);
    } catch (const GreetingWriteError& error) {
        // Told as every error is; "Pack" refuses the folder until a make into it goes through.
        m_madeFailure = QString::fromStdString(error.what());
        // Enabled after a failure too: the click then explains why the folder cannot be packed.
        PackBtn->setEnabled(true);
        m_status.setStatus(error.briefly());
        // Passes the error on to the report in bind; the steps below, which assume a finished
        // greeting, are skipped.
        throw;
    }
    // A successful make lifts the refusal an earlier failure left behind.
    m_madeFailure.clear();
    m_lines.markMade();
    m_madeFiles = written.files;
    PackBtn->setEnabled(true);
    // tellFonts replaces the status text and tellSending appends to it, so this order matters:
    // reversed, the advice would be overwritten.
    tellFonts(QStringLiteral("The greeting was made"), written);
    tellSending(SendingAdvice::afterMessage(*chosen, written.files));
    if (settings.songName != GreetingFolder::NoSong)
        m_dialogs.openExternally(QUrl::fromLocalFile(*chosen));
    tellFailures(QStringLiteral("The greeting was made"), written.failures);
}

void GreetingActions::PreviewBtnClick()
{
    // The greeting plays its own song: the maker's preview of the song ends first.
    m_song.stop();
    if (m_lines.count() == 0) {
        m_dialogs.message(m_form, QStringLiteral("You have no strings to display!"));
        return;
    }
    const GreetingSettings settings = m_settings();
    if (!mayMakeGreeting(settings))
        return;

    // The greeting is made as "Make Message" makes it, into a folder of its own; the next
    // preview, or the end of the maker, ends its player and removes it.
    m_preview.reset();
    // The old run is reset first because a plain assignment would build the new one while the old
    // player and folder still existed.
    m_preview = std::make_unique<PreviewRun>();
    const QString path = m_preview->folder();
    // The result stays local: "Pack" keeps working on the greeting made last, not on this
    // temporary one.
    const WrittenGreeting written =
        writeGreeting(*m_script, settings, m_sourceFolder, m_song.songPath(), path);
    tellFonts(QStringLiteral("The preview was made"), written);
    tellFailures(QStringLiteral("The preview was made"), written.failures);

    const QString player = QString::fromStdString(
        GreetingFolder::join(path.toStdString(), GreetingFolder::playerProgram().target));
    // The preview folder is also the player's working folder. On a failed start m_preview keeps
    // the folder until the next preview or the end of this object.
    std::unique_ptr<QProcess> started = m_dialogs.startProgram(player, path);
    if (!started) {
        m_dialogs.message(m_form,
                          QStringLiteral("The preview's player %1 could not be started.")
                              .arg(QDir::toNativeSeparators(player)));
        return;
    }
    // Hands the process to the run that owns the folder, so that both end together.
    m_preview->watch(std::move(started));
}

void GreetingActions::PackBtnClick()
{
    if (m_madeFolder.isEmpty())
        return;
    // After a failed make m_madeFiles still lists the files of an earlier one, so this check has
    // to come before packing.
    if (!m_madeFailure.isEmpty()) {
        m_dialogs.message(m_form, packRefusal(m_madeFolder, m_madeFailure));
        return;
    }
    try {
        const QStringList archives = packGreeting(m_madeFolder, m_madeFiles);
        const QString page = writePageBeside(m_sourceFolder, m_madeFolder, m_madeFiles);
        // Cleared so that the advice stands alone instead of being appended to the text of the
        // make.
        m_status.setStatus(QString());
        tellSending(SendingAdvice::afterPack(page, archives));
        // The folder that holds the two archives, ready to be attached to a message.
        m_dialogs.openExternally(QUrl::fromLocalFile(QFileInfo(archives.front()).absolutePath()));
    } catch (const PackError& error) {
        // A PackError is told here and ends the click; other exceptions go on to the report in
        // bind.
        m_dialogs.message(m_form, QString::fromStdString(error.what()));
    }
}

void GreetingActions::MakeVideoBtnClick()
{
    const QString video =
        makeVideoCommand(m_dialogs, m_form, m_settings(), m_song.songPath(), m_madeFolder);
    // An empty path means no video came out of the command, and the status line then keeps its
    // text.
    if (!video.isEmpty()) {
        m_status.setStatus(QString());
        tellSending(SendingAdvice::afterVideo(video));
    }
}

void GreetingActions::tellFailures(const QString& what, const QStringList& failures)
{
    // Files listed here did not stop the make: it went through without them, unlike a
    // GreetingWriteError, which ends it.
    if (!failures.isEmpty())
        m_dialogs.message(m_form,
                          QStringLiteral("%1, but these files could not be written into "
                                         "its folder:\n\n%2")
                              .arg(what, failures.join(QLatin1Char('\n'))));
}

void GreetingActions::tellFonts(const QString& what, const WrittenGreeting& written)
{
    // Three cases: some fonts forbidden, all carried, or none of either. With A and B forbidden
    // and C carried, the text names "A", "B" as left out and ends with "Carried: C."; with just C
    // and D carried it reads "The greeting was made, carrying its fonts C, D."
    QString text;
    if (!written.forbiddenFonts.isEmpty()) {
        QStringList quoted;
        for (const QString& family : written.forbiddenFonts)
            quoted << QStringLiteral("\"%1\"").arg(family);
        text = QStringLiteral("%1 without the font %2: its licence forbids carrying it, so the "
                              "friend sees a font of their own.")
                   .arg(what, quoted.join(QStringLiteral(", ")));
        if (!written.carriedFonts.isEmpty())
            text += QStringLiteral(" Carried: %1.")
                        .arg(written.carriedFonts.join(QStringLiteral(", ")));
    } else if (!written.carriedFonts.isEmpty()) {
        text = QStringLiteral("%1, carrying its font%2 %3.")
                   .arg(what, written.carriedFonts.size() > 1 ? QStringLiteral("s") : QString(),
                        written.carriedFonts.join(QStringLiteral(", ")));
    } else {
        text = what + QLatin1Char('.');
    }
    m_status.setStatus(text);
}

void GreetingActions::tellSending(const QString& advice)
{
    const QString& before = m_status.status();
    // After "The greeting was made." the advice follows behind one space; on an empty status it is
    // set without a leading space.
    m_status.setStatus(before.isEmpty() ? advice : before + QLatin1Char(' ') + advice);
}

} // namespace kimbo
