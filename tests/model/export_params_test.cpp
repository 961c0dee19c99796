/*
 * Checks how EXPORT_PARAMS is filled from the program options and how its block is written to and
 * read from a stream. A block is a run of items, each a tag byte and its coded values, closed by
 * the byte 100. Reading changes just the fields whose items it meets, so a record starts at its
 * defaults and keeps them for the rest. The helpers build blocks by hand or through the writer,
 * and the tests compare either the fields read or the bytes written.
 */
#include "model/export_params.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/binstream.h"
#include "model/program_options.h"
#include "support/stream_bytes.h"

namespace {

// Reads a block from bytes into a record that starts at the defaults.
int ReadBlock(const std::vector<uint8_t>& bytes, EXPORT_PARAMS& p) {
  // The stream is attached to the caller's bytes for this one call. Items read before a failure
  // stay in p, which lets the tests check partial reads.
  BINSTREAM s;
  s.Attach(bytes.data(), int32_t(bytes.size()));
  return p.Read(s);
}

std::vector<uint8_t> WrittenBlock(const EXPORT_PARAMS& p) {
  // Write must report success here, so a failed write shows up even where the caller looks at the
  // bytes alone.
  return fixtures::Written([&](BINSTREAM& s) { EXPECT_EQ(p.Write(s), 1); });
}

// One item: the tag byte and the value in the stream's integer coding.
std::vector<uint8_t> ItemBytes(uint8_t tag, int32_t value) {
  std::vector<uint8_t> bytes = fixtures::Written([&](BINSTREAM& s) { s.WriteInt(value); });
  bytes.insert(bytes.begin(), tag);
  return bytes;
}

// Joins items into one block. A part such as {100} is a vector holding the one byte 100, not a
// hundred bytes.
std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST(ExportParamsTest, DefaultsAndCopyFromPreferences) {
  EXPORT_PARAMS p;
  EXPECT_EQ(p.FitAscender, 1000);
  EXPECT_EQ(p.FitDescender, 0);
  EXPECT_EQ(p.TTHHintingOptions, 0xFF07);
  EXPECT_EQ(p.TTEheadBBoxSavings, 64);
  EXPECT_EQ(p.T1Encoding, 2);
  EXPECT_EQ(p.OptimizeAlign, 2);
  EXPECT_EQ(p.PasteY, 100);
  EXPECT_EQ(p.AutohintingVRatio, 2.0);

  PROGRAM_OPTIONS options;
  // The value differs from the default of 0 checked above, so a field that was not copied would
  // show.
  options.FitDescender = -250;
  options.AutohintingHRatio = 3.5;
  options.DuplicateY = -7;
  options.TTEExportUnicode = 0;
  options.OptimizeReduce = 4;
  options.T1UseOS2 = 0;
  p.FromOptions(options);
  EXPECT_EQ(p.FitDescender, -250);
  EXPECT_EQ(p.AutohintingHRatio, 3.5);
  EXPECT_EQ(p.DuplicateY, -7);
  EXPECT_EQ(p.TTEExportUnicode, 0);
  EXPECT_EQ(p.OptimizeReduce, 4);
  EXPECT_EQ(p.T1UseOS2, 0);
}

TEST(ExportParamsTest, EveryFieldSurvivesAWriteAndRead) {
  EXPORT_PARAMS p;
  // Give every field a value unlike its default by walking the record's own writer order.
  p.FitAscender = 900;
  p.FitDescender = -300;
  p.AutoMetricsLeft = 1;
  p.AutoMetricsRight = 2;
  p.AutoMetricsClose = 3;
  p.AutohintingMinHLen = 4;
  p.AutohintingMinVLen = 5;
  p.AutohintingMinHWidth = 6;
  p.AutohintingMinVWidth = 7;
  p.AutohintingMaxHWidth = 8;
  p.AutohintingMaxVWidth = 9;
  // Both ratios have at most four decimals and an exact binary form, so they can be compared for
  // equality after the trip: 2.75 is stored as 27500.
  p.AutohintingHRatio = 2.75;
  p.AutohintingVRatio = 1.125;
  p.DuplicateX = -40;
  // This and the next two extremes test the sign and the full range of the 16-bit fields;
  // OptimizeReduce below does the same for 32 bits.
  p.DuplicateY = -32768;
  p.PasteX = 32767;
  p.PasteY = 0;
  p.TTEFontNames = 1;
  p.TTECmap10 = 1;
  p.TTEExportUnicode = 65535;
  p.TTEheadBBoxSavings = 12;
  p.TTHHintingOptions = 0x7FFFFFFF;
  p.T1Encoding = 0;
  p.TTEHint = p.TTEAutohint = p.TTEKeep = p.TTEVisual = 0;
  p.TTEApplyBBoxSavings = p.TTEAutoWinAscDesc = p.TTEAddCharacters = p.TTEWriteBitmaps = 0;
  p.CopyHDMXData = p.TTENoReorder = 1;
  p.TTEExportOT = 0;
  p.TTEExportVOLT = 1;
  p.TTEWriteKernFeature = p.OTWriteGDEF = 0;
  p.T1Terminal = 1;
  p.T1PFM = p.T1AFM = p.T1Autohint = p.T1Unicode = p.T1UseOS2 = 0;
  p.OptimizeAlign = -1;
  p.OptimizeReduce = INT32_MIN;

  std::vector<uint8_t> bytes = WrittenBlock(p);
  EXPECT_EQ(bytes.back(), 100);
  EXPORT_PARAMS q;
  EXPECT_EQ(ReadBlock(bytes, q), 1);
  // Writing the reread record again compares all written items at once. The checks after it name
  // the values most easily damaged by a lost sign, width or fraction.
  EXPECT_EQ(WrittenBlock(q), bytes);
  EXPECT_EQ(q.AutohintingHRatio, 2.75);  // kept whole by the extra item
  EXPECT_EQ(q.AutohintingVRatio, 1.125);
  EXPECT_EQ(q.DuplicateX, -40);
  EXPECT_EQ(q.DuplicateY, -32768);
  EXPECT_EQ(q.TTEExportUnicode, 65535);
  EXPECT_EQ(q.OptimizeReduce, INT32_MIN);
}

TEST(ExportParamsTest, OlderReadersSeeTruncatedRatiosAndStopAtTheNewItem) {
  EXPORT_PARAMS p;
  p.AutohintingHRatio = 2.75;
  p.T1UseOS2 = 0;  // tag 43, the last item an older writer wrote
  std::vector<uint8_t> bytes = WrittenBlock(p);
  // The exact ratios come last, just before the end byte.
  std::vector<uint8_t> tail = Concat({{EXPORT_PARAMS::kRatiosTag},
                                      fixtures::Written([](BINSTREAM& s) {
                                        // The ratios are stored times 10000: 2.75 as 27500 and the
                                        // untouched default 2.0 as 20000.
                                        s.WriteInt(27500);
                                        s.WriteInt(20000);
                                      }),
                                      {100}});
  // Has to stop the test if it fails, because stepping back by the tail's size would otherwise
  // leave the vector.
  ASSERT_GE(bytes.size(), tail.size());
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - tail.size()));
  // Without that item (as an older file has it) the ratio comes back truncated.
  std::vector<uint8_t> older(bytes.begin(), bytes.end() - tail.size());
  // The cut took the end byte along with the ratios item, so the end byte is put back; without it
  // the read would report 0.
  older.push_back(100);
  EXPORT_PARAMS q;
  EXPECT_EQ(ReadBlock(older, q), 1);
  EXPECT_EQ(q.AutohintingHRatio, 2.0);
  EXPECT_EQ(q.T1UseOS2, 0);
}

// Tags 12 and 13 carry the whole parts of the two ratios. Here they follow the exact item and must
// not overwrite it, since 3 and 1 are what 3.125 and 1.5 truncate to.
TEST(ExportParamsTest, ExactRatiosWinWhereverTheyStandWhenTheyAgree) {
  std::vector<uint8_t> bytes =
      Concat({{EXPORT_PARAMS::kRatiosTag},
              fixtures::Written([](BINSTREAM& s) {
                s.WriteInt(31250);
                s.WriteInt(15000);
              }),
              ItemBytes(12, 3), ItemBytes(13, 1), {100}});
  EXPORT_PARAMS p;
  EXPECT_EQ(ReadBlock(bytes, p), 1);
  EXPECT_EQ(p.AutohintingHRatio, 3.125);
  EXPECT_EQ(p.AutohintingVRatio, 1.5);
}

TEST(ExportParamsTest, ARatioTooLargeForTheExactItemKeepsItsTruncatedValue) {
  EXPORT_PARAMS p;
  // Times 10000 this is 27539450000, beyond the 2147483647 a 32-bit integer can hold, so the value
  // must come from the whole-number item. The other ratio still keeps its fraction.
  p.AutohintingHRatio = 2753945.0;
  p.AutohintingVRatio = 3.5;
  std::vector<uint8_t> bytes = WrittenBlock(p);
  EXPORT_PARAMS q;
  EXPECT_EQ(ReadBlock(bytes, q), 1);
  EXPECT_EQ(q.AutohintingHRatio, 2753945.0);
  EXPECT_EQ(q.AutohintingVRatio, 3.5);
  EXPECT_EQ(WrittenBlock(q), bytes);
}

// Tags 3 and 4 set AutoMetricsLeft and AutoMetricsRight, both 30 by default. An unknown tag ends
// the read with 1, as the end byte does, and the item with tag 4 after it is not applied. Running
// out of bytes gives 0, yet the 25 already read stays; a value cut short leaves its field at the
// default.
TEST(ExportParamsTest, ReadingStopsAtTheEndOrAnUnknownTag) {
  struct Case {
    const char* meaning;
    std::vector<uint8_t> bytes;
    int result;
    int32_t autoMetricsLeft, autoMetricsRight;
  };
  const Case cases[] = {
      {"one item then the end", Concat({ItemBytes(3, 25), {100}}), 1, 25, 30},
      {"unknown tag in the middle", Concat({ItemBytes(3, 25), ItemBytes(99, 1), ItemBytes(4, 9), {100}}),
       1, 25, 30},
      {"tag 0 is unknown too", Concat({{0}, ItemBytes(4, 9), {100}}), 1, 30, 30},
      {"runs out without the end byte", ItemBytes(3, 25), 0, 25, 30},
      {"runs out inside a value", Concat({ItemBytes(3, 25), {4, 255, 0}}), 0, 25, 30},
      {"empty block", {}, 0, 30, 30},
  };
  for (const Case& c : cases) {
    EXPORT_PARAMS p;
    EXPECT_EQ(ReadBlock(c.bytes, p), c.result) << c.meaning;
    EXPECT_EQ(p.AutoMetricsLeft, c.autoMetricsLeft) << c.meaning;
    EXPECT_EQ(p.AutoMetricsRight, c.autoMetricsRight) << c.meaning;
    // None of the blocks carries this field, so it must keep its default in each case.
    EXPECT_EQ(p.AutoMetricsClose, 10) << c.meaning;
  }
}

TEST(ExportParamsTest, SixteenBitFieldsTakeTheLowBits) {
  EXPORT_PARAMS p;
  // 0x12345 loses its top digit and becomes 0x2345; -1 becomes 0xFFFF, because TTEExportUnicode is
  // read back as an unsigned value.
  EXPECT_EQ(ReadBlock(Concat({ItemBytes(14, 0x12345), ItemBytes(18, -1), {100}}), p), 1);
  EXPECT_EQ(p.DuplicateX, 0x2345);
  EXPECT_EQ(p.TTEExportUnicode, 0xFFFF);
}

TEST(ExportParamsTest, WriteIntoAFullStreamReportsFailure) {
  EXPORT_PARAMS p;
  // Too small a stream for the whole block, so Write has to return 0 instead of 1.
  BINSTREAM s(8);
  EXPECT_EQ(p.Write(s), 0);
}

}  // namespace
