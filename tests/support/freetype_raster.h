// Drawing outlines with FreeType's rasterisers in tests, as an independent
// judge of our outlines.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <vector>

namespace fixtures {

// Draws FreeType points, tags and contour ends (the last point of each
// contour) into a bitmap the caller has set up (size, pitch, pixel mode,
// buffer), by the non-zero rule or, with evenOdd, the even-odd rule. Dropout
// control is off: it would add pixels that depend on how thin a part is, not
// on where its edges lie. Nothing is drawn for no points.
inline FT_Error DrawFreeTypeOutline(FT_Library library, std::vector<FT_Vector>& points,
                                    std::vector<char>& tags, std::vector<short>& ends, bool evenOdd,
                                    FT_Bitmap& target) {
  if (points.empty()) return 0;
  FT_Outline ft{};
  ft.n_points = short(points.size());
  ft.n_contours = short(ends.size());
  ft.points = points.data();
  ft.tags = tags.data();
  ft.contours = ends.data();
  ft.flags = FT_OUTLINE_IGNORE_DROPOUTS | (evenOdd ? FT_OUTLINE_EVEN_ODD_FILL : 0);
  return FT_Outline_Get_Bitmap(library, &ft, &target);
}

}  // namespace fixtures
