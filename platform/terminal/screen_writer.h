// Turns the difference between what the terminal shows and what the screen should show into
// the bytes of one frame: only changed cells, attributes only when they change, the cheapest
// cursor moves, runs of blanks erased where that is shorter, the cursor hidden while drawing.
// What changed is what the screen says changed since the last frame, so that a frame costs
// what changed, not what the screen holds; the writer keeps no copy of the screen.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/screen.h"
#include "platform/terminal/cell_encoding.h"
#include "platform/terminal/terminal_info.h"

class TScreenWriter {
  public:
    // videoMode: smCO80 draws colours (16 with 16 colours or more, else 8 with bold for the
    // bright ones); smBW80 and smMono draw with bold, underline and reverse. utf8: characters
    // as their Unicode equivalents, otherwise line drawing or ASCII.
    TScreenWriter(const TTerminalInfo& info, bool utf8, int videoMode, int width, int height);

    // Where a large frame goes in pieces of about pieceBytes, so that its text never takes
    // more room than that: the piece is sent and out emptied.
    using TSink = std::function<void(std::string& out)>;
    static constexpr std::size_t pieceBytes = std::size_t{8} * 1024;

    // Appends to out the bytes that make the terminal show screen; nothing when it already
    // does. Takes what the screen says changed (screen.ConsumeChanges): a frame that is not wanted
    // yet is simply not asked for, and what changed meanwhile waits for the next. With a
    // sink, all but the last piece of a large frame go to it on the way.
    void Frame(TScreen& screen, std::string& out, const TSink& sink = {});
    // True when the terminal shows screen already, so that a frame would send nothing.
    bool Shows(const TScreen& screen) const;
    // The cells the last Frame looked at: what a frame costs beyond its bytes.
    std::size_t Compared() const { return compared_; }
    // The next frame redraws every cell and sets the attributes and cursor afresh.
    void Invalidate();
    void Resize(int width, int height);
    // Draws what font lacks as the nearest it has, from the next frame on, which then draws
    // every cell; nothing: the terminal shows every character (as at the start).
    void SetFont(const std::optional<TConsoleFont>& font);
    // True once a frame has set the cursor's shape, which is then the program's to put back.
    bool CursorShapeSet() const { return cursorShapeSet_; }

  private:
    // Puts the terminal in the style of attr.
    void SetStyle(uint8_t attr, std::string& out);
    void PutGlyph(const TCellGlyph& glyph, std::string& out);

    // What the terminal shows of the cells a frame draws: the screen but the cells that
    // changed, nothing known, or the blank of a clear everywhere.
    enum class TShown { ScreenButChanged, Unknown, Cleared };
    // Whether the terminal shows something else than the screen at (x, y).
    bool Differs(const TScreen& screen, int x, int y) const;
    // The first cell of row y from x up to to that Differs; to where none does.
    int NextDiffering(const TScreen& screen, int y, int x, int to) const;

    // The cells from..to of row y that differ from what the terminal shows, drawn.
    void DrawSpan(const TScreen& screen, int y, int from, int to, std::string& out);
    // From (x, y), where the cursor is, the cells up to to that differ and need nothing but
    // their bytes, drawn at a few bytes copied a cell; where the run stopped.
    int DrawRun(const TScreen& screen, int y, int x, int to, std::string& out);
    // Erases the run of blanks that starts at (x, y) of a row drawn up to to, where an erase
    // is shorter than writing it; the cells erased, 0 for none.
    int EraseRun(const TScreen& screen, int x, int to, int y, std::string& out);
    // On a frame that draws most of the screen: clears it in the most common blank, where
    // that saves bytes, and takes the terminal to show that blank everywhere.
    void ClearFirst(const TScreen& screen, std::string& out);
    // Hands a full piece to the sink, between two cells.
    void Piece(std::string& out);
    // A blank in style blank looks the same as one in the current style: the foreground and
    // bold show on no blank, so a blank needs no change of them.
    bool LooksTheSame(const TCellStyle& blank) const;
    // Hides the cursor before the first cell of a frame.
    void StartDrawing(std::string& out);

    // Moves the cursor by the shortest of the possible sequences; row is the screen row, for
    // writing over the cells in between.
    void MoveTo(int x, int y, const TScreenCell* row, std::string& out);
    // Whether screen's cursor is to be shown, and in which shape: a blinking block (1) or a
    // blinking underline (3).
    bool ShowsCursor(const TScreen& screen) const;
    static int CursorShape(const TScreen& screen) { return screen.CursorBlock ? 1 : 3; }

    TTerminalInfo info_;
    bool utf8_;
    int videoMode_;
    std::optional<TConsoleFont> font_;
    TCellEncoding cells_;
    bool lastCellSafe_;  // the bottom-right cell can be written without scrolling
                         // (no auto margins, late wrap, or auto margins that go off)
    std::string enterAcs_, exitAcs_, hideCursor_, showCursor_;
    std::string eraseLine_, clear_;
    bool cursorShape_;

    int width_ = 0, height_ = 0;
    // The terminal shows the screen but for the cells the screen says changed; false before
    // the first frame and after Invalidate.
    bool shownKnown_ = false;
    TShown shown_ = TShown::Unknown;  // during a frame
    uint8_t clearedAttr_ = 0;         // the blank of a clear, with TShown::Cleared
    const TSink* sink_ = nullptr;     // during a frame
    std::vector<int> rows_;           // the rows of a frame, in order
    std::size_t compared_ = 0;
    // What the terminal is in now; unknown after Invalidate.
    int cursorX_ = -1, cursorY_ = -1;
    bool styleKnown_ = false;
    TCellStyle style_;
    int styleAttr_ = -1;  // an attribute whose style style_ is, -1 while unknown
    bool inAcs_ = false;
    bool cursorShown_ = false;
    int cursorShapeShown_ = -1;
    bool cursorShapeSet_ = false;
};
