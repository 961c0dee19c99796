// What the main frame and its panels ask of the glyph window beyond the
// private messages: the view, its glyph and tool, the view's layer, snap and
// lock words, undo and redo, and the grid steps.
#include <algorithm>
#include <cstdint>

#include "editors/glyph_window.h"
#include "editors/tool.h"
#include "model/glyph.h"

namespace glyph_window_hooks_detail {

// The layer bits only the view keeps: the preference never stores them, so
// a style from the preferences leaves them as the view has them.
constexpr uint32_t kViewOnlyLayers = 0x01000000u | 0x800u | 0x200u;

// The snap and lock words are 16 bits wide.
constexpr uint32_t kWordMask = 0xFFFFu;

// The component tool's kind and its Properties command, which runs its
// dialog.
constexpr int kComponentToolKind = 4;
constexpr uint32_t kComponentPropertiesCommand = 40399;

// Sets and clears bits through one of the frame's setters (on = 1 sets,
// anything else clears), so that what the setter does besides (storing the
// preference, telling the main frame, repainting) happens once per
// direction, and only when something changes.
template <class Setter>
void ApplyBits(uint32_t current, uint32_t wanted, Setter set) {
  if (const uint32_t on = wanted & ~current; on != 0) set(1, on);
  if (const uint32_t off = current & ~wanted; off != 0) set(0, off);
}

}  // namespace glyph_window_hooks_detail

namespace gwhd = glyph_window_hooks_detail;

void FGEDIT::RequestProperties(int, intptr_t) {}
void FGEDIT::EditComponentProperties() {
  TOOL* tool = view() != nullptr ? view()->currentTool() : nullptr;
  if (tool != nullptr && tool->toolKind == gwhd::kComponentToolKind)
    tool->OnToolCommand(gwhd::kComponentPropertiesCommand, 0);
}
void FGEDIT::StartPrimitiveTool(int primitive) {
  CEditFrame::StartPrimitiveTool(primitive);
}

int FGEDIT::ToolMode() {
  return 0;
}

int32_t FGEDIT::ToolPromptId() {
  return 0;
}

ui::Window* FGEDIT::GlyphView() {
  return view();
}

GLYPH* FGEDIT::ViewGlyph() {
  return view() != nullptr ? view()->glyph : nullptr;
}

int FGEDIT::ToolKind() {
  if (view() == nullptr || view()->currentTool() == nullptr) return -1;
  return GetToolKind();
}

uint32_t FGEDIT::ViewLayerFlags() {
  return view() != nullptr ? view()->context.flags : 0;
}

uint32_t FGEDIT::ViewSnapFlags() {
  return view() != nullptr ? view()->context.snap : 0;
}

void FGEDIT::SetViewPaintStyle(uint32_t flags) {
  if (view() == nullptr) return;
  const uint32_t current = view()->context.flags;
  const uint32_t wanted = (flags & ~gwhd::kViewOnlyLayers) | (current & gwhd::kViewOnlyLayers);
  gwhd::ApplyBits(current, wanted, [this](int on, uint32_t bits) { SetLayerFlag(on, bits); });
}

void FGEDIT::SetViewSnapStyle(uint32_t flags) {
  if (view() == nullptr) return;
  gwhd::ApplyBits(view()->context.snap, flags & gwhd::kWordMask,
                  [this](int on, uint32_t bits) { SetSnapFlag(on, bits); });
}

void FGEDIT::SetViewLockStyle(uint32_t flags) {
  if (view() == nullptr) return;
  gwhd::ApplyBits(view()->lockFlags, flags & gwhd::kWordMask,
                  [this](int on, uint32_t bits) { SetLockFlag(on, bits); });
}

// The main frame beeps when these say false; the frame's own undo would
// beep as well, so it is asked only when there is something to take back.
bool FGEDIT::Undo() {
  if (!CanUndo()) return false;
  OnUndo();
  return true;
}

bool FGEDIT::Redo() {
  if (!CanRedo()) return false;
  OnRedo();
  return true;
}

void FGEDIT::SetViewGridSteps(int x, int y) {
  if (view() == nullptr) return;
  constexpr int kLimit = INT16_MAX;
  view()->context.gridX = int16_t(std::clamp(x, -kLimit, kLimit));
  view()->context.gridY = int16_t(std::clamp(y, -kLimit, kLimit));
  view()->Invalidate();
}
