// The morph tool: manual interpolation of the view's master. The user
// drags from nodes to destinations; each drag makes (or restarts) a link,
// and the view shows, live, the outline in which every linked node sits at
// its destination and the nodes between two links of one contour follow
// proportionally (a contour with one link moves whole, a single link in all
// moves the whole outline, contours without links stay). Enter or OK
// writes that outline into the glyph with one undo point; Esc or Cancel
// drops the links; leaving the tool any other way applies them, as long as
// the view's glyph is still in its font.
//
// The links are a list in the order they were made, with no bound: one
// drag of a selected node links every selected node.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editors/tool.h"
#include "model/points.h"

class CANVAS;
class CSetDlg;
class GLYPH;

// A link: a node of the tool's master and where it goes (font units).
struct MORPHLINK {
  int32_t node = 0;
  SPOINT destination;
};

class MORPHTOOL : public TOOL {
 public:
  static constexpr int32_t kPrompt = 22031;
  static constexpr int32_t kCursor = 219;
  static constexpr int32_t kPanelTemplate = 203;
  static constexpr int32_t kPanelCaption = 135;
  // The Set Node dialog's caption when it sets a link's destination.
  static constexpr int32_t kLinkDialogCaption = 153;
  static constexpr int32_t kMenu = 320;
  static constexpr uint32_t kRemoveAllLinks = 40175;
  static constexpr int32_t kToolKind = 17;
  static constexpr int16_t kUndoKind = 3;
  // The marks: 11 x 11 cells of shared bitmap 6, the node's at x = 22, the
  // destination's and the hover mark at x = 11.
  static constexpr int kMarkBitmap = 6;
  static constexpr int32_t kMarkCell = 11;
  static constexpr int32_t kDestinationCellX = 11;
  static constexpr int32_t kNodeCellX = 22;
  static constexpr int32_t kArrowLength = 8;
  static constexpr int kLinkPen = 2;
  static constexpr int kPreviewPen = 7;

  MORPHTOOL(CEditWnd* view, TOOL* previous);
  ~MORPHTOOL() override;

  void OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  void OnLButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  void OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  void OnRButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  int WantsRightButton(uint32_t flags, int32_t x, int32_t y) override;
  void OnMasterChanged() override;
  // The marquee pushed over this tool hands its result back here; the view
  // may have changed master meanwhile, which only the current tool hears.
  void OnViewCommand(int32_t code, const void* data) override;
  void Draw(CANVAS* canvas) override;
  void Pop() override;
  void OnToolCommand(uint32_t id, uint32_t argument) override;
  void Apply() override;
  void Cancel() override;
  // Undo, redo or another window's change replacing this glyph: the links
  // name nodes of the outline that goes, so they are dropped (writing them
  // would make an undo point in the middle of the undo and lose the redo
  // steps). Another glyph shown: the links are applied, as when another
  // tool is chosen. Gone on return.
  void BeforeGlyphReplace(int32_t glyphIndex) override;
  // The glyph changed under the links (a paste, an insert): links whose
  // nodes were renumbered are dropped; the preview follows.
  void OnGlyphChanged() override;
  void OnUpdatePopupCommand(uint32_t id, int* enable, int* check) override;
  void OnUpdateToolCommand(uint32_t id, int* enable, int* check) override;
  void ShowContextMenu(int32_t x, int32_t y) override;
  int ShowCoordinates(int32_t* x, int32_t* y, std::string* xText, std::string* yText) override;
  int32_t GetPromptId() override;

  // XOR drawing of one link: the node's mark, a line with an arrow head to
  // the destination and the destination's mark; null draws on the view.
  void DrawLink(CANVAS* canvas, const MORPHLINK& link);
  // Every link, on a paint canvas only.
  void DrawLinks(CANVAS* canvas);
  // The mark on the node under the pointer (null draws on the view).
  void DrawHoverMark(CANVAS* canvas);
  // The preview: a copy of the glyph with the links applied; repaints.
  void UpdatePreview();
  // The index of the node's link, or -1.
  int FindLink(int32_t node) const;
  // Writes the links' result into the glyph (one undo point, also without
  // links) and empties the list.
  void Commit();
  // The node whose own point is under the client point, or -1.
  int32_t HitNode(int32_t x, int32_t y) const;
  // The node's first point for the tool's master; false (and *out kept)
  // for a missing node or a master the glyph lacks.
  bool NodePoint(int32_t node, SPOINT* out) const;
  bool Dragging() const { return currentLink >= 0; }
  // Whether the glyph still has the nodes the links were made on (their
  // number and kinds as when the first link was made).
  bool LinksStillFit() const;

  // The fields after TOOL's.
  std::vector<MORPHLINK> links;
  GLYPH* glyph = nullptr;
  int32_t master = 0;
  int32_t hoverNode = -1;
  // The link under the drag; -1 while idle.
  int currentLink = -1;
  SPOINT startPoint;
  std::unique_ptr<GLYPH> preview;
  int nodeSelected = 0;
  int done = 0;
  uint32_t savedViewFlags = 0;
  uint32_t forcedViewFlags = 0;
  // The node kinds of the glyph when the first link was made.
  std::vector<uint16_t> linkedShape;
};

// How the tool runs the Set Node dialog for a link (a Ctrl release): the
// dialog is filled in; the runner returns 1 for OK. Tests put their own in;
// null restores the modal run. Returns the runner before.
using MORPH_LINK_DIALOG = int (*)(CSetDlg& dialog);
MORPH_LINK_DIALOG SetMorphLinkDialog(MORPH_LINK_DIALOG run);

// Registers the morph tool's maker (tool_class::kMorph) and its panel.
void RegisterMorphTool();
