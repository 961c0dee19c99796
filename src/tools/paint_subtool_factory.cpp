/*
 * Turns a sub-tool kind into a new object bound to the view; the caller takes ownership of it and
 * can delete it through SUBTOOL, whose destructor is virtual.
 */
#include "tools/paint_contour_subtools.h"
#include "tools/paint_polygon_subtool.h"
#include "tools/paint_select_text_subtools.h"
#include "tools/paint_shape_subtools.h"
#include "tools/paint_subtool.h"

SUBTOOL* MakePaintSubTool(int kind, CEditWnd* view) {
  switch (kind) {
    case paint::kRoundBrush:
      return new ROUNDBRUSHSUBTOOL(view);
    case paint::kFlatBrush:
      return new FLATBRUSHSUBTOOL(view);
    case paint::kPen:
      return new PENSUBTOOL(view);
    case paint::kFlatLine:
      return new FLATLINESUBTOOL(view);
    case paint::kRoundLine:
      return new ROUNDLINESUBTOOL(view);
    case paint::kEllipse:
      return new CIRCLESUBTOOL(view);
    case paint::kRectangle:
      return new RECTSUBTOOL(view);
    case paint::kPolygon:
      return new POLYGONSUBTOOL(view);
    case paint::kLasso:
      return new SELECTSUBTOOL(view);
    case paint::kText:
      return new TEXTSUBTOOL(view);
    // Kinds run from 1 to 10, so 0 ends up here as well; callers have to test for null.
    default:
      return nullptr;
  }
}
