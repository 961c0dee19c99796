// The Customize sheet's Tools page: the user tools (programs run from the
// tools menu) named, ordered, and given their command lines, arguments and
// folders, straight in the user-tools manager.
#pragma once

#include <cstdint>

#include "framework/kiv_edit_list.h"
#include "platform/property_sheet.h"

class CKIVToolsPage : public ui::PropertyPage {
 public:
  static constexpr int32_t kTemplate = 16928;
  CKIVToolsPage();
  ~CKIVToolsPage() override;
};
