// Keeping a password out of core files and out of reach of the user's other processes.
#pragma once

// From now on no core file, and no ptrace or /proc memory reading by the user's other
// processes (the process is no longer dumpable): it is about to hold a password. False when
// the system refused either.
bool ForbidCoreDumpsAndTracing();
