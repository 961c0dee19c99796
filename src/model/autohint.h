// The work state of one Type 1 autohinting run on one master of a glyph: it
// collects near-horizontal and near-vertical edges from the outline's
// segments, pairs edges of opposite direction into stem hints and adds ghost
// hints at flat spots inside the alignment zones.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/exarray.h"
#include "model/hints.h"
#include "model/points.h"
#include "model/viewtransform.h"

class CONTOUR;
class GLYPH;

// The zone pairs (position, height) a run holds: the caller's, at most
// kMaxCallerZones of them, and the two the run appends for the glyph's box.
constexpr int32_t kMaxAutohintZones = 30;
constexpr int32_t kMaxCallerZones = 28;

// One candidate stem edge: which of the 256 grid cells along it are covered,
// its position across its direction, the signed sum of its segments' lengths
// (the sign is its direction) and the node of the last segment merged in.
struct STEM_EDGE {
  std::array<uint8_t, 32> coverage;
  int32_t position;
  int32_t length;
  int32_t node;
};

// A flat place inside a zone.
struct FLAT_SPOT {
  int32_t node;
  int32_t zone;
  int32_t position;
};

class T1_AUTOHINTER {
 public:
  // zones holds zoneCount pairs (position, height); a count beyond
  // kMaxCallerZones is cut to it, a negative one taken as 0.
  T1_AUTOHINTER(GLYPH* glyph, int32_t master, const int16_t* zones, int32_t zoneCount);
  T1_AUTOHINTER(const T1_AUTOHINTER&) = delete;
  T1_AUTOHINTER& operator=(const T1_AUTOHINTER&) = delete;

  int32_t unitsPerEm = 1000;
  // The outline whose nodes the glyph's links name; the glyph itself unless
  // the run works on a converted or reversed copy of it.
  const CONTOUR* linkOutline = nullptr;

  void Run();

 private:
  using EDGES = EXARRAY<STEM_EDGE>;

  void AddSegment(SPOINT a, SPOINT b, int32_t node, int kind);
  int32_t FindEdge(const EDGES& list, int32_t position, int direction) const;
  void MergeEdge(EDGES& list, int32_t index, int32_t position, int32_t start, int32_t end,
                 int32_t node);
  int32_t FindZone(int32_t v) const;
  int ClassifyHPair(int32_t a, int32_t b) const;
  int ClassifyVPair(int32_t a, int32_t b) const;
  int IsPartner(int32_t a, int32_t b) const;
  int32_t NextPartner(int32_t a, int32_t b) const;
  int32_t PrevPartner(int32_t a, int32_t b) const;
  int32_t NextSameDirection(int32_t a) const;
  int32_t PrevSameDirection(int32_t a) const;
  void AddVStem(int32_t a, int32_t b);
  void AddHStem(int32_t a, int32_t b);
  void AddHHint(SHINT* values);
  int IsKnownHEdge(int32_t y) const;
  static bool CompareEdges(const STEM_EDGE& a, const STEM_EDGE& b);

  // The common part of the two classifications, with the axis's thresholds.
  int ClassifyPair(int32_t a, int32_t b, int32_t minWidth, int32_t maxWidth, double ratio) const;
  // The values, one per master, of the stem between edges a and b of the
  // list: the edges' positions, or with several masters the x (vertical) or
  // y of their nodes in each master; the width is second minus first.
  void StemValues(const EDGES& list, int32_t a, int32_t b, bool vertical, SHINT* values) const;
  // Pairs the edges of the list being paired (pairing_) into stems.
  void PairEdges(bool vertical);
  // A stem hint, one value per master, appended to the glyph's hints of the
  // direction and to the known list unless the glyph has it already.
  void AppendHint(int direction, const SHINT* values);
  // Grid cell of v along the current axis.
  int32_t Cell(int32_t v) const;
  // First point of node i in master k.
  SPOINT FirstPoint(int32_t i, int32_t k) const;
  // A length or width option in font units.
  int32_t Threshold(int32_t option) const;

  GLYPH* glyph_;
  EDGES hEdges_;
  EDGES vEdges_;
  std::vector<FLAT_SPOT> flatSpots_;
  double currentScale_ = 1.0;
  int32_t currentOffset_ = 0;
  int32_t mergeTolerance_ = 6;
  SRECT box_;
  VIEWTRANSFORM grid_;
  int32_t masters_;
  int32_t master_;
  // Grow without a cap: a glyph may yield more hints than any first guess.
  std::vector<HINTROW> knownH_;
  std::vector<HINTROW> knownV_;
  std::array<int16_t, 2 * kMaxAutohintZones> zones_;
  int32_t zoneCount_;
  // The list PairEdges works on.
  const EDGES* pairing_ = nullptr;
};
