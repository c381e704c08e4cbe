/*
 * Routes SIGINT, SIGTERM and SIGHUP through a Unix socket pair into a QSocketNotifier, so the quit
 * callback runs on the event loop rather than inside the signal handler.
 */
#include "app/quit_signals.h"

#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace verevav {
namespace {

int signalPipe[2] = {-1, -1};

// The handler only writes one byte, which is async-signal-safe; a failed write is ignored.
void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto ignored = ::write(signalPipe[1], &byte, 1);
}

}  // namespace

bool onQuitSignals(QObject* context, std::function<void()> quit) {
    // The pair is made once; a later call reuses it and adds one more notifier on the same read
    // end.
    if (signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return false;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [quit = std::move(quit)] {
        char byte;
        // One byte is read back for each wake, so the same signal does not fire the notifier
        // again.
        [[maybe_unused]] const auto ignored = ::read(signalPipe[0], &byte, 1);
        quit();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // System calls interrupted by the signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    return true;
}

}  // namespace verevav
