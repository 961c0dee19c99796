// The Customize sheet's Menu page: which application menu the menu bar shows
// while customising, resetting it to its resource, and the registered
// context menus opened as floating popups to be edited by dragging.
#pragma once

#include <cstdint>

#include "platform/property_sheet.h"

class CKIVMenuPage : public ui::PropertyPage {
 public:
  static constexpr int32_t kTemplate = 16134;
  CKIVMenuPage(ui::Window* frame, bool autoFill);
  ~CKIVMenuPage() override;

 protected:
  ui::Window* frame_ = nullptr;
  bool autoFill_ = true;
};
