// The TrueType export's driver and its font-wide tables: the results of an
// export (written, unusable stream, cancelled, too many glyphs, table and
// stream failures), the glyph order, and the values of head, hhea, post,
// OS/2, name, kern, gasp, PCLT, vhea and the custom tables, read back through
// the sfnt model and, for one whole font, checked by ots-sanitize.
#include "formats/tt_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "formats/tt_cmap.h"
#include "formats/tt_glyf.h"
#include "formats/tt_header_tables.h"
#include "formats/tt_hinting_tables.h"
#include "formats/tt_kern.h"
#include "formats/tt_model.h"
#include "formats/tt_name.h"
#include "formats/tt_os2.h"
#include "formats/tt_registry.h"
#include "model/export_params.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "support/font_fixtures.h"
#include "support/scratch_folder.h"
#include "support/sfnt_bytes.h"
#include "support/t1_decode.h"

namespace {

using sfnttest::Contents;
using sfnttest::RamOf;

// With outline false the glyph keeps its name, codes and width but gets no square, which serves
// for blank glyphs such as the space and for glyphs whose contour a test draws itself.
struct GlyphSpec {
  const char* name;
  std::vector<uint16_t> unicodes;
  bool outline = true;
};

// A font of simple square glyphs, 1000 units per em, with TrueType data in
// the same units, no reserved glyphs and no VDMX.
std::unique_ptr<FONT> MakeFont(std::initializer_list<GlyphSpec> specs) {
  auto font = std::make_unique<FONT>();
  font->info.upm = 1000;
  font->ttinfo.head_units_per_em = 1000;
  font->ttinfo.head_flags = 0;
  // Each glyph's width is 500 plus its index, so neighbouring glyphs differ in width and a wrong
  // order or a missing glyph shows in the metrics. A two-glyph font has widths 500 and 501, which
  // is why the hhea test expects an advanceWidthMax of 501.
  int32_t i = 0;
  for (const GlyphSpec& spec : specs) {
    auto* g = new GLYPH(1);
    g->SetName(spec.name);
    for (uint16_t u : spec.unicodes)
      g->AddUnicode(u);
    if (spec.outline) fixtures::AddSquare(*g, 50, 0, 400);
    g->SetWidth(0, int16_t(500 + i++));
    font->glyphs.Append(&g, 1);
  }
  return font;
}

// .notdef and count - 1 glyphs "g1".. with values from U+4E00 on.
std::unique_ptr<FONT> MakeFont(int32_t count) {
  // The list overload supplies .notdef with its square and width 500; the glyphs added below are
  // all 300 wide. A count of 1 or less still gives a font with .notdef alone.
  auto font = MakeFont({{".notdef", {}}});
  for (int32_t i = 1; i < count; ++i) {
    auto* g = new GLYPH(1);
    g->SetName(("g" + std::to_string(i)).c_str());
    g->AddUnicode(uint16_t(0x4E00 + i));
    fixtures::AddSquare(*g, 0, 0, 100);
    g->SetWidth(0, 300);
    font->glyphs.Append(&g, 1);
  }
  return font;
}

// The font's own generation parameters, so that a test leaves the options alone.
EXPORT_PARAMS& OwnParams(FONT& font) {
  // The parameters are filled from g_Options on the first call only. Later calls return the same
  // object, so a field set by one case stays set until a test writes it again.
  if (!font.export_params) {
    font.export_params = std::make_unique<EXPORT_PARAMS>();
    font.export_params->FromOptions(*g_Options);
  }
  font.export_flags |= 1;
  return *font.export_params;
}

// A copy of what the writer reports, needed because the writer and its stream end with Export().
// The starting result of -1 is replaced by whatever WriteFont() returns.
struct Exported {
  int32_t result = -1;
  std::string message;
  std::vector<std::string> warnings;
  std::vector<int32_t> order, inverse;
  int32_t glyph_count = 0;
  double scale = 0;
  std::vector<uint8_t> bytes;
};

// The list, when there is one, starts with its own length: {3, 0, 4, 2} asks for the three glyphs
// 0, 4 and 2. The font is passed by reference and is not copied, so a test may export the same one
// several times with other flags.
Exported Export(FONT& font, uint32_t flags, const int32_t* list = nullptr,
                const PROGRESSFUNCTION& progress = {}) {
  TTF_FILE_RAM ram(1024);
  TT_WRITER writer(&ram);
  Exported out;
  out.result = writer.WriteFont(&font, progress, flags, nullptr, list);
  out.message = writer.message;
  out.warnings = writer.warnings;
  out.order = writer.order;
  out.inverse = writer.inverse;
  out.glyph_count = writer.glyph_count;
  out.scale = writer.scale;
  // The bytes are taken after WriteFont() has returned and before the local stream is destroyed.
  // After a failed export they are whatever had reached the stream by then, so callers look at
  // result first.
  out.bytes = Contents(ram);
  return out;
}

// A written font read back through the sfnt model.
class ReadBack {
 public:
  // The bytes are wrapped in a memory stream that stays with the object, and the tables are parsed
  // in the constructor body, after both members exist. No error is raised here; a test that cares
  // reads ttf.error.
  explicit ReadBack(const std::vector<uint8_t>& bytes) : ram_(RamOf(bytes)) {
    ttf.ReadFrom(ram_.get());
  }
  template <class T>
  T* Get(int index) const {
    // The cast gives null for a table that is absent as well as for one of another class, so one
    // null check covers both. The pointer belongs to ttf and must not outlive this object.
    return dynamic_cast<T*>(ttf.GetTable(index));
  }
  TTF ttf;

 private:
  std::unique_ptr<TTF_FILE_RAM> ram_;
};

// A memory stream that accepts only its first `limit` bytes, and counts its
// closes; closing can be made to fail.
class LimitedStream : public TTF_FILE_RAM {
 public:
  explicit LimitedStream(int32_t limit, bool failClose = false)
      : TTF_FILE_RAM(1024), limit_(limit), fail_close_(failClose) {}
  int32_t Write(const void* bytes, int32_t n) override {
    // The limit applies to the position, not to a running total, so bytes below it can be written
    // again. With a limit of 40 and the position at 28, a write of 16 bytes stores 12 and returns
    // 12; at or past the limit it stores nothing and returns 0.
    const int32_t room = std::max(0, std::min(n, limit_ - Tell()));
    return room > 0 ? TTF_FILE_RAM::Write(bytes, room) : 0;
  }
  int Close() override {
    // The count goes up before the base class closes, and the base class is closed even when
    // failure is wanted. Only the returned value tells the caller of the failure, so the stored
    // bytes can still be examined.
    ++closes;
    TTF_FILE_RAM::Close();
    return fail_close_ ? -1 : 0;
  }
  int32_t closes = 0;

 private:
  int32_t limit_;
  bool fail_close_;
};

// ---- results ----

TEST(TTWriterResults, GlyphLimitRefusesBeforeTouchingTheStream) {
  // The first two cases sit on either side of the limit: 4999 glyphs are written and 5000 are
  // refused. The third repeats 5000 with the preview flag, where the size of the font no longer
  // counts.
  struct Case {
    int32_t glyphs;
    uint32_t flags;
    int32_t result;
  };
  const Case cases[] = {
      {5000, 0, TT_WRITER::kTooManyGlyphs},
      {4999, 0, TT_WRITER::kWritten},
      // The preview may hold any number of glyphs; it writes only its list.
      {5000, TT_WRITER::kPreview, TT_WRITER::kWritten},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.glyphs);
    auto font = MakeFont(c.glyphs);
    // A limit of INT32_MAX never cuts a write short here; the class is used for its count of
    // closes.
    LimitedStream stream(INT32_MAX);
    TT_WRITER writer(&stream);
    // The leading 3 is the length, so the preview writes glyphs 0, 1 and 2 and maxp must report 3
    // glyphs rather than 5000.
    const int32_t list[] = {3, 0, 1, 2};
    const int32_t result = writer.WriteFont(font.get(), {}, c.flags, nullptr,
                                            (c.flags & TT_WRITER::kPreview) ? list : nullptr);
    EXPECT_EQ(result, c.result);
    if (result == TT_WRITER::kTooManyGlyphs) {
      // A refusal for too many glyphs leaves the stream open and empty, unlike a cancelled export,
      // which closes it. There is then nothing to read back, so the case ends here.
      EXPECT_EQ(stream.Length(), 0);
      EXPECT_EQ(stream.closes, 0);
      continue;
    }
    EXPECT_EQ(stream.closes, 1);
    ReadBack back(Contents(stream));
    auto* maxp = back.Get<maxpTABLE>(kTableMaxp);
    ASSERT_NE(maxp, nullptr);
    EXPECT_EQ(maxp->numGlyphs, (c.flags & TT_WRITER::kPreview) ? 3 : c.glyphs);
  }
}

TEST(TTWriterResults, CancelAtGlyphTenWritesNothingAndCloses) {
  auto font = MakeFont(100);
  LimitedStream stream(INT32_MAX);
  TT_WRITER writer(&stream);
  std::vector<intptr_t> asked;
  // The impossible starting values show whether the range call arrived at all.
  int32_t range[2] = {-1, -1};
  const PROGRESSFUNCTION progress = [&](int what, intptr_t data) {
    // For kRange the data argument carries the address of two int32 values, the first and last
    // position. They are copied out during the call, so the test does not depend on how long the
    // writer keeps them.
    if (what == progress::kRange)
      std::memcpy(range, reinterpret_cast<const int32_t*>(data), sizeof range);
    // Zero means go on. Kinds of call other than a position are answered this way, so that only
    // the position test below can stop the export.
    if (what != progress::kPosition) return 0;
    asked.push_back(data);
    // A result other than zero cancels. The positions come in steps of five, so 10 is the third
    // one asked about, and the absence of 15 from the list proves that the loop stopped at once.
    return data == 10 ? 1 : 0;
  };
  EXPECT_EQ(writer.WriteFont(font.get(), progress, 0, nullptr, nullptr), TT_WRITER::kCancelled);
  EXPECT_EQ(range[0], 0);
  EXPECT_EQ(range[1], 100);
  EXPECT_EQ(asked, (std::vector<intptr_t>{0, 5, 10}));
  // Glyphs had already been handled when the cancel came, yet the stream is empty: output starts
  // only after the glyph loop has finished.
  EXPECT_EQ(stream.Length(), 0);
  EXPECT_EQ(stream.closes, 1);
}

TEST(TTWriterResults, UnusableStreamsReturnOne) {
  auto font = MakeFont({{".notdef", {}}, {"a", {0x61}}});
  {
    // With a path the writer opens the file in its constructor, so the error can be seen before
    // WriteFont() is called. WriteFont() then returns the same code instead of trying again.
    TT_WRITER writer("/nonexistent-folder-of-serivox/out.ttf");
    EXPECT_EQ(writer.error, TT_WRITER::kUnusable);
    EXPECT_EQ(writer.WriteFont(font.get(), {}, 0, nullptr, nullptr), TT_WRITER::kUnusable);
  }
  {
    LimitedStream stream(INT32_MAX);
    // The failure is set before the writer sees the stream, as if an earlier allocation had
    // failed. The writer must write nothing but still close the stream once.
    stream.failure = kTtfRamNoMemory;
    TT_WRITER writer(&stream);
    EXPECT_EQ(writer.WriteFont(font.get(), {}, 0, nullptr, nullptr), TT_WRITER::kUnusable);
    EXPECT_EQ(stream.Length(), 0);
    EXPECT_EQ(stream.closes, 1);
  }
  {
    // The buffered file stream marks a failed open with a positive value.
    TTF_FILE_BUFFERED stream("/nonexistent-folder-of-serivox/out.ttf", kTtfOpenReadWriteCreate);
    // This guards the test itself: if the open had succeeded, the check below would prove nothing
    // about failed streams.
    ASSERT_NE(stream.failure, 0);
    TT_WRITER writer(&stream);
    EXPECT_EQ(writer.WriteFont(font.get(), {}, 0, nullptr, nullptr), TT_WRITER::kUnusable);
  }
}

class TTWriterFile : public fixtures::ScratchFolderTest {};

TEST_F(TTWriterFile, PathWriterTruncatesAndOwnsItsFile) {
  const std::string path = (dir_ / "out.ttf").string();
  // The old file is far longer than the font to be written. If the writer overwrote it without
  // truncating, the size would stay at 200000 and the later size check would fail.
  ASSERT_TRUE(t1test::WriteFileBytes(path, std::string(200000, 'x')));
  auto font = MakeFont({{".notdef", {}}, {"a", {0x61}}});
  {
    // The inner block destroys the writer, and with it the file it owns, before the file is read
    // back below.
    TT_WRITER writer(path.c_str());
    EXPECT_EQ(writer.error, TT_WRITER::kWritten);
    EXPECT_EQ(writer.WriteFont(font.get(), {}, TT_WRITER::kUnicode, nullptr, nullptr),
              TT_WRITER::kWritten);
  }
  const std::vector<uint8_t> bytes = sfnttest::ReadFile(path.c_str());
  ASSERT_LT(bytes.size(), 200000u);
  ReadBack back(bytes);
  EXPECT_EQ(back.ttf.error, kTtErrorNone);
  ASSERT_NE(back.Get<maxpTABLE>(kTableMaxp), nullptr);
  EXPECT_EQ(back.Get<maxpTABLE>(kTableMaxp)->numGlyphs, 2);
}

TEST(TTWriterResults, StreamFailuresBecomeTableErrors) {
  auto font = MakeFont({{".notdef", {}}, {"a", {0x61}}, {"b", {0x62}}});
  // Each case breaks the stream at another stage, and all must give the same result code; only the
  // message tells them apart. In each the stream must still be closed exactly once.
  struct Case {
    const char* what;
    int32_t limit;
    bool failClose;
    const char* mentions;
  };
  const Case cases[] = {
      // The directory goes first; the first table's data are cut short.
      {"short write in a table", 12 + 16 * 10 + 20, false, "table failed: read or format error"},
      {"short write in the directory", 40, false, "read or format error"},
      {"close fails", INT32_MAX, true, "stream"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LimitedStream stream(c.limit, c.failClose);
    TT_WRITER writer(&stream);
    EXPECT_EQ(writer.WriteFont(font.get(), {}, TT_WRITER::kUnicode, nullptr, nullptr),
              TT_WRITER::kTableError);
    EXPECT_NE(writer.message.find(c.mentions), std::string::npos) << writer.message;
    EXPECT_EQ(stream.closes, 1);
  }
  // The table is named by its tag.
  LimitedStream stream(12 + 16 * 10 + 20);
  TT_WRITER writer(&stream);
  writer.WriteFont(font.get(), {}, TT_WRITER::kUnicode, nullptr, nullptr);
  // A search backwards from position 0 can match only at the start, so this is a test for a
  // prefix: the message must begin with the table's name, not merely contain it.
  EXPECT_EQ(writer.message.rfind("The 'head' table failed", 0), 0u) << writer.message;
}

// A glyph the format cannot hold fails the export before anything is
// written, naming the table and the glyph.
TEST(TTWriterResults, GlyphPastThePointLimitIsATableError) {
  // The third glyph is made without a square, because its contour is built by hand below.
  auto font = MakeFont({{".notdef", {}}, {"a", {0x61}}, {"huge", {0x62}, false}});
  GLYPH* huge = font->glyphs.data()[2];
  fixtures::AddNode(*huge, nMOVE, {{0, 0}});
  // The move and 32999 lines give 33000 nodes. x runs from 0 to 499 and starts again, y rises by 3
  // for each run, and odd nodes sit one unit higher. No two nodes coincide and neighbours form a
  // zigzag, so none is redundant: node 499 is (499, 1) and node 500 is (0, 3).
  for (int i = 1; i < 33000; ++i)
    fixtures::AddNode(*huge, nLINE, {{i % 500, (i / 500) * 3 + (i % 2)}});
  LimitedStream stream(INT32_MAX);
  TT_WRITER writer(&stream);
  // Keeping the font's order makes the 2 in the message the glyph's index in the font as well as
  // in the output.
  EXPECT_EQ(writer.WriteFont(font.get(), {}, TT_WRITER::kNoReorder, nullptr, nullptr),
            TT_WRITER::kTableError);
  EXPECT_EQ(writer.message, "The 'glyf' table failed: bad glyph data (glyph 2).");
  EXPECT_EQ(stream.Length(), 0);
  EXPECT_EQ(stream.closes, 1);
}

TEST(TTWriterResults, CustomTableTooLongForTheStreamNamesIt) {
  auto font = MakeFont({{".notdef", {}}, {"a", {0x61}}});
  // The table alone is longer than the 60000 bytes the stream accepts, so its data must come up
  // short wherever in the file it is placed, and the message has to name this tag.
  font->truetypetables.push_back({int32_t(MakeSfntTag("TSI1")), std::vector<uint8_t>(100000, 7)});
  LimitedStream stream(60000);
  TT_WRITER writer(&stream);
  EXPECT_EQ(writer.WriteFont(font.get(), {}, TT_WRITER::kCustomTables, nullptr, nullptr),
            TT_WRITER::kTableError);
  EXPECT_NE(writer.message.find("'TSI1'"), std::string::npos) << writer.message;
}

// ---- glyph order ----

TEST(TTWriterOrder, Variants) {
  // 0 .notdef, 1 a CJK glyph Mac Roman cannot encode, 2 "a", 3 unencoded,
  // 4 "b", 5 a symbol-area glyph.
  auto make = [] {
    // Each case gets a new font, since head flags and charset are changed per case. The six glyphs
    // cover the kinds that the ordering treats differently: encodable in Mac Roman, encoded
    // elsewhere, not encoded, and in the symbol area.
    auto font = MakeFont({{".notdef", {}},
                          {"han", {0x4E00}},
                          {"a", {0x61}},
                          {"orn", {}},
                          {"b", {0x62}},
                          {"sym", {0xF041}}});
    OwnParams(*font).TTECmap10 = 0;  // Mac Roman from the code table
    return font;
  };
  struct Case {
    const char* what;
    uint32_t flags;
    uint32_t headFlags;
    uint16_t charset;
    int32_t symbolTo1252;
    std::vector<int32_t> list;  // empty: none
    std::vector<int32_t> order;
  };
  const std::vector<Case> cases = {
      {"font order kept",
       TT_WRITER::kUnicode | TT_WRITER::kNoReorder,
       0,
       0,
       0,
       {},
       {0, 1, 2, 3, 4, 5}},
      {"Mac-encodable first", TT_WRITER::kUnicode, 0, 0, 0, {}, {0, 2, 4, 1, 3, 5}},
      {"reserved glyphs stay", TT_WRITER::kUnicode, 0x40000, 0, 0, {}, {0, 1, 2, 3, 4, 5}},
      {"symbol codes kept", TT_WRITER::kUnicode, 0, 2, 0, {}, {0, 2, 4, 1, 3, 5}},
      {"symbol codes mapped to 1252", TT_WRITER::kUnicode, 0, 2, 1, {}, {0, 2, 4, 5, 1, 3}},
      {"explicit list", TT_WRITER::kUnicode, 0, 0, 0, {0, 4, 2}, {0, 4, 2}},
  };
  // g_Options is shared by all tests in the program, so the old value is kept for the end of the
  // loop.
  const int32_t savedSymbol = g_Options->TTSymbolTo1252;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto font = make();
    font->ttinfo.head_flags = c.headFlags;
    font->info.ms_charset = c.charset;
    g_Options->TTSymbolTo1252 = c.symbolTo1252;
    std::vector<int32_t> list;
    if (!c.list.empty()) {
      // The writer expects the length first, so {0, 4, 2} is passed as {3, 0, 4, 2}. Cases without
      // a list pass null instead of a list of length zero.
      list.push_back(int32_t(c.list.size()));
      list.insert(list.end(), c.list.begin(), c.list.end());
    }
    const Exported out = Export(*font, c.flags, list.empty() ? nullptr : list.data());
    ASSERT_EQ(out.result, TT_WRITER::kWritten) << out.message;
    EXPECT_EQ(out.order, c.order);
    EXPECT_EQ(out.glyph_count, int32_t(c.order.size()));
    // The inverse has one entry for each glyph of the font, even when a list leaves some out.
    ASSERT_EQ(out.inverse.size(), 6u);
    for (int32_t g = 0; g < 6; ++g) {
      const auto at = std::find(c.order.begin(), c.order.end(), g);
      // The inverse leads from font index to output index, with -1 for a glyph that is not
      // written. For the list {0, 4, 2}, glyph 4 gives 1, glyph 2 gives 2 and glyph 1 gives -1.
      EXPECT_EQ(out.inverse[size_t(g)], at == c.order.end() ? -1 : int32_t(at - c.order.begin()))
          << g;
    }
  }
  g_Options->TTSymbolTo1252 = savedSymbol;
}

TEST(TTWriterOrder, NamesModeFollowsTheFontWindowCodes) {
  fixtures::FixtureFont fixture(FONT::kNamesMode);
  FONT& font = fixture.font;
  font.info.upm = 1000;
  font.ttinfo.head_units_per_em = 1000;
  font.ttinfo.head_flags = 0;
  // The value 1 takes the Macintosh order from the codes of the font window, where the Variants
  // test uses 0 for the code table.
  OwnParams(font).TTECmap10 = 1;
  const Exported out = Export(font, 0);
  ASSERT_EQ(out.result, TT_WRITER::kWritten) << out.message;
  using namespace fixtures;
  // Code order 0x43 C, D, E, 0xB4 acute, 0xB8 cedilla, 0xC1 Aacute, 0xC7
  // Ccedilla; A and B (indexes 0 and 1) are never taken from the codes.
  EXPECT_EQ(out.order, (std::vector<int32_t>{kA, kC, kD, kE, kAcute, kCedilla, kAacute, kCcedilla,
                                             kB, kOrnament}));
}

TEST(TTWriterOrder, FewerGlyphsThanReservedStillReserveTheirIndexes) {
  auto font = MakeFont({{".notdef", {}}, {"a", {0x61}}});
  // This flag reserves four output indexes, but the font has only two glyphs. Indexes 2 and 3
  // therefore appear in the order without a glyph behind them, and the inverse grows to four
  // entries to hold them.
  font->ttinfo.head_flags = 0x40000;
  const Exported out = Export(*font, TT_WRITER::kUnicode);
  ASSERT_EQ(out.result, TT_WRITER::kWritten) << out.message;
  EXPECT_EQ(out.order, (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(out.inverse.size(), 4u);
}

// ---- head, post, hhea ----

TEST(TTWriterHeader, FontRevision) {
  // The minor version is read like digits after a decimal point: one digit counts hundreds of
  // thousandths, two digits count tens, and values above 999 are cut to 999. The thousandths then
  // become the lower half of a 16.16 number, rounded to nearest: 120 x 65.536 = 7864.32 gives
  // 0x1EB8, and 6553.6 gives 0x199A.
  struct Case {
    uint16_t major, minor;
    uint32_t revision;
  };
  const Case cases[] = {
      {1, 500, 0x00018000},                       // 1.5 exactly
      {1, 5, 0x00018000},                         // 5 counts as 500 thousandths
      {1, 50, 0x00018000},                        // and so does 50
      {2, 12, 0x00021EB8},                        // 120 thousandths: 7864.32
      {1, 1200, 0x0001FFBE},                      // past 999 counts as 999: 65470.46
      {3, 0, 0x00030000},    {1, 1, 0x0001199A},  // 100 thousandths: 6553.6
  };
  for (const Case& c : cases) {
    auto font = MakeFont({{".notdef", {}}});
    font->info.version_major = c.major;
    font->info.version_minor = c.minor;
    const Exported out = Export(*font, 0);
    ASSERT_EQ(out.result, TT_WRITER::kWritten);
    ReadBack back(out.bytes);
    EXPECT_EQ(back.Get<headTABLE>(kTableHead)->fontRevision, c.revision)
        << c.major << "." << c.minor;
  }
}

TEST(TTWriterHeader, ItalicAngleAndCaret) {
  // post holds the angle as a signed 16.16 number: -12.5 x 65536 = -819200, which is 0xFFF38000.
  // The caret's run has the opposite sign, since a negative angle leans to the right, as italics
  // do.
  struct Case {
    double angle;
    uint32_t italic;
    int16_t rise, run;
  };
  const Case cases[] = {
      {-12.5, 0xFFF38000, 1000, 222},  // tan(12.5 degrees) x 1000 = 221.69
      {0.0, 0, 1, 0},                  // upright: the default caret
      {10.25, 0x000A4000, 1000, -181},
      {-0.00001, 0xFFFFFFFF, 1000, 0},
      {90.0, 0x005A0000, 1000, -32768},  // the tangent is near infinite
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    auto font = MakeFont({{".notdef", {}}});
    font->info.italic_angle = c.angle;
    const Exported out = Export(*font, 0);
    ReadBack back(out.bytes);
    EXPECT_EQ(back.Get<postTABLE>(kTablePost)->italicAngle, c.italic);
    EXPECT_EQ(back.Get<hheaTABLE>(kTableHhea)->caretSlopeRise, c.rise);
    EXPECT_EQ(back.Get<hheaTABLE>(kTableHhea)->caretSlopeRun, c.run);
  }
}

TEST(TTWriterHeader, HeadPostAndHheaValues) {
  auto font = MakeFont({{".notdef", {}}, {"a", {0x61}}});
  TTINFO& tt = font->ttinfo;
  // The stored flags 0x3 are kept and joined with the bits that the export needs, 0x1 and 0x8,
  // which gives the 0xB expected below.
  tt.head_flags = 0x0003;
  tt.head_lowest_rec_ppem = 7;
  tt.head_font_direction_hint = 1;
  tt.head_creation[0] = 0x12345678;
  tt.head_creation[1] = 0;
  tt.hhea_ascender = 801;
  tt.hhea_descender = -203;
  tt.hhea_line_gap = 91;
  // In macStyle bold is bit 0 and italic bit 1, so both together must read back as 3, a different
  // layout from the one used here.
  font->info.font_style = 0x21;  // bold italic
  font->info.underline_position = -101;
  font->info.underline_thickness = 49;
  font->info.is_fixed_pitch = 1;
  const Exported out = Export(*font, 0);
  ASSERT_EQ(out.result, TT_WRITER::kWritten);
  ReadBack back(out.bytes);
  auto* head = back.Get<headTABLE>(kTableHead);
  EXPECT_EQ(head->unitsPerEm, 1000);
  // Without kept instructions the export's own programs need 0x1 and 0x8;
  // no device widths differ, so 0x10 stays clear.
  EXPECT_EQ(head->flags, 0x000B);
  EXPECT_EQ(head->lowestRecPPEM, 7);
  EXPECT_EQ(head->fontDirectionHint, 1);
  EXPECT_EQ(head->created[0], 0x12345678u);
  EXPECT_EQ(head->macStyle, 3);
  auto* post = back.Get<postTABLE>(kTablePost);
  // The font holds the underline's centre; post takes its top.
  EXPECT_EQ(post->underlinePosition, -101 + 24);
  EXPECT_EQ(post->underlineThickness, 49);
  EXPECT_EQ(post->isFixedPitch, 1u);
  auto* hhea = back.Get<hheaTABLE>(kTableHhea);
  EXPECT_EQ(hhea->ascender, 801);
  EXPECT_EQ(hhea->descender, -203);
  EXPECT_EQ(hhea->lineGap, 91);
  // The two widths differ, so neither can be left out of the long metrics.
  EXPECT_EQ(hhea->numberOfHMetrics, 2);
  EXPECT_EQ(hhea->advanceWidthMax, 501);
}

// Kept TrueType data in 2048 units on a 1000-unit font: the output takes the
// TrueType units and every metric of the font is scaled by 2.048; without
// keep the font's own units stay.
TEST(TTWriterHeader, KeepScalesFontMetricsToTheStoredUnits) {
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    auto font = MakeFont({{".notdef", {}}, {"a", {0x61}}, {"b", {0x62}}});
    font->ttinfo.head_units_per_em = 2048;
    font->ttinfo.hhea_ascender = 1600;
    font->info.underline_position = -100;
    font->info.underline_thickness = 50;
    GLYPH* a = font->glyphs.data()[1];
    // Font index 2 is the partner and -20 the value, the kerning that has to be scaled along with
    // the other metrics.
    a->SetKerningPair(2, -20, 0, 1, 1);
    // A triangle with one contour, which ends at point 2, and a small program. The glyph has this
    // data in both runs; only the flags decide whether it is used.
    a->ttData = std::make_unique<TTGLYPHDATA>();
    a->ttData->number_of_contours = 1;
    a->ttData->end_points = {2};
    a->ttData->points = {{1, 0, 0}, {1, 1000, 0}, {1, 0, 1000}};
    a->ttData->instructions = {0xB0, 0x01};  // PUSHB[0] 1
    a->ttData->advance_width = 1024;
    if (keep) {
      // Kept data that do not know their units: the font's own stay.
      font->ttinfo.head_units_per_em = 0;
      EXPECT_EQ(Export(*font, TT_WRITER::kHinted | TT_WRITER::kKeep).scale, 1.0);
      font->ttinfo.head_units_per_em = 2048;
    }
    const Exported out =
        Export(*font, TT_WRITER::kUnicode | (keep ? TT_WRITER::kHinted | TT_WRITER::kKeep : 0));
    ASSERT_EQ(out.result, TT_WRITER::kWritten) << out.message;
    EXPECT_DOUBLE_EQ(out.scale, keep ? 2.048 : 1.0);
    ReadBack back(out.bytes);
    EXPECT_EQ(back.Get<headTABLE>(kTableHead)->unitsPerEm, keep ? 2048 : 1000);
    auto* post = back.Get<postTABLE>(kTablePost);
    // The centre scaled (-204.8) with half the scaled thickness (102.4) above it.
    EXPECT_EQ(post->underlinePosition, keep ? -205 + 51 : -100 + 25);
    EXPECT_EQ(post->underlineThickness, keep ? 102 : 50);
    // The TrueType values are in their own units already.
    EXPECT_EQ(back.Get<hheaTABLE>(kTableHhea)->ascender, keep ? 1600 : 781);  // 781.25
    auto* kern = back.Get<kernTABLE>(kTableKern);
    ASSERT_NE(kern, nullptr);
    ASSERT_NE(kern->Subtable(0), nullptr);
    ASSERT_EQ(kern->Subtable(0)->pairs.size(), 1u);
    // The pair's value is scaled and rounded like the other metrics: -20 x 2.048 = -40.96 becomes
    // -41.
    EXPECT_EQ(kern->Subtable(0)->pairs[0].value, keep ? -41 : -20);  // -40.96
  }
}

// ---- OS/2 ----

TEST(TTWriterOS2, ValuesFromTheTrueTypeData) {
  auto font = MakeFont({{".notdef", {}}, {"a", {0x61}}, {"b", {0x62}}});
  TTINFO& tt = font->ttinfo;
  // The stored values are in 2000 units and the output in 1000, so each length is halved. Odd
  // inputs are chosen to end in .5, which shows the rounding direction: 959 gives 479.5 and then
  // 479, and 61 gives 30.5 and then 30.
  tt.head_units_per_em = 2000;  // ratio 1000 / 2000
  tt.os2_fs_type = 8;
  tt.os2_y_subscript_x_size = 1301;
  tt.os2_y_superscript_y_offset = 959;
  tt.os2_y_strikeout_position = -3;  // -1.5 rounds down to -2
  tt.os2_s_family_class = 0x0805;
  tt.os2_s_typo_ascender = 1500;
  tt.os2_s_typo_descender = -499;  // -249.5 rounds down to -250
  tt.os2_s_typo_line_gap = 61;
  tt.os2_us_win_ascent = 1900;
  tt.os2_us_win_descent = 500;
  tt.os2_ul_code_page_range1 = 0x4;
  tt.os2_ul_code_page_range2 = 0;
  std::memcpy(font->info.vendor, "ABCD", 4);
  for (int i = 0; i < 10; ++i)
    font->info.panose[i] = uint8_t(i + 1);
  SetString(&font->info.weight, "Bold");
  SetString(&font->info.style_name, "Condensed Bold");
  font->info.font_style = 0x20;

  struct Case {
    const char* what;
    uint32_t flags;
    uint32_t headFlags;
    uint16_t charset;
    uint16_t encodingBits;
    uint32_t codePages1, codePages2;
    uint32_t fsSelection;
    uint16_t winAscent, winDescent;  // 0: computed, not compared
  };
  const Case cases[] = {
      {"own Windows metrics", 0, 0x10000, 0, 0, 0x5, 0, 0x20, 950, 250},
      {"explicit list: no code pages", TT_WRITER::kExplicitList, 0, 0, 0, 0, 0, 0x20, 0, 0},
      {"symbol font", 0, 0, 2, 0, 0x80000000, 0, 0x20, 0, 0},
      {"charset in fsSelection", 0, 0, 238, 0x4000, 0x4, 0, 0xEE20, 0, 0},
      {"charset without the option", 0, 0, 238, 0, 0x4, 0, 0x20, 0, 0},
      {"charset 200 is not put", 0, 0, 200, 0x4000, 0x5, 0, 0x20, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One font serves all the cases, so each case writes all three of its settings again and
    // nothing is left over from the case before.
    tt.head_flags = c.headFlags;
    font->info.ms_charset = c.charset;
    OwnParams(*font).TTEExportUnicode = c.encodingBits;
    const Exported out = Export(*font, c.flags);
    ASSERT_EQ(out.result, TT_WRITER::kWritten) << out.message;
    ReadBack back(out.bytes);
    auto* os2 = back.Get<OS2TABLE>(kTableOS2);
    ASSERT_NE(os2, nullptr);
    EXPECT_EQ(os2->fsType, 8u);
    EXPECT_EQ(os2->ySubscriptXSize, 650);  // 650.5: halves go down
    EXPECT_EQ(os2->ySuperscriptYOffset, 479);
    EXPECT_EQ(os2->yStrikeoutPosition, -2);
    EXPECT_EQ(os2->sFamilyClass, 0x0805);
    EXPECT_EQ(os2->sTypoAscender, 750);
    EXPECT_EQ(os2->sTypoDescender, -250);
    EXPECT_EQ(os2->sTypoLineGap, 30);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(os2->achVendID), 4), "ABCD");
    EXPECT_EQ(os2->panose[0], 1);
    EXPECT_EQ(os2->panose[9], 10);
    EXPECT_EQ(os2->usWeightClass, 700);
    EXPECT_EQ(os2->usWidthClass, 3);
    EXPECT_EQ(os2->fsSelection, c.fsSelection);
    // A code page bit set needs the fields of version 1.
    EXPECT_GE(os2->version, c.codePages1 || c.codePages2 ? 1 : 0);
    EXPECT_EQ(os2->ulCodePageRange1, c.codePages1);
    EXPECT_EQ(os2->ulCodePageRange2, c.codePages2);
    if (c.winAscent) {
      EXPECT_EQ(os2->usWinAscent, c.winAscent);
      EXPECT_EQ(os2->usWinDescent, c.winDescent);
    } else if (c.charset != 2) {
      EXPECT_GT(os2->usWinAscent, 0);  // measured from the glyphs
    }
  }
  // The last case left charset 200 and the option bit behind; both are cleared so that the preview
  // is tested alone.
  OwnParams(*font).TTEExportUnicode = 0;
  font->info.ms_charset = 0;
  const Exported preview = Export(*font, TT_WRITER::kPreview);
  ASSERT_EQ(preview.result, TT_WRITER::kWritten) << preview.message;
  // The stored fsType is still 8, so zero shows that the preview drops the embedding restriction
  // by itself.
  EXPECT_EQ(ReadBack(preview.bytes).Get<OS2TABLE>(kTableOS2)->fsType, 0u);
}

TEST(TTWriterOS2, WeightWidthAndUnicodeRanges) {
  struct Case {
    const char* weight;
    const char* style;
    uint16_t weightClass, widthClass;
  };
  // An unknown or missing weight falls back to 400, and a style without a width word falls back to
  // 5. The weight comes from the weight string and the width from the style name, so the two can
  // be checked separately.
  const Case cases[] = {
      {"Bold", "Bold", 700, 5},
      {nullptr, nullptr, 400, 5},
      {"Nonsense", "Expanded", 400, 7},
      {"Light", "All", 300, 5},  // "all" names no width class
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style ? c.style : "none");
    auto font = MakeFont({{".notdef", {}}, {"a", {0x61}}, {"alpha", {0x3B1}}});
    SetString(&font->info.weight, c.weight);
    SetString(&font->info.style_name, c.style);
    const Exported out = Export(*font, TT_WRITER::kUnicode);
    ReadBack back(out.bytes);
    auto* os2 = back.Get<OS2TABLE>(kTableOS2);
    EXPECT_EQ(os2->usWeightClass, c.weightClass);
    EXPECT_EQ(os2->usWidthClass, c.widthClass);
  }
  // Without stored ranges the cmap decides, with the option's threshold:
  // two letters of Basic Latin's 128 codes are over 1 percent, not 5.
  auto font = MakeFont({{".notdef", {}}, {"a", {0x61}}, {"b", {0x62}}});
  const int32_t savedPercent = g_Options->UnicodeRangePercent;
  for (int32_t percent : {1, 5}) {
    g_Options->UnicodeRangePercent = percent;
    ReadBack back(Export(*font, TT_WRITER::kUnicode).bytes);
    // Two of 128 codes are 1.56 percent: enough to set bit 0, Basic Latin, at a threshold of 1 but
    // not at 5.
    EXPECT_EQ(back.Get<OS2TABLE>(kTableOS2)->ulUnicodeRange1 & 1, percent == 1 ? 1u : 0u)
        << percent;
  }
  // At this threshold the cmap would set bit 0 of the first range. One stored value in the third
  // range must be enough to switch the computed ranges off, so the first is expected to be 0.
  g_Options->UnicodeRangePercent = 1;
  font->ttinfo.unicode_ranges[2] = 0x10;
  ReadBack back(Export(*font, TT_WRITER::kUnicode).bytes);
  g_Options->UnicodeRangePercent = savedPercent;
  auto* os2 = back.Get<OS2TABLE>(kTableOS2);
  EXPECT_EQ(os2->ulUnicodeRange1, 0u);
  EXPECT_EQ(os2->ulUnicodeRange3, 0x10u);
}

// ---- names ----

struct NameView {
  // The member back is declared before name because members are initialised in that order and name
  // is looked up in it. The pointer belongs to back, so it is valid as long as the view is.
  explicit NameView(const std::vector<uint8_t>& bytes)
      : back(bytes), name(back.Get<nameTABLE>(kTableName)) {}
  bool Has(uint16_t platform, uint16_t encoding, uint16_t id) const {
    // Macintosh records are looked up in language 0 and all others in 0x409, US English, so the
    // caller does not give a language.
    return name->Find(platform, encoding, platform == 1 ? 0 : 0x409, id) != nullptr;
  }
  std::string Windows(uint16_t id, uint16_t encoding = 1) const {
    const TTNameRecord* r = name->Find(3, encoding, 0x409, id);
    // A missing record becomes a visible text, so a comparison fails with a readable message
    // instead of using a null pointer.
    return r ? r->GetText() : "<none>";
  }
  std::string Mac(uint16_t id) const {
    const TTNameRecord* r = name->Find(1, 0, 0, id);
    return r ? r->GetText() : "<none>";
  }
  int32_t Count() const { return name->ChildCount(); }
  ReadBack back;
  nameTABLE* name;
};

TEST(TTWriterNames, DefaultsForMissingNames) {
  struct Case {
    const char* family;
    const char* style;
    const char* full;
    const char* postscript;
    std::string id4, id6;
  };
  // Name ID 4 falls back to the family and style joined without a space, and ID 6 to the family
  // without spaces. Given names are used as they stand. The unique ID 3 does not depend on any of
  // them.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, nullptr, "UntitledRegular", "Untitled"},
      {"My Sans", "Bold", nullptr, nullptr, "My SansBold", "MySans"},
      {"My Sans", "Bold", "My Sans Bold", "MySans-Bold", "My Sans Bold", "MySans-Bold"},
      // Controls and bytes past ASCII leave the PostScript name too.
      {"Caf\xE9 Sans\t2", "Regular", nullptr, nullptr, "Caf\xE9 Sans\t2Regular", "CafSans2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id4);
    auto font = MakeFont({{".notdef", {}}});
    SetString(&font->info.family_name, c.family);
    SetString(&font->info.style_name, c.style);
    SetString(&font->info.full_name, c.full);
    SetString(&font->info.font_name, c.postscript);
    NameView names(Export(*font, 0).bytes);
    EXPECT_EQ(names.Windows(4), c.id4);
    EXPECT_EQ(names.Windows(6), c.id6);
    EXPECT_EQ(names.Windows(3), "SERIVOX30:TTEXPORT");
    EXPECT_EQ(names.Mac(6), c.id6);
  }
}

TEST(TTWriterNames, BothPlatformsCarryTheSameCharacters) {
  auto font = MakeFont({{".notdef", {}}});
  SetString(&font->info.family_name, "Caf\xE9");  // Windows 1252 e acute
  SetString(&font->info.copyright, "(c) Me");
  SetString(&font->info.tt_version, "Version 1.5");
  // Both version strings are set, so the check of ID 5 shows that the TrueType one is preferred.
  SetString(&font->info.version, "001.500");
  // An empty string counts as no name: the check of ID 19 below expects no record at all. ID 7 is
  // missing because nothing sets it.
  SetString(&font->info.sample_text, "");
  NameView names(Export(*font, 0).bytes);
  const TTNameRecord* mac = names.name->Find(1, 0, 0, 1);
  const TTNameRecord* windows = names.name->Find(3, 1, 0x409, 1);
  ASSERT_NE(mac, nullptr);
  ASSERT_NE(windows, nullptr);
  EXPECT_EQ(mac->unicode, u"Caf\u00E9");
  EXPECT_EQ(windows->unicode, u"Caf\u00E9");
  // The same character has different codes on the two platforms: byte 0xE9 of Windows 1252 is
  // U+00E9, which is 0x8E in Mac OS Roman. Both records must agree in Unicode, while the Macintosh
  // bytes differ from the input.
  EXPECT_EQ(std::string(mac->GetText()), "Caf\x8E");  // Mac OS Roman e acute
  EXPECT_EQ(names.Windows(0), "(c) Me");
  EXPECT_EQ(names.Windows(5), "Version 1.5");
  EXPECT_FALSE(names.Has(3, 1, 19));
  EXPECT_FALSE(names.Has(1, 0, 7));
}

TEST(TTWriterNames, OpenTypeNameModesAndSymbolEncoding) {
  struct Case {
    const char* what;
    int32_t mode;
    uint32_t flags;
    uint16_t charset;
    bool defaults;  // the Macintosh and Windows default records
    bool own;       // the font's own records
    uint16_t windowsEncoding;
    std::string family;  // Windows name ID 1
  };
  const Case cases[] = {
      {"append", 0, 0, 0, true, true, 1, "Own Family"},
      {"defaults only", 1, 0, 0, true, false, 1, "Fam"},
      {"own only", 2, 0, 0, false, true, 1, "Own Family"},
      {"symbol font", 1, 0, 2, true, false, 0, "Fam"},
      {"preview: defaults only, never symbol", 2, TT_WRITER::kPreview, 2, true, false, 1, "Fam"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto font = MakeFont({{".notdef", {}}});
    SetString(&font->info.family_name, "Fam");
    SetString(&font->info.copyright, "(c)");
    font->info.ms_charset = c.charset;
    OwnParams(*font).TTEFontNames = c.mode;
    font->ttinfo.SetNameRecord(3, 1, 0x409, 1, "Own Family");
    // No default record has ID 256, so finding it proves that the font's own records were written.
    font->ttinfo.SetNameRecord(3, 1, 0x409, 256, "Feature name");
    NameView names(Export(*font, c.flags).bytes);
    EXPECT_EQ(names.Has(1, 0, 1), c.defaults);
    // The font has no own record for ID 2, so finding one proves that the Windows defaults were
    // written. ID 1 could not show this, because both sets contain it.
    EXPECT_EQ(names.Has(3, c.windowsEncoding, 2), c.defaults);
    EXPECT_EQ(names.Has(3, 1, 256), c.own);
    EXPECT_EQ(names.Windows(1, c.windowsEncoding), c.family);
    // The preview leaves out the copyright.
    EXPECT_EQ(names.Has(1, 0, 0), c.defaults && !(c.flags & TT_WRITER::kPreview));
  }
}

// ---- kerning ----

TEST(TTWriterKern, PairsWithUnwrittenPartnersAreLeftOut) {
  auto make = [] {
    auto font = MakeFont({{".notdef", {}}, {"a", {0x61}}, {"b", {0x62}}, {"c", {0x63}}});
    GLYPH** g = font->glyphs.data();
    g[1]->SetKerningPair(2, -30, 0, 1, 1);
    g[1]->SetKerningPair(3, 12, 0, 1, 1);
    g[3]->SetKerningPair(1, -7, 0, 1, 1);
    g[2]->SetKerningPair(3, 0, 0, 1, 0);  // a zero value says nothing
    return font;
  };
  struct Case {
    const char* what;
    uint32_t flags;
    std::vector<int32_t> list;
    std::vector<std::array<int32_t, 3>> pairs;  // output left, right, value
  };
  const std::vector<Case> cases = {
      {"all written", TT_WRITER::kNoReorder, {}, {{1, 2, -30}, {1, 3, 12}, {3, 1, -7}}},
      {"c left out", 0, {0, 2, 1}, {{2, 1, -30}}},
      {"the preview has no kern table", TT_WRITER::kPreview, {0, 1, 2}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto font = make();
    std::vector<int32_t> list;
    if (!c.list.empty()) {
      list.push_back(int32_t(c.list.size()));
      list.insert(list.end(), c.list.begin(), c.list.end());
    }
    const Exported out = Export(*font, c.flags, list.empty() ? nullptr : list.data());
    ASSERT_EQ(out.result, TT_WRITER::kWritten) << out.message;
    ReadBack back(out.bytes);
    auto* kern = back.Get<kernTABLE>(kTableKern);
    if (c.pairs.empty()) {
      EXPECT_EQ(kern, nullptr);
      continue;
    }
    ASSERT_NE(kern, nullptr);
    ASSERT_EQ(kern->ChildCount(), 1);
    // The pairs are copied into plain arrays so that a failure prints the numbers. The comparison
    // includes their order, by left glyph and then by right glyph.
    std::vector<std::array<int32_t, 3>> pairs;
    for (const TTkernPair& p : kern->Subtable(0)->pairs)
      pairs.push_back({p.left, p.right, p.value});
    EXPECT_EQ(pairs, c.pairs);
  }
}

TEST(TTWriterKern, NoKerningNoTable) {
  auto font = MakeFont({{".notdef", {}}, {"a", {0x61}}});
  ReadBack back(Export(*font, 0).bytes);
  EXPECT_EQ(back.Get<kernTABLE>(kTableKern), nullptr);
}

// ---- reserved glyphs ----

TEST(TTWriterReserved, FourReservedGlyphsAndTheNoBreakSpace) {
  // The two runs differ only in whether a glyph has the code 0xA0 itself. If none has it, the
  // reserved space glyph must serve for the no-break space too.
  for (bool claimed : {false, true}) {
    SCOPED_TRACE(claimed);
    auto font =
        MakeFont({{".notdef", {}},
                  {".null", {}, false},
                  {"CR", {}, false},
                  {"space", {0x20}, false},
                  {"a", {0x61}},
                  {"nbsp", claimed ? std::vector<uint16_t>{0xA0} : std::vector<uint16_t>{}}});
    font->ttinfo.head_flags = 0x40000;
    const Exported out = Export(*font, TT_WRITER::kUnicode);
    ASSERT_EQ(out.result, TT_WRITER::kWritten) << out.message;
    // Only the four reserved positions are compared here, since the glyphs after them may be
    // reordered.
    EXPECT_EQ(std::vector<int32_t>(out.order.begin(), out.order.begin() + 4),
              (std::vector<int32_t>{0, 1, 2, 3}));
    ReadBack back(out.bytes);
    auto* cmap = back.Get<cmapTABLE>(kTableCmap);
    ASSERT_NE(cmap, nullptr);
    TTcmapSubtable* windows = cmap->FindSubtable(3, 1);
    ASSERT_NE(windows, nullptr);
    EXPECT_EQ(*windows->GetGlyph(0x20), 3);
    // A claimed code leads to the glyph that claims it, found through the inverse because its
    // output index may differ from its font index 5. Otherwise the code shares output glyph 3 with
    // U+0020.
    EXPECT_EQ(*windows->GetGlyph(0xA0), claimed ? out.inverse[5] : 3);
  }
}

// ---- gasp, PCLT, vhea, custom tables ----

TEST(TTWriterTables, GaspPcltAndVertical) {
  auto font = MakeFont({{".notdef", {}}, {"a", {0x61}}});
  font->ttinfo.gasp = {{8, 2}, {0xFFFF, 3}};
  // The PCLT data alone do not produce a table; the font has to ask for it with this setting.
  font->export_pclt = 1;
  font->pclt.font_number = 0x80001234;
  font->pclt.cap_height = 700;
  // The field holds exactly 16 characters padded with spaces and no terminating zero, so both this
  // copy and the comparison below give the length explicitly.
  std::memcpy(font->pclt.typeface, "Serivox Sans    ", 16);
  // The font keeps this signed value in an unsigned byte, where -2 is 254. It must read back as
  // -2, not as 254.
  font->pclt.stroke_weight = uint8_t(-2);
  // Flag 0x100000 asks for the vertical tables, so vhea and vmtx are expected together.
  font->ttinfo.head_flags = 0x100000;
  const Exported out = Export(*font, 0);
  ASSERT_EQ(out.result, TT_WRITER::kWritten) << out.message;
  ReadBack back(out.bytes);
  auto* gasp = back.Get<gaspTABLE>(kTableGasp);
  ASSERT_NE(gasp, nullptr);
  ASSERT_EQ(gasp->ranges.size(), 2u);
  EXPECT_EQ(gasp->ranges[0].rangeMaxPPEM, 8);
  EXPECT_EQ(gasp->ranges[0].rangeGaspBehavior, 2);
  EXPECT_EQ(gasp->ranges[1].rangeMaxPPEM, 0xFFFF);
  auto* pclt = back.Get<pcltTABLE>(kTablePCLT);
  ASSERT_NE(pclt, nullptr);
  EXPECT_EQ(pclt->fontNumber, 0x80001234u);
  EXPECT_EQ(pclt->capHeight, 700);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pclt->typeface), 16), "Serivox Sans    ");
  EXPECT_EQ(pclt->strokeWeight, -2);
  auto* vhea = back.Get<vheaTABLE>(kTableVhea);
  ASSERT_NE(vhea, nullptr);
  EXPECT_EQ(vhea->vertTypoAscender, 500);
  EXPECT_EQ(vhea->vertTypoDescender, 500);
  EXPECT_EQ(vhea->caretSlopeRun, 1);
  EXPECT_NE(back.Get<vmtxTABLE>(kTableVmtx), nullptr);

  // None of them without their data or flags.
  auto plain = MakeFont({{".notdef", {}}, {"a", {0x61}}});
  ReadBack none(Export(*plain, 0).bytes);
  for (int index : {kTableGasp, kTablePCLT, kTableVhea, kTableVmtx, kTableHdmx, kTableLTSH})
    EXPECT_EQ(none.ttf.GetTable(index), nullptr) << index;
}

TEST(TTWriterTables, CustomTables) {
  auto font = MakeFont({{".notdef", {}}, {"a", {0x61}}});
  // The font describes a gasp table here and also carries a custom one below, which makes the two
  // sources compete for one tag.
  font->ttinfo.gasp = {{0xFFFF, 2}};
  const std::vector<uint8_t> tsi{1, 2, 3, 4, 5};
  const std::vector<uint8_t> gasp{0, 1, 0, 1, 0xFF, 0xFF, 0, 0x0F};
  font->truetypetables.push_back({int32_t(MakeSfntTag("TSI1")), {9, 9}});
  font->truetypetables.push_back({int32_t(MakeSfntTag("gasp")), gasp});
  font->truetypetables.push_back({int32_t(MakeSfntTag("TSI1")), tsi});  // the later one wins
  // A custom table without data still has to get its directory entry, which is counted below.
  font->truetypetables.push_back({int32_t(MakeSfntTag("zzzz")), {}});

  const Exported without = Export(*font, 0);
  EXPECT_TRUE(sfnttest::TableBytes(without.bytes, "TSI1").empty());
  // Without the flag the custom tables are ignored, but gasp must still be there, built from the
  // font's own ranges and so different from the custom bytes.
  EXPECT_NE(sfnttest::TableBytes(without.bytes, "gasp"), gasp);
  EXPECT_FALSE(sfnttest::TableBytes(without.bytes, "gasp").empty());

  const Exported with = Export(*font, TT_WRITER::kCustomTables);
  ASSERT_EQ(with.result, TT_WRITER::kWritten) << with.message;
  EXPECT_EQ(sfnttest::TableBytes(with.bytes, "TSI1"), tsi);
  EXPECT_EQ(sfnttest::TableBytes(with.bytes, "gasp"), gasp);
  // One directory entry per tag.
  const uint32_t tables = sfnttest::Get16(with.bytes, 4);
  int tsiEntries = 0, zzzzEntries = 0;
  // A lookup by tag would not notice a second entry, so the directory is walked by hand. Entries
  // are 16 bytes each after the 12-byte header, and the tag is the first four bytes of an entry.
  for (uint32_t i = 0; i < tables; ++i) {
    const std::string tag(with.bytes.begin() + 12 + 16 * i, with.bytes.begin() + 16 + 16 * i);
    tsiEntries += tag == "TSI1";
    zzzzEntries += tag == "zzzz";
  }
  EXPECT_EQ(tsiEntries, 1);
  EXPECT_EQ(zzzzEntries, 1);
  ReadBack back(with.bytes);
  EXPECT_EQ(back.ttf.error, kTtErrorNone);
}

// ---- an independent reader ----

TEST_F(TTWriterFile, WholeFontPassesOts) {
  if (!t1test::HaveTool("ots-sanitize")) GTEST_SKIP() << "ots-sanitize is missing";
  fixtures::FixtureFont fixture(FONT::kNamesMode);
  FONT& font = fixture.font;
  font.info.upm = 1000;
  // The TrueType units differ from the font's 1000, but keep is not asked for, so this also runs
  // the conversion of stored metrics over a whole font.
  font.ttinfo.head_units_per_em = 2048;
  font.info.italic_angle = -12.5;
  font.info.version_major = 2;
  font.info.version_minor = 5;
  SetString(&font.info.family_name, "Serivox Test");
  SetString(&font.info.style_name, "Italic");
  font.ttinfo.gasp = {{0xFFFF, 3}};
  font.ttinfo.head_flags = 0x40000;
  const Exported out = Export(font, TT_WRITER::kUnicode);
  ASSERT_EQ(out.result, TT_WRITER::kWritten) << out.message;
  const std::string in = (dir_ / "in.ttf").string(), clean = (dir_ / "out.ttf").string();
  ASSERT_TRUE(t1test::WriteFileBytes(in, std::string(out.bytes.begin(), out.bytes.end())));
  // The error output is joined to the normal output so that a failure shows the tool's own
  // messages.
  const auto ots = t1test::RunTool("ots-sanitize '" + in + "' '" + clean + "' 2>&1");
  EXPECT_EQ(ots.status, 0) << ots.output;
  // The sanitizer's verdict stands without ttx; only the checks of single values below need it, so
  // the test ends here rather than being reported as skipped.
  if (!t1test::HaveTool("ttx")) return;
  const auto ttx = t1test::RunTool("ttx -q -t head -t post -t name -o - '" + in + "' 2>&1");
  ASSERT_EQ(ttx.status, 0) << ttx.output;
  // Minor version 5 counts as 500 thousandths, so a separate reader must show 2.5.
  EXPECT_NE(ttx.output.find("<fontRevision value=\"2.5\"/>"), std::string::npos) << ttx.output;
  EXPECT_NE(ttx.output.find("<italicAngle value=\"-12.5\"/>"), std::string::npos);
  // The full name made from family and style, joined without a space.
  EXPECT_NE(ttx.output.find("Serivox TestItalic"), std::string::npos);
}

}  // namespace
