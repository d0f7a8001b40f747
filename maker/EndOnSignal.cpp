// A signal handler may do almost nothing: it writes one byte into a pipe that the event loop
// watches, and the loop does the rest.
#include "EndOnSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <array>
#include <csignal>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace kimbo {

namespace {

// The constructor opens the pipe and sets its notifier before installing onSignal, which needs the
// write end; signalArrived then runs in the event loop, emits endRequested and quits. Handler and
// object share these arrays, and pipeEnds[0] >= 0 marks that an object is alive.
std::array<int, 2> pipeEnds{-1, -1};
constexpr std::array<int, 2> Handled{SIGTERM, SIGINT};
struct sigaction before[Handled.size()];

extern "C" void onSignal(int)
{
    // write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

} // namespace

EndOnSignal::EndOnSignal(QObject* parent)
    : QObject(parent)
{
    if (pipeEnds[0] >= 0)
        throw std::logic_error("EndOnSignal: one at a time");
    if (::pipe2(pipeEnds.data(), O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("EndOnSignal: no pipe");
    m_notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &EndOnSignal::signalArrived);
    for (std::size_t i = 0; i < Handled.size(); ++i) {
        struct sigaction action
        {
        };
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(Handled[i], &action, &before[i]);
    }
}

EndOnSignal::~EndOnSignal()
{
    // The earlier handlers return first, so that a later signal does not write to a closed pipe.
    for (std::size_t i = 0; i < Handled.size(); ++i)
        ::sigaction(Handled[i], &before[i], nullptr);
    delete m_notifier;
    for (int& end : pipeEnds) {
        ::close(end);
        end = -1;
    }
}

void EndOnSignal::signalArrived()
{
    char bytes[64];
    // The read end does not block, so the loop stops once the pipe is empty.
    while (::read(pipeEnds[0], bytes, sizeof bytes) > 0) {
    }
    Q_EMIT endRequested();
    QCoreApplication::quit();
}

} // namespace kimbo
