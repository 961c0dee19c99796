#include "framework/kiv_keyboard.h"

#include <cstdio>
#include <map>
#include <vector>

#include "framework/kiv_framework.h"
#include "framework/kiv_registry.h"
#include "platform/application.h"
#include "platform/frame.h"
#include "platform/key_names.h"
#include "platform/window.h"

CKIVKeyboardManager* g_pKeyboardManager = nullptr;

namespace {

constexpr std::string_view kManagerSection = "KIVKeyboardManager";
constexpr std::string_view kAcceleratorsValue = "Accelerators";

// A copy of the entries of the table a lookup last asked about. Keyed by the
// table's serial number, which no other table ever gets: a table made after
// the cached one was destroyed cannot be mistaken for it.
struct ShortcutCache {
  uint64_t serial = 0;
  std::vector<ui::ACCEL_ENTRY> entries;
};
ShortcutCache g_defaultFrameCache;
ShortcutCache g_otherCache;
int g_cacheRefreshes = 0;

// The resource id each framework frame was loaded from. Keyed by the window
// object's address, which a later window may reuse once a frame is gone
// without clearing its entry; the map is therefore consulted only for the
// current main window, which the frame registers while it lives.
std::map<const ui::Window*, int32_t>& FrameResourceIds() {
  static std::map<const ui::Window*, int32_t> ids;
  return ids;
}

// The main window when it is a frame window of the framework.
ui::FrameWindow* MainFrame() {
  return dynamic_cast<ui::FrameWindow*>(ui::MainWindow());
}

// The frame a frame-level operation works on: the given one, else the main
// frame; null when there is neither.
ui::Window* TargetFrame(ui::Window* frame) {
  return frame ? frame : MainFrame();
}

std::string KeyboardKeyName(const std::string& path, int number) {
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, "KIVKeyboard-%d", number);
  return path + suffix;
}

void AppendUtf8(uint32_t c, std::string* text) {
  if (c < 0x80) {
    text->push_back(char(c));
  } else if (c < 0x800) {
    text->push_back(char(0xC0 | (c >> 6)));
    text->push_back(char(0x80 | (c & 0x3F)));
  } else {
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;  // half a pair stands for nothing
    text->push_back(char(0xE0 | (c >> 12)));
    text->push_back(char(0x80 | ((c >> 6) & 0x3F)));
    text->push_back(char(0x80 | (c & 0x3F)));
  }
}

}  // namespace

CKIVKeyboardManager::CKIVKeyboardManager() {
  g_pKeyboardManager = this;
}

CKIVKeyboardManager::~CKIVKeyboardManager() {
  if (g_pKeyboardManager == this) g_pKeyboardManager = nullptr;
}

bool CKIVKeyboardManager::ChangeTable(KIVDocTemplate* docTemplate,
                                      std::span<const ui::ACCEL_ENTRY> entries, ui::Window* frame) {
  ui::AccelTable table = ui::CreateAccelTable(entries);
  if (!table) return false;
  if (docTemplate == nullptr && TargetFrame(frame) == nullptr) {
    ui::DestroyAccelTable(table);
    return false;
  }
  // InstallTable's answer only tells whether an old table went.
  InstallTable(docTemplate, table, frame);
  return true;
}

bool CKIVKeyboardManager::InstallTable(KIVDocTemplate* docTemplate, ui::AccelTable table,
                                       ui::Window* frame) {
  ui::AccelTable old;
  if (docTemplate) {
    old = docTemplate->AccelTable();
    docTemplate->SetAccelTable(table);
    for (ui::Window* documentFrame : docTemplate->DocumentFrames())
      if (documentFrame && documentFrame->accelerators() == old)
        documentFrame->SetAccelerators(table);
  } else {
    ui::Window* target = TargetFrame(frame);
    if (target == nullptr) return false;
    old = target->accelerators();
    target->SetAccelerators(table);
  }
  if (!old) return false;
  if (old != table) ui::DestroyAccelTable(old);
  return true;
}

bool CKIVKeyboardManager::WriteTable(const std::string& path, int number, ui::AccelTable table) {
  KIVWriteBatch batch;
  CKIVRegistryKey key(false, false);
  if (!key.CreateKey(KeyboardKeyName(path, number))) return false;
  std::vector<ui::ACCEL_ENTRY> entries = ui::AccelTableEntries(table);
  std::vector<uint8_t> bytes = ui::EncodeAccelEntries(entries);
  key.Write(kAcceleratorsValue, std::span<const uint8_t>(bytes));
  return batch.Commit();
}

bool CKIVKeyboardManager::ReadTable(const std::string& path, int number, ui::AccelTable* table) {
  *table = {};
  CKIVRegistryKey key(false, true);
  if (!key.Open(KeyboardKeyName(path, number))) return false;
  std::vector<uint8_t> bytes;
  if (!key.Read(kAcceleratorsValue, &bytes)) return false;
  std::vector<ui::ACCEL_ENTRY> entries = ui::DecodeAccelEntries(bytes);
  // A shortcut to a command that may not be customised is kept but switched
  // off, so the rest of the table still loads.
  for (ui::ACCEL_ENTRY& entry : entries)
    if (entry.command != 0 && KIVBars().IsForbiddenCommand(entry.command)) entry.command = 0;
  *table = ui::CreateAccelTable(entries);
  return bool(*table);
}

bool CKIVKeyboardManager::LoadState(const std::string& path, ui::Window* frame) {
  const std::string section = MakeKIVRegistryPath(kManagerSection, path);
  // Only a template or frame that has a table already is given a stored one.
  for (KIVDocTemplate* docTemplate : KIVDocTemplates()) {
    if (!docTemplate->AccelTable()) continue;
    ui::AccelTable table;
    if (ReadTable(section, docTemplate->ResourceId(), &table))
      InstallTable(docTemplate, table, nullptr);
  }
  ui::Window* target = TargetFrame(frame);
  if (target && target->accelerators()) {
    ui::AccelTable table;
    if (ReadTable(section, 0, &table)) InstallTable(nullptr, table, target);
  }
  return true;
}

bool CKIVKeyboardManager::SaveState(const std::string& path, ui::Window* frame) {
  KIVWriteBatch batch;
  const std::string section = MakeKIVRegistryPath(kManagerSection, path);
  for (KIVDocTemplate* docTemplate : KIVDocTemplates()) {
    ui::AccelTable table = docTemplate->AccelTable();
    if (table) WriteTable(section, docTemplate->ResourceId(), table);
  }
  ui::Window* target = TargetFrame(frame);
  if (target && target->accelerators()) WriteTable(section, 0, target->accelerators());
  // Single values that fail do not fail the save; a file that cannot be
  // written loses all of it, and that is reported.
  return batch.Commit();
}

void CKIVKeyboardManager::RestoreResourceTables() {
  // A resource that cannot be loaded leaves the current table in place
  // rather than leaving the template or frame without shortcuts.
  for (KIVDocTemplate* docTemplate : KIVDocTemplates()) {
    if (!docTemplate->AccelTable()) continue;
    ui::AccelTable table = ui::LoadAccelTable(docTemplate->ResourceId());
    if (table) InstallTable(docTemplate, table, nullptr);
  }
  ui::FrameWindow* mainFrame = MainFrame();
  if (mainFrame == nullptr || !mainFrame->accelerators()) return;
  int32_t resourceId = FrameResourceId(mainFrame);
  if (resourceId == 0) return;
  ui::AccelTable table = ui::LoadAccelTable(resourceId, mainFrame->resourceModule());
  if (table) InstallTable(nullptr, table, mainFrame);
}

bool CKIVKeyboardManager::FindShortcutText(uint32_t command, std::string* text, ui::Window* frame,
                                           bool defaultFrame) {
  text->clear();
  // Entries of command 0 are switched off: they are nobody's shortcut.
  if (frame == nullptr || command == 0) return false;
  ui::AccelTable table = frame->accelerators();
  if (!table) return false;
  ShortcutCache& cache = defaultFrame ? g_defaultFrameCache : g_otherCache;
  if (cache.serial != table.serial) {
    cache.entries = ui::AccelTableEntries(table);
    cache.serial = table.serial;
    ++g_cacheRefreshes;
  }
  for (const ui::ACCEL_ENTRY& entry : cache.entries) {
    if (entry.command == command) {
      CKIVAccelText(entry).Format(text);
      return true;
    }
  }
  return false;
}

void CKIVKeyboardManager::FreeCaches() {
  for (ShortcutCache* cache : {&g_defaultFrameCache, &g_otherCache}) {
    cache->serial = 0;
    std::vector<ui::ACCEL_ENTRY>().swap(cache->entries);
  }
}

int CKIVKeyboardManager::CacheRefreshCount() {
  return g_cacheRefreshes;
}

void SetFrameResourceId(ui::Window* frame, int32_t resourceId) {
  if (frame == nullptr) return;
  // A frame clears its entry (0) when it goes.
  if (resourceId == 0)
    FrameResourceIds().erase(frame);
  else
    FrameResourceIds()[frame] = resourceId;
}

int32_t FrameResourceId(ui::Window* frame) {
  // Only the current main window is trusted: an entry of a frame destroyed
  // without clearing it could otherwise be read for a new window at the same
  // address.
  if (frame == nullptr || frame != ui::MainWindow()) return 0;
  auto it = FrameResourceIds().find(frame);
  return it == FrameResourceIds().end() ? 0 : it->second;
}

void CKIVAccelText::Format(std::string* text) const {
  text->clear();
  if (entry_.flags & ui::kAccelControl) *text += KeyText(ui::vk::kControl) + "+";
  if (entry_.flags & ui::kAccelShift) *text += KeyText(ui::vk::kShift) + "+";
  if (entry_.flags & ui::kAccelAlt) *text += KeyText(ui::vk::kMenu) + "+";
  if (entry_.flags & ui::kAccelVirtualKey) {
    *text += KeyText(entry_.key);
  } else if (entry_.key != 27 && entry_.key != 0) {
    // The Escape character has no text of its own: its shortcut shows only
    // its modifiers.
    AppendUtf8(entry_.key, text);
  }
}

std::string CKIVAccelText::KeyText(uint32_t virtualKey) {
  // The name table tells the navigation keys from their keypad twins by code
  // ("Insert" against "Num 0"), so no extended-key flag is needed here.
  std::string name = ui::KeyName(virtualKey);
  if (name == "Shift")
    name = "Sh";
  else if (name == "Backspace")
    name = "Bksp";
  else if (name == "Insert")
    name = "Ins";
  // Lower case with the first letter raised again: "Page Up" shows as
  // "Page up", "Ctrl" stays "Ctrl".
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') {
      c = char(c - 'a' + 'A');
      break;
    }
  }
  return name;
}

uint32_t TranslateMnemonicKey(uint32_t virtualKey) {
  const bool altDown = ui::GetKeyState(ui::vk::kMenu) < 0;
  // A keypad digit gives its digit, which has no case to raise.
  if (virtualKey >= ui::vk::kNumpad0 && virtualKey <= ui::vk::kNumpad0 + 9 && !altDown)
    return ui::MnemonicCharacterOfKey(virtualKey);
  // Any other key stands for itself, with or without Alt. Its upper case is
  // the code itself: the letter keys' codes are the upper-case letters
  // already, and the codes that read as lower-case letters belong to the
  // keypad and the function keys, which must not turn into letters (F1 would
  // otherwise answer a "P" mnemonic).
  return virtualKey;
}
