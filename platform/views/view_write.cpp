// Writing into the screen through the view tree: clipping by owners, by the views in front and
// their shadows; and what depends on the same clipping (exposure, the cursor).
#include "platform/views/view.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/core/screen.h"
#include "platform/views/group.h"

namespace {

// Part of one row that is still to be written; Shadowed when it lies in the shadow of a
// view in front.
struct TSpan {
    int X1;
    int X2;
    bool Shadowed;
};

// Cuts a row of cells down to what the screen shows, one level of the tree at a time, so that
// the cost grows with the views met, not with the cells.
class TRowClipper {
  public:
    void Start(int x1, int x2) {
        spans_.clear();
        if (x1 < x2) spans_.push_back({x1, x2, false});
    }
    bool Empty() const { return spans_.empty(); }
    const std::vector<TSpan>& Spans() const { return spans_; }

    void Move(int dx) {
        for (TSpan& s : spans_) {
            s.X1 += dx;
            s.X2 += dx;
        }
    }
    void Keep(int x1, int x2) {
        Cut(INT_MIN, x1, TMode::Drop);
        Cut(x2, INT_MAX, TMode::Drop);
    }
    // Takes away what a view lying in front covers on row y and darkens what its shadow falls
    // on; the order in which the views in front come does not matter.
    void Cover(const TView& front, int y) {
        const TRect r = front.GetBounds();
        if (y >= r.A.Y && y < r.B.Y) Cut(r.A.X, r.B.X, TMode::Drop);
        constexpr TPoint shadow = TView::shadowSize;
        if (front.GetState(sfShadow) && y >= r.A.Y + shadow.Y && y < r.B.Y + shadow.Y)
            Cut(r.A.X + shadow.X, r.B.X + shadow.X, TMode::Shadow);
    }

  private:
    enum class TMode { Drop, Shadow };

    void Cut(int a, int b, TMode mode) {
        if (a >= b) return;
        // Most cuts miss every span (a view's own bounds, a view in front elsewhere).
        if (std::none_of(spans_.begin(), spans_.end(),
                         [a, b](const TSpan& s) { return s.X2 > a && s.X1 < b; })) {
            return;
        }
        scratch_.clear();
        for (const TSpan& s : spans_) {
            if (s.X2 <= a || s.X1 >= b) {
                scratch_.push_back(s);
                continue;
            }
            if (s.X1 < a) scratch_.push_back({s.X1, a, s.Shadowed});
            if (mode == TMode::Shadow)
                scratch_.push_back({std::max(s.X1, a), std::min(s.X2, b), true});
            if (s.X2 > b) scratch_.push_back({b, s.X2, s.Shadowed});
        }
        spans_.swap(scratch_);
    }

    std::vector<TSpan> spans_;
    std::vector<TSpan> scratch_;
};

// One clipper for the whole program: writing never nests, and its buffers stay allocated.
TRowClipper& Clipper() {
    static TRowClipper clipper;
    return clipper;
}

// Cells built for one write: a shadowed or repeated span, or a text.
std::vector<TScreenCell>& SpanCells() {
    static std::vector<TScreenCell> cells;
    return cells;
}
std::vector<TScreenCell>& TextCells() {
    static std::vector<TScreenCell> cells;
    return cells;
}

// The screen a view's writes reach, with the view's origin on it; nullptr when the view or an
// owner is hidden or the tree is not on a screen.
TScreen* ScreenOf(const TView& view, TPoint& offset) {
    offset = {0, 0};
    const TView* v = &view;
    while (v->Owner != nullptr) {
        if (!v->GetState(sfVisible)) return nullptr;
        offset += v->Origin;
        v = v->Owner;
    }
    const auto* root = v->AsGroup();
    return root != nullptr && root->GetState(sfVisible) ? root->Target : nullptr;
}

// Clamps a start and a length to the range [0, limit), without overflow for huge lengths.
void ClampRange(int start, int length, int limit, int& from, int& to) {
    const long long end = static_cast<long long>(start) + std::max(length, 0);
    from = std::max(start, 0);
    to = static_cast<int>(std::min<long long>(end, limit));
}

}  // namespace

bool TView::ClipRow(const TScreen& screen, int y, int x1, int x2) const {
    TRowClipper& clip = Clipper();
    if (y < 0 || y >= Size.Y) return false;
    clip.Start(std::max(x1, 0), std::min(x2, Size.X));
    const TView* v = this;
    while (!clip.Empty() && v->Owner != nullptr) {
        const TGroup& owner = *v->Owner;
        y += v->Origin.Y;
        clip.Move(v->Origin.X);
        const TRect& c = owner.clip_;
        if (y < std::max(0, c.A.Y) || y >= std::min(owner.Size.Y, c.B.Y)) return false;
        clip.Keep(std::max(0, c.A.X), std::min(owner.Size.X, c.B.X));
        const auto& views = owner.views_;
        for (auto it = views.rbegin(); it != views.rend() && *it != v; ++it)
            if ((*it)->GetState(sfVisible)) clip.Cover(**it, y);
        v = &owner;
    }
    if (y < 0 || y >= screen.Height()) return false;
    clip.Keep(0, screen.Width());
    return !clip.Empty();
}

bool TView::CellShown(const TScreen& screen, int x, int y, bool& shadowed) const {
    shadowed = false;
    const TView* v = this;
    while (v->Owner != nullptr) {
        const TGroup& owner = *v->Owner;
        x += v->Origin.X;
        y += v->Origin.Y;
        const TRect& c = owner.clip_;
        if (y < std::max(0, c.A.Y) || y >= std::min(owner.Size.Y, c.B.Y) ||
            x < std::max(0, c.A.X) || x >= std::min(owner.Size.X, c.B.X)) {
            return false;
        }
        const auto& views = owner.views_;
        for (auto it = views.rbegin(); it != views.rend() && *it != v; ++it) {
            const TView& front = **it;
            if (!front.GetState(sfVisible)) continue;
            TRect r = front.GetBounds();
            if (r.Contains({x, y})) return false;
            if (front.GetState(sfShadow) && r.Move(shadowSize.X, shadowSize.Y).Contains({x, y}))
                shadowed = true;
        }
        v = &owner;
    }
    return y >= 0 && y < screen.Height() && x >= 0 && x < screen.Width();
}

void TView::WriteCell(int x, int y, TScreenCell cell) {
    if (x < 0 || x >= Size.X || y < 0 || y >= Size.Y) return;
    TPoint offset;
    TScreen* screen = ScreenOf(*this, offset);
    bool shadowed = false;
    if (screen == nullptr || !CellShown(*screen, x, y, shadowed)) return;
    if (shadowed) cell.Attr = shadowAttr;
    screen->Set(x + offset.X, y + offset.Y, cell);
}

void TView::WriteCells(int x, int y, int w, int h, const TScreenCell* cells, int rowStep,
                       int colStep) {
    if (cells == nullptr) return;
    int x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    ClampRange(x, w, Size.X, x1, x2);
    ClampRange(y, h, Size.Y, y1, y2);
    if (x1 >= x2) return;
    if (x2 - x1 == 1 && y2 - y1 == 1) {
        WriteCell(x1, y1,
                  cells[static_cast<std::ptrdiff_t>(y1 - y) * rowStep +
                        static_cast<std::ptrdiff_t>(x1 - x) * colStep]);
        return;
    }
    TPoint offset;
    TScreen* screen = ScreenOf(*this, offset);
    if (screen == nullptr) return;
    std::vector<TScreenCell>& line = SpanCells();
    for (int row = y1; row < y2; ++row) {
        if (!ClipRow(*screen, row, x1, x2)) continue;
        const TScreenCell* source = cells + static_cast<std::ptrdiff_t>(row - y) * rowStep;
        for (const TSpan& s : Clipper().Spans()) {
            const int count = s.X2 - s.X1;
            const int first = s.X1 - offset.X - x;  // index of the span's first cell in the block
            if (colStep == 1 && !s.Shadowed) {
                screen->Put(s.X1, row + offset.Y, source + first, count);
                continue;
            }
            line.resize(static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i) {
                TScreenCell cell = source[static_cast<std::ptrdiff_t>(first + i) * colStep];
                if (s.Shadowed) cell.Attr = shadowAttr;
                line[static_cast<std::size_t>(i)] = cell;
            }
            screen->Put(s.X1, row + offset.Y, line.data(), count);
        }
    }
}

void TView::WriteBuf(int x, int y, int w, int h, const TScreenCell* cells) {
    WriteCells(x, y, w, h, cells, w, 1);
}

void TView::WriteLine(int x, int y, int w, int h, const TScreenCell* cells) {
    WriteCells(x, y, w, h, cells, 0, 1);
}

void TView::WriteChar(int x, int y, uint8_t ch, uint8_t color, int count) {
    const TScreenCell cell{ch, MapColor(color)};
    if (count == 1) {
        WriteCell(x, y, cell);
        return;
    }
    WriteCells(x, y, count, 1, &cell, 0, 0);
}

void TView::WriteStr(int x, int y, std::string_view text, uint8_t color) {
    const uint8_t attr = MapColor(color);
    std::vector<TScreenCell>& cells = TextCells();
    cells.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) cells[i] = {static_cast<uint8_t>(text[i]), attr};
    WriteCells(x, y, static_cast<int>(cells.size()), 1, cells.data(), 0, 1);
}

void TView::Draw() {
    const TScreenCell blank{' ', MapColor(1)};
    WriteCells(0, 0, Size.X, Size.Y, &blank, 0, 0);
}

void TView::DrawView() {
    if (Exposed()) Draw();
    ResetCursor();
}

bool TView::Exposed() const {
    TPoint offset;
    const TScreen* screen = ScreenOf(*this, offset);
    if (screen == nullptr) return false;
    for (int y = 0; y < Size.Y; ++y)
        if (ClipRow(*screen, y, 0, Size.X)) return true;
    return false;
}

void TView::ResetCursor() {
    // The cursor belongs to the innermost focused view, whichever view asks.
    const TView* leaf = this;
    for (const auto* g = leaf->AsGroup(); g != nullptr && g->Current != nullptr;
         g = leaf->AsGroup())
        leaf = g->Current;
    const TView* root = leaf;
    for (; root->Owner != nullptr; root = root->Owner)
        if (root->Owner->Current != root) return;
    const auto* group = root->AsGroup();
    if (group == nullptr || group->Target == nullptr) return;
    TScreen& screen = *group->Target;

    constexpr uint16_t wanted = sfVisible | sfCursorVis | sfFocused;
    TPoint offset;
    const bool shown = leaf->GetState(wanted) && ScreenOf(*leaf, offset) != nullptr &&
                       leaf->Cursor.X >= 0 && leaf->Cursor.X < leaf->Size.X &&
                       leaf->ClipRow(screen, leaf->Cursor.Y, leaf->Cursor.X, leaf->Cursor.X + 1);
    screen.CursorVisible = shown;
    if (!shown) return;
    screen.CursorPos = leaf->Cursor + offset;
    screen.CursorBlock = leaf->GetState(sfCursorIns);
}
