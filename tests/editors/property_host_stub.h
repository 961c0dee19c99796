// A main frame for the property pages' screen cases: a window of its own
// with an open font, the test's glyph, no glyph window and the profile's
// defaults; a case derives from it and overrides what it looks at.
#pragma once

#include <cstdint>

#include "editors/property_panel.h"
#include "platform/window.h"

namespace propertytest {

class ScreenPropertyHost : public ui::Window, public PROPERTY_HOST {
 public:
  GLYPH* glyph = nullptr;
  ui::Window* HostWindow() override { return this; }
  bool HasCurrentFont() override { return true; }
  GLYPH* CurrentGlyph() override { return glyph; }
  ui::MDIChildWindow* ActiveGlyphFrame() override { return nullptr; }
  GLYPH_WINDOW_HOOKS* ActiveGlyphHooks() override { return nullptr; }
  int32_t ReadGeneralInt(const char*, int32_t defaultValue) override { return defaultValue; }
  void WriteGeneralInt(const char*, int32_t) override {}
};

}  // namespace propertytest
