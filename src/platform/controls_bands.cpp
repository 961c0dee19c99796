// The band bar: bands of child windows laid out in rows, each behind its
// gripper, with the parent told when the rows' height changes.
#include "platform/controls_bands.h"

#include <algorithm>
#include <vector>

#include "platform/controls_bars.h"
#include "platform/controls_basic_internal.h"

namespace ui {

namespace band_parts {

// More bands than any frame shows; a bigger count is a caller's fault.
constexpr size_t kMostBands = 1024;

}  // namespace band_parts

// The info is what the caller asked for, while rect and row are results that Layout writes afresh.
// A row of -1 marks a hidden band, and the other code tests that rather than the style.
struct BandBar::Band {
  BandInfo info;  // headerWidth -1: the bar's own
  Rect rect;      // client coordinates; empty while hidden
  int row = -1;
};

struct BandBar::State {
  std::vector<Band> bands;
  // One entry for each row, without the gaps between rows; height below includes those gaps.
  std::vector<int32_t> rowHeights;
  int32_t height = 0;  // of the rows together
  // Set while Layout moves windows, so that the size messages this causes do not start a second
  // layout inside the first.
  bool layingOut = false;
};

BandBar::BandBar() : s_(std::make_unique<State>()) {}
BandBar::~BandBar() = default;

namespace band_parts {

bool Hidden(const BandInfo& b) {
  return (b.style & rbbs::kHidden) != 0;
}

// The bar does not own the children, and one may be destroyed at any time. A dead pointer is
// cleared in the band itself, so go through here before using a stored child.
Window* LiveChild(BandInfo& b) {
  if (b.child && !IsWindow(b.child)) b.child = nullptr;
  return b.child;
}

// Zero is a valid width of its own; only a negative value falls back to the bar's width, which
// depends on whether the band has a gripper.
int32_t HeaderOf(const BandInfo& b) {
  if (b.headerWidth >= 0) return b.headerWidth;
  return (b.style & (rbbs::kFixedSize | rbbs::kNoGripper)) ? BandBar::kPlainHeaderWidth
                                                           : BandBar::kGripperWidth;
}

// The floor for a band's width in Layout. With a header of 12, a child of at least 80 and a gap of
// 4 it would be 96.
int32_t SmallestWidth(const BandInfo& b) {
  return HeaderOf(b) + std::max(0, b.minChildWidth) + BandBar::kChildGap;
}

// Copies the fields the mask names.
void Take(BandInfo* to, const BandInfo& from) {
  // Sizes are clamped on the way in, negative ones to 0 and the header width to no less than -1,
  // so the layout arithmetic need not check them again. The mask itself is not copied.
  const uint32_t m = from.mask;
  if (m & rbbim::kStyle) to->style = from.style;
  if (m & rbbim::kChild) to->child = from.child;
  if (m & rbbim::kChildSize) {
    to->minChildWidth = std::max(0, from.minChildWidth);
    to->minChildHeight = std::max(0, from.minChildHeight);
  }
  if (m & rbbim::kSize) to->width = std::max(0, from.width);
  if (m & rbbim::kId) to->id = from.id;
  if (m & rbbim::kIdealSize) to->idealWidth = from.idealWidth;
  if (m & rbbim::kParam) to->param = from.param;
  if (m & rbbim::kHeaderSize) to->headerWidth = std::max(-1, from.headerWidth);
}

// A band's child becomes the bar's child: the bar itself or one of its
// ancestors cannot.
bool CanHold(const Window* bar, Window* child) {
  // Either case would make a window its own ancestor.
  return child != bar && !bar->IsChildOf(child);
}

void Line(gfx::DrawContext& dc, const Rect& r, int color) {
  dc.FillRect(r, GetSysColorBrush(color));
}

}  // namespace band_parts

// ---------------------------------------------------------------------------
// Layout.

bool BandBar::Layout() {
  // Showing, moving and resizing windows below can bring a size message back here, and that nested
  // call must do nothing. The result tells whether the bar still exists, not whether anything was
  // laid out.
  if (s_->layingOut) return true;
  State& s = *s_;
  // Kept to decide at the end whether the parent must hear of a change.
  const int oldRows = int(s.rowHeights.size());
  const int32_t oldHeight = s.height;
  const int32_t width = GetClientRect().Width();

  // Rows first: which bands go together and how high each row is.
  s.rowHeights.clear();
  int32_t x = 0;
  for (Band& band : s.bands) {
    band.row = -1;
    band.rect = Rect{};
    if (band_parts::Hidden(band.info)) continue;
    const int32_t smallest = band_parts::SmallestWidth(band.info);
    const bool first = s.rowHeights.empty();
    // The fit is judged by the smallest width, not the wanted one. In a bar 180 wide, a band
    // wanting 200 but needing 60 still joins a row filled to 100; it then ends the row and is cut
    // to the bar's edge. The x > 0 test keeps a band too wide for the bar from opening another row
    // when it already stands at the start of one.
    if (first || (band.info.style & rbbs::kBreak) || (x > 0 && x + smallest > width)) {
      s.rowHeights.push_back(0);
      x = 0;
    }
    band.row = int(s.rowHeights.size()) - 1;
    const int32_t wide = std::max(band.info.width, smallest);
    band.rect = Rect{x, 0, x + wide, 0};
    x += wide;
    s.rowHeights.back() = std::max(s.rowHeights.back(), band.info.minChildHeight + 2 * kRowPadding);
  }
  // Then the rows' places, the last band of each taking what its row has
  // left, and the children inside their bands.
  std::vector<int32_t> rowTops;
  int32_t y = 0;
  for (size_t r = 0; r < s.rowHeights.size(); ++r) {
    // The gap goes between rows only. Heights of 24 and 30 with a gap of 2 would give tops of 0
    // and 26 and a total of 56.
    if (r > 0) y += kRowGap;
    rowTops.push_back(y);
    y += s.rowHeights[r];
  }
  s.height = y;
  for (size_t i = 0; i < s.bands.size(); ++i) {
    Band& band = s.bands[i];
    if (band.row < 0) continue;
    bool lastInRow = true;
    // Looks for the next visible band. Hidden ones are passed over, so a band followed only by
    // hidden bands still counts as the last of its row.
    for (size_t j = i + 1; j < s.bands.size(); ++j) {
      if (s.bands[j].row < 0) continue;
      lastInRow = s.bands[j].row != band.row;
      break;
    }
    band.rect.top = rowTops[size_t(band.row)];
    band.rect.bottom = band.rect.top + s.rowHeights[size_t(band.row)];
    // The last band of a row ends at the bar's right edge, shrinking to it
    // or growing, but never below its smallest width.
    if (lastInRow)
      band.rect.right = std::max(width, band.rect.left + band_parts::SmallestWidth(band.info));
  }
  // What the children need, gathered before any of them hears of it: their
  // handlers may run code that changes the bands.
  struct Place {
    Window* child;
    Rect rect;
    bool shown;
  };
  std::vector<Place> places;
  for (Band& band : s.bands) {
    Window* child = band_parts::LiveChild(band.info);
    if (!child) continue;
    if (band.row < 0) {
      places.push_back({child, Rect{}, false});
      continue;
    }
    const int32_t rowHeight = band.rect.Height();
    // A child without a minimum height fills the row less its padding. Otherwise it keeps its
    // height and is centred: 20 in a row of 30 starts 5 below the row's top.
    const int32_t childHeight =
        band.info.minChildHeight > 0 ? band.info.minChildHeight : rowHeight - 2 * kRowPadding;
    const int32_t left = band.rect.left + band_parts::HeaderOf(band.info);
    const int32_t right = std::max(left, band.rect.right - kChildGap);
    const int32_t top = band.rect.top + (rowHeight - childHeight) / 2;
    places.push_back({child, Rect{left, top, right, top + childHeight}, true});
  }
  // The returns before the flag is cleared are taken only when the bar is gone, so they need not
  // reset it.
  s.layingOut = true;
  DeferredPositions moves;
  bool anyMove = false;
  for (const Place& place : places) {
    // A handler run for an earlier child may have destroyed this one, so each is checked again
    // just before use.
    if (!IsWindow(place.child)) continue;
    if (!place.shown) {
      if (place.child->style() & ws::kVisible) place.child->Show(sw::kHide);
      if (!IsWindow(this)) return false;
      continue;
    }
    moves.Add(place.child, nullptr, place.rect.left, place.rect.top, place.rect.Width(),
              place.rect.Height(), swp::kNoZOrder | swp::kNoActivate);
    anyMove = true;
  }
  if (anyMove) moves.Apply();
  if (!IsWindow(this)) return false;
  // Children are shown only after the moves are applied, so a newly shown one appears at its new
  // place and not at its old one.
  for (const Place& place : places) {
    if (!place.shown || !IsWindow(place.child)) continue;
    if (!(place.child->style() & ws::kVisible)) place.child->Show(sw::kShowNA);
    if (!IsWindow(this)) return false;
  }
  if (!(style() & ccs::kNoResize)) {
    const Rect mine = GetRectInParent();
    // The rows need client height, but the window is sized by its outer height. With an outer
    // height of 60, a client height of 56 and rows of 84, the frame is 4 and the new height 88.
    const int32_t frame = mine.Height() - GetClientRect().Height();
    // Only the height changes here, and the rows were broken by width, so nothing is lost when the
    // resulting size message finds layingOut set.
    if (mine.Height() != s.height + frame)
      SetWindowPos(nullptr, 0, 0, mine.Width(), s.height + frame,
                   swp::kNoMove | swp::kNoZOrder | swp::kNoActivate);
    if (!IsWindow(this)) return false;
  }
  // Cleared before the parent is notified, so a handler that changes the bands gets a real layout.
  s.layingOut = false;
  Invalidate();
  // Compares only the number of rows and the total height: rows of 24 and 30 that become 30 and 24
  // go unreported.
  if (int(s.rowHeights.size()) == oldRows && s.height == oldHeight) return true;
  NotifyHeader note;
  note.code = rbn::kHeightChange;
  NotifyParent(&note);
  // The parent's handler may have destroyed the bar.
  return IsWindow(this);
}

// ---------------------------------------------------------------------------
// Painting: grippers, the lines between bands of a row and between rows.

void BandBar::Paint() {
  PaintInfo info;
  gfx::DrawContext* dc = BeginPaint(&info);
  if (!dc) return;
  const Rect client = GetClientRect();
  dc->FillRect(client, GetSysColorBrush(color::kButtonFace));
  const State& s = *s_;
  int32_t y = 0;
  // Walks the rows with the same gaps as Layout, so the two must change together. Writing r + 1 <
  // size() keeps the unsigned arithmetic right when there are no rows.
  for (size_t r = 0; r + 1 < s.rowHeights.size(); ++r) {
    y += s.rowHeights[r];
    band_parts::Line(*dc, Rect{client.left, y, client.right, y + 1}, color::kButtonShadow);
    band_parts::Line(*dc, Rect{client.left, y + 1, client.right, y + 2}, color::kButtonHighlight);
    y += kRowGap;
  }
  for (const Band& band : s.bands) {
    if (band.row < 0) continue;
    const Rect& r = band.rect;
    // A band at the bar's left edge has no neighbour to be divided from.
    if (r.left > 0) {
      band_parts::Line(*dc, Rect{r.left, r.top + 1, r.left + 1, r.bottom - 1},
                       color::kButtonShadow);
      band_parts::Line(*dc, Rect{r.left + 1, r.top + 1, r.left + 2, r.bottom - 1},
                       color::kButtonHighlight);
    }
    // A band whose own header width is smaller than the gripper's gets no gripper, even if its
    // style allows one.
    if (!(band.info.style & (rbbs::kFixedSize | rbbs::kNoGripper)) &&
        band_parts::HeaderOf(band.info) >= kGripperWidth) {
      // A raised bar, three pixels wide, down the band.
      const Rect grip{r.left + 3, r.top + 2, r.left + 6, r.bottom - 2};
      // A row four pixels high or less leaves no height for the bar.
      if (!grip.IsEmpty())
        basic::DrawEdge(*dc, grip, GetSysColor(color::kButtonHighlight),
                        GetSysColor(color::kButtonShadow));
    }
  }
  EndPaint(&info);
}

// ---------------------------------------------------------------------------
// Messages.

LRESULT BandBar::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  State& s = *s_;
  const int count = int(s.bands.size());
  const int index = int(intptr_t(wParam));
  // Meant for the messages whose wParam is a band index. Insertion also allows -1 and count and
  // makes its own check; the row height and id lookups read wParam differently.
  const bool valid = index >= 0 && index < count;
  switch (message) {
    case msg::kPaint:
      Paint();
      return 0;
    case msg::kEraseBackground:
      // Paint fills the whole client area, so a separate erase would only add flicker.
      return 1;
    case msg::kSize:
      Layout();
      return 0;

    case rbm::kInsertBand: {
      const auto* in = reinterpret_cast<const BandInfo*>(lParam);
      if (!in || s.bands.size() >= band_parts::kMostBands) return 0;
      // With three bands, both -1 and 3 append, while 4 is refused.
      const int at = index == -1 ? count : index;
      if (at < 0 || at > count) return 0;
      Band band;
      band_parts::Take(&band.info, *in);
      band.info.mask = 0;
      Window* child = band_parts::LiveChild(band.info);
      // Checked before the window or the list is touched, so a refusal changes nothing.
      if (child && !band_parts::CanHold(this, child)) return 0;
      if (child && child->GetParent() != this) {
        child->SetParent(this);
        // Reparenting can run handlers that destroy the bar, after which its state must not be
        // used.
        if (!IsWindow(this)) return 0;
      }
      s.bands.insert(s.bands.begin() + at, band);
      Layout();
      return 1;
    }
    case rbm::kDeleteBand: {
      if (!valid) return 0;
      // Fetched first, because the band that holds the pointer is about to be erased.
      Window* child = band_parts::LiveChild(s.bands[size_t(index)].info);
      // Erased before the child is hidden, so handlers run by the hiding already see the list
      // without this band.
      s.bands.erase(s.bands.begin() + index);
      // The child stays the caller's, hidden.
      if (child && (child->style() & ws::kVisible)) child->Show(sw::kHide);
      if (IsWindow(this)) Layout();
      return 1;
    }
    case rbm::kGetBandInfo: {
      auto* out = reinterpret_cast<BandInfo*>(lParam);
      if (!valid || !out) return 0;
      BandInfo& b = s.bands[size_t(index)].info;
      // Clears a destroyed child first, so the caller gets null and not a dead pointer.
      band_parts::LiveChild(b);
      const uint32_t m = out->mask;
      if (m & rbbim::kStyle) out->style = b.style;
      if (m & rbbim::kChild) out->child = b.child;
      if (m & rbbim::kChildSize) {
        out->minChildWidth = b.minChildWidth;
        out->minChildHeight = b.minChildHeight;
      }
      if (m & rbbim::kSize) out->width = b.width;
      if (m & rbbim::kId) out->id = b.id;
      if (m & rbbim::kIdealSize) out->idealWidth = b.idealWidth;
      if (m & rbbim::kParam) out->param = b.param;
      // Reports the width in use, never the stored -1. Writing this value back through
      // kSetBandInfo therefore fixes the width, and the band no longer follows its style.
      if (m & rbbim::kHeaderSize) out->headerWidth = band_parts::HeaderOf(b);
      return 1;
    }
    case rbm::kSetBandInfo: {
      const auto* in = reinterpret_cast<const BandInfo*>(lParam);
      if (!valid || !in) return 0;
      BandInfo& b = s.bands[size_t(index)].info;
      // Tested before Take, so a refused child leaves the other fields unchanged too. A null child
      // passes, which is how a band is emptied.
      if ((in->mask & rbbim::kChild) && in->child && IsWindow(in->child) &&
          !band_parts::CanHold(this, in->child))
        return 0;
      Window* oldChild = band_parts::LiveChild(b);
      band_parts::Take(&b, *in);
      Window* child = band_parts::LiveChild(b);
      // The old child is only hidden; the bar does not give it back to another parent.
      if (oldChild != child) {
        // Both run the windows' handlers, which may change the bands or
        // destroy the bar: nothing of the band is touched after.
        if (oldChild && (oldChild->style() & ws::kVisible)) oldChild->Show(sw::kHide);
        if (!IsWindow(this)) return 1;
        // Hiding the old child may have destroyed the new one, hence the second check.
        if (child && IsWindow(child) && child->GetParent() != this) child->SetParent(this);
        if (!IsWindow(this)) return 1;
      }
      Layout();
      return 1;
    }
    case rbm::kMoveBand: {
      const int to = int(lParam);
      if (!valid || to < 0 || to >= count) return 0;
      if (to == index) return 1;
      // A copy, since erasing ends the life of the original. The target is the index after the
      // move: taking A from 0 to 2 in A B C D leaves B C D and then gives B C A D.
      Band band = s.bands[size_t(index)];
      s.bands.erase(s.bands.begin() + index);
      s.bands.insert(s.bands.begin() + to, band);
      Layout();
      return 1;
    }
    case rbm::kShowBand: {
      if (!valid) return 0;
      // Only the flag changes here; Layout then shows or hides the child and closes or opens the
      // space.
      BandInfo& b = s.bands[size_t(index)].info;
      if (lParam)
        b.style &= ~rbbs::kHidden;
      else
        b.style |= rbbs::kHidden;
      Layout();
      return 1;
    }
    case rbm::kGetRect: {
      auto* out = reinterpret_cast<Rect*>(lParam);
      if (!valid || !out) return 0;
      *out = s.bands[size_t(index)].rect;
      return 1;
    }
    case rbm::kGetBandCount:
      return count;
    case rbm::kGetRowCount:
      return LRESULT(s.rowHeights.size());
    case rbm::kGetRowHeight:
      // wParam is unsigned, so a negative row turns into a huge number and gets 0 as well.
      return wParam < s.rowHeights.size() ? s.rowHeights[wParam] : 0;
    case rbm::kGetBarHeight:
      return s.height;
    case rbm::kIdToIndex:
      // Ids are not kept unique: the lowest index with the id wins, and hidden bands count.
      for (int i = 0; i < count; ++i)
        if (s.bands[size_t(i)].info.id == uint32_t(wParam)) return i;
      return -1;
    default:
      return Window::WindowProc(message, wParam, lParam);
  }
}

}  // namespace ui
