// The "Preview Options" dialog of the metrics window's bar: the list of
// sample texts its text box offers (one per line), the screen font of that
// box, and the second line the view draws one em below the main line. It
// only edits texts: the bar fills it before it runs and keeps the results
// after OK.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/dialog.h"

namespace ui {
class ComboBox;
}

// The list of sample texts that the metrics window's text box and the
// OpenType preview's combo both offer: one file, read from the user's copy
// before the program's and written only to the user's copy, so that an
// edit in either window shows in the other the next time it reads the list.
namespace sample_texts {

// The file, relative to the program folder.
inline constexpr const char* kFile = "data/preview.txt";
// The most samples a box takes from the file: a huge file still gives a
// list a person can scroll.
inline constexpr int kMaxSamples = 10000;

// Replaces the box's items by the non-empty lines of the file at `path`
// (8-bit text, each byte shown as its character), each cut at `lineLimit`
// bytes, at most kMaxSamples of them, up to the first item the box refuses.
// False when the file cannot be opened: the box is left as it was then.
bool Load(ui::ComboBox* box, const std::string& path, size_t lineLimit);

// Writes the texts (lines separated by "\r\n") to the user's copy of the
// file: a new file beside it, renamed over it once whole. A failed write is
// told in a message box over `owner` and leaves the old copy; false then.
bool Save(ui::Window* owner, const std::string& texts);

}  // namespace sample_texts

// The second line in the form the preferences keep ("PreviewSecondLine"): a
// character above 255 as a backslash and four lower-case hexadecimal
// digits, every other character as its byte. The caller sets it before the
// dialog runs; the dialog changes it only when it ends with OK.
extern std::string g_PreviewSecondLineText;

class CPreviewOptions : public ui::Dialog {
 public:
  static constexpr int32_t kTemplateId = 402;
  static constexpr int kSampleTexts = 1806;
  static constexpr int kFontName = 1807;
  static constexpr int kSecondLine = 1857;
  static constexpr int kOpenButton = 1232;
  static constexpr int kSelectFontButton = 1805;
  // The most lines a text file gives, and the longest line kept (a longer
  // one is cut there, the rest of it skipped).
  static constexpr int kMaxFileLines = 10000;
  static constexpr int kMaxLineChars = 1023;
  // The most bytes of a text file looked at: more than the longest lines
  // can fill, so only a file that is not a sample list is cut by it.
  static constexpr size_t kMaxFileBytes = size_t(16) << 20;
  // The most characters of the second line.
  static constexpr int kMaxSecondLineChars = 1024;
  // The settings kind of the folder the Open dialog starts in.
  static constexpr const char* kFolderKind = "PreviewText";

  explicit CPreviewOptions(ui::Window* parent);
  ~CPreviewOptions() override;

  // In and out.
  std::string fontName;
  // One sample per line, lines separated by "\r\n"; 8-bit text, as the
  // sample file keeps it (a character above 255 typed into the box comes
  // back as its escape, "\hhhh").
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
  // Cancel leaves the font name and the sample texts as the caller gave
  // them, whatever was opened or chosen meanwhile.
  void OnCancel() override;

  // Button 1232: a sample text file chosen and read into the sample texts.
  void OnOpenText();
  // Button 1805: the system font dialog for the box's font (the face only).
  void OnSelectFont();
  // Reads a chosen file into the sample texts (empty lines dropped, at
  // most kMaxFileLines lines); false when it cannot be opened or is no
  // regular file, which leaves the texts empty.
  bool ReadTextFile(const std::string& path);

 protected:
  // A dialog of another template with the same sample-text, font and Open
  // and Select buttons (the OpenType preview's options).
  CPreviewOptions(int32_t templateId, ui::Window* parent);

 private:
  // The second line's box as the user edits it (the 8-bit form shown as
  // characters); g_PreviewSecondLineText takes it only at OK.
  std::string secondLineBox_;
  std::string fontNameGiven_;
  std::string sampleTextsGiven_;
};
