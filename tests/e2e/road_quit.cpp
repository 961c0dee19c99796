// Step 7.
#include "e2e/road.h"

#include "app/main_frame.h"

namespace road {

void QuitWithAnUnsavedChange(Road& road) {
  road.frame->Post(ui::msg::kCommand, ui::MakeWParam(32865, 0), 0);
}

void CheckQuit(Road& road, int exitCode) {
  (void)road;
  EXPECT_EQ(exitCode, 0);
}

}  // namespace road
