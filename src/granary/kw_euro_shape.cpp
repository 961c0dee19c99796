// The parametric Euro sign.
#include <algorithm>

#include "granary/kw_euro.h"

namespace {

void Add(KW_EURO_OUTLINE* out, uint8_t kind, double x, double y) {
  KW_EURO_OP& op = out->ops[out->op_count++];
  op.kind = kind;
  op.p[0] = {x, y};
  op.p[1] = op.p[2] = op.p[0];
}

}  // namespace

// A placeholder block until the construction lands: a counterclockwise
// rectangle with its stems.
void kwDrawEuro(int, double stem_weight, double width, KW_EURO_OUTLINE* out) {
  *out = {};
  const double advance = std::max(width, 0.0);
  const double weight = std::clamp(stem_weight, 20.0, 200.0);
  const double left = 40.0, right = std::max(advance, 300.0) - 40.0;
  Add(out, kEuroMove, left, kEuroBottom);
  Add(out, kEuroLine, right, kEuroBottom);
  Add(out, kEuroLine, right, kEuroTop);
  Add(out, kEuroLine, left, kEuroTop);
  out->hstems[out->hstem_count++] = {kEuroBottom, kEuroBottom + weight};
  out->vstems[out->vstem_count++] = {left, left + weight};
  out->advance = advance;
}
