#include "editors/auto_metrics.h"

SPACINGPARAMS AUTOSPACEPARAMS::Spacing() const {
  SPACINGPARAMS p;
  p.leftSpace = left;
  p.rightSpace = right;
  p.threshold = keepTolerance;
  p.strength = inflation;
  return p;
}

KERNPARAMS AUTOKERNPARAMS::Kerning() const {
  KERNPARAMS p;
  p.gap = space;
  p.threshold = keepTolerance;
  p.allowPositive = allowPositive;
  p.minValue = minimumValue;
  return p;
}
