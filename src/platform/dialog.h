// Dialogs: windows laid out from a template in dialog units, whose controls
// are made by class name (or taken over by a control object of the owner),
// run modally in a nested loop or live modeless beside the other windows, and
// answer the keyboard as a dialog does (Tab, arrows within a group,
// mnemonics, Enter for the default button, Esc for Cancel). The keyboard
// handling is a free function as well, so that frames and panels holding
// controls can use it.
//
// Templates are data in the source; a module's templates are found by number
// through a registry, as its other resources are.
//
// No Qt type appears here.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/window.h"
#include "resources/resources.h"

namespace ui {

// Messages of dialogs.
namespace msg {
constexpr uint32_t kNextDlgCtl = 0x0028;  // wParam: control (lParam 1) or previous (lParam 0)
constexpr uint32_t kHelp = 0x0053;        // lParam: HelpInfo*
}  // namespace msg

// Messages a dialog answers besides the window's.
namespace dm {
// Returns the default button's id in the low word and kHasDefId in the high
// word, 0 when there is none.
constexpr uint32_t kGetDefId = msg::kUser + 0;
constexpr uint32_t kSetDefId = msg::kUser + 1;  // wParam: id
constexpr uint32_t kReposition = msg::kUser + 2;
constexpr uint16_t kHasDefId = 0x534B;
}  // namespace dm

// Dialog template styles (the low bits of a dialog's style).
namespace ds {
constexpr uint32_t kAbsAlign = 0x0001;
constexpr uint32_t kSetFont = 0x0040;     // the template names a font
constexpr uint32_t kModalFrame = 0x0080;  // the frame of a modal dialog
constexpr uint32_t kNoIdleMessage = 0x0100;
constexpr uint32_t kSetForeground = 0x0200;
constexpr uint32_t kControl = 0x0400;  // a child dialog whose controls join its parent's keyboard
constexpr uint32_t kCenter = 0x0800;   // centred over the owner (or the work area)
}  // namespace ds

// The ids of the standard buttons, which message boxes also return.
namespace dlgid {
constexpr int kOk = 1;
constexpr int kCancel = 2;
constexpr int kAbort = 3;
constexpr int kRetry = 4;
constexpr int kIgnore = 5;
constexpr int kYes = 6;
constexpr int kNo = 7;
constexpr int kClose = 8;
constexpr int kHelp = 9;
}  // namespace dlgid

// The help request's record (msg::kHelp): F1 or the help button asks the
// window; nothing is shown unless a handler shows it.
namespace helpinfo {
constexpr int kWindow = 1;
constexpr int kMenuItem = 2;
}  // namespace helpinfo
struct HelpInfo {
  int contextType = helpinfo::kWindow;
  int controlId = 0;        // the control (or menu item) the request is about
  Window* item = nullptr;   // that control; null for a menu item
  uintptr_t contextId = 0;  // the help context of the window, 0 when none
  Point mousePos;           // the cursor when asked, screen coordinates
};

// ---------------------------------------------------------------------------
// Templates.

// A rectangle in dialog units: x and width in quarters of the average
// character width, y and height in eighths of the font's height.
struct DialogUnits {
  int32_t x = 0;
  int32_t y = 0;
  int32_t cx = 0;
  int32_t cy = 0;
};

struct DialogItemTemplate {
  std::string className;  // a control class name (control_class::) or a registered class
  int id = -1;
  DialogUnits units;
  std::string text;
  uint32_t style = 0;  // ws:: bits and the class's own; the item is always a child
  uint32_t exStyle = 0;
};

struct DialogTemplate {
  std::string caption;
  uint32_t style = ws::kPopup | ws::kCaption | ws::kSysMenu | ds::kModalFrame;
  uint32_t exStyle = 0;
  // The font of the dialog and its controls; an empty face takes the system's
  // menu font. The size is in points (96 pixels per inch).
  std::string fontFace = "MS Sans Serif";
  int pointSize = 8;
  // The client area. x and y place a child dialog in its parent, and a
  // pop-up from its owner's client origin, unless both are 0 or ds::kCenter
  // is set: then the pop-up is centred over its owner (or the work area).
  DialogUnits units;
  std::vector<DialogItemTemplate> items;
};

// Items as the program's tables write them: visible, with the style a control
// of the kind usually has, plus the extra style bits given.
namespace dlgitem {
DialogItemTemplate PushButton(const std::string& text, int id, DialogUnits units,
                              uint32_t style = 0);
DialogItemTemplate DefPushButton(const std::string& text, int id, DialogUnits units,
                                 uint32_t style = 0);
DialogItemTemplate CheckBox(const std::string& text, int id, DialogUnits units,
                            uint32_t style = 0);  // automatic
DialogItemTemplate RadioButton(const std::string& text, int id, DialogUnits units,
                               uint32_t style = 0);  // automatic
DialogItemTemplate GroupBox(const std::string& text, int id, DialogUnits units, uint32_t style = 0);
DialogItemTemplate Label(const std::string& text, int id, DialogUnits units,
                         uint32_t style = 0);  // left-aligned static text
// An icon static; its owner sets the icon at initialisation.
DialogItemTemplate Icon(int id, DialogUnits units, uint32_t style = 0);
DialogItemTemplate EditBox(int id, DialogUnits units, uint32_t style = 0);
DialogItemTemplate ListBox(int id, DialogUnits units, uint32_t style = 0);
DialogItemTemplate ComboBox(int id, DialogUnits units, uint32_t style = 0);
// Any class with exactly the style given (ws::kChild is added).
DialogItemTemplate Control(const std::string& className, const std::string& text, int id,
                           DialogUnits units, uint32_t style, uint32_t exStyle = 0);
}  // namespace dlgitem

// The registry of templates by module and number. A module registers its
// templates once; the template must outlive its registration. Registering a
// number again replaces the entry, a null template removes it. The registry
// is not cleared by ResetPlatform: a test that registers templates under a
// module of its own unregisters them.
void RegisterDialogTemplate(res::ModuleId module, int32_t templateId,
                            const DialogTemplate* dialogTemplate);
const DialogTemplate* FindDialogTemplate(int32_t templateId,
                                         res::ModuleId module = res::kProgramModule);
// Removes every template of a module (a plug-in that unloads, tests).
void UnregisterDialogTemplates(res::ModuleId module);

// ---------------------------------------------------------------------------
// Dialog units.

// The base units of a font: the average width of the 52 letters A-Z a-z,
// rounded, and the font's line height.
Size DialogBaseUnits(const gfx::Font& font);
// The base units a dialog of the font gets: the fixed ones of tests when set
// (testing::SetDialogBaseUnits), else the font's.
Size CurrentDialogBaseUnits(const gfx::Font& font);
// The font a dialog made from the template gets: the template's face and
// size, or the system's menu font when the face is empty.
gfx::Font DialogFontOf(const DialogTemplate& dialogTemplate);
// The pixel height of a font of the given point size (96 pixels per inch),
// as a negative character height.
int32_t FontHeightOfPoints(int pointSize);
// a * b / c with halves rounded away from zero (c non-zero), saturated to
// the 32-bit range.
int32_t MultiplyDivide(int32_t a, int32_t b, int32_t c);
// Dialog units to pixels, each of x, y, width and height on its own; the
// right and bottom edges saturate to the 32-bit range.
Rect MapDialogUnits(const DialogUnits& units, Size baseUnits);

// ---------------------------------------------------------------------------
// Keyboard handling of windows that hold controls.

// Handles a key message bound for `dialog` or a control inside it as a
// dialog does; true when it used the message (it is then not dispatched).
// Key-downs: Tab and Shift+Tab through the tab stops, arrows within a group,
// Enter to the default button (or the focused push button), Esc as the
// Cancel command, F1 as a help request; characters: mnemonics ("&x" in a
// button's text, or in a static's text for the control after it). A control
// keeps the keys its dialog code asks for; the focused control is asked with
// the key in wParam and the Message* in lParam, so that it may answer per
// key (a multi-line edit keeps Enter only when it wants line breaks).
bool IsDialogMessage(Window* dialog, Message& message);
// The next (or previous) control with a tab stop after `from` (null: from the
// start), visible and enabled, in creation order, going into child windows
// that join their parent's keyboard (wsx::kControlParent); wraps around.
// Null when there is none.
Window* GetNextDlgTabItem(Window* dialog, Window* from, bool previous);
// The next (or previous) visible, enabled control of the group `from` belongs
// to (from a ws::kGroup control to the next one), wrapping within the group.
Window* GetNextDlgGroupItem(Window* dialog, Window* from, bool previous);
// Gives a control the focus; an edit's text is selected whole, and push
// buttons take over the default look while they have the focus.
void GotoDlgCtrl(Window* dialog, Window* control);
// The controls of a dialog in creation order, children that join their
// parent's keyboard included in place.
std::vector<Window*> DialogControls(const Window* dialog);
// A control's text as it answers the text messages (an edit keeps its own).
std::string ControlText(Window* control);
// The default button's id: a Dialog's answer to dm::kGetDefId, else 1 (other
// windows are not asked).
int DefaultButtonId(Window* dialog);

// ---------------------------------------------------------------------------
// The dialog.

class DataExchange;

class Dialog : public Window {
 public:
  Dialog();
  // The template is copied; the parent is the owner of a pop-up dialog.
  explicit Dialog(const DialogTemplate& dialogTemplate, Window* parent = nullptr);
  // The template is looked up in the registry when the dialog is created.
  explicit Dialog(int32_t templateId, Window* parent = nullptr,
                  res::ModuleId module = res::kProgramModule);
  ~Dialog() override;

  void SetTemplate(const DialogTemplate& dialogTemplate);
  void SetTemplateId(int32_t templateId, res::ModuleId module = res::kProgramModule);
  void SetParentWindow(Window* parent) { parent_ = parent; }
  Window* parentWindow() const { return parent_; }

  // Runs the dialog modally: creates it, disables the owner, shows it and
  // runs a nested loop until EndDialog; enables the owner again and destroys
  // the window. Returns the end code, -1 when creation fails.
  virtual intptr_t DoModal();
  // Creates the dialog modeless (shown when its template says ws::kVisible).
  using Window::Create;
  bool Create(Window* parent = nullptr);
  bool CreateIndirect(const DialogTemplate& dialogTemplate, Window* parent = nullptr);

  // Ends a modal run with the code (or hides a modeless dialog).
  void EndDialog(int code);
  bool IsModal() const { return modal_; }
  bool ended() const { return ended_; }
  int endCode() const { return endCode_; }

  // Takes over a template item: before creation, the object is created for
  // the item with the item's class, text, style and rectangle instead of a
  // control made by name. The object stays the caller's (not deleted by the
  // dialog) and must outlive the dialog's window. Null removes a binding.
  void BindControl(int itemId, Window* control);

  // Initialisation: the default exchanges data towards the controls and
  // answers true, asking for the focus on the first tab stop.
  virtual bool OnInitDialog();
  // The default does nothing; dialogs name their fields here.
  virtual void DoDataExchange(DataExchange* dx);
  // Exchanges data (save: from the controls into the members); false when a
  // field was refused (its message was shown and it has the focus).
  bool UpdateData(bool save = true);
  // Enter (id 1): data exchange back, then the end with 1; a refused field
  // keeps the dialog open.
  virtual void OnOK();
  // Esc or Cancel (id 2): the end with 2.
  virtual void OnCancel();
  // Commands of the dialog's controls and keys, before the dialog's own
  // handling of 1, 2 and 9; true when handled.
  virtual bool OnCommand(int commandId, int code, Window* control);

  // Controls.
  Window* GetDlgItem(int itemId) const;
  LRESULT SendDlgItemMessage(int itemId, uint32_t message, WPARAM wParam = 0, LPARAM lParam = 0);
  void SetDlgItemText(int itemId, const std::string& text);
  std::string GetDlgItemText(int itemId) const;
  void SetDlgItemInt(int itemId, int64_t value, bool isSigned = true);
  // The number in the item's text (blanks around it allowed); 0 with *ok
  // false when the text is not one.
  int64_t GetDlgItemInt(int itemId, bool* ok = nullptr, bool isSigned = true) const;
  void CheckDlgButton(int itemId, LRESULT state);
  LRESULT IsDlgButtonChecked(int itemId) const;
  // Checks `checkId` and unchecks the other buttons with ids first..last.
  void CheckRadioButton(int firstId, int lastId, int checkId);
  // The id of the checked button among first..last, 0 when none.
  int GetCheckedRadioButton(int firstId, int lastId) const;
  void NextDlgCtrl();
  void PrevDlgCtrl();
  void GotoDlgCtrl(Window* control);
  void SetDefID(int itemId);
  int GetDefID();

  // Dialog units of this dialog's font to pixels.
  void MapDialogRect(Rect* rect) const;
  Rect MapDialogRect(const DialogUnits& units) const;
  Size baseUnits() const { return baseUnits_; }
  // The dialog's font (null before creation).
  const gfx::Font* dialogFont() const { return font_.get(); }
  // Help context sent with help requests.
  void SetHelpContext(uintptr_t context) { helpContext_ = context; }
  uintptr_t helpContext() const { return helpContext_; }

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  bool PreTranslateMessage(Message& message) override;

 protected:
  // The template in effect (null when none is set or the number is unknown).
  const DialogTemplate* ResolveTemplate() const;
  // Creates the window and its controls and initialises it.
  bool CreateFromTemplate(const DialogTemplate& dialogTemplate, Window* parent, bool modal);

 private:
  void SaveFocus();
  void RestoreFocus();

  std::unique_ptr<DialogTemplate> own_;
  int32_t templateId_ = 0;
  res::ModuleId module_ = res::kProgramModule;
  Window* parent_ = nullptr;
  std::map<int, Window*> bound_;
  std::unique_ptr<gfx::Font> font_;
  Size baseUnits_{};
  bool modal_ = false;
  bool ended_ = false;
  int endCode_ = 0;
  int defId_ = 0;
  Window* savedFocus_ = nullptr;
  uintptr_t helpContext_ = 0;
  // False once the object is gone, for a modal run it ends.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

namespace testing {
// Fixes the base units of every dialog created from now on ({0, 0}: measure
// the font again). ResetPlatform clears it.
void SetDialogBaseUnits(Size baseUnits);
}  // namespace testing

}  // namespace ui
