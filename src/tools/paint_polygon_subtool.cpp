#include "tools/paint_polygon_subtool.h"

// Placeholder bodies: the polygon is filled in separately.
POLYGONSUBTOOL::POLYGONSUBTOOL(CEditWnd* v) : CONTOURCORESUBTOOL(v) {}
POLYGONSUBTOOL::~POLYGONSUBTOOL() = default;
