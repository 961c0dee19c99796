// The toolbar's layout (rows, sizes for the docking layout, each button's
// place) and its painting.
#include <algorithm>
#include <memory>
#include <vector>

#include "framework/kiv_customize_button.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_toolbar.h"
#include "platform/controls_bands.h"
#include "platform/docking.h"
#include "platform/menu.h"

namespace {

// The gap between two rows of a horizontal bar.
constexpr int32_t kBarRowGap = 5;
// Wide enough for any row: the bar's choice when nothing limits it.
constexpr int32_t kBarUnlimited = 32767;

// Touching edges do not count as meeting: a rectangle ending at 10 and one starting at 10 compare
// 10 < 10 and fail. An empty rectangle meets nothing, not even one that surrounds it.
bool RectsMeet(const gfx::Rect& a, const gfx::Rect& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) &&
         std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}



// A measuring context with the bar's font.
struct BarMeasureContext {
  // Picks the font by the same test as DoPaint, so that text is measured with the font it is drawn
  // in. Without a font the context keeps the one it came with.
  explicit BarMeasureContext(const CKIVToolBar& bar) {
    KIVGlobalData& g = KIVGlobal();
    const gfx::Font* font = bar.IsHorizontalBar() ? g.fontRegular.get() : g.fontVert.get();
    if (font != nullptr) dc.SelectFont(font);
  }
  gfx::DrawContext dc;
};

// Null comes back both for a null button and for a button of another type, so callers test the
// result once.
CCustomizeButton* EndButtonOf(CKIVToolbarButton* button) {
  return dynamic_cast<CCustomizeButton*>(button);
}

// Margins of the inside rectangle: what the border lines, the borders and
// the gripper take from each side.
gfx::Rect InsideMargins(const CKIVToolBar& bar, bool horizontal) {
  // CalcInsideRect starts from an empty rectangle, so what it takes from the right and bottom
  // comes out negative; the sign change makes all four margins amounts to add. For example, {10,
  // 2, -2, -2} becomes {10, 2, 2, 2}, and left + right is the 12 lost in width.
  gfx::Rect inside{0, 0, 0, 0};
  bar.CalcInsideRect(&inside, horizontal);
  return {inside.left, inside.top, -inside.right, -inside.bottom};
}

}  // namespace

// ---------------------------------------------------------------------------
// Sizes.

gfx::Size CKIVToolBar::ButtonSizeInEffect() const {
  // A locked bar goes by sizes of its own, so a change of the common sizes does not touch it.
  if (m_bLocked) return m_bLargeIconsAllowed ? m_sizeCurLockedButton : m_sizeLockedButton;
  return m_bLargeIconsAllowed ? s_sizeCurButton : s_sizeButton;
}

gfx::Size CKIVToolBar::ImageSizeInEffect() const {
  if (m_bLocked) return m_bLargeIconsAllowed ? m_sizeCurLockedImage : m_sizeLockedImage;
  return m_bLargeIconsAllowed ? s_sizeCurImage : s_sizeImage;
}

// Zero when no extra is wanted, so callers add it without a test of their own.
gfx::Size CKIVToolBar::ExtraSize() const {
  if (!WantsExtraButtonSize()) return {0, 0};
  return CKIVVisualManager::GetInstance()->GetButtonExtraBorder();
}

bool CKIVToolBar::IsHorizontalBar() const {
  return (GetBarStyle() & ui::cbrs::kOrientHorz) != 0;
}

// With text labels drawn, the result is what the last ComputeLayout stored in m_nMaxButtonHeight,
// so a change of labels or fonts shows here only after a new layout.
int CKIVToolBar::GetButtonRowHeight() const {
  int height;
  if (m_bDrawTextLabels)
    height = m_nMaxButtonHeight;
  else if (m_bMenuMode)
    height = GetMenuButtonSize().cy;
  else
    height = ButtonSizeInEffect().cy + ExtraSize().cy;
  // A row is never lower than a line of the bar's text.
  const KIVGlobalData& g = KIVGlobal();
  return std::max(height, IsHorizontalBar() ? g.nTextHeightHorz : g.nTextHeightVert);
}

int CKIVToolBar::GetButtonColumnWidth() const {
  if (m_bMenuMode) return GetMenuButtonSize().cx;
  return ButtonSizeInEffect().cx + ExtraSize().cx;
}

// Finds the tallest button with text under its image and, as a side effect, decides
// m_bDrawTextLabels. The flag is cleared first so that the early return for a vertical bar, or one
// without labels, leaves it off.
int CKIVToolBar::MeasureLabelHeight() {
  m_bDrawTextLabels = false;
  if (!IsHorizontalBar() || !m_bTextLabels) return 0;
  BarMeasureContext measure(*this);
  const gfx::Size button = ButtonSizeInEffect();
  const gfx::Size extra = ExtraSize();
  const gfx::Size sizeDefault{button.cx + extra.cx, button.cy + extra.cy};
  int tallest = 0;
  for (CKIVToolbarButton* b : m_Buttons) {
    if (!b->m_bTextUnderImage) continue;
    // The text must be there before measuring, or the label's height would be missed.
    if (b->m_strText.empty()) LoadButtonTextFromResource(b);
    tallest = std::max(tallest, b->MeasureSize(measure.dc, sizeDefault, true).cy);
  }
  // Labels count as drawn only when they need more than the plain button: with a button 22 high, a
  // tallest of 35 turns the flag on and a tallest of 22 leaves it off.
  m_bDrawTextLabels = button.cy + extra.cy < tallest;
  return tallest;
}

// ---------------------------------------------------------------------------
// Rows.

int CKIVToolBar::WrapButtons(int32_t width, int32_t height) {
  // Marks the row ends: m_bNewRow is set on the last button of a row, not on the first of the next
  // one. Everything that measures, places or paints rows later reads these marks. The result is
  // the number of rows, at least 1.
  BarMeasureContext measure(*this);
  const bool horizontal = IsHorizontalBar();
  const gfx::Size sizeDefault{GetButtonColumnWidth(), GetButtonRowHeight()};
  // On a docked horizontal bar the customise button stands at the far end, so its width is not
  // available to the rows.
  if (!IsFloating() && horizontal && m_pCustomizeButton != nullptr)
    width -= m_pCustomizeButton->MeasureSize(measure.dc, sizeDefault, horizontal).cx;
  const int32_t limit = IsFloating() ? kBarUnlimited : height;

  int rows = 1;
  int32_t x = 0;
  int32_t y = created() ? GetClientRect().top : 0;
  CKIVToolbarButton* previous = nullptr;
  for (CKIVToolbarButton* b : m_Buttons) {
    // A customise button at the end of the list is not wrapped; its room was already taken off the
    // width above.
    if (b == m_pCustomizeButton && b == m_Buttons.back()) break;
    b->m_bNewRow = false;
    gfx::Size size = b->MeasureSize(measure.dc, sizeDefault, horizontal);
    // A separator at the start of a row takes no width, so it cannot push a button into the next
    // row.
    if (b->IsSeparator() && x == 0) size = {0, 0};
    // A separator never starts a row; it stays at the end of the one before, even past the width.
    // The first button stays where it is however narrow the width, so width 0 gives rows of one
    // button. With width 50 and buttons 23 wide, the third would reach 69 and starts row two.
    if (x + size.cx > width && y + size.cy < limit && !b->IsSeparator() && previous != nullptr) {
      previous->m_bNewRow = true;
      y += size.cy + kBarRowGap;
      ++rows;
      x = 0;
    }
    x += size.cx;
    previous = b;
  }
  return rows;
}

// Tries widths by wrapping for real, so each probe overwrites the row marks. The final WrapButtons
// call is what leaves the marks of the chosen width behind.
int CKIVToolBar::FitButtons(int32_t length, bool vertical) {
  int32_t width = length;
  if (vertical) {
    // The length is a height: the narrowest width whose rows fit in it,
    // from one button a row upwards; one row when even that is lower.
    width = kBarUnlimited;
    WrapButtons(kBarUnlimited);
    const gfx::Size oneRow = MeasureButtons(false);
    // When a single row already fills the height or exceeds it, more rows could only be taller, so
    // the unlimited width stands.
    if (oneRow.cy < length) {
      // At least 1, or the search below would not advance.
      const int32_t step = std::max(1, ButtonSizeInEffect().cx + ExtraSize().cx);
      for (int32_t w = 0;; w += step) {
        WrapButtons(w);
        // The second condition ends the search: at the width of the single row there is nothing
        // left to gain by widening.
        if (MeasureButtons(false).cy <= length || w >= oneRow.cx) {
          width = w;
          break;
        }
      }
    }
  } else {
    // Equal row counts at width 0 and at the full length mean that the width makes no difference,
    // and the length is used as it is.
    const int rowsAtNothing = WrapButtons(0);
    const int rowsAtLength = WrapButtons(length);
    if (rowsAtNothing != rowsAtLength) {
      // The smallest width that keeps the row count of the whole length.
      int32_t low = 0;
      // The search relies on the row count not growing with the width, and on high being a width
      // that is known to do. Four buttons 23 wide, without a customise button, in a length of 60
      // make two rows; the search narrows high to 46, the least that still holds two a row.
      int32_t high = length;
      while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        if (WrapButtons(middle) <= rowsAtLength)
          high = middle;
        else
          low = middle + 1;
      }
      // The last probe may have been a width that was too small, so the rows are wrapped again at
      // the width found before they are measured.
      WrapButtons(high);
      width = MeasureButtons(false).cx;
    }
  }
  return WrapButtons(width);
}

// Here vertical is the shape asked about, while IsHorizontalBar is the shape the bar has now; the
// two can differ while docking tries another side. A vertical measure stacks all buttons and
// ignores the row marks; a horizontal one follows them, so WrapButtons or FitButtons has to run
// first.
gfx::Size CKIVToolBar::MeasureButtons(bool vertical) {
  const gfx::Size button = ButtonSizeInEffect();
  const gfx::Size extra = ExtraSize();
  // An empty bar still gets the size of one button, so it does not shrink to nothing.
  if (m_Buttons.empty()) return {button.cx + extra.cx, button.cy + extra.cy};

  BarMeasureContext measure(*this);
  const bool horizontal = IsHorizontalBar();
  const int32_t column = GetButtonColumnWidth();
  const int32_t row = GetButtonRowHeight();
  gfx::Size result{column, row};
  // The one pixel of lead matches where PlaceButtons starts; changing one without the other would
  // make the last button miss its room.
  const int32_t startX = vertical ? 0 : 1;
  int32_t x = startX;
  int32_t y = vertical ? 1 : 0;
  for (CKIVToolbarButton* b : m_Buttons) {
    // A floating bar does not show its customise button, so it adds nothing to the size.
    if (b == m_pCustomizeButton && b == m_Buttons.back() && IsFloating()) break;
    const gfx::Size sizeDefault{column, m_bDrawTextLabels ? button.cy + extra.cy : row};
    gfx::Size size = b->MeasureSize(measure.dc, sizeDefault, horizontal);
    // With labels drawn, every button takes the height of the tallest, whatever it measured
    // itself.
    if (m_bDrawTextLabels) size.cy = m_nMaxButtonHeight;
    if (vertical) {
      result.cx = std::max(result.cx, x + size.cx);
      y += size.cy;
      result.cy = std::max(result.cy, y);
      continue;
    }
    // A separator at either end of a row takes no room.
    if (!(b->IsSeparator() && (x == startX || b->m_bNewRow))) x += size.cx;
    result.cx = std::max(result.cx, x);
    result.cy = std::max(result.cy, y + size.cy);
    if (b->m_bNewRow) {
      // The same step as in PlaceButtons and needed for the same rows: with rows 22 high the
      // second starts at 27, and two rows come to 49.
      y += row + kBarRowGap;
      x = startX;
    }
  }
  return result;
}

// The one path behind both layout queries. The order matters: label height, then the frame, then
// wrapping, then measuring, as each step reads what the one before has set. Button sizes are
// worked out without margins, which are added at the end.
gfx::Size CKIVToolBar::ComputeLayout(uint32_t mode, int32_t length) {
  CCustomizeButton* end = EndButtonOf(m_pCustomizeButton);
  if (end != nullptr) end->m_bTakesNoRoom = false;
  // Has to come before any wrapping or measuring, since GetButtonRowHeight reads both this value
  // and the flag that MeasureLabelHeight sets.
  m_nMaxButtonHeight = MeasureLabelHeight();

  // A change of the bar's shape (docked, floating, the other side) moves
  // the gripper: the client area follows before anything is measured.
  if (created()) {
    const gfx::Rect window = GetRectInParent();
    gfx::Rect inside = window;
    CalcInsideRect(&inside, IsHorizontalBar());
    const gfx::Rect client = GetClientRect();
    // The lower bound of 0 matches the one in OnNcCalcSize; without it a window smaller than its
    // borders would look changed at every layout.
    if (client.Width() != std::max(0, inside.Width()) ||
        client.Height() != std::max(0, inside.Height()))
      RecalcFrame();
  }

  const bool horizontalMode = (mode & ui::lm::kHorz) != 0;
  const gfx::Rect margins = InsideMargins(*this, horizontalMode);
  const uint32_t style = GetBarStyle();
  // A bar of fixed size skips the fitting and keeps the row marks it has.
  if (!(style & ui::cbrs::kSizeFixed)) {
    // The starting choice is one long row for a horizontal bar and one button a row for a vertical
    // one; only a dynamic bar can replace it below.
    int32_t fit = horizontalMode ? kBarUnlimited : 0;
    bool fitVertically = false;
    if (style & ui::cbrs::kSizeDynamic) {
      // The flags are tested in order of precedence, so a request for the remembered width wins
      // over a docking flag, and a length counts only when none of them is set.
      if (mode & ui::lm::kMRUWidth) {
        fit = m_nMRUWidth;
      } else if (mode & ui::lm::kHorzDock) {
        fit = kBarUnlimited;
      } else if (mode & ui::lm::kVertDock) {
        fit = 0;
      } else if (length != -1) {
        fitVertically = (mode & ui::lm::kLengthY) != 0;
        // The length covers the whole window, while FitButtons works on the inside: a length of
        // 200 with side margins of 3 and 3 leaves 194.
        fit = fitVertically ? length - (margins.top + margins.bottom)
                            : length - (margins.left + margins.right);
      } else if (IsFloating()) {
        fit = m_nMRUWidth;
      }
    }
    FitButtons(fit, fitVertically);
  }

  gfx::Size size = MeasureButtons(!horizontalMode);
  // The customise button was measured at full size first. With no command and no hidden buttons it
  // has nothing to show, so the bar is measured again without its room. The hidden list is the one
  // left by the last PlaceButtons.
  if (end != nullptr && !end->HasCustomizeCommand() && end->m_HiddenButtons.empty()) {
    end->m_bTakesNoRoom = true;
    size = MeasureButtons(!horizontalMode);
  }
  // Stored before the margins are added, because the kMRUWidth case hands it to FitButtons, which
  // expects an inside width. A mere query, without kCommit, leaves the remembered width alone.
  if ((mode & ui::lm::kCommit) && IsFloating() && (style & ui::cbrs::kSizeDynamic) &&
      horizontalMode)
    m_nMRUWidth = size.cx;

  size.cx += margins.left + margins.right;
  size.cy += margins.top + margins.bottom;
  const gfx::Size least = ControlBar::CalcFixedLayout((mode & ui::lm::kStretch) != 0, horizontalMode);
  size.cx = std::max(size.cx, least.cx);
  size.cy = std::max(size.cy, least.cy);
  RebuildMnemonicMap();
  return size;
}

gfx::Size CKIVToolBar::CalcFixedLayout(bool stretch, bool horizontal) {
  return ComputeLayout((stretch ? ui::lm::kStretch : 0u) | (horizontal ? ui::lm::kHorz : 0u), -1);
}

gfx::Size CKIVToolBar::CalcDynamicLayout(int32_t length, uint32_t mode) {
  // A length of -1 means that none was given. Only a plain docking query goes on to the fixed
  // layout, where the direction comes from kHorzDock instead of kHorz; a length, a remembered
  // width or a commit needs the full mode.
  if (length != -1 || (mode & (ui::lm::kMRUWidth | ui::lm::kCommit)) ||
      !(mode & (ui::lm::kHorzDock | ui::lm::kVertDock)))
    return ComputeLayout(mode, length);
  return CalcFixedLayout((mode & ui::lm::kStretch) != 0, (mode & ui::lm::kHorzDock) != 0);
}

// ---------------------------------------------------------------------------
// Places.

void CKIVToolBar::PlaceButtons() {
  // Turns the row marks into client rectangles, so the rows must have been wrapped and the window
  // sized before. Buttons without room on a docked bar are hidden and handed to the customise
  // button's list, which is built afresh each time.
  if (m_Buttons.empty() || !created()) return;
  BarMeasureContext measure(*this);
  const bool horizontal = IsHorizontalBar();
  const gfx::Rect client = GetClientRect();
  const int32_t column = GetButtonColumnWidth();
  const int32_t row = GetButtonRowHeight();
  const gfx::Size sizeDefault{column, row};

  CCustomizeButton* end = nullptr;
  gfx::Size endSize{0, 0};
  // While end stays null, as on a floating bar or in customise mode, no button is hidden for lack
  // of room, and the customise button itself is hidden at the end.
  if (!IsFloating() && !IsCustomizeMode() && m_pCustomizeButton != nullptr) {
    end = EndButtonOf(m_pCustomizeButton);
    if (end != nullptr) {
      end->m_HiddenButtons.clear();
      end->m_bTakesNoRoom = false;
      endSize = end->MeasureSize(measure.dc,
                                 horizontal ? gfx::Size{client.Width(), row}
                                            : gfx::Size{column, client.Height()},
                                 horizontal);
    }
  }

  // Sets what a button shows and where, telling it of each change.
  auto commit = [](CKIVToolbarButton* b, const gfx::Rect& rect, bool hidden) {
    // A button whose state and rectangle are unchanged hears nothing, so placing again is cheap.
    // OnShow runs while m_rect still holds the old place; OnMoved follows with the new one.
    if (b->m_bHidden != hidden) {
      b->m_bHidden = hidden;
      b->OnShow(!hidden);
    }
    if (b->m_rect != rect) {
      b->m_rect = rect;
      b->OnMoved();
    }
  };

  // A row of a horizontal bar is held back until it is complete, since the shift that centres it
  // depends on its full width.
  struct Placed {
    CKIVToolbarButton* button;
    gfx::Rect rect;
    bool hidden;
  };
  std::vector<Placed> line;
  const int32_t startX = client.left + 1;
  int32_t x = startX;
  int32_t y = client.top + 1;
  int32_t rowTop = client.top;
  bool rowEmpty = true;
  bool afterSeparator = false;

  // The last button in front of the customise button.
  CKIVToolbarButton* lastOrdinary = nullptr;
  for (CKIVToolbarButton* b : m_Buttons)
    if (b != m_pCustomizeButton) lastOrdinary = b;

  for (CKIVToolbarButton* b : m_Buttons) {
    if (b == m_pCustomizeButton) continue;
    gfx::Size size = b->MeasureSize(measure.dc, sizeDefault, horizontal);
    if (horizontal && b->m_bTextUnderImage) size.cy = row;
    bool hidden = false;
    // A separator has nothing to divide at the start of a row or right after another shown
    // separator, so it is hidden without going into the customise button's list.
    if (b->IsSeparator() && (rowEmpty || afterSeparator)) {
      hidden = true;
      size = {0, 0};
    }
    gfx::Rect rect = horizontal ? gfx::Rect{x, rowTop, x + size.cx, rowTop + size.cy}
                                : gfx::Rect{client.left, y, client.left + size.cx, y + size.cy};
    if (end != nullptr && !hidden) {
      // A customise button with nothing to offer stays out of the way of
      // the last button while nothing is hidden.
      const bool endTakesNoRoom =
          !end->HasCustomizeCommand() && b == lastOrdinary && end->m_HiddenButtons.empty();
      const int32_t room = endTakesNoRoom ? 0 : (horizontal ? endSize.cx : endSize.cy);
      // With a client from 0 to 200 and a customise button 12 wide, a button ending at 190 is
      // hidden, since 190 > 188. If it is the last one, nothing is hidden yet and there is no
      // customise command, the room is 0 and it stays.
      if (horizontal ? rect.right > client.right - room : rect.bottom > client.bottom - room) {
        hidden = true;
        end->m_HiddenButtons.push_back(b);
      }
    }
    if (hidden) {
      rect = {};
    } else {
      // Only a shown button moves the position on; after a hidden one the next button is tried at
      // the same spot.
      if (horizontal)
        x += size.cx;
      else
        y += size.cy;
      rowEmpty = false;
      afterSeparator = b->IsSeparator();
    }
    if (!horizontal) {
      commit(b, rect, hidden);
      continue;
    }
    line.push_back({b, rect, hidden});
    // A hidden button can carry the row mark too, so the row ends here whether or not its last
    // button is shown.
    if (b->m_bNewRow || b == lastOrdinary) {
      // Floating with text labels, every row stands in the middle.
      if (IsFloating() && m_bTextLabels) {
        // Half of what the row leaves free: in a client 200 wide starting at 0, buttons taking 100
        // from position 1 give (200 - 100 - 1) / 2 = 49. A row that fills the bar gives nothing
        // above 0 and stays put.
        const int32_t shift = (client.Width() - (x - startX) - startX) / 2;
        if (shift > 0)
          for (Placed& p : line)
            if (!p.hidden) {
              p.rect.left += shift;
              p.rect.right += shift;
            }
      }
      for (const Placed& p : line) commit(p.button, p.rect, p.hidden);
      line.clear();
      x = startX;
      rowTop += row + kBarRowGap;
      rowEmpty = true;
      afterSeparator = false;
    }
  }
  for (const Placed& p : line) commit(p.button, p.rect, p.hidden);

  if (m_pCustomizeButton != nullptr) {
    // The customise button appears when it has a command or when buttons were hidden above, so
    // this can be decided only after the loop.
    const bool shown =
        end != nullptr && (end->HasCustomizeCommand() || !end->m_HiddenButtons.empty());
    gfx::Rect rect{};
    if (shown)
      rect = horizontal ? gfx::Rect{client.right - endSize.cx, client.top, client.right - 1,
                                    client.bottom}
                        : gfx::Rect{client.left, client.bottom - 1 - endSize.cy, client.right,
                                    client.bottom - 1};
    commit(m_pCustomizeButton, rect, !shown);
  }
}

void CKIVToolBar::RecalcBarLayout() {
  const bool horizontal = IsHorizontalBar();
  // Set before the window test, so that a bar without a window already has the right flags when it
  // is first measured.
  for (CKIVToolbarButton* b : m_Buttons)
    if (!b->IsSeparator()) b->m_bTextUnderImage = m_bTextLabels && horizontal;
  if (!created()) return;

  ui::Window* parent = GetParent();
  // A floating bar is sized by the small frame around its dock bar, a docked one by its site;
  // either way the outer layout runs first, because PlaceButtons needs the final client size.
  if (auto* dock = dynamic_cast<ui::DockBar*>(parent); dock != nullptr && dock->isFloatingDockBar()) {
    if (auto* mini = dynamic_cast<ui::MiniDockFrameWindow*>(dock->GetParent())) mini->RecalcLayout();
  } else if (ui::ControlBarSite* site = GetDockSite()) {
    site->RecalcLayout();
  }
  // The layout above runs code of other windows, so the bar checks that its own window still
  // exists before going on.
  if (!ui::IsWindow(this)) return;
  PlaceButtons();
  Invalidate();
  Update();
}

void CKIVToolBar::RecalcDelayShow() {
  ApplyDelayedShow();
  // The buttons are placed after the delayed show has been applied, and only when the bar is not
  // floating.
  if (!IsFloating()) PlaceButtons();
}

void CKIVToolBar::OnSizeParent(ui::BarLayout* layout) {
  ControlBar::OnSizeParent(layout);
}

// ---------------------------------------------------------------------------
// Painting.

void CKIVToolBar::DoPaint(gfx::DrawContext* dc) {
  // Paints from back to front: background, then separators and buttons in list order, then the
  // selection frame and insert marker of customise mode, which must lie over the buttons.
  if (dc == nullptr) return;
  const gfx::Rect client = GetClientRect();
  // Everything is drawn off-screen first and shown in one copy, so that no
  // half-drawn bar ever reaches the screen.
  KIVBufferedPaint paint(*dc, client);
  const gfx::Rect& clip = paint.clip();
  if (clip.IsEmpty()) return;
  gfx::DrawContext* target = &paint.target();

  KIVGlobalData& g = KIVGlobal();
  CKIVVisualManager* look = CKIVVisualManager::GetInstance();
  ui::Window* parent = GetParent();
  if ((style() & kiv_tbstyle::kTransparent) && parent != nullptr) {
    // The parent paints what lies behind the bar, in its own coordinates.
    const gfx::Point at = MapPointTo(parent, {0, 0});
    // Shifting the origin makes the parent's picture line up: for a bar at (10, 30), what the
    // parent draws at (10, 30) lands on the bar's (0, 0). The old origin is put back at once,
    // since everything after this uses client coordinates.
    const gfx::Point old = target->SetViewportOrg(-at.x, -at.y);
    parent->Send(ui::msg::kEraseBackground, reinterpret_cast<ui::WPARAM>(target), 0);
    target->SetViewportOrg(old.x, old.y);
  } else {
    look->OnFillBarBackground(*target, client, clip, false);
  }
  OnPaintBackground(*target);

  const bool horizontal = IsHorizontalBar();
  target->SetTextColor(g.clrBtnText);
  target->SetBkMode(gfx::BkMode::kTransparent);
  const gfx::Font* font = horizontal ? g.fontRegular.get() : g.fontVert.get();
  if (font != nullptr) target->SelectFont(font);

  CKIVImageList* standard = m_bLocked ? &m_ImagesLocked : &s_Images;
  CKIVImageList* cold = m_bLocked ? &m_ColdImagesLocked : &s_ColdImages;
  CKIVImageList* menu = m_bLocked ? &m_MenuImagesLocked : &s_MenuImages;
  CKIVImageList* disabled = m_bLocked ? &m_DisabledImagesLocked : &s_DisabledImages;
  CKIVImageList* disabledMenu = m_bLocked ? &m_DisabledMenuImagesLocked : &s_DisabledMenuImages;
  const bool hasImages = standard->GetStrip() != nullptr;
  const gfx::Size drawSize = m_bMenuMode ? GetMenuImageSize() : ImageSizeInEffect();

  // One drawing pass per run of buttons drawn from the same list.
  KIVImageListPasses passes(drawSize);

  const bool customizing = IsCustomizeMode() && !m_bLocked;
  const int32_t rowHeight = GetButtonRowHeight();
  int index = -1;
  for (CKIVToolbarButton* b : m_Buttons) {
    // Counted before the hidden buttons and separators are skipped, because the highlighted and
    // pressed indexes are positions in the whole list.
    ++index;
    if (b->IsHidden()) continue;
    if (b->IsSeparator()) {
      gfx::Rect rect = b->m_rect;
      bool across = false;
      if (horizontal && b->m_bNewRow) {
        // Ending a row: a line under the row, across the whole bar.
        const int32_t top = rect.top + rowHeight;
        // The line fills the gap PlaceButtons leaves between rows: with a row from 0 to 22 it
        // covers 22 to 27. It lies outside the separator's own rectangle, which is why the clip
        // test comes after this change.
        rect = {client.left, top, client.right, top + kBarRowGap};
        across = true;
      }
      if (RectsMeet(rect, clip)) PaintSeparator(*target, rect, across ? false : horizontal);
      continue;
    }
    if (!RectsMeet(b->m_rect, clip)) continue;

    bool highlight;
    if (m_bMenuMode)
      highlight = index == m_iHighlighted;
    else
      highlight = (index == m_iHighlighted || index == m_iPressed) &&
                  (m_iPressed == -1 || m_iPressed == index);
    if (customizing) highlight = false;

    CKIVImageList* images = nullptr;
    bool disabledImages = false;
    if (hasImages) {
      if (b->m_bUseUserImage) {
        // A user image without a valid index leaves the list null, and the button is drawn without
        // an image.
        images = b->GetImage() >= 0 ? s_pUserImages : nullptr;
      } else if (!m_bMenuMode) {
        images = standard;
        // An empty list is passed over, so a disabled button without disabled images falls back to
        // the others and is left for PaintButton to grey.
        if (b->IsDisabled() && !IsCustomizeMode() && disabled->GetCount() > 0) {
          images = disabled;
          disabledImages = true;
        }
        // The cold images are for buttons at rest: not highlighted, not pressed, without an open
        // popup and not already on disabled images.
        if (!highlight && !b->IsPressed() && !disabledImages && !b->IsPopupOpen() &&
            cold->GetCount() > 0)
          images = cold;
      } else if (b->IsDisabled() && disabledMenu->GetCount() > 0) {
        images = disabledMenu;
        disabledImages = true;
      } else if (menu->GetCount() > 0) {
        images = menu;
      } else if (b->IsDisabled() && disabled->GetCount() > 0) {
        images = disabled;
        disabledImages = true;
      } else {
        images = standard;
      }
      passes.Use(images);
    }
    PaintButton(*target, b, images, highlight, disabledImages);
  }
  // Ends the pass still open, so that the frame and the marker below are drawn outside it.
  passes.Use(nullptr);

  // Buttons may have been removed since the selection was made, so an index past the end is
  // dropped here.
  if (m_iSelected >= GetCount()) m_iSelected = -1;
  if (customizing) {
    CKIVToolbarButton* selected = GetButton(m_iSelected);
    if (selected != nullptr && selected->IsCustomizable()) {
      gfx::Rect frame = selected->m_rect;
      // A button that holds a control window has its frame moved out by one pixel above and below,
      // so that the control does not cover it.
      if (selected->GetControlWindow() != nullptr) {
        frame.top -= 1;
        frame.bottom += 1;
      }
      target->FrameRect(frame, g.brBlack, 2, 2);
    }
    if (m_iDropIndex >= 0) PaintInsertMarker(*target);
  }
}

void CKIVToolBar::PaintButton(gfx::DrawContext& dc, CKIVToolbarButton* button,
                              CKIVImageList* images, bool highlight, bool disabledImages) {
  if (button == nullptr || button->IsHidden() || !dc.RectVisible(button->m_rect)) return;
  // Narrower than the test in DoPaint: during quick customising the buttons are drawn as in normal
  // use.
  const bool customizing = IsCustomizeMode() && !IsQuickCustomizeActive() && !m_bLocked;
  // Greying is asked for only when the images are not already the disabled ones, so that a
  // disabled button is not greyed twice.
  button->Draw(dc, button->m_rect, images, IsHorizontalBar(), customizing, highlight,
               m_bHotBorders, m_bGrayDisabled && !disabledImages);
}

void CKIVToolBar::PaintSeparator(gfx::DrawContext& dc, const gfx::Rect& rect, bool horizontal) {
  CKIVVisualManager::GetInstance()->OnDrawSeparator(dc, rect, horizontal);
}

// ---------------------------------------------------------------------------
// Message handlers.

void CKIVToolBar::OnSize() {
  // A drag or press under way in customise mode is cancelled first, as the places it refers to are
  // about to change.
  if (IsCustomizeMode() && !m_bLocked) OnCancelMode();
  PlaceButtons();
  // A floating bar's frame is neither minimised, maximised nor restored, and
  // a bar that may not close keeps its frame from closing it.
  if (ui::MiniDockFrameWindow* mini = ui::FloatingFrameOf(this)) {
    if (ui::Menu* menu = ui::GetSystemMenu(mini, false)) {
      for (uint32_t command : {ui::sc::kRestore, ui::sc::kMinimize, ui::sc::kMaximize})
        menu->Delete(command, ui::mf::kByCommand);
      if (!IsClosable()) menu->EnableItem(ui::sc::kClose, ui::mf::kByCommand | ui::mf::kGrayed);
    }
  }
}

void CKIVToolBar::OnWindowPosChanging() {
  // Inside a band bar the buttons are placed again as soon as a move or resize is announced,
  // without waiting for OnSize.
  if (dynamic_cast<ui::BandBar*>(GetParent()) != nullptr) PlaceButtons();
}

void CKIVToolBar::OnSettingChange(uint32_t flag) {
  // The desktop's font settings may have changed with its metrics.
  constexpr uint32_t kNonClientMetrics = 0x2A;
  // A flag of 0 names no particular setting, so it is treated as a possible font change too.
  if (flag != 0 && flag != kNonClientMetrics) return;
  // The fonts come first: the layout measures text with them, and the old ones would give the old
  // sizes.
  KIVGlobal().UpdateFonts();
  RecalcBarLayout();
}

void CKIVToolBar::OnSysColorChange() {
  // The colours are refreshed before the visual manager and the image lists, which may draw on
  // them, and the repaint comes last.
  KIVGlobal().UpdateSysColors();
  CKIVVisualManager::GetInstance()->OnUpdateSystemColors();
  for (CKIVImageList* list : {&s_Images, &s_ColdImages, &s_MenuImages, &s_DisabledImages,
                              &s_DisabledMenuImages, &m_ImagesLocked, &m_ColdImagesLocked,
                              &m_MenuImagesLocked, &m_DisabledImagesLocked,
                              &m_DisabledMenuImagesLocked})
    list->OnSysColorChange();
  if (s_pUserImages != nullptr) s_pUserImages->OnSysColorChange();
  Invalidate();
}

void CKIVToolBar::OnNcCalcSize(gfx::Rect* rect) {
  if (rect == nullptr) return;
  // The rectangle comes in as the window and goes out as the client. The clamping below keeps it
  // from turning inside out: a window 6 wide with margins of 10 and 2 would have left 10 and right
  // 4, and right becomes 10.
  CalcInsideRect(rect, IsHorizontalBar());
  rect->right = std::max(rect->right, rect->left);
  rect->bottom = std::max(rect->bottom, rect->top);
}

void CKIVToolBar::OnNcPaint(gfx::DrawContext* windowDC) {
  if (windowDC == nullptr) return;
  const gfx::Rect window = GetWindowRect();
  // Window drawing counts from the window's own corner, so the screen position is dropped and only
  // the size kept.
  gfx::Rect rect{0, 0, window.Width(), window.Height()};
  CKIVVisualManager* look = CKIVVisualManager::GetInstance();
  // The rectangle is passed by address, so the fill and the gripper below work with whatever the
  // border drawing leaves in it.
  look->OnDrawBarBorder(*windowDC, GetBarStyle(), dockStyle() != 0, &rect);
  look->OnFillBarBackground(*windowDC, rect, {}, true);

  if (IsFloating() || !(GetBarStyle() & ui::cbrs::kGripper)) return;
  // The client in window coordinates; the gripper stands in front of it.
  const gfx::Point origin = ClientToScreen(gfx::Point{0, 0});
  const gfx::Rect client = GetClientRect();
  // With the window at 100 and the client starting at 112 on the screen, the client begins at 12
  // here, and a horizontal bar's gripper ends at 11, one pixel short of it.
  const gfx::Rect inWindow{origin.x - window.left, origin.y - window.top,
                           origin.x - window.left + client.Width(),
                           origin.y - window.top + client.Height()};
  const bool horizontal = IsHorizontalBar();
  const gfx::Rect gripper = horizontal
                                ? gfx::Rect{rect.left, rect.top, inWindow.left - 1, rect.bottom}
                                : gfx::Rect{rect.left, rect.top, rect.right, inWindow.top - 1};
  if (!gripper.IsEmpty()) look->OnDrawBarGripper(*windowDC, gripper, horizontal);
}
