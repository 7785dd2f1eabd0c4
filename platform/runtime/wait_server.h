// What serves the runtime's microsecond wait in place of a plain sleep: a driver that sleeps
// on its input, so that a key ends a pause at once, and that paces the waits of a loop that
// polls for itself by what it has to show.
#pragma once

#include <cstdint>

class TWaitServer {
  public:
    virtual ~TWaitServer() = default;
    // The program asks to wait us microseconds. A serving driver shows the frame: what the
    // loop drew before the wait is on the screen when it returns, unless events wait to be
    // taken or a new size is still to be laid out, which the loop sees first.
    virtual void ServeWait(uint32_t us) = 0;
};

// The server of the system's microsecond wait, or nullptr for a plain sleep.
TWaitServer* WaitServer();
// Installs a server (nullptr: none); returns the one before.
TWaitServer* SetWaitServer(TWaitServer* server);
