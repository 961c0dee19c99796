#include "editors/metrics_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "model/font.h"
#include "model/font_classes.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/weightvector.h"
#include "platform/window.h"
#include "views/shared_drawing.h"

namespace metrics_layout {

namespace {}  // namespace

int32_t Round(double v) {
  const double r = std::ceil(v - 0.5);
  if (!(r == r)) return 0;  // NaN
  return int32_t(std::clamp(r, double(std::numeric_limits<int32_t>::min()),
                            double(std::numeric_limits<int32_t>::max())));
}

SCALE ComputeScale(int32_t pointSize, int32_t upm, int32_t dpiX, int32_t dpiY,
                   int32_t fitAscender) {
  if (upm <= 0) upm = 1000;
  // The size box refuses anything below one point; a size that slips
  // through anyway keeps the scales above zero, so that pixels still map
  // back to font units.
  const int32_t size = std::max(pointSize, 1);
  SCALE scale;
  scale.handleLength = std::max(int32_t(int64_t(size) * 30 / 128), int32_t(25));
  const double em = double(upm) * 72.0;
  scale.xScale = double(dpiX) * size / em;
  scale.yScale = -(double(dpiY) * size) / em;
  scale.baseline = Clamp32(14 - int64_t(Round(fitAscender * scale.yScale * upm * 0.001)));
  return scale;
}

HSCROLL HorizontalScroll(int32_t left, int32_t right, int32_t lineWidth, int32_t xOffset,
                         bool rightToLeft, bool reset) {
  const int64_t l = left, r = right, w = lineWidth;
  HSCROLL bar;
  bar.shown = r < w;
  bar.minimum = -20;
  bar.maximum = Clamp32(l + w - r + 20);
  int64_t x0 = xOffset;
  if (reset) {
    x0 = rightToLeft ? r - l - 20 : 20;
  } else if (rightToLeft) {
    // The line runs leftwards from x0: its end may not come in past the
    // left margin, nor its start leave the right one; a line shorter than
    // the window stays at its start on the right.
    x0 = std::min(x0, w + 20);
    x0 = std::max(x0, r - l - 20);
  } else {
    // A line shorter than the window stays at its start.
    x0 = std::max(x0, -(l + w - r + 20));
    x0 = std::min<int64_t>(x0, 20);
  }
  bar.xOffset = Clamp32(x0);
  bar.position = rightToLeft ? Clamp32((l + w - r + 20) + (r - x0 - l - 20)) : Clamp32(-x0);
  return bar;
}

int32_t XOffsetForPosition(int32_t left, int32_t right, int32_t maximum, int32_t position,
                           bool rightToLeft) {
  if (!rightToLeft) return Clamp32(-int64_t(position));
  return Clamp32(int64_t(right) + maximum - left - position - 20);
}

VSCROLL VerticalScroll(int32_t top, int32_t bottom, int32_t baseline, int32_t handleLength,
                       double yScale, int32_t upm, int32_t fitAscender, int32_t fitDescender,
                       bool secondLineShown) {
  if (upm <= 0) upm = 1000;
  VSCROLL bar;
  const double lines =
      double(upm) * (double(fitAscender) - fitDescender) * 0.001 + (secondLineShown ? upm : 0);
  bar.extent = std::max(Clamp32(int64_t(baseline) + handleLength + 10), Round(-(lines * yScale)));
  bar.home = Clamp32(14 - int64_t(Round(fitAscender * yScale * upm * 0.001)));
  bar.shown = bar.home != baseline || int64_t(bottom) - top - 14 < bar.extent;
  bar.position = Clamp32(int64_t(bar.home) - baseline);
  return bar;
}

int32_t BuildLine(const char16_t* text, FONT* font, int mode, bool kerning, int32_t master,
                  const WEIGHTVECTOR& blend, int32_t maxGlyphs, GLYPHRECORD* records,
                  int32_t capacity) {
  if (records == nullptr || capacity <= 0) return 0;
  std::fill(records, records + capacity, GLYPHRECORD{});
  if (text == nullptr || font == nullptr) return 0;
  const int32_t most = std::clamp(maxGlyphs, 0, capacity);
  if (most == 0) return 0;
  std::vector<int32_t> indexes(size_t(most), 0);
  const int32_t count =
      std::clamp(TextToGlyphsW(indexes.data(), most, text, font, nullptr, -1), 0, most);
  for (int32_t i = 0; i < count; ++i)
    records[i].glyph = indexes[size_t(i)];
  if (!kerning || mode == 1) return count;

  // Preview blends the pair's values for the design position; Kerning
  // shows the value of the master being edited.
  GEOMCONTEXT pick;
  if (mode == 0) {
    pick.master = -1;
    pick.weights = &blend;
  } else {
    pick.master = master;
  }
  for (int32_t i = 0; i + 1 < count; ++i) {
    const GLYPH* glyph = font->GetGlyph(records[i].glyph);
    const int32_t next = records[i + 1].glyph;
    if (glyph == nullptr || font->GetGlyph(next) == nullptr) continue;
    if (glyph->FindKerningPair(next) < 0) continue;
    records[i].xAdvance = glyph->GetKerningValue(pick, next);
  }
  return count;
}

void ApplyMacroItems(const MACRO_ITEM* items, int32_t itemCount, GLYPHRECORD* records,
                     int32_t count) {
  if (items == nullptr || records == nullptr) return;
  const int32_t n = std::min(itemCount, count);
  for (int32_t i = 0; i < n; ++i) {
    const MACRO_ITEM& item = items[i];
    GLYPHRECORD& record = records[i];
    const int32_t* v = item.values;
    switch (item.count) {
      case 1:
        record.xAdvance = v[0];
        break;
      case 2:
        record.xAdvance = v[0];
        record.yAdvance = v[1];
        break;
      case 3:
        record.xPlacement = v[0];
        record.yPlacement = v[1];
        record.xAdvance = v[2];
        break;
      case 4:
        record.xPlacement = v[0];
        record.yPlacement = v[1];
        record.xAdvance = v[2];
        record.yAdvance = v[3];
        break;
      default:  // not a tuple of one to four numbers: the glyph stays
        break;
    }
  }
}

int32_t ScrollPosition(uint32_t code, int32_t position, int32_t track, int32_t minimum,
                       int32_t maximum) {
  if (maximum < minimum) std::swap(minimum, maximum);
  const int64_t range = int64_t(maximum) - minimum;
  const int64_t page = std::max<int64_t>(range / 10, 10);
  const int64_t line = std::max<int64_t>(range / 50, 1);
  int64_t p = position;
  switch (code) {
    case ui::sb::kLineUp:
      p -= line;
      break;
    case ui::sb::kLineDown:
      p += line;
      break;
    case ui::sb::kPageUp:
      p -= page;
      break;
    case ui::sb::kPageDown:
      p += page;
      break;
    case ui::sb::kThumbPosition:
    case ui::sb::kThumbTrack:
      p = track;
      break;
    case ui::sb::kTop:
      p = minimum;
      break;
    case ui::sb::kBottom:
      p = maximum;
      break;
    default:  // the end of a scroll, or a code of no meaning here
      break;
  }
  return int32_t(std::clamp<int64_t>(p, minimum, maximum));
}

}  // namespace metrics_layout
