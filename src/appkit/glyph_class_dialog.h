// "Glyph Classes": to which classes of a font one glyph belongs. The font's
// classes fall into two sorted lists, those without the glyph ("Available
// classes:") and those with it ("Current glyph classes:"); the user moves
// classes between them, and OK rewrites the class texts so that the glyph is
// a member of exactly the current ones (see appkit/glyph_class_text.h).
// Cancel leaves every text as it was. A double click on a row asks the main
// window to show that class in the classes panel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/dialog.h"

class FONT;
class GLYPH;
class CKIVButton;

namespace gfx {
class Font;
}  // namespace gfx

namespace ui {
class ListBox;
}  // namespace ui

namespace app_dialog {
constexpr int32_t kGlyphClasses = 27358;
}  // namespace app_dialog

// The code of WMX_UICOMMAND that shows a class (lParam its index) in the
// classes panel.
inline constexpr intptr_t kUiCommandShowClass = 22;

class CGlyphClassDlg : public ui::Dialog {
 public:
  static constexpr int kAvailableCaption = 1955;
  static constexpr int kAvailableList = 1976;
  static constexpr int kCurrentCaption = 1981;
  static constexpr int kCurrentList = 1977;
  static constexpr int kAddButton = 1975;
  static constexpr int kRemoveButton = 1978;
  static constexpr int kResetButton = 1979;
  // The buttons' pictures.
  static constexpr int32_t kAddBitmap = 473;
  static constexpr int32_t kRemoveBitmap = 522;
  static constexpr int32_t kResetBitmap = 475;

  explicit CGlyphClassDlg(ui::Window* parent = nullptr);
  ~CGlyphClassDlg() override;

  // Set by the caller before the run; neither is owned.
  FONT* font = nullptr;
  GLYPH* glyph = nullptr;

  // The glyph's name as taken at initialisation, whole.
  const std::string& glyphName() const { return glyphName_; }
  // Set by every move and by reset; OK rewrites the classes only then.
  bool changed() const { return changed_; }
  CKIVButton* button(int id) const;

  bool OnInitDialog() override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;
  void OnOK() override;

 private:
  ui::ListBox* List(int id) const;
  // Moves the selected row of one list to the other; nothing without one.
  void MoveRow(int from, int to);
  void Reset();
  void UpdateButtons();
  void ShowClassOf(int listId);

  std::string glyphName_;
  bool changed_ = false;
  std::unique_ptr<gfx::Font> boldFont_;
  std::unique_ptr<CKIVButton> add_;
  std::unique_ptr<CKIVButton> remove_;
  std::unique_ptr<CKIVButton> reset_;
};
