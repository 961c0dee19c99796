// A glyph window's hooks that answer as a window without a tool, view or
// glyph; tests derive from it and override what they look at.
#pragma once

#include <cstdint>

#include "appkit/document_windows.h"

namespace apptest {

class NullGlyphWindowHooks : public GLYPH_WINDOW_HOOKS {
 public:
  void RequestProperties(int, intptr_t) override {}
  ui::Window* GlyphView() override { return nullptr; }
  GLYPH* ViewGlyph() override { return nullptr; }
  int ToolKind() override { return -1; }
  int ToolMode() override { return -1; }
  int32_t ToolPromptId() override { return 0; }
  void EditComponentProperties() override {}
  uint32_t ViewLayerFlags() override { return 0; }
  uint32_t ViewSnapFlags() override { return 0; }
  void SetViewPaintStyle(uint32_t) override {}
  void SetViewSnapStyle(uint32_t) override {}
  void SetViewLockStyle(uint32_t) override {}
  bool Undo() override { return false; }
  bool Redo() override { return false; }
  void StartPrimitiveTool(int) override {}
};

}  // namespace apptest
