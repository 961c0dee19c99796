// State shared by the window sources of the platform library; not for use
// outside src/platform.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/window.h"

namespace ui {

class DropTarget;

// The host toolkit's side of a shown top-level window (qt_host.cpp).
class HostWindow {
 public:
  virtual ~HostWindow() = default;
  virtual void Present(const gfx::Bitmap& image, const Rect& screenRect) = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual void SetCursorImage(const Cursor* cursor) = 0;
  // The place the desktop last moved the toolkit's window to on its own,
  // once (a move this side asked for does not count); false when none is
  // waiting. Each such move posts HostMovedMessage() to the window.
  virtual bool TakeOutsideMove(Point* topLeft) = 0;
};
std::unique_ptr<HostWindow> MakeHostWindow(Window* window);
// Runs the host toolkit's pending events; waits up to timeoutMs (-1: until an
// event comes) when wait is set.
void HostProcessEvents(bool wait, int timeoutMs);

// What a top-level window shows over its composed image (OverlayContext):
// between presentations the image as presented, with what contexts drew on
// it; at a presentation the difference from the composition it was shown
// over, which is laid over the new composition.
struct OverlayLayer {
  std::unique_ptr<gfx::Bitmap> image;  // the same object while the layer lives
  bool holdsDifference = false;
  int open = 0;  // contexts over it not yet released
};

struct Window::Data {
  Window* self = nullptr;
  bool created = false;
  bool destroying = false;
  bool autoDelete = false;
  bool inDestructor = false;
  std::string className;
  const WindowClass* cls = nullptr;
  std::string text;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  int id = 0;
  AccelTable accelerators;        // keys turned into commands inside this window
  Window* parent = nullptr;       // children only
  Window* owner = nullptr;        // pop-ups and overlapped windows
  std::vector<Window*> children;  // top of Z order first
  Rect rect;    // window rectangle in parent client coordinates (screen for top-level)
  Rect client;  // client rectangle relative to the window rectangle's top-left
  // Shared with the paint contexts handed out over it, so that a handler
  // that destroys the window while painting leaves them drawing into an
  // image nobody shows rather than into freed memory.
  std::shared_ptr<gfx::Bitmap> image;
  std::vector<Rect> update;  // client coordinates, disjoint
  bool erase = false;
  bool ncDirty = true;
  bool redraw = true;
  std::array<ScrollInfo, 2> bars{};
  std::array<bool, 2> barShown{{true, true}};
  const gfx::Font* font = nullptr;
  // The small and big icons given with msg::kSetIcon.
  std::array<const gfx::Icon*, 2> icons{};
  uintptr_t userData = 0;
  bool minimized = false;
  bool maximized = false;
  bool ncActive = false;  // top-level: the caption is drawn active (the last kNcActivate)
  Rect normalRect;
  bool acceptFiles = false;
  DropTarget* dropTarget = nullptr;  // dragdrop.cpp; dropped with the window
  std::shared_ptr<void> menus;  // menu.cpp: menu bar and system menu, destroyed with the window
  bool trackLeave = false;
  bool presentDirty = false;
  std::unique_ptr<gfx::Bitmap> composed;  // top-level: the windows' image last composed
  std::shared_ptr<OverlayLayer> overlay;  // top-level: drawn over the windows (OverlayContext)
  std::unique_ptr<HostWindow> host;
};

struct Timer {
  Window* window = nullptr;
  uintptr_t id = 0;
  uint32_t interval = 0;
  uint32_t due = 0;
  bool pending = false;  // a message is in the queue or being handled
  TimerProc proc;
};

// Mouse input as the host handed it in. It waits in the queue with the other
// messages and becomes a window message only when it is taken, so that the
// capture, activation and hit test in effect at that moment decide where it
// goes (a press's handler may take the capture before the moves queued after
// the press are looked at).
struct RawMouseInput {
  enum class Kind : uint8_t { kMove, kDown, kUp, kWheel };
  Kind kind = Kind::kMove;
  int button = 0;   // 0 left, 1 right, 2 middle
  int delta = 0;    // wheel only
  WPARAM keys = 0;  // mk:: bits as they were when the input came
};

// One entry of the queue: a message, or raw input. Raw mouse input holds
// only the time and the screen point of the input in its message; a raw key
// holds its whole key message but for the window, which is the one with the
// focus when the key is taken (a click queued before the key may move the
// focus).
struct QueuedMessage {
  Message message;
  bool raw = false;
  bool key = false;  // raw: a key rather than mouse input
  RawMouseInput mouse;
  uint64_t serial = 0;   // raw input: finds the entry again after handlers ran
  bool cooking = false;  // raw input being turned into messages; passed over
  bool input = false;    // a message raw mouse input became: the mouse hooks see it when taken
};

struct ModalState {
  Window* window = nullptr;
  bool ended = false;
  int code = 0;
};

// The process's window state (one thread runs all windows).
struct Platform {
  std::unordered_set<const Window*> live;
  std::vector<Window*> topLevels;  // top of Z order first
  std::map<std::string, WindowClass> classes;
  std::map<std::string, uint32_t> registeredMessages;
  uint32_t nextRegistered = msg::kRegisteredFirst;
  std::deque<QueuedMessage> queue;
  // How many entries of the queue are being cooked: while none is, the front
  // entry is the next one taken and nothing needs a walk over the queue.
  size_t cookingEntries = 0;
  uint64_t queueEntriesVisited = 0;  // what the pump's walks cost, for tests
  uint64_t nextRawSerial = 1;
  bool quitPosted = false;
  int quitCode = 0;
  std::vector<Timer> timers;
  std::vector<ModalState> modals;
  IdleHook idle;
  std::vector<std::pair<int, PreTranslateHook>> hooks;  // by number, in order added
  int nextHookId = 1;
  Window* focus = nullptr;
  Window* active = nullptr;
  Window* capture = nullptr;
  // Input.
  std::array<bool, 256> asyncDown{};
  std::array<bool, 256> syncDown{};
  std::array<bool, 256> toggled{};
  Point cursorPos;
  const Cursor* cursor = nullptr;
  int cursorCount = 0;
  Window* lastClickWindow = nullptr;
  uint32_t lastClickMessage = 0;
  uint32_t lastClickTime = 0;
  Point lastClickPoint;
  bool lastClickWasDouble = false;
  Window* mouseWindow = nullptr;  // last window a mouse move went to
  // Clock.
  bool manualClock = false;
  uint32_t manualTick = 0;
  // Colours and metrics.
  std::array<gfx::Color, color::kCount> colors{};
  std::array<std::unique_ptr<gfx::Brush>, color::kCount> colorBrushes;
  std::array<int, sm::kCount> metrics{};
  Rect workArea;
};
Platform& P();

// Wrappers the sources share.
struct WindowInternals {
  static Window::Data& D(const Window* w) { return *w->d_; }
};
inline Window::Data& D(const Window* w) {
  return WindowInternals::D(w);
}

// The client area in window coordinates (from the window rectangle's
// top-left).
inline Rect ClientRectInWindow(const Window* w) {
  return D(w).client;
}

// Draws a 32 x 32 monochrome cursor in code: black outline, white inside,
// the rest transparent.
struct CursorCanvas {
  Cursor c;
  CursorCanvas() {
    for (uint8_t& b : c.image.andMask)
      b = 0xFF;
  }
  void Set(int x, int y, bool white) {
    if (x < 0 || x >= 32 || y < 0 || y >= 32) return;
    const uint8_t bit = uint8_t(0x80u >> (x & 7));
    c.image.andMask[y * 4 + x / 8] &= uint8_t(~bit);
    if (white)
      c.image.xorMask[y * 4 + x / 8] |= bit;
    else
      c.image.xorMask[y * 4 + x / 8] &= uint8_t(~bit);
  }
};

// Screen position of a window's top-left corner and of its client area.
Point WindowScreenOrigin(const Window* w);
Point ClientScreenOrigin(const Window* w);
bool IsTopLevel(const Window* w);
// The deepest visible window under a screen point, passing over the given
// windows with their descendants (those that answered the hit test as
// transparent): a child passed over leaves the point to the siblings below
// it in Z order, then to its parent; a top-level window to those beneath it.
Window* WindowFromPointSkipping(Point screen, const std::vector<Window*>& skipped);
// Marks the top-level window's composed image as stale; it is presented when
// the queue runs dry.
void MarkPresent(Window* w);
void PresentAll();
// Composes a top-level window's windows into its composed image and lays its
// overlay layer over them; returns the image to present (null when the window
// is empty or the image cannot be made).
const gfx::Bitmap* ComposeForPresentation(Window* top);
// The two halves of the overlay's part in that (window_overlay.cpp): before
// the windows are composed again the layer's image becomes the difference
// from the last composition; after, the difference is laid over the new one
// (the layer goes when nothing is drawn and no context is open). Returns the
// image to present: the layer's, or the composition.
void OverlayTakeDifference(Window* top);
const gfx::Bitmap* OverlayLayOver(Window* top);
void ResizeImage(Window* w);
// Paint: the first window (parents before children, top-level in Z order)
// that needs a paint; null when none.
Window* NextWindowToPaint();
// Puts a message taken from the queue back at its front, to be taken again
// next, as it is (raw input already turned into it is not routed again).
void PutBackMessage(const Message& m);
// Drops everything the queue and timers hold for a window.
void ForgetWindow(Window* w);
void LoadDefaultColors();
// Back to the start: the dialogs' test settings and message box hooks.
void ResetDialogState();
// The common dialogs' test answerers and the custom colours.
void ResetCommonDialogState();
// The folder chooser's test answerer (folder_dialog.cpp).
void ResetFolderDialogState();
void LoadDefaultMetrics();
// Sends the settings-change message to every window (SetSystemMetric and the
// desktop values tests fix).
void BroadcastSettingChange();
// Forgets the desktop values tests fixed (desktop.cpp).
void ResetDesktopState();
uint32_t NowTick();
// A generous bound on messages one pump call handles, so a window that never
// validates its paint cannot hang a caller that only wanted pending work done.
inline constexpr int kPumpLimit = 100000;
// The virtual key of a mouse button: 0 left, 1 right, 2 middle.
uint32_t ButtonKey(int button);
// Injected input (window_input.cpp): queued raw, routed when taken: the mouse
// by capture and hit test, keys to the focus window (else the active one).
// button: 0 left, 1 right, 2 middle.
void InjectMouse(bool down, int button, Point screen);
void InjectMouseMove(Point screen);
void InjectWheel(int delta, Point screen);
// vk may be one of a pair's sides (vk::kLShift ...): the message then
// carries the pair's key and the side.
void InjectKey(uint32_t vk, bool down, int repeat, uint32_t character);
// A character an input method committed: one character message to the
// window keys go to when it is taken, with no key before it.
void InjectCharacter(uint32_t codePoint);
// Offers a mouse message input gave to the mouse hooks (mouse_hooks.cpp);
// true when one swallowed it or its window is gone.
bool RunMouseHooks(const Message& m);
// Back to the start: no mouse hooks (mouse_hooks.cpp); context help not
// running (context_help.cpp).
void ResetMouseHooks();
void ResetContextHelp();
// The window keys go to now: the focus window, else the active one; null
// when neither is there.
Window* KeyInputTarget();
// The messages raw mouse input gives now, in order: none (nothing under the
// point, or a press the activation answer ate), else the mouse message,
// preceded by a mouse leave for the window the mouse left and followed, for a
// right release in a client area, by the context menu request. With commit
// the input takes effect: the mouse-activate exchange and activation, the
// double-click and mouse-leave state and the button state. Without it nothing
// changes: the press is reported as if it were not eaten.
void CookMouseInput(const QueuedMessage& raw, bool commit, std::vector<Message>* out);
// Region helpers: a rectangle list minus a rectangle, and the union of a
// list and a rectangle kept disjoint.
std::vector<Rect> SubtractRect(const std::vector<Rect>& region, const Rect& r);
void AddRect(std::vector<Rect>* region, const Rect& r);
Rect Intersection(const Rect& a, const Rect& b);
Rect Offset(const Rect& r, int32_t dx, int32_t dy);
bool Contains(const Rect& r, Point p);

// Moving and sizing (window_sizing.cpp). The tracking sizes a window allows
// (the defaults, then the window's answer to the min-max message).
MinMaxInfo QueryMinMaxInfo(Window* w);
// The size cursor of a sizing hit-test answer; null for other answers.
const Cursor* SizeCursorOfHit(LRESULT hit);
// The loop a left press on a caption or sizing border starts; false when the
// press starts none (another answer, a minimised or maximised window, the
// mouse held by another window). The window may be gone when it returns.
bool RunMoveSizeLoop(Window* w, LRESULT hit, Point screen);
// Posted by the host when the desktop moved a window's toolkit window; the
// default handler offers the place to the window (the moving message) and
// puts the window where it answers.
uint32_t HostMovedMessage();
void FollowHostMove(Window* w);

// A key or character message, system ones included.
inline bool IsKeyMessage(uint32_t message) {
  return message >= msg::kKeyDown && message <= msg::kSysChar;
}

}  // namespace ui
