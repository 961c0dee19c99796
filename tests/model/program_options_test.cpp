/*
 * Checks how an options record is filled with defaults, saved to a settings store and loaded back.
 * Three parts recur: a field table giving each stored field's name, kind, offset and size, the
 * record itself, and a store that lives in memory or in a scratch file. Comparisons and the layout
 * check walk the table with raw offsets, so a wrong row shows up without a test naming that field.
 * Other tests pin the text form of single kinds: scaled, rounded, narrowed or cut values, and what
 * an absent or empty entry leaves behind.
 */
#include "model/program_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSection = "Options";

std::string TextOf(std::span<const char> field) {
  // Stops at the first terminator, and takes the whole span when there is none, so an unterminated
  // field cannot make the read run on.
  return std::string(field.begin(), std::find(field.begin(), field.end(), '\0'));
}

// Compares the stored fields of two records: numbers byte for byte, texts up
// to their terminator.
void ExpectSameStoredFields(const PROGRAM_OPTIONS& actual, const PROGRAM_OPTIONS& expected) {
  // The table describes fields by byte offset, so both records are viewed as plain bytes.
  const auto* a = reinterpret_cast<const char*>(&actual);
  const auto* e = reinterpret_cast<const char*>(&expected);
  for (const OptionField& field : OptionFields()) {
    // A maxLength of zero marks a number. Texts are compared only up to the terminator because the
    // bytes behind it may be leftovers of a longer text.
    if (field.maxLength != 0) {
      EXPECT_EQ(TextOf({a + field.offset, field.size}), TextOf({e + field.offset, field.size}))
          << field.name;
    } else {
      EXPECT_EQ(std::memcmp(a + field.offset, e + field.offset, field.size), 0) << field.name;
    }
  }
}

using ProgramOptionsFileTest = fixtures::ScratchFolderTest;

TEST(ProgramOptions, DefaultsMatchTheTables) {
  // One set of checks serves both a newly constructed record and the global one, so the two cannot
  // drift apart.
  const auto check = [](const PROGRAM_OPTIONS& o) {
    EXPECT_EQ(o.AutotracePresent, 0);
    EXPECT_EQ(o.SystemVersion4, 1);
    EXPECT_EQ(o.UnicodeStrings, 1);
    EXPECT_EQ(o.PaintStyleEx, 0x953051);
    EXPECT_EQ(o.SamplePPM1, 0x7FFFFC0u);
    EXPECT_STREQ(o.VendorCode, "qetl");
    EXPECT_EQ(o.EditGridY, 100);
    EXPECT_EQ(o.FitDescender, -400);
    EXPECT_EQ(o.OverlapMode, 2);
    EXPECT_EQ(o.PaintWidth, 40);
    // Sine and cosine belong to one angle: 9/13 + 4/13 = 1. Changing one of them alone would break
    // that.
    EXPECT_DOUBLE_EQ(o.PaintNibSin, 3 / std::sqrt(13.0));
    EXPECT_DOUBLE_EQ(o.PaintNibCos, 2 / std::sqrt(13.0));
    EXPECT_EQ(o.PaintCap, 3);
    EXPECT_EQ(o.PaintTextHeight, 300);
    EXPECT_EQ(o.GuideToolState[1], 0);
    EXPECT_EQ(o.ChartStyle, 0x873);
    EXPECT_STREQ(o.ChartCaptionFontName, "Small Fonts");
    EXPECT_EQ(static_cast<uint32_t>(o.FontAudit), 0xFFFFFFFFu);
    EXPECT_EQ(o.TTHHintingOptions, 0xFF07);
    EXPECT_EQ(o.TTEExportUnicode, 1);
    EXPECT_EQ(o.TracerCurveFit, 10.0);
    EXPECT_EQ(o.AutohintingVRatio, 2.0);
    EXPECT_STREQ(o.PreviewPointSize, "5-36, 38, 40, 42, 48");
    EXPECT_STREQ(o.PreviewPPMsExpanded, "8-24");
    EXPECT_EQ(o.PreviewExpandedHeight, 350);
    EXPECT_STREQ(o.PreviewSecondLine, "");
  };
  check(PROGRAM_OPTIONS());
  // An ASSERT rather than an EXPECT, because the next line dereferences the pointer. The check
  // reads shared state, so a test in the same program that alters the global record and does not
  // restore it would fail this one.
  ASSERT_NE(g_Options, nullptr) << "the built-in record is there from program start";
  check(*g_Options);
}

TEST(ProgramOptions, FieldLookupByStoredName) {
  const OptionField* tracking = FindOptionField("TrackingMode");
  ASSERT_NE(tracking, nullptr);
  EXPECT_EQ(tracking->kind, OptionKind::UInt16);
  EXPECT_EQ(tracking->offset, offsetof(PROGRAM_OPTIONS, TrackingMode));
  const OptionField* vendor = FindOptionField("VendorCode");
  ASSERT_NE(vendor, nullptr);
  // The array takes 6 bytes but the text at most 4, so the text limit cannot be derived from the
  // size.
  EXPECT_EQ(vendor->size, 6u);
  EXPECT_EQ(vendor->maxLength, 4u);
  EXPECT_EQ(FindOptionField("PaintWidth"), nullptr) << "unstored fields have no stored name";
  // The lookup is case-sensitive, unlike the store.
  EXPECT_EQ(FindOptionField("trackingmode"), nullptr);

  // The store ignores case, so two names differing only in case would clash.
  std::set<std::string> folded;
  for (const OptionField& field : OptionFields()) {
    std::string name = field.name;
    // The cast to unsigned char matters: std::tolower has undefined behaviour for negative values
    // other than EOF.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    EXPECT_TRUE(folded.insert(name).second) << field.name;
  }
}

TEST(ProgramOptions, LoadingAnEmptyStoreKeepsEveryField) {
  const SettingsStore empty = SettingsStore::FromText("");
  PROGRAM_OPTIONS first;
  first.Load(empty);
  ExpectSameStoredFields(first, PROGRAM_OPTIONS());

  // Absent values keep what the record holds, not the defaults.
  PROGRAM_OPTIONS changed;
  // Each value differs from its default, so a Load that fell back to defaults for absent entries
  // would be noticed.
  changed.EditGridX = -7;
  changed.TrackingMode = 0xFFFF;
  changed.SamplePPM1 = 0xFFFFFFFF;
  changed.TracerCurveFit = 0.5;
  changed.AutohintingHRatio = 7.25;
  std::strcpy(changed.VendorCode, "ab");
  changed.ChartCaptionFontName[0] = '\0';
  const PROGRAM_OPTIONS before = changed;
  changed.Load(empty);
  ExpectSameStoredFields(changed, before);
}

// The table and the fields that are never stored together describe every
// byte of the record but padding, so no stored field can be left out.
TEST(ProgramOptions, FieldTableCoversTheWholeRecord) {
  struct Range {
    std::size_t offset, size, alignment;
    const char* name;
  };
// For an array field the alignment is that of its element type, hence remove_all_extents_t; sizeof
// still covers the whole array.
#define UNSTORED(field)                                                   \
  Range{offsetof(PROGRAM_OPTIONS, field), sizeof(PROGRAM_OPTIONS::field), \
        alignof(std::remove_all_extents_t<decltype(PROGRAM_OPTIONS::field)>), #field}
  std::vector<Range> ranges = {
      UNSTORED(AutotracePresent), UNSTORED(AtmPresent),     UNSTORED(SystemVersion4),
      UNSTORED(PaintBrushShape),  UNSTORED(PaintMode),      UNSTORED(PaintSubTool),
      UNSTORED(PaintWidth),       UNSTORED(PaintNibSin),    UNSTORED(PaintNibCos),
      UNSTORED(PaintJoin),        UNSTORED(PaintCap),       UNSTORED(PaintPolygonTrace),
      UNSTORED(PaintTextHeight),  UNSTORED(GuideToolState), UNSTORED(TTSymbolTo1252),
  };
#undef UNSTORED
  for (const OptionField& field : OptionFields()) {
    // Texts are char arrays and can start at any byte. Numbers are taken to be aligned to their
    // own size, so an 8-byte ratio must start at a multiple of 8.
    ranges.push_back({field.offset, field.size, field.maxLength != 0 ? 1 : field.size, field.name});
  }
  // The walk below needs ascending offsets, while the list starts with the unstored fields and
  // then follows table order.
  std::sort(ranges.begin(), ranges.end(),
            [](const Range& a, const Range& b) { return a.offset < b.offset; });
  // Rounds n up to the next multiple: for n = 5 and alignment 4, (5 + 3) / 4 * 4 = 8. A value that
  // is already a multiple stays.
  const auto alignUp = [](std::size_t n, std::size_t alignment) {
    return (n + alignment - 1) / alignment * alignment;
  };
  std::size_t end = 0;
  for (const Range& range : ranges) {
    // Each range must start exactly where the previous one ends plus its own padding. A larger
    // offset means an undescribed field lies between, a smaller one that two entries overlap.
    EXPECT_EQ(range.offset, alignUp(end, range.alignment)) << "gap or overlap at " << range.name;
    end = range.offset + range.size;
  }
  // Padding at the end of the record is allowed only up to its own alignment, which catches a
  // field added last and not listed.
  EXPECT_EQ(alignUp(end, alignof(PROGRAM_OPTIONS)), sizeof(PROGRAM_OPTIONS));
}

// A first run with an empty profile, or a macro's Init followed by Save,
// writes every stored default except the two empty preview faces.
TEST_F(ProgramOptionsFileTest, InitThenSaveWritesTheDefaults) {
  // Stored and unstored fields are dirtied first, so the checks prove that SetDefaults resets them
  // and does not merely leave a fresh record alone.
  PROGRAM_OPTIONS options;
  options.AutotracePresent = 1;
  options.AtmPresent = 1;
  options.PaintWidth = 7;
  options.GuideToolState[1] = 5;
  options.FitAscender = 800;
  options.TracerCurveFit = 0.5;
  std::strcpy(options.VendorCode, "zzzz");
  std::strcpy(options.PreviewSecondLine, "second");
  options.SetDefaults();
  EXPECT_EQ(options.AutotracePresent, 0);
  EXPECT_EQ(options.AtmPresent, 0);
  EXPECT_EQ(options.PaintWidth, 40);
  EXPECT_EQ(options.GuideToolState[1], 0);

  SettingsStore store(File());
  options.Save(store);

  // A second store reads the file while the first is still open, so what Save wrote must already
  // be on disk.
  const SettingsStore saved(File());
  std::set<std::string> expectedNames;
  for (const OptionField& field : OptionFields())
    expectedNames.insert(field.name);
  expectedNames.erase("PreviewFontName");
  expectedNames.erase("PreviewSampleFontName");
  const std::vector<std::string> keys = saved.Keys(kSection);
  // Comparing whole sets catches a missing key as well as an unexpected one.
  EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()), expectedNames);

  const struct {
    const char* name;
    const char* text;
  } stored[] = {
      {"PaintStyleEx", "9777233"},
      {"SamplePPM1", "134217664"},
      {"FontAudit", "-1"},
      {"FitAscender", "1000"},
      {"FitDescender", "-400"},
      {"EditGridX", "100"},
      {"OverlapMode", "2"},
      {"ChartCaptionFontCharSet", "0"},
      {"AutohintingHRatio", "2.00"},
      {"TracerCurveFit", "100000"},
      {"VendorCode", "qetl"},
      {"ChartTemplateFontName", "Arial"},
      {"PreviewPPMs", "5-36, 38, 40, 42, 48"},
      {"PreviewSecondLine", ""},
  };
  for (const auto& s : stored) {
    // The fallback "absent" tells an entry stored as empty, such as PreviewSecondLine, from one
    // that was not written at all.
    EXPECT_EQ(saved.GetString(kSection, s.name, "absent"), s.text) << s.name;
  }

  // Once the preview face has a name, the same Save does write it.
  std::strcpy(options.PreviewFontName, "Mono");
  options.Save(store);
  EXPECT_EQ(SettingsStore(File()).GetString(kSection, "PreviewFontName", ""), "Mono");
}

TEST(ProgramOptions, RatiosAreStoredAsTextWithTwoDecimals) {
  const struct {
    double value;
    const char* text;
  } saved[] = {{2.0, "2.00"}, {1.5, "1.50"}, {0.0, "0.00"}, {1000.0, "1000.00"}, {2.499, "2.50"}};
  for (const auto& s : saved) {
    SettingsStore store = SettingsStore::FromText("");
    PROGRAM_OPTIONS options;
    options.AutohintingHRatio = s.value;
    options.Save(store);
    EXPECT_EQ(store.GetString(kSection, "AutohintingHRatio", ""), s.text) << s.value;
  }

  const struct {
    const char* text;
    double expected;  // the current value 9.0 stays when the text is no number
  } loaded[] = {{"2.00", 2.0}, {"1.5", 1.5},  {" 3.25 ", 3.25}, {"", 9.0},
                {"abc", 9.0},  {"1.5x", 9.0}, {"nan", 9.0},     {"1e999", 9.0}};
  for (const auto& l : loaded) {
    SettingsStore store = SettingsStore::FromText("");
    store.WriteString(kSection, "AutohintingVRatio", l.text);
    PROGRAM_OPTIONS options;
    // 9.0 is not the default (2.0), so a rejected text that reset the field would be told apart
    // from one that left it alone.
    options.AutohintingVRatio = 9.0;
    options.Load(store);
    EXPECT_EQ(options.AutohintingVRatio, l.expected) << '"' << l.text << '"';
  }
}

TEST(ProgramOptions, CurveFitIsStoredTimesTenThousand) {
  const struct {
    double value;
    int32_t stored;
  } cases[] = {{0.5, 5000}, {10.0, 100000}, {0.1, 1000}, {2.34567, 23456}};
  for (const auto& c : cases) {
    SettingsStore store = SettingsStore::FromText("");
    PROGRAM_OPTIONS options;
    options.TracerCurveFit = c.value;
    options.Save(store);
    EXPECT_EQ(store.GetInt(kSection, "TracerCurveFit", 0), c.stored) << c.value;
    PROGRAM_OPTIONS reloaded;
    reloaded.Load(store);
    EXPECT_DOUBLE_EQ(reloaded.TracerCurveFit, c.stored * 0.0001) << c.value;
  }
  // The stored word is read as unsigned.
  SettingsStore store = SettingsStore::FromText("[Options]\nTracerCurveFit=-1\n");
  PROGRAM_OPTIONS options;
  options.Load(store);
  EXPECT_DOUBLE_EQ(options.TracerCurveFit, 4294967295.0 * 0.0001);
}

TEST(ProgramOptions, NarrowFieldsKeepTheirLowBits) {
  const SettingsStore store = SettingsStore::FromText(
      "[Options]\n"
      "TrackingMode=0x12345\nOverlapMode=-1\nEditGridX=0x18000\nDuplicateY=-5\n"
      "ChartCaptionFontCharSet=0x1CC\nSamplePPM1=-1\nFontAudit=4294967295\n");
  PROGRAM_OPTIONS options;
  options.Load(store);
  const struct {
    const char* name;
    // Returning int64_t keeps signed and unsigned results apart: SamplePPM1 yields 4294967295 and
    // FontAudit yields -1, though both hold the same 32 bits.
    std::function<int64_t(const PROGRAM_OPTIONS&)> field;
    int64_t expected;
  } loaded[] = {
      {"TrackingMode", [](const PROGRAM_OPTIONS& o) { return o.TrackingMode; }, 0x2345},
      {"OverlapMode", [](const PROGRAM_OPTIONS& o) { return o.OverlapMode; }, 0xFFFF},
      {"EditGridX", [](const PROGRAM_OPTIONS& o) { return o.EditGridX; }, -32768},
      {"DuplicateY", [](const PROGRAM_OPTIONS& o) { return o.DuplicateY; }, -5},
      {"ChartCaptionFontCharSet",
       [](const PROGRAM_OPTIONS& o) { return o.ChartCaptionFontCharSet; }, 0xCC},
      {"SamplePPM1", [](const PROGRAM_OPTIONS& o) { return o.SamplePPM1; }, 0xFFFFFFFF},
      {"FontAudit", [](const PROGRAM_OPTIONS& o) { return o.FontAudit; }, -1},
  };
  for (const auto& l : loaded)
    EXPECT_EQ(l.field(options), l.expected) << l.name;

  // Saving widens with the field's own signedness.
  SettingsStore written = SettingsStore::FromText("");
  // The 16-bit 0xFFFF is written as 65535 and the byte 0xEE as 238, but a full 32-bit word is
  // written as signed: 0x80000000 becomes -2147483648 even though its field is unsigned.
  options.DuplicateX = -7;
  options.TrackingMode = 0xFFFF;
  options.ChartTemplateFontCharSet = 0xEE;
  options.SamplePPM2 = 0x80000000;
  options.Save(written);
  const struct {
    const char* name;
    const char* text;
  } saved[] = {{"DuplicateX", "-7"},
               {"TrackingMode", "65535"},
               {"ChartTemplateFontCharSet", "238"},
               {"SamplePPM2", "-2147483648"}};
  for (const auto& s : saved)
    EXPECT_EQ(written.GetString(kSection, s.name, ""), s.text) << s.name;
}

TEST(ProgramOptions, TextsAreCutAndEmptyTextsFollowTheirRule) {
  // The text has 81 bytes. A cut after 79 would fall between the two bytes of the accented letter,
  // so the whole letter goes and 78 remain.
  const std::string accented = std::string(78, 'a') + "\xC3\xA9" + "b";  // é straddles the cut
  SettingsStore store = SettingsStore::FromText("");
  const struct {
    const char* name;
    std::string stored;
  } stored[] = {
      {"VendorCode", "abcdefg"},
      {"PreviewPPMs", ""},
      {"PreviewFontName", ""},
      {"ChartCaptionFontName", ""},
      {"ChartTemplateFontName", accented},
      {"PreviewSampleFontName", std::string(200, 's')},
      {"PreviewSecondLine", std::string(2000, 'l')},
  };
  for (const auto& s : stored)
    store.WriteString(kSection, s.name, s.stored);

  PROGRAM_OPTIONS options;
  // An empty stored entry has three outcomes here: this field keeps the name it held, PreviewPPMs
  // ends up with its default list, and ChartCaptionFontName really becomes empty.
  std::strcpy(options.PreviewFontName, "Mono");
  options.Load(store);
  const struct {
    const char* name;
    // The span views the whole array inside options, terminator included, so the last byte can be
    // checked as well as the text.
    std::span<const char> field;
    std::string expected;
  } loaded[] = {
      {"VendorCode", options.VendorCode, "abcd"},
      {"PreviewPPMs", options.PreviewPPMs, "5-36, 38, 40, 42, 48"},
      {"PreviewFontName", options.PreviewFontName, "Mono"},
      {"ChartCaptionFontName", options.ChartCaptionFontName, ""},
      {"ChartTemplateFontName", options.ChartTemplateFontName, std::string(78, 'a')},
      {"PreviewSampleFontName", options.PreviewSampleFontName, std::string(127, 's')},
      {"PreviewSecondLine", options.PreviewSecondLine, std::string(1023, 'l')},
  };
  for (const auto& l : loaded) {
    EXPECT_EQ(TextOf(l.field), l.expected) << l.name;
    // The last byte must be zero even for a text that was cut to the full length.
    EXPECT_EQ(l.field.back(), '\0') << l.name;
  }
}

TEST_F(ProgramOptionsFileTest, EveryStoredFieldRoundTrips) {
  PROGRAM_OPTIONS options;
  auto* bytes = reinterpret_cast<unsigned char*>(&options);
  int n = 0;
  for (const OptionField& field : OptionFields()) {
    // The running number gives fields of one numeric kind different values, so two rows with
    // swapped names or offsets would not go unnoticed.
    ++n;
    // Copies exactly sizeof value bytes, so each case must cast to the field's own type; a plain
    // int would overwrite the neighbours of a 16-bit field.
    const auto put = [&](auto value) { std::memcpy(bytes + field.offset, &value, sizeof value); };
    switch (field.kind) {
      case OptionKind::Int32:
        put(static_cast<int32_t>(-1000 * n));
        break;
      case OptionKind::UInt32:
        // The unsigned values have their top bit set and the signed ones are negative, so a
        // conversion with the wrong signedness changes the result.
        put(static_cast<uint32_t>(0x80000000u + n));
        break;
      case OptionKind::Int16:
        put(static_cast<int16_t>(-n));
        break;
      case OptionKind::UInt16:
        put(static_cast<uint16_t>(0x8000 + n));
        break;
      case OptionKind::UInt8:
        put(static_cast<uint8_t>(0x80 + n));
        break;
      case OptionKind::Ratio:
        // Multiples of 0.25 survive the two-decimal text exactly, for example 0.75 for n = 3; a
        // value like 0.125 would not compare equal afterwards.
        put(0.25 * n);
        break;
      case OptionKind::CurveFit:
        put(0.25);
        break;
      case OptionKind::Text:
      case OptionKind::OptionalText:
      case OptionKind::ReplacedText: {
        // The field's own name serves as text, cut to what the field holds: VendorCode gets
        // "Vend". Clearing the array first supplies the terminator.
        const std::string text = std::string(field.name).substr(0, field.maxLength);
        std::memset(bytes + field.offset, 0, field.size);
        std::memcpy(bytes + field.offset, text.data(), text.size());
        break;
      }
    }
  }
  SettingsStore store(File());
  options.Save(store);

  SettingsStore reread(File());
  PROGRAM_OPTIONS loaded;
  loaded.Load(reread);
  ExpectSameStoredFields(loaded, options);
}

}  // namespace
