// The Anchors page of the property panel and its list.
#include "editors/anchors_page.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "appkit/document_windows.h"
#include "appkit/scoped_flag.h"
#include "appkit/wmx_messages.h"
#include "editors/edit_wnd.h"
#include "editors/tool.h"
#include "model/font.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/otglyphinfo.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/controls_basic.h"
#include "platform/dialog.h"
#include "platform/mdi.h"
#include "resources/resources.h"

namespace anchors_page_detail {

namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;
using Page = CPropAnchors;

// The key that renames the focused anchor.
constexpr uint32_t kRenameKey = ui::vk::kF1 + 1;  // F2

// The list's font.
constexpr const char* kListFace = "Arial";
constexpr int kListPoints = 7;

//   1890       the heading
//   1891       the anchors: name (editable), position
//   1141/1164  x and its spin        1142/1165  y and its spin
ui::DialogTemplate PageTemplate() {
  ui::DialogTemplate t;
  t.style = ws::kChild | ws::kVisible | ui::ds::kControl | ui::ds::kSetFont;
  t.units = {0, 0, 110, 120};
  // Set-buddy-int makes a spin write its position into its edit, and no-thousands keeps that text
  // plain digits, which the page reads back as a number.
  const uint32_t spin =
      ws::kVisible | ui::uds::kSetBuddyInt | ui::uds::kArrowKeys | ui::uds::kNoThousands;
  t.items = {
      dlgitem::Label("Anchor", Page::kAnchorLabel, {4, 3, 100, 8}),
      dlgitem::Control(ui::control_class::kListView, "", Page::kAnchorList, {4, 13, 102, 85},
                       ws::kVisible | ws::kTabStop | ws::kBorder | ui::lvs::kReport |
                           ui::lvs::kSingleSel | ui::lvs::kShowSelAlways | ui::lvs::kEditLabels |
                           ui::lvs::kNoColumnHeader),
      dlgitem::Label("Position:", -1, {4, 105, 30, 8}),
      dlgitem::EditBox(Page::kXEdit, {34, 103, 28, 12}, ws::kTabStop | ui::es::kAutoHScroll),
      dlgitem::Control(ui::control_class::kUpDown, "", Page::kXSpin, {62, 103, 8, 12}, spin),
      dlgitem::EditBox(Page::kYEdit, {72, 103, 28, 12}, ws::kTabStop | ui::es::kAutoHScroll),
      dlgitem::Control(ui::control_class::kUpDown, "", Page::kYSpin, {100, 103, 8, 12}, spin),
  };
  return t;
}

void RegisterPageTemplate() {
  // The static's initialiser runs once, however often the page or RegisterAnchorsPage comes here.
  // The registration is given an address, so the template must outlive it; it is a static of
  // AnchorsPageTemplate.
  static const bool done = [] {
    ui::RegisterDialogTemplate(res::kProgramModule, Page::kTemplateId, &AnchorsPageTemplate());
    return true;
  }();
  (void)done;
}

// The view of a glyph window, null when it is none or has none.
CEditWnd* ViewOf(ui::MDIChildWindow* glyphWindow) {
  // A dynamic_cast of a null pointer yields null, so a null window needs no test of its own.
  auto* hooks = dynamic_cast<GLYPH_WINDOW_HOOKS*>(glyphWindow);
  return hooks != nullptr ? dynamic_cast<CEditWnd*>(hooks->GlyphView()) : nullptr;
}

int32_t AnchorCount(const GLYPH* glyph) {
  return glyph != nullptr && glyph->otData ? glyph->otData->anchors.Count() : 0;
}

}  // namespace anchors_page_detail

namespace apd = anchors_page_detail;

const ui::DialogTemplate& AnchorsPageTemplate() {
  static const ui::DialogTemplate t = apd::PageTemplate();
  return t;
}

void RegisterAnchorsPage() {
  apd::RegisterPageTemplate();
  // The table gets a factory, not a page: each call makes a new page that belongs to the caller.
  RegisterPropertyPage(kAnchorsPage, [] { return std::make_unique<CPropAnchors>(); });
}

// ---------------------------------------------------------------------------
// The list

ui::LRESULT CAnchorListCtrl::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kGetDlgCode:
      // Enter stays in the list, where it does nothing: the page's Enter
      // would apply and give the keyboard away.
      if (wParam == ui::vk::kReturn)
        return ui::ListView::WindowProc(message, wParam, lParam) | ui::dlgc::kWantAllKeys;
      break;
    case ui::msg::kKeyDown:
      if (wParam == ui::vk::kReturn) return 0;
      // The key is used up even when no row has the focus. A rename started here ends in the page,
      // which gets the list's end-of-edit notice.
      if (wParam == apd::kRenameKey) {
        const int focused = GetNextItem(-1, ui::lvni::kFocused);
        if (focused >= 0) EditLabel(focused);
        return 0;
      }
      break;
    default:
      break;
  }
  return ui::ListView::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// The page
//
// Messages
//   1891 item changed (selection)   SelectAnchor
//   1891 label edit ended           the item's text, WriteAnchor
//   1141 / 1142 changed             the selected item's position text

CPropAnchors::CPropAnchors() : CParentProperty(kTemplateId) {
  // Also done here, so that a page constructed without RegisterAnchorsPage finds its template when
  // its window is made.
  apd::RegisterPageTemplate();
  BindControl(kAnchorList, &list_);
}

CPropAnchors::~CPropAnchors() {
  // The list is a member and draws with the member font: the window goes
  // first.
  if (created()) Destroy();
}

// Dresses the list, couples each spin to its edit and leaves the position disabled until an anchor
// is selected. loading_ is still set from construction, so change notices raised by this setup
// write nothing.
bool CPropAnchors::OnInitDialog() {
  CParentProperty::OnInitDialog();
  if (ui::IsWindow(&list_)) {
    listFont_ =
        std::make_unique<gfx::Font>(apd::kListFace, ui::FontHeightOfPoints(apd::kListPoints));
    list_.SetFont(listFont_.get(), false);
    // The position column gets what the name column leaves: in a client width of 200 it is 200 -
    // 92 = 108 wide, and 90 + 108 stays 2 short of the full width. A list narrower than 92 gets a
    // column of width 0, not a negative one.
    const int32_t width = list_.GetClientRect().Width();
    list_.InsertColumn(0, "Name", ui::lvcfmt::kLeft, kNameColumnWidth);
    list_.InsertColumn(1, "Position", ui::lvcfmt::kLeft,
                       std::max<int32_t>(0, width - kPositionColumnMargin));
    const uint32_t extended = ui::lvsx::kFullRowSelect | ui::lvsx::kGridLines;
    list_.SetExtendedStyle(extended, extended);
  }
  for (const auto& [edit, spinId] : {std::pair{kXEdit, kXSpin}, std::pair{kYEdit, kYSpin}}) {
    if (ui::Window* spin = GetDlgItem(spinId)) {
      // The template sets no automatic buddy, so each spin is told its edit here. From then on an
      // arrow click changes the edit's text and reaches OnCommand just as typing does.
      spin->Send(ui::udm::kSetBuddy, reinterpret_cast<ui::WPARAM>(GetDlgItem(edit)));
      // The cast through intptr_t keeps the sign of the lower limit when it is widened to the
      // message parameter.
      spin->Send(ui::udm::kSetRange32, ui::WPARAM(intptr_t(kMinPosition)),
                 ui::LPARAM(kMaxPosition));
    }
  }
  EnablePosition(false);
  return true;
}

CEditWnd* CPropAnchors::LiveView() const {
  // The tests go from the outside in: the window must exist before the view is asked about its
  // glyph.
  if (view_ == nullptr || !ui::IsWindow(view_) || !view_->HasGlyph()) return nullptr;
  // Only the pointers are compared, so a glyph that may be gone is not read here.
  if (view_->glyph != glyph_ || !view_->GlyphStillInFont()) return nullptr;
  return view_;
}

int32_t CPropAnchors::SelectedAnchor() const {
  // The glyph is read only while the view still shows it: it may have been
  // freed since the page was loaded.
  if (glyph_ == nullptr || LiveView() == nullptr || glyph_->selectedKind != kAnchorSelection)
    return -1;
  // The index is not checked against the number of anchors; whoever reads an anchor with it must
  // do that first.
  return glyph_->selectedElement;
}

// Searches by the anchor index that Load stored as item data, so a row skipped by a failed insert
// does not shift the answer. Returns -1 as well while the list has no window.
int CPropAnchors::ItemOfAnchor(int32_t index) {
  if (!ui::IsWindow(&list_) || index < 0) return -1;
  const int n = list_.GetItemCount();
  for (int i = 0; i < n; ++i)
    if (list_.GetItemData(i) == ui::LPARAM(index)) return i;
  return -1;
}

std::string CPropAnchors::PositionText(int32_t x, int32_t y) {
  // Two 32-bit numbers take at most 11 characters each; with brackets, comma, space and terminator
  // that makes 27, so nothing is cut.
  char text[32];
  std::snprintf(text, sizeof text, "(%d, %d)", int(x), int(y));
  return text;
}

int32_t CPropAnchors::TypedCoordinate(int editId, int32_t fallback) const {
  bool ok = false;
  const int64_t v = GetDlgItemInt(editId, &ok, true);
  // The number is clamped while still 64 bits wide. WriteAnchor later narrows the result to
  // int16_t and relies on it being in range.
  return ok ? TOOL::ClampFontUnit(v) : fallback;
}

void CPropAnchors::ShowPosition(int32_t x, int32_t y) {
  // Setting an edit's text raises its change notice at once. Without the flag OnPositionTyped
  // would answer the first of the two and rewrite the list row from the new x and the old y.
  SCOPED_FLAG showing(showing_);
  x_ = x;
  y_ = y;
  SetDlgItemInt(kXEdit, x);
  SetDlgItemInt(kYEdit, y);
}

void CPropAnchors::EnablePosition(bool on) {
  for (int id : {kXEdit, kYEdit, kXSpin, kYSpin})
    if (ui::Window* w = GetDlgItem(id)) w->Enable(on);
}

void CPropAnchors::Load(ui::MDIChildWindow* glyphWindow, intptr_t, int) {
  CEditWnd* view = apd::ViewOf(glyphWindow);
  // A window without a glyph view leaves the page as it was, including loading_, which stays set
  // if nothing has been loaded yet.
  if (view == nullptr || !view->HasGlyph()) return;
  // Emptying the list, filling it and selecting a row all raise item notices. While the flag is
  // set OnListNotify ignores them and WriteAnchor refuses, so the old edit texts cannot land in
  // the newly loaded glyph.
  loading_ = true;
  glyphWindow_ = glyphWindow;
  view_ = view;
  glyph_ = view->glyph;
  // Asked only after view_ and glyph_ are set, because the answer comes through LiveView, which
  // compares the two.
  const int32_t selected = SelectedAnchor();
  if (ui::IsWindow(&list_)) {
    list_.DeleteAllItems();
    const int32_t n = apd::AnchorCount(glyph_);
    for (int32_t i = 0; i < n; ++i) {
      const OTANCHOR& a = glyph_->otData->anchors.data()[i];
      const int item = list_.InsertItem(int(i), a.name);
      if (item < 0) continue;
      list_.SetItemText(item, 1, PositionText(a.x.value, a.y.value));
      // The anchor's index travels with the row; ItemOfAnchor and OnListNotify translate through
      // it.
      list_.SetItemData(item, ui::LPARAM(i));
      if (i == selected)
        list_.SetItemState(item, ui::lvis::kSelected | ui::lvis::kFocused,
                           ui::lvis::kSelected | ui::lvis::kFocused);
    }
  }
  SelectAnchor(selected);
  loading_ = false;
}

void CPropAnchors::SelectAnchor(int32_t index) {
  EnablePosition(index >= 0);
  // The view's selection has not moved yet, so WriteAnchor still finds the previous anchor and
  // stores the edits there. After SetCurrentElement the same call would put the old texts into the
  // new anchor.
  if (index != SelectedAnchor()) WriteAnchor();
  // Looked up after the write, because the messages sent by WriteAnchor may have closed the window
  // or changed the glyph.
  CEditWnd* view = LiveView();
  if (view == nullptr || index < 0 || index >= apd::AnchorCount(glyph_)) return;
  view->SetCurrentElement(kAnchorSelection, index, 0);
  const OTANCHOR& a = glyph_->otData->anchors.data()[index];
  ShowPosition(a.x.value, a.y.value);
}

// Gathers name and position from the controls, compares them with the stored anchor, and only for
// a difference takes the undo point, stores, repaints and notifies. False covers both nothing to
// write and nothing different.
bool CPropAnchors::WriteAnchor() {
  if (loading_) return false;
  CEditWnd* view = LiveView();
  if (view == nullptr || (view->lockFlags & kAnchorLock) != 0) return false;
  const int32_t index = SelectedAnchor();
  if (index < 0 || index >= apd::AnchorCount(glyph_)) return false;
  const int item = ItemOfAnchor(index);
  // The name is read from the list row, so an anchor without a row cannot be written.
  if (item < 0) return false;

  OTANCHOR& anchor = glyph_->otData->anchors.data()[index];
  const int32_t x = TypedCoordinate(kXEdit, anchor.x.value);
  const int32_t y = TypedCoordinate(kYEdit, anchor.y.value);
  // The name as the anchor keeps it, so that a long name left as it was is
  // no change.
  OTANCHOR named;
  named.SetName(list_.GetItemText(item, 0).c_str());
  const bool changed =
      x != anchor.x.value || y != anchor.y.value || std::strcmp(named.name, anchor.name) != 0;
  if (!changed) return false;

  const int32_t g = view->glyphIndex;
  // The undo point must be taken while the glyph still holds the old values. x, y and the name are
  // already in locals, so a reload of the page during this call does not alter what gets stored.
  view->BeforeGlyphChange(g, kUndoKind);
  // The undo point's message may have closed the window or changed the
  // glyph.
  if (LiveView() != view || index >= apd::AnchorCount(glyph_)) return false;
  // Fetched again and not reused from above: the anchor array may have been replaced during the
  // call, which would leave the earlier reference dangling.
  OTANCHOR& target = glyph_->otData->anchors.data()[index];
  view->context.ResetBounds();
  // The anchor is added to the box at its old place and, after the store, at its new one. Moved
  // from (100, 200) to (150, 200), both spots lie in the repainted area and no stale mark remains.
  view->context.IncludeAnchor(glyph_, index);
  target.x.value = int16_t(x);
  target.y.value = int16_t(y);
  std::memcpy(target.name, named.name, sizeof target.name);
  view->context.IncludeAnchor(glyph_, index);
  view->InvalidateTrackedBox();
  // The list shows what was stored.
  const int shown = ItemOfAnchor(index);
  if (shown >= 0) {
    list_.SetItemText(shown, 0, target.name);
    list_.SetItemText(shown, 1, PositionText(x, y));
  }
  // Sent last, when glyph and list already agree, so a receiver that reads either sees the new
  // values.
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(g), reinterpret_cast<ui::LPARAM>(view));
  return true;
}

void CPropAnchors::Store(ui::MDIChildWindow* glyphWindow, int) {
  if (glyphWindow == nullptr || !created()) return;
  CEditWnd* view = LiveView();
  // WriteAnchor works on the loaded view whatever window was named, so a request for another
  // window has to stop here.
  if (view == nullptr || apd::ViewOf(glyphWindow) != view) return;
  if ((view->lockFlags & kAnchorLock) != 0) return;
  WriteAnchor();
}

void CPropAnchors::OnEnter() {
  WriteAnchor();
}

// Updates the list row only; the anchor itself waits for WriteAnchor. With the row at (120, 40),
// typing 85 into an emptied x edit shows (8, 40) and then (85, 40). An empty edit keeps the last
// number read, held in x_ or y_.
void CPropAnchors::OnPositionTyped() {
  if (loading_ || showing_) return;
  const int item = ItemOfAnchor(SelectedAnchor());
  if (item < 0) return;
  x_ = TypedCoordinate(kXEdit, x_);
  y_ = TypedCoordinate(kYEdit, y_);
  list_.SetItemText(item, 1, PositionText(x_, y_));
}

bool CPropAnchors::OnCommand(int commandId, int code, ui::Window* control) {
  if ((commandId == kXEdit || commandId == kYEdit) && code == ui::en::kChange) {
    OnPositionTyped();
    return true;
  }
  return CParentProperty::OnCommand(commandId, code, control);
}

void CPropAnchors::OnListNotify(const ui::NotifyHeader* header, ui::LRESULT* answer) {
  switch (header->code) {
    case ui::lvn::kItemChanged: {
      if (loading_) return;
      const auto* notice = reinterpret_cast<const ui::ListViewNotify*>(header);
      // Item-changed notices also report focus moves. Only a flip of the selected bit counts: set
      // in both states, the XOR gives 0 and the notice is dropped.
      const bool selectionChanged =
          ((notice->newState ^ notice->oldState) & ui::lvis::kSelected) != 0;
      if (!selectionChanged) return;
      // The list is asked for its selected row, since the notice may be about the row that has
      // just lost the selection.
      const int item = list_.GetNextItem(-1, ui::lvni::kSelected);
      const int32_t anchor = item >= 0 ? int32_t(list_.GetItemData(item)) : -1;
      // A deselection followed by a selection (or the other way round)
      // names the anchor already shown: it is not shown again over what was
      // typed.
      if (anchor == SelectedAnchor() && anchor >= 0) return;
      SelectAnchor(anchor);
      return;
    }
    case ui::lvn::kEndLabelEdit: {
      const auto* info = reinterpret_cast<const ui::ListViewDispInfo*>(header);
      *answer = 0;
      // A cancelled rename arrives without text and leaves the label alone.
      if (!info->HasText() || loading_) return;
      CEditWnd* view = LiveView();
      if (view == nullptr || (view->lockFlags & kAnchorLock) != 0) return;
      // The answer 0 tells the control not to take the text itself. It is set here instead because
      // WriteAnchor reads the name from the row, and the control would store it only after this
      // notice returns.
      list_.SetItemText(info->item.item, 0, info->item.text);
      WriteAnchor();
      return;
    }
    default:
      return;
  }
}

ui::LRESULT CPropAnchors::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::msg::kNotify && wParam == ui::WPARAM(kAnchorList) && lParam != 0) {
    const auto* header = reinterpret_cast<const ui::NotifyHeader*>(lParam);
    // Only these two notices are answered here; the list's others go on to the base class.
    if (header->code == ui::lvn::kItemChanged || header->code == ui::lvn::kEndLabelEdit) {
      ui::LRESULT answer = 0;
      OnListNotify(header, &answer);
      return answer;
    }
  }
  return CParentProperty::WindowProc(message, wParam, lParam);
}
