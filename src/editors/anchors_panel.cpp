/*
 * Lists the glyphs whose anchors match a chosen anchor of the panel's glyph and previews the
 * checked ones together with it. SetGlyph stores font and glyph and then runs FillAnchorBox,
 * FillGlyphList and UpdatePreview in that order, since each reads what the one before left in the
 * controls. Picking another anchor restarts this chain at the second step, and a changed check
 * mark at the third. Rows carry anchor or glyph indices as item data, so row numbers are not used
 * as indices into the font. Adding an anchor works on the glyph of the active glyph window
 * instead, and the main window hears of it by messages.
 */
#include "editors/anchors_panel.h"

#include <algorithm>
#include <limits>
#include <string>

#include "appkit/document_windows.h"
#include "appkit/wmx_messages.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/otglyphinfo.h"
#include "model/program_options.h"
#include "platform/application.h"
#include "platform/controls_bars.h"
#include "platform/controls_lists.h"
#include "platform/dialog.h"

namespace anchors_panel_detail {

namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;

// Where the toolbar starts before the layout moves it beside the box.
constexpr gfx::Rect kToolbarRect{4, 2, 14, 14};
constexpr int kPreviewId = 1896;
// New anchors: spaced along x at this step, all at one height.
constexpr int32_t kNewAnchorStep = 100;
constexpr int32_t kNewAnchorY = 200;

ui::DialogTemplate MakeTemplate() {
  ui::DialogTemplate t;
  t.style = ws::kChild | ui::ds::kSetFont | ui::ds::kControl;
  t.units = {0, 0, 220, 120};
  // The combo box sorts its rows, so a row number says nothing about the anchor's index. The empty
  // label only reserves the area in which OnInitDialog creates the preview.
  t.items = {
      dlgitem::Label("Anchor:", -1, {4, 5, 28, 8}),
      dlgitem::ComboBox(COTAnchorsDlg::kAnchorBox, {34, 3, 64, 100},
                        ui::cbs::kDropDownList | ui::cbs::kSort | ws::kVScroll | ws::kTabStop),
      dlgitem::Control(
          ui::control_class::kCheckListBox, "", COTAnchorsDlg::kGlyphList, {4, 20, 70, 96},
          ws::kVisible | ws::kTabStop | ws::kBorder | ws::kVScroll | ui::lbs::kOwnerDrawFixed |
              ui::lbs::kHasStrings | ui::lbs::kNotify | ui::lbs::kNoIntegralHeight),
      dlgitem::Label("", COTAnchorsDlg::kPreviewPlaceholder, {78, 20, 138, 96}),
  };
  return t;
}

void RegisterTemplate() {
  // Runs once per program, however many panels are constructed.
  static const bool done = [] {
    ui::RegisterDialogTemplate(res::kProgramModule, COTAnchorsDlg::kTemplateId,
                               &AnchorsPanelTemplate());
    return true;
  }();
  (void)done;
}

// A null font, a missing glyph and a glyph without OpenType data all give null, which callers
// treat as no anchors. The glyph keeps ownership of the result.
const OTGLYPHINFO* AnchorsOf(const FONT* font, int32_t index) {
  if (font == nullptr) return nullptr;
  const GLYPH* glyph = font->GetGlyph(index);
  return glyph != nullptr ? glyph->otData.get() : nullptr;
}

std::string AnchorName(const OTANCHOR& anchor) {
  // The length is bounded, so a name that fills its buffer without a terminator is not read past
  // the end.
  return std::string(anchor.name, strnlen(anchor.name, OTANCHOR::kNameChars));
}

}  // namespace anchors_panel_detail

namespace anp = anchors_panel_detail;

// ---------------------------------------------------------------------------
// The rules.

std::string MatchingAnchorName(const std::string& name) {
  // Toggles the leading underscore and then drops trailing digits: "top" gives "_top", "_top"
  // gives "top", and "top12" gives "_top". Digits inside the name stay. "_" and "_12" leave an
  // empty result.
  std::string match = !name.empty() && name[0] == '_' ? name.substr(1) : "_" + name;
  while (!match.empty() && match.back() >= '0' && match.back() <= '9')
    match.pop_back();
  return match;
}

std::vector<int32_t> GlyphsWithMatchingAnchor(const FONT* font, int32_t current,
                                              const std::string& name) {
  std::vector<int32_t> found;
  const std::string match = MatchingAnchorName(name);
  // An empty match, as from "_12", names no counterpart, so the search ends with no glyphs.
  if (font == nullptr || match.empty()) return found;
  for (int32_t i = 0; i < font->GlyphCount(); ++i) {
    // The glyph itself is left out even if it carries the matching anchor. The others come in
    // ascending index order.
    if (i == current) continue;
    const OTGLYPHINFO* data = anp::AnchorsOf(font, i);
    if (data != nullptr && data->FindAnchor(match.c_str(), true) >= 0) found.push_back(i);
  }
  return found;
}

bool CanAppendNewAnchor(const GLYPH* glyph) {
  if (glyph == nullptr) return false;
  // With n anchors the next x is 100 * (n + 1). At n = 326 that is 32700 and fits below 32767; at
  // n = 327 it is 32800 and is refused. The product is taken in 64 bits so that it cannot overflow
  // first.
  const int32_t n = glyph->otData ? glyph->otData->anchors.Count() : 0;
  // Coordinates are 16-bit: past that the next place does not exist.
  return int64_t(anp::kNewAnchorStep) * (n + 1) <= std::numeric_limits<int16_t>::max();
}

// Returns the new anchor's index, which is the count before the append, or -1. A glyph without
// anchors gets "anchor0" at (100, 200); one with two gets "anchor2" at (300, 200).
int32_t AppendNewAnchor(GLYPH* glyph) {
  if (!CanAppendNewAnchor(glyph)) return -1;
  const int32_t n = glyph->otData ? glyph->otData->anchors.Count() : 0;
  // Created only after the check has passed, so a refused call leaves the glyph without new data.
  if (!glyph->otData) glyph->otData = std::make_unique<OTGLYPHINFO>();
  OTANCHOR anchor;
  anchor.x.value = int16_t(anp::kNewAnchorStep * (n + 1));
  anchor.y.value = int16_t(anp::kNewAnchorY);
  anchor.SetName(("anchor" + std::to_string(n)).c_str());
  glyph->otData->anchors.Append(&anchor, 1);
  return n;
}

const ui::DialogTemplate& AnchorsPanelTemplate() {
  static const ui::DialogTemplate page = anp::MakeTemplate();
  return page;
}

// ---------------------------------------------------------------------------
// The page.

COTAnchorsDlg::COTAnchorsDlg(ui::Window* parent) : CPanelDlg(kTemplateId, parent) {
  anp::RegisterTemplate();
  RegisterHandlers();
}

COTAnchorsDlg::~COTAnchorsDlg() {
  // The preview is a member, so its window is taken down here while the object is still whole.
  if (ui::IsWindow(&preview)) preview.Destroy();
}

bool COTAnchorsDlg::Create(ui::Window* parent) {
  SetParentWindow(parent);
  return ui::Dialog::Create(parent);
}

void COTAnchorsDlg::RegisterHandlers() {
  // Qualified because this class's own OnCommand hides the base overload that takes a handler.
  ui::CommandTarget::OnCommand(kAddAnchor, [this] { AddAnchor(); });
  // Enabled by the active glyph window and not by font_, since AddAnchor changes that window's
  // glyph.
  OnUpdateUI(kAddAnchor, [this](ui::CommandUI& ui) { ui.Enable(ActiveGlyphWindow() != nullptr); });
  ui::CommandTarget::OnCommand(kRightToLeft, [this] {
    // The preview's flag is the only record of the direction; the button's check mark is read from
    // the same bit. The toggle also works before the preview has a window, and only the repaint is
    // then left out.
    preview.drawFlags ^= kRightToLeftFlag;
    if (ui::IsWindow(&preview)) preview.Invalidate(nullptr, true);
  });
  OnUpdateUI(kRightToLeft, [this](ui::CommandUI& ui) {
    ui.Enable(font_ != nullptr);
    ui.SetCheck((preview.drawFlags & kRightToLeftFlag) != 0 ? 1 : 0);
  });
}

ui::ComboBox* COTAnchorsDlg::AnchorBox() const {
  return dynamic_cast<ui::ComboBox*>(GetDlgItem(kAnchorBox));
}

ui::CheckListBox* COTAnchorsDlg::GlyphList() const {
  return dynamic_cast<ui::CheckListBox*>(GetDlgItem(kGlyphList));
}

// mainFrame takes precedence when it is set. Without a live target the answer is 0, which
// ActiveGlyphWindow reads as no window.
ui::LRESULT COTAnchorsDlg::ToMain(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  ui::Window* to = mainFrame != nullptr ? mainFrame : ui::MainWindow();
  return to != nullptr && ui::IsWindow(to) ? to->Send(message, wParam, lParam) : 0;
}

ui::Window* COTAnchorsDlg::ActiveGlyphWindow() {
  // The main window answers with a window pointer in the message result. It is asked anew each
  // time, so no pointer to a closed window is kept.
  auto* active =
      reinterpret_cast<ui::Window*>(ToMain(WMX_QUERY, ui::WPARAM(kQueryActiveWindow), 0));
  if (active == nullptr || !ui::IsWindow(active)) return nullptr;
  return active->Send(WMX_GETWINDOWKIND, 0, 0) == kGlyphWindowKind ? active : nullptr;
}

// Turns the chosen row into the anchor's index in the glyph, or -1 when no row is chosen. It goes
// by anchorRow_, which must therefore be current before FillGlyphList or UpdatePreview runs.
int32_t COTAnchorsDlg::SelectedAnchor() {
  ui::ComboBox* box = AnchorBox();
  if (box == nullptr || anchorRow_ < 0 || anchorRow_ >= box->GetCount()) return -1;
  return int32_t(box->GetItemData(anchorRow_));
}

std::vector<int32_t> COTAnchorsDlg::CheckedGlyphs() {
  std::vector<int32_t> glyphs;
  ui::CheckListBox* list = GlyphList();
  if (list == nullptr) return glyphs;
  const int count = list->GetCount();
  // Checks beyond kMostAttached are ignored. UpdatePreview stores one record per returned glyph
  // without a test of its own, so this limit must not exceed the size of preview.glyphRun.
  for (int row = 0; row < count && int(glyphs.size()) < kMostAttached; ++row)
    if (list->GetCheck(row) != 0) glyphs.push_back(int32_t(list->GetItemData(row)));
  return glyphs;
}

void COTAnchorsDlg::SetGlyph(FONT* font, int32_t glyph, bool /*forced*/) {
  font_ = font;
  glyph_ = glyph;
  // Before the controls exist the values are only kept; OnInitDialog does the same three fills
  // later.
  if (!initialised) return;
  FillAnchorBox();
  FillGlyphList();
  UpdatePreview();
}

void COTAnchorsDlg::FillAnchorBox() {
  ui::ComboBox* box = AnchorBox();
  if (box == nullptr) return;
  // The name chosen here survives the refill, and so the move to another
  // glyph; with no row chosen there is none to keep.
  const int row = box->GetCurSel();
  anchorName_ = row >= 0 ? box->GetLBText(row) : std::string();
  box->ResetContent();
  // Cleared before the early returns below, so a glyph without anchors leaves no row chosen.
  anchorRow_ = -1;
  const OTGLYPHINFO* data = anp::AnchorsOf(font_, glyph_);
  if (data == nullptr) return;
  for (int32_t i = 0; i < data->anchors.Count(); ++i) {
    const int at = box->AddString(anp::AnchorName(data->anchors.data()[i]));
    // Item data moves with its row, so it stays right when later names are sorted in above it.
    if (at >= 0) box->SetItemData(at, uintptr_t(i));
  }
  const int count = box->GetCount();
  if (count == 0) return;
  // Without the former name among the new rows the first in sort order is chosen; of equal names
  // the first one wins.
  int chosen = 0;
  if (!anchorName_.empty())
    for (int i = 0; i < count; ++i)
      if (box->GetLBText(i) == anchorName_) {
        chosen = i;
        break;
      }
  box->SetCurSel(chosen);
  // Selecting a row from code raises no selection notice, so the row is recorded by hand and the
  // caller refills the glyph list.
  anchorRow_ = chosen;
}

void COTAnchorsDlg::FillGlyphList() {
  ui::CheckListBox* list = GlyphList();
  if (list == nullptr) return;
  // Emptied before the tests, so no glyphs of the previous anchor stay behind when there is
  // nothing to list.
  list->ResetContent();
  const int32_t anchor = SelectedAnchor();
  const OTGLYPHINFO* data = anp::AnchorsOf(font_, glyph_);
  if (data == nullptr || anchor < 0 || anchor >= data->anchors.Count()) return;
  const std::string name = anp::AnchorName(data->anchors.data()[anchor]);
  int added = 0;
  for (int32_t index : GlyphsWithMatchingAnchor(font_, glyph_, name)) {
    const GLYPH* g = font_->GetGlyph(index);
    const char* glyphName = g != nullptr ? g->Name() : nullptr;
    const int row = list->AddString(glyphName != nullptr ? glyphName : "");
    if (row < 0) continue;
    list->SetItemData(row, uintptr_t(index));
    // Counts rows really added, so a failed insert does not use up one of the initial checks.
    if (added++ < kCheckedAtFirst) list->SetCheck(row, 1);
  }
}

void COTAnchorsDlg::UpdatePreview() {
  // The font goes in first, because the glyph indices set below refer to it.
  if (preview.font != font_) preview.SetFont(font_);
  const std::vector<int32_t> glyphs = CheckedGlyphs();
  // All records are reset, so a shorter run leaves none from a longer one behind.
  std::fill(std::begin(preview.glyphRun), std::end(preview.glyphRun), GLYPHRECORD{});
  for (size_t i = 0; i < glyphs.size(); ++i)
    preview.glyphRun[i].glyph = glyphs[i];
  preview.glyphCount = int(glyphs.size());
  preview.currentGlyph = glyph_;
  preview.anchorIndex = SelectedAnchor();
  if (ui::IsWindow(&preview)) preview.Invalidate(nullptr, true);
}

// Repaints only if the changed glyph is the panel's own or one attached in the preview. The lists
// are not refilled here.
void COTAnchorsDlg::GlyphChanged(FONT* font, int32_t glyph) {
  if (!ui::IsWindow(&preview) || !preview.IsVisible() || font == nullptr || font != font_) return;
  bool shown = glyph == glyph_;
  // The count is clamped because it bounds the reads from glyphRun below.
  const int count = std::clamp(preview.glyphCount, 0, kMostAttached);
  for (int i = 0; i < count && !shown; ++i)
    shown = preview.glyphRun[i].glyph == glyph;
  if (shown) preview.Invalidate(nullptr, true);
}

void COTAnchorsDlg::AddAnchor() {
  ui::Window* window = ActiveGlyphWindow();
  if (window == nullptr) return;
  auto* font = reinterpret_cast<FONT*>(window->Send(WMX_GETFONT, 1, 0));
  const auto index = int32_t(window->Send(WMX_GETGLYPH, 0, 0));
  GLYPH* glyph = font != nullptr ? font->GetGlyph(index) : nullptr;
  // No undo point for a change that cannot be made.
  if (!CanAppendNewAnchor(glyph)) return;
  // Must come before the append, so that the undo point holds the glyph without the new anchor.
  ToMain(WMX_BEFOREGLYPHCHANGE, ui::WPARAM(index), ui::LPARAM(kUndoKind));
  AppendNewAnchor(glyph);
  // A new anchor the view does not show would look like nothing happened.
  if (g_Options != nullptr && (uint32_t(g_Options->PaintStyleEx) & kAnchorsShown) == 0)
    ToMain(WMX_UICOMMAND, ui::WPARAM(kShowMaskCommand),
           ui::LPARAM(uint32_t(g_Options->PaintStyleEx) | kAnchorsShown));
  // Sent after the append, so receivers already find the new anchor in the glyph.
  ToMain(WMX_FONTGLYPHCHANGED, ui::WPARAM(index), reinterpret_cast<ui::LPARAM>(font));
  ToMain(WMX_REQUEST, ui::WPARAM(kRequestGlyphAgain), reinterpret_cast<ui::LPARAM>(window));
}

bool COTAnchorsDlg::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  toolbar.Create(ui::ws::kChild | ui::ws::kVisible | ui::tbstyle::kFlat | ui::tbstyle::kToolTips |
                     ui::ccs::kNoDivider | ui::ccs::kNoResize,
                 anp::kToolbarRect, this, kToolbarControlId);
  toolbar.LoadToolBar(kToolbarId);
  // The toolbar is as large as its buttons.
  const int count = toolbar.GetButtonCount();
  ui::Rect last;
  if (count > 0 && toolbar.GetItemRect(count - 1, &last)) {
    const ui::Size button = toolbar.GetButtonSize();
    toolbar.MoveWindow(ui::Rect{anp::kToolbarRect.left, anp::kToolbarRect.top,
                                anp::kToolbarRect.left + last.right,
                                anp::kToolbarRect.top + std::max(button.cy, last.bottom)});
  }
  ui::Rect place{0, 0, 10, 10};
  if (ui::Window* placeholder = GetDlgItem(kPreviewPlaceholder)) {
    // Window rectangles are in screen coordinates, while a child is placed in those of its parent.
    place = ScreenToClient(placeholder->GetWindowRect());
    placeholder->Show(ui::sw::kHide);
  }
  // Set before the window is created, so its first paint already follows them.
  preview.anchorMode = 1;
  preview.sunkenFrame = 1;
  preview.openOnDoubleClick = 1;
  preview.Create(ui::ws::kChild | ui::ws::kVisible, place, this, anp::kPreviewId);
  ApplyLayout();
  // Catches up with a SetGlyph that came before the window existed.
  FillAnchorBox();
  FillGlyphList();
  UpdatePreview();
  return true;
}

void COTAnchorsDlg::ApplyLayout() {
  // Size messages can arrive before the dialog is set up, when there is nothing to place yet.
  if (!initialised) return;
  const ui::Rect client = GetClientRect();
  if (ui::ComboBox* box = AnchorBox(); box != nullptr && ui::IsWindow(&toolbar)) {
    const ui::Rect boxRect = ScreenToClient(box->GetWindowRect());
    const ui::Rect bar = ScreenToClient(toolbar.GetWindowRect());
    // The bar keeps its size and top and takes its left edge from the box, so repeated layouts
    // give the same place.
    const int32_t left = boxRect.right + kToolbarGap;
    toolbar.MoveWindow(ui::Rect{left, bar.top, left + bar.Width(), bar.bottom});
  }
  if (ui::IsWindow(&preview)) {
    const ui::Rect r = ScreenToClient(preview.GetWindowRect());
    // The top left corner stays and the other edges follow the client area. With left at 150 and
    // only 120 available, the right edge stays at 150, which gives width 0 and not a negative one.
    preview.MoveWindow(ui::Rect{r.left, r.top, std::max(r.left, client.right - kEdgeMargin),
                                std::max(r.top, client.bottom - kEdgeMargin)});
  }
  if (ui::CheckListBox* list = GlyphList()) {
    const ui::Rect r = ScreenToClient(list->GetWindowRect());
    list->MoveWindow(
        ui::Rect{r.left, r.top, r.right, std::max(r.top, client.bottom - kEdgeMargin)});
  }
}

bool COTAnchorsDlg::OnCommand(int commandId, int code, ui::Window* control) {
  if (commandId == kAnchorBox && code == ui::cbn::kSelChange) {
    // Recorded first, because both calls below find the anchor through anchorRow_.
    if (ui::ComboBox* box = AnchorBox()) anchorRow_ = box->GetCurSel();
    FillGlyphList();
    UpdatePreview();
    return true;
  }
  if (commandId == kGlyphList && code == ui::clb::kCheckChange) {
    UpdatePreview();
    return true;
  }
  if (commandId == kGlyphList && code == ui::lbn::kDblClk) {
    ui::CheckListBox* list = GlyphList();
    const int row = list != nullptr ? list->GetCurSel() : -1;
    // The row's item data is the glyph index, so the jump does not depend on the row's position.
    if (row >= 0) ToMain(WMX_GOTOGLYPH, ui::WPARAM(list->GetItemData(row)), 0);
    return true;
  }
  return CPanelDlg::OnCommand(commandId, code, control);
}

ui::LRESULT COTAnchorsDlg::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::msg::kSize) {
    // The base class handles the new size first; the layout then works from the resulting client
    // area.
    const ui::LRESULT result = CPanelDlg::WindowProc(message, wParam, lParam);
    ApplyLayout();
    return result;
  }
  return CPanelDlg::WindowProc(message, wParam, lParam);
}
