/*
 * These tests drive the compile context through a counting host: its creation and release,
 * allocation failures, messages, byte output, font description, reuse and the errors Knotwork
 * passes up. The host supplies the callbacks, counts live blocks and records each message as its
 * level, a colon and the text. A fatal error is thrown as kFatalCode, which Catch turns into a
 * return value, with 0 for a call that throws nothing. Slots that need state keep it in file-level
 * variables, so a test must set g_output, g_blocks_left or g_source before it calls the code that
 * uses them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "granary/feat_reader.h"
#include "granary/knotwork.h"
#include "granary/otc_context.h"
#include "support/catch_fatal.h"
#include "support/knotwork_host.h"
#include "support/otc_host.h"

namespace {

using otctest::Host;
using otctest::kFatalCode;

using testsupport::Catch;

// Puts glyph names into the message buffer as the builders' text helpers do.
void SetNote(OTC_CONTEXT* context, const std::string& text) {
  // The last argument is the index of the terminator, since the copy below writes size() + 1
  // bytes: "a b" fills indexes 0 to 3.
  otcArrayGrow(&context->note, 1, int64_t(text.size()));
  std::memcpy(context->note.data, text.c_str(), text.size() + 1);
  // The count leaves the terminator out, so the data reads as a C string while the count gives its
  // length.
  context->note.count = int32_t(text.size());
}

// Output bytes of the write slots.
std::vector<uint8_t> g_output;
// PutByte and WriteBytes append to the same vector, so a test sees the bytes in the order written
// whichever slot the writer chose. Neither uses the user pointer, hence the global.
void PutByte(void*, int value) {
  g_output.push_back(uint8_t(value));
}
void WriteBytes(void*, size_t count, const uint8_t* bytes) {
  g_output.insert(g_output.end(), bytes, bytes + count);
}

TEST(OtcContextTest, NewThenFreeLeavesNothingAllocated) {
  Host host;
  OTC_CONTEXT* context = host.Open({"a", "b"});
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->version, 0x0001001Du);
  EXPECT_EQ(context->font_revision, 0x10000);
  EXPECT_EQ(context->style, 0);
  EXPECT_EQ(context->master_count, 1);
  EXPECT_EQ(context->error, 0);
  // Unset metrics need a marker of their own because negative values are real ones: the reuse test
  // below stores a caret offset of -12 and a descender of -500.
  EXPECT_EQ(context->caret_offset, kOtcUnset);
  EXPECT_EQ(context->typo_ascender, kOtcUnset);
  EXPECT_EQ(context->vert_typo_line_gap, kOtcUnset);
  EXPECT_EQ(context->x_height, kOtcUnset);
  EXPECT_EQ(context->cap_height, kOtcUnset);
  EXPECT_EQ(context->mac_script, -1);
  EXPECT_EQ(context->mac_language, -1);
  EXPECT_NE(context->knotwork, nullptr);
  EXPECT_NE(context->glyph_index, nullptr);
  // Shows that the counter does count, so that the 0 after Free means something.
  EXPECT_GT(host.live_blocks, 0);
  host.Free();
  EXPECT_EQ(host.live_blocks, 0);

  // An array made after the context is gone allocates from the host, not
  // through the freed context or its Knotwork.
  OTC_ARRAY after;
  otcArrayInit(&after, 4, 4);
  otcArrayAppend<int32_t>(&after) = 7;
  EXPECT_EQ(host.live_blocks, 1);
  otcArrayFree(&after);
  EXPECT_EQ(host.live_blocks, 0);
}

// Every array and nested array the host's records need is freed with the
// context, also those inside kerning-name and instance records.
TEST(OtcContextTest, FreeReleasesNestedArraysAndTheUnicodeMap) {
  Host host;
  OTC_CONTEXT* context = host.Open({"a"});
  OTC_FONT_DESCRIPTION description{};
  description.kern_pair_count = 3;
  description.instance_count = 2;
  OTC_WIN_INFO windows{};
  windows.kern_name_count = 2;
  otcSetFontDescription(context, &description, &windows, nullptr);
  for (int i = 0; i < 2; ++i) {
    // One element in each nested array makes sure it owns a block. With the nested arrays empty, a
    // release that forgot them could go unnoticed.
    otcArrayAppend<char>(&otcArrayAt<OTC_ARRAY>(&context->kern_names, i)) = 'x';
    otcArrayAppend<int32_t>(&otcArrayAt<OTC_INSTANCE>(&context->instances, i).values) = 5;
  }
  // One 16-bit entry for each of the 65536 codes, 131072 bytes in all. The context owns the map
  // once it is stored here, and freeing the context must release it.
  context->unicode_map = static_cast<uint16_t*>(otcAllocate(context, 65536 * sizeof(uint16_t)));
  otcSetFontName(context, "Test");
  SetNote(context, "a b");
  host.Free();
  EXPECT_EQ(host.live_blocks, 0);
}

// A second font on the same context starts its instances empty: texts of
// the first, which its host may have freed, are not handed on.
TEST(OtcContextTest, InstancesOfAnEarlierFontAreNotKept) {
  Host host;
  OTC_CONTEXT* context = host.Open({"a"});
  OTC_FONT_DESCRIPTION description{};
  description.instance_count = 2;
  otcSetFontDescription(context, &description, nullptr, nullptr);
  for (int i = 0; i < 2; ++i) {
    OTC_INSTANCE& instance = otcArrayAt<OTC_INSTANCE>(&context->instances, i);
    otcArrayAppend<int32_t>(&instance.values) = 5;
    instance.name = "first font";
    instance.text = "first text";
  }
  otcReuse(context);
  // With one instance instead of two, record 0 takes the place of a record the first font filled,
  // so values or texts left behind would show in it.
  description.instance_count = 1;
  otcSetFontDescription(context, &description, nullptr, nullptr);
  ASSERT_EQ(context->instances.count, 1);
  const OTC_INSTANCE& instance = otcArrayAt<OTC_INSTANCE>(&context->instances, 0);
  EXPECT_EQ(instance.values.count, 0);
  EXPECT_EQ(instance.name, nullptr);
  EXPECT_EQ(instance.text, nullptr);
  host.Free();
  EXPECT_EQ(host.live_blocks, 0);
}

// A host allocator that gives up after a number of blocks: otcNew either
// returns a whole context or leaves nothing allocated.
int g_blocks_left = 0;
void* FailingAllocate(void* user, size_t size) {
  // The comparison uses the count before the decrement: with 2 left, two calls succeed and the
  // third throws. The count keeps falling, so later calls throw as well.
  if (g_blocks_left-- <= 0) throw kFatalCode;
  return Host::Allocate(user, size);
}
void* NullAllocate(void*, size_t) {
  return nullptr;
}
// Requests up to 2^40 bytes are served as usual, so a context can be created and given a font
// name. A request of 2^41 bytes then gets null.
void* NullForHugeAllocate(void* user, size_t size) {
  return size > (size_t(1) << 40) ? nullptr : Host::Allocate(user, size);
}

// Raises the number of permitted blocks one at a time, so that creation breaks off at a later
// allocation each time. Each failure must surface as the fatal code with no live block, until a
// budget is large enough.
TEST(OtcContextTest, AllocationFailureDuringCreationLeavesNothing) {
  // Knotwork's own creation does not undo itself part-way; its blocks are
  // the ones after the context's first.
  long knotwork_blocks = 0;
  {
    kwtest::Host kw_host;
    // Opening Knotwork alone measures how many blocks its creation holds, so the range skipped
    // below follows from Knotwork itself and not from a fixed number.
    kw_host.Open();
    knotwork_blocks = kw_host.live_blocks;
  }
  for (int budget = 0; budget < 200; ++budget) {
    // A budget of n lets n blocks through and fails on the next. If Knotwork held 5 blocks,
    // budgets 1 to 5 would fail inside its creation, while 0 fails on the context's own block and
    // 6 on the first block after Knotwork.
    if (budget >= 1 && budget <= knotwork_blocks) continue;
    SCOPED_TRACE(budget);
    Host host;
    OTC_CALLBACKS cb = host.Callbacks();
    cb.allocate = FailingAllocate;
    g_blocks_left = budget;
    OTC_CONTEXT* context = nullptr;
    const int code = Catch([&] { context = otcNew(&cb); });
    if (code == 0) {
      ASSERT_NE(context, nullptr);
      // This context was never stored in host.context, so the test frees it itself before it
      // checks the count.
      otcFree(context);
      EXPECT_EQ(host.live_blocks, 0);
      return;  // the first budget that suffices
    }
    EXPECT_EQ(code, kFatalCode);
    EXPECT_EQ(host.live_blocks, 0);
  }
  FAIL() << "otcNew never succeeded";
}

// There is no context yet to hold a font name, so the message has no name in angle brackets.
// Without a message slot the fatal code must still be thrown.
TEST(OtcContextTest, ContextAllocationThatReturnsNullIsFatal) {
  for (bool with_message : {true, false}) {
    SCOPED_TRACE(with_message);
    Host host;
    host.send_messages = with_message;
    OTC_CALLBACKS cb = host.Callbacks();
    cb.allocate = NullAllocate;
    EXPECT_EQ(Catch([&] { otcNew(&cb); }), kFatalCode);
    if (with_message) {
      EXPECT_EQ(host.messages, std::vector<std::string>{"3: out of memory"});
    } else {
      EXPECT_TRUE(host.messages.empty());
    }
  }
}

// A host allocator that breaks its promise ends the compile; the report of
// it needs no memory of its own.
TEST(OtcContextTest, NullBlockFromTheHostIsFatal) {
  Host host;
  OTC_CALLBACKS cb = host.Callbacks();
  cb.allocate = NullForHugeAllocate;
  host.context = otcNew(&cb);
  otcSetFontName(host.context, "Serif");
  EXPECT_EQ(Catch([&] { otcAllocate(host.context, size_t(1) << 41); }), kFatalCode);
  EXPECT_EQ(host.messages, std::vector<std::string>{"3: <Serif> out of memory"});
}

// The head dates count UTC seconds from the creation time, so it must not
// depend on the process's time zone.
TEST(OtcContextTest, CreationTimeIsUtcWhateverTheTimeZone) {
  const char* saved = std::getenv("TZ");
  // Copied because the setenv call below may overwrite or move the string that getenv returned.
  const std::string saved_value = saved ? saved : "";
  setenv("TZ", "Asia/Tokyo", 1);
  tzset();
  // The clock is read before and after the creation, since a second may pass in between. Local
  // Tokyo time stored by mistake would lie 32400 seconds ahead and break the upper bound.
  const std::time_t before = std::time(nullptr);
  Host host;
  OTC_CONTEXT* context = host.Open();
  const std::time_t after = std::time(nullptr);
  // timegm normalizes the structure it is given, so it works on a copy and leaves the context's
  // own field alone.
  std::tm created = context->created;
  const std::time_t as_utc = timegm(&created);
  std::tm local{};
  localtime_r(&before, &local);
  if (saved) {
    setenv("TZ", saved_value.c_str(), 1);
  } else {
    // A variable that was not set is removed again, not set to an empty string, because the C
    // library treats the two differently.
    unsetenv("TZ");
  }
  tzset();

  // If the system lacked this zone's data, local time could equal UTC and the bounds below would
  // hold for either kind of time. The offset shows that the two differ here.
  EXPECT_EQ(local.tm_gmtoff, 9 * 3600) << "the zone was not in force";
  EXPECT_GE(as_utc, before);
  EXPECT_LE(as_utc, after);
}

// One call of otcMessage and what must come of it. An empty font means that the context has no
// font name, and the message then carries no prefix in angle brackets.
struct MessageCase {
  const char* meaning;
  const char* font;
  int level;
  const char* format;  // null: the glyph-name buffer is the message
  std::string note;
  std::string expected;  // "" when the slot is not set
  // The rows expect 1 at level 2 and 0 at the other levels, the fatal one included: level 3 ends
  // the compile at once and leaves no flag for otcCheckErrors.
  uint16_t error;
  bool fatal;
};

TEST(OtcContextTest, MessagesCarryTheFontNameAndSetTheErrorFlag) {
  const std::string long_names(1100, 'n');
  // A longer text keeps 1020 characters and gains three dots, 1023 in all. Exactly 1024 characters
  // still pass whole, so the longest result is one that was not cut.
  const std::string cut_names = std::string(1020, 'n') + "...";
  const MessageCase cases[] = {
      {"note with font", "Serif", 0, "text %s", "", "0: <Serif> text ", 0, false},
      {"warning without font", "", 1, "text", "", "1: text", 0, false},
      {"error sets the flag", "Serif", 2, "bad", "", "2: <Serif> bad", 1, false},
      {"fatal calls the fatal slot", "", 3, "stop", "", "3: stop", 0, true},
      {"names passed as %s", "", 1, "dup %s", "a b ", "1: dup a b ", 0, false},
      {"names of 1 024 are kept", "", 1, "%s", std::string(1024, 'n'),
       "1: " + std::string(1024, 'n'), 0, false},
      {"names past 1 024 are cut", "", 1, "%s", long_names, "1: " + cut_names, 0, false},
      {"the buffer alone, with font", "Serif", 0, nullptr, "x y", "0: <Serif> x y", 0, false},
      {"the buffer alone, no font", "", 2, nullptr, "x y", "2: x y", 1, false},
  };
  // Each case runs again without a message slot: the error flag, the fatal throw and the emptied
  // buffer must not depend on whether the host listens.
  for (bool with_slot : {true, false}) {
    for (const MessageCase& c : cases) {
      SCOPED_TRACE(std::string(c.meaning) + (with_slot ? "" : ", no message slot"));
      Host host;
      host.send_messages = with_slot;
      OTC_CONTEXT* context = host.Open();
      otcSetFontName(context, c.font);
      SetNote(context, c.note);
      const int code = Catch([&] {
        if (c.format == nullptr) {
          otcMessage(context, c.level, nullptr);
        } else if (std::strchr(c.format, '%') != nullptr) {
          // The argument points into the buffer that otcMessage itself shortens and empties. That
          // is how the 1100 names come out cut, although the caller passes a bare pointer.
          otcMessage(context, c.level, c.format, static_cast<const char*>(context->note.data));
        } else {
          otcMessage(context, c.level, "%s", c.format);
        }
      });
      EXPECT_EQ(code, c.fatal ? kFatalCode : 0);
      EXPECT_EQ(context->error, c.error);
      if (with_slot) {
        EXPECT_EQ(host.messages, std::vector<std::string>{c.expected});
      } else {
        EXPECT_TRUE(host.messages.empty());
      }
      // This holds for the fatal case too, so the buffer must be emptied before the throw, or the
      // names would run into the next message.
      EXPECT_EQ(context->note.count, 0) << "the glyph-name buffer is emptied";
    }
  }
}

TEST(OtcContextTest, OverlongMessagesAreCut) {
  Host host;
  OTC_CONTEXT* context = host.Open();
  otcSetFontName(context, "Serif");
  const std::string text(5000, 't');
  otcMessage(context, kOtcNote, "%s", text.c_str());
  ASSERT_EQ(host.messages.size(), 1u);
  // The limit of 2047 characters includes the prefix "<Serif> ", which takes 8, so 2039 of the
  // 5000 letters remain. The leading "0: " is the host's own and does not count.
  EXPECT_EQ(host.messages[0], "0: <Serif> " + std::string(2047 - 8, 't'));
}

TEST(OtcContextTest, CheckErrorsAbortsOnlyAfterAnError) {
  Host host;
  OTC_CONTEXT* context = host.Open();
  EXPECT_EQ(Catch([&] { otcCheckErrors(context); }), 0);
  EXPECT_TRUE(host.messages.empty());
  otcMessage(context, kOtcWarning, "only a warning");
  EXPECT_EQ(Catch([&] { otcCheckErrors(context); }), 0);
  otcMessage(context, kOtcError, "an error");
  EXPECT_EQ(Catch([&] { otcCheckErrors(context); }), kFatalCode);
  EXPECT_EQ(host.LastError(), "aborting because of errors");
  EXPECT_EQ(Catch([&] { otcFatal(context, "%s %d", "stop", 3); }), kFatalCode);
  EXPECT_EQ(host.LastError(), "stop 3");
}

TEST(OtcContextTest, WritesBigEndianValuesAndPascalStrings) {
  Host host;
  OTC_CALLBACKS cb = host.Callbacks();
  cb.put_byte = PutByte;
  cb.write = WriteBytes;
  OTC_CONTEXT* context = otcNew(&cb);
  host.context = context;

  g_output.clear();
  otcWrite16(context, 0x1234);
  otcWrite32(context, 0xA1B2C3D4);
  otcWrite16(context, 0xABCDEF);  // the low 16 bits
  EXPECT_EQ(g_output, (std::vector<uint8_t>{0x12, 0x34, 0xA1, 0xB2, 0xC3, 0xD4, 0xCD, 0xEF}));

  struct Case {
    size_t length;
    bool fatal;
  };
  // The length is written as one byte ahead of the text, so 255 is the longest that fits; 256
  // would wrap to 0.
  for (const Case& c : {Case{0, false}, Case{3, false}, Case{255, false}, Case{256, true}}) {
    SCOPED_TRACE(c.length);
    g_output.clear();
    const std::string text(c.length, 'p');
    const int code = Catch([&] { otcWritePString(context, text.c_str()); });
    if (c.fatal) {
      EXPECT_EQ(code, kFatalCode);
      EXPECT_EQ(host.LastError(), "string too long");
      // The length must be checked before the first byte goes out, so that a refused string leaves
      // nothing half written.
      EXPECT_TRUE(g_output.empty());
    } else {
      ASSERT_EQ(g_output.size(), c.length + 1);
      EXPECT_EQ(g_output[0], c.length);
      EXPECT_EQ(std::string(g_output.begin() + 1, g_output.end()), text);
    }
  }
}

TEST(OtcContextTest, SearchParamsOfSortedArrays) {
  struct Case {
    uint32_t unit, count;
    uint16_t range, selector, shift;
  };
  // The selector is the exponent of the largest power of two not above the count, the range is
  // that power times the unit, and the shift is the rest of the array's size. For 39 units of 2:
  // 32 fits, so the selector is 5, the range 64 and the shift 78 - 64 = 14. A count of 0 gives the
  // same as 1, which keeps the shift from going negative.
  const Case cases[] = {
      {6, 1, 6, 0, 0},    {2, 5, 8, 2, 2},  {6, 0, 6, 0, 0},  {16, 8, 128, 3, 0},
      {2, 39, 64, 5, 14}, {6, 2, 12, 1, 0}, {6, 3, 12, 1, 6}, {4, 100, 256, 6, 144},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.unit) + " x " + std::to_string(c.count));
    // Starting at 1 exposes an output that is never written where 0 is expected.
    uint16_t range = 1, selector = 1, shift = 1;
    otcSearchParams(c.unit, c.count, &range, &selector, &shift);
    EXPECT_EQ(range, c.range);
    EXPECT_EQ(selector, c.selector);
    EXPECT_EQ(shift, c.shift);
  }
}

TEST(OtcContextTest, AnonymousBlockGoesToTheHostAndIsEmptied) {
  Host host;
  OTC_CONTEXT* context = host.Open();
  // The feature module's own state when it has one, else a stand-in.
  auto stand_in = std::make_unique<OTC_FEATSTATE>();
  OTC_FEATSTATE* saved = context->features;
  OTC_FEATSTATE* features = saved;
  if (features == nullptr) {
    otcArrayInit(&stand_in->anon, 16, 16);
    features = context->features = stand_in.get();
  }
  const std::string text = "free text\n} ";
  otcArrayAppendBytes(&features->anon, text.data(), text.size());
  features->anon_tag = 0x74657374;  // 'test'
  otcFlushAnonBlock(context);
  // The second flush finds an empty buffer and must still hand over a block, now with empty text.
  // This shows that the first one cleared the bytes.
  otcFlushAnonBlock(context);
  ASSERT_EQ(host.anon_blocks.size(), 2u);
  EXPECT_EQ(host.anon_blocks[0].first, text);
  EXPECT_EQ(host.anon_blocks[0].second, 0x74657374u);
  EXPECT_EQ(host.anon_blocks[1].first, "");
  EXPECT_EQ(features->anon.count, 0);
  // The test's own state is destroyed before the host, which was declared first. Its array is
  // freed and the pointer taken back here, so the context is not left pointing at a dead object.
  if (saved == nullptr) {
    otcArrayFree(&stand_in->anon);
    context->features = nullptr;
  }
}

TEST(OtcContextTest, ReuseClearsTheFontButKeepsTheContext) {
  Host host;
  OTC_CONTEXT* context = host.Open({"a", "b"});
  otcMessage(context, kOtcError, "an error");
  // Counted before the Unicode map is allocated, so freeing the map alone could not bring the
  // later count below this one.
  const long blocks_with_glyphs = host.live_blocks;
  hheaSetCaretOffset(context, -12);
  EXPECT_EQ(context->caret_offset, -12);
  context->typo_ascender = 800;
  context->vert_typo_descender = -500;
  context->x_height = 500;
  context->cap_height = 700;
  context->os2_mask = 0xC0;
  context->unicode_map = static_cast<uint16_t*>(otcAllocate(context, 65536 * sizeof(uint16_t)));
  otcReuse(context);
  EXPECT_EQ(context->error, 0);
  EXPECT_EQ(context->unicode_map, nullptr);
  EXPECT_EQ(context->caret_offset, kOtcUnset);
  EXPECT_EQ(context->typo_ascender, kOtcUnset);
  EXPECT_EQ(context->vert_typo_descender, kOtcUnset);
  EXPECT_EQ(context->x_height, kOtcUnset);
  EXPECT_EQ(context->cap_height, kOtcUnset);
  EXPECT_EQ(context->os2_mask, 0);
  EXPECT_EQ(context->glyphs.count, 0) << "the names of the list went with the pool";
  EXPECT_LT(host.live_blocks, blocks_with_glyphs);

  // The next font fills the list anew.
  host.Open({"c"});
  // Index 0 belonged to "a" in the first font. It must now answer to "c" alone, and "a" must give
  // 0xFFFF, the result for a name that is not found.
  EXPECT_EQ(otcGlyphIndexByName(context, "c"), 0);
  EXPECT_EQ(otcGlyphIndexByName(context, "a"), 0xFFFF);
}

TEST(OtcContextTest, FontDescriptionSizesTheKerningAndStylesAndAppliesEncodings) {
  Host host;
  OTC_CONTEXT* context = host.Open({"a"});
  context->master_count = 2;
  context->style = kOtcCidKeyed;
  const char* names[256] = {};
  names[65] = "A";
  OTC_FONT_DESCRIPTION description{};
  description.flags = 0xFFFF;
  description.kern_pair_count = 10;
  description.mm_record_count = 3;
  description.instance_count = 4;
  description.encoding = names;
  OTC_WIN_INFO windows{};
  windows.kern_name_count = 5;
  windows.style_class = 2;
  windows.charset = 1;
  windows.default_char = 0x95;
  windows.break_char = 0x20;
  OTC_MAC_INFO mac{};
  mac.script = 25;
  mac.language = 19;

  otctest::ClearCalls();
  otcSetFontDescription(context, &description, &windows, &mac);
  // The description offers all 16 bits. The low nine are taken over and joined with the style bit
  // set beforehand, which a plain assignment could lose.
  EXPECT_EQ(context->style, kOtcCidKeyed | 0x01FF);
  EXPECT_EQ(context->kern_pairs.count, 10);
  EXPECT_EQ(context->kern_values.count, 20) << "one value per master per pair";
  EXPECT_EQ(context->kern_names.count, 5);
  EXPECT_EQ(context->mm_records.count, 3);
  EXPECT_EQ(context->instances.count, 4);
  EXPECT_EQ(context->mac_script, 25);
  EXPECT_EQ(context->mac_language, 19);
  EXPECT_EQ(context->style_class, 2);
  EXPECT_EQ(context->windows_charset, 1);
  EXPECT_EQ(context->default_char, 0x95);
  EXPECT_EQ(context->break_char, 0x20);
  // The recorded call shows which tables were passed on: the encoding names were given, and the
  // dash stands for the Mac reencoding, which is still null here.
  EXPECT_EQ(otctest::Calls(), std::vector<std::string>{"otcApplyEncodings names -"});

  // Without Windows information the style class is derived later.
  otctest::ClearCalls();
  description.encoding = nullptr;
  mac.reencoding = names;
  // No otcReuse comes between the two descriptions, so this call must itself replace the earlier
  // sizes: the five kerning names go, since no Windows record gives a count.
  otcSetFontDescription(context, &description, nullptr, &mac);
  EXPECT_EQ(context->style_class, 0xFF);
  EXPECT_EQ(context->kern_names.count, 0);
  EXPECT_EQ(otctest::Calls(), std::vector<std::string>{"otcApplyEncodings - mac"});
  host.Free();
  EXPECT_EQ(host.live_blocks, 0);
}

// Knotwork's errors are errors of the compile: they reach the host at level
// 2 and mark the context before Knotwork ends the compile.
struct Source {
  std::string bytes;
  bool served = false;
};
Source g_source;
const char* SourceName(void*) {
  return "broken.pfb";
}
// Hands over the whole text in one piece, then null with a count of 0 as the end of the data. The
// bytes stay owned by g_source, which must not change while Knotwork reads them.
const uint8_t* ReadSource(void*, size_t* count) {
  if (g_source.served) {
    *count = 0;
    return nullptr;
  }
  g_source.served = true;
  *count = g_source.bytes.size();
  return reinterpret_cast<const uint8_t*>(g_source.bytes.data());
}

TEST(OtcContextTest, KnotworkErrorsReachTheHostAsErrors) {
  for (bool with_message : {true, false}) {
    SCOPED_TRACE(with_message);
    Host host;
    host.send_messages = with_message;
    OTC_CALLBACKS cb = host.Callbacks();
    cb.source_name = SourceName;
    cb.read_source = ReadSource;
    OTC_CONTEXT* context = otcNew(&cb);
    host.context = context;
    otcSetFontName(context, "Serif");
    // Warnings concern the Type 1 source only and are not passed on.
    kwWarning(context->knotwork, "just a warning");
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(context->error, 0);

    // Replaces the flag along with the text: the first pass leaves served true, and the second
    // would otherwise read an empty source.
    g_source = {"%!FontType1-1.0: Broken\n/FontType 3 def\n", false};
    EXPECT_EQ(Catch([&] { kwCompile(context->knotwork, 0); }), kFatalCode);
    EXPECT_EQ(context->error, 1);
    if (with_message) {
      // One failure gives two messages, first a line naming the source as SourceName reports it,
      // then the error itself, both at level 2.
      EXPECT_EQ(host.messages, (std::vector<std::string>{"2: <Serif> --- broken.pfb",
                                                         "2: <Serif> FontType 3 unsupported"}));
    } else {
      EXPECT_TRUE(host.messages.empty());
    }
    host.Free();
    EXPECT_EQ(host.live_blocks, 0);
  }
}

}  // namespace
