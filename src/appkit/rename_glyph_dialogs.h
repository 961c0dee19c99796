// "Rename Glyph": a glyph's name and Unicode values, typed or derived from
// each other through the glyph-name table, checked against the rest of the
// font and applied inside the dialog (OK, or "Rename Next Glyph", which
// applies and moves on through the font in font-window order). The three
// options live for the run, shared by every use.
//
// CRenameQuestion: the small confirmation of a glyph label edited in place,
// opened at a given screen point; Yes answers IDOK with the edited name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/dialog.h"
#include "platform/graphics.h"

class FONT;
class GLYPH;
class CKIVButton;

namespace app_dialog {
constexpr int32_t kRenameGlyph = 559;
constexpr int32_t kRenameQuestion = 403;
}  // namespace app_dialog

class CRenameGlyph : public ui::Dialog {
 public:
  // The pictures: the generate buttons' image and the two field icons.
  static constexpr int32_t kGenerateBitmap = 476;
  static constexpr int32_t kNameIcon = 397;
  static constexpr int32_t kUnicodeIcon = 398;

  // The control ids the callers and tests reach.
  static constexpr int kCurrentName = 1523;
  static constexpr int kCurrentUnicode = 1524;
  static constexpr int kNewName = 1532;
  static constexpr int kNewUnicode = 1533;
  static constexpr int kReplaceBox = 1581;
  static constexpr int kKeepBox = 1582;
  static constexpr int kClassesBox = 1969;
  static constexpr int kGenerateName = 1583;
  static constexpr int kGenerateUnicode = 1584;
  static constexpr int kRenameNext = 1596;

  // The options of the run.
  struct OPTIONS {
    int replaceExisting = 0;
    int keepReplaced = 1;
    int renameInClasses = 0;
  };
  static OPTIONS& Options();

  explicit CRenameGlyph(ui::Window* parent);
  ~CRenameGlyph() override;

  FONT* font = nullptr;      // in, not owned
  GLYPH* glyph = nullptr;    // the glyph at glyphIndex, null when none is loaded
  int32_t glyphIndex = -1;   // in
  std::string newName;
  std::string currentName;
  std::string newUnicodeText;
  std::string currentUnicodeText;

  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;
  void OnOK() override;

  // Whether OK and "Rename Next Glyph" are enabled.
  bool Acceptable() const;

 private:
  void SendToControls();
  void LoadGlyph();
  void Validate();
  void GenerateName();
  void GenerateUnicode();
  // Applies the new values; false when nothing was applied.
  bool Apply();
  void RenameNext();

  std::unique_ptr<gfx::Font> boldFont_;
  std::unique_ptr<CKIVButton> generateUnicode_;
  std::unique_ptr<CKIVButton> generateName_;
  std::unique_ptr<gfx::Icon> nameIcon_;
  std::unique_ptr<gfx::Icon> unicodeIcon_;
  bool acceptable_ = false;
  bool sending_ = false;
};

class CRenameQuestion : public ui::Dialog {
 public:
  static constexpr int kOldName = 1813;
  static constexpr int kNewName = 1811;

  explicit CRenameQuestion(ui::Window* parent);

  int x = 0;  // in: screen position of the window
  int y = 0;
  std::string oldName;
  std::string newName;  // in and out

  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
};
