// The measure tool: a line dragged from a start point to an end point,
// drawn by XOR with an arrow and end ticks, whose end point, offset,
// length and angle go to the glyph window's Meter bar as the mouse moves.
// A measurement made with the right button ends in menu 322, which turns
// the measured line into guides, sidebearings or an anchor.
//
// It is the view's base tool after the Meter command (no previous tool, no
// start point), or pushed with a start point in client coordinates: then
// the measurement starts at once and the tool pops at the first release.
#pragma once

#include <cstdint>
#include <string>

#include "editors/tool.h"
#include "model/points.h"

class CANVAS;
namespace ui {
class Window;
}

// The commands of the meter menu (menu 322).
namespace meter_command {
inline constexpr uint32_t kCancel = 40500;
inline constexpr uint32_t kSetLeftSidebearing = 40518;
inline constexpr uint32_t kSetRightSidebearing = 40519;
inline constexpr uint32_t kAddAnchor = 40520;
inline constexpr uint32_t kHGuideFull = 40521;
inline constexpr uint32_t kHGuideHalf = 40522;
inline constexpr uint32_t kHGuideDouble = 40523;
inline constexpr uint32_t kVGuideFull = 40524;
inline constexpr uint32_t kVGuideDouble = 40525;
inline constexpr uint32_t kTwoGuidesFull = 40526;
inline constexpr uint32_t kTwoGuidesHalf = 40527;
inline constexpr uint32_t kTwoGuidesDouble = 40528;
inline constexpr uint32_t kSlantedGuide = 40529;
inline constexpr uint32_t kVGuideHalf = 40530;
}  // namespace meter_command

class METERTOOL : public TOOL {
 public:
  static constexpr int32_t kCursor = 233;
  static constexpr int32_t kPrompt = 22004;
  static constexpr int32_t kMenu = 322;

  // start: a client point where the measurement begins at once (the tool
  // then pops at the first left release), or null.
  METERTOOL(CEditWnd* view, TOOL* previous, const SPOINT* start);

  const ui::Cursor* LoadCursor() override;
  void OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  void OnLButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  void OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  void OnRButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  void OnRButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  int WantsRightButton(uint32_t flags, int32_t x, int32_t y) override;
  void Draw(CANVAS* canvas) override;
  void OnToolCommand(uint32_t id, uint32_t argument) override;
  void OnUpdatePopupCommand(uint32_t id, int* enable, int* check) override;
  void OnExitMenuLoop() override;
  int ShowCoordinates(int32_t* x, int32_t* y, std::string* xText, std::string* yText) override;
  int32_t GetPromptId() override;

  // The measured line by XOR (a second drawing removes it), on the canvas
  // or (null) straight on the view.
  void DrawMeasureLine(CANVAS* canvas);
  // The measurement from start to end to the Meter bar.
  void SendMeasurement();

  ui::Window* frameWindow = nullptr;
  int32_t onOutline = 0;
  double normalX = 0;
  double normalY = 0;
  SPOINT start;
  SPOINT end;
  METERRECORD measurement;
  int32_t rightButton = 0;
  int32_t popWhenReleased = 0;

 private:
  // The end point for a client point: clamped, snapped, and with Shift
  // held on the start's normal or at a 15-degree step.
  SPOINT EndPointFor(uint32_t flags, int32_t x, int32_t y);
  // The font point of a client point, snapped as any dragged point.
  SPOINT SnappedFontPoint(int32_t x, int32_t y) const;
  // Appends a guide of each given direction with the value on every master
  // (the glyph's own guides), under an undo point.
  void AddGuides(bool horizontal, int32_t hPosition, bool vertical, int32_t vPosition,
                 int32_t slant);
  void SetRightSidebearing();
  void SetLeftSidebearing();
  void AddAnchor();
  void Before(int16_t kind);
  void Changed();
};

// Installs the maker of tool_class::kMeter (TOOL_ARGS::start: the client
// point of a measurement that starts at once, or null).
void RegisterMeterTool();
