// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process/TerminationSignals.h"

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

#include "platform/diagnostics/LauncherLog.h"

namespace {

// Entry i here pairs with previous[i], so the two arrays must keep the same length and order.
constexpr std::array<int, 3> handled{SIGTERM, SIGINT, SIGHUP};
// Both ends are -1 while no object owns the handlers; the constructor tests the read end to refuse
// a second owner.
int pipeFds[2] = {-1, -1};
struct sigaction previous[3];

// Runs between any two instructions of the interrupted code, hence only write() and a restored
// errno, which that code may be about to read. The pipe is non-blocking, so a full one loses the
// byte instead of hanging the process.
void onSignal(int number) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], &byte, 1);
    errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent) {
    if (pipeFds[0] >= 0) {
        qCWarning(launcherLog) << "Termination signals are already handled.";
        // notifier stays null, which tells the destructor to leave the first object's handlers and
        // pipe alone.
        return;
    }
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        const int error = errno;
        pipeFds[0] = pipeFds[1] = -1;
        qCWarning(launcherLog) << "No pipe for termination signals:" << qt_error_string(error);
        return;
    }
    notifier = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &TerminationSignals::drain);

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Reset to the default after the first one: a launcher stuck on its way out still ends on
    // the second Ctrl-C.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    // Installed last, once the pipe that onSignal writes to exists.
    for (size_t i = 0; i < handled.size(); ++i)
        ::sigaction(handled[i], &action, &previous[i]);
}

TerminationSignals::~TerminationSignals() {
    if (!notifier)
        return;
    // The handlers go back before the pipe is closed, so that onSignal can't write to a closed or
    // reused descriptor.
    for (size_t i = 0; i < handled.size(); ++i)
        ::sigaction(handled[i], &previous[i], nullptr);
    delete notifier;
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    pipeFds[0] = pipeFds[1] = -1;
}

void TerminationSignals::drain() {
    unsigned char bytes[16];
    ssize_t n;
    // Reads until the empty non-blocking pipe gives -1. Each byte is one signal number, 15 for
    // SIGTERM.
    while ((n = ::read(pipeFds[0], bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < n; ++i)
            emit received(bytes[i]);
    }
}
