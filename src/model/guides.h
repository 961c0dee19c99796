// The user's construction lines of one glyph (or the font's global ones):
// horizontal guides at a y position and vertical guides at an x position, each
// with one value per master and each optionally slanted.
#pragma once

#include <cstdint>
#include <memory>

#include "model/exarray.h"
#include "model/hint_values.h"
#include "model/points.h"

class BINSTREAM;
struct GEOMCONTEXT;
struct WEIGHTVECTOR;

// A guide value is a SHINT: position is the guide's coordinate, width its slant
// (offset per 10000 units along the guide; 0 for a straight guide). Each array
// holds one slot of `masters` values per guide; both always have width
// `masters`, which is 1..16.
class GUIDESET {
 public:
  int32_t masters = 1;
  EXARRAY<SHINT> hguides;
  EXARRAY<SHINT> vguides;

  // An empty set; a master count outside 1..16 is clamped into it.
  explicit GUIDESET(int32_t m);
  // A one-master set holding each guide's value for master i of the other set,
  // or for i = -1 the blend by the weights (horizontal guides by the y
  // weights, vertical ones by the x weights; weights beyond the other set's
  // masters are ignored). Stays empty for i = -1 without weights and for an i
  // the other set does not have.
  GUIDESET(const GUIDESET& other, int32_t i, const WEIGHTVECTOR* weights);
  // Assign is the copy; a byte copy would share the arrays.
  GUIDESET(const GUIDESET&) = delete;
  GUIDESET& operator=(const GUIDESET&) = delete;
  GUIDESET(GUIDESET&&) noexcept = default;
  GUIDESET& operator=(GUIDESET&&) noexcept = default;
  ~GUIDESET() = default;

  // With a set: this becomes an exact copy of it, masters included (the arrays
  // are re-created for its master count when the counts differ). With null:
  // both arrays emptied and freed, masters unchanged.
  void Assign(const GUIDESET* other);

  // A new set of 2 x masters masters, every slot the old slot twice over;
  // null when that would exceed 16 masters.
  std::unique_ptr<GUIDESET> DoubleMasters() const;
  // A new set of n masters; new master k lies between old masters
  // pairs[2k] (a) and pairs[2k + 1] (b): a + round(f x (b - a)), position and
  // width separately. Null for n outside 1..16, no pairs, or a pair naming a
  // master this set does not have.
  std::unique_ptr<GUIDESET> Remaster(int32_t n, const int32_t* pairs, double f) const;

  // Index of the first guide of the direction (1 horizontal, else vertical)
  // lying within tolerance pixels of the screen point, as the context shows it;
  // its position at the point goes to *coordinate when given. -1 when guides
  // are not displayed, when the context has no value to show (the blend
  // without weights, a master the set lacks) or when no guide is near.
  int32_t HitGuide(const GEOMCONTEXT& context, int16_t tolerance, SPOINT screen, int direction,
                   int32_t* coordinate = nullptr) const;

  // Stream form: the horizontal guide count, then per guide and master its
  // position and width; the same for the vertical guides. Reading takes the
  // set's own master count and returns 1, or 0 on a malformed or truncated
  // form, which leaves both arrays empty.
  void Write(BINSTREAM& s) const;
  int Read(BINSTREAM& s);

 private:
  // Empties and frees both arrays and gives them width `masters`.
  void ResetArrays();
};
