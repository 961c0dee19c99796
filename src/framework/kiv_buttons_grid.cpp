// The button grid: its layout and scrolling rules, then the control (one
// message switch), its drawing and its selection.
#include "framework/kiv_buttons_grid.h"

#include <algorithm>

#include "framework/kiv_global_data.h"
#include "framework/kiv_image_list.h"
#include "framework/kiv_toolbar_button.h"
#include "platform/dragdrop.h"
#include "platform/window.h"

// ---------------------------------------------------------------------------
// The rules.

namespace kiv_grid {

// The padding is added once to the width and once to the height, so it covers both sides together;
// SetImages turns the image size into m_sizeButton this way.
gfx::Size ButtonSizeFor(gfx::Size imageSize) {
  return {imageSize.cx + kButtonPadX, imageSize.cy + kButtonPadY};
}

// Flows the buttons from left to right and wraps at the area's right edge. The result holds one
// rectangle per measured size, in the same order, which LayOutButtons relies on when it indexes
// them. Rectangles are in unscrolled client coordinates, and widths come from the measured sizes
// while the height comes from buttonSize. An empty list gives a default layout.
GridLayout LayOut(const gfx::Rect& client, int32_t scrollBarWidth, gfx::Size buttonSize,
                  const std::vector<gfx::Size>& measured) {
  GridLayout out;
  if (measured.empty()) return out;
  // The scroll bar's width is set aside even when no bar is needed; otherwise showing the bar
  // would narrow the rows, wrap them anew and could change whether it is needed.
  const gfx::Rect area{client.left + kMarginX, client.top + kMarginY,
                       client.right - scrollBarWidth - 1 - kMarginX, client.bottom - kMarginY};
  const int32_t areaWidth = std::max(area.Width(), 0);
  int32_t x = area.left;
  int32_t y = area.top;
  out.rects.reserve(measured.size());
  for (const gfx::Size& size : measured) {
    int32_t width = size.cx;
    if (x + width > area.right) {
      // A button too wide for the area that already stands at the left edge stays on its row,
      // since wrapping would just leave an empty row above it.
      if (x != area.left) {
        // The next row, by the height this button asks for.
        y += size.cy + kRowGap;
        x = area.left;
      }
      // A button that starts a row never passes the area's edge.
      width = std::min(width, areaWidth);
    }
    out.rects.push_back({x, y, x + width, y + buttonSize.cy});
    x += width + kGapX;
  }
  const int32_t pitch = RowPitch(buttonSize.cy);
  // Guards the divisions below; the rectangles are still complete, but nothing scrolls.
  if (pitch <= 0) return out;
  out.visibleRows = std::max(area.Height(), 0) / pitch;
  // Rows are counted by whole pitches. With a pitch of 30, an area height of 100 shows 3 rows; a
  // last bottom of 170 gives 170 / 30 = 5, so 2 rows are hidden and the maximum is 60.
  const int32_t hiddenRows = out.rects.back().bottom / pitch - out.visibleRows;
  if (hiddenRows > 0) out.scrollMaximum = hiddenRows * pitch;
  return out;
}

// Turns a scroll bar code into the new offset in pixels, kept within 0 and the maximum. An
// unhandled code returns the current offset, clamped, which OnVScroll takes as no movement.
int32_t ScrollTarget(int32_t offset, uint16_t code, int32_t thumbPosition, int32_t pitch,
                     int32_t visibleRows, int32_t maximum) {
  // The sums run in 64 bits so that a page step of pitch times rows cannot overflow before the
  // clamp brings it back into range.
  int64_t target = offset;
  switch (code) {
    case ui::sb::kLineUp:
      target -= pitch;
      break;
    case ui::sb::kLineDown:
      target += pitch;
      break;
    case ui::sb::kPageUp:
      target -= int64_t(pitch) * visibleRows;
      break;
    case ui::sb::kPageDown:
      target += int64_t(pitch) * visibleRows;
      break;
    case ui::sb::kThumbPosition:
      // A dropped thumb snaps to the nearest row. With a pitch of 20, position 29 gives (29 + 10)
      // / 20 = 1 and so 20, while position 30 gives 2 and so 40. A pitch of zero would divide by
      // zero, hence the test.
      if (pitch > 0) target = int64_t(pitch) * ((int64_t(thumbPosition) + pitch / 2) / pitch);
      break;
    case ui::sb::kTop:
      target = 0;
      break;
    case ui::sb::kBottom:
      target = maximum;
      break;
    default:
      // Tracking the thumb, the end of a scroll: nothing moves.
      break;
  }
  // std::clamp needs its upper bound not to be below the lower one, so a negative maximum counts
  // as 0.
  return int32_t(std::clamp<int64_t>(target, 0, std::max(maximum, 0)));
}

// Returns the offset that brings a button into view. A button that shows even in part leaves the
// offset alone; otherwise its bottom is put at the client's bottom edge. For a rectangle from 200
// to 230, a height of 100 and a maximum of 150, offset 0 becomes 130. The result need not be a
// multiple of the row pitch.
int32_t OffsetToReveal(const gfx::Rect& gridRect, int32_t offset, int32_t clientHeight,
                       int32_t maximum) {
  const int32_t top = gridRect.top - offset;
  const int32_t bottom = gridRect.bottom - offset;
  if (top < clientHeight && bottom > 0) return offset;
  return std::clamp(gridRect.bottom - clientHeight, 0, std::max(maximum, 0));
}

// Gives the index to select, or -1 when the selection should stay. Up and Down step through the
// list just as Left and Right do, not by rows, and there is no wrapping at either end. With
// nothing selected, an arrow key picks the first button.
int KeyTarget(int selected, int count, uint32_t key) {
  if (count <= 0) return -1;
  switch (key) {
    case ui::vk::kHome:
      return 0;
    case ui::vk::kEnd:
      return count - 1;
    case ui::vk::kLeft:
    case ui::vk::kUp:
      if (selected < 0) return 0;
      return selected > 0 ? selected - 1 : -1;
    case ui::vk::kRight:
    case ui::vk::kDown:
      if (selected < 0) return 0;
      return selected + 1 < count ? selected + 1 : -1;
    default:
      return -1;
  }
}

}  // namespace kiv_grid

// ---------------------------------------------------------------------------
// The control.

namespace {

// How far the selection's frame reaches past its button.
constexpr int32_t kGridSelectionReach = 2;

gfx::Rect GridGrown(gfx::Rect r, int32_t dx, int32_t dy) {
  return {r.left - dx, r.top - dy, r.right + dx, r.bottom + dy};
}

// Rectangles that do not meet come out with a right or bottom edge before the left or top one, so
// callers test the result with IsEmpty.
gfx::Rect GridIntersect(const gfx::Rect& a, const gfx::Rect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

}  // namespace

CKIVButtonsGrid::CKIVButtonsGrid() = default;

CKIVButtonsGrid::~CKIVButtonsGrid() {
  // The window goes while the grid is whole, so that its handlers run as
  // this class's; the buttons are the owner's.
  if (created()) Destroy();
  // The buttons must still exist here, because they are told that their bar has gone. An owner has
  // to destroy them after the grid, or call RemoveButtons first.
  for (CKIVToolbarButton* button : m_Buttons)
    button->AttachToBar(nullptr);
}

// Call this before adding buttons: the cell size depends on the images, so a change empties the
// grid. The list is kept as a plain pointer and used again when drawing, so it must outlive its
// use here. Null is allowed and gives a zero cell size.
void CKIVButtonsGrid::SetImages(CKIVImageList* images) {
  m_pImages = images;
  m_sizeButton = images != nullptr ? kiv_grid::ButtonSizeFor(images->GetImageSize())
                                   : gfx::Size{0, 0};
  RemoveButtons();
}

// The grid stores the pointer without taking ownership. Before the window exists LayOutButtons
// does nothing, and the first drawing catches up through m_bLaidOut.
void CKIVButtonsGrid::AddButton(CKIVToolbarButton* button) {
  if (button == nullptr) return;
  m_Buttons.push_back(button);
  button->AttachToBar(this);
  LayOutButtons();
  // A control that belongs to the button is disabled, so that it takes no input of its own while
  // the button is on offer in the grid.
  if (ui::Window* control = button->GetControlWindow(); control != nullptr && ui::IsWindow(control))
    control->Enable(false);
}

void CKIVButtonsGrid::RemoveButtons() {
  // Clearing the selection comes first, while the old button is still in the list and attached,
  // since its frame is invalidated by its rectangle. If something was selected and the window
  // exists, the parent gets a click notification.
  SelectButton(nullptr);
  for (CKIVToolbarButton* button : m_Buttons)
    button->AttachToBar(nullptr);
  m_Buttons.clear();
  m_nScrollOffset = 0;
  m_nScrollMaximum = 0;
  m_nVisibleRows = 0;
  m_bLaidOut = false;
  if (m_wndScrollBar.created()) {
    // The bar is hidden rather than destroyed; LayOutButtons shows it again when rows are hidden.
    m_wndScrollBar.Show(ui::sw::kHide);
    m_wndScrollBar.SetScrollRange(0, 0);
  }
  if (created()) Invalidate(nullptr, true);
}

int CKIVButtonsGrid::IndexOf(const CKIVToolbarButton* button) const {
  const auto it = std::find(m_Buttons.begin(), m_Buttons.end(), button);
  return it == m_Buttons.end() ? -1 : int(it - m_Buttons.begin());
}

// m_rect holds the unscrolled place, so scrolling needs no new layout. A top of 130 at offset 60
// shows at 70.
gfx::Rect CKIVButtonsGrid::ScrolledRect(const CKIVToolbarButton& button) const {
  gfx::Rect r = button.m_rect;
  r.top -= m_nScrollOffset;
  r.bottom -= m_nScrollOffset;
  return r;
}

// Returns null for the gaps and margins; a press there clears the selection.
CKIVToolbarButton* CKIVButtonsGrid::ButtonAt(gfx::Point client) const {
  for (CKIVToolbarButton* button : m_Buttons)
    if (ScrolledRect(*button).Contains(client)) return button;
  return nullptr;
}

// Measures all buttons, places them and brings the scroll bar in line with the result. It needs
// the window for its client size and drawing context, and returns early without one or without
// buttons.
void CKIVButtonsGrid::LayOutButtons() {
  if (!created() || m_Buttons.empty()) return;
  const gfx::Rect client = GetClientRect();
  const int32_t barWidth = ui::GetSystemMetric(ui::sm::kCxVScroll);
  std::vector<gfx::Size> measured;
  measured.reserve(m_Buttons.size());
  {
    std::unique_ptr<gfx::DrawContext> dc = GetDC();
    for (CKIVToolbarButton* button : m_Buttons)
      measured.push_back(button->MeasureSize(*dc, m_sizeButton, true));
    ReleaseDC(std::move(dc));
  }
  const kiv_grid::GridLayout layout = kiv_grid::LayOut(client, barWidth, m_sizeButton, measured);
  for (size_t i = 0; i < m_Buttons.size(); ++i) {
    CKIVToolbarButton* button = m_Buttons[i];
    // OnMoved is called just for buttons whose rectangle changed, and after m_rect holds the new
    // one.
    if (button->m_rect != layout.rects[i]) {
      button->m_rect = layout.rects[i];
      button->OnMoved();
    }
  }
  m_nVisibleRows = layout.visibleRows;
  m_nScrollMaximum = layout.scrollMaximum;
  // Rectangles are unscrolled: a new size keeps the offset within reach.
  m_nScrollOffset = std::clamp(m_nScrollOffset, 0, m_nScrollMaximum);
  if (layout.NeedsScrollBar()) {
    // The one-pixel inset keeps the bar off the border that DrawGrid paints around the client
    // area.
    const gfx::Rect inner = GridGrown(client, -1, -1);
    const gfx::Rect place{inner.right - barWidth, inner.top, inner.right, inner.bottom};
    if (!m_wndScrollBar.created()) {
      m_wndScrollBar.Create(ui::control_class::kScrollBar, std::string(),
                            ui::ws::kChild | ui::ws::kVisible | ui::sbs::kVert, 0, place,
                            this, kScrollBarId);
    } else {
      m_wndScrollBar.MoveWindow(place);
      m_wndScrollBar.Show(ui::sw::kShow);
    }
    m_wndScrollBar.SetScrollRange(0, m_nScrollMaximum);
    m_wndScrollBar.SetScrollPos(m_nScrollOffset);
  } else if (m_wndScrollBar.created()) {
    m_wndScrollBar.Show(ui::sw::kHide);
    m_wndScrollBar.SetScrollRange(0, 0);
  }
  m_bLaidOut = true;
}

// Repaints the button with room for its selection frame, which DrawGrid may draw 2 pixels above
// and below it. Null is accepted, so SelectButton can pass an old or new selection that does not
// exist.
void CKIVButtonsGrid::InvalidateSelection(CKIVToolbarButton* button) {
  if (button == nullptr || !created()) return;
  const gfx::Rect r = GridIntersect(
      GridGrown(ScrolledRect(*button), kGridSelectionReach, kGridSelectionReach), GetClientRect());
  if (!r.IsEmpty()) Invalidate(&r, true);
}

// Changes the selection, scrolls it into view, repaints and then reports a click to the parent,
// also when the selection is cleared. Selecting the same button again repaints it without a
// report. Without a window the selection is just stored.
void CKIVButtonsGrid::SelectButton(CKIVToolbarButton* button) {
  if (button == m_pSelButton) {
    InvalidateSelection(button);
    return;
  }
  CKIVToolbarButton* old = m_pSelButton;
  m_pSelButton = button;
  InvalidateSelection(old);
  InvalidateSelection(button);
  if (!created()) return;
  if (button != nullptr) {
    const int32_t height = GetClientRect().Height();
    const int32_t offset =
        kiv_grid::OffsetToReveal(button->m_rect, m_nScrollOffset, height, m_nScrollMaximum);
    if (offset != m_nScrollOffset) {
      m_nScrollOffset = offset;
      if (m_wndScrollBar.created()) m_wndScrollBar.SetScrollPos(m_nScrollOffset);
      Invalidate(nullptr, true);
    }
  }
  // Paints at once, so the new selection shows before the parent's handler runs. That handler may
  // destroy the grid, which is why the notification comes last and callers with more to do check
  // IsWindow afterwards.
  Update();
  if (ui::Window* parent = GetParent(); parent != nullptr && ui::IsWindow(this))
    parent->Send(ui::msg::kCommand, ui::MakeWParam(uint16_t(id()), ui::bn::kClicked),
                 reinterpret_cast<ui::LPARAM>(static_cast<ui::Window*>(this)));
}

// Selects the first button with this image, and so notifies the parent as SelectButton does. -1
// means no image and clears the selection; an image not found returns false and leaves the
// selection as it was.
bool CKIVButtonsGrid::SelectImage(int image) {
  if (image == -1) {
    SelectButton(nullptr);
    return true;
  }
  for (CKIVToolbarButton* button : m_Buttons) {
    if (button->GetImage() == image) {
      SelectButton(button);
      return true;
    }
  }
  return false;
}

void CKIVButtonsGrid::OnVScroll(uint16_t code, int32_t position) {
  const int32_t target =
      kiv_grid::ScrollTarget(m_nScrollOffset, code, position, kiv_grid::RowPitch(m_sizeButton.cy),
                             m_nVisibleRows, m_nScrollMaximum);
  if (target == m_nScrollOffset) return;
  m_nScrollOffset = target;
  if (m_wndScrollBar.created()) m_wndScrollBar.SetScrollPos(m_nScrollOffset);
  gfx::Rect r = GetClientRect();
  // Leaves the scroll bar and border out of the repaint. With a client width of 200 and a bar of
  // 17, the bar spans 182 to 199 and the repainted part ends at 180.
  r.right -= ui::GetSystemMetric(ui::sm::kCxVScroll) + 2;
  r = GridGrown(r, -1, -1);
  if (!r.IsEmpty()) Invalidate(&r, true);
}

// Returns true for a navigation key even when the selection cannot move, so that the key does not
// go on to the base button. The switch is needed because KeyTarget's -1 does not tell a foreign
// key from the end of the list.
bool CKIVButtonsGrid::OnKeyDown(uint32_t key) {
  switch (key) {
    case ui::vk::kHome:
    case ui::vk::kEnd:
    case ui::vk::kLeft:
    case ui::vk::kUp:
    case ui::vk::kRight:
    case ui::vk::kDown:
      break;
    default:
      return false;
  }
  const int target = kiv_grid::KeyTarget(IndexOf(m_pSelButton), int(m_Buttons.size()), key);
  if (target >= 0) SelectButton(m_Buttons[size_t(target)]);
  return true;
}

void CKIVButtonsGrid::OnLButtonDown(gfx::Point point) {
  // The button under the point as it shows now; the focus that comes with
  // the press selects nothing of its own (it would scroll the view away).
  CKIVToolbarButton* hit = ButtonAt(point);
  m_bPressing = true;
  SetFocus();
  // Handlers run by the focus change may destroy the window, so no member is touched until this
  // test has passed.
  if (!ui::IsWindow(this)) return;
  m_bPressing = false;
  SelectButton(hit);
  if (!m_bDragEnabled || hit == nullptr || !ui::IsWindow(this)) return;
  ui::DataObject data;
  // The button fills the data object itself and can refuse the drag by returning false.
  if (!hit->PrepareDrag(data)) return;
  uint32_t effect = ui::dropeffect::kNone;
  ui::DoDragDrop(data, nullptr, ui::dropeffect::kCopy | ui::dropeffect::kMove |
                                    ui::dropeffect::kLink,
                 &effect);
}

void CKIVButtonsGrid::DrawGrid(const ui::DrawItemInfo& item) {
  if (!m_bLaidOut) LayOutButtons();
  gfx::DrawContext& dc = *item.dc;
  const KIVGlobalData& global = KIVGlobal();
  const gfx::Rect client = GetClientRect();
  dc.FillRect(item.rect, global.brBtnFace);
  const bool enabled = IsEnabled();
  {
    KIVImageListPasses passes(m_pImages != nullptr ? m_pImages->GetImageSize() : gfx::Size{});
    for (CKIVToolbarButton* button : m_Buttons) {
      const gfx::Rect r = ScrolledRect(*button);
      // Rows run downwards in list order, so once a button starts below the area to paint, the
      // rest can be skipped.
      if (r.top >= item.rect.bottom) break;
      if (GridIntersect(r, item.rect).IsEmpty()) continue;
      passes.Use(m_pImages);
      // In a disabled grid the buttons borrow the disabled style for the drawing call and get
      // their own style back right after, so their state does not change.
      const uint32_t style = button->m_nStyle;
      if (!enabled) button->SetStyle(style | tbbs::kDisabled);
      button->Draw(dc, r, passes.prepared() ? m_pImages : nullptr, true, false, false);
      if (!enabled) button->SetStyle(style);
    }
  }
  // The frame goes over the finished buttons: a 3D edge while the grid has the focus, two nested
  // focus rectangles while it has not, and none when it is disabled.
  if (m_pSelButton != nullptr && enabled) {
    gfx::Rect r = ScrolledRect(*m_pSelButton);
    if (m_pSelButton->m_bExtraSize) r = GridGrown(r, 0, kGridSelectionReach);
    if (m_bFocused) {
      KIVDraw3dRect(dc, r, global.clrBtnShadow, global.clrBtnHilite);
    } else {
      dc.DrawFocusRect(r);
      dc.DrawFocusRect(GridGrown(r, -1, -1));
    }
  }
  // Painted last, so that buttons partly scrolled past the edge cannot cover the border.
  KIVDraw3dRect(dc, client, global.clrBtnShadow, global.clrBtnHilite);
}

// Answers the owner-draw request when the parent hands it back to the control, so the parent needs
// no drawing code. Other notifications, and requests without a drawing context, go to the base
// class.
bool CKIVButtonsGrid::OnChildNotify(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam,
                                    ui::LRESULT* result) {
  if (message == ui::msg::kDrawItem) {
    const auto* item = reinterpret_cast<const ui::DrawItemInfo*>(lParam);
    if (item != nullptr && item->dc != nullptr && item->controlType == ui::odt::kButton) {
      DrawGrid(*item);
      if (result != nullptr) *result = 1;
      return true;
    }
  }
  return ui::Button::OnChildNotify(message, wParam, lParam, result);
}

ui::LRESULT CKIVButtonsGrid::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kCreate: {
      // Whatever kind of button the template asked for, the grid draws
      // itself.
      ModifyStyle(ui::bs::kTypeMask, ui::bs::kOwnerDraw);
      return ui::Button::WindowProc(message, wParam, lParam);
    }
    case ui::msg::kGetDlgCode:
      // Asks a dialog to pass the arrow keys on to the grid, where OnKeyDown uses them, rather
      // than moving the focus with them.
      return ui::Button::WindowProc(message, wParam, lParam) | ui::dlgc::kWantArrows;
    case ui::msg::kLButtonDown:
    case ui::msg::kLButtonDblClk:
      // The button's own press would click it: the grid reports selections
      // only.
      OnLButtonDown(ui::LParamToPoint(lParam));
      return 0;
    // The press was kept from the base button, so its release is kept from it too.
    case ui::msg::kLButtonUp:
      return 0;
    case ui::msg::kVScroll:
      OnVScroll(ui::LowWord(wParam), int32_t(ui::HighWord(wParam)));
      return 0;
    case ui::msg::kKeyDown:
      if (OnKeyDown(uint32_t(wParam))) return 0;
      return ui::Button::WindowProc(message, wParam, lParam);
    case ui::msg::kSetFocus:
      m_bFocused = true;
      ui::Button::WindowProc(message, wParam, lParam);
      // Focus that arrives by keyboard needs a starting point, so the first button is selected if
      // none is. During a press OnLButtonDown makes the selection itself.
      if (m_pSelButton == nullptr && !m_Buttons.empty() && !m_bPressing)
        SelectButton(m_Buttons.front());
      else
        InvalidateSelection(m_pSelButton);
      return 0;
    case ui::msg::kKillFocus:
      m_bFocused = false;
      ui::Button::WindowProc(message, wParam, lParam);
      InvalidateSelection(m_pSelButton);
      return 0;
    case ui::msg::kEnable: {
      const ui::LRESULT r = ui::Button::WindowProc(message, wParam, lParam);
      Invalidate(nullptr, true);
      return r;
    }
    case ui::msg::kSysColorChange:
      if (m_pImages != nullptr) m_pImages->OnSysColorChange();
      Invalidate(nullptr, true);
      return 0;
    case ui::msg::kSize: {
      const ui::LRESULT r = ui::Button::WindowProc(message, wParam, lParam);
      // The base class handles the new size first; the rows are then wrapped anew and the scroll
      // offset is clamped.
      LayOutButtons();
      return r;
    }
    case ui::msg::kEraseBackground:
      // The owner-draw request paints every pixel.
      return 1;
    case ui::msg::kCtlColorEdit:
    case ui::msg::kCtlColorListBox:
    case ui::msg::kCtlColorButton:
    case ui::msg::kCtlColorStatic: {
      auto* dc = reinterpret_cast<gfx::DrawContext*>(wParam);
      auto* control = reinterpret_cast<ui::Window*>(lParam);
      if (dc != nullptr && control != nullptr) {
        // A control inside a button asks for its colours here; the button that owns it may supply
        // the brush. If it gives none, the base class answers.
        for (CKIVToolbarButton* button : m_Buttons) {
          if (!button->OwnsWindow(control)) continue;
          if (const gfx::Brush* brush = button->GetControlBrush(*dc, message))
            return reinterpret_cast<ui::LRESULT>(brush);
          break;
        }
      }
      return ui::Button::WindowProc(message, wParam, lParam);
    }
    default:
      return ui::Button::WindowProc(message, wParam, lParam);
  }
}
