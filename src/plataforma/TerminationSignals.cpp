#include "TerminationSignals.h"

#include <csignal>
#include <QObject>
#include <QSocketNotifier>
#include <sys/socket.h>
#include <unistd.h>

namespace TerminationSignals {

namespace {

int pair[2] = {-1, -1};

// Only what is safe in a signal handler: one byte down the pipe.
void handler(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(pair[0], &byte, 1);
}

} // namespace

void install(QObject *context, std::function<void()> onSignal)
{
    if (pair[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return;
    auto *notifier = new QSocketNotifier(pair[1], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [onSignal = std::move(onSignal)] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(pair[1], &byte, 1);
        onSignal();
    });
    reclaim();
}

void reclaim()
{
    if (pair[0] < 0)
        return;
    struct sigaction action
    {
    };
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

} // namespace TerminationSignals
