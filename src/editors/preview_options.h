// The "Preview Options" dialog of the metrics window's bar: the list of
// sample texts its text box offers (one per line), the screen font of that
// box, and the second line the view draws one em below the main line. It
// only edits texts: the bar fills it before it runs and keeps the results
// after OK.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/dialog.h"

// The second line in the form the preferences keep ("PreviewSecondLine"): a
// character above 255 as a backslash and four lower-case hexadecimal
// digits, every other character as its byte.
extern std::string g_PreviewSecondLineText;

class CPreviewOptions : public ui::Dialog {
 public:
  static constexpr int32_t kTemplateId = 402;
  static constexpr int kSampleTexts = 1806;
  static constexpr int kFontName = 1807;
  static constexpr int kSecondLine = 1857;
  static constexpr int kOpenButton = 1232;
  static constexpr int kSelectFontButton = 1805;
  // The most lines a text file gives, and the longest line read.
  static constexpr int kMaxFileLines = 10000;
  static constexpr int kMaxLineChars = 1023;

  explicit CPreviewOptions(ui::Window* parent);
  ~CPreviewOptions() override;

  // In and out.
  std::string fontName;
  // One sample per line, lines separated by "\r\n".
  std::string sampleTexts;
  // Out after OK: the second line as typed (at most 1024 characters and
  // its terminating zero).
  std::array<char16_t, 1025> secondLineWide{};
  // Whether the second line's box is read as 16-bit text (the
  // "UnicodeStrings" preference); set by the caller.
  bool unicodeStrings = false;

  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;
  void OnOK() override;

  // Button 1232: a sample text file chosen and read into the sample texts.
  void OnOpenText();
  // Button 1805: the system font dialog for the box's font.
  void OnSelectFont();
  // Reads a chosen file into the sample texts (empty lines dropped, at
  // most kMaxFileLines lines); false when it cannot be opened, which
  // leaves the texts empty.
  bool ReadTextFile(const std::string& path);
};
