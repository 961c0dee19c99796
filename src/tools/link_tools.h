// The link tools: drag one end of a link (a hint whose edges are two nodes
// of the outline) to another node, or make a new link by clicking its first
// node and dragging to the second. They share the drag protocol of the
// guide and hint tools; on top of it they track the node under the pointer
// that the moving end would connect to.
#pragma once

#include <cstdint>
#include <string>

#include "model/hint_values.h"
#include "model/points.h"
#include "tools/guide_tools.h"

class CANVAS;

class HLINKTOOL : public HGUIDETOOL {
 public:
  static constexpr int32_t kBusyPrompt = 22019;
  static constexpr int32_t kIdlePrompt = 22020;
  static constexpr int32_t kNodeCursor = 20019;
  static constexpr int32_t kPlainCursor = 284;

  // The base part only (for the vertical tool).
  HLINKTOOL(CEditWnd* view, TOOL* previous, int32_t index);
  // index: the link to edit (ignored for a new link); end: 0 the node1
  // end, 1 the node2 end; newLink: 1 waits idle for a click on a node.
  HLINKTOOL(CEditWnd* view, TOOL* previous, int32_t index, int end, int newLink);
  ~HLINKTOOL() override;

  const ui::Cursor* LoadCursor() override;
  void OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  void OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  void OnSetCursor() override;
  void Draw(CANVAS* canvas) override;
  int ShowCoordinates(int32_t* x, int32_t* y, std::string* xText, std::string* yText) override;
  int32_t GetPromptId() override;
  // Before the glyph is replaced: the drag or the wait for a new link's
  // first node ends without a change (gone on return).
  void Apply() override;

  void DrawFeedback(CANVAS* canvas) override;
  void InvalidateFeedback() override;
  void ApplyDrag() override;
  void LoadDragPoint() override;
  void RemoveItem() override;
  void BeginDrag() override;
  void FinishDrag() override;

  virtual void SetMode(int end, int newLink);
  // The mark on the target node; drawing twice erases it.
  virtual void DrawTargetMark(CANVAS* canvas);
  virtual void UpdateTarget();
  // Ends the tool without a change (gone on return).
  virtual void Abort();

  int32_t end = 0;
  int32_t newLink = 0;
  SHINT value{0, 21};
  SPOINT anchorPoint;
  int32_t ghostMove = 0;
  HLINK link;
  int32_t target = -1;
  int32_t steady = 1;
  ui::Point clickPoint{0, 0};
  int32_t linkAxis = kHorizontal;
  const ui::Cursor* nodeCursor = nullptr;
  const ui::Cursor* plainCursor = nullptr;

 protected:
  // The constructor's part after the base (the subclass sets its axis and
  // cursors first, so that BeginDrag reaches its own operations).
  void Start(int end, int newLink, int32_t nodeCursorId, int32_t plainCursorId);
  // The link array of the axis; null when the glyph has none.
  EXARRAY<HLINK>* Links() const;
  bool HasLink() const;
  // The node whose own point lies under the client point; -1 none.
  int32_t NodeAt(ui::Point client, bool forceNodes) const;
  // A node's first point for the view's master, or blended by its weights.
  SPOINT NodePoint(int32_t node) const;
  // The link as the view shows it; false when a node is missing.
  bool LinkValue(const HLINK& l, SHINT* out) const;
  int32_t Along(SPOINT p) const { return linkAxis == kHorizontal ? p.y : p.x; }
  void MarkCurrent(int32_t i);
  // Refresh of the hint flags, the rulers and the panels after a change.
  void Notify();
  // Whether the tool may change the glyph: not on a blend.
  bool CanChange() const;
};

class VLINKTOOL : public HLINKTOOL {
 public:
  static constexpr int32_t kNodeCursor = 20018;
  static constexpr int32_t kPlainCursor = 20017;

  VLINKTOOL(CEditWnd* view, TOOL* previous, int32_t index, int end, int newLink);

  const ui::Cursor* LoadCursor() override;

  void BeginDrag() override;
  void FinishDrag() override;
};

// Installs the makers of tool_class::kHLink and kVLink (TOOL_ARGS
// elementIndex the link or -1, option1 the end, option2 1 for a new link).
void RegisterLinkTools();
