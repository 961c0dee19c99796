// The collection panel: the font's collection in a glyph list, with the
// toolbar's Reset, view mode, Select, Mark and Remove, drops of font chart
// cells, renaming in place, and a double click that opens the glyph.
//
//   WMX_REQUEST   kAddGlyph: the dropped glyph joins the collection;
//                 kRemoveSelected: the selected rows leave it
//   WM_NOTIFY     from the list: column click, double click, begin drag,
//                 end of label editing; from the toolbar: the view mode's
//                 drop-down arrow
#include "editors/collection_panel.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "appkit/context_menu.h"
#include "appkit/rename_glyph_dialogs.h"
#include "appkit/wmx_messages.h"
#include "editors/font_commands.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/application.h"
#include "platform/controls_listview.h"
#include "platform/dialog.h"

namespace collection_panel_detail {

// Gaps around the list, in pixels.
constexpr int32_t kSideGap = 2;
constexpr int32_t kBottomGap = 3;
constexpr int32_t kBelowToolbar = 2;

// The template carries no controls of its own. OnInitDialog makes the toolbar and the list once
// the window exists.
ui::DialogTemplate CollectionTemplate() {
  ui::DialogTemplate t;
  t.style = ui::ws::kChild | ui::ds::kSetFont;
  t.units = {0, 0, 160, 150};
  return t;
}

// Both statics are set up on the first call and kept for the life of the program, so constructing
// a second panel registers nothing again. The template is static because its address is what gets
// registered; a local one would be gone when the function returns.
void RegisterCollectionTemplate() {
  static const ui::DialogTemplate panel = CollectionTemplate();
  static const bool done = [] {
    ui::RegisterDialogTemplate(res::kProgramModule, CCollectDlg::kTemplateId, &panel);
    return true;
  }();
  (void)done;
}

// GetKeyState sets the top bit of its result while the key is down, which makes the value
// negative.
bool CtrlHeld() {
  return ui::GetKeyState(ui::vk::kControl) < 0;
}

// The rename question of the program: CRenameQuestion at the label.
bool AskWithRenameQuestion(ui::Window* parent, const ui::Rect& label, const std::string& oldName,
                           std::string* newName) {
  // newName works both ways: it comes in with the text to propose and is overwritten only after
  // OK, so a refusal leaves the caller's string as it was.
  CRenameQuestion question(parent);
  question.x = label.left;
  question.y = label.top;
  question.oldName = oldName;
  question.newName = *newName;
  if (question.DoModal() != ui::dlgid::kOk) return false;
  *newName = question.newName;
  return true;
}

}  // namespace collection_panel_detail

// The linear search is what keeps each glyph in the collection once. The index is not checked
// against the font here; AddGlyph does that before calling.
bool CollectionAdd(FONT& font, int32_t glyph) {
  for (int32_t g : font.collection)
    if (g == glyph) return false;
  font.collection.Append(&glyph, 1);
  return true;
}

bool CollectionRemove(FONT& font, int32_t glyph) {
  for (int32_t i = 0; i < font.collection.count; ++i) {
    if (font.collection[i] != glyph) continue;
    font.collection.RemoveAt(i, 1, false);
    // With entries 5 and 9, removing 5 leaves a count of 1 and stops there; removing 9 as well
    // brings the count to 0 and RemoveAll runs.
    if (font.collection.count == 0) font.collection.RemoveAll();
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// The panel

CCollectDlg::CCollectDlg(ui::Window* parent) : CPanelDlg(kTemplateId, parent) {
  collection_panel_detail::RegisterCollectionTemplate();
  RegisterHandlers();
  // The question is a replaceable member, so RenameGlyph can run with another one in place of the
  // modal dialog. The default captures this panel to serve as the dialog's parent.
  askRename = [this](const ui::Rect& label, const std::string& oldName, std::string* newName) {
    return collection_panel_detail::AskWithRenameQuestion(this, label, oldName, newName);
  };
}

CCollectDlg::~CCollectDlg() = default;

bool CCollectDlg::Create(ui::Window* parent) {
  return CPanelDlg::Create(parent);
}

void CCollectDlg::RegisterHandlers() {
  // Select, Mark and Remove share this test: they act on selected rows and on the font behind
  // them, so both must be there.
  auto withSelection = [this](ui::CommandUI& ui) {
    ui.Enable(font_ != nullptr && HasSelectedRows());
  };
  OnCommand(kResetCollection, [this] { ResetCollection(); });
  // Reset depends on rows alone, selected or not.
  OnUpdateUI(kResetCollection, [this](ui::CommandUI& ui) {
    ui.Enable(ui::IsWindow(&list) && list.GetItemCount() > 0);
  });
  OnCommand(kSelectGlyphs, [this] { SelectGlyphs(); });
  OnUpdateUI(kSelectGlyphs, withSelection);
  OnCommand(kMarkGlyphs, [this] { MarkGlyphs(); });
  OnUpdateUI(kMarkGlyphs, withSelection);
  OnCommand(kRemoveGlyph, [this] { RemoveGlyphs(); });
  OnUpdateUI(kRemoveGlyph, withSelection);
  // The list object is handed over before its window is made; that happens only in OnInitDialog.
  glyph_list_view::RegisterCommands(*this, list);
}

bool CCollectDlg::OnInitDialog() {
  using namespace collection_panel_detail;
  CPanelDlg::OnInitDialog();
  // The toolbar comes first because its bottom edge decides where the list starts: a toolbar
  // ending at 28 puts the list at 30.
  const int32_t top = glyph_list_view::CreateToolbar(*this, kToolbarId).bottom + kBelowToolbar;
  const ui::Rect client = GetClientRect();
  list.Create(ui::control_class::kListView, "",
              ui::ws::kChild | ui::ws::kVisible | ui::ws::kBorder | ui::ws::kTabStop |
                  ui::lvs::kReport | ui::lvs::kShowSelAlways | ui::lvs::kAutoArrange |
                  ui::lvs::kEditLabels,
              0,
              ui::Rect{kSideGap, top, std::max(kSideGap, client.right - kSideGap),
                       std::max(top, client.bottom - kBottomGap)},
              this, kListId);
  list.InitColumns();
  Layout();
  // A font handed over before the window existed.
  if (dirty_ && IsVisible()) Refill();
  return true;
}

void CCollectDlg::Layout() {
  using namespace collection_panel_detail;
  // A size message can arrive before OnInitDialog has made the list, and then there is nothing to
  // place.
  if (!initialised || !ui::IsWindow(&list)) return;
  const ui::Rect client = GetClientRect();
  // The list's present top is read back and kept, so resizing needs no toolbar height. A client
  // area 1 pixel wide gives a right edge of max(2, -1) = 2, equal to the left one: the width falls
  // to zero and never below.
  const ui::Rect now = ScreenToClient(list.GetWindowRect());
  list.MoveWindow(ui::Rect{kSideGap, now.top, std::max(kSideGap, client.right - kSideGap),
                           std::max(now.top, client.bottom - kBottomGap)});
}

// A mainFrame that was set but whose window is gone yields 0; the message does not fall back to
// the program's main window.
ui::LRESULT CCollectDlg::ToMain(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (mainFrame != nullptr)
    return ui::IsWindow(mainFrame) ? mainFrame->Send(message, wParam, lParam) : 0;
  return ui::SendToMainWindow(message, wParam, lParam);
}

bool CCollectDlg::HasSelectedRows() {
  return ui::IsWindow(&list) && list.SelectedCount() > 0;
}

void CCollectDlg::Refill() {
  dirty_ = false;
  if (!ui::IsWindow(&list)) return;
  list.DeleteAllItems();
  list.nextImageSlot = 0;
  if (font_ == nullptr) return;
  // The list adds rows: copied first.
  const std::vector<int32_t> glyphs(font_->collection.begin(), font_->collection.end());
  for (int32_t glyph : glyphs)
    list.AddGlyph(font_, glyph, false);
}

// The font is stored before the visibility test, so a later refill works on the new one. The
// docking bar passes the panel's own font with force set, which is what gets a stale pane past the
// first check.
void CCollectDlg::SetFont(FONT* font, bool force) {
  if (font == font_ && !force) return;
  font_ = font;
  // Hidden (the pane, or the bar it lives in), it only notes that it is out
  // of date; whoever shows it again refills it.
  if (!ui::IsWindow(this) || !IsVisible()) {
    dirty_ = true;
    return;
  }
  Refill();
}

// Unlike SetFont this does not ask whether the panel is visible; the list receives the address of
// the dirty flag along with the glyph.
void CCollectDlg::OnGlyphChanged(FONT* font, int32_t glyph) {
  if (font == nullptr || font != font_ || !ui::IsWindow(&list)) return;
  list.UpdateGlyph(font, glyph, &dirty_);
}

void CCollectDlg::AddGlyph(int32_t glyph) {
  if (font_ == nullptr || glyph < 0 || glyph >= font_->GlyphCount() ||
      font_->GetGlyph(glyph) == nullptr)
    return;
  // A glyph already collected stops here, before a second row could be made for it. The collection
  // changes first, so it grows even when there is no list window.
  if (!CollectionAdd(*font_, glyph)) return;
  if (ui::IsWindow(&list)) list.AddGlyph(font_, glyph, false);
}

void CCollectDlg::RemoveGlyphs() {
  if (font_ == nullptr || !ui::IsWindow(&list)) return;
  int row = 0;
  // The row number advances only past unselected rows, because deleting a row moves the next one
  // into its place. With rows 0 and 1 of three selected, row 0 is deleted twice, then the last row
  // is skipped and the loop ends at 1.
  while (row < list.GetItemCount()) {
    if ((list.GetItemState(row, ui::lvis::kSelected) & ui::lvis::kSelected) == 0) {
      ++row;
      continue;
    }
    // The glyph is read from the row before the row goes. Removal is by glyph and not by row
    // number, since sorting can put the rows in another order than the collection.
    CollectionRemove(*font_, GlyphListItemGlyph(list.GetItemData(row)));
    list.DeleteItem(row);
  }
}

void CCollectDlg::ResetCollection() {
  if (ui::IsWindow(&list)) {
    list.DeleteAllItems();
    list.nextImageSlot = 0;
  }
  if (font_ != nullptr) font_->collection.count = 0;
}

void CCollectDlg::SelectGlyphs() {
  if (font_ == nullptr || !ui::IsWindow(&list)) return;
  // The clearing message has to go before the glyphs; sent after them it would undo the selection
  // just made.
  if (collection_panel_detail::CtrlHeld()) ToMain(WMX_UICOMMAND, kSelectGlyphCode, kClearSelection);
  for (int32_t glyph : list.SelectedGlyphs())
    ToMain(WMX_UICOMMAND, kSelectGlyphCode, glyph);
}

void CCollectDlg::MarkGlyphs() {
  if (font_ == nullptr || !ui::IsWindow(&list)) return;
  ApplyMarkToGlyphs(*font_, list.SelectedGlyphs(), kMark, collection_panel_detail::CtrlHeld());
  // One notice with -1, meaning every glyph, covers the whole batch instead of one for each marked
  // glyph.
  ToMain(WMX_FONTGLYPHCHANGED, ui::WPARAM(-1), reinterpret_cast<ui::LPARAM>(font_));
}

// The row, the font and the glyph are checked before the question and again after it, and nothing
// is changed until both checks and the user's answer have passed.
bool CCollectDlg::RenameGlyph(int row, const char* newName) {
  if (font_ == nullptr || row < 0 || newName == nullptr || !ui::IsWindow(&list) ||
      row >= list.GetItemCount())
    return false;
  const int32_t glyph = GlyphListItemGlyph(list.GetItemData(row));
  GLYPH* g = glyph < font_->GlyphCount() ? font_->GetGlyph(glyph) : nullptr;
  if (g == nullptr) return false;
  ui::Rect label;
  // Without a label rectangle the question opens at the list's top left corner.
  if (!list.GetItemRect(row, &label, ui::lvir::kLabel)) label = ui::Rect{};
  // Only the corner is converted and the size is added back: a label at 20,40 sized 100 by 16, in
  // a list whose client origin is at 300,200 on the screen, becomes 320,240 to 420,256.
  const ui::Point at = list.ClientToScreen(ui::Point{label.left, label.top});
  label = ui::Rect{at.x, at.y, at.x + label.Width(), at.y + label.Height()};
  const std::string oldName = g->Name() ? g->Name() : "";
  std::string name = newName;
  if (!askRename || !askRename(label, oldName, &name)) return false;
  // A glyph is never left without a name.
  if (name.empty()) return false;
  // The question may have outlived the font's glyph or the list's row.
  if (!ui::IsWindow(&list) || row >= list.GetItemCount() || glyph >= font_->GlyphCount() ||
      font_->GetGlyph(glyph) != g)
    return false;
  list.SetItemText(row, 0, name);
  // The font sets name and codes in one call, so the glyph's present codes are gathered and passed
  // back to keep them through the rename.
  std::vector<uint16_t> unicodes;
  for (int i = 0; i < g->UnicodeCount(); ++i)
    unicodes.push_back(g->GetUnicode(i));
  font_->SetGlyphNameAndUnicodes(glyph, name.c_str(), int(unicodes.size()), unicodes.data(), 0);
  font_->RebuildCodeMap();
  // A glyph that had the name was given another one: every row shows the
  // name its glyph has now.
  for (int r = 0; r < list.GetItemCount(); ++r)
    list.SetItemText(r, 0, GlyphListColumnText(font_, GlyphListItemGlyph(list.GetItemData(r)), 0));
  // The inner call runs first and fetches the current font's index, which the update message then
  // carries.
  ToMain(WMX_UPDATEFONT, ui::WPARAM(ToMain(WMX_GETCURRENTFONTINDEX, 0, 0)), 0);
  return true;
}

uint32_t CCollectDlg::ViewStyle() {
  return ui::IsWindow(&list) ? (list.style() & ui::lvs::kTypeMask) : ui::lvs::kReport;
}


void CCollectDlg::OnListNotify(const ui::NotifyHeader* header) {
  switch (header->code) {
    case ui::lvn::kColumnClick: {
      const auto* notice = reinterpret_cast<const ui::ListViewNotify*>(header);
      list.Sort(notice->subItem, font_);
      break;
    }
    case ui::nm::kDblClk: {
      const auto* notice = reinterpret_cast<const ui::ListViewNotify*>(header);
      // A double click on the empty part of the list reports item -1, which has no glyph to open.
      if (notice->item < 0 || notice->item >= list.GetItemCount()) break;
      const int32_t glyph = GlyphListItemGlyph(list.GetItemData(notice->item));
      ToMain(WMX_EDITGLYPH, ui::WPARAM(glyph), ToMain(WMX_GETCURRENTFONTINDEX, 0, 0));
      break;
    }
    case ui::lvn::kBeginDrag: {
      const auto* notice = reinterpret_cast<const ui::ListViewNotify*>(header);
      // The font's index is stored before StartDrag, so it is in place for the whole drag.
      list.dragFontIndex = int(ToMain(WMX_GETCURRENTFONTINDEX, 0, 0));
      list.StartDrag(notice->point.x, notice->point.y);
      break;
    }
    default:
      break;
  }
}

ui::LRESULT CCollectDlg::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  using namespace collection_panel_detail;
  switch (message) {
    // Every request ends here with 0, including codes the panel does not act on.
    case WMX_REQUEST:
      if (wParam == ui::WPARAM(glyph_list_request::kAddGlyph))
        AddGlyph(int32_t(lParam));
      else if (wParam == ui::WPARAM(glyph_list_request::kRemoveSelected))
        RemoveGlyphs();
      return 0;
    case ui::msg::kSize: {
      // The base handles the new size first, then the list is fitted to it.
      const ui::LRESULT result = CPanelDlg::WindowProc(message, wParam, lParam);
      Layout();
      return result;
    }
    case ui::msg::kNotify: {
      const auto* header = reinterpret_cast<const ui::NotifyHeader*>(lParam);
      if (header == nullptr) break;
      if (header->idFrom == uintptr_t(kListId)) {
        // The end of a label edit is taken out before OnListNotify because its notice has another
        // structure. A cancelled edit has no text and reaches RenameGlyph as null, which changes
        // nothing.
        if (header->code == ui::lvn::kEndLabelEdit) {
          const auto* info = reinterpret_cast<const ui::ListViewDispInfo*>(lParam);
          RenameGlyph(info->item.item, info->HasText() ? info->item.text.c_str() : nullptr);
          // The row's text changes only through the question's Yes.
          return 0;
        }
        OnListNotify(header);
        return 0;
      }
      // This return value tells the toolbar that the drop-down arrow has been dealt with.
      if (glyph_list_view::OnToolbarNotify(*this, lParam)) return ui::tbddret::kDefault;
      break;
    }
    default:
      break;
  }
  return CPanelDlg::WindowProc(message, wParam, lParam);
}
