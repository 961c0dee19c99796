// Property sheets: a dialog holding several pages behind a tab control, with
// the OK, Cancel, Apply and Help buttons under them. A sheet runs modally,
// lives modeless (its buttons hidden unless it shows its own), or sits as a
// child control inside another dialog or panel (no buttons, only the tabs
// and the page area, its controls joining the parent's keyboard).
//
// Pages are child dialogs made from templates. A page's window is made the
// first time the page is shown, so a page the user never opened is neither
// initialised nor applied. Leaving a page asks it (OnKillActive, where its
// fields are read back and checked); a page that refuses keeps the tab.
//
// No Qt type appears here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/controls_bars.h"
#include "platform/dialog.h"

namespace ui {

class PropertySheet;

// The ids of a sheet's own windows.
namespace sheet_id {
constexpr int kOk = 1;
constexpr int kCancel = 2;
constexpr int kHelp = 9;
constexpr int kTabControl = 0x3020;
constexpr int kApply = 0x3021;
}  // namespace sheet_id

// Messages a sheet answers besides a dialog's.
namespace psm {
constexpr uint32_t kSetCurSel = msg::kUser + 101;    // wParam: index; lParam: page (wins when set)
constexpr uint32_t kChanged = msg::kUser + 104;      // wParam: the page that changed
constexpr uint32_t kUnchanged = msg::kUser + 109;    // wParam: the page whose changes are applied
constexpr uint32_t kApply = msg::kUser + 110;        // returns 1 when every page applied
constexpr uint32_t kSetTitle = msg::kUser + 111;     // lParam: const char*
constexpr uint32_t kPressButton = msg::kUser + 113;  // wParam: psbtn::
constexpr uint32_t kGetTabControl = msg::kUser + 116;         // returns the TabCtrl*
constexpr uint32_t kGetCurrentPageWindow = msg::kUser + 118;  // returns the active page
}  // namespace psm

// The buttons psm::kPressButton presses.
namespace psbtn {
constexpr WPARAM kOk = 3;
constexpr WPARAM kApplyNow = 4;
constexpr WPARAM kCancel = 5;
constexpr WPARAM kHelp = 6;
}  // namespace psbtn

// Options of a sheet.
namespace psh {
constexpr uint32_t kNoApplyNow = 0x0080;  // no Apply button
constexpr uint32_t kHasHelp = 0x0200;     // the Help button is shown
}  // namespace psh

class PropertyPage : public Dialog {
 public:
  PropertyPage();
  // The tab shows the template's caption unless SetCaption names another.
  explicit PropertyPage(const DialogTemplate& pageTemplate);
  explicit PropertyPage(int32_t templateId, res::ModuleId module = res::kProgramModule);
  ~PropertyPage() override;

  void SetCaption(const std::string& caption) { caption_ = caption; }
  std::string caption() const;
  PropertySheet* sheet() const { return sheet_; }

  // The page is about to show: true to let it (the default).
  virtual bool OnSetActive();
  // The page is about to be left, or applied: reads its fields back (the
  // data exchange); false keeps the page, whose refused field has the focus.
  virtual bool OnKillActive();
  // OK or Apply of the sheet, for every page whose window exists: the
  // default calls OnOK and answers true; false stops the apply on this page.
  virtual bool OnApply();
  // Cancel of the sheet, for every page whose window exists: calls OnCancel.
  virtual void OnReset();
  // Asked before the sheet is cancelled: false keeps it open.
  virtual bool OnQueryCancel();
  // A page's OK and Cancel handling: where a page writes its fields into
  // what it edits, or forgets them. The defaults do nothing (a page never
  // ends a dialog itself).
  void OnOK() override;
  void OnCancel() override;

  // Marks the page changed (or not); while any page of the sheet is changed
  // the sheet's Apply button is enabled.
  void SetModified(bool changed = true);
  bool modified() const { return modified_; }

  // The template's size in pixels (its own font's base units); empty when
  // the template is unknown.
  Size TemplateSize() const;

 private:
  friend class PropertySheet;
  bool CreateInSheet(PropertySheet* sheet);

  PropertySheet* sheet_ = nullptr;
  std::string caption_;
  bool modified_ = false;
};

class PropertySheet : public Dialog {
 public:
  PropertySheet();
  explicit PropertySheet(const std::string& caption, Window* parent = nullptr, int startPage = 0);
  ~PropertySheet() override;

  // Pages stay the caller's and must outlive the sheet's window. Added
  // after creation, a page gets its tab at once.
  void AddPage(PropertyPage* page);
  // Removes a page (its window goes); false for a bad index.
  bool RemovePage(int index);
  int GetPageCount() const { return int(pages_.size()); }
  PropertyPage* GetPage(int index) const;
  int GetPageIndex(const PropertyPage* page) const;
  PropertyPage* GetActivePage() const;
  int GetActiveIndex() const { return active_; }
  // Before creation: the page shown first. After: leaves the active page
  // (which may refuse) and shows this one. False when refused or unknown.
  bool SetActivePage(int index);
  bool SetActivePage(PropertyPage* page);
  void SetTitle(const std::string& title);
  std::string title() const { return title_; }
  void SetOptions(uint32_t options) { options_ = options; }
  uint32_t options() const { return options_; }
  TabCtrl* GetTabControl() const;

  // Modal run: 1 after OK (every page applied), 2 after Cancel, -1 when the
  // sheet cannot be made.
  intptr_t DoModal() override;
  // Modeless: a pop-up owned by the parent's top-level window, shown at
  // once. Its buttons are there but hidden; ShowCloseButton brings back one.
  bool Create(Window* parent = nullptr);
  // As a child control of `parent` at `rect` (parent client coordinates); an
  // empty rectangle sizes the sheet to its largest page at the rectangle's
  // corner. No buttons: the parent applies through Apply().
  bool CreateAsChild(Window* parent, const Rect& rect, int id);
  bool IsChildSheet() const { return mode_ == Mode::kChild; }

  // A modeless sheet's single button: the Cancel button under `text`, shown
  // at the bottom right as the default button, the sheet grown to hold it.
  void ShowCloseButton(const std::string& text = "Close");

  // Reads back the active page (OnKillActive), then applies every page whose
  // window exists (OnApply); the changed state of every page is cleared and
  // Apply disabled. False when a page refused (that page is then shown).
  bool Apply();
  // Presses a button as the user would (psbtn::).
  void PressButton(WPARAM button);

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  bool PreTranslateMessage(Message& message) override;

 protected:
  bool OnInitDialog() override;
  // OK: applies, then ends with 1 (a modeless sheet is destroyed).
  void OnOK() override;
  // Cancel: asks the active page, resets every page whose window exists,
  // then ends with 2 (a modeless sheet is destroyed).
  void OnCancel() override;
  bool OnCommand(int commandId, int code, Window* control) override;

 private:
  friend class PropertyPage;
  enum class Mode { kModal, kModeless, kChild };
  // Takes a page off the sheet without touching its window (a page that is
  // being deleted).
  void ForgetPage(PropertyPage* page);
  DialogTemplate MakeTemplate() const;
  void Layout();
  void FitPages();
  Rect PageArea() const;
  bool ShowPage(int index, bool askLeaving, bool focusPage);
  void PageChanged(PropertyPage* page, bool changed);
  void UpdateApplyButton();
  void EndSheet(int code);
  void FocusFirstPageControl();

  std::vector<PropertyPage*> pages_;
  std::string title_;
  uint32_t options_ = 0;
  Mode mode_ = Mode::kModal;
  int start_ = 0;
  int active_ = -1;
  Rect childRect_;
  bool pendingFocus_ = false;
};

}  // namespace ui
