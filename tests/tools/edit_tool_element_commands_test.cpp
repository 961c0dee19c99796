// Placeholder until the tests of this part land.
#include "tools/edit_tool_support.h"

namespace edit_tool_element_commands_test_ns {

using EditToolElementCommandsTestFixture = edittooltest::EditToolTest;

TEST_F(EditToolElementCommandsTestFixture, MakesTheTool) {
  UseGlyph("M 100,0; L 100,400; L 500,400; L 500,0");
  EXPECT_EQ(view_->currentTool(), tool_);
}

}  // namespace edit_tool_element_commands_test_ns
