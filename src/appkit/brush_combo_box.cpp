// Filled in by its slice.
#include "appkit/brush_combo_box.h"
