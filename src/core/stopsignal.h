#pragma once

// SIGINT, SIGTERM and SIGHUP on the command line's batch run: rather than end
// the process between two system calls, they ask the run to stop after the
// page it is writing, so it records what it wrote; the command then ends by
// the same signal (EndByStopSignal), as GNU tools do, so that a shell sees
// 130, 143 or 129. Everywhere else the signals keep their default action.

// Installs the handler for the three signals, without SA_RESTART: a run
// blocked waiting for another run's lock wakes with EINTR and gives up.
void CatchStopSignals();

// The signal caught since, or 0.
int StopSignal();

// Puts back the default action of the signal caught and raises it again; the
// process ends there. Does nothing when none was caught.
void EndByStopSignal();
