// The GSUB builder: subtables checked word for word against the OpenType
// layouts (expected words written here from the formats, not taken from the
// builder), the messages and refusals, and the memory after a fatal stop.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "granary/feat_reader.h"
#include "granary/otc_builders.h"
#include "granary/otc_context.h"
#include "otl_fixture.h"
#include "support/otc_host.h"

namespace {

using otltest::ToWords;
using otltest::Words;

// Reads back the lookup list of a GSUB table: enough to find the subtables
// whose words the cases spell out.
struct GsubView {
  Words w;
  explicit GsubView(const std::vector<uint8_t>& bytes) : w(ToWords(bytes)) {}
  uint16_t At(size_t byte) const { return byte / 2 < w.size() ? w[byte / 2] : 0xDEAD; }
  size_t LookupList() const { return At(8); }
  int LookupCount() const { return At(LookupList()); }
  size_t Lookup(int i) const { return LookupList() + At(LookupList() + 2 + 2 * size_t(i)); }
  int Type(int i) const { return At(Lookup(i)); }
  int Flag(int i) const { return At(Lookup(i) + 2); }
  int SubtableCount(int i) const { return At(Lookup(i) + 4); }
  size_t Subtable(int i, int j) const { return Lookup(i) + At(Lookup(i) + 6 + 2 * size_t(j)); }
  Words Span(size_t byte, size_t count) const {
    Words out;
    for (size_t k = 0; k < count; ++k)
      out.push_back(At(byte + 2 * k));
    return out;
  }
  // The subtable behind an extension subtable (format 1, type, 32-bit offset).
  size_t Extended(int i, int j) const {
    const size_t at = Subtable(i, j);
    return at + (size_t(At(at + 4)) << 16 | At(at + 6));
  }
};

class GsubTest : public ::testing::Test {
 protected:
  // Glyph ids follow the order of the names.
  void Open(const std::vector<std::string>& names) {
    before_ = host.live_blocks;
    host.Open(names);
  }
  void Open(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
      names.push_back("g" + std::to_string(i));
    Open(names);
  }
  otctest::Host::Layout Compile(const std::string& text) { return host.CompileLayout(text); }
  void TearDown() override {
    host.Free();
    EXPECT_EQ(host.live_blocks, before_);
  }

  otctest::Host host;
  long before_ = 0;
};

const std::vector<std::string> kLatin = {".notdef", "f", "i", "l", "fi", "fl", "ffi"};

TEST_F(GsubTest, LigatureTableByteForByteLongerSequenceFirst) {
  Open(kLatin);
  const auto out = Compile("feature liga { sub f i by fi; sub f f i by ffi; sub f l by fl; } liga;");
  ASSERT_EQ(out.code, 0) << host.LastError();
  EXPECT_TRUE(out.gpos.empty());
  const Words expected = {
      0x0001, 0x0000, 10, 30, 44,           // header: version, ScriptList, FeatureList, LookupList
      1, 0x6C61, 0x746E, 8,                 // ScriptList: 'latn' at 8
      4, 0,                                 // Script: default LangSys at 4, no others
      0, 0xFFFF, 1, 0,                      // LangSys: no required feature, feature 0
      1, 0x6C69, 0x6761, 8,                 // FeatureList: 'liga' at 8
      0, 1, 0,                              // Feature: no params, lookup 0
      1, 4,                                 // LookupList: one lookup at 4
      4, 0, 1, 8,                           // Lookup: ligature, flag 0, subtable at 8
      1, 36, 1, 8,                          // LigatureSubst: coverage at 36, one set at 8
      3, 8, 16, 22,                         // set of f: ffi, fi, fl
      6, 3, 1, 2,                           // ffi = f f i
      4, 2, 2,                              // fi = f i
      5, 2, 3,                              // fl = f l
      1, 1, 1,                              // coverage: f
  };
  EXPECT_EQ(ToWords(out.gsub), expected);
}

}  // namespace
