// A glyph's stem hints, its links (hints defined by two nodes of the outline,
// so that they follow the outline when it is edited) and its hint replacement
// program, with the conversions between hints and links, the hit tests of the
// editing tools and the stream forms.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "model/exarray.h"
#include "model/hint_values.h"
#include "model/points.h"

class BINSTREAM;
class CONTOUR;
struct GEOMCONTEXT;
struct WEIGHTVECTOR;

// One flat hint record of HINTSET::GatherHints: a value per master, with room
// for the largest number of masters (64 bytes).
using HINTROW = std::array<SHINT, 16>;

// Index of the first link with the same two nodes as `link`, in either order;
// -1 when there is none or no array.
int32_t FindLink(const EXARRAY<HLINK>* links, const HLINK& link);

// Direction 1 is horizontal (values are y coordinates: hhints, hlinks); every
// other direction is vertical (x coordinates: vhints, vlinks) unless an
// operation says otherwise. Each hint array has one slot of `masters` values
// per hint; `masters` is 1..16. A link array exists only while its direction
// has links (LinksToHints, Assign and a read of zero links delete it; other
// removals leave it empty).
class HINTSET {
 public:
  int32_t masters = 1;
  EXARRAY<SHINT> hhints;
  EXARRAY<SHINT> vhints;
  std::unique_ptr<EXARRAY<HLINK>> hlinks;
  std::unique_ptr<EXARRAY<HLINK>> vlinks;
  EXARRAY<REPLACERECORD> replaceTable;
  int32_t savedHCount = -1;  // hint counts before ExpandLinks; -1 outside an expansion
  int32_t savedVCount = -1;
  int32_t expandDepth = 0;  // nesting of ExpandLinks

  // An empty set; a master count outside 1..16 is clamped into it.
  explicit HINTSET(int32_t m = 1);
  // A one-master set: the links and the replacement table copied, each hint
  // the other's value for master i, or for i = -1 the blend by the weights
  // (horizontal hints by the y weights, vertical ones by the x weights;
  // weights beyond the other's masters are ignored). Without a value to take
  // (i = -1 without weights, or an i the other set does not have) the copy
  // holds the links only, and the replacement table only when the other set
  // has no hints.
  HINTSET(const HINTSET& other, int32_t i, const WEIGHTVECTOR* weights);
  // Assign is the copy; a byte copy would share the arrays.
  HINTSET(const HINTSET&) = delete;
  HINTSET& operator=(const HINTSET&) = delete;
  HINTSET(HINTSET&&) noexcept = default;
  HINTSET& operator=(HINTSET&&) noexcept = default;
  ~HINTSET() = default;

  // With a set: this becomes a copy of its masters, hints, links and
  // replacement table (the expansion state is this set's own). With null:
  // one master, no hints, no links; the replacement table stays.
  void Assign(const HINTSET* other);
  // A new set of 2 x masters masters, every hint slot the old slot twice over,
  // links and replacement table copied; null when that would exceed 16.
  std::unique_ptr<HINTSET> DoubleMasters() const;
  // A new set of n masters; new master k lies between old masters
  // pairs[2k] (a) and pairs[2k + 1] (b): a + round(f x (b - a)), position and
  // width separately; links and replacement table copied. Null for n outside
  // 1..16, no pairs, or a pair naming a master this set does not have.
  std::unique_ptr<HINTSET> Remaster(int32_t n, const int32_t* pairs, double f) const;
  // Every hint takes master m's value on every master (nothing for an m the
  // set does not have); returns masters.
  int32_t ExpandLayer(int32_t m);

  EXARRAY<SHINT>& Hints(int direction) { return direction == 1 ? hhints : vhints; }
  const EXARRAY<SHINT>& Hints(int direction) const { return direction == 1 ? hhints : vhints; }
  // The direction's link array; null when it has none.
  EXARRAY<HLINK>* Links(int direction) const {
    return direction == 1 ? hlinks.get() : vlinks.get();
  }

  // Index of the first hint of direction 1 or 2 equal on every master to the
  // values (one per master), either as given or with its edges named the other
  // way round; -1 when none or for another direction.
  int32_t FindHint(int direction, const SHINT* values) const;
  // Exchanges the edges of hint i on every master; 0 for an i that is not a hint.
  int FlipHint(int32_t i, int direction);
  // 0 when link i does not exist or is a ghost link; else 1, and with swap the
  // link's nodes are exchanged.
  int CheckLink(int32_t i, int direction, int swap);
  // Hints plus links per direction, plus the other set's counts when given.
  void CountHints(int32_t* hn, int32_t* vn, const HINTSET* other = nullptr) const;
  // Appends the other set's hints, links and replacement program behind this
  // set's, for an outline whose nodes from `offset` on came from the other's
  // outline. 0 when nothing was appended (the other set is empty, or its
  // master count differs), else 1.
  int AppendSet(const HINTSET& other, int32_t offset);
  // Flat copies of all hints into rows of 16 values: the other set's hints
  // first (when given, without its links), then this set's hints and, with an
  // outline, its links turned into hint values; horizontal into hbuf (count
  // hn), vertical into vbuf (count vn). A link the outline cannot turn into
  // values still takes its row, zero on every master. Values beyond a row's
  // masters are zero. With normalise, negative widths are made positive
  // (except the horizontal ghost widths -20 and -21). The buffers need the
  // rows CountHints reports; a null buffer leaves its direction out.
  void GatherHints(const CONTOUR* outline, HINTROW* hbuf, HINTROW* vbuf, int32_t* hn, int32_t* vn,
                   const HINTSET* other, int normalise) const;

  // Link i becomes a hint (unless an equal one exists) and leaves its array;
  // a link the outline cannot turn into values just leaves it. 0 when link i
  // does not exist.
  int LinkToHint(const CONTOUR* outline, int32_t i, int direction);
  // 1 when hint i lies on nodes of the outline; with apply it then becomes a
  // link (unless an equal one exists) and the replacement table is emptied.
  // 0 when it does not, or when hint i does not exist.
  int HintToLink(const CONTOUR* outline, int32_t i, int direction, int apply);
  // Every link becomes a hint (unless an equal one exists) and both link
  // arrays are deleted; links the outline cannot turn into values are
  // dropped. 0 when the set has no link arrays.
  int LinksToHints(const CONTOUR* outline);
  // Turns the hints from index h (horizontal) and v (vertical) on into links
  // where they lie on nodes; a negative index skips its direction. 1 when any
  // was converted (the replacement table is then emptied).
  int HintsToLinks(const CONTOUR* outline, int32_t h, int32_t v);
  // A stretch in which links are handled as hints: ExpandLinks turns them into
  // hints after the existing ones, RestoreLinks turns those back. Nested calls
  // count; only the outermost pair converts.
  void ExpandLinks(const CONTOUR* outline);
  void RestoreLinks(const CONTOUR* outline);

  // The replacement program.
  void ClearReplaceTable();
  // From position start: the first record equal to (type, index); -1 at the
  // end or at the first replacement point (type 255) that does not match.
  int32_t FindReplaceRecord(int type, int32_t index, int32_t start) const;
  // The first replacement point whose node index has magnitude n; -1 when none.
  int32_t FindReplacePoint(int32_t n) const;
  // The position of the first record of the group in force at node n.
  int32_t ReplaceGroupAt(int32_t n) const;

  // Hit tests of the editing tools: the index of the first hint (or link) of
  // the direction with an edge within tolerance pixels of the screen point as
  // the context shows it; *edge gets 0 or 1 and *coordinate (when given) the
  // font coordinate of that edge. -1 when hints are not displayed, when the
  // context has no value to show, or when nothing is hit.
  int32_t HitHint(const GEOMCONTEXT& context, int16_t tolerance, SPOINT screen, int direction,
                  int32_t* edge, int32_t* coordinate = nullptr) const;
  // For a top-ghost link the edge is reported the other way round, so that
  // edge 0 is always the end at node1.
  int32_t HitLink(const GEOMCONTEXT& context, const CONTOUR* outline, int16_t tolerance,
                  SPOINT screen, int direction, int32_t* edge, int32_t* coordinate = nullptr) const;
  // Links read from one layer's packed node points (pointCount of them; links
  // naming a node beyond them are passed over), without the ghost exchange.
  int32_t HitLinkPoints(const GEOMCONTEXT& context, const SPOINT* points, int32_t pointCount,
                        int16_t tolerance, SPOINT screen, int direction, int32_t* edge,
                        int32_t* coordinate = nullptr) const;

  // Stream form of the hints and the replacement table (links are not part of
  // it): per direction the hint count, then per hint and master its position
  // and width; then the record count and per record its type as a byte and
  // its index. Read takes the set's own master count and returns 1, or 0 on a
  // malformed or truncated form or for a set whose master count lies outside
  // 1..16, which leaves the hints and the replacement table empty (the links
  // are left alone).
  void Write(BINSTREAM& s) const;
  int Read(BINSTREAM& s);
  // Stream form of the links: per direction the count (0 without an array),
  // then per link its two nodes. Read returns 1, or 0 on a malformed or
  // truncated form, which leaves the set without links.
  void WriteLinks(BINSTREAM& s) const;
  int ReadLinks(BINSTREAM& s);

 private:
  // Empties and frees both hint arrays and gives them width `masters`.
  void ResetHintArrays();
  // The direction's link array, created when missing.
  EXARRAY<HLINK>& EnsureLinks(int direction);
  std::unique_ptr<EXARRAY<HLINK>>& LinkSlot(int direction) {
    return direction == 1 ? hlinks : vlinks;
  }
  // Appends a hint slot (values for every master) unless FindHint finds it.
  void AddHintUnlessFound(int direction, const SHINT* values);
};
