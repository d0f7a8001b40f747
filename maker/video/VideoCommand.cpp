// "Make Video" as the maker's window runs it.
#include "video/VideoCommand.h"

#include "GreetingSettings.h"
#include "MakerDialogs.h"
#include "video/VideoMaker.h"
#include "video/VideoProgress.h"


namespace kimbo {

// Checks for lines, asks for a target and runs VideoMaker, returning an empty path whenever no
// video results.
QString makeVideoCommand(MakerDialogs& dialogs, QWidget* parent, const GreetingSettings& settings,
                         const QString& songPath, const QString& madeFolder)
{
    if (settings.lines.empty()) {
        dialogs.message(parent, QStringLiteral("You have no strings to display!"));
        return {};
    }
    const std::optional<QString> target =
        dialogs.saveVideoFile(parent, VideoMaker::suggestedPath(madeFolder, settings));
    if (!target)
        return {};
    try {
        // Lives inside the try block, so the progress is gone before the catch shows its message.
        const std::unique_ptr<VideoProgress> progress = dialogs.videoProgress(parent);
        VideoMaker maker;
        // A false result ends without a message; only a VideoError is told to the user.
        if (!maker.make(settings, songPath, *target, *progress))
            return {};
    } catch (const VideoError& error) {
        dialogs.message(parent, QString::fromStdString(error.what()));
        return {};
    }
    return *target;
}

} // namespace kimbo
