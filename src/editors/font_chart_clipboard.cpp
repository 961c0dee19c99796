// The font window's clipboard: whole glyphs copied, cut, pasted, appended
// and pasted layer by layer.
//
// A collection names its source by this run's token and the font's serial,
// so that data of another running copy, or of a font closed since, is never
// taken for this font's. Whatever is on the clipboard is read whole and
// checked before the font changes: a damaged or foreign form pastes nothing.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "appkit/paste_special_dialog.h"
#include "appkit/progress.h"
#include "appkit/replace_warnings.h"
#include "appkit/wmx_messages.h"
#include "editors/font_chart_frame.h"
#include "editors/font_window_rules.h"
#include "editors/glyph_paste.h"
#include "formats/clipboard_glyphs.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/undo.h"
#include "platform/application.h"
#include "platform/clipboard.h"
#include "platform/command.h"
#include "platform/message_box.h"
#include "registry/font_registry.h"
#include "resources/resources.h"

namespace font_chart_clipboard_detail {

// The commands, with the main menu's Edit items beside the window's own.
constexpr uint32_t kCopyCommand = 57634;
constexpr uint32_t kCopyMenuCommand = 32836;
constexpr uint32_t kCutCommand = 57635;
constexpr uint32_t kCutMenuCommand = 32835;
constexpr uint32_t kPasteCommand = 57637;
constexpr uint32_t kPasteMenuCommand = 32837;
constexpr uint32_t kAppendCommand = 33391;
constexpr uint32_t kPasteSpecialCommand = 57639;

// "Source and destination font have different number of masters. ..." and
// the damaged clipboard's message.
constexpr int32_t kMastersDifferText = 59572;
constexpr int32_t kDamagedText = 59600;
constexpr const char* kSameFontOnlyText =
    "Paste Special is available only if you copying characters within the same font";

// The main frame's query whether a font of a serial is still open, and its
// request to bring the panels up to date with a font's glyphs.
constexpr uint32_t kQueryFontOpen = 10;
constexpr ui::WPARAM kRequestGlyphsChanged = 2014;
// WMX_UPDATEFONT's flags after glyphs were appended.
constexpr ui::LPARAM kAppendedUpdate = 6;

// Progress moves once per this many glyphs.
constexpr int32_t kProgressStep = 10;

void Tell(ui::Window* owner, int32_t textId) {
  ui::MessageBox(owner, res::LoadText(textId), std::string(), ui::mb::kOk | ui::mb::kIconWarning);
}

// The glyph a cell shows, -1 for none.
int32_t GlyphAt(const FONT& font, int32_t cell) {
  if (cell < 0) return -1;
  const int32_t g = font.GlyphIndexAtCode(cell);
  return g >= 0 && font.GetGlyph(g) ? g : -1;
}

void GlyphChanged(int32_t glyph, FONT* font) {
  ui::SendToMainWindow(WMX_FONTGLYPHCHANGED, ui::WPARAM(glyph), reinterpret_cast<ui::LPARAM>(font));
}

// The open font of a serial; null when none.
FONT* OpenFontOfSerial(int32_t serial) {
  for (int32_t i = 0; i < g_FontRegistry.Count(); ++i)
    if (FONT* f = g_FontRegistry.GetFont(i); f && f->serial == serial) return f;
  return nullptr;
}

// The replacement warning over the glyphs that would go: the flag to insert
// with (replace unless the replaced glyphs are kept), or -1 when the user
// cancelled. No glyph to replace: 0 without asking.
int ReplaceFlag(FCHART& window, const FONT& font, const std::vector<int32_t>& cells) {
  const std::vector<std::string> names = GlyphNames(font, GlyphsReplacedAt(font, cells));
  if (names.empty()) return 0;
  CSymbolsInFontDlg warning(app_dialog::kDroppedOnNamesText, &names);
  const intptr_t answer = warning.DoModal();
  if (ui::IsWindow(&window)) window.SetFocus();
  if (answer != ui::dlgid::kOk) return -1;
  return CSymbolsInFontDlg::KeepReplaced() ? 0 : FONT::kReplace;
}

// Where the glyphs of a collection come from, as this program can tell.
struct ORIGIN {
  bool sameFont = false;
  bool sourceOpen = false;
  FONT* sourceFont = nullptr;
};

ORIGIN OriginOf(const GLYPH_COLLECTION_SOURCE& source, const FONT& font) {
  ORIGIN origin;
  origin.sameFont = source.FromFont(font);
  // Only this run's serials mean anything to the main frame.
  if (source.FromThisProgram())
    origin.sourceOpen =
        ui::SendToMainWindow(WMX_QUERY, kQueryFontOpen, ui::LPARAM(source.serial)) == 1;
  if (origin.sourceOpen) origin.sourceFont = OpenFontOfSerial(source.serial);
  return origin;
}

// The collection on the clipboard, read whole and checked against the font;
// false, after telling the user why, when there is nothing to paste.
bool ReadClipboardCollection(ui::Window* owner, const FONT& font, GLYPH_COLLECTION_SOURCE* source,
                             CLIPBOARDGLYPHS* glyphs) {
  const auto block = ClipboardBlockOf(kGlyphCollectionFormat);
  if (!block) return false;
  switch (ReadGlyphCollection(*block, FontMasters(font), source, glyphs)) {
    case CollectionRead::kRead:
      return true;
    case CollectionRead::kMastersDiffer:
      Tell(owner, kMastersDifferText);
      return false;
    case CollectionRead::kDamaged:
      break;
  }
  Tell(owner, kDamagedText);
  return false;
}

// Moves the progress every few glyphs; false when the user cancelled.
bool StepProgress(int mode, int32_t i) {
  if (mode != 2 || i % kProgressStep != 0) return true;
  ProgressSetPos(i / kProgressStep);
  ProgressPumpMessages();
  return ProgressIsCancelled() == 0;
}

// Hands glyph i over from the list to the caller (the list no longer frees it).
GLYPH* TakeGlyph(CLIPBOARDGLYPHS& glyphs, int32_t i) {
  GLYPH* glyph = glyphs.glyphs.data()[i];
  glyphs.glyphs.data()[i] = nullptr;
  return glyph;
}

}  // namespace font_chart_clipboard_detail

namespace fccd = font_chart_clipboard_detail;

// ---------------------------------------------------------------------------
// Copy and Cut

int FCHART::CopyGlyphs() {
  const FONT* f = font();
  if (!f || !view_.HasSelectedGlyph()) return 0;
  const ui::ClipboardFormat format = ui::ClipboardFormatByName(kGlyphCollectionFormat);
  if (format == 0) return 0;
  ui::ClipboardSession session(this);
  if (!session.ok() || !ui::ClipboardEmpty()) return 0;

  CLIPBOARDGLYPHS list;
  CollectCellGlyphs(*f, view_.SelectedCells(), &list);
  const std::vector<uint8_t> bytes = list.Encode(ProgramInstance(), f, f->info.upm);
  if (bytes.empty()) return 0;
  return ui::ClipboardPut(format, bytes) ? 1 : 0;
}

void FCHART::CutGlyphs() {
  FONT* f = font();
  if (!f || !view_.HasSelection()) return;
  // What could not be put on the clipboard is not deleted.
  if (CopyGlyphs() != 1) return;

  const int32_t first = view_.FirstSelected();
  const int32_t last = view_.LastSelected();
  const auto* chosen = static_cast<const uint32_t*>(ChartState());
  const int32_t words = int32_t(selectionBits_.size());
  f->change_callback = [this](int kind, FONT* changed, intptr_t parameter) {
    return OnFontChange(kind, changed, parameter);
  };
  f->DeleteCodes(first, last, chosen, words);
  // The deletion leaves the code map of the old glyph table behind.
  f->RebuildCodeMap();
  f->modified = 1;
  f->change_callback = nullptr;

  view_.RefreshCells();
  view_.Invalidate(nullptr, true);
  // The current cell may have gone with the cells behind the last code.
  if (const int32_t current = view_.currentCell(); current >= 0) {
    view_.SelectRange(current, current);
    view_.EnsureVisible(current);
  }
  ui::SendToMainWindow(WMX_REQUEST, fccd::kRequestGlyphsChanged, ui::LPARAM(fontIndex_));
}

// ---------------------------------------------------------------------------
// Paste

void FCHART::PasteGlyphs() {
  FONT* f = font();
  if (!f) return;
  ui::ClipboardSession session(this);
  if (!session.ok()) return;

  // One glyph from a glyph window goes into the current cell.
  if (ClipboardHasFormat(kSingleGlyphFormat)) {
    const auto block = ClipboardBlockOf(kSingleGlyphFormat);
    std::unique_ptr<GLYPH> glyph = block ? ReadGlyphBlock(*block) : nullptr;
    const int32_t current = view_.currentCell();
    if (!glyph || current < 0) return;
    if (glyph->Masters() != FontMasters(*f)) {
      fccd::Tell(this, fccd::kMastersDifferText);
      return;
    }
    // The form names no source font: its TrueType data would be another
    // font's.
    DropClipboardReferences(*glyph, *f, false);
    glyph->FreeTrueTypeData();
    const int flag = fccd::ReplaceFlag(*this, *f, {current});
    if (flag < 0 || font() != f) return;
    const int32_t before = fccd::GlyphAt(*f, current);
    glyph->UpdateHintFlags();
    glyph->CompareWithMask();
    f->InsertGlyphAtCode(current, glyph.release(), uint16_t(flag), -1);
    fccd::GlyphChanged(before, f);
    view_.InvalidateGlyphImage(current);
    view_.SelectRange(current, current);
    view_.SetCellCount(f->last_code + 1, false);
    f->modified = 1;
    view_.SetFocus();
    return;
  }
  if (!ClipboardHasFormat(kGlyphCollectionFormat)) return;

  const int32_t first = view_.FirstSelected();
  if (first < 0) return;
  CLIPBOARDGLYPHS list;
  GLYPH_COLLECTION_SOURCE source;
  if (!fccd::ReadClipboardCollection(this, *f, &source, &list)) return;
  const int32_t n = list.glyphs.count;
  if (n == 0) return;
  const int flag = fccd::ReplaceFlag(*this, *f, CellRange(first, n));
  if (flag < 0 || font() != f) return;

  const int mode = ConfirmAndStartProgress(n / fccd::kProgressStep, false);
  fccd::ORIGIN origin = fccd::OriginOf(source, *f);
  for (int32_t i = 0; i < n; ++i) {
    if (!fccd::StepProgress(mode, i)) break;
    // A step lets other windows run: the font may have gone, and the source
    // font with it.
    if (font() != f) break;
    if (mode == 2 && i % fccd::kProgressStep == 0) origin = fccd::OriginOf(source, *f);
    const int32_t cell = first + i;
    const int32_t before = fccd::GlyphAt(*f, cell);
    GLYPH* glyph = fccd::TakeGlyph(list, i);
    DropClipboardReferences(*glyph, *f, false);
    AdaptPastedGlyph(glyph, origin.sameFont, origin.sourceOpen, source.unitsPerEm,
                     origin.sourceFont);
    glyph->UpdateHintFlags();
    glyph->CompareWithMask();
    f->InsertGlyphAtCode(cell, glyph, uint16_t(flag), -1);
    // A replaced glyph is destroyed in its slot and the new one takes the
    // same index: windows showing it reload it before the next step lets
    // them paint. The font's removal notice would not do, as its receivers
    // count the glyphs behind it one down.
    const bool replaced = before >= 0 && (flag & FONT::kReplace) != 0;
    if (n < kUndoLimit || replaced) fccd::GlyphChanged(before, f);
    view_.InvalidateGlyphImage(cell);
  }
  if (font() != f) {
    EndProgress();
    return;
  }
  view_.SetCellCount(f->last_code + 1, false);
  view_.SelectRange(first, first + n - 1);
  if (n >= kUndoLimit) fccd::GlyphChanged(-1, f);
  EndProgress();
  f->modified = 1;
  view_.SetFocus();
  ui::SendToMainWindow(WMX_REQUEST, fccd::kRequestGlyphsChanged, ui::LPARAM(fontIndex_));
}

void FCHART::AdaptPastedGlyph(GLYPH* glyph, bool sameFont, bool sourceOpen,
                              int32_t sourceUnitsPerEm, FONT* sourceFont) {
  FONT* f = font();
  if (!glyph || !f) return;
  AdaptGlyphToFont(*glyph, *f, sameFont, sourceOpen, sourceUnitsPerEm, sourceFont);
}

// ---------------------------------------------------------------------------
// Append

void FCHART::AppendGlyphs() {
  FONT* f = font();
  if (!f) return;
  ui::ClipboardSession session(this);
  if (!session.ok()) return;

  CLIPBOARDGLYPHS list;
  GLYPH_COLLECTION_SOURCE source;
  if (!fccd::ReadClipboardCollection(this, *f, &source, &list)) return;
  const int32_t n = list.glyphs.count;
  const int mode = ConfirmAndStartProgress(n / fccd::kProgressStep, false);
  fccd::ORIGIN origin = fccd::OriginOf(source, *f);
  for (int32_t i = 0; i < n; ++i) {
    if (!fccd::StepProgress(mode, i)) break;
    // A step lets other windows run: the font may have gone, and the source
    // font with it.
    if (font() != f) break;
    if (mode == 2 && i % fccd::kProgressStep == 0) origin = fccd::OriginOf(source, *f);
    GLYPH* glyph = fccd::TakeGlyph(list, i);
    // Kerning keys are glyph indexes of the source font: they stay only for
    // glyphs of this font.
    DropClipboardReferences(*glyph, *f, origin.sameFont);
    AdaptPastedGlyph(glyph, origin.sameFont, origin.sourceOpen, source.unitsPerEm,
                     origin.sourceFont);
    glyph->UpdateHintFlags();
    glyph->CompareWithMask();
    f->InsertGlyphAtCode(0, glyph, FONT::kAddAsNew, -1);
  }
  EndProgress();
  if (font() != f) return;
  f->modified = 1;
  view_.SetCellCount(f->last_code + 1, false);
  view_.SetFocus();
  ui::SendToMainWindow(WMX_UPDATEFONT, ui::WPARAM(fontIndex_), fccd::kAppendedUpdate);
  ui::SendToMainWindow(WMX_REQUEST, fccd::kRequestGlyphsChanged, ui::LPARAM(fontIndex_));
}

// ---------------------------------------------------------------------------
// Paste Special

void FCHART::PasteSpecial() {
  FONT* f = font();
  if (!f) return;
  ui::ClipboardSession session(this);
  if (!session.ok()) return;

  CLIPBOARDGLYPHS list;
  GLYPH_COLLECTION_SOURCE source;
  if (!fccd::ReadClipboardCollection(this, *f, &source, &list)) return;
  if (!source.FromFont(*f)) {
    ui::MessageBox(this, fccd::kSameFontOnlyText, std::string(), ui::mb::kOk);
    return;
  }
  CPasteSpecialDlg dialog(this);
  const intptr_t answer = dialog.DoModal();
  if (ui::IsWindow(this)) SetFocus();
  const uint32_t mask = uint32_t(CPasteSpecialDlg::LayerMask());
  if (answer != ui::dlgid::kOk || mask == 0 || font() != f) return;

  const std::vector<int32_t> targets =
      PasteSpecialTargets(*f, view_.SelectedCells(), view_.currentCell());
  const int32_t n = list.glyphs.count;
  const int32_t k = int32_t(targets.size());
  if (k == 0 || n == 0) return;
  for (int32_t j = 0; j < k; ++j) {
    const int32_t target = targets[size_t(j)];
    if (k > kUndoLimit) {
      if (f->undo) f->undo->DiscardEntries(target, 0);
    } else {
      ui::SendToMainWindow(WMX_BEFOREGLYPHCHANGE, ui::WPARAM(target), 0);
    }
    // More targets than glyphs: the last glyph serves the rest.
    PasteLayers(*f, target, *list.glyphs.data()[std::min(j, n - 1)], mask);
    if (k < kUndoLimit) fccd::GlyphChanged(target, f);
  }
  if (k >= kUndoLimit) fccd::GlyphChanged(-1, f);
  f->modified = 1;
}

// ---------------------------------------------------------------------------
// Commands

void FCHART::RegisterClipboardCommands() {
  const auto bind = [this](std::initializer_list<uint32_t> ids, std::function<void()> run,
                           std::function<bool()> enabled) {
    for (const uint32_t id : ids) {
      OnCommand(id, run);
      OnUpdateUI(id, [enabled](ui::CommandUI& ui) { ui.Enable(enabled()); });
    }
  };
  const auto hasSelectedGlyph = [this] { return view_.HasSelectedGlyph(); };
  bind(
      {fccd::kCopyCommand, fccd::kCopyMenuCommand}, [this] { CopyGlyphs(); }, hasSelectedGlyph);
  bind(
      {fccd::kCutCommand, fccd::kCutMenuCommand}, [this] { CutGlyphs(); }, hasSelectedGlyph);
  bind(
      {fccd::kPasteCommand, fccd::kPasteMenuCommand}, [this] { PasteGlyphs(); },
      [this] {
        return font() && (ClipboardHasFormat(kSingleGlyphFormat) ||
                          ClipboardHasFormat(kGlyphCollectionFormat));
      });
  bind(
      {fccd::kAppendCommand}, [this] { AppendGlyphs(); },
      [this] { return font() && ClipboardHasFormat(kGlyphCollectionFormat); });
  bind(
      {fccd::kPasteSpecialCommand}, [this] { PasteSpecial(); },
      [this] {
        return font() && (view_.HasSelection() || view_.currentCell() >= 0) &&
               ClipboardHasFormat(kGlyphCollectionFormat);
      });
}
