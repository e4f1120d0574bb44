#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include "platform/end_signals.h"

namespace platform {
namespace {

int signalPipe[2] = {-1, -1};
// The end signal that arrived first; 0 before any.
volatile sig_atomic_t endSignal = 0;
// How long the event loop has to end the program after an end signal before the signal's
// own default action ends it: a loop that hangs (or never reads the pipe) cannot keep a
// program alive that the session or the user told to end.
constexpr unsigned kGraceSeconds = 3;

std::function<void()>& OnEnd() {
    static std::function<void()> onEnd;
    return onEnd;
}

// Only async-signal-safe calls: one byte into the pipe, the alarm set once, errno kept.
void OnSignal(int sig) {
    const int saved = errno;
    const char byte = 1;
    (void)!write(signalPipe[1], &byte, 1);
    if (endSignal == 0) {
        endSignal = sig;
        alarm(kGraceSeconds);
    }
    errno = saved;
}

// The grace is over and the program still runs: the end signal again, with its default action.
void OnGraceOver(int) {
    const int sig = endSignal != 0 ? endSignal : SIGTERM;
    signal(sig, SIG_DFL);
    raise(sig);
    _exit(128 + sig);
}

} // namespace

void WatchEndSignals(std::function<void()> onEnd) {
    OnEnd() = std::move(onEnd);
    if (signalPipe[0] >= 0 || pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    auto* notifier =
        new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char buffer[16];
        while (read(signalPipe[0], buffer, sizeof buffer) > 0) {
        }
        if (OnEnd()) {
            OnEnd()();
        }
    });
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    struct sigaction grace {};
    grace.sa_handler = OnGraceOver;
    sigemptyset(&grace.sa_mask);
    sigaction(SIGALRM, &grace, nullptr);
}

} // namespace platform
