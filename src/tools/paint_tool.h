// The glyph window's VectorPaint tool: it owns one sub-tool at a time and
// hands it the view's events, keeps the painting settings and answers the
// Paint bar's commands.
#pragma once

#include <cstdint>
#include <string>

#include "editors/tool.h"

class SUBTOOL;

namespace paint {

// The Paint bar's commands and those of its two drop-down menus.
inline constexpr uint32_t kAutoColourCommand = 40080;
inline constexpr uint32_t kTextCommand = 40081;
inline constexpr uint32_t kLassoCommand = 40082;
inline constexpr uint32_t kSeparateCommand = 40083;
inline constexpr uint32_t kBrushCommand = 40084;
inline constexpr uint32_t kLineCommand = 40085;
inline constexpr uint32_t kPolygonCommand = 40086;
inline constexpr uint32_t kRectangleCommand = 40087;
inline constexpr uint32_t kEllipseCommand = 40088;
inline constexpr uint32_t kPenCommand = 40089;
inline constexpr uint32_t kWidthButton = 40090;
inline constexpr uint32_t kWidth120Command = 40091;
inline constexpr uint32_t kOptionsCommand = 40092;
inline constexpr uint32_t kWidth80Command = 40093;
inline constexpr uint32_t kWidth40Command = 40094;
inline constexpr uint32_t kWidth20Command = 40095;
inline constexpr uint32_t kSubtractCommand = 40096;
inline constexpr uint32_t kAddCommand = 40097;
inline constexpr uint32_t kFlatShapeCommand = 40098;
inline constexpr uint32_t kRoundShapeCommand = 40099;
inline constexpr uint32_t kStrokeButton = 40014;
inline constexpr uint32_t kFirstPresetCommand = 40131;
inline constexpr uint32_t kLastPresetCommand = 40137;

// Brush shapes.
inline constexpr int kFlatShape = 1;
inline constexpr int kRoundShape = 2;

// The body profiles: five width factors from the stroke's start to its end.
inline constexpr int kBodyCount = 6;
inline constexpr int kBodyFactors = 5;
extern const double kBodyProfiles[kBodyCount][kBodyFactors];

// The prompt of a sub-tool kind (the pen's without a sub-tool).
int32_t PromptOfKind(int kind);

// The nib angle shown to the user, in whole degrees, of a nib direction.
int32_t NibAngleDegrees(double nibSin, double nibCos);

}  // namespace paint

// The view's display flags that VectorPaint mode uses; the bit 0x1000000
// means that none have been remembered yet (the first entry keeps the view's
// own).
extern uint32_t g_PaintViewFlags;
inline constexpr uint32_t kPaintViewFlagsUnset = 0x1000000;

class PAINTTOOL : public TOOL {
 public:
  PAINTTOOL(CEditWnd* view, TOOL* previous);
  ~PAINTTOOL() override;

  const ui::Cursor* LoadCursor() override;
  void OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  void OnLButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  void OnLButtonDblClk(uint32_t flags, int32_t x, int32_t y) override;
  void OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  void OnRButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  void OnRButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  void OnRButtonDblClk(uint32_t flags, int32_t x, int32_t y) override;
  void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;
  int WantsRightButton(uint32_t flags, int32_t x, int32_t y) override;
  void BeforeGlyphReplace(int32_t glyphIndex) override;
  void AfterGlyphReplace() override;
  void OnMasterChanged() override;
  void OnBlendChanged() override;
  void OnGlyphChanged() override;
  void Nudge(int32_t dx, int32_t dy, uint32_t flags) override;
  void Broadcast(int code) override;
  void Draw(CANVAS* canvas) override;
  void OnSetCursor() override;
  void OnToolCommand(uint32_t id, uint32_t argument) override;
  void Apply() override;
  void Cancel() override;
  void OnUpdatePopupCommand(uint32_t id, int* enable, int* check) override;
  void OnUpdateToolCommand(uint32_t id, int* enable, int* check) override;
  int OnFrameCommand(ui::WPARAM wParam, uint32_t code, ui::LPARAM lParam) override;
  int OnUpdateFrameCommand(uint32_t id, int* enable, int* check) override;
  void OnExitMenuLoop() override;
  int ShowCoordinates(int32_t* x, int32_t* y, std::string* xText, std::string* yText) override;
  int32_t GetPromptId() override;

  // Makes the sub-tool of a kind current (nothing when it is already).
  void SetSubTool(int kind);
  // Hands the settings the current sub-tool reads to it.
  void ApplySettings();
  // The Paint Options dialog; its result taken over on OK.
  void RunOptionsDialog();

  // The fields, in their order.
  SUBTOOL* subTool = nullptr;  // owned
  int kind = 0;
  int32_t width = 40;
  double roundness = 1.0;
  int mode = 3;
  double nibSin = 0.8320502943378437;
  double nibCos = 0.5547001962252291;
  int brushShape = paint::kRoundShape;
  int32_t cap = 3;
  int32_t join = 1;
  int body = 0;
  int32_t polygonTrace = 0;
  uint32_t savedViewFlags = 0;
  // The paint-mode layers were applied on entry ("PaintAutoView" was on).
  bool viewFlagsApplied = false;

 private:
  // Forwards a mouse event, then mirrors the sub-tool's busy flag and runs
  // or stops the auto-scroll timer by it.
  template <class F>
  void Forward(F&& call);
  // The merge mode of automatic colour for a press at a client point: add
  // inside the glyph's filled area, else subtract.
  int AutomaticMode(int32_t x, int32_t y) const;
};

// Installs the maker of the painting tool (tool_class::kPaint).
void RegisterPaintTool();
