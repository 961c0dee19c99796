#include "appkit/glyph_picker_dialog.h"
