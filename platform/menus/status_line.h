// TStatusLine: the bottom row; shows the items of the status definition that covers the
// current help context, and turns their keys and clicks into their commands.
#pragma once

#include <string>
#include <vector>

#include "platform/core/keys.h"
#include "platform/views/view.h"

struct TStatusItem {
    std::string Text;  // with "~" around the highlighted part; empty: nothing drawn
    TKeyCode KeyCode = kbNoKey;
    uint16_t Command = 0;
};

struct TStatusDef {
    uint16_t Min = 0;
    uint16_t Max = 0xFFFF;
    std::vector<TStatusItem> Items;
};

class TStatusLine : public TView {
  public:
    TStatusLine(const TRect& bounds, std::vector<TStatusDef> defs);

    void Draw() override;
    const TPalette* GetPalette() const override;
    void HandleEvent(TEvent& event) override;
    // Follows the help context of the top view; redraws when the items change.
    void Update();
    // A short hint for a help context, drawn after the items; empty by default.
    virtual std::string Hint(uint16_t helpCtx);

    const std::vector<TStatusDef>& Defs() const { return defs_; }
    // The items in force, nullptr when no definition covers the context.
    const std::vector<TStatusItem>* Items() const { return items_; }

  private:
    // An item as the row shows it: from column X, Width cells wide.
    struct TShownItem {
        const TStatusItem* Item;
        int X;
        int Width;
    };
    // The items that fit in the row, left to right; the drawing and the mouse both go by it.
    std::vector<TShownItem> ShownItems() const;
    void FindItems();
    const TStatusItem* ItemAt(TPoint local);
    // Follows a press until the button is released; the item under it at the end, or none.
    const TStatusItem* TrackPress(TEvent& event);

    std::vector<TStatusDef> defs_;
    const std::vector<TStatusItem>* items_ = nullptr;
    const TStatusItem* pressed_ = nullptr;
    uint16_t helpCtx_ = hcNoContext;
};
