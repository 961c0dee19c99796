/*
 * Keeps the panes as one ordered list and derives everything else from it: layout, painting and
 * the window text. SetIndicators rebuilds the list, while the setters change single panes by index
 * and mark what must be redrawn. No rectangle is stored; PaneRects works them out afresh for
 * painting and for invalidating. Command updates arrive through ApplyCommandUI, which goes through
 * the same setters, so an unchanged pane is not redrawn.
 */
#include "platform/status_bar.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "platform/controls_basic_internal.h"
#include "platform/menu.h"

namespace ui {

namespace {

// Space around a pane's text, and between panes.
constexpr int32_t kPaneTextMargin = 3;
constexpr int32_t kPaneGap = 2;
// A pane needs 2 * (1 + 3) = 8 pixels beyond its text width, and this edge is reserved even when
// the pane has no borders.
constexpr int32_t kEdge = 1;
constexpr int32_t kMaxPaneWidth = 32767;

}  // namespace

StatusBar::StatusBar() = default;
StatusBar::~StatusBar() = default;

// Any border flags in barStyle are dropped before the bar is made. The bar's own borders are set
// only once creation has succeeded.
bool StatusBar::Create(Window* parent, uint32_t windowStyle, uint32_t barStyle, int id) {
  if (!CreateBar(parent, windowStyle, barStyle & ~cbrs::kBorderAny, id)) return false;
  SetBorders(0, 2, 0, 0);
  return true;
}

// Bad arguments are refused before the old panes are touched. A count of 0 is valid, even with
// null ids, and leaves the bar without panes.
bool StatusBar::SetIndicators(const uint32_t* ids, int count, res::ModuleId module) {
  if (count < 0 || (count > 0 && !ids)) return false;
  // The message pane keeps its text through a change of indicators.
  const std::string message =
      !panes_.empty() && panes_[0].id == kSeparatorPaneId ? panes_[0].text : std::string();
  panes_.clear();
  bool ok = true;
  bool messagePane = false;
  gfx::DrawContext measure;
  for (int i = 0; i < count; ++i) {
    Pane pane;
    pane.id = ids[i];
    if (pane.id == kSeparatorPaneId) {
      // Only the first id 0 gets the stretch style; a later one keeps style 0 and so becomes a
      // bordered pane of zero text width.
      if (!messagePane) {
        pane.style = sbps::kNoBorders | sbps::kStretch;
        if (i == 0) pane.text = message;
      }
      messagePane = true;
    } else {
      // Asking whether the text exists keeps a blank string, which still sets a width, apart from
      // a missing one.
      if (res::HasText(int32_t(pane.id), module)) {
        pane.text = res::LoadText(int32_t(pane.id), module);
        pane.width = std::min(MeasureLine(measure, MenuFont(), pane.text).cx, kMaxPaneWidth);
      } else {
        // The pane is still added below, so pane indices keep matching positions in ids.
        ok = false;
      }
    }
    panes_.push_back(std::move(pane));
  }
  if (created()) {
    Invalidate(nullptr, true);
    if (ControlBarSite* site = GetDockSite()) site->DelayRecalcLayout();
  }
  return ok;
}

int StatusBar::GetCount() const {
  return int(panes_.size());
}

uint32_t StatusBar::GetItemID(int index) const {
  return index >= 0 && index < GetCount() ? panes_[size_t(index)].id : 0;
}

// With duplicate ids the lowest index wins.
int StatusBar::CommandToIndex(uint32_t id) const {
  for (int i = 0; i < GetCount(); ++i)
    if (panes_[size_t(i)].id == id) return i;
  return -1;
}

// For an inside width of 300 and text widths 0 (stretching), 30 and 30, the fixed part is 10 + 40
// + 40 - 2 = 88. The stretching pane takes the other 212, so the panes span 0 to 220, 222 to 260
// and 262 to 300.
std::vector<Rect> StatusBar::PaneRects() const {
  std::vector<Rect> rects;
  Rect inside = created() ? GetClientRect() : Rect{};
  CalcInsideRect(&inside, true);
  // The stretching pane takes what the fixed ones leave.
  // Sums of many panes are kept in 64 bits; a pane past the right edge is
  // cut to nothing there.
  int64_t fixed = 0;
  int stretchers = 0;
  for (const Pane& p : panes_) {
    fixed += int64_t(p.width) + 2 * (kEdge + kPaneTextMargin) + kPaneGap;
    if (p.style & sbps::kStretch) ++stretchers;
  }
  // Gaps lie between panes only.
  if (!panes_.empty()) fixed -= kPaneGap;
  const int64_t extra = std::max<int64_t>(0, int64_t(inside.Width()) - fixed);
  int64_t x = inside.left;
  for (const Pane& p : panes_) {
    int64_t w = int64_t(p.width) + 2 * (kEdge + kPaneTextMargin);
    // The division drops the remainder: 11 spare pixels between two stretching panes give 5 each,
    // and one stays unused.
    if ((p.style & sbps::kStretch) && stretchers > 0) w += extra / stretchers;
    const int32_t left = int32_t(std::min<int64_t>(x, inside.right));
    const int32_t right = int32_t(std::min<int64_t>(x + w, inside.right));
    rects.push_back(Rect{left, inside.top, right, inside.bottom});
    x += w + kPaneGap;
  }
  return rects;
}

Rect StatusBar::GetItemRect(int index) const {
  if (index < 0 || index >= GetCount()) return Rect{};
  return PaneRects()[size_t(index)];
}

// Any of the out pointers may be null; on false none of them is written.
bool StatusBar::GetPaneInfo(int index, uint32_t* id, uint32_t* style, int32_t* width) const {
  if (index < 0 || index >= GetCount()) return false;
  const Pane& p = panes_[size_t(index)];
  if (id) *id = p.id;
  if (style) *style = p.style;
  if (width) *width = p.width;
  return true;
}

// The text is left as it was. The whole bar is redrawn because a new width moves the panes after
// this one.
void StatusBar::SetPaneInfo(int index, uint32_t id, uint32_t style, int32_t width) {
  if (index < 0 || index >= GetCount()) return;
  Pane& p = panes_[size_t(index)];
  p.id = id;
  p.style = style;
  // Wider than any screen is no use, and keeps the layout's sums in range.
  p.width = std::clamp(width, 0, kMaxPaneWidth);
  if (created()) Invalidate(nullptr, true);
}

uint32_t StatusBar::GetPaneStyle(int index) const {
  return index >= 0 && index < GetCount() ? panes_[size_t(index)].style : 0;
}

// The early return on an equal style keeps repeated command updates from causing needless redraws.
void StatusBar::SetPaneStyle(int index, uint32_t style) {
  if (index < 0 || index >= GetCount() || panes_[size_t(index)].style == style) return;
  panes_[size_t(index)].style = style;
  InvalidatePane(index);
}

std::string StatusBar::GetPaneText(int index) const {
  return index >= 0 && index < GetCount() ? panes_[size_t(index)].text : std::string();
}

// True also when the text was already the same; false means only a bad index. The pane's width is
// not measured again, so a longer text is cut with an ellipsis when painted.
bool StatusBar::SetPaneText(int index, const std::string& text, bool update) {
  if (index < 0 || index >= GetCount()) return false;
  Pane& p = panes_[size_t(index)];
  if (p.text == text) return true;
  p.text = text;
  InvalidatePane(index);
  if (update && created()) Update();
  return true;
}

void StatusBar::InvalidatePane(int index) {
  if (!created()) return;
  const Rect r = GetItemRect(index);
  Invalidate(&r, true);
}

int StatusBar::CommandUICount() const {
  return GetCount();
}

uint32_t StatusBar::CommandUIId(int index) const {
  return GetItemID(index);
}

// Fields the update leaves unset change nothing. The new style is built up first and set once;
// radio is applied after check, so it decides when both are given.
void StatusBar::ApplyCommandUI(int index, const CommandUI& ui) {
  if (index < 0 || index >= GetCount()) return;
  uint32_t style = panes_[size_t(index)].style;
  if (ui.enabled) style = *ui.enabled ? (style & ~sbps::kDisabled) : (style | sbps::kDisabled);
  if (ui.check) style = *ui.check ? (style | sbps::kPopOut) : (style & ~sbps::kPopOut);
  if (ui.radio) style = *ui.radio ? (style | sbps::kPopOut) : (style & ~sbps::kPopOut);
  SetPaneStyle(index, style);
  if (ui.text) SetPaneText(index, *ui.text, false);
}

// The height is the base bar's plus one text line plus 4 pixels, so a 16 pixel line adds 20.
// Unless stretched, the width also grows by every pane and its gap.
Size StatusBar::CalcFixedLayout(bool stretch, bool horizontal) {
  Size size = ControlBar::CalcFixedLayout(stretch, true);
  (void)horizontal;
  gfx::DrawContext measure;
  size.cy += MeasureLine(measure, MenuFont(), "Ag").cy + 2 * (kEdge + 1);
  if (!stretch) {
    int64_t cx = size.cx;
    for (const Pane& p : panes_)
      cx += int64_t(p.width) + 2 * (kEdge + kPaneTextMargin) + kPaneGap;
    size.cx = int32_t(std::min<int64_t>(cx, INT32_MAX / 2));
  }
  return size;
}

void StatusBar::OnUpdateCmdUI(CommandTarget* target, bool /*disableIfNoHandler*/) {
  UpdateHostCommandUI(target, this);
}

// PaneRects returns one rectangle per pane in the same order, so a single index serves both lists.
// The context's old font is put back at the end.
void StatusBar::DoPaint(gfx::DrawContext* dc) {
  ControlBar::DoPaint(dc);
  const std::vector<Rect> rects = PaneRects();
  const gfx::Brush* shadow = GetSysColorBrush(color::kButtonShadow);
  const gfx::Brush* light = GetSysColorBrush(color::kButtonHighlight);
  dc->SetBkMode(gfx::BkMode::kTransparent);
  dc->SetTextColor(GetSysColor(color::kButtonText));
  const gfx::Font* oldFont = dc->SelectFont(&MenuFont());
  for (size_t i = 0; i < panes_.size(); ++i) {
    const Pane& p = panes_[i];
    const Rect r = rects[i];
    if (r.IsEmpty()) continue;
    if (!(p.style & sbps::kNoBorders)) {
      // Sunken by default; a checked pane stands out.
      const bool raised = (p.style & sbps::kPopOut) != 0;
      const gfx::Brush* topLeft = raised ? light : shadow;
      const gfx::Brush* bottomRight = raised ? shadow : light;
      basic::DrawEdge(*dc, r, topLeft, bottomRight);
    }
    // Skipping here, after the edge is drawn, leaves a disabled pane's border visible.
    if (p.style & sbps::kDisabled) continue;
    Rect text = r;
    // A text width of 30 gives a pane of 38 and a text area of 38 - 4 - 1 = 33, so a text that was
    // measured for its pane is not shortened.
    text.left += kEdge + kPaneTextMargin;
    text.right -= kEdge;
    dc->DrawText(
        p.text, text,
        gfx::text::kLeft | gfx::text::kVCenter | gfx::text::kSingleLine | gfx::text::kEndEllipsis);
  }
  dc->SelectFont(oldFont);
}

LRESULT StatusBar::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case msg::kSetText: {
      // The window text is the message pane's.
      const char* text = reinterpret_cast<const char*>(lParam);
      // A null text clears the pane; without panes the message still returns 1.
      if (!panes_.empty()) SetPaneText(0, text ? text : "", false);
      return 1;
    }
    case msg::kGetText: {
      char* buffer = reinterpret_cast<char*>(lParam);
      if (!buffer || wParam == 0) return 0;
      const std::string text = GetPaneText(0);
      // The buffer size in wParam includes the terminator: with 5, "Ready" is copied as "Read"
      // plus the zero byte, and 4 is returned.
      const size_t n = std::min<size_t>(text.size(), wParam - 1);
      std::copy_n(text.data(), n, buffer);
      buffer[n] = '\0';
      return LRESULT(n);
    }
    case msg::kGetTextLength:
      return LRESULT(GetPaneText(0).size());
    case msg::kSize:
      // A new size moves the panes after a stretching one, so the whole bar is redrawn before the
      // base class handles the message.
      Invalidate(nullptr, true);
      break;
    default:
      break;
  }
  return ControlBar::WindowProc(message, wParam, lParam);
}

}  // namespace ui
