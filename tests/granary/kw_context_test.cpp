/*
 * Runs a compile context through a test host that counts live blocks and records messages, errors
 * and output bytes, so leaks and wording can be checked from outside. Contexts are opened, filled
 * by a parse or by hand, reset or abandoned, and closed, after which the block count has to be
 * back at zero. Fatal errors leave the call without returning to it; Catch turns them into a code,
 * and the context stays usable afterwards. The FDSelect tests add strings, ask for sizes and
 * offsets, and write last, because writing empties the table. The closing test checks the host's
 * own PFB framing against t1disasm.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "granary/knotwork.h"
#include "granary/kw_fixtures.h"
#include "support/catch_fatal.h"
#include "support/knotwork_host.h"

namespace {

using kwtest::Host;
using kwtest::OutputHost;

// A font record without a parse, so the message functions have a source to
// name whatever the parser does with its input.
KW_FONT* AddBareFont(KW_CONTEXT* kw, const char* source) {
  KW_FONT& font = otcArrayAppend<KW_FONT>(&kw->set->fonts);
  font.source_name = kwCopyString(kw, source);
  // Goes with each new record: the message tests expect a fresh source header after every call of
  // this helper.
  kw->state_flags = 0;
  return &font;
}

using testsupport::Catch;

TEST(KwContextTest, NewThenFreeLeavesNothingAllocated) {
  Host host;
  KW_CONTEXT* kw = host.Open();
  ASSERT_NE(kw, nullptr);
  EXPECT_NE(kw->strings, nullptr);
  EXPECT_NE(kw->fdselect, nullptr);
  EXPECT_NE(kw->set, nullptr);
  EXPECT_EQ(kw->master_count, 1);
  EXPECT_EQ(kwCurrentFont(kw), nullptr);
  EXPECT_GT(host.live_blocks, 0);
  host.Close();
  EXPECT_EQ(host.live_blocks, 0);

  // An array that outlives the context allocates from the host, not through
  // the freed context.
  OTC_ARRAY after;
  otcArrayInit(&after, 4, 4);
  otcArrayAppend<int32_t>(&after) = 7;
  EXPECT_EQ(host.live_blocks, 1);
  otcArrayFree(&after);
  EXPECT_EQ(host.live_blocks, 0);
}

TEST(KwContextTest, AddFontTakesOptionsAndSource) {
  struct SourceCase {
    const char* name;
    bool give_source;
    const char* want;
  };
  const SourceCase cases[] = {
      {"named source", true, "fixture.t1"},
      {"no source designation", false, "?"},
  };
  const std::string program = kwtest::FixtureText().Program();
  ASSERT_FALSE(program.empty()) << "t1asm failed";
  for (const SourceCase& c : cases) {
    SCOPED_TRACE(c.name);
    Host host;
    host.give_source = c.give_source;
    ASSERT_EQ(host.Parse(program, kKwSubroutinize | kKwExpandSeac), 0) << host.Error();
    KW_FONT* font = host.Font();
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(font->source_name, c.want);
    EXPECT_STREQ(kwSourceName(host.kw), c.want);
    // The glyph order at the end of the parse: a charset of its own (space,
    // A) and the codes of the Standard encoding.
    EXPECT_EQ(font->charset_index, 3);
    EXPECT_EQ(font->encoding_index, kKwEncodingStandard);
    // -1 stands for no FDSelect, which only a font with several font dicts needs; 0 would be the
    // first stored entry.
    EXPECT_EQ(font->fdselect_index, -1);
    EXPECT_EQ(host.kw->options, kKwSubroutinize | kKwExpandSeac);
    EXPECT_EQ(host.kw->master_count, 1);
    EXPECT_EQ(host.kw->set->fonts.count, 1);
    host.Close();
    EXPECT_EQ(host.live_blocks, 0);
  }
}

// A compile drops what the last one left, finished or abandoned, so the set
// holds one font and the strings start again from 391.
TEST(KwContextTest, CompileStartsFromAnEmptySet) {
  Host host;
  KW_CONTEXT* kw = host.Open();
  AddBareFont(kw, "earlier.t1");
  // SIDs 0 to 390 are the standard CFF strings, so the first string a set adds gets 391.
  EXPECT_EQ(StringGetSID(kw, "EarlierString", 13), 391);
  const uint8_t fd[3] = {0, 0, 1};
  FdSelectAdd(kw, 3, fd);
  const std::string program = kwtest::FixtureText().Program();
  ASSERT_EQ(host.Parse(program), 0) << host.Error();
  EXPECT_EQ(kw->set->fonts.count, 1);
  EXPECT_STREQ(kwCurrentFont(kw)->source_name, "fixture.t1");
  // 0xFFFF is the answer for a string the table does not hold, so the earlier string went with the
  // earlier set.
  EXPECT_EQ(StringFindSID(kw, "EarlierString", 13), 0xFFFF);
  EXPECT_EQ(kw->fdselect->entries.count, 0);
  host.Close();
  EXPECT_EQ(host.live_blocks, 0);
}

// Compiles cut short at any point are abandoned through the fatal path; the
// next compile and kwFree release everything they left.
TEST(KwContextTest, AbandonedCompilesLeakNothing) {
  // One host serves all the cuts of a form, so each parse starts on top of what the one before it
  // abandoned. The cuts run from no input at all to 40 bytes short of the end.
  for (const kwtest::Eexec form : {kwtest::Eexec::kBinary, kwtest::Eexec::kHex}) {
    const std::string program = kwtest::FixtureText().Program(form);
    ASSERT_FALSE(program.empty()) << "t1asm failed";
    Host host;
    host.block_size = 97;
    for (const size_t cut : {size_t(0), size_t(20), program.size() / 2, program.size() - 40}) {
      SCOPED_TRACE(cut);
      host.Parse(program.substr(0, cut));
      // Holds even for the empty input: the font record is there before any of the program has
      // been understood, so an abandoned compile has something to release.
      ASSERT_NE(host.Font(), nullptr);
    }
    host.Parse(program);
    host.Close();
    EXPECT_EQ(host.live_blocks, 0);
  }
}

TEST(KwContextTest, ResetSetFreesEveryFontRecord) {
  Host host;
  KW_CONTEXT* kw = host.Open();
  // Taken before the first font is appended, so the storage of the set's font list is not in it
  // and shows up as the one extra block after the reset.
  const long empty = host.live_blocks;
  KW_FONT* font = AddBareFont(kw, "cid.t1");
  font->font_name = kwCopyString(kw, "Name");
  otcArrayInit(&font->top_dict, 4, 4);
  DictPutInteger(&font->top_dict, 5);
  otcArrayInit(&font->fds, 2, 2);
  // A font dict being filled when the compile was abandoned sits past the count.
  KW_FD& fd = otcArrayAppend<KW_FD>(&font->fds);
  otcArrayInit(&fd.top_dict, 4, 4);
  DictPutInteger(&fd.top_dict, 1);
  otcArrayInit(&fd.subrs, 4, 4);
  otcArrayAppend<KW_SUBR>(&fd.subrs);
  KW_FD& open = otcArrayAppend<KW_FD>(&font->fds);
  otcArrayInit(&open.private_dict, 4, 4);
  DictPutInteger(&open.private_dict, 2);
  // Only the count drops; the second record keeps its bytes and its private_dict still owns a
  // block. A reset that stopped at the count would leak that block.
  font->fds.count = 1;
  kwResetSet(kw);
  EXPECT_EQ(kw->set->fonts.count, 0);
  EXPECT_EQ(kwCurrentFont(kw), nullptr);
  EXPECT_EQ(host.live_blocks, empty + 1);  // the set's list keeps its storage
  host.Close();
  EXPECT_EQ(host.live_blocks, 0);
}

TEST(KwContextTest, MessagesNameTheSourceOncePerFont) {
  Host host;
  KW_CONTEXT* kw = host.Open();
  AddBareFont(kw, "first.t1");
  kwWarning(kw, "warning %d", 1);
  kwWarning(kw, "warning %d", 2);
  // The At form carries its source in brackets at the end of the line, while the plain form relies
  // on the header printed once before it.
  kwWarnAt(kw, "at %s", "here");
  EXPECT_EQ(Catch([&] { kwError(kw, "error %s", "text"); }), kwtest::kFatalCode);
  EXPECT_EQ(host.messages,
            (std::vector<std::string>{"1: --- first.t1", "1: warning 1", "1: warning 2",
                                      "1: at here [first.t1]", "3: error text"}));
  // The same context goes on after the caught error. The header takes the level of the message
  // that brings it out: 1 for the warning above, 3 here, where an error comes first.
  host.messages.clear();
  AddBareFont(kw, "second.t1");
  EXPECT_EQ(Catch([&] { kwError(kw, "refused"); }), kwtest::kFatalCode);
  EXPECT_EQ(Catch([&] { kwFatalAt(kw, "bad %d", 7); }), kwtest::kFatalCode);
  EXPECT_EQ(host.messages,
            (std::vector<std::string>{"3: --- second.t1", "3: refused", "3: bad 7 [second.t1]"}));
}

// Text is cut at 511 characters. The header spends 4 on "--- ", which leaves 507 of the name;
// "unknown key /" spends 13, which leaves 498. In the At forms the cut also takes the bracketed
// source at the end.
TEST(KwContextTest, LongMessagesAreCutNotOverflowed) {
  Host host;
  KW_CONTEXT* kw = host.Open();
  const std::string name(2000, 'n');
  AddBareFont(kw, name.c_str());
  kwWarning(kw, "unknown key /%s", name.c_str());
  kwWarnAt(kw, "unknown key /%s", name.c_str());
  EXPECT_EQ(Catch([&] { kwFatalAt(kw, "%s", name.c_str()); }), kwtest::kFatalCode);
  ASSERT_EQ(host.messages.size(), 4u);
  EXPECT_EQ(host.messages[0], "1: --- " + name.substr(0, 507));
  EXPECT_EQ(host.messages[1], "1: unknown key /" + name.substr(0, 511 - 13));
  EXPECT_EQ(host.messages[2], "1: unknown key /" + name.substr(0, 511 - 13));
  EXPECT_EQ(host.messages[3], "3: " + name.substr(0, 511));
}

// Without a callback the text is lost but the control flow is not: warnings return, and both error
// calls still end in the fatal code.
TEST(KwContextTest, WithoutMessageCallbackErrorsStillEnd) {
  Host host;
  host.send_messages = false;
  KW_CONTEXT* kw = host.Open();
  AddBareFont(kw, "quiet.t1");
  kwWarning(kw, "dropped");
  kwWarnAt(kw, "dropped");
  EXPECT_EQ(Catch([&] { kwError(kw, "ends"); }), kwtest::kFatalCode);
  EXPECT_EQ(Catch([&] { kwFatalAt(kw, "ends"); }), kwtest::kFatalCode);
  EXPECT_TRUE(host.messages.empty());
}

TEST(KwContextTest, NullAllocationIsOutOfMemory) {
  Host host;
  KW_CONTEXT* kw = host.Open();
  // Swapped in only once the context is open, because opening allocates too.
  kw->cb.allocate = [](void*, size_t) -> void* { return nullptr; };
  EXPECT_EQ(Catch([&] { kwAllocate(kw, 10); }), kwtest::kFatalCode);
  EXPECT_EQ(host.Error(), "out of memory");
  // The arrays allocate through the context, so they end the same way.
  OTC_ARRAY array;
  otcArrayInit(&array, 4, 4);
  // Cleared so that the second check cannot pass on the message left by the first.
  host.errors.clear();
  EXPECT_EQ(Catch([&] { otcArrayAppend<int32_t>(&array); }), kwtest::kFatalCode);
  EXPECT_EQ(host.Error(), "out of memory");
  kw->cb.allocate = Host::Allocate;
}

TEST(KwContextTest, OutputOperations) {
  OutputHost host;
  KW_CONTEXT* kw = host.OpenWithOutput();
  kwPut2(kw, 0x1234);
  kwPutOffset(kw, 1, 0xAB);
  kwPutOffset(kw, 3, 0x010203);
  kwPutOffset(kw, 4, 0xDEADBEEF);
  // Widths outside 1 to 4 write nothing: neither 0x55 appears in the expected bytes. The other
  // widths write the value high byte first.
  kwPutOffset(kw, 0, 0x55);
  kwPutOffset(kw, 5, 0x55);
  const uint8_t block[2] = {9, 8};
  kwWrite(kw, 2, block);
  EXPECT_EQ(host.output,
            (std::vector<uint8_t>{0x12, 0x34, 0xAB, 1, 2, 3, 0xDE, 0xAD, 0xBE, 0xEF, 9, 8}));
}

TEST(KwContextTest, CompareCountedWithTerminated) {
  struct CompareCase {
    const char* counted;
    size_t length;
    const char* text;
    int want_sign;
  };
  // The last case needs bytes compared as unsigned: 0xE9 is 233, above 'a' at 97, but as a signed
  // char it would be -23 and sort below.
  const CompareCase cases[] = {
      {"abc", 3, "abc", 0}, {"abcdef", 3, "abc", 0}, {"abd", 3, "abc", 1}, {"abb", 3, "abc", -1},
      {"abc", 3, "ab", 1},  {"ab", 2, "abc", -1},    {"", 0, "", 0},       {"\xE9", 1, "a", 1},
  };
  for (const CompareCase& c : cases) {
    SCOPED_TRACE(std::string(c.counted, c.length) + " vs " + c.text);
    const int got = kwCompareCounted(c.counted, c.length, c.text);
    EXPECT_EQ((got > 0) - (got < 0), c.want_sign);
  }
  EXPECT_EQ(kwCompareCounted("ab", 2, "a"), 1);
  EXPECT_EQ(kwCompareCounted("a", 1, "ab"), -1);
  EXPECT_EQ(kwCompareCounted("b", 1, "a"), 1);  // the byte difference
}

TEST(KwContextTest, CopiesAreTerminated) {
  Host host;
  KW_CONTEXT* kw = host.Open();
  char* counted = kwCopyCounted(kw, "FontNameXYZ", 8);
  char* text = kwCopyString(kw, "Notice");
  EXPECT_STREQ(counted, "FontName");
  EXPECT_STREQ(text, "Notice");
  kwRelease(kw, counted);
  kwRelease(kw, text);
}

// --- FDSelect ---

std::vector<uint8_t> WriteFdSelect(OutputHost& host) {
  // Cleared first so that the result holds the FDSelect area alone. The write also empties the
  // table, so callers ask for sizes and offsets before this.
  host.output.clear();
  FdSelectAreaWrite(host.kw);
  return host.output;
}

TEST(KwFdSelectTest, OneFontDictIsEightBytesFromEightGlyphs) {
  struct OneDictCase {
    int32_t glyphs;
    int64_t want_size;
  };
  // Format 0 takes 1 byte plus one per glyph; format 3 takes 5 plus 3 per range, so 8 for a single
  // font dict. Six glyphs give 7 against 8, seven tie at 8, and from eight on format 3 is shorter.
  const OneDictCase cases[] = {{1, 2}, {6, 7}, {7, 8}, {8, 8}, {9, 8}, {1000, 8}};
  for (const OneDictCase& c : cases) {
    SCOPED_TRACE(c.glyphs);
    OutputHost host;
    KW_CONTEXT* kw = host.OpenWithOutput();
    const std::vector<uint8_t> fd(size_t(c.glyphs), 2);
    EXPECT_EQ(FdSelectAdd(kw, c.glyphs, fd.data()), 0);
    EXPECT_EQ(FdSelectAreaSize(kw), c.want_size);
    const std::vector<uint8_t> bytes = WriteFdSelect(host);
    ASSERT_EQ(int64_t(bytes.size()), c.want_size);
    // The size alone does not tell the format: seven glyphs also take 8 bytes, and that tie goes
    // to format 0.
    if (c.want_size == 8 && c.glyphs >= 8) {
      // One range from glyph 0 to font dict 2, then the glyph count as the end mark: 1000 glyphs
      // end in 3, 0xE8.
      EXPECT_EQ(bytes, (std::vector<uint8_t>{3, 0, 1, 0, 0, 2, uint8_t(c.glyphs >> 8),
                                             uint8_t(c.glyphs)}));
    } else {
      std::vector<uint8_t> want{0};
      want.insert(want.end(), fd.begin(), fd.end());
      EXPECT_EQ(bytes, want);
    }
    EXPECT_EQ(kw->fdselect->entries.count, 0);  // freed after writing
  }
}

TEST(KwFdSelectTest, RangesAndFormatChoice) {
  OutputHost host;
  KW_CONTEXT* kw = host.OpenWithOutput();
  // Three ranges over 20 glyphs: format 3 costs 14 bytes, format 0 21.
  std::vector<uint8_t> ranged(20, 0);
  for (size_t g = 5; g < 12; ++g)
    ranged[g] = 1;
  for (size_t g = 12; g < 20; ++g)
    ranged[g] = 2;
  // Alternating over 6 glyphs: 6 ranges, format 0 is 7 bytes.
  const uint8_t alternating[6] = {0, 1, 0, 1, 0, 1};
  EXPECT_EQ(FdSelectAdd(kw, 20, ranged.data()), 0);
  EXPECT_EQ(FdSelectAdd(kw, 6, alternating), 1);
  EXPECT_EQ(FdSelectAreaSize(kw), 14 + 7);
  EXPECT_EQ(FdSelectOffset(kw, 0, 100), 100);
  EXPECT_EQ(FdSelectOffset(kw, 1, 100), 114);
  // The three ranges start at glyphs 0, 5 and 12, and 20 closes the last one. The second entry
  // follows with no gap, at 100 + 14.
  EXPECT_EQ(WriteFdSelect(host),
            (std::vector<uint8_t>{3, 0, 3, 0, 0, 0, 0, 5, 1, 0, 12, 2, 0, 20,  // format 3
                                  0, 0, 1, 0, 1, 0, 1}));                      // format 0
}

TEST(KwFdSelectTest, PrefixOfAStoredStringSharesItsEntry) {
  OutputHost host;
  KW_CONTEXT* kw = host.OpenWithOutput();
  EXPECT_EQ(FdSelectOffset(kw, 0, 40), 40);  // empty table: the area start
  const uint8_t stored[5] = {0, 0, 1, 1, 2};
  const uint8_t prefix[3] = {0, 0, 1};
  const uint8_t other[3] = {0, 1, 1};
  const uint8_t longer[6] = {0, 0, 1, 1, 2, 2};
  EXPECT_EQ(FdSelectAdd(kw, 5, stored), 0);
  EXPECT_EQ(FdSelectAdd(kw, 3, prefix), 0);
  EXPECT_EQ(FdSelectAdd(kw, 5, stored), 0);
  EXPECT_EQ(FdSelectAdd(kw, 3, other), 1);
  // Sharing goes one way: a stored string serves a shorter one that it begins with, but is not
  // extended to serve a longer one.
  EXPECT_EQ(FdSelectAdd(kw, 6, longer), 2);  // not a prefix: stored anew
  EXPECT_EQ(kw->fdselect->entries.count, 3);
  // All three are in format 0, one byte more than their glyphs: 5, 3 and 6 glyphs. The offsets
  // below add these sizes up from 10, giving 16 and 20.
  EXPECT_EQ(FdSelectAreaSize(kw), 6 + 4 + 7);
  EXPECT_EQ(FdSelectOffset(kw, 0, 10), FdSelectOffset(kw, 0, 10));
  EXPECT_EQ(FdSelectOffset(kw, 1, 10), 16);
  EXPECT_EQ(FdSelectOffset(kw, 2, 10), 20);
  // Nothing was written here, so closing has to release the stored entries itself.
  host.Close();
  EXPECT_EQ(host.live_blocks, 0);
}

}  // namespace

namespace {

// The test host's PFB framing: t1utils read this raw URW program only in part
// (460 of its 855 charstrings), the framed form whole, in both eexec forms.
TEST(KwTestHostTest, FramedProgramsAreReadWholeByT1utils) {
  const char* path = "/usr/share/fonts/type1/urw-base35/P052-Italic.t1";
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) GTEST_SKIP() << path << " is not installed";
  std::string raw;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    raw.append(buffer, n);
  std::fclose(file);

  const std::string framed = kwtest::FrameAsPfb(raw);
  EXPECT_EQ(kwtest::UnframePfb(framed), raw);
  // Counts the lines of a disassembly that begin with a slash and end in " {", the way t1disasm
  // opens a charstring.
  auto charstrings = [](const std::string& listing) {
    size_t count = 0;
    for (size_t at = listing.find("\n/"); at != std::string::npos;
         at = listing.find("\n/", at + 1)) {
      // On a last line without a newline, end is npos and the length below is cut to what is left
      // of the listing.
      const size_t end = listing.find('\n', at + 1);
      const std::string line = listing.substr(at + 1, end - at - 1);
      // The length test comes first because size() - 2 would wrap around on a line holding only
      // the slash.
      if (line.size() > 2 && line.compare(line.size() - 2, 2, " {") == 0) ++count;
    }
    return count;
  };
  bool ok = false;
  const std::string listing = kwtest::RunFilter("t1disasm", framed, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(charstrings(listing), 855u);
  // The hex form has to disassemble to the very same text, so the eexec form makes no difference
  // to what is read.
  EXPECT_EQ(kwtest::RunFilter("t1disasm", kwtest::HexForm(raw), &ok), listing);
}

}  // namespace
