// The Anchors page of the Preview docking bar: for the current glyph, its
// OpenType anchors in a drop-down list, and for the chosen anchor the other
// glyphs of the font that carry the matching anchor (a mark's "_top" matches
// a base's "top", "top1" ... and the reverse). The checked ones are drawn
// joined to the current glyph in a preview below. A toolbar button adds a
// new anchor to the glyph of the active glyph window.
//
// The page never owns the font: the main frame hands it the font and glyph
// of the active window (SetGlyph) and tells it about changed glyphs
// (GlyphChanged). The anchor name chosen is kept while the designer moves
// from glyph to glyph, so that a glyph with an anchor of that name shows it
// chosen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "appkit/font_preview.h"
#include "appkit/panel_dialog.h"

class FONT;
class GLYPH;
namespace ui {
class CheckListBox;
class ComboBox;
}  // namespace ui

// ---------------------------------------------------------------------------
// The rules, without windows.

// The name an anchor of another glyph must have to join anchor `name`: a
// leading "_" taken off, else one put in front, then trailing decimal digits
// dropped ("_top2" gives "top", "top" gives "_top"). Empty when nothing is
// left, and then nothing matches.
std::string MatchingAnchorName(const std::string& name);

// The glyphs of the font, in index order and without `current`, that have
// an anchor joining anchor `name` (their own names' trailing digits
// disregarded).
std::vector<int32_t> GlyphsWithMatchingAnchor(const FONT* font, int32_t current,
                                              const std::string& name);

// Whether AppendNewAnchor has a place for the glyph's next anchor: false
// without a glyph, and once the next place would lie past the 16-bit
// coordinates (327 anchors).
bool CanAppendNewAnchor(const GLYPH* glyph);
// Appends a new anchor to the glyph: with n anchors before, "anchor<n>" at
// (100 * (n + 1), 200) font units, so that new anchors never lie on each
// other. A glyph without OpenType data is given empty data first. The new
// anchor's index; -1 (nothing changed) when there is no place for it.
int32_t AppendNewAnchor(GLYPH* glyph);

// ---------------------------------------------------------------------------
// The page.

class COTAnchorsDlg : public CPanelDlg {
 public:
  static constexpr int32_t kTemplateId = 27312;
  static constexpr int32_t kToolbarId = 435;
  static constexpr int kToolbarControlId = 123;
  static constexpr int kGlyphList = 1893;
  static constexpr int kPreviewPlaceholder = 1894;
  static constexpr int kAnchorBox = 1895;
  static constexpr uint32_t kAddAnchor = 33313;
  static constexpr uint32_t kRightToLeft = 33363;
  // Rows checked when the list is filled, and the most glyphs the preview
  // is handed.
  static constexpr int kCheckedAtFirst = 10;
  static constexpr int kMostAttached = CFontPreview::kRunSlots;
  // The undo kind of an anchor added.
  static constexpr intptr_t kUndoKind = 102;
  // The show mask's bit of anchors and carets, and the main frame's codes.
  static constexpr uint32_t kAnchorsShown = 0x800000;
  static constexpr intptr_t kQueryActiveWindow = 12;
  static constexpr intptr_t kShowMaskCommand = 16;
  static constexpr intptr_t kRequestGlyphAgain = 2015;
  // The preview's right-to-left drawing flag.
  static constexpr int kRightToLeftFlag = 8;
  // The page's margins to the right and bottom edges, and the toolbar's gap
  // to the anchor box.
  static constexpr int32_t kEdgeMargin = 3;
  static constexpr int32_t kToolbarGap = 4;

  explicit COTAnchorsDlg(ui::Window* parent = nullptr);
  ~COTAnchorsDlg() override;

  // The page as a child of the bar's page area (or any window), from its
  // template. False when it cannot be made.
  bool Create(ui::Window* parent);

  // The font and glyph of the active window (null, -1: none; `forced` is
  // not needed: the page always refills). Fills the anchor box, the glyph
  // list and the preview again.
  void SetGlyph(FONT* font, int32_t glyph, bool forced = false);
  // A glyph of a font changed: the preview repaints when it is visible and
  // shows that glyph of that font.
  void GlyphChanged(FONT* font, int32_t glyph);
  // "Add anchor": a new anchor on the glyph of the active glyph window
  // (nothing without one), with an undo point before, the anchors shown in
  // the view and the change announced after.
  void AddAnchor();

  // Where the page asks and tells (the main frame); null: the program's
  // main window.
  ui::Window* mainFrame = nullptr;

  FONT* font() const { return font_; }
  int32_t glyph() const { return glyph_; }
  // The anchor box's chosen row (-1: none) and the name kept across glyphs.
  int anchorRow() const { return anchorRow_; }
  const std::string& anchorName() const { return anchorName_; }
  // The chosen anchor's index in the glyph's list; -1 when none.
  int32_t SelectedAnchor();
  // The glyphs of the checked rows in list order, at most kMostAttached:
  // what the preview is handed.
  std::vector<int32_t> CheckedGlyphs();

  ui::ComboBox* AnchorBox() const;
  ui::CheckListBox* GlyphList() const;
  CFontPreview preview;

  bool OnInitDialog() override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 protected:
  bool OnCommand(int commandId, int code, ui::Window* control) override;

 private:
  void RegisterHandlers();
  ui::LRESULT ToMain(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam);
  // The active window when it is a glyph window; else null.
  ui::Window* ActiveGlyphWindow();
  void FillAnchorBox();
  void FillGlyphList();
  void UpdatePreview();
  void ApplyLayout();

  FONT* font_ = nullptr;
  int32_t glyph_ = -1;
  int anchorRow_ = -1;
  std::string anchorName_;
};

// The page's template (27312); registered with the first page made.
const ui::DialogTemplate& AnchorsPanelTemplate();
