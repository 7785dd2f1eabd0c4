// TGroup: a view made of subviews, which it owns, draws back to front and routes events to.
#pragma once

#include <functional>
#include <vector>

#include "platform/views/view.h"

class TScreen;

enum class TPhase { Focused, PreProcess, PostProcess };
enum class TSelectMode { Normal, Enter, Leave };

class TGroup : public TView {
  public:
    explicit TGroup(const TRect& bounds);
    // Deletes the subviews still in the group.
    ~TGroup() override;
    const TGroup* AsGroup() const override { return this; }

    // Puts the view in front of every view already in the group, and shows it if visible.
    // A null view is ignored; a selectable view becomes the current view. Views with
    // ofCenterX / ofCenterY are centred in the group first.
    void Insert(TView* view);
    // Puts the view just behind target (in front of everything for a null target).
    void InsertBefore(TView* view, TView* target);
    // Takes the view out of the group without deleting it; what it covered is redrawn.
    void Remove(TView* view);

    // Subviews back to front: the first inserted first.
    const std::vector<TView*>& Views() const { return views_; }
    TView* First() const { return views_.empty() ? nullptr : views_.back(); }  // front-most
    TView* Current = nullptr;
    TPhase Phase = TPhase::Focused;

    void ForEach(const std::function<void(TView*)>& action);
    // The front-most view for which test is true.
    TView* FirstThat(const std::function<bool(TView*)>& test);

    // Makes view the current view, moving the focus; nullptr clears it.
    void SetCurrent(TView* view, TSelectMode mode);
    // Moves the current view to the next (or, backwards, previous) selectable view in
    // insertion order, wrapping.
    void SelectNext(bool forwards);
    bool FocusNext(bool forwards);

    void Draw() override;
    // Draws the subviews from view on, back to front, where they are visible.
    void DrawSubViews(TView* from);
    // Redraws what lies under rect (group coordinates) from the views behind target.
    void DrawUnder(const TRect& rect, TView* target);
    void Redraw();

    void HandleEvent(TEvent& event) override;
    void SetState(uint16_t state, bool enable) override;
    void ChangeBounds(const TRect& bounds) override;
    bool Valid(uint16_t command) override;
    uint16_t GetHelpCtx() override;

    // Runs view modally: inserts it for the time if it has no owner, makes it current, runs
    // its Execute and returns the command that ended it.
    uint16_t ExecView(TView* view);
    // Fetches and handles events until EndModal is called and the group is Valid for it.
    uint16_t Execute() override;
    void EndModal(uint16_t command) override;
    // An event that no view took, after the modal loop's handling.
    virtual void EventError(TEvent& event);

    // Non-null only for the root of a tree that shows on a screen: writes reaching the root
    // land in this buffer.
    TScreen* Target = nullptr;

  protected:
    uint16_t EndState = 0;

  private:
    friend class TView;
    void RouteTo(TView* view, TEvent& event);
    std::vector<TView*> views_;
    static constexpr int unclipped = 1 << 28;
    // Writes through the group are limited to this rectangle (group coordinates) while
    // DrawUnder redraws a part of it; otherwise it holds everything.
    TRect clip_{-unclipped, -unclipped, unclipped, unclipped};
};
