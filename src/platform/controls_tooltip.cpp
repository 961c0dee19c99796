// The tooltip: tools, relayed mouse messages, the show and pop timers on the
// platform clock, the text asked of the owner, and the pop-up itself.
#include <algorithm>

#include "platform/controls_bars.h"
#include "platform/controls_bars_internal.h"
#include "platform/window_internal.h"

namespace ui {

namespace {

// The timer ids share this one window, and the kTimer case of WindowProc tells them apart by
// wParam.
constexpr uintptr_t kShowTimer = 1;
constexpr uintptr_t kPopTimer = 2;
// While a tool has the mouse, the cursor is looked at this often.
constexpr uintptr_t kCheckTimer = 3;
constexpr uint32_t kCheckInterval = 100;
// The three defaults stand in the ratios that the automatic setting computes: 500 * 10 = 5000 for
// the auto-pop and 500 / 5 = 100 for the reshow.
constexpr uint32_t kDefaultInitial = 500;
constexpr uint32_t kDefaultAutoPop = 5000;
constexpr uint32_t kDefaultReshow = 100;
// The tip sits this far below the cursor's hot spot, clear of the cursor, so
// that the mouse never rests on the tip itself.
constexpr int32_t kBelowCursor = 20;
// Both margins are used twice, when ShowTip sizes the window and when kPaint insets the text, so
// the two places must stay in step.
constexpr int32_t kTipMarginX = 4;
constexpr int32_t kTipMarginY = 2;
constexpr size_t kMaxTools = 10000;

// Each range test relies on the button ids being numbered in one run. Releases that fall inside a
// run count as well as presses, and so does the wheel.
bool IsButtonMessage(uint32_t m) {
  return (m >= msg::kLButtonDown && m <= msg::kMButtonDblClk) ||
         (m >= msg::kNcLButtonDown && m <= msg::kNcMButtonUp) || m == msg::kMouseWheel;
}

}  // namespace

// Everything the tooltip remembers between messages. The current member is an index into tools, so
// whoever erases from the vector must adjust it.
struct ToolTip::State {
  std::vector<ToolInfo> tools;
  int hookId = 0;  // the pre-translate hook that watches subclassed tools
  bool active = true;
  uint32_t initial = kDefaultInitial;
  uint32_t autoPop = kDefaultAutoPop;
  uint32_t reshow = kDefaultReshow;
  int32_t maxWidth = -1;
  int current = -1;  // the tool under the mouse
  // True while kShowTimer is pending. It is set and cleared together with that timer, so that
  // moves within a tool do not keep pushing the tip back.
  bool timing = false;
  bool shown = false;
  // After a press or the auto-pop the tip stays away until the mouse leaves
  // the tool.
  bool suppressed = false;
  std::string text;  // what the shown tip says
  // The window and id of the shown tool are held apart from current, so that the pop notice can
  // still name the tool after it was erased or current was reset.
  Window* shownWindow = nullptr;
  uintptr_t shownId = 0;
  // This is the only strong reference, so weak pointers taken from Lifetime() expire when the
  // object is destroyed, whatever happened to its window before.
  std::shared_ptr<const int> lifetime = std::make_shared<const int>(0);
};

ToolTip::ToolTip() : s_(std::make_unique<State>()) {}

ToolTip::~ToolTip() {
  // The hook points at this object; a window destroyed by its destructor
  // does not reach this class's destroy handling.
  if (s_->hookId) RemovePreTranslateHook(s_->hookId);
}

bool ToolTip::Create(Window* owner, uint32_t style) {
  // The window starts as an empty rectangle, because ShowTip computes size and place anew each
  // time, before it makes the tip visible.
  return Window::Create(control_class::kToolTip, "", ws::kPopup | style,
                        wsx::kToolWindow | wsx::kTopMost, Rect{0, 0, 0, 0}, owner, 0);
}

// This and the wrappers below send a message to the tooltip's own window, so a direct call and a
// message from elsewhere go through the same code in WindowProc.
bool ToolTip::Activate(bool active) {
  return Send(ttm::kActivate, active ? 1 : 0) != 0;
}
bool ToolTip::AddTool(const ToolInfo& tool) {
  return Send(ttm::kAddTool, 0, reinterpret_cast<LPARAM>(&tool)) != 0;
}
// Registers a whole window as a tool. The notices go to its parent, else to its owner, else to the
// window itself. Later calls such as DelTool must pass that same window together with the tool's
// pointer value as id, since the pair is the key.
bool ToolTip::AddTool(Window* tool, const std::string& text, bool askOwner) {
  if (!IsWindow(tool)) return false;
  ToolInfo info;
  info.flags = ttf::kIdIsWindow;
  info.window = tool->GetParent() ? tool->GetParent() : tool->GetOwner();
  if (!info.window) info.window = tool;
  info.id = reinterpret_cast<uintptr_t>(tool);
  info.text = text;
  info.askOwner = askOwner;
  return AddTool(info);
}
void ToolTip::DelTool(Window* window, uintptr_t id) {
  ToolInfo info;
  info.window = window;
  info.id = id;
  Send(ttm::kDelTool, 0, reinterpret_cast<LPARAM>(&info));
}
int ToolTip::GetToolCount() {
  return int(Send(ttm::kGetToolCount));
}
bool ToolTip::GetToolInfo(ToolInfo* tool) {
  return Send(ttm::kGetToolInfo, 0, reinterpret_cast<LPARAM>(tool)) != 0;
}
bool ToolTip::SetToolInfo(const ToolInfo& tool) {
  return Send(ttm::kSetToolInfo, 0, reinterpret_cast<LPARAM>(&tool)) != 0;
}
// The rectangle is in client coordinates of the window. It has no effect on a kIdIsWindow tool,
// whose area is read from the window itself.
void ToolTip::NewToolRect(Window* window, uintptr_t id, const Rect& rect) {
  ToolInfo info;
  info.window = window;
  info.id = id;
  info.rect = rect;
  Send(ttm::kNewToolRect, 0, reinterpret_cast<LPARAM>(&info));
}
// Yields the text stored with the tool. What an owner answered for an askOwner tool goes only into
// the shown tip and is not found here.
std::string ToolTip::GetText(Window* window, uintptr_t id) {
  ToolInfo info;
  info.window = window;
  info.id = id;
  Send(ttm::kGetText, 0, reinterpret_cast<LPARAM>(&info));
  return info.text;
}
void ToolTip::UpdateTipText(Window* window, uintptr_t id, const std::string& text) {
  ToolInfo info;
  info.window = window;
  info.id = id;
  info.text = text;
  Send(ttm::kUpdateTipText, 0, reinterpret_cast<LPARAM>(&info));
}
void ToolTip::RelayEvent(const Message& message) {
  Send(ttm::kRelayEvent, 0, reinterpret_cast<LPARAM>(&message));
}
void ToolTip::SetDelayTime(WPARAM kind, int32_t ms) {
  Send(ttm::kSetDelayTime, kind, LPARAM(ms));
}
int32_t ToolTip::GetDelayTime(WPARAM kind) {
  return int32_t(Send(ttm::kGetDelayTime, kind));
}
int32_t ToolTip::SetMaxTipWidth(int32_t width) {
  return int32_t(Send(ttm::kSetMaxTipWidth, 0, LPARAM(width)));
}
void ToolTip::Pop() {
  Send(ttm::kPop);
}
bool ToolTip::GetCurrentTool(ToolInfo* tool) {
  return Send(ttm::kGetCurrentTool, 0, reinterpret_cast<LPARAM>(tool)) != 0;
}
Window* ToolTip::WindowFromPoint(Point screen) {
  return reinterpret_cast<Window*>(
      Send(ttm::kWindowFromPoint, 0, reinterpret_cast<LPARAM>(&screen)));
}

std::weak_ptr<const void> ToolTip::Lifetime() const {
  return s_->lifetime;
}

// Window and id together identify a tool, and kAddTool refuses a second one with the same pair, so
// there is at most one match; -1 means none.
int ToolTip::FindTool(Window* window, uintptr_t id) const {
  for (size_t i = 0; i < s_->tools.size(); ++i)
    if (s_->tools[i].window == window && s_->tools[i].id == id) return int(i);
  return -1;
}

namespace {

// The screen rectangle a tool covers; false when its window is gone or
// hidden.
bool ToolScreenRect(const ToolInfo& t, Rect* out) {
  // For this kind the id is a window pointer, so it is checked with IsWindow before use. The
  // rectangle is read afresh on each call and follows the window when it moves.
  if (t.flags & ttf::kIdIsWindow) {
    Window* tw = reinterpret_cast<Window*>(t.id);
    if (!IsWindow(tw) || !tw->IsVisible()) return false;
    *out = tw->GetWindowRect();
    return true;
  }
  if (!IsWindow(t.window) || !t.window->IsVisible()) return false;
  *out = t.window->ClientToScreen(t.rect);
  return true;
}

}  // namespace

// Gives the index of the first tool under the point, or -1. Where tools overlap, the one added
// earlier wins.
int ToolTip::ToolAt(Window* window, Point client) const {
  if (!IsWindow(window)) return -1;
  const Point screen = window->ClientToScreen(client);
  for (size_t i = 0; i < s_->tools.size(); ++i) {
    const ToolInfo& t = s_->tools[i];
    // The message must come from the tool's window (or one inside it).
    Window* owner = (t.flags & ttf::kIdIsWindow) ? reinterpret_cast<Window*>(t.id) : t.window;
    if (window != owner && !window->IsChildOf(owner)) continue;
    Rect r;
    if (ToolScreenRect(t, &r) && Contains(r, screen)) return int(i);
  }
  return -1;
}

// Runs on every tick of kCheckTimer. A tool that was hidden, destroyed or deleted counts as left
// too, and that is also how the timer stops after kDelTool or kActivate has set current to -1.
void ToolTip::CheckCursor() {
  State& s = *s_;
  Rect r;
  const bool inside = s.current >= 0 && size_t(s.current) < s.tools.size() &&
                      ToolScreenRect(s.tools[size_t(s.current)], &r) && Contains(r, GetCursorPos());
  if (inside) return;
  // The mouse went where no relayed message tells of it (another window):
  // the tool is left.
  const Popped popped = HideTip();
  KillTimer(kShowTimer);
  KillTimer(kCheckTimer);
  // All state is reset before SendPop, whose handler may destroy this object.
  s.timing = false;
  s.suppressed = false;
  s.current = -1;
  SendPop(popped);
}

void ToolTip::StartTimer(uint32_t ms) {
  SetTimer(kShowTimer, ms);
  s_->timing = true;
}

// Moves the tip's state on for one mouse message. A button message hides and suppresses the tip, a
// change of tool starts afresh, and a move within the tool at most starts a missing show timer.
void ToolTip::OnRelay(const Message& m) {
  State& s = *s_;
  // Messages of the tip's own window are handled in WindowProc and must not count as leaving the
  // tool.
  if (!IsWindow(m.window) || m.window == this) return;
  if (IsButtonMessage(m.message)) {
    const Popped popped = HideTip();
    KillTimer(kShowTimer);
    s.timing = false;
    s.suppressed = true;
    SendPop(popped);
    return;
  }
  // A kMouseLeave keeps this -1, so it takes the same path as a move onto a spot without a tool.
  int tool = -1;
  if (m.message == msg::kMouseMove) {
    tool = ToolAt(m.window, LParamToPoint(m.lParam));
  } else if (m.message == msg::kNcMouseMove) {
    // Non-client moves carry screen coordinates while kMouseMove carries client ones, so they are
    // converted to what ToolAt expects.
    tool = ToolAt(m.window, m.window->ScreenToClient(LParamToPoint(m.lParam)));
  } else if (m.message != msg::kMouseLeave) {
    return;
  }
  if (tool != s.current) {
    // Read before HideTip clears it, since it selects the delay below. Going straight from a tool
    // with a visible tip to the next uses reshow, by default 100 ms instead of 500.
    const bool wasShown = s.shown;
    const Popped popped = HideTip();
    KillTimer(kShowTimer);
    s.timing = false;
    s.suppressed = false;
    s.current = tool;
    if (tool >= 0)
      SetTimer(kCheckTimer, kCheckInterval);
    else
      KillTimer(kCheckTimer);
    if (tool >= 0 && s.active) StartTimer(wasShown ? s.reshow : s.initial);
    SendPop(popped);
    return;
  }
  // Moves within the tool restart nothing.
  if (tool >= 0 && s.active && !s.shown && !s.timing && !s.suppressed) StartTimer(s.initial);
}

// Fetches the text, measures it, places the window and tells the owner before making it visible.
// Both notices can run code that changes the tools or ends this object, so the state is checked
// again after each.
void ToolTip::ShowTip() {
  State& s = *s_;
  if (s.current < 0 || size_t(s.current) >= s.tools.size() || !s.active) return;
  // A copy, because the owner's handler may change the vector and leave a reference dangling.
  const ToolInfo tool = s.tools[size_t(s.current)];
  std::string text = tool.text;
  if (tool.askOwner) {
    ToolTipTextInfo request;
    request.header.from = this;
    request.header.idFrom = tool.id;
    request.header.code = ttn::kGetDispInfo;
    request.flags = tool.flags;
    request.param = tool.param;
    if (IsWindow(tool.window))
      tool.window->Send(msg::kNotify, WPARAM(tool.id), reinterpret_cast<LPARAM>(&request));
    // The owner may have changed the tools or destroyed us meanwhile.
    if (!IsWindow(this) || FindTool(tool.window, tool.id) != s.current) return;
    // The owner's answer replaces the stored text even when it is empty; the stored text is no
    // fallback.
    text = std::move(request.text);
  }
  if (text.size() > kMaxTextBytes) text.resize(kMaxTextBytes);
  if (text.empty()) {
    // Without this, each further move within the tool would start the timer and ask for the text
    // again.
    s.suppressed = true;
    return;
  }
  s.text = text;
  // Size to the text, wrapped at the widest allowed.
  gfx::DrawContext measure;
  measure.SelectFont(&ControlFont(this));
  // Wrapping, prefix handling and font have to match the drawing in kPaint, or the measured size
  // would not fit the text.
  const bool wrap = s.maxWidth > 0;
  Rect textRect{0, 0, wrap ? s.maxWidth : 100000, 0};
  const uint32_t flags = gfx::text::kCalcRect |
                         (wrap ? gfx::text::kWordBreak : gfx::text::kSingleLine) |
                         ((style() & tts::kNoPrefix) ? 0 : gfx::text::kMnemonic);
  measure.DrawText(text, &textRect, flags);
  // The extra 2 is a one-pixel frame on both sides. Text of 80 by 16 gives a window of 80 + 8 + 2
  // = 90 by 16 + 4 + 2 = 22.
  const int32_t width = textRect.Width() + 2 * kTipMarginX + 2;
  const int32_t height = std::max<int32_t>(textRect.Height(), 1) + 2 * kTipMarginY + 2;
  Point at = GetCursorPos();
  at.y += kBelowCursor;
  if (tool.flags & ttf::kCenterTip) {
    Rect r = (tool.flags & ttf::kIdIsWindow) && IsWindow(reinterpret_cast<Window*>(tool.id))
                 ? reinterpret_cast<Window*>(tool.id)->GetWindowRect()
                 : (IsWindow(tool.window) ? tool.window->ClientToScreen(tool.rect) : Rect{});
    // Centred under the tool: for a tool from 100 to 200 and a width of 90, x is 150 - 45 = 105.
    at = Point{(r.left + r.right) / 2 - width / 2, r.bottom + 2};
  }
  const Size screen = GetScreenSize();
  // Keeps the tip on the screen. With a screen 800 wide and a tip of 90, x = 780 becomes 710. A
  // tip wider than the screen gives a negative limit, and the outer max then pins it to the left
  // edge.
  at.x = std::max(0, std::min(at.x, screen.cx - width));
  at.y = std::max(0, std::min(at.y, screen.cy - height));
  SetWindowPos(kInsertTopMost, at.x, at.y, width, height, swp::kNoActivate);
  // Set before the kShow notice, so that a pop requested inside the handler finds a tip to hide
  // and clears the flag, which then stops the show below.
  s.shown = true;
  s.shownWindow = tool.window;
  s.shownId = tool.id;
  NotifyHeader shown{this, tool.id, ttn::kShow};
  if (IsWindow(tool.window))
    tool.window->Send(msg::kNotify, WPARAM(tool.id), reinterpret_cast<LPARAM>(&shown));
  // IsWindow comes first because s lives inside this object and must not be read once it is
  // destroyed.
  if (!IsWindow(this) || !s.shown) return;
  Show(sw::kShowNA);
  Invalidate();
  SetTimer(kPopTimer, s.autoPop);
}

// Hides the tip without telling the owner and returns whom to tell. Callers finish their own state
// changes first and pass the result to SendPop last. If nothing was shown the result is empty, so
// a tip gets one pop notice however many paths try to hide it.
ToolTip::Popped ToolTip::HideTip() {
  State& s = *s_;
  if (!s.shown) return Popped{};
  s.shown = false;
  KillTimer(kPopTimer);
  Show(sw::kHide);
  return Popped{s.shownWindow, s.shownId};
}

void ToolTip::SendPop(const Popped& popped) {
  // The owner may delete tools or destroy this tooltip in its handler, so
  // nothing of this object is touched after the notice.
  if (!IsWindow(popped.window)) return;
  NotifyHeader pop{this, popped.id, ttn::kPop};
  popped.window->Send(msg::kNotify, WPARAM(popped.id), reinterpret_cast<LPARAM>(&pop));
}

// The hook sees messages for other windows too, so this passes on only mouse messages that concern
// a kSubclass tool or a window inside one.
void ToolTip::WatchSubclassed(Message& m) {
  const bool mouse = m.message == msg::kMouseMove || m.message == msg::kNcMouseMove ||
                     m.message == msg::kMouseLeave || IsButtonMessage(m.message);
  if (!mouse || !IsWindow(m.window) || !IsWindow(this)) return;
  {
    ToolTip* tip = this;
    // Once a subclassed tool has the mouse, every move is looked at, so
    // that the tip learns when the mouse leaves it.
    const int current = tip->s_->current;
    bool watched = current >= 0 && size_t(current) < tip->s_->tools.size() &&
                   (tip->s_->tools[size_t(current)].flags & ttf::kSubclass);
    // The loop only gathers the answer; OnRelay is called after it, since a notice sent from there
    // may change the vector being walked.
    for (const ToolInfo& t : tip->s_->tools) {
      if (!(t.flags & ttf::kSubclass)) continue;
      Window* tw = (t.flags & ttf::kIdIsWindow) ? reinterpret_cast<Window*>(t.id) : t.window;
      if (m.window == tw || (IsWindow(tw) && m.window->IsChildOf(tw))) watched = true;
    }
    if (watched) tip->OnRelay(m);
  }
}

LRESULT ToolTip::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  State& s = *s_;
  switch (message) {
    case ttm::kActivate:
      s.active = wParam != 0;
      if (!s.active) {
        const Popped popped = HideTip();
        KillTimer(kShowTimer);
        s.timing = false;
        // With no current tool, the next relayed move onto a tool counts as entering it. No show
        // timer starts for it until the tooltip is active again.
        s.current = -1;
        SendPop(popped);
      }
      return 1;
    case ttm::kSetDelayTime: {
      // A negative time restores the default of the chosen delay, or of all three for kAutomatic.
      // Stored delays therefore stay within the int32_t that GetDelayTime returns.
      const int32_t ms = int32_t(lParam);
      const bool reset = ms < 0;
      switch (wParam) {
        case ttdt::kAutomatic:
          // Ten times the initial delay, held to what the delay answer can say.
          s.initial = reset ? kDefaultInitial : uint32_t(ms);
          s.autoPop =
              reset ? kDefaultAutoPop : uint32_t(std::min<int64_t>(int64_t(ms) * 10, INT32_MAX));
          // With 1000 ms as the automatic time, initial becomes 1000, autoPop 10000 and reshow
          // 200. At 300000000 ms, ten times the value would pass INT32_MAX and is held there.
          s.reshow = reset ? kDefaultReshow : uint32_t(ms) / 5;
          break;
        case ttdt::kInitial:
          s.initial = reset ? kDefaultInitial : uint32_t(ms);
          break;
        case ttdt::kAutoPop:
          s.autoPop = reset ? kDefaultAutoPop : uint32_t(ms);
          break;
        case ttdt::kReshow:
          s.reshow = reset ? kDefaultReshow : uint32_t(ms);
          break;
        default:
          break;
      }
      return 0;
    }
    case ttm::kGetDelayTime:
      switch (wParam) {
        case ttdt::kInitial:
        case ttdt::kAutomatic:
          return LRESULT(s.initial);
        case ttdt::kAutoPop:
          return LRESULT(s.autoPop);
        case ttdt::kReshow:
          return LRESULT(s.reshow);
        default:
          return 0;
      }
    case ttm::kAddTool: {
      const auto* tool = reinterpret_cast<const ToolInfo*>(lParam);
      // Returns 0 for a null pointer, a full list or a pair that is already present, and the list
      // stays as it was.
      if (!tool || s.tools.size() >= kMaxTools) return 0;
      if (FindTool(tool->window, tool->id) >= 0) return 0;
      s.tools.push_back(*tool);
      if (s.tools.back().text.size() > kMaxTextBytes) s.tools.back().text.resize(kMaxTextBytes);
      // Tools of the subclass kind are watched through a hook of this
      // tooltip's own, removed with it.
      if ((tool->flags & ttf::kSubclass) && s.hookId == 0)
        s.hookId = AddPreTranslateHook([this](Message& m) {
          WatchSubclassed(m);
          return false;
        });
      return 1;
    }
    case ttm::kDelTool: {
      const auto* tool = reinterpret_cast<const ToolInfo*>(lParam);
      const int i = tool ? FindTool(tool->window, tool->id) : -1;
      if (i < 0) return 0;
      Popped popped;
      if (i == s.current) {
        // Done before the erase, while current still names this tool. The notice itself waits
        // until the indexes are right again.
        popped = HideTip();
        KillTimer(kShowTimer);
        s.timing = false;
      }
      s.tools.erase(s.tools.begin() + i);
      // Erasing shifts the later tools down by one: with current 3 and tool 1 removed, current
      // becomes 2 and still means the same tool.
      if (s.current == i)
        s.current = -1;
      else if (s.current > i)
        --s.current;
      SendPop(popped);
      return 1;
    }
    case ttm::kNewToolRect: {
      const auto* tool = reinterpret_cast<const ToolInfo*>(lParam);
      const int i = tool ? FindTool(tool->window, tool->id) : -1;
      if (i < 0) return 0;
      s.tools[size_t(i)].rect = tool->rect;
      return 1;
    }
    case ttm::kGetToolInfo: {
      auto* tool = reinterpret_cast<ToolInfo*>(lParam);
      const int i = tool ? FindTool(tool->window, tool->id) : -1;
      if (i < 0) return 0;
      *tool = s.tools[size_t(i)];
      return 1;
    }
    case ttm::kSetToolInfo: {
      const auto* tool = reinterpret_cast<const ToolInfo*>(lParam);
      const int i = tool ? FindTool(tool->window, tool->id) : -1;
      if (i < 0) return 0;
      // The whole record is replaced in place, so the index and current stay valid. A tip already
      // on screen keeps its text, which is a separate copy.
      s.tools[size_t(i)] = *tool;
      if (s.tools[size_t(i)].text.size() > kMaxTextBytes)
        s.tools[size_t(i)].text.resize(kMaxTextBytes);
      return 1;
    }
    case ttm::kGetText: {
      auto* tool = reinterpret_cast<ToolInfo*>(lParam);
      const int i = tool ? FindTool(tool->window, tool->id) : -1;
      if (i < 0) return 0;
      tool->text = s.tools[size_t(i)].text;
      return LRESULT(tool->text.size());
    }
    case ttm::kUpdateTipText: {
      const auto* tool = reinterpret_cast<const ToolInfo*>(lParam);
      const int i = tool ? FindTool(tool->window, tool->id) : -1;
      if (i < 0) return 0;
      ToolInfo& t = s.tools[size_t(i)];
      t.text = tool->text.substr(0, kMaxTextBytes);
      // The new text is fixed from now on; with askOwner left set, the next ShowTip would ask the
      // owner and discard it.
      t.askOwner = false;
      if (s.shown && i == s.current) {
        s.text = t.text;
        Invalidate();
      }
      return 1;
    }
    case ttm::kGetToolCount:
      return LRESULT(s.tools.size());
    case ttm::kGetCurrentTool: {
      // There is a current tool in this sense only while its tip is visible, not while the mouse
      // merely waits on it. A null pointer is allowed and makes this a plain query, as
      // ToolTipLink::Sync uses it.
      if (!s.shown || s.current < 0 || size_t(s.current) >= s.tools.size()) return 0;
      if (auto* tool = reinterpret_cast<ToolInfo*>(lParam)) *tool = s.tools[size_t(s.current)];
      return 1;
    }
    case ttm::kWindowFromPoint: {
      const auto* p = reinterpret_cast<const Point*>(lParam);
      return p ? reinterpret_cast<LRESULT>(Window::FromPoint(*p)) : 0;
    }
    case ttm::kRelayEvent: {
      const auto* m = reinterpret_cast<const Message*>(lParam);
      if (m) OnRelay(*m);
      return 0;
    }
    case ttm::kSetMaxTipWidth: {
      const int32_t old = s.maxWidth;
      // Zero and negative widths are all stored as -1, which means no wrapping. The previous value
      // is returned.
      s.maxWidth = int32_t(lParam) > 0 ? int32_t(lParam) : -1;
      return old;
    }
    case ttm::kGetMaxTipWidth:
      return s.maxWidth;
    case ttm::kPop: {
      const Popped popped = HideTip();
      KillTimer(kShowTimer);
      s.timing = false;
      // Keeps the tip away until the mouse changes tools; otherwise the next move within the tool
      // would bring it back.
      s.suppressed = true;
      SendPop(popped);
      return 0;
    }
    case msg::kTimer:
      if (wParam == kShowTimer) {
        // Platform timers repeat, so the show timer is stopped at its first tick. The check timer
        // below is left running on purpose.
        KillTimer(kShowTimer);
        s.timing = false;
        if (!s.shown) ShowTip();
        return 0;
      }
      if (wParam == kCheckTimer) {
        CheckCursor();
        return 0;
      }
      if (wParam == kPopTimer) {
        KillTimer(kPopTimer);
        const Popped popped = HideTip();
        s.suppressed = true;
        SendPop(popped);
        return 0;
      }
      break;
    // Being transparent to hit tests lets the mouse reach the window beneath the tip.
    case msg::kNcHitTest:
      return ht::kTransparent;
    case msg::kMouseActivate:
      return ma::kNoActivate;
    case msg::kMouseMove:
    case msg::kLButtonDown:
    case msg::kRButtonDown:
    case msg::kMButtonDown:
    case msg::kNcMouseMove:
    case msg::kNcLButtonDown: {
      // The mouse reached the tip itself: it gives way.
      const Popped popped = HideTip();
      s.suppressed = true;
      SendPop(popped);
      return 0;
    }
    // kPaint fills the whole client area, so erasing first would only add flicker.
    case msg::kEraseBackground:
      return 1;
    case msg::kPaint: {
      PaintInfo info;
      gfx::DrawContext* dc = BeginPaint(&info);
      if (dc) {
        const Rect client = GetClientRect();
        dc->FillRect(client, GetSysColorBrush(color::kInfoBackground));
        dc->FrameRect(client, GetSysColorBrush(color::kWindowFrame));
        dc->SelectFont(&ControlFont(this));
        dc->SetBkMode(gfx::BkMode::kTransparent);
        dc->SetTextColor(GetSysColor(color::kInfoText));
        // The inverse of the sizing in ShowTip: a 90 by 22 window leaves x from 5 to 85 and y from
        // 3 to 19, the measured 80 by 16.
        Rect text{client.left + 1 + kTipMarginX, client.top + 1 + kTipMarginY,
                  client.right - 1 - kTipMarginX, client.bottom - 1 - kTipMarginY};
        dc->DrawText(s.text, text,
                     (s.maxWidth > 0 ? gfx::text::kWordBreak : gfx::text::kSingleLine) |
                         ((style() & tts::kNoPrefix) ? 0 : gfx::text::kMnemonic));
      }
      EndPaint(&info);
      return 0;
    }
    // Clearing hookId keeps the destructor from removing the hook a second time. No pop notice is
    // sent on this path.
    case msg::kDestroy:
      if (s.hookId) RemovePreTranslateHook(s.hookId);
      s.hookId = 0;
      s.shown = false;
      s.current = -1;
      break;
    default:
      break;
  }
  return DefaultProc(message, wParam, lParam);
}

}  // namespace ui

namespace ui::detail {

// Returns the tooltip if it can still be used, else forgets it along with the ids registered
// there. The lifetime test catches a deleted object, IsWindow one whose window is destroyed while
// the object remains.
ToolTip* ToolTipLink::Live() {
  if (tip_ && (lifetime_.expired() || !IsWindow(tip_))) {
    tip_ = nullptr;
    lifetime_.reset();
    ids_.clear();
  }
  return tip_;
}

void ToolTipLink::Use(ToolTip* tip) {
  tip_ = IsWindow(tip) ? tip : nullptr;
  lifetime_ = tip_ ? tip_->Lifetime() : std::weak_ptr<const void>();
}

// Creates a tooltip owned by this link, with the control as its owner window. If creation fails,
// own_ is empty and the link keeps the tooltip it had.
void ToolTipLink::MakeOwn() {
  own_ = std::make_unique<ToolTip>();
  if (own_->Create(control_))
    Use(own_.get());
  else
    own_.reset();
}

void ToolTipLink::DestroyOwn() {
  if (!own_) return;
  own_->Destroy();
  own_.reset();
  Use(nullptr);
  // The tools went with the tooltip, so the ids are dropped without a DelTool for each.
  ids_.clear();
}

// Returns false when the control was destroyed by a handler during the relay; the caller must then
// stop using it. The control is copied to a local because this link may be gone by then as well.
bool ToolTipLink::Relay(uint32_t message, WPARAM wParam, LPARAM lParam) {
  ToolTip* tip = Live();
  if (!tip) return true;
  Window* control = control_;
  Message m;
  m.window = control;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.point = GetCursorPos();
  tip->RelayEvent(m);
  return IsWindow(control);
}

void ToolTipLink::Drop() {
  // A pop notice sent meanwhile may reach code that changes the tools again,
  // or destroys the control with this object, so the list and the control
  // are taken out first.
  Window* control = control_;
  const std::vector<uintptr_t> ids = std::move(ids_);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly.
  ids_.clear();
  ToolTip* tip = Live();
  for (uintptr_t id : ids)
    if (IsWindow(tip)) tip->DelTool(control, id);
}

// Switches to another tooltip, or to none for null. The control's tools are not added here; ids_
// is empty after Drop, so the next Sync registers them.
bool ToolTipLink::Set(ToolTip* tip) {
  if (tip == Live()) return true;
  Window* control = control_;
  Drop();
  // The link may have gone with the control, so no member is touched on this path.
  if (!IsWindow(control)) return false;
  if (own_ && tip != own_.get()) {
    own_->Destroy();
    own_.reset();
  }
  Use(tip);
  return true;
}

void ToolTipLink::Release() {
  Drop();
  if (own_) own_->Destroy();
  Use(nullptr);
}

// Brings the registered tools in line with the wanted list. When the ids match in number and order
// only the rectangles are updated, which leaves a visible tip alone; otherwise all tools are
// removed and added again.
void ToolTipLink::Sync(const std::function<std::vector<ToolInfo>()>& wanted) {
  ToolTip* tip = Live();
  if (!tip) return;
  Window* control = control_;
  const std::vector<ToolInfo> tools = wanted();
  bool same = tools.size() == ids_.size();
  for (size_t i = 0; same && i < tools.size(); ++i)
    same = tools[i].id == ids_[i];
  if (same) {
    for (const ToolInfo& tool : tools)
      tip->NewToolRect(control, tool.id, tool.rect);
    return;
  }
  ToolInfo current;
  // A visible tip of this control is popped before the rebuild. Its notice may change what is
  // wanted, so the list is asked for again in a fresh call, which goes past this branch because no
  // tip is shown any more.
  if (tip->GetCurrentTool(&current) && current.window == control) {
    tip->Pop();
    if (IsWindow(control) && Live() == tip && !tip->GetCurrentTool(nullptr)) Sync(wanted);
    return;
  }
  Drop();
  // Only ids that AddTool accepted are recorded, so Drop does not delete a tool this link did not
  // add.
  for (const ToolInfo& tool : tools)
    if (IsWindow(tip) && tip->AddTool(tool)) ids_.push_back(tool.id);
}

}  // namespace ui::detail
