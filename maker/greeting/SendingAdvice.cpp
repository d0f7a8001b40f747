// What the maker tells the sender after each making step.
#include "greeting/SendingAdvice.h"

#include "greeting/GreetingPage.h"

#include <QDir>
#include <QFileInfo>

namespace kimbo {

namespace {

QString nameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

// The size in megabytes, one decimal.
QString megabytes(qint64 bytes)
{
    // Millions of bytes, the unit MailLimit is counted in, not 1024 * 1024: 23,456,789 bytes
    // become "23.5".
    return QString::number(double(bytes) / 1e6, 'f', 1);
}

// Appends the warning for a page too large for mail, when there is one.
QString withSizeWarning(QString text, const QString& pagePath)
{
    // An empty pagePath yields an empty warning, so callers pass theirs on without testing it. The
    // space is added here because the texts passed in end at their full stop.
    const QString warning = SendingAdvice::pageTooLarge(pagePath);
    if (!warning.isEmpty())
        text += QLatin1Char(' ') + warning;
    return text;
}

} // namespace

QString SendingAdvice::afterMessage(const QString& folder, const QStringList& files)
{
    const QString pageName =
        QString::fromUtf8(GreetingPageName.data(), qsizetype(GreetingPageName.size()));
    // The page is offered only when this making wrote it; one that merely lies in the folder is
    // not mentioned. An empty path stands for "no page" from here on, in the choice of text and in
    // the size check.
    const QString pagePath = files.contains(pageName) ? QDir(folder).filePath(pageName) : QString();
    QString text;
    if (!pagePath.isEmpty())
        text = QStringLiteral("To send it: %1 in its folder is the whole greeting in one file, for "
                              "mail and any browser.")
                   .arg(nameOf(pagePath));
    else
        text = QStringLiteral("To send it:");
    text += QStringLiteral(" Make Video makes a video for chat apps and phones; Pack makes "
                           "archives for a friend who wants the program on Windows or Linux.");
    return withSizeWarning(text, pagePath);
}

QString SendingAdvice::afterPack(const QString& pagePath, const QStringList& archives)
{
    // Only file names are shown, without their folders: two archives read as "a.zip and a.tar.gz".
    QStringList names;
    for (const QString& archive : archives)
        names << nameOf(archive);
    QString text = QStringLiteral("Packed.");
    if (!pagePath.isEmpty())
        text += QStringLiteral(" For mail and any browser send %1: the greeting in one file.")
                    .arg(nameOf(pagePath));
    text += QStringLiteral(" %1 are for a friend who wants the program on Windows or Linux: "
                           "mail refuses them, as they hold programs.")
                .arg(names.join(QStringLiteral(" and ")));
    return withSizeWarning(text, pagePath);
}

QString SendingAdvice::afterVideo(const QString& videoPath)
{
    return QStringLiteral("The video %1 was made: send it in chat apps and to phones, which play "
                          "it as it is. For mail, send the greeting's page.")
        .arg(nameOf(videoPath));
}

QString SendingAdvice::pageTooLarge(const QString& pagePath)
{
    if (pagePath.isEmpty())
        return {};
    // QFileInfo gives 0 as the size of a file that doesn't exist, so a missing page brings no
    // warning.
    const qint64 size = QFileInfo(pagePath).size();
    // The limit itself still passes: 20,000,000 bytes give no warning, while 20,000,001 give one
    // that shows the size as "20.0".
    if (size <= MailLimit)
        return {};
    return QStringLiteral("%1 is %2 MB, and most mail refuses more than %3 MB: choose a shorter "
                          "song to send it by mail.")
        .arg(nameOf(pagePath), megabytes(size), QString::number(MailLimit / 1'000'000));
}

QStringList SendingAdvice::helpLines()
{
    // Sentences run on from one entry to the next, so the entries have to stay in this order. The
    // page's name is written out here, not taken from GreetingPageName: a change to that constant
    // has to be repeated in this text.
    return {
        QStringLiteral("5) Send it. For chat apps and phones: Make Video, and send"),
        QStringLiteral("the video. For mail and any browser: kimbo.html in the"),
        QStringLiteral("folder (Pack also writes it beside the archives, named"),
        QStringLiteral("after the folder): the greeting in one file. Pack's .zip and"),
        QStringLiteral(".tar.gz are for a friend who wants the program on Windows"),
        QStringLiteral("or Linux: mail refuses them, as they hold programs."),
    };
}

} // namespace kimbo
