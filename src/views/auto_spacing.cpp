#include "views/auto_spacing.h"
