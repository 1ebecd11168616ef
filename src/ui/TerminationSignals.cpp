#include "TerminationSignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace quorvel::ui {

namespace {

// The handler only writes a byte into this socket pair; the notifier reads it in the event loop.
std::array<int, 2> wakeUp{-1, -1};

void onSignal(int /*signal*/) {
    const int interrupted = errno; // of the code the signal came in the middle of
    const char byte = 1;
    (void)!::write(wakeUp[0], &byte, 1);
    errno = interrupted;
}

bool ignoredFromStart(int signal) {
    struct sigaction current {};
    return ::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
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
    // A hang-up or a Ctrl+C that whoever started the program chose to ignore (nohup, a shell's background job)
    // stays ignored.
    if (!ignoredFromStart(SIGHUP))
        install(SIGHUP);
    if (!ignoredFromStart(SIGINT))
        install(SIGINT);
}

TerminationSignals::~TerminationSignals() {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == onSignal)
            std::signal(signal, SIG_DFL);
    }
}

} // namespace quorvel::ui
