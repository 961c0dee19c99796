// Input: routing mouse and key input to windows (capture, our own hit test,
// mouse activation, double clicks, mouse leave), key state, characters of
// keys, cursors and the cursor position, and the test interface that injects
// input and drives the clock.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>

#include "platform/application.h"
#include "platform/command.h"
#include "platform/printing.h"
#include "platform/process_launch.h"
#include "platform/tablet_internal.h"
#include "platform/window_internal.h"
#include "platform/window_testing.h"

namespace ui {

namespace {

constexpr uint32_t kDoubleClickTime = 500;

WPARAM MouseFlags() {
  const Platform& p = P();
  WPARAM f = 0;
  if (p.asyncDown[vk::kLButton]) f |= mk::kLButton;
  if (p.asyncDown[vk::kRButton]) f |= mk::kRButton;
  if (p.asyncDown[vk::kMButton]) f |= mk::kMButton;
  if (p.asyncDown[vk::kShift]) f |= mk::kShift;
  if (p.asyncDown[vk::kControl]) f |= mk::kControl;
  return f;
}

// The window input at a screen point goes to, and its hit code.
Window* MouseTarget(Point screen, LRESULT* hit) {
  Platform& p = P();
  if (p.capture && IsWindow(p.capture)) {
    *hit = ht::kClient;
    return p.capture;
  }
  // A transparent window passes the input to what lies beneath it: a child
  // to the siblings below it in Z order (a group box made after the controls
  // inside it lies on top of them), then to its parent; a top-level window
  // (a tip under the cursor) to the window beneath it. Each window is asked
  // once, so the search ends even if hit tests change the tree.
  std::vector<Window*> passed;
  for (;;) {
    Window* w = WindowFromPointSkipping(screen, passed);
    if (!w) return nullptr;
    *hit = SendMessage(w, msg::kNcHitTest, 0, PointToLParam(screen));
    if (!IsWindow(w)) return nullptr;
    if (*hit == ht::kTransparent) {
      passed.push_back(w);
      continue;
    }
    if (!w->IsEnabled()) return nullptr;
    return w;
  }
}

// Standard cursors drawn from simple shapes.

Cursor MakeArrow() {
  CursorCanvas k;
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x <= std::min(y, 11); ++x) {
      if (y >= 12 && x > 11 - (y - 12) * 2) continue;
      const bool edge = x == 0 || x == std::min(y, 11) || y == 16;
      k.Set(x, y, !edge);
    }
  for (int y = 12; y < 21; ++y)
    for (int x = 5; x < 9; ++x)
      k.Set(x + (y - 12) / 3, y, x != 5 && x != 8 && y != 20);
  k.c.image.hotX = 0;
  k.c.image.hotY = 0;
  k.c.id = cursor_id::kArrow;
  return k.c;
}

// The arrow with a question mark beside it, black on a white halo so that it
// shows on any background.
Cursor MakeHelpArrow() {
  CursorCanvas k;
  k.c = MakeArrow();
  static constexpr const char* kMark[] = {
      ".####.", "##..##", "##..##", "....##", "...##.",
      "..##..", "..##..", "......", "..##..", "..##..",
  };
  constexpr int kLeft = 15;
  constexpr int kTop = 2;
  const int rows = int(std::size(kMark));
  const auto inked = [&](int x, int y) {
    return y >= 0 && y < rows && x >= 0 && x < 6 && kMark[y][x] == '#';
  };
  for (int y = -1; y <= rows; ++y)
    for (int x = -1; x <= 6; ++x) {
      if (inked(x, y)) {
        k.Set(kLeft + x, kTop + y, false);
        continue;
      }
      bool near = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          near = near || inked(x + dx, y + dy);
      if (near) k.Set(kLeft + x, kTop + y, true);
    }
  k.c.id = cursor_id::kHelp;
  return k.c;
}

Cursor MakeIBeam() {
  CursorCanvas k;
  for (int y = 0; y < 17; ++y)
    k.Set(15, y + 8, false);
  for (int x = 12; x < 19; ++x) {
    if (x == 15) continue;
    k.Set(x, 8, false);
    k.Set(x, 24, false);
  }
  k.c.image.hotX = 15;
  k.c.image.hotY = 16;
  k.c.id = cursor_id::kIBeam;
  return k.c;
}

Cursor MakeWait() {
  CursorCanvas k;
  for (int y = 0; y < 24; ++y) {
    const int half = y < 12 ? 11 - y : y - 12;
    for (int x = 15 - half; x <= 16 + half; ++x)
      k.Set(x, y + 4, !(x == 15 - half || x == 16 + half || y == 0 || y == 23));
  }
  k.c.image.hotX = 16;
  k.c.image.hotY = 16;
  k.c.id = cursor_id::kWait;
  return k.c;
}

Cursor MakeCross(int id) {
  CursorCanvas k;
  for (int i = 4; i < 29; ++i) {
    k.Set(i, 16, false);
    k.Set(16, i, false);
  }
  k.c.image.hotX = 16;
  k.c.image.hotY = 16;
  k.c.id = id;
  return k.c;
}

void UpdateHostCursor() {
  Platform& p = P();
  const Cursor* shown = p.cursorCount >= 0 ? p.cursor : nullptr;
  for (Window* top : p.topLevels)
    if (D(top).host) D(top).host->SetCursorImage(shown);
}

}  // namespace

const Cursor* LoadStandardCursor(int id) {
  static const Cursor arrow = MakeArrow();
  static const Cursor ibeam = MakeIBeam();
  static const Cursor wait = MakeWait();
  static const Cursor cross = MakeCross(cursor_id::kCross);
  static const Cursor sizeAll = MakeCross(cursor_id::kSizeAll);
  static const Cursor sizeWE = MakeCross(cursor_id::kSizeWE);
  static const Cursor sizeNS = MakeCross(cursor_id::kSizeNS);
  static const Cursor sizeNWSE = MakeCross(cursor_id::kSizeNWSE);
  static const Cursor sizeNESW = MakeCross(cursor_id::kSizeNESW);
  static const Cursor no = MakeCross(cursor_id::kNo);
  static const Cursor hand = MakeCross(cursor_id::kHand);
  static const Cursor help = MakeHelpArrow();
  switch (id) {
    case cursor_id::kArrow:
      return &arrow;
    case cursor_id::kIBeam:
      return &ibeam;
    case cursor_id::kWait:
      return &wait;
    case cursor_id::kCross:
      return &cross;
    case cursor_id::kSizeAll:
      return &sizeAll;
    case cursor_id::kSizeWE:
      return &sizeWE;
    case cursor_id::kSizeNS:
      return &sizeNS;
    case cursor_id::kSizeNWSE:
      return &sizeNWSE;
    case cursor_id::kSizeNESW:
      return &sizeNESW;
    case cursor_id::kNo:
      return &no;
    case cursor_id::kHand:
      return &hand;
    case cursor_id::kHelp:
      return &help;
    default:
      return nullptr;
  }
}

const Cursor* LoadCursor(int32_t resourceId, res::ModuleId module) {
  // Cursors are handed out by pointer and never freed, as the platform's are;
  // each resource is made once.
  static std::map<std::pair<res::ModuleId, int32_t>, std::unique_ptr<Cursor>> loaded;
  const auto key = std::make_pair(module, resourceId);
  auto it = loaded.find(key);
  if (it != loaded.end()) return it->second.get();
  auto cursor = std::make_unique<Cursor>();
  if (!res::LoadCursorImage(resourceId, &cursor->image, module)) return nullptr;
  return loaded.emplace(key, std::move(cursor)).first->second.get();
}

const Cursor* SetCursor(const Cursor* cursor) {
  Platform& p = P();
  const Cursor* old = p.cursor;
  p.cursor = cursor;
  if (old != cursor) UpdateHostCursor();
  return old;
}

const Cursor* GetCursor() {
  return P().cursor;
}

int ShowCursor(bool show) {
  Platform& p = P();
  p.cursorCount += show ? 1 : -1;
  UpdateHostCursor();
  return p.cursorCount;
}

Point GetCursorPos() {
  return P().cursorPos;
}

void SetCursorPos(int32_t x, int32_t y) {
  // The move is made here: a pointer warp to the same place gives none, and
  // the program relies on it to keep auto-scrolling while the mouse rests.
  InjectMouseMove(Point{x, y});
}

void TrackMouseLeave(Window* window) {
  if (!IsWindow(window)) return;
  if (P().mouseWindow != window) {
    PostMessage(window, msg::kMouseLeave, 0, 0);
    return;
  }
  D(window).trackLeave = true;
}

int16_t GetKeyState(uint32_t key) {
  if (key > 0xFF) return 0;
  const Platform& p = P();
  return int16_t((p.syncDown[key] ? 0x8000 : 0) | (p.toggled[key] ? 1 : 0));
}

int16_t GetAsyncKeyState(uint32_t key) {
  if (key > 0xFF) return 0;
  return int16_t(P().asyncDown[key] ? 0x8000 : 0);
}

uint32_t CharacterOfKey(uint32_t key, bool shift) {
  if (key >= 'A' && key <= 'Z') return shift ? key : key - 'A' + 'a';
  if (key >= '0' && key <= '9') return shift ? uint32_t(")!@#$%^&*("[key - '0']) : key;
  if (key >= vk::kNumpad0 && key <= vk::kNumpad0 + 9) return '0' + (key - vk::kNumpad0);
  struct Pair {
    uint32_t key;
    char plain;
    char shifted;
  };
  static constexpr Pair kKeys[] = {
      {vk::kSpace, ' ', ' '},     {vk::kReturn, '\r', '\r'}, {vk::kTab, '\t', '\t'},
      {vk::kBack, '\b', '\b'},    {vk::kEscape, 27, 27},     {vk::kOem1, ';', ':'},
      {vk::kOemPlus, '=', '+'},   {vk::kOemComma, ',', '<'}, {vk::kOemMinus, '-', '_'},
      {vk::kOemPeriod, '.', '>'}, {vk::kOem2, '/', '?'},     {vk::kOem3, '`', '~'},
      {vk::kOem4, '[', '{'},      {vk::kOem5, '\\', '|'},    {vk::kOem6, ']', '}'},
      {vk::kOem7, '\'', '"'},     {vk::kMultiply, '*', '*'}, {vk::kAdd, '+', '+'},
      {vk::kSubtract, '-', '-'},  {vk::kDecimal, '.', '.'},  {vk::kDivide, '/', '/'},
  };
  for (const Pair& k : kKeys)
    if (k.key == key) return uint32_t(uint8_t(shift ? k.shifted : k.plain));
  return 0;
}

// Injection, shared by the host and the tests. The cursor position and the
// asynchronous button state follow the input at once; where it goes is left
// to the moment it is taken from the queue.

uint32_t ButtonKey(int button) {
  return button == 0 ? vk::kLButton : button == 1 ? vk::kRButton : vk::kMButton;
}

namespace {

void QueueRawMouse(RawMouseInput::Kind kind, int button, int delta, Point screen) {
  Platform& p = P();
  QueuedMessage q;
  q.raw = true;
  q.serial = p.nextRawSerial++;
  q.message.time = NowTick();
  q.message.point = screen;
  q.mouse.kind = kind;
  q.mouse.button = button;
  q.mouse.delta = delta;
  q.mouse.keys = MouseFlags();
  p.queue.push_back(q);
}

Message MakeMessage(Window* w, uint32_t message, WPARAM wParam, LPARAM lParam, const Message& raw) {
  Message m;
  m.window = w;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = raw.time;
  m.point = raw.point;
  return m;
}

// The mouse leave owed to the window the mouse was last over, when it asked
// for one and the mouse is now elsewhere.
void LeaveFor(Window* target, bool commit, std::vector<Message>* out, const Message& raw) {
  Platform& p = P();
  Window* old = p.mouseWindow;
  if (commit) p.mouseWindow = target;
  if (old && old != target && IsWindow(old) && D(old).trackLeave) {
    if (commit) D(old).trackLeave = false;
    out->push_back(MakeMessage(old, msg::kMouseLeave, 0, 0, raw));
  }
}

}  // namespace

void CookMouseInput(const QueuedMessage& raw, bool commit, std::vector<Message>* out) {
  Platform& p = P();
  const RawMouseInput& in = raw.mouse;
  const Point screen = raw.message.point;
  if (in.kind == RawMouseInput::Kind::kWheel) {
    Window* target = p.focus && IsWindow(p.focus) ? p.focus : Window::FromPoint(screen);
    if (!target) return;
    out->push_back(MakeMessage(target, msg::kMouseWheel,
                               MakeWParam(uint16_t(in.keys), uint16_t(int16_t(in.delta))),
                               PointToLParam(screen), raw.message));
    return;
  }
  LRESULT hit = ht::kNowhere;
  Window* target = MouseTarget(screen, &hit);
  LeaveFor(target, commit, out, raw.message);
  if (in.kind == RawMouseInput::Kind::kMove) {
    if (!target) return;
    if (hit == ht::kClient)
      out->push_back(MakeMessage(target, msg::kMouseMove, in.keys,
                                 PointToLParam(target->ScreenToClient(screen)), raw.message));
    else
      out->push_back(
          MakeMessage(target, msg::kNcMouseMove, WPARAM(hit), PointToLParam(screen), raw.message));
    return;
  }
  const bool down = in.kind == RawMouseInput::Kind::kDown;
  // A press or release that reaches no window still counts for the button
  // state of the messages taken.
  const auto buttonStateOnly = [&] {
    if (commit) p.syncDown[ButtonKey(in.button)] = down;
  };
  if (!target) {
    buttonStateOnly();
    return;
  }
  const uint32_t clientDown = msg::kLButtonDown + 3 * uint32_t(in.button);
  const uint32_t ncDown = msg::kNcLButtonDown + 3 * uint32_t(in.button);
  uint32_t message = down ? clientDown : clientDown + 1;
  if (down && !p.capture && commit) {
    Window* top = target->GetTopLevel();
    if (p.active != top) {
      const LRESULT r = SendMessage(target, msg::kMouseActivate, reinterpret_cast<WPARAM>(top),
                                    MakeLParam(uint16_t(int16_t(hit)), uint16_t(message)));
      // The answer's handler may have destroyed the window clicked or its
      // top-level window; nothing is activated then and the press is gone.
      const bool alive = IsWindow(top) && IsWindow(target);
      if (alive && (r == ma::kActivate || r == ma::kActivateAndEat || r == 0)) top->SetActive();
      if (!alive || r == ma::kActivateAndEat || r == ma::kNoActivateAndEat || !IsWindow(target)) {
        // The press is gone; a leave owed still comes.
        buttonStateOnly();
        return;
      }
    }
  }
  if (down) {
    // Double clicks only for classes that ask, within time and distance; the
    // time is that of the input, so two clicks queued together still count.
    const WindowClass* cls = target->windowClass();
    const uint32_t when = raw.message.time;
    const bool near =
        std::abs(screen.x - p.lastClickPoint.x) <= GetSystemMetric(sm::kCxDoubleClick) / 2 &&
        std::abs(screen.y - p.lastClickPoint.y) <= GetSystemMetric(sm::kCyDoubleClick) / 2;
    const bool isDouble = cls && (cls->style & cs::kDoubleClicks) && p.lastClickWindow == target &&
                          p.lastClickMessage == clientDown && !p.lastClickWasDouble &&
                          uint32_t(when - p.lastClickTime) <= kDoubleClickTime && near;
    if (isDouble) message = clientDown + 2;
    if (commit) {
      p.lastClickWindow = target;
      p.lastClickMessage = clientDown;
      p.lastClickTime = when;
      p.lastClickPoint = screen;
      p.lastClickWasDouble = isDouble;
    }
  }
  if (hit == ht::kClient) {
    out->push_back(MakeMessage(target, message, in.keys,
                               PointToLParam(target->ScreenToClient(screen)), raw.message));
  } else {
    const uint32_t nc = ncDown + (message - clientDown);
    out->push_back(MakeMessage(target, nc, WPARAM(hit), PointToLParam(screen), raw.message));
  }
  // A right button release in the client area also asks for a context menu,
  // after the release itself.
  if (!down && in.button == 1 && hit == ht::kClient)
    out->push_back(MakeMessage(target, msg::kContextMenu, reinterpret_cast<WPARAM>(target),
                               PointToLParam(screen), raw.message));
}

void InjectMouseMove(Point screen) {
  P().cursorPos = screen;
  QueueRawMouse(RawMouseInput::Kind::kMove, 0, 0, screen);
}

void InjectMouse(bool down, int button, Point screen) {
  Platform& p = P();
  p.cursorPos = screen;
  button = std::clamp(button, 0, 2);
  const uint32_t key = ButtonKey(button);
  p.asyncDown[key] = down;
  if (down) p.toggled[key] = !p.toggled[key];
  QueueRawMouse(down ? RawMouseInput::Kind::kDown : RawMouseInput::Kind::kUp, button, 0, screen);
}

void InjectWheel(int delta, Point screen) {
  QueueRawMouse(RawMouseInput::Kind::kWheel, 0, delta, screen);
}

Window* KeyInputTarget() {
  Platform& p = P();
  if (p.focus && IsWindow(p.focus)) return p.focus;
  return p.active && IsWindow(p.active) ? p.active : nullptr;
}

namespace {

// The left key of the pair a key belongs to (Shift, Ctrl, Alt, or either of
// their sides); 0 for other keys. The right key follows it.
uint32_t LeftKeyOfPair(uint32_t key) {
  if (key >= vk::kLShift && key <= vk::kRMenu) return vk::kLShift + (key - vk::kLShift) / 2 * 2;
  if (key == vk::kShift) return vk::kLShift;
  if (key == vk::kControl) return vk::kLControl;
  if (key == vk::kMenu) return vk::kLMenu;
  return 0;
}

}  // namespace

// The key message is made now, from the key state as the key came; the
// window it goes to is chosen when it is taken (ScanQueue).
void InjectKey(uint32_t key, bool down, int repeat, uint32_t character) {
  Platform& p = P();
  key &= 0xFF;
  // A side's key is the pair's key in its message; the pair is down while
  // either side is. A key of a pair whose side is not known stands for the
  // pair alone, and its release lets go of both sides.
  uint32_t side = 0;
  const uint32_t left = LeftKeyOfPair(key);
  if (key >= vk::kLShift && key <= vk::kRMenu) {
    side = key;
    static constexpr uint32_t kPairKeys[] = {vk::kShift, vk::kControl, vk::kMenu};
    key = kPairKeys[(side - vk::kLShift) / 2];
  }
  const bool previous = p.asyncDown[side ? side : key];
  const bool pairBefore = p.asyncDown[key];
  if (side) {
    p.asyncDown[side] = down;
    if (down && !previous) p.toggled[side] = !p.toggled[side];
    p.asyncDown[key] = p.asyncDown[left] || p.asyncDown[left + 1];
  } else {
    p.asyncDown[key] = down;
    if (!down && left) p.asyncDown[left] = p.asyncDown[left + 1] = false;
  }
  if (p.asyncDown[key] && !pairBefore) p.toggled[key] = !p.toggled[key];
  const bool alt = p.asyncDown[vk::kMenu] || key == vk::kMenu;
  const bool system = alt && !p.asyncDown[vk::kControl];
  LPARAM l = LPARAM(uint16_t(std::clamp(repeat, 1, 0xFFFF)));
  if (alt) l |= LPARAM(1) << 29;
  if (previous) l |= LPARAM(1) << 30;
  if (!down) l |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
  uint32_t message = down ? msg::kKeyDown : msg::kKeyUp;
  if (system || key == vk::kF1 + 9) message = down ? msg::kSysKeyDown : msg::kSysKeyUp;
  QueuedMessage q;
  q.raw = true;
  q.key = true;
  q.serial = p.nextRawSerial++;
  q.message.message = message;
  q.message.wParam = key;
  q.message.lParam = l;
  q.message.character = down ? character : 0;
  q.message.sideKey = side;
  q.message.time = NowTick();
  q.message.point = p.cursorPos;
  p.queue.push_back(q);
}

void InjectCharacter(uint32_t codePoint) {
  Platform& p = P();
  QueuedMessage q;
  q.raw = true;
  q.key = true;
  q.serial = p.nextRawSerial++;
  q.message.message = msg::kChar;
  q.message.wParam = codePoint;
  q.message.character = codePoint;
  q.message.lParam = 1;
  q.message.time = NowTick();
  q.message.point = p.cursorPos;
  p.queue.push_back(q);
}

// ---------------------------------------------------------------------------
// The test interface.

namespace testing {

namespace {
int ButtonIndex(Button b) {
  return b == Button::kLeft ? 0 : b == Button::kRight ? 1 : 2;
}
}  // namespace

void UseManualClock(uint32_t start) {
  Platform& p = P();
  p.manualClock = true;
  p.manualTick = start;
}

void AdvanceClock(uint32_t ms) {
  Platform& p = P();
  if (!p.manualClock) UseManualClock(NowTick());
  p.manualTick += ms;
}

void MouseMove(Point screen) {
  InjectMouseMove(screen);
}
void MouseDown(Button button, Point screen) {
  InjectMouse(true, ButtonIndex(button), screen);
}
void MouseUp(Button button, Point screen) {
  InjectMouse(false, ButtonIndex(button), screen);
}
void MouseWheel(int delta, Point screen) {
  InjectWheel(delta, screen);
}
void MouseMove(Window* window, Point client) {
  MouseMove(window->ClientToScreen(client));
}
void MouseDown(Window* window, Button button, Point client) {
  MouseDown(button, window->ClientToScreen(client));
}
void MouseUp(Window* window, Button button, Point client) {
  MouseUp(button, window->ClientToScreen(client));
}
void Click(Window* window, Point client) {
  MouseDown(window, Button::kLeft, client);
  MouseUp(window, Button::kLeft, client);
}

void KeyDown(uint32_t key, int repeat) {
  InjectKey(key, true, repeat, 0);
}
void KeyUp(uint32_t key) {
  InjectKey(key, false, 1, 0);
}
void KeyPress(uint32_t key) {
  KeyDown(key);
  KeyUp(key);
}

void ResetInput() {
  Platform& p = P();
  p.asyncDown.fill(false);
  p.syncDown.fill(false);
  p.toggled.fill(false);
}

int RunUntilIdle(int limit) {
  Platform& p = P();
  HostProcessEvents(false, 0);
  int count = 0;
  long idleCount = 0;
  while (count < limit) {
    Message m;
    if (!PeekMessage(&m, nullptr, true)) {
      if (!p.idle) break;
      IdleHook hook = p.idle;
      const bool more = hook(idleCount++);
      Message next;
      if (PeekMessage(&next, nullptr, false)) continue;
      if (!more) break;
      if (idleCount > limit) break;
      continue;
    }
    if (m.message == msg::kQuit) {
      PostQuitMessage(int(m.wParam));
      break;
    }
    ++count;
    idleCount = 0;
    if (!PreTranslate(m)) {
      TranslateMessage(m);
      DispatchMessage(m);
    }
  }
  return count;
}

uint64_t QueueEntriesVisited() {
  return P().queueEntriesVisited;
}

void ResetPlatform() {
  Platform& p = P();
  for (Window* top : std::vector<Window*>(p.topLevels))
    if (IsWindow(top)) top->Destroy();
  p.queue.clear();
  p.cookingEntries = 0;
  p.quitPosted = false;
  p.timers.clear();
  p.modals.clear();
  p.idle = nullptr;
  p.hooks.clear();
  ResetMouseHooks();
  ResetContextHelp();
  p.focus = nullptr;
  p.active = nullptr;
  p.capture = nullptr;
  SetMainWindow(nullptr);
  p.mouseWindow = nullptr;
  p.lastClickWindow = nullptr;
  p.lastClickTime = 0;
  p.cursor = nullptr;
  p.cursorCount = 0;
  p.cursorPos = Point{};
  p.manualClock = false;
  SetApplicationCommandTarget(nullptr);
  ResetInput();
  SetPrintDialogPresenter(nullptr);
  LoadDefaultColors();
  LoadDefaultMetrics();
  ResetDesktopState();
  ResetDialogState();
  ResetCommonDialogState();
  ResetFolderDialogState();
  ResetTabletState();
  SetDesktopOpener(nullptr);
}

}  // namespace testing

}  // namespace ui
