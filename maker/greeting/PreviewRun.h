// One preview: the folder a greeting is made into on the spot and the player started there.
#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QProcess;
class QTemporaryDir;

namespace kimbo {

// The folder lives as long as its player: it goes once the player has ended, whether the friend's
// window was closed or the preview was; ending the preview ends its player first.
class PreviewRun : public QObject
{
    Q_OBJECT
public:
    // A new, empty folder in the system's temporary folder. Throws std::runtime_error, saying
    // why, when none can be made.
    explicit PreviewRun(QObject* parent = nullptr);
    // Ends a player still running (asked first, as the desktop asks a program to end, then
    // made to), then removes the folder.
    ~PreviewRun() override;

    QString folder() const;
    // The player started in the folder: from now on the folder goes when it ends.
    void watch(std::unique_ptr<QProcess> player);
    bool playerRunning() const;

    // Removes the preview folders an earlier run of the maker left behind (one that ended
    // without ending its previews); a folder whose player still runs, or one just made, stays.
    static void removeLeftovers();

private:
    void playerEnded();

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QProcess> m_player;
};

} // namespace kimbo
