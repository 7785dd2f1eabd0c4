// Keeping a password out of core files and out of reach of the user's other processes.
#pragma once

// The first thing main() does: no core file and no ptrace or /proc memory reading by the
// user's other processes (the process is no longer dumpable), before the command line is
// even read, since the run may be the lock. False when the system refused either.
bool CloseToOtherProcesses();
// For a run that holds no password: dumpable again where it was at the start, with the core
// size it was started with, so that a crash of the desktop or the saver leaves the core the
// user asked for.
void OpenToOtherProcessesAgain();
// For the lock, once it is known to be the lock: no core file, and no raising of the limit
// (the hard limit goes to 0 too). False when the system refused.
bool ForbidCoreDumpsAndTracing();
// The process tracing this one (TracerPid in /proc/self/status): 0 for none, -1 where it
// cannot be told (no /proc).
int TracerPid();
