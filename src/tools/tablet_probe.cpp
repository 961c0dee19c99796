#include "tools/tablet_probe.h"

#include "appkit/tablet_binding.h"
#include "platform/window.h"

int g_TabletPresent = 0;

// The desktop's pens come first: they need no driver library at all. The
// binding answers 0 without loading anything when the settings name no
// library, so a probe on a machine without a tablet touches nothing.
int ProbeTablet() {
  if (ui::TabletPresent()) return 1;
  // Category 0 with no buffer asks only for the size of the driver's
  // answer: any driver that is there gives a non-zero value.
  return WintabInfo(0, 0, nullptr) != 0 ? 1 : 0;
}
