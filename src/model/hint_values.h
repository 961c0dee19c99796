// The small records of a glyph's hints, links, replacement program and guides.
#pragma once

#include <cstdint>

#include "model/exarray.h"
#include "model/points.h"

class BINSTREAM;

class CONTOUR;
struct NODE;

// One hint (or guide) value for one master. A hint's edges are position and
// position + width; a negative width names them the other way round. Ghost
// hints: width -20 is a bottom ghost (its real edge is position), -21 a top
// ghost (its real edge is position + width). As a guide value, position is the
// guide's coordinate and width its slant per 10000 units along it.
struct SHINT {
  static constexpr int16_t kBottomGhost = -20;
  static constexpr int16_t kTopGhost = -21;

  int16_t position = 0;
  int16_t width = 21;

  SHINT() = default;
  SHINT(int16_t p, int16_t w) : position(p), width(w) {}
  bool operator==(const SHINT&) const = default;

  // A guide's position at coordinate t along it.
  int32_t GuideOffsetAt(int32_t t) const;
};

// A hint defined by two nodes of the outline instead of by numbers. node2 -1
// marks a top-ghost link and -2 a bottom-ghost link (node1 alone is a node).
struct HLINK {
  static constexpr int32_t kTopGhost = -1;
  static constexpr int32_t kBottomGhost = -2;

  int32_t node1 = -1;
  int32_t node2 = -1;

  HLINK() = default;
  HLINK(int32_t a, int32_t b) : node1(a), node2(b) {}
  bool operator==(const HLINK&) const = default;

  // The link as hint values, one per master of the outline (direction 1 reads
  // y, else x); 0 when a node is missing.
  int ToHint(const CONTOUR* outline, SHINT* out, int direction) const;
  // The same from one packed point per node of one layer.
  int ToHintFromPoints(const SPOINT* points, SHINT* out, int direction) const;
  // Finds the nodes on the edges of the hint given per master; 1 on success.
  static int FromHint(const CONTOUR* outline, const SHINT* values, int direction, HLINK* out);
  void ShiftNodes(int32_t first, int32_t delta);
  // 1 when a node lies in first..first + count - 1 (the link must go); else
  // the later nodes move down and the result is 0.
  int RemoveNodes(int32_t first, int32_t count);
  void Swap();
};

// One entry of a glyph's hint replacement program.
struct REPLACERECORD {
  static constexpr int16_t kHorizontal = 1;  // index: a horizontal hint, then the horizontal links
  static constexpr int16_t kVertical = 2;    // index: likewise vertical
  static constexpr int16_t kPoint = 255;     // index: a signed node index where a new group starts

  int16_t type = 0;
  int32_t index = 0;
  bool operator==(const REPLACERECORD&) const = default;
};

// 1 when an on-curve node lies exactly at the given coordinate on every master
// (y for direction 1, x for 2; other directions always match).
int NodeMatches(const NODE* node, const int16_t* values, int direction, int masters);
// The smallest distance over the masters between the node's coordinate and the
// value; -1 for an off-curve node, 100000 when there are no masters.
int NodeDistance(const NODE* node, const int16_t* values, int direction, int masters);

// The stream form shared by hints and guides: the number of slots, then per
// slot and master the position and the width.
void WriteValueSlots(BINSTREAM& s, const EXARRAY<SHINT>& slots, int32_t masters);
// Reads that form into an empty array of width `masters`; false when the
// array's width is not `masters` (nothing is read then), when the count is
// negative or more than the bytes left could hold, or when a value does not
// fit 16 bits (the array may then hold part of the values: the caller
// empties it).
bool ReadValueSlots(BINSTREAM& s, EXARRAY<SHINT>& slots, int32_t masters);
