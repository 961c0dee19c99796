// Accelerator tables: keyboard shortcuts that turn a key into a command.
//
// An entry is stored as 6 bytes, little-endian: a flags byte (kAccelVirtualKey,
// kAccelShift, kAccelControl, kAccelAlt), an unused byte, the 16-bit key (a
// virtual-key code, or a character when kAccelVirtualKey is clear) and the
// 16-bit command id. A table is reached through a handle whose value is the
// table's serial number: every table made (created, loaded or copied) gets a
// number never given to another, also after its table is destroyed, so a
// cache keyed by it never mistakes a new table for an old one, and a stale
// handle only finds nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "resources/resources.h"

namespace ui {

enum : uint8_t {
  kAccelVirtualKey = 0x01,
  kAccelShift = 0x04,
  kAccelControl = 0x08,
  kAccelAlt = 0x10,
};
constexpr uint8_t kAccelModifiers = kAccelShift | kAccelControl | kAccelAlt;

struct ACCEL_ENTRY {
  uint8_t flags = 0;
  uint16_t key = 0;
  uint16_t command = 0;
  friend bool operator==(const ACCEL_ENTRY&, const ACCEL_ENTRY&) = default;
};

constexpr size_t kAccelEntryBytes = 6;
// Whole entries only: trailing bytes short of an entry are left out.
std::vector<ACCEL_ENTRY> DecodeAccelEntries(std::span<const uint8_t> bytes);
std::vector<uint8_t> EncodeAccelEntries(std::span<const ACCEL_ENTRY> entries);

// The handle of a table; the null handle (serial 0) names none.
struct AccelTable {
  uint64_t serial = 0;
  explicit operator bool() const { return serial != 0; }
  friend bool operator==(AccelTable, AccelTable) = default;
};

// A table of the entries; null for no entries.
AccelTable CreateAccelTable(std::span<const ACCEL_ENTRY> entries);
// The table of an accelerator resource; null when the module has none or it
// holds no entry.
AccelTable LoadAccelTable(int32_t resourceId, res::ModuleId module = res::kProgramModule);
// A new table with the same entries (and a serial of its own); null for a
// handle that names no table.
AccelTable CopyAccelTable(AccelTable table);
bool DestroyAccelTable(AccelTable table);
// Whether the handle names a live table.
bool AccelTableExists(AccelTable table);
// The entries in table order; empty for a handle that names no table.
std::vector<ACCEL_ENTRY> AccelTableEntries(AccelTable table);
int32_t AccelTableCount(AccelTable table);

// The key messages a table translates, by their message numbers.
enum class KeyMessage : uint32_t {
  kKeyDown = 0x0100,
  kChar = 0x0102,
  kSysKeyDown = 0x0104,
  kSysChar = 0x0106,
};
constexpr int32_t kNoAccelCommand = -1;

// The command of the first entry that a key message matches, or
// kNoAccelCommand. `modifiers` holds the kAccelShift, kAccelControl and
// kAccelAlt bits of the keys held down. Key downs match virtual-key entries
// of the same key whose modifier flags equal the held modifiers exactly.
// Characters match character entries of the same character whose Alt flag
// equals whether Alt is held (Shift and Ctrl are already part of the
// character). Entries of command 0 are switched off and match nothing.
int32_t MatchAccelerator(std::span<const ACCEL_ENTRY> entries, KeyMessage message, uint32_t key,
                         uint8_t modifiers);
int32_t TranslateAccelKey(AccelTable table, KeyMessage message, uint32_t key, uint8_t modifiers);

}  // namespace ui
