// What the main frame and the panels ask of the three kinds of document
// window beyond the private messages: the glyph window's view, tool and
// property requests, the font window's cell selection, the metrics window's
// text. Each window class implements the interface of its kind; the frame
// finds it on the active MDI child by its kind (WMX_GETWINDOWKIND) and a
// cast. Tests stand in for every kind with recording fakes. Besides, the
// two rules every document window follows alike: the index of its font when
// a font closes, and telling the frame that the last window went.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics.h"

class GLYPH;
namespace ui {
class MDIChildWindow;
class Window;
}  // namespace ui

// What WMX_GETWINDOWKIND answers.
inline constexpr intptr_t kGlyphWindowKind = 1971;
inline constexpr intptr_t kMetricsWindowKind = 1972;
inline constexpr intptr_t kFontWindowKind = 1973;
inline constexpr intptr_t kFontChartKind = 1974;

// What the document windows do alike.
// A font left the registry (WMX_CLOSEFONT, closed: its index, -1 for all):
// true when it was the window's own font, whose index then becomes -1 (the
// window closes); a window of a later font moves its index down.
bool FollowClosedFont(int32_t closed, int32_t* index);
// At a window's destroy: its MDI frame is told (WMX_CHILDACTIVATED 1) when
// no other document window is left.
void TellFrameIfLastDocument(ui::MDIChildWindow* window);
// At a window's (de)activation: the main frame follows the active window's
// font (WMX_CHILDACTIVATED 0 with the window), and hears when no other
// document window takes the activation (WMX_CHILDACTIVATED 1).
void TellFrameOfActivation(ui::MDIChildWindow* window, bool active, ui::MDIChildWindow* activated);
// A maximised window's edge: two lines along the bottom and the right of
// `area` (what its bars leave), the shared drawing set's highlight pen
// outside and its shadow pen inside. Nothing without the drawing set.
void PaintMaximizedEdges(gfx::DrawContext* dc, const gfx::Rect& area);

class GLYPH_WINDOW_HOOKS {
 public:
  virtual ~GLYPH_WINDOW_HOOKS() = default;

  // The property-request operation: the frame passes on each Properties
  // panel request the window did not send itself, and (0, 0) when the panel
  // cannot be made.
  virtual void RequestProperties(int code, intptr_t argument) = 0;
  // The glyph view (null while there is none) and the glyph it shows (null
  // when none).
  virtual ui::Window* GlyphView() = 0;
  virtual GLYPH* ViewGlyph() = 0;
  // The current tool's kind (4 the component tool) and mode; -1 without a
  // tool.
  virtual int ToolKind() = 0;
  virtual int ToolMode() = 0;
  // The status-bar prompt the current tool names instead of the idle one;
  // 0 when it names none.
  virtual int32_t ToolPromptId() = 0;
  // The component tool's properties dialog (only while it is the tool).
  virtual void EditComponentProperties() = 0;
  // The view's layer and snap switches ("PaintStyleEx", "SnapStyleEx"
  // form), and the three words it takes from the preferences.
  virtual uint32_t ViewLayerFlags() = 0;
  virtual uint32_t ViewSnapFlags() = 0;
  virtual void SetViewPaintStyle(uint32_t flags) = 0;
  virtual void SetViewSnapStyle(uint32_t flags) = 0;
  virtual void SetViewLockStyle(uint32_t flags) = 0;
  // Undo and redo of the window's glyph; false when there was nothing to do.
  virtual bool Undo() = 0;
  virtual bool Redo() = 0;
  // Starts the primitive tool with an entry of g_Primitives (negative: none).
  virtual void StartPrimitiveTool(int primitive) = 0;
  // While the current tool is the Python tool (ToolKind 7), puts a new one
  // in its place for system macro `macroIndex` (the tool-macro list's
  // choice). A window without Python tools ignores it.
  virtual void RestartPythonTool(int32_t /*macroIndex*/) {}
  // Gives the view new grid steps (font units) and repaints it, erasing, so
  // that a changed grid shows at once. A window without a grid ignores it.
  virtual void SetViewGridSteps(int /*x*/, int /*y*/) {}
};

class FONT_WINDOW_HOOKS {
 public:
  virtual ~FONT_WINDOW_HOOKS() = default;

  // The selected cells (font-window codes) in cell order.
  virtual std::vector<int32_t> SelectedCells() = 0;
  virtual bool IsCellSelected(int32_t cell) = 0;
  // Selects or deselects one cell and redraws it.
  virtual void SelectCell(int32_t cell, bool select) = 0;
  virtual void DeselectAll() = 0;
  // Makes the cell the chart's current one.
  virtual void SetCurrentCell(int32_t /*cell*/) {}
  // The selection summary WMX_QUERY 16 answers, and the further selection
  // value Transform Range passes on.
  virtual intptr_t SelectionSummary() = 0;
  virtual int SelectionValue() = 0;
  // The state of the cell chart that chart printing reads.
  virtual void* ChartState() = 0;
};

class METRICS_WINDOW_HOOKS {
 public:
  virtual ~METRICS_WINDOW_HOOKS() = default;

  // The text line the window shows (glyph references as the metrics text
  // writes them).
  virtual std::string Text() = 0;
  // Gives the window and its text box a new text.
  virtual void SetText(const std::string& text) = 0;
};
