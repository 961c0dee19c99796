// The program's shortcuts: the accelerator tables of the main frame and of
// the document templates, replaced by the keyboard customisation, stored with
// the interface state ("%sKIVKeyboard-%d", value "Accelerators": the 6-byte
// entries, with no header), restored from the resources on request, and
// searched for the shortcut of a command.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "resources/accelerators.h"

namespace ui {
class Window;
}  // namespace ui
class KIVDocTemplate;

class CKIVKeyboardManager {
 public:
  CKIVKeyboardManager();
  virtual ~CKIVKeyboardManager();

  // Builds a table of the entries and installs it; false (the new table
  // destroyed) when it cannot be built or there is no target.
  bool ChangeTable(KIVDocTemplate* docTemplate, std::span<const ui::ACCEL_ENTRY> entries,
                   ui::Window* frame);
  // Installs the table for the template (and its documents' frames that
  // used the old one), or for the frame (or the main window when it is a
  // frame window). The old table is destroyed; true when there was one.
  bool InstallTable(KIVDocTemplate* docTemplate, ui::AccelTable table, ui::Window* frame);
  // "%sKIVKeyboard-%d" below the path.
  static bool WriteTable(const std::string& path, int number, ui::AccelTable table);
  // Entries of forbidden commands read as command 0. True when a table was
  // built (a value of no whole entry builds none).
  static bool ReadTable(const std::string& path, int number, ui::AccelTable* table);
  // Path: MakeKIVRegistryPath("KIVKeyboardManager", path). Both true.
  virtual bool LoadState(const std::string& path = {}, ui::Window* frame = nullptr);
  virtual bool SaveState(const std::string& path = {}, ui::Window* frame = nullptr);
  void RestoreResourceTables();
  // The shortcut text of the first entry of the command in the frame's
  // table; false (and "") when the frame or its table is missing or no
  // entry has the command. The tables are cached by serial number, one
  // cache for default-frame lookups and one for the others.
  static bool FindShortcutText(uint32_t command, std::string* text, ui::Window* frame,
                               bool defaultFrame);
  // Frees the two caches (the framework's clean-up).
  static void FreeCaches();
  // How many times a cache copied a table: lets tests see the caching.
  static int CacheRefreshCount();
  // Tells this manager from a deleted one that had the same address.
  uint64_t Serial() const { return serial_; }

 private:
  inline static uint64_t made_ = 0;
  uint64_t serial_ = ++made_;
};
extern CKIVKeyboardManager* g_pKeyboardManager;

// The resource id a frame window was loaded from, kept by the framework's
// frame for RestoreResourceTables (0: none).
void SetFrameResourceId(ui::Window* frame, int32_t resourceId);
int32_t FrameResourceId(ui::Window* frame);

// The text of one accelerator entry: "Ctrl+", "Sh+", "Alt+" as set, then the
// key's name ("F5", "Page up", "Ins") or the character (Escape adds nothing).
class CKIVAccelText {
 public:
  explicit CKIVAccelText(const ui::ACCEL_ENTRY& entry) : entry_(entry) {}
  void Format(std::string* text) const;
  // A key's name as shortcut texts show it.
  static std::string KeyText(uint32_t virtualKey);

 private:
  ui::ACCEL_ENTRY entry_;
};

// The character a key stands for in menu mnemonics.
uint32_t TranslateMnemonicKey(uint32_t virtualKey);
