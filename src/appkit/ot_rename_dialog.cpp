// Filled in by its slice.
#include "appkit/ot_rename_dialog.h"
