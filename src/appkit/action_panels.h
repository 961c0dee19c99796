// The option panels of the transformation actions: small child dialogs laid
// over a host's placeholder control, whose members are the action's values.
#pragma once

#include <cstdint>

class ACTION_PANEL;

// A new panel object for an action's dialog template (not yet a window);
// null for a template that is no action's panel. The caller owns it.
ACTION_PANEL* CreateActionPanel(int32_t dialogId);
