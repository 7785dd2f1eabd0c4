// The lock of every virtual console (--all-consoles): the consoles' state taken as TConsoleLock
// takes it, the lock run on a console of its own with the password of the user at the
// console, and everything given back once it opens, on every way out.
#pragma once

#include "command_line/command_line.h"

// The PAM service that checks the password, as for the lock of one terminal.
int LockAllConsoles(const TCommandLine& line, const char* service);
// --unlock-consoles: console switching unlocked, whatever locked it.
int UnlockConsoles();
