// The Customize sheet's Keyboard page: a command chosen by category, its
// shortcuts, a field that captures a new combination, and Assign, Remove and
// Reset All, each rebuilding the live accelerator table at once through the
// keyboard manager.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "framework/kiv_customize_controls.h"
#include "platform/property_sheet.h"
#include "resources/accelerators.h"

class CKIVToolbarButton;
class CKIVToolbarCustomize;
class KIVDocTemplate;
namespace gfx {
class Icon;
}

// The page's edits of a table copy, over plain entries.
namespace kiv_key_table {
// The flags two combinations are compared by: the no-invert flag is not
// one of them.
constexpr uint8_t kComparedFlags = ui::kAccelVirtualKey | ui::kAccelModifiers;
// The index of the first entry with the combination's key and flags, or -1.
int FindAssigned(std::span<const ui::ACCEL_ENTRY> entries, const ui::ACCEL_ENTRY& combination);
// A copy one entry larger: the combination with the command appended.
std::vector<ui::ACCEL_ENTRY> WithAssigned(std::span<const ui::ACCEL_ENTRY> entries,
                                          const ui::ACCEL_ENTRY& combination, uint16_t command);
// A copy one entry smaller: every entry but the one at `index` (a bad index
// copies all).
std::vector<ui::ACCEL_ENTRY> WithoutEntry(std::span<const ui::ACCEL_ENTRY> entries, int index);
// The indices of the entries of a command, in table order.
std::vector<int> EntriesOf(std::span<const ui::ACCEL_ENTRY> entries, uint32_t command);
}  // namespace kiv_key_table

namespace kiv_keyboard_page {
constexpr int kCategory = 16601;
constexpr int kCommands = 16641;
constexpr int kDescription = 16514;
constexpr int kTableFor = 16642;
constexpr int kTableForLabel = 16529;
constexpr int kIcon = 16526;
constexpr int kCurrentKeys = 16643;
constexpr int kNewKey = 16644;
constexpr int kAssign = 16645;
constexpr int kRemove = 16646;
constexpr int kResetAll = 16647;
constexpr int kAssignedLabel = 16528;
constexpr int kAssignedTo = 16527;
// Texts.
constexpr int32_t kUnassignedText = 16009;  // "[Unassigned]"
constexpr int32_t kDefaultText = 16114;     // "Default"
constexpr int32_t kResetQuestion = 16115;
}  // namespace kiv_keyboard_page

class CKIVKeyboardPage : public ui::PropertyPage {
 public:
  static constexpr int32_t kTemplate = 16136;
  CKIVKeyboardPage(ui::Window* frame, bool autoFill);
  ~CKIVKeyboardPage() override;
  void SetAllCommandsName(const std::string& name) { allCommands_ = name; }
  // The sheet whose categories the page lists; without one, the sheet the
  // page is on (when it is a Customize sheet).
  void SetCategorySource(const CKIVToolbarCustomize* sheet) { source_ = sheet; }

  // What the page shows, for its owner and tests.
  const std::vector<ui::ACCEL_ENTRY>& TableCopy() const { return entries_; }
  const std::string& AssignedToText() const { return assignedTo_; }
  CKIVKeyEdit& KeyField() { return keyEdit_; }

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;

  // The handlers.
  void OnSelchangeTable();
  void OnSelchangeCategory();
  void OnSelchangeCommand();
  void OnSelchangeCurrentKey();
  void OnKeyChanged();
  void OnAssign();
  void OnRemove();
  void OnResetAll();

 private:
  const CKIVToolbarCustomize* Source() const;
  // Installs the copy as the owner's table; when the manager refuses, the
  // copy goes back to the table in effect, the lists follow and the system
  // beeps. True when installed.
  bool InstallCopy();
  // The owner's table as it is now.
  ui::AccelTable OwnerTable() const;
  void ShowIcon(const gfx::Icon* icon);
  void EnableItem(int id, bool on);
  void ShowItem(int id, bool on);

  ui::Window* frame_ = nullptr;
  bool autoFill_ = true;
  std::string allCommands_;
  const CKIVToolbarCustomize* source_ = nullptr;

  CKIVKeyEdit keyEdit_;
  std::string description_;
  std::string assignedTo_;
  // The table being edited: a private copy of its entries and its owner
  // (a document template, or none for the frame's own table).
  bool tableLoaded_ = false;
  std::vector<ui::ACCEL_ENTRY> entries_;
  KIVDocTemplate* owner_ = nullptr;
  const CKIVToolbarButton* command_ = nullptr;
  // The entry of "Current Keys" selected: an index into the copy, -1 none.
  int selectedEntry_ = -1;
  std::unique_ptr<gfx::Icon> ownIcon_;
};
