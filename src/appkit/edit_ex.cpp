// Filled in by its slice.
#include "appkit/edit_ex.h"
