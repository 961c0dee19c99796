// Step 5.
#include "e2e/road.h"

namespace road {

void SaveCloseAndReopen(Road& road) { (void)road; }

}  // namespace road
