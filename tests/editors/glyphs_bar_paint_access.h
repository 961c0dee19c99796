// The display settings of a glyph strip set directly, for the tests of its
// painting: what the preferences would give it, without them. (Test files
// are compiled inside namespaces of their own, so the strip's friend lives
// here, at the top level.)
#pragma once

#include "editors/glyphs_bar.h"
#include "views/paint_data.h"

struct GlyphsBarPaintAccess {
  struct Look {
    int sampleSize = 1;
    bool captions = false;
    int captionHeight = 0;
    bool templates = true;
    bool twoLevel = false;
    bool showMarks = true;
    int captionMode = CGlyphsBar::kModeName;
  };
  static void Set(CGlyphsBar& bar, FONT* font, const Look& look, const FONTRECORD& captionFont,
                  const FONTRECORD& templateFont) {
    bar.font_ = font;
    bar.sampleSize_ = look.sampleSize;
    bar.pictureWidth_ = bar.pictureHeight_ = CellSizeFromIndex(look.sampleSize);
    bar.captions_ = look.captions ? 1 : 0;
    bar.captionHeight_ = look.captions ? look.captionHeight : 0;
    bar.template_ = look.templates ? 1 : 0;
    bar.twoLevel_ = look.twoLevel ? 1 : 0;
    bar.showMarks_ = look.showMarks ? 1 : 0;
    bar.captionMode_ = look.captionMode;
    bar.captionFont_ = captionFont;
    bar.templateFont_ = templateFont;
  }
};
