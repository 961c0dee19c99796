// Renaming the glyphs of the chart after another encoding: the font window's
// re-encoding to a names list and the scripts' Font.Reencode.
#include "model/font.h"

int FONT::RenameToEncoding(const ENCODING* names, int style) {
  // The chart's walk over the codes with their new names is the one the
  // names list is applied with; a style of any nonzero value swaps.
  return ApplyNamesToChart(names, style != 0 ? 1 : 0);
}
