#include "platform/controls/static_text.h"

#include <utility>
#include <vector>

namespace {

constexpr uint8_t cpStaticText[] = {6};
constexpr char centreMark = 3;

struct TTextLine {
    std::string_view Text;
    bool Centred;
};

// Breaks the text into lines of at most width characters: at line breaks, else after the
// last blank that fits, else (a word longer than the line) at the width. A code 3 centres
// the line it is on and every line after it.
std::vector<TTextLine> WrapText(std::string_view text, int width, int maxLines) {
    std::vector<TTextLine> lines;
    if (width <= 0) return lines;
    const auto w = static_cast<std::size_t>(width);
    bool centred = false;
    std::size_t pos = 0;
    bool startOfParagraph = true;
    while (pos < text.size() && static_cast<int>(lines.size()) < maxLines) {
        if (text[pos] == centreMark) {
            centred = true;
            ++pos;
            continue;
        }
        // Blanks where a long line was broken are not carried to the next one.
        if (!startOfParagraph) {
            while (pos < text.size() && text[pos] == ' ') ++pos;
            if (pos >= text.size()) break;
        }
        std::size_t end = pos;
        while (end < text.size() && end - pos < w && text[end] != '\n' && text[end] != centreMark)
            ++end;
        std::size_t next = end;
        if (end < text.size() && text[end] == '\n') {
            next = end + 1;
            startOfParagraph = true;
        } else if (end < text.size() && text[end] == centreMark) {
            startOfParagraph = true;
        } else if (end < text.size() && text[end] != ' ') {
            // The line is full in the middle of a word: break after the last blank if any.
            std::size_t blank = end;
            while (blank > pos && text[blank - 1] != ' ') --blank;
            if (blank > pos) end = next = blank;
            startOfParagraph = false;
        } else {
            startOfParagraph = false;
        }
        std::string_view line = text.substr(pos, end - pos);
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
        lines.push_back({line, centred});
        pos = next;
    }
    return lines;
}

}  // namespace

TStaticText::TStaticText(const TRect& bounds, std::string text)
    : TView(bounds), Text(std::move(text)) {}

const TPalette* TStaticText::GetPalette() const {
    static constexpr TPalette palette(cpStaticText);
    return &palette;
}

void TStaticText::Draw() {
    const uint8_t attr = static_cast<uint8_t>(GetColor(1));
    const std::string text = GetText();
    const std::vector<TTextLine> lines = WrapText(text, Size.X, Size.Y);
    TDrawBuffer buf;
    for (int y = 0; y < Size.Y; ++y) {
        buf.MoveChar(0, ' ', attr, Size.X);
        if (y < static_cast<int>(lines.size())) {
            const TTextLine& line = lines[static_cast<std::size_t>(y)];
            const int len = static_cast<int>(line.Text.size());
            buf.MoveStr(line.Centred ? (Size.X - len) / 2 : 0, line.Text, 0);
        }
        WriteLine(0, y, Size.X, 1, buf);
    }
}
