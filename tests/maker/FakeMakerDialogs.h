// A stand-in for the maker's dialogs: answers what the test set up and records every question.
#pragma once

#include "MakerDialogs.h"
#include "video/VideoProgress.h"

#include <QList>
#include <QProcess>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <utility>

namespace kimbo::test {

// Records the progress of a video; asks to stop once `stopAt` frames are made (never at -1).
class FakeVideoProgress : public VideoProgress
{
public:
    FakeVideoProgress(int stopAt, std::function<void(int, int)> seen)
        : m_stopAt(stopAt)
        , m_seen(std::move(seen))
    {
    }
    bool advance(int done, int total) override
    {
        m_seen(done, total);
        return m_stopAt < 0 || done < m_stopAt;
    }

private:
    int m_stopAt;
    std::function<void(int, int)> m_seen;
};

class FakeMakerDialogs : public MakerDialogs
{
public:
    // The answers; an empty one is a cancel.
    std::optional<FontChoice> font;
    std::optional<QColor> color;
    std::optional<QString> textFile;
    std::optional<QString> musicFile;
    std::optional<QString> folder;
    std::optional<QString> videoFile;
    // The video's progress asks to stop once this many frames are made; -1: never.
    int stopVideoAt = -1;
    std::optional<QString> greeting;
    // The answers to the questions, in order; a question beyond them is answered No.
    QList<bool> answers;

    // Whether a program starts: in its place a process that waits until it is ended runs in
    // the folder. With `onStart` set, that starts what it likes (a real player) or nothing.
    bool programStarts = true;
    std::function<std::unique_ptr<QProcess>(const QString& program, const QString& workingFolder)>
        onStart;

    // What was asked, in order: "font", "color", "text", "music", "greeting", "folder", "video",
    // "progress", "message", "ask", "open", "start".
    QStringList asked;
    QStringList messages;
    QStringList questions;
    QFont fontDialogStart;
    QList<QUrl> opened;
    QColor colorDialogStart;
    // The name the video's save dialog offered; the last progress told (frames made, of all).
    QString suggestedVideo;
    int videoFramesMade = 0;
    int videoFrames = 0;
    // Each program started, and the folder it was started in.
    QList<std::pair<QString, QString>> started;

    std::optional<FontChoice> chooseFont(QWidget*, const QFont& current) override
    {
        asked << QStringLiteral("font");
        fontDialogStart = current;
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
    std::optional<QString> openGreeting(QWidget*) override
    {
        asked << QStringLiteral("greeting");
        return greeting;
    }
    std::optional<QString> selectFolder(QWidget*) override
    {
        asked << QStringLiteral("folder");
        return folder;
    }
    std::optional<QString> saveVideoFile(QWidget*, const QString& suggested) override
    {
        asked << QStringLiteral("video");
        suggestedVideo = suggested;
        return videoFile;
    }
    std::unique_ptr<VideoProgress> videoProgress(QWidget*) override
    {
        asked << QStringLiteral("progress");
        return std::make_unique<FakeVideoProgress>(stopVideoAt, [this](int done, int total) {
            videoFramesMade = done;
            videoFrames = total;
        });
    }
    void message(QWidget*, const QString& text) override
    {
        asked << QStringLiteral("message");
        messages << text;
    }
    bool ask(QWidget*, const QString& text) override
    {
        asked << QStringLiteral("ask");
        questions << text;
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    void openExternally(const QUrl& url) override
    {
        asked << QStringLiteral("open");
        opened << url;
    }
    std::unique_ptr<QProcess> startProgram(const QString& program,
                                           const QString& workingFolder) override
    {
        asked << QStringLiteral("start");
        started.append({program, workingFolder});
        if (onStart)
            return onStart(program, workingFolder);
        if (!programStarts)
            return nullptr;
        auto process = std::make_unique<QProcess>();
        process->setWorkingDirectory(workingFolder);
        process->start(QStringLiteral("sleep"), {QStringLiteral("600")});
        return process->waitForStarted() ? std::move(process) : nullptr;
    }
};

} // namespace kimbo::test
