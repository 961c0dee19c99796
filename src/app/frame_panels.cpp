#include "app/frame_panels.h"

#include <cstdio>

#include "app/main_frame.h"
#include "appkit/output_panel.h"
#include "editors/anchors_panel.h"
#include "editors/classes_panel.h"
#include "editors/collection_panel.h"
#include "editors/design_space_panels.h"
#include "editors/editing_layers.h"
#include "editors/font_map_panel.h"
#include "editors/fonts_panel.h"
#include "editors/macro_output_bar.h"
#include "editors/ot_preview_bar.h"
#include "editors/primitives_panel.h"
#include "framework/kiv_sizing_bar.h"
#include "platform/docking.h"
#include "resources/resources.h"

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
// A docking bar docked on a side of the frame and hidden until shown.
template <typename BAR>
std::unique_ptr<BAR> DockHidden(FMAIN& frame, std::unique_ptr<BAR> bar, uint32_t side) {
  ui::DockControlBar(&frame, bar.get(), side);
  frame.ShowControlBar(bar.get(), false, false);
  return bar;
}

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
  // Each bar makes its panes with its window, or is not made. The lists
  // stand at the sides; the text lines of the preview and the output lie
  // along the bottom.
  auto fonts = std::make_unique<CFontsFrame>();
  fonts->mainFrame = &frame;
  frame.CreateDockingBar(*fonts, res::LoadTextOr(CFontsFrame::kCaptionId, "Fonts"),
                         CFontsFrame::kBarId);
  if (ui::IsWindow(fonts.get()) && fonts->panel() != nullptr)
    fontsBar_ = DockHidden(frame, std::move(fonts), ui::idw::kDockBarLeft);
  auto collection = std::make_unique<CCollectFrame>();
  collection->mainFrame = &frame;
  frame.CreateDockingBar(*collection, "Collection/Classes", CCollectFrame::kBarId);
  if (ui::IsWindow(collection.get()))
    collectionBar_ = DockHidden(frame, std::move(collection), ui::idw::kDockBarRight);
  auto preview = std::make_unique<COTPreviewFrame>();
  frame.CreateDockingBar(*preview, "Preview", COTPreviewFrame::kBarId);
  if (ui::IsWindow(preview.get())) {
    // The anchors page is the bar's second tab; the bar only places it.
    auto anchors = std::make_unique<COTAnchorsDlg>();
    anchors->mainFrame = &frame;
    if (anchors->Create(preview.get())) {
      COTAnchorsDlg* page = anchors.get();
      preview->AddPage("Anchors", page,
                       [page](FONT* font, int32_t glyph) { page->GlyphChanged(font, glyph); });
      anchors_ = std::move(anchors);
    }
    previewBar_ = DockHidden(frame, std::move(preview), ui::idw::kDockBarBottom);
  }
  auto output = std::make_unique<CMacroOutputBar>();
  frame.CreateDockingBar(*output, "Output", CMacroOutputBar::kBarId);
  if (ui::IsWindow(output.get()))
    outputBar_ = DockHidden(frame, std::move(output), ui::idw::kDockBarBottom);
}
void MAIN_FRAME_PANELS::Destroy() {
  // The anchors page is a child of the preview bar: it goes first.
  if (anchors_ && ui::IsWindow(anchors_.get())) anchors_->Destroy();
  anchors_.reset();
  DestroyPanel(previewBar_);
  collectionBar_.reset();
  DestroyPanel(fontsBar_);
  DestroyPanel(outputBar_);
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
  switch (bar) {
    case kBarOutput:
      return Made(outputBar_.get());
    case kBarFonts:
      return Made(fontsBar_.get());
    case kBarCollection:
      return Made(collectionBar_.get());
    case kBarPreview:
      return Made(previewBar_.get());
    default:
      return nullptr;
  }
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
void MAIN_FRAME_PANELS::FontsAdd(int32_t index) {
  if (Made(fontsBar_.get()) && fontsBar_->panel()) fontsBar_->panel()->AddFont(index);
}
void MAIN_FRAME_PANELS::FontsRemove(int32_t index) {
  // A font going away may be the one the map shows: the map lets go of it
  // until the next window hands it a font.
  if (fontMap_) fontMap_->SetFont(nullptr);
  if (Made(fontsBar_.get()) && fontsBar_->panel()) fontsBar_->panel()->OnFontClosed(index);
}
void MAIN_FRAME_PANELS::FontsSelect(int32_t index) {
  if (Made(fontsBar_.get()) && fontsBar_->panel()) fontsBar_->panel()->SelectFont(index);
}
int32_t MAIN_FRAME_PANELS::FontsSelected() {
  if (Made(fontsBar_.get()) && fontsBar_->panel()) return fontsBar_->panel()->GetSelectedFont();
  return -1;
}
void MAIN_FRAME_PANELS::FontsRefresh(int32_t index) {
  if (Made(fontsBar_.get()) && fontsBar_->panel()) fontsBar_->panel()->OnFontsChanged(index);
}
void MAIN_FRAME_PANELS::CollectionSetFont(FONT* font, bool forced) {
  if (Made(collectionBar_.get())) collectionBar_->collection()->SetFont(font, forced);
}
void MAIN_FRAME_PANELS::ClassesSetFont(FONT* font, bool forced) {
  if (Made(collectionBar_.get())) collectionBar_->classes()->SetFont(font, forced);
}
void MAIN_FRAME_PANELS::CollectionGlyphChanged(FONT* font, int32_t glyph) {
  if (Made(collectionBar_.get())) collectionBar_->OnGlyphChanged(font, glyph);
}
// The argument of the show-class command is the class index.
void MAIN_FRAME_PANELS::CollectionShowPage(int classIndex, FONT* font) {
  if (Made(collectionBar_.get())) collectionBar_->ShowClass(font, classIndex);
}
int MAIN_FRAME_PANELS::ClassesCurrentValue() {
  return Made(collectionBar_.get()) ? collectionBar_->classes()->CurrentValue() : -1;
}
void MAIN_FRAME_PANELS::OpenTypeSetFont(FONT*, bool) {}
void MAIN_FRAME_PANELS::PreviewSetFont(FONT* font, int32_t glyph, bool forced) {
  if (Made(previewBar_.get())) previewBar_->PreviewSetFont(font, glyph, forced);
}
void MAIN_FRAME_PANELS::PreviewSetBlend(const WEIGHTVECTOR* blend) {
  if (Made(previewBar_.get())) previewBar_->PreviewSetBlend(blend);
}
// Reaches every page of the bar, the anchors page too.
void MAIN_FRAME_PANELS::PreviewGlyphChanged(FONT* font, int32_t glyph) {
  if (Made(previewBar_.get())) previewBar_->PreviewGlyphChanged(font, glyph);
}
void MAIN_FRAME_PANELS::AnchorsSetGlyph(FONT* font, int32_t glyph, bool forced) {
  if (anchors_ && ui::IsWindow(anchors_.get())) anchors_->SetGlyph(font, glyph, forced);
}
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
