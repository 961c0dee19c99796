// Step 4.
#include "e2e/road.h"

namespace road {

void MetricsClipboardAndNames(Road& road) { (void)road; }

}  // namespace road
