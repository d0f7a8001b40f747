// "Make Video" in a maker built without FFmpeg (the Windows maker): the window hides the button,
// and the command makes nothing.
#include "video/VideoCommand.h"

namespace kimbo {

QString makeVideoCommand(MakerDialogs&, QWidget*, const GreetingSettings&, const QString&,
                         const QString&)
{
    return {};
}

} // namespace kimbo
