// The panels around the main frame's document windows: five floating
// panels (MAIN_FRAME_PANEL: Axis, Masters, Primitives, Editing Layers, Font
// Map) and the docking bars (MAIN_FRAME_BAR), and what the frame hands them.
// The default panels make the floating panels and four docking bars (Fonts,
// Collection/Classes, Preview with its Anchors page, Output); the frame skips
// every access to a panel or bar that was not made. Tests install recording
// panels (SetMainFramePanels).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CDesignVector;
class CEditLayersFrame;
class CLayersList;
class CPrimitivesFrame;
class FMAIN;
class FONT_MAP_PANEL;
class FONT;
class MMSPACE;
struct WEIGHTVECTOR;
namespace ui {
class ControlBar;
class Window;
}  // namespace ui

// The docking bars, in the order the frame makes them.
enum MAIN_FRAME_BAR : int {
  kBarCollection,  // Collection and Classes panes
  kBarFonts,
  kBarMacro,  // the Edit Macro panel
  kBarOutput,
  kBarOpenType,
  kBarPreview,  // OpenType preview and anchors panes
  kBarCount,
};

class CCollectFrame;
class CFontsFrame;
class CMacroOutputBar;
class COTAnchorsDlg;
class COTPreviewFrame;

class MAIN_FRAME_PANELS {
 public:
  MAIN_FRAME_PANELS();
  virtual ~MAIN_FRAME_PANELS();

  // Makes the panels and bars once the frame's window and its docking exist
  // (the default makes the Output bar with its panel, docked at the bottom
  // and hidden until output comes); Destroy drops them before the window
  // goes.
  virtual void Create(FMAIN& frame);
  virtual void Destroy();
  // The idle pass of the floating panels' bars and status lines.
  virtual void IdleUpdate();
  // The frame of a floating panel (MAIN_FRAME_PANEL); null when not made.
  virtual ui::Window* PanelFrame(int panel);
  // A docking bar (MAIN_FRAME_BAR); null when not made.
  virtual ui::ControlBar* Bar(int bar);

  // ---- Masters panel ----
  // disable: both columns disabled and their remembered states forgotten.
  virtual void MastersSetSpace(const MMSPACE* space, bool disable);
  virtual void MastersSelect(int master);
  // The current master (the panel's selection value).
  virtual int MastersCurrent();
  virtual void MastersSetLayerMask(uint32_t flags);
  // Enables the first (0) or second (1) check-box column.
  virtual void MastersEnableColumn(int column, bool enable);

  // ---- Axis panel ----
  virtual void AxisSetSpace(const MMSPACE* space);
  virtual void AxisSetBlend(const WEIGHTVECTOR* blend);
  // The design position (one value per axis).
  virtual void AxisGetPosition(double position[4]);
  virtual void AxisSetPosition(const double position[4]);
  // Sends the position's blend as the panel does when the user moves it.
  virtual void AxisSendBlend();
  // The current value WMX_QUERY 6 answers.
  virtual int AxisValue();

  // ---- Primitives, Editing Layers, Font Map ----
  virtual void PrimitivesEnable(bool enable);
  virtual void LayersSetStyles(uint32_t paint, uint32_t snap, uint32_t lock);
  virtual void FontMapSetFont(FONT* font);

  // ---- Fonts bar (registry indexes) ----
  virtual void FontsAdd(int32_t index);
  virtual void FontsRemove(int32_t index);
  virtual void FontsSelect(int32_t index);
  // The index selected in the tree, -1 when none.
  virtual int32_t FontsSelected();
  virtual void FontsRefresh(int32_t index);

  // ---- Collection/Classes bar ----
  virtual void CollectionSetFont(FONT* font, bool forced);
  virtual void ClassesSetFont(FONT* font, bool forced);
  virtual void CollectionGlyphChanged(FONT* font, int32_t glyph);
  virtual void CollectionShowPage(int page, FONT* font);
  // The Classes pane's current class value.
  virtual int ClassesCurrentValue();

  // ---- OpenType bar, Preview bar (OpenType preview and anchors panes) ----
  virtual void OpenTypeSetFont(FONT* font, bool forced);
  virtual void PreviewSetFont(FONT* font, int32_t glyph, bool forced);
  virtual void PreviewSetBlend(const WEIGHTVECTOR* blend);
  virtual void PreviewGlyphChanged(FONT* font, int32_t glyph);
  virtual void AnchorsSetGlyph(FONT* font, int32_t glyph, bool forced);

  // ---- Edit Macro panel and Output bar ----
  // Runs the macro editor's text (Ctrl+R while the panel shows).
  virtual void MacroPanelRun();
  // Loads a macro file into the editor after its save-changes prompt.
  virtual void MacroPanelOpenFile(const std::string& path);
  // One whole line for the output panel (without its line break), and the
  // panel emptied.
  virtual void OutputAddLine(const std::string& line);
  virtual void OutputClear();

 private:
  std::unique_ptr<CMacroOutputBar> outputBar_;
  std::unique_ptr<CFontsFrame> fontsBar_;
  std::unique_ptr<CCollectFrame> collectionBar_;
  std::unique_ptr<COTPreviewFrame> previewBar_;
  std::unique_ptr<COTAnchorsDlg> anchors_;
  // The floating panels, each made hidden at its stored place.
  std::unique_ptr<CDesignVector> axis_;
  std::unique_ptr<CLayersList> masters_;
  std::unique_ptr<CPrimitivesFrame> primitives_;
  std::unique_ptr<CEditLayersFrame> layers_;
  std::unique_ptr<FONT_MAP_PANEL> fontMap_;
};

// The panels the next main frame uses: the installed ones, else the
// default ones (none made). Never null.
MAIN_FRAME_PANELS& MainFramePanels();
// Installs panels (null: the default ones); returns the ones before. The
// caller keeps ownership.
MAIN_FRAME_PANELS* SetMainFramePanels(MAIN_FRAME_PANELS* panels);
