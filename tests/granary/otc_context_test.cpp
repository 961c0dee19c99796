#include <gtest/gtest.h>

#include "granary/otc_context.h"
#include "support/otc_host.h"

namespace {

using otctest::Host;

TEST(OtcContextTest, NewThenFreeLeavesNothingAllocated) {
  Host host;
  OTC_CONTEXT* context = host.Open({"a", "b"});
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->version, 0x0001001Du);
  EXPECT_EQ(context->font_revision, 0x10000);
  EXPECT_EQ(context->master_count, 1);
  EXPECT_NE(context->knotwork, nullptr);
  EXPECT_NE(context->glyph_index, nullptr);
  EXPECT_GT(host.live_blocks, 0);
  host.Free();
  EXPECT_EQ(host.live_blocks, 0);
}

}  // namespace
