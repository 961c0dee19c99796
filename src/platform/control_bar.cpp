/*
 * Lays out bars around a frame's client area by passing one shrinking rectangle from child to
 * child. RepositionBars sends the record, OnSizeParent cuts off a strip sized by
 * CalcDynamicLayout, and the collected moves are applied together at the end. A bar and its site
 * point at each other without owning each other, so SetDockSite, the destroy message and both
 * destructors keep the two ends in step. Style changes and delayed shows are only noted at first;
 * RecalcLayoutIfDelayed carries them out. ControlHostBar adds the size and place of one inner
 * control, and ToolBar supplies a toolbar as that control.
 */
#include "platform/control_bar.h"

#include <algorithm>

#include "platform/controls_bars.h"
#include "platform/controls_basic_internal.h"

namespace ui {

const char* const kControlBarClass = "SxControlBar";

namespace {

constexpr int32_t kStretchLength = 32767;
// The room a docked bar's gripper takes at its start.
constexpr int32_t kGripperSpace = 8;

void EnsureControlBarClass() {
  if (FindWindowClass(kControlBarClass)) return;
  WindowClass cls;
  cls.name = kControlBarClass;
  cls.style = cs::kDoubleClicks;
  cls.backgroundColor = color::kButtonFace + 1;
  cls.cursor = LoadStandardCursor(cursor_id::kArrow);
  RegisterWindowClass(cls);
}

// A rectangle less the border lines and the borders inside them.
Rect InsideBorders(Rect r, const Rect& lines, const Rect& borders) {
  // Lines and borders simply add up, and nothing stops the result from turning inside out.
  // CalcFixedLayout relies on that, so do not clamp here.
  r.left += lines.left + borders.left;
  r.top += lines.top + borders.top;
  r.right -= lines.right + borders.right;
  r.bottom -= lines.bottom + borders.bottom;
  return r;
}

// ControlBarSite is not itself a Window, so this is a cast across the hierarchy: a window counts
// as a site only if its class derives from both. The search starts with the given window, and the
// nearest site wins.
ControlBarSite* FindSite(Window* from) {
  for (Window* w = from; w; w = w->GetParent())
    if (auto* site = dynamic_cast<ControlBarSite*>(w)) return site;
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// The layout.

void RepositionBars(Window* parent, uint32_t first, uint32_t last, uint32_t leftOver, uint32_t mode,
                    Rect* rectParam) {
  if (!IsWindow(parent)) return;
  BarLayout layout;
  layout.query = (mode & repos::kQuery) != 0;
  layout.rect = parent->GetClientRect();
  DeferredPositions moves;
  // In query mode the pointer stays null, and OnSizeParent then stops after cutting its strip.
  if (!layout.query) layout.moves = &moves;

  Window* rest = nullptr;
  // Oldest first (the bottom of the Z order): the first bar made is the
  // outermost on its side.
  std::vector<Window*> children = parent->Children();
  std::reverse(children.begin(), children.end());
  // A bar's size handler may destroy windows: each is looked at alive.
  for (Window* child : children) {
    if (!IsWindow(parent)) return;
    if (!IsWindow(child) || child->GetParent() != parent) continue;
    // A negative id wraps to a very large number (-1 becomes 4294967295), so it falls outside an
    // ordinary id range.
    const uint32_t id = uint32_t(child->id());
    // Tested before the range, so the left-over window never takes a strip even if its id lies
    // between first and last.
    if (id == leftOver) {
      rest = child;
      continue;
    }
    // The record lives on this function's stack and each bar must see what the one before it left,
    // so the message has to be sent, never posted.
    if (id >= first && id <= last)
      child->Send(msg::kSizeParent, 0, reinterpret_cast<LPARAM>(&layout));
  }

  // Query wins over kExtra: the borders in rectParam are not read, only overwritten with what
  // remains.
  if (layout.query) {
    if (rectParam) *rectParam = layout.rect;
    return;
  }
  Rect r = layout.rect;
  // With 0,26,400,300 remaining and borders of 2 on each side, the left-over window gets
  // 2,28,398,298.
  if ((mode & repos::kExtra) && rectParam) {
    r.left += rectParam->left;
    r.top += rectParam->top;
    r.right -= rectParam->right;
    r.bottom -= rectParam->bottom;
  }
  // Checked again because bars handled after it was found may have destroyed it or given it
  // another parent.
  if (rest && IsWindow(rest) && rest->GetParent() == parent) {
    moves.Add(rest, nullptr, r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()),
              swp::kNoZOrder | swp::kNoActivate);
  }
  moves.Apply();
}

// ---------------------------------------------------------------------------
// The site.

ControlBarSite::~ControlBarSite() {
  // Works on a copy because SetDockSite(nullptr) calls RemoveControlBar, which erases from bars_
  // during the loop. A bar that names another site keeps it.
  for (ControlBar* bar : std::vector<ControlBar*>(bars_))
    if (bar->GetDockSite() == this) bar->SetDockSite(nullptr);
}

// Changes the list only. SetDockSite is the call that sets the bar's own pointer as well, so use
// that to move a bar.
void ControlBarSite::AddControlBar(ControlBar* bar) {
  if (!bar || std::find(bars_.begin(), bars_.end(), bar) != bars_.end()) return;
  bars_.push_back(bar);
}

void ControlBarSite::RemoveControlBar(ControlBar* bar) {
  bars_.erase(std::remove(bars_.begin(), bars_.end(), bar), bars_.end());
}

// Bars without a live window are passed over; among equal ids the one added first is returned.
ControlBar* ControlBarSite::GetControlBar(int id) const {
  for (ControlBar* bar : bars_)
    if (IsWindow(bar) && bar->id() == id) return bar;
  return nullptr;
}

void ControlBarSite::ShowControlBar(ControlBar* bar, bool show, bool delay) {
  if (!IsWindow(bar)) return;
  if (delay) {
    bar->DelayShow(show);
    DelayRecalcLayout();
    return;
  }
  // Shown or hidden before the layout, since the layout goes by the window's visible bit when no
  // delayed change is pending.
  bar->Show(show ? sw::kShowNA : sw::kHide);
  RecalcLayout();
}

void ControlBarSite::DelayRecalcLayout(bool notify) {
  // Requests merge until the layout runs: false then true gives true, and true then false stays
  // true. The first request after a layout starts afresh and ignores the old value.
  layoutNotify_ = layoutPending_ ? (layoutNotify_ || notify) : notify;
  layoutPending_ = true;
}

bool ControlBarSite::RecalcLayoutIfDelayed() {
  if (!layoutPending_) return false;
  // Cleared before the work starts, so a layout asked for while this one runs stays pending for
  // the next call.
  layoutPending_ = false;
  // The delayed shows come before the layout so that it sees the final states. The copy keeps the
  // loop valid if showing a bar changes the list.
  for (ControlBar* bar : std::vector<ControlBar*>(bars_))
    if (IsWindow(bar)) bar->ApplyDelayedShow();
  RecalcLayout(layoutNotify_);
  return true;
}

// ---------------------------------------------------------------------------
// The bar.

ControlBar::ControlBar() = default;

ControlBar::~ControlBar() {
  // The destroy message normally does this already; here it covers a bar that has a site but no
  // window.
  if (site_) site_->RemoveControlBar(this);
  site_ = nullptr;
}

bool ControlBar::CreateBar(Window* parent, uint32_t windowStyle, uint32_t barStyle, int id,
                           const std::string& text) {
  EnsureControlBarClass();
  // Set before the window exists, so messages sent during creation already see the style. The mask
  // drops bits outside kAll, kFloatMulti among them.
  barStyle_ = barStyle & cbrs::kAll;
  // The bar starts with an empty rectangle; a later layout gives it its size and place.
  if (!Create(kControlBarClass, text, (windowStyle & ~ws::kPopup) | ws::kChild, 0, Rect{}, parent,
              id))
    return false;
  // Joined only after creation succeeded, so a failed bar never enters a site's list.
  SetDockSite(FindSite(parent));
  return true;
}

void ControlBar::SetBarStyle(uint32_t style) {
  const uint32_t old = barStyle_;
  barStyle_ = style & cbrs::kAll;
  // The comparison is made after masking, so a change in dropped bits alone causes neither a
  // repaint nor a layout.
  if (old != barStyle_ && created()) {
    Invalidate(nullptr, true);
    if (site_) site_->DelayRecalcLayout();
  }
}

bool ControlBar::IsHorizontal() const {
  // A floating bar is horizontal unless it carries a left or right alignment bit. A docked bar
  // needs a top or bottom bit, so one with no alignment counts as vertical.
  if ((barStyle_ & cbrs::kFloating) && !(barStyle_ & cbrs::kOrientVert)) return true;
  return (barStyle_ & cbrs::kOrientHorz) != 0;
}

void ControlBar::SetBorders(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  borders_ = Rect{left, top, right, bottom};
}

Rect ControlBar::BorderLineInsets() const {
  const int32_t w = (barStyle_ & cbrs::kBorder3D) ? 2 : 1;
  Rect in{};
  // A floating bar's frame draws its border; the lines are for docked bars.
  if (barStyle_ & cbrs::kFloating) return in;
  if (barStyle_ & cbrs::kBorderLeft) in.left = w;
  if (barStyle_ & cbrs::kBorderTop) in.top = w;
  if (barStyle_ & cbrs::kBorderRight) in.right = w;
  if (barStyle_ & cbrs::kBorderBottom) in.bottom = w;
  return in;
}

// For a 100 by 30 bar with kTop, borders of 2 and no 3D lines, the inside is 2,2,98,27: the extra
// pixel at the bottom is the border line. A gripper moves the left edge on to 10.
void ControlBar::CalcInsideRect(Rect* rect, bool horizontal) const {
  if (!rect) return;
  *rect = InsideBorders(*rect, BorderLineInsets(), borders_);
  if (HasGripper()) {
    if (horizontal)
      rect->left += kGripperSpace;
    else
      rect->top += kGripperSpace;
  }
}

bool ControlBar::HasGripper() const {
  return (barStyle_ & cbrs::kGripper) && !(barStyle_ & cbrs::kFloating);
}

Rect ControlBar::GripperRect() const {
  if (!HasGripper() || !created()) return Rect{};
  // Uses InsideBorders rather than CalcInsideRect, which would already have stepped past the
  // gripper. Of the 8 pixels reserved, the ridge takes 3 after a gap of 2, leaving 3 before the
  // contents.
  Rect r = InsideBorders(GetClientRect(), BorderLineInsets(), borders_);
  if (IsHorizontal()) {
    r.left += 2;
    r.right = r.left + 3;
    r.top += 1;
    r.bottom -= 1;
  } else {
    r.top += 2;
    r.bottom = r.top + 3;
    r.left += 1;
    r.right -= 1;
  }
  return r;
}

Size ControlBar::CalcFixedLayout(bool stretch, bool horizontal) {
  Rect inside{0, 0, 0, 0};
  CalcInsideRect(&inside, horizontal);
  // Insetting an empty rectangle turns it inside out by exactly the space the insets need, so
  // negating gives that space. Borders of 2 and a bottom line of 1 give 2,2,-2,-3, hence a size of
  // 4 by 5. A gripper is counted the same way.
  Size size{-inside.Width(), -inside.Height()};
  if (stretch) {
    if (horizontal)
      size.cx = kStretchLength;
    else
      size.cy = kStretchLength;
  }
  return size;
}

Size ControlBar::CalcDynamicLayout(int32_t /*length*/, uint32_t mode) {
  const bool stretch = (mode & lm::kStretch) != 0;
  // The docking bits outrank kHorz: with either one set, only kHorzDock decides the direction.
  if (mode & (lm::kHorzDock | lm::kVertDock)) return CalcFixedLayout(stretch, mode & lm::kHorzDock);
  return CalcFixedLayout(stretch, (mode & lm::kHorz) != 0);
}

void ControlBar::OnUpdateCmdUI(CommandTarget* /*target*/, bool /*disableIfNoHandler*/) {}

void ControlBar::SetDockSite(ControlBarSite* site) {
  if (site_ == site) return;
  // Leaves the old list before joining the new one, so a bar is never in two lists through this
  // call. A null site just detaches it.
  if (site_) site_->RemoveControlBar(this);
  site_ = site;
  if (site_) site_->AddControlBar(this);
}

bool ControlBar::IsVisibleForLayout() const {
  // A pending change outranks the window's present state, so a layout run before it is applied
  // already makes or closes the room.
  if (delayedShow_ >= 0) return delayedShow_ == 1;
  return (style() & ws::kVisible) != 0;
}

// On a visible bar, DelayShow(false) stores 0; a DelayShow(true) after it stores -1, and nothing
// will happen.
void ControlBar::DelayShow(bool show) {
  // Asking for the state the bar is in cancels a pending change.
  delayedShow_ = show == ((style() & ws::kVisible) != 0) ? -1 : (show ? 1 : 0);
}

void ControlBar::ApplyDelayedShow() {
  if (delayedShow_ < 0) return;
  const bool show = delayedShow_ == 1;
  // Reset before Show, so handlers that run inside it and ask IsVisibleForLayout get the real
  // window state.
  delayedShow_ = -1;
  Show(show ? sw::kShowNA : sw::kHide);
}

void ControlBar::OnSizeParent(BarLayout* layout) {
  if (!IsVisibleForLayout() || !layout) return;
  // Floating bars live in frames of their own and take nothing here.
  if (barStyle_ & cbrs::kFloating) return;
  const uint32_t align = barStyle_ & cbrs::kAlignAny;
  // A bar with no side keeps its place and takes no room.
  if (!align) return;

  const bool horizontal = (barStyle_ & cbrs::kOrientHorz) != 0;
  // Docked bars take the whole length of their side.
  const uint32_t mode = lm::kStretch | (horizontal ? (lm::kHorz | lm::kHorzDock) : lm::kVertDock);
  Size size = CalcDynamicLayout(-1, mode);

  // A reference: cutting it is how the next bar learns what is left.
  Rect& r = layout->rect;
  // Turns the stretch length into the real one: in a 400 by 300 client, a top bar of 32767 by 30
  // becomes 400 by 30 and leaves 0,30,400,300. A left bar after it is then 270 high. The outer max
  // gives 0 when the remaining rectangle is already negative.
  size.cx = std::max(0, std::min(size.cx, r.Width()));
  size.cy = std::max(0, std::min(size.cy, r.Height()));
  Rect place = r;
  // If several side bits are set, the first match in the order top, bottom, left, right decides.
  if (align & cbrs::kAlignTop) {
    place.bottom = place.top + size.cy;
    r.top += size.cy;
  } else if (align & cbrs::kAlignBottom) {
    place.top = place.bottom - size.cy;
    r.bottom -= size.cy;
  } else if (align & cbrs::kAlignLeft) {
    place.right = place.left + size.cx;
    r.left += size.cx;
  } else {
    place.left = place.right - size.cx;
    r.right -= size.cx;
  }
  // The strip is already off the rectangle here, which is all a query needs.
  if (layout->query || !layout->moves) return;
  layout->moves->Add(this, nullptr, place.left, place.top, place.Width(), place.Height(),
                     swp::kNoZOrder | swp::kNoActivate);
}

void ControlBar::DrawBorderLines(gfx::DrawContext* dc, Rect rect) const {
  const Rect lines = BorderLineInsets();
  const gfx::Brush* dark = GetSysColorBrush(color::kButtonShadow);
  const gfx::Brush* light = GetSysColorBrush(color::kButtonHighlight);
  const bool threeD = (barStyle_ & cbrs::kBorder3D) != 0;
  // Without 3D every line is dark. With it, the top and left sides are dark outside and light
  // inside; the bottom and right calls pass the flag reversed, so their outermost pixel is light
  // and the inner one dark. The left and right sides are drawn last and own the corners.
  auto line = [&](Rect r, bool outer) { dc->FillRect(r, threeD && !outer ? light : dark); };
  for (int i = 0; i < lines.top; ++i)
    line(Rect{rect.left, rect.top + i, rect.right, rect.top + i + 1}, i == 0);
  for (int i = 0; i < lines.bottom; ++i)
    line(Rect{rect.left, rect.bottom - i - 1, rect.right, rect.bottom - i}, i != 0);
  for (int i = 0; i < lines.left; ++i)
    line(Rect{rect.left + i, rect.top, rect.left + i + 1, rect.bottom}, i == 0);
  for (int i = 0; i < lines.right; ++i)
    line(Rect{rect.right - i - 1, rect.top, rect.right - i, rect.bottom}, i != 0);
}

void ControlBar::DoPaint(gfx::DrawContext* dc) {
  DrawBorderLines(dc, GetClientRect());
  const Rect g = GripperRect();
  if (g.IsEmpty()) return;
  // A raised ridge: light on its top-left, shadow on its bottom-right.
  basic::DrawEdge(*dc, g, GetSysColorBrush(color::kButtonHighlight),
                  GetSysColorBrush(color::kButtonShadow));
}

namespace {

// The bar's descendants that are not bars themselves, nor inside a nested
// bar, parents before their children.
void CollectIdleUpdateTargets(Window* parent, std::vector<Window*>* out) {
  for (Window* child : parent->Children()) {
    // Skips the nested bar's whole subtree, not just the bar itself.
    if (dynamic_cast<ControlBar*>(child)) continue;
    out->push_back(child);
    CollectIdleUpdateTargets(child, out);
  }
}

void SendIdleUpdateInside(ControlBar* bar, WPARAM wParam, LPARAM lParam) {
  // The bar's own update has just run and may have destroyed its window.
  if (!IsWindow(bar)) return;
  std::vector<Window*> targets;
  CollectIdleUpdateTargets(bar, &targets);
  // A window's update may destroy others of the list.
  for (Window* target : targets)
    if (IsWindow(target)) target->Send(msg::kIdleUpdateCmdUI, wParam, lParam);
}

}  // namespace

LRESULT ControlBar::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case msg::kSizeParent:
      OnSizeParent(reinterpret_cast<BarLayout*>(lParam));
      return 0;
    case msg::kIdleUpdateCmdUI:
      OnUpdateCmdUI(reinterpret_cast<CommandTarget*>(lParam), wParam != 0);
      // The children inside the bar (a panel with a toolbar of its own) follow the
      // same pass; a bar nested in this one gets its own from the site.
      SendIdleUpdateInside(this, wParam, lParam);
      return 0;
    case msg::kPaint: {
      PaintInfo info;
      gfx::DrawContext* dc = BeginPaint(&info);
      if (dc) DoPaint(dc);
      // Called even when there was no context to draw with, so each BeginPaint has its EndPaint.
      EndPaint(&info);
      return 0;
    }
    case msg::kCommand:
    case msg::kNotify: {
      // The bar's controls speak to the frame: a control that takes its own
      // message back keeps it; the rest goes to the site.
      LRESULT reflected = 0;
      if (ReflectToChild(this, message, wParam, lParam, &reflected)) return reflected;
      // A null site_ casts to null too, so a bar without a site falls back on its parent. The
      // message is passed on with its parameters unchanged.
      Window* site = dynamic_cast<Window*>(site_);
      if (!site) site = GetParent();
      return site ? site->Send(message, wParam, lParam) : 0;
    }
    case msg::kDestroy:
      // The site lists plain pointers, so the bar leaves the list while it is still whole, then
      // lets the default handling follow.
      if (site_) site_->RemoveControlBar(this);
      site_ = nullptr;
      break;
    default:
      break;
  }
  return DefaultProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// A bar around one control.

void ControlHostBar::SetControl(Window* control) {
  control_ = control;
  if (control_ && control_->GetParent() != this) control_->SetParent(this);
  PlaceControl();
}

Size ControlHostBar::CalcFixedLayout(bool stretch, bool horizontal) {
  // Asked without stretch to get just the space for borders, lines and gripper; stretching is
  // applied at the end, after the control's extent has been added.
  Size size = ControlBar::CalcFixedLayout(false, horizontal);
  Size extent{};
  // A control destroyed on its own is no longer looked at.
  Window* control = IsWindow(control_) ? control_ : nullptr;
  if (auto* tool = dynamic_cast<ToolBarCtrl*>(control)) {
    // A toolbar's extent is that of its buttons.
    const int count = tool->GetButtonCount();
    // Taking the largest right and bottom edges covers several rows as well as one. Two buttons
    // ending at 23 and 46, both 22 high, give 46 by 22; with an inset of 4 by 5 the bar is 50 by
    // 27.
    for (int i = 0; i < count; ++i) {
      Rect r;
      if (tool->GetItemRect(i, &r)) {
        extent.cx = std::max(extent.cx, r.right);
        extent.cy = std::max(extent.cy, r.bottom);
      }
    }
    // An empty toolbar still gets the room of one button instead of collapsing to its borders.
    if (count == 0) extent = tool->GetButtonSize();
  } else if (control) {
    const Rect r = control->GetWindowRect();
    extent = Size{r.Width(), r.Height()};
  }
  size.cx += extent.cx;
  size.cy += extent.cy;
  if (stretch) {
    if (horizontal)
      size.cx = kStretchLength;
    else
      size.cy = kStretchLength;
  }
  return size;
}

void ControlHostBar::OnUpdateCmdUI(CommandTarget* target, bool disableIfNoHandler) {
  // Only a toolbar is updated here. Any other control gets the update message itself, which
  // ControlBar::WindowProc passes to the windows inside the bar.
  if (auto* tool = dynamic_cast<ToolBarCtrl*>(IsWindow(control_) ? control_ : nullptr))
    UpdateToolBarCommandUI(target, tool, disableIfNoHandler);
}

void ControlHostBar::SetBarStyle(uint32_t style) {
  // The base goes first because PlaceControl reads the new style for direction, lines and gripper.
  ControlBar::SetBarStyle(style);
  PlaceControl();
}

void ControlHostBar::PlaceControl() {
  if (!IsWindow(control_) || !created()) return;
  Rect inside = GetClientRect();
  CalcInsideRect(&inside, IsHorizontal());
  const Rect now = control_->GetRectInParent();
  // The control keeps its extent across the bar and fills it along.
  Rect place = inside;
  // With an inside of 2,2,398,27 and a control 22 high, the control goes to 2,2,398,24. Its height
  // is taken from its present rectangle, so whoever creates the control must give it one.
  if (IsHorizontal())
    place.bottom = place.top + now.Height();
  else
    place.right = place.left + now.Width();
  if (place.left != now.left || place.top != now.top || place.right != now.right ||
      place.bottom != now.bottom)
    control_->SetWindowPos(nullptr, place.left, place.top, std::max(0, place.Width()),
                           std::max(0, place.Height()), swp::kNoZOrder | swp::kNoActivate);
}

LRESULT ControlHostBar::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // The layout resizes the bar, and the control follows from here.
  if (message == msg::kSize) PlaceControl();
  // The control is a child and goes down with the bar, so the pointer is dropped before the base
  // handles the message.
  if (message == msg::kDestroy) control_ = nullptr;
  return ControlBar::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// The toolbar bar.

struct ToolBar::State {
  // Held by value, so its address stays the same for the bar's whole life; SetControl and the
  // message test below depend on that.
  ToolBarCtrl control;
  uint32_t flyBy = 0;  // the command whose prompt shows, 0 none
};

// Only watches the mouse: it returns false on every path, so the toolbar still receives the
// message.
bool ToolBar::PreTranslateMessage(Message& m) {
  if (m.window != &s_->control || !(GetBarStyle() & cbrs::kFlyBy)) return false;
  if (m.message != msg::kMouseMove && m.message != msg::kMouseLeave) return false;
  // Stays 0 when the mouse leaves or is over a separator or no button, which brings back the idle
  // message.
  uint32_t command = 0;
  if (m.message == msg::kMouseMove) {
    const int index = s_->control.HitTest(LParamToPoint(m.lParam));
    ToolBarButton button;
    if (index >= 0 && s_->control.GetButton(index, &button) && !(button.style & btns::kSep))
      command = uint32_t(button.command);
  }
  // Sends only when the command changes, not on each mouse move within one button.
  if (command == s_->flyBy) return false;
  s_->flyBy = command;
  Window* frame = dynamic_cast<Window*>(GetDockSite());
  if (frame) frame->Send(msg::kSetMessageString, command ? command : uint32_t(kIdleMessageId), 0);
  return false;
}

ToolBar::ToolBar() : s_(std::make_unique<State>()) {}
// Left to the base destructors, this would come too late: s_ and the control in it would already
// be gone.
ToolBar::~ToolBar() {
  // The control is a child window of the bar: it goes first.
  Destroy();
}

bool ToolBar::Create(Window* parent, uint32_t windowStyle, uint32_t barStyle, int id) {
  if (!CreateBar(parent, windowStyle, barStyle, id)) return false;
  // The last three styles keep the toolbar from aligning and sizing itself against its parent,
  // which would compete with PlaceControl.
  uint32_t style =
      ws::kVisible | tbstyle::kFlat | ccs::kNoParentAlign | ccs::kNoResize | ccs::kNoDivider;
  if (barStyle & cbrs::kToolTips) style |= tbstyle::kToolTips;
  if (!s_->control.Create(style, Rect{0, 0, 0, 0}, this, id)) return false;
  // Set before SetControl, which places the control at once using these borders.
  SetBorders(2, 2, 2, 2);
  SetControl(&s_->control);
  return true;
}

bool ToolBar::LoadToolBar(int32_t resourceId) {
  if (!IsWindow(&s_->control)) return false;
  if (!s_->control.LoadToolBar(resourceId)) return false;
  // The control's own height: one row of buttons.
  const Size button = s_->control.GetButtonSize();
  Rect r = s_->control.GetRectInParent();
  // The control was created with no height and PlaceControl keeps whatever height it finds, so the
  // row height must be set here. The width is only provisional and is corrected when the bar is
  // resized.
  s_->control.SetWindowPos(nullptr, r.left, r.top, std::max(r.Width(), 1), button.cy,
                           swp::kNoZOrder | swp::kNoActivate);
  // The buttons changed the bar's extent, but its strip follows only with the site's next delayed
  // layout.
  if (ControlBarSite* site = GetDockSite()) site->DelayRecalcLayout();
  return true;
}

ToolBarCtrl* ToolBar::GetToolBarCtrl() const {
  return &s_->control;
}

}  // namespace ui
