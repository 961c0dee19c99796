// The root of the glyph view's editing tools. The view keeps a stack of
// tools: the top one (the view's current tool) receives the view's mouse,
// wheel, key, cursor and paint events, the frame hands it the tool commands
// and asks it for their buttons' state, and undo and redo tell it before and
// after they replace the glyph. A tool that needs a short-lived helper (a
// marquee, a rubber-band line, a pan) pushes it on top of itself; the helper
// pops itself when it is done and hands its result to the tool below as a
// view command.
//
// The stack is the chain of previous-tool links and nothing else: there is
// no fixed array and no bound, and every walk follows the whole chain.
// Every creator pushes through PushTool, which constructs the tool with the
// current tool as its previous tool and then makes it current.
//
// Lifetime: TOOL::Pop deletes the tool, and several operations may end in a
// pop (TOOL::Apply, TOOL::Cancel, TOOL::BeforeGlyphReplace, which applies by
// default, the mouse handlers of the temporary tools, TOOL::OnCommand). No
// caller may touch a tool after calling one of these: read what is needed
// first, and a tool that pops itself does so as its handler's last step.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "model/points.h"
#include "platform/window.h"

class CANVAS;
class CEditWnd;
namespace gfx {
class Pen;
}
namespace ui {
class Menu;
}

// The record a tool sends with WMX_SHOWCOORDINATES (lParam points at it):
// a point, an offset, a distance and an angle in degrees, in font units,
// and which of them the Meter bar shows.
struct METERRECORD {
  static constexpr int16_t kShowX = 0x01;
  static constexpr int16_t kShowY = 0x02;
  static constexpr int16_t kShowDx = 0x04;
  static constexpr int16_t kShowDy = 0x08;
  static constexpr int16_t kShowDistance = 0x10;
  static constexpr int16_t kShowAngle = 0x20;

  int32_t x = 0;
  int32_t y = 0;
  int32_t dx = 0;
  int32_t dy = 0;
  double distance = 0;
  double angle = 0;
  int16_t shown = 0;

  METERRECORD() = default;
  // Clears the numbers, then Set(from, to).
  METERRECORD(SPOINT from, SPOINT to);
  // x, y = to; dx, dy = to - from (each in 16 bits); the distance; the angle
  // atan2(dy, dx) in degrees, or for dx = 0: 90, 0 or -90 by the sign of dy;
  // shown = 255.
  void Set(SPOINT from, SPOINT to);
};

class TOOL {
 public:
  // The auto-scroll timer of the view and its period.
  static constexpr uintptr_t kAutoScrollTimer = 98;
  static constexpr uint32_t kAutoScrollMs = 100;
  // The prompt of the base and of every tool that keeps it.
  static constexpr int32_t kDefaultPrompt = 22017;
  // The margins the view's own scrolling leaves out and repaints (marks and
  // labels along the border are redrawn rather than moved).
  static constexpr int32_t kMarginLeft = 33;
  static constexpr int32_t kMarginRight = 25;
  static constexpr int32_t kMarginTop = 8;
  static constexpr int32_t kMarginBottom = 8;
  // Font positions are kept within +-kClampLimit units.
  static constexpr int32_t kClampLimit = 10000;
  // Constrain steps of the line drags.
  static constexpr double kStep15Degrees = 0.2617993877991;
  static constexpr double kStep90Degrees = 1.5707963267946;

  // Sets the fields to the base's values, tells the view's parent frame
  // (WMX_UPDATEPROPERTIES 0, view) and gives the view the focus. The
  // creator then makes the tool current (PushTool).
  TOOL(CEditWnd* view, TOOL* previous);
  TOOL(const TOOL&) = delete;
  TOOL& operator=(const TOOL&) = delete;

  // ---- the slots, in their order; a tool overrides them by name ----
  // Stops the view's auto-scroll timer when it runs for this tool.
  virtual ~TOOL();
  // WMX_SETPROMPT (GetPromptId(), 0) to the main frame.
  virtual void UpdatePrompt();
  // The arrow.
  virtual const ui::Cursor* LoadCursor();
  virtual void OnLButtonDown(uint32_t flags, int32_t x, int32_t y);
  virtual void OnLButtonUp(uint32_t flags, int32_t x, int32_t y);
  virtual void OnLButtonDblClk(uint32_t flags, int32_t x, int32_t y);
  virtual void OnMouseMove(uint32_t flags, int32_t x, int32_t y);
  virtual void OnRButtonDown(uint32_t flags, int32_t x, int32_t y);
  virtual void OnRButtonUp(uint32_t flags, int32_t x, int32_t y);
  // Apply.
  virtual void OnRButtonDblClk(uint32_t flags, int32_t x, int32_t y);
  virtual void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags);
  virtual void OnKeyUp(uint32_t key, uint32_t repeat, uint32_t flags);
  // 0: the view opens its context menu instead of calling OnRButtonDown.
  virtual int WantsRightButton(uint32_t flags, int32_t x, int32_t y);
  // Apply: pending work is committed before undo or redo replaces the
  // glyph (may end the tool).
  virtual void BeforeGlyphReplace(int32_t glyphIndex);
  virtual void AfterGlyphReplace();
  // The busy flag: a busy tool swallows the wheel.
  virtual int OnMouseWheel(ui::WPARAM wParam, uint32_t delta, int32_t x, int32_t y);
  virtual void OnMasterChanged();
  virtual void OnBlendChanged();
  virtual void OnGlyphChanged();
  virtual void Nudge(int32_t dx, int32_t dy, uint32_t flags);
  // ShowContextMenu at the cursor (view client coordinates).
  virtual void ShowContextMenuAtCursor();
  // WMX_SETTOOLPANELVISIBLE (code, 0) to the view's parent frame, then the
  // same down the whole stack. Code 1: the glyph window was activated, 0
  // deactivated.
  virtual void Broadcast(int code);
  virtual void Draw(CANVAS* canvas);
  // Sets the tool's cursor.
  virtual void OnSetCursor();
  // Sets the tool's cursor when the view is the window under the mouse,
  // then UpdatePrompt.
  virtual void RefreshCursor();
  // View commands 1 (select the nodes in a client rectangle), 100 (zoom to
  // it), 101 to 103 (repaint a ruler or the corner); data is an SRECT for
  // 1 and 100. Others do nothing here.
  virtual void OnViewCommand(int32_t code, const void* data);
  // 40001 Apply, 40002 Cancel, else OnToolCommand.
  virtual void OnCommand(uint32_t id, uint32_t argument);
  // Takes this tool off the top of the stack and deletes it: the previous
  // tool's cursor comes back at once, the previous tool becomes current
  // and its prompt shows. Nothing of the tool may be used afterwards.
  virtual void Pop();
  virtual void OnToolCommand(uint32_t id, uint32_t argument);
  // Enter; nothing here.
  virtual void Apply();
  // Esc; nothing here.
  virtual void Cancel();
  virtual void OnUpdatePopupCommand(uint32_t id, int* enable, int* check);
  virtual void OnUpdateToolCommand(uint32_t id, int* enable, int* check);
  // 0: not handled.
  virtual int OnFrameCommand(ui::WPARAM wParam, uint32_t code, ui::LPARAM lParam);
  virtual int OnUpdateFrameCommand(uint32_t id, int* enable, int* check);
  // WMX_CONTEXTMENU (2, {x, y, -1, -1, 0}) to the view's parent frame.
  virtual void ShowContextMenu(int32_t x, int32_t y);
  virtual void OnExitMenuLoop();
  // The cursor's font position: flags 1 x, 2 y, 4 x text given, 8 y text
  // given; 0 when the mouse is not over the view.
  virtual int ShowCoordinates(int32_t* x, int32_t* y, std::string* xText, std::string* yText);
  virtual int32_t GetPromptId();
  // Keeps the point's font position within +-kClampLimit (client
  // coordinates in and out; a coordinate inside the range stays as it was).
  virtual void ClampPoint(int32_t* x, int32_t* y);
  // The hit distance of the preferences in pixels ("EditHitDistance"), held
  // to what a hit test takes; 3 without preferences.
  static int16_t HitDistance();
  // A font coordinate held to the +-kClampLimit units every tool keeps
  // positions in.
  static int16_t ClampFontUnit(int64_t v) {
    return int16_t(v < -kClampLimit ? -kClampLimit : v > kClampLimit ? kClampLimit : v);
  }
  // Scrolls the view while a drag leaves it: 1 when it scrolled.
  virtual int AutoScroll(int32_t x, int32_t y, int useCursor, int repaintNow);
  virtual void StartAutoScroll();
  virtual void StopAutoScroll();
  // result = point P constrained about origin O to multiples of the step
  // (radians), font units.
  virtual void ConstrainAngle(SPOINT* result, SPOINT origin, SPOINT point, double step);
  // ---- end of the slots ----

  // The fields, in their order.
  int32_t autoScrollEnabled = 1;
  int32_t busy = 0;
  CEditWnd* view = nullptr;
  TOOL* previous = nullptr;
  int32_t subclassValue1 = -1;
  const ui::Cursor* cursor = nullptr;
  int32_t timerRunning = 0;
  int32_t toolKind = 0;
  int32_t subclassValue2 = 0;
  int32_t currentElementKind = 0;
  int32_t subclassValue3 = 0;
  int32_t currentElementIndex = -1;
};

// WMX_RULERUPDATE's code after the view's content moved by (dx, dy): 4 both
// axes, 5 only x, 6 only y; 0 when nothing moved.
ui::WPARAM RulerUpdateCode(int32_t dx, int32_t dy);

// The messages a view sends through its parent frame and the main frame.
// Both are looked up on each call: the main frame is the program's main
// window (ui::SendToMainWindow).
ui::LRESULT SendToViewFrame(CEditWnd* view, uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam);

// ---------------------------------------------------------------------------
// Making tools by class. The tools live above this library; they register
// their makers at start-up (RegisterNavigationTools in src/tools), and the
// view and the frames create tools through the table. Tests register
// their own.
namespace tool_class {
inline constexpr int kHand = 1;
inline constexpr int kLine = 2;
inline constexpr int kHLine = 3;
inline constexpr int kZoom = 4;
inline constexpr int kEraseRect = 5;
inline constexpr int kSelect = 6;
// The main tools.
inline constexpr int kEdit = 7;
inline constexpr int kErase = 8;
inline constexpr int kPaint = 9;
inline constexpr int kMeter = 10;
inline constexpr int kMacro = 11;
// The operation tools of the glyph window's starters.
inline constexpr int kReverse = 12;
inline constexpr int kStartPoint = 13;
inline constexpr int kType1Hinting = 14;
inline constexpr int kTransform = 15;
inline constexpr int kTrueTypeHinting = 16;
inline constexpr int kHLink = 17;
inline constexpr int kVLink = 18;
inline constexpr int kMorph = 19;
inline constexpr int kBitmap = 20;
inline constexpr int kEnvelope = 21;
inline constexpr int kCurve = 22;
inline constexpr int kSet = 23;
// The tools a press on a ruler or the corner box starts.
inline constexpr int kHHint = 24;
inline constexpr int kVHint = 25;
inline constexpr int kHGuideLine = 26;
inline constexpr int kVGuideLine = 27;
inline constexpr int kTwoGuide = 28;
// The component tool of Edit Composite; TOOL_ARGS::elementIndex is the
// component it edits.
inline constexpr int kComponent = 29;
// The sketch tool, a main tool made with no previous tool.
inline constexpr int kSketch = 30;
// The primitive tool: TOOL_ARGS::value is the primitives panel's shape and
// TOOL_ARGS::start the font point the shape is centred on.
inline constexpr int kPrimitive = 31;
// The tools the edit tool pushes for a press on an anchor (elementIndex
// the anchor), a metrics line (value the hit lines' bits: 4 baseline and 8
// advance height for kBaseline, 1 origin and 2 advance width for kMargin)
// and a ligature caret (elementIndex the caret).
inline constexpr int kAnchor = 32;
inline constexpr int kBaseline = 33;
inline constexpr int kMargin = 34;
inline constexpr int kCaret = 35;
// The position tool a right press on a segment (or with Ctrl) pushes:
// TOOL_ARGS::pressed holds the press's flags, start its client point
// (packed).
inline constexpr int kPosition = 36;
// Later tools take the numbers after these.
inline constexpr int kCount = 64;
}  // namespace tool_class

// What a maker may need; each class reads its own fields.
struct TOOL_ARGS {
  int pressed = 0;                      // hand, line, box tools
  const ui::Cursor* cursor = nullptr;   // line tool
  const SPOINT* start = nullptr;        // line tool: font point (null: 0, 0)
  const SPOINT* corners = nullptr;      // box tools: two client points, or null
  int32_t value = 0;                    // horizontal line tool: font y
  const gfx::Pen* pen = nullptr;        // horizontal line tool
  int32_t lineId = 0;                   // horizontal line tool
  // The hint, guide and link tools: the element's index (-1: a new one),
  // the set that holds it (HINTSET* or GUIDESET*, null: none) and the
  // constructor's two switches.
  int32_t elementIndex = -1;
  void* elementSet = nullptr;
  int32_t option1 = 0;
  int32_t option2 = 0;
};

using TOOL_MAKER = TOOL* (*)(CEditWnd* view, TOOL* previous, const TOOL_ARGS& args);
// Installs the maker of a class (null removes it); returns the one before.
// Classes outside 1 .. kCount - 1 are refused (null returned, nothing kept).
TOOL_MAKER RegisterToolMaker(int toolClass, TOOL_MAKER maker);
TOOL_MAKER ToolMaker(int toolClass);

// A tool's own first step after its push (the hinting tools prepare the
// view and may end at once). The frame calls it right after the push and
// never touches the tool afterwards. Same rules as the makers.
using TOOL_START_STEP = void (*)(TOOL* tool);
TOOL_START_STEP RegisterToolStartStep(int toolClass, TOOL_START_STEP step);
// Runs the class's start step on the tool; nothing when it has none.
void RunToolStartStep(int toolClass, TOOL* tool);

// The slant the last horizontal and vertical guide drags left (1/10000
// units); the guide tools write them, a new guide from a ruler takes them.
// Kept in memory only, 0 at start-up.
extern int32_t g_LastHGuideSlant;
extern int32_t g_LastVGuideSlant;

// The record of WMX_CONTEXTMENU kind 2: the point in the view's client
// coordinates, the submenu position (-1: the frame's), the menu resource
// (-1: the frame's) and a popup to show instead of the resource's submenu
// (null: none).
struct CONTEXT_MENU_RECORD {
  int32_t x = 0;
  int32_t y = 0;
  int32_t position = -1;
  int32_t menuId = -1;
  ui::Menu* popup = nullptr;
};

// The one push: constructs the tool with the view's current tool as its
// previous tool, then makes it current. Returns the new tool, or null when
// the class has no maker.
TOOL* PushTool(CEditWnd* view, int toolClass, const TOOL_ARGS& args = {});
// The view's current tool (null: none).
TOOL* CurrentToolOf(const CEditWnd* view);
// Whether the tool is still on the view's stack: a call into a tool may
// have popped (and deleted) any tool at or above it, so a walk that calls
// several tools checks each before its call.
bool IsToolOnStack(const CEditWnd* view, const TOOL* tool);
// The last step of every push: `made` was constructed with the view's
// current tool as its previous tool and becomes current.
void FinishPush(CEditWnd* view, TOOL* made);
// The same push for a tool class known at compile time: T(view, current,
// args...) constructs it.
template <class T, class... Args>
T* PushTool(CEditWnd* view, Args&&... args) {
  T* made = new T(view, CurrentToolOf(view), std::forward<Args>(args)...);
  FinishPush(view, made);
  return made;
}
