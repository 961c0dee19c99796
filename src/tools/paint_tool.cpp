#include "tools/paint_tool.h"

#include "tools/paint_subtool.h"

// Placeholder: the painting tool is filled in separately.
PAINTTOOL::PAINTTOOL(CEditWnd* v, TOOL* p) : TOOL(v, p) {}
PAINTTOOL::~PAINTTOOL() { delete subTool; }

void RegisterPaintTool() {}
