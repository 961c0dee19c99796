#include "platform/frame.h"

#include <algorithm>
#include <cctype>

#include "platform/dialog.h"
#include "platform/status_bar.h"

namespace ui {

const char* const kFrameClass = "SxFrame";

namespace {

void EnsureFrameClass() {
  if (FindWindowClass(kFrameClass)) return;
  WindowClass cls;
  cls.name = kFrameClass;
  cls.style = cs::kDoubleClicks;
  cls.backgroundColor = color::kButtonFace + 1;
  cls.cursor = LoadStandardCursor(cursor_id::kArrow);
  RegisterWindowClass(cls);
}

// Where the client's top-left lies in window coordinates.
Point ClientOffset(const Window* w) {
  const Rect wr = w->GetWindowRect();
  const Point c = w->ClientToScreen(Point{0, 0});
  return Point{c.x - wr.left, c.y - wr.top};
}

uint32_t FoldChar(uint32_t c) {
  return c < 0x80 ? uint32_t(std::tolower(int(c))) : c;
}

// The character after the single "&" of a label, 0 when there is none.
uint32_t MnemonicOf(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return uint8_t(text[i + 1]);
  }
  return 0;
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
  if (GetText() != title_) SetText(title_);
}

void FrameWindow::SetFrameMenu(std::unique_ptr<Menu> menu) {
  SetMenu(this, std::move(menu));
  if (created())
    SetWindowPos(
        nullptr, 0, 0, 0, 0,
        swp::kNoMove | swp::kNoSize | swp::kNoZOrder | swp::kNoActivate | swp::kFrameChanged);
}

Menu* FrameWindow::BarMenu() const {
  return GetMenu(this);
}

int32_t FrameWindow::MenuBarHeight(int32_t width) const {
  const Menu* menu = BarMenu();
  if (!menu || (style() & ws::kChild)) return 0;
  const std::vector<Rect> rects = LayoutMenuBar(*menu, std::max(1, width));
  // An empty bar keeps one line.
  if (rects.empty()) return GetSystemMetric(sm::kCyMenu);
  return rects.back().bottom;
}

std::vector<Rect> FrameWindow::MenuBarItemRects() const {
  const Menu* menu = BarMenu();
  if (!menu || menuHeight_ == 0) return {};
  std::vector<Rect> rects = LayoutMenuBar(*menu, std::max(1, GetClientRect().Width()));
  const Point origin = ClientOffset(this);
  for (Rect& r : rects) {
    r.left += origin.x;
    r.right += origin.x;
    r.top += origin.y - menuHeight_;
    r.bottom += origin.y - menuHeight_;
  }
  return rects;
}

int FrameWindow::MenuBarMnemonic(uint32_t character) const {
  const Menu* menu = BarMenu();
  if (!menu || character == 0) return -1;
  for (int i = 0; i < menu->GetItemCount(); ++i) {
    const uint32_t m = MnemonicOf(menu->GetString(uint32_t(i), mf::kByPosition));
    if (m && FoldChar(m) == FoldChar(character)) return i;
  }
  return -1;
}

void FrameWindow::PaintMenuBar(gfx::DrawContext* dc) {
  const Menu* menu = BarMenu();
  if (!menu || menuHeight_ == 0) return;
  const Point origin = ClientOffset(this);
  const Rect strip{origin.x, origin.y - menuHeight_, origin.x + GetClientRect().Width(), origin.y};
  dc->FillRect(strip, GetSysColorBrush(color::kMenu));
  std::vector<Rect> rects = MenuBarItemRects();
  DrawMenuBar(dc, *menu, rects, menuHot_);
}

void FrameWindow::TrackMenuBar(int position) {
  Menu* bar = BarMenu();
  if (!bar || tracking_ || !IsWindow(this)) return;
  tracking_ = true;
  auto redraw = [this] {
    // Only the non-client area changes.
    DefaultProc(msg::kNcActivate, GetActive() == this ? 1 : 0, 0);
  };
  while (IsWindow(this) && Menu::IsMenu(bar) && position >= 0 && position < bar->GetItemCount()) {
    const int count = bar->GetItemCount();
    menuHot_ = position;
    redraw();
    Menu* sub = bar->GetSubMenu(position);
    if (!sub) {
      // An item of the bar itself is a command.
      const uint32_t id = bar->GetItemId(position);
      const uint32_t state = bar->GetState(uint32_t(position), mf::kByPosition);
      if (id != 0 && id != 0xFFFFFFFF && !(state & (mf::kGrayed | mf::kDisabled)))
        Post(msg::kCommand, MakeWParam(uint16_t(id), cmdcode::kMenuOrButton), 0);
      break;
    }
    const std::vector<Rect> rects = MenuBarItemRects();
    if (size_t(position) >= rects.size()) break;
    const Rect wr = GetWindowRect();
    const Rect item = rects[size_t(position)];
    TrackPopupMenu(sub, tpm::kFromMenuBar | tpm::kLeftAlign | tpm::kTopAlign, wr.left + item.left,
                   wr.top + item.bottom, this);
    if (!IsWindow(this)) return;
    const uint32_t key = MenuLoopExitKey();
    if (key == vk::kLeft)
      position = (position + count - 1) % count;
    else if (key == vk::kRight)
      position = (position + 1) % count;
    else
      break;
  }
  if (!IsWindow(this)) return;
  menuHot_ = -1;
  tracking_ = false;
  redraw();
}

Window* FrameWindow::GetActiveView() const {
  if (view_ && IsWindow(view_) && view_->IsChildOf(this)) return view_;
  return GetChild(idw::kPaneFirst);
}

void FrameWindow::SetActiveView(Window* view) {
  view_ = view;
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
  lastMessage_ = bar->GetPaneText(0);
  bar->SetPaneText(0, text);
}

void FrameWindow::AppendCommandRoute(std::vector<CommandTarget*>* route) {
  if (auto* view = dynamic_cast<CommandTarget*>(GetActiveView()); view && view != this)
    view->AppendCommandRoute(route);
  route->push_back(this);
}

void FrameWindow::RecalcLayout(bool /*notify*/) {
  if (inRecalcLayout_ || !created()) return;
  inRecalcLayout_ = true;
  Window* view = LayoutClient();
  const uint32_t rest = view ? uint32_t(view->id()) : uint32_t(idw::kPaneFirst);
  RepositionBars(this, 0, 0xFFFF, rest);
  inRecalcLayout_ = false;
}

void FrameWindow::OnIdleUpdateCmdUI() {
  if (!IsWindow(this)) return;
  RecalcLayoutIfDelayed();
  CommandTarget* entry = CommandEntry();
  for (ControlBar* bar : std::vector<ControlBar*>(controlBars()))
    if (IsWindow(bar) && (bar->style() & ws::kVisible))
      bar->Send(msg::kIdleUpdateCmdUI, 1, reinterpret_cast<LPARAM>(entry));
}

void FrameWindow::SendHelpRequest() {
  HelpInfo info;
  info.contextType = helpinfo::kWindow;
  Window* focus = GetFocus();
  if (focus && (focus == this || focus->IsChildOf(this))) {
    info.item = focus;
    info.controlId = focus->id();
  }
  info.mousePos = GetCursorPos();
  Send(msg::kHelp, 0, reinterpret_cast<LPARAM>(&info));
}

bool FrameWindow::PreTranslateMessage(Message& m) {
  // The menu keys and F1 belong to the top-level frame.
  if (style() & ws::kChild) return false;
  switch (m.message) {
    case msg::kSysKeyDown:
      if (m.wParam == vk::kMenu) {
        // Alt alone, released without another key between, enters the bar.
        if (!(m.lParam & (LPARAM(1) << 30))) altArmed_ = true;
        return false;
      }
      altArmed_ = false;
      if (m.wParam == vk::kF1 + 9 && !(GetKeyState(vk::kShift) & 0x8000) && BarMenu()) {
        Post(msg::kSysCommand, sc::kKeyMenu, 0);
        return true;
      }
      return false;
    case msg::kSysKeyUp:
      if (m.wParam == vk::kMenu && altArmed_) {
        altArmed_ = false;
        if (BarMenu()) {
          Post(msg::kSysCommand, sc::kKeyMenu, 0);
          return true;
        }
      }
      return false;
    case msg::kSysChar: {
      altArmed_ = false;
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
      altArmed_ = false;
      return false;
    default:
      return false;
  }
}

LRESULT FrameWindow::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case msg::kCommand:
      if (HandleCommandMessage(CommandEntry(), this, wParam, lParam)) return 0;
      break;
    case msg::kInitMenuPopup:
      // The system menu is the platform's; the others follow the handlers.
      if (HighWord(uintptr_t(lParam)) == 0)
        UpdateMenuCommandUI(CommandEntry(), reinterpret_cast<Menu*>(wParam));
      return 0;
    case msg::kMenuSelect: {
      const uint16_t flags = HighWord(wParam);
      if (flags == 0xFFFF && lParam == 0)
        SetMessageText(uint32_t(kIdleMessageId));
      else if (flags & (mf::kPopup | mf::kSeparator))
        SetMessageText(std::string());
      else
        SetMessageText(uint32_t(LowWord(wParam)));
      return 0;
    }
    case msg::kSetMessageString:
      if (wParam)
        SetMessageText(uint32_t(wParam));
      else
        SetMessageText(std::string(lParam ? reinterpret_cast<const char*>(lParam) : ""));
      return 0;
    case msg::kPopMessageString:
      SetMessageText(std::string(lastMessage_));
      return 0;
    case msg::kHelp:
      // Help shows nothing; the request is answered.
      return 1;
    case msg::kSize:
      if (wParam != sizekind::kMinimized) RecalcLayout();
      break;
    case msg::kSetFocus:
      if (Window* view = GetActiveView(); IsWindow(view) && view != this) {
        view->SetFocus();
        return 0;
      }
      break;
    case msg::kNcCalcSize: {
      const LRESULT r = DefaultProc(message, wParam, lParam);
      Rect* rect = reinterpret_cast<Rect*>(lParam);
      menuHeight_ = 0;
      if (rect) {
        menuHeight_ = MenuBarHeight(rect->Width());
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
        const Point origin = ClientOffset(this);
        if (local.y >= origin.y - menuHeight_ && local.y < origin.y && local.x >= origin.x &&
            local.x < origin.x + GetClientRect().Width())
          return ht::kMenu;
      }
      break;
    }
    case msg::kNcLButtonDown:
      if (wParam == WPARAM(ht::kMenu)) {
        const Point screen = LParamToPoint(lParam);
        const Rect wr = GetWindowRect();
        const Point local{screen.x - wr.left, screen.y - wr.top};
        const std::vector<Rect> rects = MenuBarItemRects();
        for (size_t i = 0; i < rects.size(); ++i) {
          const Rect& r = rects[i];
          if (local.x >= r.left && local.x < r.right && local.y >= r.top && local.y < r.bottom) {
            TrackMenuBar(int(i));
            break;
          }
        }
        return 0;
      }
      break;
    case msg::kSysCommand:
      switch (wParam & 0xFFF0) {
        case sc::kKeyMenu: {
          const int position = lParam ? MenuBarMnemonic(uint32_t(lParam)) : 0;
          if (position >= 0) TrackMenuBar(position);
          return 0;
        }
        case sc::kClose:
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

bool IdleUpdateFrames(long /*count*/) {
  for (Window* top : Window::TopLevelWindows())
    if (auto* frame = dynamic_cast<FrameWindow*>(top); frame && IsWindow(frame))
      frame->OnIdleUpdateCmdUI();
  return false;
}

}  // namespace ui
