// Step 6.
#include "e2e/road.h"

namespace road {

void GenerateFonts(Road& road) { (void)road; }

}  // namespace road
