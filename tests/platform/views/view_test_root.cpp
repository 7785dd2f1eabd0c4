/*
 * Gives view tests a root group that draws on its own screen, takes its events from a queue and
 * returns rows as strings to compare. Script adds events at the back, GetEvent takes them from the
 * front, and an event put back goes to the front, so it is fetched next. TInputEndsWithScript
 * switches, for its lifetime, what an empty queue yields.
 */
#include "tests/platform/views/view_test_root.h"

#include <cstdio>

TTestRoot::TTestRoot(int width, int height)
    : TGroup(TRect(0, 0, width, height)), Screen(width, height) {
    Target = &Screen;
    State |= sfSelected | sfFocused | sfActive | sfExposed;
    Options = 0;
    Clear();
}

void TTestRoot::GetEvent(TEvent& event) {
    event = TEvent{};
    if (script_.empty()) {
        if (EndsWithScript) event.What = evInputEnd;
        return;
    }
    event = script_.front();
    script_.pop_front();
}

std::string TTestRoot::Row(int y) const {
    std::string text;
    for (int x = 0; x < Screen.Width(); ++x) text += static_cast<char>(Screen.At(x, y).Char);
    return text;
}

std::string TTestRoot::Attrs(int y) const {
    std::string text;
    char hex[3];
    for (int x = 0; x < Screen.Width(); ++x) {
        // Two digits and the terminator fill hex exactly, so column x starts at character 2 * x of
        // the result.
        std::snprintf(hex, sizeof hex, "%02X", Screen.At(x, y).Attr);
        text += hex;
    }
    return text;
}

void TTestRoot::Clear(uint8_t ch) {
    const TScreenCell cell{ch, 0x07};
    for (int y = 0; y < Screen.Height(); ++y)
        for (int x = 0; x < Screen.Width(); ++x) Screen.Put(x, y, &cell, 1);
}

TLetterView::TLetterView(const TRect& bounds, char letter, uint8_t color)
    : TView(bounds), Letter(letter), Color(color) {}

void TLetterView::Draw() {
    ++Draws;
    for (int y = 0; y < Size.Y; ++y) WriteChar(0, y, static_cast<uint8_t>(Letter), Color, Size.X);
}

TInputEndsWithScript::TInputEndsWithScript(TTestRoot& root) : root_(root) {
    root_.EndsWithScript = true;
}

TInputEndsWithScript::~TInputEndsWithScript() {
    root_.EndsWithScript = false;
}
