// The Customize sheet's Options page (the framework's toolbar and menu
// settings) and Mouse page (the command a double-click runs in each view).
// Every change takes effect at once; closing the sheet undoes nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/property_sheet.h"

namespace ui {
class ImageList;
class ListBox;
class ListView;
}  // namespace ui

namespace kiv_options_page {
constexpr int kTooltips = 16651;
constexpr int kShortcutKeys = 16652;
constexpr int kLargeIcons = 16653;
constexpr int kLook2000 = 16654;
constexpr int kRecentlyUsed = 16655;
constexpr int kShowAllAfterDelay = 16656;
constexpr int kResetUsage = 16657;
constexpr int kVisualizations = 17001;
constexpr int kPersonalizedLabel = 16538;
constexpr int kPersonalizedLine = 16539;
// "This will delete the record of commands you've used ..."
constexpr int32_t kResetUsageQuestion = 16244;
}  // namespace kiv_options_page

namespace kiv_mouse_page {
constexpr int kViews = 16631;
constexpr int kNoCommand = 16632;
constexpr int kWithCommand = 16633;
constexpr int kCommands = 16634;
constexpr int kDescription = 16514;
}  // namespace kiv_mouse_page

class CKIVOptionsPage : public ui::PropertyPage {
 public:
  static constexpr int32_t kTemplate = 16137;
  explicit CKIVOptionsPage(bool hasMenuBar);
  ~CKIVOptionsPage() override;

  // ---- handlers (a click on each check box, the reset button) ----
  void OnTooltips();
  void OnShortcutKeys();
  void OnLargeIcons();
  void OnLook2000();
  void OnRecentlyUsed();
  void OnShowAllAfterDelay();
  void OnResetUsageData();

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;

  bool hasMenuBar_ = false;

 private:
  bool Checked(int id) const;
  void EnableControl(int id, bool on);

  bool tooltips_ = true;
  bool shortcutKeys_ = true;
  bool largeIcons_ = false;
  bool look2000_ = false;
  bool recentlyUsed_ = true;
  bool showAllAfterDelay_ = true;
};

class CKIVMousePage : public ui::PropertyPage {
 public:
  static constexpr int32_t kTemplate = 16135;
  CKIVMousePage();
  ~CKIVMousePage() override;

  // The view whose double-click is edited, -1 when none.
  int SelectedView() const { return selectedView_; }

  // ---- handlers ----
  void OnViewSelected();
  void OnNoCommand();
  void OnWithCommand();
  void OnCommandChosen();

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;

 private:
  ui::ListView* Views() const;
  ui::ListBox* Commands() const;
  // The frame's status-bar prompt for the command; empty without a frame.
  std::string Prompt(uint32_t command) const;
  void EnableCommandList(bool on);

  int selectedView_ = -1;
  std::unique_ptr<ui::ImageList> images_;
};
