// Context help: a loop of its own over the queue in which the frame holds the
// mouse capture and the help cursor shows; input is swallowed but for the
// click that asks for a topic and Esc, everything else is dispatched.
#include "platform/context_help.h"

#include "platform/window_internal.h"

namespace ui {

namespace {

struct ContextHelpRun {
  bool active = false;
  bool exitAsked = false;
};

ContextHelpRun& HelpRun() {
  static ContextHelpRun run;
  return run;
}

bool IsMouseInputForHelp(uint32_t m) {
  return (m >= msg::kMouseMove && m <= 0x020E) || (m >= msg::kNcMouseMove && m <= 0x00AD) ||
         m == msg::kContextMenu;
}

bool IsHelpClick(uint32_t m) {
  return m == msg::kLButtonDown || m == msg::kLButtonDblClk || m == msg::kNcLButtonDown ||
         m == msg::kNcLButtonDblClk;
}

// Keys, characters and dead characters, system ones included.
bool IsKeyInputForHelp(uint32_t m) {
  return m >= msg::kKeyDown && m <= 0x0109;
}

struct HelpAnswer {
  LRESULT topic = 0;
  Window* window = nullptr;
  int id = 0;
};

// Asks the window under a screen point, then each of its parents, for the
// topic at the point, until one answers.
HelpAnswer AskForHelpTopic(Point screen) {
  HelpAnswer answer;
  Window* w = Window::FromPoint(screen);
  while (w && IsWindow(w)) {
    // The parent is taken before the window is asked: the one asked may
    // destroy itself.
    Window* parent = w->GetParent();
    const int id = w->id();
    const LRESULT topic =
        SendMessage(w, msg::kHelpHitTest, 0, PointToLParam(w->ScreenToClient(screen)));
    if (topic != 0) {
      answer.topic = topic;
      answer.window = IsWindow(w) ? w : nullptr;
      answer.id = id;
      return answer;
    }
    w = parent;
  }
  return answer;
}

}  // namespace

bool InContextHelpMode() {
  return HelpRun().active;
}

void ExitContextHelpMode() {
  if (HelpRun().active) HelpRun().exitAsked = true;
}

void ResetContextHelp() {
  HelpRun() = ContextHelpRun{};
}

uintptr_t EnterContextHelpMode(Window* frame) {
  ContextHelpRun& run = HelpRun();
  if (run.active || !IsWindow(frame)) return 0;
  run = ContextHelpRun{true, false};
  const Cursor* helpCursor = LoadStandardCursor(cursor_id::kHelp);
  const Cursor* before = SetCursor(helpCursor);
  frame->SetCapture();
  bool clicked = false;
  HelpAnswer answer;
  Point clickPoint;
  Message m;
  for (;;) {
    if (!IsWindow(frame) || Window::GetCapture() != frame) break;
    if (!clicked && (run.exitAsked || !run.active)) break;
    // After the click the mode lasts until its button is up, so that the
    // release reaches no window either.
    if (clicked && GetKeyState(vk::kLButton) >= 0) break;
    if (clicked && GetAsyncKeyState(vk::kLButton) >= 0 && !PeekMessage(nullptr, nullptr, false))
      break;
    if (!GetMessage(&m)) {
      PostQuitMessage(int(m.wParam));
      break;
    }
    if (IsMouseInputForHelp(m.message)) {
      if (!clicked && IsHelpClick(m.message)) {
        clicked = true;
        clickPoint = m.point;
        answer = AskForHelpTopic(m.point);
      }
      SetCursor(helpCursor);
      continue;
    }
    if (IsKeyInputForHelp(m.message)) {
      if (!clicked && (m.message == msg::kKeyDown || m.message == msg::kSysKeyDown) &&
          m.wParam == vk::kEscape)
        break;
      continue;
    }
    if (!PreTranslate(m)) {
      TranslateMessage(m);
      DispatchMessage(m);
    }
  }
  HelpRun() = ContextHelpRun{};
  if (IsWindow(frame) && Window::GetCapture() == frame) Window::ReleaseCapture();
  if (GetCursor() == helpCursor) SetCursor(before);
  if (!clicked || answer.topic == 0 || answer.topic == -1 || !IsWindow(frame)) return 0;
  HelpInfo info;
  info.contextType = helpinfo::kWindow;
  info.controlId = answer.id;
  info.item = IsWindow(answer.window) ? answer.window : nullptr;
  info.contextId = uintptr_t(answer.topic);
  info.mousePos = clickPoint;
  frame->Send(msg::kHelp, 0, reinterpret_cast<LPARAM>(&info));
  return uintptr_t(answer.topic);
}

}  // namespace ui
