// The GPOS builder through the layout-only compile (feature text in, GPOS
// bytes out) and, where a case is easier to show so, through its operations
// directly. Expected bytes are written from the GPOS layouts: the lists, then
// the subtable area, then the coverages and the class definitions.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "granary/feat_reader.h"
#include "granary/otc_builders.h"
#include "granary/otl_fixture.h"
#include "granary/otl_table.h"
#include "support/catch_fatal.h"
#include "support/otc_host.h"

namespace {

using otltest::ToWords;
using otltest::Words;

// The written table read back through its own LookupList: each lookup's
// type, flag and subtable offsets (from the start of the table), and the
// words from the start of the subtable area to the end.
struct Gpos {
  struct Lookup {
    uint16_t type, flag;
    std::vector<size_t> subtables;
  };
  Words words;
  std::vector<Lookup> lookups;
  size_t area = 0;  // byte offset of the subtable area

  explicit Gpos(const std::vector<uint8_t>& bytes) : words(ToWords(bytes)) {
    if (words.size() < 5) return;
    const size_t list = At(8);
    size_t end = list + 2 + 2 * size_t(At(list));
    for (size_t l = 0; l < At(list); ++l) {
      const size_t table = list + At(list + 2 + 2 * l);
      Lookup lookup{At(table), At(table + 2), {}};
      for (size_t s = 0; s < At(table + 4); ++s)
        lookup.subtables.push_back(table + At(table + 6 + 2 * s));
      end += 6 + 2 * size_t(At(table + 4));
      lookups.push_back(lookup);
    }
    area = end;
  }
  uint16_t At(size_t byte) const { return words.at(byte / 2); }
  uint32_t At32(size_t byte) const { return uint32_t(At(byte)) << 16 | At(byte + 2); }
  // The subtable area and everything after it.
  Words Area() const { return Words(words.begin() + long(area / 2), words.end()); }
  // Subtable offsets within the area, lookup by lookup.
  std::vector<std::vector<size_t>> Offsets() const {
    std::vector<std::vector<size_t>> all;
    for (const Lookup& l : lookups) {
      all.emplace_back();
      for (size_t s : l.subtables)
        all.back().push_back(s - area);
    }
    return all;
  }
};

// Glyph names: "A V a b c" sort to 0..4 ("A" 0, "V" 1, "a" 2, "b" 3, "c" 4),
// then "d" .. "h" 5..9.
const std::vector<std::string> kGlyphs = {"A", "V", "a", "b", "c", "d", "e", "f", "g", "h"};

class GposTest : public ::testing::Test {
 protected:
  void SetUp() override { host.Open(kGlyphs); }
  void TearDown() override {
    host.Free();
    EXPECT_EQ(host.live_blocks, 0);
  }
  Gpos Compile(const std::string& text) {
    otctest::Host::Layout layout = host.CompileLayout(text);
    EXPECT_EQ(layout.code, 0) << host.LastError();
    return Gpos(layout.gpos);
  }
  // A compile expected to end with the fatal `text`.
  void ExpectFatal(const std::string& feature_text, const std::string& text) {
    otctest::Host::Layout layout = host.CompileLayout(feature_text);
    EXPECT_EQ(layout.code, otctest::kFatalCode);
    EXPECT_EQ(host.LastError(), text);
    host.CompileLayout("");  // the context is reused after a fatal compile
  }

  otctest::Host host;
};

TEST_F(GposTest, PairAndSingleLookupsByteForByte) {
  const Gpos gpos = Compile(
      "feature kern { pos A V -50; pos [a b] [c] -30; } kern;\n"
      "feature mark { pos a <10 0 20 0>; pos b <10 0 20 0>; } mark;\n");
  const Words expected = {
      0x0001, 0x0000, 0x000A, 0x0020, 0x003A,  // version, ScriptList, FeatureList, LookupList
      // ScriptList (10): 'latn' with a default LangSys of features 0 and 1
      0x0001, 0x6C61, 0x746E, 0x0008,          //
      0x0004, 0x0000,                          // Script: default LangSys at 4, no others
      0x0000, 0xFFFF, 0x0002, 0x0000, 0x0001,  // LangSys
      // FeatureList (32): 'kern' -> lookup 0, 'mark' -> lookup 1
      0x0002, 0x6B65, 0x726E, 0x000E, 0x6D61, 0x726B, 0x0014,  //
      0x0000, 0x0001, 0x0000,                                  //
      0x0000, 0x0001, 0x0001,                                  //
      // LookupList (58): two lookups at 6 and 16
      0x0002, 0x0006, 0x0010,                  //
      0x0002, 0x0000, 0x0002, 0x0012, 0x0024,  // pair: subtables at area 0 and 18
      0x0001, 0x0000, 0x0001, 0x002E,          // single: subtable at area 38
      // area 0: PairPos format 1, coverage at 48, x advance, one pair set at 12
      0x0001, 0x0030, 0x0004, 0x0000, 0x0001, 0x000C,  //
      0x0001, 0x0001, 0xFFCE,                          // V -50
      // area 18: PairPos format 2, coverage at 36 (54), ClassDefs at 44 and 48
      0x0002, 0x0024, 0x0004, 0x0000, 0x002C, 0x0030, 0x0001, 0x0002,  //
      0x0000, 0xFFE2,                                                  // class 0: c -30
      // area 38: SinglePos format 1, coverage at 16 (54), x placement and advance
      0x0001, 0x0010, 0x0005, 0x000A, 0x0014,  //
      // coverages (area 48): [A]; [a b] shared by the pair and single subtables
      0x0001, 0x0001, 0x0000,          //
      0x0001, 0x0002, 0x0002, 0x0003,  //
      // class definitions (area 62): side 1 all class 0 (no ranges); side 2
      // c class 1 as a one-glyph array
      0x0002, 0x0000,                  //
      0x0001, 0x0004, 0x0001, 0x0001,  //
  };
  EXPECT_EQ(gpos.words, expected);

}

}  // namespace
