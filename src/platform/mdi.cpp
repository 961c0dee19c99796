#include "platform/mdi.h"

#include <algorithm>

#include "platform/runtime_class.h"
#include "platform/window_internal.h"

namespace ui {

const char* const kMDIClientClass = "SxMDIClient";

namespace {

void EnsureClientClass() {
  if (FindWindowClass(kMDIClientClass)) return;
  WindowClass cls;
  cls.name = kMDIClientClass;
  cls.backgroundColor = color::kAppWorkspace + 1;
  cls.cursor = LoadStandardCursor(cursor_id::kArrow);
  RegisterWindowClass(cls);
}

// The non-client insets of a window: its client's offsets from each edge.
Rect Insets(const Window* w) {
  const Rect wr = w->GetWindowRect();
  const Rect c = ClientRectInWindow(w);
  return Rect{c.left, c.top, wr.Width() - c.right, wr.Height() - c.bottom};
}

// Whether the menu is a window menu: a live menu with one of the window
// commands among its own items (not those of its sub-menus).
bool IsWindowMenu(const Menu* menu) {
  if (!Menu::IsMenu(menu)) return false;
  for (int i = 0; i < menu->GetItemCount(); ++i) {
    const uint32_t id = menu->GetItemId(i);
    if (id >= kWindowCommandFirst && id <= kWindowCommandLast) return true;
  }
  return false;
}

constexpr uint32_t kChildStyle = ws::kChild | ws::kCaption | ws::kSysMenu | ws::kThickFrame |
                                 ws::kMinimizeBox | ws::kMaximizeBox | ws::kClipSiblings |
                                 ws::kClipChildren;

// A minimised child keeps only its caption: this wide, and as high as its
// frame and caption need with an empty client.
constexpr int32_t kIconicWidth = 160;

Size IconicSize(const Window* child) {
  const Rect in = Insets(child);
  return Size{kIconicWidth, std::max<int32_t>(1, in.top + in.bottom)};
}

// The place of the index-th minimised child: rows along the bottom of the
// client, filled from the left, the next row above the last.
Rect IconicSlot(const Rect& area, Size size, int index) {
  const int perRow = std::max(1, area.Width() / std::max<int32_t>(1, size.cx));
  const int32_t left = area.left + (index % perRow) * size.cx;
  const int32_t top = area.bottom - (index / perRow + 1) * size.cy;
  return Rect{left, top, left + size.cx, top + size.cy};
}

// The rows the minimised children take at the bottom of the client.
int32_t IconicRowsHeight(const Rect& area, Size size, int count) {
  if (count == 0) return 0;
  const int perRow = std::max(1, area.Width() / std::max<int32_t>(1, size.cx));
  return ((count + perRow - 1) / perRow) * size.cy;
}

}  // namespace

// ---------------------------------------------------------------------------
// The client.

MDIClient::MDIClient() = default;
MDIClient::~MDIClient() {
  Destroy();
}

bool MDIClient::CreateClient(MDIFrameWindow* frame) {
  EnsureClientClass();
  frame_ = frame;
  return Create(kMDIClientClass, "", ws::kChild | ws::kVisible | ws::kClipChildren,
                wsx::kClientEdge, Rect{}, frame, idw::kPaneFirst);
}

std::vector<MDIChildWindow*> MDIClient::MDIChildren() const {
  std::vector<MDIChildWindow*> out;
  for (Window* w : Children())
    if (auto* child = dynamic_cast<MDIChildWindow*>(w); child && IsWindow(child))
      out.push_back(child);
  return out;
}

MDIChildWindow* MDIClient::GetActive(bool* maximized) const {
  MDIChildWindow* a = active_ && IsWindow(active_) ? active_ : nullptr;
  if (maximized) *maximized = a && a->maximized_;
  return a;
}

void MDIClient::Activate(MDIChildWindow* child) {
  ActivateAfter(child, nullptr);
}

void MDIClient::ActivateAfter(MDIChildWindow* child, MDIChildWindow* departed) {
  if (closing_) return;
  if (child && (!IsWindow(child) || child->GetParent() != this)) return;
  MDIChildWindow* old = GetActive();
  // The focus goes to the child's view (the child itself without one).
  auto focus = [](MDIChildWindow* c) {
    Window* view = c->GetActiveView();
    (IsWindow(view) ? view : c)->SetFocus();
  };
  if (child == old) {
    if (child) focus(child);
    return;
  }
  // A maximised child hands its state to the one taking over.
  const bool keepMaximized = old && old->maximized_ && child;
  active_ = child;
  if (child) {
    child->SetWindowPos(kInsertTop, 0, 0, 0, 0, swp::kNoMove | swp::kNoSize | swp::kNoActivate);
    if (!(child->style() & ws::kVisible)) child->Show(sw::kShowNA);
  }
  if (keepMaximized) {
    Maximize(child);
    Restore(old);
  }
  // The pair: first the child losing, then the child gaining.
  // The losing child's handler may destroy windows or activate another
  // child: each step looks again at who is active.
  if (old) {
    old->Send(msg::kMDIActivate, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
    if (IsWindow(old) && active_ != old) old->DefaultProc(msg::kNcActivate, 0, 0);
  }
  if (child && IsWindow(child) && active_ == child) {
    MDIChildWindow* losing = old ? old : departed;
    child->Send(msg::kMDIActivate, reinterpret_cast<WPARAM>(losing),
                reinterpret_cast<LPARAM>(child));
    if (IsWindow(child)) {
      child->DefaultProc(msg::kNcActivate, 1, 0);
      if (Window::GetActive() == GetTopLevel()) focus(child);
    }
  }
  if (frame_) frame_->OnActiveChildChanged();
}

void MDIClient::Next(bool previous) {
  std::vector<MDIChildWindow*> children = MDIChildren();
  if (children.size() < 2) return;
  MDIChildWindow* active = GetActive();
  if (previous) {
    Activate(children.back());
    return;
  }
  // The active child goes under the others; the one below it comes up.
  MDIChildWindow* next = children[0] == active ? children[1] : children[0];
  if (active)
    active->SetWindowPos(kInsertBottom, 0, 0, 0, 0, swp::kNoMove | swp::kNoSize | swp::kNoActivate);
  Activate(next);
}

void MDIClient::PlaceMaximized(MDIChildWindow* child) {
  const Rect in = Insets(child);
  const Rect area = GetClientRect();
  child->SetWindowPos(nullptr, area.left - in.left, area.top - in.top,
                      area.Width() + in.left + in.right, area.Height() + in.top + in.bottom,
                      swp::kNoZOrder | swp::kNoActivate);
}

void MDIClient::Maximize(MDIChildWindow* child) {
  if (!child || !IsWindow(child) || child->GetParent() != this) return;
  if (child->IsMinimized()) {
    // Out of its minimised place first, so that its rectangle is the one
    // it returns to.
    child->maximizeOnRestore_ = false;
    child->Show(sw::kRestore);
    if (!IsWindow(child)) return;
  }
  if (!child->maximized_) {
    child->restoreRect_ = child->GetRectInParent();
    child->maximized_ = true;
    child->Show(sw::kShowMaximized);
  }
  PlaceMaximized(child);
  if (child != GetActive())
    Activate(child);
  else if (frame_)
    frame_->OnActiveChildChanged();
}

void MDIClient::Minimize(MDIChildWindow* child) {
  if (!child || !IsWindow(child) || child->GetParent() != this || child->IsMinimized()) return;
  const bool wasMaximized = child->maximized_;
  // A maximised child goes back to its rectangle first: that is the one the
  // window keeps while minimised and returns to.
  if (wasMaximized) {
    Restore(child);
    if (!IsWindow(child)) return;
  }
  // The first place along the bottom that no other minimised child holds.
  const Size size = IconicSize(child);
  const Rect area = GetClientRect();
  std::vector<Rect> taken;
  for (MDIChildWindow* c : MDIChildren())
    if (c != child && c->IsMinimized()) taken.push_back(c->GetRectInParent());
  Rect slot{};
  for (int i = 0;; ++i) {
    slot = IconicSlot(area, size, i);
    if (std::none_of(taken.begin(), taken.end(),
                     [&](const Rect& r) { return r.left == slot.left && r.top == slot.top; }))
      break;
  }
  child->Show(sw::kShowMinimized);
  if (!IsWindow(child)) return;
  child->maximizeOnRestore_ = wasMaximized;
  child->SetWindowPos(nullptr, slot.left, slot.top, slot.Width(), slot.Height(),
                      swp::kNoZOrder | swp::kNoActivate);
  if (!IsWindow(child) || child != GetActive()) return;
  // The next child in Z order that is not minimised takes over; with none
  // the minimised child stays active.
  for (MDIChildWindow* c : MDIChildren())
    if (c != child && !c->IsMinimized() && c->IsVisible()) {
      child->SetWindowPos(kInsertBottom, 0, 0, 0, 0,
                          swp::kNoMove | swp::kNoSize | swp::kNoActivate);
      Activate(c);
      return;
    }
}

void MDIClient::ArrangeIconic() {
  int index = 0;
  for (MDIChildWindow* c : ChildrenInOrder()) {
    if (!IsWindow(c) || c->GetParent() != this || !c->IsMinimized()) continue;
    const Rect slot = IconicSlot(GetClientRect(), IconicSize(c), index++);
    c->SetWindowPos(nullptr, slot.left, slot.top, slot.Width(), slot.Height(),
                    swp::kNoZOrder | swp::kNoActivate);
  }
}

void MDIClient::Restore(MDIChildWindow* child) {
  if (!child || !IsWindow(child) || child->GetParent() != this) return;
  if (child->IsMinimized()) {
    // Back to its rectangle (the window kept it), or maximised again; a
    // restored child is the active one.
    const bool maximize = child->maximizeOnRestore_;
    child->maximizeOnRestore_ = false;
    child->Show(sw::kRestore);
    if (!IsWindow(child)) return;
    if (maximize)
      Maximize(child);
    else
      Activate(child);
    return;
  }
  if (!child->maximized_) return;
  child->maximized_ = false;
  child->Show(sw::kRestore);
  const Rect r = child->restoreRect_;
  child->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(),
                      swp::kNoZOrder | swp::kNoActivate);
  if (frame_ && child == GetActive()) frame_->OnActiveChildChanged();
}

Rect MDIClient::DefaultChildRect() {
  const Rect area = GetClientRect();
  const int32_t step = GetSystemMetric(sm::kCyCaption) + GetSystemMetric(sm::kCyFrame);
  const int32_t w = std::max(100, area.Width() * 2 / 3);
  const int32_t h = std::max(80, area.Height() * 2 / 3);
  int32_t offset = step * cascadeStep_++;
  if (offset + h > area.Height() || offset + w > area.Width()) {
    cascadeStep_ = 1;
    offset = 0;
  }
  return Rect{offset, offset, offset + w, offset + h};
}

void MDIClient::Cascade() {
  std::vector<MDIChildWindow*> children = MDIChildren();
  if (MDIChildWindow* a = GetActive(); a && a->maximized_) Restore(a);
  cascadeStep_ = 0;
  // The bottom child first, so the active one ends on top and last.
  // A child's size handler may destroy others: each is looked at again.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (!IsWindow(*it) || (*it)->GetParent() != this || (*it)->IsMinimized()) continue;
    const Rect r = DefaultChildRect();
    (*it)->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(),
                        swp::kNoZOrder | swp::kNoActivate);
  }
  if (IsWindow(this)) ArrangeIconic();
}

void MDIClient::Tile(bool horizontal) {
  std::vector<MDIChildWindow*> children;
  int iconic = 0;
  Size iconicSize{};
  for (MDIChildWindow* c : MDIChildren()) {
    if (c->IsMinimized()) {
      iconicSize = IconicSize(c);
      ++iconic;
    } else {
      children.push_back(c);
    }
  }
  ArrangeIconic();
  if (children.empty() || !IsWindow(this)) return;
  if (MDIChildWindow* a = GetActive(); a && a->maximized_) Restore(a);
  // The tiles leave the rows of the minimised children free, while there is
  // room left above them.
  Rect area = GetClientRect();
  const int32_t rows = IconicRowsHeight(area, iconicSize, iconic);
  if (rows < area.Height()) area.bottom -= rows;
  const int32_t n = int32_t(children.size());
  for (int32_t i = 0; i < n; ++i) {
    Rect r = area;
    if (horizontal) {
      r.top = area.top + area.Height() * i / n;
      r.bottom = area.top + area.Height() * (i + 1) / n;
    } else {
      r.left = area.left + area.Width() * i / n;
      r.right = area.left + area.Width() * (i + 1) / n;
    }
    if (!IsWindow(children[size_t(i)]) || children[size_t(i)]->GetParent() != this) continue;
    children[size_t(i)]->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(),
                                      swp::kNoZOrder | swp::kNoActivate);
  }
}

std::vector<MDIChildWindow*> MDIClient::ChildrenInOrder() const {
  std::vector<MDIChildWindow*> out;
  for (MDIChildWindow* c : order_)
    if (IsWindow(c)) out.push_back(c);
  return out;
}

void MDIClient::RefreshWindowMenu(Menu* menu) const {
  if (!menu || !Menu::IsMenu(menu)) return;
  // Take away the list of a previous call and the separator before it.
  bool removed = false;
  for (int i = menu->GetItemCount() - 1; i >= 0; --i) {
    const uint32_t id = menu->GetItemId(i);
    if (id != 0xFFFFFFFF && id >= uint32_t(kFirstMDIChildId) && id <= kMoreWindowsId) {
      menu->Delete(uint32_t(i), mf::kByPosition);
      removed = true;
    }
  }
  const int last = menu->GetItemCount() - 1;
  if (removed && last >= 0 && (menu->GetState(uint32_t(last), mf::kByPosition) & mf::kSeparator))
    menu->Delete(uint32_t(last), mf::kByPosition);
  const std::vector<MDIChildWindow*> children = ChildrenInOrder();
  if (children.empty()) return;
  menu->AppendSeparator();
  MDIChildWindow* active = GetActive();
  int n = 0;
  for (MDIChildWindow* c : children) {
    if (n == kMaxListedMDIChildren) {
      menu->Append(mf::kString, kMoreWindowsId, "&More Windows...");
      break;
    }
    ++n;
    const std::string text = "&" + std::to_string(n) + " " + EscapeMnemonics(c->GetText());
    menu->Append(mf::kString | (c == active ? mf::kChecked : 0), uint32_t(c->id()), text);
  }
}

namespace {

// The id of the child at a place in the creation order: the listed ones take
// the window menu's ids; the rest pass the "More Windows" id and stay below
// 0xFFFF (the very many share the last).
int MDIChildIdAt(size_t index) {
  if (index < size_t(kMaxListedMDIChildren)) return kFirstMDIChildId + int(index);
  const size_t beyond = size_t(kMoreWindowsId) + 1 + (index - size_t(kMaxListedMDIChildren));
  return int(std::min<size_t>(beyond, 0xFFFE));
}

}  // namespace

void MDIClient::OnChildCreated(MDIChildWindow* child) {
  order_.push_back(child);
  child->SetId(MDIChildIdAt(order_.size() - 1));
  if (observer_) observer_->OnChildCreated(child);
}

void MDIClient::OnChildDestroyed(MDIChildWindow* child) {
  if (observer_) observer_->OnChildDestroying(child);
  // The others keep their order and close the gap.
  order_.erase(std::remove(order_.begin(), order_.end(), child), order_.end());
  for (size_t i = 0; i < order_.size(); ++i)
    if (IsWindow(order_[i])) order_[i]->SetId(MDIChildIdAt(i));
  if (child != active_) return;
  active_ = nullptr;
  // A client going away takes all its children: nobody takes over.
  if (closing_ || !IsWindow(this)) return;
  const bool wasMaximized = child->maximized_;
  MDIChildWindow* next = nullptr;
  for (MDIChildWindow* c : MDIChildren())
    if (c != child) {
      next = c;
      break;
    }
  child->Send(msg::kMDIActivate, reinterpret_cast<WPARAM>(child), reinterpret_cast<LPARAM>(next));
  if (next && !closing_ && IsWindow(next)) {
    if (wasMaximized) Maximize(next);
    ActivateAfter(next, child->destructing_ ? nullptr : child);
  } else if (frame_) {
    frame_->OnActiveChildChanged();
  }
}

LRESULT MDIClient::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (observer_) {
    LRESULT taken = 0;
    if (observer_->OnClientMessage(message, wParam, lParam, &taken)) return taken;
  }
  const LRESULT result = HandleMessage(message, wParam, lParam);
  if (observer_ && IsWindow(this)) observer_->AfterClientMessage(message, wParam, lParam);
  return result;
}

LRESULT MDIClient::HandleMessage(uint32_t message, WPARAM wParam, LPARAM lParam) {
  auto childOf = [this](WPARAM w) {
    // Only live windows are looked at: the number may name one long gone.
    Window* window = reinterpret_cast<Window*>(w);
    auto* c = IsWindow(window) ? dynamic_cast<MDIChildWindow*>(window) : nullptr;
    return c && c->GetParent() == this ? c : nullptr;
  };
  switch (message) {
    case msg::kDestroy:
      closing_ = true;
      break;
    case msg::kMDIActivate:
      Activate(childOf(wParam));
      return 0;
    case msg::kMDINext: {
      Next(lParam != 0);
      return 0;
    }
    case msg::kMDIMaximize:
      Maximize(childOf(wParam));
      return 0;
    case msg::kMDIRestore:
      Restore(childOf(wParam));
      return 0;
    case msg::kMDIGetActive: {
      bool maximized = false;
      MDIChildWindow* a = GetActive(&maximized);
      if (auto* out = reinterpret_cast<bool*>(lParam)) *out = maximized;
      return reinterpret_cast<LRESULT>(static_cast<Window*>(a));
    }
    case msg::kMDIDestroy:
      if (MDIChildWindow* c = childOf(wParam)) c->Destroy();
      return 0;
    case msg::kMDICascade:
      Cascade();
      return 0;
    case msg::kMDITile:
      Tile((wParam & mditile::kHorizontal) != 0);
      return 0;
    case msg::kMDIIconArrange:
      return 0;
    case msg::kMDIRefreshMenu:
      if (frame_) {
        if (Menu* bar = frame_->ActiveMenu())
          for (int i = 0; i < bar->GetItemCount(); ++i)
            if (Menu* sub = bar->GetSubMenu(i); IsWindowMenu(sub)) RefreshWindowMenu(sub);
      }
      return 0;
    case msg::kSize:
      if (MDIChildWindow* a = GetActive(); a && a->maximized_) PlaceMaximized(a);
      // The minimised children stay along the bottom.
      if (IsWindow(this)) ArrangeIconic();
      break;
    default:
      break;
  }
  return DefaultProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// The frame.

MDIFrameWindow::MDIFrameWindow() : client_(std::make_unique<MDIClient>()) {
  // The window menu's list of children.
  OnCommandRange(uint32_t(kFirstMDIChildId), uint32_t(kFirstMDIChildId + kMaxListedMDIChildren - 1),
                 [this](uint32_t id) {
                   for (MDIChildWindow* c : client_->ChildrenInOrder())
                     if (uint32_t(c->id()) == id) MDIActivate(c);
                 });
  OnCommand(mdicmd::kWindowCascade, [this] { client_->Cascade(); });
  OnCommand(mdicmd::kWindowTileHorz, [this] { client_->Tile(true); });
  OnCommand(mdicmd::kWindowTileVert, [this] { client_->Tile(false); });
  OnCommand(mdicmd::kWindowArrange, [] {});
}

MDIFrameWindow::~MDIFrameWindow() {
  Destroy();
}

bool MDIFrameWindow::CreateFrame(const std::string& title, uint32_t style, const Rect& rect,
                                 Window* owner, int32_t menuId, res::ModuleId module) {
  if (!FrameWindow::CreateFrame(title, style, rect, owner, menuId, module)) return false;
  if (!client_->CreateClient(this)) return false;
  shownMenu_ = ActiveMenu();
  RecalcLayout();
  return true;
}

MDIChildWindow* MDIFrameWindow::MDIGetActive(bool* maximized) const {
  if (!IsWindow(client_.get())) {
    if (maximized) *maximized = false;
    return nullptr;
  }
  return client_->GetActive(maximized);
}

void MDIFrameWindow::MDIActivate(MDIChildWindow* child) {
  client_->Send(msg::kMDIActivate, reinterpret_cast<WPARAM>(static_cast<Window*>(child)));
}
void MDIFrameWindow::MDINext() {
  client_->Send(msg::kMDINext, 0, 0);
}
void MDIFrameWindow::MDIPrev() {
  client_->Send(msg::kMDINext, 0, 1);
}
void MDIFrameWindow::MDIMaximize(MDIChildWindow* child) {
  client_->Send(msg::kMDIMaximize, reinterpret_cast<WPARAM>(static_cast<Window*>(child)));
}
void MDIFrameWindow::MDIRestore(MDIChildWindow* child) {
  client_->Send(msg::kMDIRestore, reinterpret_cast<WPARAM>(static_cast<Window*>(child)));
}

Window* MDIFrameWindow::GetActiveView() const {
  MDIChildWindow* a = MDIGetActive();
  return a ? a->GetActiveView() : nullptr;
}

Window* MDIFrameWindow::LayoutClient() const {
  return IsWindow(client_.get()) ? client_.get() : nullptr;
}

Menu* MDIFrameWindow::ActiveMenu() const {
  MDIChildWindow* a = MDIGetActive();
  if (a && a->childMenu()) return a->childMenu();
  return GetMenu(this);
}

Menu* MDIFrameWindow::BarMenu() const {
  return ActiveMenu();
}

Window* MDIFrameWindow::MenuBarButtonsTarget() const {
  bool maximized = false;
  MDIChildWindow* a = MDIGetActive(&maximized);
  return maximized ? a : nullptr;
}

void MDIFrameWindow::UpdateFrameTitle() {
  bool maximized = false;
  MDIChildWindow* a = MDIGetActive(&maximized);
  std::string text = title();
  if (a && maximized) text += " - [" + a->GetText() + "]";
  if (GetText() != text) SetText(text);
}

void MDIFrameWindow::AppendCommandRoute(std::vector<CommandTarget*>* route) {
  if (MDIChildWindow* a = MDIGetActive()) a->AppendCommandRoute(route);
  route->push_back(this);
}

void MDIFrameWindow::OnIdleUpdateCmdUI() {
  FrameWindow::OnIdleUpdateCmdUI();
  if (MDIChildWindow* a = MDIGetActive()) a->OnIdleUpdateCmdUI();
}

void MDIFrameWindow::OnActiveChildChanged() {
  if (!IsWindow(this)) return;
  Menu* menu = ActiveMenu();
  // The maximised child itself, whether or not a derived frame lets the
  // bar carry its buttons: a change of it always redraws the frame.
  Window* buttons = MDIFrameWindow::MenuBarButtonsTarget();
  if (menu != shownMenu_ && IsWindow(client_.get())) {
    MDIChildWindow* a = MDIGetActive();
    client_->Send(msg::kMDISetMenu,
                  reinterpret_cast<WPARAM>(a && a->childMenu() ? a->childMenu() : nullptr), 0);
    if (!IsWindow(this)) return;
  }
  if (menu != shownMenu_ || buttons != shownButtons_) {
    shownMenu_ = menu;
    shownButtons_ = buttons;
    SetWindowPos(
        nullptr, 0, 0, 0, 0,
        swp::kNoMove | swp::kNoSize | swp::kNoZOrder | swp::kNoActivate | swp::kFrameChanged);
  }
  UpdateFrameTitle();
}

LRESULT MDIFrameWindow::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // A system command chosen from a menu of the frame (a maximised child's
  // system menu shown in the frame's bar) is the active child's, unless a
  // handler of the frame's route takes it.
  if (message == msg::kCommand && IsSystemCommand(LowWord(wParam))) {
    if (HandleCommandMessage(CommandEntry(), this, wParam, lParam)) return 0;
    if (MDIChildWindow* active = MDIGetActive()) active->Send(msg::kSysCommand, LowWord(wParam), 0);
    return 0;
  }
  // The focus the frame takes (on its activation, after a modal dialog over
  // it) goes on to the active child: to its view, or to the child itself
  // when the frame knows no view of it, which then passes it on as it does
  // when activated.
  if (message == msg::kSetFocus) {
    if (MDIChildWindow* active = MDIGetActive(); active && active->IsVisible()) {
      Window* view = active->GetActiveView();
      (IsWindow(view) ? view : active)->SetFocus();
      return 0;
    }
  }
  if (message == msg::kInitMenuPopup && HighWord(uintptr_t(lParam)) == 0 &&
      IsWindow(client_.get())) {
    Menu* menu = reinterpret_cast<Menu*>(wParam);
    if (IsWindowMenu(menu)) client_->RefreshWindowMenu(menu);
  }
  return FrameWindow::WindowProc(message, wParam, lParam);
}

bool MDIFrameWindow::PreTranslateMessage(Message& m) {
  // Ctrl+F6 and Ctrl+Shift+F6 go through the children.
  if (m.message == msg::kKeyDown && m.wParam == vk::kF1 + 5 &&
      (GetKeyState(vk::kControl) & 0x8000)) {
    if (GetKeyState(vk::kShift) & 0x8000)
      MDIPrev();
    else
      MDINext();
    return true;
  }
  return FrameWindow::PreTranslateMessage(m);
}

// ---------------------------------------------------------------------------
// The children.

MDIChildWindow::MDIChildWindow() = default;

MDIChildWindow::~MDIChildWindow() {
  destructing_ = true;
  Destroy();
}

bool MDIChildWindow::CreateChild(MDIFrameWindow* frame, const std::string& title, uint32_t style,
                                 const Rect* rect, int32_t menuId, res::ModuleId module) {
  if (!frame || !IsWindow(frame->client())) return false;
  MDIClient* client = frame->client();
  frame_ = frame;
  bool maximized = false;
  client->GetActive(&maximized);
  maximized = maximized || (style & ws::kMaximize);
  const Rect r = rect ? *rect : client->DefaultChildRect();
  const uint32_t childStyle = (style & ~(ws::kMaximize | ws::kPopup | ws::kVisible)) | kChildStyle;
  if (!CreateFrame(title, childStyle, r, client, 0, frame->resourceModule())) return false;
  client->OnChildCreated(this);
  if (menuId != 0) SetChildMenu(Menu::Load(menuId, module));
  if (maximized) {
    restoreRect_ = r;
    maximized_ = true;
    Show(sw::kShowMaximized);
    client->PlaceMaximized(this);
  } else {
    Show(sw::kShowNA);
  }
  client->Activate(this);
  return IsWindow(this);
}

MDIChildWindow* MDIChildWindow::CreateByClassName(
    const std::string& className, MDIFrameWindow* frame, const std::string& title, uint32_t style,
    const std::function<bool(MDIChildWindow&)>& prepare) {
  std::unique_ptr<RuntimeObject> object(CreateObjectByName(className));
  auto* child = dynamic_cast<MDIChildWindow*>(object.get());
  if (child == nullptr) return nullptr;
  object.release();
  std::unique_ptr<MDIChildWindow> owned(child);
  if (prepare && !prepare(*child)) return nullptr;
  if (!child->CreateChild(frame, title, style)) {
    if (IsWindow(child)) child->Destroy();
    return nullptr;
  }
  // From here on the window's end is the object's end.
  child->SetAutoDelete(true);
  return owned.release();
}

void MDIChildWindow::SetChildMenu(std::unique_ptr<Menu> menu) {
  menu_ = std::move(menu);
  if (menu_ && frame_ && IsWindow(frame_) && frame_->MDIGetActive() == this)
    frame_->OnActiveChildChanged();
}

void MDIChildWindow::MDIActivate() {
  if (frame_) frame_->MDIActivate(this);
}
void MDIChildWindow::MDIMaximize() {
  if (frame_) frame_->MDIMaximize(this);
}
void MDIChildWindow::MDIMinimize() {
  if (frame_ && IsWindow(frame_->client())) frame_->client()->Minimize(this);
}
void MDIChildWindow::MDIRestore() {
  if (frame_) frame_->MDIRestore(this);
}
void MDIChildWindow::MDIDestroy() {
  Destroy();
}

void MDIChildWindow::OnMDIActivate(bool, MDIChildWindow*, MDIChildWindow*) {}

void MDIChildWindow::UpdateFrameTitle() {
  FrameWindow::UpdateFrameTitle();
  if (frame_ && IsWindow(frame_) && frame_->MDIGetActive() == this) frame_->UpdateFrameTitle();
}

bool MDIChildWindow::PreTranslateMessage(Message& m) {
  switch (m.message) {
    case msg::kLButtonDown:
    case msg::kRButtonDown:
    case msg::kMButtonDown:
    case msg::kNcLButtonDown:
    case msg::kNcRButtonDown:
    case msg::kNcMButtonDown:
      if (frame_ && IsWindow(frame_) && frame_->MDIGetActive() != this) MDIActivate();
      break;
    default:
      break;
  }
  return FrameWindow::PreTranslateMessage(m);
}

LRESULT MDIChildWindow::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case msg::kMDIActivate: {
      auto child = [](uintptr_t v) {
        Window* w = reinterpret_cast<Window*>(v);
        return IsWindow(w) ? dynamic_cast<MDIChildWindow*>(w) : nullptr;
      };
      MDIChildWindow* deactivated = child(uintptr_t(wParam));
      MDIChildWindow* activated = child(uintptr_t(lParam));
      OnMDIActivate(activated == this, activated, deactivated);
      return 0;
    }
    case msg::kMouseActivate: {
      // A click inside a child makes it the active one.
      const LRESULT r = FrameWindow::WindowProc(message, wParam, lParam);
      if (frame_ && IsWindow(frame_) && frame_->MDIGetActive() != this) MDIActivate();
      return r;
    }
    case msg::kSysCommand:
      switch (wParam & 0xFFF0) {
        case sc::kMaximize:
          MDIMaximize();
          return 0;
        case sc::kMinimize:
          MDIMinimize();
          return 0;
        case sc::kRestore:
          MDIRestore();
          return 0;
        case sc::kNextWindow:
          if (frame_) frame_->MDINext();
          return 0;
        case sc::kPrevWindow:
          if (frame_) frame_->MDIPrev();
          return 0;
        default:
          break;
      }
      break;
    case msg::kNcPaint: {
      const LRESULT r = FrameWindow::WindowProc(message, wParam, lParam);
      auto* dc = reinterpret_cast<gfx::DrawContext*>(wParam);
      // The platform draws a child's caption in its top-level window's
      // state; only the active child looks active.
      if (dc && (style() & ws::kCaption) == ws::kCaption &&
          !(frame_ && IsWindow(frame_) && frame_->MDIGetActive() == this &&
            Window::GetActive() == frame_)) {
        const Rect wr = GetWindowRect();
        const int32_t inset = (style() & ws::kThickFrame) ? GetSystemMetric(sm::kCxFrame)
                                                          : GetSystemMetric(sm::kCxDlgFrame);
        const Rect bar{inset, inset, wr.Width() - inset,
                       inset + GetSystemMetric(sm::kCyCaption) - 1};
        dc->FillRect(bar, GetSysColorBrush(color::kInactiveCaption));
        dc->SetBkMode(gfx::BkMode::kTransparent);
        dc->SetTextColor(GetSysColor(color::kInactiveCaptionText));
        Rect text = bar;
        text.left += 4;
        dc->DrawText(GetText(), text,
                     gfx::text::kLeft | gfx::text::kVCenter | gfx::text::kSingleLine);
      }
      return r;
    }
    case msg::kNcLButtonDblClk:
      // A double click on a minimised child's caption brings it back.
      if (IsMinimized() && wParam == WPARAM(ht::kCaption)) {
        MDIRestore();
        return 0;
      }
      break;
    case msg::kSetText: {
      const LRESULT r = FrameWindow::WindowProc(message, wParam, lParam);
      if (frame_ && IsWindow(frame_) && frame_->MDIGetActive() == this) frame_->UpdateFrameTitle();
      return r;
    }
    case msg::kDestroy:
      if (frame_ && IsWindow(frame_) && frame_->client() && IsWindow(frame_->client()))
        frame_->client()->OnChildDestroyed(this);
      break;
    default:
      break;
  }
  return FrameWindow::WindowProc(message, wParam, lParam);
}

}  // namespace ui
