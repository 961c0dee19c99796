// Step 3.
#include "e2e/road.h"

namespace road {

void DrawAndRemoveOverlap(Road& road) { (void)road; }

}  // namespace road
