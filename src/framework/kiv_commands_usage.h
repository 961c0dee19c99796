// Two small process-wide services of the framework's menus: the count of how
// often each command is used, so that shortened menus can tell frequent
// commands from rare ones, and the menu sounds, played on a thread of their
// own.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/archive.h"

// Use counts and their total stop at this value.
constexpr int32_t kMaxCommandUseCount = 0x7FFFFFFF;
// A command is often used when its share of all uses, in whole percent,
// exceeds this.
constexpr int32_t kOftenUsedPercent = 5;

class CKIVCommandsUsage {
 public:
  // Counts one use, unless the command is one that is never counted (see
  // the .cpp) or the toolbars are being customised.
  void CountCommand(uint32_t command);
  int32_t GetUseCount(uint32_t command) const;
  bool IsOftenUsed(uint32_t command) const;
  void ClearCounts();
  int32_t Total() const { return total_; }
  // "CommandsUsage": the 32-bit total, then a count and 32-bit command and
  // count pairs in ascending command order. Reading sets the total and the
  // counts it reads and leaves other entries; a bad value fails the archive.
  void Serialize(ui::Archive& archive);

 private:
  std::map<uint32_t, int32_t> counts_;
  int32_t total_ = 0;
};
CKIVCommandsUsage& KIVCommandsUsage();

// ---- Menu sounds ----

// Requests: 1 the menu-command sound, 2 the menu-popup sound, -1 stop.
// The first request starts the sound thread; later ones only hand the
// request over, replacing one not yet played. A stop ends the thread (its
// handle is kept for StopMenuSounds to join); a stop with no thread does
// nothing, and a sound asked for after a stop starts a new thread.
void PlayMenuSound(int32_t request);
// Stops the thread and waits for it (the framework's clean-up); a later
// request starts a new one.
void StopMenuSounds();

namespace menu_sound_testing {
// What the sound thread uses: the player of an alias ("MenuCommand",
// "MenuPopup"), the purge at its end, and the wait between two looks at the
// request word (5 ms by default). A thread keeps the ones it started with,
// so tests put their own in before the first request; null restores the
// default.
void SetPlayer(std::function<void(const std::string&)> player);
void SetPurge(std::function<void()> purge);
void SetPoll(std::function<void()> poll);
// The request word now: -2 while no thread exists, 0 idle, 1, 2, -1.
int32_t RequestWord();
// Whether a thread was started and not yet joined (one that ended on a stop
// request counts until StopMenuSounds or the next start joins it).
bool ThreadRunning();
}  // namespace menu_sound_testing
