// Printing the glyph: the page shows what the window shows.
#include <algorithm>

#include "editors/edit_frame.h"
#include "editors/edit_wnd.h"
#include "editors/glyph_print.h"
#include "model/viewtransform.h"

void CEditFrame::PrintGlyph() {
  CEditWnd* view = view_.get();
  if (view == nullptr) return;
  const VIEWTRANSFORM* mapping = view->mapping();
  // The client area's corners in font units; without a mapping yet the
  // window has shown nothing of the plane.
  IRECT fontRect;
  if (mapping != nullptr && ui::IsWindow(view)) {
    const ui::Rect client = view->GetClientRect();
    IPOINT corner1;
    IPOINT corner2;
    mapping->ToFont(&corner1, std::min(client.left, client.right),
                    std::min(client.top, client.bottom));
    mapping->ToFont(&corner2, std::max(client.left, client.right),
                    std::max(client.top, client.bottom));
    fontRect.Set(corner1.x, corner1.y, corner2.x, corner2.y);
  }

  CGlyphPrint print(view->glyph, view->font, view->glyphIndex, &fontRect);
  print.context.master = view->context.master;
  print.context.weights = view->context.weights;
  print.context.flags = view->context.flags;
  print.context.shownMasters = view->context.shownMasters;
  print.context.gridX = view->context.gridX;
  print.context.gridY = view->context.gridY;
  print.PrintSinglePage(this);
}
