// The sketch tool's "Sketch" bar.
#include "framework/kiv_toolbar.h"
#include "tools/sketch_tool.h"

int32_t ICTOOL::s_barDock = 0;

void ICTOOL::CreateSketchBar() {
  frame_ = nullptr;
}
void ICTOOL::ShowSketchBar(bool) {}
void ICTOOL::SaveSketchBarPlace() {}
void ICTOOL::DestroySketchBar() {
  bar_.reset();
}
