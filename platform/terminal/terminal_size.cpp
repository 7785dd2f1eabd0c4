#include "platform/terminal/terminal_size.h"

#include <sys/ioctl.h>

#include <tuple>

#include "platform/core/screen.h"

int NamedSide(const std::string& text) {
    if (text.empty() || text.size() > 4) return 0;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value <= maxNamedSide ? value : 0;
}

TPoint WindowSize(int fd, const TTerminalInfo& info, TPoint byName) {
    winsize size{};
    TPoint result;
    if (ioctl(fd, TIOCGWINSZ, &size) == 0) result = {size.ws_col, size.ws_row};
    for (auto [length, named, described, standard] :
         {std::tuple{&result.X, byName.X, info.Columns, 80},
          std::tuple{&result.Y, byName.Y, info.Lines, 24}}) {
        if (*length > 0) continue;
        *length = named;
        if (*length == 0) {
            *length = described > 0 && described <= maxNamedSide ? described : standard;
        }
    }
    return result;
}

TPoint DrawnSize(TPoint window, const std::function<bool(std::size_t)>& room) {
    // Beyond what the screen needs, the heap maps its regions a megabyte at a time, and a frame
    // of that size is made and sent.
    constexpr std::size_t slackBytes = std::size_t{2} << 20;
    TPoint size = TScreen::Fitted(window.X, window.Y);
    while (size.Y > 1 && !room(TScreen::BytesFor(size) + slackBytes)) size.Y /= 2;
    return size;
}
