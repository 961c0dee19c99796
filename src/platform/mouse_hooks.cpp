// Mouse hooks: callbacks that see the mouse messages input gives before their
// windows do. A walk over the hooks holds every hook it may still call, so a
// callback may remove itself or others, add hooks or destroy the message's
// window without the walk touching what is gone.
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/window_internal.h"

namespace ui {

namespace {

struct MouseHookEntry {
  int id = 0;
  MouseHook hook;
  bool removed = false;
};

struct MouseHookList {
  std::vector<std::shared_ptr<MouseHookEntry>> entries;  // oldest first
  int nextId = 1;
};

MouseHookList& MouseHooks() {
  static MouseHookList list;
  return list;
}

bool IsHookedMouseMessage(uint32_t m) {
  return (m >= msg::kMouseMove && m <= msg::kMouseWheel) ||
         (m >= msg::kNcMouseMove && m <= msg::kNcMButtonUp);
}

}  // namespace

int AddMouseHook(MouseHook hook) {
  if (!hook) return 0;
  MouseHookList& list = MouseHooks();
  auto entry = std::make_shared<MouseHookEntry>();
  entry->id = list.nextId++;
  entry->hook = std::move(hook);
  list.entries.push_back(std::move(entry));
  return list.entries.back()->id;
}

bool RemoveMouseHook(int id) {
  auto& entries = MouseHooks().entries;
  const auto it =
      std::find_if(entries.begin(), entries.end(), [id](const auto& e) { return e->id == id; });
  if (it == entries.end()) return false;
  // A walk under way may still hold the entry: it sees the mark and passes.
  (*it)->removed = true;
  entries.erase(it);
  return true;
}

void ResetMouseHooks() {
  for (const auto& e : MouseHooks().entries)
    e->removed = true;
  MouseHooks().entries.clear();
}

bool RunMouseHooks(const Message& m) {
  if (!IsHookedMouseMessage(m.message) || MouseHooks().entries.empty()) return false;
  MouseHookInfo info;
  info.message = m.message;
  info.window = m.window;
  info.screen = m.point;
  info.hitCode = m.message >= msg::kMouseMove ? ht::kClient : LRESULT(m.wParam);
  info.wParam = m.wParam;
  info.lParam = m.lParam;
  // The hooks as they are now, each held until the walk ends: one added
  // meanwhile waits for the next message, one removed meanwhile (perhaps the
  // one running) stays alive but is not called.
  const std::vector<std::shared_ptr<MouseHookEntry>> walk = MouseHooks().entries;
  for (auto it = walk.rbegin(); it != walk.rend(); ++it) {
    if ((*it)->removed) continue;
    if ((*it)->hook(info)) return true;
    // The message is gone with its window; older hooks are not handed a
    // window that no longer exists.
    if (!IsWindow(info.window)) return true;
  }
  return false;
}

}  // namespace ui
