/*
 * Checks the byte form in which glyphs travel over the clipboard, by encoding glyphs, decoding the
 * bytes and comparing the two sides. The data is a header with glyph count, master count, program
 * instance, font serial and units per em, followed by one record per glyph that starts with its
 * index. Other tests build the bytes by hand or cut them short, to pin down that decoding stops at
 * the first bad record and keeps the ones before it. The last tests cover who owns decoded glyphs
 * and how instance and serial tell sources apart.
 */
#include "formats/clipboard_glyphs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/binstream.h"
#include "model/font.h"
#include "model/glyph.h"
#include "support/glyph_fixtures.h"
#include "support/outline_fixtures.h"
#include "support/stream_bytes.h"

namespace {

using Bytes = std::vector<uint8_t>;
using fixtures::AddNode;
using fixtures::Describe;

using Form = fixtures::ByteForm;

// A header with made-up instance (77), font serial (5) and units per em.
Bytes HeaderBytes(int32_t count, int32_t masters) {
  return Form().Int(count).Int(masters).Int(77).Int(5).Int(1000).Get();
}

// Gives only the glyph's own form. In a clipboard record the index comes before it and the mask,
// Unicode values, mark and other parts come after it, so hand-built records add those themselves.
Bytes GlyphBytes(const GLYPH& g) {
  return fixtures::Written([&](BINSTREAM& s) { g.Write(s); });
}

// The masters differ in the x of the first node, the y of the second and the width, so mixing up
// masters shows in a comparison.
std::unique_ptr<GLYPH> PlainGlyph(const char* name, int masters = 1) {
  auto g = std::make_unique<GLYPH>(masters);
  g->SetName(name);
  AddNode(*g, nMOVE, [](int, int m) { return SPOINT::Wrap(10 + m, 20); });
  AddNode(*g, nLINE, [](int, int m) { return SPOINT::Wrap(300, 20 + m); });
  AddNode(*g, nLINE, [](int, int) { return SPOINT::Wrap(150, 700); });
  for (int m = 0; m < masters; ++m)
    g->SetWidth(m, int16_t(320 + m));
  return g;
}

// Two masters, with every part the collection form carries.
std::unique_ptr<GLYPH> FullGlyph() {
  auto g = std::make_unique<GLYPH>(2);
  g->SetName("Aring.full");
  auto at = [](int dx, int dy) {
    // Both the point number k and the master m shift the position, so a swapped point or master
    // changes the outline.
    return [=](int k, int m) { return SPOINT::Wrap(dx + 10 * k + 5 * m, dy + m); };
  };
  AddNode(*g, nMOVE, at(0, 0));
  AddNode(*g, nLINE, at(400, 0));
  AddNode(*g, nCURVE, at(200, 650));
  g->SetWidth(0, 500);
  g->SetWidth(1, 540);

  fixtures::AddLink(*g, 1, HLINK(0, 1));
  fixtures::AddLink(*g, 2, HLINK(1, HLINK::kBottomGhost));

  g->mask = std::make_unique<CONTOUR>(2);
  AddNode(*g->mask, nMOVE, [](int, int m) { return SPOINT::Wrap(-5 - m, 7); });
  AddNode(*g->mask, nLINE, [](int, int m) { return SPOINT::Wrap(90, 300 + 20 * m); });
  g->maskWeights.count = 2;
  g->maskWeights.x[0] = g->maskWeights.y[0] = 0.25;
  g->maskWeights.x[1] = g->maskWeights.y[1] = 0.75;
  g->maskWidth = 612;

  g->image.Create(20, 9);
  g->image.Fill(0);
  // The width of 20 is no multiple of 8, and 19,8 is the last pixel of the last row. A mistake in
  // the row size or a lost final row would therefore show.
  g->image.SetPixel(3, 4, 1);
  g->image.SetPixel(19, 8, 1);
  g->imageBox = SRECT{-10, -20, 600, 700};

  // All four bytes differ, so a changed byte order or a lost byte is noticed.
  g->flags = 0x12345678u;
  g->AddUnicode(0xC5);
  g->AddUnicode(0x212B);
  g->SetNote("ring above\tsee U+030A");

  g->otData = std::make_unique<OTGLYPHINFO>();
  g->otData->type = OTGLYPHINFO::kLigature;
  OTANCHOR& a = g->otData->anchors[0];
  a.SetName("top");
  a.x.value = 250;
  a.y.value = 720;
  a.y.point = 2;
  a.mark = 3;
  // Does not fit into 16 bits, so it checks that the full value is carried.
  a.data = -70000;
  g->otData->carets[0].value = 210;

  g->mark = 6;
  // The zero in the middle checks that the bytes are carried by length and do not end at a
  // terminator.
  g->customData = {1, 2, 0, 4, 255, 6};
  return g;
}

// The three outputs for instance, serial and units per em may be null when the caller does not
// need them.
int Decode(CLIPBOARDGLYPHS& c, const Bytes& b) {
  return c.Decode(int32_t(b.size()), b.data(), nullptr, nullptr, nullptr);
}

TEST(ClipboardGlyphsTest, EveryPartOfAGlyphComesBack) {
  FONT font(0);
  auto g = FullGlyph();
  CLIPBOARDGLYPHS out;
  // The glyph is a temporary that is destroyed at the end of this statement, long before Encode
  // runs. The test therefore relies on Add not keeping a pointer to it. The result is the number
  // of glyphs collected so far.
  EXPECT_EQ(out.Add(PlainGlyph("first", 2).get(), 3), 1);
  EXPECT_EQ(out.Add(g.get(), 41), 2);
  const Bytes data = out.Encode(ProgramInstance(), &font, 2048);

  int32_t count = 0, masters = 0, instance = 0, serial = 0, upm = 0;
  ASSERT_EQ(CLIPBOARDGLYPHS::ReadHeader(data.data(), int32_t(data.size()), &count, &masters,
                                        &instance, &serial, &upm),
            1);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(masters, 2);
  EXPECT_EQ(instance, ProgramInstance());
  EXPECT_EQ(serial, font.serial);
  EXPECT_EQ(upm, 2048);

  CLIPBOARDGLYPHS in;
  // Reset so that the values checked below can only come from Decode, not from ReadHeader above.
  instance = serial = upm = 0;
  ASSERT_EQ(in.Decode(int32_t(data.size()), data.data(), &instance, &serial, &upm), 1);
  EXPECT_EQ(instance, ProgramInstance());
  EXPECT_EQ(serial, font.serial);
  EXPECT_EQ(upm, 2048);
  ASSERT_EQ(in.glyphs.Count(), 2);
  ASSERT_EQ(in.indexes.Count(), 2);
  EXPECT_EQ(in.indexes.data()[0], 3);
  EXPECT_EQ(in.indexes.data()[1], 41);
  EXPECT_STREQ(in.glyphs.data()[0]->Name(), "first");

  // The full glyph is the second record, so it is found only if the first one was read to its
  // exact end.
  const GLYPH& back = *in.glyphs.data()[1];
  EXPECT_STREQ(back.Name(), "Aring.full");
  ASSERT_EQ(back.Masters(), 2);
  for (int m = 0; m < 2; ++m) {
    EXPECT_EQ(Describe(back, m), Describe(*g, m));
    EXPECT_EQ(back.Width(m), g->Width(m));
  }
  EXPECT_EQ(fixtures::LinksOf(back, 1), fixtures::LinksOf(*g, 1));
  EXPECT_EQ(fixtures::LinksOf(back, 2), fixtures::LinksOf(*g, 2));
  ASSERT_TRUE(back.mask);
  ASSERT_EQ(back.mask->Masters(), 2);
  for (int m = 0; m < 2; ++m)
    EXPECT_EQ(Describe(*back.mask, m), Describe(*g->mask, m));
  EXPECT_EQ(back.maskWeights.count, 2);
  EXPECT_DOUBLE_EQ(back.maskWeights.x[0], 0.25);
  EXPECT_DOUBLE_EQ(back.maskWeights.y[1], 0.75);
  EXPECT_EQ(back.maskWidth, 612);
  ASSERT_EQ(back.UnicodeCount(), 2);
  EXPECT_EQ(back.GetUnicode(0), 0xC5);
  EXPECT_EQ(back.GetUnicode(1), 0x212B);
  EXPECT_EQ(back.mark, 6);
  EXPECT_EQ(back.customData, g->customData);
  EXPECT_STREQ(back.Note(), "ring above\tsee U+030A");
  ASSERT_TRUE(back.otData);
  EXPECT_EQ(back.otData->type, OTGLYPHINFO::kLigature);
  ASSERT_EQ(back.otData->anchors.Count(), 1);
  const OTANCHOR& a = back.otData->anchors.data()[0];
  EXPECT_STREQ(a.name, "top");
  EXPECT_EQ(a.x.value, 250);
  EXPECT_EQ(a.y.value, 720);
  EXPECT_EQ(a.y.point, 2);
  EXPECT_EQ(a.mark, 3);
  EXPECT_EQ(a.data, -70000);
  ASSERT_GE(back.otData->carets.Count(), 1);
  EXPECT_EQ(back.otData->carets.data()[0].value, 210);
  EXPECT_EQ(back.image.width, 20);
  EXPECT_EQ(back.image.height, 9);
  EXPECT_EQ(back.image.GetPixel(3, 4), 1);
  EXPECT_EQ(back.image.GetPixel(19, 8), 1);
  EXPECT_EQ(back.image.GetPixel(4, 4), 0);
  EXPECT_EQ(back.imageBox, g->imageBox);
  EXPECT_EQ(back.flags, 0x12345678u);

  // Encoding what was decoded gives the same bytes.
  EXPECT_EQ(in.Encode(ProgramInstance(), &font, 2048), data);
}

TEST(ClipboardGlyphsTest, EmptySelectionWritesCountZeroAndOneMaster) {
  FONT font(0);
  CLIPBOARDGLYPHS c;
  const Bytes data = c.Encode(-123456, &font, 1000);
  // With no glyph to take the master count from, the header says 1. A count of 0 would be refused
  // on reading.
  EXPECT_EQ(data, Form().Int(0).Int(1).Int(-123456).Int(font.serial).Int(1000).Get());
  CLIPBOARDGLYPHS in;
  EXPECT_EQ(Decode(in, data), 1);
  EXPECT_EQ(in.glyphs.Count(), 0);
  // Without a font the serial is 0.
  EXPECT_EQ(c.Encode(1, nullptr, 1000), Form().Int(0).Int(1).Int(1).Int(0).Int(1000).Get());
}

TEST(ClipboardGlyphsTest, CompositeArrivesAsAnOutline) {
  GLYPHTABLE table;
  auto base = PlainGlyph("A");
  GLYPH* slot = base.get();
  table.Append(&slot, 1);

  GLYPH composite(1);
  composite.SetName("Acomp");
  composite.components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA component;
  // Refers to slot 0 of the table, which holds the base glyph "A".
  component.index = 0;
  component.delta[0] = SPOINT(100, 5);
  composite.components->Append(&component, 1);

  CLIPBOARDGLYPHS out;
  out.AddDecomposed(&composite, 7, &table);
  // A glyph without components goes through the same call and keeps its outline.
  out.AddDecomposed(base.get(), 0, &table);
  // The source glyph keeps its component.
  ASSERT_TRUE(composite.components);
  FONT font(0);
  const Bytes data = out.Encode(1, &font, 1000);

  CLIPBOARDGLYPHS in;
  ASSERT_EQ(Decode(in, data), 1);
  ASSERT_EQ(in.glyphs.Count(), 2);
  const GLYPH& back = *in.glyphs.data()[0];
  EXPECT_FALSE(back.components);
  EXPECT_STREQ(back.Name(), "Acomp");
  // The component's offset of 100,5 is added to each point of the base: 10,20 becomes 110,25, then
  // 300,20 becomes 400,25 and 150,700 becomes 250,705.
  EXPECT_EQ(Describe(back), "move 110,25 | line 400,25 | line 250,705");
  EXPECT_EQ(Describe(*in.glyphs.data()[1]), Describe(*base));
}

TEST(ClipboardGlyphsTest, ManyGlyphsNeedTheWholeDataForTheHeader) {
  constexpr int32_t kCount = 1200;
  auto g = PlainGlyph("x");
  CLIPBOARDGLYPHS out;
  for (int32_t i = 0; i < kCount; ++i)
    out.Add(g.get(), i);
  FONT font(0);
  const Bytes data = out.Encode(-2000000000, &font, 30000);
  // 1200 takes the five-byte form, as does the instance.
  EXPECT_EQ(BINSTREAM::IntSize(kCount), 5);

  int32_t count = 0, masters = 0, instance = 0, serial = 0, upm = 0;
  // Sixteen bytes end before units per em.
  EXPECT_EQ(
      CLIPBOARDGLYPHS::ReadHeader(data.data(), 16, &count, &masters, &instance, &serial, &upm), 0);
  ASSERT_EQ(CLIPBOARDGLYPHS::ReadHeader(data.data(), int32_t(data.size()), &count, &masters,
                                        &instance, &serial, &upm),
            1);
  EXPECT_EQ(count, kCount);
  EXPECT_EQ(masters, 1);
  EXPECT_EQ(instance, -2000000000);
  EXPECT_EQ(upm, 30000);

  CLIPBOARDGLYPHS in;
  ASSERT_EQ(Decode(in, data), 1);
  ASSERT_EQ(in.glyphs.Count(), kCount);
  // The indexes were given as 0 to 1199, so the last one shows that no record was skipped or read
  // twice.
  EXPECT_EQ(in.indexes.data()[kCount - 1], kCount - 1);
  EXPECT_EQ(Describe(*in.glyphs.data()[kCount - 1]), Describe(*g));
}

TEST(ClipboardGlyphsTest, CutDataKeepsTheWholeRecordsBeforeTheCut) {
  std::vector<std::unique_ptr<GLYPH>> sources;
  sources.push_back(PlainGlyph("a"));
  sources.push_back(PlainGlyph("b"));
  // Note, custom data and Unicode values are spread over the glyphs, so that the cuts below also
  // fall inside these parts.
  sources.back()->SetNote("a note");
  sources.back()->customData = {9, 9};
  sources.push_back(PlainGlyph("c"));
  sources.back()->AddUnicode(0x63);
  sources.back()->AddUnicode(0x3F);

  // Where each record ends: the encoding of the first k glyphs.
  std::vector<size_t> ends;
  CLIPBOARDGLYPHS out;
  for (const auto& g : sources) {
    out.Add(g.get(), 0);
    // The size after k glyphs is also the end of record k in the full data, provided that the
    // counts 1 to 3 take equally many bytes in the header.
    ends.push_back(out.Encode(1, nullptr, 1000).size());
  }
  const Bytes full = out.Encode(1, nullptr, 1000);
  ASSERT_EQ(full.size(), ends.back());

  for (size_t cut = 0; cut <= full.size(); ++cut) {
    SCOPED_TRACE(cut);
    const Bytes part(full.begin(), full.begin() + int64_t(cut));
    int32_t whole = 0;
    // Counts the records that end at or before the cut. A cut exactly at the end of the first
    // record gives 1, yet Decode still returns 0 because the header announces three.
    for (size_t end : ends)
      whole += end <= cut ? 1 : 0;
    CLIPBOARDGLYPHS in;
    EXPECT_EQ(Decode(in, part), cut == full.size() ? 1 : 0);
    EXPECT_EQ(in.glyphs.Count(), whole);
    EXPECT_EQ(in.indexes.Count(), whole);
  }
}

TEST(ClipboardGlyphsTest, DamagedRecordEndsTheDecoding) {
  auto one = PlainGlyph("one");
  auto two = PlainGlyph("two", 2);
  // A record of a plain one-master glyph up to its mark, without index.
  auto upToMark = [&](Form& f) { f.Block(GlyphBytes(*one)).Byte(0).Byte(0).Byte(0).Int(0); };
  // Index, the shared part, then custom length 0, note length 0, two zero bytes and the flags. The
  // flags value 4 comes last, so checking it proves that the record was read to its end.
  auto good = [&](Form& f) {
    f.Int(0);
    upToMark(f);
    f.Int(0).Int(0).Byte(0).Byte(0).Int(4);
  };
  struct Case {
    const char* what;
    std::function<void(Form&)> second;
  };
  // Each function writes the whole second record with its index. The lengths are negative or
  // larger than the bytes left. 0x7FFFFFFF is the largest 32-bit integer, so adding it to a read
  // position in that type would overflow. The glyph with two masters is valid by itself but
  // contradicts the header, which says one.
  const Case cases[] = {
      {"negative custom length",
       [&](Form& f) {
         f.Int(1);
         upToMark(f);
         f.Int(-1);
       }},
      {"custom length beyond the data",
       [&](Form& f) {
         f.Int(1);
         upToMark(f);
         f.Int(1000).Block(Bytes(20, 1));
       }},
      {"negative note length",
       [&](Form& f) {
         f.Int(1);
         upToMark(f);
         f.Int(0).Int(-5).Block(Bytes(20, 1));
       }},
      {"note length beyond the data",
       [&](Form& f) {
         f.Int(1);
         upToMark(f);
         f.Int(0).Int(0x7FFFFFFF).Block(Bytes(20, 'n'));
       }},
      {"more Unicode values than bytes",
       [&](Form& f) { f.Int(1).Block(GlyphBytes(*one)).Byte(0).Byte(0).Byte(250).Int(0x41); }},
      {"another master count", [&](Form& f) { f.Int(1).Block(GlyphBytes(*two)).Byte(0).Byte(0).Byte(0); }},
      {"not a glyph form", [&](Form& f) { f.Int(1).Block(Bytes(40, 0x20)); }},
      {"bad mask outline",
       [&](Form& f) { f.Int(1).Block(GlyphBytes(*one)).Byte(0).Byte(1).Int(0).Block(Bytes(8, 0xFF)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Form f;
    f.Block(HeaderBytes(3, 1));
    good(f);
    c.second(f);
    // A good record after the damaged one must not be picked up: without a reliable end of the
    // second record, the start of the third is unknown. So one glyph is expected, not two.
    good(f);
    CLIPBOARDGLYPHS in;
    EXPECT_EQ(Decode(in, f.Get()), 0);
    ASSERT_EQ(in.glyphs.Count(), 1);
    EXPECT_STREQ(in.glyphs.data()[0]->Name(), "one");
    EXPECT_EQ(in.glyphs.data()[0]->flags, 4u);
  }
  // The fixture's good record reads.
  Form f;
  f.Block(HeaderBytes(2, 1));
  good(f);
  good(f);
  CLIPBOARDGLYPHS in;
  EXPECT_EQ(Decode(in, f.Get()), 1);
  EXPECT_EQ(in.glyphs.Count(), 2);
}

TEST(ClipboardGlyphsTest, BadHeadersAreRefused) {
  struct Case {
    const char* what;
    Bytes data;
  };
  // Master counts 0 and 17 lie outside the accepted range, even with no glyphs to read. The last
  // row has four of the five header integers.
  const Case cases[] = {
      {"empty", {}},
      {"negative count", Form().Block(HeaderBytes(-1, 1)).Get()},
      {"no masters", Form().Block(HeaderBytes(0, 0)).Get()},
      {"seventeen masters", Form().Block(HeaderBytes(0, 17)).Get()},
      {"cut before units per em", Form().Int(0).Int(1).Int(2).Int(3).Get()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t count = -9;
    EXPECT_EQ(CLIPBOARDGLYPHS::ReadHeader(c.data.data(), int32_t(c.data.size()), &count, nullptr,
                                          nullptr, nullptr, nullptr),
              0);
    CLIPBOARDGLYPHS in;
    EXPECT_EQ(Decode(in, c.data), 0);
    EXPECT_EQ(in.glyphs.Count(), 0);
  }
  // Null data is refused even with a positive size, and every output may be null.
  EXPECT_EQ(CLIPBOARDGLYPHS::ReadHeader(nullptr, 100, nullptr, nullptr, nullptr, nullptr, nullptr),
            0);
}

TEST(ClipboardGlyphsTest, SwappedMaskTravelsAsTheMask) {
  // In this glyph the outline and the mask have changed places: the glyph itself shows the mask,
  // and OwnOutline returns the real outline.
  auto g = fixtures::GlyphWithSwappedMask(2, 2);
  CLIPBOARDGLYPHS out;
  out.Add(g.get(), 0);
  const Bytes data = out.Encode(1, nullptr, 1000);
  CLIPBOARDGLYPHS in;
  ASSERT_EQ(Decode(in, data), 1);
  ASSERT_EQ(in.glyphs.Count(), 1);
  const GLYPH& back = *in.glyphs.data()[0];
  // The data carries the unswapped state. The decoded outline equals the source's own outline, and
  // the decoded mask equals what the source was showing.
  EXPECT_EQ(back.maskSwapped, 0);
  ASSERT_TRUE(back.mask);
  for (int m = 0; m < 2; ++m) {
    EXPECT_EQ(Describe(back, m), Describe(g->OwnOutline(), m));
    EXPECT_EQ(Describe(*back.mask, m), Describe(*g, m));
  }
}

TEST(ClipboardGlyphsTest, GlyphsTakenOverAreNotDestroyed) {
  auto g = PlainGlyph("kept");
  CLIPBOARDGLYPHS out;
  out.Add(g.get(), 0);
  const Bytes data = out.Encode(1, nullptr, 1000);

  std::vector<std::unique_ptr<GLYPH>> taken;
  {
    CLIPBOARDGLYPHS in;
    ASSERT_EQ(Decode(in, data), 1);
    for (GLYPH* p : in.glyphs)
      taken.emplace_back(p);
    // The unique pointers now own these glyphs. Without clearing the flag, the collection would
    // delete them as well, on the next Decode or at the end of this block.
    in.ownsGlyphs = 0;
    // Decoding again forgets the glyphs taken over and owns the new ones.
    ASSERT_EQ(Decode(in, data), 1);
    EXPECT_EQ(in.ownsGlyphs, 1);
    // The glyph taken over is still alive, so a new glyph cannot have the same address by chance.
    EXPECT_NE(in.glyphs.data()[0], taken[0].get());
  }
  ASSERT_EQ(taken.size(), 1u);
  // Read after the collection is gone, which is valid only if it left the glyphs it gave away
  // alone.
  EXPECT_STREQ(taken[0]->Name(), "kept");
}

TEST(ClipboardGlyphsTest, InstanceAndFontSerialsTellSourcesApart) {
  EXPECT_NE(ProgramInstance(), 0);
  EXPECT_EQ(ProgramInstance(), ProgramInstance());
  FONT a(0), b(0);
  // Serials of fonts are positive, so the 0 written when encoding without a font cannot be
  // mistaken for one of them.
  EXPECT_GT(a.serial, 0);
  EXPECT_NE(a.serial, b.serial);
  const int32_t before = b.serial;
  b.CopyFrom(&a, 1);
  // Copying the contents of a font leaves the target's serial alone, so the two still count as
  // different sources.
  EXPECT_EQ(b.serial, before);
}

}  // namespace
