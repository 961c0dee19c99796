// What the metrics window does to its font, its view and its bar: the
// modes and the controls each shows, attaching a font and choosing a
// master, the bar's refresh from the laid-out line, the bar's edits of
// sidebearings, widths, kerning and the underline, Undo and Redo of the
// current glyph, and the text a drop of glyphs writes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "appkit/python_binding.h"
#include "appkit/wmx_messages.h"
#include "editors/drag_wnd.h"
#include "editors/glyph_drop_text.h"
#include "editors/metrics_edits.h"
#include "editors/metrics_frame.h"
#include "model/font.h"
#include "model/font_classes.h"
#include "model/glyph.h"
#include "model/mmspace.h"
#include "model/undo.h"
#include "platform/application.h"
#include "platform/controls_lists.h"
#include "platform/window.h"
#include "resources/resources.h"

namespace metrics_frame_edits_detail {

// The controls each mode shows; the first group hides with the mode, the
// rest follow the current position or the underline switch.
constexpr int kKerningControls[] = {
    DPREVIEW::kMasterIcon, DPREVIEW::kMasterList, DPREVIEW::kKerningLabel, DPREVIEW::kPairsLabel,
    DPREVIEW::kPairsBox,   DPREVIEW::kKerningBox, DPREVIEW::kKerningSpin};
// Nine of these ids stand again in kCurrentGlyphControls. SetMode hides the whole list on leaving
// Metrics mode, but on entering it shows just the two master controls directly, so an id added for
// the current glyph belongs in both lists.
constexpr int kMetricsControls[] = {
    DPREVIEW::kMasterIcon, DPREVIEW::kMasterList, DPREVIEW::kLeftIcon, DPREVIEW::kRightIcon,
    DPREVIEW::kWidthIcon,  DPREVIEW::kLeftBox,    DPREVIEW::kRightBox, DPREVIEW::kWidthBox,
    DPREVIEW::kLeftSpin,   DPREVIEW::kRightSpin,  DPREVIEW::kWidthSpin};
constexpr int kPreviewControls[] = {DPREVIEW::kUnderlineCheck, DPREVIEW::kPositionIcon,
                                    DPREVIEW::kThicknessIcon,  DPREVIEW::kPositionBox,
                                    DPREVIEW::kThicknessBox,   DPREVIEW::kPositionSpin,
                                    DPREVIEW::kThicknessSpin};
// The pair count's label and box are left out, since that count is for the whole font and stays
// visible with no current position.
constexpr int kCurrentPairControls[] = {DPREVIEW::kKerningLabel, DPREVIEW::kKerningBox,
                                        DPREVIEW::kKerningSpin};
constexpr int kCurrentGlyphControls[] = {
    DPREVIEW::kLeftIcon, DPREVIEW::kRightIcon, DPREVIEW::kWidthIcon,
    DPREVIEW::kLeftBox,  DPREVIEW::kRightBox,  DPREVIEW::kWidthBox,
    DPREVIEW::kLeftSpin, DPREVIEW::kRightSpin, DPREVIEW::kWidthSpin};
// The check box itself is not listed: it must stay visible while the underline is off, or it could
// not be switched on again.
constexpr int kUnderlineControls[] = {DPREVIEW::kPositionIcon, DPREVIEW::kThicknessIcon,
                                      DPREVIEW::kPositionBox,  DPREVIEW::kThicknessBox,
                                      DPREVIEW::kPositionSpin, DPREVIEW::kThicknessSpin};

// A sidebearing of a glyph without an outline.
constexpr int32_t kEmpty = kMissingBound;

// The UTF-8 bytes of the text box before character `offset` of the text.
int Utf8Offset(const char16_t* text, int32_t offset) {
  // Characters below 0x80 take one byte, below 0x800 two, others three: for "Aé€" and offset 3 the
  // result is 1 + 2 + 3 = 6. An offset past the terminator gives the length of the whole text.
  int bytes = 0;
  for (int32_t i = 0; i < offset && text[i] != 0; ++i)
    bytes += text[i] < 0x80 ? 1 : text[i] < 0x800 ? 2 : 3;
  return bytes;
}

// Has to go out before the glyph is touched, because the undo point must hold the old state.
// Callers look the glyph up again afterwards instead of keeping a pointer across the message.
void SendBeforeChange(int32_t glyph) {
  ui::SendToMainWindow(WMX_BEFOREGLYPHCHANGE, ui::WPARAM(glyph), 0);
}
void SendChanged(int32_t glyph, FONT* font) {
  ui::SendToMainWindow(WMX_FONTGLYPHCHANGED, ui::WPARAM(glyph), reinterpret_cast<ui::LPARAM>(font));
}

}  // namespace metrics_frame_edits_detail

namespace mfe = metrics_frame_edits_detail;

void FPREVIEW::ShowBarItem(int id, bool show) {
  if (ui::Window* item = bar_.GetDlgItem(id)) item->Show(show ? ui::sw::kShowNA : ui::sw::kHide);
}

// Null covers a missing font, no current position, a position without a glyph and a glyph the font
// no longer has. The result points into the view's own array, so it has to be fetched again after
// any message that could lay the line out anew.
LINEPOS* FPREVIEW::CurrentPosition() {
  const int32_t current = view_.current();
  FONT* f = font();
  if (!f || current < 0 || current >= view_.positionCount()) return nullptr;
  LINEPOS* cur = &view_.positions()[current];
  if (cur->glyph < 0 || !f->GetGlyph(cur->glyph)) return nullptr;
  return cur;
}

// ---------------------------------------------------------------------------
// Modes

void FPREVIEW::SetMode(int mode, bool updateCombo, bool force) {
  // The range test relies on the modes being consecutive numbers. The same number also serves as
  // the row of the mode list below.
  if (mode < metrics_mode::kPreview || mode > metrics_mode::kKerning) return;
  // With force set, the mode already chosen goes through the whole switch again, hiding and
  // showing its controls anew.
  if (!force && mode == view_.mode()) return;
  if (ui::IsWindow(&view_)) view_.Update();
  // The old mode's controls go first. Kerning and Metrics share the master controls, so a change
  // between the two hides them here and the second switch shows them again if the selector is in
  // use.
  switch (view_.mode()) {
    case metrics_mode::kKerning:
      for (int id : mfe::kKerningControls)
        ShowBarItem(id, false);
      break;
    case metrics_mode::kMetrics:
      for (int id : mfe::kMetricsControls)
        ShowBarItem(id, false);
      break;
    default:
      for (int id : mfe::kPreviewControls)
        ShowBarItem(id, false);
      if (ui::IsWindow(&macroBar_))
        for (int id : {DPREVIEWMACRO::kMacroList, DPREVIEWMACRO::kMacroIcon})
          if (ui::Window* item = macroBar_.GetDlgItem(id)) item->Enable(false);
      break;
  }
  view_.setMode(mode);
  // Dropped before any refresh is sent, so the controls that depend on a current position are not
  // shown for a position chosen in the old mode.
  view_.setCurrentIndex(-1);
  if (updateCombo) {
    bar_.mode = mode;
    if (ui::ComboBox* list = bar_.modeList()) list->SetCurSel(mode);
  }
  switch (mode) {
    case metrics_mode::kKerning:
      // Kerning adds the pair count and then falls through, because the master selector and the
      // refresh are the same as in Metrics.
      ShowBarItem(DPREVIEW::kPairsLabel, true);
      ShowBarItem(DPREVIEW::kPairsBox, true);
      [[fallthrough]];
    case metrics_mode::kMetrics:
      if (bar_.masterSelectorHidden() == 0) {
        ShowBarItem(DPREVIEW::kMasterIcon, true);
        ShowBarItem(DPREVIEW::kMasterList, true);
      }
      Send(WMX_PREVIEWUPDATE, kRefreshControls | kRefreshPairCount | kRefreshKerning);
      break;
    default: {
      ShowBarItem(DPREVIEW::kUnderlineCheck, true);
      // The macro controls are disabled rather than hidden outside Preview, and on return they
      // come back to life only if Python is available.
      const bool scripting = g_PythonAvailable != 0;
      if (ui::IsWindow(&macroBar_))
        for (int id : {DPREVIEWMACRO::kMacroList, DPREVIEWMACRO::kMacroIcon})
          if (ui::Window* item = macroBar_.GetDlgItem(id)) item->Enable(scripting);
      Send(WMX_PREVIEWUPDATE, kRefreshControls);
      break;
    }
  }
  view_.Layout();
  Repaint();
}

// Copies values from the laid-out line and the font into the bar's fields, then lets LoadControls
// put them into the controls. The flags choose which fields are renewed; the others keep what they
// hold.
void FPREVIEW::RefreshBar(uint32_t flags, bool flush) {
  const int32_t current = view_.current();
  const bool hasCurrent = current >= 0 && current < view_.positionCount();
  // A call with this flag just shows or hides controls and returns, so values asked for in the
  // same call are not copied.
  if ((flags & kRefreshControls) != 0) {
    switch (view_.mode()) {
      case metrics_mode::kKerning:
        for (int id : mfe::kCurrentPairControls)
          ShowBarItem(id, hasCurrent);
        break;
      case metrics_mode::kMetrics:
        for (int id : mfe::kCurrentGlyphControls)
          ShowBarItem(id, hasCurrent);
        break;
      default:
        for (int id : mfe::kUnderlineControls)
          ShowBarItem(id, view_.showUnderline() != 0);
        break;
    }
    return;
  }
  if (flags == 0) return;
  // The view is brought up to date before cur is taken, so that no pointer into the positions is
  // held across the update. Flags that read no measurements from the line skip this.
  if (flush && (flags & (kRefreshLeft | kRefreshRight | kRefreshKerning)) != 0 &&
      ui::IsWindow(&view_))
    view_.Update();
  const LINEPOS* cur = hasCurrent ? &view_.positions()[current] : nullptr;
  if ((flags & kRefreshLeft) != 0 && cur) {
    // A glyph without an outline has no sidebearing: its box is disabled and shows 0.
    // ApplyMetricsEdits tests the same marker, so that 0 is not taken for an edit.
    if (ui::Window* box = bar_.GetDlgItem(DPREVIEW::kLeftBox))
      box->Enable(cur->xMin != mfe::kEmpty);
    bar_.leftSidebearing = cur->xMin == mfe::kEmpty ? 0 : cur->xMin;
    bar_.advanceWidth = cur->advance;
  }
  if ((flags & kRefreshRight) != 0 && cur) {
    if (ui::Window* box = bar_.GetDlgItem(DPREVIEW::kRightBox))
      box->Enable(cur->rightBearing != mfe::kEmpty);
    bar_.rightSidebearing = cur->rightBearing == mfe::kEmpty ? 0 : cur->rightBearing;
    bar_.advanceWidth = cur->advance;
  }
  if ((flags & kRefreshKerning) != 0 && cur) bar_.kerning = cur->xAdjustment;
  // A negative count is raised to 0 before the cast, since -1 would otherwise turn into 4294967295
  // pairs.
  if ((flags & kRefreshPairCount) != 0)
    bar_.pairCount = font() ? uint32_t(std::max(font()->CountKerningPairs(view_.master()), 0)) : 0;
  if ((flags & kRefreshSelectText) != 0 && cur && font()) {
    std::vector<int32_t> glyphs(WPREVIEW::kMaxTextChars);
    // One entry more than the glyphs, so that the last glyph also has an end offset at current +
    // 1.
    std::vector<int32_t> offsets(WPREVIEW::kMaxTextChars + 1);
    const int n = TextToGlyphsW(glyphs.data(), WPREVIEW::kMaxTextChars, view_.text(), font(),
                                offsets.data(), -1);
    // The offsets count characters, while the edit box wants UTF-8 bytes. If "éB" gives the
    // offsets 0, 1 and 2, current 1 spans characters 1 to 2 and selects bytes 2 to 3. A position
    // beyond the glyphs found in the text selects nothing.
    if (current < n)
      if (ui::ComboBox* box = bar_.textBox())
        box->SetEditSel(mfe::Utf8Offset(view_.text(), offsets[size_t(current)]),
                        mfe::Utf8Offset(view_.text(), offsets[size_t(current) + 1]));
  }
  bar_.LoadControls();
}

// ---------------------------------------------------------------------------
// The font and the master

void FPREVIEW::AttachFont(FONT* f) {
  FONT* before = font();
  // Read before the view takes the new font, for the comparison that decides whether the chosen
  // master survives. No font counts as one master.
  const int32_t oldMasters = before ? FontMasters(*before) : 1;
  // Attaching the same font again keeps the flag.
  if (f != before) quickSaved_ = 0;
  view_.setFont(f);
  view_.SetScale(true);
  view_.Layout();
  view_.Relayout();
  view_.UpdateScrollBars(true, true);
  Repaint();
  ui::ComboBox* masters = bar_.masterList();
  if (masters) masters->ResetContent();
  view_.setCurrentIndex(-1);
  // The master is kept between fonts with equally many masters: master 2 stays chosen from one
  // four-master font to another, but falls back to 0 when the next font has two.
  if (!f || FontMasters(*f) != oldMasters) view_.setMaster(0);
  if (f) {
    const int32_t count = FontMasters(*f);
    view_.blend().CopyFrom(&f->info.weight_vector);
    bar_.underlinePosition = f->info.underline_position;
    bar_.underlineThickness = f->info.underline_thickness;
    if (view_.mode() == metrics_mode::kPreview) bar_.LoadControls();
    if (masters) {
      if (count <= 1) {
        masters->AddString(res::LoadTextOr(kSingleMasterText, ""));
      } else {
        // One row per master, even with a blank name when there is no mm_space, because a row's
        // index is used as the master's number. The name is a fixed array that may fill its whole
        // size without a terminator, hence strnlen.
        for (int32_t m = 0; m < count; ++m) {
          const char* name = f->mm_space ? f->mm_space->masters[m].name : "";
          masters->AddString(std::string(name, strnlen(name, sizeof(MMMASTER::name))));
        }
      }
    }
    bar_.ShowMasterSelector(count <= 1 ? 1 : 0);
  }
  UpdateCaption();
  // Selected only now, since the list was emptied above and has to be filled first.
  if (masters) masters->SetCurSel(view_.master());
  Send(WMX_PREVIEWUPDATE, kRefreshControls);
  Send(WMX_PREVIEWUPDATE, kRefreshPairCount);
  ui::SendToMainWindow(WMX_UICOMMAND, 2, f ? 1 : 0);
}

void FPREVIEW::SetMaster(int32_t master) {
  // A master the font does not have is no choice.
  if (master < 0 || (font() && master >= FontMasters(*font()))) return;
  view_.setMaster(master);
  if (ui::ComboBox* masters = bar_.masterList()) masters->SetCurSel(master);
  // The line is laid out for the new master before the refresh is sent, so the sidebearings and
  // kerning then read from the positions belong to that master.
  if (view_.mode() != metrics_mode::kPreview) {
    Repaint();
    view_.Layout();
    view_.Relayout();
  }
  Send(WMX_PREVIEWUPDATE, kRefreshLeft | kRefreshRight | kRefreshKerning | kRefreshPairCount);
  ui::SendToMainWindow(WMX_SETCURRENTMASTER, 1, ui::LPARAM(master));
}

// ---------------------------------------------------------------------------
// Kerning, undo

void FPREVIEW::SetPairKerning(int32_t i, int32_t value, bool refreshValue) {
  FONT* f = font();
  // The pair is position i and its right neighbour, so the last position of the line has none to
  // set.
  if (!f || i < 0 || i + 1 >= view_.positionCount()) return;
  LINEPOS& pos = view_.positions()[i];
  // An unchanged value returns before the message, leaving no empty undo point and no modified
  // mark.
  if (pos.xAdjustment == value) return;
  GLYPH* left = f->GetGlyph(pos.glyph);
  const int32_t right = view_.positions()[i + 1].glyph;
  if (!left || right < 0) return;
  // Copied because pos refers into the view's array and is not used again once the message is out.
  const int32_t glyph = pos.glyph;
  mfe::SendBeforeChange(glyph);
  // The undo point may have answered anything: the glyph is looked up again.
  left = f->GetGlyph(glyph);
  if (!left) return;
  metrics_edits::SetPairKerning(f, left, right, value, view_.master());
  // The laid-out position takes the value too, so that the same value entered again is seen as
  // unchanged.
  view_.positions()[i].xAdjustment = value;
  mfe::SendChanged(glyph, f);
  // Without refreshValue just the pair count is renewed. ApplyKerningEdit asks for that, because
  // its value came from the bar and is already there.
  Send(WMX_PREVIEWUPDATE, refreshValue ? kRefreshKerning | kRefreshPairCount : kRefreshPairCount);
}

bool FPREVIEW::UndoCurrent(bool redo) {
  // A drag under way writes its glyph at the release, from what it read at
  // the press.
  if (view_.tracking()) return false;
  const LINEPOS* cur = CurrentPosition();
  FONT* f = font();
  if (!cur || !f || !f->undo) return false;
  const int32_t glyph = cur->glyph;
  GLYPH* current = f->GetGlyph(glyph);
  std::unique_ptr<GLYPH> state = redo ? f->undo->Redo(glyph) : f->undo->Undo(current, glyph);
  // No state means there is nothing to undo or redo, and the font stays unmarked.
  if (!state || !current) return false;
  // The state is copied into the existing glyph, so the font keeps the same GLYPH object; the
  // restored copy is freed on return.
  current->Assign(*state);
  // The font differs from what was saved: closing it must ask.
  f->modified = 1;
  mfe::SendChanged(glyph, f);
  return true;
}

// ---------------------------------------------------------------------------
// The bar's edits

void FPREVIEW::ApplyMetricsEdits() {
  // Finds what was edited by comparing the bar's three numbers with the laid-out position: left,
  // then right, then width. Each step also corrects the dependent numbers on both sides, so that a
  // later test does not mistake a consequence for another edit.
  FONT* f = font();
  if (!f || view_.tracking() != 0 || view_.current() < 0) return;
  LINEPOS* cur = CurrentPosition();
  if (!cur) return;
  const int32_t glyph = cur->glyph;
  const int32_t master = view_.master();
  // Gives null if the window has changed its font or the glyph has gone while the message was
  // handled.
  auto glyphNow = [&]() { return font() == f ? f->GetGlyph(glyph) : nullptr; };

  if (cur->xMin != mfe::kEmpty && cur->xMin != bar_.leftSidebearing) {
    const int32_t d = bar_.leftSidebearing - cur->xMin;
    mfe::SendBeforeChange(glyph);
    if (GLYPH* g = glyphNow()) metrics_edits::MoveLeftEdge(g, master, d);
    // With width 600 and the left box changed from 50 to 60, d is 10 and both the position and the
    // bar go to 610. The width test further down then finds them equal and does nothing.
    cur->advance += d;
    cur->xMin = bar_.leftSidebearing;
    bar_.advanceWidth += d;
    bar_.LoadControls();
    mfe::SendChanged(glyph, f);
    // The notification may have laid the line out again. If another glyph is current now, the
    // bar's remaining numbers were not meant for it and the edit ends.
    cur = CurrentPosition();
    if (!cur || cur->glyph != glyph) return;
  }
  if (cur->rightBearing != mfe::kEmpty && cur->rightBearing != bar_.rightSidebearing) {
    const int32_t d = bar_.rightSidebearing - cur->rightBearing;
    mfe::SendBeforeChange(glyph);
    // The new width is the glyph's own width plus the difference: a right sidebearing changed from
    // 40 to 25 turns 600 into 585.
    if (GLYPH* g = glyphNow()) metrics_edits::SetAdvanceWidth(g, master, g->Width(master) + d);
    cur->advance += d;
    bar_.advanceWidth += d;
    cur->rightBearing = bar_.rightSidebearing;
    bar_.LoadControls();
    mfe::SendChanged(glyph, f);
    cur = CurrentPosition();
    if (!cur || cur->glyph != glyph) return;
  }
  if (cur->advance != bar_.advanceWidth) {
    const int32_t d = bar_.advanceWidth - cur->advance;
    mfe::SendBeforeChange(glyph);
    if (GLYPH* g = glyphNow()) metrics_edits::SetAdvanceWidth(g, master, bar_.advanceWidth);
    // A typed width is taken up by the right side: 600 changed to 620 moves a right sidebearing of
    // 40 to 60. The marker of a glyph without an outline must stay as it is, so nothing is added
    // to it.
    if (cur->rightBearing != mfe::kEmpty) {
      cur->rightBearing += d;
      bar_.rightSidebearing += d;
    }
    cur->advance = bar_.advanceWidth;
    bar_.LoadControls();
    mfe::SendChanged(glyph, f);
  }
}

void FPREVIEW::ApplyKerningEdit() {
  if (!font() || view_.tracking() != 0 || view_.current() < 0) return;
  SetPairKerning(view_.current(), bar_.kerning, false);
}

void FPREVIEW::ApplyUnderlineEdits() {
  FONT* f = font();
  if (!f || view_.tracking() != 0 || view_.showUnderline() == 0) return;
  bool changed = false;
  // Compared after the same narrowing to 16 bits as the store, so a value once stored does not
  // count as a change on the next call.
  if (f->info.underline_position != int16_t(bar_.underlinePosition)) {
    f->info.underline_position = int16_t(bar_.underlinePosition);
    changed = true;
  }
  if (f->info.underline_thickness != int16_t(bar_.underlineThickness)) {
    f->info.underline_thickness = int16_t(bar_.underlineThickness);
    changed = true;
  }
  // Leaves the modified mark alone when both numbers already match the font.
  if (!changed) return;
  // The font differs from what was saved: closing it must ask.
  f->modified = 1;
  Repaint();
}

void FPREVIEW::SetShowUnderline(int on) {
  if (on == view_.showUnderline()) return;
  view_.setShowUnderline(on);
  // The switch is remembered in the other modes, but it calls for a repaint just in Preview.
  if (view_.mode() == metrics_mode::kPreview) Repaint();
  Send(WMX_PREVIEWUPDATE, kRefreshControls);
}

// ---------------------------------------------------------------------------
// Drops

ui::LRESULT FPREVIEW::OnDrop(intptr_t kind) {
  if (kind != drag_kind::kFontGlyphs && kind != drag_kind::kListGlyphs) return 0;
  ui::Window* source = dropSource_;
  // Cleared before anything can fail, so a source serves one drop and is not found again by the
  // next.
  dropSource_ = nullptr;
  if (!source || !ui::IsWindow(source)) return 0;
  const ui::LRESULT sourceIndex = source->Send(WMX_GETFONT, 0, 0);
  // The source is another window and may be destroyed while it answers, so it is tested again
  // after each message before its next use.
  if (!ui::IsWindow(source)) return 0;
  // Dropped items are resolved in this window's font, so a source showing another font is refused
  // with a beep.
  if (sourceIndex != ui::LRESULT(fontIndex_)) {
    ui::MessageBeep(0);
    return 0;
  }
  const ui::LRESULT count = source->Send(WMX_DRAGSOURCEINFO, 6, 0);
  if (count <= 0 || !ui::IsWindow(source)) return 0;
  FONT* f =
      reinterpret_cast<FONT*>(ui::SendToMainWindow(WMX_GETFONTBYINDEX, ui::WPARAM(sourceIndex), 0));
  if (!f) return 0;

  // Every answer is taken before anything is named: a source that goes
  // away while it is asked gives no more.
  std::vector<int32_t> items;
  // The font found by index must also be the one attached here, which is tested after the
  // questions because they may have changed it.
  if (!glyph_drop_text::AskDropSource(source, int(kind), int64_t(count), &items) || font() != f)
    return 0;

  std::string text;
  // GetKeyState is negative while the key is down: with Ctrl held the drop replaces the text,
  // otherwise it is added after the text already there.
  if (ui::GetKeyState(ui::vk::kControl) >= 0) {
    for (const char16_t* c = view_.text(); *c != 0; ++c) {
      if (*c > 255) {
        // A backslash, four hex digits and the terminator need 6 of the 8 bytes, and a char16_t
        // cannot need more digits. U+0416 becomes \0416, while characters up to 255 go in as
        // single bytes.
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\%.4x", unsigned(*c));
        text += escape;
      } else {
        text += char(uint8_t(*c));
      }
    }
  }
  // The two kinds of source number their items differently, as cells or as glyphs, so each needs
  // its own conversion.
  text = kind == drag_kind::kFontGlyphs ? glyph_drop_text::AppendDroppedCells(text, *f, items)
                                        : glyph_drop_text::AppendDroppedGlyphs(text, *f, items);
  SetText(text);
  return 0;
}
