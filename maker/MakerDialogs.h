// The dialogs, message boxes, shell open and program start the maker's windows ask for, behind
// one interface.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

class QProcess;
class QWidget;

namespace kimbo {

class VideoProgress;

// What the font dialog gives: the font, and its colour when the dialog offers one.
struct FontChoice
{
    QFont font;
    std::optional<QColor> color;
};

// The maker's windows reach the user's dialogs and the desktop only through this interface, so
// that tests can answer in place of a person. Every question returns nothing on cancel.
class MakerDialogs
{
public:
    virtual ~MakerDialogs() = default;

    // "Select Font": opens on `current`, the font the lines are in.
    virtual std::optional<FontChoice> chooseFont(QWidget* parent, const QFont& current) = 0;
    // The colour dialog, opened on `current`.
    virtual std::optional<QColor> chooseColor(QWidget* parent, const QColor& current) = 0;
    // "Load": one text file.
    virtual std::optional<QString> openTextFile(QWidget* parent) = 0;
    // The song: one Ogg Vorbis file ("Open music file"); an empty path when the user chose
    // "No song".
    virtual std::optional<QString> openMusicFile(QWidget* parent) = 0;
    // "Open greeting...": a greeting's kimbo.script or its folder.
    virtual std::optional<QString> openGreeting(QWidget* parent) = 0;
    // The greeting folder ("Where to create a kimbo message?").
    virtual std::optional<QString> selectFolder(QWidget* parent) = 0;
    // "Make Video": where to write the video, offering `suggested` (a path).
    virtual std::optional<QString> saveVideoFile(QWidget* parent, const QString& suggested) = 0;
    // The progress of a video being made, with a Cancel button, shown while it lives.
    virtual std::unique_ptr<VideoProgress> videoProgress(QWidget* parent) = 0;
    // A message box with an OK button; returns when the user closed it.
    virtual void message(QWidget* parent, const QString& text) = 0;
    // A question with Yes and No; true for Yes (closing the box is No).
    virtual bool ask(QWidget* parent, const QString& text) = 0;
    // Hands an address or a folder to the desktop shell; whether it opened is not looked at.
    virtual void openExternally(const QUrl& url) = 0;
    // Starts `program` in `workingFolder` and does not wait for it: the running process, which
    // the caller owns (it ends the program when it goes), or nothing when it could not start.
    virtual std::unique_ptr<QProcess> startProgram(const QString& program,
                                                   const QString& workingFolder) = 0;
};

} // namespace kimbo
