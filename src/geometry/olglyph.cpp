#include "geometry/overlap.h"
