// A built player started by a test.
#include "PlayerProcess.h"

#include "CommandOutput.h"

#include <QDir>
#include <QElapsedTimer>

namespace kimbo::test {

// Watches a started player from outside, by its process id and the tools xdotool and import.
// window() builds on windowId(), and story() gathers standard error into m_said, so text read by
// one call is still there in the next. The destructor ends a player that is still running.
PlayerProcess::~PlayerProcess()
{
    if (state() != QProcess::NotRunning) {
        kill();
        waitForFinished(5000);
    }
}

QString PlayerProcess::windowId()
{
    // xdotool prints one id per line, and the first is kept; a search that prints nothing gives an
    // empty string.
    return output(QStringLiteral("xdotool"),
                  {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                   QStringLiteral("--pid"), QString::number(processId())})
        .section(QLatin1Char('\n'), 0, 0)
        .trimmed();
}

QImage PlayerProcess::window()
{
    const QString id = windowId();
    if (id.isEmpty())
        return {};
    const QString shot = QDir(m_shots.path()).filePath(QStringLiteral("player.png"));
    output(QStringLiteral("import"), {QStringLiteral("-window"), id, shot});
    return QImage(shot).convertToFormat(QImage::Format_RGB32);
}

bool PlayerProcess::waitWhileRunning(const std::function<bool()>& done, qint64 milliseconds)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < milliseconds) {
        if (done())
            return true;
        // waitForFinished(100) paces the polling and returns early when the player ends. done() is
        // then asked once more, since it may have come true just before the end.
        if (state() == QProcess::NotRunning || waitForFinished(100))
            return done();
    }
    return false;
}

std::string PlayerProcess::story()
{
    m_said += QString::fromLocal8Bit(readAllStandardError());
    std::string story = "the player said: " + m_said.toStdString();
    if (state() == QProcess::NotRunning)
        story += "; it ended with status " + std::to_string(exitCode());
    return story;
}

} // namespace kimbo::test
