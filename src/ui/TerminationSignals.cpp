#include "TerminationSignals.h"

#include <QSocketNotifier>

#include <array>
#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace quorvel::ui {

namespace {

// The handler only writes a byte into this socket pair; the notifier reads it in the event loop.
std::array<int, 2> wakeUp{-1, -1};

void onSignal(int /*signal*/) {
    const char byte = 1;
    (void)!::write(wakeUp[0], &byte, 1);
}

void install(int signal) {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wakeUp.data()) != 0)
        return;
    notifier_ = new QSocketNotifier(wakeUp[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        (void)!::read(wakeUp[1], &byte, 1);
        emit received();
    });
    install(SIGTERM);
    install(SIGHUP);
}

TerminationSignals::~TerminationSignals() {
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
}

} // namespace quorvel::ui
