// The Find And Replace dialog: finds a run of nodes (the find piece) in the
// glyphs of a font and puts another run (the replacement) in its place. Both
// pieces come from the nodes selected in the current glyph or from a glyph
// selection on the clipboard, and show in two sample windows. Find Next
// selects the next occurrence, going from glyph to glyph through the font
// unless "Local search only" keeps it to the current glyph; Replace puts the
// replacement in place of the selected run.
//
// The current glyph is the one the main window answers WMX_GETCURRENTGLYPH
// with, an index into `font`. The caller sets font and runs the dialog.
#pragma once

#include <cstdint>
#include <memory>

#include "appkit/sample_glyph_window.h"
#include "platform/dialog.h"

class CKIVButton;
class CONTOUR;
class FONT;
class GLYPH;

class CFindDialog : public ui::Dialog {
 public:
  static constexpr int kTemplateId = 358;

  // The controls.
  static constexpr int kFindFromClipboard = 1709;
  static constexpr int kFindFromSelection = 1710;
  static constexpr int kReplaceFromClipboard = 1711;
  static constexpr int kReplaceFromSelection = 1712;
  static constexpr int kFindPlace = 1713;
  static constexpr int kReplacePlace = 1714;
  static constexpr int kReplaceButton = 1706;
  static constexpr int kReplaceFindButton = 1708;
  static constexpr int kLocalCheck = 1716;
  // The samples' child ids.
  static constexpr int kFindSampleId = 2001;
  static constexpr int kReplaceSampleId = 2002;
  // The buttons' pictures: paste from the clipboard, take the selection.
  static constexpr int32_t kClipboardBitmap = 491;
  static constexpr int32_t kSelectionBitmap = 492;
  // The samples' layers: the outline alone, drawn unfilled.
  static constexpr uint32_t kSampleFlags = 0x808;
  // The step the signatures are quantised by: moves of a unit or two apart
  // still match.
  static constexpr int32_t kSignatureStep = 2;
  // The clipboard form of a piece of outline: CONTOUR's binary form.
  static constexpr const char* kSelectionFormat = "SX Glyph Selection";

  explicit CFindDialog(ui::Window* parent = nullptr);
  ~CFindDialog() override;

  // Searches the glyph for the piece after its selected run (from the start
  // without one), from the start again when wrap is set and the selected run
  // does not begin at node 0. 1: found, the glyph's selection is the match;
  // 0: not found (the selection is unchanged) or no glyph; -1: the piece is
  // missing or cannot be searched for.
  static int SearchGlyph(GLYPH* glyph, const GLYPH* piece, int wrap);

  // The clipboard's glyph selection when there is one that reads whole;
  // null otherwise.
  static std::unique_ptr<CONTOUR> ReadClipboardPiece();

  int master = 0;
  std::unique_ptr<GLYPH> findPiece;
  std::unique_ptr<GLYPH> replacement;
  CSampleWnd findSample;
  std::unique_ptr<CSampleWnd> replaceSample;
  FONT* font = nullptr;  // in
  int localSearchOnly = 0;

  CKIVButton* findClipboardButton() const { return findClipboard_.get(); }
  CKIVButton* findSelectionButton() const { return findSelection_.get(); }
  CKIVButton* replaceClipboardButton() const { return replaceClipboard_.get(); }
  CKIVButton* replaceSelectionButton() const { return replaceSelection_.get(); }

  // The glyph the main window calls current; -1 without one.
  int32_t CurrentGlyphIndex() const;
  GLYPH* CurrentGlyph() const;

  // Find Next: the next occurrence of the find piece.
  void FindNext();
  // Puts the replacement in place of the current glyph's selected run; true
  // when it did.
  bool Replace();
  // Takes a piece from the current glyph's selection or the clipboard; true
  // when taken.
  bool TakeFromSelection(bool forFind);
  bool TakeFromClipboard(bool forFind);
  // Enables the buttons after a change.
  void UpdateButtons();

  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
  void OnOK() override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  // Puts the contour into a piece with its left edge at x = 0 and its width
  // that of the outline, and shows it.
  void TakePiece(const CONTOUR& contour, bool forFind);
  // The clipboard's piece when its master count is the font's.
  std::unique_ptr<CONTOUR> ClipboardPieceForFont() const;
  void Notify(uint32_t message, intptr_t wParam, intptr_t lParam) const;

  std::unique_ptr<CKIVButton> findClipboard_;
  std::unique_ptr<CKIVButton> findSelection_;
  std::unique_ptr<CKIVButton> replaceClipboard_;
  std::unique_ptr<CKIVButton> replaceSelection_;
  bool initialised_ = false;
};
