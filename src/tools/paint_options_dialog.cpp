#include "tools/paint_options_dialog.h"
