#include "platform/controls_bars.h"
