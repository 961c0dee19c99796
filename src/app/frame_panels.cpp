#include "app/frame_panels.h"

#include <cstdio>

#include "app/main_frame.h"
#include "appkit/output_panel.h"
#include "editors/design_space_panels.h"
#include "editors/editing_layers.h"
#include "editors/font_map_panel.h"
#include "editors/macro_output_bar.h"
#include "editors/primitives_panel.h"
#include "framework/kiv_sizing_bar.h"
#include "platform/docking.h"

namespace {
MAIN_FRAME_PANELS g_defaultPanels;
MAIN_FRAME_PANELS* g_installedPanels = nullptr;

// A panel's frame when its window exists, else null.
template <typename FRAME>
FRAME* Made(FRAME* frame) {
  return frame != nullptr && ui::IsWindow(frame) ? frame : nullptr;
}

template <typename FRAME>
void DestroyPanel(std::unique_ptr<FRAME>& frame) {
  if (Made(frame.get())) frame->Destroy();
  frame.reset();
}

// A floating panel's frame made hidden at the panel's stored place; null
// when it cannot be made.
template <typename FRAME>
std::unique_ptr<FRAME> MakePanel(FMAIN& frame, int panel) {
  const FMAIN::PanelPlace& place = frame.panelPlace(panel);
  auto made = std::make_unique<FRAME>();
  if (!made->Create(&frame, place.x, place.y)) return nullptr;
  return made;
}
}  // namespace

MAIN_FRAME_PANELS::MAIN_FRAME_PANELS() = default;
MAIN_FRAME_PANELS::~MAIN_FRAME_PANELS() = default;

// The floating panels, hidden until the frame shows them; the Output bar,
// made hidden and docked at the bottom, the first output showing it. A bar
// or panel that cannot be made is left out.
void MAIN_FRAME_PANELS::Create(FMAIN& frame) {
  axis_ = MakePanel<CDesignVector>(frame, kPanelAxis);
  masters_ = MakePanel<CLayersList>(frame, kPanelMasters);
  primitives_ = MakePanel<CPrimitivesFrame>(frame, kPanelPrimitives);
  const FMAIN::PanelPlace& layersPlace = frame.panelPlace(kPanelEditingLayers);
  layers_ = std::make_unique<CEditLayersFrame>();
  if (!layers_->CreateFrame(&frame, layersPlace.x, layersPlace.y)) layers_.reset();
  const FMAIN::PanelPlace& mapPlace = frame.panelPlace(kPanelFontMap);
  fontMap_ = std::make_unique<FONT_MAP_PANEL>();
  if (!fontMap_->Create(&frame, mapPlace.x, mapPlace.y)) fontMap_.reset();
  // The bar makes its panel with its window, or is not made.
  auto bar = std::make_unique<CMacroOutputBar>();
  frame.CreateDockingBar(*bar, "Output", CMacroOutputBar::kBarId);
  if (!ui::IsWindow(bar.get())) return;
  ui::DockControlBar(&frame, bar.get(), ui::idw::kDockBarBottom);
  frame.ShowControlBar(bar.get(), false, false);
  outputBar_ = std::move(bar);
}
void MAIN_FRAME_PANELS::Destroy() {
  if (outputBar_ && ui::IsWindow(outputBar_.get())) outputBar_->Destroy();
  outputBar_.reset();
  // The design panels' objects take their frames with them.
  masters_.reset();
  axis_.reset();
  DestroyPanel(primitives_);
  DestroyPanel(layers_);
  if (fontMap_) fontMap_->Destroy();
  fontMap_.reset();
}
void MAIN_FRAME_PANELS::IdleUpdate() {
  if (fontMap_ && Made(fontMap_->Frame()) && fontMap_->Frame()->IsVisible()) fontMap_->IdleUpdate();
}
ui::Window* MAIN_FRAME_PANELS::PanelFrame(int panel) {
  switch (panel) {
    case kPanelAxis:
      return axis_ ? Made(axis_->frame()) : nullptr;
    case kPanelMasters:
      return masters_ ? Made(masters_->frame()) : nullptr;
    case kPanelPrimitives:
      return Made(primitives_.get());
    case kPanelEditingLayers:
      return Made(layers_.get());
    case kPanelFontMap:
      return fontMap_ ? Made(fontMap_->Frame()) : nullptr;
    default:
      return nullptr;
  }
}
ui::ControlBar* MAIN_FRAME_PANELS::Bar(int bar) {
  if (bar == kBarOutput && outputBar_ && ui::IsWindow(outputBar_.get())) return outputBar_.get();
  return nullptr;
}
void MAIN_FRAME_PANELS::MastersSetSpace(const MMSPACE* space, bool disable) {
  if (masters_) masters_->SetDesignSpace(space, disable ? 1 : 0);
}
void MAIN_FRAME_PANELS::MastersSelect(int master) {
  if (masters_) masters_->SetCurrentMaster(master);
}
int MAIN_FRAME_PANELS::MastersCurrent() {
  return masters_ ? masters_->GetSelectionValue() : 0;
}
void MAIN_FRAME_PANELS::MastersSetLayerMask(uint32_t flags) {
  if (masters_) masters_->SetVisibleMask(uint16_t(flags));
}
void MAIN_FRAME_PANELS::MastersEnableColumn(int column, bool enable) {
  if (!masters_) return;
  if (column == 0)
    masters_->EnableVisibilityChecks(enable);
  else
    masters_->EnableMasterRadios(enable);
}
void MAIN_FRAME_PANELS::AxisSetSpace(const MMSPACE* space) {
  if (axis_) axis_->SetDesignSpace(space);
}
void MAIN_FRAME_PANELS::AxisSetBlend(const WEIGHTVECTOR* blend) {
  if (axis_) axis_->SetFromWeights(blend);
}
void MAIN_FRAME_PANELS::AxisGetPosition(double position[4]) {
  if (axis_) {
    axis_->GetPosition(position);
    return;
  }
  for (int i = 0; i < 4; ++i)
    position[i] = 0;
}
void MAIN_FRAME_PANELS::AxisSetPosition(const double* position) {
  if (axis_) axis_->SetPosition(position);
}
void MAIN_FRAME_PANELS::AxisSendBlend() {
  if (axis_) axis_->SendBlend();
}
int MAIN_FRAME_PANELS::AxisValue() {
  return axis_ ? axis_->AutoAlign() : -1;
}
void MAIN_FRAME_PANELS::PrimitivesEnable(bool enable) {
  if (Made(primitives_.get())) primitives_->EnablePlace(enable);
}
void MAIN_FRAME_PANELS::LayersSetStyles(uint32_t paint, uint32_t snap, uint32_t lock) {
  if (Made(layers_.get())) layers_->SetLayerStates(paint, snap, lock);
}
void MAIN_FRAME_PANELS::FontMapSetFont(FONT* font) {
  if (fontMap_) fontMap_->SetFont(font);
}
void MAIN_FRAME_PANELS::FontsAdd(int32_t) {}
void MAIN_FRAME_PANELS::FontsRemove(int32_t) {
  // A font going away may be the one the map shows: the map lets go of it
  // until the next window hands it a font.
  if (fontMap_) fontMap_->SetFont(nullptr);
}
void MAIN_FRAME_PANELS::FontsSelect(int32_t) {}
int32_t MAIN_FRAME_PANELS::FontsSelected() {
  return -1;
}
void MAIN_FRAME_PANELS::FontsRefresh(int32_t) {}
void MAIN_FRAME_PANELS::CollectionSetFont(FONT*, bool) {}
void MAIN_FRAME_PANELS::ClassesSetFont(FONT*, bool) {}
void MAIN_FRAME_PANELS::CollectionGlyphChanged(FONT*, int32_t) {}
void MAIN_FRAME_PANELS::CollectionShowPage(int, FONT*) {}
int MAIN_FRAME_PANELS::ClassesCurrentValue() {
  return -1;
}
void MAIN_FRAME_PANELS::OpenTypeSetFont(FONT*, bool) {}
void MAIN_FRAME_PANELS::PreviewSetFont(FONT*, int32_t, bool) {}
void MAIN_FRAME_PANELS::PreviewSetBlend(const WEIGHTVECTOR*) {}
void MAIN_FRAME_PANELS::PreviewGlyphChanged(FONT*, int32_t) {}
void MAIN_FRAME_PANELS::AnchorsSetGlyph(FONT*, int32_t, bool) {}
void MAIN_FRAME_PANELS::MacroPanelRun() {}
void MAIN_FRAME_PANELS::MacroPanelOpenFile(const std::string&) {}
// Without the Output bar (a frame that could not make it), output lines go
// where the registry's headless output goes.
void MAIN_FRAME_PANELS::OutputAddLine(const std::string& line) {
  if (outputBar_ && outputBar_->outputEdit && ui::IsWindow(outputBar_->outputEdit)) {
    outputBar_->AddLine(line);
    return;
  }
  std::fprintf(stderr, "%s\n", line.c_str());
}
void MAIN_FRAME_PANELS::OutputClear() {
  if (outputBar_) outputBar_->Clear();
}

MAIN_FRAME_PANELS& MainFramePanels() {
  return g_installedPanels ? *g_installedPanels : g_defaultPanels;
}

MAIN_FRAME_PANELS* SetMainFramePanels(MAIN_FRAME_PANELS* panels) {
  MAIN_FRAME_PANELS* before = g_installedPanels;
  g_installedPanels = panels;
  return before;
}
