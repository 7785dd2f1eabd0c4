#include "platform/terminal/screen_writer.h"

#include <algorithm>
#include <cstring>

#include "platform/terminal/terminal_output.h"

TScreenWriter::TScreenWriter(const TTerminalInfo& info, bool utf8, int videoMode, int width,
                             int height)
    : info_(info),
      utf8_(utf8),
      videoMode_(videoMode),
      cells_(info, utf8, videoMode),
      lastCellSafe_(!info.AutoMargin || info.LateWrap || !info.ExitAm.empty()),
      enterAcs_(info.EnterAcs),
      exitAcs_(info.ExitAcs),
      hideCursor_(info.HideCursor),
      showCursor_(info.ShowCursor),
      eraseLine_(info.EraseLine),
      clear_(info.Clear),
      cursorShape_(info.CursorShape) {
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

void TScreenWriter::SetFont(const std::optional<TConsoleFont>& font) {
    if (font == font_) return;
    font_ = font;
    cells_ = TCellEncoding(info_, utf8_, videoMode_, font_ ? &*font_ : nullptr);
    Invalidate();
}

void TScreenWriter::Resize(int width, int height) {
    width_ = width;
    height_ = height;
    Invalidate();
}

void TScreenWriter::SetStyle(uint8_t attr, std::string& out) {
    const TCellStyle& style = cells_.Style(attr);
    if (!styleKnown_ || !(style == style_)) {
        AppendStyleChange(info_, styleKnown_ ? &style_ : nullptr, style, out);
        style_ = style;
        styleKnown_ = true;
    }
    styleAttr_ = attr;
}

void TScreenWriter::PutGlyph(const TCellGlyph& glyph, std::string& out) {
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
                    const TCellGlyph& glyph = cells_.Glyph(row[i].Char);
                    usable =
                        glyph.Acs == inAcs_ &&
                        (cells_.Style(row[i].Attr) == style_ ||
                         (cells_.Blank(row[i].Char) && LooksTheSame(cells_.Style(row[i].Attr))));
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

bool TScreenWriter::LooksTheSame(const TCellStyle& blank) const {
    if (!styleKnown_ || blank.Underline != style_.Underline || blank.Reverse != style_.Reverse) {
        return false;
    }
    // Reversed, the foreground is what shows.
    return blank.Reverse ? blank == style_ : blank.Back == style_.Back;
}

bool TScreenWriter::Differs(const TScreen& screen, int x, int y) const {
    switch (shown_) {
        case TShown::ScreenButChanged:
            return screen.Changed(x, y);
        case TShown::Cleared: {
            const TScreenCell cell = screen.Row(y)[x];
            return !cells_.Blank(cell.Char) || cell.Attr != clearedAttr_;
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
            while (x < to && cells_.Blank(row[x].Char) && row[x].Attr == clearedAttr_) ++x;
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
        if (!cells_.Blank(cell.Char)) continue;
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
        if (cells_.Erasable(static_cast<uint8_t>(attr)) &&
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
    if (!cells_.Blank(cell.Char) || !cells_.Erasable(cell.Attr)) return 0;
    if (eraseLine_.empty() && info_.EraseChars.empty()) return 0;
    auto sameBlank = [&](int i) { return row[i].Attr == cell.Attr && cells_.Blank(row[i].Char); };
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
    if (!LooksTheSame(cells_.Style(cell.Attr))) SetStyle(cell.Attr, out);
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
            const TCellGlyph& glyph = cells_.Glyph(cell.Char);
            stopped = cell.Attr != attr || glyph.Acs != inAcs_ ||
                      (cells_.Blank(cell.Char) && cells_.Erasable(attr)) ||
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
        if (!cells_.Blank(row[x].Char) || !LooksTheSame(cells_.Style(row[x].Attr))) {
            SetStyle(row[x].Attr, out);
        }
        PutGlyph(cells_.Glyph(row[x].Char), out);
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
    screen.ConsumeChanges();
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
