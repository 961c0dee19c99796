// The Type 1 hinting tool: the glyph window tool with which the designer
// edits the glyph's hint replacement program, the list that says which
// horizontal and vertical hints are in force for which run of nodes. While
// it is active it paints the glyph itself, shows every hint as a band,
// draws edge lines along the hints in force for the current run of nodes,
// marks every replace point on the outline and offers the edits on the
// popups of menu 216 and on its own toolbar.
//
// The rules it works by are plain functions (namespace hint_replace) so
// that they can be checked without a window.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "editors/tool.h"
#include "model/hints.h"
#include "tools/tool_bar_place.h"

class CKIVToolBar;
class CONTOUR;
class HINT_PREVIEW;
class T1_PREVIEW_FRAME;
class GLYPH;
struct GEOMCONTEXT;

namespace hint_replace {

// The commands of the tool, its popups and its toolbar.
inline constexpr uint32_t kHintProperties = 40151;
inline constexpr uint32_t kDeleteHint = 40150;
inline constexpr uint32_t kReverseHint = 40165;
inline constexpr uint32_t kRemovePoint = 40301;
inline constexpr uint32_t kAddPoint = 40302;
inline constexpr uint32_t kAddHHint = 40303;
inline constexpr uint32_t kAddVHint = 40304;
inline constexpr uint32_t kRemoveHHint = 40305;
inline constexpr uint32_t kRemoveVHint = 40306;
inline constexpr uint32_t kCancelMenu = 40500;
inline constexpr uint32_t kAutoReplace = 40010;
inline constexpr uint32_t kShowPreview = 40050;
inline constexpr uint32_t kHStem3 = 40011;
inline constexpr uint32_t kVStem3 = 40012;
inline constexpr uint32_t kPreviewSize = 40290;
inline constexpr uint32_t kPreviewUpdate = 40981;
// The glyph's 3-stem flags that 40011 and 40012 toggle.
inline constexpr uint32_t kHStem3Flag = 0x40000000u;
inline constexpr uint32_t kVStem3Flag = 0x80000000u;

inline constexpr int32_t kPopupMenu = 216;
inline constexpr int32_t kToolBar = 35013;
inline constexpr int32_t kToolBarResource = 448;
inline constexpr int32_t kPrompt = 22015;
inline constexpr int32_t kToolKind = 12;
// Undo kinds: an edit of the program, a hint grabbed for a drag, the
// correction of the outline.
inline constexpr int16_t kProgramChange = 101;
inline constexpr int16_t kHintGrab = 7;
inline constexpr int16_t kOutlineCorrection = 3;
// Hit kinds of a right click on a band's edge.
inline constexpr int32_t kHitHHint = 4;
inline constexpr int32_t kHitVHint = 5;
inline constexpr int32_t kHitHLink = 12;
inline constexpr int32_t kHitVLink = 13;
// The popups of menu 216 by position.
inline constexpr int32_t kPopupRemovePoint = 0;
inline constexpr int32_t kPopupAddPoint = 1;
inline constexpr int32_t kPopupAddHint = 2;
inline constexpr int32_t kPopupRemoveHint = 3;
inline constexpr int32_t kPopupHint = 4;
// The message dialog's texts.
inline constexpr int32_t kNotType1Text = 59523;
inline constexpr int32_t kCorrectQuestion = 59524;
inline constexpr int32_t kAlwaysCorrect = 59547;
// The view's display flag that the current tool paints the glyph (the view
// then leaves its own layers out), and the alignment zones' flag.
inline constexpr uint32_t kToolPaintsGlyph = 0x1000000u;
inline constexpr uint32_t kZonesShown = 0x200000u;
// The display flags while the tool paints: the hints among them.
inline constexpr uint32_t kPaintFlags = 0x10C41u;
// The left dock bar, where the toolbar docks by default.
inline constexpr int32_t kDefaultDock = tool_bar::kLeftDock;

// The place a node, or the segment ending at it, takes in the order of the
// program, which interleaves the closing segments: node n (and the segment
// ending at it) is 2n, the closing segment of the contour whose last node
// is k is 2k + 1. A replace point (255, v) takes over at 2v, and for a
// negative v at the closing segment 2|v| + 1, as the program builder writes
// it.
int64_t PlaceOfNode(int32_t node, bool closing);
int64_t PlaceOfPoint(int32_t pointIndex);

// The node at which a replace point shows on the outline: v itself, or for
// a negative v the node the closing segment ends on, the first node of the
// contour whose last node is |v|. -1 when the outline has no such node.
int32_t PointNode(const CONTOUR* outline, int32_t pointIndex);

// The table position of the group in force at a place: the position after
// the last replace point at or before it (0 before the first point).
int32_t GroupAtPlace(const EXARRAY<REPLACERECORD>& table, int64_t place);

// The run of nodes a group serves: the nodes first .. last, and with a
// group that starts at a closing segment also the closing segment of the
// contour ending at closingOf (-1: none).
struct NODE_RUN {
  int32_t first = 0;
  int32_t last = -1;
  int32_t closingOf = -1;
};

// The hints in force in the group at segmentStart: bit 0 of hFlags[k] and
// vFlags[k] for every record (1, k) and (2, k) up to the next replace point
// (entries outside the flag arrays are passed over), and the run of nodes
// the group serves on an outline of nodeCount nodes.
NODE_RUN MarkActiveHints(const EXARRAY<REPLACERECORD>& table, int32_t segmentStart,
                         int32_t nodeCount, std::vector<uint8_t>& hFlags,
                         std::vector<uint8_t>& vFlags);

// Whether the closed intervals of two hints intersect, edges that touch
// included (negative widths are read from the other end).
bool HintsOverlap(SHINT a, SHINT b);

// The band a hint covers on screen along its axis: the smaller and the
// larger screen coordinate of its two edges.
struct BAND {
  int32_t low = 0;
  int32_t high = 0;
};

// Which hints a band hit test looks at.
enum class BandFilter { kAll, kActive, kInactive };

// One direction of HitBands: among the bands (with their flags) that hold
// the screen coordinate widened by 2 pixels each way, the narrowest (the
// first on equal widths), or -1. *onEdge says whether the coordinate lies
// within 2 pixels of one of the winner's edges.
int32_t NarrowestBand(const std::vector<BAND>& bands, const std::vector<uint8_t>& flags,
                      BandFilter filter, int32_t coordinate, bool* onEdge);

// The overlap areas of one direction's hints (values on the current
// master): for every pair that overlaps, from the later start to the end
// of the hint that starts first.
std::vector<std::pair<int32_t, int32_t>> OverlapAreas(const std::vector<SHINT>& hints);

// The toolbar's start position: a stored coordinate beyond the screen's
// size (compared unsigned, so a negative one counts as too large) is held
// to it; without a stored one the default stays.
using tool_bar::LimitBarCoordinate;

// The process-wide "Always do correction" choice; 0 at start-up, never
// stored.
extern int g_AlwaysCorrect;

}  // namespace hint_replace

// The question of the correction: 1 to correct (and *always the check
// box's state), 0 to leave the tool. Tests replace it.
using HINT_CORRECTION_QUESTION = int (*)(int* always);
HINT_CORRECTION_QUESTION SetHintCorrectionQuestion(HINT_CORRECTION_QUESTION question);

class HINTREPLACETOOL : public TOOL {
 public:
  HINTREPLACETOOL(CEditWnd* view, TOOL* previous);
  ~HINTREPLACETOOL() override;

  void OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  void OnRButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  int WantsRightButton(uint32_t, int32_t, int32_t) override { return 1; }
  void BeforeGlyphReplace(int32_t glyphIndex) override;
  void AfterGlyphReplace() override;
  void OnMasterChanged() override;
  void OnBlendChanged() override;
  void OnGlyphChanged() override;
  void Broadcast(int code) override;
  void Draw(CANVAS* canvas) override;
  void OnToolCommand(uint32_t id, uint32_t argument) override;
  void Apply() override;
  void Cancel() override;
  void OnUpdatePopupCommand(uint32_t id, int* enable, int* check) override;
  void OnUpdateToolCommand(uint32_t id, int* enable, int* check) override;
  void OnExitMenuLoop() override;
  int32_t GetPromptId() override { return hint_replace::kPrompt; }
  // The end of the tool's own painting of the glyph.
  virtual void EndGlyphPainting();

  // Checks the outline against the Type 1 rules and corrects it after the
  // question (or without asking once "Always do correction" was chosen): 0
  // when the user declined (or the window shows another glyph since),
  // kToolGone when the window and this tool went while the question was up.
  static constexpr int kToolGone = -1;
  int CheckType1Outline();
  // After an edit of the replacement program: the hints in force gathered
  // again, the view redrawn, the change told, the preview rewritten.
  void ProgramChanged();
  // Runs right after the push; may end the tool (gone on return 0).
  int Start();
  void GatherHintLists();
  // Chooses the bands under a client point; true when any band held it.
  bool HitBands(int32_t x, int32_t y, hint_replace::BandFilter filter, int32_t* h, int32_t* v);
  bool CanAddHint(int direction, int32_t index) const;
  // Marks the hints of the current group; returns its run of nodes.
  hint_replace::NODE_RUN MarkActiveHints();

  // The toolbar: made on the view's frame and placed where the profile
  // says (hint_replace_bar.cpp); its place is stored again at the end.
  void CreateToolBar();
  void ShowToolBar(bool show);
  void SaveToolBarPlace();
  void DestroyToolBar();
  CKIVToolBar* toolBar() const { return toolbar_.get(); }

  // The preview: its floating frame with the panel, and the font written
  // for it; these forward to them (nothing without a preview).
  int WritePreviewFont(bool forced);
  void RemovePreviewFont();
  void ShowPreview(bool show);
  bool IsPreviewShown() const;
  void CreatePreview();
  HINT_PREVIEW* preview() const { return preview_.get(); }
  T1_PREVIEW_FRAME* previewFrame() const { return previewFrame_.get(); }

  // The fields after the base's.
  int32_t barVisible = 1;
  int32_t previewShown = 0;
  int32_t barPos[2] = {0, 0};
  int32_t previewPos[2] = {0, 0};
  int32_t nodeCount = -1;
  int32_t done = 0;
  std::vector<HINTROW> hBands;
  std::vector<HINTROW> vBands;
  std::vector<uint8_t> hFlags;
  std::vector<uint8_t> vFlags;
  int32_t clickedNode = -1;
  int32_t markedNode = -1;
  int32_t clickedPoint = -1;
  int32_t hitH = -1;
  int32_t hitV = -1;
  int32_t markedH = -1;
  int32_t markedV = -1;
  int32_t hCount = 0;
  int32_t vCount = 0;
  uint32_t savedViewFlags = 0;
  int32_t segmentStart = 0;
  HINTSET* hintSet = nullptr;
  int32_t master = 0;
  int32_t hitKind = -1;
  int32_t hHintCount = 0;
  int32_t vHintCount = 0;
  // The dock bar the toolbar docks on; read once a run.
  static int32_t s_barDock;

 private:
  std::unique_ptr<CKIVToolBar> toolbar_;
  // The frame outlives the preview that draws into its panel.
  std::unique_ptr<T1_PREVIEW_FRAME> previewFrame_;
  std::unique_ptr<HINT_PREVIEW> preview_;
  ui::Window* frame_ = nullptr;
  // The band of entry k on screen along its axis on the current master.
  hint_replace::BAND BandOf(int direction, int32_t k) const;
  SHINT ValueOf(int direction, int32_t k) const;
  void OpenPopup(int32_t x, int32_t y, int32_t position);
  void UndoPoint(int16_t kind);
  void TellGlyphChanged();
  void InvalidateMarked();
  void InsertHint(int16_t type, int32_t index);
  void RemoveHint(int16_t type, int32_t index);
  void Redraw();
};

void RegisterHintReplaceTool();
