// Filled in by its slice.
#include "scripting_test_support.h"
