// "Button Appearance": how one toolbar or menu-bar button looks while the
// bars are customised (image, text or both; the command's image or a user
// image; the text), with the user images drawn or changed in the button
// image editor. It is the framework's answer to KIVEditButtonAppearance.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

class CKIVToolbarButton;
class CKIVImageList;

namespace kiv_dialog {
constexpr int32_t kButtonAppearance = 16132;
}  // namespace kiv_dialog

class CKIVButtonAppearanceDlg : public ui::Dialog {
 public:
  CKIVButtonAppearanceDlg(CKIVToolbarButton* button, CKIVImageList* userImages, ui::Window* parent,
                          bool menuMode = false);
  ~CKIVButtonAppearanceDlg() override;
};
