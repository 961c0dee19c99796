#include "editors/edit_frame.h"

int CEditFrame::GetToolKind() const {
  return 0;
}
void CEditFrame::NotifyToolChanged() {}
void CEditFrame::DeleteTools() {}
void CEditFrame::StartEditTool() {}
void CEditFrame::StartEraseTool() {}
void CEditFrame::StartPaintTool() {}
void CEditFrame::StartMeterTool() {}
void CEditFrame::StartMacroTool() {}
int CEditFrame::StartReverseTool() {
  return 0;
}
int CEditFrame::StartStartPointTool() {
  return 0;
}
int CEditFrame::StartType1HintingTool() {
  return 0;
}
int CEditFrame::StartTransformTool() {
  return 0;
}
int CEditFrame::StartTrueTypeHintingTool() {
  return 0;
}
int CEditFrame::StartMorphTool() {
  return 0;
}
int CEditFrame::StartBitmapTool() {
  return 0;
}
int CEditFrame::StartEnvelopeTool() {
  return 0;
}
int CEditFrame::StartCurveTool() {
  return 0;
}
int CEditFrame::StartSetTool() {
  return 0;
}
int CEditFrame::AddLink(int) {
  return 0;
}
void CEditFrame::UpdateToolCommand(int, int* enable, int* check) const {
  *enable = 0;
  *check = 0;
}
int CEditFrame::StartOperationTool(int, int) {
  return 0;
}
int CEditFrame::StartHintingTool(int, int) {
  return 0;
}
void CEditFrame::StartMainTool(int, int) {}
