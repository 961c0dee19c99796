// The framework's floating frame and the sizing bars' dock context.
#include "framework/kiv_mini_frame.h"

#include <algorithm>

#include "framework/kiv_frame_core.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_menu_button.h"
#include "framework/kiv_popup_menu.h"
#include "framework/kiv_sizing_bar.h"
#include "framework/kiv_toolbar.h"

namespace {
namespace kivmini {

// The dock site is cross-cast to its window side. A null bar, or a site that is not a window,
// gives null, and ToggleDocking then does nothing.
ui::Window* SiteWindowOf(const ui::ControlBar* bar) {
  return bar ? dynamic_cast<ui::Window*>(bar->GetDockSite()) : nullptr;
}

// Whether the rectangle still touches one of the desktop's screens: a frame
// resized wholly off them could not be reached again.
bool MeetsDesktop(const gfx::Rect& r) {
  for (const ui::ScreenArea& screen : ui::GetScreens()) {
    const gfx::Rect& s = screen.bounds;
    // Edges are half-open, so sharing a border is not touching: with a screen from 0 to 1920, a
    // frame whose left is 1919 passes and one at 1920 does not.
    if (r.left < s.right && s.left < r.right && r.top < s.bottom && s.top < r.bottom) return true;
  }
  return false;
}

// A range test, so it depends on the hit codes from kLeft to kBottomRight being consecutive.
bool IsSizingBorder(ui::LRESULT hit) {
  return hit >= ui::ht::kLeft && hit <= ui::ht::kBottomRight;
}

// A corner satisfies one horizontal and one vertical helper of these four, which is how Stretch
// comes to size both directions for it.
bool MovesLeft(ui::LRESULT hit) {
  return hit == ui::ht::kLeft || hit == ui::ht::kTopLeft || hit == ui::ht::kBottomLeft;
}
bool MovesRight(ui::LRESULT hit) {
  return hit == ui::ht::kRight || hit == ui::ht::kTopRight || hit == ui::ht::kBottomRight;
}
bool MovesTop(ui::LRESULT hit) {
  return hit == ui::ht::kTop || hit == ui::ht::kTopLeft || hit == ui::ht::kTopRight;
}
bool MovesBottom(ui::LRESULT hit) {
  return hit == ui::ht::kBottom || hit == ui::ht::kBottomLeft || hit == ui::ht::kBottomRight;
}

// The paused modes and the manual mode are left out, so in those the pointer's coming and going
// neither rolls nor unrolls the frame.
bool IsAutoRollMode(int mode) {
  return mode == kiv_roll::kAuto || mode == kiv_roll::kAutoNarrow;
}

bool HasFocusInside(const ui::Window* frame) {
  const ui::Window* focus = ui::Window::GetFocus();
  return focus != nullptr && (focus == frame || focus->IsChildOf(frame));
}

// Lays the frame out around its bar. A rolled frame is smaller than its
// borders and caption, so the first pass after unrolling measures them
// short; the second finds them right (and changes nothing otherwise).
void LayOut(ui::MiniDockFrameWindow* frame) {
  frame->RecalcLayout();
  frame->RecalcLayout();
}

// The non-client area is painted again on the next presentation; no size
// or position message follows, so this is safe inside those handlers.
void RedrawFrame(ui::Window* frame) {
  frame->RecalcFrame();
  frame->Invalidate(nullptr, false);
}

// Paints what waits to be painted in the window and its children.
void UpdateTree(ui::Window* window, int depth) {
  // Window trees are the program's own; the bound only keeps a cycle out.
  if (depth > 64 || !ui::IsWindow(window)) return;
  window->Update();
  for (ui::Window* child : window->Children())
    UpdateTree(child, depth + 1);
}

// The tear-off drag's own loop, while the bar holds the capture: the frame
// follows the pointer, keeping the grip under it. True when the left button
// was released; false on Escape, a right press, a quit (posted again for
// the outer loop), a lost capture or, off-screen, once the queued input ran
// out.
bool FollowTearOffDrag(ui::Window* frame, ui::ControlBar* bar, gfx::Point grip) {
  for (;;) {
    // Checked again on every round, because a message dispatched at the bottom of the loop may
    // destroy either window or move the capture elsewhere.
    if (!ui::IsWindow(bar) || !ui::IsWindow(frame) || ui::Window::GetCapture() != bar) return false;
    ui::Message m;
    // With nothing queued and a display present, the loop blocks in GetMessage instead of
    // spinning. A false result there is the quit message, which is posted again like the one
    // handled below.
    if (!ui::PeekMessage(&m, nullptr, true)) {
      if (!ui::HasDisplay()) return false;
      if (!ui::GetMessage(&m)) {
        ui::PostQuitMessage(int(m.wParam));
        return false;
      }
    }
    switch (m.message) {
      case ui::msg::kQuit:
        ui::PostQuitMessage(int(m.wParam));
        return false;
      case ui::msg::kKeyDown:
        if ((m.wParam & 0xFF) == ui::vk::kEscape) return false;
        break;
      case ui::msg::kRButtonDown:
        return false;
      case ui::msg::kMouseMove:
        // The input's own screen point: the bar moves under the pointer,
        // so its client coordinates no longer tell where that was.
        frame->SetWindowPos(nullptr, m.point.x - grip.x, m.point.y - grip.y, 0, 0,
                            ui::swp::kNoSize | ui::swp::kNoZOrder | ui::swp::kNoActivate);
        // Moves are consumed here and never dispatched, so the bar's own mouse handling does not
        // see them during the drag.
        continue;
      case ui::msg::kLButtonUp:
        return true;
      default:
        break;
    }
    ui::DispatchMessage(m);
  }
}

}  // namespace kivmini
}  // namespace

// ---------------------------------------------------------------------------
// The dock context of a sizing bar.

CKIVDockContext::CKIVDockContext(ui::ControlBar* bar) : m_pBar(bar) {}
CKIVDockContext::~CKIVDockContext() {
  // The hook's lambda holds this object's pointer, so it must not outlive the context. It is still
  // registered here if the context goes during a resize.
  if (m_nKeyHook != 0) ui::RemovePreTranslateHook(m_nKeyHook);
}

// A drag by the bar's own surface: the bar serves both as the bar to move and as the window
// dragged, whereas a drag by the floating frame's caption passes the frame as the window.
void CKIVDockContext::StartDrag(gfx::Point screen) {
  if (m_bResizing || !ui::IsWindow(m_pBar)) return;
  Start(m_pBar, m_pBar, screen);
}

// A floating bar goes back to its dock site. A docked one starts to float with its top left corner
// where it stands on the screen now.
void CKIVDockContext::ToggleDocking() {
  if (!ui::IsWindow(m_pBar)) return;
  ui::Window* frame = kivmini::SiteWindowOf(m_pBar);
  if (frame == nullptr) return;
  if (ui::FloatingFrameOf(m_pBar) != nullptr) {
    ui::ReDockControlBar(frame, m_pBar);
    return;
  }
  const gfx::Rect r = m_pBar->GetWindowRect();
  ui::FloatControlBar(frame, m_pBar, gfx::Point{r.left, r.top}, ui::cbrs::kAlignTop);
}

// Begins sizing a floating bar by one of its frame's borders. True means that the capture and the
// key hook are held until EndResize; every refusal comes before any state is changed, so a false
// needs no clean-up.
bool CKIVDockContext::StartResize(ui::LRESULT hitTest, gfx::Point screen) {
  if (m_bResizing || dragging() || !ui::IsWindow(m_pBar) || !kivmini::IsSizingBorder(hitTest))
    return false;
  ui::Window* capture = ui::Window::GetCapture();
  if (capture != nullptr && capture != m_pBar) return false;
  ui::MiniDockFrameWindow* mini = ui::FloatingFrameOf(m_pBar);
  if (mini == nullptr) return false;
  m_nHitTest = hitTest;
  m_ptStart = screen;
  m_rectFrameStart = mini->GetWindowRect();
  m_rectBar = m_pBar->GetWindowRect();
  // What the frame adds around the bar, taken as constant for the whole resize. A frame of 210 by
  // 230 around a bar of 200 by 200 gives 10 and 30.
  m_sizeFrameBorders = {m_rectFrameStart.Width() - m_rectBar.Width(),
                        m_rectFrameStart.Height() - m_rectBar.Height()};
  // Set before the capture is taken and before the first Stretch, since both HandleResizeMessage
  // and Stretch ignore calls while it is false.
  m_bResizing = true;
  // Keys go to the focus, not to the capture: Escape is caught on its way.
  m_nKeyHook = ui::AddPreTranslateHook([this](ui::Message& message) {
    if (message.message != ui::msg::kKeyDown && message.message != ui::msg::kKeyUp) return false;
    return HandleResizeMessage(m_pBar, message.message, message.wParam, message.lParam);
  });
  m_pBar->SetCapture();
  Stretch(screen);
  return true;
}

// Takes the messages of a running resize, the keys coming in through the hook. True means the
// message is used up. Outside a resize nothing is taken.
bool CKIVDockContext::HandleResizeMessage(ui::Window* window, uint32_t message, ui::WPARAM wParam,
                                          ui::LPARAM lParam) {
  if (!m_bResizing || window == nullptr) return false;
  switch (message) {
    case ui::msg::kMouseMove:
      // Client coordinates shift with the bar when the left or top edge is dragged, so the point
      // is turned into screen coordinates, which compare with m_ptStart.
      Stretch(window->ClientToScreen(ui::LParamToPoint(lParam)));
      return true;
    case ui::msg::kLButtonUp:
      Stretch(window->ClientToScreen(ui::LParamToPoint(lParam)));
      EndResize(true);
      return true;
    case ui::msg::kRButtonDown:
      EndResize(false);
      return true;
    case ui::msg::kKeyDown:
    case ui::msg::kKeyUp:
      if (message == ui::msg::kKeyDown && wParam == ui::vk::kEscape) EndResize(false);
      // No key means anything else while the frame is being sized.
      return true;
    case ui::msg::kCaptureChanged:
      // The window still learns that it lost the capture.
      EndResize(false);
      return false;
    default:
      return false;
  }
}

// Turns the pointer's distance from the start into a wished length, lets the bar answer with the
// size it accepts, and builds the frame around that answer. The bar's answer, not the pointer,
// decides the final size.
void CKIVDockContext::Stretch(gfx::Point screen) {
  if (!m_bResizing || !ui::IsWindow(m_pBar)) return;
  ui::MiniDockFrameWindow* mini = ui::FloatingFrameOf(m_pBar);
  if (mini == nullptr) return;
  // Measured from the start, not step by step: an edge held back by the
  // bar's minimum meets the pointer again where it left it.
  const int startWidth = m_rectFrameStart.Width() - m_sizeFrameBorders.cx;
  // The bar's length at the start. With a starting width of 200, pulling the right edge by dx = 50
  // asks for 250, and so does pulling the left edge by dx = -50, since that side subtracts.
  const int startHeight = m_rectFrameStart.Height() - m_sizeFrameBorders.cy;
  const int dx = screen.x - m_ptStart.x, dy = screen.y - m_ptStart.y;
  gfx::Size size{m_rectBar.Width(), m_rectBar.Height()};
  if (kivmini::MovesLeft(m_nHitTest))
    size = m_pBar->CalcDynamicLayout(startWidth - dx, ui::lm::kHorz);
  else if (kivmini::MovesRight(m_nHitTest))
    size = m_pBar->CalcDynamicLayout(startWidth + dx, ui::lm::kHorz);
  // For a corner this pass follows the horizontal one and its answer replaces the earlier size
  // whole, so the width used below is the one the bar reports after both calls.
  if (kivmini::MovesTop(m_nHitTest))
    size = m_pBar->CalcDynamicLayout(startHeight - dy, ui::lm::kHorz | ui::lm::kLengthY);
  else if (kivmini::MovesBottom(m_nHitTest))
    size = m_pBar->CalcDynamicLayout(startHeight + dy, ui::lm::kHorz | ui::lm::kLengthY);

  // The corner across from the one dragged stays where it was.
  const int width = size.cx + m_sizeFrameBorders.cx;
  const int height = size.cy + m_sizeFrameBorders.cy;
  const gfx::Rect& from = m_rectFrameStart;
  gfx::Rect frame;
  switch (m_nHitTest) {
    case ui::ht::kLeft:
    case ui::ht::kTop:
    case ui::ht::kTopLeft:
      // Example: a frame from 100 to 310 pulled left by 50 gets width 260, so its left is 310 -
      // 260 = 50. If the bar stops shrinking at a frame width of 130, the left edge stops at 180
      // and the right stays at 310.
      frame = {from.right - width, from.bottom - height, from.right, from.bottom};
      break;
    case ui::ht::kTopRight:
      frame = {from.left, from.bottom - height, from.left + width, from.bottom};
      break;
    case ui::ht::kBottomLeft:
      frame = {from.right - width, from.top, from.right, from.top + height};
      break;
    default:
      frame = {from.left, from.top, from.left + width, from.top + height};
      break;
  }
  // A rectangle off all screens is not applied; the frame stays at the last place that was.
  if (!kivmini::MeetsDesktop(frame)) return;
  const gfx::Rect before = mini->GetWindowRect();
  // The corner is the frame's, not the bar's; the width and height are the bar's accepted size,
  // which the next Stretch starts from.
  m_rectBar = {frame.left, frame.top, frame.right - m_sizeFrameBorders.cx,
               frame.bottom - m_sizeFrameBorders.cy};
  // The frame follows the pointer; cancelling puts the old size back.
  if (before.left != frame.left || before.top != frame.top || before.Width() != width ||
      before.Height() != height)
    mini->SetWindowPos(nullptr, frame.left, frame.top, width, height,
                       ui::swp::kNoZOrder | ui::swp::kNoActivate);
  // Done even when the frame kept its rectangle, so that the bar is laid out after its size was
  // asked for.
  mini->RecalcLayout();
}

// Ends the resize from any cause: the state, the hook and the capture are given up first, then the
// size is kept or put back. A second call returns at once.
void CKIVDockContext::EndResize(bool keep) {
  if (!m_bResizing) return;
  // Cleared first: giving up the capture comes back here as a lost capture.
  m_bResizing = false;
  if (m_nKeyHook != 0) ui::RemovePreTranslateHook(m_nKeyHook);
  m_nKeyHook = 0;
  if (ui::IsWindow(m_pBar) && ui::Window::GetCapture() == m_pBar) ui::Window::ReleaseCapture();
  // Asked again because giving up the capture sends messages, whose handlers may have destroyed
  // the bar.
  if (!ui::IsWindow(m_pBar)) return;
  ui::MiniDockFrameWindow* mini = ui::FloatingFrameOf(m_pBar);
  if (!keep) {
    // Cancelling replays both passes with the starting lengths, so the bar has its old size again
    // before the frame takes back its old rectangle.
    m_pBar->CalcDynamicLayout(m_rectFrameStart.Width() - m_sizeFrameBorders.cx, ui::lm::kHorz);
    m_pBar->CalcDynamicLayout(m_rectFrameStart.Height() - m_sizeFrameBorders.cy,
                              ui::lm::kHorz | ui::lm::kLengthY);
    if (mini != nullptr)
      mini->SetWindowPos(nullptr, m_rectFrameStart.left, m_rectFrameStart.top,
                         m_rectFrameStart.Width(), m_rectFrameStart.Height(),
                         ui::swp::kNoZOrder | ui::swp::kNoActivate);
  }
  if (mini != nullptr) mini->RecalcLayout();
}

// ---------------------------------------------------------------------------
// The floating frame.

CKIVMiniDockFrameWnd::CKIVMiniDockFrameWnd() = default;
CKIVMiniDockFrameWnd::~CKIVMiniDockFrameWnd() = default;

// The class is registered on the first call and the same pointer is returned from then on.
const ui::RuntimeClass* CKIVMiniDockFrameWnd::Class() {
  static const ui::RuntimeClass* cls =
      ui::RegisterRuntimeClass("CKIVMiniDockFrameWnd", nullptr, 1, {});
  return cls;
}

bool CKIVMiniDockFrameWnd::CreateFor(ui::Window* frame, uint32_t align) {
  if (!ui::MiniDockFrameWindow::CreateFor(frame, align)) return false;
  // Sizable from the corners as well as the sides.
  ModifyStyle(ui::mfs::k4ThickFrame, ui::mfs::kThickFrame | ui::ws::kThickFrame);
  ModifyExStyle(0, ui::wsx::kToolWindow);
  // A changed border style takes effect once the frame is recalculated, which kFrameChanged asks
  // for. The zero position and size are ignored under kNoMove and kNoSize.
  SetWindowPos(nullptr, 0, 0, 0, 0,
               ui::swp::kNoMove | ui::swp::kNoSize | ui::swp::kNoZOrder | ui::swp::kNoActivate |
                   ui::swp::kFrameChanged);
  return true;
}

// Null when the frame has no bar or one of another kind. The callers take that to mean no rolling
// and no framework resizing.
CKIVSizingControlBar* CKIVMiniDockFrameWnd::GetSizingBar() const {
  return dynamic_cast<CKIVSizingControlBar*>(bar());
}

// Lets the user drag this frame straight out of a popup menu, in a modal loop. True if the button
// was released, and the popup is then closed. Otherwise the popup is shown again and, unless
// keepBarOnCancel is set, the bar is destroyed and deleted, so the caller must not use it after a
// false.
bool CKIVMiniDockFrameWnd::StartTearOffDrag(CKIVPopupMenu* popup, bool keepBarOnCancel) {
  ui::ControlBar* held = bar();
  if (popup == nullptr || !ui::IsWindow(popup) || held == nullptr) return false;
  // Looked up while the popup surely exists: it is closed before the focus is handed back to the
  // served frame.
  ui::Window* served = KIVServedFrame(popup);
  if (served == nullptr) served = KIVServedFrame(this);

  // The menu gives way to the bar; its title on the bar it hangs from no
  // longer shows it open.
  popup->Show(ui::sw::kHide);
  if (CKIVToolBar* parentBar = popup->GetParentToolBar()) {
    if (const CKIVToolbarMenuButton* button = popup->GetParentButton()) {
      const gfx::Rect r = button->m_rect;
      const gfx::Rect around{r.left - 4, r.top - 4, r.right + 4, r.bottom + 4};
      parentBar->Invalidate(&around);
    }
    parentBar->Update();
  }

  // Dragged, the bar floats wherever it goes: no dock bar takes it.
  const uint32_t dockStyle = held->dockStyle();
  // The saved style is put back after the loop, whatever its outcome, or the bar could not dock
  // again.
  held->EnableDocking(0);
  // Pending painting is done before the loop starts, so what the hidden menu uncovered is drawn
  // before the frame begins to move.
  for (ui::Window* top : ui::Window::TopLevelWindows())
    kivmini::UpdateTree(top, 0);

  bool accepted = false;
  ui::Window* capture = ui::Window::GetCapture();
  // If another window has the capture there is no drag at all, and the call takes the path of a
  // cancelled one.
  if (capture == nullptr || capture == held) {
    held->SetCapture();
    // The pointer takes the frame by the middle of its caption.
    const gfx::Rect start = GetWindowRect();
    // A frame 200 wide gives the grip (100, 5); with the pointer at (500, 300) the loop then puts
    // the frame at (400, 295). The pointer is moved onto the grip first, so the first move causes
    // no jump.
    const gfx::Point grip{start.Width() / 2, 5};
    ui::SetCursorPos(start.left + grip.x, start.top + grip.y);
    accepted = kivmini::FollowTearOffDrag(this, held, grip);
  }
  // The loop dispatched messages, so the bar, the popup and the served frame are each tested
  // before they are used again.
  if (ui::IsWindow(held)) {
    if (ui::Window::GetCapture() == held) ui::Window::ReleaseCapture();
    held->EnableDocking(dockStyle);
  }

  if (ui::IsWindow(popup)) {
    if (accepted) {
      popup->Send(ui::msg::kClose);
      if (served != nullptr && ui::IsWindow(served)) served->SetFocus();
    } else {
      popup->Show(ui::sw::kShowNoActivate);
    }
  }
  if (accepted) return true;
  // The framework's core is told while the pointer is still valid; destroying the window and
  // deleting the object come after.
  if (!keepBarOnCancel && ui::IsWindow(held)) {
    if (KIVFrameworkFrame* framework = KIVFrameworkFrameOf(served))
      framework->core().RemoveTearOffBar(held);
    held->Destroy();
    delete held;
    // Emptied, the frame leaves the screen now rather than on the next
    // idle pass.
    if (ui::IsWindow(this)) DestroyWhenEmpty();
  }
  return false;
}

// Copies the sizing bar's roll mode and state to the frame and works out where the roll button
// stands. The fields are cleared first, so a frame without a rolling bar has an empty button
// rectangle.
void CKIVMiniDockFrameWnd::TakeRollState() {
  m_nRollMode = kiv_roll::kNone;
  m_bRolled = false;
  m_rectRollButton = {};
  CKIVSizingControlBar* sizing = GetSizingBar();
  if (sizing != nullptr && sizing->m_nRollMode != kiv_roll::kNone) {
    m_nRollMode = sizing->m_nRollMode;
    m_bRolled = sizing->m_bRolled;
    const bool thick = (style() & ui::ws::kThickFrame) != 0;
    const int cxFrame = ui::GetSystemMetric(thick ? ui::sm::kCxFrame : ui::sm::kCxDlgFrame);
    const int cyFrame = ui::GetSystemMetric(thick ? ui::sm::kCyFrame : ui::sm::kCyDlgFrame);
    const int cxButton = ui::GetSystemMetric(ui::sm::kCxSmSize);
    const int cyButton = ui::GetSystemMetric(ui::sm::kCySmSize);
    const gfx::Rect window = GetWindowRect();
    // Relative to the window's corner, not the screen. For a width of 200, borders of 4 and
    // buttons of 20, right is 196 and the button spans 156 to 174 across and 6 to 22 down.
    const int right = window.Width() - cxFrame;
    const int top = cyFrame;
    // Left of the caption's close button.
    m_rectRollButton = {right - 2 * cxButton, top + 2, right - cxButton - 2, top + cyButton - 2};
  }
  kivmini::RedrawFrame(this);
}

// For the automatic modes a click switches between active and paused: pausing opens the frame,
// resuming leaves it as it is until the timer rolls it. In manual mode the click rolls or unrolls
// at once.
void CKIVMiniDockFrameWnd::OnRollButton() {
  CKIVSizingControlBar* sizing = GetSizingBar();
  if (sizing == nullptr) return;
  switch (sizing->m_nRollMode) {
    case kiv_roll::kAuto:
      sizing->m_nRollMode = kiv_roll::kAutoPaused;
      sizing->m_bRolled = false;
      break;
    case kiv_roll::kAutoNarrow:
      sizing->m_nRollMode = kiv_roll::kAutoNarrowPaused;
      sizing->m_bRolled = false;
      break;
    case kiv_roll::kAutoPaused:
      sizing->m_nRollMode = kiv_roll::kAuto;
      break;
    case kiv_roll::kAutoNarrowPaused:
      sizing->m_nRollMode = kiv_roll::kAutoNarrow;
      break;
    case kiv_roll::kManual:
      sizing->m_bRolled = !sizing->m_bRolled;
      break;
    default:
      return;
  }
  m_nRollMode = sizing->m_nRollMode;
  m_bRolled = sizing->m_bRolled;
  // The button's place depends on the window's width, so TakeRollState follows the layout.
  kivmini::LayOut(this);
  TakeRollState();
}

// Rolls an automatic frame up some ticks after the pointer has left it. Any sign of use, such as
// the pointer over it, the focus inside, the bar's capture or an open popup menu, starts the count
// afresh.
void CKIVMiniDockFrameWnd::OnRollTimer() {
  CKIVSizingControlBar* sizing = GetSizingBar();
  if (sizing == nullptr) return;
  const bool popupOpen = CKIVPopupMenu::GetActiveMenu() != nullptr;
  ui::Window* under = ui::Window::FromPoint(ui::GetCursorPos());
  if (under != nullptr && (under == this || under->IsChildOf(this))) {
    m_nLeaveCountdown = kLeaveTicks;
    if (!popupOpen && IsEnabled() && ui::Window::GetFocus() != nullptr) BringToTop();
    return;
  }
  if (!kivmini::HasFocusInside(this) && ui::Window::GetCapture() != sizing && !popupOpen) {
    // The count is tested before it is lowered: from 3, three ticks bring it to 0 and the fourth
    // rolls the frame.
    if (kivmini::IsAutoRollMode(sizing->m_nRollMode) && m_nLeaveCountdown <= 0 &&
        !sizing->m_bRolled) {
      // The bar's flag is set before the layout, because kWindowPosChanging reads it to shrink the
      // frame. The timer stops here and is started again when the pointer next moves over the
      // border or caption.
      sizing->m_bRolled = true;
      m_bRolled = true;
      KillTimer(uintptr_t(sizing->id()));
      RecalcLayout();
    }
    --m_nLeaveCountdown;
    return;
  }
  m_nLeaveCountdown = kLeaveTicks;
}

ui::LRESULT CKIVMiniDockFrameWnd::WindowProc(uint32_t message, ui::WPARAM wParam,
                                             ui::LPARAM lParam) {
  using Base = ui::MiniDockFrameWindow;
  switch (message) {
    case ui::msg::kNcLButtonDown: {
      const gfx::Point screen = ui::LParamToPoint(lParam);
      const ui::LRESULT hit = ui::LRESULT(wParam);
      const gfx::Rect window = GetWindowRect();
      const gfx::Point local{screen.x - window.left, screen.y - window.top};
      // Tested before the hit code, since the button lies within the caption and a click on it
      // would otherwise start a drag.
      if (m_nRollMode != kiv_roll::kNone && m_rectRollButton.Contains(local)) {
        OnRollButton();
        return 0;
      }
      ui::Window* owner = GetOwner();
      if (hit == ui::ht::kCaption) {
        if (owner != nullptr) owner->GetTopLevel()->SetActive();
        BringToTop();
        // Several bars in one frame move one by one, not by the frame.
        if (!(dockBar()->GetBarStyle() & ui::cbrs::kFloatMulti) && bar() != nullptr)
          dockContext().Start(bar(), this, screen);
        return 0;
      }
      if (kivmini::IsSizingBorder(hit)) {
        if (owner != nullptr) owner->GetTopLevel()->SetActive();
        if (CKIVSizingControlBar* sizing = GetSizingBar()) {
          // The message is used up even if StartResize refuses, so the base class never starts its
          // own sizing of a frame with a sizing bar.
          if (CKIVDockContext* context = sizing->GetFrameworkDockContext())
            context->StartResize(hit, screen);
          return 0;
        }
      }
      break;
    }
    case ui::msg::kNcRButtonDown: {
      ui::Window* owner = GetOwner();
      if (!CKIVToolBar::IsCustomizeMode() && owner != nullptr &&
          dynamic_cast<ui::ControlBarSite*>(owner) != nullptr) {
        // The pointer is cast to ui::Window first, so the receiver can turn the number back into a
        // ui::Window pointer whatever the frame's other bases are.
        owner->Send(KIVToolbarMessageIds().popupMenu,
                    reinterpret_cast<ui::WPARAM>(static_cast<ui::Window*>(this)), lParam);
        return 0;
      }
      break;
    }
    case ui::msg::kNcPaint: {
      // The base class paints first; the roll button is drawn over its caption.
      const ui::LRESULT result = Base::WindowProc(message, wParam, lParam);
      auto* dc = reinterpret_cast<gfx::DrawContext*>(wParam);
      if (dc == nullptr || m_nRollMode == kiv_roll::kNone || m_rectRollButton.IsEmpty())
        return result;
      gfx::DrawButtonFrame(*dc, m_rectRollButton, gfx::ButtonLook::kRaised,
                           ui::SystemButtonColors());
      // Image 19 stands for active automatic rolling. The manual and paused modes share the other
      // two: 0 while rolled and 16 while open.
      const int image = kivmini::IsAutoRollMode(m_nRollMode) ? 19 : (m_bRolled ? 0 : 16);
      const gfx::Size imageSize = CKIVMenuImages::ImageSize();
      const gfx::Point at{m_rectRollButton.left + (m_rectRollButton.Width() - imageSize.cx) / 2,
                          m_rectRollButton.top + (m_rectRollButton.Height() - imageSize.cy) / 2};
      CKIVMenuImages::Draw(*dc, image, at);
      return result;
    }
    case ui::msg::kNcActivate: {
      const ui::LRESULT result = Base::WindowProc(message, wParam, lParam);
      if (ui::IsWindow(this)) kivmini::RedrawFrame(this);
      return result;
    }
    case ui::msg::kSize: {
      const ui::LRESULT result = Base::WindowProc(message, wParam, lParam);
      // The roll button hangs from the right edge, so each new size moves it.
      TakeRollState();
      return result;
    }
    case ui::msg::kWindowPosChanging: {
      const ui::LRESULT result = Base::WindowProc(message, wParam, lParam);
      auto* pos = reinterpret_cast<ui::WindowPos*>(lParam);
      CKIVSizingControlBar* sizing = GetSizingBar();
      if (pos == nullptr || sizing == nullptr || sizing->m_nRollMode == kiv_roll::kNone)
        return result;
      m_nRollMode = sizing->m_nRollMode;
      m_bRolled = sizing->m_bRolled;
      if (!m_bRolled || (pos->flags & ui::swp::kNoSize)) return result;
      // The base class has run already, so the rolled height has the last word. A caption of 20
      // and a border of 4 give 20 + 8 - 1 = 27. The width is replaced in the narrow mode alone.
      pos->cy =
          ui::GetSystemMetric(ui::sm::kCySmCaption) + 2 * ui::GetSystemMetric(ui::sm::kCyFrame) - 1;
      if (m_nRollMode == kiv_roll::kAutoNarrow) {
        if (m_rectRolledWidth.left == -1) {
          // Measured once: the title and room for the caption's buttons.
          const int title = GetWindowDC()->GetTextExtent(sizing->GetText()).cx;
          // Setting left to 0 also marks the width as measured. A title of 80, buttons of 20 and a
          // border of 4 give 80 + 60 + 8 + 4 = 152.
          m_rectRolledWidth.left = 0;
          m_rectRolledWidth.right = title + 3 * ui::GetSystemMetric(ui::sm::kCxSmSize) +
                                    2 * ui::GetSystemMetric(ui::sm::kCxFrame) + 4;
        }
        pos->cx = m_rectRolledWidth.Width();
      }
      return result;
    }
    case ui::msg::kNcMouseMove: {
      const ui::LRESULT result = Base::WindowProc(message, wParam, lParam);
      CKIVSizingControlBar* sizing = GetSizingBar();
      if (sizing == nullptr || !kivmini::IsAutoRollMode(sizing->m_nRollMode)) return result;
      ui::Window* owner = GetOwner();
      // The frame does not open under the pointer while the main window is disabled, as it is
      // during a modal dialog, while a popup menu is open or while no window has the focus.
      const bool mainEnabled = owner == nullptr || owner->GetTopLevel()->IsEnabled();
      if (!mainEnabled || CKIVPopupMenu::GetActiveMenu() != nullptr ||
          ui::Window::GetFocus() == nullptr)
        return result;
      sizing->m_bRolled = false;
      m_bRolled = false;
      BringToTop();
      kivmini::LayOut(this);
      // From here on the timer watches for the pointer to leave. Its number is the bar's id, by
      // which the kTimer case knows it.
      SetTimer(uintptr_t(sizing->id()), kRollTimerPeriod);
      m_nLeaveCountdown = kLeaveTicks;
      return result;
    }
    case ui::msg::kTimer: {
      CKIVSizingControlBar* sizing = GetSizingBar();
      if (sizing != nullptr && wParam == ui::WPARAM(sizing->id())) {
        OnRollTimer();
        return 0;
      }
      break;
    }
    case ui::msg::kClose: {
      CKIVSizingControlBar* sizing = GetSizingBar();
      // A bar that refuses to be hidden keeps its frame open: the close is dropped before the base
      // class sees it.
      if (sizing != nullptr && !sizing->CanHide()) return 0;
      break;
    }
    case ui::msg::kWindowPosChanged: {
      const ui::LRESULT result = Base::WindowProc(message, wParam, lParam);
      const auto* pos = reinterpret_cast<const ui::WindowPos*>(lParam);
      if (pos == nullptr || (pos->flags & ui::swp::kNoMove) || m_bInPosChanged ||
          !ui::IsWindow(this) || GetSizingBar() == nullptr)
        return result;
      // The correction below calls SetWindowPos, which brings this same message again; the flag
      // stops that inner pass from correcting once more.
      m_bInPosChanged = true;
      // The caption must stay where the mouse can reach it.
      const gfx::Rect r = GetWindowRect();
      const gfx::Rect work = ui::GetWorkAreaNearest(gfx::Point{r.left, r.top});
      const int caption = ui::GetSystemMetric(ui::sm::kCySmCaption);
      // With a work area from 0 to 1040 and a caption of 20, a top of -15 becomes 0 and one of
      // 1030 becomes 1020. In a work area lower than the caption, the upper edge wins.
      int top = r.top;
      if (top < work.top)
        top = work.top;
      else if (top + caption > work.bottom)
        top = std::max(work.top, work.bottom - caption);
      if (top != r.top)
        SetWindowPos(nullptr, r.left, top, 0, 0,
                     ui::swp::kNoSize | ui::swp::kNoZOrder | ui::swp::kNoActivate);
      m_bInPosChanged = false;
      return result;
    }
    default:
      break;
  }
  return Base::WindowProc(message, wParam, lParam);
}
