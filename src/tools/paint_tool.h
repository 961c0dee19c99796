// The glyph window's VectorPaint tool: it owns one sub-tool at a time and
// hands it the view's events, keeps the painting settings and answers the
// Paint bar's commands.
#pragma once

#include "editors/tool.h"

class SUBTOOL;

class PAINTTOOL : public TOOL {
 public:
  PAINTTOOL(CEditWnd* view, TOOL* previous);
  ~PAINTTOOL() override;

  SUBTOOL* subTool = nullptr;  // owned
  int kind = 0;
};

// Installs the maker of the painting tool (tool_class::kPaint).
void RegisterPaintTool();
