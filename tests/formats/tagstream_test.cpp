/*
 * Checks the tagged record format byte by byte: little-endian fields, compact numbers, the 44-byte
 * file headers, and records made of a tag, a length and a payload. Expected bytes are mostly built
 * by hand with the small helpers below, so that writer and reader are each held to the format and
 * not merely to each other. Writers here mostly collect into memory, and their bytes are handed to
 * a reader, which takes a record header first and then the payload of that length. A failed
 * operation leaves the stream failed, and many cases pin down what still works after that.
 */
#include "formats/tagstream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ToBytes(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

// The 44-byte header of the current form with the given first-record offset.
Bytes Header(uint32_t offset = 44) {
  // Eight fixed bytes come first, so the offset lands in bytes 8 to 11; the resize then fills
  // bytes 12 to 43 with zeros. Tests that patch single bytes by index depend on this layout.
  Bytes h = {0x1A, 0x57, 0x58, 0x53, '1', '0', 3, 0};
  PutU32(h, offset);
  h.resize(44, 0);
  return h;
}

// Both forms keep the first-record offset in bytes 8 to 11, but this one adds a revision in bytes
// 12 to 15. Byte 7 and the 0xEE filler are nonzero on purpose: a reader that checked them would
// refuse the header.
Bytes OldHeader(uint8_t version, uint32_t revision, uint32_t offset = 44) {
  Bytes h = {0xFF, 0x4E, 0x56, 0x53, 0x0A, 0x0D, version, 0x77};
  PutU32(h, offset);
  PutU32(h, revision);
  h.resize(44, 0xEE);
  return h;
}

void Append(Bytes& to, const Bytes& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// Produces the short record form, whose length field has 16 bits, so payloads must stay below
// 65536 bytes. Tests that need the long form spell its header out by hand.
void AppendRecord(Bytes& to, uint16_t tag, const Bytes& payload) {
  PutU16(to, tag);
  PutU16(to, uint16_t(payload.size()));
  Append(to, payload);
}

TAGSTREAMI Reader(const Bytes& b) {
  return TAGSTREAMI(b.data(), b.size(), 1);
}

// ---------------------------------------------------------------------------
// Little-endian fields

TEST(LittleEndianFields, PutWritesLeastSignificantFirst) {
  Bytes out;
  PutU16(out, 0xA1B2);
  PutU32(out, 0x01020304);
  PutDouble(out, 1.0);
  PutDouble(out, -2.5);
  // The doubles are IEEE 754 values with the low byte first: 1.0 is 0x3FF0000000000000 and ends in
  // F0 3F, while -2.5 is 0xC004000000000000 and ends in 04 C0.
  EXPECT_EQ(out, (Bytes{0xB2, 0xA1, 0x04, 0x03, 0x02, 0x01,              //
                        0,    0,    0,    0,    0,    0,    0xF0, 0x3F,  //
                        0,    0,    0,    0,    0,    0,    0x04, 0xC0}));
}

TEST(LittleEndianFields, GetReadsWhatPutWrote) {
  for (double v : {0.0, -0.0, 1.0 / 3.0, -1e300, 5e-324, 123456.75}) {
    Bytes out;
    PutDouble(out, v);
    double back = GetDouble(out.data());
    // Compares bits instead of values, because -0.0 == 0.0 would let a lost sign pass. The list
    // also holds 5e-324, the smallest subnormal double, which a conversion that flushes to zero
    // would lose.
    EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << v;
  }
  Bytes out;
  PutU16(out, 0xFFFE);
  PutU32(out, 0xFEDCBA98);
  EXPECT_EQ(GetU16(out.data()), 0xFFFE);
  // The 32-bit field starts at offset 2, right after the 16-bit one, so it is read from an address
  // that need not be a multiple of four.
  EXPECT_EQ(GetU32(out.data() + 2), 0xFEDCBA98u);

  const uint8_t one[4] = {0x00, 0x00, 0x80, 0x3F};
  const uint8_t minusHalf[4] = {0x00, 0x00, 0x00, 0xBF};
  EXPECT_EQ(GetFloat(one), 1.0f);
  EXPECT_EQ(GetFloat(minusHalf), -0.5f);
}

// ---------------------------------------------------------------------------
// Compact numbers of the number-stream payloads

TEST(CompactNumbers, LengthsAtTheBoundaries) {
  struct Case {
    int32_t value;
    size_t bytes;
  };
  // Each pair straddles a change of length: magnitudes up to 107 take one byte, 108 to 1131 take
  // two (1024 values for each sign), and everything beyond takes five. The INT32 limits show that
  // the five-byte form holds the full range.
  const Case cases[] = {{0, 1},    {-107, 1},  {107, 1},  {-108, 2},      {108, 2},      {-1131, 2},
                        {1131, 2}, {-1132, 5}, {1132, 5}, {INT32_MIN, 5}, {INT32_MAX, 5}};
  for (const Case& c : cases) {
    BINSTREAM s;
    s.growable = true;
    s.WriteInt(c.value);
    EXPECT_EQ(size_t(s.GetSize()), c.bytes) << c.value;
    BINSTREAM in;
    // The reader is given exactly the bytes written, so a decoder that consumed more than the
    // encoder produced would set ReadPastEnd.
    in.Attach(s.Buffer(), int32_t(s.GetSize()));
    EXPECT_EQ(in.ReadInt(), c.value);
    EXPECT_FALSE(in.ReadPastEnd());
  }
}

TEST(CompactNumbers, LowBytesReadAsThemselvesAndTheEndAsZero) {
  Bytes b;
  for (int k = 0; k < 32; ++k)
    b.push_back(uint8_t(k));
  BINSTREAM in;
  in.Attach(b.data(), int32_t(b.size()));
  for (int k = 0; k < 32; ++k)
    EXPECT_EQ(in.ReadInt(), k);
  EXPECT_EQ(in.ReadInt(), 0);
  // A zero alone does not reveal the end, since the first byte of this buffer also read as 0.
  // Callers have to ask ReadPastEnd to tell the two apart.
  EXPECT_TRUE(in.ReadPastEnd());
}

// ---------------------------------------------------------------------------
// Writing

TEST(TagStreamWrite, HeaderBytes) {
  TAGSTREAMO out(2);
  ASSERT_EQ(out.WriteHeader(), 1);
  EXPECT_EQ(ToBytes(out.Bytes()), Header(44));
  EXPECT_EQ(out.Bytes().size(), size_t(vfb::kHeaderSize));
}

// Bit 15 of the stored tag selects the form. Lengths up to 65535 follow as 16 bits; from 65536 on
// the bit is set and 32 bits follow, so tag 0x0102 is stored as 0x8102, bytes 02 81. A caller's
// own bit 15 has to be dropped: 0x8003 written as it stands would make the reader expect a
// four-byte length.
TEST(TagStreamWrite, RecordHeaderFormByLength) {
  struct Case {
    const char* name;
    uint16_t tag;
    uint32_t length;
    Bytes header;
  };
  const Case cases[] = {
      {"empty", 1, 0, {0x01, 0x00, 0x00, 0x00}},
      {"longest short form", 0x0102, 65535, {0x02, 0x01, 0xFF, 0xFF}},
      {"shortest long form", 0x0102, 65536, {0x02, 0x81, 0x00, 0x00, 0x01, 0x00}},
      {"largest tag, long", 0x7FFF, 0x12345678, {0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12}},
      {"largest tag, short", 0x7FFF, 7, {0xFF, 0x7F, 0x07, 0x00}},
      {"bit 15 is not part of a tag", 0x8003, 2, {0x03, 0x00, 0x02, 0x00}},
  };
  for (const Case& c : cases) {
    TAGSTREAMO out(2);
    ASSERT_EQ(out.WriteRecordHeader(c.tag, c.length), 1) << c.name;
    EXPECT_EQ(ToBytes(out.Bytes()), c.header) << c.name;

    Bytes file = Header();
    Append(file, c.header);
    TAGSTREAMI in = Reader(file);
    ASSERT_EQ(in.ReadHeader(), 1);
    uint16_t tag = 0;
    uint32_t length = 0;
    // No payload follows, even where the length is 0x12345678. Reading a record header succeeds
    // regardless, because the length is compared with the file when the payload is read.
    ASSERT_EQ(in.ReadRecordHeader(&tag, &length), 1) << c.name;
    EXPECT_EQ(tag, c.tag & 0x7FFF) << c.name;
    EXPECT_EQ(length, c.length) << c.name;
  }
}

TEST(TagStreamWrite, RecordsAroundTheFormLimitRoundTrip) {
  for (uint32_t size : {65535u, 65536u}) {
    // k * 7 alone repeats every 256 bytes; adding k / 256 makes neighbouring 256-byte blocks
    // differ, so a block that was repeated or shifted during the copy shows up in the comparison.
    Bytes payload(size);
    for (uint32_t k = 0; k < size; ++k)
      payload[k] = uint8_t(k * 7 + k / 256);
    TAGSTREAMO out(2);
    ASSERT_EQ(out.WriteHeader(), 1);
    ASSERT_EQ(out.WriteRecord(0x7FFF, payload.data(), size), 1);
    ASSERT_EQ(out.WriteRecord(vfb::kEndOfFile, nullptr, 0), 1);
    // The long form costs two more header bytes: 44 + 4 + 65535 + 4 = 65587 for the first size,
    // and 44 + 6 + 65536 + 4 = 65590 for the second.
    EXPECT_EQ(out.Bytes().size(), 44 + (size > 65535 ? 6 : 4) + size + 4);

    TAGSTREAMI in = Reader(ToBytes(out.Bytes()));
    ASSERT_EQ(in.ReadHeader(), 1);
    uint16_t tag = 0;
    uint32_t length = 0;
    ASSERT_EQ(in.ReadRecordHeader(&tag, &length), 1);
    EXPECT_EQ(tag, 0x7FFF);
    ASSERT_EQ(length, size);
    ASSERT_EQ(in.ReadPayload(length), 1);
    ASSERT_EQ(in.payload.Capacity(), int32_t(size));
    Bytes back(size);
    in.payload.ReadBlock(back.data(), int32_t(size));
    EXPECT_EQ(back, payload);
    EXPECT_FALSE(in.payload.ReadPastEnd());
    ASSERT_EQ(in.ReadRecordHeader(&tag, &length), 1);
    EXPECT_EQ(tag, vfb::kEndOfFile);
    EXPECT_EQ(in.BytesLeft(), 0u);
  }
}

// Null and empty strings both become a record of length 0, and text is stored without a
// terminator. Numbers keep their low 16 bits: 0x12345 is stored as 0x2345, and -2 as 0xFFFE.
TEST(TagStreamWrite, FieldRecords) {
  TAGSTREAMO out(2);
  ASSERT_EQ(out.WriteString(10, nullptr), 1);
  ASSERT_EQ(out.WriteString(11, ""), 1);
  ASSERT_EQ(out.WriteString(12, "Ab"), 1);
  ASSERT_EQ(out.WriteU16Record(13, 0x12345), 1);
  ASSERT_EQ(out.WriteU16Record(14, -2), 1);
  EXPECT_EQ(ToBytes(out.Bytes()), (Bytes{10, 0, 0, 0,              //
                                         11, 0, 0, 0,              //
                                         12, 0, 2, 0, 'A',  'b',   //
                                         13, 0, 2, 0, 0x45, 0x23,  //
                                         14, 0, 2, 0, 0xFE, 0xFF}));
}

TEST(TagStreamWrite, PayloadRecordWritesWhatWasEncoded) {
  TAGSTREAMO out(2);
  // Past the initial buffer, so the payload has to grow.
  for (int k = 0; k < 20000; ++k)
    out.payload.WriteInt(k);
  const int64_t encoded = out.payload.GetSize();
  // The exact size follows from the compact lengths: 108 values of one byte, 1024 of two and 18868
  // of five make 96496 bytes, so this record also takes the long form.
  ASSERT_GT(encoded, 30000);
  ASSERT_EQ(out.WritePayloadRecord(300), 1);
  // Writing the record does not start a new payload. Without the rewind, the next number would not
  // be the sole content of record 301, whose length is checked below.
  out.payload.Rewind();
  out.payload.WriteInt(-5000);
  ASSERT_EQ(out.WritePayloadRecord(301), 1);

  // No file header was written, so the reader starts straight at the first record; ReadHeader is
  // needed just when the data has one.
  TAGSTREAMI in = Reader(ToBytes(out.Bytes()));
  uint16_t tag = 0;
  uint32_t length = 0;
  ASSERT_EQ(in.ReadRecordHeader(&tag, &length), 1);
  EXPECT_EQ(tag, 300);
  ASSERT_EQ(length, uint32_t(encoded));
  ASSERT_EQ(in.ReadPayload(length), 1);
  for (int k = 0; k < 20000; ++k)
    ASSERT_EQ(in.payload.ReadInt(), k);
  ASSERT_EQ(in.ReadRecordHeader(&tag, &length), 1);
  EXPECT_EQ(tag, 301);
  ASSERT_EQ(length, 5u);
  // The reused payload buffer shows only this record's bytes.
  ASSERT_EQ(in.ReadPayload(length), 1);
  EXPECT_EQ(in.payload.ReadInt(), -5000);
  EXPECT_EQ(in.payload.ReadInt(), 0);
  EXPECT_TRUE(in.payload.ReadPastEnd());
}

// Eight bytes go into a fixed four-byte payload. A direct write reports the overflow at once,
// while the staged form reports it from FlushStaging; either way no part of the record, not even
// its header, may reach the output.
TEST(TagStreamWrite, OverflowedPayloadIsNotWritten) {
  TAGSTREAMO out(2);
  out.payload.growable = false;
  out.payload.Create(4);
  out.payload.WriteBlock("too long", 8);
  EXPECT_EQ(out.WritePayloadRecord(300), 0);
  EXPECT_FALSE(out.good());
  EXPECT_TRUE(out.Bytes().empty());

  TAGSTREAMO staged(2);
  staged.payload.growable = false;
  staged.payload.Create(4);
  staged.payload.WriteBlock("too long", 8);
  staged.StagePayloadRecord(300);
  EXPECT_EQ(staged.FlushStaging(), 0);
  EXPECT_TRUE(staged.Bytes().empty());
}

// Runs the same sequence through both paths and compares the whole output, so staging must match
// the direct calls in header forms, in cutting numbers to 16 bits (0x1FFFF becomes 0xFFFF) and in
// order. The 70000-byte record brings in the long form.
TEST(TagStreamWrite, StagingWritesWhatDirectWritesWould) {
  Bytes big(70000);
  for (size_t k = 0; k < big.size(); ++k)
    big[k] = uint8_t(k % 251);

  TAGSTREAMO direct(2);
  TAGSTREAMO staged(2);
  ASSERT_EQ(direct.WriteRecordHeader(1236, 0), 1);
  ASSERT_EQ(direct.WriteRecord(2, "xyz", 3), 1);
  ASSERT_EQ(direct.WriteString(3, "name"), 1);
  ASSERT_EQ(direct.WriteString(4, nullptr), 1);
  ASSERT_EQ(direct.WriteU16Record(5, 0x1FFFF), 1);
  ASSERT_EQ(direct.WriteRecord(6, big.data(), uint32_t(big.size())), 1);
  ASSERT_EQ(direct.Write(big.data(), 40000), 1);
  direct.payload.WriteInt(1132);
  ASSERT_EQ(direct.WritePayloadRecord(7), 1);

  // These bytes are staged and then dropped by the reset. If any survived, the comparison with the
  // direct output would fail.
  staged.StageBytes("left over", 9);
  staged.ResetStaging();
  staged.StageRecordHeader(1236, 0);
  staged.StageRecord(2, "xyz", 3);
  staged.StageString(3, "name");
  staged.StageString(4, nullptr);
  staged.StageU16Record(5, 0x1FFFF);
  staged.StageRecord(6, big.data(), uint32_t(big.size()));
  staged.StageBytes(big.data(), 40000);
  staged.payload.WriteInt(1132);
  staged.StagePayloadRecord(7);
  EXPECT_TRUE(staged.Bytes().empty());
  ASSERT_EQ(staged.FlushStaging(), 1);
  EXPECT_EQ(staged.Bytes(), direct.Bytes());

  // A reset empties the buffer; a second flush writes only what came after.
  staged.ResetStaging();
  staged.StageU16Record(8, 1);
  ASSERT_EQ(staged.FlushStaging(), 1);
  // The flush appends to what was already written: a four-byte record header plus a two-byte
  // value.
  EXPECT_EQ(staged.Bytes().size(), direct.Bytes().size() + 6);
}

// ---------------------------------------------------------------------------
// Reading

TEST(TagStreamRead, HeadersRefused) {
  struct Case {
    const char* name;
    Bytes file;
  };
  auto with = [](Bytes b, size_t at, uint8_t value) {
    b[at] = value;
    return b;
  };
  Bytes shortFile = Header();
  shortFile.pop_back();
  const Case cases[] = {
      {"version 2", with(Header(), 6, 2)},
      {"magic", with(Header(), 3, 0x54)},
      {"byte 4", with(Header(), 4, '2')},
      {"byte 5", with(Header(), 5, '1')},
      {"older header", OldHeader(1, 0)},
      {"first record inside the header", Header(43)},
      {"first record beyond the file", Header(45)},
      {"43 bytes", shortFile},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    TAGSTREAMI in = Reader(c.file);
    EXPECT_EQ(in.ReadHeader(), 0) << c.name;
  }
}

TEST(TagStreamRead, HeaderIgnoresUncheckedBytes) {
  Bytes file = Header();
  file[7] = 0x55;
  // Together with byte 7 this overwrites everything except the checked bytes 0 to 6 and the offset
  // in bytes 8 to 11.
  for (size_t k = 12; k < 44; ++k)
    file[k] = 0xAA;
  AppendRecord(file, 9, {1});
  TAGSTREAMI in = Reader(file);
  ASSERT_EQ(in.ReadHeader(), 1);
  uint16_t tag = 0;
  uint32_t length = 0;
  ASSERT_EQ(in.ReadRecordHeader(&tag, &length), 1);
  EXPECT_EQ(tag, 9);
  EXPECT_EQ(length, 1u);
}

TEST(TagStreamRead, FirstRecordOffsetIsHonoured) {
  Bytes file = Header(50);
  Append(file, {0x05, 0x00, 0x00, 0x00, 0xFF, 0xFF});  // looks like record 5; skipped
  AppendRecord(file, 1, {});
  TAGSTREAMI in = Reader(file);
  ASSERT_EQ(in.ReadHeader(), 1);
  EXPECT_EQ(in.BytesLeft(), 4u);
  uint16_t tag = 0;
  // Starts at a nonzero value so that the zero expected below proves the reader stored a length.
  uint32_t length = 9;
  ASSERT_EQ(in.ReadRecordHeader(&tag, &length), 1);
  EXPECT_EQ(tag, 1);
  EXPECT_EQ(length, 0u);

  // An offset at the very end leaves nothing to read.
  TAGSTREAMI empty = Reader(Header(44));
  EXPECT_EQ(empty.ReadHeader(), 1);
  EXPECT_EQ(empty.BytesLeft(), 0u);
}

TEST(TagStreamRead, OlderHeader) {
  for (uint8_t version : {0, 1}) {
    // Offset 48 leaves a four-byte gap after the header. Were the offset ignored, the nines would
    // be read as a record with tag 0x0909 instead of 7.
    Bytes file = OldHeader(version, 0xCAFEBABE, 48);
    Append(file, {9, 9, 9, 9});
    AppendRecord(file, 7, {});
    TAGSTREAMI in = Reader(file);
    ASSERT_EQ(in.ReadOldHeader(), 1) << int(version);
    EXPECT_EQ(in.old_revision, 0xCAFEBABEu);
    uint16_t tag = 0;
    uint32_t length = 0;
    ASSERT_EQ(in.ReadRecordHeader(&tag, &length), 1);
    EXPECT_EQ(tag, 7);
  }
  auto with = [](Bytes b, size_t at, uint8_t value) {
    b[at] = value;
    return b;
  };
  // In turn: an unknown version, a wrong byte 4, a wrong byte 0, the current header form, and an
  // offset one past the end of the file.
  for (const Bytes& bad : {OldHeader(2, 0), with(OldHeader(0, 0), 4, 0x0D),
                           with(OldHeader(0, 0), 0, 0xFE), Header(), OldHeader(0, 0, 45)}) {
    TAGSTREAMI in = Reader(bad);
    EXPECT_EQ(in.ReadOldHeader(), 0);
  }
}

TEST(TagStreamRead, LongFormAcceptedForAnyLength) {
  Bytes file = Header();
  // The stored tag 0x8009 is tag 9 with the long-form bit, carrying length 3 in four bytes. The
  // writer would use the short form here, but a reader has to accept both.
  Append(file, {0x09, 0x80, 0x03, 0x00, 0x00, 0x00, 'a', 'b', 'c'});
  TAGSTREAMI in = Reader(file);
  ASSERT_EQ(in.ReadHeader(), 1);
  uint16_t tag = 0;
  uint32_t length = 0;
  ASSERT_EQ(in.ReadRecordHeader(&tag, &length), 1);
  EXPECT_EQ(tag, 9);
  ASSERT_EQ(length, 3u);
  OWNED_STRING text;
  ASSERT_EQ(in.ReadString(&text, length), 1);
  EXPECT_STREQ(text.Get(), "abc");
}

// The first attempt at the end returns 0 and marks the stream failed. From then on
// ReadRecordHeader succeeds and delivers kEndOfFile with length 0, so a loop that runs until that
// tag finishes even on a file that lacks it.
TEST(TagStreamRead, CleanEndFailsThenReadsAsEndOfFile) {
  Bytes file = Header();
  AppendRecord(file, 3, {});
  TAGSTREAMI in = Reader(file);
  ASSERT_EQ(in.ReadHeader(), 1);
  uint16_t tag = 0;
  uint32_t length = 0;
  ASSERT_EQ(in.ReadRecordHeader(&tag, &length), 1);
  EXPECT_EQ(tag, 3);
  EXPECT_TRUE(in.good());
  EXPECT_EQ(in.ReadRecordHeader(&tag, &length), 0);
  EXPECT_FALSE(in.good());
  for (int k = 0; k < 2; ++k) {
    tag = 0;
    length = 7;
    EXPECT_EQ(in.ReadRecordHeader(&tag, &length), 1);
    EXPECT_EQ(tag, vfb::kEndOfFile);
    EXPECT_EQ(length, 0u);
  }
}

TEST(TagStreamRead, ShortReadsEndTheFile) {
  struct Case {
    const char* name;
    Bytes tail;
  };
  const Case cases[] = {
      {"payload cut", {0x03, 0x00, 0x05, 0x00, 'a', 'b'}},
      {"record header cut", {0x03, 0x00}},
      {"long length cut", {0x03, 0x80, 0x05, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    Bytes file = Header();
    Append(file, c.tail);
    TAGSTREAMI in = Reader(file);
    ASSERT_EQ(in.ReadHeader(), 1);
    uint16_t tag = 0;
    uint32_t length = 0;
    // The cut payload still has a complete record header, so its failure comes from asking for
    // five bytes when two are left. The other two cases already fail inside ReadRecordHeader and
    // skip this block.
    if (in.ReadRecordHeader(&tag, &length)) {
      char buffer[8];
      EXPECT_EQ(in.Read(buffer, length), 0) << c.name;
    }
    EXPECT_FALSE(in.good()) << c.name;
    ASSERT_EQ(in.ReadRecordHeader(&tag, &length), 1) << c.name;
    EXPECT_EQ(tag, vfb::kEndOfFile) << c.name;
    EXPECT_EQ(length, 0u) << c.name;
    // Other operations keep failing.
    char one;
    // Even a request for zero bytes fails now, so the end-of-file answer is special to
    // ReadRecordHeader and does not mean the stream has recovered.
    EXPECT_EQ(in.Read(&one, 0), 0) << c.name;
    EXPECT_EQ(in.Skip(0), 0) << c.name;
  }
}

TEST(TagStreamRead, StringsAbsentEmptyAndPresent) {
  TAGSTREAMO out(2);
  ASSERT_EQ(out.WriteString(20, nullptr), 1);
  const std::string absent = out.Bytes();
  TAGSTREAMO out2(2);
  ASSERT_EQ(out2.WriteString(20, ""), 1);
  EXPECT_EQ(out2.Bytes(), absent);
  std::string longText(600, 'x');  // longer than any scratch buffer
  ASSERT_EQ(out2.WriteString(21, longText.c_str()), 1);
  ASSERT_EQ(out2.WriteString(22, "end"), 1);

  TAGSTREAMI in = Reader(ToBytes(out2.Bytes()));
  // The old text makes the next read meaningful: a zero-length record must clear the string to
  // null, not leave it untouched.
  OWNED_STRING text("stale");
  uint16_t tag = 0;
  uint32_t length = 0;
  ASSERT_EQ(in.ReadRecordHeader(&tag, &length), 1);
  ASSERT_EQ(in.ReadString(&text, length), 1);
  EXPECT_TRUE(text.IsNull());
  ASSERT_EQ(in.ReadRecordHeader(&tag, &length), 1);
  ASSERT_EQ(in.ReadString(&text, length), 1);
  EXPECT_EQ(std::string(text.Get()), longText);
  ASSERT_EQ(in.ReadRecordHeader(&tag, &length), 1);
  ASSERT_EQ(in.ReadString(&text, length), 1);
  EXPECT_STREQ(text.Get(), "end");
}

TEST(TagStreamRead, StringLongerThanTheFileFails) {
  Bytes file;
  AppendRecord(file, 20, {'a', 'b'});
  // Byte 2 is the low byte of the length, as there is no file header. The record now claims three
  // bytes while two follow.
  file[2] = 3;
  TAGSTREAMI in = Reader(file);
  OWNED_STRING text("stale");
  uint16_t tag = 0;
  uint32_t length = 0;
  ASSERT_EQ(in.ReadRecordHeader(&tag, &length), 1);
  EXPECT_EQ(in.ReadString(&text, length), 0);
  EXPECT_TRUE(text.IsNull());
}

TEST(TagStreamRead, U16DemandsItsLength) {
  Bytes file;
  AppendRecord(file, 30, {0x34, 0x12});
  AppendRecord(file, 31, {1, 2, 3});
  TAGSTREAMI in = Reader(file);
  uint16_t tag = 0;
  uint32_t length = 0;
  uint16_t value = 0;
  ASSERT_EQ(in.ReadRecordHeader(&tag, &length), 1);
  ASSERT_EQ(in.ReadU16(length, &value), 1);
  EXPECT_EQ(value, 0x1234);
  ASSERT_EQ(in.ReadRecordHeader(&tag, &length), 1);
  EXPECT_EQ(in.ReadU16(length, &value), 0);
  EXPECT_FALSE(in.good());
}

TEST(TagStreamRead, PayloadLongerThanTheFileIsRefusedBeforeAllocating) {
  // 7 is one more than the six bytes left. The larger claims probe the arithmetic: 0xFFFFFFFF
  // would turn into -1 as a signed 32-bit size and could slip past a signed comparison.
  for (uint32_t claimed : {7u, 0x7FFFFFF0u, 0xFFFFFFFFu}) {
    Bytes file;
    PutU16(file, 0x8000 | 40);
    PutU32(file, claimed);
    Append(file, {1, 2, 3, 4, 5, 6});
    TAGSTREAMI in = Reader(file);
    uint16_t tag = 0;
    uint32_t length = 0;
    ASSERT_EQ(in.ReadRecordHeader(&tag, &length), 1);
    ASSERT_EQ(length, claimed);
    EXPECT_EQ(in.BytesLeft(), 6u);
    // Were the claim believed, this would try to allocate up to 4 GB.
    EXPECT_EQ(in.ReadPayload(length), 0) << claimed;
    EXPECT_EQ(in.payload.Capacity(), 0);
    EXPECT_FALSE(in.good());
  }

  // Exactly what is left is fine.
  Bytes file;
  AppendRecord(file, 40, {1, 2, 3});
  TAGSTREAMI in = Reader(file);
  uint16_t tag = 0;
  uint32_t length = 0;
  ASSERT_EQ(in.ReadRecordHeader(&tag, &length), 1);
  ASSERT_EQ(in.ReadPayload(length), 1);
  EXPECT_EQ(in.payload.Capacity(), 3);
  EXPECT_EQ(in.BytesLeft(), 0u);
  EXPECT_TRUE(in.good());
}

TEST(TagStreamRead, SkipAndSeekToTag) {
  Bytes file = Header();
  AppendRecord(file, 1, {});
  AppendRecord(file, 9, {1, 0x04, 0x00, 0x00, 0x00});  // payload that looks like record 4
  AppendRecord(file, 4, {});
  AppendRecord(file, 8, {1, 2});
  AppendRecord(file, 2, {});

  TAGSTREAMI in = Reader(file);
  ASSERT_EQ(in.ReadHeader(), 1);
  uint32_t length = 5;
  ASSERT_EQ(in.SeekToTag(1, &length), 1);
  EXPECT_EQ(length, 0u);
  ASSERT_EQ(in.SeekToTag(4, &length), 1);
  EXPECT_EQ(length, 0u);
  // What remains is record 8 with its two bytes of payload (6) and the empty record 2 (4).
  EXPECT_EQ(in.BytesLeft(), 10u);
  ASSERT_EQ(in.SeekToTag(8, &length), 1);
  EXPECT_EQ(length, 2u);  // and its payload skipped
  EXPECT_EQ(in.BytesLeft(), 4u);

  // A tag that is not there ends at the end of the file instead of looping.
  TAGSTREAMI missing = Reader(file);
  ASSERT_EQ(missing.ReadHeader(), 1);
  EXPECT_EQ(missing.SeekToTag(77, &length), 0);
  // The second call starts on a stream that has already failed, where record headers read as end
  // of file without end, so the search has to stop at that tag.
  EXPECT_EQ(missing.SeekToTag(77, &length), 0);

  // A record running past the end cannot be skipped.
  Bytes cut = Header();
  AppendRecord(cut, 9, {1, 2, 3});
  cut.pop_back();
  TAGSTREAMI in2 = Reader(cut);
  ASSERT_EQ(in2.ReadHeader(), 1);
  EXPECT_EQ(in2.SeekToTag(1, &length), 0);
}

// ---------------------------------------------------------------------------
// Files

using TagStreamFileTest = fixtures::ScratchFolderTest;

TEST_F(TagStreamFileTest, WriterCreatesTheFileOnlyOnOpen) {
  const std::string path = (dir_ / "font.vfb").string();
  {
    std::ofstream existing(path, std::ios::binary);
    existing << "keep me";
  }
  {
    // Refusing before Open leaves the file as it was.
    TAGSTREAMO out(path.c_str(), 2);
    EXPECT_TRUE(out.good());
    EXPECT_EQ(out.file_name, path);
  }
  {
    std::ifstream check(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(check), {}), "keep me");
  }

  // Writing before Open fails rather than going anywhere.
  TAGSTREAMO early(path.c_str(), 2);
  EXPECT_EQ(early.WriteHeader(), 0);
  EXPECT_FALSE(early.good());
  EXPECT_TRUE(early.Bytes().empty());

  // A writer with a path passes through a fixed order: Open empties the file, the writes follow,
  // and Close ends them, after which Write fails.
  TAGSTREAMO out(path.c_str(), 2);
  ASSERT_EQ(out.Open(), 1);
  EXPECT_EQ(std::filesystem::file_size(path), 0u);  // truncated
  ASSERT_EQ(out.WriteHeader(), 1);
  ASSERT_EQ(out.WriteString(1257, "Serif"), 1);
  ASSERT_EQ(out.WriteRecord(vfb::kEndOfFile, nullptr, 0), 1);
  ASSERT_EQ(out.Close(), 1);
  EXPECT_EQ(std::filesystem::file_size(path), 44u + 4 + 5 + 4);
  EXPECT_EQ(out.Write("x", 1), 0);

  TAGSTREAMI in(path.c_str(), 1);
  ASSERT_TRUE(in.good());
  EXPECT_EQ(in.file_name, path);
  ASSERT_EQ(in.ReadHeader(), 1);
  // The file has 57 bytes, and 13 remain after the header: 4 + 5 for the string record and 4 for
  // the end record.
  EXPECT_EQ(in.BytesLeft(), 13u);
  uint16_t tag = 0;
  uint32_t length = 0;
  OWNED_STRING text;
  ASSERT_EQ(in.ReadRecordHeader(&tag, &length), 1);
  EXPECT_EQ(tag, 1257);
  ASSERT_EQ(in.ReadString(&text, length), 1);
  EXPECT_STREQ(text.Get(), "Serif");
  ASSERT_EQ(in.ReadRecordHeader(&tag, &length), 1);
  EXPECT_EQ(tag, vfb::kEndOfFile);
}

// The parent folder does not exist, so neither side can open the file. The writer finds out at
// Open, whereas the reader has already failed once constructed; neither may create anything at the
// path.
TEST_F(TagStreamFileTest, UnopenablePathsFail) {
  const std::string missing = (dir_ / "no such folder" / "font.vfb").string();
  TAGSTREAMO out(missing.c_str(), 2);
  EXPECT_EQ(out.Open(), 0);
  EXPECT_FALSE(out.good());
  EXPECT_EQ(out.WriteHeader(), 0);
  EXPECT_FALSE(std::filesystem::exists(missing));

  TAGSTREAMI in(missing.c_str(), 1);
  EXPECT_FALSE(in.good());
  EXPECT_EQ(in.ReadHeader(), 0);
  EXPECT_EQ(in.BytesLeft(), 0u);
  EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
