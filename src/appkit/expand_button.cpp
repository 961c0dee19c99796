// Filled in by its slice.
#include "appkit/expand_button.h"
