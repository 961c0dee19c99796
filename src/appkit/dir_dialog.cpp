// Filled in by its slice.
#include "appkit/dir_dialog.h"
