/*
 * Turns a screen of character cells into the bytes that bring the terminal from the last frame to
 * this one. Frame compares the cells with front_, the copy of the last frame, and passes each cell
 * to be sent through MoveTo, SetStyle and PutGlyph in that order. Those three append only what
 * differs from the remembered cursor, style and character set. That memory has to match the
 * terminal, so anything else that writes to it or resets it calls for Invalidate, after which the
 * next Frame draws everything again.
 */
#include "platform/drivers/screen_writer.h"

#include <cstring>

#include "platform/core/attributes.h"
#include "platform/core/cp437.h"
#include "platform/drivers/terminal_output.h"

namespace {

// PC colour order (blue 1, red 4) to ANSI order (red 1, blue 4).
constexpr int ansiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// How light a PC colour looks, for telling light-on-dark from dark-on-light without colours.
int Lightness(int colour) {
    // Green weighs most and blue least: black on cyan is 0 against 7 and counts as dark on light,
    // light grey on blue is 10 against 1 and does not.
    return ((colour & 1) != 0 ? 1 : 0) + ((colour & 2) != 0 ? 6 : 0) + ((colour & 4) != 0 ? 3 : 0);
}

}  // namespace

// The bottom-right cell can be written without scrolling if the terminal does not wrap, wraps
// late, or has a string to turn wrapping off; the last holds only once ExitAm has been sent, as
// TakeSequence does.
TScreenWriter::TScreenWriter(const TTerminalInfo& info, bool utf8, int videoMode, int width,
                             int height)
    : utf8_(utf8),
      videoMode_(videoMode),
      colors_(info.Colors),
      lastCellSafe_(!info.AutoMargin || info.LateWrap || !info.ExitAm.empty()),
      enterAcs_(info.EnterAcs),
      exitAcs_(info.ExitAcs),
      hideCursor_(info.HideCursor),
      showCursor_(info.ShowCursor),
      cursorShape_(info.CursorShape) {
    if (!enterAcs_.empty()) {
        const std::string& pairs = info.AcsChars;
        // Stepping in pairs with i + 1 checked drops an odd character at the end.
        for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
            const auto vt = static_cast<uint8_t>(pairs[i]);
            if (vt < acsMap_.size()) acsMap_[vt] = pairs[i + 1];
        }
    }
    Resize(width, height);
}

void TScreenWriter::Invalidate() {
    frontValid_ = false;
    // -1 marks an unknown position, which leaves MoveTo only the absolute address.
    cursorX_ = cursorY_ = -1;
    styleKnown_ = false;
    // Frames end outside the line-drawing set, so only the cursor is in doubt: hide it before
    // drawing, whatever it was.
    inAcs_ = false;
    cursorShown_ = true;
    // No real shape equals -1, so the next visible cursor sends its shape again.
    cursorShapeShown_ = -1;
}

void TScreenWriter::Resize(int width, int height) {
    width_ = width;
    height_ = height;
    front_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), {});
    Invalidate();
}

// Yellow on blue (14 on 1) gives 93 and 44 with 16 colours; with 8 it gives 33 and 44 with Bold
// standing in for the brightness.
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

void TScreenWriter::SetStyle(const TStyle& style, std::string& out) {
    if (styleKnown_ && style == style_) return;
    std::string params;
    auto add = [&params](int n) {
        if (!params.empty()) params += ';';
        params += std::to_string(n);
    };
    // A flag is only ever turned off by the full reset 0, which also loses the colours and the
    // other flags, so all of them are then sent again. From bold 33;44 to plain 33;44 the
    // parameters are 0;33;44, while from 33;44 to 32;44 just 32 is enough.
    const bool dropsFlag = (style_.Bold && !style.Bold) || (style_.Underline && !style.Underline) ||
                           (style_.Reverse && !style.Reverse);
    const bool fresh = !styleKnown_ || dropsFlag;
    // The 0 has to come first, as it would undo any parameter before it.
    if (fresh) add(0);
    if (style.Bold && (fresh || !style_.Bold)) add(1);
    if (style.Underline && (fresh || !style_.Underline)) add(4);
    if (style.Reverse && (fresh || !style_.Reverse)) add(7);
    if (style.Fore >= 0 && (fresh || style.Fore != style_.Fore)) add(style.Fore);
    if (style.Back >= 0 && (fresh || style.Back != style_.Back)) add(style.Back);
    AppendAttributes(out, params);
    style_ = style;
    styleKnown_ = true;
}

// Without UTF-8 a glyph is one byte: printable ASCII as it is, else the terminal's line-drawing
// character if it has one, else an ASCII likeness or a blank.
TScreenWriter::TGlyph TScreenWriter::GlyphOf(uint8_t ch) const {
    TGlyph glyph;
    if (utf8_) {
        char32_t cp = Cp437ToUnicode(ch);
        // The terminal would act on a control character instead of showing it, and the column
        // count in Frame would no longer hold.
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

// Appends the shortest move it finds: the absolute address, or a vertical and a horizontal step
// together if they take fewer bytes. row holds the cells of line y for writing again, or is null
// to rule that out.
void TScreenWriter::MoveTo(int x, int y, const TScreenCell* row, std::string& out) {
    if (x == cursorX_ && y == cursorY_) return;
    std::string best = CursorTo(x, y);
    if (cursorX_ >= 0 && cursorY_ >= 0) {
        std::string vertical;
        const int dy = y - cursorY_;
        if (dy == 1) {
            vertical = "\n";  // output processing is off: a plain line feed
        } else if (dy > 1) {
            vertical = CursorBy(dy, 'B');
        } else if (dy < 0) {
            vertical = CursorBy(-dy, 'A');
        }
        std::string horizontal;
        const int dx = x - cursorX_;
        if (x == 0 && dx != 0) {
            horizontal = "\r";
        } else if (dx > 0) {
            horizontal = CursorBy(dx, 'C');
            // Writing the cells in between again may be shorter, where they need no other
            // attribute or character set.
            if (dy == 0 && row != nullptr && styleKnown_) {
                // Frame skipped these cells because they equal front_, so writing them again
                // changes nothing on the screen. Two ASCII cells take 2 bytes where ESC [ 2 C
                // takes 4.
                std::string again;
                bool usable = true;
                for (int i = cursorX_; i < x && usable; ++i) {
                    const TGlyph glyph = GlyphOf(row[i].Char);
                    usable = glyph.Acs == inAcs_ && StyleOf(row[i].Attr) == style_;
                    again.append(glyph.Bytes.data(), glyph.Length);
                }
                if (usable && again.size() < horizontal.size()) horizontal = again;
            }
        } else if (dx < 0) {
            horizontal = CursorBy(-dx, 'D');
            if (static_cast<std::size_t>(-dx) < horizontal.size()) {
                horizontal.assign(static_cast<std::size_t>(-dx), '\b');
            }
            // x is at least 1 here, since column 0 took the carriage return above; terminals take
            // a count of 0 as 1. From column 70 to 1 this is 4 bytes against 5 for ESC [ 69 D.
            std::string fromStart = "\r" + CursorBy(x, 'C');
            if (fromStart.size() < horizontal.size()) horizontal = fromStart;
        }
        if (vertical.size() + horizontal.size() < best.size()) best = vertical + horizontal;
    }
    out += best;
    cursorX_ = x;
    cursorY_ = y;
}

void TScreenWriter::Frame(const TScreen& screen, std::string& out) {
    if (screen.Width() != width_ || screen.Height() != height_) {
        Resize(screen.Width(), screen.Height());
    }
    // Gathered apart from out, so that the cursor is hidden ahead of the drawing only if there is
    // any.
    std::string body;
    cellsSent_ = 0;
    for (int y = 0; y < height_; ++y) {
        const TScreenCell* row = screen.Row(y);
        TScreenCell* front =
            &front_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_)];
        if (frontValid_ &&
            std::memcmp(row, front, sizeof(TScreenCell) * static_cast<std::size_t>(width_)) == 0) {
            continue;
        }
        for (int x = 0; x < width_; ++x) {
            if (frontValid_ && row[x] == front[x]) continue;
            front[x] = row[x];
            // front already has the cell, so one that cannot be written counts as shown and is not
            // tried again in each frame.
            if (!lastCellSafe_ && x == width_ - 1 && y == height_ - 1) continue;
            ++cellsSent_;
            // The move comes before the style, because the cells MoveTo may write again rely on
            // the style and character set still in force.
            MoveTo(x, y, row, body);
            SetStyle(StyleOf(row[x].Attr), body);
            PutGlyph(GlyphOf(row[x].Char), body);
            // At the right margin the terminal's cursor position is its own business.
            if (++cursorX_ >= width_) cursorX_ = cursorY_ = -1;
        }
    }
    frontValid_ = true;

    const TPoint cursor = screen.CursorPos;
    const bool showCursor = ShowsCursor(screen);
    if (!body.empty()) {
        if (cursorShown_) {
            out += hideCursor_;
            cursorShown_ = false;
        }
        out += body;
        if (inAcs_) {
            out += exitAcs_;
            inAcs_ = false;
        }
    }
    if (showCursor) {
        // Comes after the drawing, which leaves the cursor behind its last cell; if nothing was
        // drawn and the cursor stayed put, this adds nothing.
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

// True when Frame would append nothing for this screen.
bool TScreenWriter::Shows(const TScreen& screen) const {
    if (!frontValid_ || screen.Width() != width_ || screen.Height() != height_) return false;
    const std::size_t cells = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    // One comparison covers all rows, so the screen has to keep them one after another in memory,
    // as front_ does.
    if (cells > 0 && std::memcmp(screen.Row(0), front_.data(), sizeof(TScreenCell) * cells) != 0)
        return false;
    if (!ShowsCursor(screen)) return !cursorShown_;
    return cursorShown_ && screen.CursorPos.X == cursorX_ && screen.CursorPos.Y == cursorY_ &&
           (!cursorShape_ || CursorShape(screen) == cursorShapeShown_);
}

// A cursor outside the screen counts as hidden. The limits are the writer's own size, so callers
// first make sure that it matches the screen's.
bool TScreenWriter::ShowsCursor(const TScreen& screen) const {
    const TPoint cursor = screen.CursorPos;
    return screen.CursorVisible && cursor.X >= 0 && cursor.X < width_ && cursor.Y >= 0 &&
           cursor.Y < height_;
}
