// "Button Appearance": how one toolbar or menu-bar button looks while the
// bars are customised (image, text or both; the command's image or a user
// image; the text), with the user images drawn or changed in the button
// image editor. It is the framework's answer to KIVEditButtonAppearance.
//
// Run it modally: after OK the button's flags, image and text have changed;
// after Cancel the button is as it was (a new image drawn in the meantime
// stays in the user image list, which took it when the editor closed).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_buttons_grid.h"
#include "platform/dialog.h"
#include "platform/graphics.h"

class CKIVToolbarButton;
class CKIVImageList;
class CKIVUserTool;

namespace kiv_dialog {
constexpr int32_t kButtonAppearance = 16132;
}  // namespace kiv_dialog

// The dialog's controls and messages.
namespace kiv_appearance {
constexpr int kImageOnly = 16505;
constexpr int kTextOnly = 16506;
constexpr int kImageAndText = 16507;
constexpr int kDescription = 16603;
constexpr int kText = 16500;
constexpr int kDefaultImageRadio = 16530;
constexpr int kUserImageRadio = 16529;
constexpr int kImages = 16508;
constexpr int kDefaultImagePlace = 16531;
constexpr int kNew = 16509;
constexpr int kEdit = 16510;
// Message texts.
constexpr int32_t kSelectImageText = 16001;
constexpr int32_t kEnterTextText = 16002;
constexpr int32_t kCannotCreateImageText = 16003;
constexpr int32_t kInternalErrorText = 16008;
}  // namespace kiv_appearance

// Registers template 16132 once (the constructor does it).
void KIVRegisterButtonAppearanceDialog();

class CKIVButtonAppearanceDlg : public ui::Dialog {
 public:
  // The button (not owned) is edited; the user images (may be null, not
  // owned) from `firstUserImage` on are offered. In menu mode the kind of
  // display cannot change.
  CKIVButtonAppearanceDlg(CKIVToolbarButton* button, CKIVImageList* userImages, ui::Window* parent,
                          bool menuMode = false, int firstUserImage = 0);
  ~CKIVButtonAppearanceDlg() override;

  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
  void OnOK() override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  // Runs the image editor on the bitmap; true when it closed with OK.
  virtual bool RunImageEditor(gfx::Bitmap* bitmap, int bitsPerPixel);
  // "&New..." and "&Edit...".
  void OnNewImage();
  void OnEditImage();

  // The state the dialog keeps, read by tests.
  int SelectedImage() const { return m_iSelImage; }
  bool ShowImage() const { return m_bImage; }
  bool ShowText() const { return m_bText; }
  bool UserImageMode() const { return m_bUserButton; }
  const std::string& AcceleratorPart() const { return m_strAccel; }
  const gfx::Rect& DefaultImageRect() const { return m_rectDefImage; }
  CKIVUserTool* UserTool() const { return m_pUserTool; }
  CKIVButtonsGrid& Grid() { return m_wndButtonsList; }

 private:
  void RebuildGrid();
  void UpdateControls();
  void EnableItem(int id, bool enable);
  void PaintDefaultImage(gfx::DrawContext& dc);
  bool ImageFixed() const;
  bool CommandHasDefaultImage() const;
  void ShowMessage(int32_t textId);

  std::string m_strButtonText;
  std::string m_strButtonDescr;
  CKIVToolbarButton* m_pButton;
  CKIVImageList* m_pImages;
  int m_iStartImage;
  // Declared before the grid, which lets go of them when it goes.
  std::vector<std::unique_ptr<CKIVToolbarButton>> m_GridButtons;
  CKIVButtonsGrid m_wndButtonsList;
  int m_iSelImage = -1;
  bool m_bImage = false;
  bool m_bText = false;
  bool m_bMenuMode;
  bool m_bUserButton = false;
  gfx::Rect m_rectDefImage{};
  std::string m_strAccel;
  CKIVUserTool* m_pUserTool = nullptr;
};
