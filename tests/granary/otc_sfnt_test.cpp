// The sfnt file around the table modules: fill and write orders, the offset
// table and its search fields, the directory sorted by tag, padding, table
// checksums, the checksum adjustment and the read-back that feeds them. The
// registry's modules are replaced by test modules that write tables of
// chosen lengths, so every byte of the file is known.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "granary/otc_context.h"
#include "granary/otc_sfnt.h"
#include "support/catch_fatal.h"
#include "support/otc_host.h"

namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::Catch;

constexpr int kModuleCount = 18;
constexpr uint32_t kMagic = 0xB1B0AFBA;

std::string TagName(uint32_t tag) {
  std::string s;
  for (int shift = 24; shift >= 0; shift -= 8)
    s += char((tag >> shift) & 0xFF);
  return s;
}

// What the test modules do: the length each tag's table has (a tag missing
// here declines its table), and the order of the fill and write calls.
std::map<std::string, uint32_t> g_lengths;
std::vector<std::string> g_filled, g_written;

// A table's byte k: made from its tag so that no two tables look alike;
// the head table keeps its checkSumAdjustment field (bytes 8 to 11) zero.
uint8_t TableByte(const std::string& tag, uint32_t k) {
  if (tag == "head" && k >= 8 && k < 12) return 0;
  return uint8_t(tag[0] * 7 + tag[3] + k * 13 + (k >> 8));
}

// One fill and one write per registry tag, since the operations get no
// word of which module they are.
const char* const kTags[kModuleCount] = {"head", "hhea", "maxp", "OS/2", "name", "cmap",
                                         "post", "fvar", "MMSD", "MMFX", "CFF ", "hmtx",
                                         "vhea", "vmtx", "GSUB", "GPOS", "BASE", "VORG"};
template <int I>
int TestFill(OTC_CONTEXT*) {
  g_filled.push_back(kTags[I]);
  return g_lengths.count(kTags[I]) != 0 ? 1 : 0;
}
template <int I>
void TestWrite(OTC_CONTEXT* context) {
  g_written.push_back(kTags[I]);
  const std::string tag = kTags[I];
  Bytes bytes(g_lengths.at(tag));
  for (uint32_t k = 0; k < bytes.size(); ++k)
    bytes[k] = TableByte(tag, k);
  // Half through the block slot, half byte by byte, as modules do.
  const size_t half = bytes.size() / 2;
  if (half > 0) context->cb.write(context->cb.user, half, bytes.data());
  for (size_t k = half; k < bytes.size(); ++k)
    context->cb.put_byte(context->cb.user, bytes[k]);
}

template <int... I>
void InstallTestModules(OTC_CONTEXT* context, std::integer_sequence<int, I...>) {
  OTC_TABLE_MODULE* modules = otcArrayItems<OTC_TABLE_MODULE>(&context->sfnt->modules);
  ASSERT_EQ(context->sfnt->modules.count, kModuleCount);
  const std::pair<int (*)(OTC_CONTEXT*), void (*)(OTC_CONTEXT*)> operations[] = {
      {TestFill<I>, TestWrite<I>}...};
  for (int m = 0; m < kModuleCount; ++m) {
    const std::string tag = TagName(modules[m].tag);
    const int i = int(std::find(kTags, kTags + kModuleCount, tag) - kTags);
    ASSERT_LT(i, kModuleCount) << tag;
    modules[m].fill = operations[i].first;
    modules[m].write = operations[i].second;
  }
}

// A host with the test modules in place and the tables of `lengths`.
struct SfntHost : otctest::Host {
  explicit SfntHost(std::map<std::string, uint32_t> lengths) {
    g_lengths = std::move(lengths);
    Open();
    CaptureFile();
    InstallTestModules(context, std::make_integer_sequence<int, kModuleCount>{});
  }
  // Fills and writes one font; 0 or the thrown code.
  int Build() {
    g_filled.clear();
    g_written.clear();
    return Catch([&] {
      SfntFill(context);
      SfntWrite(context);
    });
  }
};

uint32_t Word(const Bytes& b, size_t at) {
  uint32_t word = 0;
  for (size_t k = 0; k < 4; ++k)
    word = word << 8 | (at + k < b.size() ? b[at + k] : 0);
  return word;
}
uint16_t Half(const Bytes& b, size_t at) {
  return uint16_t(b[at] << 8 | b[at + 1]);
}
uint32_t WordSum(const Bytes& b, size_t from, size_t length) {
  uint32_t sum = 0;
  for (size_t at = from; at < from + length; at += 4)
    sum += Word(b, at);
  return sum;
}

struct Entry {
  std::string tag;
  uint32_t checksum, offset, length;
};
std::vector<Entry> Directory(const Bytes& font) {
  std::vector<Entry> entries;
  const uint16_t count = Half(font, 4);
  for (uint16_t i = 0; i < count; ++i) {
    const size_t at = 12 + 16 * size_t(i);
    entries.push_back(
        {TagName(Word(font, at)), Word(font, at + 4), Word(font, at + 8), Word(font, at + 12)});
  }
  return entries;
}

// Every registry table, with lengths that need 0 to 3 padding bytes.
std::map<std::string, uint32_t> AllTables() {
  std::map<std::string, uint32_t> lengths;
  uint32_t length = 54;
  for (const char* tag : kTags)
    lengths[tag] = length++;
  lengths["head"] = 54;
  lengths["post"] = 5;
  return lengths;
}

TEST(SfntWrite, DirectoryInTagOrderDataInWriteOrderPaddedAndChecksummed) {
  SfntHost host(AllTables());
  ASSERT_EQ(host.Build(), 0) << host.LastError();
  const Bytes& font = host.file;

  EXPECT_EQ(Word(font, 0), 0x4F54544Fu);
  ASSERT_EQ(Half(font, 4), 18);
  const std::vector<Entry> directory = Directory(font);
  std::vector<std::string> tags;
  for (const Entry& e : directory)
    tags.push_back(e.tag);
  EXPECT_EQ(tags, (std::vector<std::string>{"BASE", "CFF ", "GPOS", "GSUB", "MMFX", "MMSD", "OS/2",
                                            "VORG", "cmap", "fvar", "head", "hhea", "hmtx", "maxp",
                                            "name", "post", "vhea", "vmtx"}));

  // The data lie in write order, head first, each table's offset padded to
  // 4 bytes after the one before.
  std::vector<Entry> by_offset = directory;
  std::sort(by_offset.begin(), by_offset.end(),
            [](const Entry& a, const Entry& b) { return a.offset < b.offset; });
  std::vector<std::string> data_order;
  uint32_t expected_offset = 12 + 16 * 18;
  for (const Entry& e : by_offset) {
    SCOPED_TRACE(e.tag);
    data_order.push_back(e.tag);
    EXPECT_EQ(e.offset, expected_offset);
    EXPECT_EQ(e.length, g_lengths.at(e.tag));
    const uint32_t padded = (e.length + 3) / 4 * 4;
    for (uint32_t k = 0; k < e.length; ++k)
      ASSERT_EQ(font[e.offset + k],
                e.tag == "head" && k >= 8 && k < 12 ? font[e.offset + k] : TableByte(e.tag, k));
    for (uint32_t k = e.length; k < padded; ++k)
      EXPECT_EQ(font[e.offset + k], 0) << "padding byte " << k;
    EXPECT_EQ(e.checksum, e.tag == "head" ? WordSum(font, e.offset, 8) +
                                                WordSum(font, e.offset + 12, padded - 12)
                                          : WordSum(font, e.offset, padded));
    expected_offset += padded;
  }
  EXPECT_EQ(data_order, g_written);
  EXPECT_EQ(g_written, (std::vector<std::string>{"head", "hhea", "maxp", "OS/2", "name", "cmap",
                                                 "post", "fvar", "MMSD", "MMFX", "CFF ", "hmtx",
                                                 "vhea", "vmtx", "GSUB", "GPOS", "BASE", "VORG"}));
  EXPECT_EQ(font.size(), expected_offset);
  // The output is left at the font's end.
  EXPECT_EQ(host.position, font.size());

  // The length-5 table: 3 zero bytes, directory length 5, checksum over 8.
  const Entry post = *std::find_if(directory.begin(), directory.end(),
                                   [](const Entry& e) { return e.tag == "post"; });
  EXPECT_EQ(post.length, 5u);
  EXPECT_EQ(post.checksum,
            (uint32_t(TableByte("post", 0)) << 24 | uint32_t(TableByte("post", 1)) << 16 |
             uint32_t(TableByte("post", 2)) << 8 | TableByte("post", 3)) +
                (uint32_t(TableByte("post", 4)) << 24));

  // The whole file sums to the magic value through the head's adjustment.
  EXPECT_EQ(WordSum(font, 0, font.size()), kMagic);
  const Entry head = *std::find_if(directory.begin(), directory.end(),
                                   [](const Entry& e) { return e.tag == "head"; });
  EXPECT_NE(Word(font, head.offset + 8), 0u);
}

TEST(SfntFill, ModulesFilledByFillOrderThenUnsignedTag) {
  SfntHost host(AllTables());
  ASSERT_EQ(host.Build(), 0) << host.LastError();
  // Upper-case tags before lower-case ones; hhea and vhea after the metrics
  // tables whose counts they carry, name after every module that adds names.
  EXPECT_EQ(g_filled, (std::vector<std::string>{"BASE", "CFF ", "GPOS", "GSUB", "MMFX", "MMSD",
                                                "OS/2", "VORG", "cmap", "fvar", "head", "hmtx",
                                                "maxp", "post", "vmtx", "hhea", "vhea", "name"}));
}

TEST(SfntFill, SearchFieldsFollowTheCountOfPresentTables) {
  struct Case {
    int tables;
    uint16_t search_range, entry_selector, range_shift;
  };
  const Case cases[] = {
      {1, 16, 0, 0}, {2, 32, 1, 0}, {11, 128, 3, 48}, {16, 256, 4, 0}, {18, 256, 4, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tables);
    std::map<std::string, uint32_t> lengths;
    for (int i = 0; i < c.tables; ++i)
      lengths[kTags[i]] = 12 + uint32_t(i);
    SfntHost host(lengths);
    ASSERT_EQ(host.Build(), 0) << host.LastError();
    EXPECT_EQ(host.context->sfnt->present, c.tables);
    EXPECT_EQ(host.context->sfnt->search_range, c.search_range);
    EXPECT_EQ(host.context->sfnt->entry_selector, c.entry_selector);
    EXPECT_EQ(host.context->sfnt->range_shift, c.range_shift);
    // Also as the offset table carries them.
    EXPECT_EQ(Half(host.file, 4), c.tables);
    EXPECT_EQ(Half(host.file, 6), c.search_range);
    EXPECT_EQ(Half(host.file, 8), c.entry_selector);
    EXPECT_EQ(Half(host.file, 10), c.range_shift);
    EXPECT_EQ(WordSum(host.file, 0, host.file.size()), kMagic);
  }
}

TEST(SfntWrite, ReadBackPiecesEndingInsideWordsGiveTheSameFile) {
  Bytes reference;
  {
    SfntHost host(AllTables());
    ASSERT_EQ(host.Build(), 0) << host.LastError();
    reference = host.file;
  }
  for (size_t piece : {size_t(1), size_t(3), size_t(5), size_t(511)}) {
    SCOPED_TRACE(piece);
    SfntHost host(AllTables());
    host.readback_piece = piece;
    ASSERT_EQ(host.Build(), 0) << host.LastError();
    EXPECT_EQ(host.file, reference);
  }
}

TEST(SfntWrite, ReadBackThatEndsEarlyIsFatal) {
  // Ends in the tables, and in the directory: each read-back that comes
  // back empty ends the compile.
  const size_t header = 12 + 16 * 18;
  for (size_t limit : {header + 100, size_t(header - 2), size_t(0)}) {
    SCOPED_TRACE(limit);
    SfntHost host(AllTables());
    host.readback_limit = limit;
    EXPECT_EQ(host.Build(), otctest::kFatalCode);
    EXPECT_NE(host.LastError().find("premature end of input"), std::string::npos)
        << host.LastError();
  }
}

TEST(SfntWrite, FontAfterOtherOutputKeepsOffsetsAndPaddingFromItsStart) {
  Bytes reference;
  {
    SfntHost host(AllTables());
    ASSERT_EQ(host.Build(), 0) << host.LastError();
    reference = host.file;
  }
  SfntHost host(AllTables());
  const uint8_t lead[] = {1, 2, 3, 4, 5, 6};
  host.context->cb.write(host.context->cb.user, sizeof lead, lead);
  ASSERT_EQ(host.Build(), 0) << host.LastError();
  ASSERT_EQ(host.file.size(), reference.size() + sizeof lead);
  EXPECT_EQ(Bytes(host.file.begin() + sizeof lead, host.file.end()), reference);
}

TEST(SfntWrite, WithoutAHeadTheFileIsLeftUnadjusted) {
  // Test modules may leave the head out; then there is no field to adjust,
  // and the tables and directory stand as written.
  std::map<std::string, uint32_t> lengths = {{"CFF ", 7}, {"maxp", 6}};
  SfntHost host(lengths);
  ASSERT_EQ(host.Build(), 0) << host.LastError();
  const std::vector<Entry> directory = Directory(host.file);
  ASSERT_EQ(directory.size(), 2u);
  EXPECT_EQ(host.file.size(), 12u + 32 + 8 + 8);
  for (const Entry& e : directory)
    EXPECT_EQ(e.checksum, WordSum(host.file, e.offset, (e.length + 3) / 4 * 4)) << e.tag;
}

TEST(SfntReuse, SecondFontOnTheReusedContextIsTheSameAndNothingStaysAllocated) {
  SfntHost host(AllTables());
  ASSERT_EQ(host.Build(), 0) << host.LastError();
  const Bytes first = host.file;
  SfntReuse(host.context);
  EXPECT_EQ(host.context->sfnt->present, 0);
  for (int m = 0; m < kModuleCount; ++m)
    EXPECT_EQ(otcArrayAt<OTC_TABLE_MODULE>(&host.context->sfnt->modules, m).flags, 0);
  host.CaptureFile();
  ASSERT_EQ(host.Build(), 0) << host.LastError();
  EXPECT_EQ(host.file, first);
  host.Free();
  EXPECT_EQ(host.live_blocks, 0);
}

TEST(SfntReuse, AfterACompileAbandonedInTheWriteTheNextFontIsWhole) {
  SfntHost host(AllTables());
  host.readback_limit = 400;
  ASSERT_EQ(host.Build(), otctest::kFatalCode);
  SfntReuse(host.context);
  host.CaptureFile();
  host.readback_limit = SIZE_MAX;
  ASSERT_EQ(host.Build(), 0) << host.LastError();
  EXPECT_EQ(Directory(host.file).size(), 18u);
  EXPECT_EQ(WordSum(host.file, 0, host.file.size()), kMagic);
  host.Free();
  EXPECT_EQ(host.live_blocks, 0);
}

}  // namespace
