// PlayerProcess: a built player started by a test, its window found and photographed on the X
// screen, waited on with deadlines.
#pragma once

#include <QImage>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <string>

namespace kimbo::test {

class PlayerProcess : public QProcess
{
public:
    PlayerProcess() = default;
    // Kills a player still running and waits for it.
    ~PlayerProcess() override;
    PlayerProcess(const PlayerProcess&) = delete;
    PlayerProcess& operator=(const PlayerProcess&) = delete;

    // The id of the player's first visible window; empty while it has none.
    QString windowId();
    // The player's window as X shows it, RGB32; a null picture while it has none.
    QImage window();
    // Waits until `done` holds, the player ends or `milliseconds` pass; whether `done` held.
    bool waitWhileRunning(const std::function<bool()>& done, qint64 milliseconds);
    // What the player said on its standard error so far, and how it ended when it did.
    std::string story();
    const QString& said() const { return m_said; }

private:
    QTemporaryDir m_shots;
    QString m_said;
};

} // namespace kimbo::test
