// The Customize sheet's Options page (the framework's toolbar and menu
// settings) and Mouse page (the command a double-click runs in each view).
#pragma once

#include <cstdint>

#include "platform/property_sheet.h"

class CKIVOptionsPage : public ui::PropertyPage {
 public:
  static constexpr int32_t kTemplate = 16137;
  explicit CKIVOptionsPage(bool hasMenuBar);
  ~CKIVOptionsPage() override;

 protected:
  bool hasMenuBar_ = false;
};

class CKIVMousePage : public ui::PropertyPage {
 public:
  static constexpr int32_t kTemplate = 16135;
  CKIVMousePage();
  ~CKIVMousePage() override;
};
