/*
 * Blends one value per master into a single number, using separate weights for x and y, and sets,
 * stores and loads those weights. Every blend goes through one strided loop; the integer forms
 * round the finished sum once, and the double forms return it unrounded. The stream carries the x
 * weights only, and reading gives them to both axes.
 */
#include "model/weightvector.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "model/binstream.h"

namespace {

template <typename V>
double WeightedSum(const void* first, int32_t stride, const double* weights, int masters) {
  double sum = 0.0;
  const auto* base = static_cast<const unsigned char*>(first);
  for (int i = 0; i < masters; ++i) {
    V v;
    // Copying bytes allows values at any alignment, each stride bytes after the last.
    std::memcpy(&v, base + std::ptrdiff_t(i) * stride, sizeof v);
    sum += double(v) * weights[i];
  }
  return sum;
}

// NaN gives 0 and out-of-range values saturate, because converting them directly would be
// undefined behaviour.
int32_t TruncateToInt32(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return int32_t(-2147483647 - 1);
  return int32_t(v);
}

}  // namespace

int32_t WEIGHTVECTOR::SetMaster(int32_t i) {
  for (int k = 0; k < kMaxMasters; ++k) x[k] = y[k] = 0.0;
  // An index outside the range leaves every weight at zero.
  if (i >= 0 && i < kMaxMasters) x[i] = y[i] = 1.0;
  return i;
}

void WEIGHTVECTOR::CopyFrom(const WEIGHTVECTOR* other) {
  if (other) *this = *other;
}

int WEIGHTVECTOR::IsAtMaster() const {
  // Only x is examined, and weights of exactly 0 or 1 pass, so an all-zero vector also returns 1.
  for (int i = 0; i < Masters(); ++i)
    if (x[i] > 0.0 && x[i] < 1.0) return 0;
  return 1;
}

void WEIGHTVECTOR::SetEqual() {
  if (count <= 0) return;
  double w = 1.0 / count;
  for (int i = 0; i < Masters(); ++i) x[i] = y[i] = w;
}

int32_t WEIGHTVECTOR::BlendShortX(const void* first, int32_t stride) const {
  return RoundHalfDown(WeightedSum<int16_t>(first, stride, x, Masters()));
}
int32_t WEIGHTVECTOR::BlendShortY(const void* first, int32_t stride) const {
  return RoundHalfDown(WeightedSum<int16_t>(first, stride, y, Masters()));
}
int32_t WEIGHTVECTOR::BlendIntX(const void* first, int32_t stride) const {
  return RoundHalfDown(WeightedSum<int32_t>(first, stride, x, Masters()));
}
int32_t WEIGHTVECTOR::BlendIntY(const void* first, int32_t stride) const {
  return RoundHalfDown(WeightedSum<int32_t>(first, stride, y, Masters()));
}
double WEIGHTVECTOR::BlendDoubleX(const void* first, int32_t stride) const {
  return WeightedSum<double>(first, stride, x, Masters());
}
double WEIGHTVECTOR::BlendDoubleY(const void* first, int32_t stride) const {
  return WeightedSum<double>(first, stride, y, Masters());
}

SPOINT WEIGHTVECTOR::BlendPoint(const SPOINT* perMaster) const {
  // The stride of a whole SPOINT steps from one master's coordinate to the next master's.
  return SPOINT::Wrap(BlendShortX(&perMaster->x, sizeof(SPOINT)),
                      BlendShortY(&perMaster->y, sizeof(SPOINT)));
}

void WEIGHTVECTOR::Write(BINSTREAM& s) const {
  s.WriteInt(count);
  // Weights are stored in hundred-millionths, truncated: 1/3 becomes 33333333.
  for (int i = 0; i < Masters(); ++i) s.WriteInt(TruncateToInt32(x[i] * 100000000.0));
}

void WEIGHTVECTOR::Read(BINSTREAM& s) {
  int32_t stored = s.ReadInt();
  count = stored;
  // A count below 1 is kept as read, and the weights stay unchanged.
  if (stored < 1) return;
  // A count above the 16 masters of the model keeps 16 weights; the surplus
  // weights are read and dropped so that what follows stays in step.
  if (stored > kMaxMasters) count = kMaxMasters;
  for (int32_t i = 0; i < stored; ++i) {
    if (s.BytesLeft() == 0) {  // truncated: mark the stream and stop, never loop on zeros
      s.ReadInt();
      break;
    }
    double w = s.ReadInt() * 0.00000001;
    if (i < kMaxMasters) x[i] = y[i] = w;
  }
}
