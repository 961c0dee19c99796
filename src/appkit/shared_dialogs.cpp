// Filled in by its slice.
#include "appkit/shared_dialogs.h"
