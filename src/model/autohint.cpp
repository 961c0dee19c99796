/*
 * Adds stem and ghost hints to a glyph, taken from the straight runs and curve tangents of its
 * outline. GLYPH::Autohint brings the outline into shape, builds a T1_AUTOHINTER on it, sets the
 * em size and link outline, and calls Run once. Run walks the nodes into two edge lists, drops
 * short edges, sorts and pairs the rest, and last puts ghost hints on flat spots that no hint
 * touches yet. The known rows carry old and new hints between these steps. Cell relies on the
 * current scale and offset, and the pairing helpers on pairing_, so both must be set first.
 */
#include "model/autohint.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>

#include "model/contour.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/program_options.h"

namespace {

// Larger outlines are skipped whole: the edge search is quadratic in them.
constexpr int32_t kMaxAutohintNodes = 1000;
// Must stay equal to the number of bits in STEM_EDGE::coverage, 32 bytes of 8.
constexpr int32_t kGridCells = 256;
// Ghost widths of a bottom and a top flat spot.
constexpr int16_t kBottomGhostWidth = -21;
constexpr int16_t kTopGhostWidth = -20;

int Sign(int32_t v) {
  return v > 0 ? 1 : v < 0 ? -1 : 0;
}

// Where a segment puts an edge: its coordinate across the segment and the
// stretch it covers along it. A tangent reaches 1.3 times its handle from
// its on-curve end.
struct EDGE_SPAN {
  int32_t position;
  int32_t start;
  int32_t end;
};

// Kind 0 is a straight segment, placed midway between its ends. Kind 1 is a tangent leaving its
// on-curve point a, kind 2 one arriving at its on-curve point b; they take that point's
// coordinate. With a step of 100, kind 1 from 200 covers 200 to 330, and kind 2 ending at 500
// covers 370 to 500.
EDGE_SPAN SpanOf(int kind, int32_t acrossA, int32_t acrossB, int32_t alongA, int32_t alongB,
                 int16_t step) {
  if (kind == 0) return {(acrossA + acrossB) / 2, alongA, alongB};
  if (kind == 1) return {acrossA, alongA, alongA + RoundHalfDown(1.3 * step)};
  return {acrossB, alongB - RoundHalfDown(1.3 * step), alongB};
}

}  // namespace

T1_AUTOHINTER::T1_AUTOHINTER(GLYPH* glyph, int32_t master, const int16_t* zones, int32_t zoneCount)
    : linkOutline(glyph), glyph_(glyph) {
  masters_ = std::clamp(glyph_->Masters(), 1, kMaxMasters);
  master_ = std::clamp(master, 0, masters_ - 1);
  for (int32_t z = 0; z < kMaxAutohintZones; ++z) {
    zones_[size_t(2 * z)] = 0;
    zones_[size_t(2 * z + 1)] = 21;
  }
  // The cap of 28 leaves room in the array of 30 pairs for the two that Run appends. Without zones
  // the count is 0, so the copy below moves nothing.
  zoneCount_ = zones ? std::clamp(zoneCount, 0, kMaxCallerZones) : 0;
  std::copy(zones, zones + 2 * zoneCount_, zones_.begin());

  GEOMCONTEXT context;
  context.master = master_;
  context.shownMasters = 0;
  glyph_->GetBounds(&context, &box_, nullptr, 0, 0);
  const IRECT screen{0, 0, kGridCells, kGridCells};
  const IRECT font{box_.xMin, box_.yMin, box_.xMax, box_.yMax};
  grid_.Fit(screen, font, 0, 0, 0, 0, 1.0);
}

// Options are thousandths of the em, and the fraction is cut off: 20 at 2048 units per em gives
// 40.96, so 40.
int32_t T1_AUTOHINTER::Threshold(int32_t option) const {
  return int32_t(std::trunc(double(unitsPerEm) * 0.001 * double(option)));
}

SPOINT T1_AUTOHINTER::FirstPoint(int32_t i, int32_t k) const {
  const NODE* node = glyph_->GetNode(i);
  return node ? node->Point(0, k, masters_) : SPOINT{};
}

int32_t T1_AUTOHINTER::Cell(int32_t v) const {
  return RoundHalfDown(double(v) * currentScale_) + currentOffset_;
}

void T1_AUTOHINTER::Run() {
  const PROGRAM_OPTIONS& options = *g_Options;
  // Integer division: 6 units at an em of 1000, 12 at 2048. Below 167 it is 0, and then FindEdge
  // matches nothing.
  mergeTolerance_ = unitsPerEm * 6 / 1000;

  HINTSET* hints = glyph_->hints.get();
  if (options.AutohintingRemoveHints && hints) {
    hints->hhints.RemoveAll();
    hints->vhints.RemoveAll();
    hints->ClearReplaceTable();
  }
  const int32_t nodes = glyph_->NodeCount();
  if (nodes == 0) return;

  // The glyph's own bottom and top become the last two zones, so its extremes can get ghost hints
  // even without caller zones. The signs of the heights 1 and -1 later choose the bottom or the
  // top ghost. Each call appends again, hence one Run per object.
  zones_[size_t(2 * zoneCount_)] = box_.yMin;
  zones_[size_t(2 * zoneCount_ + 1)] = 1;
  zones_[size_t(2 * zoneCount_ + 2)] = box_.yMax;
  zones_[size_t(2 * zoneCount_ + 3)] = -1;
  zoneCount_ += 2;

  if (hints) {
    int32_t hn = 0, vn = 0;
    hints->CountHints(&hn, &vn);
    knownH_.assign(size_t(hn), HINTROW{});
    knownV_.assign(size_t(vn), HINTROW{});
    hints->GatherHints(linkOutline, knownH_.data(), knownV_.data(), &hn, &vn, nullptr, 0);
    knownH_.resize(size_t(std::max(hn, 0)));
    knownV_.resize(size_t(std::max(vn, 0)));
  }
  knownH_.reserve(knownH_.size() + size_t(std::min(2 * nodes, kMaxAutohintNodes)));
  knownV_.reserve(knownV_.size() + size_t(std::min(2 * nodes, kMaxAutohintNodes)));

  // Segment walk.
  SPOINT previous{};
  SPOINT contourFirst{};
  int32_t contourNode = 0;
  bool afterOff = false;
  for (int32_t i = 0; i < nodes; ++i) {
    const NODE* node = glyph_->GetNode(i);
    const SPOINT p = node->Point(0, master_, masters_);
    // A node at the extreme counts as a flat spot even where no horizontal segment meets it, as at
    // the tip of an A.
    if (p.y == box_.yMin) flatSpots_.push_back({i, zoneCount_ - 2, p.y});
    if (p.y == box_.yMax) flatSpots_.push_back({i, zoneCount_ - 1, p.y});
    switch (node->Kind()) {
      case nLINE:
        AddSegment(previous, p, i, afterOff ? 2 : 0);
        afterOff = false;
        break;
      case nMOVE:
        // A new contour first closes the one before it. The closing segment ends at that contour's
        // first node, so it is recorded under that node.
        if (i > contourNode) AddSegment(previous, contourFirst, contourNode, afterOff ? 2 : 0);
        contourFirst = p;
        contourNode = i;
        afterOff = false;
        break;
      case nCURVE:
        // Only the two end tangents of a curve can make edges. The first belongs to the on-curve
        // node before this one, hence i - 1.
        AddSegment(previous, node->Point(1, master_, masters_), i - 1, 1);
        AddSegment(node->Point(2, master_, masters_), p, i, 2);
        break;
      case nOFF:
        AddSegment(previous, p, i, 1);
        afterOff = true;
        break;
      default:
        break;
    }
    previous = p;
  }
  if (nodes - contourNode > 1) AddSegment(previous, contourFirst, contourNode, afterOff ? 2 : 0);

  // Short edges go.
  auto dropShort = [](EDGES& list, int32_t minLength) {
    int32_t kept = 0;
    for (int32_t e = 0; e < list.Count(); ++e) {
      const STEM_EDGE edge = list.data()[e];
      if (std::abs(edge.length) >= minLength) list.data()[kept++] = edge;
    }
    if (kept < list.Count()) list.RemoveAt(kept, list.Count() - kept, false);
  };
  // Dropping waits until the walk is over, because several short collinear segments may add up to
  // an edge that is long enough.
  dropShort(vEdges_, Threshold(options.AutohintingMinVLen));
  dropShort(hEdges_, Threshold(options.AutohintingMinHLen));
  // Pairing relies on ascending positions: a later partner is never nearer than an earlier one, so
  // a search can stop at the first pair that is too wide.
  std::sort(vEdges_.begin(), vEdges_.end(), CompareEdges);
  std::sort(hEdges_.begin(), hEdges_.end(), CompareEdges);

  PairEdges(true);
  PairEdges(false);

  // Ghost hints.
  for (const FLAT_SPOT& spot : flatSpots_) {
    // Stems come first, so a spot already on a stem edge gets no ghost. A bottom spot at y 0
    // becomes position 21, width -21; a top spot at 700 becomes position 700, width -20. Either
    // way one edge of the hint lies on the spot, so a second spot at that height is skipped as
    // known.
    const int32_t y = FirstPoint(spot.node, master_).y;
    if (IsKnownHEdge(y)) continue;
    const int16_t width =
        zones_[size_t(2 * spot.zone + 1)] > 0 ? kBottomGhostWidth : kTopGhostWidth;
    SHINT values[kMaxMasters];
    for (int32_t k = 0; k < masters_; ++k) {
      const int32_t yk = FirstPoint(spot.node, k).y;
      values[k] = SHINT(int16_t(width == kBottomGhostWidth ? yk - kBottomGhostWidth : yk), width);
    }
    AddHHint(values);
  }

  knownH_ = {};
  knownV_ = {};
  // Asks the glyph again, since AppendHint may have created the set after the local pointer was
  // read as null.
  if (glyph_->hints) {
    glyph_->hints->hhints.FreeExtra(false);
    glyph_->hints->vhints.FreeExtra(false);
  }
}

// A segment counts as vertical or horizontal when the other component of its unit vector is below
// 0.1, about 5.7 degrees off the axis; steeper slants are ignored. From (100,0) to (105,700) comes
// a vertical edge at 102 covering 0 to 700, with length +700. Drawn downwards it would have -700.
void T1_AUTOHINTER::AddSegment(SPOINT a, SPOINT b, int32_t node, int kind) {
  if (a == b) return;
  const int16_t dx = int16_t(b.x - a.x);
  const int16_t dy = int16_t(b.y - a.y);
  const double length = std::sqrt(double(dx) * dx + double(dy) * dy);
  if (length == 0) return;
  const double ux = dx / length;
  const double uy = dy / length;
  if (std::fabs(ux) < 0.1 && uy != 0) {
    const EDGE_SPAN span = SpanOf(kind, a.x, b.x, a.y, b.y, dy);
    // A vertical edge covers a stretch of y, so its cells use the y scale. This must precede
    // MergeEdge, which calls Cell.
    currentScale_ = grid_.yScale;
    currentOffset_ = grid_.yOffset;
    MergeEdge(vEdges_, FindEdge(vEdges_, span.position, Sign(span.end - span.start)), span.position,
              span.start, span.end, node);
  } else if (std::fabs(uy) < 0.1 && ux != 0) {
    const EDGE_SPAN span = SpanOf(kind, a.y, b.y, a.x, b.x, dx);
    currentScale_ = grid_.xScale;
    currentOffset_ = grid_.xOffset;
    // Only an exactly level segment makes a flat spot, though slightly sloping ones still make
    // edges.
    if (dy == 0) {
      const int32_t zone = FindZone(span.position);
      if (zone >= 0) flatSpots_.push_back({node, zone, span.position});
    }
    MergeEdge(hEdges_, FindEdge(hEdges_, span.position, Sign(span.end - span.start)), span.position,
              span.start, span.end, node);
  }
}

// Takes the first match, not the closest. The tolerance is exclusive: at 6, an edge 5 units away
// merges and one 6 away does not. Opposite directions stay apart, as they are the two sides of a
// stem.
int32_t T1_AUTOHINTER::FindEdge(const EDGES& list, int32_t position, int direction) const {
  for (int32_t e = 0; e < list.Count(); ++e) {
    const STEM_EDGE& edge = list.data()[e];
    if (edge.length != 0 && std::abs(position - edge.position) < mergeTolerance_ &&
        Sign(edge.length) == direction)
      return e;
  }
  return -1;
}

void T1_AUTOHINTER::MergeEdge(EDGES& list, int32_t index, int32_t position, int32_t start,
                              int32_t end, int32_t node) {
  STEM_EDGE* edge;
  if (index < 0) {
    STEM_EDGE fresh{};
    fresh.position = position;
    edge = list.Append(&fresh, 1);
  } else {
    edge = &list.data()[index];
    // The position moves only if the new segment is longer than everything merged so far. An edge
    // at 50 with length 100 meeting a segment of 120 at 52 moves to 52 and grows to 220; a later
    // segment of 150 no longer moves it.
    if (std::abs(end - start) > std::abs(edge->length)) edge->position = position;
  }
  int32_t s = Cell(start), e = Cell(end);
  // A downward or leftward segment has its cells swapped into order. One cell is then trimmed at
  // either end, so that edges meeting only at a corner do not count as facing each other: cells 10
  // to 20 mark 11 to 19, and 10 to 12 mark none.
  if (s > e) std::swap(s, e);
  ++s;
  --e;
  if (s < e) {
    // Clamped because a tangent stretched by 1.3 can reach beyond the glyph's box.
    for (int32_t c = std::max(s, 0); c <= std::min(e, kGridCells - 1); ++c)
      edge->coverage[size_t(c >> 3)] |= uint8_t(1u << (c & 7));
  }
  edge->length += end - start;
  edge->node = node;
}

// Both ends are inclusive and the height may be negative: position 0 with height -15 covers -15 to
// 0. Caller zones come first and win over the two box zones.
int32_t T1_AUTOHINTER::FindZone(int32_t v) const {
  for (int32_t z = 0; z < zoneCount_; ++z) {
    const int32_t from = zones_[size_t(2 * z)];
    const int32_t to = from + zones_[size_t(2 * z + 1)];
    if (v >= std::min(from, to) && v <= std::max(from, to)) return z;
  }
  return -1;
}

// Returns 0 for a stem, 1 for a pair that is too narrow, where a farther partner may still do, and
// 2 for one to give up on. PairEdges steers by these codes. Both width limits are themselves
// allowed.
int T1_AUTOHINTER::ClassifyPair(int32_t a, int32_t b, int32_t minWidth, int32_t maxWidth,
                                double ratio) const {
  const STEM_EDGE& ea = pairing_->data()[a];
  const STEM_EDGE& eb = pairing_->data()[b];
  const int32_t distance = std::abs(ea.position - eb.position);
  const int32_t longer = std::max(std::abs(ea.length), std::abs(eb.length));
  if (distance > maxWidth) return 2;
  if (distance < minWidth) return 1;
  // Edges of no length (a length option of 0 keeps them) give no ratio.
  if (longer == 0 || double(distance / longer) > ratio) return 2;
  return 0;
}

int T1_AUTOHINTER::ClassifyHPair(int32_t a, int32_t b) const {
  const PROGRAM_OPTIONS& o = *g_Options;
  return ClassifyPair(a, b, Threshold(o.AutohintingMinHWidth), Threshold(o.AutohintingMaxHWidth),
                      o.AutohintingHRatio);
}

int T1_AUTOHINTER::ClassifyVPair(int32_t a, int32_t b) const {
  const PROGRAM_OPTIONS& o = *g_Options;
  return ClassifyPair(a, b, Threshold(o.AutohintingMinVWidth), Threshold(o.AutohintingMaxVWidth),
                      o.AutohintingVRatio);
}

// Two edges face each other when they run in opposite directions and share at least one covered
// cell.
int T1_AUTOHINTER::IsPartner(int32_t a, int32_t b) const {
  const STEM_EDGE& ea = pairing_->data()[a];
  const STEM_EDGE& eb = pairing_->data()[b];
  if (Sign(ea.length) == Sign(eb.length)) return 0;
  for (size_t k = 0; k < ea.coverage.size(); ++k)
    if (ea.coverage[k] & eb.coverage[k]) return 1;
  return 0;
}

int32_t T1_AUTOHINTER::NextPartner(int32_t a, int32_t b) const {
  const int32_t n = pairing_->Count();
  if (b < 0 || b >= n - 1) return -1;
  for (int32_t j = b + 1; j < n; ++j)
    if (IsPartner(a, j)) return j;
  return -1;
}

int32_t T1_AUTOHINTER::PrevPartner(int32_t a, int32_t b) const {
  const int32_t n = pairing_->Count();
  if (b <= 0 || b > n - 1) return -1;
  for (int32_t j = b - 1; j >= 0; --j)
    if (IsPartner(a, j)) return j;
  return -1;
}

// Returns n when there is none. NextPartner turns that start into -1 before reading an edge, which
// ends the sweep; PrevSameDirection and PrevPartner do the same with -1.
int32_t T1_AUTOHINTER::NextSameDirection(int32_t a) const {
  const int32_t n = pairing_->Count();
  const int sign = Sign(pairing_->data()[a].length);
  for (int32_t j = a + 1; j < n; ++j)
    if (Sign(pairing_->data()[j].length) == sign) return j;
  return n;
}

int32_t T1_AUTOHINTER::PrevSameDirection(int32_t a) const {
  const int sign = Sign(pairing_->data()[a].length);
  for (int32_t j = a - 1; j >= 0; --j)
    if (Sign(pairing_->data()[j].length) == sign) return j;
  return -1;
}

// Sweeps the sorted edges upwards from the first and then downwards from the last, each time
// stepping through edges of one direction. With edges at 100, 180, 300 and 380 of alternating
// direction, the upward sweep finds 100 to 180 and 300 to 380. The downward sweep finds them again
// with negative widths, which are turned round and dropped as duplicates. A sweep ends at the
// first edge left without a partner.
void T1_AUTOHINTER::PairEdges(bool vertical) {
  pairing_ = vertical ? &vEdges_ : &hEdges_;
  const int32_t n = pairing_->Count();
  auto classify = [&](int32_t a, int32_t b) {
    return vertical ? ClassifyVPair(a, b) : ClassifyHPair(a, b);
  };
  auto addStem = [&](int32_t a, int32_t b) {
    if (vertical)
      AddVStem(a, b);
    else
      AddHStem(a, b);
  };
  if (n >= 2) {
    int32_t a = 0;
    int32_t b = NextPartner(a, a);
    while (b != -1 && a < n - 1) {
      const int r = classify(a, b);
      if (r == 1) {
        b = NextPartner(a, b);
        continue;
      }
      if (r == 0) addStem(a, b);
      a = NextSameDirection(a);
      b = NextPartner(a, a);
    }
  }
  int32_t a = n - 1;
  int32_t b = PrevPartner(a, a);
  while (a > 0 && b != -1) {
    const int r = classify(a, b);
    if (r == 1) {
      b = PrevPartner(a, b);
      continue;
    }
    if (r == 0) addStem(a, b);
    a = PrevSameDirection(a);
    b = PrevPartner(a, a);
  }
  pairing_ = nullptr;
}

// Direction 1 is horizontal, 2 vertical. A hint the glyph already has adds nothing to either list.
void T1_AUTOHINTER::AppendHint(int direction, const SHINT* values) {
  if (!glyph_->hints) {
    glyph_->hints = std::make_unique<HINTSET>(masters_);
  } else if (glyph_->hints->FindHint(direction, values) >= 0) {
    return;
  }
  glyph_->hints->Hints(direction).Append(values, 1);
  HINTROW row{};
  std::copy(values, values + masters_, row.begin());
  (direction == 1 ? knownH_ : knownV_).push_back(row);
}

void T1_AUTOHINTER::StemValues(const EDGES& list, int32_t a, int32_t b, bool vertical,
                               SHINT* values) const {
  const STEM_EDGE& ea = list.data()[a];
  const STEM_EDGE& eb = list.data()[b];
  for (int32_t k = 0; k < masters_; ++k) {
    int32_t first = ea.position, second = eb.position;
    // A merged edge has a position in the run's master only, so with several masters the edges'
    // nodes supply the values.
    if (masters_ > 1) {
      const SPOINT pa = FirstPoint(ea.node, k), pb = FirstPoint(eb.node, k);
      first = vertical ? pa.x : pa.y;
      second = vertical ? pb.x : pb.y;
    }
    values[k] = SHINT(int16_t(first), int16_t(second - first));
  }
}

void T1_AUTOHINTER::AddVStem(int32_t a, int32_t b) {
  SHINT values[kMaxMasters];
  StemValues(vEdges_, a, b, true, values);
  for (int32_t k = 0; k < masters_; ++k) {
    SHINT& v = values[k];
    // Turns a stem found from its far side: position 180, width -80 becomes 100, 80, which
    // FindHint can then match. Each master is turned by itself.
    if (v.width < 0) v = SHINT(int16_t(v.position + v.width), int16_t(-v.width));
  }
  AppendHint(2, values);
}

void T1_AUTOHINTER::AddHStem(int32_t a, int32_t b) {
  SHINT values[kMaxMasters];
  StemValues(hEdges_, a, b, false, values);
  AddHHint(values);
}

// Widths of exactly -20 and -21 mark ghosts and must keep their sign; other negative widths are
// turned as in AddVStem.
void T1_AUTOHINTER::AddHHint(SHINT* values) {
  for (int32_t k = 0; k < masters_; ++k) {
    SHINT& v = values[k];
    if (v.width < 0 && v.width != kTopGhostWidth && v.width != kBottomGhostWidth)
      v = SHINT(int16_t(v.position + v.width), int16_t(-v.width));
  }
  AppendHint(1, values);
}

int T1_AUTOHINTER::IsKnownHEdge(int32_t y) const {
  for (const HINTROW& row : knownH_) {
    const SHINT& v = row[size_t(master_)];
    if (v.position == y || v.position + v.width == y) return 1;
  }
  return 0;
}

bool T1_AUTOHINTER::CompareEdges(const STEM_EDGE& a, const STEM_EDGE& b) {
  return a.position < b.position;
}

void GLYPH::Autohint(int32_t m, const int16_t* zones, int32_t zoneCount, int32_t unitsPerEm) {
  if (NodeCount() > kMaxAutohintNodes) return;
  m = std::clamp(m, 0, Masters() - 1);

  // The run wants cubic curves running the right way. An outline that is not
  // is worked on in place and given back afterwards with everything that
  // names its nodes: links, TrueType data, the visual program, the current
  // node and the replacement table.
  const bool quadratic = Masters() == 1 && HasQuadraticNodes();
  const bool reversed = IsWrongDirection(m) != 0;
  std::unique_ptr<CONTOUR> spare;
  std::unique_ptr<TTGLYPHDATA> savedTTData;
  std::vector<uint8_t> savedProgram;
  std::unique_ptr<EXARRAY<HLINK>> savedHLinks, savedVLinks;
  EXARRAY<REPLACERECORD> savedTable;
  const int32_t savedNode = currentNode, savedPoint = currentPoint;
  const int32_t savedElement = selectedElement;
  const int16_t savedKind = selectedKind, savedPart = selectedPart;
  if (quadratic || reversed) {
    spare = std::make_unique<CONTOUR>(Masters());
    spare->Copy(*this);
    savedTTData = std::move(ttData);
    savedProgram = std::move(hintingProgram);
    hintingProgram.clear();
    // Links leave the set while the nodes change, so that the conversion
    // does not rebind them to nodes the glyph will not have.
    if (hints) {
      savedHLinks = std::move(hints->hlinks);
      savedVLinks = std::move(hints->vlinks);
      savedTable.Assign(hints->replaceTable);
    }
    if (quadratic) ConvertToCubic();
    if (reversed) ReverseAll();
    if (hints) {
      hints->hlinks = std::move(savedHLinks);
      hints->vlinks = std::move(savedVLinks);
    }
  }

  {
    // Built only after the conversion, because the constructor measures the box. The links still
    // name nodes of the original outline, so the run must resolve them against the spare copy.
    T1_AUTOHINTER run(this, m, zones, zoneCount);
    run.unitsPerEm = unitsPerEm;
    if (spare) run.linkOutline = spare.get();
    run.Run();
  }

  if (spare) {
    Adopt(*spare);
    ttData = std::move(savedTTData);
    hintingProgram = std::move(savedProgram);
    if (hints) hints->replaceTable.Assign(savedTable);
    currentNode = savedNode;
    currentPoint = savedPoint;
    selectedElement = savedElement;
    selectedKind = savedKind;
    selectedPart = savedPart;
  }
  // Built on the outline the glyph keeps, so that the table names its nodes.
  if (NeedsHintReplacement()) AutoReplace();
  UpdateHintFlags();
}
