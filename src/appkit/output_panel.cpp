#include "appkit/output_panel.h"
