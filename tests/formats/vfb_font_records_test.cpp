/*
 * Checks how font-level data goes into a VFB stream and comes back: the Multiple Master block, the
 * encodings, the older kerning block and the single records for guides, mask, export settings and
 * window state. The writing tests run a SAVESTREAM in memory, cut the bytes into records to
 * compare tags and payloads, and mostly feed the same bytes to an OPENSTREAM to fill a second
 * FONT. The refusal tests go the other way: they build record lists by hand, serialize them and
 * expect the reader to return 0. Blocks are read with their opening record already consumed, while
 * single records go through a loop over the whole data. One test also depends on the global code
 * page list, which a scope object fills and empties.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "formats/tagstream.h"
#include "formats/vfb.h"
#include "formats/vfb_tags.h"
#include "model/binstream.h"
#include "model/codepage.h"
#include "model/contour.h"
#include "model/encoding.h"
#include "model/export_params.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/mmspace.h"
#include "support/outline_fixtures.h"
#include "support/stream_bytes.h"
#include "support/vfb_records.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A record without its header. The payload length is not kept apart, because Serialized derives it
// again from the vector's size.
struct Record {
  uint16_t tag;
  Bytes bytes;
};

// Splits written bytes into records (either header form).
std::vector<Record> RecordsOf(const std::string& data) {
  std::vector<Record> records;
  // Receives the offset where splitting stopped. Comparing it with the data size below makes
  // leftover bytes fail the test even when all the records before them are right.
  size_t end = 0;
  for (const fixtures::VfbRecord& r : fixtures::SplitVfbRecords(data, 0, &end))
    records.push_back({r.tag, r.payload});
  EXPECT_EQ(end, data.size()) << "trailing bytes";
  return records;
}

// The record orders the tests expect are spelled in the file's own numbers,
// so that they check the tag table as well as the writer.
std::vector<uint16_t> TagsOf(const std::vector<Record>& records) {
  std::vector<uint16_t> tags;
  for (const Record& r : records)
    tags.push_back(r.tag);
  return tags;
}

// The result points into the vector passed in, so keep that vector in a local and do not change it
// while the pointer is in use. When a tag repeats, the first record wins; when it is absent, the
// result is null.
const Record* Find(const std::vector<Record>& records, uint16_t tag) {
  for (const Record& r : records)
    if (r.tag == tag) return &r;
  return nullptr;
}

// Inverse of RecordsOf for hand-built data, with no check on what the records mean, so malformed
// blocks can be expressed just as easily as valid ones.
std::string Serialized(const std::vector<Record>& records) {
  Bytes out;
  for (const Record& r : records) {
    PutU16(out, r.tag);
    // The length field has 16 bits, so a payload has to stay below 65536 bytes. A larger one would
    // get a truncated length, and the reader would then take the rest of the payload for record
    // headers.
    PutU16(out, uint16_t(r.bytes.size()));
    out.insert(out.end(), r.bytes.begin(), r.bytes.end());
  }
  return std::string(out.begin(), out.end());
}

Bytes U16(uint16_t v) {
  Bytes b;
  PutU16(b, v);
  return b;
}

// Gives fixed four-byte values, as the map counts and the master number use them. It is not
// interchangeable with Numbers, which goes through the stream's own WriteInt encoding.
Bytes I32s(std::initializer_list<int32_t> values) {
  Bytes b;
  for (int32_t v : values)
    PutU32(b, uint32_t(v));
  return b;
}

// Adds neither a terminator nor a length, because names in these records end where the payload
// ends.
Bytes Text(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

// Lets BINSTREAM encode the values, so the payload follows whatever WriteInt produces. Graphs,
// guides, masks and window state fields are built this way.
Bytes Numbers(const std::vector<int32_t>& values) {
  return fixtures::Written([&](BINSTREAM& s) {
    for (int32_t v : values)
      s.WriteInt(v);
  });
}

// The caller must make sure that four bytes are left from the offset on. The cast restores the
// sign: 0xFFFFFF38 in the file comes out as -200, the default descender.
int32_t I32At(const Bytes& b, size_t at) {
  return int32_t(GetU32(b.data() + at));
}
int16_t I16At(const Bytes& b, size_t at) {
  return int16_t(GetU16(b.data() + at));
}

// Writes with a memory SAVESTREAM and hands back what it wrote.
std::string WrittenBy(const std::function<int(SAVESTREAM&)>& write) {
  SAVESTREAM out(2);
  // A non-fatal check, because gtest's ASSERT macros only work in functions returning void. After
  // a failed write the bytes produced so far are still returned for the caller's own checks.
  EXPECT_EQ(write(out), 1);
  return out.Bytes();
}

// Reads the opening record's header, then lets the block reader go on.
int ReadBlock(const std::string& data, uint16_t opening,
              const std::function<int(OPENSTREAM&)>& read) {
  OPENSTREAM in(reinterpret_cast<const uint8_t*>(data.data()), data.size(), 1);
  uint16_t tag = 0;
  uint32_t length = 0;
  // Block readers start after their opening record, so it is consumed here and must be empty and
  // carry the expected tag. The -1 returned otherwise matches neither the 1 of success nor the 0
  // of refusal, so a badly built fixture cannot pass as a refused block.
  if (!in.ReadRecordHeader(&tag, &length) || tag != opening || length != 0) {
    ADD_FAILURE() << "no opening record " << opening;
    return -1;
  }
  return read(in);
}

// Reads every record of the bytes as a font-level record.
int ReadFontRecords(const std::string& data, FONT& font, int32_t* slot = nullptr) {
  OPENSTREAM in(reinterpret_cast<const uint8_t*>(data.data()), data.size(), 1);
  // Stops at the first header or record that is refused and returns 0, in which case the slot
  // argument keeps the caller's value.
  while (in.BytesLeft() > 0) {
    uint16_t tag = 0;
    uint32_t length = 0;
    if (!in.ReadRecordHeader(&tag, &length) || !in.ReadFontRecord(font, tag, length)) return 0;
  }
  // The slot is a result of the stream and not of the font, so it has to be copied out before the
  // stream goes away.
  if (slot) *slot = in.restored_slot;
  return 1;
}

// ---- Multiple Master block ----

// Every field of the record set to a value of its own.
void FillMasterInfo(MASTERINFO& m, int seed) {
  // Steps of 0.125, like the 0.0625 used for the blue scale, are exact in binary, so the doubles
  // can be compared with plain equality after a round trip.
  for (int k = 0; k < 6; ++k)
    m.font_matrix[k] = seed + k * 0.125;
  m.force_bold = seed + 1;
  for (int k = 0; k < 14; ++k)
    m.blue_values[k] = seed * 100 + k;
  // Negative values show that the sign survives; with seed 7 the first entry is -700.
  for (int k = 0; k < 10; ++k)
    m.other_blues[k] = -(seed * 100 + k);
  for (int k = 0; k < 14; ++k)
    m.family_blues[k] = seed * 200 + k;
  for (int k = 0; k < 10; ++k)
    m.family_other_blues[k] = -(seed * 200 + k);
  m.blue_scale = 0.0625 * seed;
  m.blue_shift = seed + 2;
  m.blue_fuzz = seed + 3;
  m.std_hw = seed + 4;
  m.stem_width = seed + 5;
  for (int k = 0; k < 12; ++k)
    m.stem_snap_h[k] = seed * 300 + k;
  for (int k = 0; k < 12; ++k)
    m.stem_snap_v[k] = seed * 400 + k;
  // The box fields are 16 bits wide. The last one takes the lowest value such a field can hold,
  // whatever the seed, to cover the end of the range.
  m.font_bbox = {int16_t(-seed - 10), int16_t(-seed - 20), int16_t(seed + 900), int16_t(-32768)};
  m.avg_width = seed + 6;
  m.max_width = seed + 7;
  m.default_width = seed + 8;
  m.ascender = seed + 9;
  m.descender = -seed - 11;
  m.x_height = seed + 12;
  m.cap_height = seed + 13;
}

// Compares field by field so that a failure names the field and, for arrays, the index. A field
// added to MASTERINFO needs a line both here and in FillMasterInfo, or its loss in a round trip
// goes unnoticed.
void ExpectSameMasterInfo(const MASTERINFO& a, const MASTERINFO& b) {
  for (int k = 0; k < 6; ++k)
    EXPECT_EQ(a.font_matrix[k], b.font_matrix[k]) << k;
  EXPECT_EQ(a.force_bold, b.force_bold);
  for (int k = 0; k < 14; ++k)
    EXPECT_EQ(a.blue_values[k], b.blue_values[k]) << k;
  for (int k = 0; k < 10; ++k)
    EXPECT_EQ(a.other_blues[k], b.other_blues[k]) << k;
  for (int k = 0; k < 14; ++k)
    EXPECT_EQ(a.family_blues[k], b.family_blues[k]) << k;
  for (int k = 0; k < 10; ++k)
    EXPECT_EQ(a.family_other_blues[k], b.family_other_blues[k]) << k;
  EXPECT_EQ(a.blue_scale, b.blue_scale);
  EXPECT_EQ(a.blue_shift, b.blue_shift);
  EXPECT_EQ(a.blue_fuzz, b.blue_fuzz);
  EXPECT_EQ(a.std_hw, b.std_hw);
  EXPECT_EQ(a.stem_width, b.stem_width);
  for (int k = 0; k < 12; ++k)
    EXPECT_EQ(a.stem_snap_h[k], b.stem_snap_h[k]) << k;
  for (int k = 0; k < 12; ++k)
    EXPECT_EQ(a.stem_snap_v[k], b.stem_snap_v[k]) << k;
  EXPECT_EQ(a.font_bbox.xMin, b.font_bbox.xMin);
  EXPECT_EQ(a.font_bbox.yMin, b.font_bbox.yMin);
  EXPECT_EQ(a.font_bbox.xMax, b.font_bbox.xMax);
  EXPECT_EQ(a.font_bbox.yMax, b.font_bbox.yMax);
  EXPECT_EQ(a.avg_width, b.avg_width);
  EXPECT_EQ(a.max_width, b.max_width);
  EXPECT_EQ(a.default_width, b.default_width);
  EXPECT_EQ(a.ascender, b.ascender);
  EXPECT_EQ(a.descender, b.descender);
  EXPECT_EQ(a.x_height, b.x_height);
  EXPECT_EQ(a.cap_height, b.cap_height);
}

// The font must hold its master count before the call, since the block has no record for it and
// the reader refuses more master records than the font has masters.
int ReadMultipleMaster(const std::string& data, FONT& font) {
  return ReadBlock(data, 271, [&](OPENSTREAM& in) { return in.ReadMultipleMaster(font); });
}

TEST(VfbMultipleMasterTest, SingleMasterWithoutAxesWritesTheFixedSequence) {
  FONT font(0);
  const std::vector<Record> records =
      RecordsOf(WrittenBy([&](SAVESTREAM& out) { return out.WriteMultipleMaster(font); }));
  // Without axes there is no axis name (1514), and without axis records no 1252. The graphs, map
  // counts, maps and instances are still written, even where their payload is empty.
  EXPECT_EQ(TagsOf(records),
            (std::vector<uint16_t>{271, 1513, 1523, 1515, 1516, 1504, 1505, 1247, 1536, 527}));
  // Fatal, because the checks below index the records directly.
  ASSERT_EQ(records.size(), 10u);
  EXPECT_EQ(records[1].bytes, U16(0));
  EXPECT_TRUE(records[2].bytes.empty());
  // Four 32-bit point counts, one for each possible axis, even though this font has none.
  EXPECT_EQ(records[3].bytes.size(), 16u);
  // The whole map table: 4 axes of 10 points, each point two doubles, gives 4 * 10 * 16 = 640
  // bytes.
  EXPECT_EQ(records[4].bytes.size(), 640u);
  EXPECT_EQ(records[5].bytes, Text("Untitled"));
  // A 32-bit master number followed by four double positions: 4 + 4 * 8 = 36 bytes.
  ASSERT_EQ(records[6].bytes.size(), 36u);
  EXPECT_EQ(I32At(records[6].bytes, 0), 1);
  EXPECT_TRUE(records[7].bytes.empty());
  EXPECT_EQ(records[8].bytes.size(), 400u);
  EXPECT_TRUE(records[9].bytes.empty());
}

// Pins the byte offsets of the 400-byte image, which a round trip alone cannot do: a reader and a
// writer that swapped the same two fields would still agree with each other.
TEST(VfbMultipleMasterTest, MasterInfoImageHasTheFixedLayout) {
  // The defaults tell the two stems apart (100 at 260, 50 at 264).
  {
    FONT font(0);
    const std::vector<Record> records =
        RecordsOf(WrittenBy([&](SAVESTREAM& out) { return out.WriteMultipleMaster(font); }));
    const Record* image = Find(records, vfb::kMasterInfo);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(GetDouble(image->bytes.data()), 0.001);
    // The offset follows from the fields before it: 6 doubles take 48 bytes, and the 49 integers
    // after them (1 + 14 + 10 + 14 + 10) take 196, which makes 244. That is not a multiple of 8,
    // so the image has no alignment padding.
    EXPECT_EQ(GetDouble(image->bytes.data() + 244), 0.039625);
    EXPECT_EQ(I32At(image->bytes, 252), 7);
    EXPECT_EQ(I32At(image->bytes, 256), 1);
    EXPECT_EQ(I32At(image->bytes, 260), 100);
    EXPECT_EQ(I32At(image->bytes, 264), 50);
    EXPECT_EQ(I32At(image->bytes, 388), -200);
  }

  FONT font(0);
  // Fills in distinct values, so that a field written at a neighbour's offset shows up.
  FillMasterInfo(font.masters.masters[0], 7);
  const std::vector<Record> records =
      RecordsOf(WrittenBy([&](SAVESTREAM& out) { return out.WriteMultipleMaster(font); }));
  const Record* image = Find(records, vfb::kMasterInfo);
  ASSERT_NE(image, nullptr);
  const MASTERINFO& m = font.masters.masters[0];
  EXPECT_EQ(GetDouble(image->bytes.data() + 40), m.font_matrix[5]);
  EXPECT_EQ(GetDouble(image->bytes.data() + 244), m.blue_scale);
  // Arrays are probed at the first element and some also at the last, which catches a wrong length
  // as well as a wrong start. For example, blue_values starts at 52, so its element 13 lies at 52
  // + 13 * 4 = 104, and other_blues follows at 108.
  const struct {
    size_t offset;
    int32_t value;
  } ints[] = {
      {48, m.force_bold},
      {52, m.blue_values[0]},
      {104, m.blue_values[13]},
      {108, m.other_blues[0]},
      {148, m.family_blues[0]},
      {204, m.family_other_blues[0]},
      {240, m.family_other_blues[9]},
      {252, m.blue_shift},
      {256, m.blue_fuzz},
      {260, m.std_hw},
      {264, m.stem_width},
      {268, m.stem_snap_h[0]},
      {316, m.stem_snap_v[0]},
      {360, m.stem_snap_v[11]},
      {372, m.avg_width},
      {376, m.max_width},
      {380, m.default_width},
      {384, m.ascender},
      {388, m.descender},
      {392, m.x_height},
      {396, m.cap_height},
  };
  for (const auto& c : ints)
    EXPECT_EQ(I32At(image->bytes, c.offset), c.value) << c.offset;
  // The box is the only part stored in 16-bit values: its four fields take 8 bytes, from 364 up to
  // the average width at 372.
  EXPECT_EQ(I16At(image->bytes, 364), m.font_bbox.xMin);
  EXPECT_EQ(I16At(image->bytes, 366), m.font_bbox.yMin);
  EXPECT_EQ(I16At(image->bytes, 368), m.font_bbox.xMax);
  EXPECT_EQ(I16At(image->bytes, 370), m.font_bbox.yMax);
}

TEST(VfbMultipleMasterTest, TwoMastersOnOneAxisRoundTrip) {
  FONT font(0);
  MMSPACE& space = *font.mm_space;
  space.AddAxis("Weight");
  // The first axis takes the space from one master to two. This has to hold before the second
  // master is filled in below.
  ASSERT_EQ(space.master_count, 2);
  // Clears whatever points the new axis starts with, so the graph holds exactly the three appended
  // next.
  space.axes[0]->graph.RemoveAll();
  const IPOINT graph[] = {{0, 0}, {300, 600}, {1000, 1000}};
  space.axes[0]->graph.Append(graph, 3);
  // The count is kept apart from the table, so it must be set to match the three points filled in
  // here.
  space.design_map_count[0] = 3;
  space.design_map[0][0] = {200, 0};
  space.design_map[0][1] = {500, 0.4};
  space.design_map[0][2] = {900, 1};
  space.design_map[3][9] = {1.5, 2.5};  // a slot without an axis travels too
  std::strcpy(space.masters[0].name, "Light");
  std::strcpy(space.masters[1].name, "Black");
  space.masters[0].number = 5;
  space.masters[1].number = 6;
  // Position 3 belongs to an axis this font does not have. Every master record holds four
  // positions, so the value must still come back.
  space.masters[1].position[3] = 0.25;
  MM_INSTANCE instances[2] = {{{250, 0, 0, 0}}, {{875.5, 1, 2, 3}}};
  font.instances.Append(instances, 2);
  AXIS_RECORD axisRecord;
  // The largest value is 17 * 11 = 187, so each of the 18 bytes is different and none wraps.
  for (int k = 0; k < 18; ++k)
    axisRecord.bytes[k] = uint8_t(k * 11);
  font.axis_records.Append(&axisRecord, 1);
  // Different seeds for the two masters make a swap of their records visible.
  FillMasterInfo(font.masters.masters[0], 1);
  FillMasterInfo(font.masters.masters[1], 2);

  const std::string data =
      WrittenBy([&](SAVESTREAM& out) { return out.WriteMultipleMaster(font); });
  // Names and master records alternate per master (1504, 1505, 1504, 1505), but the master values
  // (1536) come together at the end, after the instances and the axis records.
  EXPECT_EQ(TagsOf(RecordsOf(data)),
            (std::vector<uint16_t>{271, 1513, 1514, 1523, 1515, 1516, 1504, 1505, 1504, 1505, 1247,
                                   1252, 1536, 1536, 527}));

  FONT back(0);
  back.mm_space->master_count = 2;  // as the font information's master count leaves it
  ASSERT_EQ(ReadMultipleMaster(data, back), 1);
  const MMSPACE& read = *back.mm_space;
  ASSERT_EQ(read.axis_count, 1);
  ASSERT_NE(read.axes[0], nullptr);
  EXPECT_STREQ(read.axes[0]->name, "Weight");
  EXPECT_EQ(read.axes[1], nullptr);
  ASSERT_EQ(read.axes[0]->graph.count, 3);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(read.axes[0]->graph.data()[k].x, graph[k].x);
    EXPECT_EQ(read.axes[0]->graph.data()[k].y, graph[k].y);
  }
  // Goes through all four axes and all ten points, beyond the counts in use, because the whole
  // table is stored.
  for (int a = 0; a < 4; ++a) {
    EXPECT_EQ(read.design_map_count[a], space.design_map_count[a]) << a;
    for (int k = 0; k < 10; ++k) {
      EXPECT_EQ(read.design_map[a][k].design, space.design_map[a][k].design);
      EXPECT_EQ(read.design_map[a][k].normalized, space.design_map[a][k].normalized);
    }
  }
  for (int i = 0; i < 2; ++i) {
    EXPECT_STREQ(read.masters[i].name, space.masters[i].name);
    EXPECT_EQ(read.masters[i].number, space.masters[i].number);
    for (int a = 0; a < 4; ++a)
      EXPECT_EQ(read.masters[i].position[a], space.masters[i].position[a]);
    ExpectSameMasterInfo(back.masters.masters[i], font.masters.masters[i]);
  }
  ASSERT_EQ(back.instances.count, 2);
  for (int i = 0; i < 2; ++i)
    for (int a = 0; a < 4; ++a)
      EXPECT_EQ(back.instances.data()[i].position[a], instances[i].position[a]);
  ASSERT_EQ(back.axis_records.count, 1);
  EXPECT_EQ(std::memcmp(back.axis_records.data()[0].bytes, axisRecord.bytes, 18), 0);
}

// A valid block for one master on one axis; the cases below spoil one thing.
std::vector<Record> OneAxisBlock() {
  // Zero bytes already give the first point of axis 0 as design 0, normalized 0.
  Bytes maps(640, 0);
  Bytes second;
  PutDouble(second, 1000);
  PutDouble(second, 1);
  // A point takes 16 bytes, so byte 16 is where the second point of axis 0 begins: design 1000,
  // normalized 1. The count record below announces exactly these two points.
  std::copy(second.begin(), second.end(), maps.begin() + 16);
  Bytes master = I32s({1});
  for (int a = 0; a < 4; ++a)
    PutDouble(master, 0);
  // The graph starts with its point count, then x and y for each point, so {2, 0, 0, 1000, 1000}
  // runs from (0, 0) to (1000, 1000). The records stand in the order the writer uses.
  return {
      {vfb::kMultipleMasterBlock, {}},
      {vfb::kAxisCount, U16(1)},
      {vfb::kAxisName, Text("Weight")},
      {vfb::kAxisGraphs, Numbers({2, 0, 0, 1000, 1000})},
      {vfb::kDesignMapCounts, I32s({2, 0, 0, 0})},
      {vfb::kDesignMaps, maps},
      {vfb::kMasterName, Text("Light")},
      {vfb::kMasterRecord, master},
      {vfb::kInstances, {}},
      {vfb::kMasterInfo, Bytes(400, 0)},
      {vfb::kMultipleMasterEnd, {}},
  };
}

// Finds the first record with the tag. A missing tag is reported as a failure and gives 0, so the
// caller's edit still lands on an existing record and not past the end of the vector.
size_t IndexOf(const std::vector<Record>& records, uint16_t tag) {
  for (size_t i = 0; i < records.size(); ++i)
    if (records[i].tag == tag) return i;
  ADD_FAILURE() << "no record " << tag;
  return 0;
}

// Uses a new font for each call, so nothing read by one case can influence the next. A new font
// has one master, which is what the block describes.
int ReadOneMaster(const std::vector<Record>& records) {
  FONT font(0);
  return ReadMultipleMaster(Serialized(records), font);
}

TEST(VfbMultipleMasterTest, RefusesMalformedBlocks) {
  // Shows that the unchanged block is accepted. Without this, a refusal below could come from the
  // base block and not from the change under test.
  ASSERT_EQ(ReadOneMaster(OneAxisBlock()), 1);

  using Change = std::function<void(std::vector<Record>&)>;
  auto set = [](uint16_t tag, Bytes bytes) -> Change {
    // Captures by value, because the change runs long after the arguments of this call are gone.
    return [=](std::vector<Record>& r) { r[IndexOf(r, tag)].bytes = bytes; };
  };
  auto remove = [](uint16_t tag) -> Change {
    return [=](std::vector<Record>& r) { r.erase(r.begin() + long(IndexOf(r, tag))); };
  };
  auto repeat = [](uint16_t tag) -> Change {
    return [=](std::vector<Record>& r) {
      size_t i = IndexOf(r, tag);
      // Puts the copy right behind the original, so the block then has one record too many for its
      // single master. vector::insert handles an argument that is an element of the same vector.
      r.insert(r.begin() + long(i) + 1, r[i]);
    };
  };
  // The count comes first, then 1001 points with strictly increasing x, so the number of points is
  // the only thing wrong with this graph.
  std::vector<int32_t> longGraph{1001};
  for (int k = 0; k < 1001; ++k) {
    longGraph.push_back(k);
    longGraph.push_back(k);
  }
  Bytes flatMap(640, 0);  // both points at design 0

  // Most wrong sizes miss by a single byte: 35 for a 36-byte master record, 399 and 401 around
  // 400, 639 for 640, 17 for an 18-byte axis record, and 33 for instances of 32 bytes. Likewise
  // five axes meet four slots, and eleven map points meet ten. Keep each case to one fault, or it
  // no longer shows which rule caused the refusal.
  const struct {
    const char* name;
    Change change;
  } cases[] = {
      {"five axes", set(vfb::kAxisCount, U16(5))},
      {"axis count of the wrong size", set(vfb::kAxisCount, I32s({1}))},
      {"axis name missing", remove(vfb::kAxisName)},
      {"axis name of 256 bytes", set(vfb::kAxisName, Bytes(256, 'a'))},
      {"graph x not increasing", set(vfb::kAxisGraphs, Numbers({2, 0, 0, 0, 1000}))},
      {"graph of 1001 points", set(vfb::kAxisGraphs, Numbers(longGraph))},
      {"graph count beyond the payload", set(vfb::kAxisGraphs, Numbers({50, 0, 0}))},
      {"graph cut short", set(vfb::kAxisGraphs, Numbers({2, 0, 0, 1000}))},
      {"negative graph count", set(vfb::kAxisGraphs, Numbers({-1}))},
      {"eleven map points", set(vfb::kDesignMapCounts, I32s({11, 0, 0, 0}))},
      {"negative map count", set(vfb::kDesignMapCounts, I32s({2, 0, -1, 0}))},
      {"map counts short", set(vfb::kDesignMapCounts, I32s({2, 0, 0}))},
      {"map table short", set(vfb::kDesignMaps, Bytes(639, 0))},
      {"design map not increasing", set(vfb::kDesignMaps, flatMap)},
      {"axis without map points", set(vfb::kDesignMapCounts, I32s({0, 0, 0, 0}))},
      {"more master records than masters", repeat(vfb::kMasterRecord)},
      {"master name beyond the masters",
       [](std::vector<Record>& r) {
         // Goes in after the complete name and record of master 0, so this name would belong to a
         // second master that the font does not have.
         r.insert(r.begin() + long(IndexOf(r, vfb::kMasterRecord)) + 1,
                  Record{vfb::kMasterName, Text("Extra")});
       }},
      {"master record of 35 bytes", set(vfb::kMasterRecord, Bytes(35, 0))},
      {"more master values than masters", repeat(vfb::kMasterInfo)},
      {"master values of 399 bytes", set(vfb::kMasterInfo, Bytes(399, 0))},
      {"master values of 401 bytes", set(vfb::kMasterInfo, Bytes(401, 0))},
      {"instances not whole", set(vfb::kInstances, Bytes(33, 0))},
      {"axis records not whole",
       [](std::vector<Record>& r) {
         r.insert(r.begin() + long(IndexOf(r, vfb::kMasterInfo)),
                  Record{vfb::kAxisRecords, Bytes(17, 0)});
       }},
      {"block not closed", remove(vfb::kMultipleMasterEnd)},
      {"end of file inside the block",
       [](std::vector<Record>& r) {
         // The closing record stays behind the end-of-file record, so a reader that merely skipped
         // the latter would succeed and fail this case.
         r.insert(r.begin() + long(IndexOf(r, vfb::kMultipleMasterEnd)),
                  Record{vfb::kEndOfFile, {}});
       }},
  };
  for (const auto& c : cases) {
    // Each case starts from a fresh block, since the change edits the records in place.
    std::vector<Record> records = OneAxisBlock();
    c.change(records);
    EXPECT_EQ(ReadOneMaster(records), 0) << c.name;
  }
}

TEST(VfbMultipleMasterTest, CutsLongMasterNamesAndSkipsUnknownRecords) {
  std::vector<Record> records = OneAxisBlock();
  // Too long for the name field. Unlike a 256-byte axis name, which is refused, a master name is
  // cut, here to its first 39 characters.
  records[IndexOf(records, vfb::kMasterName)].bytes = Bytes(60, 'n');
  AXIS_RECORD entries[2];
  Bytes raw;
  // Values 200 to 235 fit in a byte and are all different, so the second 18-byte entry can be told
  // from the first.
  for (int k = 0; k < 36; ++k)
    raw.push_back(uint8_t(200 + k));
  std::memcpy(entries[0].bytes, raw.data(), 18);
  std::memcpy(entries[1].bytes, raw.data() + 18, 18);
  // Entries before the master values: reading goes on to them.
  records.insert(records.begin() + long(IndexOf(records, vfb::kMasterInfo)),
                 Record{vfb::kAxisRecords, raw});
  // Also inserted directly before the master values, so it ends up between the axis records and
  // them. The reader has to step over it by its length to reach the values.
  records.insert(records.begin() + long(IndexOf(records, vfb::kMasterInfo)),
                 Record{1999, Text("odd")});
  Bytes image(400, 0);
  // The low byte of the 32-bit std_hw at offset 260, so the field reads as 77 while everything
  // else in the image is zero.
  image[260] = 77;
  records[IndexOf(records, vfb::kMasterInfo)].bytes = image;

  FONT font(0);
  ASSERT_EQ(ReadMultipleMaster(Serialized(records), font), 1);
  EXPECT_EQ(std::string(font.mm_space->masters[0].name), std::string(39, 'n'));
  ASSERT_EQ(font.axis_records.count, 2);
  EXPECT_EQ(std::memcmp(font.axis_records.data()[1].bytes, entries[1].bytes, 18), 0);
  EXPECT_EQ(font.masters.masters[0].std_hw, 77);
  // A new font starts with a descender of -200, so a zero here shows that the image replaced the
  // defaults, zero fields included.
  EXPECT_EQ(font.masters.masters[0].descender, 0);
}

// ---- encodings ----

int ReadEncoding(const std::string& data, uint16_t opening, FONT& font) {
  return ReadBlock(data, opening, [&](OPENSTREAM& in) { return in.ReadEncoding(font); });
}

TEST(VfbEncodingTest, WritesNamedCodesOfBothEncodingsAndReadsThemBack) {
  FONT font(0);
  font.encoding = std::make_unique<ENCODING>();
  font.encoding->SetName(0, ".notdef");
  font.encoding->SetName(65, "A");
  font.encoding->SetName(300, "Ccaron");
  // The highest code that fits the 16-bit field in front of the name.
  font.encoding->SetName(65535, "last");
  font.custom_encoding = std::make_unique<ENCODING>();
  font.custom_encoding->SetName(66, "B");
  font.encoding_id = 7;

  const std::string data =
      WrittenBy([&](SAVESTREAM& out) { return out.WriteEncoding(font, false); });
  const std::vector<Record> records = RecordsOf(data);
  // The custom encoding (1501) comes first, then the names of the main encoding (1500) in code
  // order, the identifier (1502) and the end of the block (518).
  EXPECT_EQ(TagsOf(records), (std::vector<uint16_t>{262, 1501, 1500, 1500, 1500, 1500, 1502, 518}));
  ASSERT_EQ(records.size(), 8u);
  // A name record is the code, low byte first, followed by the characters up to the end of the
  // payload.
  EXPECT_EQ(records[1].bytes, (Bytes{66, 0, 'B'}));
  EXPECT_EQ(records[3].bytes, (Bytes{65, 0, 'A'}));
  EXPECT_EQ(records[5].bytes, (Bytes{0xFF, 0xFF, 'l', 'a', 's', 't'}));
  EXPECT_EQ(records[6].bytes, U16(7));

  FONT back(0);
  // Vectors that already hold names (a font made with its default encoding)
  // end up with exactly the file's names.
  back.encoding = std::make_unique<ENCODING>();
  back.encoding->SetName(1, "stale");
  back.custom_encoding = std::make_unique<ENCODING>();
  back.custom_encoding->SetName(67, "stale");
  // A font built while its default encoding file was missing holds the file's
  // names once read, so nothing is left to warn about.
  back.encoding_not_loaded = 1;
  ASSERT_EQ(ReadEncoding(data, 262, back), 1);
  EXPECT_EQ(back.encoding_not_loaded, 0);
  ASSERT_NE(back.encoding, nullptr);
  EXPECT_STREQ(back.encoding->GetName(0), ".notdef");
  EXPECT_STREQ(back.encoding->GetName(65), "A");
  EXPECT_STREQ(back.encoding->GetName(300), "Ccaron");
  EXPECT_STREQ(back.encoding->GetName(65535), "last");
  // The stale name has no counterpart in the file, so it is only gone if reading replaces the old
  // names and does not add to them.
  EXPECT_EQ(back.encoding->GetName(1), nullptr);
  EXPECT_EQ(back.encoding->UnicodeCount(), back.encoding->NameCount());  // values derived
  ASSERT_NE(back.custom_encoding, nullptr);
  EXPECT_STREQ(back.custom_encoding->GetName(66), "B");
  EXPECT_EQ(back.custom_encoding->GetName(67), nullptr);
  EXPECT_EQ(back.encoding_id, 7);
}

// With the flag set the block opens with 268 in place of 262, and the custom encoding is dropped
// although the font has one.
TEST(VfbEncodingTest, SecondFontBlockLeavesOutTheSecondEncoding) {
  FONT font(0);
  font.encoding = std::make_unique<ENCODING>();
  font.encoding->SetName(32, "space");
  font.custom_encoding = std::make_unique<ENCODING>();
  font.custom_encoding->SetName(66, "B");
  EXPECT_EQ(
      TagsOf(RecordsOf(WrittenBy([&](SAVESTREAM& out) { return out.WriteEncoding(font, true); }))),
      (std::vector<uint16_t>{268, 1500, 1502, 518}));

  // A font without encodings still writes its identifier.
  FONT bare(0);
  // Zero is written like any other identifier and is not taken to mean that there is none.
  bare.encoding_id = 0;
  EXPECT_EQ(
      TagsOf(RecordsOf(WrittenBy([&](SAVESTREAM& out) { return out.WriteEncoding(bare, false); }))),
      (std::vector<uint16_t>{262, 1502, 518}));
}

TEST(VfbEncodingTest, OlderFormKeepsNamesAboveCode255Apart) {
  auto name = [](uint16_t code, const char* text) {
    Bytes b = U16(code);
    b.insert(b.end(), text, text + std::strlen(text));
    return Record{vfb::kEncodingName, b};
  };
  const std::string data = Serialized({{262, {}},
                                       name(65, "A"),
                                       name(300, "Ccaron"),
                                       name(640, "last"),
                                       name(641, "beyond"),
                                       {vfb::kEncodingEnd, {}}});
  FONT font(0);
  ASSERT_EQ(ReadBlock(data, 262,
                      [&](OPENSTREAM& in) {
                        // Has to be set on the stream before reading, because it decides where
                        // names above code 255 go.
                        in.older_form = 1;
                        int result = in.ReadEncoding(font);
                        // Names above 255 are stored at code - 256, so 300 lands in slot 44 and
                        // 640 in slot 384. Code 641 is dropped, which the count of two below
                        // confirms. The checks sit inside the callback because these names belong
                        // to the stream, and ReadBlock destroys it on return.
                        EXPECT_STREQ(in.extra_names[44].Get(), "Ccaron");
                        EXPECT_STREQ(in.extra_names[384].Get(), "last");
                        int named = 0;
                        for (const OWNED_STRING& s : in.extra_names)
                          named += s.IsNull() ? 0 : 1;
                        EXPECT_EQ(named, 2);
                        return result;
                      }),
            1);
  EXPECT_STREQ(font.encoding->GetName(65), "A");
  EXPECT_EQ(font.encoding->GetName(300), nullptr);
  EXPECT_LE(font.encoding->NameCount(), 256);

  // The current form puts the same record into the encoding.
  FONT current(0);
  // The same bytes without the older form: here 300 and 641 both go into the encoding itself, so
  // nothing is dropped.
  ASSERT_EQ(ReadEncoding(data, 262, current), 1);
  EXPECT_STREQ(current.encoding->GetName(300), "Ccaron");
  EXPECT_STREQ(current.encoding->GetName(641), "beyond");
}

TEST(VfbEncodingTest, RefusesMalformedRecords) {
  // A name record needs at least its two-byte code, and the identifier must be exactly two bytes.
  // In the last case 518 still follows, so the refusal has to come from the end-of-file record.
  const struct {
    const char* name;
    std::vector<Record> records;
  } cases[] = {
      {"name record of one byte", {{262, {}}, {1500, {65}}, {518, {}}}},
      {"second-encoding record of no bytes", {{262, {}}, {1501, {}}, {518, {}}}},
      {"identifier of three bytes", {{262, {}}, {1502, {1, 0, 0}}, {518, {}}}},
      {"block not closed", {{262, {}}, {1502, U16(1)}}},
      {"end of file inside the block", {{262, {}}, {2, {}}, {518, {}}}},
  };
  for (const auto& c : cases) {
    FONT font(0);
    EXPECT_EQ(ReadEncoding(Serialized(c.records), 262, font), 0) << c.name;
  }
}

// ---- older kerning block ----

Record Pair(uint32_t left, uint32_t right, std::initializer_list<int16_t> values,
            size_t extra = 0) {
  // The layout is two 32-bit glyph slots and then one signed 16-bit value per master, so a pair
  // for two masters takes 8 + 4 = 12 bytes.
  Bytes b;
  PutU32(b, left);
  PutU32(b, right);
  for (int16_t v : values)
    PutU16(b, uint16_t(v));
  // Appends filler behind the values, to stand for a record longer than the reader needs.
  b.resize(b.size() + extra, 0xEE);
  return {1410, b};
}

// Two masters; glyph slot 2 is empty.
void FourSlotFont(FONT& font) {
  // With two masters, each pair record must bring two values; the short pair in the refusal test
  // relies on this.
  font.mm_space->master_count = 2;
  for (int i = 0; i < 4; ++i) {
    GLYPH* glyph = i == 2 ? nullptr : new GLYPH(2);
    font.glyphs.Append(&glyph, 1);
  }
}

// Returns an empty vector when the glyph has no such pair, which differs from every value list the
// tests expect.
std::vector<int16_t> PairValues(const GLYPH& glyph, int32_t right) {
  int32_t i = glyph.FindKerningPair(right);
  if (i < 0) return {};
  // The values of all pairs lie in one flat array, width entries to a pair, so with two masters
  // pair 1 starts at index 2. The index is widened before the multiplication so that the product
  // cannot overflow 32 bits.
  const int16_t* slot = glyph.kerningValues->data() + int64_t(i) * glyph.kerningValues->width;
  return std::vector<int16_t>(slot, slot + glyph.kerningValues->width);
}

TEST(VfbKerningTest, OlderBlockAddsPairsOfExistingGlyphsOnly) {
  FONT font(0);
  FourSlotFont(font);
  // Pairs whose left glyph is missing or whose right slot is out of range are dropped without
  // failing the block. Only three pairs survive: two on glyph 0 and one on glyph 3.
  std::string data = Serialized({
      {vfb::kKerningBlock, {}},
      Pair(0, 1, {-40, 25}),
      Pair(0, 2, {10, 20}),  // right slot empty but within the glyphs
      Pair(2, 0, {5, 5}),    // no left glyph
      Pair(1, 7, {5, 5}),    // right beyond the glyphs
      Pair(9, 0, {5, 5}),    // left beyond the glyphs
      Pair(0xFFFFFFFF, 0, {5, 5}),
      {1411, Text("other")},    // skipped by its length
      Pair(3, 0, {-7, -8}, 6),  // a longer record: the rest is skipped
      {vfb::kKerningEnd, {}},
      {1999, Text("after")},
  });
  ASSERT_EQ(ReadBlock(data, 272,
                      [&](OPENSTREAM& in) {
                        int result = in.ReadKerning(font);
                        // What remains is the record after the block: a 4-byte header and the 5
                        // letters of its text. Reading further would take records that belong to
                        // the caller.
                        EXPECT_EQ(in.BytesLeft(), 4u + 5u) << "reading stops at 528";
                        return result;
                      }),
            1);
  EXPECT_EQ(font.GetGlyph(0)->KerningCount(), 2);
  EXPECT_EQ(PairValues(*font.GetGlyph(0), 1), (std::vector<int16_t>{-40, 25}));
  EXPECT_EQ(PairValues(*font.GetGlyph(0), 2), (std::vector<int16_t>{10, 20}));
  EXPECT_EQ(font.GetGlyph(1)->KerningCount(), 0);
  EXPECT_EQ(font.GetGlyph(3)->KerningCount(), 1);
  EXPECT_EQ(PairValues(*font.GetGlyph(3), 0), (std::vector<int16_t>{-7, -8}));
}

TEST(VfbKerningTest, RefusesShortPairsAndUnclosedBlocks) {
  // The first case holds one value where two masters need two, so its payload is 10 bytes and not
  // 12.
  const struct {
    const char* name;
    std::vector<Record> records;
  } cases[] = {
      {"pair without its second master", {{272, {}}, Pair(0, 1, {5}), {528, {}}}},
      {"block not closed", {{272, {}}, Pair(0, 1, {5, 6})}},
      {"end of file inside the block", {{272, {}}, {2, {}}, {528, {}}}},
  };
  for (const auto& c : cases) {
    FONT font(0);
    FourSlotFont(font);
    EXPECT_EQ(
        ReadBlock(Serialized(c.records), 272, [&](OPENSTREAM& in) { return in.ReadKerning(font); }),
        0)
        << c.name;
  }
}

// ---- font-level records ----

TEST(VfbFontRecordsTest, GuidesMaskDefaultGlyphAndExportParametersRoundTrip) {
  FONT font(0);
  font.guides = std::make_unique<GUIDESET>(1);
  SHINT h(120, 0), v(-35, 250);
  font.guides->hguides.Append(&h, 1);
  font.guides->vguides.Append(&v, 1);
  font.mask = std::make_unique<CONTOUR>(1);
  fixtures::AddNode(*font.mask, nMOVE, {{10, 20}});
  fixtures::AddNode(*font.mask, nLINE, {{300, 20}});
  fixtures::AddNode(*font.mask, nCURVE, {{300, 400}, {350, 100}, {350, 300}});
  SetString(&font.default_glyph, "bullet");
  font.export_params = std::make_unique<EXPORT_PARAMS>();
  font.export_params->FitAscender = 777;
  font.export_params->AutohintingHRatio = 1.2345;
  font.export_flags = 2;

  // Both writers append to the same stream, so their records can be read back in one pass; the
  // first failure makes the whole write count as failed.
  const std::string data = WrittenBy([&](SAVESTREAM& out) {
    return out.WriteFontRecords(font) && out.WriteExportParams(font) ? 1 : 0;
  });
  const std::vector<Record> records = RecordsOf(data);
  EXPECT_EQ(TagsOf(records), (std::vector<uint16_t>{1294, 1295, 1066, 1743, 1744}));
  EXPECT_EQ(Find(records, vfb::kDefaultGlyph)->bytes, Text("bullet"));
  EXPECT_EQ(Find(records, vfb::kExportFlags)->bytes, U16(2));

  FONT back(0);
  ASSERT_EQ(ReadFontRecords(data, back), 1);
  ASSERT_NE(back.guides, nullptr);
  ASSERT_EQ(back.guides->hguides.count, 1);
  ASSERT_EQ(back.guides->vguides.count, 1);
  EXPECT_EQ(back.guides->hguides.data()[0].position, 120);
  EXPECT_EQ(back.guides->vguides.data()[0].position, -35);
  EXPECT_EQ(back.guides->vguides.data()[0].width, 250);
  ASSERT_NE(back.mask, nullptr);
  // Compares the contours in the form that fixtures::Describe gives them, so the move, line and
  // curve nodes are covered by one check.
  EXPECT_EQ(fixtures::Describe(*back.mask), fixtures::Describe(*font.mask));
  EXPECT_STREQ(back.default_glyph.Get(), "bullet");
  ASSERT_NE(back.export_params, nullptr);
  EXPECT_EQ(back.export_params->FitAscender, 777);
  EXPECT_DOUBLE_EQ(back.export_params->AutohintingHRatio, 1.2345);
  EXPECT_EQ(back.export_flags, 2);
}

// Writing still has to report success, which WrittenBy checks, but must not leave even an empty
// record behind.
TEST(VfbFontRecordsTest, AbsentRecordsAreNotWritten) {
  FONT font(0);
  EXPECT_TRUE(WrittenBy([&](SAVESTREAM& out) { return out.WriteFontRecords(font); }).empty());
  EXPECT_TRUE(WrittenBy([&](SAVESTREAM& out) { return out.WriteExportParams(font); }).empty());
}

TEST(VfbFontRecordsTest, RefusesMalformedRecords) {
  const struct {
    const char* name;
    Record record;
  } cases[] = {
      {"flags of three bytes", {1744, {2, 0, 0}}},
      {"flags of one byte", {1744, {2}}},
      {"guides cut short", {1294, Numbers({3, 10})}},
      {"mask with more nodes than bytes", {1295, Numbers({1, 6, 9})}},
      {"mask of the wrong master count", {1295, Numbers({17, 0, 0})}},
  };
  for (const auto& c : cases) {
    FONT font(0);
    EXPECT_EQ(ReadFontRecords(Serialized({c.record}), font), 0) << c.name;
  }
}

TEST(VfbFontRecordsTest, WindowStateRestoresModeAndSlot) {
  // The index mode does not come back as itself: with a valid slot it returns as the names mode.
  // With slot -1 the record is still written, but the reader leaves the font's mode alone and
  // reports -1.
  const struct {
    const char* name;
    int32_t writtenMode;
    int32_t slot;
    int32_t readMode;  // the reader's font starts in the index mode
    int32_t restored;
  } cases[] = {
      {"names", FONT::kNamesMode, 3, FONT::kNamesMode, 3},
      {"unicode ranges", FONT::kUnicodeRangeMode, 0, FONT::kUnicodeRangeMode, 0},
      {"codepages", FONT::kCodepageMode, 5, FONT::kCodepageMode, 5},
      {"index shows as names", FONT::kIndexMode, 2, FONT::kNamesMode, 2},
      {"no slot keeps the mode", FONT::kCodepageMode, -1, FONT::kIndexMode, -1},
  };
  for (const auto& c : cases) {
    FONT font(0);
    font.chart_mode = c.writtenMode;
    const std::string data = WrittenBy([&](SAVESTREAM& out) {
      // The slot travels through the streams, from encoding_slot on writing to restored_slot on
      // reading, and is not part of the font.
      out.encoding_slot = c.slot;
      return out.WriteWindowState(font);
    });
    EXPECT_EQ(TagsOf(RecordsOf(data)), (std::vector<uint16_t>{1742})) << c.name;
    FONT back(0);
    // No case that restores a mode ends in the index mode, so starting there shows whether the
    // record was applied.
    back.chart_mode = FONT::kIndexMode;
    // A value that no case expects, so the comparison below shows that the slot really was set by
    // the reading.
    int32_t slot = -7;
    ASSERT_EQ(ReadFontRecords(data, back, &slot), 1) << c.name;
    EXPECT_EQ(back.chart_mode, c.readMode) << c.name;
    EXPECT_EQ(slot, c.restored) << c.name;
  }
}

// Loaded code pages for the lifetime of the scope.
class CodepageScope {
 public:
  // Empties the global list first, so it holds exactly count entries whatever was loaded before.
  // The entries are plain defaults, as only their number matters to the test.
  explicit CodepageScope(int count) {
    FreeCodepages();
    for (int i = 0; i < count; ++i)
      g_CodepageList.push_back(std::make_unique<CODEPAGE>());
  }
  // Leaves the list empty and does not bring back what was loaded before the scope.
  ~CodepageScope() { FreeCodepages(); }
  // A copy would empty the shared list when it ended, while the original scope still relied on it.
  CodepageScope(const CodepageScope&) = delete;
  CodepageScope& operator=(const CodepageScope&) = delete;
};

TEST(VfbFontRecordsTest, WindowStateOfOtherCodepagesIsIgnored) {
  CodepageScope loaded(21);
  // The record stores how many code pages its writer had. With 21 loaded, 21 matches and is
  // applied, while 20 is ignored: the font ends in the names mode and the slot is -1.
  for (int32_t stamped : {20, 21}) {
    WINDOWSTATE state;
    state.flags = WINDOWSTATE::kShowsUnicode | WINDOWSTATE::kShowsCodepages;
    state.codepages = stamped;
    // Stamped with the present count, so that the code page count is the only possible mismatch.
    state.encodings = g_EncodingList.Count();
    state.slot = 4;
    const std::string data =
        Serialized({{1742, fixtures::Written([&](BINSTREAM& s) { state.Write(s); })}});
    FONT font(0);
    int32_t slot = -7;
    ASSERT_EQ(ReadFontRecords(data, font, &slot), 1);
    EXPECT_EQ(font.chart_mode, stamped == 21 ? FONT::kCodepageMode : FONT::kNamesMode) << stamped;
    EXPECT_EQ(slot, stamped == 21 ? 4 : -1) << stamped;
  }
}

TEST(VfbFontRecordsTest, WindowStateReadStopsAtEndUnknownFieldOrCutValue) {
  // A field is one tag byte followed by a number in the stream's encoding. From the cases below, 1
  // is the flags, 2 the code pages, 3 the encodings and 4 the slot.
  auto field = [](uint8_t tag, int32_t value) {
    Bytes b = Numbers({value});
    b.insert(b.begin(), tag);
    return b;
  };
  auto join = [](std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
      out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  // Fields may come in any order, and a zero byte ends them. An unknown tag or a cut number also
  // ends the reading: what was read before it stays, and what follows is lost. In the unknown
  // field case the code page count 5 is kept, but slot 6 is never reached and stays -1.
  const struct {
    const char* name;
    Bytes bytes;
    WINDOWSTATE expected;
  } cases[] = {
      {"empty", {}, {0, 0, 0, -1}},
      {"any order",
       join({field(4, 2000), field(3, 9), field(2, 27), field(1, 3), {0}}),
       {3, 27, 9, 2000}},
      {"no end byte", join({field(1, 1), field(4, 6)}), {1, 0, 0, 6}},
      {"end byte", join({field(1, 1), {0}, field(4, 6)}), {1, 0, 0, -1}},
      {"unknown field", join({field(2, 5), field(7, 1), field(4, 6)}), {0, 5, 0, -1}},
      {"value cut short", join({field(1, 2), {4, 255, 0, 0}}), {2, 0, 0, -1}},
  };
  for (const auto& c : cases) {
    BINSTREAM s;
    s.Attach(c.bytes.data(), int32_t(c.bytes.size()));
    WINDOWSTATE state;
    // Values left over from earlier use must not survive: fields that the bytes do not supply have
    // to come out as 0, or as -1 for the slot, even when nothing at all can be read.
    state.flags = 99;
    state.slot = 99;
    state.Read(s);
    EXPECT_EQ(state.flags, c.expected.flags) << c.name;
    EXPECT_EQ(state.codepages, c.expected.codepages) << c.name;
    EXPECT_EQ(state.encodings, c.expected.encodings) << c.name;
    EXPECT_EQ(state.slot, c.expected.slot) << c.name;
  }
}

}  // namespace
