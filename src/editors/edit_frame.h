// The frames every glyph window is made of. CEditFrame is the base: it owns
// the two scroll bars and the floating tool panel, holds the glyph view and
// the zoom mode, attaches the view to a font and a glyph, writes the title,
// maps the zoom mode to the view's mapping and keeps the scroll bars in step
// with it, runs undo and redo for the window's glyph, follows the program's
// glyph and font notices, hands commands to the view's current tool and
// starts, toggles and stacks tools. CCompleteEditFrame adds the rulers, the
// glyph strip along the bottom with the button that opens and closes it,
// the window's own toolbar with its dialog bar, and the layout of all these
// around the view. The glyph window itself derives from CCompleteEditFrame.
//
// Tools: every call into a tool may end it (tool.h), so the frame never
// keeps a tool pointer across such a call; it asks the view for its current
// tool afresh after each one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "editors/edit_wnd.h"
#include "editors/tool.h"
#include "editors/glyphs_bar.h"
#include "editors/rulers.h"
#include "framework/kiv_mdi_child.h"
#include "platform/controls_basic.h"
#include "platform/runtime_class.h"

class CKIVToolBar;
class FONT;
struct GLYPH_REMAP;
namespace gfx {
class Icon;
}
namespace ui {
class CommandUI;
class DialogBar;
class Menu;
}  // namespace ui

// What the frame's zoom modes mean (the items of the dialog bar's zoom
// list): 0 "Custom" starts the zoom tool, 1 "Fit", 2 to 7 percent of the fit
// height, 8 to 12 fixed scales (a negative value v: |v| / 1000 pixels per
// font unit).
namespace zoom_mode {
inline constexpr int kCustom = 0;
inline constexpr int kFit = 1;
inline constexpr int k100Percent = 5;
inline constexpr int kCount = 13;
// The view's zoom value of modes 1 to 12; 0 for modes outside them.
int32_t ValueOf(int mode);
}  // namespace zoom_mode

// The kinds of the tools the frame's starters push (TOOL::toolKind); 0 is
// every main tool and the base.
namespace tool_kind {
inline constexpr int kReverse = 10;
inline constexpr int kStartPoint = 11;
inline constexpr int kType1Hinting = 12;
inline constexpr int kTransform = 13;
inline constexpr int kTrueTypeHinting = 15;
inline constexpr int kLink = 16;
inline constexpr int kMorph = 17;
inline constexpr int kBitmap = 19;
inline constexpr int kEnvelope = 20;
inline constexpr int kCurve = 21;
inline constexpr int kSet = 22;
inline constexpr int kPrimitive = 18;
}  // namespace tool_kind

// The main tools (CEditFrame::mainTool).
namespace main_tool {
inline constexpr int kEdit = 1;
inline constexpr int kErase = 2;
inline constexpr int kPaint = 3;
inline constexpr int kMeter = 4;
inline constexpr int kMacro = 7;
inline constexpr int kSketch = 8;
}  // namespace main_tool

class CEditFrame : public CKIVMDIChildWnd, public ui::RuntimeObject, public RULER_OWNER {
 public:
  // Scroll-bar update flags.
  static constexpr uint32_t kScrollHorizontal = 1;
  static constexpr uint32_t kScrollVertical = 2;
  static constexpr uint32_t kScrollRanges = 4;
  // The remembered panel offset before any panel was hidden.
  static constexpr int32_t kNoOffset = INT32_MIN;
  // The tool panel's control id and its default title (string "Tool").
  static constexpr int kToolPanelId = 59646;
  static constexpr int32_t kToolTitleText = 59271;
  // " from " and "unnamed font" in the title.
  static constexpr int32_t kFromText = 59269;
  static constexpr int32_t kUnnamedFontText = 59270;
  // The smallest size the frame can be dragged to.
  static constexpr int32_t kMinTrackWidth = 100;
  static constexpr int32_t kMinTrackHeight = 150;
  // The change kind under which the TrueType hinting tool records its
  // changes: undoing such a state ends the tool.
  static constexpr int32_t kPopOnUndoKind = 15555;
  // Tool commands: ids only the current tool takes, and the ranges of the
  // two command-state queries (40100 belongs to the first).
  static constexpr uint32_t kFirstToolCommand = 40000;
  static constexpr uint32_t kLastToolCommand = 40999;
  static constexpr uint32_t kLastToolUpdate = 40100;
  static constexpr uint32_t kLastPopupUpdate = 41000;
  // The nudge commands and the tool context menu command.
  static constexpr uint32_t kFirstNudgeCommand = 33147;
  static constexpr uint32_t kLastNudgeCommand = 33154;
  static constexpr uint32_t kToolContextMenuCommand = 33168;
  // The width a new hint from a ruler gets, and how far above the top edge
  // a horizontal one starts.
  static constexpr int32_t kRulerHintWidth = 21;

  CEditFrame();
  ~CEditFrame() override;

  static const ui::RuntimeClass* Class();
  const ui::RuntimeClass* GetRuntimeClass() const override;

  // ---- the virtual operations the base adds, in their order ----
  // The view's content moved by (dx, dy) pixels; nothing here.
  virtual void OnViewScrolled(int32_t dx, int32_t dy);
  virtual void OnGlyphDataChanged(FONT* font, int32_t glyph);
  virtual void RedrawMarks();
  virtual void ShowGlyphCode(int32_t code);
  virtual void RefreshGlyphBarGlyph(int32_t glyph);
  // Stores the zoom value in the view, then ApplyZoom.
  virtual void SetZoom(int32_t zoomValue);
  // With a glyph: custom zoom is set and a zoom tool is pushed.
  virtual void StartZoomTool();
  // Fits the glyph at the view's zoom value (identity without a glyph),
  // takes the grid and snapping from the preferences, repaints and updates
  // the scroll bars.
  virtual void ApplyZoom();
  // 1 here; 0 makes the window's creation fail.
  virtual int CreateBars();
  // The current tool's answer for a frame command's state: false when it
  // has none (the caller's own rule applies then).
  virtual bool UpdateCommandFromTool(ui::CommandUI& ui);

  // ---- view, font and glyph ----
  CEditWnd* view() const { return view_.get(); }
  bool HasGlyph() override;
  bool HasGlyph() const { return view_ != nullptr && view_->HasGlyph(); }
  CEditWnd* OwnedView() override { return view_.get(); }
  // Attaches the view to a font (null: detaches it, deleting every tool) and
  // shows the glyph at the previous code, else at "DefaultGlyph".
  void AttachFont(FONT* font);
  // Shows the glyph at a font-window code (clamped to the last code),
  // applies the zoom and sets the title.
  void SetGlyphByCode(int32_t code);
  // Makes a glyph index current; with tellTools every tool of the stack,
  // the oldest first, is told before and after.
  void SetGlyph(int32_t glyph, bool tellTools);
  // The first font-window code of the view's glyph; -1 without one.
  int32_t GetGlyphCode() const;
  // "<base> - [<code>] <glyph name> from <font>", or the base text alone.
  void UpdateTitle(int32_t code);
  // Refills the glyph's audit findings while the audit layer shows.
  void RefreshAudit();

  // ---- zoom and scrolling ----
  void UpdateScrollBars(uint32_t flags);
  void OnHScroll(uint32_t code, int32_t position);
  void OnVScroll(uint32_t code, int32_t position);

  // ---- undo and redo through the font's history ----
  bool CanUndo() const;
  bool CanRedo() const;
  void OnUndo();
  void OnRedo();

  // ---- view flags ----
  bool IsLayerShown(uint32_t bits) const;
  // on = 1 sets, anything else clears; stores "PaintStyleEx", tells the
  // main frame (request 2013) and repaints.
  void SetLayerFlag(int on, uint32_t bits);
  bool IsLocked(uint32_t bits) const;
  void SetLockFlag(int on, uint32_t bits);
  bool IsSnapOn(uint32_t bits) const;
  void SetSnapFlag(int on, uint32_t bits);

  // ---- messages, routing, panel, rulers, navigation ----
  void OnGlyphChanged(int32_t glyph, CEditWnd* sender);
  void OnFontGlyphChanged(int32_t glyph, FONT* font);
  void OnFontReplaced(FONT* oldFont, FONT* newFont);
  void OnGlyphInfoChanged(int32_t glyph, FONT* font);
  void OnGlyphMoved(const int32_t* oldAndNew, FONT* font);
  void OnGlyphsRemapped(const GLYPH_REMAP* remap, FONT* font);
  void OnGlyphDeleted(int32_t glyph, FONT* font);
  void OnShowToolPanel(int32_t templateId, const char* caption);
  void OnHideToolPanel();
  void OnShowToolPanelBar(bool show);
  void ShowToolContextMenu();
  void Nudge(int32_t dx, int32_t dy);
  void OnHRulerButtonDown(uint32_t flags) override;
  void OnVRulerButtonDown(uint32_t flags) override;
  void OnCornerButtonDown() override;
  // The strip's current code, stepped back or on to the next code that has
  // a glyph, wrapping; nothing while the in-place editor shows.
  void PrevGlyph();
  void NextGlyph();
  // Whether the step would find another glyph (their update rule).
  bool CanStepGlyph(bool next) const;
  // The command message: tool commands to the tool only, others first to
  // the tool's frame-command handler; true when taken.
  bool RouteToolCommand(ui::WPARAM wParam, ui::LPARAM lParam);

  // ---- tool starters ----
  int GetToolKind() const;
  // WMX_UICOMMAND code 3 to the main frame: 1 with a main tool, 0 with an
  // operation tool.
  void NotifyToolChanged();
  void DeleteTools();
  void StartEditTool();
  void StartEraseTool();
  void StartPaintTool();
  void StartMeterTool();
  void StartMacroTool();
  // Operation tools: 0 without a glyph, else 1.
  int StartReverseTool();
  int StartStartPointTool();
  int StartType1HintingTool();
  int StartTransformTool();
  int StartTrueTypeHintingTool();
  int StartMorphTool();
  int StartBitmapTool();
  int StartEnvelopeTool();
  int StartCurveTool();
  int StartSetTool();
  // 1 horizontal, 2 vertical.
  int AddLink(int direction);
  // The primitives panel's shape p over the current tool, centred in the
  // view; another operation tool gives way first. 0 without a glyph.
  int StartPrimitiveTool(int primitive);
  // The enable and check state of an operation tool's command, by the
  // tool's kind (tool_kind::kLink for both link commands).
  void UpdateToolCommand(int kind, int* enable, int* check) const;

  // Commands that reach the frame through a route (the main frame's menus
  // and accelerators, the tools' context menus) are offered to the tool
  // first as well.
  bool OnCmdMsg(uint32_t id, uint16_t code) override;
  bool OnUpdateCmdMsg(ui::CommandUI* ui) override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  // ---- outline commands on the whole glyph (edit_frame_outline.cpp) ----
  // The change kinds these commands bracket their changes with.
  static constexpr int kChangeLayers = 30;     // hints, guides, links, mask, background, reset
  static constexpr int kChangeHinting = 31;    // autohinting, hint replacement
  static constexpr int kChangeOutline = 32;    // outline operations
  static constexpr int kChangeExtremes = 33;   // nodes at extremes
  static constexpr int kChangePaste = 3;       // pastes, components, masks
  // The lock flags the rules read.
  static constexpr uint32_t kLockHints = 1;
  static constexpr uint32_t kLockGuides = 2;
  static constexpr uint32_t kLockMask = 4;
  static constexpr uint32_t kLockOutline = 16;
  static constexpr uint32_t kLockMetrics = 32;
  static constexpr uint32_t kLockTemplate = 64;
  static constexpr uint32_t kLockComponents = 128;
  // The mask layer's view flag.
  static constexpr uint32_t kMaskLayer = 0x100000;

  // Directions d: 1 horizontal, 2 vertical, 3 both.
  void RemoveHints(int directions);
  void RemoveGuides(int directions);
  void Autohint();
  void AutoReplace();
  void MergeContours();
  // 1 when something was deleted.
  bool DeleteSelection();
  void AddExtremes();
  void SnapToGuides();
  void ToCubic();
  void ToQuadratic();
  void CheckConnections();
  void ReverseAll();
  void Flip(double sx, double sy);
  void Duplicate();
  void Decompose();
  void HintsToLinks();
  void LinksToHints();
  void CopyToMask();
  void ClearMask();
  void RemoveBackground();
  void ResetGlyph();
  // Outside any undo bracket.
  bool SelectAll();
  void Deselect();
  void InvertSelection();
  void ImportEPS();
  int ExportEPS();
  // Prints what the window shows of the glyph (edit_frame_print.cpp).
  void PrintGlyph();
  // The tolerance of SnapToGuides at a mapping's x scale: three pixels in
  // font units, limited to 1 .. 100.
  static int SnapTolerance(double xScale);

  // The enabling rules (each false without a glyph).
  bool CanSelectAll() const;
  bool HasSelection() const;
  // The outline is not locked, no operation tool runs and there are nodes.
  bool OutlineCondition() const;
  bool CanRemoveHints(int directions) const;
  bool CanRemoveGuides(int directions) const;
  bool CanAutohint() const;
  bool CanDelete() const;
  bool CanToCubic() const;
  bool CanToQuadratic() const;
  bool CanDuplicate() const;
  bool CanDecompose() const;
  bool CanHintsToLinks() const;
  bool CanLinksToHints() const;
  bool CanCopyToMask() const;
  bool CanClearMask() const;
  bool HasBackground() const;
  // Enabled with a glyph, ticked while the layer is shown.
  void UpdateLayerCommand(ui::CommandUI& ui, uint32_t bits) const;

  // ---- the outline clipboard (edit_frame_clipboard.cpp) ----
  // The formats the window writes and reads.
  static constexpr const char* kSelectionFormat = "SX Glyph Selection";
  static constexpr const char* kGlyphFormat = "SX Glyph";
  static constexpr const char* kEPSFormat = "Encapsulated PostScript";
  static constexpr const char* kAI3Format = "Adobe AI3";
  bool CanCopy() const;
  bool CanCopyGlyph() const;
  bool CanPaste() const;
  bool CanPasteGlyph() const;
  // 1 when the clipboard was written, else 0.
  int Copy();
  int CopyGlyph();
  // 0 when the paste cannot start, else 1.
  int Paste();
  int PasteGlyph();

  // ---- the fields, in order ----
  ui::ScrollBar hScroll;
  ui::ScrollBar vScroll;
  int32_t hLineStep = 10;
  int32_t vLineStep = 10;
  int32_t hPageStep = 50;
  int32_t vPageStep = 50;
  std::unique_ptr<ui::DialogBar> toolPanel;
  int32_t panelOffsetX = kNoOffset;
  int32_t panelOffsetY = kNoOffset;
  int zoomMode = zoom_mode::k100Percent;
  int customZoom = 0;
  // The glyph window's dialog bar on the toolbar (a dialog of its own).
  std::unique_ptr<ui::Window> dialogBar;
  std::unique_ptr<CKIVToolBar> toolBar;
  int dialogBarSlot = 0;
  // The main tool last started (main_tool::). The starters set it, so it
  // lives here rather than in the complete frame.
  int mainTool = main_tool::kEdit;

 protected:
  // ---- edit_frame.cpp ----
  // WM_CREATE of the base: the framework's, docking, CreateBars; -1 fails.
  int OnCreateBase();
  // The minimum tracking size (lParam: ui::MinMaxInfo*).
  void OnGetMinMaxInfo(ui::LPARAM lParam);
  // Scrolls by dx or dy pixels inside the margins the axis repaints.
  void ScrollViewBy(int32_t dx, int32_t dy);
  // ---- edit_frame_messages.cpp ----
  // The private messages of the base; false when the message is not one.
  bool OnFrameMessage(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam,
                      ui::LRESULT* result);
  // The code the previous and next glyph commands step from: the shown
  // glyph's here, the glyph strip's current code in the complete frame.
  virtual int32_t StripCode() const;
  // ---- edit_frame_tools.cpp ----
  // The operation-tool start of the starters (kind table), and the one of
  // the two hinting tools; the tool class is the maker table's.
  int StartOperationTool(int kind, int toolClass);
  int StartHintingTool(int kind, int toolClass);
  void StartMainTool(int toolClass, int which);

  // The view: made by the complete frame when its window is made, owned
  // here so that no pointer to it outlives the object.
  std::unique_ptr<CEditWnd> view_;
};

class CCompleteEditFrame : public CEditFrame {
 public:
  // Control ids and resources of the children.
  static constexpr int kViewId = 136;
  static constexpr int kStripId = 183;
  static constexpr int kStripButtonId = 33526;
  static constexpr int32_t kStripClosedIcon = 2020;
  static constexpr int32_t kStripOpenIcon = 2021;
  // Commands.
  static constexpr uint32_t kRulersCommand = 33335;
  static constexpr uint32_t kStripCommand = 33526;
  static constexpr uint32_t kStripFocusCommand = 33527;
  static constexpr uint32_t kPreviousGlyphCommand = 32863;
  static constexpr uint32_t kNextGlyphCommand = 32864;
  static constexpr uint32_t kFirstMacroCommand = 11000;
  static constexpr uint32_t kLastMacroCommand = 13000;
  static constexpr int32_t kRulerMinimum = 16;

  CCompleteEditFrame();
  ~CCompleteEditFrame() override;

  static const ui::RuntimeClass* Class();
  const ui::RuntimeClass* GetRuntimeClass() const override;

  // CEditFrame
  void OnViewScrolled(int32_t dx, int32_t dy) override;
  void ShowGlyphCode(int32_t code) override;
  void RefreshGlyphBarGlyph(int32_t glyph) override;
  void StartZoomTool() override;
  void ApplyZoom() override;
  int CreateBars() override;

  // ---- the operations the complete frame adds, in their order ----
  // 0 here: the glyph window makes its dialog bar and toolbar.
  virtual int CreateDialogBar();
  virtual int CreateToolBar();
  virtual int IsToolBarButtonChecked(uint32_t id);
  virtual void LayoutChildren(int sizeType, int32_t cx, int32_t cy);
  // Kind 1: zoom mode; kind 2: data points at a CONTEXT_MENU_RECORD (tool.h).
  virtual void OnPopupMenu(int kind, ui::LPARAM data);
  virtual void UpdateXPane(ui::CommandUI& ui);
  virtual void UpdateYPane(ui::CommandUI& ui);
  virtual void SelectElement(int kind, int32_t index);

  // 0 Custom, below 0 stored and the zoom tool, 1 to 12 the table, above
  // 12 only stored.
  void SetZoomMode(int mode);
  void ToggleRulers();
  void ToggleGlyphsBar();
  void FocusGlyphsBar();
  // Menu id -1: the frame's, position -1: the frame's; nothing for an id
  // the context-menu manager does not know.
  void ShowContextMenuById(int32_t x, int32_t y, int position, int32_t menuId);
  void ShowContextMenu(int32_t x, int32_t y, ui::Menu* popup, int position, int32_t menuId);
  // The event whose system macros a menu lists (-1: none).
  static int MacroBaseOf(int32_t menuId, int position);
  void OnMacroCommand(uint32_t id);

  void RecalcLayout(bool notify = true) override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  // ---- the fields, in order ----
  HRULER hRuler;
  VRULER vRuler;
  LEFTTOP corner;
  CGlyphsBar glyphsBar;
  ui::Button glyphsBarButton;
  int glyphsBarShown = 0;
  int rulersShown = 0;
  int32_t contextMenuId = -1;
  int contextMenuPosition = 0;
  int16_t lastLayoutWidth = 0;
  int16_t lastLayoutHeight = 0;
  int macroBase = -1;
  std::unique_ptr<gfx::Icon> closedIcon;
  std::unique_ptr<gfx::Icon> openIcon;

 protected:
  // ---- complete_edit_frame.cpp ----
  // WM_CREATE: the base's, then the children; -1 fails.
  int OnCreate();
  void OnPaint();
  // WM_DESTROY's own part: the dialog bar goes.
  void OnDestroyFrame();
  // Commands 33335, 33526 and 33527.
  void RegisterFrameCommands();
  // ---- complete_edit_frame_messages.cpp ----
  // Previous and next glyph, macro commands, the status panes.
  void RegisterRoutingCommands();
  // The private messages of the complete frame; false when the message is
  // not one.
  bool OnCompleteMessage(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam,
                         ui::LRESULT* result);
  int32_t StripCode() const override;
};
