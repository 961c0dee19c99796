// The Choose Glyph dialog: the user finds glyphs of a font by name, code,
// character, Unicode value, width, bottom, top or component count, sees the
// matches with their Unicode values and a preview, and gets one back; over a
// font window it can also select or red-mark every match there.
//
// The caller sets font, fromFontWindow, noCreate and (for another caption)
// title, runs the dialog and reads result, text, searchType and createFlag.
// The modal result is IDOK after OK or a double click on a row, IDCANCEL
// after Cancel and after the select and mark buttons.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "appkit/glyph_query.h"
#include "appkit/sample_glyph_window.h"
#include "platform/dialog.h"

class CKIVButton;
class FONT;
namespace ui {
class ListView;
}

class CGetGlyphDlg : public ui::Dialog {
 public:
  static constexpr int kTemplateId = 322;

  // The controls.
  static constexpr int kCreateCheck = 1651;
  static constexpr int kSelectButton = 235;
  static constexpr int kMarkButton = 4;
  static constexpr int kGlyphList = 1680;
  static constexpr int kTypeList = 1521;
  static constexpr int kConditionList = 1679;
  static constexpr int kNumberField = 1678;
  static constexpr int kTextField = 1522;
  static constexpr int kSamplePlace = 1523;
  // The select and mark buttons' pictures.
  static constexpr int32_t kSelectBitmap = 499;
  static constexpr int32_t kMarkBitmap = 500;
  // The default caption, and the component chooser's.
  static constexpr int32_t kTitleText = 122;
  static constexpr int32_t kComponentTitleText = 116;

  explicit CGetGlyphDlg(ui::Window* parent = nullptr);
  ~CGetGlyphDlg() override;

  // Nonzero lets the glyph into the list; every glyph here.
  virtual int AcceptGlyph(int32_t glyph);

  int32_t selectedRow = -1;
  int fromFontWindow = 0;  // in
  CSampleWnd sample;
  FONT* font = nullptr;  // in
  int32_t result = -1;
  std::string title;  // in; string 122 "Get Glyph" by default
  int noCreate = 0;   // in
  std::string text;
  int32_t number = 0;

  // Shared by every instance for the program's run.
  static int searchType;
  static int condition;
  static int createFlag;

  // The glyph of the selected row; -1 without one (or without a font).
  int32_t ChosenGlyph();
  ui::ListView* glyphList() const;
  CKIVButton* selectButton() const { return select_.get(); }
  CKIVButton* markButton() const { return mark_.get(); }

  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
  void OnOK() override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 protected:
  // The condition list and the fields that suit the search type.
  void ConfigureConditions();
  // Runs the query and lists what it finds, the first row selected.
  void FillList();
  // The preview and the buttons after a change.
  void UpdateControls();
  // The weights the numeric searches measure by: the main window's design
  // position through the font's design space, else master 0.
  WEIGHTVECTOR QueryWeights() const;
  void SelectInFontWindow();
  void MarkInFontWindow();

 private:
  void AddRow(int32_t glyph);
  void SelectRow(int row);
  void SizeColumns();
  // The active document window when it is a font window; null otherwise.
  ui::Window* ActiveFontWindow() const;

  std::unique_ptr<CKIVButton> select_;
  std::unique_ptr<CKIVButton> mark_;
  // Notices of the controls are ignored until initialisation has run.
  bool initialised_ = false;
};
