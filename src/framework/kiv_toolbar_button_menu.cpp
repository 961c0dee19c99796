// The context menu of a button in customisation mode (menu 16102) and its
// commands: reset, copy image, delete, appearance, image and text, group,
// and the new menu button the bar makes when command 16918 reaches it.
//
// The menu is the platform's tracking popup, not a framework popup: while
// customising, the framework's popups are bars under edit themselves (a
// click on an item selects or drags it, Enter chooses nothing), and only one
// framework chain is open at a time, so a framework popup would close the
// very menu whose item is being edited. The tracking popup keeps its own
// loop and posts the chosen command to the bar.
#include <memory>

#include "framework/kiv_command_images.h"
#include "framework/kiv_menu_button.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_user_tools.h"
#include "platform/menu.h"

namespace {

constexpr int32_t kButtonMenuResource = 16102;

// The commands of the button menu, and the one that makes a menu button.
constexpr uint32_t kButtonMenuReset = 16910;
constexpr uint32_t kButtonMenuCopyImage = 16911;
constexpr uint32_t kButtonMenuDelete = 16912;
constexpr uint32_t kButtonMenuAppearance = 16913;
constexpr uint32_t kButtonMenuImage = 16914;
constexpr uint32_t kButtonMenuText = 16915;
constexpr uint32_t kButtonMenuImageAndText = 16916;
constexpr uint32_t kButtonMenuStartGroup = 16917;
constexpr uint32_t kButtonMenuNewMenu = 16918;

bool ButtonMenuIsUserTool(uint32_t command) {
  return g_pUserToolsManager != nullptr && command >= g_pUserToolsManager->FirstCommand() &&
         command <= g_pUserToolsManager->LastCommand();
}

void ButtonMenuGray(ui::Menu* menu, uint32_t command, bool gray) {
  menu->EnableItem(command, ui::mf::kByCommand | (gray ? ui::mf::kGrayed : ui::mf::kEnabled));
}

void ButtonMenuCheck(ui::Menu* menu, uint32_t command, bool check) {
  menu->CheckItem(command, ui::mf::kByCommand | (check ? ui::mf::kChecked : ui::mf::kUnchecked));
}

// What a button shows, kept so that a cancelled dialog can put it back.
struct ButtonMenuShowFlags {
  bool image;
  bool text;
};

ButtonMenuShowFlags ButtonMenuFlagsOf(const CKIVToolbarButton& button) {
  return {button.m_bShowImage, button.m_bShowText};
}

void ButtonMenuSetFlags(CKIVToolbarButton* button, ButtonMenuShowFlags flags) {
  button->m_bShowImage = flags.image;
  button->m_bShowText = flags.text;
}

}  // namespace

void CKIVToolBar::OnCustomizeContextMenu(gfx::Point screen) {
  // A locked bar is never edited.
  if (m_bLocked) {
    ui::MessageBeep(0);
    return;
  }
  OnHotButtonChanged(-1);
  SetFocus();

  // A request from the keyboard names no point: the menu comes up near the
  // bar's corner, for the button found there.
  if (screen.x == -1 && screen.y == -1) screen = ClientToScreen(gfx::Point{5, 5});

  const int old = m_iSelected;
  m_iSelected = HitTest(ScreenToClient(screen));
  InvalidateButton(old);
  InvalidateButton(m_iSelected);
  Update();

  CKIVToolbarButton* button = GetButton(m_iSelected);
  if (button == nullptr) return;
  if (!button->IsCustomizable()) {
    InvalidateButton(m_iSelected);
    m_iSelected = -1;
    Update();
    return;
  }
  if (!button->IsStorable()) return;

  // The framework's own menus are the program module's.
  std::unique_ptr<ui::Menu> menu = ui::Menu::Load(kButtonMenuResource);
  ui::Menu* popup = menu != nullptr ? menu->GetSubMenu(0) : nullptr;
  if (popup == nullptr) return;
  if (button->m_bFixedImage) ButtonMenuGray(popup, kButtonMenuReset, true);
  if (!PrepareButtonMenu(button, popup)) return;
  // The chosen command comes back to this bar as a command message.
  ui::TrackPopupMenu(popup, ui::tpm::kLeftAlign | ui::tpm::kRightButton, screen.x, screen.y, this);
}

bool CKIVToolBar::PrepareButtonMenu(CKIVToolbarButton* button, ui::Menu* menu) {
  if (button == nullptr || menu == nullptr) return false;

  ButtonMenuGray(menu, kButtonMenuCopyImage, !button->m_bShowImage || button->GetImage() < 0);
  if (button->m_nCommand == 0 || button->m_nCommand == uint32_t(-1))
    ButtonMenuGray(menu, kButtonMenuReset, true);

  // A menu-mode bar shows every caption; the check marks show the look
  // the button has then.
  const bool menuMode = IsMenuModeBar(button);
  if (menuMode) button->m_bShowText = true;

  const bool horizontal = IsHorizontalBar();
  const bool textUnder = button->m_bTextUnderImage && horizontal;
  const bool imageAndText = (button->m_bShowText || textUnder) && button->m_bShowImage;
  const bool textOnly = !imageAndText && button->m_bShowText && !button->m_bShowImage;
  ButtonMenuCheck(menu, kButtonMenuImageAndText, imageAndText);
  ButtonMenuCheck(menu, kButtonMenuText, textOnly);
  ButtonMenuCheck(menu, kButtonMenuImage, !imageAndText && !textOnly);
  // A caption under every image leaves no image-only look to choose.
  if (textUnder) ButtonMenuGray(menu, kButtonMenuImage, true);

  if (menuMode) {
    for (uint32_t command : {kButtonMenuImage, kButtonMenuText, kButtonMenuImageAndText})
      ButtonMenuGray(menu, command, true);
  }

  const int index = ButtonToIndex(button);
  const CKIVToolbarButton* before = GetButton(index - 1);
  ButtonMenuGray(menu, kButtonMenuStartGroup, index == 0);
  ButtonMenuCheck(menu, kButtonMenuStartGroup, before != nullptr && before->IsSeparator());
  return true;
}

bool CKIVToolBar::OnCustomizeCommand(uint32_t command) {
  if (command < kButtonMenuReset || command > kButtonMenuNewMenu) return false;
  // The menu's commands edit the bar only while customising; a new menu
  // button is made whenever the command arrives.
  if (command != kButtonMenuNewMenu && !IsCustomizeMode()) return false;
  CKIVToolbarButton* button = GetButton(m_iSelected);
  if (button == nullptr) return false;

  CKIVImageList* const userImages = GetUserImages();
  switch (command) {
    case kButtonMenuReset: {
      const uint32_t id = button->m_nCommand;
      // The user's image goes before the default one is set, so that the
      // registry takes the default image for the command again.
      KIVCommandImages::Instance().ClearUserCmdImage(id);
      if (!ButtonMenuIsUserTool(id)) {
        const int image = GetDefaultImage(id);
        if (image >= 0) {
          button->m_bUseUserImage = false;
          button->SetImage(image);
          button->m_bShowImage = true;
        } else {
          button->m_bShowImage = false;
        }
      }
      button->m_bShowText = IsMenuModeBar(button) || !button->m_bShowImage;
      LoadButtonTextFromResource(button);
      RecalcBarLayout();
      return true;
    }

    case kButtonMenuCopyImage: {
      ui::WaitCursorScope wait;
      CKIVImageList* images = button->m_bUseUserImage ? userImages : &s_Images;
      if (images != nullptr) images->CopyImageToClipboard(button->GetImage());
      return true;
    }

    case kButtonMenuDelete:
      RemoveButton(m_iSelected);
      m_iSelected = -1;
      RecalcBarLayout();
      return true;

    case kButtonMenuAppearance:
      if (button->m_strText.empty()) LoadButtonTextFromResource(button);
      if (KIVEditButtonAppearance(button, userImages, this, IsMenuModeBar(button)))
        RecalcBarLayout();
      return true;

    case kButtonMenuImage: {
      const ButtonMenuShowFlags before = ButtonMenuFlagsOf(*button);
      ButtonMenuSetFlags(button, {true, false});
      if (button->GetImage() < 0 &&
          !KIVEditButtonAppearance(button, userImages, this, IsMenuModeBar(button)))
        ButtonMenuSetFlags(button, before);
      RecalcBarLayout();
      return true;
    }

    case kButtonMenuText:
    case kButtonMenuImageAndText: {
      const bool withImage = command == kButtonMenuImageAndText;
      const ButtonMenuShowFlags before = ButtonMenuFlagsOf(*button);
      ButtonMenuSetFlags(button, {withImage, true});
      if (withImage && button->GetImage() < 0 &&
          !KIVEditButtonAppearance(button, userImages, this, IsMenuModeBar(button))) {
        ButtonMenuSetFlags(button, before);
        RecalcBarLayout();
        return true;
      }
      if (button->m_strText.empty()) LoadButtonTextFromResource(button);
      if (button->m_strText.empty()) {
        // Nothing to show as text: the image stays.
        ui::MessageBeep(0);
        ButtonMenuSetFlags(button, {true, false});
      }
      RecalcBarLayout();
      return true;
    }

    case kButtonMenuStartGroup: {
      const CKIVToolbarButton* previous = GetButton(m_iSelected - 1);
      if (previous != nullptr && previous->IsSeparator()) {
        // The removal moves the selection down with the button.
        RemoveButton(m_iSelected - 1);
      } else if (InsertSeparator(m_iSelected) >= 0) {
        ++m_iSelected;
      }
      RecalcBarLayout();
      return true;
    }

    case kButtonMenuNewMenu: {
      auto menuButton = std::make_unique<CKIVToolbarMenuButton>();
      menuButton->m_bShowText = true;
      menuButton->m_bShowImage = false;
      if (!KIVEditButtonAppearance(menuButton.get(), userImages, this,
                                   IsMenuModeBar(menuButton.get())))
        return true;
      const int at = InsertButton(menuButton.get(), m_iSelected);
      if (at < 0) return true;
      CKIVToolbarMenuButton* inserted = menuButton.release();
      m_iSelected = at;
      RecalcBarLayout();
      inserted->OnClick(this, false);
      return true;
    }

    default:
      return false;
  }
}
