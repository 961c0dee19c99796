// The framework's bar of buttons: it keeps its own list of CKIVToolbarButton
// objects, lays them out in rows and paints them through the visual manager,
// tracks the mouse and the keyboard, follows the idle command update, and
// saves its buttons in the settings tree. The menu bar, the items bar of
// every popup menu and the drop-down toolbar derive from it; the program's
// toolbars (Standard, Panels, Tools, Macro) are plain instances.
//
// Class-wide data (sizes, the shared image lists, the default image of each
// command, the tooltip and large-icon switches, the registered messages) is
// shared by every toolbar of the process.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_framework.h"
#include "framework/kiv_image_list.h"
#include "framework/kiv_toolbar_button.h"
#include "platform/control_bar.h"
#include "platform/controls_bars.h"

namespace ui {
class DataObject;
class Menu;
class ToolTip;
}  // namespace ui
class CKIVRegistryKey;
class CKIVToolBar;
class CKIVToolBarDropSource;
class CKIVToolBarDropTarget;

// The toolbar's window style bit that asks the parent to paint the
// background between the buttons.
namespace kiv_tbstyle {
constexpr uint32_t kFlat = 0x0800;
constexpr uint32_t kTransparent = 0x8000;
}  // namespace kiv_tbstyle

// The registered messages of the framework's bars (one number per name for
// the life of the process, from ui::RegisterWindowMessage).
struct KIVToolbarMessages {
  uint32_t popupMenu;          // "KIVTOOLBAR_POPUPMENU": wParam bar window, lParam screen point
  uint32_t customize;          // "KIVTOOLBAR_CUSTOMIZE"
  uint32_t create;             // "KIVTOOLBAR_CREATE"
  uint32_t deleteBar;          // "KIVTOOLBAR_DELETE"
  uint32_t customizeHelp;      // "KIVTOOLBAR_CUSTOMIZEHELP"
  uint32_t resetToolbar;       // "KIVTOOLBAR_RESETTOOLBAR": wParam the resource id
  uint32_t resetMenu;          // "KIVTOOLBAR_RESETMENU"
  uint32_t showRegularMenu;    // "KIVTOOLBAR_SHOWREGULARMENU"
  uint32_t resetContextMenu;   // "KIVTOOLBAR_RESETCONTEXTMENU"
  uint32_t resetKeyboard;      // "KIVTOOLBAR_RESETKEYBAORD" (spelled so)
};
const KIVToolbarMessages& KIVToolbarMessageIds();

// The toolbar's command-update record: the bar and the button being
// updated. Enable, check, radio and text apply to that button.
struct KIVToolCmdUI {
  CKIVToolBar* bar = nullptr;
  int index = 0;
  int count = 0;
  void Enable(bool on);
  // 0, 1 or 2 (indeterminate); above 2 counts as 1.
  void SetCheck(int check);
  void SetRadio(bool on);
  void SetText(const std::string& text);
  // Applies what an update handler set in a platform record.
  void Apply(const ui::CommandUI& ui);
};

// The Button Appearance dialog (image and caption of one button): true for
// OK. Without one installed the framework's own dialog answers
// (CKIVButtonAppearanceDlg); a test installs its own stand-in.
class KIVButtonAppearance {
 public:
  virtual ~KIVButtonAppearance() = default;
  virtual bool EditButton(CKIVToolbarButton* button, CKIVImageList* userImages, CKIVToolBar* bar,
                          bool menuMode) = 0;
};
// Installs the dialog (null: none); returns the one before.
KIVButtonAppearance* SetKIVButtonAppearance(KIVButtonAppearance* dialog);
bool KIVEditButtonAppearance(CKIVToolbarButton* button, CKIVImageList* userImages,
                             CKIVToolBar* bar, bool menuMode);

// The customise dialog's list of toolbars, which comes with the dialog: its
// check boxes follow the bars shown or hidden while customising. Until one
// is installed nobody is told.
class KIVCustomizeToolbarList {
 public:
  virtual ~KIVCustomizeToolbarList() = default;
  virtual void OnToolbarShown(CKIVToolBar* bar, bool shown) = 0;
};
// Installs the list (null: none); returns the one before.
KIVCustomizeToolbarList* SetKIVCustomizeToolbarList(KIVCustomizeToolbarList* list);

class CKIVToolBar : public ui::ControlBar,
                    public ui::ArchiveObject,
                    public KIVButtonHost,
                    public KIVToolbarState {
 public:
  CKIVToolBar();
  ~CKIVToolBar() override;

  static const ui::RuntimeClass* Class();
  const ui::RuntimeClass* GetRuntimeClass() const override;
  // The bar's archive form: its storable buttons as an object list, the
  // text-labels flag, the bar's name.
  void Serialize(ui::Archive& archive) override;

  // ---- creation and resources ----
  virtual bool Create(ui::Window* parent, uint32_t style = ui::ws::kChild | ui::ws::kVisible |
                                                          ui::cbrs::kTop,
                      int id = ui::idw::kToolBar);
  // style: window bits (ws::) and bar bits (cbrs::) together, as the bar's
  // callers pass them; borders left, top, right, bottom.
  virtual bool CreateEx(ui::Window* parent, uint32_t controlStyle = kiv_tbstyle::kFlat,
                        uint32_t style = ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kTop,
                        gfx::Rect borders = {1, 1, 1, 1}, int id = ui::idw::kToolBar);
  virtual void ReloadDefaultImages();
  virtual bool LoadImageStrips(uint32_t resource, uint32_t cold = 0, uint32_t menu = 0,
                               bool locked = false, uint32_t disabled = 0,
                               uint32_t disabledMenu = 0);
  virtual bool LoadFromResource(uint32_t resource, uint32_t cold = 0, uint32_t menu = 0,
                                bool locked = false, uint32_t disabled = 0,
                                uint32_t disabledMenu = 0, uint32_t hot = 0);
  virtual void DeleteAllButtons();
  virtual int GetButtonRowHeight() const;
  virtual int GetButtonColumnWidth() const;
  bool WantsExtraButtonSize() const override { return true; }
  virtual void DropHotState();
  virtual void ReturnFocus();
  virtual bool HasResourceChanged() const { return m_bResourceChanged; }
  virtual void GetItemRect(int index, gfx::Rect* rect) const;
  virtual void GetRepaintRect(int index, gfx::Rect* rect) const;
  virtual void SetButtonStyle(int index, uint32_t style);
  virtual bool SupportsTextLabels() const { return true; }
  // Id -1: the window's id; extra id -1: none ("%sKIVToolBar-%d%x" else).
  virtual bool LoadState(const std::string& sectionPath, int barId, int extraId = -1);
  virtual bool SaveState(const std::string& sectionPath, int barId, int extraId = -1);
  virtual bool DeleteSavedState(const std::string& sectionPath, int barId = -1,
                                int extraId = -1);
  virtual bool HasResource() const { return m_nResourceId != 0; }
  virtual bool IsClosable() const { return true; }
  virtual bool ResetToResource();
  virtual void OnButtonsReset() {}
  virtual void RecalcBarLayout();
  virtual int HitTest(gfx::Point point);
  virtual bool OnMnemonicKey(uint32_t character);
  virtual bool MoveToPrevMenu();
  virtual bool MoveToNextMenu();
  virtual bool LoadButtonTextFromResource(CKIVToolbarButton* button);
  virtual void OnPaintBackground(gfx::DrawContext&) {}
  virtual gfx::Size MeasureButtons(bool vertical);
  virtual void OnHotButtonChanged(int index);
  virtual gfx::Size ComputeLayout(uint32_t mode, int32_t length);
  virtual void PaintButton(gfx::DrawContext& dc, CKIVToolbarButton* button, CKIVImageList* images,
                           bool highlight, bool disabledImages);
  // The I-shaped mark of a drop place in the marker rectangle.
  virtual void PaintInsertMarker(gfx::DrawContext& dc);
  virtual ui::Window* GetCommandReceiver() const;
  virtual void PlaceButtons();
  virtual bool InterceptCommand(CKIVToolbarButton*) { return false; }
  virtual bool CanHotTrackDisabled() const { return false; }
  virtual bool IsListedInCustomize() const { return true; }
  virtual void PaintSeparator(gfx::DrawContext& dc, const gfx::Rect& rect, bool horizontal);
  virtual bool OnMenuKey(uint32_t) { return false; }
  virtual bool IsMenuModeBar(CKIVToolbarButton*) const { return m_bMenuMode; }
  virtual void ShowCommandPrompt(int32_t command);
  virtual int MeasureLabelHeight();
  // Asks the top-level frame's hook (KIVFrameHooks).
  virtual bool GetFrameTooltipText(CKIVToolbarButton* button, std::string* text);
  virtual bool SaveResourceButtons(CKIVRegistryKey& key);
  virtual bool LoadResourceButtons(CKIVRegistryKey& key);
  virtual bool MergeResourceChanges(std::vector<std::unique_ptr<CKIVToolbarButton>>& previous);

  // ---- the platform's control-bar slots ----
  gfx::Size CalcFixedLayout(bool stretch, bool horizontal) override;
  gfx::Size CalcDynamicLayout(int32_t length, uint32_t mode) override;
  void OnUpdateCmdUI(ui::CommandTarget* target, bool disableIfNoHandler) override;
  bool PreTranslateMessage(ui::Message& message) override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  // Commands of hosted controls (Enter, Esc, notices); whether handled.
  virtual bool OnCommand(ui::WPARAM wParam, ui::LPARAM lParam);
  // The tooltip of the button at the point: its command (0 for -1), or -1
  // for none; info gets the text, the rectangle and the bar.
  virtual int OnToolHitTest(gfx::Point point, ui::ToolInfo* info);
  // Applies a delayed show, then places the buttons of a docked bar.
  virtual void RecalcDelayShow();

  // ---- the workspace's view of the bar ----
  ui::Window* BarWindow() override;
  bool IsLocked() const override { return m_bLocked; }
  bool LoadState(const std::string& sectionPath) override { return LoadState(sectionPath, -1); }
  bool SaveState(const std::string& sectionPath) override { return SaveState(sectionPath, -1); }
  bool ResourceHasChanged() const override { return m_bResourceChanged; }
  void RefreshButtonImages() override { ReloadDefaultImages(); }
  bool RemoveCommandButtons(uint32_t command) override;

  // ---- the button list ----
  // A copy of the button (same class, CopyFrom) at the index; -1 refused.
  int InsertButton(const CKIVToolbarButton& button, int index = -1);
  // Takes the button (-1 at the end, before the customise button); -1
  // refused, and the caller keeps and deletes the button.
  int InsertButton(CKIVToolbarButton* button, int index = -1);
  int InsertSeparator(int index = -1);
  bool RemoveButton(int index);
  int ReplaceButton(uint32_t command, const CKIVToolbarButton& button, bool all = false);
  int CommandToIndex(uint32_t command, int start = 0) const;
  CKIVToolbarButton* GetButton(int index) const;
  int ButtonToIndex(const CKIVToolbarButton* button) const;
  uint32_t GetItemID(int index) const;
  uint32_t GetButtonStyle(int index) const;
  std::string GetButtonText(int index) const;
  int GetCount() const { return int(m_Buttons.size()); }
  int GetHighlightedButton() const { return m_iHighlighted; }
  void InvalidateButton(int index);
  bool SetButtons(const uint32_t* ids, int count, bool remapImages = true);
  // Adds, updates (bEnable) or removes the customise button at the end.
  void EnableCustomizeButton(bool enable, uint32_t command, const std::string& text);
  bool IsUserDefined() const;
  void EnableLargeIconsForBar(bool allow) { m_bLargeIconsAllowed = allow; }
  void EnableTextLabels(bool on = true);
  void SetLockedSizes(gfx::Size button, gfx::Size image);
  const std::list<CKIVToolbarButton*>& GetAllButtons() const { return m_Buttons; }
  std::list<CKIVToolbarButton*>& GetOrigButtons() { return m_OrigButtons; }

  // ---- input (the message handlers; tests and the hook call them) ----
  void OnMouseMove(gfx::Point point);
  void OnLButtonDown(gfx::Point point);
  void OnLButtonUp(gfx::Point point);
  void OnLButtonDblClk(gfx::Point point);
  void OnCancelMode();
  void OnMouseLeave();
  void OnSetFocus(ui::Window* previous);
  void OnKillFocus(ui::Window* next);
  void OnContextMenu(gfx::Point screen);
  ui::LRESULT OnHelpHitTest(gfx::Point point);
  CKIVToolbarButton* GetDroppedDownMenu(int* index = nullptr) const;
  bool DropDownMenu(CKIVToolbarButton* button);
  void SetHotMenuButton(CKIVToolbarButton* button);
  bool SendMenuCommand(CKIVToolbarButton* button);
  void RebuildMnemonicMap();
  // Immediate command update of one button against GetCommandReceiver().
  void UpdateButton(int index);

  // ---- customisation: the mode, the press, dragging and stretching
  // (kiv_toolbar_edit.cpp) ----
  // Every live bar leaves or enters the mode, then the flag is set and the
  // bars are laid out and repainted; false when the mode does not change.
  static bool SetCustomizeMode(bool on);
  // Alt + drag edits bars while the mode is off.
  static void EnableQuickCustomization(bool allow = true) { s_bAltCustomization = allow; }
  virtual void OnCustomizeModeChanged(bool on);
  // The press in customisation mode, or Alt + press when quick
  // customisation is allowed: selection, dragging and stretching. True
  // when taken (the ordinary press does not run).
  bool OnCustomizeLButtonDown(gfx::Point point);
  // While stretching a button's width: true when taken.
  bool OnStretchMouseMove(gfx::Point point);
  bool OnStretchLButtonUp(gfx::Point point);
  // Ends stretching without a change (Escape, cancel mode).
  void CancelStretch();
  // The stretch cursor over the selected resizable button's right edge;
  // true when set.
  bool OnCustomizeSetCursor();
  // A hosted control asks for its colours (message: the control-colour
  // message, which the button gets as the control type): while the bar is
  // edited, the brush of the button hosting it; null for the platform's.
  const gfx::Brush* OnCustomizeCtlColor(gfx::DrawContext* dc, ui::Window* control,
                                        uint32_t message);
  // The bar's window is about to be shown or hidden: while customising, the
  // customise dialog's list hears of it.
  void OnCustomizeShowWindow(bool shown);

  // ---- customisation: the drop side (kiv_toolbar_drop.cpp) ----
  // The drop target's calls, in bar client coordinates; answers are drop
  // effects (ui::dropeffect).
  virtual uint32_t OnDragEnter(const ui::DataObject& data, uint32_t keyState, gfx::Point point);
  virtual uint32_t OnDragOver(const ui::DataObject& data, uint32_t keyState, gfx::Point point);
  virtual void OnDragLeave();
  // True when a button was inserted.
  virtual bool OnDrop(const ui::DataObject& data, uint32_t effect, gfx::Point point);
  // The insertion index for a point (-1: none) and its marker rectangle.
  virtual int FindInsertPosition(gfx::Point point, gfx::Rect* marker);
  // The button the data describes (checked reader), made ready for the
  // bar; null when the data is no button or the appearance was cancelled.
  virtual std::unique_ptr<CKIVToolbarButton> MakeButtonFromDrop(const ui::DataObject& data);
  // A button dropped on its own place: at least 6 pixels forward starts a
  // group before it, backward ends the one before it.
  void MoveGroupBoundary(CKIVToolbarButton* button, gfx::Point start, gfx::Point end);
  // The drag source every toolbar drag uses, and the bar's drop target.
  static CKIVToolBarDropSource& GetDropSource();

  // ---- customisation: the button's context menu (kiv_toolbar_button_menu.cpp) ----
  // Menu 16102 for the button under the point; a locked bar beeps.
  void OnCustomizeContextMenu(gfx::Point screen);
  virtual bool PrepareButtonMenu(CKIVToolbarButton* button, ui::Menu* menu);
  // Commands 16910..16918 on the selected button; true when handled.
  bool OnCustomizeCommand(uint32_t command);

  // ---- layout ----
  int WrapButtons(int32_t width, int32_t height = 32767);
  int FitButtons(int32_t length, bool vertical);
  // The size in effect (locked or class-wide, large icons or not) and the
  // extra size of the visual manager when the bar wants it.
  gfx::Size ButtonSizeInEffect() const;
  gfx::Size ImageSizeInEffect() const;
  gfx::Size ExtraSize() const;
  bool IsHorizontalBar() const;
  bool IsDrawTextLabels() const { return m_bDrawTextLabels; }

  // ---- class-wide ----
  static void SetSizes(gfx::Size button, gfx::Size image);
  static void SetMenuSizes(gfx::Size button, gfx::Size image);
  static gfx::Size GetMenuImageSize();
  static gfx::Size GetMenuButtonSize();
  static gfx::Size GetButtonSize() { return s_sizeCurButton; }
  static gfx::Size GetImageSize() { return s_sizeCurImage; }
  static bool SetUserImages(CKIVImageList* images);
  static CKIVImageList* GetUserImages() { return s_pUserImages; }
  static void SetLargeIcons(bool on = true);
  static bool IsLargeIcons() { return s_bLargeIcons; }
  static bool AddResourceImages(uint32_t toolbarResource, uint32_t bitmapResource = 0,
                                uint32_t cold = 0, uint32_t menu = 0, uint32_t disabled = 0,
                                uint32_t disabledMenu = 0);
  static const std::vector<CKIVToolBar*>& GetAllToolbars();
  static int GetCommandButtons(uint32_t command, std::vector<CKIVToolbarButton*>* buttons);
  static void AddBasicCommand(uint32_t command);
  static bool IsBasicCommand(uint32_t command);
  static bool IsCommandRarelyUsed(uint32_t command);
  static bool IsCommandPermitted(uint32_t command);
  static void CleanUpImages();
  // The default image of a command in the shared standard list; -1 none.
  static int GetDefaultImage(uint32_t command);
  static bool IsCustomizeMode() { return s_bCustomizeMode; }
  static bool IsQuickCustomizeActive() { return s_bQuickCustomize; }
  // The caption colour of hot buttons; -1: the button-text colour.
  static void SetHotTextColor(int64_t color) { s_clrTextHot = color; }
  static int64_t GetHotTextColor() { return s_clrTextHot; }
  static void SetShowTooltips(bool on) { s_bShowTooltips = on; }
  static bool GetShowTooltips() { return s_bShowTooltips; }
  static void SetShowShortcutKeys(bool on) { s_bShowShortcutKeys = on; }
  static bool GetShowShortcutKeys() { return s_bShowShortcutKeys; }
  // The context-help mouse hook: installed while on; off sends every live
  // toolbar through cancel mode.
  static void InstallMouseHook(bool on = true);
  static bool IsMouseHookInstalled();
  // The parameters of every toolbar ("%sKIVToolbarParameters"): each value
  // read on its own; true only when every value was read (or written).
  static bool LoadParameters(const std::string& sectionPath = {});
  static bool SaveParameters(const std::string& sectionPath = {});
  // The section path for a caller's path ("" : the class-wide base).
  static std::string SectionPathFor(const std::string& sectionPath);
  // Installs the framework's bar services (KIVBars()); done by the first
  // toolbar that is created, and by tests.
  static void InstallBarServices();

  // Class-wide settings of the popup menus and shortened menus, kept here
  // until their bars exist; saved with the parameters.
  static int s_nMenuAnimation;
  static bool s_bRecentlyUsedMenus;
  static bool s_bMenuShadows;
  static bool s_bShowAllMenusAfterDelay;

  // ---- fields ----
  CKIVImageList m_ImagesLocked;
  CKIVImageList m_ColdImagesLocked;
  CKIVImageList m_MenuImagesLocked;
  CKIVImageList m_DisabledImagesLocked;
  CKIVImageList m_DisabledMenuImagesLocked;
  bool m_bLocked = false;
  bool m_bLargeIconsAllowed = true;
  bool m_bTextLabels = false;
  bool m_bDrawTextLabels = false;
  int m_nMaxButtonHeight = 0;
  gfx::Size m_sizeLockedButton{23, 22};
  gfx::Size m_sizeLockedImage{16, 15};
  gfx::Size m_sizeCurLockedButton{23, 22};
  gfx::Size m_sizeCurLockedImage{16, 15};
  int m_iPressed = -1;
  int m_iHighlighted = -1;
  int m_iSelected = -1;
  int m_iHotMenu = -1;
  // Owned.
  std::list<CKIVToolbarButton*> m_Buttons;
  std::list<CKIVToolbarButton*> m_OrigButtons;
  bool m_bResourceChanged = false;
  int m_iDropIndex = -1;
  gfx::Rect m_rectDropMarker{};
  // The insertion marker's pen: the button-text colour when the window was
  // made.
  gfx::Pen m_penMarker{gfx::Pen::Style::kSolid, 1, 0};
  CKIVToolbarButton* m_pDragButton = nullptr;
  gfx::Point m_ptDragStart{-1, -1};
  bool m_bDragCopy = false;
  bool m_bStretching = false;
  gfx::Rect m_rectStretch{};
  int m_iImagesOffset = 0;
  uint32_t m_nResourceId = 0;
  bool m_bMouseTracked = false;
  gfx::Point m_ptLastMouse{-1, -1};
  bool m_bMenuMode = false;
  ui::Window* m_pPrevCapture = nullptr;
  ui::Window* m_hwndPrevFocus = nullptr;
  bool m_bDisableIfNoHandler = true;
  bool m_bRouteViaFrame = true;
  std::map<uint32_t, CKIVToolbarButton*> m_MnemonicMap;
  bool m_bHotBorders = true;
  bool m_bGrayDisabled = true;
  bool m_bIgnoreSetText = false;
  CKIVToolbarButton* m_pCustomizeButton = nullptr;
  // The button-drag width of a floating dynamic bar (the last committed
  // horizontal width).
  int32_t m_nMRUWidth = 32767;
  // The tooltip of the bar's buttons (made with the window).
  std::unique_ptr<ui::ToolTip> m_pToolTip;
  // Registered for the bar's window when it is made.
  std::unique_ptr<CKIVToolBarDropTarget> m_pDropTarget;

 protected:
  void DoPaint(gfx::DrawContext* dc) override;
  void OnSizeParent(ui::BarLayout* layout) override;

  // Message handlers of the layout and painting.
  void OnSize();
  void OnWindowPosChanging();
  void OnSettingChange(uint32_t flag);
  void OnSysColorChange();
  void OnNcCalcSize(gfx::Rect* rect);
  void OnNcPaint(gfx::DrawContext* windowDC);
  int OnCreateBar();
  void OnDestroyBar();
  ui::LRESULT OnCompatMessage(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam);
  // Moves the tooltip's tool to the button under the point.
  void UpdateToolTip(gfx::Point point);

  // The index of a button or -1; the button at an index or null.
  CKIVToolbarButton* ButtonAt(int index) const { return GetButton(index); }

 public:
  // ---- class-wide data ----
  static std::vector<CKIVToolBar*> s_AllToolbars;
  static CKIVImageList s_Images;
  static CKIVImageList s_ColdImages;
  static CKIVImageList s_MenuImages;
  static CKIVImageList s_DisabledImages;
  static CKIVImageList s_DisabledMenuImages;
  static CKIVImageList* s_pUserImages;
  static std::map<uint32_t, int> s_DefaultImages;
  static gfx::Size s_sizeButton;
  static gfx::Size s_sizeImage;
  static gfx::Size s_sizeCurButton;
  static gfx::Size s_sizeCurImage;
  static gfx::Size s_sizeMenuButton;
  static gfx::Size s_sizeMenuImage;
  static bool s_bLargeIcons;
  static bool s_bShowTooltips;
  static bool s_bShowShortcutKeys;
  static int64_t s_clrTextHot;
  static bool s_bCustomizeMode;
  static bool s_bAltCustomization;
  static bool s_bQuickCustomize;
  static std::vector<uint32_t> s_BasicCommands;
  static std::vector<uint32_t> s_ForbiddenCommands;
  static std::string s_strRegistryBase;
  // The module the bars' toolbar resources, image strips and captions come
  // from: the program's, unless a plug-in or a test says otherwise.
  static res::ModuleId s_nResourceModule;
};
