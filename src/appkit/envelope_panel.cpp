#include "appkit/envelope_panel.h"

ACTION_PANEL* CreateEnvelopePanel() {
  return nullptr;
}
