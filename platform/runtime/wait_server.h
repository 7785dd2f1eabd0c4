// What serves the runtime's microsecond wait in place of a plain sleep: a driver that sleeps
// on its input (the headless driver plays its script there), so that a key ends a pause at
// once, and that paces the waits of a loop that polls for itself by what it has to show.
#pragma once

#include <cstdint>

class TWaitServer {
  public:
    virtual ~TWaitServer() = default;
    // The program asks to wait us microseconds. A serving driver paces the waits and shows the
    // frames: a wait may return at once, the time rendered ahead, but the one that sleeps it off
    // leaves what the loop drew before it on the screen when it returns, unless events wait to be
    // taken or a new size is still to be laid out, which the loop sees first. A change is
    // slept off and shown by the first wait that renders a frame's time after the last frame.
    virtual void ServeWait(uint32_t us) = 0;
};

// The server of the system's microsecond wait, or nullptr for a plain sleep.
TWaitServer* WaitServer();
// Installs a server (nullptr: none); returns the one before.
TWaitServer* SetWaitServer(TWaitServer* server);
