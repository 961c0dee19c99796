// Filled in by its slice.
#include "appkit/static_ex.h"
