#include "tools/paint_support.h"
