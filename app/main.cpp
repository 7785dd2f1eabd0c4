// The screensaver program: reads its command line, then takes over the terminal and runs the
// application until it quits.
#include "app/command_line.h"
#include "app/run_on_terminal.h"
#include "app/saver_app.h"

int main(int argc, char* argv[]) {
    const TCommandLine line = TCommandLine::Parse(argc, argv);
    if (line.Action != TCommandLine::TAction::Run) return line.Report();
    return RunOnTerminal<TSaverApp>(line);
}
