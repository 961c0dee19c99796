// Blend weights of an instance of a Multiple Master design.
#pragma once

#include <cstdint>

#include "model/points.h"

class BINSTREAM;

struct WEIGHTVECTOR {
  static constexpr int kMaxMasters = 16;

  int32_t count = 1;  // masters in use; weights beyond it are ignored
  double x[kMaxMasters] = {1.0};
  double y[kMaxMasters] = {1.0};

  WEIGHTVECTOR() = default;
  explicit WEIGHTVECTOR(int32_t n) : count(n) {}

  int32_t SetMaster(int32_t i);
  void CopyFrom(const WEIGHTVECTOR* other);
  // 1 when no x weight lies strictly between 0 and 1.
  int IsAtMaster() const;
  void SetEqual();

  // Sums of value times weight over the masters in use, value i found i x
  // stride bytes after first; the integer forms round the final sum.
  int32_t BlendShortX(const void* first, int32_t stride) const;
  int32_t BlendShortY(const void* first, int32_t stride) const;
  int32_t BlendIntX(const void* first, int32_t stride) const;
  int32_t BlendIntY(const void* first, int32_t stride) const;
  double BlendDoubleX(const void* first, int32_t stride) const;
  double BlendDoubleY(const void* first, int32_t stride) const;
  // Blends a point stored once per master, 4 bytes apart; each coordinate kept to 16 bits.
  SPOINT BlendPoint(const SPOINT* perMaster) const;

  // Binary form: the count, then each x weight times 1e8 truncated. Reading
  // sets x and y alike.
  void Write(BINSTREAM& s) const;
  void Read(BINSTREAM& s);

 private:
  int Masters() const { return count < 0 ? 0 : count > kMaxMasters ? kMaxMasters : count; }
};
