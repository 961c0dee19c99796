// The list of glyphs the classes and collection panels show: one row per
// glyph with its thumbnail, name, Unicode values, width, sidebearings and
// OpenType type. It knows nothing of classes or collections: what the user
// adds (a drop of font chart cells) or removes (Backspace, Delete) goes to
// the parent panel as WMX_REQUEST codes, and the panel changes the model.
// The rows are a drag source of their glyphs (kind 3).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editors/drag_wnd.h"
#include "platform/controls.h"
#include "platform/graphics.h"

class CPanelDlg;
class FONT;

// What the list asks of its parent panel (WMX_REQUEST's wParam).
namespace glyph_list_request {
inline constexpr int kAddGlyph = 10001;        // lParam: a dropped glyph index
inline constexpr int kRemoveSelected = 10002;  // Backspace or Delete
inline constexpr int kDropEnds = 10003;        // after the last kAddGlyph of a drop
inline constexpr int kDropBegins = 10004;      // before the first one
}  // namespace glyph_list_request

// The item data of a row: the glyph index in the low 16 bits, with this bit
// when the row is the key glyph of a class.
inline constexpr int32_t kGlyphListKeyBit = 0x10000;
// The glyph index of a row's item data.
inline int32_t GlyphListItemGlyph(ui::LPARAM item) {
  return int32_t(item & (kGlyphListKeyBit - 1));
}

// The texts of a row's columns 1 to 5 (column 0 is the name): "xxxx" for a
// glyph without Unicode values; sidebearings 0 for an empty outline; the
// OpenType type's word, empty without one. Empty texts for a missing glyph.
std::string GlyphListColumnText(const FONT* font, int32_t glyph, int column);

// Compares two rows' glyphs by a column as the list sorts them: no font 0,
// a missing glyph after an existing one; column 1 puts glyphs without
// Unicode after all others, column 5 those without a type.
int GlyphListCompare(const FONT* font, int column, int32_t itemA, int32_t itemB);

class CCollectListCtrl : public CDragListCtrl {
 public:
  // The column headers and widths.
  static constexpr int kColumnCount = 6;
  static constexpr int kSmallImage = 16;
  static constexpr int kLargeImage = 32;

  CCollectListCtrl();
  ~CCollectListCtrl() override;

  // Creates both image lists and the six columns; once, from the owner's
  // dialog initialisation.
  void InitColumns();
  // Appends a row for the glyph (nothing without font or glyph), its
  // thumbnails in the next image slot.
  void AddGlyph(FONT* font, int32_t glyph, bool key);
  // Refreshes the rows of a changed glyph (-1: every row). While the list is
  // hidden nothing is rendered and *dirty is set instead.
  void UpdateGlyph(FONT* font, int32_t glyph, bool* dirty);
  // Columns 2 to 4 of a row.
  void SetMetricsTexts(const FONT* font, int row, int32_t glyph);
  // A size x size thumbnail of the glyph; null when the glyph doesn't exist.
  std::unique_ptr<gfx::Bitmap> RenderThumbnail(const FONT* font, int32_t glyph, bool key, int size);

  int SelectedCount();
  // The glyph index of the n-th selected row; -1 when there are fewer.
  int32_t SelectedGlyph(int n);
  // The glyph indexes of every selected row, from the top, in one pass.
  std::vector<int32_t> SelectedGlyphs();
  // Sorts the rows by a column (CompareListItems with the font).
  void Sort(int column, const FONT* font);

  // Where the owner resets the image slots when it empties the list.
  int nextImageSlot = 0;
  // The registry index of the font a drag started from (-1: none); set by
  // the owner when the drag begins.
  int dragFontIndex = -1;

  int32_t dragGlyph() const { return dragGlyph_; }
  int sortColumn() const { return sortColumn_; }
  const FONT* sortFont() const { return sortFont_; }
  ui::ImageList* smallImages() const { return smallImages_.get(); }
  ui::ImageList* largeImages() const { return largeImages_.get(); }

  // Drag source: kind 3 everywhere; the feedback only remembers the first
  // selected glyph, which is what the drop carries.
  int GetDragKind(int32_t x, int32_t y) override;
  void ShowSourceFeedback(int32_t x, int32_t y) override;
  void HideSourceFeedback(int32_t x, int32_t y) override;
  ui::LPARAM GetDropData() override;

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  // The drop of font chart cells (kind 2) from the remembered source.
  void OnDrop(ui::WPARAM kind);
  // Renders both thumbnails into the slot (past the lists' ends: appended);
  // the slot they went to, -1 when nothing could be rendered.
  int StoreThumbnails(const FONT* font, int32_t glyph, bool key, int slot);
  // A row's metric texts and thumbnails renewed in its own slot.
  void RefreshRow(const FONT* font, int row);

  std::unique_ptr<ui::ImageList> smallImages_;
  std::unique_ptr<ui::ImageList> largeImages_;
  int32_t dragGlyph_ = -1;
  int sortColumn_ = 0;
  const FONT* sortFont_ = nullptr;
  ui::Window* dropSource_ = nullptr;
};

// What the panels showing a glyph list share: a toolbar at the panel's top
// left whose view-mode button drops down the menu of the list's styles.
namespace glyph_list_view {
inline constexpr uint32_t kViewModeButton = 33525;
inline constexpr uint32_t kLargeIcons = 33524;
inline constexpr uint32_t kList = 33273;
inline constexpr uint32_t kDetails = 33274;
inline constexpr int32_t kMenu = 486;
inline constexpr int kToolbarControlId = 59392;

// Makes the panel's toolbar from a resource, with the view-mode button's
// drop-down arrow, as large as its buttons; its rectangle in the panel.
ui::Rect CreateToolbar(CPanelDlg& panel, int32_t resource);
// The view-mode button and the three styles on the panel's handler table,
// each style ticked while the list has it.
void RegisterCommands(CPanelDlg& panel, CCollectListCtrl& list);
// The menu of styles under the view-mode button.
void ShowMenu(CPanelDlg& panel);
// A notice of the panel's toolbar: when it is the view-mode button's
// drop-down, the menu is shown and true returned.
bool OnToolbarNotify(CPanelDlg& panel, ui::LPARAM notice);
}  // namespace glyph_list_view
