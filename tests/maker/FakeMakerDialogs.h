// A stand-in for the maker's dialogs: answers what the test set up and records every question.
#pragma once

#include "MakerDialogs.h"

#include <QList>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <utility>

namespace kimbo::test {

class FakeMakerDialogs : public MakerDialogs
{
public:
    // The answers; an empty one is a cancel.
    std::optional<FontChoice> font;
    std::optional<QColor> color;
    std::optional<QString> textFile;
    std::optional<QString> musicFile;
    std::optional<QString> folder;

    // Whether a program starts; with `onStart` set, it says so (and may really start it).
    bool programStarts = true;
    std::function<bool(const QString& program, const QString& workingFolder)> onStart;

    // What was asked, in order: "font", "color", "text", "music", "folder", "message", "open",
    // "start".
    QStringList asked;
    QStringList messages;
    QList<QUrl> opened;
    QColor colorDialogStart;
    // Each program started, and the folder it was started in.
    QList<std::pair<QString, QString>> started;

    std::optional<FontChoice> chooseFont(QWidget*) override
    {
        asked << QStringLiteral("font");
        return font;
    }
    std::optional<QColor> chooseColor(QWidget*, const QColor& current) override
    {
        asked << QStringLiteral("color");
        colorDialogStart = current;
        return color;
    }
    std::optional<QString> openTextFile(QWidget*) override
    {
        asked << QStringLiteral("text");
        return textFile;
    }
    std::optional<QString> openMusicFile(QWidget*) override
    {
        asked << QStringLiteral("music");
        return musicFile;
    }
    std::optional<QString> selectFolder(QWidget*) override
    {
        asked << QStringLiteral("folder");
        return folder;
    }
    void message(QWidget*, const QString& text) override
    {
        asked << QStringLiteral("message");
        messages << text;
    }
    void openExternally(const QUrl& url) override
    {
        asked << QStringLiteral("open");
        opened << url;
    }
    bool startProgram(const QString& program, const QString& workingFolder) override
    {
        asked << QStringLiteral("start");
        started.append({program, workingFolder});
        return onStart ? onStart(program, workingFolder) : programStarts;
    }
};

} // namespace kimbo::test
