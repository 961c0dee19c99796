// The transformation program dialog's two lists: the glyph list of the
// ranges "All characters in the characters list" and "All characters which
// are not in the list", typed or read from a text file; and the fonts list
// of the batch over font files with its suffixes, output format and
// destination folder (kept in the globals of transform_run.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/dialog.h"

class CKIVButton;

namespace gfx {
class Font;
}  // namespace gfx

namespace ui {
class ComboBox;
class ListBox;
}  // namespace ui

class CTransformList : public ui::Dialog {
 public:
  static constexpr int32_t kTemplateId = 298;
  static constexpr int kListEdit = 1402;
  static constexpr int kOpenButton = 1403;
  static constexpr int kSaveButton = 1404;
  static constexpr int32_t kOpenBitmap = 481;
  static constexpr int32_t kSaveBitmap = 485;
  // "Text File (*.txt)|*.txt||"
  static constexpr int32_t kFilterText = 59586;
  // The remembered folder of glyph list files.
  static constexpr const char* kFolderKind = "TransformList";

  explicit CTransformList(ui::Window* parent);
  ~CTransformList() override;

  // The list text; the caller puts its own in before the run and takes it
  // back after OK.
  std::string text;

  CKIVButton* button(int id) const;

  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;
  // Gives `text` back as the caller put it in, whatever was opened since.
  void OnCancel() override;

  // The two buttons' work.
  void OpenList();
  void SaveList();

 private:
  std::string givenText_;
  std::unique_ptr<CKIVButton> open_;
  std::unique_ptr<CKIVButton> save_;
};

class CTransformFonts : public ui::Dialog {
 public:
  static constexpr int32_t kTemplateId = 353;
  static constexpr int kFontsLabel = 1944;
  static constexpr int kFontList = 1689;
  static constexpr int kAddButton = 1690;
  static constexpr int kDeleteButton = 1691;
  static constexpr int kResetButton = 1692;
  static constexpr int kOptionsLabel = 1945;
  static constexpr int kNameSuffixCheck = 1695;
  static constexpr int kNameSuffixEdit = 1696;
  static constexpr int kFileSuffixCheck = 1473;
  static constexpr int kFileSuffixEdit = 1474;
  static constexpr int kFormatCombo = 1697;
  static constexpr int kDestinationLabel = 1946;
  static constexpr int kDestinationCombo = 1693;
  static constexpr int kChooseButton = 1694;
  static constexpr int kPreferencesButton = 1698;
  static constexpr int32_t kAddBitmap = 480;
  static constexpr int32_t kDeleteBitmap = 474;
  static constexpr int32_t kResetBitmap = 475;
  static constexpr int32_t kChooseBitmap = 482;
  // "All Font Files|*.vfb;...||"
  static constexpr int32_t kFontFilterText = 59306;
  // The code of WMX_REQUEST that shows the program's options at their last
  // page.
  static constexpr intptr_t kPreferencesRequest = 2004;
  // The settings of the remembered destinations: section, value names
  // (with 1, 2, ...) and how many are kept.
  static constexpr const char* kSection = "Directories";
  static constexpr const char* kValueFormat = "TransformDestination%d";
  static constexpr int kRememberedDestinations = 20;

  explicit CTransformFonts(ui::Window* parent);
  ~CTransformFonts() override;

  CKIVButton* button(int id) const;
  ui::ListBox* fontList() const;
  ui::ComboBox* destinationCombo() const;
  // The selected font's row, -1 when none.
  int selectedFont() const { return selected_; }

  // The enabling of the controls from the globals: OK when the destination
  // names an existing folder as it is written.
  void UpdateControls();
  // OK from the destination being typed: a font is listed and the
  // destination, trimmed and without one trailing separator, names an
  // existing folder.
  void CheckDestination();

  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;
  void OnOK() override;

 private:
  void AddFonts();
  void DeleteFont();
  void ResetList();
  void ChooseDestination();
  // Reads the controls back into the globals, once at a time: writing the
  // destination's text reports an edit change of its own.
  void ReadControls();
  void WriteControls();
  void EnableOk(bool enable);

  int selected_ = -1;
  bool exchanging_ = false;
  std::unique_ptr<gfx::Font> boldFont_;
  std::unique_ptr<CKIVButton> add_;
  std::unique_ptr<CKIVButton> delete_;
  std::unique_ptr<CKIVButton> reset_;
  std::unique_ptr<CKIVButton> choose_;
};
