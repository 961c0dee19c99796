/*
 * Turns a drop of font cells or list rows into glyph text in two stages. AskDropSource puts its
 * questions to the source window and collects the answers as plain numbers; the two append
 * functions then work from those numbers and a font, with no window involved. The drop kind
 * decides what the numbers are: chart codes for font cells, glyph indexes for list rows, so each
 * result fits only its own append function.
 */
#include "editors/glyph_drop_text.h"

#include <algorithm>
#include <cstdio>

#include "appkit/path_text.h"
#include "appkit/wmx_messages.h"
#include "editors/drag_wnd.h"
#include "editors/feature_drop_text.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/window.h"

namespace glyph_drop_text {

namespace {

// Clamped, not cut: a cast could turn an answer too wide for 32 bits into a plausible small code.
int32_t Narrow(ui::LRESULT v) {
  return int32_t(std::clamp<ui::LRESULT>(v, INT32_MIN, INT32_MAX));
}

void AppendName(std::string& text, const GLYPH& glyph) {
  text += '/';
  if (const char* name = glyph.Name()) text += name;
}

}  // namespace

bool AskDropSource(ui::Window* source, int kind, int64_t count, std::vector<int32_t>* items) {
  items->clear();
  if (kind != drag_kind::kFontGlyphs && kind != drag_kind::kListGlyphs) return false;
  bool gone = false;
  auto ask = [&](ui::WPARAM what, ui::LPARAM param) -> ui::LRESULT {
    // Once the source is gone each further question gives 0 without a send, and the flag ends the
    // loops below.
    if (gone || !ui::IsWindow(source)) {
      gone = true;
      return 0;
    }
    return source->Send(WMX_DRAGSOURCEINFO, what, param);
  };
  if (kind == drag_kind::kFontGlyphs) {
    const feature_drop_text::CodeSpan span =
        feature_drop_text::DraggedCodeSpan(Narrow(ask(2, 0)), Narrow(ask(4, 0)));
    // The 64-bit counter can step past an end of INT32_MAX without overflow.
    for (int64_t code = span.begin; code <= span.end && !gone; ++code)
      if (ask(5, ui::LPARAM(code)) != 0) items->push_back(int32_t(code));
  } else {
    const int64_t n = std::clamp<int64_t>(count, 0, feature_drop_text::kMostItems);
    for (int64_t i = 0; i < n && !gone; ++i)
      items->push_back(int32_t(std::clamp<ui::LRESULT>(ask(2, ui::LPARAM(i)), -1, INT32_MAX)));
  }
  if (gone) items->clear();
  return !gone;
}

std::string AppendDroppedCells(std::string text, const FONT& font,
                               const std::vector<int32_t>& codes) {
  bool inName = HasUnescapedSlash(text);
  const bool unicodeChart = font.IsUnicodeChartMode();
  for (const int32_t code : codes) {
    const GLYPH* g = font.GetGlyphByCode(code);
    if (!g) continue;
    if (unicodeChart) {
      const int32_t unicode = font.ChartCodeToUnicode(code);
      if (unicode < 0 || unicode == 0xFFFF) continue;
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\%.4X", unsigned(unicode) & 0xFFFF);
      text += escape;
      inName = true;
    } else if (code >= 32 && code <= 255) {
      // Without the blank the character would join the name: "/alpha" and code 65 give "/alpha A".
      if (inName) text += ' ';
      text += char(uint8_t(code));
      if (code == '/') text += '/';
      inName = false;
    } else {
      AppendName(text, *g);
      inName = true;
    }
  }
  return text;
}

std::string AppendDroppedGlyphs(std::string text, const FONT& font,
                                const std::vector<int32_t>& indexes) {
  for (const int32_t index : indexes)
    if (const GLYPH* g = font.GetGlyph(index)) AppendName(text, *g);
  return text;
}

}  // namespace glyph_drop_text
