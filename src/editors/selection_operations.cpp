/*
 * Runs one editing operation over the glyphs of the selected cells, and holds the operations
 * themselves. An operation is called in two passes told apart by `test`: nonzero asks whether the
 * glyph qualifies, zero changes it. The loop makes the test pass first, then sees to undo, fetches
 * the glyph again and makes the change, so an operation may rely on what its test checked. `data`
 * passes through the loop untouched, carrying options into a run or a tally out of it.
 */
#include "editors/selection_operations.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "appkit/mask_master_dialog.h"
#include "geometry/glyph_overlap.h"
#include "model/font.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "model/undo.h"
#include "platform/application.h"
#include "views/glyph_painter.h"

namespace selection_operations {

namespace {

// GLYPH::HasContent kinds.
constexpr uint32_t kNodes = 0x1;
constexpr uint32_t kHints = 0x6;
constexpr uint32_t kMask = 0x80;
constexpr uint32_t kLinks = 0x300;

// Room for the zones handed to the autohinter; more than the font gives.
constexpr int kZoneRoom = 30;
// The height every zone slot starts with before the font's fill it.
constexpr int16_t kPresetZoneHeight = 21;

// Glyphs with more nodes than this get a node index for an operation's run.
constexpr int32_t kIndexFromNodes = 10;

// A background made by Create Background has this many pixels to the em.
constexpr int32_t kBackgroundPixelsPerEm = 200;

// Mirrors carry the hints and guides along; the advance stays.
constexpr int kMirrorOptions = GLYPH::kTransformHints | GLYPH::kTransformGuides;

bool HasNodes(const GLYPH& glyph) {
  return glyph.NodeCount() > 0;
}

// The overlap operations: a glyph of several masters would have every
// master replaced by master 0's result, so it does not qualify.
int OverlapOperation(GLYPH* glyph, int test, void* data, int (*operation)(GLYPH&, int32_t)) {
  // The tally of skipped glyphs grows in the test pass, so a caller that only wants to know
  // whether a glyph qualifies should pass null `data`, or the count rises with each question.
  if (test) {
    if (!glyph->HasContent(kNodes)) return 0;
    if (glyph->Masters() > 1) {
      if (data) ++static_cast<OVERLAP_RUN*>(data)->skipped;
      return 0;
    }
    return 1;
  }
  glyph->OutlineChanged();
  operation(*glyph, 0);
  return 1;
}

MASK_MASTER_CHOOSER& Chooser() {
  static MASK_MASTER_CHOOSER chooser;
  return chooser;
}

}  // namespace

// ---------------------------------------------------------------------------
// The loop

int32_t GlyphAtCell(const FONT* font, int32_t cell) {
  // The answer is -1 for a missing font, a negative cell, a code without a glyph, and also for an
  // index whose glyph slot is null, so callers may dereference GetGlyph of any result that is not
  // negative.
  if (!font || cell < 0) return -1;
  const int32_t glyph = font->GlyphIndexAtCode(cell);
  return glyph >= 0 && font->GetGlyph(glyph) ? glyph : -1;
}

bool SomeGlyphAtCells(const FONT* font, const std::vector<int32_t>& cells,
                      const std::function<bool(GLYPH&)>& rule) {
  if (!font) return false;
  for (const int32_t cell : cells) {
    const int32_t g = GlyphAtCell(font, cell);
    // The search ends at the first glyph the rule accepts; a rule with side effects does not reach
    // the glyphs after it.
    if (g >= 0 && rule(*font->GetGlyph(g))) return true;
  }
  return false;
}

// Returns -1 when the host declines to start, otherwise the number of glyphs the operation ran on,
// which may be 0. The undo and notice choices below go by the number of selected cells, not by how
// many glyphs qualify.
int ApplyOperationToCells(SELECTION_RUN_HOST& host, const GLYPH_OPERATION& operation, void* data) {
  const int mode = host.ConfirmAndStartProgress();
  if (mode == 0) return -1;
  const std::vector<int32_t> cells = host.SelectedCells();
  const auto count = int32_t(cells.size());
  const bool progress = mode == 2;
  int changed = 0;
  // Remembered for the whole run, so that each progress step can be checked against the font the
  // host has then.
  FONT* font = host.Font();
  bool fontWent = false;
  for (int32_t visited = 0; font && visited < count; ++visited) {
    if (progress) {
      const bool cancelled = host.ProgressStep(visited);
      // A step lets the program run: the font may have been closed meanwhile,
      // and then nothing of this run may touch it again.
      if (host.Font() != font) {
        fontWent = true;
        break;
      }
      if (cancelled) break;
    }
    const int32_t g = GlyphAtCell(font, cells[size_t(visited)]);
    if (g < 0) continue;
    GLYPH* glyph = font->GetGlyph(g);
    // The test pass comes before any undo work, so a glyph that does not qualify leaves the undo
    // list alone and is not counted.
    if (!operation(0, glyph, font, 1, data)) continue;
    // Up to and including kUndoLimit cells each glyph gets its undo point before the change. Above
    // that none is asked for, and the entries the font holds for the glyph are discarded instead.
    if (count > kUndoLimit) {
      if (font->undo) font->undo->DiscardEntries(g, 0);
    } else {
      host.BeforeGlyphChange(g);
    }
    // The undo point may have been answered by a change of the table.
    glyph = font->GetGlyph(g);
    if (!glyph) continue;
    operation(0, glyph, font, 0, data);
    ++changed;
    // Smaller runs report each glyph as it changes; from kUndoLimit cells on, a single notice with
    // index -1 follows the loop. A run of exactly kUndoLimit cells therefore has undo points but
    // just the one notice.
    if (count < kUndoLimit) host.GlyphChanged(g, font);
    font->modified = 1;
  }
  // This notice is also sent after a cancelled run, since glyphs before the cancel stay changed.
  // It is left out when the font went away, because `font` may then point at nothing.
  if (font && !fontWent && count >= kUndoLimit) host.GlyphChanged(-1, font);
  if (progress) host.EndProgress();
  return changed;
}

// ---------------------------------------------------------------------------
// One-glyph helpers

void AutohintWithFontZones(GLYPH& glyph, const FONT& font, int32_t m) {
  std::array<FONT::BLUEZONE, kZoneRoom> zones{};
  for (FONT::BLUEZONE& zone : zones)
    zone = {0, kPresetZoneHeight};
  static_assert(kZoneRoom >= FONT::kMaxBlueZones, "room for every zone the font gives");
  int32_t count = 0;
  font.GetBlueZones(zones.data(), &count, m);
  count = std::clamp(count, 0, kZoneRoom);
  // The autohinter takes the zones as a flat list, position then height: zone 0 fills slots 0 and
  // 1, zone 1 slots 2 and 3. `count` is the number of zones, half the slots used.
  std::array<int16_t, 2 * kZoneRoom> pairs{};
  for (int32_t i = 0; i < count; ++i) {
    pairs[size_t(2 * i)] = zones[size_t(i)].position;
    pairs[size_t(2 * i + 1)] = zones[size_t(i)].height;
  }
  glyph.Autohint(m, pairs.data(), count, font.info.upm);
}

OPTIMIZER_OPTIONS OptimizerOptionsFromPreferences(const PROGRAM_OPTIONS& options) {
  OPTIMIZER_OPTIONS result;
  result.SetLevels(options.OptimizeReduce, options.OptimizeAlign);
  return result;
}

// The middle of each axis is rounded to the nearest whole unit, with halves going down: 0 to 5
// gives ceil(2.5 - 0.5) = 2, and -5 to 0 gives ceil(-2.5 - 0.5) = -3. The clamp keeps the result
// within 16 bits before the cast.
SPOINT MirrorCentre(const SRECT& box) {
  auto middle = [](int32_t low, int32_t high) {
    return int16_t(std::clamp(std::ceil(double(low + high) * 0.5 - 0.5), -32768.0, 32767.0));
  };
  return SPOINT(middle(box.xMin, box.xMax), middle(box.yMin, box.yMax));
}

void MirrorGlyph(GLYPH& glyph, const GLYPHTABLE* glyphs, int32_t m, double sx, double sy) {
  SRECT box;
  box.MakeEmpty();
  glyph.GetBoundingRect(m, &box, glyphs, 0);
  // Without a box there is no centre to mirror about, so the glyph stays as it is; the mirror
  // operations still return 1 for it.
  if (box.IsEmpty()) return;
  const SPOINT centre = MirrorCentre(box);
  const double scale[2] = {sx, sy};
  glyph.Scale(m, scale, &centre, kMirrorOptions);
}

// ---------------------------------------------------------------------------
// The operations

int Autohint(int32_t m, GLYPH* glyph, FONT* font, int test, void*) {
  if (test) return HasNodes(*glyph);
  // A large outline gets a node index for the run and gives it up after.
  const bool indexed = !glyph->IndexValid() && glyph->NodeCount() > kIndexFromNodes;
  // An index that was valid beforehand is neither rebuilt nor dropped here.
  if (indexed) glyph->BuildIndex();
  AutohintWithFontZones(*glyph, *font, m);
  if (indexed) glyph->DropIndex();
  glyph->UpdateHintFlags();
  return 1;
}

int CheckConnections(int32_t, GLYPH* glyph, FONT*, int test, void*) {
  if (test) return HasNodes(*glyph);
  glyph->CheckConnections(nullptr);
  return 1;
}

int ToCubic(int32_t, GLYPH* glyph, FONT*, int test, void*) {
  if (test) return HasNodes(*glyph) && glyph->HasQuadraticNodes();
  glyph->OutlineChanged();
  glyph->ConvertToCubic();
  return 1;
}

int ToQuadratic(int32_t, GLYPH* glyph, FONT*, int test, void*) {
  if (test) return HasNodes(*glyph) && glyph->HasCubicNodes();
  glyph->OutlineChanged();
  glyph->ConvertToQuadratic();
  return 1;
}

int Decompose(int32_t, GLYPH* glyph, FONT* font, int test, void*) {
  if (test) return 1;
  glyph->Decompose(&font->glyphs);
  return 1;
}

int AddExtremes(int32_t m, GLYPH* glyph, FONT*, int test, void*) {
  if (test) return HasNodes(*glyph);
  glyph->AddExtremes(m);
  return 1;
}

int HorizontalMirror(int32_t m, GLYPH* glyph, FONT* font, int test, void*) {
  if (test) return glyph->HasContent(kNodes);
  MirrorGlyph(*glyph, &font->glyphs, m, -1, 1);
  return 1;
}

int VerticalMirror(int32_t m, GLYPH* glyph, FONT* font, int test, void*) {
  if (test) return glyph->HasContent(kNodes);
  MirrorGlyph(*glyph, &font->glyphs, m, 1, -1);
  return 1;
}

int HintsToLinks(int32_t, GLYPH* glyph, FONT*, int test, void*) {
  if (test) return glyph->HasContent(kHints) && glyph->hints;
  // `hints` is used unchecked here; the test pass has to have accepted the glyph first.
  glyph->hints->HintsToLinks(glyph, 0, 0);
  glyph->UpdateHintFlags();
  return 1;
}

int LinksToHints(int32_t, GLYPH* glyph, FONT*, int test, void*) {
  if (test) return glyph->HasContent(kLinks) && glyph->hints;
  glyph->hints->LinksToHints(glyph);
  glyph->UpdateHintFlags();
  return 1;
}

int ClearMask(int32_t, GLYPH* glyph, FONT*, int test, void*) {
  if (test) return glyph->HasContent(kMask);
  glyph->DeleteMask();
  return 1;
}

int MergeContours(int32_t, GLYPH* glyph, FONT*, int test, void* data) {
  // The lambda fixes the third argument at 0 to fit the two-argument signature. The leading ::
  // matters: without it the name would mean this namespace's own operation.
  return OverlapOperation(glyph, test, data,
                          [](GLYPH& g, int32_t m) { return ::MergeContours(g, m, 0); });
}

int GetIntersection(int32_t, GLYPH* glyph, FONT*, int test, void* data) {
  return OverlapOperation(glyph, test, data, &::GetIntersection);
}

int DeleteIntersection(int32_t, GLYPH* glyph, FONT*, int test, void* data) {
  return OverlapOperation(glyph, test, data, &::DeleteIntersection);
}

int CreateBackground(int32_t m, GLYPH* glyph, FONT* font, int test, void*) {
  if (test) return 1;
  GLYPHPAINTER painter;
  painter.glyph = glyph;
  painter.masters = glyph->Masters();
  GEOMCONTEXT context;
  context.master = m;
  painter.MakeBackground(context, kBackgroundPixelsPerEm, &font->glyphs, font->info.upm);
  return 1;
}

int RemoveBackground(int32_t, GLYPH* glyph, FONT*, int test, void*) {
  if (test) return 1;
  glyph->ClearImage();
  return 1;
}

int RemoveGuides(int32_t, GLYPH* glyph, FONT*, int test, void*) {
  if (test) return glyph->guides != nullptr;
  // The selection is reset while the guides still exist, before they are destroyed.
  glyph->ResetSelection();
  glyph->guides.reset();
  return 1;
}

int RemoveHints(int32_t, GLYPH* glyph, FONT*, int test, void*) {
  if (test) return glyph->hints != nullptr;
  glyph->ResetSelection();
  glyph->hints.reset();
  // The replacement marks went with the hints.
  glyph->UpdateHintFlags();
  return 1;
}

int ReverseAll(int32_t, GLYPH* glyph, FONT*, int test, void*) {
  if (test) return HasNodes(*glyph);
  glyph->OutlineChanged();
  // Links name nodes by index, which reversal changes; they ride it out as
  // hints and are bound again to the nodes at their places.
  if (glyph->hints) glyph->hints->ExpandLinks(glyph);
  glyph->ReverseAll();
  if (glyph->hints) glyph->hints->RestoreLinks(glyph);
  glyph->UpdateHintFlags();
  return 1;
}

int AutoReplace(int32_t, GLYPH* glyph, FONT*, int test, void* data) {
  if (test) return 1;
  // Null `data` means the same as `all` being false: only glyphs that need hint replacement get
  // it. The hint flags are refreshed either way.
  const bool all = data && static_cast<const AUTOREPLACE_RUN*>(data)->all;
  if (all || glyph->NeedsHintReplacement()) glyph->AutoReplace();
  glyph->UpdateHintFlags();
  return 1;
}

bool MaskToMasterTakes(GLYPH& glyph) {
  if (!glyph.mask) return false;
  // The comparison has to come before the flags are read. A glyph with one master takes its mask
  // whatever its structure; one with several needs the same-structure flag.
  glyph.CompareWithMask();
  return glyph.Masters() == 1 || (glyph.flags & GLYPH::kMaskSameStructure) != 0;
}

int MaskToMaster(int32_t, GLYPH* glyph, FONT*, int test, void* data) {
  if (test) return data && MaskToMasterTakes(*glyph);
  const auto* choice = static_cast<const MASK_MASTER_CHOICE*>(data);
  // Mode 1 copies the mask in any case; other modes copy only when the same-starts flag is set.
  // The flags are not compared anew here, so they are those standing after the test pass. A glyph
  // left uncopied still returns 1 and counts as changed.
  if (choice->mode == 1 || (glyph->flags & GLYPH::kMaskSameStarts) != 0)
    glyph->MaskToMaster(choice->master);
  return 1;
}

int Optimize(int32_t m, GLYPH* glyph, FONT*, int test, void* data) {
  if (test) return 1;
  CONTOUR_OPTIMIZER optimizer;
  // With null `data` the optimizer keeps the options it was constructed with.
  if (data) optimizer.options = *static_cast<const OPTIMIZER_OPTIONS*>(data);
  optimizer.SetGlyph(glyph);
  optimizer.Optimize(m);
  return 1;
}

// ---------------------------------------------------------------------------
// Mask to Master's choice

void SetMaskMasterChooser(MASK_MASTER_CHOOSER chooser) {
  Chooser() = std::move(chooser);
}

bool ChooseMaskMaster(FONT* font, MASK_MASTER_CHOICE* choice) {
  // A chooser that was set replaces the dialog entirely, and its answer is returned as it is;
  // while none is set, the user is asked.
  if (Chooser()) return Chooser()(font, choice);
  CMaskMasterDlg dialog(ui::MainWindow());
  dialog.font = font;
  if (dialog.DoModal() != ui::dlgid::kOk) return false;
  // A negative master from the dialog becomes master 0. On cancel `choice` is not written at all.
  choice->master = std::max(dialog.master, 0);
  choice->mode = dialog.mode;
  return true;
}

}  // namespace selection_operations
