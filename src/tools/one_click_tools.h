// The one-click tools: single clicks on the outline act on whole contours.
// The reverse tool turns the clicked contour's direction round; the
// start-point tool makes the clicked node its contour's first node and, from
// a right-click menu, moves the clicked contour up, down, first or last in
// the glyph's contour order.
//
// Both go over the current tool with the OK / Cancel panel and make one
// undo point for their whole life, at the first click that hits the
// outline (even when that click then changes nothing). OK and Enter keep
// the changes; Cancel and Esc undo them all at once through the main
// frame, whose undo ends the tool.
#pragma once

#include <cstdint>

#include "editors/tool.h"

class CANVAS;

// What both tools share: the hit test, the undo point and the report.
class ONECLICKTOOL : public TOOL {
 public:
  // The panel both tools show (OK 40001, Cancel 40002).
  static constexpr int32_t kPanelTemplate = 203;

  ONECLICKTOOL(CEditWnd* view, TOOL* previous);

  void OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  void OnRButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  // Hides the panel, then the root's pop (deletes the tool).
  void Pop() override;
  // Keeps the changes and ends the tool.
  void Apply() override;
  // Without an undo point: Apply. With one: WMX_UNDO to the main frame,
  // whose undo deletes this tool inside the send.
  void Cancel() override;

  // ---- the slots after the root's ----
  // A left (right) click on node or segment `node`: point kind and t as the
  // hit test gives them, (x, y) the client point. Nonzero: the glyph
  // changed and is reported.
  virtual int OnClick(int32_t node, int32_t part, double t, int32_t x, int32_t y);
  virtual int OnRightClick(int32_t node, int32_t part, double t, int32_t x, int32_t y);
  // Undoes what the tool changed in the view's display.
  virtual void RestoreView();
  // ---- end of the slots ----

  // The fields after TOOL's.
  int32_t changeKind = 0;
  // 0 until the first click on the outline made the undo point.
  int32_t changeStarted = 0;

 protected:
  // Both buttons share the steps; `right` picks OnRightClick and leaves
  // out the comparison with the mask. The tool may be gone on return when
  // the click's own step ended it.
  void HandleClick(bool right, int32_t x, int32_t y);
  // Shows the panel with the caption of string `captionId`.
  void ShowPanel(int32_t captionId, const char* fallback);
  // Hides the panel and asks the main frame to refresh its panels.
  void HidePanel();
};

// Reverses the clicked contour; shows every segment's direction while it
// lives and leaves the direction marks on when it ends.
class INVERTTOOL : public ONECLICKTOOL {
 public:
  static constexpr int32_t kPrompt = 22010;
  static constexpr int32_t kCursor = 230;
  static constexpr int32_t kCaption = 139;
  static constexpr int32_t kChangeKind = 29;
  static constexpr int32_t kToolKind = 10;
  // The layer flag of the view's direction marks.
  static constexpr uint32_t kDirectionMarks = 0x40;
  // The shared pen of the direction arrows.
  static constexpr int kArrowPen = 2;

  INVERTTOOL(CEditWnd* view, TOOL* previous);
  ~INVERTTOOL() override;

  int WantsRightButton(uint32_t flags, int32_t x, int32_t y) override;
  void Draw(CANVAS* canvas) override;
  void OnUpdateToolCommand(uint32_t id, int* enable, int* check) override;
  int32_t GetPromptId() override;
  int OnClick(int32_t node, int32_t part, double t, int32_t x, int32_t y) override;
  void RestoreView() override;
};

// The start point and the contour order. While it lives the view shows the
// node markers (no control vectors, connections or node positions) and
// every contour's number; node positions shown before become node numbers.
class STARTPOINTTOOL : public ONECLICKTOOL {
 public:
  static constexpr int32_t kPrompt = 22011;
  static constexpr int32_t kCursor = 236;
  static constexpr int32_t kCaption = 138;
  static constexpr int32_t kChangeKind = 28;
  static constexpr int32_t kToolKind = 11;
  // The contour-order menu and its commands.
  static constexpr int32_t kMenu = 217;
  static constexpr uint32_t kUp = 40101;
  static constexpr uint32_t kDown = 40102;
  static constexpr uint32_t kFirst = 40103;
  static constexpr uint32_t kLast = 40104;
  // The view's layers the tool switches: off, and on.
  static constexpr uint32_t kLayersOff = 0x2 | 0x4 | 0x4000000;
  static constexpr uint32_t kLayersOn = 0x1;
  static constexpr uint32_t kNodePositions = 0x4000000;

  STARTPOINTTOOL(CEditWnd* view, TOOL* previous);
  ~STARTPOINTTOOL() override;

  int WantsRightButton(uint32_t flags, int32_t x, int32_t y) override;
  void Draw(CANVAS* canvas) override;
  void OnToolCommand(uint32_t id, uint32_t argument) override;
  void OnUpdatePopupCommand(uint32_t id, int* enable, int* check) override;
  void OnUpdateToolCommand(uint32_t id, int* enable, int* check) override;
  void OnExitMenuLoop() override;
  int32_t GetPromptId() override;
  int OnClick(int32_t node, int32_t part, double t, int32_t x, int32_t y) override;
  int OnRightClick(int32_t node, int32_t part, double t, int32_t x, int32_t y) override;
  void RestoreView() override;

  // The fields after ONECLICKTOOL's.
  uint32_t savedViewFlags = 0;
  uint32_t setViewFlags = 0;
  int32_t menuNode = -1;
  int32_t lastContour = -1;
  int32_t menuContour = -1;
  // The node range drawn highlighted; -1: none.
  int32_t highlightFirst = -1;
  int32_t highlightLast = -1;

 private:
  bool HighlightShown() const { return highlightFirst >= 0 && highlightLast >= 0; }
};

// Installs the makers of both tools (tool_class::kReverse, kStartPoint).
void RegisterOneClickTools();
