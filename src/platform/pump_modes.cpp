// Pumps with a mode: the pump of a long operation, which lets the windows
// paint and their timers run while only one window takes the user's input.
#include <vector>

#include "platform/menu.h"
#include "platform/window_internal.h"

namespace ui {

namespace {

bool IsInputMessage(uint32_t m) {
  if (m >= msg::kKeyDown && m <= 0x0109) return true;      // keys and characters
  if (m >= msg::kMouseMove && m <= 0x020E) return true;    // client mouse messages
  if (m >= msg::kNcMouseMove && m <= 0x00AD) return true;  // non-client mouse messages
  return m == msg::kContextMenu || m == msg::kDropFiles;
}

bool IsCloseRequest(const Message& m) {
  if (m.message == msg::kClose) return true;
  return m.message == msg::kSysCommand && (m.wParam & 0xFFF0) == sc::kClose;
}

bool Within(const Window* w, const Window* inputWindow) {
  if (!inputWindow || !w || !IsWindow(w)) return false;
  return w == inputWindow || w->IsChildOf(inputWindow);
}

// Raw mouse input at the front of the queue that would reach a window other
// than the one taking input is taken out before it becomes messages, so
// that a press there neither activates nor reaches that window. Only the
// button state follows it. True when an entry was dropped.
bool DropForeignMouseInput(Window* inputWindow) {
  Platform& p = P();
  size_t i = 0;
  while (i < p.queue.size() && p.queue[i].cooking)
    ++i;
  // Keys are routed when taken, and dropped then when they are foreign.
  if (i == p.queue.size() || !p.queue[i].raw || p.queue[i].key) return false;
  const QueuedMessage record = p.queue[i];
  std::vector<Message> cooked;
  CookMouseInput(record, false, &cooked);
  bool foreign = cooked.empty();
  for (const Message& m : cooked)
    if (m.message != msg::kMouseLeave && !Within(m.window, inputWindow)) foreign = true;
  if (!foreign) return false;
  // The hit test ran window code: the entry is found again by its serial.
  for (size_t at = 0; at < p.queue.size(); ++at) {
    if (!p.queue[at].raw || p.queue[at].serial != record.serial) continue;
    if (record.mouse.kind == RawMouseInput::Kind::kDown ||
        record.mouse.kind == RawMouseInput::Kind::kUp)
      p.syncDown[ButtonKey(record.mouse.button)] = record.mouse.kind == RawMouseInput::Kind::kDown;
    p.queue.erase(p.queue.begin() + std::ptrdiff_t(at));
    return true;
  }
  return true;
}

}  // namespace

int PumpPendingMessagesFor(Window* inputWindow) {
  HostProcessEvents(false, 0);
  int dropped = 0;
  Message m;
  for (int n = 0; n < kPumpLimit; ++n) {
    if (DropForeignMouseInput(inputWindow)) {
      ++dropped;
      continue;
    }
    if (!PeekMessage(&m, nullptr, true)) break;
    if (m.message == msg::kQuit) {
      ++dropped;
      continue;
    }
    const bool foreign = !Within(m.window, inputWindow);
    if (foreign && (IsInputMessage(m.message) || IsCloseRequest(m))) {
      ++dropped;
      continue;
    }
    DispatchMessage(m);
  }
  return dropped;
}

}  // namespace ui
