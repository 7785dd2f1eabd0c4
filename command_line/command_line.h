// TCommandLine: what the command line asks of the program, read with getopt_long before the
// terminal is touched, and the texts that the help, the version and a refusal print.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class TCommandLine {
  public:
    enum class TAction { Run, Help, Version, Refuse };

    // The range of --idle; the dialog keeps its own, narrower one for later changes.
    static constexpr int minIdle = 1, maxIdle = 900;
    static constexpr int refusedExitCode = 2;
    // The pop-up time without --idle, which the program starts with.
    static constexpr uint16_t startIdle = 5;

    // Reads argv (which getopt_long may reorder); prints nothing and may be called again.
    static TCommandLine Parse(int argc, char* argv[]);

    // What the help, the version or the refusal prints, whole lines; empty for Run.
    std::string Output() const;
    // 0 for the help and the version, refusedExitCode for a refusal.
    int ExitCode() const;
    // Prints Output on standard output, or standard error for a refusal; the exit code (1 when
    // the text could not be written).
    int Report() const;

    TAction Action = TAction::Run;
    // The pop-up time at start; none keeps the program's own.
    std::optional<uint16_t> PopUpAfter;
    // Only the screensaver, and the program ends with it.
    bool ScreenSaverOnly = false;
    // The desktop's screensaver on the whole screen.
    bool WholeScreen = false;
    // The screensaver, and the user's password to end it; --screensaver adds nothing to it.
    bool Lock = false;
    // The lock on a console of its own, with switching to any other locked; implies Lock.
    bool AllConsoles = false;
    // With AllConsoles: the command returns once the consoles are locked.
    bool Fork = false;
    // Only unlock console switching, and end.
    bool UnlockConsoles = false;
    bool Mouse = true;
    // For a refusal: one line naming the problem, without its newline.
    std::string Problem;
};
