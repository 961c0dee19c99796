// Stand-in: the transform tool.
#include "tools/transform_tool.h"

namespace transform_tool_detail {
TOOL* MakeTransform(CEditWnd* view, TOOL* previous, const TOOL_ARGS&) {
  return new TRANSFORMTOOL(view, previous);
}
}  // namespace transform_tool_detail

TRANSFORMTOOL::TRANSFORMTOOL(CEditWnd* v, TOOL* p) : TOOL(v, p) {
  toolKind = kToolKind;
}
TRANSFORMTOOL::~TRANSFORMTOOL() = default;

void RegisterTransformTool() {
  RegisterToolMaker(tool_class::kTransform, transform_tool_detail::MakeTransform);
}
