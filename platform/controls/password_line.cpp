#include "platform/controls/password_line.h"

#include <algorithm>
#include <cstring>

namespace {

// The input line's palette roles: passive and active text.
constexpr uint8_t cpPasswordLine[] = {19, 19};
constexpr uint8_t colPassive = 1, colActive = 2;

// A character the field takes: none of the C0 controls or DEL, whose bytes a terminal sends
// for keys (Enter, Tab, Backspace) rather than for text.
bool IsText(std::string_view character) {
    if (character.empty()) return false;
    const auto first = static_cast<uint8_t>(character.front());
    return first >= 0x20 && first != 0x7F;
}

}  // namespace

TPasswordLine::TPasswordLine(const TRect& bounds) : TView(bounds) {
    State |= sfCursorVis;
    Options |= ofSelectable | ofFirstClick;
}

TPasswordLine::~TPasswordLine() {
    Wipe();
}

const TPalette* TPasswordLine::GetPalette() const {
    static constexpr TPalette palette(cpPasswordLine);
    return &palette;
}

void TPasswordLine::Draw() {
    const auto attr = static_cast<uint8_t>(GetColor(GetState(sfFocused) ? colActive : colPassive));
    TDrawBuffer buf;
    buf.MoveChar(0, ' ', attr, Size.X);
    WriteLine(0, 0, Size.X, Size.Y, buf);
    // Where an input line's text starts; it never moves, so it tells nothing either.
    SetCursor(Size.X > 1 ? 1 : 0, 0);
}

void TPasswordLine::Wipe() {
    explicit_bzero(text_.data(), text_.size());
    explicit_bzero(lengths_.data(), lengths_.size());
    length_ = 0;
    count_ = 0;
}

bool TPasswordLine::Add(std::string_view character) {
    if (character.size() > capacity - length_) return false;
    std::copy(character.begin(), character.end(), text_.begin() + static_cast<long>(length_));
    length_ += character.size();
    lengths_[count_++] = static_cast<uint8_t>(character.size());
    return true;
}

void TPasswordLine::RemoveLast() {
    if (count_ == 0) return;
    const std::size_t last = lengths_[--count_];
    lengths_[count_] = 0;
    length_ -= last;
    explicit_bzero(text_.data() + length_, last);
}

void TPasswordLine::HandleEvent(TEvent& event) {
    TView::HandleEvent(event);
    if (!GetState(sfSelected)) return;
    if (event.What == evMouseDown) {
        ClearEvent(event);
        return;
    }
    if (event.What != evKeyDown) return;
    const TKeyEventData& key = event.KeyDown;
    const std::string_view character = key.TextView();
    if (IsText(character)) {
        // What does not fit is dropped whole: half a character would be no one's password.
        Add(character);
    } else if (key.Pasted) {
        // A pasted line break, tab or control is no key press of the user's.
    } else if (key.KeyCode == kbBack) {
        RemoveLast();
    } else if (key.KeyCode == kbCtrlU) {
        Wipe();
    } else {
        return;
    }
    // Nothing is drawn: the field looks the same whatever it holds.
    ClearEvent(event);
}
