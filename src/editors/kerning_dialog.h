// The "Kerning Information" dialog: the kerning pairs of a font, or of its
// current glyph only, in a list that sorts by any column, a sample of the
// selected pair, and the means to add pairs, delete them and change their
// values for one master. Value changes and deletions act on the font at
// once; OK cleans the pairs (zero in every master, duplicated). The opener
// keeps a copy of the current glyph and puts it back after Cancel, which is
// why Cancel is disabled as soon as another glyph changes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "editors/kerning_pairs.h"
#include "model/exarray.h"
#include "platform/dialog.h"
#include "platform/window.h"

class CKIVButton;
class CKIVMenuButton;
class CKerningDialog;
class FONT;
class GLYPH;

namespace ui {
class ComboBox;
class ListView;
class Menu;
}  // namespace ui

// Whether the dialog lists the current glyph's pairs only; kept for the run
// of the program, not stored. Initially 1.
extern int g_KernCurrentOnly;

// The sample pane: the left glyph filled black, the right glyph beside it
// at its kerned place (grey when chosen by name without a pair; a bracket
// under its advance when it has no outline).
class CKerningPreview : public ui::Window {
 public:
  static constexpr int kControlId = 2003;

  explicit CKerningPreview(CKerningDialog* owner);
  ~CKerningPreview() override;

  bool Create(const ui::Rect& rect, ui::Window* parent);
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  void Paint();
  CKerningDialog* owner_;
};

class CKerningDialog : public ui::Dialog {
 public:
  static constexpr int32_t kTemplateId = 338;
  static constexpr int kMasterLabel = 1610;
  static constexpr int kMasterCombo = 1609;
  static constexpr int kPairList = 1607;
  static constexpr int kDeleteButton = 1612;
  static constexpr int kLeftNameBox = 1655;
  static constexpr int kLeftCombo = 1617;
  static constexpr int kLeftClassButton = 1916;
  static constexpr int kRightCombo = 1614;
  static constexpr int kRightClassButton = 1917;
  static constexpr int kValueBox = 1615;
  static constexpr int kValueSpin = 1616;
  static constexpr int kAddButton = 1613;
  static constexpr int kLeftCount = 1222;
  static constexpr int kRightCount = 1223;
  static constexpr int kTotalPairs = 1224;
  static constexpr int kCurrentOnlyCheck = 1656;
  static constexpr int kSampleFrame = 1611;
  // The spin's range.
  static constexpr int32_t kMinValue = -1000;
  static constexpr int32_t kMaxValue = 1000;
  // The code of WMX_UICOMMAND that shows a class in the classes panel.
  static constexpr int kShowClassCode = 22;

  explicit CKerningDialog(ui::Window* parent);
  ~CKerningDialog() override;

  // Set by the opener before DoModal.
  FONT* font = nullptr;
  int32_t currentGlyph = -1;
  int32_t master = 0;

  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;
  void OnOK() override;
  // Esc and the close box as well: nothing once Cancel is disabled.
  void OnCancel() override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  // Handlers (public for the tests that drive them as the controls do).
  void OnPairChanged(int row);
  void OnPairDeselected();
  void OnColumnClick(int column);
  void OnValueChanged();
  void OnAddPair();
  void OnDeletePair();
  void OnMasterChanged();
  void OnCurrentOnly();
  void SelectLeftGlyph(const std::string& name);
  void SelectRightGlyph(const std::string& name);
  void OnClassMenu(int buttonId);

  // What the dialog shows, read by the sample pane and the tests.
  int32_t selectedRow() const { return selectedRow_; }
  int32_t leftGlyph() const { return leftGlyph_; }
  int32_t selectedPair() const { return selectedPair_; }
  int32_t rightByName() const { return rightByName_; }
  int32_t value() const { return value_; }
  int currentOnly() const { return currentOnly_; }
  int sortColumn() const { return sortColumn_; }
  // The left glyph the sample and the counts use: the selection's, else the
  // current glyph in current-only mode; -1 none.
  int32_t ShownLeftGlyph() const;
  // The last left glyph selected in the list or by name (-1 none): the
  // opener names it when it tells the windows about a Cancel.
  int32_t LastLeftGlyph() const { return lastLeftGlyph_; }
  ui::ListView* pairList() const;
  ui::ComboBox* combo(int id) const;
  const ui::Menu* classMenu(int buttonId) const;

 private:
  friend class CKerningPreview;

  void FillPairList();
  void SortPairs(int column);
  void SelectFirstRow();
  void UpdateCounts();
  void ShowPair(int row);
  void ShowLeftName(int32_t left);
  void BuildClassMenus();
  void UpdateButtons();
  void RefreshAll();
  int FindComboItem(int comboId, const std::string& name) const;
  int RowOfData(int64_t data) const;
  void SelectRow(int row);
  void ClearSelection();
  void DisableCancelFor(int32_t left);
  void TellGlyphChanged(int32_t glyph);
  void LayOutForMasters();
  void FillNameCombos();
  void RedrawSample();
  // Writes the dialog's data into the controls without their change
  // notices acting on the font.
  void ShowData();
  GLYPH* Glyph(int32_t index) const;
  std::string RowValueText(int64_t data) const;
  kerning_pairs::DuplicateAnswer AskDuplicates(int32_t glyph);

  int currentOnly_ = 1;
  int32_t selectedRow_ = -1;
  int32_t leftGlyph_ = -1;
  int32_t selectedPair_ = -1;
  int32_t rightByName_ = -1;
  int32_t lastLeftGlyph_ = -1;
  int32_t value_ = 0;
  int sortColumn_ = 0;
  std::string leftName_;
  std::string leftCountText_;
  std::string rightCountText_;
  std::string totalPairsText_;
  EXARRAY<int32_t> leftClasses_;
  EXARRAY<int32_t> rightClasses_;
  std::unique_ptr<ui::Menu> leftMenu_;
  std::unique_ptr<ui::Menu> rightMenu_;
  bool initialised_ = false;
  bool showing_ = false;  // the controls are being filled from the data
  std::unique_ptr<CKIVButton> deleteButton_;
  std::unique_ptr<CKIVButton> addButton_;
  std::unique_ptr<CKIVMenuButton> leftClassButton_;
  std::unique_ptr<CKIVMenuButton> rightClassButton_;
  std::unique_ptr<CKerningPreview> sample_;
};
