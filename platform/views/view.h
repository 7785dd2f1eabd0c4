// TView: a rectangle of the screen that draws itself and handles events; the base of every
// visible object.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "platform/core/commands.h"
#include "platform/core/draw_buffer.h"
#include "platform/core/event.h"
#include "platform/core/geometry.h"
#include "platform/core/palette.h"
#include "platform/views/view_flags.h"

class TGroup;
class TScreen;

class TView {
  public:
    explicit TView(const TRect& bounds);
    // Hides the view and removes it from its owner, which redraws what it covered.
    virtual ~TView();
    TView(const TView&) = delete;
    TView& operator=(const TView&) = delete;
    // The view as a group, or nullptr: asked on every write on the way to the screen, where a
    // dynamic_cast would cost more than the write.
    virtual const TGroup* AsGroup() const { return nullptr; }

    // Drawing. Draw fills the view with blanks in colour 1.
    virtual void Draw();
    // Draws the view only while it is exposed, then puts the cursor where it belongs.
    void DrawView();
    // Whether any cell of the view can be seen: visible, inserted in the screen's tree and not
    // wholly covered by views in front of it or of its owners.
    bool Exposed() const;

    // Writing, clipped to the view, each owner, and the views in front; a view without an
    // owner, or hidden, writes nothing. Coordinates are the view's own. The four writes are
    // the framework's drawing surface, kept whole though the program's views use WriteLine
    // and WriteChar alone: a block, a repeated line, a repeated character, a text.
    void WriteBuf(int x, int y, int w, int h, const TScreenCell* cells);
    // Writes the same line of w cells on each of h rows.
    void WriteLine(int x, int y, int w, int h, const TScreenCell* cells);
    void WriteLine(int x, int y, int w, int h, const TDrawBuffer& buf) {
        WriteLine(x, y, std::min(w, TDrawBuffer::maxWidth), h, buf.Data(w));
    }
    // Writes count copies of ch in the attribute of colour index color.
    void WriteChar(int x, int y, uint8_t ch, uint8_t color, int count);
    // Writes the text in the attribute of colour index color.
    void WriteStr(int x, int y, std::string_view text, uint8_t color);

    // Colours. The view's own palette, or nullptr for none (indices pass on unchanged).
    virtual const TPalette* GetPalette() const;
    // Two colour indices (low byte, high byte) resolved to two attributes.
    uint16_t GetColor(uint16_t colors) const;
    // One colour index resolved through this view's palette and each owner's.
    uint8_t MapColor(uint8_t index) const;

    // Events.
    virtual void HandleEvent(TEvent& event);
    void ClearEvent(TEvent& event);
    // The next event, fetched through the owners (the program does the fetching).
    virtual void GetEvent(TEvent& event);
    // Puts an event back so that the next fetch returns it.
    virtual void PutEvent(const TEvent& event);
    // True when the mouse point (screen coordinates) lies in the view.
    bool MouseInView(TPoint mouse) const;
    // Keeps reading mouse events until one of the mask; false at the end of the press: event
    // is then the release, or the key, command or new press that showed the release was lost,
    // which is put back to be handled as usual. The end of the input ends the press as a
    // release would.
    bool MouseEvent(TEvent& event, uint16_t mask);
    // Why a press ended: its release, the end of the input, or an event that showed the
    // release was lost (put back).
    enum class TPressEnd { Released, InputGone, CutShort };
    // As above, and says why the press ended when it returns false.
    bool MouseEvent(TEvent& event, uint16_t mask, TPressEnd& end);
    // True while a view follows a press to its release, so that the fetch leaves a new press
    // to end it rather than handing the press to another view first.
    static bool TrackingPress;
    // Whether an event that came while a press was followed ends the press.
    static bool EndsPress(const TEvent& event) {
        return (event.What & (evMouseDown | evKeyDown | evCommand)) != 0;
    }

    // Geometry.
    TRect GetExtent() const { return {0, 0, Size.X, Size.Y}; }
    TRect GetBounds() const { return {Origin, Origin + Size}; }
    TPoint MakeGlobal(TPoint local) const;
    TPoint MakeLocal(TPoint global) const;
    virtual void ChangeBounds(const TRect& bounds);
    // The bounds the view takes when its owner's size changes by delta, after GrowMode.
    virtual void CalcBounds(TRect& bounds, TPoint delta);
    virtual void SizeLimits(TPoint& min, TPoint& max);

    // State.
    virtual void SetState(uint16_t state, bool enable);
    bool GetState(uint16_t state) const { return (State & state) == state; }
    void Show();
    void Hide();
    // Makes the view its owner's current view (and the owner its owner's, up the tree).
    void Select();
    // Selects the view if its owner's current view lets it go; false when refused.
    bool Focus();
    void MakeFirst();
    void PutInFrontOf(TView* target);
    virtual bool Valid(uint16_t command);
    virtual uint16_t GetHelpCtx();

    // Modal execution (TGroup overrides).
    virtual uint16_t Execute();
    virtual void EndModal(uint16_t command);

    // The cursor, in the view's coordinates.
    // Shown while the view has sfCursorVis and the focus; a block with sfCursorIns.
    void SetCursor(int x, int y);
    // Puts the screen's cursor where the focused view wants it, or hides it.
    void ResetCursor();

    // The innermost modal view among the owners (or the view itself).
    TView* TopView();

    // The enabled commands, shared by all views. The framework's promise, though the program
    // disables none: a menu item or button whose command is disabled is drawn so and cannot
    // be chosen, and buttons, menus and the status line follow a change at the next idle pass.
    static bool CommandEnabled(uint16_t command);
    static void DisableCommands(const TCommandSet& commands);
    static void EnableCommand(uint16_t command);
    static void DisableCommand(uint16_t command);
    static void SetCommands(const TCommandSet& commands);
    // Set when the enabled commands change; the program's idle work reports and resets it.
    static bool CommandSetChanged;

    // A view with sfShadow darkens, to shadowAttr, what lies this far right of and below it.
    static constexpr TPoint shadowSize{2, 1};
    static constexpr uint8_t shadowAttr = 0x08;

    TGroup* Owner = nullptr;
    TPoint Origin;
    TPoint Size;
    TPoint Cursor;
    uint8_t GrowMode = 0;
    uint16_t State = sfVisible;
    uint16_t Options = 0;
    uint16_t EventMask = evMouseDown | evKeyDown | evCommand;
    uint16_t HelpCtx = hcNoContext;

  private:
    // Leaves in the clipper the parts of row y (cells x1 to x2) that reach the screen.
    bool ClipRow(const TScreen& screen, int y, int x1, int x2) const;
    // ClipRow for the one cell (x, y) of the view, which is inside it: whether it reaches the
    // screen, and whether a shadow falls on it there. The short way of a single cell, which
    // the screensaver writes a few hundred times a second.
    bool CellShown(const TScreen& screen, int x, int y, bool& shadowed) const;
    // Writes one cell of the view the short way.
    void WriteCell(int x, int y, TScreenCell cell);
    // Cell (c, r) of the block comes from cells[r * rowStep + c * colStep].
    void WriteCells(int x, int y, int w, int h, const TScreenCell* cells, int rowStep, int colStep);

    static TCommandSet curCommandSet_;
};
