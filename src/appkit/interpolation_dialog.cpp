// Filled in by its slice.
#include "appkit/interpolation_dialog.h"
