// The hint tools: one horizontal or vertical stem hint of the view's glyph
// moved while the button is held, the whole hint or, with Shift, only the
// grabbed edge. They follow the drag protocol of the guide tools' base: made
// busy in the middle of a drag, they write the hint on every move, commit at
// the left release and pop; a right press or a release outside the window
// (AutoRemoveHints) deletes the hint. At the commit the nodes lying on the
// old edges can follow the new ones (TrackingMode 0x1).
#pragma once

#include <cstdint>
#include <string>

#include "model/hint_values.h"
#include "tools/guide_tools.h"

class CANVAS;
class HINTSET;
template <typename T>
class EXARRAY;

// What the two hint tools share, over the base of their axis (HGUIDETOOL for
// horizontal hints, VGUIDETOOL for vertical ones); the axis field says which
// array, painter mark and ruler the tool works with.
template <class AxisBase>
class HINTTOOLBASE : public AxisBase {
 public:
  static constexpr int32_t kPrompt = 22005;
  static constexpr int kPositionEdge = 0;
  static constexpr int kFarEdge = 1;

  // edge: which edge was grabbed (0 the position edge, 1 the far edge);
  // allMasters: the drag lands in every master of the hint.
  HINTTOOLBASE(CEditWnd* view, TOOL* previous, int32_t index, HINTSET* hints, int edge,
               int allMasters);
  // Takes the hint's mark out of the painter: a tool deleted mid-drag must
  // not leave the hint hidden.
  ~HINTTOOLBASE() override;

  int32_t GetPromptId() override { return kPrompt; }
  int ShowCoordinates(int32_t* x, int32_t* y, std::string* xText, std::string* yText) override;

  void DrawFeedback(CANVAS* canvas) override;
  void InvalidateFeedback() override;
  void ApplyDrag() override;
  void LoadDragPoint() override;
  void RemoveItem() override;
  void BeginDrag() override;
  void FinishDrag() override;

  HINTSET* hintSet = nullptr;
  int32_t edge = kPositionEdge;
  int32_t allMasters = 0;

 protected:
  bool Horizontal() const { return this->axis == HGUIDETOOL::kHorizontal; }
  bool HasHint() const;
  EXARRAY<SHINT>* Hints() const;
  // The value the tool works on: the master's slot while it can be written,
  // else the blend the view shows, which the tool moves without storing.
  SHINT& Value();
  // The hint's screen edges: the smaller and the larger coordinate.
  void ScreenEdges(int32_t* low, int32_t* high, int32_t* first, int32_t* second);
  void MarkCurrent(bool on);
  void RepaintRuler();
  // Nodes on the old edges follow the new ones (TrackingMode 0x1).
  void TrackNodes();

  SHINT shown;
};

class HHINTTOOL : public HINTTOOLBASE<HGUIDETOOL> {
 public:
  using HINTTOOLBASE<HGUIDETOOL>::HINTTOOLBASE;
};

class VHINTTOOL : public HINTTOOLBASE<VGUIDETOOL> {
 public:
  using HINTTOOLBASE<VGUIDETOOL>::HINTTOOLBASE;
};

extern template class HINTTOOLBASE<HGUIDETOOL>;
extern template class HINTTOOLBASE<VGUIDETOOL>;

// Installs the makers of tool_class::kHHint and kVHint (TOOL_ARGS
// elementIndex the hint, elementSet its HINTSET, option1 the grabbed edge,
// option2 all masters).
void RegisterHintTools();
