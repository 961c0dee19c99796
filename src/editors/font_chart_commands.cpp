// The font window's commands on the font and its selected cells: the chart
// modes, the width in cells, selections, marks, sorts, deleting and
// resetting glyphs, undo and redo per glyph, re-encoding, saving background
// pictures and the small requests passed on to the main frame. The rules
// they follow run without a window (font_commands.h, font_window_rules.h).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "appkit/app_dialogs.h"
#include "appkit/context_menu.h"
#include "appkit/image_storage.h"
#include "appkit/last_folder.h"
#include "appkit/message_dialog.h"
#include "appkit/one_action_dialog.h"
#include "appkit/reencode_dialogs.h"
#include "appkit/replace_warnings.h"
#include "appkit/system_macros.h"
#include "appkit/wmx_messages.h"
#include "editors/font_chart_frame.h"
#include "editors/font_commands.h"
#include "editors/font_window_rules.h"
#include "editors/new_glyph.h"
#include "model/codepage.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "model/strings.h"
#include "model/undo.h"
#include "platform/application.h"
#include "platform/command.h"
#include "platform/controls_lists.h"
#include "platform/file_dialog.h"
#include "platform/window.h"
#include "resources/resources.h"

namespace font_chart_commands_detail {

// The chart modes' buttons, in FONT::chart_mode order (Names .. Index).
constexpr uint32_t kModeCommands[4] = {33208, 32974, 33060, 33209};
// The width in cells: 8, 16, 24 and 32 a row.
struct WidthCommand {
  uint32_t id;
  int cells;
};
constexpr WidthCommand kWidthCommands[] = {{33058, 8}, {33055, 16}, {33056, 24}, {33057, 32}};
constexpr uint32_t kSelectAll = 32873;
constexpr uint32_t kInvertSelection = 32875;
constexpr uint32_t kSelectEncoding = 33138;
// The marks, None first.
struct MarkCommand {
  uint32_t id;
  uint16_t mark;
};
// The list drives the registration loop: each value goes to SetMark as it stands, and 0 gets an
// enabling test of its own.
constexpr MarkCommand kMarkCommands[] = {{33508, 0},  {33509, 1},   {33510, 170},
                                         {33511, 80}, {33512, 210}, {33513, 130}};
// The index of an id here is handed to SortGlyphs as the order, so the ids must follow the numeric
// order of the kSortBy constants.
constexpr uint32_t kSortCommands[3] = {33238, 33239, 33240};
constexpr uint32_t kDelete = 32871;
constexpr uint32_t kEditDelete = 32812;  // the main menu's Edit > Delete
constexpr uint32_t kReset = 32884;
constexpr uint32_t kUndo = 32853;
constexpr uint32_t kRedo = 32854;
constexpr uint32_t kRemoveUnicode = 33218;
constexpr uint32_t kSelectAsDefault = 33189;
constexpr uint32_t kReencode = 32929;
constexpr uint32_t kSaveBackground = 33041;
constexpr uint32_t kTransform = 32978;
constexpr uint32_t kTransformRange = 32976;
constexpr uint32_t kRenameGlyph = 32930;
constexpr uint32_t kFontInfo = 33001;
constexpr uint32_t kEditInNewWindow = 32980;
constexpr uint32_t kEditGlyph = 32981;
constexpr uint32_t kExportEps = 32881;
constexpr uint32_t kTemplateFont = 33123;
// The macros of the context menu: the ids and the event whose macros they
// are (the n-th macro has the id kMacroCommandBase + n).
constexpr uint32_t kFirstMacroCommand = 11000;
constexpr uint32_t kLastMacroCommand = 13000;
constexpr int32_t kMacroEvent = 150;
constexpr int32_t kMacroCommandBase = 11150;

// What the main frame is asked.
constexpr intptr_t kRequestTransformRange = 2011;
constexpr intptr_t kRequestRenameGlyph = 2005;
constexpr intptr_t kRequestFontInfo = 2002;
// The same number as kRequestGlyphsChanged in the clipboard code, so the main frame cannot tell a
// delete from a paste by it.
constexpr intptr_t kRequestGlyphsDeleted = 2014;
// WMX_UPDATEFONT flags: the side panels stay; the glyph table changed.
constexpr ui::LPARAM kLeavePanels = 4;
constexpr ui::LPARAM kGlyphsRemoved = 6;

// The question before a delete.
constexpr const char* kDeleteText =
    "By pressing Yes button you will remove %d glyphs from the font. This operation is not "
    "undoable.";
constexpr const char* kDeleteQuestion = "Do you want to delete glyphs?";
constexpr const char* kYes = "&Yes";
constexpr const char* kNo = "&No";

// The save dialog of the backgrounds.
constexpr int32_t kImageFilesText = 59564;
// Loading and saving the last folder must use the same key, or the dialog would not open where the
// last pictures went.
constexpr const char* kSaveFolderKey = "BitmapSave";
constexpr const char* kDefaultExtension = "BMP";

// The caption each mode shows when nothing else was chosen (Names, Unicode
// ranges, Codepages, Index).
constexpr int kDefaultCaption[4] = {CFontChart::kCaptionName, CFontChart::kCaptionUnicode,
                                    CFontChart::kCaptionUnicode, CFontChart::kCaptionIndex};

// What HasContent calls a background image.
constexpr uint32_t kImageContent = 0x40;

// A key that is down sets the top bit of its state, which makes the value negative; the toggle bit
// at the low end does not count.
bool CtrlHeld() {
  return ui::GetKeyState(ui::vk::kControl) < 0;
}

void SendToMain(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  ui::SendToMainWindow(message, wParam, lParam);
}

}  // namespace font_chart_commands_detail

namespace fcc = font_chart_commands_detail;

// ---------------------------------------------------------------------------
// Chart modes

void FCHART::SwitchMode(int mode) {
  // Works in a fixed order: refuse what cannot be shown, remember the old chart, build the code
  // map of the new mode, bring the two combo boxes in line, then refresh the cells from the
  // finished map.
  FONT* f = font();
  // The range check also protects the four-entry kDefaultCaption table, which is indexed by the
  // mode's offset below.
  if (!f || mode < FONT::kNamesMode || mode > FONT::kIndexMode) return;
  const bool unicode = mode == FONT::kUnicodeRangeMode || mode == FONT::kCodepageMode;
  // Choosing the active Unicode mode again does nothing, while Names and Index go on and rebuild
  // their map even when already active.
  if (unicode && f->chart_mode == mode) return;
  // A Unicode mode needs something to show: with no range or no code page
  // loaded the font stays as it is.
  if (mode == FONT::kUnicodeRangeMode && g_UnicodeRanges.count <= 0) return;
  if (mode == FONT::kCodepageMode && codepageCount_ <= 0) return;

  // Has to run while the font, the bar and the view still show the mode being left, since the
  // steps below overwrite that state.
  RememberChartState();
  const int slot = mode - FONT::kNamesMode;
  int item = rememberedItem_[slot];
  f->chart_mode = mode;
  switch (mode) {
    case FONT::kNamesMode:
      // The encoding is set again from its id first, because the names map is built from the
      // font's encoding.
      f->SetEncoding(f->encoding_id);
      f->BuildNamesCodeMap();
      break;
    case FONT::kUnicodeRangeMode:
      // The range list may be shorter than when the item was remembered: with 10 ranges, 14
      // becomes 9, and -1 becomes 0. The count was checked to be above zero, so the bounds are
      // never crossed.
      item = std::clamp(item, 0, g_UnicodeRanges.count - 1);
      bar_.MapUnicodeRange(item);
      break;
    case FONT::kCodepageMode:
      // A selection the window never had stands for the first code page;
      // its map is built when the bar selects it below.
      if (item < 0 || item >= codepageCount_) item = 0;
      break;
    default:
      f->BuildIndexCodeMap();
      break;
  }

  if (g_Options->ChartAutoUnicode != 0) {
    int caption = rememberedCaption_[slot];
    // A negative remembered caption means that none was chosen in this mode yet. Names then falls
    // back to the name caption, both Unicode modes to the Unicode caption and Index to the index
    // caption.
    if (caption < 0) caption = fcc::kDefaultCaption[slot];
    if (ui::ComboBox* captions = bar_.captionCombo()) captions->SetCurSel(caption);
    view_.SetCaptionMode(caption);
  }

  // The rows belong to the mode, so the box is filled again before a row is selected in it.
  bar_.FillEncodingCombo();
  ui::ComboBox* combo = bar_.encodingCombo();
  switch (mode) {
    case FONT::kNamesMode: {
      // Row 0 stands for an encoding that is not in the list, so list entry i sits in row i + 1:
      // entry 4 is selected as row 5.
      int shown = 0;
      for (int i = 0; i < g_EncodingList.Count(); ++i)
        if (g_EncodingList.Entry(i).id == f->encoding_id) {
          shown = i + 1;
          break;
        }
      if (combo) combo->SetCurSel(shown);
      break;
    }
    case FONT::kUnicodeRangeMode:
      if (combo) combo->SetCurSel(item);
      break;
    case FONT::kCodepageMode:
      if (combo) combo->SetCurSel(item);
      // This builds the code page's map, so it must come before the cells are refreshed.
      bar_.SelectCodepage(item);
      break;
    default:
      if (combo) combo->SetCurSel(-1);
      break;
  }

  view_.RefreshCells();
  // The current cell is carried over by its number, not by its glyph: cell 65 stays selected even
  // if the new map shows another glyph there. The rest of the selection is dropped.
  const int32_t current = view_.currentCell();
  view_.ClearSelection();
  if (current >= 0) view_.AddRange(current, current);
  fcc::SendToMain(WMX_UPDATEFONT, ui::WPARAM(fontIndex_), fcc::kLeavePanels);
}

// ---------------------------------------------------------------------------
// Marks and sorts

void FCHART::SetMark(int value) {
  // ApplyMark reports the cells it really changed, and only these are redrawn and announced. If
  // there are none, the method ends without a message.
  FONT* f = font();
  if (!f || !view_.HasSelection()) return;
  const std::vector<int32_t> changed = ApplyMark(*f, view_.SelectedCells(), uint16_t(value));
  if (changed.empty()) return;
  const auto fontParam = reinterpret_cast<ui::LPARAM>(f);
  // Below kMarkBatch each cell is redrawn and announced by itself; from kMarkBatch on, one full
  // redraw and one message with -1 in place of a cell replace them all.
  if (int(changed.size()) < kMarkBatch) {
    for (int32_t cell : changed) {
      // In the Unicode modes one glyph can show at several cells, so all cells of the glyph are
      // redrawn and not just the marked one.
      if (f->IsUnicodeChartMode())
        view_.InvalidateGlyphCells(f->GlyphIndexAtCode(cell));
      else
        view_.InvalidateCell(cell);
      fcc::SendToMain(WMX_GLYPHMARKCHANGED, ui::WPARAM(cell), fontParam);
    }
    return;
  }
  view_.Invalidate();
  fcc::SendToMain(WMX_GLYPHMARKCHANGED, ui::WPARAM(-1), fontParam);
}

void FCHART::SortGlyphs(int order) {
  // The sort itself only produces a table of glyph indexes; ReorderGlyphs then applies it to the
  // font in one step. An unknown order leaves the font alone.
  FONT* f = font();
  if (!f) return;
  std::vector<int32_t> table;
  switch (order) {
    case kSortByName:
      table = OrderByName(*f);
      break;
    case kSortByUnicode:
      table = OrderByUnicode(*f);
      break;
    case kSortByEncoding:
      table = OrderByEncoding(*f);
      if (table.empty()) return;
      break;
    default:
      return;
  }
  // Open glyph windows follow their glyphs to the new numbers.
  f->change_callback = [this](int kind, FONT* changed, intptr_t parameter) {
    return OnFontChange(kind, changed, parameter);
  };
  const int reordered = f->ReorderGlyphs(table.data(), int32_t(table.size()));
  // The callback holds a pointer to this window, so it is cleared before the early return as well;
  // left in place, the font could call a window that is gone.
  f->change_callback = nullptr;
  // Zero means that the order was not applied, so the font is not marked as modified and nobody is
  // told.
  if (!reordered) return;
  f->modified = 1;
  view_.RefreshCells();
  fcc::SendToMain(WMX_UPDATEFONT, ui::WPARAM(fontIndex_), fcc::kLeavePanels);
}

// ---------------------------------------------------------------------------
// Deleting and resetting glyphs

void FCHART::DeleteGlyphs() {
  // Asks first, deletes by the selection's bits, then rebuilds the map and picks a cell to stay
  // on. The positions are read before the deletion, because ResetSelection wipes them.
  FONT* f = font();
  if (!f || !view_.HasSelection()) return;
  const std::vector<int32_t> cells = view_.SelectedCells();
  // The glyphs that go: every glyph shown at a selected cell, and in the
  // Unicode modes only those not shown at unselected cells too.
  const int n = int(GlyphsReplacedAt(*f, cells).size());
  // Without a glyph to lose there is nothing to confirm, but the codes are still passed to
  // DeleteCodes below.
  if (n > 0) {
    CMsgDlg question(ui::MainWindow(), app_dialog::kMessage);
    // The filled text has fewer than 110 characters even with the longest int, and snprintf would
    // cut a longer one instead of writing past the end.
    char text[200];
    std::snprintf(text, sizeof text, fcc::kDeleteText, n);
    question.messageText = text;
    question.secondLine = fcc::kDeleteQuestion;
    question.okCaption = fcc::kYes;
    question.cancelCaption = fcc::kNo;
    const intptr_t answer = question.DoModal();
    // Other messages are handled while the question is open, so the window may be closed or its
    // font replaced. IsWindow is tested first, because font() may only be called on a window that
    // still exists.
    if (answer != ui::dlgid::kOk || !ui::IsWindow(this) || font() != f) return;
  }

  const int32_t first = view_.FirstSelected();
  const int32_t last = view_.LastSelected();
  const int32_t current = view_.currentCell();
  // The selection is passed as 32-bit words together with their number; the pointer refers to the
  // window's own data and has to stay valid until DeleteCodes returns.
  const auto* bits = static_cast<const uint32_t*>(ChartState());
  const int32_t words = int32_t(selectionBits_.size());
  f->change_callback = [this](int kind, FONT* changed, intptr_t parameter) {
    return OnFontChange(kind, changed, parameter);
  };
  f->DeleteCodes(first, last, bits, words);
  fcc::SendToMain(WMX_UPDATEFONT, ui::WPARAM(fontIndex_), fcc::kGlyphsRemoved);
  view_.ResetSelection();
  f->change_callback = nullptr;
  f->modified = 1;
  // The code map still shows the old table until it is built again.
  f->RebuildCodeMap();
  view_.RefreshCells();

  // Stays on the old current cell if it is still inside the encoding, otherwise goes to the first
  // deleted one, and never past the chart's end. With current 300, cell_count 256, first 290 and
  // 280 cells left, 300 gives way to 290 and that to 279. An empty chart gives -1 and selects
  // nothing.
  int32_t cell = current >= 0 && current < f->cell_count ? current : first;
  cell = std::min(cell, view_.cellCount() - 1);
  if (cell >= 0) {
    view_.SelectRange(cell, cell);
    view_.setCurrentCell(cell);
    view_.EnsureVisible(cell);
  }
  if (ui::IsWindow(&view_)) view_.SetFocus();
  fcc::SendToMain(WMX_REQUEST, ui::WPARAM(fcc::kRequestGlyphsDeleted), ui::LPARAM(fontIndex_));
}

void FCHART::ResetGlyphs() {
  // Creates a new glyph in every selected cell from the view's template font. If glyphs are
  // already there the user is asked, and cancelling leaves them all untouched.
  FONT* f = font();
  if (!f || view_.currentCell() < 0) return;
  const std::vector<int32_t> cells = view_.SelectedCells();
  const std::vector<std::string> names = GlyphNames(*f, GlyphsReplacedAt(*f, cells));
  bool replace = false;
  if (!names.empty()) {
    CSymbolsInFontDlg warning(app_dialog::kCreatedOnNamesText, &names);
    if (warning.DoModal() != ui::dlgid::kOk || !ui::IsWindow(this) || font() != f) return;
    // The choice is kept in the dialog class and not in the object, so it is read right after the
    // dialog closes with OK. Without a warning nothing is in the way and replace stays false.
    replace = CSymbolsInFontDlg::KeepReplaced() == 0;
  }
  for (int32_t cell : cells) {
    CreateGlyphWithTemplate(f, cell, replace ? 1 : 0, view_.templateFont());
    view_.InvalidateGlyphImage(cell);
    // Kept glyphs moved to new codes behind the last one.
    if (!replace) view_.SetCellCount(f->last_code + 1, false);
  }
}

// ---------------------------------------------------------------------------
// Undo and redo per glyph, Unicode values, the default glyph

void FCHART::UndoGlyphs(bool redo) {
  FONT* f = font();
  if (!f || !f->undo) return;
  // Each glyph steps once, however many selected cells show it.
  for (int32_t g : GlyphsAtCells(*f, view_.SelectedCells())) {
    GLYPH* glyph = f->GetGlyph(g);
    std::unique_ptr<GLYPH> snapshot = redo ? f->undo->Redo(g) : f->undo->Undo(glyph, g);
    // A glyph with no step left gives no snapshot and is skipped, while the other selected glyphs
    // still move.
    if (!glyph || !snapshot) continue;
    // The snapshot is copied into the existing glyph object, so the glyph keeps its index and its
    // address in the font.
    glyph->Assign(*snapshot);
    f->modified = 1;
    fcc::SendToMain(WMX_FONTGLYPHCHANGED, ui::WPARAM(g), reinterpret_cast<ui::LPARAM>(f));
  }
}

void FCHART::RemoveUnicode() {
  FONT* f = font();
  if (!f) return;
  for (int32_t cell : view_.SelectedCells()) {
    // A negative result means that nothing was removed at this cell; the font is not marked as
    // modified for it.
    if (f->RemoveUnicodeAt(cell) < 0) continue;
    f->modified = 1;
    view_.InvalidateGlyphImage(cell);
    if (cell < f->cell_count) {
      // A glyph left without values moved to a cell of its own at the end.
      view_.SetCellCount(f->last_code + 1, false);
      view_.InvalidateGlyphImage(f->last_code);
    }
  }
}

void FCHART::SelectAsDefault() {
  // The default glyph is stored by name and not by index, so sorting or deleting other glyphs does
  // not make it point elsewhere.
  FONT* f = font();
  const int32_t current = view_.currentCell();
  const GLYPH* glyph = f ? f->GetGlyph(GlyphShownAt(f, current)) : nullptr;
  if (!glyph || !glyph->Name()) return;
  // The old name is copied before SetString replaces the string; a plain pointer to it could not
  // be used for the search below.
  const std::string old = f->default_glyph.Get() ? f->default_glyph.Get() : "";
  SetString(&f->default_glyph, glyph->Name());
  f->modified = 1;
  // The former default's cell is redrawn too, so that it no longer appears as the default. A font
  // without one, or whose default name matches no glyph, skips this.
  int32_t before = -1;
  if (!old.empty() && f->FindGlyphByName(old.c_str(), &before, 0) && before >= 0)
    view_.InvalidateCell(f->FindCodeOfGlyph(before));
  view_.InvalidateCell(current);
}

// ---------------------------------------------------------------------------
// Re-encoding

void FCHART::ReencodeGlyphs() {
  // Both branches follow the same path: ask, check that the font is still the same, load the new
  // table completely, and only then change the font. Modes other than Names and Codepage leave
  // without any change.
  FONT* f = font();
  if (!f) return;
  ui::ComboBox* combo = bar_.encodingCombo();
  const int shown = combo ? combo->GetCurSel() : -1;

  if (f->chart_mode == FONT::kCodepageMode) {
    CReencodeDlg dialog(this);
    dialog.currentRow = shown;
    const intptr_t answer = dialog.DoModal();
    if (ui::IsWindow(this)) SetFocus();
    // Choosing the row already shown counts as no choice, just like cancelling.
    if (answer != ui::dlgid::kOk || font() != f || dialog.chosenRow == shown) return;
    if (dialog.chosenRow < 0 || dialog.chosenRow >= dialog.rowCount()) return;
    const int page = dialog.rowTable[size_t(dialog.chosenRow)];
    const uint16_t* table = CodeTableValues(GetCodepageTable(page, 0));
    if (!table) return;
    const uint16_t flags = CReencodeDlg::GlyphMode() != 0 ? FONT::kKeepOld : 0;
    if (!f->Reencode(table, 256, flags)) return;
    // Here the Unicode values lead and the names are made from them. The Names branch below works
    // the other way: the glyphs are renamed first and the Unicode values made from the names.
    f->GenerateNames();
    // The dialog can offer a page that this window's list does not hold; the chart then falls back
    // to the first page of the list.
    int item = 0;
    for (int i = 0; i < codepageCount_; ++i)
      if (codepages_[i] == page) item = i;
    leadByte_ = 0;
    if (combo) combo->SetCurSel(item);
    // The bar builds the chart of the page it now shows.
    bar_.SelectCodepage(item);
  } else if (f->chart_mode == FONT::kNamesMode) {
    CReencodeNames dialog(this);
    dialog.currentRow = shown;
    const intptr_t answer = dialog.DoModal();
    if (ui::IsWindow(this)) SetFocus();
    if (answer != ui::dlgid::kOk || font() != f || dialog.chosenRow == shown) return;
    const int entry = EncodingEntryOfRow(dialog.chosenRow);
    if (entry >= g_EncodingList.Count()) return;
    std::unique_ptr<ENCODING> names;
    // A negative entry stands for the font's own custom encoding. It is copied, because the font
    // takes over the object in names while custom_encoding must stay as it is.
    if (entry < 0) {
      if (!f->custom_encoding) return;
      names = std::make_unique<ENCODING>(*f->custom_encoding);
    } else {
      names = std::make_unique<ENCODING>();
      // A file that cannot be loaded ends the command here, before any glyph has been renamed.
      if (!names->LoadFile(g_EncodingList.Entry(entry).path.Get())) return;
    }
    f->RenameToEncoding(names.get(), CReencodeNames::RenameMode() != 0 ? 1 : 0);
    f->GenerateUnicodes();
    if (combo) combo->SetCurSel(dialog.chosenRow);
    // The font now owns the encoding and names is empty, so this must follow RenameToEncoding. The
    // map in turn is built last, from the encoding and id just set.
    f->encoding = std::move(names);
    f->encoding_not_loaded = 0;
    f->encoding_id = entry < 0 ? 0 : g_EncodingList.Entry(entry).id;
    f->BuildNamesCodeMap();
  } else {
    return;
  }
  f->modified = 1;
  view_.RefreshCells();
  fcc::SendToMain(WMX_UPDATEFONT, ui::WPARAM(fontIndex_), fcc::kLeavePanels);
}

// ---------------------------------------------------------------------------
// Background pictures

void FCHART::SaveBackground() {
  FONT* f = font();
  // The storage manager is tested here and again after the dialog, since it may be gone by the
  // time the user has answered.
  if (!f || g_StorageManager == nullptr) return;
  ui::FileDialog dialog(false, fcc::kDefaultExtension, std::string(),
                        ui::ofn::kHideReadOnly | ui::ofn::kOverwritePrompt,
                        StorageDialogFilter(res::LoadText(fcc::kImageFilesText), kStorageCanWrite),
                        ui::MainWindow());
  if (const char* folder = LoadLastFolder(fcc::kSaveFolderKey)) dialog.SetInitialFolder(folder);
  const intptr_t answer = dialog.DoModal();
  if (ui::IsWindow(this)) SetFocus();
  if (answer != ui::dlgid::kOk || font() != f || g_StorageManager == nullptr) return;
  const std::string path = dialog.GetPathName();
  if (path.empty()) return;
  SaveLastFolder(path, fcc::kSaveFolderKey);
  // Ctrl held when the name is chosen numbers the files by Unicode value.
  const bool byUnicode = fcc::CtrlHeld();
  // One chosen path serves all selected cells: BackgroundFiles turns it into a path for each
  // picture, paired with the index of its glyph.
  for (const BackgroundFile& file : BackgroundFiles(*f, view_.SelectedCells(), path, byUnicode))
    if (const GLYPH* glyph = f->GetGlyph(file.glyph))
      g_StorageManager->SaveImage(file.path, glyph->image);
}

// ---------------------------------------------------------------------------
// Registration

void FCHART::RegisterChartCommands() {
  // The handlers keep a pointer to this window and read the font and the selection each time they
  // run, so nothing has to be registered again when either changes.
  FCHART* self = this;
  auto always = [](ui::CommandUI& ui) { ui.Enable(true); };
  auto selected = [self] { return self->view_.SelectedCells(); };
  // Whether some glyph at a selected cell passes the test.
  auto anySelected = [self, selected](const std::function<bool(int32_t, const GLYPH&)>& test) {
    // Without a font or a selection the answer is false, which keeps the commands built on it
    // disabled.
    const FONT* f = self->font();
    return f && self->view_.HasSelection() && AnyGlyphAtCells(*f, selected(), test);
  };

  for (int i = 0; i < 4; ++i) {
    // Button i stands for kNamesMode + i, so the four mode constants must stay consecutive and in
    // the order of kModeCommands.
    const int mode = FONT::kNamesMode + i;
    OnCommand(fcc::kModeCommands[i], [self, mode] { self->SwitchMode(mode); });
    OnUpdateUI(fcc::kModeCommands[i], [self, mode](ui::CommandUI& ui) {
      const FONT* f = self->font();
      ui.Enable(f != nullptr);
      ui.SetCheck(f && f->chart_mode == mode ? 1 : 0);
    });
  }

  for (const fcc::WidthCommand& width : fcc::kWidthCommands) {
    const int cells = width.cells;
    OnCommand(width.id, [self, cells] { self->FitWidth(cells); });
    OnUpdateUI(width.id, [self, cells](ui::CommandUI& ui) { ui.Enable(self->CanFitWidth(cells)); });
  }

  OnCommand(fcc::kSelectAll, [self] { self->view_.SelectRange(0, self->view_.cellCount() - 1); });
  OnUpdateUI(fcc::kSelectAll, always);
  OnCommand(fcc::kInvertSelection, [self] {
    CFontChart& view = self->view_;
    for (int32_t cell = 0; cell < view.cellCount(); ++cell)
      view.SetSelected(cell, !view.IsSelected(cell));
    // One redraw after the loop covers all the cells that were flipped.
    view.Invalidate();
  });
  OnUpdateUI(fcc::kInvertSelection, always);
  // Selects only the cells of the encoding, not the glyphs behind them: with cell_count 256 and
  // 700 cells shown, cells 0 to 255. A chart shorter than the encoding limits the range to its own
  // last cell.
  OnCommand(fcc::kSelectEncoding, [self] {
    if (const FONT* f = self->font(); f && f->cell_count > 0)
      self->view_.SelectRange(0, std::min(f->cell_count, self->view_.cellCount()) - 1);
  });
  OnUpdateUI(fcc::kSelectEncoding, [self](ui::CommandUI& ui) {
    const FONT* f = self->font();
    ui.Enable(f && self->view_.cellCount() > 0 && f->cell_count > 0);
  });

  for (const fcc::MarkCommand& mark : fcc::kMarkCommands) {
    const uint16_t value = mark.mark;
    OnCommand(mark.id, [self, value] { self->SetMark(value); });
    // Removing marks is offered only when a selected glyph carries one; the other marks need just
    // a font and a selection.
    if (value == 0)
      OnUpdateUI(mark.id, [anySelected](ui::CommandUI& ui) {
        ui.Enable(anySelected([](int32_t, const GLYPH& g) { return g.mark != 0; }));
      });
    else
      OnUpdateUI(mark.id, [self](ui::CommandUI& ui) {
        ui.Enable(self->font() && self->view_.HasSelection());
      });
  }

  for (int order = 0; order < 3; ++order) {
    OnCommand(fcc::kSortCommands[order], [self, order] { self->SortGlyphs(order); });
    OnUpdateUI(fcc::kSortCommands[order], always);
  }

  for (uint32_t id : {fcc::kDelete, fcc::kEditDelete}) {
    OnCommand(id, [self] { self->DeleteGlyphs(); });
    OnUpdateUI(id, [self](ui::CommandUI& ui) { ui.Enable(self->view_.HasSelectedGlyph()); });
  }
  OnCommand(fcc::kReset, [self] { self->ResetGlyphs(); });
  OnUpdateUI(fcc::kReset, [self](ui::CommandUI& ui) {
    ui.Enable(self->font() && self->view_.currentCell() >= 0);
  });

  OnCommand(fcc::kUndo, [self] { self->UndoGlyphs(false); });
  // One selected glyph with a step to undo is enough, as UndoGlyphs passes over those without.
  OnUpdateUI(fcc::kUndo, [self, anySelected](ui::CommandUI& ui) {
    const FONT* f = self->font();
    ui.Enable(f && f->undo &&
              anySelected([f](int32_t g, const GLYPH&) { return f->undo->CanUndo(g); }));
  });
  OnCommand(fcc::kRedo, [self] { self->UndoGlyphs(true); });
  OnUpdateUI(fcc::kRedo, [self, anySelected](ui::CommandUI& ui) {
    const FONT* f = self->font();
    ui.Enable(f && f->undo &&
              anySelected([f](int32_t g, const GLYPH&) { return f->undo->CanRedo(g); }));
  });

  OnCommand(fcc::kRemoveUnicode, [self] { self->RemoveUnicode(); });
  OnUpdateUI(fcc::kRemoveUnicode, [anySelected](ui::CommandUI& ui) {
    ui.Enable(anySelected([](int32_t, const GLYPH& g) { return g.UnicodeCount() > 0; }));
  });
  OnCommand(fcc::kSelectAsDefault, [self] { self->SelectAsDefault(); });
  OnUpdateUI(fcc::kSelectAsDefault, [self](ui::CommandUI& ui) {
    const FONT* f = self->font();
    const GLYPH* g = f ? f->GetGlyph(GlyphShownAt(f, self->view_.currentCell())) : nullptr;
    const char* name = g ? g->Name() : nullptr;
    const char* current = f ? f->default_glyph.Get() : nullptr;
    // Enabled only if the choice would change something: the glyph needs a name, and it must
    // differ from the present default's.
    ui.Enable(name && (!current || std::strcmp(name, current) != 0));
  });
  OnCommand(fcc::kReencode, [self] { self->ReencodeGlyphs(); });
  OnUpdateUI(fcc::kReencode, [self](ui::CommandUI& ui) {
    const FONT* f = self->font();
    ui.Enable(f && (f->chart_mode == FONT::kNamesMode || f->chart_mode == FONT::kCodepageMode));
  });
  OnCommand(fcc::kSaveBackground, [self] { self->SaveBackground(); });
  OnUpdateUI(fcc::kSaveBackground, [anySelected](ui::CommandUI& ui) {
    ui.Enable(
        anySelected([](int32_t, const GLYPH& g) { return g.HasContent(fcc::kImageContent); }));
  });

  // The forwarding commands.
  auto hasCells = [self](ui::CommandUI& ui) {
    ui.Enable(self->font() && (self->view_.HasSelection() || self->view_.currentCell() >= 0));
  };
  OnCommand(fcc::kTransform, [self] {
    FONT* f = self->font();
    if (!f) return;
    COneAction dialog(self);
    dialog.font = f;
    dialog.masterArgument = 0;
    // A selection is passed as its outer cells plus the bits that tell which cells between them
    // count. Without one, the current cell alone forms the range and no bits are set.
    if (self->view_.HasSelection()) {
      dialog.firstCell = self->view_.FirstSelected();
      dialog.lastCell = self->view_.LastSelected();
      dialog.selectionBits = static_cast<const uint32_t*>(self->ChartState());
    } else {
      dialog.firstCell = dialog.lastCell = self->view_.currentCell();
    }
    if (dialog.firstCell < 0) return;
    // The dialog works with the window's own selection data, which must therefore outlast this
    // call.
    dialog.DoModal();
    if (ui::IsWindow(self)) self->SetFocus();
  });
  OnUpdateUI(fcc::kTransform, hasCells);
  OnCommand(fcc::kTransformRange,
            [] { fcc::SendToMain(WMX_REQUEST, ui::WPARAM(fcc::kRequestTransformRange), 0); });
  OnUpdateUI(fcc::kTransformRange, hasCells);
  OnCommand(fcc::kRenameGlyph,
            [] { fcc::SendToMain(WMX_REQUEST, ui::WPARAM(fcc::kRequestRenameGlyph), 0); });
  OnUpdateUI(fcc::kRenameGlyph, [self](ui::CommandUI& ui) {
    ui.Enable(GlyphShownAt(self->font(), self->view_.currentCell()) >= 0);
  });
  OnCommand(fcc::kFontInfo, [] {
    fcc::SendToMain(WMX_REQUEST, ui::WPARAM(fcc::kRequestFontInfo), ui::LPARAM(-1));
  });
  OnUpdateUI(fcc::kFontInfo, always);
  OnCommand(fcc::kEditInNewWindow, [self] {
    if (!self->font() || self->view_.currentCell() < 0) return;
    fcc::SendToMain(WMX_OPENGLYPHWINDOW,
                    ui::WPARAM(self->font()->GlyphIndexAtCode(self->view_.currentCell())),
                    ui::LPARAM(self->fontIndex_));
  });
  auto hasCurrent = [self](ui::CommandUI& ui) {
    ui.Enable(self->font() && self->view_.currentCell() >= 0);
  };
  OnUpdateUI(fcc::kEditInNewWindow, hasCurrent);
  OnCommand(fcc::kEditGlyph, [self] {
    const FONT* f = self->font();
    const int32_t cell = self->view_.currentCell();
    // Without a font or a current cell, -1 is sent to the main frame, whereas the command for a
    // new window sends nothing in that case.
    const int32_t glyph = f && cell >= 0 ? f->GlyphIndexAtCode(cell) : -1;
    fcc::SendToMain(WMX_EDITGLYPH, ui::WPARAM(glyph), ui::LPARAM(self->fontIndex_));
  });
  OnUpdateUI(fcc::kEditGlyph, hasCurrent);
  // Nothing exports the chart to EPS, and no template-font generator is
  // part of the program yet: both stay disabled.
  OnCommand(fcc::kExportEps, [] {});
  OnUpdateUI(fcc::kExportEps, [](ui::CommandUI& ui) { ui.Enable(false); });
  OnCommand(fcc::kTemplateFont, [] {});
  OnUpdateUI(fcc::kTemplateFont, [](ui::CommandUI& ui) { ui.Enable(false); });

  OnCommandRange(fcc::kFirstMacroCommand, fcc::kLastMacroCommand, [](uint32_t id) {
    // The macro is looked up when the command runs, not when it is registered: id 11153 asks for
    // number 3 among the macros of kMacroEvent.
    const int32_t macro =
        g_SystemMacros.FindNth(fcc::kMacroEvent, int32_t(id) - fcc::kMacroCommandBase);
    fcc::SendToMain(WMX_RUNMACRO, ui::WPARAM(macro), 0);
  });
  OnUpdateUIRange(fcc::kFirstMacroCommand, fcc::kLastMacroCommand, always);
}
