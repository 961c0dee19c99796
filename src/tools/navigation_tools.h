// The short-lived tools pushed on top of the current tool for one drag,
// which pop themselves when the drag ends and hand their result to the tool
// below as a view command: the hand tool pans, the line tool drags a
// straight line (201), the horizontal line tool a height that snaps to a
// node's (203), and the marquee tools a rectangle: SELECTTOOL selects the
// nodes in it (1), ERASERECTTOOL deletes them (202), ZOOMTOOL zooms to it
// (100). Their feedback is drawn by XOR on the view while the mouse moves,
// and again from TOOL::Draw when the view repaints during the drag.
#pragma once

#include <cstdint>

#include "editors/tool.h"
#include "model/points.h"

class CANVAS;

// View commands the tools below receive.
namespace view_command {
inline constexpr int32_t kSelectRect = 1;
inline constexpr int32_t kZoomRect = 100;
inline constexpr int32_t kLine = 201;
inline constexpr int32_t kEraseRect = 202;
inline constexpr int32_t kHLine = 203;
}  // namespace view_command

class HANDTOOL : public TOOL {
 public:
  static constexpr int32_t kCursor = 227;
  HANDTOOL(CEditWnd* view, TOOL* previous, int pressed);

  const ui::Cursor* LoadCursor() override;
  void OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  void OnLButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  void OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  int32_t GetPromptId() override;

  int32_t lastX = 0;
  int32_t lastY = 0;
};

class LINETOOL : public TOOL {
 public:
  // start: a font point, or null for (0, 0).
  LINETOOL(CEditWnd* view, TOOL* previous, const ui::Cursor* cursor, const SPOINT* start,
           int pressed);

  void OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  void OnLButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  void OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  void Draw(CANVAS* canvas) override;
  int ShowCoordinates(int32_t* x, int32_t* y, std::string* xText, std::string* yText) override;

  // XOR line from start to end, on the canvas or (null) on the view.
  virtual void DrawRubberBand(CANVAS* canvas);
  // View command 201 to the previous tool: start x, y, end x, y.
  virtual void Finish();

  SPOINT start;
  SPOINT end;
};

class HLINETOOL : public TOOL {
 public:
  static constexpr int32_t kCursor = 229;
  // Always starts pressed.
  HLINETOOL(CEditWnd* view, TOOL* previous, int32_t value, const gfx::Pen* pen, int32_t lineId);

  void OnLButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  void OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  void Draw(CANVAS* canvas) override;
  int ShowCoordinates(int32_t* x, int32_t* y, std::string* xText, std::string* yText) override;

  // XOR line across the view at the value, with its label.
  virtual void DrawLine(CANVAS* canvas);
  // View command 203 to the previous tool: line id, value.
  virtual void Finish();

  int32_t value = 0;
  const gfx::Pen* pen = nullptr;
  int32_t lineId = 0;

 protected:
  // The value becomes the y of the first on-curve node (the view's master)
  // on the same pixel row, if any.
  void SnapToNode();
};

class BOXTOOL : public TOOL {
 public:
  // corners: two packed client points, or null.
  BOXTOOL(CEditWnd* view, TOOL* previous, const SPOINT* corners, int pressed);

  void OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  void OnLButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  void OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  void Draw(CANVAS* canvas) override;
  int ShowCoordinates(int32_t* x, int32_t* y, std::string* xText, std::string* yText) override;

  // View command 1 with the box to the previous tool.
  virtual void Finish();
  // After every change of the box during a drag; nothing here.
  virtual void OnBoxChanged();
  // XOR focus rectangle of the box, on the canvas or (null) on the view.
  virtual void DrawBox(CANVAS* canvas);

  SPOINT start;
  SPOINT end;
  // During the drag the font rectangle of start and end; after the release
  // the client rectangle (top above bottom) the tool below receives.
  SRECT box;
};

// What the three marquees below add to BOXTOOL, and all they differ in: a
// cursor and a prompt of their own, shown as soon as the tool is made, and
// the view command the finished box goes to the tool below as.
template <int32_t CursorId, int32_t PromptId, int32_t BoxCommand>
class MARQUEETOOL : public BOXTOOL {
 public:
  static constexpr int32_t kCursor = CursorId;
  static constexpr int32_t kPrompt = PromptId;

  const ui::Cursor* LoadCursor() override {
    cursor = ui::LoadCursor(kCursor);
    return cursor;
  }
  int32_t GetPromptId() override { return kPrompt; }
  void Finish() override {
    if (previous != nullptr) previous->OnViewCommand(BoxCommand, &box);
  }

 protected:
  MARQUEETOOL(CEditWnd* view, TOOL* previous, const SPOINT* corners, int pressed, int32_t kind)
      : BOXTOOL(view, previous, corners, pressed) {
    toolKind = kind;
    LoadCursor();
    RefreshCursor();
  }
};

class ZOOMTOOL : public MARQUEETOOL<1202, 22000, view_command::kZoomRect> {
 public:
  ZOOMTOOL(CEditWnd* view, TOOL* previous);

  void OnKeyUp(uint32_t key, uint32_t repeat, uint32_t flags) override;

  int32_t temporary = 0;
};

class ERASERECTTOOL : public MARQUEETOOL<20009, 22033, view_command::kEraseRect> {
 public:
  ERASERECTTOOL(CEditWnd* view, TOOL* previous, const SPOINT* corners);
};

class SELECTTOOL : public MARQUEETOOL<235, 22001, view_command::kSelectRect> {
 public:
  SELECTTOOL(CEditWnd* view, TOOL* previous, const SPOINT* corners, int pressed);
};

// Pushes a marquee (tool_class::kSelect or kEraseRect) over `tool`, already
// pressed, with the empty rectangle at the client point (x, y) held within
// the tool's range. The marquee may end at once: the caller must not touch
// `tool` afterwards.
void PushPressedMarquee(TOOL* tool, int toolClass, int32_t x, int32_t y);

// Fills the table of tool makers with these tools (tool_class::kHand ..
// kSelect); the program calls it at start-up, before any glyph window.
void RegisterNavigationTools();
