#include "tools/guide_tools.h"
