// The transform tool: the selection's box (the whole outline when nothing
// is selected) with seven handles: the corners scale about the opposite
// corner, the top middle slants, the right middle rotates about the centre,
// the centre moves, and a drag inside the box moves the selection. Each
// drag starts again from a copy taken at its press. OK keeps the result,
// Cancel undoes all the tool did. One undo point for the tool's life.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "editors/tool.h"
#include "model/points.h"

class CANVAS;
class CONTOUR;

class TRANSFORMTOOL : public TOOL {
 public:
  static constexpr int32_t kPrompt = 22016;
  static constexpr int32_t kCursor = 237;
  static constexpr int32_t kPanelTemplate = 203;
  static constexpr int32_t kPanelCaption = 136;
  static constexpr int32_t kToolKind = 13;
  static constexpr int kHandleCount = 7;

  TRANSFORMTOOL(CEditWnd* view, TOOL* previous);
  ~TRANSFORMTOOL() override;
};

// Registers the transform tool's maker (tool_class::kTransform).
void RegisterTransformTool();
