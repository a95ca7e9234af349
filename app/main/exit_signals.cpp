#include "main/exit_signals.h"

#include <QSocketNotifier>

#ifndef _WIN32
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace listavo::app {

#ifndef _WIN32
namespace {

// The pipe's write end: a signal handler can reach nothing but a plain static.
volatile std::sig_atomic_t g_wakeFd = -1;
int g_pipe[2] = {-1, -1};

extern "C" void WakeEventLoop(int) {
    const int saved = errno;
    const char byte = 1;
    if (g_wakeFd >= 0) (void)::write(g_wakeFd, &byte, 1);
    errno = saved;
}

}  // namespace
#endif

ExitSignals::ExitSignals(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
#ifndef _WIN32
    if (g_pipe[0] >= 0) return;  // one receiver per process
    if (::pipe(g_pipe) != 0) return;
    for (const int fd : g_pipe) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, O_NONBLOCK);  // a flood of signals never blocks the handler
    }
    g_wakeFd = g_pipe[1];
    notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char buf[64];
        while (::read(g_pipe[0], buf, sizeof buf) > 0) {
        }
        if (onSignal_) onSignal_();
    });
    struct sigaction sa{};
    sa.sa_handler = WakeEventLoop;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
#endif
}

ExitSignals::~ExitSignals() {
#ifndef _WIN32
    if (notifier_ == nullptr) return;
    // Back to the default: a signal after this point ends the process as usual.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
    g_wakeFd = -1;
    delete notifier_;
    notifier_ = nullptr;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
#endif
}

}  // namespace listavo::app
