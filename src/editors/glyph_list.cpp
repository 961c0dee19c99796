// The glyph list of the classes and collection panels: its column texts and
// sort order (plain functions of the font), its thumbnails, and its part in
// the drag protocol.
//
//   WM_GETDLGCODE        every key
//   WM_KEYDOWN           Backspace, Delete: WMX_REQUEST kRemoveSelected to
//                        the parent; F2: edit the focused row's label
//   WMX_GETFONT          the registry index of the font a drag started from
//   WMX_DRAGSOURCEINFO   1, 6 selected count; 2 the n-th selected glyph
//   WMX_DRAGQUERY        font chart cells are taken
//   WMX_DROPSOURCE       the source remembered
//   WMX_DROP             the selected cells of the source's range, one
//                        kAddGlyph request each, between kDropBegins and
//                        kDropEnds
#include "editors/glyph_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "appkit/context_menu.h"
#include "appkit/panel_dialog.h"
#include "appkit/wmx_messages.h"
#include "editors/cell_chart.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/otglyphinfo.h"
#include "platform/application.h"
#include "views/glyph_painter.h"

namespace glyph_list_detail {

// One column of the report view. The position in kColumns is the column number that
// GlyphListColumnText and GlyphListCompare switch on, and SetMetricsTexts relies on 2 to 4 being
// the width and the two sidebearings, so a change of order must be made in all of these places.
struct Column {
  const char* header;
  int32_t width;
};
constexpr Column kColumns[CCollectListCtrl::kColumnCount] = {
    {"Name", 100}, {"Unicode", 50}, {"Width", 50}, {"<--", 40}, {"-->", 40}, {"Type", 50},
};

// What the cell chart answers WMX_DRAGSOURCEINFO with these codes: its first
// and last selected cell, and whether a cell is selected.
constexpr ui::WPARAM kSourceFirst = 2;
constexpr ui::WPARAM kSourceLast = 4;
constexpr ui::WPARAM kSourceSelected = 5;
// What this list answers: the count (1 and 6) and the n-th glyph (2).
constexpr ui::WPARAM kInfoCount = 1;
constexpr ui::WPARAM kInfoGlyph = 2;
constexpr ui::WPARAM kInfoItemCount = 6;

constexpr int32_t kGlyphMask = 0xFFFF;

int32_t GlyphOfItem(ui::LPARAM item) {
  return GlyphListItemGlyph(item);
}

bool IsKeyItem(ui::LPARAM item) {
  return (item & kGlyphListKeyBit) != 0;
}

// The bounds check lets callers pass an index that the font no longer has, or the -1 of "no
// glyph"; they get null and need no check of their own.
const GLYPH* GlyphOf(const FONT* font, int32_t glyph) {
  if (font == nullptr || glyph < 0 || glyph >= font->GlyphCount()) return nullptr;
  return font->GetGlyph(glyph);
}

// Master 0's box of the glyph's own outline (components left out); false
// when it is empty.
bool OwnBox(const GLYPH& glyph, SRECT* box) {
  glyph.GetBoundingRect(0, box, nullptr, 0.0);
  return !box->IsEmpty();
}

int32_t LeftSidebearing(const GLYPH& glyph) {
  SRECT box;
  return OwnBox(glyph, &box) ? box.xMin : 0;
}

// The space between the outline's right edge and the advance width: width 600 and xMax 550 give
// 50, while xMax 620 gives -20 for an outline that overhangs. A glyph with an empty box gives 0,
// not its width.
int32_t RightSidebearing(const GLYPH& glyph) {
  SRECT box;
  return OwnBox(glyph, &box) ? glyph.Width(0) - box.xMax : 0;
}

// A glyph without OpenType data counts as kNone, so it shows an empty type text and sorts behind
// the typed glyphs.
int32_t TypeOf(const GLYPH& glyph) {
  if (!glyph.otData) return OTGLYPHINFO::kNone;
  return glyph.otData->type;
}

const char* TypeWord(int32_t type) {
  switch (type) {
    case OTGLYPHINFO::kSimple:
      return "simple";
    case OTGLYPHINFO::kLigature:
      return "ligature";
    case OTGLYPHINFO::kMark:
      return "mark";
    case OTGLYPHINFO::kComponent:
      return "component";
    default:
      return "";
  }
}

int Sign(int64_t v) {
  return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// Glyphs without a value (a Unicode value, a type) go after all others; two
// of them are equal.
int CompareWithMissingLast(bool aHas, bool bHas, int64_t a, int64_t b) {
  // The value of a side that has none is not looked at, so callers may pass whatever the getter
  // returns for it.
  if (!aHas) return bHas ? 1 : 0;
  if (!bHas) return -1;
  return Sign(a - b);
}

// The sort callback. Its third argument is the list that Sort passes as `this`; column and font
// are read from there, so Sort must store both before it starts sorting.
int CompareItems(ui::LPARAM a, ui::LPARAM b, ui::LPARAM list) {
  const auto* self = reinterpret_cast<const CCollectListCtrl*>(list);
  return GlyphListCompare(self->sortFont(), self->sortColumn(), int32_t(a), int32_t(b));
}

}  // namespace glyph_list_detail

// The text of one cell, also used as the row's label for column 0. A glyph the font does not have,
// or an unknown column, gives an empty text. The shared 16-byte buffer is large enough for a
// 32-bit number in decimal, with sign and end mark, or for eight hex digits.
std::string GlyphListColumnText(const FONT* font, int32_t glyph, int column) {
  using namespace glyph_list_detail;
  const GLYPH* g = GlyphOf(font, glyph);
  if (g == nullptr) return "";
  char text[16];
  switch (column) {
    case 0: {
      const char* name = g->Name();
      return name ? name : "";
    }
    case 1: {
      const int count = g->UnicodeCount();
      if (count == 0) return "xxxx";
      std::string out;
      for (int i = 0; i < count; ++i) {
        // At least four digits, with a blank between values: 0x41 and 0x3B1 give "0041 03B1".
        std::snprintf(text, sizeof text, "%.4X", unsigned(g->GetUnicode(i)));
        if (i > 0) out += ' ';
        out += text;
      }
      return out;
    }
    case 2:
      std::snprintf(text, sizeof text, "%d", int(g->Width(0)));
      return text;
    case 3:
      std::snprintf(text, sizeof text, "%d", int(LeftSidebearing(*g)));
      return text;
    case 4:
      std::snprintf(text, sizeof text, "%d", int(RightSidebearing(*g)));
      return text;
    case 5:
      return TypeWord(TypeOf(*g));
    default:
      return "";
  }
}

// Three-way order of two item values, which may carry the key bit: GlyphOfItem takes the glyph out
// first. Rows whose glyph is missing go to the end in each column, and without a font all rows are
// equal, so a sort has nothing to order by.
int GlyphListCompare(const FONT* font, int column, int32_t itemA, int32_t itemB) {
  using namespace glyph_list_detail;
  if (font == nullptr) return 0;
  const GLYPH* a = GlyphOf(font, GlyphOfItem(itemA));
  const GLYPH* b = GlyphOf(font, GlyphOfItem(itemB));
  if (a == nullptr) return b == nullptr ? 0 : 1;
  if (b == nullptr) return -1;
  switch (column) {
    case 0: {
      // Byte-wise, case-sensitive; a glyph without a name as an empty one.
      const char* na = a->Name();
      const char* nb = b->Name();
      return Sign(std::strcmp(na ? na : "", nb ? nb : ""));
    }
    case 1:
      // Only the first Unicode value counts, even if the column shows several.
      return CompareWithMissingLast(a->UnicodeCount() > 0, b->UnicodeCount() > 0, a->GetUnicode(0),
                                    b->GetUnicode(0));
    case 2:
      // Subtracted in 64 bits, so that two values far apart cannot overflow and turn the sign
      // round.
      return Sign(int64_t(a->Width(0)) - b->Width(0));
    case 3:
      return Sign(int64_t(LeftSidebearing(*a)) - LeftSidebearing(*b));
    case 4:
      return Sign(int64_t(RightSidebearing(*a)) - RightSidebearing(*b));
    case 5:
      return CompareWithMissingLast(TypeOf(*a) != OTGLYPHINFO::kNone,
                                    TypeOf(*b) != OTGLYPHINFO::kNone, TypeOf(*a), TypeOf(*b));
    default:
      return 0;
  }
}

// ---------------------------------------------------------------------------
// The list

CCollectListCtrl::CCollectListCtrl() = default;

CCollectListCtrl::~CCollectListCtrl() = default;

// May be called again: the image lists are made once, and columns already present end the call
// before they would be added a second time. The control is given plain pointers to the image
// lists; the members go on owning them.
void CCollectListCtrl::InitColumns() {
  using namespace glyph_list_detail;
  if (!smallImages_) smallImages_ = ui::ImageList::Create(kSmallImage, kSmallImage, false);
  if (!largeImages_) largeImages_ = ui::ImageList::Create(kLargeImage, kLargeImage, false);
  SetImageList(smallImages_.get(), ui::lvsil::kSmall);
  SetImageList(largeImages_.get(), ui::lvsil::kNormal);
  if (GetHeader() != nullptr && GetHeader()->GetItemCount() > 0) return;
  for (int c = 0; c < kColumnCount; ++c)
    InsertColumn(c, kColumns[c].header, ui::lvcfmt::kLeft, kColumns[c].width, c);
}

// Null when the font has no such glyph. The icon is scaled by the font's units per em, and the
// font's glyph array goes along with the glyph itself.
std::unique_ptr<gfx::Bitmap> CCollectListCtrl::RenderThumbnail(const FONT* font, int32_t glyph,
                                                               bool key, int size) {
  using namespace glyph_list_detail;
  const GLYPH* g = GlyphOf(font, glyph);
  if (g == nullptr) return nullptr;
  GLYPHRENDERER renderer;
  renderer.glyph = const_cast<GLYPH*>(g);  // the renderer only reads it
  renderer.masters = g->Masters();
  return renderer.MakeGlyphIcon(&font->glyphs, font->info.upm, key, size);
}

// Renders the glyph in both sizes and returns the image slot that holds them, or -1 if either size
// could not be made. Both are rendered before a list is touched, so a failure leaves the old
// pictures in place. A slot present in both lists is overwritten; any other value, -1 included,
// appends.
int CCollectListCtrl::StoreThumbnails(const FONT* font, int32_t glyph, bool key, int slot) {
  std::unique_ptr<gfx::Bitmap> small = RenderThumbnail(font, glyph, key, kSmallImage);
  std::unique_ptr<gfx::Bitmap> large = RenderThumbnail(font, glyph, key, kLargeImage);
  if (!small || !large || !smallImages_ || !largeImages_) return -1;
  if (slot >= 0 && slot < smallImages_->Count() && slot < largeImages_->Count()) {
    smallImages_->Replace(slot, *small);
    largeImages_->Replace(slot, *large);
    return slot;
  }
  // Appended to both, so that a row's slot is the same in either list
  // whatever earlier rows failed to render.
  while (largeImages_->Count() < smallImages_->Count())
    largeImages_->Add(*large);
  // At most one of the two loops runs. With 5 small and 3 large images, the large list gets two
  // fillers, and both lists then take the new picture at slot 5.
  while (smallImages_->Count() < largeImages_->Count())
    smallImages_->Add(*small);
  const int at = smallImages_->Add(*small);
  largeImages_->Add(*large);
  return at;
}

// Appends a row for the glyph; a glyph the font does not have adds nothing. `key` is passed to the
// renderer and also kept in the item value, so that RefreshRow can later draw the same kind of
// thumbnail.
void CCollectListCtrl::AddGlyph(FONT* font, int32_t glyph, bool key) {
  using namespace glyph_list_detail;
  if (GlyphOf(font, glyph) == nullptr) return;
  const int slot = StoreThumbnails(font, glyph, key, nextImageSlot);
  // Counted up even when rendering failed, so the counter can run ahead of the image lists. That
  // does no harm to the rows: StoreThumbnails then appends and returns the real slot, and the row
  // stores that one. A counter below the image count makes it reuse the picture at that slot.
  ++nextImageSlot;
  ui::ListViewItem item;
  // Without a picture the image flag stays off, so the -1 in item.image is not taken as a slot.
  item.mask = ui::lvif::kText | ui::lvif::kParam | (slot >= 0 ? ui::lvif::kImage : 0u);
  item.item = GetItemCount();
  item.text = GlyphListColumnText(font, glyph, 0);
  item.image = slot;
  // The row's identity: the low 16 bits of the glyph index together with the key flag. Selection,
  // sorting and refreshing all read the glyph from here, not from the row number, which changes
  // with a sort.
  item.lParam = (glyph & kGlyphMask) | (key ? kGlyphListKeyBit : 0);
  const int row = InsertItem(item);
  if (row < 0) return;
  for (int c = 1; c < kColumnCount; ++c)
    SetItemText(row, c, GlyphListColumnText(font, glyph, c));
}

// Rewrites the width and the two sidebearings, the columns that follow the outline. Name, Unicode
// values and type keep the text they got when the row was added.
void CCollectListCtrl::SetMetricsTexts(const FONT* font, int row, int32_t glyph) {
  for (int c = 2; c <= 4; ++c)
    SetItemText(row, c, GlyphListColumnText(font, glyph, c));
}

// Brings one row up to date from its item value: the metrics texts first, then the thumbnails. A
// row that cannot be read is left alone.
void CCollectListCtrl::RefreshRow(const FONT* font, int row) {
  using namespace glyph_list_detail;
  ui::ListViewItem item;
  item.mask = ui::lvif::kParam | ui::lvif::kImage;
  item.item = row;
  if (!GetItem(&item)) return;
  const int32_t glyph = GlyphOfItem(item.lParam);
  SetMetricsTexts(font, row, glyph);
  // The row keeps its slot: a sort moved the rows, not the images.
  const int slot = StoreThumbnails(font, glyph, IsKeyItem(item.lParam), item.image);
  // A different slot comes back when the row's own was not in both image lists and the picture was
  // appended; the row must then be pointed at it. On -1 the row keeps the image it had.
  if (slot >= 0 && slot != item.image) {
    ui::ListViewItem image;
    image.mask = ui::lvif::kImage;
    image.item = row;
    image.image = slot;
    SetItem(image);
  }
}

// Refreshes the row of one glyph, or all rows when the glyph is negative. A hidden list renders
// nothing: it only sets *dirty, if given, so that the caller knows a refresh is still due.
void CCollectListCtrl::UpdateGlyph(FONT* font, int32_t glyph, bool* dirty) {
  using namespace glyph_list_detail;
  if (glyph < 0) {
    if (!IsVisible()) {
      if (dirty) *dirty = true;
      return;
    }
    const int rows = GetItemCount();
    for (int row = 0; row < rows; ++row)
      RefreshRow(font, row);
    Invalidate();
    return;
  }
  const int rows = GetItemCount();
  int row = 0;
  // The search comes before the visibility test, so a hidden list that does not hold the glyph is
  // not marked dirty. It stops at the first row with the glyph; a second row of the same glyph
  // would not be refreshed.
  while (row < rows && GlyphOfItem(GetItemData(row)) != glyph)
    ++row;
  if (row == rows) return;
  if (!IsVisible()) {
    if (dirty) *dirty = true;
    return;
  }
  RefreshRow(font, row);
  ui::Rect bounds;
  if (GetItemRect(row, &bounds, ui::lvir::kBounds))
    Invalidate(&bounds);
  else
    Invalidate();
}

int CCollectListCtrl::SelectedCount() {
  return GetSelectedCount();
}

// The n-th selected glyph in row order, counted from 0: with rows 2, 5 and 9 selected, n = 1 gives
// the glyph of row 5. It is -1 for a negative n or when fewer rows are selected. Each call walks
// from the top again; SelectedGlyphs collects them all in one walk.
int32_t CCollectListCtrl::SelectedGlyph(int n) {
  if (n < 0) return -1;
  int row = GetNextItem(-1, ui::lvni::kSelected);
  for (int i = 0; i < n && row >= 0; ++i)
    row = GetNextItem(row, ui::lvni::kSelected);
  return row < 0 ? -1 : glyph_list_detail::GlyphOfItem(GetItemData(row));
}

std::vector<int32_t> CCollectListCtrl::SelectedGlyphs() {
  std::vector<int32_t> glyphs;
  for (int row = GetNextItem(-1, ui::lvni::kSelected); row >= 0;
       row = GetNextItem(row, ui::lvni::kSelected))
    glyphs.push_back(glyph_list_detail::GlyphOfItem(GetItemData(row)));
  return glyphs;
}

// The font pointer is kept after the sort and is not owned here.
void CCollectListCtrl::Sort(int column, const FONT* font) {
  sortColumn_ = column;
  sortFont_ = font;
  SortItems(glyph_list_detail::CompareItems, reinterpret_cast<ui::LPARAM>(this));
}

// ---------------------------------------------------------------------------
// The drag source

int CCollectListCtrl::GetDragKind(int32_t, int32_t) {
  return drag_kind::kListGlyphs;
}

void CCollectListCtrl::ShowSourceFeedback(int32_t, int32_t) {
  // Remembers the first selected glyph for GetDropData; -1 when the list is empty or nothing is
  // selected.
  dragGlyph_ = GetItemCount() > 0 ? SelectedGlyph(0) : -1;
}

// Nothing was drawn, so there is nothing to undo; dragGlyph_ stays set and GetDropData can still
// answer.
void CCollectListCtrl::HideSourceFeedback(int32_t, int32_t) {}

ui::LPARAM CCollectListCtrl::GetDropData() {
  return dragGlyph_;
}

// ---------------------------------------------------------------------------
// Messages

void CCollectListCtrl::OnDrop(ui::WPARAM kind) {
  using namespace glyph_list_detail;
  // Taken and cleared before anything else, so that one WMX_DROPSOURCE serves one drop, even when
  // the drop is turned down on the next line.
  ui::Window* source = dropSource_;
  dropSource_ = nullptr;
  if (kind != ui::WPARAM(drag_kind::kFontGlyphs) || source == nullptr) return;
  ui::Window* parent = GetParent();
  auto request = [parent](int code, int32_t glyph) {
    // Checked at each request, because the parent's handling of the one before may have closed it.
    if (parent != nullptr && ui::IsWindow(parent))
      parent->Send(WMX_REQUEST, ui::WPARAM(code), ui::LPARAM(glyph));
  };
  FONT* font = nullptr;
  int32_t first = -1;
  int32_t last = -1;
  if (ui::IsWindow(source)) {
    // The source names its font by registry index, which the main window turns into the font
    // itself; a negative index means no font. The source is tested again before each later
    // question, since a send runs another window's code and may end with that window gone.
    const ui::LRESULT index = source->Send(WMX_GETFONT, 0, 0);
    if (index >= 0)
      font =
          reinterpret_cast<FONT*>(ui::SendToMainWindow(WMX_GETFONTBYINDEX, ui::WPARAM(index), 0));
    if (ui::IsWindow(source)) first = int32_t(source->Send(WMX_DRAGSOURCEINFO, kSourceFirst, 0));
    if (ui::IsWindow(source)) last = int32_t(source->Send(WMX_DRAGSOURCEINFO, kSourceLast, 0));
  }
  // Sent even when no font or selection was found, so that the parent gets kDropBegins and
  // kDropEnds as a pair around whatever is added.
  request(glyph_list_request::kDropBegins, 0);
  if (font != nullptr && first >= 0) {
    // The answers come from another window: held to what a chart holds.
    last = std::min(last, CCellChart::kMaxCells - 1);
    for (int32_t cell = first; cell <= last; ++cell) {
      // A break, not a return: kDropEnds must still follow.
      if (!ui::IsWindow(source)) break;
      // First and last only bound the selection, which may have gaps: with cells 65 and 70
      // selected, 66 to 69 are asked about and passed over.
      if (source->Send(WMX_DRAGSOURCEINFO, kSourceSelected, ui::LPARAM(cell)) == 0) continue;
      const int32_t glyph = font->GlyphIndexAtCode(cell);
      if (glyph >= 0) request(glyph_list_request::kAddGlyph, glyph);
    }
  }
  request(glyph_list_request::kDropEnds, 0);
}

// Drag input is offered to RouteDragInput first, and what it takes goes no further. Messages not
// answered in the switch end in the base class.
ui::LRESULT CCollectListCtrl::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  using namespace glyph_list_detail;
  if (RouteDragInput(message, wParam, lParam)) return 0;
  switch (message) {
    case ui::msg::kGetDlgCode:
      // Otherwise the dialog would keep keys such as Enter, Tab and Esc for its own navigation.
      return ui::dlgc::kWantAllKeys;
    case ui::msg::kKeyDown:
      if (wParam == ui::vk::kBack || wParam == ui::vk::kDelete) {
        // Sent with no row selected too: the panel finds nothing to remove.
        if (ui::Window* parent = GetParent())
          parent->Send(WMX_REQUEST, ui::WPARAM(glyph_list_request::kRemoveSelected), 0);
        return 0;
      }
      // F2: the virtual key codes of the function keys follow one another.
      if (wParam == ui::vk::kF1 + 1) {
        const int focused = GetNextItem(-1, ui::lvni::kFocused);
        if (focused >= 0) EditLabel(focused);
        return 0;
      }
      break;
    case WMX_GETFONT:
      // The same question OnDrop puts to its own source, answered here when this list is the
      // source.
      return dragFontIndex;
    case WMX_DRAGSOURCEINFO:
      if (wParam == kInfoCount || wParam == kInfoItemCount) return SelectedCount();
      // The item asked for is counted among the selected rows, not all rows; past the last one the
      // answer is -1, which AskDropSource keeps as "cannot name".
      if (wParam == kInfoGlyph) return SelectedGlyph(int(lParam));
      return 0;
    case WMX_DRAGQUERY:
      // Rows dragged from another glyph list are refused, as OnDrop takes font chart cells only.
      return wParam == ui::WPARAM(drag_kind::kFontGlyphs) ? kDragAccepted : 0;
    case WMX_DRAGENTER:
    case WMX_DRAGLEAVE:
    case WMX_DRAGOVER:
    case WMX_DRAGHOVER:
      return 0;
    case WMX_DROPSOURCE:
      // Must arrive before WMX_DROP, or the drop is ignored. The pointer may be stale by then,
      // which is why OnDrop tests it with IsWindow before use.
      dropSource_ = reinterpret_cast<ui::Window*>(lParam);
      return 0;
    case WMX_DROP:
      OnDrop(wParam);
      return 0;
    default:
      break;
  }
  return CDragListCtrl::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// The glyph list panels' toolbar and view styles.

namespace glyph_list_view {

// Creates the panel's toolbar, turns its view button into a drop-down and returns the rectangle
// the bar ends up with, in the panel's coordinates. If the button places cannot be read, the bar
// keeps its small starting place.
ui::Rect CreateToolbar(CPanelDlg& panel, int32_t resource) {
  constexpr ui::Rect kPlace{4, 2, 14, 14};
  CMyToolBarCtrl& toolbar = panel.toolbar;
  toolbar.Create(ui::ws::kChild | ui::ws::kVisible | ui::tbstyle::kFlat | ui::tbstyle::kToolTips |
                     ui::ccs::kNoDivider | ui::ccs::kNoResize,
                 kPlace, &panel, kToolbarControlId);
  toolbar.LoadToolBar(resource);
  ui::ToolBarButtonInfo dropDown;
  dropDown.mask = ui::tbif::kStyle;
  dropDown.style = ui::btns::kDropDown;
  toolbar.SetButtonInfo(int(kViewModeButton), dropDown);
  toolbar.SetExtendedStyle(ui::tbstyle_ex::kDrawDropDownArrows);
  // The toolbar keeps the size it is given: it is made as large as its
  // buttons.
  const int count = toolbar.GetButtonCount();
  ui::Rect last;
  if (count <= 0 || !toolbar.GetItemRect(count - 1, &last)) return kPlace;
  const ui::Size button = toolbar.GetButtonSize();
  // The last button's edges are measured from the bar's own corner, so the bar's position is
  // added: right edge 90 and bottom 24 with a button height of 22 give a bar from 4,2 to 94,26.
  const ui::Rect bar{kPlace.left, kPlace.top, kPlace.left + last.right,
                     kPlace.top + std::max(button.cy, last.bottom)};
  toolbar.MoveWindow(bar);
  return bar;
}

// The handlers hold the panel and the list by reference, so both must outlive the registration.
void RegisterCommands(CPanelDlg& panel, CCollectListCtrl& list) {
  panel.OnCommand(kViewModeButton, [&panel] { ShowMenu(panel); });
  panel.OnUpdateUI(kViewModeButton, [](ui::CommandUI& ui) { ui.Enable(true); });
  const std::pair<uint32_t, uint32_t> views[] = {
      {kLargeIcons, ui::lvs::kIcon}, {kList, ui::lvs::kList}, {kDetails, ui::lvs::kReport}};
  for (const auto& [command, style] : views) {
    // A plain copy for the lambdas to capture by value: a structured binding cannot be captured
    // before C++20, and the table is gone when the handlers run.
    const uint32_t viewStyle = style;
    panel.OnCommand(command, [&list, viewStyle] {
      if (ui::IsWindow(&list)) list.ModifyStyle(ui::lvs::kTypeMask, viewStyle);
    });
    panel.OnUpdateUI(command, [&list, viewStyle](ui::CommandUI& ui) {
      ui.Enable(true);
      // The check mark is read from the list's present style, so no separate state has to be kept
      // in step. The whole type field is compared because the icon style is zero in Win32 and has
      // no bit to test.
      ui.SetCheck(ui::IsWindow(&list) && (list.style() & ui::lvs::kTypeMask) == viewStyle ? 1 : 0);
    });
  }
}

// Opens the view menu at the lower left corner of its button. The button's rectangle is in toolbar
// coordinates, while the menu wants screen ones.
void ShowMenu(CPanelDlg& panel) {
  CMyToolBarCtrl& toolbar = panel.toolbar;
  const int index = toolbar.CommandToIndex(int(kViewModeButton));
  ui::Rect item;
  if (index < 0 || !toolbar.GetItemRect(index, &item)) return;
  const ui::Point at = toolbar.ClientToScreen(ui::Point{item.left, item.bottom});
  ShowAppContextMenu(kMenu, 0, at.x, at.y, -1, &panel);
}

// Answers the arrow beside the view button; a click on the button itself comes through the command
// in RegisterCommands, and both open the same menu. False leaves the notice to the caller.
bool OnToolbarNotify(CPanelDlg& panel, ui::LPARAM notice) {
  const auto* header = reinterpret_cast<const ui::NotifyHeader*>(notice);
  if (header == nullptr || header->idFrom != uintptr_t(kToolbarControlId) ||
      header->code != ui::tbn::kDropDown)
    return false;
  // Only after the header has shown a drop-down notice of this toolbar may the pointer be read as
  // the larger toolbar structure.
  const auto* drop = reinterpret_cast<const ui::ToolBarNotify*>(notice);
  if (uint32_t(drop->item) != kViewModeButton) return false;
  ShowMenu(panel);
  return true;
}

}  // namespace glyph_list_view
