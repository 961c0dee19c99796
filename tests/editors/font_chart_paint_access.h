// The display settings of a font window's view set directly, for the tests
// of its cells: what the preferences would give it, without them. (Test
// files are compiled inside namespaces of their own, so the view's friend
// lives here, at the top level.)
#pragma once

#include "editors/font_chart.h"
#include "views/paint_data.h"

struct FontChartPaintAccess {
  struct Look {
    int sizeIndex = 1;
    bool captions = false;
    int captionHeight = 0;
    bool templates = true;
    bool smooth = false;
    int captionMode = CFontChart::kCaptionName;
  };
  // Without the preferences: the font is stored as is (no cells are made).
  static void Set(CFontChart& chart, FONT* font, const Look& look, const FONTRECORD& captionFont,
                  const FONTRECORD& templateFont) {
    chart.font_ = font;
    chart.sizeIndex_ = look.sizeIndex;
    chart.imageWidth_ = chart.imageHeight_ = CellSizeFromIndex(look.sizeIndex);
    chart.captions_ = look.captions ? 1 : 0;
    chart.captionHeight_ = look.captions ? look.captionHeight : 0;
    chart.templates_ = look.templates ? 1 : 0;
    chart.smooth_ = look.smooth ? 1 : 0;
    chart.captionMode_ = look.captionMode;
    chart.captionFont_ = captionFont;
    chart.templateFont_ = templateFont;
  }
  static void SetMacroStopped(CFontChart& chart, bool stopped) { chart.macroStopped_ = stopped; }
  static void SetCopyFlag(CFontChart& chart, int flag) { chart.copyFlag_ = flag; }
};
