// The older native font file is read only, so every fixture here is built by
// hand: the 44-byte older header, then records of little-endian fields.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "formats/vfb.h"
#include "formats/vfb_tags.h"
#include "model/contour.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/hints.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the low byte first. The masks keep just the lowest 16 bits, so a negative value goes out
// in two's complement: -40 becomes D8 FF. Unsigned values up to 65535, such as tags and subroutine
// indexes, pass through the same way.
void PutI16(Bytes& out, int v) {
  out.push_back(uint8_t(v & 0xFF));
  out.push_back(uint8_t((v >> 8) & 0xFF));
}

// The float's bit pattern is copied with memcpy and emitted by shifts, so the byte order does not
// depend on the host. 0.0625f has the bits 3D800000 and becomes 00 00 80 3D.
void PutFloat(Bytes& out, float f) {
  uint32_t bits = 0;
  std::memcpy(&bits, &f, 4);
  for (int k = 0; k < 4; ++k)
    out.push_back(uint8_t(bits >> (8 * k)));
}

// No count is written in front of the values; a reader has to derive it from the record length.
// Four values make a payload of 8 bytes.
Bytes Shorts(std::initializer_list<int> values) {
  Bytes out;
  for (int v : values)
    PutI16(out, v);
  return out;
}

// Four bytes per value and no count, so two stems make a payload of 8 bytes.
Bytes Floats(std::initializer_list<float> values) {
  Bytes out;
  for (float v : values)
    PutFloat(out, v);
  return out;
}

// Neither a terminator nor a length goes in; the end of the text is the end of the record.
Bytes Text(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

// One 5-byte point record.
struct PT {
  // In a call record (flags 0x50) this is the index of the subroutine and not a coordinate; the
  // fixtures then leave y at 0.
  int x;
  int y;
  // The upper four bits choose the kind: 0x00 line, 0x10 move, 0x40 curve point, 0x50 subroutine
  // call. Of the lower bits, 0x04 means smooth and 0x08 fixed, and 1 to 3 number the points of a
  // curve. So 0x47 is the third curve point, ending in a smooth node.
  uint8_t flags;
};

// Packs the fields by hand because a PT in memory is larger than the 5 bytes a record takes in the
// file.
Bytes Points(std::initializer_list<PT> points) {
  Bytes out;
  for (const PT& p : points) {
    PutI16(out, p.x);
    PutI16(out, p.y);
    out.push_back(p.flags);
  }
  return out;
}

// A component record: six floats (scale x, unused, scale y, unused, shift x,
// shift y), then the code.
Bytes Component(float sx, float sy, float dx, float dy, int code) {
  // Six floats and one 16-bit code make 26 bytes per component. Several components are joined in
  // one payload, so a length that is no multiple of 26 is malformed.
  Bytes out = Floats({sx, 0.0f, sy, 0.0f, dx, dy});
  PutI16(out, code);
  return out;
}

// Record sequences, optionally behind the older header.
class OldFile {
 public:
  // Must be the first call on an empty object, since the final resize sets the total length and
  // not the length of the header alone. The version lands at byte 6, where the tests for refused
  // files patch it.
  OldFile& Header(uint8_t version = 1) {
    const uint8_t start[8] = {0xFF, 0x4E, 0x56, 0x53, 0x0A, 0x0D, version, 0};
    bytes.insert(bytes.end(), start, start + 8);
    // These two shorts form one little-endian 32-bit offset of the first record, 44 here. Setting
    // byte 10 to 0x10 turns it into 0x10002C, far beyond the file.
    PutI16(bytes, 44);
    PutI16(bytes, 0);
    PutI16(bytes, 3);  // older-format revision
    PutI16(bytes, 0);
    // Zero-fills the rest of the header up to the offset written above, so the next record starts
    // exactly there.
    bytes.resize(44, 0);
    return *this;
  }
  // A record is a 16-bit tag, a 16-bit payload length and the payload. Returning the object lets a
  // fixture be written as one chain in file order, and that order matters to the reader.
  OldFile& Record(uint16_t tag, const Bytes& payload) {
    PutI16(bytes, tag);
    // The length field has 16 bits, so a payload above 65535 bytes would get a wrong length; the
    // fixtures stay far below that.
    PutI16(bytes, int(payload.size()));
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return *this;
  }
  OldFile& Marker(uint16_t tag) { return Record(tag, {}); }
  // Also used for signed values such as -250: the two bytes are the same, and only the reader's
  // interpretation differs.
  OldFile& U16(uint16_t tag, int v) { return Record(tag, Shorts({v})); }
  OldFile& Str(uint16_t tag, const std::string& s) { return Record(tag, Text(s)); }
  // An encoding name record: the code, then the name.
  OldFile& Name(int code, const std::string& name) {
    // The name needs no length of its own: it fills the payload after the two code bytes.
    Bytes payload = Shorts({code});
    payload.insert(payload.end(), name.begin(), name.end());
    return Record(vfb::kEncodingName, payload);
  }
  OldFile& Append(const OldFile& other) {
    bytes.insert(bytes.end(), other.bytes.begin(), other.bytes.end());
    return *this;
  }

  // Public so that a test can damage single bytes after building, for example the length field of
  // the first record at offset 2.
  Bytes bytes;
};

// With no bytes the stream still serves the tests that call DecodePoints directly, because the
// point records are handed over as an argument and do not come from the stream.
std::unique_ptr<OPENSTREAM> Open(const Bytes& bytes) {
  return std::make_unique<OPENSTREAM>(bytes.data(), bytes.size(), 1);
}

// Reads a whole file; the font is deleted on failure, as the opener does.
std::unique_ptr<FONT> ReadFile(const Bytes& bytes, int* result = nullptr) {
  auto stream = Open(bytes);
  FONT* font = nullptr;
  // The pointer is null on entry, so the reader has to create the font itself. ReadsIntoAGivenFont
  // covers the other way, where a font is passed in.
  int ok = stream->ReadOldFont(&font);
  if (result) *result = ok;
  // Ownership is taken before the result is looked at, so a font left behind by a failed read is
  // freed as well.
  std::unique_ptr<FONT> owned(font);
  if (!ok) owned.reset();
  return owned;
}

// Outline as text: per node its kind letter (M, L, C), "s" for a smooth and
// "f" for a fixed node, then its points as stored (a curve's end point first,
// then its two control points).
std::string Dump(const CONTOUR& c) {
  // Gives each expected outline one compact string. A smooth curve from 0,0 to 20,20 reads "M0,0
  // Cs20,20;10,0;20,10".
  std::string out;
  for (int32_t i = 0; i < c.NodeCount(); ++i) {
    const NODE* node = c.GetNode(i);
    if (!out.empty()) out += ' ';
    // An unexpected kind becomes a question mark, so the comparison fails with a readable text
    // instead of passing unnoticed.
    out += node->Kind() == nMOVE    ? "M"
           : node->Kind() == nCURVE ? "C"
           : node->Kind() == nLINE  ? "L"
                                    : "?";
    // The masked bits are compared as one value, so a node prints at most one of the two letters.
    // Records flagged 0x08 and 0x0C both end up as fixed.
    const uint16_t connection = node->header & nCONNECTION_MASK;
    if (connection == nFIXED)
      out += 'f';
    else if (connection == nSMOOTH)
      out += 's';
    for (int k = 0; k < node->PointCount(); ++k) {
      // Prints master 0 alone. An outline with several masters has to be split into single-master
      // glyphs first, as the master count test does.
      const SPOINT& p = node->Point(k, 0, c.Masters());
      if (k) out += ';';
      out += std::to_string(p.x) + "," + std::to_string(p.y);
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// Point records and subroutine calls

struct DecodeCase {
  const char* name;
  Bytes records;
  // Pairs of subroutine index and raw point records, stored in the stream's table before decoding.
  std::vector<std::pair<int, Bytes>> subroutines;
  const char* expected;  // null: the decoding fails
};

// Each case runs on its own stream and contour, so neither subroutines nor the last point carry
// over from one case to the next.
TEST(VfaReaderTest, DecodesPointRecords) {
  // A call takes the last absolute point as origin for the whole subroutine. After M100,200 the
  // offsets 10,0 and 10,10 give 110,200 and 110,210, both measured from 100,200 and not from each
  // other. The caller's next record, 5,5, is again relative to the caller's own origin. Sums wrap
  // into 16 bits: 30000 + 10000 = 40000, which is stored as 40000 - 65536 = -25536.
  const DecodeCase cases[] = {
      {"move and line", Points({{10, 20, 0x10}, {30, -40, 0x00}}), {}, "M10,20 L30,-40"},
      {"flag bits give smooth and fixed nodes",
       Points({{0, 0, 0x14}, {1, 1, 0x08}, {2, 2, 0x0C}}),
       {},
       "Ms0,0 Lf1,1 Lf2,2"},
      {"curve points 1, 2, 3 make one curve node",
       Points({{0, 0, 0x10}, {10, 0, 0x41}, {20, 10, 0x42}, {20, 20, 0x47}}),
       {},
       "M0,0 Cs20,20;10,0;20,10"},
      {"curve flagged 1, 3, 2 fails",
       Points({{0, 0, 0x10}, {1, 1, 0x41}, {3, 3, 0x43}, {2, 2, 0x42}}),
       {},
       nullptr},
      {"curve starting at point 2 fails",
       Points({{1, 1, 0x42}, {2, 2, 0x42}, {3, 3, 0x43}}),
       {},
       nullptr},
      {"curve cut short fails", Points({{1, 1, 0x41}, {2, 2, 0x42}}), {}, nullptr},
      {"line inside a curve fails",
       Points({{1, 1, 0x41}, {2, 2, 0x00}, {3, 3, 0x43}}),
       {},
       nullptr},
      {"unknown kinds fail", Points({{0, 0, 0x20}}), {}, nullptr},
      {"kind 0x30 fails", Points({{0, 0, 0x30}}), {}, nullptr},
      {"call decodes relative to the point before it",
       Points({{100, 200, 0x10}, {3, 0, 0x50}, {5, 5, 0x00}}),
       {{3, Points({{10, 0, 0x00}, {10, 10, 0x00}})}},
       "M100,200 L110,200 L110,210 L5,5"},
      {"nested calls take the last point of the caller",
       Points({{100, 100, 0x10}, {1, 0, 0x50}}),
       {{1, Points({{10, 0, 0x00}, {2, 0, 0x50}})}, {2, Points({{0, 5, 0x00}})}},
       "M100,100 L110,100 L110,105"},
      {"calling twice",
       Points({{0, 0, 0x10}, {1, 0, 0x50}, {1, 0, 0x50}}),
       {{1, Points({{10, 0, 0x00}})}},
       "M0,0 L10,0 L20,0"},
      {"coordinates wrap into 16 bits",
       Points({{30000, -30000, 0x10}, {1, 0, 0x50}}),
       {{1, Points({{10000, -10000, 0x00}})}},
       "M30000,-30000 L-25536,25536"},
      {"negative subroutine index fails", Points({{-1, 0, 0x50}}), {}, nullptr},
      {"subroutine never stored fails", Points({{4, 0, 0x50}}), {}, nullptr},
      {"index beyond the table fails", Points({{30000, 0, 0x50}}), {}, nullptr},
      {"subroutine calling itself fails",
       Points({{1, 0, 0x50}}),
       {{1, Points({{1, 0, 0x50}})}},
       nullptr},
      {"subroutines calling each other fail",
       Points({{1, 0, 0x50}}),
       {{1, Points({{2, 0, 0x50}})}, {2, Points({{1, 0, 0x50}})}},
       nullptr},
      {"failure inside a subroutine fails the caller",
       Points({{1, 0, 0x50}}),
       {{1, Points({{0, 0, 0x41}})}},
       nullptr},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto stream = Open({});
    // Writes straight into the table without ReadSubroutines, which is what grows it. The indexes
    // here must therefore lie within the size a new stream starts with.
    for (const auto& [index, data] : c.subroutines)
      stream->subroutines[size_t(index)] = data;
    CONTOUR contour(1);
    // DecodePoints takes a count of records, not bytes, hence the division by 5. It cannot notice
    // a partial record itself; the tests for malformed lists and glyphs cover lengths that do not
    // divide evenly.
    int ok = stream->DecodePoints(contour, c.records.data(), int32_t(c.records.size() / 5),
                                  IPOINT{0, 0});
    if (!c.expected) {
      // After a failure the contour is not compared, so these cases make no promise about nodes
      // added before the bad record.
      EXPECT_EQ(ok, 0);
    } else {
      EXPECT_EQ(ok, 1);
      EXPECT_EQ(Dump(contour), c.expected);
    }
  }
}

// The origin is added to each point: 1 + 100 = 101 and 2 - 100 = -98 for the move, 103 and -96 for
// the line.
TEST(VfaReaderTest, OriginAndLastPoint) {
  auto stream = Open({});
  CONTOUR contour(1);
  const Bytes records = Points({{1, 2, 0x10}, {3, 4, 0x00}});
  ASSERT_EQ(stream->DecodePoints(contour, records.data(), 2, IPOINT{100, -100}), 1);
  EXPECT_EQ(Dump(contour), "M101,-98 L103,-96");
  // The last point is kept in absolute coordinates, origin included, because the next call uses it
  // as its origin.
  EXPECT_EQ(stream->last_point, (IPOINT{103, -96}));
}

TEST(VfaReaderTest, CallDepthIsLimited) {
  // Subroutine k calls k + 1; the last one draws a line.
  for (int depth : {16, 17}) {
    SCOPED_TRACE(depth);
    auto stream = Open({});
    // For depth 16, subroutines 0 to 14 each call the next one and subroutine 15 draws. For depth
    // 17 the chain is one longer and has no cycle, so the length of the chain is the only reason
    // to fail.
    for (int k = 0; k < depth - 1; ++k)
      stream->subroutines[size_t(k)] = Points({{k + 1, 0, 0x50}});
    stream->subroutines[size_t(depth - 1)] = Points({{1, 1, 0x00}});
    CONTOUR contour(1);
    const Bytes top = Points({{0, 0, 0x50}});
    // The records passed in are not counted as a level: 16 subroutines nested below them still
    // decode, 17 do not.
    EXPECT_EQ(stream->DecodePoints(contour, top.data(), 1, IPOINT{0, 0}), depth <= 16 ? 1 : 0);
  }
}

TEST(VfaReaderTest, CallsCannotExpandWithoutBound) {
  // 1000 calls of a subroutine of 1100 lines: 1.1 million nodes from a few
  // kilobytes, more than a read may produce through calls.
  auto stream = Open({});
  // Spelled out as raw bytes: x = 1, y = 1 and flags 0, thus one line record of 5 bytes per round.
  Bytes lines;
  for (int k = 0; k < 1100; ++k)
    lines.insert(lines.end(), {1, 0, 1, 0, 0x00});
  Bytes calls;
  for (int k = 0; k < 1000; ++k)
    calls.insert(calls.end(), {1, 0, 0, 0, 0x50});
  // The nesting is just two levels deep, so the depth limit cannot be what stops this. It has to
  // be the limit on the total output: 1000 x 1100 = 1,100,000 nodes from 10,500 bytes of records.
  stream->subroutines[0] = calls;
  stream->subroutines[1] = lines;
  const Bytes top = Points({{0, 0, 0x50}});
  CONTOUR contour(1);
  EXPECT_EQ(stream->DecodePoints(contour, top.data(), 1, IPOINT{0, 0}), 0);

  // A few hundred calls are nothing unusual.
  auto modest = Open({});
  // A new stream and contour keep this check independent of the decoding that was refused above.
  modest->subroutines[1] = lines;
  CONTOUR outline(1);
  const Bytes some = Points({{1, 0, 0x50}, {1, 0, 0x50}, {1, 0, 0x50}});
  EXPECT_EQ(modest->DecodePoints(outline, some.data(), 3, IPOINT{0, 0}), 1);
  // Three calls of 1100 lines each. Every line record becomes a node of its own, even where points
  // coincide.
  EXPECT_EQ(outline.NodeCount(), 3300);
}

// ---------------------------------------------------------------------------
// Subroutine lists

TEST(VfaReaderTest, ReadsSubroutineLists) {
  // An index record names the slot and the data record after it fills that slot. The unknown
  // record in between must be stepped over by its length, or the second pair would not be found.
  OldFile list;
  list.U16(vfb::kSubroutineIndex, 2)
      .Record(vfb::kOldPoints, Points({{1, 2, 0x00}}))
      .Marker(1290);  // unknown: skipped
  list.U16(vfb::kSubroutineIndex, 5000)
      .Record(vfb::kOldPoints, Points({{3, 4, 0x10}, {5, 6, 0x00}}))
      .Marker(vfb::kSubroutineEnd);
  auto stream = Open(list.bytes);
  ASSERT_EQ(stream->ReadSubroutines(), 1);
  EXPECT_EQ(stream->subroutines[2], Points({{1, 2, 0x00}}));
  // The table is addressed by index, so slot 5000 requires 5001 entries, with the slots between
  // left in place.
  ASSERT_EQ(stream->subroutines.size(), 5001u);  // grown for the index
  // Two records of 5 bytes: the data is stored undecoded, and calls inside it are resolved when an
  // outline uses it.
  EXPECT_EQ(stream->subroutines[5000].size(), 10u);

  // 65535 is the largest index the 16-bit field can hold. It has to be read unsigned; read as
  // signed it would be -1.
  auto largest = Open(OldFile()
                          .U16(vfb::kSubroutineIndex, 65535)
                          .Record(vfb::kOldPoints, Points({{0, 0, 0}}))
                          .Marker(vfb::kSubroutineEnd)
                          .bytes);
  ASSERT_EQ(largest->ReadSubroutines(), 1);
  EXPECT_EQ(largest->subroutines.size(), 65536u);
}

// Each list breaks one rule and the whole list is then refused, in contrast to unknown records,
// which are skipped.
TEST(VfaReaderTest, RefusesMalformedSubroutineLists) {
  // An index serves one data record and is used up by it, so a second data record without a new
  // index fails just like one with no index at all. Seven bytes are one point record and two bytes
  // too many.
  const std::pair<const char*, OldFile> cases[] = {
      {"data without an index",
       OldFile().Record(vfb::kOldPoints, Points({{0, 0, 0}})).Marker(vfb::kSubroutineEnd)},
      {"index used twice", OldFile()
                               .U16(vfb::kSubroutineIndex, 1)
                               .Record(vfb::kOldPoints, Points({{0, 0, 0}}))
                               .Record(vfb::kOldPoints, Points({{0, 0, 0}}))
                               .Marker(vfb::kSubroutineEnd)},
      {"data not whole records", OldFile()
                                     .U16(vfb::kSubroutineIndex, 1)
                                     .Record(vfb::kOldPoints, Bytes(7, 0))
                                     .Marker(vfb::kSubroutineEnd)},
      {"index of the wrong length",
       OldFile().Record(vfb::kSubroutineIndex, Bytes(4, 0)).Marker(vfb::kSubroutineEnd)},
      {"file ends inside the list", OldFile().U16(vfb::kSubroutineIndex, 1)},
  };
  for (const auto& [name, file] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Open(file.bytes)->ReadSubroutines(), 0);
  }
}

// ---------------------------------------------------------------------------
// Older PostScript values

TEST(VfaReaderTest, ReadsOlderPostScriptValues) {
  // Holds one record of every kind the block knows, plus an unknown one, and no file header: the
  // reader is started right inside the block.
  OldFile block;
  block.Record(vfb::kBlueValues, Shorts({-15, 0, 700, 715}))
      .Record(vfb::kOtherBlues, Shorts({-250, -235}))
      .Record(vfb::kFamilyBlues, Shorts({-10, 0}))
      .Record(vfb::kFamilyOtherBlues, Shorts({-260, -245}))
      .Record(vfb::kBlueScale, Floats({0.0625f}))
      .U16(vfb::kBlueShift, 9)
      .U16(vfb::kBlueFuzz, -2)
      .Record(vfb::kStdHW, Floats({81.9f}))
      .Record(vfb::kStdVW, Floats({-92.7f}))
      .Record(vfb::kStemSnapH, Floats({80.6f, 90.0f}))
      .Record(vfb::kStemSnapV, Floats({100.0f}))
      .U16(vfb::kForceBold, 1)
      .Marker(1300)  // not one of the block's: skipped
      .Marker(vfb::kOldInfoEnd);
  FONT font(1);
  // Fills the second stem entry before reading, to show that an entry which already has a name
  // keeps its name and ppm values and takes over just the new width.
  std::strcpy(font.ttinfo.hstem_data[1].name, "kept");
  font.ttinfo.hstem_data[1].ppm[0] = 7;
  ASSERT_EQ(Open(block.bytes)->ReadOldFontInfo(font), 1);

  const MASTERINFO& m = font.masters.masters[0];
  // The number of values is kept once in the font information, while the values themselves belong
  // to each master. Both have to agree for the arrays to be read correctly.
  EXPECT_EQ(font.info.blue_values_num, 4);
  EXPECT_EQ(m.blue_values[0], -15);
  EXPECT_EQ(m.blue_values[3], 715);
  EXPECT_EQ(font.info.other_blues_num, 2);
  EXPECT_EQ(m.other_blues[1], -235);
  EXPECT_EQ(font.info.family_blues_num, 2);
  EXPECT_EQ(font.info.family_other_blues_num, 2);
  EXPECT_EQ(m.family_other_blues[0], -260);
  EXPECT_DOUBLE_EQ(m.blue_scale, 0.0625);
  EXPECT_EQ(m.blue_shift, 9);
  EXPECT_EQ(m.blue_fuzz, -2);
  EXPECT_EQ(m.std_hw, 81);       // truncated
  // Rounding down would give -93; the conversion drops the fraction and gives -92.
  EXPECT_EQ(m.stem_width, -92);  // toward zero
  EXPECT_EQ(font.info.stem_snap_h_num, 2);
  // Stem widths lose their fraction too: 80.6 becomes 80.
  EXPECT_EQ(m.stem_snap_h[0], 80);
  EXPECT_EQ(m.stem_snap_h[1], 90);
  EXPECT_EQ(font.info.stem_snap_v_num, 1);
  EXPECT_EQ(m.stem_snap_v[0], 100);
  EXPECT_EQ(m.force_bold, 1);

  // The TrueType stems follow, named after their width unless named already.
  ASSERT_GE(font.ttinfo.hstem_data.count, 2);
  // The width comes from the converted PostScript stem, 80, and not from the 80.6 in the file. The
  // generated name uses that number as well, with Y for horizontal and X for vertical stems.
  EXPECT_EQ(font.ttinfo.hstem_data[0].width, 80);
  EXPECT_STREQ(font.ttinfo.hstem_data[0].name, "Y: 80");
  // The exact table is left open; the check is that an entry without a name does not keep an empty
  // ppm list.
  EXPECT_GT(font.ttinfo.hstem_data[0].ppm[0], 0);
  EXPECT_EQ(font.ttinfo.hstem_data[1].width, 90);
  EXPECT_STREQ(font.ttinfo.hstem_data[1].name, "kept");
  EXPECT_EQ(font.ttinfo.hstem_data[1].ppm[0], 7);
  ASSERT_GE(font.ttinfo.vstem_data.count, 1);
  EXPECT_STREQ(font.ttinfo.vstem_data[0].name, "X: 100");
}

TEST(VfaReaderTest, RefusesMalformedPostScriptValues) {
  // The sizes sit just above the limits: 15 shorts are 30 bytes, 11 shorts are 22 and 13 floats
  // are 52. The others are lengths that do not divide into whole values, or single values of the
  // wrong size.
  const std::pair<const char*, OldFile> cases[] = {
      {"15 blue values", OldFile().Record(vfb::kBlueValues, Bytes(30, 0))},
      {"11 other blues", OldFile().Record(vfb::kOtherBlues, Bytes(22, 0))},
      {"15 family blues", OldFile().Record(vfb::kFamilyBlues, Bytes(30, 0))},
      {"11 family other blues", OldFile().Record(vfb::kFamilyOtherBlues, Bytes(22, 0))},
      {"odd blue values length", OldFile().Record(vfb::kBlueValues, Bytes(3, 0))},
      {"13 horizontal stems", OldFile().Record(vfb::kStemSnapH, Bytes(52, 0))},
      {"13 vertical stems", OldFile().Record(vfb::kStemSnapV, Bytes(52, 0))},
      {"stems not whole floats", OldFile().Record(vfb::kStemSnapH, Bytes(6, 0))},
      {"blue scale of 8 bytes", OldFile().Record(vfb::kBlueScale, Bytes(8, 0))},
      {"blue shift of 4 bytes", OldFile().Record(vfb::kBlueShift, Bytes(4, 0))},
      {"blue fuzz of 1 byte", OldFile().Record(vfb::kBlueFuzz, Bytes(1, 0))},
      {"standard stem of 2 bytes", OldFile().Record(vfb::kStdHW, Bytes(2, 0))},
      {"standard stem of 8 bytes", OldFile().Record(vfb::kStdVW, Bytes(8, 0))},
      {"force bold of 4 bytes", OldFile().Record(vfb::kForceBold, Bytes(4, 0))},
      {"file ends inside the block", OldFile().U16(vfb::kBlueShift, 1)},
  };
  for (const auto& [name, file] : cases) {
    SCOPED_TRACE(name);
    // The table entries are const, so the closing marker is added to a copy.
    OldFile block = file;
    // Every other case gets a proper end, so its failure must come from the record under test and
    // not from the data running out.
    if (std::string(name) != "file ends inside the block") block.Marker(vfb::kOldInfoEnd);
    FONT font(1);
    EXPECT_EQ(Open(block.bytes)->ReadOldFontInfo(font), 0);
  }
  // The largest counts are accepted.
  FONT font(1);
  // 28 / 2 = 14 blue values, 20 / 2 = 10 other blues and 48 / 4 = 12 stems, each one below a
  // refused count.
  OldFile full;
  full.Record(vfb::kBlueValues, Bytes(28, 0))
      .Record(vfb::kOtherBlues, Bytes(20, 0))
      .Record(vfb::kStemSnapH, Bytes(48, 0))
      .Marker(vfb::kOldInfoEnd);
  EXPECT_EQ(Open(full.bytes)->ReadOldFontInfo(font), 1);
  EXPECT_EQ(font.info.blue_values_num, 14);
  EXPECT_EQ(font.info.stem_snap_h_num, 12);
}

// ---------------------------------------------------------------------------
// Glyphs

// Reads one glyph from records that follow its 1230 record.
std::unique_ptr<GLYPH> ReadGlyph(OPENSTREAM& stream, int* result) {
  // Starts at null, so the failure tests can see that a refused glyph hands no object back.
  GLYPH* glyph = nullptr;
  *result = stream.ReadOldGlyph(&glyph);
  // Takes ownership whatever the result was; a null pointer simply gives an empty owner.
  return std::unique_ptr<GLYPH>(glyph);
}

TEST(VfaReaderTest, ReadsGlyphRecords) {
  // The order of the records is part of the test: offsets apply to the shared hints and widths
  // that come after them, so the same record appears both before and after its offset.
  OldFile records;
  // 639 is the highest code accepted; 640 is refused in RefusesMalformedGlyphRecords.
  records.U16(vfb::kOldGlyphCode, 639)
      .Record(vfb::kOldPoints, Points({{0, 0, 0x10}, {100, 0, 0x00}, {100, 100, 0x00}}))
      .Record(vfb::kOldPoints, Points({{5, 5, 0x10}}))  // a second run adds to the outline
      .Record(vfb::kOldMaskPoints, Points({{1, 1, 0x10}, {2, 2, 0x00}}))
      .Record(vfb::kOldHGuides, Shorts({500, -20}))
      .Record(vfb::kOldVGuides, Shorts({250}))
      .Record(vfb::kOldHHints, Shorts({10, 20, 30, 40}))
      .Record(vfb::kOldVHints, Shorts({-5, 60}))
      .Record(vfb::kSharedHHints, Shorts({2}))  // before any offset: taken as it is
      .U16(vfb::kHHintOffset, 7)
      .U16(vfb::kVHintOffset, -3)
      .Record(vfb::kSharedHHints, Shorts({1, 2}))
      .Record(vfb::kSharedVHints, Shorts({1}))
      .U16(vfb::kOldWidth, 480)  // before the width offset
      .U16(vfb::kWidthOffset, 20)
      .U16(vfb::kOldWidth, 480)
      .Str(vfb::kGlyphName, "temporary")
      .Str(vfb::kUnicodes, "65, 66")
      .Str(vfb::kUnicodes, "0 70000 67\t68\n66")  // out of range and repeated values are dropped
      .Record(vfb::kOldReplacement, Shorts({4096, 1, 2, 0, 4352, 0}))
      .Marker(1299)  // unknown: skipped
      .Marker(vfb::kGlyphEnd);
  auto stream = Open(records.bytes);
  // Each entry packs a hint into 32 bits, the position in the low half and the width in the high
  // half. The casts to uint16_t keep a negative position from spreading its sign bits into the
  // width.
  stream->hint_list_h = {uint32_t(100) | uint32_t(21) << 16,
                         uint32_t(uint16_t(-50)) | uint32_t(uint16_t(-20)) << 16};
  stream->hint_list_v = {uint32_t(300) | uint32_t(40) << 16};
  int ok = 0;
  auto glyph = ReadGlyph(*stream, &ok);
  ASSERT_EQ(ok, 1);
  ASSERT_TRUE(glyph);
  EXPECT_EQ(glyph->Masters(), 1);
  // The second run starts with a move and is appended as a new contour after the first three
  // nodes.
  EXPECT_EQ(Dump(*glyph), "M0,0 L100,0 L100,100 M5,5");
  ASSERT_TRUE(glyph->mask);
  EXPECT_EQ(Dump(*glyph->mask), "M1,1 L2,2");

  ASSERT_TRUE(glyph->guides);
  ASSERT_EQ(glyph->guides->hguides.count, 2);
  // A guide record stores a position alone; the second member of the pair is set to 0.
  EXPECT_EQ(glyph->guides->hguides[1], SHINT(-20, 0));
  ASSERT_EQ(glyph->guides->vguides.count, 1);
  EXPECT_EQ(glyph->guides->vguides[0], SHINT(250, 0));

  ASSERT_TRUE(glyph->hints);
  const std::vector<SHINT> h(glyph->hints->hhints.data(),
                             glyph->hints->hhints.data() + glyph->hints->hhints.count);
  // Order follows the records: the glyph's own pairs, then shared hint 2 with no offset yet, then
  // hints 1 and 2 moved by 7. The indexes count from 1, so hint 1 is the first entry: 100 + 7 =
  // 107 and -50 + 7 = -43. The offset moves the position and leaves the width alone.
  EXPECT_EQ(h, (std::vector<SHINT>{{10, 20}, {30, 40}, {-50, -20}, {107, 21}, {-43, -20}}));
  ASSERT_EQ(glyph->hints->vhints.count, 2);
  EXPECT_EQ(glyph->hints->vhints[0], SHINT(-5, 60));
  // 300 - 3 = 297: the vertical offset is separate from the horizontal one.
  EXPECT_EQ(glyph->hints->vhints[1], SHINT(297, 40));

  // A width takes the offset known when it is read, and the later record wins: 480 at first, then
  // 480 + 20 = 500.
  EXPECT_EQ(glyph->Width(0), 500);
  EXPECT_STREQ(glyph->Name(), "temporary");
  // Values from both records are collected, with comma, space, tab and newline as separators. Of
  // the second text, 0, 70000 and the repeated 66 are dropped, which leaves 65, 66, 67 and 68.
  ASSERT_EQ(glyph->UnicodeCount(), 4);
  EXPECT_EQ(glyph->GetUnicode(0), 65);
  EXPECT_EQ(glyph->GetUnicode(1), 66);
  EXPECT_EQ(glyph->GetUnicode(2), 67);
  EXPECT_EQ(glyph->GetUnicode(3), 68);

  // Horizontal hint 1, a replace point at node 2, vertical hint 0.
  const EXARRAY<REPLACERECORD>& table = glyph->hints->replaceTable;
  // Entries are pairs of shorts. 4096 marks a horizontal hint and 4352 a vertical one, followed by
  // an index that counts from 0, unlike the shared hint indexes. A small first value, 2 here, is
  // itself the node number of a replace point.
  ASSERT_EQ(table.count, 3);
  EXPECT_EQ(table.data()[0], (REPLACERECORD{REPLACERECORD::kHorizontal, 1}));
  EXPECT_EQ(table.data()[1], (REPLACERECORD{REPLACERECORD::kPoint, 2}));
  EXPECT_EQ(table.data()[2], (REPLACERECORD{REPLACERECORD::kVertical, 0}));

  // The code leads to the glyph's index, while the list of codes in reading order supplies that
  // index. Components and kerning pairs, which name glyphs by code, depend on both.
  EXPECT_EQ(stream->code_to_glyph[639], 0);
  EXPECT_EQ(stream->glyph_codes, std::vector<int32_t>{639});

  // The next glyph read gets the next index.
  auto second = Open(OldFile().U16(vfb::kOldGlyphCode, 65).Marker(vfb::kGlyphEnd).bytes);
  // Stands for two glyphs read earlier. The new index is the number of codes already listed, so
  // code 65 gets 2.
  second->glyph_codes = {639, 70};
  ASSERT_TRUE(ReadGlyph(*second, &ok));
  EXPECT_EQ(second->code_to_glyph[65], 2);
}

// A replacement table that makes no sense costs the glyph its table, not the whole read. Replace
// points must lie at node 1 or 2 here and must have hints on both sides, with no two points in a
// row.
TEST(VfaReaderTest, ReplacementTablesThatDoNotFitTheGlyphAreDropped) {
  // The glyph has 3 nodes, 2 horizontal hints and 1 vertical hint.
  const std::pair<const char*, Bytes> cases[] = {
      {"kept", Shorts({4096, 0, 4096, 1, 2, 0, 4352, 0})},
      {"hint index beyond the hints", Shorts({4096, 2})},
      {"negative hint index", Shorts({4352, -1})},
      {"point at the first node", Shorts({4096, 0, 0, 0, 4096, 1})},
      {"point beyond the nodes", Shorts({4096, 0, 3, 0, 4096, 1})},
      {"program starting with a point", Shorts({2, 0, 4096, 1})},
      {"program ending with a point", Shorts({4096, 0, 2, 0})},
      {"two points in a row", Shorts({4096, 0, 1, 0, 2, 0, 4096, 1})},
  };
  for (const auto& [name, entries] : cases) {
    SCOPED_TRACE(name);
    OldFile records;
    // The outline and the hints come before the table, so the limits its entries are checked
    // against are those of this glyph.
    records.Record(vfb::kOldPoints, Points({{0, 0, 0x10}, {1, 0, 0}, {1, 1, 0}}))
        .Record(vfb::kOldHHints, Shorts({0, 10, 50, 10}))
        .Record(vfb::kOldVHints, Shorts({0, 10}))
        .Record(vfb::kOldReplacement, entries)
        .Marker(vfb::kGlyphEnd);
    int ok = 0;
    auto glyph = ReadGlyph(*Open(records.bytes), &ok);
    ASSERT_EQ(ok, 1);
    // The name is compared as a string because comparing two char pointers would compare
    // addresses. The table that is kept has four entries: two horizontal hints, a point and a
    // vertical hint.
    EXPECT_EQ(glyph->hints->replaceTable.count, std::string(name) == "kept" ? 4 : 0);
  }
}

TEST(VfaReaderTest, ReadsBackgroundImages) {
  // A 20 x 2 image: rows of 4 bytes (padded to 16-bit words).
  Bytes image = Shorts({0, 20, 2, -5, -6, 15, 94, 0});
  // 20 pixels need 3 bytes, padded to 4. The highest bit is the leftmost pixel, so 0x80 sets pixel
  // 0 of row 0. In row 1, 0x10 in the third byte is bit 3 from the left: 2 x 8 + 3 = 19.
  const uint8_t rows[8] = {0x80, 0, 0, 0, 0, 0, 0x10, 0};
  image.insert(image.end(), rows, rows + 8);
  int ok = 0;
  auto glyph =
      ReadGlyph(*Open(OldFile().Record(vfb::kOldImage, image).Marker(vfb::kGlyphEnd).bytes), &ok);
  ASSERT_EQ(ok, 1);
  ASSERT_EQ(glyph->image.width, 20);
  ASSERT_EQ(glyph->image.height, 2);
  EXPECT_EQ(glyph->image.GetPixel(0, 0), 1);
  EXPECT_EQ(glyph->image.GetPixel(1, 0), 0);
  EXPECT_EQ(glyph->image.GetPixel(19, 1), 1);
  EXPECT_EQ(glyph->imageBox, (SRECT{-5, -6, 15, 94}));

  // Records that carry no usable image are passed over; the glyph still reads.
  Bytes flagged = image;
  // Changes the low byte of the leading short, so the flag reads 1 while the rest of the image
  // stays valid.
  flagged[0] = 1;
  Bytes short_rows = image;
  // Leaves 7 of the 8 bytes that two rows of 4 need.
  short_rows.resize(image.size() - 1);
  // An image that cannot be used is no error, unlike a malformed outline or hint record. Width and
  // height must both be positive, and the rows must be complete.
  const std::pair<const char*, Bytes> skipped[] = {
      {"flag not 0", flagged},
      {"rows cut short", short_rows},
      {"negative width", Shorts({0, -20, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
      {"zero height", Shorts({0, 20, 0, 0, 0, 0, 0, 0})},
      {"header cut short", Shorts({0, 20, 2})},
      {"no flag", Bytes(1, 0)},
  };
  for (const auto& [name, payload] : skipped) {
    SCOPED_TRACE(name);
    // The code record after the image shows that the reader goes on at the next record, however
    // little of the payload it made use of.
    auto plain = ReadGlyph(*Open(OldFile()
                                     .Record(vfb::kOldImage, payload)
                                     .U16(vfb::kOldGlyphCode, 5)
                                     .Marker(vfb::kGlyphEnd)
                                     .bytes),
                           &ok);
    ASSERT_EQ(ok, 1);
    EXPECT_EQ(plain->image.bits, nullptr);
    EXPECT_EQ(plain->image.width, 0);
  }
}

TEST(VfaReaderTest, RefusesMalformedGlyphRecords) {
  // Apart from the last two cases, each holds a single bad record. The shared hint cases rely on
  // the lists set up in the loop: two horizontal entries, so 0 and 3 are out of range, and no
  // vertical ones, so even 1 is too high.
  const std::pair<const char*, OldFile> cases[] = {
      {"code 640", OldFile().U16(vfb::kOldGlyphCode, 640)},
      {"code of 4 bytes", OldFile().Record(vfb::kOldGlyphCode, Bytes(4, 0))},
      {"points not whole records", OldFile().Record(vfb::kOldPoints, Bytes(7, 0x10))},
      {"mask points not whole records", OldFile().Record(vfb::kOldMaskPoints, Bytes(4, 0))},
      {"curve flagged 1, 3, 2",
       OldFile().Record(vfb::kOldPoints, Points({{1, 1, 0x41}, {3, 3, 0x43}, {2, 2, 0x42}}))},
      {"call of a missing subroutine", OldFile().Record(vfb::kOldPoints, Points({{9, 0, 0x50}}))},
      {"guides of odd length", OldFile().Record(vfb::kOldHGuides, Bytes(3, 0))},
      {"hints not whole pairs", OldFile().Record(vfb::kOldVHints, Bytes(6, 0))},
      {"shared hint index 0", OldFile().Record(vfb::kSharedHHints, Shorts({0}))},
      {"shared hint index beyond the list", OldFile().Record(vfb::kSharedHHints, Shorts({3}))},
      {"vertical shared hint beyond the list", OldFile().Record(vfb::kSharedVHints, Shorts({1}))},
      {"shared hint indexes of odd length", OldFile().Record(vfb::kSharedHHints, Bytes(3, 0))},
      {"offset of 4 bytes", OldFile().Record(vfb::kHHintOffset, Bytes(4, 0))},
      {"width of 1 byte", OldFile().Record(vfb::kOldWidth, Bytes(1, 0))},
      {"components not whole records", OldFile().Record(vfb::kOldComponents, Bytes(27, 0))},
      {"replacement entries not whole", OldFile().Record(vfb::kOldReplacement, Bytes(6, 0))},
      {"name of 64 bytes", OldFile().Str(vfb::kGlyphName, std::string(64, 'n'))},
      {"file ends inside the glyph", OldFile().U16(vfb::kOldGlyphCode, 5)},
      {"record longer than the file",
       OldFile().Record(vfb::kUnicodes, Text("65")).Marker(vfb::kGlyphEnd)},
  };
  for (const auto& [name, file] : cases) {
    SCOPED_TRACE(name);
    OldFile records = file;
    const std::string n = name;
    if (n == "record longer than the file") {
      // Offset 2 is the low byte of the length field, behind the two tag bytes. The length changes
      // from 2 to 64 while just 6 bytes follow.
      records.bytes[2] = 0x40;  // 1250 now claims 64 bytes
    } else if (n != "file ends inside the glyph") {
      records.Marker(vfb::kGlyphEnd);
    }
    auto stream = Open(records.bytes);
    // The values do not matter, just that there are two entries.
    stream->hint_list_h = {1, 2};
    // Starts at 1, so the 0 checked below must have been written by the call.
    int ok = 1;
    auto glyph = ReadGlyph(*stream, &ok);
    EXPECT_EQ(ok, 0);
    EXPECT_FALSE(glyph);
    // A failed glyph must not claim an index, even if its code record was read before the error.
    // Otherwise the codes of later glyphs would point one too far.
    EXPECT_TRUE(stream->glyph_codes.empty());
  }
  // Limits that are still accepted.
  int ok = 0;
  // 63 characters are the longest name accepted; 64 are refused above.
  auto named = ReadGlyph(
      *Open(OldFile().Str(vfb::kGlyphName, std::string(63, 'n')).Marker(vfb::kGlyphEnd).bytes),
      &ok);
  EXPECT_EQ(ok, 1);
}

// ---------------------------------------------------------------------------
// Whole files

// A small font: information, older PostScript values, shared hints, a
// subroutine, an encoding and three glyphs, one of them a composite.
// A font of three glyphs; `masters` other than 1 is given to the font by a
// master count record in its font information.
OldFile SampleFont(int masters = 1, const char* weight = nullptr) {
  // The blocks are in the order the reader depends on: master count before the glyphs, shared
  // hints and subroutines before the outlines that use them, and glyphs before the kerning pairs
  // that name them.
  OldFile f;
  f.Header().Marker(vfb::kOpen).Marker(vfb::kOpenFont);
  f.Marker(vfb::kFontInfoBlock);
  if (masters != 1) f.U16(vfb::kMasterCount, masters);
  if (weight) f.Str(vfb::kWeight, weight);
  f.Str(vfb::kFontName, "OldSans")
      .Str(vfb::kNotice, "the copyright line")
      .Str(vfb::kCopyright, "the notice line")
      .U16(vfb::kOldAscender, 750)
      .U16(vfb::kOldDescender, -250)
      .Marker(vfb::kFontInfoEnd);
  f.Marker(vfb::kOldInfoBlock)
      .Record(vfb::kBlueValues, Shorts({-15, 0, 700, 715}))
      .Record(vfb::kStemSnapH, Floats({80.0f}))
      .U16(vfb::kForceBold, 1)
      .Marker(vfb::kOldInfoEnd);
  // Shared hints are pairs of position and width. Glyphs refer to them by numbers from 1, so
  // horizontal hint 2 is 300, 25.
  f.Marker(vfb::kHintListBlock)
      .Record(vfb::kSharedHList, Shorts({100, 20, 300, 25}))
      .Record(vfb::kSharedVList, Shorts({50, 60}))
      .Marker(vfb::kHintListBlockEnd);
  // The block wraps the list: the start marker opens the list that ReadSubroutines handles, and
  // both the list and the block need their own end.
  f.Marker(vfb::kSubroutineBlock)
      .Marker(vfb::kSubroutineStart)
      .U16(vfb::kSubroutineIndex, 7)
      .Record(vfb::kOldPoints, Points({{10, 0, 0x00}, {10, 10, 0x00}}))
      .Marker(vfb::kSubroutineEnd)
      .Marker(vfb::kSubroutineBlockEnd);
  // Code 300 lies above the 256 codes of the encoding, so its name has to be kept elsewhere until
  // the glyph with that code takes it.
  f.Marker(vfb::kEncodingBlock)
      .Name(65, "A")
      .Name(66, "B")
      .Name(300, "A.alt")
      .Marker(vfb::kEncodingEnd);
  f.Record(vfb::kOldKerningPair, Shorts({65, 66, 40}));  // before the glyphs: nothing to pair yet
  f.Marker(vfb::kOldGlyphBlock);
  // Uses all the shared data: the last point record calls subroutine 7, and the hint records refer
  // to the shared lists after setting an offset.
  f.Marker(vfb::kOldGlyphStart)
      .U16(vfb::kOldGlyphCode, 65)
      .Record(vfb::kOldPoints, Points({{100, 0, 0x10},
                                       {200, 0, 0x04},
                                       {250, 50, 0x41},
                                       {250, 150, 0x42},
                                       {200, 200, 0x47},
                                       {7, 0, 0x50}}))
      .Record(vfb::kOldMaskPoints, Points({{0, 0, 0x10}, {5, 5, 0x00}}))
      .U16(vfb::kHHintOffset, 5)
      .Record(vfb::kSharedHHints, Shorts({2, 1}))
      .U16(vfb::kVHintOffset, -10)
      .Record(vfb::kSharedVHints, Shorts({1}))
      .Record(vfb::kOldHHints, Shorts({0, 10}))
      .Record(vfb::kOldHGuides, Shorts({500}))
      .Record(vfb::kOldVGuides, Shorts({250}))
      .U16(vfb::kWidthOffset, 10)
      .U16(vfb::kOldWidth, 490)
      .Str(vfb::kUnicodes, "65")
      .Marker(vfb::kGlyphEnd);
  f.Marker(1999);  // not a glyph: skipped inside the block
  f.Marker(vfb::kOldGlyphStart)
      .U16(vfb::kOldGlyphCode, 66)
      .Record(vfb::kOldPoints, Points({{0, 0, 0x10}, {100, 0, 0x00}}))
      .U16(vfb::kOldWidth, 600)
      .Marker(vfb::kGlyphEnd);
  // Two components in one payload. Code 65 belongs to the first glyph, while 77 belongs to none
  // and has to be dropped without failing the file.
  Bytes components = Component(1.0f, 0.5f, 30.7f, -12.9f, 65);
  const Bytes missing = Component(1.0f, 1.0f, 0.0f, 0.0f, 77);
  components.insert(components.end(), missing.begin(), missing.end());
  // Carries its own name, yet the name the encoding block gives to code 300 takes precedence; the
  // expected name is "A.alt".
  f.Marker(vfb::kOldGlyphStart)
      .U16(vfb::kOldGlyphCode, 300)
      .Record(vfb::kOldComponents, components)
      .Str(vfb::kGlyphName, "replaced")
      .Marker(vfb::kGlyphEnd);
  f.Marker(vfb::kOldGlyphBlockEnd);
  // A pair holds the code of the left glyph, the code of the right glyph and the value.
  f.Record(vfb::kOldKerningPair, Shorts({65, 66, 40}));
  f.Record(vfb::kOldKerningPair, Shorts({65, 99, 40}));  // no glyph at code 99: dropped
  // The first of these two markers ends the reading, so the second one may be missing from a file.
  f.Marker(vfb::kEndOfFont).Marker(vfb::kEndOfFile);
  return f;
}

TEST(VfaReaderTest, ReadsAWholeFile) {
  int ok = 0;
  auto font = ReadFile(SampleFont().bytes, &ok);
  ASSERT_EQ(ok, 1);
  ASSERT_TRUE(font);

  // Font information, with notice and copyright the other way round.
  EXPECT_STREQ(font->info.font_name.Get(), "OldSans");
  EXPECT_STREQ(font->info.notice.Get(), "the notice line");
  EXPECT_STREQ(font->info.copyright.Get(), "the copyright line");
  const MASTERINFO& m = font->masters.masters[0];
  EXPECT_EQ(m.ascender, 750);
  EXPECT_EQ(m.descender, -250);
  EXPECT_EQ(font->ttinfo.os2_s_typo_ascender, 750);
  EXPECT_EQ(font->ttinfo.os2_s_typo_descender, -250);
  EXPECT_EQ(font->ttinfo.os2_s_typo_line_gap, 75);
  EXPECT_EQ(font->ttinfo.head_units_per_em, 1000);

  // Older PostScript values.
  EXPECT_EQ(font->info.blue_values_num, 4);
  EXPECT_EQ(m.blue_values[2], 700);
  EXPECT_EQ(font->info.stem_snap_h_num, 1);
  EXPECT_EQ(m.stem_snap_h[0], 80);
  EXPECT_EQ(m.force_bold, 1);

  ASSERT_EQ(font->GlyphCount(), 3);
  const GLYPH* a = font->GetGlyph(0);
  const GLYPH* b = font->GetGlyph(1);
  const GLYPH* alt = font->GetGlyph(2);
  ASSERT_TRUE(a && b && alt);

  // Names from the encoding, and from the extra names above code 255.
  EXPECT_STREQ(a->Name(), "A");
  EXPECT_STREQ(b->Name(), "B");
  EXPECT_STREQ(alt->Name(), "A.alt");
  // The extra name reaches the glyph but is not entered in the encoding itself.
  EXPECT_EQ(font->encoding->GetName(300), nullptr);

  // Outline with a line, a move, a curve and a subroutine call.
  EXPECT_EQ(Dump(*a), "M100,0 Ls200,0 Cs200,200;250,50;250,150 L210,200 L210,210");
  ASSERT_TRUE(a->mask);
  EXPECT_EQ(Dump(*a->mask), "M0,0 L5,5");
  EXPECT_EQ(a->Width(0), 500);
  EXPECT_EQ(b->Width(0), 600);
  EXPECT_EQ(a->GetUnicode(0), 65);
  EXPECT_EQ(a->UnicodeCount(), 1);

  // Hints from the shared lists, moved by the offsets, then the glyph's own.
  ASSERT_TRUE(a->hints);
  ASSERT_EQ(a->hints->hhints.count, 3);
  // The index record lists 2 before 1 and that order is kept: 300 + 5 = 305, then 100 + 5 = 105.
  // The glyph's own hint 0,10 stays where it is although the offset was set before it.
  EXPECT_EQ(a->hints->hhints.data()[0], SHINT(305, 25));
  EXPECT_EQ(a->hints->hhints.data()[1], SHINT(105, 20));
  EXPECT_EQ(a->hints->hhints.data()[2], SHINT(0, 10));
  ASSERT_EQ(a->hints->vhints.count, 1);
  // 50 - 10 = 40, with the width 60 unchanged.
  EXPECT_EQ(a->hints->vhints.data()[0], SHINT(40, 60));
  ASSERT_TRUE(a->guides);
  EXPECT_EQ(a->guides->hguides.data()[0], SHINT(500, 0));
  EXPECT_EQ(a->guides->vguides.data()[0], SHINT(250, 0));

  // The component names its glyph by code; the one whose code has no glyph went.
  ASSERT_TRUE(alt->components);
  ASSERT_EQ(alt->components->count, 1);
  const SEACDATA& c = alt->components->data()[0];
  // The code 65 was replaced by the index of the glyph that has it.
  EXPECT_EQ(c.index, 0);
  EXPECT_DOUBLE_EQ(c.scale[0].x, 1.0);
  EXPECT_DOUBLE_EQ(c.scale[0].y, 0.5);
  // Shifts lose their fraction toward zero: 30.7 becomes 30 and -12.9 becomes -12.
  EXPECT_EQ(c.delta[0], SPOINT(30, -12));

  // The kerning pair after the glyphs, negated.
  ASSERT_EQ(a->KerningCount(), 1);
  // The key is the index of the right glyph, 1 for code 66, and no longer its code.
  EXPECT_EQ(a->kerningKeys.data()[0], 1);
  ASSERT_TRUE(a->kerningValues);
  EXPECT_EQ(a->kerningValues->data()[0], -40);
  // The pair is stored with its left glyph alone.
  EXPECT_EQ(b->KerningCount(), 0);
}

// The file stores only the weight name: the code and the style follow from it.
TEST(VfaReaderTest, WeightCodeComesFromTheWeightName) {
  // The name is kept exactly as written in the file. A name that matches no weight, such as
  // "Oblique", gives the code -1, which is distinct from the 0 for "All".
  const struct {
    const char* weight;
    int32_t code;
    uint16_t style;
  } cases[] = {
      {"Bold", 13, FONTINFO::kBold},
      {"book", 4, FONTINFO::kRegular},
      {"Light", 3, 0},
      {"All", 0, 0},  // "all..." stands for every weight
      {"Oblique", -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.weight);
    auto font = ReadFile(SampleFont(1, c.weight).bytes);
    ASSERT_TRUE(font);
    EXPECT_STREQ(font->info.weight.Get(), c.weight);
    EXPECT_EQ(font->info.weight_code, c.code);
    EXPECT_EQ(font->info.font_style, c.style);
  }
}

TEST(VfaReaderTest, GlyphsTakeTheMasterCountTheFontInformationGives) {
  auto one = ReadFile(SampleFont().bytes);
  auto two = ReadFile(SampleFont(2).bytes);
  ASSERT_TRUE(one && two);
  // Both fonts come from the same records apart from the master count, so their glyphs can be
  // compared index by index.
  ASSERT_EQ(two->GlyphCount(), one->GlyphCount());
  for (int32_t i = 0; i < one->GlyphCount(); ++i) {
    SCOPED_TRACE(i);
    const GLYPH& a = *one->GetGlyph(i);
    const GLYPH& b = *two->GetGlyph(i);
    ASSERT_EQ(b.Masters(), 2);
    // Each master of the widened glyph is the older glyph's only one.
    for (int m = 0; m < 2; ++m) {
      // Extracts master m as a glyph with one master. Dump prints the first master only, so this
      // is how the second one gets compared too.
      const GLYPH master(&b, m, nullptr);
      EXPECT_EQ(Dump(master), Dump(a));
      EXPECT_EQ(master.Width(0), a.Width(0));
      if (a.hints) {
        ASSERT_TRUE(master.hints);
        EXPECT_EQ(master.hints->hhints.count, a.hints->hhints.count);
        for (int32_t h = 0; h < a.hints->hhints.count; ++h)
          EXPECT_EQ(master.hints->hhints.data()[h], a.hints->hhints.data()[h]);
      }
      if (a.kerningValues) EXPECT_EQ(master.kerningValues->data()[0], a.kerningValues->data()[0]);
    }
    if (b.hints) EXPECT_EQ(b.hints->masters, 2);
    if (b.guides) EXPECT_EQ(b.guides->masters, 2);
    // Kerning values are stored as one row per pair with a column for each master, so the width
    // must follow the master count as well.
    if (b.kerningValues) EXPECT_EQ(b.kerningValues->width, 2);
  }
}

TEST(VfaReaderTest, ReadsIntoAGivenFont) {
  FONT* font = new FONT(1);
  std::unique_ptr<FONT> owned(font);
  GLYPH* first = new GLYPH(1);
  first->SetName("existing");
  font->glyphs.Append(&first, 1);
  const Bytes bytes = SampleFont().bytes;
  ASSERT_EQ(Open(bytes)->ReadOldFont(&font), 1);
  // The reader must fill the font it was given and not replace the pointer; otherwise the owner
  // would hold a different object.
  ASSERT_EQ(font, owned.get());
  ASSERT_EQ(font->GlyphCount(), 4);
  EXPECT_STREQ(font->GetGlyph(0)->Name(), "existing");
  EXPECT_STREQ(font->GetGlyph(1)->Name(), "A");
  // Codes turn into the indexes the glyphs got in this font.
  EXPECT_EQ(font->GetGlyph(3)->components->data()[0].index, 1);
  // The glyph already in the font shifts everything by one: "A" is at index 1 and "B" at 2, so the
  // component refers to 1 and the kerning key is 2.
  EXPECT_EQ(font->GetGlyph(1)->kerningKeys.data()[0], 2);
}

TEST(VfaReaderTest, RefusesFilesThatDoNotOpenProperly) {
  const Bytes good = SampleFont().bytes;
  // Returns a changed copy, so each case differs from a readable file in exactly one header byte
  // and the failure can be traced to it.
  auto modified = [&](size_t at, uint8_t value) {
    Bytes b = good;
    b[at] = value;
    return b;
  };
  // Closes properly but lacks the record that opens the font, so reaching the end marker is not
  // enough for success.
  OldFile noFontRecord;
  noFontRecord.Header().Marker(vfb::kOpen).Marker(vfb::kEndOfFont).Marker(vfb::kEndOfFile);
  OldFile openWithPayload;
  openWithPayload.Header()
      .Record(vfb::kOpen, Shorts({0}))
      .Marker(vfb::kOpenFont)
      .Marker(vfb::kEndOfFont)
      .Marker(vfb::kEndOfFile);
  // A pair takes three shorts, 6 bytes. A wrong length fails the file, unlike a pair with an
  // unknown code, which is dropped.
  OldFile kerningOfEightBytes;
  kerningOfEightBytes.Header()
      .Marker(vfb::kOpen)
      .Marker(vfb::kOpenFont)
      .Record(vfb::kOldKerningPair, Bytes(8, 0))
      .Marker(vfb::kEndOfFont)
      .Marker(vfb::kEndOfFile);
  OldFile tooManyGlyphs;
  // The glyphs are empty and valid one by one, so it is their number, 5001, that makes the file
  // fail.
  tooManyGlyphs.Header().Marker(vfb::kOpen).Marker(vfb::kOpenFont).Marker(vfb::kOldGlyphBlock);
  for (int k = 0; k < 5001; ++k)
    tooManyGlyphs.Marker(vfb::kOldGlyphStart).Marker(vfb::kGlyphEnd);
  tooManyGlyphs.Marker(vfb::kOldGlyphBlockEnd).Marker(vfb::kEndOfFont).Marker(vfb::kEndOfFile);

  const std::pair<const char*, Bytes> cases[] = {
      {"wrong magic", modified(1, 0x4F)},
      {"wrong marker byte", modified(4, 0x0D)},
      {"version 2", modified(6, 2)},
      {"first record beyond the file", modified(10, 0x10)},
      {"no record 4", noFontRecord.bytes},
      {"record 1 with a payload", openWithPayload.bytes},
      {"kerning record of 8 bytes", kerningOfEightBytes.bytes},
      {"more glyphs than a font holds", tooManyGlyphs.bytes},
      {"empty file", {}},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    int ok = 1;
    EXPECT_FALSE(ReadFile(bytes, &ok));
    EXPECT_EQ(ok, 0);
  }
  int ok = 0;
  // Versions 0 and 1 are both read as the older format, and 2 is refused.
  EXPECT_TRUE(ReadFile(modified(6, 0), &ok)) << "version 0 is an older file too";
}

TEST(VfaReaderTest, EveryTruncationBeforeTheEndOfTheFontFails) {
  // Reading stops at record 5, so only the closing record 2 may be missing.
  const Bytes whole = SampleFont().bytes;
  // The closing record has no payload and takes 4 bytes, tag and length. This offset is therefore
  // just past record 5, the shortest length that still reads.
  const size_t fontEnd = whole.size() - 4;
  for (size_t n = 0; n < whole.size(); ++n) {
    SCOPED_TRACE(n);
    const Bytes cut(whole.begin(), whole.begin() + std::ptrdiff_t(n));
    // Neither a success nor a failure value, so a read that never set the result would fail both
    // expectations.
    int ok = -1;
    ReadFile(cut, &ok);
    EXPECT_EQ(ok, n >= fontEnd ? 1 : 0);
  }
}

TEST(VfaReaderTest, CorruptBytesNeverCrash) {
  // Every byte set to each of a few values: the read may succeed or fail,
  // but it must end, stay within the file and leave a usable font.
  const Bytes whole = SampleFont().bytes;
  // Starts behind the header, so the damage falls on tags, lengths and payloads; header bytes are
  // tested in RefusesFilesThatDoNotOpenProperly.
  for (size_t at = 44; at < whole.size(); ++at) {
    // The ends of the signed and unsigned byte ranges: they turn lengths and indexes into zero,
    // very large or negative values.
    for (uint8_t value : {uint8_t(0x00), uint8_t(0x7F), uint8_t(0x80), uint8_t(0xFF)}) {
      Bytes b = whole;
      b[at] = value;
      int ok = 0;
      auto font = ReadFile(b, &ok);
      if (font) {
        for (int32_t i = 0; i < font->GlyphCount(); ++i) {
          const GLYPH* g = font->GetGlyph(i);
          if (g && g->components)
            for (int32_t k = 0; k < g->components->count; ++k) {
              const int32_t index = g->components->data()[k].index;
              // A damaged code may name another glyph or none at all, but what is left in the font
              // must be an index into its glyphs, since later code uses it to look the glyph up.
              EXPECT_TRUE(index >= 0 && index < font->GlyphCount());
            }
        }
      }
    }
  }
}

}  // namespace
