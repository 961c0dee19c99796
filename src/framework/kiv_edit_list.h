// A list with a caption bar of New, Delete, Move Up and Move Down buttons and
// in-place renaming, built over a dialog's static control (whose text
// becomes the caption). It manages texts and item data only; the owner
// overrides the notifications.
#pragma once

#include <cstdint>

#include "platform/controls_basic.h"

class CKIVEditList : public ui::Static {
 public:
  CKIVEditList();
  ~CKIVEditList() override;
};
