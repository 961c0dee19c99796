// Stand-in body; the probe is built in its own change.
#include "tools/tablet_probe.h"

int g_TabletPresent = 0;

int ProbeTablet() {
  return 0;
}
