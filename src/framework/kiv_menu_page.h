// The Customize sheet's Menu page: which application menu the menu bar shows
// while customising, resetting it to its resource, and the registered
// context menus opened as floating popups to be edited by dragging.
#pragma once

#include <cstdint>
#include <string>

#include "framework/kiv_menu_page_link.h"
#include "platform/graphics.h"
#include "platform/property_sheet.h"

namespace ui {
class ComboBox;
class Menu;
}  // namespace ui
class CKIVMenuBar;
class CKIVPopupMenu;

namespace kiv_menu_page {
// Controls.
constexpr int kMenuList = 16621;
constexpr int kMenuIcon = 16507;
constexpr int kDescription = 16506;
constexpr int kResetMenu = 16624;
constexpr int kContextGroup = 16520;
constexpr int kContextLabel = 16508;
constexpr int kContextList = 16622;
constexpr int kResetContext = 16623;
constexpr int kContextHint = 16519;
constexpr int kAnimationLabel = 16543;
constexpr int kAnimationList = 16625;
constexpr int kShadows = 16626;
// Texts.
constexpr int32_t kNoMenuBarText = 16007;     // "Can't customize menues!"
constexpr int32_t kDefaultMenuText = 16106;   // "Default Menu"
constexpr int32_t kDefaultMenuDescr = 16107;  // the default menu's description
constexpr int32_t kNoContextText = 16108;     // the dash line
constexpr int32_t kResetQuestion = 16113;     // "... reset the menu '%s'?"
}  // namespace kiv_menu_page

class CKIVMenuPage : public ui::PropertyPage, public KIVMenuPageLink {
 public:
  static constexpr int32_t kTemplate = 16134;
  CKIVMenuPage(ui::Window* frame, bool autoFill);
  ~CKIVMenuPage() override;

  // The menu bar's side.
  bool ShowMenuOfTemplate(KIVDocTemplate* docTemplate, bool keepCurrent) override;
  void OnEditedPopupClosed() override;
  // Remembers where the editing popup stands for the next one and hands its
  // items to the menu store.
  void StoreEditedPopup();

  // Where the next editing popup opens: framework-wide, (100, 100) at first.
  static gfx::Point EditPosition();
  static void SetEditPosition(gfx::Point point);

  // ---- what the page holds (tests look) ----
  CKIVMenuBar* MenuBar() const { return menuBar_; }
  CKIVPopupMenu* EditedPopup() const { return popup_; }
  uint32_t EditedMenuId() const { return popupMenuId_; }
  ui::Menu* MenuShownAtOpening() const;
  ui::Menu* MenuShownNow() const;
  int MenuAnimation() const { return animation_; }
  bool MenuShadows() const { return shadows_; }

  // ---- handlers ----
  void OnSelectMenu();
  void OnResetMenu();
  void OnSelectContextMenu();
  void OnResetContextMenu();

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;
  void OnPageDestroy();

  ui::Window* frame_ = nullptr;
  bool autoFill_ = true;

 private:
  ui::ComboBox* Combo(int id) const;
  void ReadControls();
  void StoreShownMenu();
  void ForgetShownMenu();
  void SetShownMenu(ui::Menu* menu);
  void SetOpeningMenu(ui::Menu* menu);
  ui::Window* TopFrame() const;

  std::string description_;
  std::string contextName_;
  std::string menuName_;
  int animation_ = 0;
  bool shadows_ = true;
  CKIVMenuBar* menuBar_ = nullptr;
  ui::Menu* openingMenu_ = nullptr;
  uint64_t openingSerial_ = 0;
  ui::Menu* shownMenu_ = nullptr;
  uint64_t shownSerial_ = 0;
  bool defaultAtOpening_ = false;
  CKIVPopupMenu* popup_ = nullptr;
  uint32_t popupMenuId_ = 0;
  const gfx::Icon* icon_ = nullptr;
};
