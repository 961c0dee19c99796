// The set-point tool: a click sets a base point anywhere in the view (snapped
// as a node would be), a second click on a node or one of its control points
// opens the Set Node dialog for that point relative to the base, and what the
// dialog gives becomes the point's position in the tool's master. One undo
// point for the tool's life; Cancel after a change undoes all of it.
#pragma once

#include <cstdint>
#include <string>

#include "editors/tool.h"
#include "model/points.h"

class CANVAS;

class SETTOOL : public TOOL {
 public:
  static constexpr int32_t kToolKind = 22;
  static constexpr int32_t kCursor = 219;
  static constexpr int32_t kPanelTemplate = 203;
  static constexpr int32_t kPanelCaption = 145;
  static constexpr int32_t kBasePrompt = 22028;
  static constexpr int32_t kTargetPrompt = 22029;
  static constexpr int16_t kUndoKind = 123;
  // The node display bit of the view's layers.
  static constexpr int32_t kNodeLayer = 1;

  SETTOOL(CEditWnd* view, TOOL* previous);
  ~SETTOOL() override;

  const ui::Cursor* LoadCursor() override;
  void OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  void Draw(CANVAS* canvas) override;
  void Pop() override;
  void Apply() override;
  void Cancel() override;
  void OnUpdateToolCommand(uint32_t id, int* enable, int* check) override;
  int ShowCoordinates(int32_t* x, int32_t* y, std::string* xText, std::string* yText) override;
  int32_t GetPromptId() override;

  // A marker: cell 1 (a circle) for the base, 2 (a square) for the
  // target, drawn by XOR so that a second drawing removes it; null draws
  // on the view's window.
  void DrawMarker(CANVAS* canvas, SPOINT at, int cell);

  // The fields after TOOL's.
  int baseSet = 0;
  int targetShown = 0;
  SPOINT basePoint;
  SPOINT targetPoint;
  int changeSaved = 0;
  int changeKind = kUndoKind;
  int32_t master = 0;
  int32_t savedDisplayFlags = 0;
  int32_t ownDisplayFlags = 0;

 private:
  void BaseClick(int32_t x, int32_t y);
  // False when the tool ended inside the dialog's loop (gone on return).
  bool TargetClick(int32_t x, int32_t y);
  // Drops the base point (and the target) and removes their markers.
  void StartOver();
};

// Registers the set-point tool's maker (tool_class::kSet) and the
// templates of its panel and dialog.
void RegisterSetPointTool();
