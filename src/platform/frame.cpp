/*
 * Turns window messages into command routing, status bar prompts, layout and menu bar handling for
 * a frame. Keys pass through PreTranslateMessage first, which recognises the menu keys and posts a
 * system command; WindowProc later receives it and opens the bar. Commands and notifications are
 * handled inside a RoutingFrameScope, so code called from them can find the frame through
 * RoutingFrame. The menu bar's height is set when the non-client area is computed, and hit testing
 * relies on that value. The idle pass catches up on delayed layouts and then lets each visible bar
 * update itself.
 */
#include "platform/frame.h"

#include <algorithm>

#include "platform/controls_bars.h"
#include "platform/dialog.h"
#include "platform/status_bar.h"
#include "platform/window_internal.h"

namespace ui {

const char* const kFrameClass = "SxFrame";

namespace {

// The frame routing a command or a notification now (RoutingFrameScope).
FrameWindow* g_routingFrame = nullptr;

void EnsureFrameClass() {
  // Registration happens once; later frames find the class and return.
  if (FindWindowClass(kFrameClass)) return;
  WindowClass cls;
  cls.name = kFrameClass;
  cls.style = cs::kDoubleClicks;
  cls.backgroundColor = color::kButtonFace + 1;
  cls.cursor = LoadStandardCursor(cursor_id::kArrow);
  RegisterWindowClass(cls);
}

}  // namespace

FrameWindow::FrameWindow() = default;

FrameWindow::~FrameWindow() {
  // The bars leave the site's list while it still exists.
  Destroy();
}

bool FrameWindow::CreateFrame(const std::string& title, uint32_t style, const Rect& rect,
                              Window* owner, int32_t menuId, res::ModuleId module) {
  EnsureFrameClass();
  // Title and module are stored before the window exists, because messages sent during creation
  // may already need them. The menu comes after, and one that cannot be loaded leaves a frame
  // without a menu, not a failed creation.
  title_ = title;
  module_ = module;
  if (!Create(kFrameClass, title, style, 0, rect, owner, 0)) return false;
  if (menuId != 0) {
    std::unique_ptr<Menu> menu = Menu::Load(menuId, module);
    if (menu) SetFrameMenu(std::move(menu));
  }
  return true;
}

void FrameWindow::SetTitle(const std::string& title) {
  title_ = title;
  UpdateFrameTitle();
}

void FrameWindow::UpdateFrameTitle() {
  // Comparing first avoids setting, and so repainting, a caption that already reads the same.
  if (GetText() != title_) SetText(title_);
}

void FrameWindow::SetFrameMenu(std::unique_ptr<Menu> menu) {
  SetMenu(this, std::move(menu));
  // Nothing is moved, resized or reordered; kFrameChanged alone makes the window recompute its
  // non-client area, where kNcCalcSize measures the new menu's height.
  if (created())
    SetWindowPos(
        nullptr, 0, 0, 0, 0,
        swp::kNoMove | swp::kNoSize | swp::kNoZOrder | swp::kNoActivate | swp::kFrameChanged);
}

Menu* FrameWindow::BarMenu() const {
  return GetMenu(this);
}

Window* FrameWindow::GetActiveView() const {
  // The view is not owned and may have been destroyed since it was set, so IsWindow has to come
  // before any call on it. A view moved out of this frame is passed over too.
  if (view_ && IsWindow(view_) && view_->IsChildOf(this)) return view_;
  return GetChild(idw::kPaneFirst);
}

void FrameWindow::SetActiveView(Window* view) {
  view_ = view;
  // Focus moves only when this frame's top-level window is the active one, so changing the view in
  // the background does not take the keyboard from another window.
  if (IsWindow(view_) && GetActive() == GetTopLevel()) view_->SetFocus();
}

StatusBar* FrameWindow::GetMessageBar() const {
  return dynamic_cast<StatusBar*>(GetControlBar(idw::kStatusBar));
}

std::string FrameWindow::GetMessageString(uint32_t id) const {
  if (id == 0 || id == uint32_t(kIdleMessageId)) return IdlePrompt(module_);
  return CommandPrompt(id, module_);
}

void FrameWindow::SetMessageText(uint32_t id) {
  SetMessageText(GetMessageString(id));
}

void FrameWindow::SetMessageText(const std::string& text) {
  StatusBar* bar = GetMessageBar();
  if (!bar || !IsWindow(bar)) return;
  // Only one earlier text is remembered, and each write replaces it. kPopMessageString therefore
  // goes back one step, and a second one brings the newer text back.
  lastMessage_ = bar->GetPaneText(0);
  bar->SetPaneText(0, text);
}

void FrameWindow::AppendCommandRoute(std::vector<CommandTarget*>* route) {
  // The test against this keeps a frame that is its own active view from calling itself without
  // end.
  if (auto* view = dynamic_cast<CommandTarget*>(GetActiveView()); view && view != this)
    view->AppendCommandRoute(route);
  route->push_back(this);
}

void FrameWindow::RecalcLayout(bool /*notify*/) {
  // Moving the children can send size messages that lead back here; the flag makes such a nested
  // call return at once.
  if (inRecalcLayout_ || !created()) return;
  inRecalcLayout_ = true;
  Window* view = LayoutClient();
  // The child with this id receives the area the bars leave. Without a view the standard pane id
  // is used.
  const uint32_t rest = view ? uint32_t(view->id()) : uint32_t(idw::kPaneFirst);
  RepositionBars(this, 0, 0xFFFF, rest);
  inRecalcLayout_ = false;
}

void FrameWindow::OnIdleUpdateCmdUI() {
  if (!IsWindow(this)) return;
  RecalcLayoutIfDelayed();
  // A message pane nobody has written to shows the idle message.
  if (StatusBar* bar = GetMessageBar(); bar && !tracking_ && !idleShown_) {
    // Set before the pane is looked at, so the idle text is filled in once at most by this pass; a
    // pane emptied later, as over a separator, is left empty.
    idleShown_ = true;
    if (bar->GetPaneText(0).empty()) SetMessageText(uint32_t(kIdleMessageId));
  }
  CommandTarget* entry = CommandEntry();
  // Works on a copy of the list, since an update handler may add or remove bars. A bar destroyed
  // on the way is still in the copy, so IsWindow is asked before its style is read.
  for (ControlBar* bar : std::vector<ControlBar*>(controlBars()))
    if (IsWindow(bar) && (bar->style() & ws::kVisible))
      bar->Send(msg::kIdleUpdateCmdUI, 1, reinterpret_cast<LPARAM>(entry));
}

void FrameWindow::SendHelpRequest() {
  HelpInfo info;
  info.contextType = helpinfo::kWindow;
  Window* focus = GetFocus();
  // A focus outside this frame is not reported; item and controlId then keep their defaults.
  if (focus && (focus == this || focus->IsChildOf(this))) {
    info.item = focus;
    info.controlId = focus->id();
  }
  info.mousePos = GetCursorPos();
  // The structure is on the stack, which works because Send returns only after the message has
  // been handled.
  Send(msg::kHelp, 0, reinterpret_cast<LPARAM>(&info));
}

bool FrameWindow::PreTranslateMessage(Message& m) {
  // The menu keys and F1 belong to the top-level frame.
  if (style() & ws::kChild) return false;
  switch (m.message) {
    case msg::kSysKeyDown:
      // Bit 30 is set when the key was already down, so the auto-repeat of a held Alt cannot arm
      // the bar again after another key or a click has disarmed it.
      if (m.wParam == vk::kMenu) {
        // Alt alone, released without another key between, enters the bar.
        if (!(m.lParam & (LPARAM(1) << 30))) altArmed_ = true;
        return false;
      }
      altArmed_ = false;
      // kF1 + 9 is F10, which arrives as a system key even without Alt. With Shift held it passes
      // through, as that chord conventionally opens a context menu.
      if (m.wParam == vk::kF1 + 9 && !(GetKeyState(vk::kShift) & 0x8000) && BarMenu()) {
        Post(msg::kSysCommand, sc::kKeyMenu, 0);
        return true;
      }
      return false;
    case msg::kSysKeyUp:
      if (m.wParam == vk::kMenu && altArmed_) {
        altArmed_ = false;
        if (BarMenu()) {
          // Posted and not called, so that menu tracking starts after this key message is
          // finished. The lParam of 0 selects the first item.
          Post(msg::kSysCommand, sc::kKeyMenu, 0);
          return true;
        }
      }
      return false;
    case msg::kSysChar: {
      altArmed_ = false;
      // The lookup here only decides whether the key belongs to the bar. The character is posted,
      // not the position, and kSysCommand looks it up again in the menu shown by then.
      const int position = MenuBarMnemonic(uint32_t(m.wParam));
      if (position < 0) return false;
      Post(msg::kSysCommand, sc::kKeyMenu, LPARAM(m.wParam));
      return true;
    }
    case msg::kKeyDown:
      altArmed_ = false;
      if (m.wParam == vk::kF1 && !(GetKeyState(vk::kShift) & 0x8000) &&
          !(GetKeyState(vk::kControl) & 0x8000)) {
        SendHelpRequest();
        return true;
      }
      return false;
    case msg::kLButtonDown:
    case msg::kRButtonDown:
    case msg::kMButtonDown:
    // Alt held over a wheel turn is a chord (the glyph view zooms with it):
    // its release must not take the keys away to the bar.
    case msg::kMouseWheel:
      altArmed_ = false;
      return false;
    default:
      return false;
  }
}

LRESULT FrameWindow::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case msg::kCommand: {
      // Lives until the case is left, by the return as well as by the break, so a nested command
      // sent from a handler puts this frame back when it ends.
      const RoutingFrameScope routing(this);
      if (HandleCommandMessage(CommandEntry(), this, wParam, lParam)) return 0;
      break;
    }
    case msg::kInitMenuPopup:
      // The system menu is the platform's; the others follow the handlers.
      if (HighWord(uintptr_t(lParam)) == 0)
        UpdateMenuCommandUI(CommandEntry(), reinterpret_cast<Menu*>(wParam));
      return 0;
    case msg::kMenuSelect: {
      const uint16_t flags = HighWord(wParam);
      // This pair means the menu has closed. It must be tested first, because 0xFFFF also contains
      // the popup and separator bits and would otherwise blank the pane.
      if (flags == 0xFFFF && lParam == 0)
        SetMessageText(uint32_t(kIdleMessageId));
      else if (flags & (mf::kPopup | mf::kSeparator))
        SetMessageText(std::string());
      else
        SetMessageText(uint32_t(LowWord(wParam)));
      return 0;
    }
    case msg::kSetMessageString:
      // A non-zero wParam is a string id; otherwise lParam points to the text, and null empties
      // the pane.
      if (wParam)
        SetMessageText(uint32_t(wParam));
      else
        SetMessageText(std::string(lParam ? reinterpret_cast<const char*>(lParam) : ""));
      return 0;
    case msg::kPopMessageString:
      // The copy is needed: SetMessageText takes a reference and overwrites lastMessage_ before it
      // uses the text, so passing the member itself would write the current text back.
      SetMessageText(std::string(lastMessage_));
      return 0;
    case msg::kHelp:
      // Help shows nothing; the request is answered.
      return 1;
    case msg::kNotify: {
      const RoutingFrameScope routing(this);
      // Tool tips of the bars' buttons: the second part of the command's
      // text, unless a control answered already.
      LRESULT reflected = 0;
      // The child that sent the notification gets the first chance; the tooltip text below is
      // filled in only when the child has not handled it.
      if (ReflectToChild(this, message, wParam, lParam, &reflected)) return reflected;
      auto* header = reinterpret_cast<NotifyHeader*>(lParam);
      if (header && header->code == ttn::kGetDispInfo) {
        auto* request = reinterpret_cast<ToolTipTextInfo*>(lParam);
        if (request->text.empty())
          request->text = CommandTooltip(uint32_t(header->idFrom), module_);
        return 0;
      }
      break;
    }
    case msg::kSize:
      // A minimised frame has no useful client area, so the bars keep their places until it is
      // restored.
      if (wParam != sizekind::kMinimized) RecalcLayout();
      break;
    case msg::kSetFocus:
      // Keyboard focus given to the frame is handed to its view. A view that is the frame itself
      // is excluded, or setting the focus would come straight back here.
      if (Window* view = GetActiveView(); IsWindow(view) && view != this) {
        view->SetFocus();
        return 0;
      }
      break;
    case msg::kNcCalcSize: {
      // The default handling goes first, since the menu strip is cut from the top of the rectangle
      // it leaves.
      const LRESULT r = DefaultProc(message, wParam, lParam);
      Rect* rect = reinterpret_cast<Rect*>(lParam);
      menuHeight_ = 0;
      if (rect) {
        menuHeight_ = MenuBarHeight(rect->Width());
        // The top never passes the bottom: with top 30, bottom 200 and a menu of 20 the client
        // starts at 50, but with bottom 40 it starts at 40 and is empty.
        rect->top = std::min(rect->bottom, rect->top + menuHeight_);
      }
      return r;
    }
    case msg::kNcPaint: {
      const LRESULT r = DefaultProc(message, wParam, lParam);
      if (auto* dc = reinterpret_cast<gfx::DrawContext*>(wParam)) PaintMenuBar(dc);
      return r;
    }
    case msg::kNcHitTest: {
      if (menuHeight_ > 0) {
        const Point screen = LParamToPoint(lParam);
        const Rect wr = GetWindowRect();
        const Point local{screen.x - wr.left, screen.y - wr.top};
        const Rect client = ClientRectInWindow(this);
        // The strip lies directly above the client area, in window coordinates: a client top of 50
        // and a menu height of 20 give rows 30 to 50. The screen point is converted to match.
        const Rect strip{client.left, client.top - menuHeight_, client.right, client.top};
        if (Contains(strip, local)) return ht::kMenu;
      }
      break;
    }
    case msg::kNcLButtonDown:
      if (wParam == WPARAM(ht::kMenu)) {
        const Point screen = LParamToPoint(lParam);
        const Rect wr = GetWindowRect();
        MenuBarPress(Point{screen.x - wr.left, screen.y - wr.top});
        return 0;
      }
      break;
    case msg::kSysCommand:
      // The low four bits of a system command are reserved by the platform's convention, so they
      // are masked off before comparing.
      switch (wParam & 0xFFF0) {
        case sc::kKeyMenu: {
          // No character means F10 or Alt alone and opens the first item. One that matches nothing
          // gives -1, and the command is dropped.
          const int position = lParam ? MenuBarMnemonic(uint32_t(lParam)) : 0;
          if (position >= 0) TrackMenuBar(position);
          return 0;
        }
        case sc::kClose:
          // Posted so that the window is not closed while this message is still being handled.
          Post(msg::kClose);
          return 0;
        case sc::kMaximize:
          Show(sw::kShowMaximized);
          return 0;
        case sc::kMinimize:
          Show(sw::kShowMinimized);
          return 0;
        case sc::kRestore:
          Show(sw::kRestore);
          return 0;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return DefaultProc(message, wParam, lParam);
}

FrameWindow* RoutingFrame() {
  return g_routingFrame;
}

RoutingFrameScope::RoutingFrameScope(FrameWindow* frame) : previous_(g_routingFrame) {
  // Scopes must end in the reverse order of their making, as locals do: frame A, then B inside it,
  // goes back to A and then to null.
  g_routingFrame = frame;
}

RoutingFrameScope::~RoutingFrameScope() {
  g_routingFrame = previous_;
}

bool IdleUpdateFrames(long /*count*/) {
  // A frame's pass may destroy windows of the list: each is checked alive
  // before its type is looked at.
  for (Window* top : Window::TopLevelWindows()) {
    // The type test reads the object itself, so it may only follow the check that the window still
    // exists.
    if (!IsWindow(top)) continue;
    if (auto* frame = dynamic_cast<FrameWindow*>(top)) frame->OnIdleUpdateCmdUI();
  }
  return false;
}

}  // namespace ui
