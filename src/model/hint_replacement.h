// The hint replacement program of a Type 1 glyph: hints of one direction must
// not overlap while they are in force, so a glyph whose hints (and links,
// which act as hints) overlap gets a sequence of overlap-free hint groups with
// replace points naming the node at which the next group takes over.
//
// A program in HINTSET::replaceTable reads: group, replace point, group, ...,
// group; it never ends with a replace point, and an empty table means that no
// replacement is needed. A group is a run of records (1, k) and (2, k), k an
// index into the horizontal or vertical hint list of HINTSET::GatherHints
// (hints first, then links), or the single record (0, 0) for a group without
// hints. A replace point is (255, v): the next group starts at node v, or for a
// negative v at the closing segment of the contour whose last node is -v.
#pragma once

#include <cstdint>
#include <vector>

#include "model/exarray.h"
#include "model/hint_values.h"
#include "model/hints.h"
#include "model/points.h"

class GLYPH;

// 1 when [min(a, b), max(a, b)] and [min(c, d), max(c, d)] share more than a
// point: intervals that only touch do not overlap, equal intervals of nonzero
// length do.
int IntervalsOverlap(int32_t a, int32_t b, int32_t c, int32_t d);

// The work state of one build of a program, or of one editing step of the
// hinting tool on the glyph's program.
class REPLACE_BUILDER {
 public:
  // Returned by RemoveReplacePoint and AddReplacePoint when they refuse the
  // step and leave the program unchanged; every position they return
  // otherwise is 0 or more.
  static constexpr int32_t kRefused = -1;

  // For Build, which gathers and frees its own lists.
  explicit REPLACE_BUILDER(GLYPH* glyph);
  // The hinting tool's form: lists it gathered (HINTSET::GatherHints without
  // normalising) and keeps; the builder only reads them. A null list counts
  // as empty.
  REPLACE_BUILDER(GLYPH* glyph, const HINTROW* hlist, const HINTROW* vlist, int32_t hcount,
                  int32_t vcount);
  REPLACE_BUILDER(const REPLACE_BUILDER&) = delete;
  REPLACE_BUILDER& operator=(const REPLACE_BUILDER&) = delete;

  // Rebuilds the glyph's whole table from its hints, links and outline; the
  // table is left empty when no group had to be closed on a conflict.
  void Build();
  // Collects into Group() one group, without replace points, for the nodes
  // first .. end - 1 (clamped to the outline).
  void RebuildRange(int32_t first, int32_t end);
  // p is the table position of a replace point: the point and the two groups
  // it separates become one group rebuilt for their joined node range.
  // Returns the position of that group; 0 without a HINTSET or for a negative
  // p (nothing changes); kRefused when p is beyond the table or not a replace
  // point.
  int32_t RemoveReplacePoint(int32_t p);
  // A replace point at node a, followed by a group rebuilt for the nodes up to
  // the next replace point (or the end of the outline); on an empty table the
  // group for the nodes before a is stored first. Returns the position of the
  // new group's first record; 0 without a HINTSET or for a negative a (nothing
  // changes).
  // Refused, returning kRefused (-1) with the table unchanged: an a at or
  // beyond the node count; a = 0, where the first group always starts; and an
  // a that already has a replace point (either sign). Accepting those would
  // append a point behind the program's last one, out of node order.
  int32_t AddReplacePoint(int32_t a);

  // The group RebuildRange collected (or the one Build was collecting).
  const EXARRAY<REPLACERECORD>& Group() const { return group_; }
  // The program Build assembled and copied into the table; empty when none
  // was needed.
  const EXARRAY<REPLACERECORD>& Program() const { return program_; }
  int32_t ReplacementNeeded() const { return replacementNeeded_; }

 private:
  void ProcessNode(int32_t n, int atClosing);
  void EmitGroup(int atClosing);
  int AddHToGroup(int32_t k, int maySwap);
  int AddVToGroup(int32_t k, int maySwap);
  void AppendToGroup(int16_t type, int32_t k);
  int NodeOnHEdge(int32_t n, int32_t k) const;
  int NodeOnVEdge(int32_t n, int32_t k) const;
  int EqualInGroup(int32_t k, int16_t type) const;
  int32_t FindOverlapInGroup(int32_t k, int16_t type) const;
  int CurrentNodeOnGroupHint(int16_t type) const;
  int IsUnattachedH(int32_t k);
  int IsUnattachedV(int32_t k);

  // The common body of AddHToGroup and AddVToGroup.
  int AddToGroup(int16_t type, int32_t k, int maySwap);
  // Entry k of the type's list; null when k is outside it.
  const SHINT* Entry(int16_t type, int32_t k) const;
  int32_t EntryCount(int16_t type) const {
    return type == REPLACERECORD::kHorizontal ? hCount_ : vCount_;
  }
  int NodeOnEdge(int32_t n, int16_t type, int32_t k) const;
  // A node the group being collected has already served lies on entry k.
  int ServedNodeOnEdge(int16_t type, int32_t k) const;
  int IsUnattached(int16_t type, int32_t k);
  // Copies the first point of every node, so that the node tests need no walk
  // of the outline.
  void ReadOutline();
  // The group's records, or (0, 0) when it has none, inserted into the
  // glyph's table at position at.
  void InsertGroupInto(EXARRAY<REPLACERECORD>& table, int32_t at) const;

  GLYPH* glyph_ = nullptr;
  int32_t masters_ = 1;
  int32_t replacementNeeded_ = 0;
  int32_t scanNode_ = 0;
  int32_t currentNode_ = 0;
  int32_t contourStart_ = 0;
  EXARRAY<REPLACERECORD> group_;
  EXARRAY<REPLACERECORD> program_;
  const HINTROW* hList_ = nullptr;
  const HINTROW* vList_ = nullptr;
  int32_t hCount_ = 0;
  int32_t vCount_ = 0;
  int32_t rangeFirst_ = 0;
  int32_t rangeEnd_ = 0;

  // Set while the group being collected handles a contour's closing: it has
  // served that contour's nodes up to the one before the scan node.
  bool closing_ = false;
  // Depth of ProcessNode; a nested call never closes another group.
  int32_t nesting_ = 0;
  // Node kinds and first points (masters_ per node) read from the outline.
  int32_t nodeCount_ = 0;
  std::vector<uint8_t> nodeKinds_;
  std::vector<SPOINT> nodePoints_;
  // Per entry, 1 when no node before unattachedEnd_ lies on it; valid while
  // unattachedEnd_ equals rangeEnd_.
  int32_t unattachedEnd_ = -1;
  std::vector<uint8_t> hUnattached_;
  std::vector<uint8_t> vUnattached_;
};
