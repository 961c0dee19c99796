// The import's light sfnt directory: entries read from a directory built in
// the test, the refusals of malformed and hostile directories, the writing
// side read back, and DejaVu Sans against ttx's table list.
#include "formats/otf_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "support/t1_decode.h"

namespace {

using Bytes = std::vector<uint8_t>;

// High byte first, as sfnt files store their numbers. Bits above the lower 16 are dropped.
void Put16(Bytes& b, uint32_t v) {
  b.push_back(uint8_t(v >> 8));
  b.push_back(uint8_t(v));
}
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v >> 16);
  Put16(b, v & 0xFFFF);
}
// Each byte is widened before the shift, since a byte of 0x80 or more shifted by 24 as an int
// would run into the sign bit. The caller must supply four readable bytes.
uint32_t Get32(const uint8_t* b) {
  return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
}

// Word sum written out plainly, independent of the class's own.
uint32_t WordSum(const Bytes& b) {
  // Bytes missing from the last word count as 0, and the sum wraps at 32 bits. The bytes 1 2 3 4 5
  // give 0x01020304 + 0x05000000 = 0x06020304.
  uint32_t sum = 0;
  for (size_t i = 0; i < b.size(); i += 4) {
    uint32_t word = 0;
    for (size_t k = 0; k < 4; ++k)
      word = (word << 8) | (i + k < b.size() ? b[i + k] : 0);
    sum += word;
  }
  return sum;
}

// The members are in the order that reads best in the tests; a record in the file has the checksum
// before offset and length. The checksum may be left out because reading a directory stores it
// without comparing it to the data.
struct Entry {
  std::string tag;  // four bytes
  uint32_t offset;
  uint32_t length;
  uint32_t checksum = 0;
};

// A header of 12 bytes is followed by 16 bytes for each table, so one table ends the directory at
// 28 and three end it at 60.
constexpr uint32_t kDirectoryStart = 12;
uint32_t DirectoryEnd(size_t tables) {
  return kDirectoryStart + 16 * uint32_t(tables);
}

// A directory declaring `declared` tables, with the records of `entries`,
// then cut or zero-filled to file_length bytes (0: the directory alone).
Bytes Font(int32_t declared, const std::vector<Entry>& entries, size_t file_length = 0) {
  // The declared count is independent of the records that follow, which lets a test claim more
  // tables than the bytes hold. The three header fields after the count stay 0, and the reader
  // accepts that.
  Bytes b;
  Put32(b, 0x00010000);
  Put16(b, uint32_t(declared));
  Put16(b, 0);
  Put16(b, 0);
  Put16(b, 0);
  for (const Entry& e : entries) {
    // Copies four bytes whatever the tag's length, so a shorter tag must be padded with blanks by
    // the caller.
    b.insert(b.end(), e.tag.begin(), e.tag.begin() + 4);
    Put32(b, e.checksum);
    Put32(b, e.offset);
    Put32(b, e.length);
  }
  if (file_length) b.resize(file_length, 0);
  return b;
}
// For well-formed directories: the count always matches the records.
Bytes Font(const std::vector<Entry>& entries, size_t file_length = 0) {
  return Font(int32_t(entries.size()), entries, file_length);
}

// The stream is created with a size of at least 1 so that an empty file can be tried too. Writing
// leaves the position at the end, hence the seek back to the start.
std::unique_ptr<TTF_FILE_RAM> RamOf(const Bytes& bytes) {
  auto ram = std::make_unique<TTF_FILE_RAM>(int32_t(std::max<size_t>(bytes.size(), 1)));
  if (!bytes.empty()) ram->Write(bytes.data(), int32_t(bytes.size()));
  ram->Seek(0, kTtfSeekSet);
  return ram;
}

Bytes Contents(TTF_FILE_RAM& ram) {
  return Bytes(ram.Buffer(), ram.Buffer() + ram.Length());
}

// Reads the directory; the count on success, the thrown code on failure.
int32_t ReadCount(OTF_FONT& font) {
  // Only the font code's own exception is turned into a value; anything else escapes and fails the
  // test.
  try {
    return font.ReadDirectory();
  } catch (const OT_EXCEPTION& e) {
    return e.code;
  }
}

// The font only borrows its input, so the stream is declared first and outlives it.
int32_t ReadCount(const Bytes& bytes) {
  auto ram = RamOf(bytes);
  OTF_FONT font;
  font.input = ram.get();
  ::testing::internal::CaptureStdout();  // the no-head message
  // The inner call catches the expected exception, so the capture started above is closed for
  // refused directories as well.
  const int32_t result = ReadCount(font);
  ::testing::internal::GetCapturedStdout();
  return result;
}

// Offset 0 and length 0 fit into a file of any size, so a case built from these can fail only on
// the number of tables. Three digits make each tag exactly four characters up to index 999.
std::vector<Entry> Numbered(int32_t n) {
  std::vector<Entry> entries;
  for (int32_t i = 0; i < n; ++i) {
    char tag[5];
    std::snprintf(tag, sizeof tag, "t%03d", i);
    entries.push_back({tag, 0, 0});
  }
  return entries;
}

// Covers both sides of each limit: 256 tables pass and 257 don't, and a table may end exactly at
// the file's end but not one byte later.
TEST(OtfFontDirectory, AcceptsAndRefuses) {
  // One table in a file of L bytes: the directory and 8 bytes after it.
  const uint32_t L = DirectoryEnd(1) + 8;
  // With L = 36 the table may use bytes 0 to 35. Offset 28 with length 8 just fits, while length 9
  // reaches 37; offset 18 with length 26 reaches 44, though neither number alone exceeds the file.
  auto one = [&](uint32_t offset, uint32_t length) { return Font({{"data", offset, length}}, L); };
  const struct {
    const char* name;
    Bytes bytes;
    int32_t expected;
  } cases[] = {
      {"no tables", Font(0, {}), 0},
      {"256 tables", Font(Numbered(256)), 256},
      {"257 tables", Font(Numbered(257)), kOtfBadDirectory},
      {"the most numTables says", Font(0xFFFF, {}), kOtfBadDirectory},
      {"an empty table at the file's end", one(L, 0), 1},
      {"a table ending at the file's end", one(L - 8, 8), 1},
      {"an offset past the end", one(L + 1, 0), kOtfBadDirectory},
      {"a length past the end", one(0, L + 1), kOtfBadDirectory},
      // Each alone lies inside the file; the sum does not.
      {"a table one byte past the end", one(L - 8, 9), kOtfBadDirectory},
      {"a table from the middle past the end", one(L / 2, L / 2 + 8), kOtfBadDirectory},
      // A 32-bit sum would wrap to 0.
      {"offset and length wrapping", one(0xFFFFFFFF, 1), kOtfBadDirectory},
      {"records cut short", Font(3, Numbered(2)), kOtfBadDirectory},
      {"a header cut short", Bytes{0, 1, 0, 0, 0, 1}, kOtfBadDirectory},
      {"an empty file", Bytes{}, kOtfBadDirectory},
      {"a head shorter than its fields", Font({{"head", DirectoryEnd(1), 20}}, L + 54),
       kOtfBadDirectory},
      {"a head of 54 bytes", Font({{"head", DirectoryEnd(1), 54}}, DirectoryEnd(1) + 54), 1},
  };
  for (const auto& c : cases) {
    // The comparison itself shows only numbers, so the trace is what names the failing case.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadCount(c.bytes), c.expected);
  }
}

TEST(OtfFontDirectory, KeepsEntriesInOrderAndReportsAMissingHead) {
  // The directory takes 60 bytes and the file 76. The first table covers 60 to 70, the second 72
  // to 76, and the third is empty at the very end. The data is all zeros, so the made-up checksums
  // also show that they are kept as read.
  const uint32_t end = DirectoryEnd(3);
  const Bytes bytes = Font(
      {{"CFF ", end, 10, 0x11223344}, {"OS/2", end + 12, 4, 0xA0B0C0D0}, {"CFF ", end + 16, 0, 7}},
      end + 16);
  auto ram = RamOf(bytes);
  OTF_FONT font;
  font.input = ram.get();
  ::testing::internal::CaptureStdout();
  // A directory without a head table is still accepted: the count comes back as usual and only a
  // message is printed.
  EXPECT_EQ(font.ReadDirectory(), 3);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "NO HEAD TABLE LOCATED!\n");

  ASSERT_EQ(font.tables.Count(), 3);
  const std::tuple<const char*, uint32_t, uint32_t, uint32_t> expected[] = {
      {"CFF ", end, 10, 0x11223344}, {"OS/2", end + 12, 4, 0xA0B0C0D0}, {"CFF ", end + 16, 0, 7}};
  for (int32_t i = 0; i < 3; ++i) {
    const OTF_TABLE* t = font.tables.data()[i];
    SCOPED_TRACE(i);
    // The tag is compared by its four bytes with an explicit length, so nothing depends on a
    // terminator after it.
    EXPECT_EQ(std::string(t->tag, 4), std::get<0>(expected[i]));
    EXPECT_EQ(t->offset, std::get<1>(expected[i]));
    EXPECT_EQ(t->length, std::get<2>(expected[i]));
    EXPECT_EQ(t->checksum, std::get<3>(expected[i]));
    EXPECT_EQ(t->state, kOtfTableInFile);
    // Writing and copying a table find their streams through this pointer and throw without it.
    EXPECT_EQ(t->owner, &font);
    // Only a head entry gets the derived class; other tags stay plain tables that are merely
    // located in the file.
    EXPECT_EQ(dynamic_cast<const TABLE_HEAD*>(t), nullptr);
  }

  // Tags compare as four bytes; the first of two equal tags is found.
  EXPECT_EQ(font.FindTableIndex("CFF "), 0);
  EXPECT_EQ(font.FindTable("CFF "), font.tables.data()[0]);
  EXPECT_EQ(font.FindTableIndex("OS/2"), 1);
  // A three-letter tag is not padded: its fourth byte is the terminating zero, which differs from
  // the blank in "CFF ".
  EXPECT_EQ(font.FindTableIndex("CFF"), -1);
  EXPECT_EQ(font.FindTable("CFF"), nullptr);
  EXPECT_EQ(font.FindTable("head"), nullptr);

  // Reading again replaces the entries rather than adding to them.
  ::testing::internal::CaptureStdout();
  // The stream isn't rewound in between, so reading must itself go back to the start of the file.
  EXPECT_EQ(font.ReadDirectory(), 3);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(font.tables.Count(), 3);
}

// A head whose every field differs, so a swapped or shifted field shows.
TABLE_HEAD* FillHead(OTF_FONT& font) {
  // CreateTable picks the class by tag, which is why the cast works for "head". The table returned
  // belongs to the caller, who wraps it in a unique_ptr.
  auto* head = dynamic_cast<TABLE_HEAD*>(font.CreateTable("head"));
  head->version = 0x00010000;
  head->fontRevision = 0x00020003;
  head->checkSumAdjustment = 0xDEADBEEF;  // written as 0
  head->magicNumber = 0x5F0F3CF5;
  head->flags = 0x000B;
  head->unitsPerEm = 2048;
  // The two halves of each date differ, so writing them in the wrong order can't go unnoticed. The
  // negative values below do the same for the sign of the 16-bit fields.
  head->created = 0x0000000112345678ull;
  head->modified = 0x00000002ABCDEF01ull;
  head->xMin = -1021;
  head->yMin = -463;
  head->xMax = 3772;
  head->yMax = 2087;
  head->macStyle = 3;
  head->lowestRecPPEM = 8;
  head->fontDirectionHint = -2;
  head->indexToLocFormat = 1;
  head->glyphDataFormat = 0;
  return head;
}

TEST(OtfFontWrite, HeadWrittenIsReadBack) {
  OTF_FONT writer;
  // Declared after the font, so the table is destroyed while its owner still exists.
  std::unique_ptr<TABLE_HEAD> head(FillHead(writer));
  ASSERT_NE(head, nullptr);

  // Written after a directory of one record, as a writer would.
  const uint32_t at = DirectoryEnd(1);
  TTF_FILE_RAM out(16);
  writer.output = &out;
  // Zeros hold the place of the directory, which can be filled in only when the table's checksum
  // is known.
  const Bytes prefix(at, 0);
  out.Write(prefix.data(), int32_t(prefix.size()));
  // A null argument means the owner's output is used.
  EXPECT_EQ(head->Write(nullptr), 0);
  // The table starts at 28, and checkSumAdjustment follows two four-byte fields, so the remembered
  // position is 36. It is counted from the start of the stream, not of the table.
  EXPECT_EQ(writer.head_adjustment_position, int32_t(at + 8));
  EXPECT_EQ(head->length, 54u);
  EXPECT_EQ(head->checkSumAdjustment, 0u);

  Bytes written = Contents(out);
  ASSERT_EQ(written.size(), at + 54);
  const Bytes body(written.begin() + at, written.end());
  // The sum is taken with checkSumAdjustment as 0. The 54 bytes are 13 words and two bytes, so the
  // last word is filled up with zeros.
  EXPECT_EQ(head->checksum, WordSum(body));
  EXPECT_EQ(Get32(&body[8]), 0u);  // checkSumAdjustment
  // The dates go high half first.
  EXPECT_EQ(Get32(&body[20]), 1u);
  // The low half of the creation date, following the high half checked just above.
  EXPECT_EQ(Get32(&body[24]), 0x12345678u);

  // Read back through a directory pointing at it.
  const Bytes dir = Font({{"head", at, 54, head->checksum}});
  // One record makes 28 bytes, exactly the room left by the prefix, so the table body behind it
  // stays as written.
  std::copy(dir.begin(), dir.end(), written.begin());
  auto ram = RamOf(written);
  OTF_FONT reader;
  reader.input = ram.get();
  ASSERT_EQ(reader.ReadDirectory(), 1);
  auto* read = dynamic_cast<TABLE_HEAD*>(reader.FindTable("head"));
  ASSERT_NE(read, nullptr);
  // Unlike other tables, head is parsed while the directory is read, so its fields are available
  // without a further call.
  EXPECT_EQ(read->state, kOtfTableParsed);
  EXPECT_EQ(read->checksum, head->checksum);
  // Keeps the comparison below meaningful even if the earlier check that writing cleared this
  // field has failed.
  head->checkSumAdjustment = 0;
  EXPECT_EQ(std::tie(read->version, read->fontRevision, read->checkSumAdjustment, read->magicNumber,
                     read->flags, read->unitsPerEm, read->created, read->modified, read->xMin,
                     read->yMin, read->xMax, read->yMax, read->macStyle, read->lowestRecPPEM,
                     read->fontDirectionHint, read->indexToLocFormat, read->glyphDataFormat),
            std::tie(head->version, head->fontRevision, head->checkSumAdjustment, head->magicNumber,
                     head->flags, head->unitsPerEm, head->created, head->modified, head->xMin,
                     head->yMin, head->xMax, head->yMax, head->macStyle, head->lowestRecPPEM,
                     head->fontDirectionHint, head->indexToLocFormat, head->glyphDataFormat));
}

// The tables share one tag, so they have to be reached by index and not by lookup.
TEST(OtfFontWrite, TablesCopiedOutUnchanged) {
  // Lengths around the copy's chunk size, and an empty table.
  const uint32_t sizes[] = {10000, 4096, 4097, 3, 0};
  // Five records give 12 + 80 = 92, the same as the size of the directory built below. Offsets
  // would be wrong if the two differed.
  const uint32_t start = DirectoryEnd(std::size(sizes));
  std::vector<Entry> entries;
  Bytes data;
  for (uint32_t size : sizes) {
    // Offset and length are taken before the data is added, and the length leaves out the padding:
    // 4097 bytes are stored in 4100, but 4097 are declared.
    entries.push_back({"tabl", start + uint32_t(data.size()), size});
    for (uint32_t k = 0; k < size; ++k)
      data.push_back(uint8_t(k * 7 + size));
    // Keeps each table on a four-byte boundary. The padding must not appear in the copies.
    while (data.size() % 4)
      data.push_back(0);
  }
  Bytes bytes = Font(entries);
  bytes.insert(bytes.end(), data.begin(), data.end());
  auto ram = RamOf(bytes);
  OTF_FONT font;
  font.input = ram.get();
  ::testing::internal::CaptureStdout();
  ASSERT_EQ(font.ReadDirectory(), int32_t(std::size(sizes)));
  ::testing::internal::GetCapturedStdout();

  for (int32_t i = 0; i < font.tables.Count(); ++i) {
    OTF_TABLE* t = font.tables.data()[i];
    SCOPED_TRACE(t->length);
    TTF_FILE_RAM out(16);
    // The owner's output for one, the argument for the others.
    if (i == 0) {
      font.output = &out;
      EXPECT_EQ(t->Write(nullptr), 0);
      // The stream ends with this round of the loop, so the font must not keep a pointer to it.
      font.output = nullptr;
    } else {
      EXPECT_EQ(t->CopyRaw(&out), 0);
    }
    EXPECT_EQ(Contents(out),
              Bytes(bytes.begin() + t->offset, bytes.begin() + t->offset + t->length));
  }
}

TEST(OtfFontWrite, WriteDataSumsPaddedWords) {
  OTF_FONT font;
  std::unique_ptr<OTF_TABLE> table(font.CreateTable("abcd"));
  TTF_FILE_RAM memory(8);
  const uint8_t five[] = {1, 2, 3, 4, 5};
  memory.Write(five, 5);
  TTF_FILE_RAM out(8);
  // The five bytes left the memory stream positioned at its end, so WriteData must find the start
  // by itself. It pads the stream to whole words for the sum but writes out only the real length.
  EXPECT_EQ(table->WriteData(&memory, &out), 0);
  EXPECT_EQ(table->checksum, 0x01020304u + 0x05000000u);
  EXPECT_EQ(table->length, 5u);
  EXPECT_EQ(Contents(out), Bytes(five, five + 5));  // the padding stays in memory
  EXPECT_EQ(memory.Length(), 8);
}

// A stream that refuses every byte.
class FullStream : public TTF_FILE_RAM {
 public:
  FullStream() : TTF_FILE_RAM(4) {}
  // Reports 0 bytes written instead of throwing, so the callers have to compare the count and
  // raise the error themselves.
  int32_t Write(const void*, int32_t) override { return 0; }
};

// Each call is set up so that one thing is missing, with the other conditions met as far as the
// call needs them.
TEST(OtfFontErrors, ThrowsItsCodes) {
  // Two records end at 44, and both tables lie inside the 60 bytes by overlapping the directory.
  // The head's contents don't matter, but its presence keeps the missing-head message from being
  // printed.
  const Bytes bytes = Font({{"data", 0, 8}, {"head", 0, 54}}, 60);
  auto ram = RamOf(bytes);
  TTF_FILE_RAM out(16);
  FullStream full;

  const struct {
    const char* name;
    std::function<void()> call;
    int32_t expected;
  } cases[] = {
      {"directory without input", [] { OTF_FONT().ReadDirectory(); }, kOtfNoInput},
      {"head read without owner", [] { TABLE_HEAD().Read(nullptr); }, kOtfNoOwner},
      {"head read without any stream",
       [] {
         OTF_FONT font;
         std::unique_ptr<OTF_TABLE> head(font.CreateTable("head"));
         // A proper length leaves the missing stream as the only reason to fail.
         head->length = 54;
         head->Read(nullptr);
       },
       kOtfNoInput},
      {"head write without owner", [&] { TABLE_HEAD().Write(&out); }, kOtfNoOwner},
      {"head write without output",
       [] {
         OTF_FONT font;
         std::unique_ptr<OTF_TABLE> head(font.CreateTable("head"));
         head->Write(nullptr);
       },
       kOtfNoOutput},
      {"head write refused",
       [&] {
         OTF_FONT font;
         std::unique_ptr<OTF_TABLE> head(font.CreateTable("head"));
         // A stream that takes no bytes must give the same code as having no stream at all.
         head->Write(&full);
       },
       kOtfNoOutput},
      {"copy without owner",
       [&] {
         OTF_TABLE t;
         // Set by hand so that the call gets past the check for a table in a file and fails on the
         // missing owner.
         t.state = kOtfTableInFile;
         t.CopyRaw(&out);
       },
       kOtfNoOwner},
      {"copy of a table not read from a file",
       [&] {
         OTF_FONT font;
         font.input = ram.get();
         // A table made by CreateTable was never located in a file, so there is nothing to copy
         // even though the font has an input.
         std::unique_ptr<OTF_TABLE> t(font.CreateTable("data"));
         t->CopyRaw(&out);
       },
       kOtfNotInFile},
      {"copy without input",
       [&] {
         OTF_FONT font;
         std::unique_ptr<OTF_TABLE> t(font.CreateTable("data"));
         // Marks the table as located in a file while the font has no input to fetch it from.
         t->state = kOtfTableInFile;
         t->CopyRaw(&out);
       },
       kOtfNoInput},
      {"copy without output",
       [&] {
         OTF_FONT font;
         font.input = ram.get();
         // Reading the directory gives the tables a proper state and owner, so only the output is
         // missing when the first one is copied.
         font.ReadDirectory();
         font.tables.data()[0]->CopyRaw(nullptr);
       },
       kOtfNoOutput},
      {"copy refused",
       [&] {
         OTF_FONT font;
         font.input = ram.get();
         font.ReadDirectory();
         font.tables.data()[0]->CopyRaw(&full);
       },
       kOtfNoOutput},
      {"write from memory without output",
       [] {
         OTF_FONT font;
         std::unique_ptr<OTF_TABLE> t(font.CreateTable("data"));
         TTF_FILE_RAM memory(4);
         t->WriteData(&memory, nullptr);
       },
       kOtfNoOutput},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Stays 0 when the call returns without throwing.
    int32_t code = 0;
    try {
      c.call();
    } catch (const OT_EXCEPTION& e) {
      code = e.code;
    }
    EXPECT_EQ(code, c.expected);
  }
}

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(OtfFontDejaVu, DirectoryMatchesTtxListing) {
  if (!std::filesystem::exists(kDejaVuSans)) GTEST_SKIP() << "DejaVu Sans is not installed";
  if (!t1test::HaveTool("ttx")) GTEST_SKIP() << "ttx is not installed";

  // ttx -l: a title, two heading lines, then "tag checksum length offset".
  const t1test::ToolRun run = t1test::RunTool(std::string("ttx -l ") + kDejaVuSans);
  ASSERT_EQ(run.status, 0);
  std::vector<std::tuple<std::string, uint32_t, uint32_t, uint32_t>> expected;
  std::istringstream lines(run.output);
  std::string line;
  // The counter is checked before a line is taken, so exactly three lines are dropped and the
  // fourth is left for the loop below.
  for (int skip = 0; skip < 3 && std::getline(lines, line); ++skip) {
  }
  while (std::getline(lines, line)) {
    // A shorter line can't hold a tag, and substr would throw on a start position beyond the
    // line's end.
    if (line.size() < 8) continue;
    // The tag takes four columns after the indent and may hold blanks ("cvt ").
    const std::string tag = line.substr(4, 4);
    std::istringstream fields(line.substr(8));
    std::string checksum;
    uint32_t length = 0, offset = 0;
    fields >> checksum >> length >> offset;
    expected.emplace_back(tag, uint32_t(std::stoul(checksum, nullptr, 16)), length, offset);
  }
  // An unexpected listing format would otherwise leave nothing to compare against.
  ASSERT_FALSE(expected.empty());

  TTF_FILE_PC file(kDejaVuSans, kTtfOpenRead);
  ASSERT_EQ(file.failure, 0);
  OTF_FONT font;
  font.input = &file;
  ASSERT_EQ(font.ReadDirectory(), int32_t(expected.size()));
  std::vector<std::tuple<std::string, uint32_t, uint32_t, uint32_t>> ours;
  for (const OTF_TABLE* t : font.tables)
    ours.emplace_back(std::string(t->tag, 4), t->checksum, t->length, t->offset);
  // The listing may be in another order than the file, so both sides are sorted by tag first.
  std::sort(ours.begin(), ours.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ours, expected);

  auto* head = dynamic_cast<TABLE_HEAD*>(font.FindTable("head"));
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->magicNumber, 0x5F0F3CF5u);
  EXPECT_EQ(head->unitsPerEm, 2048);

  // Every table but head (whose sum leaves out checkSumAdjustment) copied out
  // sums to its directory checksum.
  for (OTF_TABLE* t : font.tables) {
    if (t == head) continue;
    SCOPED_TRACE(std::string(t->tag, 4));
    // The size passed is at least 1, so a table of length 0 would still get a stream.
    TTF_FILE_RAM out(int32_t(std::max<uint32_t>(t->length, 1)));
    t->CopyRaw(&out);
    // A length mismatch ends the test here, since the sum of a cut copy would say nothing about
    // the checksum.
    ASSERT_EQ(uint32_t(out.Length()), t->length);
    EXPECT_EQ(WordSum(Contents(out)), t->checksum);
  }
}

}  // namespace
