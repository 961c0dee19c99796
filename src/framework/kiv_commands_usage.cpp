#include "framework/kiv_commands_usage.h"

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "framework/kiv_framework.h"
#include "framework/kiv_user_tools.h"
#include "platform/sound.h"

namespace {

// Command ids that are never counted, whatever the framework says of them.
constexpr uint32_t kFirstRecentFileCommand = 0xE110;
constexpr uint32_t kLastRecentFileCommand = 0xE11F;
constexpr uint32_t kFirstSystemCommand = 0xF000;
constexpr uint32_t kLastSystemCommand = 0xF1EF;
constexpr uint32_t kFirstChildWindowCommand = 0xE210;
constexpr uint32_t kLastChildWindowCommand = 0xE21F;
// Ids from here on belong to the platform. The comparison is signed: the
// ids with the top bit set are negative and so below it (and, apart from -1,
// counted).
constexpr int32_t kFirstPlatformCommand = 0xFF00;

bool IsNeverCounted(uint32_t command) {
  if (command == 0 || command == 0xFFFFFFFF) return true;
  if (command >= kFirstRecentFileCommand && command <= kLastRecentFileCommand) return true;
  if (command >= kFirstSystemCommand && command <= kLastSystemCommand) return true;
  if (static_cast<int32_t>(command) >= kFirstPlatformCommand) return true;
  if (command >= kFirstChildWindowCommand && command <= kLastChildWindowCommand) return true;
  return g_pUserToolsManager != nullptr && command == g_pUserToolsManager->PlaceholderCommand();
}

int32_t SaturatingIncrement(int32_t value) {
  return value < kMaxCommandUseCount ? value + 1 : kMaxCommandUseCount;
}

}  // namespace

void CKIVCommandsUsage::CountCommand(uint32_t command) {
  KIVBarServices& bars = KIVBars();
  if (bars.IsCustomizeMode() || IsNeverCounted(command) || bars.IsBasicCommand(command)) return;
  int32_t& count = counts_[command];
  count = SaturatingIncrement(count);
  total_ = SaturatingIncrement(total_);
}

int32_t CKIVCommandsUsage::GetUseCount(uint32_t command) const {
  const auto found = counts_.find(command);
  return found == counts_.end() ? 0 : found->second;
}

bool CKIVCommandsUsage::IsOftenUsed(uint32_t command) const {
  if (total_ <= 0) return false;
  // 64 bits: a count near the maximum times 100 does not fit in 32.
  const int64_t percent = int64_t{GetUseCount(command)} * 100 / total_;
  return percent > kOftenUsedPercent;
}

void CKIVCommandsUsage::ClearCounts() {
  counts_.clear();
  total_ = 0;
}

// The stored form, byte by byte (little-endian):
//
//   bytes        field
//   ----------   -------------------------------------------------------
//   4            total of counted uses (0 .. 2^31-1)
//   2 or 6       archive count n of the pairs
//   8 * n        command id (4 bytes), its count (4 bytes, 0 .. 2^31-1),
//                ascending by command id
//
// Counting never makes a count or the total negative, so a negative value
// read is damage: the whole read fails and nothing changes. A command that
// appears twice takes its later count.
void CKIVCommandsUsage::Serialize(ui::Archive& archive) {
  if (archive.IsStoring()) {
    archive.WriteI32(total_);
    archive.WriteCount(static_cast<uint32_t>(counts_.size()));
    for (const auto& [command, count] : counts_) {
      archive.WriteU32(command);
      archive.WriteI32(count);
    }
    return;
  }
  int32_t total = 0;
  uint32_t entries = 0;
  if (!archive.ReadI32(&total) || !archive.ReadCount(&entries, 8)) return;
  if (total < 0) {
    archive.Fail();
    return;
  }
  // The pairs are checked whole before any goes in, in a plain list rather
  // than a second map: a huge value costs its bytes once more, not the map
  // it builds twice. The count was checked against the bytes left.
  std::vector<std::pair<uint32_t, int32_t>> read;
  read.reserve(entries);
  for (uint32_t i = 0; i < entries; ++i) {
    uint32_t command = 0;
    int32_t count = 0;
    if (!archive.ReadU32(&command) || !archive.ReadI32(&count)) return;
    if (count < 0) {
      archive.Fail();
      return;
    }
    read.emplace_back(command, count);
  }
  total_ = total;
  for (const auto& [command, count] : read)
    counts_[command] = count;
}

CKIVCommandsUsage& KIVCommandsUsage() {
  static CKIVCommandsUsage usage;
  return usage;
}

// ---- Menu sounds ----
//
// The interface thread and the sound thread share only the request word:
// -2 while no thread exists, 0 idle, 1 or 2 a sound to play, -1 stop. At
// most one request is pending, and a newer one replaces an older one not
// yet played. After playing a sound the thread clears the word only if it
// still holds the request just played, so a stop or a different sound asked
// for meanwhile is kept. The mutex keeps two starts, or a start and a stop,
// from overlapping; the thread never takes it.

namespace {

constexpr int32_t kNoThread = -2;
constexpr int32_t kIdle = 0;
constexpr int32_t kPlayCommand = 1;
constexpr int32_t kPlayPopup = 2;
constexpr int32_t kStop = -1;

struct SoundHooks {
  std::function<void(const std::string&)> player;
  std::function<void()> purge;
  std::function<void()> poll;
};

SoundHooks DefaultHooks() {
  return {[](const std::string& alias) { ui::PlayEventSound(alias); },
          [] { ui::PurgeEventSounds(); },
          [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }};
}

struct SoundPlayer {
  std::atomic<int32_t> word{kNoThread};
  // Set only by the guard below: at exit the sound service may already be
  // gone, so the ending thread must not call it.
  std::atomic<bool> skipPurge{false};
  std::mutex lock;
  std::thread thread;
  SoundHooks hooks = DefaultHooks();

  // The last guard at exit, when the program ended without the framework's
  // clean-up: a thread still joinable when destroyed would end the program.
  ~SoundPlayer() {
    std::lock_guard<std::mutex> hold(lock);
    if (!thread.joinable()) return;
    skipPurge.store(true);
    word.store(kStop);
    thread.join();
  }
};

SoundPlayer& Sounds() {
  static SoundPlayer sounds;
  return sounds;
}

// Sounds matter less than the work the interface does.
void LowerThreadPriority() {
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 5);
}

void SoundThread(SoundPlayer* sounds, SoundHooks hooks) {
  LowerThreadPriority();
  for (;;) {
    int32_t request = sounds->word.load();
    if (request == kStop) break;
    if (request == kPlayCommand || request == kPlayPopup) {
      hooks.player(request == kPlayCommand ? "MenuCommand" : "MenuPopup");
      sounds->word.compare_exchange_strong(request, kIdle);
    }
    hooks.poll();
  }
  if (!sounds->skipPurge.load()) hooks.purge();
}

// Starts the thread for `request` under the lock, once no thread listens.
// False when no thread could be started; the word is then -2 and the next
// request tries again.
bool StartSoundThread(SoundPlayer& sounds, int32_t request) {
  // A thread told to stop by a request of -1 ends on its own (after the
  // sound it may be playing); its handle is still held until joined here or
  // by StopMenuSounds.
  if (sounds.thread.joinable()) sounds.thread.join();
  // The request goes in before the thread starts, so its first look sees it.
  sounds.word.store(request);
  try {
    sounds.thread = std::thread(SoundThread, &sounds, sounds.hooks);
  } catch (const std::system_error&) {
    sounds.word.store(kNoThread);
    return false;
  }
  return true;
}

// Whether no thread will look at the word again: none was started, or the
// one started was told to stop. Only this side writes -1 and -2 and the
// thread only turns 1 or 2 into 0, so once true it stays true until a start.
bool NoThreadListens(int32_t word) {
  return word == kNoThread || word == kStop;
}

}  // namespace

void PlayMenuSound(int32_t request) {
  SoundPlayer& sounds = Sounds();
  if (!NoThreadListens(sounds.word.load())) {
    // The thread is there: hand the request over (a stop included; the
    // thread's handle is kept to be joined later).
    sounds.word.store(request);
    return;
  }
  if (request == kStop) return;
  std::lock_guard<std::mutex> hold(sounds.lock);
  if (!NoThreadListens(sounds.word.load())) {
    sounds.word.store(request);
    return;
  }
  StartSoundThread(sounds, request);
}

void StopMenuSounds() {
  SoundPlayer& sounds = Sounds();
  std::lock_guard<std::mutex> hold(sounds.lock);
  if (sounds.thread.joinable()) {
    sounds.word.store(kStop);
    sounds.thread.join();
  }
  sounds.word.store(kNoThread);
}

namespace menu_sound_testing {

// A running thread keeps the hooks it started with; these take effect at
// the next start.
void SetPlayer(std::function<void(const std::string&)> player) {
  SoundPlayer& sounds = Sounds();
  std::lock_guard<std::mutex> hold(sounds.lock);
  sounds.hooks.player = player ? std::move(player) : DefaultHooks().player;
}

void SetPurge(std::function<void()> purge) {
  SoundPlayer& sounds = Sounds();
  std::lock_guard<std::mutex> hold(sounds.lock);
  sounds.hooks.purge = purge ? std::move(purge) : DefaultHooks().purge;
}

void SetPoll(std::function<void()> poll) {
  SoundPlayer& sounds = Sounds();
  std::lock_guard<std::mutex> hold(sounds.lock);
  sounds.hooks.poll = poll ? std::move(poll) : DefaultHooks().poll;
}

int32_t RequestWord() {
  return Sounds().word.load();
}

bool ThreadRunning() {
  SoundPlayer& sounds = Sounds();
  std::lock_guard<std::mutex> hold(sounds.lock);
  return sounds.thread.joinable();
}

}  // namespace menu_sound_testing
