// Filled in by its slice.
#include "appkit/font_audit_dialog.h"
