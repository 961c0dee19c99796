// The two bars of the metrics window. The dialog bar (dialog 200) is a strip
// above the view: the mode, the point size, the text with its list of
// sample texts and the options button always; the sidebearing and width
// boxes in Metrics mode, the kerning box and the pair count in Kerning mode,
// the underline switch and its position and thickness in Preview mode. The
// macro bar (dialog 27314) sits in the frame's toolbar and chooses the
// layout macro of Preview mode. Neither keeps model data: each change calls
// the frame (metrics_frame.h), which writes the font and the view and loads
// the bar's values back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "editors/preview_options.h"
#include "platform/dialog.h"
#include "platform/graphics.h"

class FPREVIEW;
namespace ui {
class ComboBox;
}  // namespace ui

class DPREVIEW : public ui::Dialog {
 public:
  static constexpr int32_t kTemplateId = 200;
  // The controls.
  static constexpr int kModeList = 1238;
  static constexpr int kSizeIcon = 1212;
  static constexpr int kSizeBox = 1222;
  static constexpr int kTextBox = 1223;
  static constexpr int kOptionsButton = 1232;
  static constexpr int kMasterList = 1201;
  static constexpr int kMasterIcon = 1213;
  static constexpr int kLeftIcon = 1215;
  static constexpr int kLeftBox = 1224;
  static constexpr int kLeftSpin = 1174;
  static constexpr int kRightIcon = 1217;
  static constexpr int kRightBox = 1225;
  static constexpr int kRightSpin = 1175;
  static constexpr int kWidthIcon = 1218;
  static constexpr int kWidthBox = 1230;
  static constexpr int kWidthSpin = 1176;
  static constexpr int kKerningLabel = 1210;
  static constexpr int kKerningBox = 1226;
  static constexpr int kKerningSpin = 1173;
  static constexpr int kPairsLabel = 1211;
  static constexpr int kPairsBox = 1234;
  static constexpr int kUnderlineCheck = 1227;
  static constexpr int kPositionIcon = 1214;
  static constexpr int kPositionBox = 1228;
  static constexpr int kPositionSpin = 1171;
  static constexpr int kThicknessIcon = 1216;
  static constexpr int kThicknessBox = 1229;
  static constexpr int kThicknessSpin = 1172;
  static constexpr int kTopLine = 1856;
  static constexpr int kBottomLine = 1857;
  // The range of every up-down control.
  static constexpr int32_t kSpinMinimum = -10000;
  static constexpr int32_t kSpinMaximum = 10000;
  // The longest text read from a box or a line of the sample-text file.
  static constexpr int kMaxTextChars = 1024;
  // The sample texts, relative to the program folder.
  static constexpr const char* kSampleTextsFile = sample_texts::kFile;

  DPREVIEW();
  ~DPREVIEW() override;

  void SetOwnerFrame(FPREVIEW* frame) { owner_ = frame; }
  FPREVIEW* ownerFrame() const { return owner_; }

  // The values the controls show (loaded by UpdateData(false)).
  int32_t leftSidebearing = 0;
  int32_t rightSidebearing = 0;
  int32_t advanceWidth = 0;
  int showUnderline = 0;
  int32_t underlinePosition = 0;
  int32_t underlineThickness = 0;
  int32_t kerning = 0;
  uint32_t pairCount = 0;
  int mode = 0;

  // The controls' values from the members (as the frame asks after a
  // change); the value boxes do not answer their own reload.
  void LoadControls();
  // Replaces the text box's list by the non-empty lines of the file (each
  // read up to kMaxTextChars bytes, at most sample_texts::kMaxSamples of
  // them) and selects the first; a missing file leaves the list as it is.
  // The preview text is not changed.
  void LoadTextList(const std::string& path);
  // Hides (1) or shows (0) the master box and its icon; the 14 value
  // controls move left by the shift distance when it hides, back when it
  // shows.
  void ShowMasterSelector(int hide);
  int masterSelectorHidden() const { return masterHidden_; }
  int32_t shiftDistance() const { return shiftDistance_; }
  // The Preview Options dialog and what its OK keeps (the sample texts
  // written beside the old file and renamed over it, in the user's copy).
  void OnOptions();
  // What OnOptions keeps of the dialog's sample texts (lines separated by
  // "\r\n"): written to the user's copy of the list (a new file beside it,
  // renamed over it once whole), then the list reloaded from it. A failed
  // write is told in a message box and the list stays as it was; false then.
  bool SaveSampleTexts(const std::string& texts);
  // The separators, the "..." button and the text box follow the width.
  void OnSize(int32_t width);

  // The text box's text as the view's 16-bit text: read as 16-bit
  // characters under the Unicode-strings preference, else byte by byte.
  std::u16string ReadTextBox() const;
  // The text box's text in the escaped form (characters above 255 as
  // "\hhhh").
  std::string EscapedTextBoxText() const;
  // Writes 8-bit text (each byte a character) into the text box.
  void SetTextBoxText(const std::string& text);

  ui::ComboBox* modeList() const;
  ui::ComboBox* sizeBox() const;
  ui::ComboBox* textBox() const;
  ui::ComboBox* masterList() const;

  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;
  void OnOK() override {}
  void OnCancel() override {}
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  // Whether the bar is whole (its text box exists).
  bool initialised() const;
  // A value box's text as one integer (0 when it is not exactly one).
  int32_t ReadValueBox(int id) const;
  // The underline switch, position and thickness from their controls;
  // false when a box does not hold an integer (nothing is read then).
  bool ReadUnderlineControls();
  // The text box's screen font from the "PreviewSampleFontName"
  // preference (none when it is empty).
  void ApplyTextBoxFont();
  void SetIcons();

  FPREVIEW* owner_ = nullptr;
  int32_t shiftDistance_ = 0;
  int masterHidden_ = 0;
  // Set while the bar writes its own controls: their change notices are
  // not edits.
  int loading_ = 0;
  std::unique_ptr<gfx::Font> textFont_;
};

class DPREVIEWMACRO : public ui::Dialog {
 public:
  static constexpr int32_t kTemplateId = 27314;
  static constexpr int kMacroList = 1896;
  static constexpr int kMacroIcon = 1897;

  DPREVIEWMACRO();
  ~DPREVIEWMACRO() override;

  FPREVIEW* owner = nullptr;

  ui::ComboBox* macroList() const;

  bool OnInitDialog() override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;
  void OnOK() override {}
  void OnCancel() override {}
};

