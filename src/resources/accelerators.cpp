/*
 * Keeps accelerator tables in one process-wide map and turns key messages into command ids.
 * Created, loaded and copied tables go through Add, which stores the entries and returns their
 * serial; the later calls use it to find the entries again. One mutex covers each access to the
 * map, so a table may be destroyed on one thread while another looks it up.
 */
#include "resources/accelerators.h"

#include <map>
#include <mutex>

namespace ui {

namespace {

struct Tables {
  std::mutex mutex;
  std::map<uint64_t, std::vector<ACCEL_ENTRY>> live;
  // Incremented before use, so the first table gets 1 and 0 stays free for the null handle.
  uint64_t lastSerial = 0;
};

Tables& TheTables() {
  static Tables tables;
  return tables;
}

AccelTable Add(std::vector<ACCEL_ENTRY> entries) {
  // Returns before the counter moves, so an empty list uses up no serial.
  if (entries.empty()) return {};
  Tables& tables = TheTables();
  std::lock_guard<std::mutex> lock(tables.mutex);
  uint64_t serial = ++tables.lastSerial;
  tables.live.emplace(serial, std::move(entries));
  return {serial};
}

}  // namespace

std::vector<ACCEL_ENTRY> DecodeAccelEntries(std::span<const uint8_t> bytes) {
  std::vector<ACCEL_ENTRY> entries;
  entries.reserve(bytes.size() / kAccelEntryBytes);
  // `at` never passes the size, so the unsigned subtraction cannot wrap. With 14 bytes, entries
  // start at 0 and 6; at 12 just 2 bytes remain and the loop ends.
  for (size_t at = 0; bytes.size() - at >= kAccelEntryBytes; at += kAccelEntryBytes) {
    ACCEL_ENTRY e;
    e.flags = bytes[at];
    e.key = uint16_t(bytes[at + 2] | (bytes[at + 3] << 8));
    e.command = uint16_t(bytes[at + 4] | (bytes[at + 5] << 8));
    entries.push_back(e);
  }
  return entries;
}

std::vector<uint8_t> EncodeAccelEntries(std::span<const ACCEL_ENTRY> entries) {
  std::vector<uint8_t> bytes;
  bytes.reserve(entries.size() * kAccelEntryBytes);
  for (const ACCEL_ENTRY& e : entries) {
    bytes.push_back(e.flags);
    bytes.push_back(0);
    bytes.push_back(uint8_t(e.key));
    bytes.push_back(uint8_t(e.key >> 8));
    bytes.push_back(uint8_t(e.command));
    bytes.push_back(uint8_t(e.command >> 8));
  }
  return bytes;
}

AccelTable CreateAccelTable(std::span<const ACCEL_ENTRY> entries) {
  return Add(std::vector<ACCEL_ENTRY>(entries.begin(), entries.end()));
}

AccelTable LoadAccelTable(int32_t resourceId, res::ModuleId module) {
  return Add(DecodeAccelEntries(res::FindAcceleratorResource(resourceId, module)));
}

AccelTable CopyAccelTable(AccelTable table) {
  // AccelTableEntries releases the mutex before Add takes it; holding it across both would
  // deadlock, as std::mutex is not recursive.
  return Add(AccelTableEntries(table));
}

bool DestroyAccelTable(AccelTable table) {
  Tables& tables = TheTables();
  std::lock_guard<std::mutex> lock(tables.mutex);
  return tables.live.erase(table.serial) != 0;
}

bool AccelTableExists(AccelTable table) {
  Tables& tables = TheTables();
  std::lock_guard<std::mutex> lock(tables.mutex);
  return tables.live.count(table.serial) != 0;
}

std::vector<ACCEL_ENTRY> AccelTableEntries(AccelTable table) {
  Tables& tables = TheTables();
  std::lock_guard<std::mutex> lock(tables.mutex);
  auto it = tables.live.find(table.serial);
  // The copy is made under the lock, so the caller's entries outlive the table.
  return it != tables.live.end() ? it->second : std::vector<ACCEL_ENTRY>();
}

int32_t AccelTableCount(AccelTable table) {
  Tables& tables = TheTables();
  std::lock_guard<std::mutex> lock(tables.mutex);
  auto it = tables.live.find(table.serial);
  return it != tables.live.end() ? int32_t(it->second.size()) : 0;
}

int32_t MatchAccelerator(std::span<const ACCEL_ENTRY> entries, KeyMessage message, uint32_t key,
                         uint8_t modifiers) {
  bool keyDown = message == KeyMessage::kKeyDown || message == KeyMessage::kSysKeyDown;
  bool character = message == KeyMessage::kChar || message == KeyMessage::kSysChar;
  if (!keyDown && !character) return kNoAccelCommand;
  bool altHeld = (modifiers & kAccelAlt) != 0;
  for (const ACCEL_ENTRY& e : entries) {
    if (e.command == 0 || e.key != key) continue;
    bool virtualKey = (e.flags & kAccelVirtualKey) != 0;
    // Ctrl+S has flags 0x09, masked to 0x08; with Ctrl and Shift held the modifiers are 0x0C, so
    // it does not match.
    if (keyDown && virtualKey && (e.flags & kAccelModifiers) == (modifiers & kAccelModifiers))
      return e.command;
    if (character && !virtualKey && ((e.flags & kAccelAlt) != 0) == altHeld) return e.command;
  }
  return kNoAccelCommand;
}

int32_t TranslateAccelKey(AccelTable table, KeyMessage message, uint32_t key, uint8_t modifiers) {
  Tables& tables = TheTables();
  std::lock_guard<std::mutex> lock(tables.mutex);
  auto it = tables.live.find(table.serial);
  if (it == tables.live.end()) return kNoAccelCommand;
  // Matching reads the stored entries in place, so the lock must last until it returns.
  return MatchAccelerator(it->second, message, key, modifiers);
}

}  // namespace ui
