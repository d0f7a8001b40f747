// Qt's standard dialogs with the maker's titles and filters, the desktop's shell open and a
// program started on its own.
#include "QtMakerDialogs.h"

#include "MakerIdentity.h"
#include "QtVideoProgress.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QProcess>

namespace kimbo {

std::optional<FontChoice> QtMakerDialogs::chooseFont(QWidget* parent)
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, m_lastFont, parent);
    if (!ok)
        return std::nullopt;
    m_lastFont = font;
    // Qt's font dialog has no colour: the text colour stays as it is.
    return FontChoice{font, std::nullopt};
}

std::optional<QColor> QtMakerDialogs::chooseColor(QWidget* parent, const QColor& current)
{
    const QColor color = QColorDialog::getColor(current, parent);
    if (!color.isValid())
        return std::nullopt;
    return color;
}

std::optional<QString> QtMakerDialogs::openTextFile(QWidget* parent)
{
    const QString path = QFileDialog::getOpenFileName(parent, QString(), QString(),
                                                      QStringLiteral("Text Files (*.txt)"));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> QtMakerDialogs::openMusicFile(QWidget* parent)
{
    const QString path =
        QFileDialog::getOpenFileName(parent, QStringLiteral("Open music file"), QString(),
                                     QStringLiteral("OGG Vorbis Audio (*.ogg)"));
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

void QtMakerDialogs::openExternally(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}

std::unique_ptr<QProcess> QtMakerDialogs::startProgram(const QString& program,
                                                       const QString& workingFolder)
{
    auto process = std::make_unique<QProcess>();
    process->setWorkingDirectory(workingFolder);
    // The program's words go where the maker's go.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(program, {});
    if (!process->waitForStarted())
        return nullptr;
    return process;
}

} // namespace kimbo
