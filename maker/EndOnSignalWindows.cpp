// Windows sends no SIGTERM or SIGINT to a windowed program: it asks the window to close, and
// ends the session through Qt's own messages, which close the windows the ordinary way. The
// object stands for nothing more there.
#include "EndOnSignal.h"

namespace kimbo {

EndOnSignal::EndOnSignal(QObject* parent)
    : QObject(parent)
{
}

EndOnSignal::~EndOnSignal() = default;

void EndOnSignal::signalArrived()
{
    Q_EMIT endRequested();
}

} // namespace kimbo
