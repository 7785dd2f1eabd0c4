// TTestRoot: a root group on a standalone screen, with a script of events for its modal loops;
// and TLetterView, a view that fills itself with one letter, for reading the screen back.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/core/screen.h"
#include "platform/views/group.h"

class TTestRoot : public TGroup {
  public:
    explicit TTestRoot(int width = 20, int height = 8);
    // The screen goes before the group's own teardown.
    ~TTestRoot() override { Target = nullptr; }

    // Events the modal loops fetch, in order; when they run out the fetch gives nothing, or the
    // end of the input while EndsWithScript is set.
    void Script(const TEvent& event) { script_.push_back(event); }
    void GetEvent(TEvent& event) override;
    void PutEvent(const TEvent& event) override { script_.push_front(event); }
    bool ScriptDone() const { return script_.empty(); }

    // The screen's row y as text, and as attributes (two hex digits a cell).
    std::string Row(int y) const;
    std::string Attrs(int y) const;
    // Fills the whole screen with ch in attribute 0x07, to see what a later write touches.
    void Clear(uint8_t ch = '.');

    TScreen Screen;
    bool EndsWithScript = false;

  private:
    std::deque<TEvent> script_;
};

// Fills its bounds with Letter in colour index Color, which, under a root without a palette,
// is the attribute itself. Counts its draws.
class TLetterView : public TView {
  public:
    TLetterView(const TRect& bounds, char letter, uint8_t color = 0x07);
    void Draw() override;

    char Letter;
    uint8_t Color;
    int Draws = 0;
};

// While alive, modal loops see the input end once the root's script is done.
class TInputEndsWithScript {
  public:
    explicit TInputEndsWithScript(TTestRoot& root);
    ~TInputEndsWithScript();
    TInputEndsWithScript(const TInputEndsWithScript&) = delete;
    TInputEndsWithScript& operator=(const TInputEndsWithScript&) = delete;

  private:
    TTestRoot& root_;
};
