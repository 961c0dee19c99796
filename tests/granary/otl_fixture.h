// A layout table builder over a test host's context, with its output
// captured; the case checks that the builder gives back every block it took.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "granary/otl_table.h"
#include "support/otc_host.h"

namespace otltest {

using Words = std::vector<uint16_t>;

inline Words ToWords(const std::vector<uint8_t>& bytes) {
  Words words;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    words.push_back(uint16_t(bytes[i] << 8 | bytes[i + 1]));
  return words;
}

class TableFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    host.CaptureOutput();
    context = host.context;
    blocks_before = host.live_blocks;
    table = otlTableNew(context);
  }
  void TearDown() override {
    otlTableFree(context, table);
    EXPECT_EQ(host.live_blocks, blocks_before);
  }

  otctest::Host host;
  OTC_CONTEXT* context = nullptr;
  OTL_TABLE* table = nullptr;
  long blocks_before = 0;
};

}  // namespace otltest
