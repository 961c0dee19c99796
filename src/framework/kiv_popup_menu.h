// The framework's popup menu: a borderless top-level window, shown topmost
// without taking the activation, that holds one items bar and draws the
// menu border around it. Every drop-down menu, sub-menu and context menu is
// one. Popups form a chain: a sub-menu knows the button it was opened from
// (its parent button), and through that button's bar its parent popup. The
// window places itself on the screen, prepares its items (recent files, user
// tools), answers the menu keys, routes the chosen command and closes the
// chain; the frame is told through its hooks (KIVFrameHooks).
//
// The one open chain is the process's: its innermost popup is the active
// popup menu, to which the frames (and, until every frame does, the
// program's hook) route keys and clicks (KIVPopupMenuProcessKey,
// KIVPopupMenuProcessClick).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/kiv_menu_button.h"
#include "framework/kiv_menu_page_link.h"
#include "framework/kiv_popup_menu_bar.h"
#include "platform/window.h"

namespace ui {
class Menu;
class ToolTip;
struct Message;
struct NotifyHeader;
}  // namespace ui
class CKIVToolBar;

class CKIVPopupMenu : public ui::Window {
 public:
  // Where the popup lies from its parent button.
  enum DropDirection { kDropNone = 0, kDropDown = 1, kDropUp = 2, kDropRight = 3, kDropLeft = 4 };
  // HitTest's answers.
  enum HitResult {
    kHitMenu = 0,
    kHitRightShadow = 1,
    kHitBottomShadow = 2,
    kHitOutside = 4,
    kHitTearOff = 5
  };
  // The items bar's id.
  static constexpr int kMenuBarId = 1;

  CKIVPopupMenu();
  // A popup the Menu page shows to edit a context menu, with a caption;
  // the page hears when its window goes.
  CKIVPopupMenu(KIVMenuPageLink* menuPage, const std::string& caption);
  ~CKIVPopupMenu() override;

  static const ui::RuntimeClass* Class();

  virtual CKIVPopupMenuBar* GetMenuBar() { return &m_wndMenuBar; }
  // The items bar runs a chosen command: the popup neither closes on losing
  // the activation nor on a click outside.
  virtual bool IsInCommand() const;
  // Drags the menu off into a floating toolbar at a screen point (or
  // floats the one torn off before); true when the floating frame took the
  // drag and it was accepted.
  virtual bool TearOff(gfx::Point screen);
  // The toolbar of a torn-off menu: one button per item, made as a child of
  // the frame with the id and named; null when the popup has no menu or the
  // bar could not be made.
  virtual CKIVToolBar* CreateTearOffBar(ui::Window* frame, uint32_t id, const std::string& name);
  // Shows the popup at a screen point (-1, -1: 5 pixels right of and below
  // the owner's client origin) with the items of the menu. The popup takes
  // the menu (destroyed with it); the second form leaves the menu its
  // caller's. ownMessage: commands go to the owner. False when the window
  // could not be made (nothing is left open).
  virtual bool Create(ui::Window* owner, int32_t x, int32_t y, std::unique_ptr<ui::Menu> menu,
                      bool locked = false, bool ownMessage = false);
  bool Create(ui::Window* owner, int32_t x, int32_t y, ui::Menu* menu, bool locked = false,
              bool ownMessage = false);

  // Closes this level (setFocus: the bar that opened the chain takes the
  // focus).
  void CloseMenu(bool setFocus = false);
  CKIVPopupMenu* GetParentPopup() const;
  CKIVToolBar* GetParentToolBar() const;
  CKIVToolbarMenuButton* GetParentButton() const { return m_pParentBtn; }
  void SetParentButton(CKIVToolbarMenuButton* button) { m_pParentBtn = button; }
  CKIVToolbarMenuButton* GetHighlightedMenuButton();
  // kHitMenu .. kHitTearOff for a screen point.
  int HitTest(gfx::Point screen) const;
  // Makes the popup the active one and asks the frame (KIVFrameHooks::
  // OnShowPopupMenu); a refusal closes it (false). Null popup: the chain
  // closed.
  static bool ActivatePopupMenu(ui::Window* frame, CKIVPopupMenu* popup);
  void ShowAllCommands();
  void SaveEditedItems();
  // Places and sizes the popup within the work area nearest its location.
  void RecalcLayout();
  // Fills the items bar (the menu, recent files, user tools); false when
  // the import failed or the frame refused the popup.
  bool InitMenuBar();

  ui::Window* GetMessageWnd() const { return m_pMessageWnd; }
  void SetMessageWnd(ui::Window* window) { m_pMessageWnd = window; }
  ui::Menu* GetMenu() const;
  int GetDropDirection() const { return m_DropDirection; }
  void SetDropDirection(int direction) { m_DropDirection = direction; }
  bool IsScrollable() const { return m_bScrollable; }
  bool IsClosing() const { return m_bIsClosing; }
  gfx::Point GetLocation() const { return m_ptLocation; }
  gfx::Size GetFinalSize() const { return m_FinalSize; }

  // The active popup (the innermost of the open chain), or null.
  static CKIVPopupMenu* GetActiveMenu();
  // The popup whose commands go to a dialog, or null.
  static CKIVPopupMenu* GetActiveDialogPopup();

  // ---- animation, shadow, scrolling and tear-off ----
  static constexpr uintptr_t kAnimationTimer = 1;
  static constexpr uintptr_t kScrollTimer = 2;
  static constexpr uint32_t kAnimationPeriod = 30;
  static constexpr uint32_t kScrollPeriod = 80;
  // Positions the items bar and the scroll buttons; true when a scroll
  // button appeared, disappeared or moved.
  bool UpdateScrollButtons(bool force);
  bool CanScrollUp() const;
  bool CanScrollDown() const;
  // Run at creation and after an expansion: a shadow that would leave the
  // top-level parent's window goes (and, unless keepSize, the window
  // shrinks by it); else that window is updated at once, so that the
  // screen under the shadow is current.
  void CheckShadowFits(bool keepSize);
  bool IsAnimationDone() const { return m_bAnimationIsDone; }
  int GetShadowSize() const { return m_iShadowSize; }

  bool PreTranslateMessage(ui::Message& message) override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  // The object deletes itself once its window is gone.
  void PostNcDestroy() override;

  bool m_bCloseParentToo = true;
  ui::Window* m_pMessageWnd = nullptr;
  CKIVToolbarMenuButton* m_pParentBtn = nullptr;
  int m_DropDirection = kDropNone;
  CKIVPopupMenuBar m_wndMenuBar;
  gfx::Point m_ptLocation{0, 0};
  gfx::Point m_ptLocationInitial{0, 0};
  gfx::Size m_FinalSize{0, 0};
  int m_iMenuBarHeight = 0;
  bool m_bShown = false;
  bool m_bIsClosing = false;
  KIVMenuPageLink* m_pMenuPage = nullptr;
  std::string m_strCaption;
  bool m_bScrollable = false;
  int m_iShadowSize = 0;

  // Animation (see StartAnimation). The last tick's time is the class's.
  gfx::Size m_AnimSize{0, 0};
  bool m_bAnimateRight = true;
  bool m_bAnimateDown = true;
  bool m_bAnimationIsDone = true;
  int m_iFadePercent = 0;
  static uint32_t s_lastAnimationTime;
  // The screen under the popup (window rectangle, shadow included), read
  // while the window is hidden, before it is shown; the menu image and the
  // fade output of the animation frames.
  std::unique_ptr<gfx::Bitmap> m_bmpScreenSrc;
  gfx::Point m_ptScreenSrc{0, 0};
  std::unique_ptr<gfx::Bitmap> m_bmpMenuImage;
  std::unique_ptr<gfx::Bitmap> m_bmpFadeOutput;
  // The screen under the shadow strips as DrawShadow left it.
  std::unique_ptr<gfx::Bitmap> m_bmpShadowBottom;
  std::unique_ptr<gfx::Bitmap> m_bmpShadowRight;
  bool m_bPainted = false;

  // Scrolling.
  gfx::Rect m_rectScrollUp{};
  gfx::Rect m_rectScrollDn{};
  int m_iScrollMode = 0;  // -1 up, 0 none, 1 down
  int m_iScrollBtnHeight = 0;

  // Tear-off strip.
  bool m_bTearOffTracking = false;
  bool m_bIsTearOffCaptionActive = false;
  gfx::Rect m_rectTearOffCaption{};
  std::unique_ptr<ui::ToolTip> m_wndToolTip;

 protected:
  int OnCreatePopup();
  void OnDestroyPopup();
  void OnKeyDown(uint32_t key);

  // ---- the steps of the visual mechanics (each in its own source) ----
  // Construction: the shadow size and whether this popup animates (fade on
  // a screen of 8 bits or fewer switches the class's animation off).
  void InitAnimationState();
  // Placement's part: the shadow size, the animation's anchors after the
  // popup moved left or up (stayedBelow: it stays below its button).
  void PlaceAnimation(bool movedLeft, bool movedUp, bool stayedBelow);
  // Creation step 7: the animated size, the items bar hidden, timer 1.
  void StartAnimation();
  // Reads the screen under the window while it is still hidden.
  void CaptureScreenUnder();
  // Forgets the screen image, the animation images and the saved shadow.
  void DropSavedImages();
  void OnAnimationTimer();
  void OnPaintPopup();
  // The menu (border, shadow, tear-off strip, scroll buttons) on a context
  // whose origin is the client's.
  void PaintMenu(gfx::DrawContext& dc);
  void PaintAnimationFrame(gfx::DrawContext& dc);
  void PaintScrollButtons(gfx::DrawContext& dc);
  // Scrolling.
  void OnSizePopup(int32_t cx, int32_t cy);
  void OnScrollTimer();
  // Returns true when taken.
  bool OnScrollMouseMove(gfx::Point client);
  // Tear-off strip: placement gives the strip (and its tooltip).
  void PlaceTearOffStrip();
  bool OnTearOffMouseMove(gfx::Point client);
  bool OnTearOffButtonDown(gfx::Point client);
  bool OnTearOffButtonUp(gfx::Point client);
  void OnTearOffNotify(const ui::NotifyHeader* header);

 private:
  bool CreateWindowAt(ui::Window* owner, int32_t x, int32_t y, bool locked, bool ownMessage);
  ui::Menu* m_hMenu = nullptr;
  uint64_t m_menuSerial = 0;
  std::unique_ptr<ui::Menu> m_ownedMenu;
};

// What a frame does with input while a popup menu is open. A key goes to
// the active popup (true: taken). A click (mouse-down or -up message, screen
// point, the window it was meant for): in the popup's shadow it closes the
// popup (true); on the button that opened it, it is taken; elsewhere the
// popup closes unless its command runs, and the click goes on (false).
bool KIVPopupMenuProcessKey(uint32_t key);
bool KIVPopupMenuProcessClick(uint32_t message, gfx::Point screen, ui::Window* target);
// The input an open popup takes before any window sees it, for a program
// that routes it from a pre-translation hook: keys to KIVPopupMenuProcessKey,
// button presses (and right and middle releases) to KIVPopupMenuProcessClick;
// true when taken.
bool KIVRoutePopupMenuInput(ui::Message& message);
// The click rules for a given popup, the focus going back to `focusBack`
// where the frame would take it (the frame, or the framework dialog the
// popup's commands go to).
bool KIVPopupMenuClickFor(CKIVPopupMenu* popup, gfx::Point screen, ui::Window* focusBack);
// A mouse move at a screen point while the popup is open: true when the
// window under it must not see it, that is anywhere but over the popup and
// the bars of its chain (over those the move opens their menus).
bool KIVPopupMenuTakesMove(CKIVPopupMenu* popup, gfx::Point screen);
