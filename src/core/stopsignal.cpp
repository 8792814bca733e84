/*
 * Keeps the first stop signal in a flag for the run to poll, then ends the process by that same
 * signal.
 */
#include "core/stopsignal.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t caught = 0;

// Async-signal-safe: it only sets the flag.
extern "C" void Catch(int signal)
{
    // The first signal wins: SIGTERM after SIGINT still ends as 130.
    if (caught == 0)
        caught = signal;
}

constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP};

} // namespace

void CatchStopSignals()
{
    struct sigaction action {};
    action.sa_handler = Catch;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART
    for (const int signal : StopSignals)
        ::sigaction(signal, &action, nullptr);
}

int StopSignal()
{
    return caught;
}

void EndByStopSignal()
{
    const int signal = caught;
    if (signal == 0)
        return;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    // If blocked, the raised signal would stay pending and the process would run on.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
}
