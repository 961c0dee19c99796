// The font window: an MDI child that shows one font of the open-font
// registry as a chart of glyph cells (its view, font_chart.h), with a
// toolbar of the window's mode buttons in which a bar of three combo boxes
// sits (caption mode; encoding, Unicode range or code page; the lead byte of
// a double-byte code page). It answers the private messages for its font and
// glyph, follows font-wide and glyph changes, opens (or makes) the glyph of
// a cell, keeps its title, and remembers per mode which caption and which
// combo item were chosen. It never owns the font: the registry does.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "appkit/document_windows.h"
#include "editors/font_chart.h"
#include "framework/kiv_mdi_child.h"
#include "platform/dialog.h"
#include "platform/graphics.h"
#include "platform/runtime_class.h"

class FCHART;
class FONT;
class GLYPH;
namespace ui {
class ComboBox;
class ToolBar;
}  // namespace ui

// The bar in the window's toolbar (dialog 197).
class CFontChartLocalDlg : public ui::Dialog {
 public:
  static constexpr int32_t kTemplateId = 197;
  static constexpr int kEncodingCombo = 600;
  static constexpr int kCaptionCombo = 601;
  static constexpr int kLeadByteCombo = 1917;
  static constexpr int32_t kIcon = 307;
  static constexpr int32_t kBitmap = 447;

  CFontChartLocalDlg();
  ~CFontChartLocalDlg() override;

  // The frame the bar serves; set before the bar is made.
  void SetOwnerFrame(FCHART* frame) { owner_ = frame; }
  FCHART* ownerFrame() const { return owner_; }

  // Fills the encoding combo for the font's chart mode (the encodings, the
  // Unicode ranges or the frame's code pages; disabled in Index mode and
  // without a font).
  void FillEncodingCombo();
  // Shows the lead-byte combo (the encoding combo ends 3 pixels left of
  // it) or hides it (the encoding combo takes its place).
  void ShowLeadByteCombo(bool show);
  // Codepages mode: maps the code page at that item for the frame's lead
  // byte, with the lead-byte combo shown only for a double-byte page.
  void SelectCodepage(int item);
  // Unicode ranges mode: the font maps the range of that item (the last
  // range for an item beyond them).
  void MapUnicodeRange(int item);

  // What the user chose (combo selection ended OK).
  void OnCaptionChosen();
  void OnEncodingChosen();
  void OnLeadByteChosen();

  ui::ComboBox* captionCombo() const;
  ui::ComboBox* encodingCombo() const;
  ui::ComboBox* leadByteCombo() const;

  bool OnInitDialog() override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  FCHART* owner_ = nullptr;
  // The mark between the first two combos, on the bar's face.
  std::unique_ptr<gfx::Bitmap> mark_;
};

// The frame is also what the main frame and the panels ask of a font window
// beyond the messages: its cell selection (document_windows.h).
class FCHART : public CKIVMDIChildWnd, public ui::RuntimeObject, public FONT_WINDOW_HOOKS {
 public:
  // What WMX_GETWINDOWKIND answers for a font window.
  static constexpr ui::LRESULT kFontWindowKind = 1973;
  // The view's control id (the frame's first pane).
  static constexpr int kViewId = 0xE900;
  static constexpr int kToolBarId = 35015;
  static constexpr int32_t kToolBarResource = 252;
  static constexpr int32_t kIcon = 210;
  // "Font" and "Untitled" for the title.
  static constexpr int32_t kTitleText = 59292;
  static constexpr int32_t kUntitledText = 59299;
  // The most code pages the window lists.
  static constexpr int kMaxCodepages = 256;

  FCHART();
  ~FCHART() override;

  static const ui::RuntimeClass* Class();
  const ui::RuntimeClass* GetRuntimeClass() const override;

  // Makes the window of registry font `index` (-1: none) in the MDI frame
  // the way the main frame does: title "Font", maximised when asked, the
  // font attached (WMX_SETFONT), the cell `defaultCell` selected, the width
  // made a multiple of eight columns, the view given the focus. The window
  // deletes itself when destroyed; null when it could not be made.
  static FCHART* Open(ui::MDIFrameWindow* frame, int32_t index, bool maximized,
                      int32_t defaultCell);
  // Only the window, titled "Font", without a font: the main frame goes on
  // as Open does. Null when it could not be made.
  static FCHART* Create(ui::MDIFrameWindow* frame, bool maximized);

  int32_t fontIndex() const { return fontIndex_; }
  // The font shown (through the main frame); null when none.
  FONT* font() const;
  CFontChart& view() { return view_; }
  const CFontChart& view() const { return view_; }
  CFontChartLocalDlg& bar() { return bar_; }
  ui::ToolBar* toolBar() const { return toolBar_.get(); }

  // The code pages listed (indexes into the loaded code pages, at most
  // kMaxCodepages) and the lead byte chosen.
  int codepageCount() const { return codepageCount_; }
  int codepageAt(int position) const;
  int leadByte() const { return leadByte_; }
  void setLeadByte(int leadByte) { leadByte_ = leadByte; }

  // Makes a glyph for the cell's code with the view's template font; unless
  // keepCellCount the cell count follows the font's last code.
  void CreateGlyphForCell(int32_t cell, bool keepCellCount);
  // "Font - <full name> [<path>]".
  void UpdateTitle();
  // Stores the view's caption mode (-1 for the mode's default) and the
  // encoding combo's item for the font's current mode.
  void RememberChartState();
  int rememberedCaption(int modeSlot) const { return rememberedCaption_[modeSlot]; }
  int rememberedItem(int modeSlot) const { return rememberedItem_[modeSlot]; }
  // The font's change callback (installed by the delete and cut commands):
  // removed and remapped glyphs are told to the main frame.
  int OnFontChange(int kind, FONT* font, intptr_t parameter);
  // Prints the font's chart (File > Print): the cells' captions as the view
  // shows them; only the selected glyphs while Ctrl is held.
  void PrintFont();

  // The window made n cells wide (restored first when maximised), its left
  // edge kept unless the MDI client's right side would cut it off; and, when
  // it opens, a multiple of eight cells that the MDI client holds (8 to 32).
  void FitWidth(int cells);
  void FitInitialWidth();

  // Whether n cells a row are narrower than the MDI client area.
  bool CanFitWidth(int cells) const;

  // ---- commands on the font and its selected cells (font_chart_commands.cpp) ----
  // Chart modes as FONT::chart_mode numbers them (1 Names .. 4 Index).
  void SwitchMode(int mode);
  // Gives every selected glyph the mark; fewer than kMarkBatch changed
  // glyphs are told one by one, more at once (-1).
  static constexpr int kMarkBatch = 32;
  void SetMark(int value);
  enum SortOrder : int { kSortByName = 0, kSortByUnicode = 1, kSortByEncoding = 2 };
  void SortGlyphs(int order);
  void DeleteGlyphs();
  void ResetGlyphs();
  void UndoGlyphs(bool redo);
  void RemoveUnicode();
  void SelectAsDefault();
  void ReencodeGlyphs();
  void SaveBackground();

  // ---- operations over the selection (font_chart_operations.cpp) ----
  // Called with (master, glyph, font, test, data): with test 1 it answers
  // whether the glyph qualifies and changes nothing; with test 0 it changes
  // the glyph and answers 1.
  using GlyphOperation =
      std::function<int(int32_t master, GLYPH* glyph, FONT* font, int test, void* data)>;
  // Selections of more cells than this drop the glyphs' undo history instead
  // of storing snapshots; from this many on one font-wide refresh replaces
  // the per-glyph ones.
  static constexpr int32_t kUndoLimit = 64;
  // Progress is shown from this many glyphs on.
  static constexpr int kProgressFrom = 5;
  // Runs the operation over the selected cells with confirmation, progress,
  // undo points and notices. The number of glyphs changed; -1 when the user
  // said no.
  int ApplyToSelection(const GlyphOperation& operation, void* data);
  // count < 0: the number of selected cells. With ask, the confirmation
  // first. 0 cancelled, 1 no progress, 2 progress shown (count of 5 or more).
  int ConfirmAndStartProgress(int count, bool ask);
  // Ends what ConfirmAndStartProgress started (nothing when it showed none).
  void EndProgress();
  // The common update rule: a font, a selection, and some selected glyph
  // with GLYPH::HasContent of those kinds.
  bool SelectionHasContent(uint32_t kinds) const;

  // ---- clipboard (font_chart_clipboard.cpp) ----
  // 1 when the selected glyphs are on the clipboard.
  int CopyGlyphs();
  void CutGlyphs();
  void PasteGlyphs();
  void AppendGlyphs();
  void PasteSpecial();
  // Fits a glyph read from the clipboard to this font: scaled to its units
  // per em, TrueType data kept, re-targeted or dropped by where it came from
  // (sameFont: copied from this very font; sourceOpen: its font is still open
  // in this program).
  void AdaptPastedGlyph(GLYPH* glyph, bool sameFont, bool sourceOpen, int32_t sourceUnitsPerEm,
                        FONT* sourceFont);

  // ---- encodings, CMap files and the names file (font_chart_encodings.cpp) ----
  void SaveEncoding();
  void OpenCMapFile();
  void ExpandNamesFile();

  // The bars, then the view in what they leave (RecalcLayout of the frame).
  void RecalcLayout(bool notify = true) override;

  // FONT_WINDOW_HOOKS: the view's cells.
  std::vector<int32_t> SelectedCells() override;
  bool IsCellSelected(int32_t cell) override;
  void SelectCell(int32_t cell, bool select) override;
  void DeselectAll() override;
  void SetCurrentCell(int32_t cell) override;
  // The number of selected cells; the selection as a bit set over the cells
  // (bit c of word c / 32), valid until the next call.
  intptr_t SelectionSummary() override;
  int SelectionValue() override;
  void* ChartState() override;

  void OnMDIActivate(bool active, ui::MDIChildWindow* activated,
                     ui::MDIChildWindow* deactivated) override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  int OnCreate();
  // The view in the client area the bars leave (2 pixels less at the right
  // and bottom when maximised).
  void LayoutView();
  void OnPaint();
  ui::LRESULT OnSetFont(int32_t index);
  ui::LRESULT OnCloseFont(int32_t index);
  ui::LRESULT OnUpdateFont(int32_t index, uint32_t flags);
  ui::LRESULT OnGlyphChanged(int32_t glyph, ui::Window* sender);
  ui::LRESULT OnFontGlyphChanged(int32_t glyph, FONT* font);
  ui::LRESULT OnEditGlyph(int32_t cell);
  ui::LRESULT OnQuery(uint32_t code, ui::LPARAM lParam);
  // The close box closes the font (the frame asks to save it first); the
  // window goes only when the font went.
  ui::LRESULT OnClose();
  // The status bar's text of a prompt id (or a text): the idle one gives
  // way to the window's own prompt; the main frame shows it.
  ui::LRESULT OnSetMessageString(ui::WPARAM id, ui::LPARAM text);
  // The commands of the window: deselect, notes, create glyphs, print.
  void RegisterCommands();
  // Whether some selected cell has no glyph.
  bool SelectionHasEmptyCell() const;
  // The commands of each group of the window (their files above).
  void RegisterChartCommands();
  void RegisterOperationCommands();
  void RegisterClipboardCommands();
  void RegisterEncodingCommands();
  // Set while ConfirmAndStartProgress shows a progress.
  bool progressShown_ = false;

  int32_t fontIndex_ = -1;
  CFontChart view_;
  std::unique_ptr<ui::ToolBar> toolBar_;
  CFontChartLocalDlg bar_;
  int codepages_[kMaxCodepages] = {};
  int codepageCount_ = 0;
  int leadByte_ = 0;
  // Per chart mode (Names, Unicode ranges, Codepages, Index).
  int rememberedCaption_[4] = {-1, -1, -1, -1};
  int rememberedItem_[4] = {0, 0, 0, 0};
  // What ChartState hands out.
  std::vector<uint32_t> selectionBits_;
};
