// The desktop's requests to end (SIGTERM, SIGINT) as an ordinary end of the event loop.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace kimbo {

// While it lives, SIGTERM and SIGINT no longer end the program on the spot: they end the event
// loop (QCoreApplication::quit), so that the windows close the ordinary way and what they own
// (the preview's player and folder) is ended and removed. One at a time.
class EndOnSignal : public QObject
{
    Q_OBJECT
public:
    explicit EndOnSignal(QObject* parent = nullptr);
    ~EndOnSignal() override;

Q_SIGNALS:
    // A signal arrived; the event loop is asked to end right after.
    void endRequested();

private:
    void signalArrived();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace kimbo
