// The driver for a real terminal: raw mode over termios, the alternate screen, terminfo for
// what differs between terminals, the input decoder, and the screen writer that sends only the
// cells that changed, in one write per frame. The terminal's state is put back on every way
// out, signals included.
#pragma once

#include <memory>
#include <string>

#include "platform/drivers/driver.h"

class TTerminalDriver : public TDriver {
public:
    // Takes over the terminal on standard input and output. Returns nullptr with a one-line
    // reason in error, touching nothing, when there is no usable terminal (not a tty, TERM
    // unset or "dumb").
    static std::unique_ptr<TTerminalDriver> Open(std::string& error);
    // Puts the terminal back as it was found.
    ~TTerminalDriver() override;
};
