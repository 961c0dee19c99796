// The TrueType export's hinting: font programs, glyph programs, and the
// device metrics (hdmx, LTSH, VDMX) read back from the written file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formats/tt_writer.h"
#include "hinting/tth_compiler.h"
#include "hinting/tth_interpreter.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/tth_program.h"
#include "support/drawn_glyphs.h"
#include "support/outline_fixtures.h"
#include "support/sfnt_bytes.h"
#include "support/tt_hinted_font.h"

namespace {

using sfnttest::Get16;
using sfnttest::Get32;
using sfnttest::TableBytes;

// One hinting command as the tests write it: the code given to CreateCommand and the leading
// entries of the command's parameter array. Entries past the end of the list keep whatever
// CreateCommand put there.
struct Command {
  int32_t code;
  std::vector<int32_t> parameters;
};

using POINT = fixtures::DRAWN_POINT;

// A rectangle: points 0..3; the origin is point 4 and the advance point 5.
GLYPH* AddBox(FONT& font, const char* name, int x0, int y0, int x1, int y1, int16_t advance) {
  // The corners run bottom left, top left, top right, bottom right. So a bottom alignment in these
  // tests names point 0, a top alignment names point 1, and a move of the advance names point 5.
  return fixtures::AddDrawnGlyph(font, name, {{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}}, advance);
}

// The program made with the hinting commands and stored as the hinting
// tool stores it.
void SetProgram(GLYPH* glyph, FONT* font, const std::vector<Command>& program) {
  TTH_INTERPRETER in(glyph, font);
  for (const Command& c : program) {
    std::unique_ptr<TTH_COMMAND> command = in.CreateCommand(c.code);
    // A fatal assertion leaves only this helper. The calling test goes on, so a bad code is
    // reported here and may be followed by further failures in the caller.
    ASSERT_NE(command, nullptr) << c.code;
    // The length comes from the list and nothing checks it against the array, so a list must not
    // be longer than the command's parameters.
    std::copy(c.parameters.begin(), c.parameters.end(), command->parameters);
    in.commands.push_back(std::move(command));
  }
  in.SaveProgram(glyph);
  ASSERT_FALSE(glyph->hintingProgram.empty());
}

// A font of 1000 units whose TrueType data is in the same units, with a
// baseline zone and a top zone and one stem each way; no size list.
std::unique_ptr<FONT> MakeFont() {
  // The four numbers are two zones, bottom -15 to 0 and top 700 to 715. The stem widths 80 and 90
  // come back as the second and third control values that FontProgramsCompiledKeptAndCopied
  // expects.
  auto font = fixtures::HintedTestFont("Hinted", {-15, 0, 700, 715}, 80, 90);
  // Added first, so it is glyph 0 and the glyphs a test adds count from 1. Its advance of 500 is
  // the first width in each device record.
  AddBox(*font, ".notdef", 50, 0, 450, 700, 500);
  return font;
}

// What one export leaves behind, copied out of the writer and the memory file so that it outlives
// both.
struct EXPORTED {
  int32_t result = -1;
  std::vector<uint8_t> bytes;
  std::vector<std::string> warnings;
  std::string output;  // standard output during the export
};

// Writes the font to memory and gathers everything the tests look at. The result is checked with
// EXPECT because ASSERT needs a function returning void. A failed export is therefore still
// returned, and the table readers below have to cope with short or absent tables.
EXPORTED Export(FONT& font, uint32_t flags) {
  TTF_FILE_RAM ram(4096);
  TT_WRITER writer(&ram);
  EXPORTED e;
  // Googletest allows one capture of standard output at a time, so the matching GetCapturedStdout
  // must run before another export starts.
  testing::internal::CaptureStdout();
  e.result = writer.WriteFont(&font, {}, flags, nullptr, nullptr);
  e.output = testing::internal::GetCapturedStdout();
  e.bytes = sfnttest::Contents(ram);
  e.warnings = writer.warnings;
  EXPECT_EQ(e.result, TT_WRITER::kWritten) << writer.message;
  return e;
}

constexpr uint32_t kHintedVisual = TT_WRITER::kHinted | TT_WRITER::kVisual;

// hdmx: (size, maximum, widths) per record.
struct DEVICE_RECORD {
  int size;
  int max;
  std::vector<int> widths;
};
// The glyph count comes from the caller because hdmx does not store it. The record length is read
// from the table instead of being worked out, since records are padded to a multiple of four: 4
// glyphs need 2 + 4 = 6 bytes and take 8, which puts the second record at offset 16.
std::vector<DEVICE_RECORD> HdmxOf(const std::vector<uint8_t>& file, int glyphs) {
  const std::vector<uint8_t> t = TableBytes(file, "hdmx");
  std::vector<DEVICE_RECORD> records;
  // An absent table ends here too, so an empty result is how the tests see that no hdmx was
  // written.
  if (t.size() < 8) return records;
  const uint32_t count = Get16(t, 2);
  const uint32_t size = Get32(t, 4);
  // Stops at the last record that lies wholly inside the table, even if the header promises more.
  // A test that compares the record count then notices the loss.
  for (uint32_t i = 0; i < count && 8 + (i + 1) * size <= t.size(); ++i) {
    const size_t at = 8 + i * size;
    DEVICE_RECORD r{t[at], t[at + 1], {}};
    for (int g = 0; g < glyphs; ++g)
      r.widths.push_back(t[at + 2 + size_t(g)]);
    records.push_back(r);
  }
  return records;
}

// One threshold per glyph, in glyph order, starting after the version and the count at offset 2.
// The loop is bounded by both the count and the table's length.
std::vector<int> LtshOf(const std::vector<uint8_t>& file) {
  const std::vector<uint8_t> t = TableBytes(file, "LTSH");
  std::vector<int> values;
  if (t.size() < 4) return values;
  for (size_t i = 4; i < t.size() && i < 4 + Get16(t, 2); ++i)
    values.push_back(t[i]);
  return values;
}

// The flags are the 16-bit field at offset 16. A table too short to hold it gives -1, which no
// 16-bit value can equal.
int HeadFlags(const std::vector<uint8_t>& file) {
  const std::vector<uint8_t> head = TableBytes(file, "head");
  return head.size() >= 18 ? int(Get16(head, 16)) : -1;
}

// VDMX's single group: (yPelHeight, yMax, yMin).
struct VDMX_RECORD {
  int y;
  int max;
  int min;
  // Lets the tests compare whole records and whole vectors of records with EXPECT_EQ.
  bool operator==(const VDMX_RECORD&) const = default;
};
std::vector<VDMX_RECORD> VdmxOf(const std::vector<uint8_t>& file) {
  const std::vector<uint8_t> t = TableBytes(file, "VDMX");
  std::vector<VDMX_RECORD> records;
  // The fixed offset 10 below holds for a single ratio only: a 6-byte header and one 4-byte ratio
  // record come before the group offsets. Another ratio would push them further on, so such a
  // table is read as empty.
  if (t.size() < 6 || Get16(t, 4) != 1) return records;
  const size_t group = Get16(t, 10);
  if (group + 4 > t.size()) return records;
  const uint32_t count = Get16(t, group);
  // The group starts with the record count and one byte each for the first and last size, then has
  // 6 bytes per record. Heights below the baseline are negative, hence the int16_t casts on the
  // two extremes.
  for (uint32_t i = 0; i < count && group + 4 + 6 * (i + 1) <= t.size(); ++i) {
    const size_t at = group + 4 + 6 * i;
    records.push_back(
        {int(Get16(t, at)), int(int16_t(Get16(t, at + 2))), int(int16_t(Get16(t, at + 4)))});
  }
  return records;
}

// The instructions of glyph g in the glyf table.
std::vector<uint8_t> InstructionsOf(const std::vector<uint8_t>& file, uint32_t g) {
  const std::vector<uint8_t> head = TableBytes(file, "head");
  const std::vector<uint8_t> loca = TableBytes(file, "loca");
  const std::vector<uint8_t> glyf = TableBytes(file, "glyf");
  if (head.size() < 54) return {};
  // The loca format decides both the entry size and the unit: long entries are byte offsets, short
  // ones are half the offset and are doubled below.
  const bool longOffsets = Get16(head, 50) == 1;
  const size_t entry = longOffsets ? 4 * g : 2 * g;
  // Two neighbouring entries are needed, since a glyph's data ends where the next one's begins.
  // For a short loca that is 4 bytes from the entry, for a long one 8.
  if (entry + (longOffsets ? 8 : 4) > loca.size()) return {};
  const size_t start = longOffsets ? Get32(loca, entry) : 2 * Get16(loca, entry);
  const size_t end = longOffsets ? Get32(loca, entry + 4) : 2 * Get16(loca, entry + 2);
  // Equal offsets mean a glyph without an outline. Like a composite or a glyph with no
  // instructions it gives an empty result, so an empty vector alone does not tell these cases
  // apart.
  if (end <= start || end > glyf.size()) return {};
  const int contours = int16_t(Get16(glyf, start));
  if (contours <= 0) return {};
  // Skips the 10-byte glyph header and one 16-bit end point per contour. For a box with one
  // contour the instruction length is at start + 12 and the instructions begin at start + 14.
  const size_t at = start + 10 + 2 * size_t(contours);
  const size_t length = Get16(glyf, at);
  if (at + 2 + length > glyf.size()) return {};
  return std::vector<uint8_t>(glyf.begin() + long(at) + 2, glyf.begin() + long(at + 2 + length));
}

// Stored TrueType data for a box glyph, as an import leaves it.
void StoreTrueTypeData(GLYPH* g, int x0, int y0, int x1, int y1, std::vector<uint8_t> program) {
  // Takes the advance from the glyph itself, so the glyph must already have its width. The points
  // follow the corner order of AddBox, which keeps the stored outline and the drawn one in step.
  g->ttData = std::make_unique<TTGLYPHDATA>();
  TTGLYPHDATA& d = *g->ttData;
  d.number_of_contours = 1;
  d.end_points = {3};
  d.points = {{1, int16_t(x0), int16_t(y0)},
              {1, int16_t(x0), int16_t(y1)},
              {1, int16_t(x1), int16_t(y1)},
              {1, int16_t(x1), int16_t(y0)}};
  d.instructions = std::move(program);
  d.advance_width = uint16_t(g->Width(0));
  d.left_side_bearing = int16_t(x0);
  d.bounding_box = SRECT{int16_t(x0), int16_t(y0), int16_t(x1), int16_t(y1)};
}

// The linear width of an advance at a size, as a rasterizer scales it.
int Linear(int advance, int size, int units = 1000) {
  // Rounds twice: first to 1/64 pixel, then to a whole pixel. For an advance of 300 at size 12
  // that is 230400 + 500 over 1000 = 230, then 230 + 32 over 64 = 4 pixels, for an exact width of
  // 3.6.
  return ((advance * size * 64 + units / 2) / units + 32) / 64;
}

}  // namespace

// ---- device widths and linear thresholds ----

TEST(TtWriterHinting, DeviceWidthsAndThresholds) {
  // Glyph 1 moves its advance point one pixel right at 12 ppm only; glyph 2
  // is hinted along y only; glyph 3 has no program.
  struct Case {
    const char* name;
    std::vector<uint8_t> sizes;
    bool moveAdvance;
    bool hdmx;  // hdmx and LTSH written, head flags bit 0x10 set
  };
  // The second case has a size list but no width that differs from the scaled one, and expects no
  // tables. So the list alone is not enough: at least one width must be changed by hinting.
  const Case cases[] = {
      {"no size list", {}, true, false},
      {"every advance linear", {10, 12, 14, 16}, false, false},
      {"first differing width at 12", {10, 12, 14, 16}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto font = MakeFont();
    font->ttinfo.hdmx_sizes2 = c.sizes;
    GLYPH* a = AddBox(*font, "a", 60, 0, 540, 700, 600);
    GLYPH* b = AddBox(*font, "b", 60, 0, 340, 700, 400);
    AddBox(*font, "c", 60, 0, 240, 500, 300);
    // The delta's parameters are point, amount, first size and last size. Point 5 is the advance,
    // and the amount 8 is one whole pixel.
    if (c.moveAdvance)
      SetProgram(a, font.get(), {{tth::MIDDLEDELTAH, {5, 8, 12, 12}}, {tth::ALIGNV, {1, 0}}});
    else
      SetProgram(a, font.get(), {{tth::ALIGNV, {1, 0}}});
    SetProgram(b, font.get(), {{tth::ALIGNBOTTOM, {0, 0}}, {tth::ALIGNTOP, {1, 0}}});

    const EXPORTED e = Export(*font, kHintedVisual);
    const std::vector<DEVICE_RECORD> hdmx = HdmxOf(e.bytes, 4);
    // The two tables and the head flag are expected to appear or stay away together, so all three
    // are checked against the same field before the case can be skipped.
    EXPECT_EQ(!hdmx.empty(), c.hdmx);
    EXPECT_EQ(!TableBytes(e.bytes, "LTSH").empty(), c.hdmx);
    EXPECT_EQ((HeadFlags(e.bytes) & 0x10) != 0, c.hdmx);
    if (!c.hdmx) continue;

    ASSERT_EQ(hdmx.size(), c.sizes.size());
    // In glyph order, .notdef first, then a, b and c.
    const int advances[] = {500, 600, 400, 300};
    for (size_t i = 0; i < hdmx.size(); ++i) {
      const int s = c.sizes[i];
      EXPECT_EQ(hdmx[i].size, s);
      for (int g = 0; g < 4; ++g) {
        // For glyph 1 at size 12 the scaled width is 7.2, rounded to 7, and the delta makes it 8.
        // At the other sizes, and for the other glyphs, the scaled width must come back unchanged.
        const int expected = Linear(advances[g], s) + (g == 1 && s == 12 ? 1 : 0);
        EXPECT_EQ(hdmx[i].widths[size_t(g)], expected) << "glyph " << g << " at " << s;
      }
      EXPECT_EQ(hdmx[i].max, *std::max_element(hdmx[i].widths.begin(), hdmx[i].widths.end()));
    }
    // Glyph 1 differs first at 12 counting from the end of the list: linear
    // from 13 on. The others are linear everywhere.
    EXPECT_EQ(LtshOf(e.bytes), (std::vector<int>{1, 13, 1, 1}));
  }
}

TEST(TtWriterHinting, ASizeWithAWidthPastAByteIsLeftOut) {
  auto font = MakeFont();
  font->ttinfo.hdmx_sizes2 = {12, 200, 255};
  GLYPH* a = AddBox(*font, "a", 60, 0, 540, 700, 600);
  // Without this one changed width every advance would be linear and no hdmx would be written, so
  // the test could not see which sizes are dropped.
  SetProgram(a, font.get(), {{tth::MIDDLEDELTAH, {5, 8, 12, 12}}});
  // 240 and 250 pixels at 200 ppm, 306 and 319 at 255.
  AddBox(*font, "wide", 60, 0, 1140, 700, 1200);
  AddBox(*font, "wider", 60, 0, 1190, 700, 1250);

  const EXPORTED e = Export(*font, kHintedVisual);
  const std::vector<DEVICE_RECORD> hdmx = HdmxOf(e.bytes, 4);
  // A size is dropped as a whole: 255 goes because two of its widths exceed a byte, while 200
  // stays because its widest, 250, still fits.
  ASSERT_EQ(hdmx.size(), 2u);
  EXPECT_EQ(hdmx[0].size, 12);
  EXPECT_EQ(hdmx[1].size, 200);
  EXPECT_EQ(hdmx[1].widths, (std::vector<int>{100, 120, 240, 250}));
  EXPECT_EQ(hdmx[1].max, 250);
  // Two glyphs are too wide at 255, yet one warning is expected: it is given per size, not per
  // glyph. The spaces around the number keep it from matching inside a longer one.
  const auto about255 = std::count_if(e.warnings.begin(), e.warnings.end(), [](const auto& w) {
    return w.find("hdmx") != std::string::npos && w.find(" 255 ") != std::string::npos;
  });
  EXPECT_EQ(about255, 1) << hintedfont::Joined(e.warnings);
}

// ---- font programs and glyph programs ----

TEST(TtWriterHinting, FontProgramsCompiledKeptAndCopied) {
  // A kept font program longer than 16 bits can count.
  std::vector<uint8_t> storedFpgm(70000);
  // The bytes vary along the program, so a shifted or damaged copy shows. A length cut to 16 bits
  // would leave 70000 - 65536 = 4464 bytes.
  for (size_t i = 0; i < storedFpgm.size(); ++i)
    storedFpgm[i] = uint8_t(i * 7 + 1);
  const std::vector<uint8_t> storedPrep = {0xB0, 0x00, 0x2B};
  struct Case {
    const char* name;
    uint32_t flags;
    bool stored;
    size_t fpgm;               // table length
    std::vector<uint8_t> cvt;  // the first bytes of the table
    std::vector<int> maxp;     // zones, twilight, storage, functions, idefs, stack
  };
  // The second case shows how kept and generated data combine. The lengths add up to 70354, and
  // the functions to 12 + 10 = 22. The stack is the larger of 600 and 512. The stored control
  // values come first, so their indexes do not change.
  const Case cases[] = {
      {"compiled from nothing",
       kHintedVisual,
       false,
       354,
       {0, 20, 0, 80, 0, 90},
       {1, 0, 0, 10, 0, 512}},
      {"kept and extended",
       kHintedVisual | TT_WRITER::kKeep,
       true,
       70000 + 354,
       {0x12, 0x34, 0x80, 0x00, 0, 20, 0, 80, 0, 90},
       {2, 5, 7, 22, 2, 600}},
      {"kept as they are",
       TT_WRITER::kHinted | TT_WRITER::kKeep,
       true,
       70000,
       {0x12, 0x34, 0x80, 0x00},
       {2, 5, 7, 12, 2, 600}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto font = MakeFont();
    TTINFO& tt = font->ttinfo;
    // The stored tables and limits are set in every case, including the first. That case expects
    // none of them in the file, which shows that they are ignored without kKeep.
    tt.fpgm = storedFpgm;
    tt.prep = storedPrep;
    tt.cvt = {0x34, 0x12, 0x00, 0x80};  // 0x1234, 0x8000, least significant first
    tt.max_zones = 2;
    tt.max_twilight_points = 5;
    tt.max_storage = 7;
    tt.max_function_defs = 12;
    tt.max_instruction_defs = 2;
    tt.max_stack_elements = 600;
    GLYPH* kept = AddBox(*font, "kept", 60, 0, 440, 700, 500);
    // This glyph has no hinting program, so when its data is kept the two stored bytes must come
    // out unchanged, with or without visual programs.
    if (c.stored) StoreTrueTypeData(kept, 60, 0, 440, 700, {0x30, 0x31});
    GLYPH* visual = AddBox(*font, "visual", 60, 0, 440, 700, 500);
    SetProgram(visual, font.get(), {{tth::ALIGNBOTTOM, {0, 0}}, {tth::ALIGNTOP, {1, 0}}});

    const EXPORTED e = Export(*font, c.flags);
    const std::vector<uint8_t> fpgm = TableBytes(e.bytes, "fpgm");
    // Has to be fatal: the three-iterator std::equal below reads as many bytes from the table as
    // the stored program has.
    ASSERT_EQ(fpgm.size(), c.fpgm);
    if (c.stored) EXPECT_TRUE(std::equal(storedFpgm.begin(), storedFpgm.end(), fpgm.begin()));
    const std::vector<uint8_t> prep = TableBytes(e.bytes, "prep");
    ASSERT_GE(prep.size(), storedPrep.size());
    // A kept pre-program runs after ours.
    EXPECT_EQ(std::equal(storedPrep.begin(), storedPrep.end(), prep.end() - 3), c.stored);
    const std::vector<uint8_t> cvt = TableBytes(e.bytes, "cvt ");
    ASSERT_GE(cvt.size(), c.cvt.size());
    EXPECT_EQ(std::vector<uint8_t>(cvt.begin(), cvt.begin() + long(c.cvt.size())), c.cvt);

    const std::vector<uint8_t> maxp = TableBytes(e.bytes, "maxp");
    ASSERT_GE(maxp.size(), 32u);
    std::vector<int> values;
    // Six neighbouring 16-bit fields, from maxZones at 14 to maxStackElements at 24, in the order
    // of Case::maxp.
    for (size_t at = 14; at <= 24; at += 2)
      values.push_back(int(Get16(maxp, at)));
    EXPECT_EQ(values, c.maxp);

    // The visual glyph is compiled only when visual programs are exported.
    EXPECT_EQ(InstructionsOf(e.bytes, 2).empty(), !(c.flags & TT_WRITER::kVisual));
    if (c.stored) EXPECT_EQ(InstructionsOf(e.bytes, 1), (std::vector<uint8_t>{0x30, 0x31}));
  }
}

TEST(TtWriterHinting, AGlyphProgramTooLongLeavesTheGlyphUnhinted) {
  auto font = MakeFont();
  GLYPH* shortOne = AddBox(*font, "short", 60, 0, 440, 700, 500);
  // A normal program in the same font, to show that the overlong one costs only its own glyph the
  // hints.
  SetProgram(shortOne, font.get(), {{tth::ALIGNV, {1, 0}}});
  // Deltas over every size the delta instructions reach: 207 bytes each.
  GLYPH* longOne = AddBox(*font, "long", 60, 0, 440, 700, 500);
  TTH_INTERPRETER in(longOne, font.get());
  // 400 commands of 207 bytes make 82800 bytes, more than the 65535 that the 16-bit instruction
  // length of a glyph can state. Points and amounts vary, with points 0 to 3 and amounts 1 to 8.
  for (int i = 0; i < 400; ++i) {
    std::unique_ptr<TTH_COMMAND> command = in.CreateCommand(tth::MIDDLEDELTAH);
    command->parameters[0] = i % 4;
    command->parameters[1] = 1 + i % 8;
    command->parameters[2] = 9;
    command->parameters[3] = 56;
    in.commands.push_back(std::move(command));
  }
  longOne->hintingProgram = in.WriteProgram();

  const EXPORTED e = Export(*font, kHintedVisual);
  EXPECT_FALSE(InstructionsOf(e.bytes, 1).empty());
  EXPECT_TRUE(InstructionsOf(e.bytes, 2).empty());
  // Exactly one warning: the short glyph must not cause any. The check is fatal because the next
  // line reads the first element.
  ASSERT_EQ(e.warnings.size(), 1u);
  EXPECT_EQ(e.warnings[0], std::string("long: ") + TTH_COMPILER::kGlyphTooLongText);
}

// ---- VDMX ----

TEST(TtWriterHinting, VdmxComputedOrKept) {
  // Glyph 1 is the character "!" of the Windows cmap, a VDMX candidate.
  const std::vector<VDMX_RECORD> stored = {{8, 7, -2}, {9, 8, -2}};
  struct Case {
    const char* name;
    bool stored;
    uint32_t flags;
    int glyphTop;
    bool zoneCorrection;  // a top zone at 780 raised a pixel at 20 ppm
    // Whether the writer is expected to compute the table anew instead of writing the stored
    // records.
    bool fresh;
  };
  const Case cases[] = {
      {"no stored records", false, 0, 700, false, true},
      {"stored records that agree", true, 0, 700, false, false},
      {"the preview font", true, TT_WRITER::kPreview, 700, false, true},
      {"a glyph up to the ascent", true, 0, 800, false, true},
      {"a zone correction above the ascent", true, 0, 700, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto font = MakeFont();
    TTINFO& tt = font->ttinfo;
    tt.head_flags |= 0x20000 | 0x10000;  // VDMX, own Windows ascent and descent
    tt.os2_us_win_ascent = 800;
    tt.os2_us_win_descent = 200;
    // These records agree with the ascent and descent set above. At 8 ppm 800 units are 6.4
    // pixels, rounded up to 7, and 200 are 1.6, giving -2. At 9 ppm 7.2 gives 8 and 1.8 gives -2.
    if (c.stored)
      for (const VDMX_RECORD& r : stored)
        tt.vdmx.push_back({uint16_t(r.y), int16_t(r.max), int16_t(r.min)});
    // Zone 1 now starts at 780, which is 15.6 pixels at 20 ppm and rounds to 16. The correction
    // adds one, so the zone ends up above the 16 pixels of the ascent although the glyph itself
    // stops at 700.
    if (c.zoneCorrection) {
      const int32_t blues[] = {-15, 0, 780, 795};
      std::copy(std::begin(blues), std::end(blues), font->masters.masters[0].blue_values);
      tt.SetPPMRecord(1, 20, 8);
    }
    AddBox(*font, "exclam", 60, 0, 440, c.glyphTop, 500);

    const EXPORTED e = Export(*font, c.flags);
    // The printed line tells which path the writer took, and as the whole output is compared,
    // nothing else may be printed during the export.
    EXPECT_EQ(e.output, c.fresh ? "Writing a new VDMX\n" : "Writing an existing VDMX\n");
    const std::vector<VDMX_RECORD> vdmx = VdmxOf(e.bytes);
    if (!c.fresh) {
      // The stored records pass through as they are: two of them, not filled up to the full range
      // of sizes.
      EXPECT_EQ(vdmx, stored);
      continue;
    }
    // One record for each size from 8 to 255, so the record at index i is for size 8 + i. This is
    // why size 20 is looked up at index 12.
    ASSERT_EQ(vdmx.size(), 248u);
    EXPECT_EQ(vdmx.front(), (VDMX_RECORD{8, 7, -2}));
    EXPECT_EQ(vdmx.back(), (VDMX_RECORD{255, 204, -51}));
    // ceil(800 x 20 / 1000) = 16; the corrected zone reaches 17.
    EXPECT_EQ(vdmx[12], (VDMX_RECORD{20, c.zoneCorrection ? 17 : 16, -4}));
    const std::vector<uint8_t> t = TableBytes(e.bytes, "VDMX");
    // The smallest table with one ratio: 6 bytes of header, 4 of ratio, 2 of group offset and 4 of
    // group header. The reads below stay within that.
    ASSERT_GE(t.size(), 16u);
    EXPECT_EQ(std::vector<uint8_t>(t.begin() + 6, t.begin() + 10),
              (std::vector<uint8_t>{1, 1, 1, 1}));
    // The two bytes after the group's record count are its first and last size and must match the
    // range of the records.
    EXPECT_EQ(t[Get16(t, 10) + 2], 8);
    EXPECT_EQ(t[Get16(t, 10) + 3], 255);
  }
}

TEST(TtWriterHinting, VdmxFollowsAHintedGlyphNearTheDescent) {
  // The glyph's bottom at -195 is pulled to a zone at -300: three pixels at
  // 10 ppm, where the descent of 200 alone gives two.
  for (bool hinted : {false, true}) {
    SCOPED_TRACE(hinted ? "hinted" : "not hinted");
    auto font = MakeFont();
    TTINFO& tt = font->ttinfo;
    tt.head_flags |= 0x20000 | 0x10000;
    tt.os2_us_win_ascent = 800;
    tt.os2_us_win_descent = 200;
    const int32_t others[] = {-315, -300};
    std::copy(std::begin(others), std::end(others), font->masters.masters[0].other_blues);
    // The count has to be set along with the values, since it says how many entries of other_blues
    // are in use. The two values form one zone, which the program below names as bottom zone 1,
    // after the baseline zone 0.
    font->info.other_blues_num = 2;
    GLYPH* g = AddBox(*font, "exclam", 60, -195, 440, 500, 500);
    SetProgram(g, font.get(), {{tth::ALIGNBOTTOM, {0, 1}}});

    // Both exports use the same glyph and program. Without the hinted flags the program must have
    // no effect, so the bottom at -195 stays within the two pixels of the descent at 10 ppm.
    const EXPORTED e = Export(*font, hinted ? kHintedVisual : 0);
    EXPECT_EQ(e.output, "Writing a new VDMX\n");
    const std::vector<VDMX_RECORD> vdmx = VdmxOf(e.bytes);
    ASSERT_EQ(vdmx.size(), 248u);
    EXPECT_EQ(vdmx[2], (VDMX_RECORD{10, 8, hinted ? -3 : -2}));
  }
}

// ---- the hinted font as independent readers see it ----

// FreeType's advances of every glyph at the sizes, under the interpreter
// that applies moves along x (35), computed by running the instructions.
std::vector<std::vector<int>> FreeTypeAdvances(const std::string& path,
                                               const std::vector<uint8_t>& sizes) {
  // Left empty if the library, the interpreter version or the font cannot be set up. The caller
  // checks the number of rows first, so such a failure is not taken for a match.
  std::vector<std::vector<int>> advances;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library)) return advances;
  FT_UInt version = 35;
  FT_Face face = nullptr;
  // FreeType calls return zero on success. The interpreter version is set before the font is
  // opened, and the font is tried only if that worked.
  if (!FT_Property_Set(library, "truetype", "interpreter-version", &version) &&
      !FT_New_Face(library, path.c_str(), 0, &face)) {
    for (long g = 0; g < face->num_glyphs; ++g) {
      std::vector<int> row;
      for (uint8_t s : sizes) {
        // Pedantic loading makes errors in the instructions fail the load instead of being passed
        // over. The -1 stored then cannot equal an hdmx width, which is a byte, so the failure
        // shows up as a mismatch.
        if (FT_Set_Pixel_Sizes(face, 0, s) || FT_Load_Glyph(face, FT_UInt(g), FT_LOAD_PEDANTIC))
          row.push_back(-1);
        else
          row.push_back(int(face->glyph->advance.x >> 6));
      }
      advances.push_back(row);
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return advances;
}

TEST(TtWriterHintingClients, HintedExportLoadsInFreeTypeAndPassesTheSanitizer) {
  // The test depends on external tools, so a machine without them skips it instead of failing.
  if (!hintedfont::HaveTools()) GTEST_SKIP() << "fontTools, ttx or ots-sanitize is missing";
  using tth::ALIGNBOTTOM, tth::ALIGNTOP, tth::ALIGNH, tth::ALIGNV, tth::SINGLELINKH,
      tth::SINGLELINKV, tth::DOUBLELINKH, tth::DOUBLELINKV, tth::INTERPOLATEH, tth::INTERPOLATEV,
      tth::MIDDLEDELTAH, tth::MIDDLEDELTAV, tth::FINALDELTAH, tth::FINALDELTAV;
  struct Case {
    const char* name;
    uint32_t flags;
    bool kept;
  };
  const Case cases[] = {
      {"visual programs", kHintedVisual, false},
      {"visual programs after kept tables", kHintedVisual | TT_WRITER::kKeep, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto font = MakeFont();
    TTINFO& tt = font->ttinfo;
    tt.hdmx_sizes2 = {9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 22, 24, 26, 28, 30, 33, 36};
    tt.head_flags |= 0x20000 | 0x10000;
    tt.os2_us_win_ascent = 900;
    tt.os2_us_win_descent = 250;
    tt.SetPPMRecord(1, 12, 4);
    tt.SetPPMRecord(0, 30, -3);
    TTINFO_STEMRECORD v2(60, 1000);
    tt.vstem_data.Append(&v2, 1);
    // The limits below must cover what the stored programs use, because the sanitizer and FreeType
    // judge the file by its maxp values. The control values are stored low byte first, so they are
    // 100 and 40.
    if (c.kept) {
      // A function 0 that does nothing, called by the pre-program, and two
      // control values.
      tt.fpgm = {0xB0, 0x00, 0x2C, 0x2D};
      tt.prep = {0xB0, 0x00, 0x2B};
      tt.cvt = {100, 0, 40, 0};
      tt.max_function_defs = 1;
      tt.max_stack_elements = 16;
      tt.max_zones = 1;
    }

    // Two stems and a bar: points 0..11, origin 12, advance 13.
    GLYPH* h = fixtures::AddDrawnGlyph(*font, "H",
                                       {{{60, 0}, {60, 700}, {145, 700}, {145, 0}},
                                        {{355, 0}, {355, 700}, {440, 700}, {440, 0}},
                                        {{145, 320}, {145, 390}, {355, 390}, {355, 320}}},
                                       500);
    // Links from the origin (12) to the left stem and from the right stem to the advance (13) let
    // the hints change the glyph's width, which the device metrics below need. Two commands name a
    // zone or stem that does not exist and must not spoil the rest.
    SetProgram(h, font.get(),
               {{ALIGNBOTTOM, {0, 0}},
                {ALIGNTOP, {1, 0}},
                {ALIGNTOP, {7, -1}},  // no such zone: compiles to nothing
                {DOUBLELINKH, {0, 3, 0}},
                {DOUBLELINKH, {4, 7, -1}},
                {SINGLELINKH, {12, 0, -2, -1}},
                {SINGLELINKH, {7, 13, 5, -1}},  // a stem past the lists
                {SINGLELINKV, {0, 8, -1, 3}},
                {SINGLELINKV, {8, 9, 0, -1}},
                {ALIGNV, {4, 2}},
                {INTERPOLATEH, {11, 3, 4, -1}},
                {INTERPOLATEV, {10, 8, 2, 4}},
                {MIDDLEDELTAH, {8, 3, 12, 40}},
                {MIDDLEDELTAV, {11, -2, 30, 60}},
                {FINALDELTAH, {2, 1, 8, 56}},
                {FINALDELTAV, {6, -8, 20, 20}}});
    // A round shape of quadratic arcs with a counter: points 0..15, origin
    // 16, advance 17.
    GLYPH* o = fixtures::AddDrawnGlyph(*font, "o", fixtures::QuadraticOContours(), 500);
    // Adds the two commands the H does not use, ALIGNH and DOUBLELINKV, so that each of the
    // fourteen kinds occurs in the font. Point 17 is the advance, so aligning it also affects the
    // width.
    SetProgram(o, font.get(),
               {{ALIGNBOTTOM, {0, 0}},
                {ALIGNTOP, {4, 0}},
                {DOUBLELINKV, {0, 8, 0}},
                {DOUBLELINKH, {6, 10, 0}},
                {SINGLELINKH, {6, 2, -1, 0}},
                {SINGLELINKH, {2, 14, 1, -1}},
                {INTERPOLATEV, {14, 8, 12, -1}},
                {ALIGNH, {17, 0}},
                {ALIGNH, {40, 0}},  // no such point
                {MIDDLEDELTAV, {2, 8, 9, 56}},
                {FINALDELTAH, {10, -4, 41, 56}}});
    // A stem with a descender, and a glyph without a program.
    GLYPH* p = AddBox(*font, "p", 60, -200, 145, 500, 460);
    SetProgram(p, font.get(), {{ALIGNBOTTOM, {0, 1}}, {ALIGNTOP, {1, 0}}, {ALIGNH, {5, 0}}});
    GLYPH* plain = AddBox(*font, "plain", 100, 0, 200, 100, 300);
    // The stored glyph program calls function 0 of the kept font program. It works only if the
    // functions added by the export leave the number of the stored one alone.
    if (c.kept) StoreTrueTypeData(plain, 100, 0, 200, 100, {0xB0, 0x00, 0x2B});

    const EXPORTED e = Export(*font, c.flags);
    EXPECT_FALSE(InstructionsOf(e.bytes, 1).empty());
    EXPECT_FALSE(InstructionsOf(e.bytes, 2).empty());
    EXPECT_FALSE(TableBytes(e.bytes, "VDMX").empty());
    hintedfont::FontFile file(e.bytes);
    // The checks below open the font by its path, so there is no point in going on without the
    // file.
    ASSERT_TRUE(file.Written());
    const std::vector<std::string> failures = hintedfont::FreeTypeFailures(file.Path());
    EXPECT_TRUE(failures.empty()) << failures.size() << " failures\n"
                                  << hintedfont::Joined(failures);
    // Problems come back as text, and comparing with an empty string puts that text into the
    // failure message.
    EXPECT_EQ(hintedfont::DisassemblyProblems(file, true, true), "");
    EXPECT_EQ(hintedfont::SanitizerProblems(file), "");

    // The widths measured by our interpreter are those the instructions
    // give: FreeType computes them itself from a font without hdmx.
    const std::vector<uint8_t> sizes = tt.hdmx_sizes2;
    const std::vector<DEVICE_RECORD> hdmx = HdmxOf(e.bytes, 5);
    ASSERT_EQ(hdmx.size(), sizes.size());
    // A reader may take device widths straight from hdmx. Without the table FreeType has to run
    // the instructions, so the comparison sets two separate computations against each other.
    tt.hdmx_sizes2.clear();
    const EXPORTED bare = Export(*font, c.flags);
    EXPECT_TRUE(TableBytes(bare.bytes, "hdmx").empty());
    hintedfont::FontFile bareFile(bare.bytes);
    const std::vector<std::vector<int>> advances = FreeTypeAdvances(bareFile.Path(), sizes);
    // Five glyphs: .notdef, H, o, p and plain. The check is fatal because the loops below index
    // the rows without looking at their number.
    ASSERT_EQ(advances.size(), 5u);
    for (size_t g = 0; g < 5; ++g)
      for (size_t i = 0; i < sizes.size(); ++i)
        EXPECT_EQ(hdmx[i].widths[g], advances[g][i]) << "glyph " << g << " at " << int(sizes[i]);
  }
}
