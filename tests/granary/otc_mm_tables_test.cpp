// The Multiple Master tables: the metric store behind MMFX (shared programs,
// ids, the named metrics, the offset size, values blended by the font's CFF
// reader), fvar and MMSD byte for byte, the builders that hand their
// per-master values over (GPOS kerning, the OS/2 rows), and a whole font
// whose fvar and name tables fontTools reads back.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "granary/kw_cff_build.h"
#include "granary/kw_cff_reader.h"
#include "granary/kw_cff_two_masters.h"
#include "granary/otc_builders.h"
#include "granary/otc_context.h"
#include "granary/otc_sfnt.h"
#include "support/catch_fatal.h"
#include "support/cff_reader_host.h"
#include "support/otc_host.h"
#include "support/scratch_folder.h"
#include "support/t1_decode.h"

namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::Catch;

constexpr int32_t kOne = 65536;

uint32_t U16(const Bytes& b, size_t at) {
  return uint32_t(b.at(at)) << 8 | b.at(at + 1);
}
uint32_t U32(const Bytes& b, size_t at) {
  return U16(b, at) << 16 | U16(b, at + 2);
}

// The program the store keeps for per-master values.
Bytes Program(std::vector<int16_t> values) {
  uint8_t out[5 * 16 + 3];
  const int length = otcEncodeBlend(values.data(), int(values.size()), out);
  return Bytes(out, out + length);
}

// A Multiple Master context: `masters` masters, flag 0x4000 set by the test.
struct MmFont {
  otctest::Host host;
  OTC_CONTEXT* context = nullptr;
  explicit MmFont(int masters = 2) {
    context = host.Open();
    context->master_count = uint16_t(masters);
    context->style |= kOtcMultipleMaster;
  }
  ~MmFont() { context->cff_reader = nullptr; }  // a reader is the test's

  struct Table {
    int code = 0;
    int present = 0;
    Bytes bytes;
  };
  // Fills and, when present, writes one table.
  Table Run(int (*fill)(OTC_CONTEXT*), void (*write)(OTC_CONTEXT*)) {
    host.CaptureOutput();
    host.messages.clear();
    Table table;
    table.code = Catch([&] {
      table.present = fill(context);
      if (table.present) write(context);
    });
    table.bytes = host.output;
    return table;
  }
  Table Mmfx() { return Run(mmfxFill, mmfxWrite); }
  Table Fvar() { return Run(fvarFill, fvarWrite); }
  Table Mmsd() { return Run(mmsdFill, mmsdWrite); }

  // The eight named metrics, id n holding (n, 10 n + 200).
  void SetNamed() {
    for (uint16_t id = 0; id < 8; ++id) {
      const int16_t values[2] = {int16_t(id), int16_t(10 * id + 200)};
      mmMetricSet(context, id, values);
    }
  }
};

// MMFX read back: per id its offset and the bytes from there on.
struct Mmfx {
  uint32_t count = 0, off_size = 0;
  std::vector<uint32_t> offsets;
  explicit Mmfx(const Bytes& b) {
    EXPECT_EQ(U32(b, 0), 0x00010000u);
    count = U16(b, 4);
    off_size = U16(b, 6);
    for (uint32_t i = 0; i < count; ++i)
      offsets.push_back(off_size == 4 ? U32(b, 8 + 4 * i) : U16(b, 8 + 2 * i));
  }
};

Bytes At(const Bytes& b, size_t offset, size_t length) {
  return Bytes(b.begin() + long(offset), b.begin() + long(offset + length));
}

// --- The metric store and MMFX ---

TEST(MmMetrics, EqualValuesShareOneIdAndOneProgram) {
  const int16_t kern[2] = {-80, -120};
  const int16_t other[2] = {-40, -40};
  MmFont font;
  EXPECT_EQ(mmAddValue(font.context, kern), 8);
  EXPECT_EQ(mmAddValue(font.context, kern), 8);
  for (uint16_t id = 0; id < 8; ++id)
    mmMetricSet(font.context, id, id % 2 ? kern : other);
  // A value whose program a named metric holds takes that metric's id.
  EXPECT_EQ(mmAddValue(font.context, other) % 2, 0);
  EXPECT_LT(mmAddValue(font.context, other), 8);
  const MmFont::Table table = font.Mmfx();
  ASSERT_EQ(table.code, 0) << font.host.LastError();
  const Mmfx mmfx(table.bytes);
  ASSERT_EQ(mmfx.count, 9u);
  const Bytes kern_program = Program({-80, -120});
  const Bytes other_program = Program({-40, -40});
  // Two programs in the store: the kerning value's first, then the other.
  const size_t programs = 8 + 9 * 2;
  EXPECT_EQ(table.bytes.size(), programs + kern_program.size() + other_program.size());
  for (uint32_t id = 0; id < 9; ++id) {
    const bool kern_like = id == 8 || id % 2 == 1;
    EXPECT_EQ(mmfx.offsets[id], kern_like ? programs : programs + kern_program.size()) << id;
  }
  EXPECT_EQ(At(table.bytes, programs, kern_program.size()), kern_program);
  EXPECT_EQ(Bytes(table.bytes.end() - long(other_program.size()), table.bytes.end()),
            other_program);
}

// Eight named metrics and three more: 11 programs, their offsets in id
// order, although the store keeps the records sorted by program.
TEST(MmMetrics, ElevenProgramsInIdOrder) {
  MmFont font;
  const std::vector<std::vector<int16_t>> added = {{500, 700}, {-3, -3}, {120, 20}};
  for (size_t i = 0; i < added.size(); ++i)
    EXPECT_EQ(mmAddValue(font.context, added[i].data()), 8 + i);
  font.SetNamed();
  const MmFont::Table table = font.Mmfx();
  ASSERT_EQ(table.code, 0) << font.host.LastError();
  ASSERT_EQ(table.present, 1);
  const Mmfx mmfx(table.bytes);
  ASSERT_EQ(mmfx.count, 11u);
  EXPECT_EQ(mmfx.off_size, 2u);
  // The store holds the programs in the order they came: the three added,
  // then the named ones.
  std::vector<Bytes> expected;
  for (uint16_t id = 0; id < 8; ++id)
    expected.push_back(Program({int16_t(id), int16_t(10 * id + 200)}));
  for (const auto& values : added)
    expected.push_back(Program(values));
  size_t store_offset = 8 + 11 * 2;
  std::vector<size_t> placed(11);
  for (size_t id : {8, 9, 10, 0, 1, 2, 3, 4, 5, 6, 7}) {
    placed[id] = store_offset;
    store_offset += expected[id].size();
  }
  EXPECT_EQ(table.bytes.size(), store_offset);
  for (uint32_t id = 0; id < 11; ++id) {
    SCOPED_TRACE(id);
    EXPECT_EQ(mmfx.offsets[id], placed[id]);
    EXPECT_EQ(At(table.bytes, mmfx.offsets[id], expected[id].size()), expected[id]);
  }
  // A program of agreeing masters has no blend: the value and endchar.
  EXPECT_EQ(expected[9], (Bytes{uint8_t(-3 + 139), 14}));
}

// Each of the ids 0 to 7 exactly once; a missing id is reported before a
// repeated one.
TEST(MmMetrics, NamedMetricsEachOnce) {
  struct Case {
    const char* meaning;
    std::vector<uint16_t> ids;
    const char* error;  // null: written
  };
  const std::vector<Case> cases = {
      {"all eight", {0, 1, 2, 3, 4, 5, 6, 7}, nullptr},
      {"all eight and more", {7, 6, 5, 4, 3, 2, 1, 0, 8, 9}, nullptr},
      {"none", {}, "Missing named metrics"},
      {"only automatic ids", {8, 9, 10, 11, 12, 13, 14, 15}, "Missing named metrics"},
      {"id 7 missing", {0, 1, 2, 3, 4, 5, 6}, "Missing named metrics"},
      {"id 3 twice", {0, 1, 2, 3, 3, 4, 5, 6, 7}, "Duplicate named metrics"},
      // Eight ids below 8, but not the eight named metrics.
      {"id 3 twice and id 7 missing", {0, 1, 2, 3, 3, 4, 5, 6}, "Missing named metrics"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    MmFont font;
    for (uint16_t id : c.ids) {
      const int16_t values[2] = {int16_t(id), int16_t(id + 1)};
      mmMetricSet(font.context, id, values);
    }
    const MmFont::Table table = font.Mmfx();
    if (c.error == nullptr) {
      EXPECT_EQ(table.code, 0) << font.host.LastError();
      EXPECT_EQ(Mmfx(table.bytes).count, c.ids.size());
    } else {
      EXPECT_EQ(table.code, otctest::kFatalCode);
      EXPECT_EQ(font.host.LastError(), c.error);
    }
  }
}

// offSize turns 4 only once the largest program offset + 2 × count + 8
// passes 0xFFFF. The store gets `short_ones` 3-byte programs and then 4-byte
// ones, `distinct` in all; the named metrics share stored programs.
TEST(MmMetrics, OffsetSizeAtTheSixteenBitLimit) {
  struct Case {
    const char* meaning;
    int distinct;
    int short_ones;
    int64_t limit_sum;
    uint32_t off_size;
  };
  const std::vector<Case> cases = {
      {"exactly 0xFFFF", 10920, 5, 0xFFFF, 2},
      {"exactly 0x10000", 10920, 4, 0x10000, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    MmFont font;
    int64_t store = 0, largest = 0;
    Bytes last;
    for (int i = 0; i < c.distinct; ++i) {
      // 108 .. 1131 take two bytes, 1132 and above three (both masters agree).
      const auto value = int16_t(i < c.short_ones ? 108 + i : 1132 + i);
      const int16_t values[2] = {value, value};
      mmAddValue(font.context, values);
      last = Program({value, value});
      largest = store;
      store += int64_t(last.size());
    }
    for (uint16_t id = 0; id < 8; ++id) {
      const int16_t shared[2] = {int16_t(1132 + 100 + id), int16_t(1132 + 100 + id)};
      mmMetricSet(font.context, id, shared);
    }
    const int64_t count = c.distinct + 8;
    ASSERT_EQ(largest + 2 * count + 8, c.limit_sum);
    const MmFont::Table table = font.Mmfx();
    ASSERT_EQ(table.code, 0) << font.host.LastError();
    const Mmfx mmfx(table.bytes);
    EXPECT_EQ(mmfx.off_size, c.off_size);
    ASSERT_EQ(mmfx.count, uint32_t(count));
    const uint32_t last_offset = mmfx.offsets.back();
    EXPECT_EQ(last_offset, uint32_t(8 + count * c.off_size + largest));
    EXPECT_EQ(At(table.bytes, last_offset, last.size()), last);
    EXPECT_EQ(table.bytes.size(), size_t(8 + count * c.off_size + store));
  }
}

// The values come from running the program through the font's CFF reader:
// the two-master CFF's Weight axis maps 100 to the light master and 900 to
// the heavy one.
TEST(MmMetrics, ValuesBlendThroughTheFontsReader) {
  MmFont font;
  cfftest::ReaderHost reader{cfftest::TwoMasterCff()};
  font.context->cff_reader = reader.Open();
  otcArrayGrow(&font.context->axes, sizeof(OTC_AXIS), 0);
  font.context->axes.count = 1;
  const int16_t blended[2] = {100, 300};
  const int16_t flat[2] = {-250, -250};
  const uint16_t id = mmMetricAdd(font.context, blended);
  const uint16_t flat_id = mmMetricAdd(font.context, flat);

  struct Case {
    const char* meaning;
    int32_t weights[2];
    int32_t value;
  };
  const std::vector<Case> weight_cases = {
      {"light master", {kOne, 0}, 100},
      {"heavy master", {0, kOne}, 300},
      {"halfway", {kOne / 2, kOne / 2}, 200},
  };
  for (const Case& c : weight_cases) {
    SCOPED_TRACE(c.meaning);
    otc::CffSetWeightVector(reader.reader, 2, c.weights);
    EXPECT_EQ(mmMetricValue(font.context, id), c.value * kOne);
    EXPECT_EQ(mmMetricValue(font.context, flat_id), -250 * kOne);
  }
  // The default value follows the font's own design vector.
  const std::vector<std::pair<int32_t, int32_t>> design_cases = {
      {100, 100}, {900, 300}, {500, 200}};
  for (auto [weight, value] : design_cases) {
    SCOPED_TRACE(weight);
    font.context->design_values[0] = weight * kOne;
    EXPECT_EQ(mmDefaultValue(font.context, id), value * kOne);
  }
  EXPECT_TRUE(reader.errors.empty()) << reader.LastError();

  EXPECT_EQ(Catch([&] { mmMetricValue(font.context, 42); }), otctest::kFatalCode);
  EXPECT_EQ(font.host.LastError(), "Metric id <42> not found");
  EXPECT_EQ(Catch([&] { mmDefaultValue(font.context, 7); }), otctest::kFatalCode);
  EXPECT_EQ(font.host.LastError(), "Metric id <7> not found");
}

TEST(MmMetrics, DifferencesBeyondSixteenBitsAreHeldAndReported) {
  // A program carries each master's difference from the first in 16 bits:
  // -20000 and 20000 differ by 40000, which would come back as another
  // value. The difference is held to 32767 and the user is told.
  MmFont font;
  cfftest::ReaderHost reader{cfftest::TwoMasterCff()};
  font.context->cff_reader = reader.Open();
  const int16_t wide[2] = {-20000, 20000};
  uint16_t id = 0;
  ASSERT_EQ(Catch([&] { id = mmMetricAdd(font.context, wide); }), 0) << font.host.LastError();
  ASSERT_EQ(font.host.messages.size(), 1u);
  EXPECT_EQ(font.host.messages[0].rfind("1: ", 0), 0u) << font.host.messages[0];
  const struct {
    int32_t weights[2];
    int32_t value;
  } cases[] = {{{kOne, 0}, -20000}, {{0, kOne}, 12767}};
  for (const auto& c : cases) {
    otc::CffSetWeightVector(reader.reader, 2, c.weights);
    int32_t value = 0;
    EXPECT_EQ(Catch([&] { value = mmMetricValue(font.context, id); }), 0) << reader.LastError();
    EXPECT_EQ(value, c.value * kOne);
  }
  // Differences that fit are stored as they are, without a word.
  font.host.messages.clear();
  const int16_t fits[2] = {-16000, 16767};
  EXPECT_EQ(Catch([&] { mmMetricAdd(font.context, fits); }), 0);
  EXPECT_TRUE(font.host.messages.empty());
}

TEST(MmMetrics, ReuseStartsTheIdsAfresh) {
  MmFont font;
  const int16_t a[2] = {1, 2}, b[2] = {3, 4};
  EXPECT_EQ(mmAddValue(font.context, a), 8);
  EXPECT_EQ(mmAddValue(font.context, b), 9);
  mmfxReuse(font.context);
  EXPECT_EQ(mmAddValue(font.context, b), 8);
  EXPECT_EQ(Catch([&] { mmMetricValue(font.context, 9); }), otctest::kFatalCode);
}

// Ids are 16 bits wide in MMFX and in the GPOS values that hold them: the
// 65 529th automatic id would wrap onto a named metric's.
TEST(MmMetrics, AutomaticIdsEndAt16Bits) {
  MmFont font;
  // Every single-number program, in the store's own order so that each
  // record goes at the end: the one-byte numbers, the two-byte ones, then
  // the three-byte ones (positive before negative).
  std::vector<int16_t> values;
  for (int v = -107; v <= 107; ++v)
    values.push_back(int16_t(v));
  for (int v = 108; v <= 1131; ++v)
    values.push_back(int16_t(v));
  for (int v = -108; v >= -1131; --v)
    values.push_back(int16_t(v));
  for (int v = 1132; v <= 32767; ++v)
    values.push_back(int16_t(v));
  for (int v = -32768; v <= -1132; ++v)
    values.push_back(int16_t(v));
  const size_t room = 0x10000 - 9;  // ids 8 to 0xFFFE
  ASSERT_GT(values.size(), room);
  uint16_t last = 0;
  ASSERT_EQ(Catch([&] {
              for (size_t i = 0; i < room; ++i) {
                const int16_t pair[2] = {values[i], values[i]};
                last = mmAddValue(font.context, pair);
              }
            }),
            0);
  // The last automatic id is 0xFFFE: with the eight named metrics that is
  // every count MMFX's 16-bit field can say.
  EXPECT_EQ(last, 0xFFFE);
  const int16_t one_more[2] = {1, 2};
  EXPECT_EQ(Catch([&] { mmAddValue(font.context, one_more); }), otctest::kFatalCode);
  EXPECT_EQ(font.host.LastError(), "too many metrics");
  // A value already stored still has its id.
  const int16_t stored[2] = {values[room - 1], values[room - 1]};
  EXPECT_EQ(mmAddValue(font.context, stored), 0xFFFE);

  // With the named metrics the table is full: its count says how many
  // offsets follow, and the first program starts right after them.
  font.SetNamed();
  const MmFont::Table table = font.Mmfx();
  ASSERT_EQ(table.code, 0) << font.host.LastError();
  const uint32_t count = U16(table.bytes, 4);
  EXPECT_EQ(count, 0xFFFFu);
  ASSERT_EQ(U16(table.bytes, 6), 4u);
  EXPECT_EQ(U32(table.bytes, 8 + 8 * 4), 8 + count * 4);
}

// --- fvar and MMSD ---

// Two axes (weight 100..900, width 50..150) and the texts of each.
struct DesignSpace {
  std::vector<OTC_AXIS> axes = {{0x77676874, 100 * kOne, 900 * kOne, "Weight", "Wt"},
                                {0x77647468, 50 * kOne, 150 * kOne, "Width", "Wd"}};
  std::vector<std::vector<int32_t>> coordinates = {{400 * kOne, 100 * kOne},
                                                   {700 * kOne, 75 * kOne}};
  std::vector<const char*> names = {"Regular", "Bold Condensed"};
  std::vector<const char*> texts = {"400 wt 100 wd", "700 wt 75 wd"};
  std::vector<OTC_STYLE_RECORD> styles;

  void Apply(OTC_CONTEXT* context) const {
    for (const OTC_AXIS& axis : axes)
      otcArrayAppend<OTC_AXIS>(&context->axes) = axis;
    OTC_FONT_DESCRIPTION description{};
    description.instance_count = uint16_t(coordinates.size());
    description.mm_record_count = uint16_t(styles.size());
    otcSetFontDescription(context, &description, nullptr, nullptr);
    for (size_t i = 0; i < coordinates.size(); ++i) {
      OTC_INSTANCE& instance = otcArrayAt<OTC_INSTANCE>(&context->instances, int32_t(i));
      instance.values.count = 0;
      for (int32_t v : coordinates[i])
        otcArrayAppend<int32_t>(&instance.values) = v;
      instance.name = names[i];
      instance.text = texts[i];
    }
    for (size_t s = 0; s < styles.size(); ++s)
      otcArrayAt<OTC_STYLE_RECORD>(&context->mm_records, int32_t(s)) = styles[s];
    for (size_t a = 0; a < axes.size() && !coordinates.empty(); ++a)
      context->design_values[a] = coordinates[0][a];
  }
};

TEST(MmTables, AbsentWithoutMultipleMasters) {
  MmFont font;
  font.context->style &= uint16_t(~kOtcMultipleMaster);
  DesignSpace().Apply(font.context);
  EXPECT_EQ(font.Fvar().present, 0);
  EXPECT_EQ(font.Mmsd().present, 0);
  EXPECT_EQ(font.Mmfx().present, 0);  // no named metrics asked for either
  EXPECT_EQ(nameMissing(font.context, 256), 3);
}

TEST(MmTables, FvarAxesAndInstances) {
  MmFont font;
  DesignSpace space;
  space.Apply(font.context);
  const MmFont::Table table = font.Fvar();
  ASSERT_EQ(table.code, 0) << font.host.LastError();
  ASSERT_EQ(table.present, 1);
  const Bytes& b = table.bytes;
  // Header: version, offsetToData 16, countSizePairs 2, 2 axes of 20 bytes,
  // 2 instances of 4 + 4 × 2 bytes.
  EXPECT_EQ(U32(b, 0), 0x00010000u);
  const std::vector<uint32_t> header = {U16(b, 4),  U16(b, 6),  U16(b, 8),
                                        U16(b, 10), U16(b, 12), U16(b, 14)};
  EXPECT_EQ(header, (std::vector<uint32_t>{16, 2, 2, 20, 2, 12}));
  ASSERT_EQ(b.size(), 16u + 2 * 20 + 2 * 12);
  // Axes: tag, min, default (the design vector), max, flags, name ID; the
  // names went to the name table first (256, 257), then the instances'.
  EXPECT_EQ(U32(b, 16), 0x77676874u);
  EXPECT_EQ(U32(b, 20), uint32_t(100 * kOne));
  EXPECT_EQ(U32(b, 24), uint32_t(400 * kOne));
  EXPECT_EQ(U32(b, 28), uint32_t(900 * kOne));
  EXPECT_EQ(U16(b, 32), 0u);
  EXPECT_EQ(U16(b, 34), 256u);
  EXPECT_EQ(U32(b, 36), 0x77647468u);
  EXPECT_EQ(U32(b, 44), uint32_t(100 * kOne));
  EXPECT_EQ(U16(b, 54), 257u);
  // Instances: name ID, flags, coordinates.
  EXPECT_EQ(U16(b, 56), 258u);
  EXPECT_EQ(U16(b, 58), 0u);
  EXPECT_EQ(U32(b, 60), uint32_t(400 * kOne));
  EXPECT_EQ(U32(b, 64), uint32_t(100 * kOne));
  EXPECT_EQ(U16(b, 68), 259u);
  EXPECT_EQ(U32(b, 72), uint32_t(700 * kOne));
  EXPECT_EQ(U32(b, 76), uint32_t(75 * kOne));
  EXPECT_EQ(nameMissing(font.context, 256), 0);
  EXPECT_EQ(nameMissing(font.context, 259), 0);
  EXPECT_EQ(nameMissing(font.context, 260), 3);
  EXPECT_TRUE(font.host.messages.empty());
}

// One warning per axis whose default differs from the first instance's
// coordinate.
TEST(MmTables, FvarWarnsWhenTheDefaultIsNotTheFirstInstance) {
  const std::string warning = "1: default instance doesn't match user design vector in font";
  struct Case {
    const char* meaning;
    int32_t design[2];
    size_t warnings;
  };
  const std::vector<Case> cases = {
      {"the first instance", {400, 100}, 0},
      {"weight differs", {500, 100}, 1},
      {"both differ", {700, 75}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    MmFont font;
    DesignSpace().Apply(font.context);
    font.context->design_values[0] = c.design[0] * kOne;
    font.context->design_values[1] = c.design[1] * kOne;
    const MmFont::Table table = font.Fvar();
    ASSERT_EQ(table.code, 0);
    EXPECT_EQ(font.host.messages, std::vector<std::string>(c.warnings, warning));
    EXPECT_EQ(U32(table.bytes, 24), uint32_t(c.design[0] * kOne));  // the default as given
  }
}

TEST(MmTables, MmsdParts) {
  MmFont font;
  DesignSpace space;
  space.styles = {{{1, 2}, {3, -4, 0x10000, 0x7FFFFFFF}}};
  space.Apply(font.context);
  font.context->style |= 0x0008;
  const MmFont::Table table = font.Mmsd();
  ASSERT_EQ(table.code, 0) << font.host.LastError();
  ASSERT_EQ(table.present, 1);
  const Bytes& b = table.bytes;
  EXPECT_EQ(U32(b, 0), 0x00010000u);
  EXPECT_EQ(U16(b, 4), 2u);    // flag 0x8 as bit 1
  EXPECT_EQ(U16(b, 6), 12u);   // axis part
  EXPECT_EQ(U16(b, 8), 24u);   // instance part: 16 + 4 × 2
  EXPECT_EQ(U16(b, 10), 32u);  // style part: after 4 + 2 × 2
  EXPECT_EQ(U16(b, 12), 2u);
  EXPECT_EQ(U16(b, 14), 4u);
  // Texts after the style part (32 + 4 + 18 = 54), each its length + 1.
  const std::vector<std::string> texts = {"Weight",        "Wt",          "Width", "Wd",
                                          "400 wt 100 wd", "700 wt 75 wd"};
  std::vector<uint32_t> offsets;
  uint32_t at = 54;
  for (const std::string& t : texts) {
    offsets.push_back(at);
    at += uint32_t(t.size()) + 1;
  }
  const std::vector<uint32_t> written = {U16(b, 16), U16(b, 18), U16(b, 20),
                                         U16(b, 22), U16(b, 28), U16(b, 30)};
  EXPECT_EQ(written, offsets);
  EXPECT_EQ(U16(b, 24), 2u);
  EXPECT_EQ(U16(b, 26), 2u);
  // The style part: count, record size 18, the bytes and four values.
  EXPECT_EQ(U16(b, 32), 1u);
  EXPECT_EQ(U16(b, 34), 18u);
  EXPECT_EQ(b[36], 1);
  EXPECT_EQ(b[37], 2);
  EXPECT_EQ(U32(b, 38), 3u);
  EXPECT_EQ(U32(b, 42), uint32_t(-4));
  EXPECT_EQ(U32(b, 46), 0x10000u);
  EXPECT_EQ(U32(b, 50), 0x7FFFFFFFu);
  ASSERT_EQ(b.size(), at);
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(b[offsets[i]], texts[i].size());
    EXPECT_EQ(std::string(b.begin() + offsets[i] + 1, b.begin() + offsets[i] + 1 + texts[i].size()),
              texts[i]);
  }
}

TEST(MmTables, MmsdOffsetsOfAbsentParts) {
  struct Case {
    const char* meaning;
    size_t instances, styles;
    uint16_t style_flags;
    uint32_t flags, instance_part, style_part;
  };
  const std::vector<Case> cases = {
      {"2 axes, no style records", 2, 0, 0x0004, 1, 24, 0},
      {"no instances, a style record", 0, 1, 0x000C, 3, 0, 24},
      {"neither", 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    MmFont font;
    DesignSpace space;
    space.coordinates.resize(c.instances);
    space.styles.resize(c.styles);
    space.Apply(font.context);
    font.context->style |= c.style_flags;
    const MmFont::Table table = font.Mmsd();
    ASSERT_EQ(table.code, 0);
    EXPECT_EQ(U16(table.bytes, 4), c.flags);
    EXPECT_EQ(U16(table.bytes, 8), c.instance_part);
    EXPECT_EQ(U16(table.bytes, 10), c.style_part);
    // The first text follows the last part present.
    const uint32_t texts = 24 + (c.instances ? 4 + 2 * uint32_t(c.instances) : 0) +
                           (c.styles ? 4 + 18 * uint32_t(c.styles) : 0);
    EXPECT_EQ(U16(table.bytes, 16), texts);
  }
}

TEST(MmTables, MmsdTextOver255CharactersIsTooLong) {
  const std::string long_text(256, 'x'), longest(255, 'x');
  struct Case {
    const char* meaning;
    const std::string* text;
    int code;
  };
  for (const Case& c : {Case{"255 characters", &longest, 0},
                        Case{"256 characters", &long_text, otctest::kFatalCode}}) {
    SCOPED_TRACE(c.meaning);
    MmFont font;
    DesignSpace space;
    space.texts[1] = c.text->c_str();
    space.Apply(font.context);
    const MmFont::Table table = font.Mmsd();
    EXPECT_EQ(table.code, c.code);
    if (c.code != 0) EXPECT_EQ(font.host.LastError(), "string too long");
  }
}

// The text offsets are 16 bits wide: texts that would start past 0xFFFF
// end the compile rather than wrap.
TEST(MmTables, MmsdTooLargeForItsOffsets) {
  const std::string text(255, 't');
  struct Case {
    const char* meaning;
    size_t first_text;  // characters of the first instance's text
    int code;
  };
  // 255 instances: the texts start at 12 + 4 + 4 × 2 + 4 + 2 × 255 = 538;
  // the axis texts take 19 bytes, the first instance's its length + 1 and
  // 253 more 256 each, so the last text starts at 0xFFFF with a first text
  // of 209 characters.
  constexpr size_t kInstances = 255;
  for (const Case& c : {Case{"the last text at 0xFFFF", 209, 0},
                        Case{"the last text at 0x10000", 210, otctest::kFatalCode}}) {
    SCOPED_TRACE(c.meaning);
    MmFont font;
    DesignSpace space;
    const std::string first(c.first_text, 'f');
    space.coordinates.assign(kInstances, {0, 0});
    space.names.assign(kInstances, "");
    space.texts.assign(kInstances, text.c_str());
    space.texts[0] = first.c_str();
    space.Apply(font.context);
    const MmFont::Table table = font.Mmsd();
    EXPECT_EQ(table.code, c.code);
    if (c.code != 0) {
      EXPECT_EQ(font.host.LastError(), "MMSD table too large");
    } else {
      EXPECT_EQ(U16(table.bytes, 28 + 2 * (kInstances - 1)), 0xFFFFu);
    }
  }
}

// --- The builders' per-master values ---

// GPOS reads back: the values of the first glyph's pair set, by second glyph.
std::vector<std::pair<uint16_t, uint16_t>> FirstPairSet(const Bytes& gpos) {
  std::vector<std::pair<uint16_t, uint16_t>> pairs;
  const size_t lookups = U16(gpos, 8);
  const size_t lookup = lookups + U16(gpos, lookups + 2);
  const size_t subtable = lookup + U16(gpos, lookup + 6);
  EXPECT_EQ(U16(gpos, subtable), 1u);  // glyph pairs
  const size_t set = subtable + U16(gpos, subtable + 10);
  for (uint32_t i = 0; i < U16(gpos, set); ++i)
    pairs.emplace_back(U16(gpos, set + 2 + 4 * i), U16(gpos, set + 4 + 4 * i));
  return pairs;
}

// The host's kerning in a Multiple Master font: the values are metric ids,
// equal per-master values share one, and of two values for one pair the
// smaller at the default instance stays.
TEST(MmCallers, KerningValuesBecomeMetricIds) {
  struct Case {
    const char* meaning;
    int32_t weight;
    uint16_t kept;  // the id A V keeps
  };
  const std::vector<Case> cases = {
      {"light default: -40 against -80", 100, 9},
      {"heavy default: -120 against -200", 900, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    MmFont font;
    OTC_CONTEXT* context = font.host.Open({"A", "T", "V"});
    cfftest::ReaderHost reader{cfftest::TwoMasterCff()};
    context->cff_reader = reader.Open();
    otcArrayAppend<OTC_AXIS>(&context->axes) = OTC_AXIS{0x77676874, 100 * kOne, 900 * kOne, "", ""};
    context->design_values[0] = c.weight * kOne;
    for (char g : {'A', 'T', 'V'})
      otcSetCodeGlyph(context, g, otcGlyphIndexByName(context, std::string(1, g).c_str()));
    const struct {
      char first, second;
      int16_t light, heavy;
    } kerning[] = {{'A', 'V', -80, -120}, {'A', 'T', -80, -120}, {'A', 'V', -40, -200}};
    for (const auto& k : kerning) {
      otcArrayAppend<OTC_KERN_PAIR>(&context->kern_pairs) =
          OTC_KERN_PAIR{uint16_t(k.first), uint16_t(k.second)};
      otcArrayAppend<int16_t>(&context->kern_values) = k.light;
      otcArrayAppend<int16_t>(&context->kern_values) = k.heavy;
    }
    ASSERT_EQ(Catch([&] { otcRegisterKernFeature(context); }), 0) << font.host.LastError();
    EXPECT_TRUE(font.host.HasMessage("Pair positioning has two different values"));
    const MmFont::Table gpos = font.Run(gposFill, gposWrite);
    ASSERT_EQ(gpos.code, 0) << font.host.LastError();
    // T is glyph 1, V glyph 2; the value fields hold ids.
    const std::vector<std::pair<uint16_t, uint16_t>> expected = {{1, 8}, {2, c.kept}};
    EXPECT_EQ(FirstPairSet(gpos.bytes), expected);
    // The ids blend back to their kerning values.
    const int32_t light[2] = {kOne, 0};
    otc::CffSetWeightVector(reader.reader, 2, light);
    EXPECT_EQ(mmMetricValue(context, 8), -80 * kOne);
    EXPECT_EQ(mmMetricValue(context, 9), -40 * kOne);
    EXPECT_TRUE(reader.errors.empty()) << reader.LastError();
    gposReuse(context);
  }
}

// otcComputeMasterMetrics' rows are the named metrics: with them MMFX is
// complete.
TEST(MmCallers, MasterMetricRowsAreTheNamedMetrics) {
  MmFont font;
  OTC_CONTEXT* context = font.host.Open({".notdef", "A"});
  cfftest::ReaderHost reader{cfftest::TwoMasterCff()};
  context->cff_reader = reader.Open();
  context->units_per_em = 1000;
  otcArrayAppend<OTC_AXIS>(&context->axes) = OTC_AXIS{0x77676874, 100 * kOne, 900 * kOne, "", ""};
  context->design_values[0] = 100 * kOne;
  ASSERT_EQ(font.Mmfx().code, otctest::kFatalCode);
  EXPECT_EQ(font.host.LastError(), "Missing named metrics");
  ASSERT_EQ(Catch([&] { otcComputeMasterMetrics(context); }), 0) << font.host.LastError();
  const MmFont::Table table = font.Mmfx();
  ASSERT_EQ(table.code, 0) << font.host.LastError();
  const Mmfx mmfx(table.bytes);
  ASSERT_EQ(mmfx.count, 8u);
  // Row 4, the largest advance: 500 and 700.
  const Bytes row4 = Program({500, 700});
  EXPECT_EQ(At(table.bytes, mmfx.offsets[4], row4.size()), row4);
  EXPECT_EQ(mmDefaultValue(context, 4), 500 * kOne);
  context->design_values[0] = 900 * kOne;
  EXPECT_EQ(mmDefaultValue(context, 4), 700 * kOne);
}

TEST(MmCallers, MaskedRowsStillCompleteTheNamedMetrics) {
  // A host that keeps its own x-height and cap height still gets a whole
  // MMFX: those rows carry its values on every master.
  MmFont font;
  OTC_CONTEXT* context = font.host.Open({".notdef", "A"});
  cfftest::ReaderHost reader{cfftest::TwoMasterCff()};
  context->cff_reader = reader.Open();
  context->units_per_em = 1000;
  otcArrayAppend<OTC_AXIS>(&context->axes) = OTC_AXIS{0x77676874, 100 * kOne, 900 * kOne, "", ""};
  context->design_values[0] = 100 * kOne;
  context->os2_mask = 0xC0;
  context->x_height = 480;
  context->cap_height = 650;
  ASSERT_EQ(Catch([&] { otcComputeMasterMetrics(context); }), 0) << font.host.LastError();
  const MmFont::Table table = font.Mmfx();
  ASSERT_EQ(table.code, 0) << font.host.LastError();
  EXPECT_EQ(Mmfx(table.bytes).count, 8u);
  EXPECT_EQ(mmDefaultValue(context, 6), 480 * kOne);
  EXPECT_EQ(mmDefaultValue(context, 7), 650 * kOne);
}

// --- A whole font ---

class MmWholeFont : public fixtures::ScratchFolderTest {};

// The two-master CFF as a whole font with two axes' worth of design space
// set on the context by the test, written through the table modules; ttx
// reads fvar's axes and instances and finds their names in the name table.
TEST_F(MmWholeFont, FontToolsReadsTheAxesAndInstances) {
  if (!t1test::HaveTool("ttx")) GTEST_SKIP() << "ttx missing";
  // The reader's host outlives the compiler's, which frees the reader.
  cfftest::ReaderHost reader{cfftest::TwoMasterCff()};
  otctest::Host host;
  OTC_CONTEXT* context = host.Open({".notdef", "A"});
  host.cff = reader.data;
  host.ServeCff();
  host.CaptureFile();
  context->cff_reader = reader.Open();
  reader.reader = nullptr;  // the build closes the context's reader
  otcSetFontName(context, "TwoMasters");
  context->vendor = "UKWN";
  context->units_per_em = 1000;
  context->master_count = 2;
  context->style |= kOtcMultipleMaster;
  OTC_GLYPH* glyphs = otcArrayItems<OTC_GLYPH>(&context->glyphs);
  const int16_t box[4] = {50, 0, 450, 600};
  for (int k = 0; k < 4; ++k)
    glyphs[1].bbox[k] = context->font_bbox[k] = box[k];
  glyphs[0].width = 500;
  glyphs[1].width = 400;
  otcAddName(context, 3, 1, 0x409, 1, "Two Masters");

  DesignSpace space;
  space.axes.resize(1);
  space.coordinates = {{300 * kOne}, {900 * kOne}};  // the first is the default
  space.names = {"Light", "Heavy"};
  space.texts = {"100 wt", "900 wt"};
  space.Apply(context);
  ASSERT_EQ(Catch([&] { otcBuildFont(context); }), 0) << host.LastError();
  EXPECT_TRUE(reader.errors.empty()) << reader.LastError();

  const std::filesystem::path path = dir_ / "TwoMasters.otf";
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(host.file.data()), std::streamsize(host.file.size()));
  const t1test::ToolRun run =
      t1test::RunTool("ttx -q -t fvar -t name -o - '" + path.string() + "' 2>&1");
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string& xml = run.output;
  for (const std::string expected :
       {"<AxisTag>wght</AxisTag>", "<MinValue>100.0</MinValue>",
        "<DefaultValue>300.0</DefaultValue>", "<MaxValue>900.0</MaxValue>",
        "<AxisNameID>256</AxisNameID>", "subfamilyNameID=\"257\"",
        "<coord axis=\"wght\" value=\"300.0\"/>", "subfamilyNameID=\"258\"",
        "<coord axis=\"wght\" value=\"900.0\"/>"}) {
    EXPECT_NE(xml.find(expected), std::string::npos) << expected << "\n" << xml;
  }
  // The name IDs carry the axis's and the instances' names, on both
  // platforms.
  for (const auto& [id, name] : std::vector<std::pair<std::string, std::string>>{
           {"256", "Weight"}, {"257", "Light"}, {"258", "Heavy"}}) {
    for (const std::string platform : {"platformID=\"1\"", "platformID=\"3\""}) {
      const size_t record = xml.find("nameID=\"" + id + "\" " + platform);
      ASSERT_NE(record, std::string::npos) << id << " " << platform << "\n" << xml;
      const size_t open = xml.find('>', record) + 1;
      const std::string text = xml.substr(open, xml.find("</namerecord>", open) - open);
      EXPECT_NE(text.find(name), std::string::npos) << id << " " << platform << ": " << text;
    }
  }
}

}  // namespace
