/*
 * Checks the glyph list and the font-wide metrics of the otc library: look-ups by name, code, CID
 * and Unicode value, then the horizontal, vertical and OS/2 numbers derived from the glyph boxes.
 * Each test opens a Host, fills the OTC_CONTEXT it returns with glyph records, runs the library
 * steps and reads the results back out of that same context. Order matters: glyphs are added
 * first, otcIndexGlyphs makes them findable, and otcComputeHorizontalMetrics supplies the font box
 * that otcComputeOs2Metrics falls back on. Gid 0xFFFF is the answer for "no such glyph", and
 * 0xFFFF as a Unicode value marks a glyph that has none. Fatal errors are turned into a return
 * code by Catch, so a test can go on to check the message and the state left behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "granary/otc_context.h"
#include "support/catch_fatal.h"
#include "support/otc_host.h"

namespace {

using otctest::Host;
using otctest::kFatalCode;

using testsupport::Catch;

// Returns a reference into the context's own array, so tests use it both to read results and to
// change a record before the next library call.
OTC_GLYPH& Glyph(OTC_CONTEXT* context, uint16_t gid) {
  return otcArrayAt<OTC_GLYPH>(&context->glyphs, gid);
}

// A glyph added as the layout host adds it, with its box and advance.
uint16_t AddBoxed(OTC_CONTEXT* context, const char* name, int16_t width, int16_t x_min,
                  int16_t y_min, int16_t x_max, int16_t y_max, uint16_t unicode = 0xFFFF) {
  // The library writes its defaults first and the box, advance and Unicode value then replace
  // them. vwidth and vorigin are not touched and stay kOtcUnset, which the vertical metrics test
  // relies on for glyph "a".
  const uint16_t gid = otcAddGlyph(context, name);
  OTC_GLYPH& g = Glyph(context, gid);
  g.width = width;
  g.bbox[0] = x_min;
  g.bbox[1] = y_min;
  g.bbox[2] = x_max;
  g.bbox[3] = y_max;
  g.unicode = unicode;
  return gid;
}

TEST(OtcGlyphsTest, AddedGlyphsTakeTheLayoutHostsDefaults) {
  Host host;
  OTC_CONTEXT* context = host.Open();
  std::string name = "longer.name";
  const uint16_t gid = otcAddGlyph(context, name.c_str());
  name[0] = 'X';  // the list keeps its own copy
  const OTC_GLYPH& g = Glyph(context, gid);
  EXPECT_EQ(gid, 0);
  EXPECT_STREQ(g.name, "longer.name");
  EXPECT_EQ(g.id, 0xFFFF);
  EXPECT_EQ(g.code, -1);
  EXPECT_EQ(g.width, 1000);
  EXPECT_EQ(g.vwidth, kOtcUnset);
  // The default box is one 1000-unit square, not empty, so a glyph added without setting its box
  // counts as having an outline.
  EXPECT_EQ(std::vector<int16_t>(g.bbox, g.bbox + 4), (std::vector<int16_t>{0, 0, 1000, 1000}));
  EXPECT_EQ(g.codes, nullptr);
  EXPECT_EQ(g.flags, 2);
  EXPECT_EQ(g.unicode, 0xFFFF);
  EXPECT_EQ(g.unicodes, nullptr);
  EXPECT_EQ(g.vorigin, kOtcUnset);
  EXPECT_EQ(otcAddGlyph(context, "second"), 1);
}

TEST(OtcGlyphsTest, LooksUpGlyphsByNameAfterIndexing) {
  Host host;
  // The look-ups below work without a call to otcIndexGlyphs, so names passed to Open are already
  // indexed. "a" is listed twice, as gid 2 and gid 6, to pin down which one a duplicate name
  // finds: the first.
  OTC_CONTEXT* context = host.Open({".notdef", "b", "a", "c.alt", "A", "\xC3\xA9", "a"});
  struct Case {
    const char* name;
    uint16_t gid;
  };
  // The misses cover prefixes ("c" and "c.al" of "c.alt", or one byte of a two-byte character), a
  // longer name, the other letter case and the empty name. A match therefore needs the whole name,
  // byte for byte.
  const Case cases[] = {
      {".notdef", 0}, {"b", 1},        {"a", 2},         {"c.alt", 3},
      {"A", 4},       {"\xC3\xA9", 5}, {"c", 0xFFFF},    {"", 0xFFFF},
      {"aa", 0xFFFF}, {"B", 0xFFFF},   {"c.al", 0xFFFF}, {"\xC3", 0xFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(otcGlyphIndexByName(context, c.name), c.gid);
    const OTC_GLYPH* glyph = otcGlyphByName(context, c.name, nullptr);
    // For a miss otcGlyphByName gives null, and otcGlyphIndex has to map that back to 0xFFFF, so
    // both routes agree on every row.
    EXPECT_EQ(otcGlyphIndex(context, glyph), c.gid);
  }
  // Names stay valid however far the glyph list grows.
  const char* first = Glyph(context, 0).name;
  for (int i = 0; i < 2000; ++i)
    otcAddGlyph(context, ("g" + std::to_string(i)).c_str());
  // Glyphs added after the last indexing need a new pass before they can be looked up by name.
  otcIndexGlyphs(context);
  EXPECT_EQ(Glyph(context, 0).name, first);
  EXPECT_STREQ(first, ".notdef");
  // Seven glyphs from Open come first, so "g1999" sits at 7 + 1999 = 2006.
  EXPECT_EQ(otcGlyphIndexByName(context, "g1999"), 2006);
  EXPECT_EQ(otcGlyphIndexByName(context, "a"), 2);
}

// Stands in for the host's alias callback with its three kinds of answer: another name, null, or
// the name it was given.
const char* Alias(void*, const char* name) {
  if (std::string(name) == "Euro.alias") return "Euro";
  if (std::string(name) == "lost") return nullptr;
  return name;
}

TEST(OtcGlyphsTest, AliasSlotServesCallersThatAskForTheStoredName) {
  for (bool with_alias : {true, false}) {
    SCOPED_TRACE(with_alias);
    Host host;
    OTC_CALLBACKS cb = host.Callbacks();
    if (with_alias) cb.glyph_alias = Alias;
    // The callback has to be in the table before otcNew receives it, so the context is made here
    // by hand instead of being left to Open.
    host.context = otcNew(&cb);
    OTC_CONTEXT* context = host.Open({"a", "Euro"});

    const char* stored = "untouched";
    // The third argument does two jobs: a non-null slot asks for the alias to be applied, and it
    // receives the name that was looked up. With no callback installed the slot is overwritten
    // with null, so "untouched" must not survive.
    const OTC_GLYPH* found = otcGlyphByName(context, "Euro.alias", &stored);
    if (with_alias) {
      EXPECT_EQ(otcGlyphIndex(context, found), 1);
      EXPECT_STREQ(stored, "Euro");
    } else {
      EXPECT_EQ(found, nullptr);
      EXPECT_EQ(stored, nullptr);
    }
    // Without a place for the stored name the alias is not asked.
    EXPECT_EQ(otcGlyphByName(context, "Euro.alias", nullptr), nullptr);
    // An alias that answers nothing leaves the name as it was.
    stored = "untouched";
    // "lost" is not a glyph name, so the search fails either way. With the callback, the slot
    // shows that a null answer fell back to the name that was asked for.
    EXPECT_EQ(otcGlyphByName(context, "lost", &stored), nullptr);
    if (with_alias) EXPECT_STREQ(stored, "lost");
  }
}

TEST(OtcGlyphsTest, LookUpsOfTheWrongKindAreFatal) {
  struct Case {
    const char* meaning;
    bool cid;
    int lookup;  // 0 name, 1 code, 2 CID
    const char* error;
  };
  const Case cases[] = {
      {"name in a CID font", true, 0, "Not a non-CID font"},
      {"code in a CID font", true, 1, "Not a non-CID font"},
      {"CID in a name-keyed font", false, 2, "Not a CID font"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    Host host;
    OTC_CONTEXT* context = host.Open({"a"});
    // The flag is set after the glyph was added and indexed by name, so the context differs from
    // the name-keyed one in this bit alone and the error comes from the check in the look-up.
    if (c.cid) context->style |= kOtcCidKeyed;
    const int code = Catch([&] {
      if (c.lookup == 0) otcGlyphIndexByName(context, "a");
      if (c.lookup == 1) otcGlyphIndexByCode(context, 65);
      if (c.lookup == 2) otcGlyphIndexByCid(context, 0);
    });
    EXPECT_EQ(code, kFatalCode);
    EXPECT_EQ(host.LastError(), c.error);
  }
}

TEST(OtcGlyphsTest, LooksUpGlyphsByCidInACidKeyedFont) {
  Host host;
  OTC_CONTEXT* context = host.Open();
  context->style |= kOtcCidKeyed;
  // The CIDs are out of order, so gid and CID differ for all but the first and indexing has to
  // sort them. 65534 is the largest one that can be told apart from 0xFFFF, the id of a glyph that
  // has not been given one.
  const uint16_t cids[] = {0, 900, 17, 65535 - 1, 3};
  for (uint16_t cid : cids)
    Glyph(context, otcAddGlyph(context, "")).id = cid;
  // Must follow the loop above: the ids are written straight into the records, and the index is
  // built from what they hold at this moment.
  otcIndexGlyphs(context);
  for (uint16_t gid = 0; gid < 5; ++gid) {
    SCOPED_TRACE(cids[gid]);
    EXPECT_EQ(otcGlyphIndexByCid(context, cids[gid]), gid);
  }
  EXPECT_EQ(otcGlyphIndexByCid(context, 18), 0xFFFF);
  EXPECT_EQ(otcGlyphIndexByCid(context, 65535), 0xFFFF);
}

TEST(OtcGlyphsTest, LooksUpGlyphsByUnicodeWithFurtherValues) {
  Host host;
  OTC_CONTEXT* context = host.Open();
  // The layout host's records carry their first value; indexing records it.
  AddBoxed(context, ".notdef", 500, 0, 0, 0, 0);
  AddBoxed(context, "space", 250, 0, 0, 0, 0, 0x0020);
  AddBoxed(context, "A", 600, 0, 0, 600, 700, 0x0041);
  AddBoxed(context, "Omega", 600, 0, 0, 600, 700, 0x03A9);
  otcIndexGlyphs(context);

  // Drops whatever was logged during set-up, so the list compared below holds just the calls
  // caused by the four otcAddUnicode lines.
  otctest::ClearCalls();
  // Omega already has 0x03A9 in its record, so this value goes to the glyph's unicodes list.
  // .notdef has none yet, so 0x0030 further down fills its unicode field instead and is not
  // counted.
  otcAddUnicode(context, 3, 0x2126);  // Ohm sign: a further value of Omega
  otcAddUnicode(context, 1, 0x00A0);  // no-break space on space
  otcAddUnicode(context, 3, 0x2127);
  otcAddUnicode(context, 0, 0x0030);  // a first value, out of order
  EXPECT_EQ(otctest::Calls(),
            (std::vector<std::string>{"otcCountRangeValue 8486", "otcCountRangeValue 160",
                                      "otcCountRangeValue 8487"}))
      << "each further value is counted once, first values are not";

  struct Case {
    uint16_t value;
    uint16_t gid;
  };
  // 0x2125 and 0x0042 lie right beside stored values, so a search that stops at the nearest entry
  // would fail here. 0x0030 was added last but is lower than most others, which shows that late
  // additions are still found.
  const Case cases[] = {{0x0020, 1},      {0x0041, 2},      {0x03A9, 3},     {0x2126, 3},
                        {0x00A0, 1},      {0x2127, 3},      {0x0030, 0},     {0x0042, 0xFFFF},
                        {0x2125, 0xFFFF}, {0x0100, 0xFFFF}, {0xFFFF, 0xFFFF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(otcGlyphIndexByUnicode(context, c.value), c.gid);
  }
  EXPECT_EQ(Glyph(context, 0).unicode, 0x0030);
  ASSERT_NE(Glyph(context, 3).unicodes, nullptr);
  // The list keeps the order in which values were added: 0x2126 and then 0x2127.
  EXPECT_EQ(Glyph(context, 3).unicodes->value, 0x2126);
  ASSERT_NE(Glyph(context, 3).unicodes->next, nullptr);
  EXPECT_EQ(Glyph(context, 3).unicodes->next->value, 0x2127);

  // Indexing again records the first values anew and forgets further ones.
  otcIndexGlyphs(context);
  EXPECT_EQ(otcGlyphIndexByUnicode(context, 0x03A9), 3);
  EXPECT_EQ(otcGlyphIndexByUnicode(context, 0x2126), 0xFFFF);
  // A list emptied by indexing starts again from its head.
  otcAddUnicode(context, 3, 0x2128);
  otcAddUnicode(context, 3, 0x2129);
  ASSERT_NE(Glyph(context, 3).unicodes, nullptr);
  EXPECT_EQ(Glyph(context, 3).unicodes->value, 0x2128);
  ASSERT_NE(Glyph(context, 3).unicodes->next, nullptr);
  EXPECT_EQ(Glyph(context, 3).unicodes->next->value, 0x2129);
  EXPECT_EQ(Glyph(context, 3).unicodes->next->next, nullptr);
  host.Free();
  // Freeing has to give back the list entries too, including those dropped when indexing emptied
  // the list.
  EXPECT_EQ(host.live_blocks, 0);
}

TEST(OtcGlyphsTest, CodesOfTheEncodingAndTheirUnicodeValues) {
  Host host;
  OTC_CONTEXT* context = host.Open();
  const uint16_t a = AddBoxed(context, "A", 600, 0, 0, 600, 700, 0x0041);
  const uint16_t odd = AddBoxed(context, "odd", 600, 0, 0, 600, 700);
  const uint16_t euro = AddBoxed(context, "euro.alt", 600, 0, 0, 600, 700, 0xF780);
  otcIndexGlyphs(context);
  otcSetCodeGlyph(context, 0x41, a);
  otcSetCodeGlyph(context, 0x42, odd);
  otcSetCodeGlyph(context, 0x80, euro);
  otcSetCodeGlyph(context, 0x43, a);
  // Passing 0xFFFF as the glyph removes the assignment, so code 0x43 answers as if it had never
  // been set.
  otcSetCodeGlyph(context, 0x43, 0xFFFF);  // cleared again
  otcSetCodeGlyph(context, 300, a);        // not an 8-bit code: ignored
  EXPECT_EQ(otcGlyphIndexByCode(context, 0x41), a);
  EXPECT_EQ(otcGlyphIndexByCode(context, 0x42), odd);
  EXPECT_EQ(otcGlyphIndexByCode(context, 0x43), 0xFFFF);
  // Codes run from 0 to 255. -1 and 256 are the nearest values outside, and they give a miss, not
  // a fatal error.
  EXPECT_EQ(otcGlyphIndexByCode(context, -1), 0xFFFF);
  EXPECT_EQ(otcGlyphIndexByCode(context, 256), 0xFFFF);

  struct Case {
    const char* meaning;
    int code;
    uint16_t value;
  };
  // The value is chosen in two steps: the Unicode value of the glyph assigned to the code comes
  // first, and the Windows-1252 table serves when there is no glyph or the glyph has no value.
  // Code 0x80 shows both: 0xF780 while "euro.alt" is assigned, 0x20AC once it is cleared.
  const Case cases[] = {
      {"a glyph with a value", 0x80, 0xF780},
      {"a glyph without a value falls to Windows-1252", 0x42, 0x0042},
      {"ellipsis", 0x85, 0x2026},
      {"dagger", 0x86, 0x2020},
      {"Zcaron", 0x8E, 0x017D},
      {"zcaron", 0x9E, 0x017E},
      {"undefined 0x81 stands for itself", 0x81, 0x0081},
      {"undefined 0x9D stands for itself", 0x9D, 0x009D},
      {"a control code stands for itself", 0x09, 0x0009},
      {"delete stands for itself", 0x7F, 0x007F},
      {"no-break space", 0xA0, 0x00A0},
      {"ydieresis", 0xFF, 0x00FF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    EXPECT_EQ(otcCodeToUnicode(context, c.code), c.value);
  }
  // Without a glyph at 0x80 the standard value applies.
  otcSetCodeGlyph(context, 0x80, 0xFFFF);
  EXPECT_EQ(otcCodeToUnicode(context, 0x80), 0x20AC);
}

TEST(OtcGlyphsTest, VerticalOriginIsSetOnce) {
  Host host;
  OTC_CONTEXT* context = host.Open({"a", "b"});
  otcSetVertOriginY(context, 1, 880, "main.fea", 3);
  EXPECT_EQ(Glyph(context, 1).vorigin, 880);
  EXPECT_TRUE(host.messages.empty());

  // Repeating the same value is tolerated: a message is sent, but the context's error stays 0 and
  // the work can go on. A different value for the same glyph is fatal, and the first one is kept.
  otcSetVertOriginY(context, 1, 880, "main.fea", 4);
  EXPECT_EQ(host.messages, std::vector<std::string>{
                               "0: Ignoring duplicate VertOriginY entry for glyph b [main.fea 4]"});
  EXPECT_EQ(context->error, 0);

  EXPECT_EQ(Catch([&] { otcSetVertOriginY(context, 1, 900, "inc.fea", 9); }), kFatalCode);
  EXPECT_EQ(host.LastError(), "VertOriginY redefined for glyph b [inc.fea 9]");
  EXPECT_EQ(Glyph(context, 1).vorigin, 880);
}

TEST(OtcGlyphsTest, BlendProgramsOfPerMasterValues) {
  struct Case {
    const char* meaning;
    std::vector<int16_t> values;
    std::vector<uint8_t> bytes;
  };
  // Numbers use the Type 2 charstring forms: -107 to 107 is one byte, v + 139; up to 1131 either
  // way takes two; the rest is 28 and a 16-bit value. The first master is written whole and the
  // others as differences from it. {200, 300, 50} gives 200 as 247, 92, then +100 as 239 and -150
  // as 251, 42. After that come 140 (the number 1), 16 for blend and 14 for endchar. When the
  // masters agree, the first value and 14 are enough.
  const Case cases[] = {
      {"one master, zero", {0}, {139, 14}},
      {"masters that agree", {100, 100, 100}, {239, 14}},
      {"two masters", {0, 10}, {139, 149, 140, 16, 14}},
      {"two-byte forms", {200, 300, 50}, {247, 92, 239, 251, 42, 140, 16, 14}},
      {"edges of the one-byte form", {-107, 0}, {32, 246, 140, 16, 14}},
      {"edges of the two-byte forms", {1131, -1131}, {250, 255, 28, 247, 42, 140, 16, 14}},
      {"three-byte form", {-2000, 2000}, {28, 0xF8, 0x30, 28, 0x0F, 0xA0, 140, 16, 14}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    // The filler 0xEE makes a byte that was counted in the length but not written show up in the
    // comparison.
    std::vector<uint8_t> out(5 * c.values.size() + 3, 0xEE);
    const int length = otcEncodeBlend(c.values.data(), int(c.values.size()), out.data());
    // Has to stop the test: a negative length cast to size_t would ask resize for an enormous
    // vector.
    ASSERT_GE(length, 0);
    out.resize(size_t(length));
    EXPECT_EQ(out, c.bytes);
  }
}

// Under a Turkish character-type locale the C library lowers 'I' to a dotless
// i (or leaves it), which must not hide a foundry name written in capitals.
TEST(OtcGlyphsTest, VendorIgnoresTheLocalesCaseRules) {
  // The random suffix keeps test runs at the same time from sharing, and deleting, one another's
  // locale directory.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("serivox-ctype-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  const std::string command =
      "localedef -i tr_TR -f UTF-8 '" + (dir / "tr_TR.UTF-8").string() + "' >/dev/null 2>&1";
  const int built = std::system(command.c_str());
  const char* saved = std::getenv("LOCPATH");
  // Copied into a string at once, because the pointer from getenv may no longer be valid after
  // setenv changes the variable.
  const std::string saved_path = saved ? saved : "";
  setenv("LOCPATH", dir.c_str(), 1);
  // Three things must hold: the locale was built, it could be selected, and it really lowers 'I'
  // to something other than 'i'. Without the last one the check would pass without testing
  // anything.
  const bool active =
      built == 0 && std::setlocale(LC_CTYPE, "tr_TR.UTF-8") != nullptr && std::tolower('I') != 'i';
  const char* vendor = nullptr;
  if (active) {
    Host host;
    vendor = otcVendorFromNotice(host.Open(), "Copyright LINOTYPE AG");
    // EXPECT and not ASSERT: a failure must not leave the function before the locale, the variable
    // and the directory are put back.
    EXPECT_STREQ(vendor, "LINO");
  }
  // Locale and environment belong to the whole process, so later tests would see the change. "C"
  // is the locale a program starts in.
  std::setlocale(LC_CTYPE, "C");
  if (saved)
    setenv("LOCPATH", saved_path.c_str(), 1);
  else
    unsetenv("LOCPATH");
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  // GTEST_SKIP returns from the test, so it has to come after the clean-up.
  if (!active) GTEST_SKIP() << "no Turkish locale to test under";
}

TEST(OtcGlyphsTest, VendorFromTheNotice) {
  struct Case {
    const char* notice;
    const char* vendor;
  };
  // Names match anywhere in the notice and without regard to letter case, and the order of the
  // library's table decides, not the order in the text: "Monotype and Linotype" gives LINO.
  // Results are four characters, padded with spaces, as in "HP  ". A null, empty or unmatched
  // notice gives UKWN.
  const Case cases[] = {
      {"Copyright 1990 LinoType AG", "LINO"},
      {"Monotype and Linotype", "LINO"},  // the earlier row wins
      {"by Monotype Typography", "MONO"},
      {"(c) URW++ Design", "URW "},
      {"Furwood foundry", "URW "},  // inside a longer word
      {"Bigelow & Holmes Inc.", "B&H "},
      {"hewlett-packard", "HP  "},
      {"Compugraphic Corp.", "AGFA"},
      {"Copyright nobody", "UKWN"},
      {"", "UKWN"},
      {nullptr, "UKWN"},
  };
  Host host;
  OTC_CONTEXT* context = host.Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notice ? c.notice : "(none)");
    EXPECT_STREQ(otcVendorFromNotice(context, c.notice), c.vendor);
  }
}

TEST(OtcGlyphsTest, InstancesAfterTheFirstSortByDesignValues) {
  Host host;
  OTC_CONTEXT* context = host.Open();
  const std::vector<std::vector<int32_t>> designs = {{500, 0}, {900, 1}, {300, 7},
                                                     {300, 2}, {900, 0}, {100, 9}};
  context->axes.count = 2;  // only the number of axes matters here
  OTC_FONT_DESCRIPTION description{};
  description.instance_count = uint16_t(designs.size());
  otcSetFontDescription(context, &description, nullptr, nullptr);
  // The names record the original positions, so the joined string at the end shows the new order.
  const char* const names[] = {"0", "1", "2", "3", "4", "5"};  // which record it was
  for (size_t i = 0; i < designs.size(); ++i) {
    OTC_INSTANCE& instance = otcArrayAt<OTC_INSTANCE>(&context->instances, int32_t(i));
    instance.name = names[i];
    for (int32_t v : designs[i])
      otcArrayAppend<int32_t>(&instance.values) = v;
  }
  // The first record stays in place and the rest are ordered by first axis, then second: {100, 9},
  // {300, 2}, {300, 7}, {900, 0}, {900, 1}, which are records 5, 3, 2, 4, 1. Sorting the first one
  // too would put 0 between 2 and 4.
  otcSortInstances(context);
  std::string order;
  for (int32_t i = 0; i < context->instances.count; ++i)
    order += otcArrayAt<OTC_INSTANCE>(&context->instances, i).name;
  EXPECT_EQ(order, "053241");
  host.Free();
  EXPECT_EQ(host.live_blocks, 0);
}

TEST(OtcGlyphsTest, HorizontalMetricsOverTheGlyphsWithOutlines) {
  Host host;
  OTC_CONTEXT* context = host.Open();
  AddBoxed(context, ".notdef", 500, 0, 0, 0, 0);  // no outline: not counted
  AddBoxed(context, "A", 600, -20, -10, 620, 700);
  AddBoxed(context, "g", 550, 30, -200, 500, 480);
  AddBoxed(context, "wide", 2000, 100, 0, 1900, 500);
  otcComputeHorizontalMetrics(context);
  // The box joins the extremes of different glyphs: left and top from "A", bottom from "g", right
  // from "wide".
  EXPECT_EQ(std::vector<int16_t>(context->font_bbox, context->font_bbox + 4),
            (std::vector<int16_t>{-20, -200, 1900, 700}));
  EXPECT_EQ(context->max_advance_width, 2000);
  EXPECT_EQ(context->min_lsb, -20);
  // The right bearing is the advance minus the right edge: -20 for "A", 550 - 500 = 50 for "g" and
  // 2000 - 1900 = 100 for "wide".
  EXPECT_EQ(context->min_rsb, -20);  // 600 - 620
  EXPECT_EQ(context->max_x_extent, 1900);

  // The last glyph left out on request.
  context->style |= kOtcSkipLastGlyph;
  // A second run starts afresh: the 1900 and 2000 that "wide" gave must not linger from the first.
  otcComputeHorizontalMetrics(context);
  EXPECT_EQ(context->font_bbox[2], 620);
  EXPECT_EQ(context->max_advance_width, 600);
  EXPECT_EQ(context->min_rsb, -20);
  EXPECT_EQ(context->max_x_extent, 620);

  // Nothing counted: zeros.
  Host empty_host;
  OTC_CONTEXT* empty = empty_host.Open();
  AddBoxed(empty, ".notdef", 500, 0, 0, 0, 0);
  // The vertical bearings are cleared by the horizontal pass as well when no glyph has an outline,
  // so the 99 must be gone afterwards.
  empty->min_tsb = empty->min_bsb = 99;
  otcComputeHorizontalMetrics(empty);
  EXPECT_EQ(std::vector<int16_t>(empty->font_bbox, empty->font_bbox + 4),
            (std::vector<int16_t>{0, 0, 0, 0}));
  EXPECT_EQ(empty->min_lsb, 0);
  EXPECT_EQ(empty->min_rsb, 0);
  EXPECT_EQ(empty->min_tsb, 0);
  EXPECT_EQ(empty->min_bsb, 0);
}

// A small Latin font for the OS/2 values: box of the font -100..900.
struct Os2Font {
  Host host;
  OTC_CONTEXT* context;
  explicit Os2Font(bool with_x_and_h, uint16_t style = 0) {
    // The context belongs to host, so the pointer is good for as long as this object's host keeps
    // it open.
    context = host.Open();
    context->units_per_em = 1000;
    context->style = style;
    context->underline_thickness = 50;
    AddBoxed(context, ".notdef", 500, 0, 0, 0, 0);
    AddBoxed(context, "space", 250, 0, 0, 0, 0, 0x0020);
    AddBoxed(context, "o", 500, 30, -12, 470, 512, 0x006F);
    AddBoxed(context, "O", 700, 30, -15, 670, 715, 0x004F);
    // "bar" alone sets both vertical ends of the font box, so the box stays -100..900 with or
    // without "x" and "H".
    AddBoxed(context, "bar", 300, 100, -100, 200, 900, 0x007C);
    if (with_x_and_h) {
      AddBoxed(context, "x", 500, 10, 0, 490, 500, 0x0078);
      AddBoxed(context, "H", 700, 50, 0, 650, 700, 0x0048);
    }
    // Both calls are needed before otcComputeOs2Metrics: the first lets it find glyphs by Unicode
    // value, the second gives it the font box.
    otcIndexGlyphs(context);
    otcComputeHorizontalMetrics(context);
  }
};

TEST(OtcGlyphsTest, DerivedOs2MetricsWithoutXAndH) {
  Os2Font font(false, kOtcDerivedMetrics);
  OTC_CONTEXT* context = font.context;
  context->style_class = 0xFF;
  otcComputeOs2Metrics(context);
  EXPECT_EQ(context->x_height, 0);
  EXPECT_EQ(context->cap_height, 0);
  EXPECT_EQ(context->strikeout_size, 50);
  // With no "H" the top of the font box, 900, takes the place of the cap height: (900 - 50) / 2 =
  // 425. The next test has "H" and gets (700 - 50) / 2 = 325.
  EXPECT_EQ(context->strikeout_position, (900 - 50) / 2);
  EXPECT_EQ(context->subscript_x_size, 500);
  EXPECT_EQ(context->subscript_y_size, 500);
  EXPECT_EQ(context->subscript_y_offset, 250);
  EXPECT_EQ(context->superscript_x_size, 500);
  EXPECT_EQ(context->superscript_y_offset, 500);
  EXPECT_EQ(context->style_class, 1) << "standard encoding";
  EXPECT_EQ(context->break_char, 0x0020);
  EXPECT_EQ(context->default_char, 0x0020) << "no bullet glyph";
  // The plain mean over every glyph, .notdef and space included: 2250 / 5 = 450.
  EXPECT_EQ(context->avg_char_width, (500 + 250 + 500 + 700 + 300) / 5);
}

TEST(OtcGlyphsTest, DerivedOs2MetricsWithXAndH) {
  Os2Font font(true, kOtcDerivedMetrics);
  OTC_CONTEXT* context = font.context;
  otcComputeOs2Metrics(context);
  EXPECT_EQ(context->x_height, 500);
  EXPECT_EQ(context->cap_height, 700);
  EXPECT_EQ(context->strikeout_position, (700 - 50) / 2);
}

TEST(OtcGlyphsTest, UnsetHeightsFromRoundGlyphsOutsideDerivedMode) {
  Os2Font font(true);
  OTC_CONTEXT* context = font.context;
  otcComputeOs2Metrics(context);
  // Outside derived mode the top and bottom edges of "o" are added, 512 + (-12) = 500, which takes
  // the overshoot back out. "O" does the same for the capitals: 715 + (-15) = 700.
  EXPECT_EQ(context->x_height, 512 - 12);
  EXPECT_EQ(context->cap_height, 715 - 15);

  Os2Font preset(true);
  // A height that is already set is kept, so the round glyphs serve only as a fallback.
  preset.context->x_height = 480;
  otcComputeOs2Metrics(preset.context);
  EXPECT_EQ(preset.context->x_height, 480);
}

TEST(OtcGlyphsTest, WindowsAscentCoversTheEmAndTheExcessIsTheLineGap) {
  struct Case {
    const char* meaning;
    uint16_t style;
    int16_t ascent, descent;
    int16_t want_ascent, want_typo_ascender, want_typo_descender, want_line_gap;
  };
  // The typographic ascender and descender always span one em here, 1000. With 800 and 300 the sum
  // is 1100, so the ascender drops to 1000 - 300 = 700. With 700 and 200 the sum is 900, so the
  // Windows ascent itself rises to 800. The line gap is the excess, 100 or 0, in derived mode;
  // otherwise it fills up to 1.2 em: 1200 - 1000 = 200.
  const Case cases[] = {
      {"short: raised to the em", 0, 700, 200, 800, 800, -200, 1200 - 800 - 200},
      {"short, derived", kOtcDerivedMetrics, 700, 200, 800, 800, -200, 0},
      {"excess, derived: the gap", kOtcDerivedMetrics, 800, 300, 800, 700, -300, 100},
      {"excess: taken off the ascender", 0, 800, 300, 800, 700, -300, 1200 - 700 - 300},
      {"from the font box", 0, 0, 0, 900, 900, -100, 1200 - 900 - 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    Os2Font font(true, c.style);
    OTC_CONTEXT* context = font.context;
    // Zero for both means unset, as in the last row, and the font box supplies 900 and 100.
    context->win_ascent = c.ascent;
    context->win_descent = c.descent;
    otcComputeOs2Metrics(context);
    EXPECT_EQ(context->win_ascent, c.want_ascent);
    EXPECT_EQ(context->typo_ascender, c.want_typo_ascender);
    EXPECT_EQ(context->typo_descender, c.want_typo_descender);
    EXPECT_EQ(context->typo_line_gap, c.want_line_gap);
  }
}

TEST(OtcGlyphsTest, CharactersFromTheHostAreCodesOfTheEncoding) {
  Os2Font font(true);
  OTC_CONTEXT* context = font.context;
  context->style_class = 2;
  // The host's value is a code, so it goes through the same conversion as otcCodeToUnicode: 0x95
  // becomes 0x2022.
  context->default_char = 0x95;  // bullet in Windows-1252
  context->break_char = 0x20;
  otcComputeOs2Metrics(context);
  EXPECT_EQ(context->default_char, 0x2022);
  EXPECT_EQ(context->break_char, 0x0020);
  EXPECT_EQ(context->style_class, 2);

  // Derived: a bullet glyph in a standard-encoded font is the default.
  Os2Font derived(true);
  otcAddGlyph(derived.context, "bullet");
  // The constructor has already indexed the font, so the bullet added afterwards would not be
  // found without a second pass.
  otcIndexGlyphs(derived.context);
  // A style class of 0xFF asks for the class to be derived; here it is this value, not the style
  // flag, that selects the derived characters.
  derived.context->style_class = 0xFF;
  otcSetFontName(derived.context, "Symbol");
  otcComputeOs2Metrics(derived.context);
  EXPECT_EQ(derived.context->default_char, 0x2022);
  EXPECT_EQ(derived.context->windows_charset, 2);
}

TEST(OtcGlyphsTest, CidTypographicValuesFromTheBoxDrawingGlyph) {
  for (bool with_box : {true, false}) {
    SCOPED_TRACE(with_box);
    Host host;
    OTC_CONTEXT* context = host.Open();
    context->style = kOtcCidKeyed;
    context->units_per_em = 1000;
    context->style_class = 5;
    Glyph(context, AddBoxed(context, "", 1000, 0, 0, 0, 0)).id = 0;
    // With the glyph for 0x253C present, its top and bottom edges become the ascender and
    // descender, 870 and -130. Without it they are 0.88 and -0.12 of the em, 880 and -120. The
    // line gap is one em in both cases.
    if (with_box) Glyph(context, AddBoxed(context, "", 1000, 0, -130, 1000, 870, 0x253C)).id = 1;
    otcIndexGlyphs(context);
    otcComputeHorizontalMetrics(context);
    otcComputeOs2Metrics(context);
    EXPECT_EQ(context->typo_ascender, with_box ? 870 : 880);
    EXPECT_EQ(context->typo_descender, with_box ? -130 : -120);
    EXPECT_EQ(context->typo_line_gap, 1000);
  }
}

TEST(OtcGlyphsTest, VerticalMetricsFromTheTypographicHeight) {
  Host host;
  OTC_CONTEXT* context = host.Open();
  context->units_per_em = 1000;
  context->typo_ascender = 880;
  context->typo_descender = -120;
  AddBoxed(context, ".notdef", 1000, 0, 0, 0, 0);
  const uint16_t a = AddBoxed(context, "a", 1000, 100, -100, 900, 800);
  const uint16_t b = AddBoxed(context, "b", 1000, 0, 50, 500, 950);
  // The advance height is stored as a negative number. "b" has its own height and origin, which
  // must be kept, while "a" has neither and gets -120 - 880 = -1000 and the typographic ascender,
  // 880.
  Glyph(context, b).vwidth = -1200;
  Glyph(context, b).vorigin = 1000;
  otcComputeVerticalMetrics(context);
  EXPECT_EQ(context->vert_typo_ascender, 500);
  EXPECT_EQ(context->vert_typo_descender, -500);
  EXPECT_EQ(context->vert_typo_line_gap, 1000);
  EXPECT_EQ(Glyph(context, a).vwidth, -1000);
  EXPECT_EQ(Glyph(context, a).vorigin, 880);
  EXPECT_EQ(Glyph(context, b).vwidth, -1200);
  // Compared by size without the sign: 1200 from "b" against 1000 from "a".
  EXPECT_EQ(context->max_advance_height, 1200);
  // The top bearing is the origin minus the top edge: 80 for "a" and 50 for "b", so 50.
  EXPECT_EQ(context->min_tsb, 880 - 800 < 1000 - 950 ? 880 - 800 : 1000 - 950);
  // The bottom bearing is what remains of the advance below the glyph: -100 - 880 + 1000 = 20 for
  // "a" and 50 - 1000 + 1200 = 250 for "b". The extent below runs from the origin to the bottom
  // edge, 980 against 950.
  EXPECT_EQ(context->min_bsb, std::min(-100 - 880 + 1000, 50 - 1000 + 1200));
  EXPECT_EQ(context->max_y_extent, std::max(880 + 100, 1000 - 50));
}

}  // namespace
