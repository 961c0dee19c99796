// The frame's tool starters: a main tool replaces the view's whole stack, an
// operation tool goes over the current tool and pops itself back to it when
// it ends, and choosing an operation tool's command again ends it. Every
// call into a tool may delete it (tool.h), so after each one the current
// tool is read from the view again, never from a pointer kept from before.
#include "appkit/wmx_messages.h"
#include "editors/edit_frame.h"
#include "model/glyph.h"
#include "platform/application.h"

namespace edit_frame_tools_detail {

// WMX_UICOMMAND's code that refreshes the main frame's panels.
constexpr ui::WPARAM kPanelsCode = 3;
// The undo point's change kind of a new link.
constexpr int16_t kLinkChangeKind = 7;
// The layers a link needs to be seen and placed: hints (with links) and
// nodes, switched on together.
constexpr uint32_t kLinkLayers = GEOMCONTEXT::kShowHints | GEOMCONTEXT::kShowNodes;
// Lock bits and glyph parts of the update rules.
constexpr uint32_t kHintsLock = 1;
constexpr uint32_t kOutlineLock = 16;
constexpr uint32_t kHasNodes = 0x1;
constexpr uint32_t kHasBackground = 0x40;
// AddLink's directions.
constexpr int kHorizontal = 1;
constexpr int kVertical = 2;

}  // namespace edit_frame_tools_detail

int CEditFrame::GetToolKind() const {
  const TOOL* tool = CurrentToolOf(view_.get());
  return tool != nullptr ? tool->toolKind : 0;
}

void CEditFrame::NotifyToolChanged() {
  ui::SendToMainWindow(WMX_UICOMMAND, edit_frame_tools_detail::kPanelsCode,
                       GetToolKind() == 0 ? 1 : 0);
}

void CEditFrame::DeleteTools() {
  if (view_ != nullptr) view_->DeleteTools();
}

// ---------------------------------------------------------------------------
// Main tools

// The stack goes first, so the new tool has no previous tool; without a
// maker the view is simply left without a tool.
void CEditFrame::StartMainTool(int toolClass, int which) {
  DeleteTools();
  PushTool(view_.get(), toolClass);
  NotifyToolChanged();
  mainTool = which;
}

void CEditFrame::StartEditTool() {
  StartMainTool(tool_class::kEdit, main_tool::kEdit);
}
void CEditFrame::StartEraseTool() {
  StartMainTool(tool_class::kErase, main_tool::kErase);
}
void CEditFrame::StartPaintTool() {
  StartMainTool(tool_class::kPaint, main_tool::kPaint);
}
void CEditFrame::StartMeterTool() {
  StartMainTool(tool_class::kMeter, main_tool::kMeter);
}
void CEditFrame::StartMacroTool() {
  StartMainTool(tool_class::kMacro, main_tool::kMacro);
}

// ---------------------------------------------------------------------------
// Operation tools

// The command of a running operation tool ends it together with whatever
// it was pushed over (a fresh edit tool); another operation tool gives way
// to the new one, which goes over the tool below it.
int CEditFrame::StartOperationTool(int kind, int toolClass) {
  if (!HasGlyph()) return 0;
  const int running = GetToolKind();
  if (running == kind) {
    StartEditTool();
    return 1;
  }
  if (running != 0) view_->currentTool()->Pop();
  // PushTool reads the current tool itself: the one below the popped tool,
  // or the one that stays when no maker is there.
  PushTool(view_.get(), toolClass);
  NotifyToolChanged();
  return 1;
}

int CEditFrame::StartReverseTool() {
  return StartOperationTool(tool_kind::kReverse, tool_class::kReverse);
}
int CEditFrame::StartStartPointTool() {
  return StartOperationTool(tool_kind::kStartPoint, tool_class::kStartPoint);
}
int CEditFrame::StartTransformTool() {
  return StartOperationTool(tool_kind::kTransform, tool_class::kTransform);
}
int CEditFrame::StartMorphTool() {
  return StartOperationTool(tool_kind::kMorph, tool_class::kMorph);
}
int CEditFrame::StartBitmapTool() {
  return StartOperationTool(tool_kind::kBitmap, tool_class::kBitmap);
}
int CEditFrame::StartEnvelopeTool() {
  return StartOperationTool(tool_kind::kEnvelope, tool_class::kEnvelope);
}
int CEditFrame::StartCurveTool() {
  return StartOperationTool(tool_kind::kCurve, tool_class::kCurve);
}
int CEditFrame::StartSetTool() {
  return StartOperationTool(tool_kind::kSet, tool_class::kSet);
}

// The hinting tools always stand over a fresh edit tool. Their own start
// step may end the tool at once (a glyph the TrueType tool cannot hint), so
// the pointer PushTool returns is handed to it and dropped.
int CEditFrame::StartHintingTool(int kind, int toolClass) {
  if (!HasGlyph()) return 0;
  const int running = GetToolKind();
  if (running != 0) {
    view_->currentTool()->Pop();
    if (running == kind) return 1;
  }
  StartEditTool();
  RunToolStartStep(toolClass, PushTool(view_.get(), toolClass));
  NotifyToolChanged();
  return 1;
}

int CEditFrame::StartType1HintingTool() {
  return StartHintingTool(tool_kind::kType1Hinting, tool_class::kType1Hinting);
}
int CEditFrame::StartTrueTypeHintingTool() {
  return StartHintingTool(tool_kind::kTrueTypeHinting, tool_class::kTrueTypeHinting);
}

// The undo point comes before the tool exists, so a link the user then
// cancels still leaves one; the layers stay on either way.
int CEditFrame::AddLink(int direction) {
  using namespace edit_frame_tools_detail;
  if (!HasGlyph()) return 0;
  view_->BeforeGlyphChange(view_->glyphIndex, kLinkChangeKind);
  if ((view_->context.flags & kLinkLayers) != kLinkLayers) SetLayerFlag(1, kLinkLayers);
  const int toolClass = direction == kHorizontal ? tool_class::kHLink
                        : direction == kVertical ? tool_class::kVLink
                                                 : 0;
  if (toolClass != 0) {
    // A new link, waiting for a click on its first node.
    TOOL_ARGS args;
    args.elementIndex = -1;
    args.option1 = 0;
    args.option2 = 1;
    PushTool(view_.get(), toolClass, args);
  }
  NotifyToolChanged();
  return 1;
}

// ---------------------------------------------------------------------------
// Command state

void CEditFrame::UpdateToolCommand(int kind, int* enable, int* check) const {
  using namespace edit_frame_tools_detail;
  int on = 0;
  bool checkable = true;
  const GLYPH* glyph = HasGlyph() ? view_->glyph : nullptr;
  switch (kind) {
    case tool_kind::kReverse:
    case tool_kind::kStartPoint:
    case tool_kind::kTransform:
    case tool_kind::kMorph:
      on = glyph != nullptr && !IsLocked(kOutlineLock) && glyph->HasContent(kHasNodes) != 0;
      break;
    case tool_kind::kEnvelope:
    case tool_kind::kCurve:
    case tool_kind::kSet:
      on = glyph != nullptr && !IsLocked(kOutlineLock) && glyph->NodeCount() > 1;
      break;
    case tool_kind::kBitmap:
      on = glyph != nullptr && glyph->HasContent(kHasBackground) != 0;
      break;
    case tool_kind::kType1Hinting:
      on = glyph != nullptr && glyph->maskSwapped == 0;
      break;
    case tool_kind::kTrueTypeHinting:
      on = glyph != nullptr && glyph->Masters() == 1 && glyph->maskSwapped == 0;
      break;
    case tool_kind::kLink: {
      const int running = GetToolKind();
      on = glyph != nullptr && !IsLocked(kHintsLock) &&
           (running == 0 || running == tool_kind::kType1Hinting) &&
           glyph->HasContent(kHasNodes) != 0;
      checkable = false;
      break;
    }
    default:
      // Not a starter's kind: no state to give.
      checkable = false;
      break;
  }
  if (enable != nullptr) *enable = on;
  if (check != nullptr) *check = checkable && GetToolKind() == kind ? 1 : 0;
}
