// Reads arbitrary bytes as a stored accelerator table (the settings file holds
// it as 6-byte entries). Nothing may crash; the whole entries come back byte
// for byte (the unused byte written as 0), a table made of them holds them,
// and every key it turns into a command is one of their commands.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "resources/accelerators.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  std::vector<ui::ACCEL_ENTRY> entries = ui::DecodeAccelEntries(bytes);
  Require(entries.size() == size / ui::kAccelEntryBytes);

  std::vector<uint8_t> again = ui::EncodeAccelEntries(entries);
  Require(again.size() == entries.size() * ui::kAccelEntryBytes);
  for (size_t i = 0; i < again.size(); ++i)
    Require(again[i] == (i % ui::kAccelEntryBytes == 1 ? 0 : data[i]));

  ui::AccelTable table = ui::CreateAccelTable(entries);
  Require(bool(table) == !entries.empty());
  Require(ui::AccelTableEntries(table) == entries);
  const ui::KeyMessage messages[] = {ui::KeyMessage::kKeyDown, ui::KeyMessage::kChar,
                                     ui::KeyMessage::kSysKeyDown, ui::KeyMessage::kSysChar};
  for (const ui::ACCEL_ENTRY& e : entries) {
    for (ui::KeyMessage m : messages) {
      int32_t command = ui::TranslateAccelKey(table, m, e.key, e.flags & ui::kAccelModifiers);
      if (command == ui::kNoAccelCommand) continue;
      bool known = false;
      for (const ui::ACCEL_ENTRY& other : entries)
        known = known || other.command == command;
      Require(known && command != 0);
    }
  }
  Require(ui::DestroyAccelTable(table) == !entries.empty());
  return 0;
}
