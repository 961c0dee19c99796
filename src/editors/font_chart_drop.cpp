// The font chart as the target of glyph cells dragged from a font chart:
// the answer to the drag's query, the source's cursor over a chart, and the
// drop, which copies glyphs from another font or moves them within the font
// by the rules of glyph_drop.h.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "appkit/replace_warnings.h"
#include "appkit/wmx_messages.h"
#include "editors/font_chart.h"
#include "editors/font_window_rules.h"
#include "editors/glyph_drop.h"
#include "model/font.h"
#include "platform/application.h"
#include "platform/window.h"

namespace font_chart_drop {

// What the chart answers WMX_QUERY with this code: its copy flag.
constexpr ui::WPARAM kCopyQuery = 1002;
// WMX_DRAGSOURCEINFO questions: first selected, last selected, whether a
// cell is selected, the number of dragged cells.
constexpr ui::WPARAM kSourceFirst = 2;
constexpr ui::WPARAM kSourceLast = 4;
constexpr ui::WPARAM kSourceSelected = 5;
constexpr ui::WPARAM kSourceCount = 6;
// From this many dropped cells on, one font-wide refresh stands for the
// per-glyph notices.
constexpr int32_t kNoticeLimit = 64;
// WMX_UPDATEFONT after a drop: the cells refreshed.
constexpr ui::LPARAM kDropRefresh = 4;

bool KeyDown(uint32_t key) {
  return ui::GetKeyState(key) < 0;
}

glyph_drop::DropKeys Keys() {
  glyph_drop::DropKeys keys;
  keys.ctrl = KeyDown(ui::vk::kControl);
  keys.alt = KeyDown(ui::vk::kMenu);
  keys.shift = KeyDown(ui::vk::kShift);
  return keys;
}

// The font index a window shows (WMX_GETFONT 0), -1 for none.
ui::LRESULT FontIndexOf(ui::Window* window) {
  return window && ui::IsWindow(window) ? window->Send(WMX_GETFONT, 0, 0) : -1;
}

FONT* FontByIndex(ui::LRESULT index) {
  if (index < 0) return nullptr;
  return reinterpret_cast<FONT*>(ui::SendToMainWindow(WMX_GETFONTBYINDEX, ui::WPARAM(index), 0));
}

// The cells first..last the source says are selected, `count` at most.
std::vector<int32_t> SourceCells(ui::Window* source, int32_t first, int32_t last, int32_t count) {
  std::vector<int32_t> cells;
  if (first < 0 || count < 1) return cells;
  // The answers come from another window: held to what a chart holds.
  last = std::min(last, CCellChart::kMaxCells - 1);
  for (int32_t cell = first; cell <= last && int32_t(cells.size()) < count; ++cell) {
    if (!ui::IsWindow(source)) break;
    if (source->Send(WMX_DRAGSOURCEINFO, kSourceSelected, ui::LPARAM(cell)) != 0)
      cells.push_back(cell);
  }
  return cells;
}

}  // namespace font_chart_drop

// ---------------------------------------------------------------------------
// The source's cursor

int CFontChart::AlwaysRefreshDrag() {
  return 1;
}

void CFontChart::SetDragCursor(bool accepted) {
  using namespace font_chart_drop;
  ui::Window* target = dragTarget();
  if (accepted && font_ && copyCursor_ && target && ui::IsWindow(target) &&
      target->Send(WMX_GETWINDOWKIND, 0, 0) == kViewWindowKind) {
    const bool copies = ui::IsWindow(target) && target->Send(WMX_QUERY, kCopyQuery, 0) == 1;
    const bool addsValues =
        font_->IsUnicodeChartMode() && KeyDown(ui::vk::kControl) && KeyDown(ui::vk::kMenu);
    if (copies || addsValues) {
      ui::SetCursor(copyCursor_);
      return;
    }
  }
  CCellChart::SetDragCursor(accepted);
}

void CFontChart::OnDragKey() {
  if (!dragging()) return;
  // The target decides again with the keys as they are now, so that Ctrl
  // and Alt change the cursor at once, not at the next move.
  ui::Window* target = dragTarget();
  if (targetAccepts() && target && ui::IsWindow(target))
    target->Send(WMX_DRAGQUERY, ui::WPARAM(dragKind()), reinterpret_cast<ui::LPARAM>(this));
  SetDragCursor(targetAccepts());
}

// ---------------------------------------------------------------------------
// The target

ui::LRESULT CFontChart::OnDragQuery(int kind, ui::Window* source) {
  using namespace font_chart_drop;
  copyFlag_ = 0;
  if (kind != drag_kind::kFontGlyphs || !source || !ui::IsWindow(source)) return 0;
  const ui::LRESULT sourceIndex = FontIndexOf(source);
  const ui::LRESULT ownIndex = FontIndexOf(frame());
  const bool sameFont = font_ && sourceIndex >= 0 && sourceIndex == ownIndex;
  const FONT* sourceFont = sameFont ? font_ : FontByIndex(sourceIndex);
  switch (glyph_drop::AnswerDragQuery(font_, sourceFont, sameFont, KeyDown(ui::vk::kControl))) {
    case glyph_drop::DragAnswer::kMove:
      return kDragAccepted;
    case glyph_drop::DragAnswer::kCopy:
      copyFlag_ = 1;
      return kDragAccepted;
    case glyph_drop::DragAnswer::kRefuse:
      break;
  }
  return 0;
}

ui::LRESULT CFontChart::OnDrop(int kind) {
  using namespace font_chart_drop;
  copyFlag_ = 0;
  ui::Window* source = dropSource_ && ui::IsWindow(dropSource_) ? dropSource_ : nullptr;
  dropSource_ = nullptr;
  if (kind != drag_kind::kFontGlyphs || !source) return 0;
  const glyph_drop::DropKeys keys = Keys();
  const ui::LRESULT sourceIndex = FontIndexOf(source);
  const ui::LRESULT ownIndex = FontIndexOf(frame());
  if (!font_) return 0;
  const bool sameFont = sourceIndex >= 0 && sourceIndex == ownIndex;
  const bool copy = glyph_drop::DropCopies(sameFont, keys, font_->chart_mode);
  FONT* sourceFont = font_;
  if (copy) {
    sourceFont = sameFont ? font_ : FontByIndex(sourceIndex);
    if (!sourceFont || !glyph_drop::SameMasterCount(*font_, *sourceFont)) return 0;
  }
  // The dragged cells are the source's, also for a move: another window of
  // the same font may be the source.
  const int32_t first = int32_t(source->Send(WMX_DRAGSOURCEINFO, kSourceFirst, 0));
  const int32_t last =
      ui::IsWindow(source) ? int32_t(source->Send(WMX_DRAGSOURCEINFO, kSourceLast, 0)) : -1;
  int32_t drop = feedbackFirst_;
  if (!copy && drop == first) return 0;
  const int32_t count = ui::IsWindow(source)
                            ? int32_t(std::clamp<ui::LRESULT>(
                                  source->Send(WMX_DRAGSOURCEINFO, kSourceCount, 0), 0, kMaxCells))
                            : 0;
  if (count < 1) return 0;
  const std::vector<int32_t> cells = SourceCells(source, first, last, count);
  if (cells.empty()) return 0;
  if (font_->chart_mode == FONT::kIndexMode)
    drop = glyph_drop::LimitIndexDrop(drop, cellCount_, count);

  bool removeReplaced = true;
  if (glyph_drop::WarnsBeforeDrop(copy, keys.shift, font_->chart_mode)) {
    const glyph_drop::CellSpan risk =
        glyph_drop::RangeAtRisk(copy, drop, count, cells.front(), cells.back());
    const std::vector<int32_t> replaced =
        GlyphsReplacedAt(*font_, CellRange(risk.first, risk.last - risk.first + 1));
    // Nothing listed: nothing is asked, and a glyph also shown elsewhere
    // only gives up the values of the cells.
    removeReplaced = false;
    if (!replaced.empty()) {
      const std::vector<std::string> names = GlyphNames(*font_, replaced);
      CSymbolsInFontDlg warning(app_dialog::kDroppedOnNamesText, &names);
      const intptr_t answer = warning.DoModal();
      // The dialog ran its own loop: this chart may have been closed.
      if (!ui::IsWindow(this)) return 0;
      SetFocus();
      if (answer != ui::dlgid::kOk) return 0;
      removeReplaced = CSymbolsInFontDlg::KeepReplaced() == 0;
      // The fonts may have gone meanwhile too.
      if (!font_ || (copy && FontByIndex(sourceIndex) != sourceFont)) return 0;
    }
  }

  ui::WaitCursorScope wait;
  FONT* font = font_;
  const bool namesCustom = font->chart_mode == FONT::kNamesMode && font->encoding_id == 0;
  const uint16_t flags = glyph_drop::PlacementFlags(copy, keys, removeReplaced, namesCustom);
  const bool tell = count < kNoticeLimit;
  const uint32_t changeNotice = removeReplaced ? WMX_FONTGLYPHCHANGED : WMX_GLYPHINFOCHANGED;
  auto notify = [&](uint32_t message, int32_t glyph) {
    if (glyph >= 0)
      ui::SendToMainWindow(message, ui::WPARAM(glyph), reinterpret_cast<ui::LPARAM>(font));
  };
  bool refresh = false;
  if (copy) {
    glyph_drop::CopyDroppedGlyphs(*font, *sourceFont, cells, drop, count, flags,
                                  [&](int32_t before, int32_t placed) {
                                    if (tell) notify(changeNotice, before >= 0 ? before : placed);
                                  });
    refresh = true;
  } else {
    refresh = glyph_drop::MoveDroppedGlyphs(*font, cells, drop, count, flags,
                                            [&](int32_t before, int32_t moved) {
                                              if (!tell) return;
                                              notify(changeNotice, before);
                                              notify(WMX_GLYPHINFOCHANGED, moved);
                                            });
  }
  ui::SendToMainWindow(WMX_UPDATEFONT, ui::WPARAM(ownIndex), kDropRefresh);
  font->modified = 1;
  if (!ui::IsWindow(this) || font_ != font) return 0;
  if (refresh) RefreshCells();

  const int32_t end =
      std::min(int32_t(std::min<int64_t>(int64_t(drop) + count - 1, INT32_MAX)), cellCount_ - 1);
  if (end >= drop) {
    SelectRange(drop, end);
    current_ = end;
    EnsureVisible(end);
  }
  SetFocus();
  return 0;
}
