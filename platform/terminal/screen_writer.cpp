#include "platform/terminal/screen_writer.h"

#include <algorithm>
#include <cstring>

#include "platform/core/attributes.h"
#include "platform/core/cp437.h"
#include "platform/terminal/terminal_output.h"

namespace {

// PC colour order (blue 1, red 4) to ANSI order (red 1, blue 4).
constexpr int ansiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// How light a PC colour looks, for telling light-on-dark from dark-on-light without colours.
int Lightness(int colour) {
    return ((colour & 1) != 0 ? 1 : 0) + ((colour & 2) != 0 ? 6 : 0) + ((colour & 4) != 0 ? 3 : 0);
}

}  // namespace

TScreenWriter::TScreenWriter(const TTerminalInfo& info, bool utf8, int videoMode, int width,
                             int height)
    : info_(info),
      utf8_(utf8),
      videoMode_(videoMode),
      colors_(info.Colors),
      lastCellSafe_(!info.AutoMargin || info.LateWrap || !info.ExitAm.empty()),
      backColorErase_(info.BackColorErase),
      enterAcs_(info.EnterAcs),
      exitAcs_(info.ExitAcs),
      hideCursor_(info.HideCursor),
      showCursor_(info.ShowCursor),
      eraseLine_(info.EraseLine),
      clear_(info.Clear),
      cursorShape_(info.CursorShape) {
    if (!enterAcs_.empty()) {
        const std::string& pairs = info.AcsChars;
        for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
            const auto vt = static_cast<uint8_t>(pairs[i]);
            if (vt < acsMap_.size()) acsMap_[vt] = pairs[i + 1];
        }
    }
    for (int i = 0; i < 256; ++i) {
        const auto ch = static_cast<uint8_t>(i);
        glyphs_[ch] = GlyphOf(ch);
        styles_[ch] = StyleOf(ch);
        blank_[ch] = !glyphs_[ch].Acs && glyphs_[ch].Length == 1 && glyphs_[ch].Bytes[0] == ' ';
    }
    for (int i = 0; i < 256; ++i)
        erasable_[static_cast<std::size_t>(i)] = Erasable(static_cast<uint8_t>(i));
    Resize(width, height);
}

void TScreenWriter::Invalidate() {
    shownKnown_ = false;
    cursorX_ = cursorY_ = -1;
    styleKnown_ = false;
    styleAttr_ = -1;
    // Frames end outside the line-drawing set, so only the cursor is in doubt: hide it before
    // drawing, whatever it was.
    inAcs_ = false;
    cursorShown_ = true;
    cursorShapeShown_ = -1;
}

void TScreenWriter::Resize(int width, int height) {
    width_ = width;
    height_ = height;
    Invalidate();
}

TScreenWriter::TStyle TScreenWriter::StyleOf(uint8_t attr) const {
    TStyle style;
    const int fore = ForeOf(attr);
    const int back = BackOf(attr);
    if (videoMode_ == smCO80 && colors_ >= 16) {
        // Bit 7 is a bright background, which terminals can show, rather than blinking.
        style.Fore = (fore < 8 ? 30 : 90) + ansiOfPc[fore & 7];
        style.Back = (BlinkOf(attr) ? 100 : 40) + ansiOfPc[back];
    } else if (videoMode_ == smCO80 && colors_ >= 8) {
        style.Fore = 30 + ansiOfPc[fore & 7];
        style.Back = 40 + ansiOfPc[back];
        style.Bold = fore >= 8;
    } else {
        // As a monochrome adapter shows them: dark on light is reverse, blue on black
        // underlined, the bright foregrounds bold.
        style.Reverse = back != 0 && Lightness(back) > Lightness(fore & 7);
        style.Underline = back == 0 && (fore & 7) == 1;
        style.Bold = fore >= 8;
    }
    return style;
}

void TScreenWriter::SetStyle(uint8_t attr, std::string& out) {
    const TStyle& style = styles_[attr];
    if (styleKnown_ && style == style_) {
        styleAttr_ = attr;
        return;
    }
    const bool dropsFlag = (style_.Bold && !style.Bold) || (style_.Underline && !style.Underline) ||
                           (style_.Reverse && !style.Reverse);
    const bool fresh = !styleKnown_ || dropsFlag;
    const bool bold = style.Bold && (fresh || !style_.Bold);
    const bool underline = style.Underline && (fresh || !style_.Underline);
    const bool reverse = style.Reverse && (fresh || !style_.Reverse);
    const bool fore = style.Fore >= 0 && (fresh || style.Fore != style_.Fore);
    const bool back = style.Back >= 0 && (fresh || style.Back != style_.Back);
    if (info_.Ansi) {
        std::string params;
        auto add = [&params](int n) {
            if (!params.empty()) params += ';';
            params += std::to_string(n);
        };
        if (fresh) add(0);
        if (bold) add(1);
        if (underline) add(4);
        if (reverse) add(7);
        if (fore) add(style.Fore);
        if (back) add(style.Back);
        AppendAttributes(out, params);
    } else {
        // Each in the terminal's own words; the colours by their number, which the SGR
        // parameter gives: 30 to 37 and 90 to 97, 40 to 47 and 100 to 107.
        if (fresh) out += info_.AttributesOff;
        if (bold) out += info_.Bold;
        if (underline) out += info_.Underline;
        if (reverse) out += info_.Reverse;
        auto number = [](int sgr) { return sgr >= 90 ? sgr % 10 + 8 : sgr % 10; };
        if (fore) out += WithParameters(info_.Foreground, number(style.Fore));
        if (back) out += WithParameters(info_.Background, number(style.Back));
    }
    style_ = style;
    styleKnown_ = true;
    styleAttr_ = attr;
}

TScreenWriter::TGlyph TScreenWriter::GlyphOf(uint8_t ch) const {
    TGlyph glyph;
    if (utf8_) {
        char32_t cp = Cp437ToUnicode(ch);
        if (cp < 0x20 || cp == 0x7F) cp = ' ';
        glyph.Length = static_cast<uint8_t>(EncodeUtf8(cp, glyph.Bytes.data()));
        return glyph;
    }
    glyph.Length = 1;
    if (ch >= 0x20 && ch < 0x7F) {
        glyph.Bytes[0] = static_cast<char>(ch);
        return glyph;
    }
    const char vt = Cp437ToAcs(ch);
    if (vt != 0 && static_cast<uint8_t>(vt) < acsMap_.size() &&
        acsMap_[static_cast<uint8_t>(vt)] != 0) {
        glyph.Bytes[0] = acsMap_[static_cast<uint8_t>(vt)];
        glyph.Acs = true;
        return glyph;
    }
    const char ascii = Cp437ToAscii(ch);
    glyph.Bytes[0] = ascii >= 0x20 && ascii < 0x7F ? ascii : ' ';
    return glyph;
}

void TScreenWriter::PutGlyph(const TGlyph& glyph, std::string& out) {
    if (glyph.Acs != inAcs_) {
        out += glyph.Acs ? enterAcs_ : exitAcs_;
        inAcs_ = glyph.Acs;
    }
    out.append(glyph.Bytes.data(), glyph.Length);
}

void TScreenWriter::MoveTo(int x, int y, const TScreenCell* row, std::string& out) {
    if (x == cursorX_ && y == cursorY_) return;
    std::string best = CursorTo(info_, x, y);
    if (cursorX_ >= 0 && cursorY_ >= 0) {
        std::string vertical;
        const int dy = y - cursorY_;
        if (dy > 0) {
            vertical = CursorBy(info_, dy, 'B');
        } else if (dy < 0) {
            vertical = CursorBy(info_, -dy, 'A');
        }
        std::string horizontal;
        const int dx = x - cursorX_;
        if (x == 0 && dx != 0) {
            horizontal = info_.CarriageReturn;
        } else if (dx > 0) {
            horizontal = CursorBy(info_, dx, 'C');
            // Writing the cells in between again may be shorter, where they need no other
            // attribute or character set.
            if (dy == 0 && row != nullptr && styleKnown_) {
                std::string again;
                bool usable = true;
                for (int i = cursorX_; i < x && usable; ++i) {
                    const TGlyph& glyph = glyphs_[row[i].Char];
                    usable = glyph.Acs == inAcs_ &&
                             (styles_[row[i].Attr] == style_ ||
                              (blank_[row[i].Char] && LooksTheSame(styles_[row[i].Attr])));
                    again.append(glyph.Bytes.data(), glyph.Length);
                }
                if (usable && (horizontal.empty() || again.size() < horizontal.size())) {
                    horizontal = again;
                }
            }
        } else if (dx < 0) {
            horizontal = CursorBy(info_, -dx, 'D');
            std::string fromStart = info_.CarriageReturn + CursorBy(info_, x, 'C');
            if (horizontal.empty() || fromStart.size() < horizontal.size()) horizontal = fromStart;
        }
        // A move the terminal has no short form for is left to the absolute one.
        const bool possible = (dy == 0 || !vertical.empty()) && (dx == 0 || !horizontal.empty());
        if (possible && (best.empty() || vertical.size() + horizontal.size() < best.size())) {
            best = vertical + horizontal;
        }
    }
    out += best;
    cursorX_ = x;
    cursorY_ = y;
}

void TScreenWriter::StartDrawing(std::string& out) {
    if (cursorShown_) {
        out += hideCursor_;
        cursorShown_ = false;
    }
}

bool TScreenWriter::LooksTheSame(const TStyle& blank) const {
    if (!styleKnown_ || blank.Underline != style_.Underline || blank.Reverse != style_.Reverse) {
        return false;
    }
    // Reversed, the foreground is what shows.
    return blank.Reverse ? blank == style_ : blank.Back == style_.Back;
}

bool TScreenWriter::Erasable(uint8_t attr) const {
    const TStyle& style = styles_[attr];
    return !style.Underline && !style.Reverse && (backColorErase_ || style.Back < 0);
}

bool TScreenWriter::Differs(const TScreen& screen, int x, int y) const {
    switch (shown_) {
        case TShown::ScreenButChanged:
            return screen.Changed(x, y);
        case TShown::Cleared: {
            const TScreenCell cell = screen.Row(y)[x];
            return !blank_[cell.Char] || cell.Attr != clearedAttr_;
        }
        case TShown::Unknown:
            break;
    }
    return true;
}

int TScreenWriter::NextDiffering(const TScreen& screen, int y, int x, int to) const {
    switch (shown_) {
        case TShown::ScreenButChanged:
            return screen.NextChanged(x, y, to);
        case TShown::Cleared: {
            const TScreenCell* row = screen.Row(y);
            while (x < to && blank_[row[x].Char] && row[x].Attr == clearedAttr_) ++x;
            return x;
        }
        case TShown::Unknown:
            break;
    }
    return x;
}

void TScreenWriter::ClearFirst(const TScreen& screen, std::string& out) {
    if (clear_.empty() || width_ == 0 || height_ == 0) return;
    std::array<std::size_t, 256> blanks{};
    const std::size_t cells = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    const TScreenCell* row = screen.Row(0);
    // Counted a run of one attribute at a time: a screen is mostly long runs, and a count
    // in a register does not wait on the one stored before it.
    std::size_t run = 0;
    uint8_t runAttr = 0;
    for (std::size_t i = 0; i < cells; ++i) {
        const TScreenCell cell = row[i];
        if (!blank_[cell.Char]) continue;
        if (cell.Attr != runAttr) {
            blanks[runAttr] += run;
            run = 0;
            runAttr = cell.Attr;
        }
        ++run;
    }
    blanks[runAttr] += run;
    compared_ += cells;
    int best = -1;
    for (int attr = 0; attr < 256; ++attr) {
        if (erasable_[static_cast<std::size_t>(attr)] &&
            (best < 0 ||
             blanks[static_cast<std::size_t>(attr)] > blanks[static_cast<std::size_t>(best)])) {
            best = attr;
        }
    }
    if (best < 0) return;
    // What a frame without the clear would draw, against what would be left after it.
    const std::size_t differing = shown_ == TShown::Unknown ? cells : screen.ChangedCount();
    const std::size_t left = cells - blanks[static_cast<std::size_t>(best)];
    if (left + clear_.size() >= differing) return;
    const auto attr = static_cast<uint8_t>(best);
    StartDrawing(out);
    SetStyle(attr, out);
    out += clear_;
    cursorX_ = cursorY_ = 0;
    shown_ = TShown::Cleared;
    clearedAttr_ = attr;
}

void TScreenWriter::Piece(std::string& out) {
    if (sink_ != nullptr && out.size() >= pieceBytes) {
        (*sink_)(out);
        out.clear();
    }
}

int TScreenWriter::EraseRun(const TScreen& screen, int x, int to, int y, std::string& out) {
    const TScreenCell* row = screen.Row(y);
    const TScreenCell cell = row[x];
    if (!blank_[cell.Char] || !erasable_[cell.Attr]) return 0;
    if (eraseLine_.empty() && info_.EraseChars.empty()) return 0;
    auto sameBlank = [&](int i) { return row[i].Attr == cell.Attr && blank_[row[i].Char]; };
    // Within what is drawn: the run, and its last cell the terminal does not show yet.
    int end = x + 1;
    int last = x;
    for (; end < to && sameBlank(end); ++end) {
        ++compared_;
        if (Differs(screen, end, y)) last = end;
    }
    const int count = last - x + 1;
    const auto written = static_cast<std::size_t>(count);
    std::string erase;
    int erased = 0;
    if (!eraseLine_.empty() && end == to && eraseLine_.size() < written) {
        // Beyond what is drawn the terminal shows the screen already; the line can be erased
        // if all of it is this blank.
        int rest = end;
        while (rest < width_ && sameBlank(rest)) ++rest;
        if (rest == width_) {
            erase = eraseLine_;
            erased = width_ - x;
        }
    }
    if (erase.empty() && !info_.EraseChars.empty()) {
        std::string chars = EraseChars(info_, count);
        // The cursor stays where the erase began; the next cell is further on.
        if (chars.size() + CursorBy(info_, count, 'C').size() < written) {
            erase = std::move(chars);
            erased = count;
        }
    }
    if (erase.empty()) return 0;
    StartDrawing(out);
    MoveTo(x, y, row, out);
    if (!LooksTheSame(styles_[cell.Attr])) SetStyle(cell.Attr, out);
    out += erase;
    return erased;
}

int TScreenWriter::DrawRun(const TScreen& screen, int y, int x, int to, std::string& out) {
    // Only where the cursor stands, in the style the last cell was drawn in, outside what
    // the first cell of a frame and a move need; a blank that an erase could make, a change
    // of character set and the cell that could scroll are left to the cell-by-cell way.
    if (x != cursorX_ || y != cursorY_ || cursorShown_ || styleAttr_ < 0) return x;
    if (!lastCellSafe_ && y == height_ - 1) to = std::min(to, width_ - 1);
    const TScreenCell* row = screen.Row(y);
    // Differs, asked once: after a clear only blanks of the clear's attribute look the same,
    // and a run stops at every blank an erase could make, that one among them.
    const bool allDiffer = shown_ != TShown::ScreenButChanged;
    const auto attr = static_cast<uint8_t>(styleAttr_);
    // Staged a little at a time, and no further than the end of a piece: a piece is no longer
    // than the cell-by-cell way makes it.
    std::array<char, 256> staged;
    const std::ptrdiff_t mostStaged = static_cast<std::ptrdiff_t>(staged.size()) - 4;
    const int start = x;
    for (bool stopped = false; x < to && !stopped;) {
        std::ptrdiff_t room = mostStaged;
        if (sink_ != nullptr && out.size() < pieceBytes) {
            room = std::min(room, static_cast<std::ptrdiff_t>(pieceBytes - out.size()));
        }
        char* const first = staged.data();
        char* p = first;
        for (; x < to && p - first < room; ++x) {
            const TScreenCell cell = row[x];
            const TGlyph& glyph = glyphs_[cell.Char];
            stopped = cell.Attr != attr || glyph.Acs != inAcs_ ||
                      (blank_[cell.Char] && erasable_[attr]) ||
                      (!allDiffer && !screen.Changed(x, y));
            if (stopped) break;
            // Four bytes copied whatever the glyph's length: the room beyond is kept for it.
            std::memcpy(p, glyph.Bytes.data(), glyph.Bytes.size());
            p += glyph.Length;
        }
        out.append(first, static_cast<std::size_t>(p - first));
        Piece(out);
    }
    compared_ += static_cast<std::size_t>(x - start);
    cursorX_ = x;
    // At the right margin the terminal's cursor position is its own business.
    if (cursorX_ >= width_) cursorX_ = cursorY_ = -1;
    return x;
}

void TScreenWriter::DrawSpan(const TScreen& screen, int y, int from, int to, std::string& out) {
    const TScreenCell* row = screen.Row(y);
    for (int x = from; x < to; ++x) {
        x = DrawRun(screen, y, x, to, out);
        // What the terminal shows already is passed over at once.
        const int next = NextDiffering(screen, y, x, to);
        compared_ += static_cast<std::size_t>(next - x);
        x = next;
        if (x >= to) break;
        ++compared_;
        if (const int erased = EraseRun(screen, x, to, y, out); erased > 0) {
            x += erased - 1;
            Piece(out);
            continue;
        }
        if (!lastCellSafe_ && x == width_ - 1 && y == height_ - 1) continue;
        StartDrawing(out);
        MoveTo(x, y, row, out);
        if (!blank_[row[x].Char] || !LooksTheSame(styles_[row[x].Attr])) {
            SetStyle(row[x].Attr, out);
        }
        PutGlyph(glyphs_[row[x].Char], out);
        // At the right margin the terminal's cursor position is its own business.
        if (++cursorX_ >= width_) cursorX_ = cursorY_ = -1;
        Piece(out);
    }
}

void TScreenWriter::Frame(TScreen& screen, std::string& out, const TSink& sink) {
    if (screen.Width() != width_ || screen.Height() != height_) {
        Resize(screen.Width(), screen.Height());
    }
    compared_ = 0;
    sink_ = sink ? &sink : nullptr;
    shown_ = shownKnown_ ? TShown::ScreenButChanged : TShown::Unknown;
    const std::size_t cells = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    if (shown_ == TShown::Unknown || 2 * screen.ChangedCount() >= cells) ClearFirst(screen, out);
    if (shown_ == TShown::ScreenButChanged) {
        // In the screen's order, so that the moves between them are short.
        const std::vector<int>& touched = screen.TouchedRows();
        rows_.assign(touched.begin(), touched.end());
        std::sort(rows_.begin(), rows_.end());
        for (const int y : rows_) {
            const TScreen::TSpan span = screen.Touched(y);
            DrawSpan(screen, y, span.From, span.To, out);
        }
    } else {
        for (int y = 0; y < height_; ++y) DrawSpan(screen, y, 0, width_, out);
    }
    shownKnown_ = true;
    sink_ = nullptr;
    screen.Untouch();
    if (inAcs_) {
        out += exitAcs_;
        inAcs_ = false;
    }

    const TPoint cursor = screen.CursorPos;
    if (ShowsCursor(screen)) {
        MoveTo(cursor.X, cursor.Y, nullptr, out);
        const int shape = CursorShape(screen);
        if (cursorShape_ && shape != cursorShapeShown_) {
            AppendCursorShape(out, shape);
            cursorShapeShown_ = shape;
            cursorShapeSet_ = true;
        }
        if (!cursorShown_) {
            out += showCursor_;
            cursorShown_ = true;
        }
    } else if (cursorShown_) {
        out += hideCursor_;
        cursorShown_ = false;
    }
}

bool TScreenWriter::Shows(const TScreen& screen) const {
    if (!shownKnown_ || screen.Width() != width_ || screen.Height() != height_ ||
        screen.ChangedCount() != 0) {
        return false;
    }
    if (!ShowsCursor(screen)) return !cursorShown_;
    return cursorShown_ && screen.CursorPos.X == cursorX_ && screen.CursorPos.Y == cursorY_ &&
           (!cursorShape_ || CursorShape(screen) == cursorShapeShown_);
}

bool TScreenWriter::ShowsCursor(const TScreen& screen) const {
    const TPoint cursor = screen.CursorPos;
    return screen.CursorVisible && cursor.X >= 0 && cursor.X < width_ && cursor.Y >= 0 &&
           cursor.Y < height_;
}
