// The short-lived tools that drag one metric element of the glyph: the
// baseline or the advance-height line (BASELINETOOL), the origin or the
// advance-width line (MARGINTOOL), a ligature caret (CARETTOOL) and an
// anchor (ANCHORTOOL), plus POSITIONTOOL, which shows the snapped font
// position under the mouse while the right button is held. The edit tool
// pushes each in the middle of a press; the tool holds the mouse at once,
// follows it, commits at the release and pops itself. Each works on the
// view's current master.
#pragma once

#include <cstdint>
#include <string>

#include "editors/tool.h"
#include "model/points.h"

class CANVAS;

// What the three line tools share: a value in font units on one axis, the
// value the drag started from, and the painter's hidden line or current
// caret set while the drag lasts.
class METRICLINETOOL : public TOOL {
 public:
  METRICLINETOOL(CEditWnd* view, TOOL* previous);
  // A tool deleted mid-drag (another main tool, the window closing) gives
  // the painter back the lines and the caret it hid.
  ~METRICLINETOOL() override;

  void OnLButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  void OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  void OnRButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  void Draw(CANVAS* canvas) override;

  // The line by XOR, on the canvas or (null) on the view's window.
  virtual void DrawLine(CANVAS* canvas) = 0;
  // Repaints the strip where the painter draws the line (at the value now).
  virtual void InvalidateLine() = 0;
  // The value the mouse at (x, y) gives.
  virtual int32_t ValueAt(int32_t x, int32_t y) = 0;
  // Writes the value into the glyph; the line is already removed.
  virtual void Commit() = 0;
  // Tells the painter to draw the line itself again.
  virtual void ShowPaintedLine() = 0;

  int32_t master = 0;
  int32_t value = 0;
  int32_t startValue = 0;

 protected:
  // The end of the constructor of each line tool: cursor, capture, the
  // painted line taken away and the dragged one drawn.
  void StartDrag(int32_t cursorId);
  // The first node point (on the master) whose screen coordinate on the
  // axis equals the mouse's, else the mouse's font coordinate.
  int32_t SnapToNodes(int32_t screen, bool vertical) const;
};

class BASELINETOOL : public METRICLINETOOL {
 public:
  static constexpr int32_t kCursor = 229;
  static constexpr int kBaseline = 4;
  static constexpr int kAdvanceHeight = 8;
  BASELINETOOL(CEditWnd* view, TOOL* previous, int hitFlags);

  int ShowCoordinates(int32_t* x, int32_t* y, std::string* xText, std::string* yText) override;
  int32_t GetPromptId() override;
  void DrawLine(CANVAS* canvas) override;
  void InvalidateLine() override;
  int32_t ValueAt(int32_t x, int32_t y) override;
  void Commit() override;
  void ShowPaintedLine() override;

  int hitFlags = 0;
};

class MARGINTOOL : public METRICLINETOOL {
 public:
  static constexpr int32_t kCursor = 238;
  static constexpr int kOrigin = 1;
  static constexpr int kAdvanceWidth = 2;
  MARGINTOOL(CEditWnd* view, TOOL* previous, int hitFlags);

  int ShowCoordinates(int32_t* x, int32_t* y, std::string* xText, std::string* yText) override;
  int32_t GetPromptId() override;
  void DrawLine(CANVAS* canvas) override;
  void InvalidateLine() override;
  int32_t ValueAt(int32_t x, int32_t y) override;
  void Commit() override;
  void ShowPaintedLine() override;

  // Where the outline crosses the font's measurement line height, leftmost
  // and rightmost; fixed for the drag. No crossing leaves them as they start.
  int32_t leftCrossing = 1000000;
  int32_t rightCrossing = -1000000;
  int hitFlags = 0;
};

class CARETTOOL : public METRICLINETOOL {
 public:
  static constexpr int32_t kCursor = 238;
  CARETTOOL(CEditWnd* view, TOOL* previous, int32_t caretIndex);

  int ShowCoordinates(int32_t* x, int32_t* y, std::string* xText, std::string* yText) override;
  int32_t GetPromptId() override;
  void DrawLine(CANVAS* canvas) override;
  void InvalidateLine() override;
  int32_t ValueAt(int32_t x, int32_t y) override;
  void Commit() override;
  void ShowPaintedLine() override;

  int32_t caretIndex = -1;
};

class ANCHORTOOL : public TOOL {
 public:
  static constexpr int32_t kCursor = 219;
  ANCHORTOOL(CEditWnd* view, TOOL* previous, int32_t anchorIndex);
  // As the line tools: the painter draws the anchor again.
  ~ANCHORTOOL() override;

  void OnLButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  void OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  void OnRButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  void Draw(CANVAS* canvas) override;
  int ShowCoordinates(int32_t* x, int32_t* y, std::string* xText, std::string* yText) override;
  int32_t GetPromptId() override;

  // Repaints the box where the painter draws the anchor's mark and name,
  // around the anchor's stored place.
  void InvalidateLabel();
  // The mark, the position's label and (EditShowCross) the cross hair, by
  // XOR on the canvas or (null) the view's window.
  void DrawMarker(CANVAS* canvas);

  int32_t master = 0;
  SPOINT position;
  SPOINT startPosition;
  int32_t anchorIndex = -1;
};

class POSITIONTOOL : public TOOL {
 public:
  POSITIONTOOL(CEditWnd* view, TOOL* previous, uint32_t flags, int32_t x, int32_t y);
  // Shows the pointer again when the tool hid it and did not show it: a tool
  // ended by the window closing or by another tool must not leave it hidden.
  ~POSITIONTOOL() override;

  void OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  void OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  void OnRButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  void Draw(CANVAS* canvas) override;
  int ShowCoordinates(int32_t* x, int32_t* y, std::string* xText, std::string* yText) override;

  // The snapped font point of (x, y) becomes the position; with redraw the
  // old label is taken away first (nothing when the point is the same).
  void Update(uint32_t flags, int32_t x, int32_t y, bool redraw);
  void DrawLabel(CANVAS* canvas);

  SPOINT position;
  bool cursorHidden = false;

 private:
  // Ends the tool: capture, label and pointer back; pops (deletes) it.
  void End();
};

// Fills the table of tool makers with these tools (tool_class::kAnchor,
// kBaseline, kMargin, kCaret and kPosition).
void RegisterMetricLineTools();
