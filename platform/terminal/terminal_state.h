// The terminal's state as it was found, and the one function that puts it back, safe to call
// from a signal handler; the signal handlers themselves, and the self-pipe through which the
// signals that need no exit (resize, continue) wake the driver.
#pragma once

#include <string>

class TTerminalState {
  public:
    // What the self-pipe carries.
    static constexpr char resized = 'W', continued = 'C';

    // Saves inFd's termios (and outFd's, where it is another terminal), keeps restoreBytes
    // ready for outFd, installs the signal handlers
    // and the fatal-exit cleanup and opens the self-pipe. False (touching nothing) when the
    // termios cannot be read or the bytes do not fit.
    // A signal the caller ignored stays ignored; a fault's signal (SIGSEGV and its kind, and
    // SIGABRT) is taken all the same, so that a crash restores, but one sent by another
    // process is still ignored then.
    static bool Acquire(int inFd, int outFd, const std::string& restoreBytes, std::string& error);
    // Replaces the restore bytes (once a run has changed something more that must be put
    // back); a signal meanwhile finds the old bytes or the new, whole. False when they do
    // not fit.
    static bool SetRestore(const std::string& restoreBytes);
    // Raw mode: no echo, no line editing, no signals from keys, no output processing (on the
    // output terminal too, where it is another one). At the
    // start, input typed before is dropped; keepInput keeps it (after a stop, where it was
    // typed for the program).
    static constexpr bool keepInput = true;
    static bool EnterRaw(bool keep = false);
    // False once the terminal's modes are no longer those EnterRaw set: someone else (a
    // shell, after a stop the program could not catch) changed them behind its back.
    static bool RawModesKept();
    // Discards the output the terminal has not taken, writes the restore bytes, waiting a
    // moment at most, and puts the saved termios back; async-signal-safe. Does nothing once
    // released.
    static void Restore() noexcept;
    // Stops the process group, as the terminal's stop key would: the terminal is given back
    // first, and only then are the others stopped (a script that started the program among
    // them), so that no shell sees the job stopped and takes the terminal before that.
    static void StopJob();
    // Restores, removes the handlers and closes the self-pipe.
    static void Release();
    static bool Active();
    // A function that every ending signal, a fault's signal and the fatal exit call first,
    // before the terminal is put back: for what the program must undo before anything else
    // (the consoles' switching lock). It must be async-signal-safe; nullptr for none. It is
    // kept across Acquire and Release.
    static void SetEndHook(void (*hook)() noexcept);

    // The read end of the self-pipe, -1 when not taken.
    static int SignalFd();
    // How many times the terminal was given back for a stop.
    static int Stops();
    // How many times something was put in the self-pipe: a count other than the one seen
    // when the pipe was last read means it holds news.
    static int Wakes();
};
