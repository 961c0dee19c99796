// Filled in by its slice.
#include "appkit/graph_curve.h"
