// Reads arbitrary bytes as one of the interface's stored values, through the
// manager that owns it: the first byte picks the value ("Tools", "Mouse",
// "CommandsUsage" or "Accelerators"), the rest is the value's bytes. Nothing
// may crash or allocate past the bytes given; what is read obeys the limits
// its reader promises, a value refused leaves the state as it was, and
// writing what was read and reading that back gives the same state; a
// keyboard table holds exactly the value's whole entries. Nothing is ever
// written to a settings file.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "framework/kiv_commands_usage.h"
#include "framework/kiv_framework.h"
#include "framework/kiv_keyboard.h"
#include "framework/kiv_mouse.h"
#include "framework/kiv_registry.h"
#include "framework/kiv_user_tools.h"
#include "platform/archive.h"
#include "settings/settings_store.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

constexpr char kSection[] = "FuzzValues";

std::string SectionPath() {
  return MakeKIVRegistryPath(kSection);
}

void ReadTools(std::span<const uint8_t> bytes) {
  AppProfile().WriteBytes(kSection, "Tools", bytes);
  CKIVUserToolsManager manager(33345, 5000, 5007, CKIVUserTool::Class());
  manager.LoadState(SectionPath());
  const auto& tools = manager.Tools();
  Require(tools.size() <= 8);
  std::vector<bool> taken(8, false);
  std::vector<ui::ArchiveObject*> list;
  for (const auto& tool : tools) {
    Require(tool->commandId >= 5000 && tool->commandId <= 5007);
    Require(!taken[tool->commandId - 5000]);
    taken[tool->commandId - 5000] = true;
    list.push_back(tool.get());
  }
  // What was kept comes back the same.
  ui::Archive out;
  out.WriteObjectList(list);
  ui::Archive in(out.Bytes());
  std::vector<std::unique_ptr<ui::ArchiveObject>> again;
  Require(in.ReadObjectList(CKIVUserTool::Class(), &again));
  Require(again.size() == tools.size());
  for (size_t i = 0; i < again.size(); ++i) {
    const auto* tool = static_cast<const CKIVUserTool*>(again[i].get());
    Require(tool->commandId == tools[i]->commandId && tool->label == tools[i]->label &&
            tool->Command() == tools[i]->Command() && tool->arguments == tools[i]->arguments &&
            tool->initialFolder == tools[i]->initialFolder);
  }
}

void ReadMouse(std::span<const uint8_t> bytes) {
  AppProfile().WriteBytes(kSection, "Mouse", bytes);
  CKIVMouseManager manager;
  if (!manager.LoadState(SectionPath())) return;
  ui::Archive out;
  manager.Serialize(out);
  CKIVMouseManager again;
  ui::Archive in(out.Bytes());
  again.Serialize(in);
  Require(!in.Failed() && in.BytesLeft() == 0);
  ui::Archive twice;
  again.Serialize(twice);
  Require(twice.Bytes() == out.Bytes());
}

std::vector<uint8_t> StoredUsage(CKIVCommandsUsage& usage) {
  ui::Archive out;
  usage.Serialize(out);
  Require(!out.Failed());
  return out.Bytes();
}

void ReadCommandsUsage(std::span<const uint8_t> bytes) {
  CKIVCommandsUsage& usage = KIVCommandsUsage();
  usage.ClearCounts();
  // Counts that were there before the read, so that a failed read is seen
  // to leave them alone.
  usage.CountCommand(100);
  usage.CountCommand(200);
  const std::vector<uint8_t> before = StoredUsage(usage);
  ui::Archive in(bytes);
  usage.Serialize(in);
  if (in.Failed()) {
    Require(StoredUsage(usage) == before);
  } else {
    // What was read, stored and read into an empty counter, stores the same.
    Require(usage.Total() >= 0);
    const std::vector<uint8_t> stored = StoredUsage(usage);
    CKIVCommandsUsage again;
    ui::Archive back(stored);
    again.Serialize(back);
    Require(!back.Failed() && back.BytesLeft() == 0);
    Require(StoredUsage(again) == stored);
  }
  // Counting never overflows, whatever was read.
  usage.CountCommand(100);
  Require(usage.Total() >= 0 && usage.GetUseCount(100) >= 0);
  (void)usage.IsOftenUsed(100);
  usage.ClearCounts();
}

void ReadAccelerators(std::span<const uint8_t> bytes) {
  AppProfile().WriteBytes(std::string(kSection) + "\\KIVKeyboard-0", "Accelerators", bytes);
  ui::AccelTable table;
  const bool read = CKIVKeyboardManager::ReadTable(SectionPath(), 0, &table);
  // The table holds the value's whole entries, those of forbidden commands
  // switched off; a value without a whole entry gives no table.
  std::vector<ui::ACCEL_ENTRY> expected = ui::DecodeAccelEntries(bytes);
  for (ui::ACCEL_ENTRY& entry : expected)
    if (entry.command != 0 && KIVBars().IsForbiddenCommand(entry.command)) entry.command = 0;
  Require(read == !expected.empty());
  if (!read) return;
  Require(ui::AccelTableEntries(table) == expected);
  std::string text;
  for (const ui::ACCEL_ENTRY& entry : expected)
    CKIVAccelText(entry).Format(&text);
  ui::DestroyAccelTable(table);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The fuzzer only ever writes into memory; no user's settings file is read.
  setenv("SERIVOX_CONFIG_DIR", "/nonexistent/serivox-fuzz", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::span<const uint8_t> bytes(data + 1, size - 1);
  switch (data[0] % 4) {
    case 0:
      ReadTools(bytes);
      break;
    case 1:
      ReadMouse(bytes);
      break;
    case 2:
      ReadCommandsUsage(bytes);
      break;
    default:
      ReadAccelerators(bytes);
      break;
  }
  AppProfile().RemoveSectionTree(kSection);
  return 0;
}
