// Messages and the pump: sending and posting, registered messages, the queue
// with its on-demand paint and timer messages, translation of keys into
// characters, the main and modal loops, timers and the platform clock.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

#include "platform/window_internal.h"

namespace ui {

namespace {

bool MatchesFilter(const Message& m, Window* filter) {
  if (filter == nullptr) return true;
  return m.window == filter || (m.window && IsWindow(m.window) && m.window->IsChildOf(filter));
}

bool IsKeyDownOrUp(uint32_t m) {
  return m == msg::kKeyDown || m == msg::kKeyUp || m == msg::kSysKeyDown || m == msg::kSysKeyUp;
}

// The key and button state follows the messages as they are taken.
void SyncInputState(const Message& m) {
  Platform& p = P();
  if (IsKeyDownOrUp(m.message)) {
    const size_t key = size_t(m.wParam & 0xFF);
    const bool down = m.message == msg::kKeyDown || m.message == msg::kSysKeyDown;
    p.syncDown[key] = down;
    if (m.sideKey >= vk::kLShift && m.sideKey <= vk::kRMenu) {
      // A side's key: the pair is down while either side is.
      const size_t left = vk::kLShift + (m.sideKey - vk::kLShift) / 2 * 2;
      p.syncDown[m.sideKey] = down;
      p.syncDown[key] = p.syncDown[left] || p.syncDown[left + 1];
    } else if (!down && (key == vk::kShift || key == vk::kControl || key == vk::kMenu)) {
      // A release whose side nobody knows lets go of both.
      const size_t left = key == vk::kShift     ? vk::kLShift
                          : key == vk::kControl ? vk::kLControl
                                                : vk::kLMenu;
      p.syncDown[left] = p.syncDown[left + 1] = false;
    }
    return;
  }
  switch (m.message) {
    case msg::kLButtonDown:
    case msg::kLButtonDblClk:
    case msg::kNcLButtonDown:
    case msg::kNcLButtonDblClk:
      p.syncDown[vk::kLButton] = true;
      break;
    case msg::kLButtonUp:
    case msg::kNcLButtonUp:
      p.syncDown[vk::kLButton] = false;
      break;
    case msg::kRButtonDown:
    case msg::kRButtonDblClk:
    case msg::kNcRButtonDown:
      p.syncDown[vk::kRButton] = true;
      break;
    case msg::kRButtonUp:
    case msg::kNcRButtonUp:
      p.syncDown[vk::kRButton] = false;
      break;
    case msg::kMButtonDown:
    case msg::kMButtonDblClk:
    case msg::kNcMButtonDown:
      p.syncDown[vk::kMButton] = true;
      break;
    case msg::kMButtonUp:
    case msg::kNcMButtonUp:
      p.syncDown[vk::kMButton] = false;
      break;
    default:
      break;
  }
}

// The set-cursor message goes with every mouse move and press outside a
// capture, so the window under the cursor chooses it.
void SendSetCursor(const Message& m) {
  Platform& p = P();
  if (p.capture || !m.window || !IsWindow(m.window)) return;
  LRESULT hit;
  uint32_t mouse = m.message;
  if (m.message >= msg::kMouseMove && m.message <= msg::kMButtonDblClk) {
    if (m.message != msg::kMouseMove && m.message != msg::kLButtonDown &&
        m.message != msg::kRButtonDown && m.message != msg::kMButtonDown &&
        m.message != msg::kLButtonDblClk && m.message != msg::kRButtonDblClk &&
        m.message != msg::kMButtonDblClk)
      return;
    hit = ht::kClient;
  } else if (m.message >= msg::kNcMouseMove && m.message <= msg::kNcMButtonUp) {
    hit = LRESULT(m.wParam);
    mouse = m.message - msg::kNcMouseMove + msg::kMouseMove;
  } else {
    return;
  }
  SendMessage(m.window, msg::kSetCursor, reinterpret_cast<WPARAM>(m.window),
              MakeLParam(uint16_t(int16_t(hit)), uint16_t(mouse)));
}

Timer* FindTimer(Window* w, uintptr_t id) {
  for (Timer& t : P().timers)
    if (t.window == w && t.id == id) return &t;
  return nullptr;
}

// Signed difference of two ticks, correct across the 32-bit wrap.
int32_t TickDiff(uint32_t a, uint32_t b) {
  return int32_t(a - b);
}

Timer* DueTimer(Window* filter) {
  const uint32_t now = NowTick();
  Timer* best = nullptr;
  for (Timer& t : P().timers) {
    if (TickDiff(now, t.due) < 0) continue;
    if (filter && t.window != filter && !(t.window && t.window->IsChildOf(filter))) continue;
    if (!best || TickDiff(t.due, best->due) < 0) best = &t;
  }
  return best;
}

// The index of the first entry being turned into messages; the queue's size
// when none is. Only while input is being cooked (by a loop nested in its
// handlers) is there anything to walk.
size_t FirstCooking() {
  Platform& p = P();
  const auto& q = p.queue;
  if (p.cookingEntries == 0) return q.size();
  size_t i = 0;
  while (i < q.size() && !q[i].cooking) {
    ++p.queueEntriesVisited;
    ++i;
  }
  return i;
}

// Whether a peek may look at the entry at index i (firstCooking as
// FirstCooking gives it for the queue as it is). Raw input being turned into
// messages by an outer peek is not, and neither is raw input queued behind
// it: a loop nested in the press's activation must not hand out the moves and
// the release that follow the press before the press itself. Posted messages
// may pass.
bool Reachable(size_t i, size_t firstCooking) {
  const QueuedMessage& entry = P().queue[i];
  if (entry.cooking) return false;
  return !entry.raw || i < firstCooking;
}

// True when the queue holds something a peek can take.
bool QueueHasWork() {
  Platform& p = P();
  const auto& q = p.queue;
  // With nothing being cooked, every entry can be taken.
  if (p.cookingEntries == 0) return !q.empty();
  const size_t firstCooking = FirstCooking();
  for (size_t i = 0; i < q.size(); ++i) {
    ++p.queueEntriesVisited;
    if (Reachable(i, firstCooking)) return true;
  }
  return false;
}

// Where raw input with the given serial sits in the queue; npos when gone.
size_t FindRaw(uint64_t serial) {
  Platform& p = P();
  const auto& q = p.queue;
  for (size_t i = 0; i < q.size(); ++i) {
    ++p.queueEntriesVisited;
    if (q[i].raw && q[i].serial == serial) return i;
  }
  return size_t(-1);
}

bool AnythingPending() {
  Platform& p = P();
  return QueueHasWork() || p.quitPosted || NextWindowToPaint() != nullptr ||
         DueTimer(nullptr) != nullptr;
}

// Waits for the host's events, or until the next timer is due.
void WaitForWork() {
  Platform& p = P();
  if (p.manualClock) {
    // Only the test moves time on; whatever the host has is taken now.
    HostProcessEvents(false, 0);
    return;
  }
  int timeout = -1;
  const uint32_t now = NowTick();
  for (const Timer& t : p.timers) {
    const int32_t left = std::max<int32_t>(0, TickDiff(t.due, now));
    if (timeout < 0 || left < timeout) timeout = left;
  }
  HostProcessEvents(true, timeout);
}

// Calls the idle hook while it asks for more and nothing else arrives.
void RunIdle() {
  Platform& p = P();
  long count = 0;
  while (p.idle && !AnythingPending()) {
    IdleHook hook = p.idle;
    if (!hook(count++)) break;
    if (count > kPumpLimit) break;
  }
}

}  // namespace

uint32_t NowTick() {
  Platform& p = P();
  if (p.manualClock) return p.manualTick;
  static const auto start = std::chrono::steady_clock::now();
  const auto elapsed = std::chrono::steady_clock::now() - start;
  return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()) + 1000u;
}

uint32_t GetTickCount() {
  return NowTick();
}

uint32_t RegisterWindowMessage(const std::string& name) {
  if (name.empty()) return 0;
  Platform& p = P();
  auto it = p.registeredMessages.find(name);
  if (it != p.registeredMessages.end()) return it->second;
  if (p.nextRegistered > 0xFFFF) return 0;
  const uint32_t number = p.nextRegistered++;
  p.registeredMessages.emplace(name, number);
  return number;
}

bool PostMessage(Window* window, uint32_t message, WPARAM wParam, LPARAM lParam) {
  Platform& p = P();
  if (window != nullptr && !IsWindow(window)) return false;
  Message m;
  m.window = window;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = NowTick();
  m.point = p.cursorPos;
  QueuedMessage q;
  q.message = m;
  p.queue.push_back(q);
  return true;
}

LRESULT SendMessage(Window* window, uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (!IsWindow(window)) return 0;
  return window->WindowProc(message, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
  Platform& p = P();
  p.quitPosted = true;
  p.quitCode = exitCode;
}

namespace {

// Counts the entries being cooked again, after entries went without the
// pump's knowledge.
void RecountCookingEntries() {
  Platform& p = P();
  p.cookingEntries = size_t(std::count_if(p.queue.begin(), p.queue.end(),
                                          [](const QueuedMessage& q) { return q.cooking; }));
}

}  // namespace

void ForgetWindow(Window* w) {
  Platform& p = P();
  p.queue.erase(std::remove_if(p.queue.begin(), p.queue.end(),
                               [w](const QueuedMessage& q) { return q.message.window == w; }),
                p.queue.end());
  if (p.cookingEntries != 0) RecountCookingEntries();
  p.timers.erase(std::remove_if(p.timers.begin(), p.timers.end(),
                                [w](const Timer& t) { return t.window == w; }),
                 p.timers.end());
}

namespace {

enum class Scan { kTaken, kNone, kAgain };

// One pass over the queue. Raw mouse input becomes its messages where it
// stands when it is taken (kAgain: look again from the front); a peek that
// only looks, or looks for one window, works out where it would go without
// any effect and passes over input that gives nothing it wants.
Scan ScanQueue(Message* out, Window* filter, bool remove) {
  Platform& p = P();
  std::vector<Message> cooked;
  size_t firstCooking = FirstCooking();
  for (size_t i = 0; i < p.queue.size(); ++i) {
    ++p.queueEntriesVisited;
    if (!Reachable(i, firstCooking)) continue;
    if (!p.queue[i].raw) {
      if (!MatchesFilter(p.queue[i].message, filter)) continue;
      const Message m = p.queue[i].message;
      if (remove) {
        const bool input = p.queue[i].input;
        p.queue.erase(p.queue.begin() + std::ptrdiff_t(i));
        SyncInputState(m);
        // A mouse hook may swallow what input gave, or destroy its window.
        if (input && RunMouseHooks(m)) return Scan::kAgain;
        SendSetCursor(m);
      }
      if (out) *out = m;
      return Scan::kTaken;
    }
    if (p.queue[i].key) {
      // A key goes where the focus is as it is taken: keys typed after a
      // click, arriving with it, reach the window the click gave the focus.
      Message m = p.queue[i].message;
      m.window = KeyInputTarget();
      if (m.window == nullptr) {
        // No window takes keys: the key is dropped as it is taken, and the
        // key state follows it all the same.
        if (!remove || filter) continue;
        p.queue.erase(p.queue.begin() + std::ptrdiff_t(i));
        SyncInputState(m);
        return Scan::kAgain;
      }
      if (!MatchesFilter(m, filter)) continue;
      if (remove) {
        p.queue.erase(p.queue.begin() + std::ptrdiff_t(i));
        SyncInputState(m);
      }
      if (out) *out = m;
      return Scan::kTaken;
    }
    // The hit test runs window code, which may change the queue: the input
    // is found again by its serial after each call out.
    const QueuedMessage record = p.queue[i];
    if (filter || !remove) {
      cooked.clear();
      CookMouseInput(record, false, &cooked);
      const auto wanted = std::find_if(cooked.begin(), cooked.end(), [filter](const Message& m) {
        return MatchesFilter(m, filter);
      });
      if (wanted == cooked.end()) {
        i = FindRaw(record.serial);
        if (i == size_t(-1)) return Scan::kAgain;
        firstCooking = FirstCooking();
        continue;
      }
      if (!remove) {
        if (out) *out = *wanted;
        return Scan::kTaken;
      }
    }
    size_t at = FindRaw(record.serial);
    if (at == size_t(-1)) return Scan::kAgain;
    p.queue[at].cooking = true;
    ++p.cookingEntries;
    cooked.clear();
    CookMouseInput(record, true, &cooked);
    at = FindRaw(record.serial);
    if (at == size_t(-1)) {
      // The queue was cleared meanwhile.
      RecountCookingEntries();
      return Scan::kAgain;
    }
    p.queue.erase(p.queue.begin() + std::ptrdiff_t(at));
    --p.cookingEntries;
    // The activation exchange may have destroyed a window a message is for.
    std::vector<QueuedMessage> entries;
    for (const Message& m : cooked) {
      if (!IsWindow(m.window)) continue;
      entries.emplace_back();
      entries.back().message = m;
      entries.back().input = true;
    }
    p.queue.insert(p.queue.begin() + std::ptrdiff_t(at), entries.begin(), entries.end());
    return Scan::kAgain;
  }
  return Scan::kNone;
}

}  // namespace

bool PeekMessage(Message* out, Window* filter, bool remove) {
  Platform& p = P();
  for (;;) {
    const Scan scan = ScanQueue(out, filter, remove);
    if (scan == Scan::kTaken) return true;
    if (scan == Scan::kNone) break;
  }
  if (p.quitPosted && filter == nullptr) {
    if (out) {
      *out = Message{};
      out->message = msg::kQuit;
      out->wParam = WPARAM(p.quitCode);
      out->time = NowTick();
    }
    if (remove) p.quitPosted = false;
    return true;
  }
  if (Window* w = NextWindowToPaint()) {
    if (!filter || w == filter || w->IsChildOf(filter)) {
      if (out) {
        *out = Message{};
        out->window = w;
        out->message = msg::kPaint;
        out->time = NowTick();
        out->point = p.cursorPos;
      }
      return true;
    }
  }
  if (Timer* t = DueTimer(filter)) {
    Message m;
    m.window = t->window;
    m.message = msg::kTimer;
    m.wParam = t->id;
    m.lParam = t->proc ? 1 : 0;
    m.time = NowTick();
    m.point = p.cursorPos;
    if (remove) t->due = NowTick() + t->interval;
    if (out) *out = m;
    return true;
  }
  PresentAll();
  return false;
}

bool GetMessage(Message* out) {
  for (;;) {
    if (PeekMessage(out, nullptr, true)) return out->message != msg::kQuit;
    RunIdle();
    if (AnythingPending()) continue;
    WaitForWork();
  }
}

void PutBackMessage(const Message& m) {
  QueuedMessage q;
  q.message = m;
  P().queue.push_front(q);
}

bool TranslateMessage(const Message& m) {
  if (m.message != msg::kKeyDown && m.message != msg::kSysKeyDown) return false;
  Platform& p = P();
  const uint32_t key = uint32_t(m.wParam & 0xFF);
  uint32_t c = m.character;
  if (c == 0) {
    const bool control = p.syncDown[vk::kControl] || p.asyncDown[vk::kControl];
    if (control && key >= 'A' && key <= 'Z')
      c = key - 'A' + 1;
    else
      c = CharacterOfKey(key, p.syncDown[vk::kShift] || p.asyncDown[vk::kShift]);
  }
  if (c == 0) return false;
  Message ch = m;
  ch.message = m.message == msg::kSysKeyDown ? msg::kSysChar : msg::kChar;
  ch.wParam = c;
  // The character comes next, before anything queued after the key.
  QueuedMessage q;
  q.message = ch;
  p.queue.push_front(q);
  return true;
}

LRESULT DispatchMessage(const Message& m) {
  if (m.window == nullptr) return 0;
  if (!IsWindow(m.window)) return 0;
  if (m.message == msg::kTimer && m.lParam != 0) {
    Timer* t = FindTimer(m.window, m.wParam);
    if (t && t->proc) {
      TimerProc proc = t->proc;
      proc(m.window, m.wParam, m.time);
      return 0;
    }
  }
  return m.window->WindowProc(m.message, m.wParam, m.lParam);
}

void SetIdleHook(IdleHook hook) {
  P().idle = std::move(hook);
}

int AddPreTranslateHook(PreTranslateHook hook) {
  Platform& p = P();
  const int id = p.nextHookId++;
  p.hooks.emplace_back(id, std::move(hook));
  return id;
}

bool RemovePreTranslateHook(int id) {
  auto& hooks = P().hooks;
  for (auto it = hooks.begin(); it != hooks.end(); ++it) {
    if (it->first != id) continue;
    hooks.erase(it);
    return true;
  }
  return false;
}

void ClearPreTranslateHooks() {
  P().hooks.clear();
}

namespace {

// A key message whose target lies in a window with an accelerator table
// becomes that window's command when an entry matches: the tables of the
// windows from the target up through its parents are asked in that order,
// so a child frame's own keys (an MDI child's) come before its top-level
// window's. A disabled or minimised top-level window takes no shortcuts, as
// it takes no keys.
bool TranslateAccelerators(const Message& m) {
  if (m.message != msg::kKeyDown && m.message != msg::kSysKeyDown && m.message != msg::kChar &&
      m.message != msg::kSysChar)
    return false;
  if (!IsWindow(m.window)) return false;
  Window* top = m.window->GetTopLevel();
  if (!top || !top->IsEnabled() || top->IsMinimized()) return false;
  uint8_t modifiers = 0;
  if (GetKeyState(vk::kShift) < 0) modifiers |= kAccelShift;
  if (GetKeyState(vk::kControl) < 0) modifiers |= kAccelControl;
  if (GetKeyState(vk::kMenu) < 0) modifiers |= kAccelAlt;
  for (Window* w = m.window; w != nullptr && IsWindow(w); w = w == top ? nullptr : w->GetParent()) {
    if (!w->accelerators()) continue;
    const int32_t command =
        TranslateAccelKey(w->accelerators(), KeyMessage(m.message), uint32_t(m.wParam), modifiers);
    if (command == kNoAccelCommand) continue;
    w->Send(msg::kCommand, MakeWParam(uint16_t(command), 1), 0);
    return true;
  }
  return false;
}

}  // namespace

bool PreTranslate(Message& m) {
  // A hook may add or remove hooks; one removed meanwhile is not called.
  const auto hooks = P().hooks;
  for (const auto& [id, hook] : hooks) {
    const auto& live = P().hooks;
    const bool stillThere =
        std::any_of(live.begin(), live.end(), [id = id](const auto& h) { return h.first == id; });
    if (stillThere && hook && hook(m)) return true;
  }
  // From the target up through its parents, up to and including its
  // top-level window. The next window is taken before a window is asked, as
  // the one asked may destroy itself.
  for (Window* w = m.window; w && IsWindow(w);) {
    Window* parent = w->GetParent();
    if (w->PreTranslateMessage(m)) return true;
    w = parent;
  }
  return TranslateAccelerators(m);
}

int RunMessageLoop() {
  Message m;
  while (GetMessage(&m)) {
    if (!PreTranslate(m)) {
      TranslateMessage(m);
      DispatchMessage(m);
    }
  }
  return int(m.wParam);
}

int RunModalLoop(Window* window) {
  Platform& p = P();
  if (!IsWindow(window)) return -1;
  p.modals.push_back(ModalState{window, false, 0});
  const size_t index = p.modals.size() - 1;
  int result = -1;
  // The window hears once that the queue ran empty, and again while it asks
  // for more and nothing comes; a message taken owes it the next notice.
  bool idleNoticeOwed = true;
  long idleNotices = 0;
  for (;;) {
    if (p.modals[index].ended) {
      result = p.modals[index].code;
      break;
    }
    Message m;
    if (!PeekMessage(&m, nullptr, true)) {
      if (idleNoticeOwed && IsWindow(window)) {
        idleNoticeOwed = SendMessage(window, msg::kModalIdle, 0, LPARAM(idleNotices++)) != 0 &&
                         idleNotices < kPumpLimit;
        continue;
      }
      RunIdle();
      if (!AnythingPending() && !p.modals[index].ended) WaitForWork();
      continue;
    }
    idleNoticeOwed = true;
    idleNotices = 0;
    if (m.message == msg::kQuit) {
      // The outer loop sees the quit too.
      PostQuitMessage(int(m.wParam));
      result = -1;
      break;
    }
    if (!PreTranslate(m)) {
      TranslateMessage(m);
      DispatchMessage(m);
    }
  }
  p.modals.erase(p.modals.begin() + std::ptrdiff_t(index));
  return result;
}

void EndModalLoop(Window* window, int code) {
  Platform& p = P();
  for (auto it = p.modals.rbegin(); it != p.modals.rend(); ++it)
    if (it->window == window && !it->ended) {
      it->ended = true;
      it->code = code;
      return;
    }
}

bool InModalLoop(const Window* window) {
  for (const ModalState& m : P().modals)
    if (m.window == window && !m.ended) return true;
  return false;
}

bool PumpPendingMessages() {
  HostProcessEvents(false, 0);
  Message m;
  for (int n = 0; n < kPumpLimit; ++n) {
    if (!PeekMessage(&m, nullptr, true)) return true;
    if (m.message == msg::kQuit) {
      PostQuitMessage(int(m.wParam));
      return false;
    }
    DispatchMessage(m);
  }
  return true;
}

// Timers.

uintptr_t Window::SetTimer(uintptr_t id, uint32_t elapseMs, TimerProc proc) {
  if (!IsWindow(this)) return 0;
  const uint32_t interval = std::max<uint32_t>(elapseMs, 1);
  Timer* t = FindTimer(this, id);
  if (!t) {
    P().timers.push_back(Timer{});
    t = &P().timers.back();
  }
  t->window = this;
  t->id = id;
  t->interval = interval;
  t->due = NowTick() + interval;
  t->proc = std::move(proc);
  return id == 0 ? 1 : id;
}

bool Window::KillTimer(uintptr_t id) {
  Platform& p = P();
  const size_t before = p.timers.size();
  p.timers.erase(std::remove_if(p.timers.begin(), p.timers.end(),
                                [&](const Timer& t) { return t.window == this && t.id == id; }),
                 p.timers.end());
  return p.timers.size() != before;
}

}  // namespace ui
