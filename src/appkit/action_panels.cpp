#include "appkit/action_panels.h"

ACTION_PANEL* CreateActionPanel(int32_t) {
  return nullptr;
}
