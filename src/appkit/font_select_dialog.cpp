// Filled in by its slice.
#include "appkit/font_select_dialog.h"
