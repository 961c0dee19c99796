// Filled in by its slice.
#include "appkit/panel_toolbar.h"
