#include "tools/paint_text_dialog.h"
