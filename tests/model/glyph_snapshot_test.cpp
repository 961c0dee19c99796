/*
 * Checks that a glyph written to snapshot bytes and read back keeps its parts, and that cut or
 * damaged bytes never produce a half-read part. A snapshot is the glyph's own written form
 * followed by a tail of further sections, and the exact-layout test builds that tail by hand with
 * PlainTail. The round-trip tests start from PlainGlyph or FullGlyph, go through
 * WriteGlyphSnapshot and Read, compare fields and then write the copy again to compare bytes. The
 * damage tests shorten the block or forge its sizes and check which sections were still read.
 */
#include "model/glyph_snapshot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "model/binstream.h"
#include "model/glyph.h"
#include "support/glyph_fixtures.h"
#include "support/outline_fixtures.h"
#include "support/stream_bytes.h"

namespace {

using Bytes = std::vector<uint8_t>;
using fixtures::AddNode;
using fixtures::Describe;
using fixtures::DescribeAll;

using Form = fixtures::ByteForm;

// The written form opens a snapshot, so its size marks where the tail begins and lets a test tell
// a cut inside the form from one after it.
Bytes GlyphForm(const GLYPH& g) {
  return fixtures::Written([&](BINSTREAM& s) { g.Write(s); });
}

// The caller owns the glyph it gets back, which is null when the reader refuses the block.
std::unique_ptr<GLYPH> Read(const Bytes& b) {
  return ReadGlyphSnapshot(b.data(), int32_t(b.size()));
}

// Has only a name, nodes and a width, so the sections after the form are written empty and the
// expected bytes stay short enough to spell out.
std::unique_ptr<GLYPH> PlainGlyph() {
  auto g = std::make_unique<GLYPH>(1);
  g->SetName("A");
  AddNode(*g, nMOVE, {{10, 20}});
  AddNode(*g, nLINE, {{300, 20}});
  AddNode(*g, nLINE, {{150, 700}});
  g->SetWidth(0, 320);
  return g;
}

// A glyph (two masters unless told) with every part the snapshot carries
// beyond the glyph form.
std::unique_ptr<GLYPH> FullGlyph(int masters = 2) {
  auto g = std::make_unique<GLYPH>(masters);
  g->SetName("Aring.full");
  // The position shifts with both k and m, so a mix-up of either changes the description: at(200,
  // 650) with k 2 and m 1 gives (200 + 20 + 5, 650 + 1), that is (225, 651).
  auto at = [](int dx, int dy) {
    return [=](int k, int m) { return SPOINT::Wrap(dx + 10 * k + 5 * m, dy + m); };
  };
  AddNode(*g, nMOVE, at(0, 0));
  AddNode(*g, nLINE, at(400, 0));
  AddNode(*g, nCURVE, at(200, 650));
  g->SetWidth(0, 500);
  g->SetWidth(1, 540);

  g->hints = std::make_unique<HINTSET>(2);
  // The second link holds the constant kBottomGhost where the first holds a plain number, so both
  // kinds of value go through the snapshot.
  const HLINK h(0, 1), v(1, HLINK::kBottomGhost);
  g->hints->hlinks = std::make_unique<EXARRAY<HLINK>>();
  g->hints->hlinks->Append(&h, 1);
  g->hints->vlinks = std::make_unique<EXARRAY<HLINK>>();
  g->hints->vlinks->Append(&v, 1);

  // The mask's points also depend on the master: master 1 gets (-6, 7) and (90, 320), so masters
  // swapped or copied over each other would show.
  g->mask = std::make_unique<CONTOUR>(2);
  AddNode(*g->mask, nMOVE, [](int, int m) { return SPOINT::Wrap(-5 - m, 7); });
  AddNode(*g->mask, nLINE, [](int, int m) { return SPOINT::Wrap(90, 300 + 20 * m); });
  g->maskWeights.count = 2;
  // Quarters have exact binary values, so these weights do not pick up rounding noise of their
  // own.
  g->maskWeights.x[0] = g->maskWeights.y[0] = 0.25;
  g->maskWeights.x[1] = g->maskWeights.y[1] = 0.75;
  g->maskWidth = 612;

  // The width is not a multiple of 8 and (19, 8) is the last column of the last row, so a row or
  // an image cut short would lose that pixel.
  g->image.Create(20, 9);
  // The image is cleared before two pixels are set, so that the later check of (4, 4) against 0
  // rests on known contents.
  g->image.Fill(0);
  g->image.SetPixel(3, 4, 1);
  g->image.SetPixel(19, 8, 1);
  g->imageBox = SRECT{-10, -20, 600, 700};

  // All four bytes differ, so a lost or swapped byte cannot go unnoticed.
  g->flags = 0x12345678u;
  for (uint16_t u : {0x41, 0xC5, 0x212B})
    g->AddUnicode(u);

  // Indexing the still empty list makes entry 0, which is why the copy is expected to count one
  // bitmap; anchors[0] and carets[0] below grow their lists the same way.
  GLYPHBITMAP& b = g->bitmaps[0];
  b.ppm = 12;
  b.x = -1;
  b.y = 9;
  b.aux1 = 3;
  b.aux2 = -4;
  b.image = std::make_unique<IMAGE>();
  b.image->Create(8, 11);
  b.image->Fill(0);
  b.image->SetPixel(2, 2, 1);

  g->SetNote("ring above\tsee U+030A");
  // The 0 in the middle would end a C string early, so these bytes survive only if they are stored
  // by length.
  g->sketchData = {9, 8, 7, 0, 255, 1};

  g->otData = std::make_unique<OTGLYPHINFO>();
  g->otData->type = OTGLYPHINFO::kLigature;
  OTANCHOR& a = g->otData->anchors[0];
  a.SetName("top");
  a.x.value = 250;
  a.y.value = 720;
  a.y.point = 2;
  a.mark = 3;
  // Lies below the 16-bit minimum of -32768, so a field narrowed on the way would come back
  // changed.
  a.data = -70000;
  g->otData->carets[0].value = 210;

  g->mark = 6;
  g->customData = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  return g;
}

// The bytes after the glyph form of a glyph with nothing beyond it.
Form PlainTail(uint32_t flags, std::initializer_list<int32_t> unicodes, int32_t mark) {
  Form f;
  // The three 0 bytes stand for absent optional parts. The flags keep their bits through the cast,
  // and the count of Unicode values takes a single byte, so this helper can describe at most 255
  // of them.
  f.Byte(0).Byte(0).Byte(0).Int(int32_t(flags)).Byte(uint8_t(unicodes.size()));
  for (int32_t u : unicodes)
    f.Int(u);
  f.Int(0);         // no bitmaps
  f.Int(0).Int(0);  // note, sketch data
  // Absent OpenType data takes one 0 byte, while empty custom data still writes its size.
  f.Byte(0).Int(mark).Int(0);
  return f;
}

// Compares whole byte strings, so a change to the order or width of a section fails here even if
// writer and reader still agree with each other.
TEST(GlyphSnapshotTest, GlyphWithoutExtrasWritesTheFormThenEmptySections) {
  struct Case {
    const char* meaning;
    std::vector<uint16_t> values;  // added with AddUnicode; 0 set directly
    std::initializer_list<int32_t> written;
    uint16_t mark;
  } cases[] = {
      {"no Unicode value", {}, {}, 0},
      {"single value", {0x41}, {0x41}, 0},
      {"single value 0 counts as none", {0}, {}, 0},
      {"list of values, marked", {0x41, 0x391, 0xFFFD}, {0x41, 0x391, 0xFFFD}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    auto g = PlainGlyph();
    for (uint16_t u : c.values)
      if (u == 0)
        g->SetUnicode(0, 0);
      else
        g->AddUnicode(u);
    g->mark = c.mark;
    // The tail repeats the flags the glyph has at this point, so the expectation holds whatever
    // flags the setup left in it.
    const Bytes expected =
        Form().Block(GlyphForm(*g)).Block(PlainTail(g->flags, c.written, c.mark).Get()).Get();
    const Bytes snapshot = WriteGlyphSnapshot(g.get());
    EXPECT_EQ(snapshot, expected);

    auto back = Read(snapshot);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->UnicodeCount(), int(c.written.size()));
    EXPECT_EQ(WriteGlyphSnapshot(back.get()), snapshot);
  }
}

// The plain glyph has no anchors. With anchors, as in FullGlyph, their marks follow the custom
// data.
TEST(GlyphSnapshotTest, CustomDataIsTheLastSection) {
  auto g = PlainGlyph();
  g->customData = {0, 1, 2, 3, 250, 251, 252, 253, 254, 255};
  const Bytes snapshot = WriteGlyphSnapshot(g.get());
  const Bytes tail = Form().Int(10).Block(g->customData).Get();
  // Stepping back from the end by more bytes than the snapshot holds would leave the vector's
  // range, so the size has to be settled first.
  ASSERT_GE(snapshot.size(), tail.size());
  EXPECT_EQ(Bytes(snapshot.end() - int64_t(tail.size()), snapshot.end()), tail);
  auto back = Read(snapshot);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->customData, g->customData);
}

// Pointers and counts are checked with ASSERT before anything is read through them, because a
// failed EXPECT would carry on into a null or short list.
TEST(GlyphSnapshotTest, EveryPartComesBack) {
  auto g = FullGlyph();
  const Bytes snapshot = WriteGlyphSnapshot(g.get());
  auto back = Read(snapshot);
  ASSERT_NE(back, nullptr);

  EXPECT_STREQ(back->Name(), "Aring.full");
  ASSERT_EQ(back->Masters(), 2);
  for (int m = 0; m < 2; ++m) {
    EXPECT_EQ(Describe(*back, m), Describe(*g, m));
    EXPECT_EQ(back->Width(m), g->Width(m));
  }

  ASSERT_NE(back->hints, nullptr);
  ASSERT_NE(back->hints->hlinks, nullptr);
  ASSERT_NE(back->hints->vlinks, nullptr);
  ASSERT_EQ(back->hints->hlinks->count, 1);
  ASSERT_EQ(back->hints->vlinks->count, 1);
  EXPECT_EQ(back->hints->hlinks->data()[0], HLINK(0, 1));
  EXPECT_EQ(back->hints->vlinks->data()[0], HLINK(1, HLINK::kBottomGhost));

  // The mask layer: outline, the weights it was made at and its width.
  ASSERT_NE(back->mask, nullptr);
  ASSERT_EQ(back->mask->Masters(), 2);
  for (int m = 0; m < 2; ++m)
    EXPECT_EQ(Describe(*back->mask, m), Describe(*g->mask, m));
  EXPECT_EQ(back->maskWeights.count, 2);
  EXPECT_DOUBLE_EQ(back->maskWeights.x[0], 0.25);
  EXPECT_DOUBLE_EQ(back->maskWeights.x[1], 0.75);
  EXPECT_DOUBLE_EQ(back->maskWeights.y[1], 0.75);
  EXPECT_EQ(back->maskWidth, 612);

  EXPECT_EQ(back->image.width, 20);
  EXPECT_EQ(back->image.height, 9);
  EXPECT_EQ(back->image.GetPixel(3, 4), 1);
  EXPECT_EQ(back->image.GetPixel(19, 8), 1);
  EXPECT_EQ(back->image.GetPixel(4, 4), 0);
  EXPECT_EQ(back->imageBox, g->imageBox);

  EXPECT_EQ(back->flags, 0x12345678u);
  ASSERT_EQ(back->UnicodeCount(), 3);
  EXPECT_EQ(back->GetUnicode(0), 0x41);
  EXPECT_EQ(back->GetUnicode(2), 0x212B);

  ASSERT_EQ(back->bitmaps.Count(), 1);
  const GLYPHBITMAP& b = back->bitmaps.data()[0];
  EXPECT_EQ(b.ppm, 12);
  EXPECT_EQ(b.x, -1);
  EXPECT_EQ(b.y, 9);
  EXPECT_EQ(b.aux1, 3);
  EXPECT_EQ(b.aux2, -4);
  ASSERT_NE(b.image, nullptr);
  EXPECT_EQ(b.image->GetPixel(2, 2), 1);

  EXPECT_STREQ(back->Note(), "ring above\tsee U+030A");
  EXPECT_EQ(back->sketchData, g->sketchData);
  ASSERT_NE(back->otData, nullptr);
  EXPECT_EQ(back->otData->type, OTGLYPHINFO::kLigature);
  ASSERT_EQ(back->otData->anchors.Count(), 1);
  EXPECT_STREQ(back->otData->anchors.data()[0].name, "top");
  EXPECT_EQ(back->otData->anchors.data()[0].y.value, 720);
  EXPECT_EQ(back->otData->anchors.data()[0].y.point, 2);
  EXPECT_EQ(back->otData->anchors.data()[0].mark, 3);  // an undo keeps the anchors' marks
  EXPECT_EQ(back->otData->anchors.data()[0].data, -70000);
  ASSERT_EQ(back->otData->carets.Count(), 1);
  EXPECT_EQ(back->otData->carets.data()[0].value, 210);
  EXPECT_EQ(back->mark, 6);
  EXPECT_EQ(back->customData, g->customData);

  // Whatever the checks above miss: the copy snapshots to the same bytes.
  EXPECT_EQ(WriteGlyphSnapshot(back.get()), snapshot);
}

TEST(GlyphSnapshotTest, SwappedMaskComesBackSwappedWithItsEdits) {
  for (const fixtures::SwappedMaskCase& c : fixtures::kSwappedMaskCases) {
    SCOPED_TRACE(c.meaning);
    auto g = FullGlyph(c.masters);
    fixtures::SwapInMask(*g, c.maskMasters);
    fixtures::EditMaskInPlace(*g);
    // After the swap the glyph itself shows the edited mask and g->mask holds the glyph's own
    // outline. Both descriptions are taken after the edit, so they record what the snapshot has to
    // carry.
    const std::string inPlace = DescribeAll(*g);
    const std::string own = DescribeAll(*g->mask);
    const Bytes snapshot = WriteGlyphSnapshot(g.get());

    auto back = Read(snapshot);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->maskSwapped, 1);
    EXPECT_EQ(DescribeAll(*back), inPlace);
    ASSERT_NE(back->mask, nullptr);
    EXPECT_EQ(DescribeAll(*back->mask), own);
    EXPECT_EQ(back->maskWidth, g->maskWidth);
    for (int m = 0; m < c.masters; ++m)
      EXPECT_EQ(back->Width(m), g->Width(m));
    EXPECT_EQ(WriteGlyphSnapshot(back.get()), snapshot);

    // Swapped back, the two are the same glyph; and a snapshot cut before its
    // last byte gives that glyph, not one with outline and mask mixed up.
    g->SwapMask();
    back->SwapMask();
    const Bytes unswapped = WriteGlyphSnapshot(g.get());
    EXPECT_EQ(WriteGlyphSnapshot(back.get()), unswapped);
    // Losing the last byte may cost the swapped state alone: the outline, the mask and the edits
    // must all be there, each in its unswapped place.
    auto cut = ReadGlyphSnapshot(snapshot.data(), int32_t(snapshot.size()) - 1);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->maskSwapped, 0);
    EXPECT_EQ(WriteGlyphSnapshot(cut.get()), unswapped);
  }
}

TEST(GlyphSnapshotTest, NothingToReadGivesNull) {
  EXPECT_TRUE(WriteGlyphSnapshot(nullptr).empty());
  EXPECT_EQ(ReadGlyphSnapshot(nullptr, 0), nullptr);
  const Bytes valid = WriteGlyphSnapshot(PlainGlyph().get());
  // The pointer is good and only the size is 0, so the reader has to go by the size.
  EXPECT_EQ(ReadGlyphSnapshot(valid.data(), 0), nullptr);
  Bytes wrong = valid;
  // Byte 0 and byte 3 are each changed alone in a fresh copy, so that refusing one cannot hide a
  // failure to check the other.
  wrong[0] = 2;
  EXPECT_EQ(Read(wrong), nullptr);
  wrong = valid;
  wrong[3] = 0;
  EXPECT_EQ(Read(wrong), nullptr);
}

TEST(GlyphSnapshotTest, TruncatedSnapshotNeverReadsPartialParts) {
  auto g = FullGlyph();
  const Bytes snapshot = WriteGlyphSnapshot(g.get());
  // Cuts before this size may give null or a partly filled glyph and only have to return; from
  // here on the name and all three nodes must be present.
  const size_t formSize = GlyphForm(*g).size();
  for (size_t n = 0; n < snapshot.size(); ++n) {
    SCOPED_TRACE(n);
    auto back = ReadGlyphSnapshot(snapshot.data(), int32_t(n));
    if (n < formSize) continue;  // null, or the form's sections read so far
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->Name(), "Aring.full");
    EXPECT_EQ(back->NodeCount(), 3);
    // Every part is either whole or absent; the anchors' marks close the block.
    EXPECT_TRUE(back->customData.empty() || back->customData == g->customData);
    // The anchor's mark reads 1 until its stored value 3 is reached behind the custom data, so a 3
    // is accepted only when the custom data has arrived too.
    if (back->otData && back->otData->anchors.Count() == 1) {
      const int16_t mark = back->otData->anchors.data()[0].mark;
      EXPECT_TRUE(mark == 1 || (mark == 3 && !back->customData.empty())) << mark;
    }
    if (back->mask) EXPECT_EQ(back->mask->NodeCount(), 2);
    if (back->otData) EXPECT_EQ(back->otData->anchors.Count(), 1);
    if (back->bitmaps.Count() > 0) EXPECT_NE(back->bitmaps.data()[0].image, nullptr);
  }
}

TEST(GlyphSnapshotTest, DamagedSizesAllocateNothingAndStopReading) {
  auto g = PlainGlyph();
  const Bytes form = GlyphForm(*g);
  // The top bit is set, so the flags pass through the signed int as a negative number and must
  // come back with the same bits.
  const uint32_t flags = 0x80000001u;
  // The sections before the note, read intact in every case.
  const Bytes head =
      Form().Block(form).Byte(0).Byte(0).Byte(0).Int(int32_t(flags)).Byte(1).Int(0x42).Int(0).Get();
  struct Case {
    const char* meaning;
    Bytes tail;
    // False where the damaged size is the note's own, in which case the note must stay null.
    bool noteRead;
  } cases[] = {
      {"huge note length", Form().Int(0x7FFFFFFF).Block({'x', 'y'}).Get(), false},
      {"negative note length", Form().Int(-5).Int(0).Get(), false},
      // What follows a damaged size is not read: the mark 7 stays unset.
      {"huge sketch size", Form().Int(2).Block({'h', 'i'}).Int(1 << 30).Byte(0).Int(7).Int(0).Get(),
       true},
      {"huge custom size",
       Form().Int(2).Block({'h', 'i'}).Int(0).Byte(0).Int(0).Int(0x7FFFFFF0).Block({1, 2, 3}).Get(),
       true},
      {"garbage OpenType data", Form().Int(2).Block({'h', 'i'}).Int(0).Byte(1).Int(-70000).Get(),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    // Traced for the huge sketch size: the length 2 yields the note, then 1 << 30 bytes are asked
    // for with 9 left, so the sketch data, OpenType data, mark and custom data all keep their
    // empty state.
    auto back = Read(Form().Block(head).Block(c.tail).Get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->flags, flags);
    EXPECT_EQ(back->GetUnicode(0), 0x42);
    if (c.noteRead)
      EXPECT_STREQ(back->Note(), "hi");
    else
      EXPECT_EQ(back->Note(), nullptr);
    EXPECT_TRUE(back->sketchData.empty());
    // In the huge custom size case three real bytes follow the size, and they must not come
    // through as a shortened section.
    EXPECT_TRUE(back->customData.empty());
    EXPECT_EQ(back->otData, nullptr);
    EXPECT_EQ(back->mark, 0);
  }

  // A Unicode count beyond the values present stops at the end of the block.
  auto back =
      Read(Form().Block(form).Byte(0).Byte(0).Byte(0).Int(0).Byte(255).Int(0x41).Int(0x42).Get());
  ASSERT_NE(back, nullptr);
  // The count byte announces 255 values but the 8 bytes left hold two. A short value list keeps
  // what was read, unlike a byte section with a bad length, which is dropped whole.
  EXPECT_EQ(back->UnicodeCount(), 2);
  EXPECT_EQ(back->bitmaps.Count(), 0);
}

}  // namespace
