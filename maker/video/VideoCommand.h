// "Make Video" as the maker's window runs it: the checks, the save dialog, the progress, the
// report.
#pragma once

#include <QString>

class QWidget;

namespace kimbo {

class MakerDialogs;
struct GreetingSettings;

// Asks where to save the video (offering the name of `madeFolder`, the greeting made last, or
// of the first line), makes it with a progress dialog and tells the user when it cannot be
// made. Returns the video's path; empty when nothing was made (no lines, the dialog or the
// progress cancelled, a failure told in a message box).
QString makeVideoCommand(MakerDialogs& dialogs, QWidget* parent, const GreetingSettings& settings,
                         const QString& songPath, const QString& madeFolder);

} // namespace kimbo
