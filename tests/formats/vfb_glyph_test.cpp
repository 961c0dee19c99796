/*
 * Writes glyphs as runs of tagged records, checks the tags in their order, reads the bytes back
 * into a FONT and compares the result with the glyph it started from. PlainGlyph and FullGlyph
 * supply the two extremes: one that fits in a single record, and one whose parts spill into the
 * records after it or into a group. WriteGlyphs and ReadGlyphs carry the data both ways, and the
 * reader's current glyph ties later records to the one before them. Other input is put together by
 * hand with Record, Join, Group and Node and paired with the result the reader must give.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formats/tagstream.h"
#include "formats/vfb.h"
#include "formats/vfb_tags.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/glyph_snapshot.h"
#include "support/outline_fixtures.h"
#include "support/stream_bytes.h"
#include "support/vfb_records.h"

namespace {

using Bytes = std::vector<uint8_t>;
using fixtures::AddNode;
using fixtures::Describe;

// ---- building and reading record runs ----

Bytes Record(uint16_t tag, const Bytes& payload) {
  // Lays out tag, 16-bit payload length and payload, low byte first. The length cast keeps 16
  // bits, so a payload has to stay at or below 65535 bytes for the header to match it.
  Bytes out;
  PutU16(out, tag);
  PutU16(out, uint16_t(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts)
    out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Negative values wrap to their 16-bit pattern, so -1 goes in as FF FF and a reader that
// sign-extends gets -1 back.
Bytes U16s(std::initializer_list<int> values) {
  Bytes out;
  for (int v : values)
    PutU16(out, uint16_t(v));
  return out;
}

Bytes U32(uint32_t v) {
  Bytes out;
  PutU32(out, v);
  return out;
}

// The tags of a run of records, in order. The orders the tests expect are
// spelled in the file's own numbers, so that they check the tag table as well
// as the writer.
std::vector<int> Tags(const std::string& bytes) {
  std::vector<int> tags;
  size_t end = 0;
  for (const fixtures::VfbRecord& r : fixtures::SplitVfbRecords(bytes, 0, &end))
    tags.push_back(r.tag);
  // Bytes left over after the last whole record make the split end before the size, which fails
  // here even when the tags match.
  EXPECT_EQ(end, bytes.size());
  return tags;
}

// Written glyphs, as the whole-font writer would put them one after another.
struct Written {
  std::string bytes;
  int result = 0;
};

// One stream takes the whole run, so the glyphs' records follow each other without a gap. For the
// main font, modern chooses between the 2001 record and the older group. With second set, the
// glyph goes out as a group in either form.
Written WriteGlyphs(std::initializer_list<GLYPH*> glyphs, int modern = 1, bool second = false) {
  SAVESTREAM out(2);
  out.modern_glyphs = modern;
  Written w;
  // Starts at 1 so that the && chain can keep it. After a refused glyph the short circuit leaves
  // the later ones unwritten, and the result stays 0.
  w.result = 1;
  for (GLYPH* g : glyphs)
    w.result = w.result && out.WriteGlyph(g, second);
  w.bytes = out.Bytes();
  return w;
}

// Reads a run of glyph records the way the whole-font reader's loop does:
// groups open with 1236 or 1239, everything else goes to ReadGlyphRecord.
int ReadGlyphs(const uint8_t* data, size_t size, FONT& font) {
  OPENSTREAM in(data, size, 1);
  // There is no glyph yet, so a record that needs one is refused until a glyph record or a group
  // supplies it. ReadGlyphRecord gets the address because a glyph record or an empty slot changes
  // which glyph is current.
  GLYPH* current = nullptr;
  while (in.BytesLeft() > 0) {
    uint16_t tag = 0;
    uint32_t length = 0;
    if (!in.ReadRecordHeader(&tag, &length)) return 0;
    if (tag == vfb::kGroupOpen || tag == vfb::kSecondGroupOpen) {
      // The opener's own payload is stepped over, and ReadGlyphGroup then starts at the first
      // record inside. The glyph joins the font after the whole group has been read, so a refused
      // group is not appended here.
      if (!in.Skip(length)) return 0;
      GLYPH* g = nullptr;
      if (!in.ReadGlyphGroup(&g)) return 0;
      font.glyphs.Append(&g, 1);
      current = g;
    } else if (!in.ReadGlyphRecord(font, tag, length, &current)) {
      return 0;
    }
  }
  // Running out of bytes is the normal end of the loop, so the stream's own state has the last
  // word on success.
  return in.good() ? 1 : 0;
}

int ReadGlyphs(const std::string& bytes, FONT& font) {
  return ReadGlyphs(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), font);
}

int ReadGlyphs(const Bytes& bytes, FONT& font) {
  return ReadGlyphs(bytes.data(), bytes.size(), font);
}

// ---- glyphs ----

std::unique_ptr<GLYPH> PlainGlyph() {
  auto g = std::make_unique<GLYPH>(1);
  g->SetName("A");
  AddNode(*g, nMOVE, {{10, 20}});
  AddNode(*g, nLINE, {{300, 20}});
  AddNode(*g, nLINE, {{150, 700}});
  g->SetWidth(0, 320);
  // Cleared so that no flags record follows the glyph; GlyphWithoutExtrasIsOneRecord depends on
  // 2001 standing alone.
  g->flags = 0;
  return g;
}

// A two-master glyph with every part the native file stores.
std::unique_ptr<GLYPH> FullGlyph() {
  auto g = std::make_unique<GLYPH>(2);
  g->SetName("Aring.full");
  // Gives point k of a node in master m its own place, so mixed-up points or masters change the
  // outline. The curve's last point in the second master is k = 2, m = 1: x = 200 + 20 + 5 = 225,
  // y = 650 + 1 = 651.
  auto at = [](int dx, int dy) {
    return [=](int k, int m) { return SPOINT::Wrap(dx + 10 * k + 5 * m, dy + m); };
  };
  AddNode(*g, nMOVE, at(0, 0));
  AddNode(*g, nLINE | nSMOOTH, at(400, 0));
  AddNode(*g, nCURVE, at(200, 650));
  g->SetWidth(0, 500);
  g->SetWidth(1, 540);
  g->SetHeight(1, -7);

  g->hints = std::make_unique<HINTSET>(2);
  // A hint slot holds one SHINT per master. The two entries are therefore one hint of a two-master
  // glyph, and the count given to Append is 1, not 2.
  const SHINT hh[2] = {{0, 20}, {2, 24}};
  const SHINT vh[2] = {{100, -21}, {110, 80}};
  g->hints->hhints.Append(hh, 1);
  g->hints->vhints.Append(vh, 1);
  const HLINK h(0, 1), v(1, HLINK::kBottomGhost);
  g->hints->hlinks = std::make_unique<EXARRAY<HLINK>>();
  g->hints->hlinks->Append(&h, 1);
  g->hints->vlinks = std::make_unique<EXARRAY<HLINK>>();
  g->hints->vlinks->Append(&v, 1);
  const REPLACERECORD replace[3] = {
      {REPLACERECORD::kHorizontal, 0}, {REPLACERECORD::kPoint, -2}, {REPLACERECORD::kVertical, 0}};
  g->hints->replaceTable.Append(replace, 3);

  g->guides = std::make_unique<GUIDESET>(2);
  const SHINT hg[2] = {{480, 0}, {490, 0}};
  const SHINT vg[2] = {{-30, 0}, {-40, 0}};
  g->guides->hguides.Append(hg, 1);
  g->guides->vguides.Append(vg, 1);

  g->components = std::make_unique<EXARRAY<SEACDATA>>();
  g->components->fill = SEACDATA();
  SEACDATA ring;
  ring.index = 7;
  ring.delta[0] = SPOINT(120, 600);
  ring.delta[1] = SPOINT(-3, 32767);
  ring.scale[1].x = 0.5;
  // The component arrays have 16 entries whatever the glyph's master count is. Entry 15 is set
  // although this glyph has two masters, so storing just the masters in use would lose it.
  ring.scale[15].y = -2.25;
  g->components->Append(&ring, 1);

  g->SetKerningPair(3, -40, 0, 0, 0);
  g->SetKerningPair(3, -55, 1, 0, 0);
  g->SetKerningPair(9, 12, 0, 1, 0);

  g->ttData = std::make_unique<TTGLYPHDATA>();
  g->ttData->advance_width = 500;
  g->ttData->instructions = {0xB0, 0x01, 0x2F};
  g->hintingProgram = {1, 2, 3, 200};

  g->mask = std::make_unique<CONTOUR>(2);
  AddNode(*g->mask, nMOVE, [](int, int m) { return SPOINT::Wrap(-5 - m, 7); });
  AddNode(*g->mask, nLINE, [](int, int m) { return SPOINT::Wrap(90, 300 + 20 * m); });
  g->maskWeights.count = 2;
  g->maskWeights.x[0] = g->maskWeights.y[0] = 0.25;
  g->maskWeights.x[1] = g->maskWeights.y[1] = 0.75;
  g->maskWidth = 612;

  g->image.Create(20, 9);
  g->image.Fill(0);
  g->image.SetPixel(3, 4, 1);
  g->imageBox = SRECT{-10, -20, 600, 700};

  GLYPHBITMAP& b = g->bitmaps[0];
  b.ppm = 12;
  b.x = -1;
  b.y = 9;
  b.image = std::make_unique<IMAGE>();
  b.image->Create(8, 11);
  b.image->Fill(0);
  b.image->SetPixel(2, 2, 1);

  // Four different bytes, so a changed byte order or a cut to 16 bits alters the value.
  g->flags = 0x12345678u;
  for (uint16_t u : {0x41, 0xC5, 0x212B})
    g->AddUnicode(u);
  g->mark = 6;
  g->SetNote("ring above\tsee U+030A");
  // The zero in the middle would end the block early if it were handled as a C string; sketchData
  // has one for the same check.
  g->customData = {1, 2, 3, 0, 5};
  g->sketchData = {9, 8, 7, 0, 255, 1};

  g->otData = std::make_unique<OTGLYPHINFO>();
  g->otData->type = OTGLYPHINFO::kLigature;
  OTANCHOR& a = g->otData->anchors[0];
  a.SetName("top");
  a.x.value = 250;
  a.y.value = 720;
  a.mark = 3;
  // Lies outside the 16-bit range, so a narrow field on the way would change it.
  a.data = -70000;
  g->otData->carets[0].value = 210;
  return g;
}

// Gives the bytes of GLYPH::Write alone, which is enough for a glyph without extras.
// fixtures::Written is a function that collects what the callback writes, not the Written struct
// of this file.
Bytes GlyphForm(const GLYPH& g) {
  return fixtures::Written([&](BINSTREAM& s) { g.Write(s); });
}

// Every part of a glyph, in one comparable block.
Bytes Everything(const GLYPH& g) {
  return WriteGlyphSnapshot(&g);
}

// Flattens slots into position and width, master after master and slot after slot, so count *
// width entries give twice as many numbers. One hint with {100, -21} and {110, 80} becomes 100,
// -21, 110, 80.
std::vector<int16_t> HintValues(const EXARRAY<SHINT>& slots) {
  std::vector<int16_t> out;
  for (int32_t i = 0; i < slots.count * slots.width; ++i) {
    out.push_back(slots.data()[i].position);
    out.push_back(slots.data()[i].width);
  }
  return out;
}

// ---- main-font glyphs ----

TEST(VfbGlyphRecords, GlyphWithEveryPartRoundTrips) {
  auto g = FullGlyph();
  const Written w = WriteGlyphs({g.get()});
  ASSERT_EQ(w.result, 1);
  // The comparison depends on order, so moving a record in the writer fails here even if the
  // reader would still take it.
  EXPECT_EQ(Tags(w.bytes), (std::vector<int>{2001, 2008, 2007, 2013, 2019, 2010, 2009, 2011, 1250,
                                             2012, 2015, 2017, 2018, 2020}));

  FONT font(0);
  ASSERT_EQ(ReadGlyphs(w.bytes, font), 1);
  ASSERT_EQ(font.glyphs.count, 1);
  const GLYPH& back = *font.glyphs[0];
  EXPECT_EQ(Everything(back), Everything(*g));
  // The parts that only the records after the glyph carry, spelled out.
  EXPECT_EQ(back.maskWidth, 612);
  EXPECT_EQ(back.UnicodeCount(), 3);
  EXPECT_EQ(back.GetUnicode(2), 0x212B);
  ASSERT_NE(back.otData, nullptr);
  EXPECT_EQ(back.otData->anchors.data()[0].mark, 3);
  EXPECT_EQ(back.otData->anchors.data()[0].data, -70000);
  EXPECT_EQ(back.flags, 0x12345678u);
  EXPECT_EQ(back.sketchData, g->sketchData);
  EXPECT_EQ(back.customData, g->customData);
  EXPECT_STREQ(back.Note(), "ring above\tsee U+030A");
}

TEST(VfbGlyphRecords, GlyphWithoutExtrasIsOneRecord) {
  auto g = PlainGlyph();
  const Written w = WriteGlyphs({g.get()});
  ASSERT_EQ(w.result, 1);
  EXPECT_EQ(Tags(w.bytes), std::vector<int>{2001});

  FONT font(0);
  ASSERT_EQ(ReadGlyphs(w.bytes, font), 1);
  ASSERT_EQ(font.glyphs.count, 1);
  EXPECT_EQ(GlyphForm(*font.glyphs[0]), GlyphForm(*g));
  EXPECT_EQ(font.glyphs[0]->flags, 0u);  // no flags record means no flags
}

TEST(VfbGlyphRecords, FlagsRoundTripIncludingNoneAndTheDefaults) {
  // A glyph with 0 writes no flags record, so the new glyph's own default has to be sent
  // explicitly or it would read back as 0. The last value checks that the top bit survives.
  for (uint32_t flags : {0u, GLYPH(1).flags, 0x80000000u}) {
    auto g = PlainGlyph();
    g->flags = flags;
    FONT font(0);
    ASSERT_EQ(ReadGlyphs(WriteGlyphs({g.get()}).bytes, font), 1);
    ASSERT_EQ(font.glyphs.count, 1);
    EXPECT_EQ(font.glyphs[0]->flags, flags);
  }
}

TEST(VfbGlyphRecords, NullGlyphIsNotWritten) {
  SAVESTREAM out(2);
  EXPECT_EQ(out.WriteGlyph(nullptr, false), 0);
  EXPECT_TRUE(out.Bytes().empty());
}

TEST(VfbGlyphRecords, SwappedMaskIsWrittenInPlaceAndStaysSwapped) {
  auto g = PlainGlyph();
  g->mask = std::make_unique<CONTOUR>(1);
  AddNode(*g->mask, nMOVE, {{-5, -5}});
  AddNode(*g->mask, nLINE, {{90, 90}});
  const std::string outline = Describe(*g);
  const std::string mask = Describe(*g->mask);
  // After the swap the glyph's nodes are the mask and g->mask is the real outline. The file must
  // still store them the right way round.
  g->SwapMask();
  ASSERT_EQ(Describe(*g), mask);

  // The same swapped glyph is written twice, so the first write must put back whatever it
  // exchanged or the second one starts from the wrong outline.
  for (int modern : {1, 0}) {
    SCOPED_TRACE(modern);
    const Written w = WriteGlyphs({g.get()}, modern);
    ASSERT_EQ(w.result, 1);
    EXPECT_EQ(g->maskSwapped, 1);
    EXPECT_EQ(Describe(*g), mask);
    EXPECT_EQ(Describe(*g->mask), outline);

    FONT font(0);
    ASSERT_EQ(ReadGlyphs(w.bytes, font), 1);
    EXPECT_EQ(Describe(*font.glyphs[0]), outline);
    EXPECT_EQ(font.glyphs[0]->maskSwapped, 0);
    // The older group has no mask record, so there the outline is the one thing to compare.
    if (modern) {
      ASSERT_NE(font.glyphs[0]->mask, nullptr);
      EXPECT_EQ(Describe(*font.glyphs[0]->mask), mask);
    }
  }
}

TEST(VfbGlyphRecords, EmptySlotsReadAsNullSlots) {
  auto a = PlainGlyph();
  auto b = PlainGlyph();
  b->SetName("B");
  std::string bytes = WriteGlyphs({a.get()}).bytes;
  // An empty slot is a bare header. It adds a null entry, which keeps the positions of later
  // glyphs: with two of them between A and B, B stays at index 3.
  const Bytes empty = Record(vfb::kEmptySlot, {});
  for (int i = 0; i < 2; ++i)
    bytes.append(empty.begin(), empty.end());
  bytes += WriteGlyphs({b.get()}).bytes;

  FONT font(0);
  ASSERT_EQ(ReadGlyphs(bytes, font), 1);
  ASSERT_EQ(font.glyphs.count, 4);
  EXPECT_STREQ(font.glyphs[0]->Name(), "A");
  EXPECT_EQ(font.glyphs[1], nullptr);
  EXPECT_EQ(font.glyphs[2], nullptr);
  EXPECT_STREQ(font.glyphs[3]->Name(), "B");
}

TEST(VfbGlyphRecords, RecordsAfterTheGlyph) {
  const Bytes glyph = [] {
    auto g = PlainGlyph();
    const std::string s = WriteGlyphs({g.get()}).bytes;
    return Bytes(s.begin(), s.end());
  }();
  Bytes sixtyFour, sixtyFive;
  // The values run from 0x101 to 0x140 for 64 entries, and the 65th, 0x141, goes past the limit.
  // That is why the last check below finds 0x140 at index 63.
  for (int i = 1; i <= 65; ++i) {
    if (i <= 64) PutU16(sixtyFour, uint16_t(0x100 + i));
    PutU16(sixtyFive, uint16_t(0x100 + i));
  }
  // Record 2016 belongs to the font information block and means nothing among glyph records. Its
  // odd length would throw off the next header if the reader skipped the wrong number of bytes.
  const Bytes unknown = Record(2016, {1, 2, 3, 4, 5, 6, 7});
  struct Case {
    const char* name;
    Bytes records;  // after the glyph
    int result;
  };
  // Failures come in two strengths. A mask that does not decode fails the whole read, while an
  // unreadable image or bitmap set is dropped and reading goes on. An empty slot leaves no current
  // glyph, so the mark after it is refused although the same mark is accepted after a real glyph.
  const Case cases[] = {
      {"64 Unicode values", Record(vfb::kUnicodes, sixtyFour), 1},
      {"65 Unicode values", Record(vfb::kUnicodes, sixtyFive), 0},
      {"odd Unicode length", Record(vfb::kUnicodes, {0x41, 0, 0x42}), 0},
      {"flags of length 4", Record(vfb::kGlyphFlags, U32(7)), 1},
      {"flags of length 2", Record(vfb::kGlyphFlags, U16s({7})), 0},
      {"mask width of length 5", Record(vfb::kMaskWidth, {1, 2, 3, 4, 5}), 0},
      {"mark of length 4", Record(vfb::kMark, U32(6)), 0},
      {"anchor marks without OpenType data", Record(vfb::kAnchorMarks, {139}), 0},
      {"mask that does not decode", Record(vfb::kMask, {140, 139, 139, 139, 150}), 0},
      {"image cut inside its box is dropped", Record(vfb::kGlyphImage, {139, 139}), 1},
      {"bitmaps that do not decode are dropped", Record(vfb::kBitmaps, {140, 139, 139}), 1},
      {"unknown records are skipped",
       Join({unknown, Record(2014, {}), Record(vfb::kMark, U16s({9}))}), 1},
      {"empty slot with a payload", Record(vfb::kEmptySlot, {0}), 0},
      {"record after an empty slot",
       Join({Record(vfb::kEmptySlot, {}), Record(vfb::kMark, U16s({9}))}), 0},
      {"payload beyond the file", Bytes{0xDF, 0x07, 0x10, 0x00, 1, 2}, 0},  // 2015
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FONT font(0);
    EXPECT_EQ(ReadGlyphs(Join({glyph, c.records}), font), c.result);
  }

  FONT font(0);
  ASSERT_EQ(ReadGlyphs(Join({glyph, unknown, Record(vfb::kMark, U16s({9})),
                             Record(vfb::kUnicodes, sixtyFour)}),
                       font),
            1);
  EXPECT_EQ(font.glyphs[0]->mark, 9);
  EXPECT_EQ(font.glyphs[0]->UnicodeCount(), 64);
  EXPECT_EQ(font.glyphs[0]->GetUnicode(63), 0x140);
}

TEST(VfbGlyphRecords, RecordsNeedAGlyph) {
  for (uint16_t tag : {vfb::kUnicodes, vfb::kLinks, vfb::kMask, vfb::kGlyphFlags, vfb::kNote}) {
    SCOPED_TRACE(tag);
    FONT font(0);
    // Flags need exactly 4 bytes and Unicode values an even length. Payloads of the right size
    // make sure the refusal comes from the lack of a glyph, not from the length.
    const Bytes payload = tag == vfb::kGlyphFlags ? U32(1)
                          : tag == vfb::kUnicodes ? U16s({0x41})
                                                  : Bytes{139, 139};
    EXPECT_EQ(ReadGlyphs(Record(tag, payload), font), 0);
  }
}

TEST(VfbGlyphRecords, MaskWithoutWidthRecordTakesTheGlyphAdvance) {
  auto g = PlainGlyph();
  g->mask = std::make_unique<CONTOUR>(1);
  AddNode(*g->mask, nMOVE, {{1, 2}});
  g->maskWidth = 999;
  std::string bytes = WriteGlyphs({g.get()}).bytes;
  ASSERT_EQ(Tags(bytes), (std::vector<int>{2001, 2009, 2011}));
  // The record is a 4-byte header and a 4-byte width, 8 bytes at the end of the run. Without it
  // the stored 999 is gone and the advance of PlainGlyph, 320, takes its place.
  bytes.resize(bytes.size() - 8);  // drop 2011

  FONT font(0);
  ASSERT_EQ(ReadGlyphs(bytes, font), 1);
  EXPECT_EQ(font.glyphs[0]->maskWidth, 320);
  EXPECT_EQ(Describe(*font.glyphs[0]->mask), "move 1,2");
}

// ---- glyph groups ----

void ExpectSameGroupParts(const GLYPH& back, const GLYPH& g, bool withHints) {
  EXPECT_STREQ(back.Name(), g.Name());
  ASSERT_EQ(back.Masters(), g.Masters());
  for (int m = 0; m < g.Masters(); ++m) {
    EXPECT_EQ(Describe(back, m), Describe(g, m));
    EXPECT_EQ(back.Width(m), g.Width(m));
    EXPECT_EQ(back.Height(m), g.Height(m));
  }
  ASSERT_NE(back.components, nullptr);
  ASSERT_EQ(back.components->count, 1);
  const SEACDATA& c = back.components->data()[0];
  const SEACDATA& d = g.components->data()[0];
  EXPECT_EQ(c.index, d.index);
  for (int m = 0; m < 16; ++m) {
    EXPECT_EQ(c.delta[m], d.delta[m]);
    EXPECT_EQ(c.scale[m].x, d.scale[m].x);
    EXPECT_EQ(c.scale[m].y, d.scale[m].y);
  }
  // Groups of the second font store neither hints nor guides, and the reader must leave both
  // pointers null instead of making empty sets.
  if (!withHints) {
    EXPECT_EQ(back.hints, nullptr);
    EXPECT_EQ(back.guides, nullptr);
    return;
  }
  ASSERT_NE(back.hints, nullptr);
  EXPECT_EQ(HintValues(back.hints->hhints), HintValues(g.hints->hhints));
  EXPECT_EQ(HintValues(back.hints->vhints), HintValues(g.hints->vhints));
  ASSERT_EQ(back.hints->replaceTable.count, g.hints->replaceTable.count);
  for (int32_t i = 0; i < g.hints->replaceTable.count; ++i)
    EXPECT_EQ(back.hints->replaceTable.data()[i], g.hints->replaceTable.data()[i]);
  ASSERT_NE(back.guides, nullptr);
  EXPECT_EQ(HintValues(back.guides->hguides), HintValues(g.guides->hguides));
  EXPECT_EQ(HintValues(back.guides->vguides), HintValues(g.guides->vguides));
}

TEST(VfbGlyphGroups, FormsRoundTrip) {
  struct Case {
    const char* name;
    int modern;
    bool second;
    std::vector<int> tags;
  };
  // The main font's modern form is a 2001 record and not a group, so it does not appear here.
  // Between the two older forms the opener changes and the five hint, replacement and guide
  // records 1242, 1243, 1520, 1244 and 1245 drop out.
  const Case cases[] = {
      {"older form",
       0,
       false,
       {1236, 1235, 1249, 1248, 1238, 1242, 1243, 1520, 1244, 1245, 1232, 1251, 1231}},
      {"older form, second font", 0, true, {1239, 1235, 1249, 1248, 1238, 1232, 1251, 1231}},
      {"modern form", 1, true, {1239, 2002, 2005, 1232, 1251, 1231}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = FullGlyph();
    const Written w = WriteGlyphs({g.get()}, c.modern, c.second);
    ASSERT_EQ(w.result, 1);
    EXPECT_EQ(Tags(w.bytes), c.tags);

    FONT font(0);
    ASSERT_EQ(ReadGlyphs(w.bytes, font), 1);
    ASSERT_EQ(font.glyphs.count, 1);
    ExpectSameGroupParts(*font.glyphs[0], *g, !c.second);
  }
}

TEST(VfbGlyphGroups, ModernGroupOfTheMainFontCarriesHintsAndGuides) {
  // The main font writes groups only with the older form; the modern group
  // with hints is read all the same.
  auto g = FullGlyph();
  SAVESTREAM out(2);
  out.ResetStaging();
  // Rewinding first makes the shared payload buffer start empty for the next record;
  // StagePayloadRecord then stages its contents under the tag.
  auto stage = [&](uint16_t tag, auto write) {
    out.payload.Rewind();
    write(out.payload);
    out.StagePayloadRecord(tag);
  };
  out.StageRecord(vfb::kGroupOpen, nullptr, 0);
  // The qualified call writes the outline alone; plain Write would give the form of the whole
  // glyph.
  stage(2002, [&](BINSTREAM& s) { g->CONTOUR::Write(s); });
  stage(2005, [&](BINSTREAM& s) { g->WriteMetrics(s); });
  stage(2003, [&](BINSTREAM& s) { g->hints->Write(s); });
  stage(2004, [&](BINSTREAM& s) { g->guides->Write(s); });
  out.StageString(1232, g->Name());
  Bytes component;
  {
    const SEACDATA& c = g->components->data()[0];
    // Each master takes two 16-bit deltas and two doubles, 20 bytes. Sixteen of them and the
    // 4-byte index make 324, which is why a component record of 323 bytes is refused in
    // HostileGroups.
    for (int m = 0; m < 16; ++m) {
      PutU16(component, uint16_t(c.delta[m].x));
      PutU16(component, uint16_t(c.delta[m].y));
      PutDouble(component, c.scale[m].x);
      PutDouble(component, c.scale[m].y);
    }
    PutU32(component, uint32_t(c.index));
  }
  out.StageRecord(vfb::kComponents, component.data(), uint32_t(component.size()));
  out.StageRecord(vfb::kGlyphEnd, nullptr, 0);
  // Staged records reach the output at this point, so Bytes() is read afterwards.
  ASSERT_EQ(out.FlushStaging(), 1);

  FONT font(0);
  ASSERT_EQ(ReadGlyphs(out.Bytes(), font), 1);
  ExpectSameGroupParts(*font.glyphs[0], *g, true);
}

// A hand-made group of one master: the opener, then the given records.
Bytes Group(std::initializer_list<Bytes> records) {
  // No closing record is added, so a caller can leave it out to test an unfinished group.
  Bytes out = Record(vfb::kGroupOpen, {});
  for (const Bytes& r : records)
    out.insert(out.end(), r.begin(), r.end());
  return out;
}

// Raw nodes of one master: a header, then x and y per point.
Bytes Node(uint16_t header, std::initializer_list<std::pair<int, int>> points) {
  Bytes out;
  PutU16(out, header);
  for (auto [x, y] : points) {
    PutU16(out, uint16_t(x));
    PutU16(out, uint16_t(y));
  }
  return out;
}

TEST(VfbGlyphGroups, HostileGroups) {
  const Bytes close = Record(vfb::kGlyphEnd, {});
  // Two nodes of 6 bytes each in one master: a header, x and y. A node count of 2 matches these 12
  // bytes, and 3 asks for more than there is.
  const Bytes nodes = Join({Node(nMOVE, {{1, 2}}), Node(nLINE, {{3, 4}})});
  const Bytes outline = Record(vfb::kOutline, fixtures::Written([](BINSTREAM& s) {
                                 CONTOUR c(1);
                                 AddNode(c, nMOVE, {{5, 5}});
                                 c.Write(s);
                               }));
  struct Case {
    const char* name;
    Bytes group;
    int result;
  };
  // A group may open with a master count, a node count or an outline, but not with a name. Node
  // count and node bytes may come in either order, yet each needs the other. Lengths follow the
  // master count: with one master, advances take 4 bytes and advance widths 2. An outline may
  // reset the master count while nothing depends on it, but not after metrics were read for two
  // masters.
  const Case cases[] = {
      {"name first", Group({Record(vfb::kGlyphName, {'A'}), close}), 0},
      {"no masters", Group({Record(vfb::kGlyphMasterCount, U16s({0})), close}), 0},
      {"17 masters", Group({Record(vfb::kGlyphMasterCount, U16s({17})), close}), 0},
      {"16 masters", Group({Record(vfb::kGlyphMasterCount, U16s({16})), close}), 1},
      {"node count and bytes agree",
       Group({Record(vfb::kNodeCount, U16s({2})), Record(vfb::kNodeBytes, nodes), close}), 1},
      {"node bytes before the count",
       Group({Record(vfb::kGlyphMasterCount, U16s({1})), Record(vfb::kNodeBytes, nodes),
              Record(vfb::kNodeCount, U16s({2})), close}),
       1},
      {"node count too high",
       Group({Record(vfb::kNodeCount, U16s({3})), Record(vfb::kNodeBytes, nodes), close}), 0},
      {"node count without node bytes", Group({Record(vfb::kNodeCount, U16s({1})), close}), 0},
      {"node bytes without a count",
       Group({Record(vfb::kGlyphMasterCount, U16s({1})), Record(vfb::kNodeBytes, nodes), close}),
       0},
      {"node bytes cut inside a node",
       Group({Record(vfb::kNodeCount, U16s({2})),
              Record(vfb::kNodeBytes, Bytes(nodes.begin(), nodes.end() - 1)), close}),
       0},
      {"unknown node kind",
       Group({Record(vfb::kNodeCount, U16s({1})), Record(vfb::kNodeBytes, Node(0x07, {{1, 2}})),
              close}),
       0},
      {"components of 323 bytes", Group({outline, Record(vfb::kComponents, Bytes(323, 0)), close}),
       0},
      {"replacement table of 7 bytes",
       Group({outline, Record(vfb::kReplaceTable, Bytes(7, 0)), close}), 0},
      {"hints of 6 bytes", Group({outline, Record(vfb::kHorizontalHints, Bytes(6, 0)), close}), 0},
      {"guides of 3 bytes", Group({outline, Record(vfb::kVerticalGuides, Bytes(3, 0)), close}), 0},
      {"advances of 2 bytes", Group({outline, Record(vfb::kAdvances, Bytes(2, 0)), close}), 0},
      {"advance widths of 4 bytes",
       Group({outline, Record(vfb::kAdvanceWidths, Bytes(4, 0)), close}), 0},
      {"name of 40 bytes", Group({outline, Record(vfb::kGlyphName, Bytes(40, 'n')), close}), 1},
      {"name of 41 bytes", Group({outline, Record(vfb::kGlyphName, Bytes(41, 'n')), close}), 0},
      {"unknown records are skipped",
       Group({outline, Record(2007, {1, 2, 3}), Record(1300, {9}), close}), 1},
      {"no closing record", Group({outline, Record(vfb::kGlyphName, {'A'})}), 0},
      {"outline changing the master count after metrics",
       Group({Record(vfb::kGlyphMasterCount, U16s({2})), Record(vfb::kAdvances, Bytes(8, 0)),
              outline, close}),
       0},
      {"outline setting the master count before anything else",
       Group({Record(vfb::kGlyphMasterCount, U16s({2})), outline,
              Record(vfb::kAdvances, Bytes(4, 0)), close}),
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FONT font(0);
    EXPECT_EQ(ReadGlyphs(c.group, font), c.result);
  }
}

TEST(VfbGlyphGroups, OlderRecordsFillTheGlyph) {
  // With two masters a node is its header, then 10,20 for the first and -30,40 for the second. The
  // eight vertical hint numbers are likewise two hints of two masters, each a position and a
  // width.
  const Bytes group =
      Group({Record(vfb::kGlyphMasterCount, U16s({2})), Record(vfb::kNodeCount, U16s({1})),
             Record(vfb::kNodeBytes, Join({U16s({nMOVE | nSMOOTH | nSELECTED, 10, 20, -30, 40})})),
             Record(vfb::kAdvances, U16s({500, 0, 520, -1})),
             Record(vfb::kAdvanceWidths, U16s({501, 521})),
             Record(vfb::kVerticalHints, U16s({100, 50, 110, 60, 300, -21, 310, -21})),
             Record(vfb::kHorizontalGuides, U16s({700, 720})), Record(vfb::kGlyphName, {'a', 'b'}),
             Record(vfb::kGlyphEnd, {})});
  FONT font(0);
  ASSERT_EQ(ReadGlyphs(group, font), 1);
  const GLYPH& g = *font.glyphs[0];
  ASSERT_EQ(g.Masters(), 2);
  ASSERT_EQ(g.NodeCount(), 1);
  // The connection bits stay; the selection does not.
  EXPECT_EQ(g.GetNode(0)->header, nMOVE | nSMOOTH);
  EXPECT_EQ(Describe(g, 0), "move 10,20");
  EXPECT_EQ(Describe(g, 1), "move -30,40");
  // The advances record gave 500 and 520, then the later width record replaced them with 501 and
  // 521. It has no heights, so -1 from the first record stays.
  EXPECT_EQ(g.Width(0), 501);
  EXPECT_EQ(g.Width(1), 521);
  EXPECT_EQ(g.Height(1), -1);
  ASSERT_NE(g.hints, nullptr);
  EXPECT_EQ(g.hints->hhints.count, 0);
  EXPECT_EQ(HintValues(g.hints->vhints),
            (std::vector<int16_t>{100, 50, 110, 60, 300, -21, 310, -21}));
  ASSERT_NE(g.guides, nullptr);
  // Guide records store positions alone, one per master, and the widths are filled with 0. The two
  // numbers 700 and 720 are thus one guide in two masters.
  EXPECT_EQ(HintValues(g.guides->hguides), (std::vector<int16_t>{700, 0, 720, 0}));
  EXPECT_STREQ(g.Name(), "ab");
}

TEST(VfbGlyphGroups, GroupGlyphTakesTheRecordsThatFollow) {
  auto g = FullGlyph();
  std::string bytes = WriteGlyphs({g.get()}, 0).bytes;
  // The older group writes no Unicode or mark record of its own, so the values checked below come
  // from this tail. Mark 4 also differs from the 6 in FullGlyph.
  const Bytes tail = Join({Record(vfb::kUnicodes, U16s({0x41})), Record(vfb::kMark, U16s({4}))});
  bytes.append(tail.begin(), tail.end());

  FONT font(0);
  ASSERT_EQ(ReadGlyphs(bytes, font), 1);
  EXPECT_EQ(font.glyphs[0]->GetUnicode(0), 0x41);
  EXPECT_EQ(font.glyphs[0]->mark, 4);
}

}  // namespace
