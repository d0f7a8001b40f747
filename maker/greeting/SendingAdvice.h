// What the maker tells the sender after each making step: which file to send where.
#pragma once

#include <QString>
#include <QStringList>

namespace kimbo {

// The texts that say what each file the maker writes is for: the video for chat apps and
// phones, the page (the greeting in one file) for mail and any browser, the archives for a
// friend who wants the program itself, which mail refuses since they hold programs. The status
// line shows them after each step; the help says the same.
class SendingAdvice
{
public:
    // Most mail services refuse a message larger than this, in bytes.
    static constexpr qint64 MailLimit = 20'000'000;

    // After "Make Message": the greeting's folder and the files written into it.
    static QString afterMessage(const QString& folder, const QStringList& files);
    // After "Pack": the page written beside the archives (empty when none was) and the archives.
    static QString afterPack(const QString& pagePath, const QStringList& archives);
    // After "Make Video": the video written.
    static QString afterVideo(const QString& videoPath);
    // The warning for a page too large for mail, naming its size and suggesting a shorter song;
    // empty when the page fits (or there is none).
    static QString pageTooLarge(const QString& pagePath);
    // The help's step that says the same.
    static QStringList helpLines();
};

} // namespace kimbo
