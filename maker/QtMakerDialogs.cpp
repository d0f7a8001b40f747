// Qt's standard dialogs with the maker's titles and filters, the desktop's shell open and a
// program started on its own.
#include "QtMakerDialogs.h"

#include "MakerIdentity.h"
#include "greeting/SongCheck.h"
#include "video/QtVideoProgress.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>

namespace kimbo {

// Answers the maker's questions with modal Qt dialogs and turns each toolkit's way of saying
// "cancelled" (a false flag, an invalid colour, an empty path) into an empty optional, so callers
// test one thing only. The calls share no state. Starting a program differs: it hands a live
// process over to the caller instead of an answer.
std::optional<FontChoice> QtMakerDialogs::chooseFont(QWidget* parent, const QFont& current)
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, current, parent);
    if (!ok)
        return std::nullopt;
    // Qt's font dialog has no colour: the text colour stays as it is.
    return FontChoice{font, std::nullopt};
}

std::optional<QColor> QtMakerDialogs::chooseColor(QWidget* parent, const QColor& current)
{
    const QColor color = QColorDialog::getColor(current, parent);
    // getColor has no separate cancel flag; an invalid colour is its sign that the user cancelled.
    if (!color.isValid())
        return std::nullopt;
    return color;
}

std::optional<QString> QtMakerDialogs::openTextFile(QWidget* parent)
{
    const QString path = QFileDialog::getOpenFileName(parent, QString(), QString(),
                                                      QStringLiteral("Text Files (*.txt);;Greetings (kimbo.script)"));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> QtMakerDialogs::openMusicFile(QWidget* parent)
{
    // Qt's own dialog, whose buttons can take a "No song" beside Open and Cancel.
    QFileDialog dialog(parent, QStringLiteral("Open music file"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(SongCheck::dialogFilter());
    bool noSong = false;
    // The button box is a child only of Qt's own dialog, which is why the native one is turned off
    // before this search. If none is found, the dialog still works, just without the "No song"
    // choice.
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        QPushButton* none =
            buttons->addButton(QStringLiteral("No song"), QDialogButtonBox::ResetRole);
        // A button with the reset role does not close the dialog by itself, so the handler does.
        // It closes by reject, as Cancel does, and the flag is what later tells the two apart.
        QObject::connect(none, &QPushButton::clicked, &dialog, [&dialog, &noSong] {
            noSong = true;
            dialog.reject();
        });
    }
    // Three outcomes leave here: "No song" gives an optional holding an empty path, Cancel gives
    // an empty optional, and Open gives the chosen file. Callers must test the optional before the
    // path, or the first two look alike.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return noSong ? std::optional<QString>(QString()) : std::nullopt;
    return dialog.selectedFiles().front();
}

std::optional<QString> QtMakerDialogs::openGreeting(QWidget* parent)
{
    const QString path = QFileDialog::getOpenFileName(
        parent, QStringLiteral("Open greeting"), QString(),
        QStringLiteral("Greetings (kimbo.script);;All files (*)"));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> QtMakerDialogs::selectFolder(QWidget* parent)
{
    const QString path = QFileDialog::getExistingDirectory(
        parent, QStringLiteral("Where to create a kimbo message?"));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> QtMakerDialogs::saveVideoFile(QWidget* parent, const QString& suggested)
{
    // With default options the dialog itself asks before it accepts the name of an existing file.
    const QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Save the video"),
                                                      suggested,
                                                      QStringLiteral("MP4 video (*.mp4)"));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::unique_ptr<VideoProgress> QtMakerDialogs::videoProgress(QWidget* parent)
{
    return std::make_unique<QtVideoProgress>(parent);
}

void QtMakerDialogs::message(QWidget* parent, const QString& text)
{
    QMessageBox::information(parent, QString::fromUtf8(MakerTitle), text);
}

bool QtMakerDialogs::ask(QWidget* parent, const QString& text)
{
    // No is the default button, so pressing Enter without choosing does not agree to anything.
    return QMessageBox::question(parent, QString::fromUtf8(MakerTitle), text,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

void QtMakerDialogs::openExternally(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}

std::unique_ptr<QProcess> QtMakerDialogs::startProgram(const QString& program,
                                                       const QString& workingFolder)
{
    auto process = std::make_unique<QProcess>();
    // The folder and the channel mode take effect when the process starts, so both are set before
    // start.
    process->setWorkingDirectory(workingFolder);
    // The program's words go where the maker's go.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(program, {});
    // Blocks until the program has started or failed to, by default for up to 30 seconds. On
    // failure the unique_ptr destroys the process object, and the caller gets null.
    if (!process->waitForStarted())
        return nullptr;
    return process;
}

} // namespace kimbo
