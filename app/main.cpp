// The screensaver program: takes over the terminal and runs the application until it quits.
#include "app/run_on_terminal.h"
#include "app/saver_app.h"

int main() {
    return RunOnTerminal<TSaverApp>();
}
