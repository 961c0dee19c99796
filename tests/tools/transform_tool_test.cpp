// Placeholder until the tests of this part land.
#include "tools/edit_tool_support.h"

namespace transform_tool_test_ns {

using TransformToolTestFixture = edittooltest::EditToolTest;

TEST_F(TransformToolTestFixture, MakesTheTool) {
  UseGlyph("M 100,0; L 100,400; L 500,400; L 500,0");
  EXPECT_EQ(view_->currentTool(), tool_);
}

}  // namespace transform_tool_test_ns
