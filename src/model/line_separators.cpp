#include "model/line_separators.h"
