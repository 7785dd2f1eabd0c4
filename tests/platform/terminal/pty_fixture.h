// A pseudo-terminal for the terminal driver's tests: the driver gets the slave side, the test
// reads what it wrote and types into it from the master side.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/terminal/terminal_driver.h"
#include "platform/testing/fake_services.h"

class TPtyTest : public testing::Test {
  protected:
    void SetUp() override {
        winsize size{};
        size.ws_col = 80;
        size.ws_row = 25;
        ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
        ASSERT_EQ(tcgetattr(slave_, &original_), 0);
        Environment.Term = "xterm-256color";
    }

    void TearDown() override {
        if (master_ >= 0) close(master_);
        if (slave_ >= 0) close(slave_);
    }

    // Fills the screen with letters, which a redraw has to write one by one, where blanks
    // would go out as one clear: a whole redraw can be told by its size.
    static void Letters(TScreen& screen) {
        for (int y = 0; y < screen.Height(); ++y) {
            for (int x = 0; x < screen.Width(); ++x) screen.Set(x, y, {'x', screen.At(x, y).Attr});
        }
    }

    // Takes what the driver wrote so far.
    std::string Output() {
        std::string out = std::move(unread_);
        unread_.clear();
        char bytes[4096];
        pollfd fd{master_, POLLIN, 0};
        while (poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN) != 0) {
            const ssize_t n = read(master_, bytes, sizeof bytes);
            if (n <= 0) break;
            out.append(bytes, static_cast<std::size_t>(n));
        }
        return out;
    }

    // Takes the output up to the end of text, reading until it has come or a long time has
    // gone without it (the caller checks which); what came after it stays for Output.
    std::string OutputUntil(const std::string& text) {
        std::string out = std::move(unread_);
        unread_.clear();
        char bytes[4096];
        pollfd fd{master_, POLLIN, 0};
        while (out.find(text) == std::string::npos && poll(&fd, 1, 10000) > 0) {
            const ssize_t n = read(master_, bytes, sizeof bytes);
            if (n <= 0) break;
            out.append(bytes, static_cast<std::size_t>(n));
        }
        const std::size_t at = out.find(text);
        if (at != std::string::npos) {
            unread_ = out.substr(at + text.size());
            out.resize(at + text.size());
        }
        return out;
    }

    void Type(const std::string& bytes) {
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    termios Current() const {
        termios now{};
        tcgetattr(slave_, &now);
        return now;
    }

    static bool Same(const termios& a, const termios& b) {
        return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
               a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
    }

    int master_ = -1;
    std::string unread_;
    int slave_ = -1;
    termios original_{};
    // What the driver is opened with: its environment, and a clock that moves only when told.
    TTerminalEnvironment Environment;
    TFakeServices Clock;
};

// What the driver sends to take and to give back an xterm.
inline constexpr const char* altScreenOn = "\x1b[?1049h";
inline constexpr const char* altScreenOff = "\x1b[?1049l";
inline constexpr const char* mouseOnLast = "\x1b[?1006h";
inline constexpr const char* mouseOff = "\x1b[?1006l\x1b[?1003l\x1b[?1000l";
inline constexpr const char* pasteOn = "\x1b[?2004h";
inline constexpr const char* pasteOff = "\x1b[?2004l";
inline constexpr const char* cursorOn = "\x1b[?25h";
