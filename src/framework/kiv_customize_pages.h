// The Customize sheet's Commands page (the categories and their commands,
// dragged onto bars in customise mode) and Toolbars page (the frame's
// toolbars shown or hidden, reset, text labels, and the user-defined
// toolbars made, renamed and deleted). Both act on the live bars at once.
#pragma once

#include <cstdint>
#include <string>

#include "framework/kiv_customize_controls.h"
#include "platform/property_sheet.h"

class CKIVToolBar;
class CKIVToolbarCustomize;

class CKIVCustomizePage : public ui::PropertyPage {
 public:
  static constexpr int32_t kTemplate = 16104;
  CKIVCustomizePage();
  ~CKIVCustomizePage() override;
  void SetAllCommandsName(const std::string& name) { allCommands_ = name; }

 protected:
  std::string allCommands_;
};

class CKIVToolbarsPage : public ui::PropertyPage {
 public:
  static constexpr int32_t kTemplate = 16105;
  explicit CKIVToolbarsPage(ui::Window* frame);
  ~CKIVToolbarsPage() override;
  void AllowUserToolbars(bool allow) { allowUserToolbars_ = allow; }
  // Sets the toolbar's check (the sheet's SyncToolbarCheck).
  void SetToolbarCheck(CKIVToolBar* bar, bool checked);
  // "&Reset" on the selected toolbar, after asking.
  virtual void ResetToolbar(CKIVToolBar* bar);

 protected:
  ui::Window* frame_ = nullptr;
  bool allowUserToolbars_ = false;
};
