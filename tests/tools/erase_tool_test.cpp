// Placeholder until the tests of this part land.
#include "tools/edit_tool_support.h"

namespace erase_tool_test_ns {

using EraseToolTestFixture = edittooltest::EditToolTest;

TEST_F(EraseToolTestFixture, MakesTheTool) {
  UseGlyph("M 100,0; L 100,400; L 500,400; L 500,0");
  EXPECT_EQ(view_->currentTool(), tool_);
}

}  // namespace erase_tool_test_ns
