// The Customize sheet's Keyboard page: a command chosen by category, its
// shortcuts, a field that captures a new combination, and Assign, Remove and
// Reset All, each rebuilding the live accelerator table at once through the
// keyboard manager.
#pragma once

#include <cstdint>
#include <string>

#include "framework/kiv_customize_controls.h"
#include "platform/property_sheet.h"

class CKIVKeyboardPage : public ui::PropertyPage {
 public:
  static constexpr int32_t kTemplate = 16136;
  CKIVKeyboardPage(ui::Window* frame, bool autoFill);
  ~CKIVKeyboardPage() override;
  void SetAllCommandsName(const std::string& name) { allCommands_ = name; }

 protected:
  ui::Window* frame_ = nullptr;
  bool autoFill_ = true;
  std::string allCommands_;
};
