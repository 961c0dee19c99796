#include "views/paint_data.h"
