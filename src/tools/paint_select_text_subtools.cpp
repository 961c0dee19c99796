#include "tools/paint_select_text_subtools.h"

// Placeholder bodies: the lasso and the text are filled in separately.
SELECTSUBTOOL::SELECTSUBTOOL(CEditWnd* v) : SUBTOOL(v) {}
TEXTSUBTOOL::TEXTSUBTOOL(CEditWnd* v) : SUBTOOL(v) {}
