// Operations that change every selected glyph of a font window at once, kept
// apart from the window so that they run headless on fixture fonts.
//
// ApplyOperationToCells is the loop the font window's outline and layer
// commands share: it asks its host (the window, or a test) for the
// confirmation, the selected cells and the progress, and tells it before and
// after each glyph changes. The operations are plain functions of one glyph
// and its font: called with test 1 they answer whether the glyph qualifies
// and change nothing; with test 0 they change it and answer 1. The master
// they are handed is always 0.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "geometry/contour_optimiser.h"
#include "model/components.h"
#include "model/points.h"

class FONT;
class GLYPH;
struct PROGRAM_OPTIONS;

namespace selection_operations {

using GLYPH_OPERATION =
    std::function<int(int32_t master, GLYPH* glyph, FONT* font, int test, void* data)>;

// Above this many selected cells no undo snapshot is kept (the glyphs'
// histories are dropped instead); from this many on one font-wide refresh
// replaces the per-glyph ones.
constexpr int32_t kUndoLimit = 64;

// What the loop needs of the window it runs in.
class SELECTION_RUN_HOST {
 public:
  virtual ~SELECTION_RUN_HOST() = default;
  virtual FONT* Font() = 0;
  // The selected cells in ascending order.
  virtual std::vector<int32_t> SelectedCells() = 0;
  // The confirmation: 0 the user said no, 1 go on without progress, 2 go on
  // with progress shown.
  virtual int ConfirmAndStartProgress() = 0;
  virtual void EndProgress() = 0;
  // While progress is shown, before each cell: true when the user has
  // cancelled; otherwise the position is shown with the interface pumped on
  // both sides of it.
  virtual bool ProgressStep(int32_t position) = 0;
  // The undo point of a glyph about to change.
  virtual void BeforeGlyphChange(int32_t glyph) = 0;
  // A glyph changed; -1 for the whole font.
  virtual void GlyphChanged(int32_t glyph, FONT* font) = 0;
};

// Runs the operation over the host's selected cells: per cell with a glyph
// that the test call accepts, an undo point (or, above kUndoLimit cells, the
// glyph's history dropped), the change, and below kUndoLimit cells a notice
// of the glyph; from kUndoLimit cells on one font-wide notice after the
// loop. The font is marked modified by each change. A cancel stops after
// the glyph in hand; the closing notice is still sent. The number of glyphs
// changed; -1 when the user said no.
int ApplyOperationToCells(SELECTION_RUN_HOST& host, const GLYPH_OPERATION& operation, void* data);

// The glyph shown at a cell, or -1 when the cell shows none.
int32_t GlyphAtCell(const FONT* font, int32_t cell);
// Whether the glyph at some of the cells satisfies the rule.
bool SomeGlyphAtCells(const FONT* font, const std::vector<int32_t>& cells,
                      const std::function<bool(GLYPH&)>& rule);

// ---- the records some operations take as data ----

// The overlap operations compute on one master and write the result into
// every master, so glyphs of several masters are left alone; the count says
// how many were.
struct OVERLAP_RUN {
  int32_t skipped = 0;
};

// Autoreplacing: every glyph's replacement program rebuilt, or only those of
// glyphs that need one.
struct AUTOREPLACE_RUN {
  bool all = false;
};

// Mask to Master: the master the mask replaces and the mode (0 only glyphs
// whose contour starts lie near the mask's, 1 every glyph of the mask's
// structure).
struct MASK_MASTER_CHOICE {
  int32_t master = 0;
  int mode = 0;
};

// ---- one-glyph helpers shared with the glyph window ----

// Type 1 autohinting of master m with the font's alignment zones of that
// master (as many as FONT::GetBlueZones gives, at most 30).
void AutohintWithFontZones(GLYPH& glyph, const FONT& font, int32_t m);
// The optimiser's options with the preferences' two levels
// ("OptimizeReduce" and "OptimizeAlign") applied.
OPTIMIZER_OPTIONS OptimizerOptionsFromPreferences(const PROGRAM_OPTIONS& options);
// The centre a mirror turns a box about: each axis' edges added in 32 bits,
// halved and rounded as ceil(v - 0.5).
SPOINT MirrorCentre(const SRECT& box);
// Master m scaled by (sx, sy) about the centre of its box (components
// included); hints and guides follow. Nothing for a glyph without extent.
void MirrorGlyph(GLYPH& glyph, const GLYPHTABLE* glyphs, int32_t m, double sx, double sy);

// ---- the operations (data as named, else unused) ----
int Autohint(int32_t m, GLYPH* glyph, FONT* font, int test, void* data);
int CheckConnections(int32_t m, GLYPH* glyph, FONT* font, int test, void* data);
int ToCubic(int32_t m, GLYPH* glyph, FONT* font, int test, void* data);
int ToQuadratic(int32_t m, GLYPH* glyph, FONT* font, int test, void* data);
int Decompose(int32_t m, GLYPH* glyph, FONT* font, int test, void* data);
int AddExtremes(int32_t m, GLYPH* glyph, FONT* font, int test, void* data);
int HorizontalMirror(int32_t m, GLYPH* glyph, FONT* font, int test, void* data);
int VerticalMirror(int32_t m, GLYPH* glyph, FONT* font, int test, void* data);
int HintsToLinks(int32_t m, GLYPH* glyph, FONT* font, int test, void* data);
int LinksToHints(int32_t m, GLYPH* glyph, FONT* font, int test, void* data);
int ClearMask(int32_t m, GLYPH* glyph, FONT* font, int test, void* data);
// data: an OVERLAP_RUN (may be null).
int MergeContours(int32_t m, GLYPH* glyph, FONT* font, int test, void* data);
int GetIntersection(int32_t m, GLYPH* glyph, FONT* font, int test, void* data);
int DeleteIntersection(int32_t m, GLYPH* glyph, FONT* font, int test, void* data);
int CreateBackground(int32_t m, GLYPH* glyph, FONT* font, int test, void* data);
int RemoveBackground(int32_t m, GLYPH* glyph, FONT* font, int test, void* data);
int RemoveGuides(int32_t m, GLYPH* glyph, FONT* font, int test, void* data);
int RemoveHints(int32_t m, GLYPH* glyph, FONT* font, int test, void* data);
int ReverseAll(int32_t m, GLYPH* glyph, FONT* font, int test, void* data);
// data: an AUTOREPLACE_RUN (null: only glyphs that need it).
int AutoReplace(int32_t m, GLYPH* glyph, FONT* font, int test, void* data);
// data: a MASK_MASTER_CHOICE.
int MaskToMaster(int32_t m, GLYPH* glyph, FONT* font, int test, void* data);
// data: the OPTIMIZER_OPTIONS (null: the defaults).
int Optimize(int32_t m, GLYPH* glyph, FONT* font, int test, void* data);

// Whether Mask to Master would take the glyph: it has a mask, and one
// master or the mask's node structure (GLYPH::CompareWithMask runs).
bool MaskToMasterTakes(GLYPH& glyph);

// What chooses the master and mode of Mask to Master (the dialog in the
// program); false when the user cancelled. A test sets its own; null
// restores the dialog.
using MASK_MASTER_CHOOSER = std::function<bool(FONT* font, MASK_MASTER_CHOICE* choice)>;
void SetMaskMasterChooser(MASK_MASTER_CHOOSER chooser);
bool ChooseMaskMaster(FONT* font, MASK_MASTER_CHOICE* choice);

}  // namespace selection_operations
