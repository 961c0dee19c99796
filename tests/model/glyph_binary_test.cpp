/*
 * Checks the tagged binary form of a glyph, of its TrueType record, its metrics and its image by
 * writing known content, comparing the exact bytes and reading them back. A glyph form is a
 * four-byte signature followed by sections, each opened by a tag byte, up to a closing 15. The
 * outline section carries the master count, so it has to come before the sections that hold one
 * value per master. Small builders make glyphs and byte strings, both go through a BINSTREAM, and
 * the tests compare return value, stream position and content. A bad signature leaves the target
 * as it was, while a malformed section empties it.
 */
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

using Form = fixtures::ByteForm;
// The signature that opens a stored glyph.
const Bytes kSignature = {1, 9, 7, 1};

// The return value is checked inside the callback, so a failing Write is reported in whichever
// test called this, and the bytes written so far still come back for comparison.
Bytes Written(const GLYPH& g) {
  return fixtures::Written([&](BINSTREAM& s) { EXPECT_EQ(g.Write(s), 1); });
}

// Reads over the bytes of the form itself, so the stream must not outlive that vector; here both
// end with the call. The position is stored on failure as well as on success.
int ReadForm(GLYPH& g, const Bytes& form, int64_t* position = nullptr) {
  BINSTREAM s;
  s.Attach(form.data(), int32_t(form.size()));
  const int result = g.Read(s);
  // On an attached stream GetSize gives the point that reading has reached, not the length of the
  // buffer: the unknown tag test gets 8 from a form of 11 bytes.
  if (position) *position = s.GetSize();
  return result;
}

// A hint, guide or kerning slot: one value per master, varied by master.
std::vector<SHINT> Slot(int masters, int16_t position, int16_t width) {
  // Slot(2, 100, -20) gives (100, -20) and (103, -21), so values that end up under the wrong
  // master show in a comparison.
  std::vector<SHINT> slot;
  // Positions grow and widths shrink, so the 16-bit extremes can be start values without wrapping:
  // -32768 becomes -32723 in master 15, and 32767 becomes 32752.
  for (int m = 0; m < masters; ++m)
    slot.emplace_back(int16_t(position + 3 * m), int16_t(width - m));
  return slot;
}

// Appends a kerning pair with one value per master.
void AddKerning(GLYPH& g, int32_t key, std::vector<int16_t> values) {
  // The array takes its width from the master count at the first pair, and the width has to be set
  // before Init and Append. A glyph must therefore have its final number of masters before it gets
  // kerning.
  if (!g.kerningValues) {
    g.kerningValues = std::make_unique<EXARRAY<int16_t>>();
    g.kerningValues->width = g.Masters();
    g.kerningValues->Init(true);
  }
  g.kerningKeys.Append(&key, 1);
  // The count of 1 means one row of width values, so the vector must hold an entry for each master
  // or Append would read past its end.
  g.kerningValues->Append(values.data(), 1);
}

// An empty outline of n masters, for writing section 8 of hand-made forms.
Bytes EmptyOutline(int masters) {
  // Gives the body without its tag, so callers put Byte(8) in front. The body starts with the
  // master count, followed by zeros for the byte and node counts: 140, 139, 139 for one master.
  CONTOUR c(masters);
  return fixtures::Written([&](BINSTREAM& s) { c.Write(s); });
}

// A glyph with every section of the form.
std::unique_ptr<GLYPH> FullGlyph(int masters) {
  // The values are picked to break a careless encoding: 16-bit extremes, negative numbers,
  // fractions and zero bytes, varied by master. Tests check some of them by number, so a change
  // here has to be followed in EverySectionRoundTrips.
  auto g = std::make_unique<GLYPH>(masters);
  g->SetName("a.full_glyph_with_every_section");
  auto at = [](int dx, int dy) {
    // Points go through Wrap because the sums can leave the 16-bit range: at(-32768, 32767) asks
    // for y = 32768 in master 1.
    return [=](int k, int m) { return SPOINT::Wrap(dx + 10 * k + 7 * m, dy - 5 * k + m); };
  };
  AddNode(*g, nMOVE, at(0, 0));
  AddNode(*g, nCURVE, at(400, 20));
  AddNode(*g, nLINE, at(-32768, 32767));  // deltas of the 16-bit extremes
  AddNode(*g, nOFF, at(300, 700));
  AddNode(*g, nOFF, at(100, 700));
  AddNode(*g, nLINE | nSMOOTH, at(0, 500));
  AddNode(*g, nMOVE, at(50, 50));
  AddNode(*g, nCURVE, at(60, 80));
  for (int m = 0; m < masters; ++m) {
    g->SetWidth(m, int16_t(500 + 10 * m));
    g->SetHeight(m, int16_t(-1000 - m));
  }

  g->hints = std::make_unique<HINTSET>(masters);
  g->hints->hhints.Append(Slot(masters, 100, -20).data(), 1);
  g->hints->hhints.Append(Slot(masters, 650, 40).data(), 1);
  g->hints->vhints.Append(Slot(masters, -32768, 32767).data(), 1);
  // The order matters, since the round trip test looks up the last record by its position and
  // expects the negative second value there.
  const REPLACERECORD records[] = {{1, 0}, {2, 0}, {255, 4}, {1, 1}, {255, -7}};
  g->hints->replaceTable.Append(records, 5);

  g->guides = std::make_unique<GUIDESET>(masters);
  g->guides->hguides.Append(Slot(masters, 720, 0).data(), 1);
  g->guides->vguides.Append(Slot(masters, 250, 1200).data(), 1);

  g->components = std::make_unique<EXARRAY<SEACDATA>>();
  // The two components differ in index, offset and scale. One third has no exact binary fraction,
  // so it comes back equal only if the scale is stored in full double precision.
  for (int i = 0; i < 2; ++i) {
    SEACDATA c;
    c.index = 40 + i;
    for (int m = 0; m < masters; ++m) {
      c.delta[m] = SPOINT::Wrap(100 * i + m, -200 + m);
      c.scale[m] = {1.0 + 0.25 * m, i ? -0.5 : 1.0 / 3.0};
    }
    g->components->Append(&c, 1);
  }

  // The keys are unsorted and one is negative, which shows that the form keeps keys as they stand.
  // They are appended directly because SetKerningPair refuses a negative key. Key 1000 has the
  // values 2000, 1950 and so on by master.
  for (int32_t key : {7, 1000, -3}) {
    std::vector<int16_t> values;
    for (int m = 0; m < masters; ++m) values.push_back(int16_t(key * 2 - 50 * m));
    AddKerning(*g, key, values);
  }

  g->ttData = std::make_unique<TTGLYPHDATA>();
  TTGLYPHDATA& tt = *g->ttData;
  tt.advance_width = 65535;
  tt.left_side_bearing = -32768;
  tt.advance_height = 1000;
  tt.top_side_bearing = 88;
  tt.y_pels = 255;
  tt.bounding_box = SRECT{-10, -20, 30000, 700};
  tt.number_of_contours = 2;
  // There must be one end point for each contour, and the last one names the last point: points 0
  // to 2 form the first contour, 3 and 4 the second, which makes the five points below.
  tt.end_points = {2, 4};
  tt.points = {{1, 0, 0}, {0, 32767, -32768}, {1, -32768, 32767}, {0x21, 5, 5}, {1, 6, 6}};
  tt.instructions = {0xB0, 0x01, 0x2C};
  tt.hdmx = {12, 13, 14};

  // The zero inside the program shows that its end is found by the stored length and not by a
  // terminator.
  g->hintingProgram = {1, 2, 3, 4, 5, 0, 255};
  return g;
}

// What a failed read leaves: an empty one-master glyph.
void ExpectEmpty(const GLYPH& g) {
  EXPECT_EQ(g.Masters(), 1);
  EXPECT_EQ(g.NodeCount(), 0);
  // Failure is told by the return value of Read alone; the glyph's own error state stays 0.
  EXPECT_EQ(g.Error(), 0);
  EXPECT_EQ(g.Name(), nullptr);
  EXPECT_EQ(g.Width(0), 0);
  EXPECT_EQ(g.Height(0), 0);
  EXPECT_EQ(g.hints, nullptr);
  EXPECT_EQ(g.guides, nullptr);
  EXPECT_EQ(g.components, nullptr);
  EXPECT_EQ(g.kerningKeys.count, 0);
  EXPECT_EQ(g.kerningValues, nullptr);
  EXPECT_EQ(g.ttData, nullptr);
  EXPECT_TRUE(g.hintingProgram.empty());
}

// Flattens the slots of all masters into one list, count x width values. The product is taken in
// 64 bits so that it cannot overflow int32_t.
std::vector<SHINT> AllValues(const EXARRAY<SHINT>& a) {
  return std::vector<SHINT>(a.data(), a.data() + int64_t(a.count) * a.width);
}

// Gives the values row by row, all masters of the first pair before those of the second. A glyph
// without a values array gives an empty list, so callers need no null check of their own.
std::vector<int16_t> KerningValues(const GLYPH& g) {
  if (!g.kerningValues) return {};
  const EXARRAY<int16_t>& v = *g.kerningValues;
  return std::vector<int16_t>(v.data(), v.data() + int64_t(v.count) * v.width);
}

// Integers near zero take one byte holding the value plus 139, so 0 is 139, 1 is 140 and 100 is
// 239. Hints, guides, components, kerning, TrueType data and program leave no trace when absent,
// not even a zero count.
TEST(GlyphFormTest, MinimalGlyphWritesOnlyNameOutlineAndMetrics) {
  GLYPH g(1);
  g.SetName("A");
  g.SetWidth(0, 100);
  const Bytes expected = {1, 9, 7, 1,          // signature
                          1, 140, 'A',         // name
                          8, 140, 139, 139,    // outline: 1 master, no bytes, no nodes
                          2, 239, 139,         // metrics: width 100, height 0
                          15};
  EXPECT_EQ(Written(g), expected);

  // The name section is written even without a name, as a length of 0, and so are metrics that are
  // all zero.
  GLYPH unnamed(1);
  EXPECT_EQ(Written(unnamed), (Bytes{1, 9, 7, 1, 1, 139, 8, 140, 139, 139, 2, 139, 139, 15}));
}

// The signature is checked before the glyph is changed, which sets this failure apart from the
// malformed sections below: those come after the old content has been given up. A form too short
// to hold the signature counts as a wrong one.
TEST(GlyphFormTest, WrongSignatureLeavesTheGlyphUntouched) {
  const Bytes valid = Written(*FullGlyph(1));
  struct Case {
    const char* meaning;
    Bytes form;
  } cases[] = {
      {"first byte 2", [&] { Bytes b = valid; b[0] = 2; return b; }()},
      {"last signature byte wrong", [&] { Bytes b = valid; b[3] = 2; return b; }()},
      {"shorter than the signature", {1, 9, 7}},
      {"no bytes at all", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    // The target has two masters while the altered form describes one, so even a partly applied
    // read would change the bytes compared below.
    auto g = FullGlyph(2);
    const Bytes before = Written(*g);
    EXPECT_EQ(ReadForm(*g, c.form), 0);
    EXPECT_EQ(Written(*g), before);
    EXPECT_EQ(g->Masters(), 2);
  }
}

TEST(GlyphFormTest, FormEndingBetweenSectionsKeepsWhatWasRead) {
  // There is no closing 15: running out of bytes where a tag is due is a normal end, whereas
  // running out inside a section is a failure. The metrics are width and height in turn for each
  // master, so 320 and 20 belong to master 1.
  const Bytes form = Form()
                         .Block(kSignature)
                         .Byte(1).Int(2).Block({'x', 'y'})
                         .Byte(8).Block(EmptyOutline(2))
                         .Byte(2).Ints({300, 10, 320, 20})
                         .Get();
  // The target starts with every section filled, so the null pointers at the end show that a
  // successful read also clears what the form does not mention.
  auto g = FullGlyph(1);
  ASSERT_EQ(ReadForm(*g, form), 1);
  EXPECT_STREQ(g->Name(), "xy");
  EXPECT_EQ(g->Masters(), 2);
  EXPECT_EQ(g->Width(0), 300);
  EXPECT_EQ(g->Height(0), 10);
  EXPECT_EQ(g->Width(1), 320);
  EXPECT_EQ(g->Height(1), 20);
  EXPECT_EQ(g->hints, nullptr);
  EXPECT_EQ(g->ttData, nullptr);
}

// All 300 bytes must be taken from the stream although 255 are kept. If reading stopped at the
// cut, the letter after it would be taken for the next tag and the metrics would be lost.
TEST(GlyphFormTest, LongNameIsCutTo255AndReadingGoesOn) {
  std::string name;
  for (int i = 0; i < 300; ++i) name += char('a' + i % 26);
  const Bytes form = Form()
                         .Block(kSignature)
                         .Byte(1).Int(300).Block(Bytes(name.begin(), name.end()))
                         .Byte(2).Ints({-77, 12})
                         .Byte(15)
                         .Get();
  GLYPH g(1);
  ASSERT_EQ(ReadForm(g, form), 1);
  ASSERT_NE(g.Name(), nullptr);
  EXPECT_EQ(std::string(g.Name()), name.substr(0, 255));
  EXPECT_EQ(g.Width(0), -77);
  EXPECT_EQ(g.Height(0), 12);
}

TEST(GlyphFormTest, KerningCarriesOneValuePerMaster) {
  GLYPH two(2);
  AddKerning(two, 65, {-40, -60});
  AddKerning(two, 2000, {1200, -32768});
  // One master here against two in the form: the count comes from the outline section, which is
  // written ahead of the kerning.
  GLYPH back(1);
  ASSERT_EQ(ReadForm(back, Written(two)), 1);
  EXPECT_EQ(back.Masters(), 2);
  ASSERT_EQ(back.kerningKeys.count, 2);
  EXPECT_EQ(back.kerningKeys.data()[0], 65);
  EXPECT_EQ(back.kerningKeys.data()[1], 2000);
  ASSERT_NE(back.kerningValues, nullptr);
  EXPECT_EQ(back.kerningValues->width, 2);
  EXPECT_EQ(KerningValues(back), (std::vector<int16_t>{-40, -60, 1200, -32768}));

  GLYPH one(1);
  AddKerning(one, 65, {-40});
  AddKerning(one, 3, {7});
  const Bytes form = Written(one);
  // The section holds the pair count, then each key directly followed by its values, in the order
  // in which the pairs were added. With nothing later to write, it stands right before the closing
  // tag.
  const Bytes tail = Form().Byte(6).Ints({2, 65, -40, 3, 7}).Byte(15).Get();
  // Without this check a form shorter than the tail would move the iterator below to before the
  // start of the vector.
  ASSERT_GE(form.size(), tail.size());
  EXPECT_EQ(Bytes(form.end() - int64_t(tail.size()), form.end()), tail);
}

// Runs with one master and with 16, the highest count used here; the malformed forms below include
// a refused 17. Besides comparing bytes, it checks decoded fields, because a mistake made alike in
// Write and Read would still reproduce the same form.
TEST(GlyphFormTest, EverySectionRoundTrips) {
  for (int masters : {1, 16}) {
    SCOPED_TRACE(masters);
    auto g = FullGlyph(masters);
    const Bytes form = Written(*g);
    // Three masters and an old name match neither run, so anything left over from before the read
    // would show.
    GLYPH back(3);
    back.SetName("old");
    int64_t position = 0;
    ASSERT_EQ(ReadForm(back, form, &position), 1);
    // The closing tag is consumed too, so the stream stands exactly behind the form.
    EXPECT_EQ(position, int64_t(form.size()));
    EXPECT_EQ(Written(back), form);

    EXPECT_STREQ(back.Name(), g->Name());
    ASSERT_EQ(back.Masters(), masters);
    ASSERT_EQ(back.UsedBytes(), g->UsedBytes());
    // The sizes have been asserted equal, so the raw outline comparison stays inside both buffers.
    EXPECT_EQ(std::memcmp(back.Data(), g->Data(), size_t(g->UsedBytes())), 0);
    for (int m = 0; m < masters; ++m) {
      EXPECT_EQ(back.Width(m), 500 + 10 * m);
      EXPECT_EQ(back.Height(m), -1000 - m);
    }
    ASSERT_NE(back.hints, nullptr);
    EXPECT_EQ(back.hints->masters, masters);
    EXPECT_EQ(AllValues(back.hints->hhints), AllValues(g->hints->hhints));
    EXPECT_EQ(AllValues(back.hints->vhints), AllValues(g->hints->vhints));
    ASSERT_EQ(back.hints->replaceTable.count, 5);
    EXPECT_EQ(back.hints->replaceTable.data()[4], (REPLACERECORD{255, -7}));
    ASSERT_NE(back.guides, nullptr);
    EXPECT_EQ(AllValues(back.guides->vguides), AllValues(g->guides->vguides));
    ASSERT_NE(back.components, nullptr);
    ASSERT_EQ(back.components->count, 2);
    const SEACDATA& c = back.components->data()[1];
    EXPECT_EQ(c.index, 41);
    // The last master is where a loop that stops early would show: with 16 masters the offset
    // expected is (115, -185).
    EXPECT_EQ(c.delta[masters - 1], SPOINT::Wrap(100 + masters - 1, -200 + masters - 1));
    EXPECT_EQ(c.scale[masters - 1].x, 1.0 + 0.25 * (masters - 1));
    EXPECT_EQ(back.components->data()[0].scale[0].y, 1.0 / 3.0);
    EXPECT_EQ(back.kerningKeys.count, 3);
    EXPECT_EQ(KerningValues(back), KerningValues(*g));
    ASSERT_NE(back.ttData, nullptr);
    const TTGLYPHDATA& tt = *back.ttData;
    EXPECT_EQ(tt.advance_width, 65535);
    EXPECT_EQ(tt.left_side_bearing, -32768);
    EXPECT_EQ(tt.y_pels, 255);
    EXPECT_EQ(tt.bounding_box, (SRECT{-10, -20, 30000, 700}));
    EXPECT_EQ(tt.number_of_contours, 2);
    EXPECT_EQ(tt.end_points, (std::vector<uint16_t>{2, 4}));
    ASSERT_EQ(tt.points.size(), 5u);
    EXPECT_EQ(tt.points[2].x, -32768);
    EXPECT_EQ(tt.points[2].y, 32767);
    EXPECT_EQ(tt.points[3].flags, 0x21);
    EXPECT_EQ(tt.instructions, g->ttData->instructions);
    EXPECT_EQ(tt.hdmx, g->ttData->hdmx);
    EXPECT_EQ(back.hintingProgram, g->hintingProgram);
  }
}

TEST(GlyphFormTest, SwappedMaskWritesTheGlyphsOwnOutline) {
  // The hints, metrics, components and kerning are made for the glyph's own
  // masters, so the form of a glyph with its mask swapped in is that of the
  // glyph swapped back: the mask, edits and all, is no part of it.
  for (const fixtures::SwappedMaskCase& c : fixtures::kSwappedMaskCases) {
    SCOPED_TRACE(c.meaning);
    auto g = FullGlyph(c.masters);
    // Taken before the swap, as the reference that the swapped glyph has to reproduce.
    const Bytes own = Written(*g);
    fixtures::SwapInMask(*g, c.maskMasters);
    fixtures::EditMaskInPlace(*g);
    ASSERT_EQ(g->maskSwapped, 1);
    EXPECT_EQ(Written(*g), own);

    GLYPH back(3);
    ASSERT_EQ(ReadForm(back, own), 1);
    EXPECT_EQ(back.maskSwapped, 0);
    // After the swap the glyph's own outline lies in the mask member, so that is what the glyph
    // read back must match, not the edited outline now in front.
    EXPECT_EQ(fixtures::DescribeAll(back), fixtures::DescribeAll(*g->mask));
    EXPECT_EQ(Written(back), own);
  }
}

// The closing tag 15 is in the list because it behaves like any tag the reader does not know:
// reading ends with success, and the name section behind it is not looked at.
TEST(GlyphFormTest, UnknownTagEndsReadingAndLeavesTheRestUnread) {
  for (uint8_t tag : {0, 7, 11, 15, 200}) {
    SCOPED_TRACE(int(tag));
    const Bytes form =
        Form().Block(kSignature).Byte(2).Ints({5, 6}).Byte(tag).Byte(1).Int(1).Block({'q'}).Get();
    GLYPH g(1);
    int64_t position = 0;
    ASSERT_EQ(ReadForm(g, form, &position), 1);
    // Four signature bytes, three for the metrics (the tag, then 5 and 6 in one byte each) and one
    // for the tag that ended the reading.
    EXPECT_EQ(position, 4 + 3 + 1);
    EXPECT_EQ(g.Width(0), 5);
    EXPECT_EQ(g.Name(), nullptr);
  }
}

// The program section is the exception among negative lengths: -1 ends the reading with success
// and keeps what came before, while a negative name length or component count makes the whole read
// fail.
TEST(GlyphFormTest, NegativeProgramLengthEndsTheForm) {
  const Bytes form =
      Form().Block(kSignature).Byte(2).Ints({5, 6}).Byte(10).Int(-1).Byte(1).Int(1).Block({'q'}).Get();
  GLYPH g(1);
  ASSERT_EQ(ReadForm(g, form), 1);
  EXPECT_EQ(g.Width(0), 5);
  EXPECT_TRUE(g.hintingProgram.empty());
  EXPECT_EQ(g.Name(), nullptr);  // nothing after the negative length is read
}

TEST(GlyphFormTest, RepeatedSectionsReplaceTheEarlierOnes) {
  // The lengths go 3, 8, 2, so the section both grows and shrinks; a buffer reused without being
  // cut down would keep some of the nines.
  const Bytes program = Form()
                            .Block(kSignature)
                            .Byte(10).Int(3).Block({1, 2, 3})
                            .Byte(10).Int(8).Block({9, 9, 9, 9, 9, 9, 9, 9})
                            .Byte(10).Int(2).Block({4, 5})
                            .Byte(15)
                            .Get();
  GLYPH g(1);
  ASSERT_EQ(ReadForm(g, program), 1);
  EXPECT_EQ(g.hintingProgram, (std::vector<uint8_t>{4, 5}));

  // A repeated section replaces the earlier one as a whole instead of adding to it. The second
  // outline passes although kerning and hints have been read, because it has two masters like the
  // first. The second TrueType section has a header only, so the instructions 7 and 8 of the first
  // must be gone afterwards.
  const Bytes parts = Form()
                          .Block(kSignature)
                          .Byte(8).Block(EmptyOutline(2))
                          .Byte(6).Ints({2, 10, 1, 2, 11, 3, 4})
                          .Byte(3).Ints({1, 100, 20, 110, 20, 0, 0})
                          .Byte(8).Block(EmptyOutline(2))  // same master count: allowed
                          .Byte(6).Ints({1, 12, 5, 6})
                          .Byte(3).Ints({0, 0, 1, 1, 7})
                          .Byte(5).Int(0)
                          .Byte(9).Byte(42).Ints({0, 0}).Byte(43).Ints({2, 7, 8}).Byte(40)
                          .Byte(9).Byte(41).Ints({1, 2, 3, 4, 5, 0, 0, 9, 9}).Byte(40)
                          .Byte(15)
                          .Get();
  ASSERT_EQ(ReadForm(g, parts), 1);
  EXPECT_EQ(g.Masters(), 2);
  ASSERT_EQ(g.kerningKeys.count, 1);
  EXPECT_EQ(g.kerningKeys.data()[0], 12);
  EXPECT_EQ(KerningValues(g), (std::vector<int16_t>{5, 6}));
  ASSERT_NE(g.hints, nullptr);
  EXPECT_EQ(g.hints->hhints.count, 0);
  EXPECT_EQ(g.hints->replaceTable.count, 1);
  // A component count of 0 leaves no array at all, not an empty one.
  EXPECT_EQ(g.components, nullptr);
  ASSERT_NE(g.ttData, nullptr);
  EXPECT_TRUE(g.ttData->instructions.empty());
  EXPECT_EQ(g.ttData->advance_width, 1);
}

TEST(GlyphFormTest, MalformedFormsLeaveAnEmptyGlyph) {
  // The double as the form stores it, lowest byte first.
  const Bytes kOne = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};  // the double 1.0
  // Each case starts with a readable name, so that the failure comes after something has been
  // stored and the test can see it discarded.
  auto prefix = [] { return Form().Block(kSignature).Byte(1).Int(1).Block({'n'}); };
  auto twoMasters = [&] { return prefix().Byte(8).Block(EmptyOutline(2)); };
  auto header = [&](std::initializer_list<int32_t> v) {
    return prefix().Byte(9).Byte(41).Ints(v).Get();
  };
  // A complete and acceptable header with y_pels 1, so that the block appended by a case is the
  // only thing that can fail.
  auto tt = [&] { return prefix().Byte(9).Byte(41).Ints({0, 0, 0, 0, 1, 0, 0, 0, 0}); };
  // Oversized numbers must be refused before they are narrowed: as int16_t a contour count of
  // 40000 would turn into -25536, which reads like a composite. Several negative counts are
  // followed by the end tag 40, so a reader that took them for zero would finish with success.
  // Once a section made for the masters has been read, even one with a count of 0, an outline with
  // another master count fails.
  struct Case {
    const char* meaning;
    Bytes form;
  } cases[] = {
      {"name length past the end", prefix().Byte(1).Ints({50, 'a', 'b'}).Get()},
      {"negative name length", prefix().Byte(1).Int(-1).Get()},
      {"outline master count 17", prefix().Byte(8).Ints({17, 0, 0}).Get()},
      {"outline cut inside a node", prefix().Byte(8).Ints({1, 6, 1}).Block({0x01, 140, 247}).Get()},
      {"outline changes masters after hints",
       prefix().Byte(3).Ints({0, 0, 0}).Byte(8).Block(EmptyOutline(2)).Get()},
      {"outline changes masters after metrics",
       twoMasters().Byte(2).Ints({1, 2, 3, 4}).Byte(8).Block(EmptyOutline(3)).Get()},
      {"outline changes masters after kerning",
       prefix().Byte(6).Ints({1, 5, 5}).Byte(8).Block(EmptyOutline(4)).Get()},
      {"outline changes masters after guides",
       prefix().Byte(4).Ints({0, 0}).Byte(8).Block(EmptyOutline(2)).Get()},
      {"outline changes masters after components",
       prefix().Byte(5).Int(0).Byte(8).Block(EmptyOutline(2)).Get()},
      {"metrics cut after one master", twoMasters().Byte(2).Ints({1, 2}).Get()},
      {"metrics width beyond 16 bits", prefix().Byte(2).Ints({40000, 0}).Get()},
      {"hints cut in the middle", twoMasters().Byte(3).Ints({1, 1, 1, 1}).Block({255, 0}).Get()},
      {"guides with a negative count", prefix().Byte(4).Int(-1).Get()},
      {"negative component count", prefix().Byte(5).Int(-1).Get()},
      {"more components than bytes", prefix().Byte(5).Ints({1000, 1, 1, 1}).Get()},
      {"component cut in the middle",
       prefix().Byte(5).Ints({2, 3, 0, 0}).Block(kOne).Block(kOne)   // one whole component
           .Int(100000).Ints({0, 0}).Block(Bytes(12, 0)).Get()},      // 19 bytes of 23
      {"negative kerning count", prefix().Byte(6).Int(-2).Get()},
      {"kerning count past the end", prefix().Byte(6).Ints({50, 1, 1}).Get()},
      {"kerning value beyond 16 bits", prefix().Byte(6).Ints({1, 5, -40000}).Get()},
      {"kerning cut after a key", twoMasters().Byte(6).Ints({1, 5, 1}).Get()},
      {"program length past the end", prefix().Byte(10).Int(9).Block({1, 2, 3}).Get()},
      {"repeated program growing past the end",
       prefix().Byte(10).Int(2).Block({1, 2}).Byte(10).Int(40).Block({1, 2, 3}).Get()},
      {"repeated program with a shorter cut one",
       prefix().Byte(10).Int(4).Block({1, 2, 3, 4}).Byte(10).Int(2).Block({1}).Get()},
      {"TrueType header cut", prefix().Byte(9).Byte(41).Ints({1, 2, 3}).Get()},
      {"TrueType advance width beyond 16 bits", header({70000, 0, 0, 0, 1, 0, 0, 0, 0})},
      {"TrueType y_pels beyond a byte", header({0, 0, 0, 0, 256, 0, 0, 0, 0})},
      {"TrueType box beyond 16 bits", header({0, 0, 0, 0, 1, 0, 0, 40000, 0})},
      {"TrueType contour count above int16", tt().Byte(42).Ints({40000, 0}).Get()},
      {"TrueType contour count below int16", tt().Byte(42).Ints({-40000, 0}).Get()},
      {"TrueType end points past the end", tt().Byte(42).Ints({30, 1, 2}).Get()},
      {"TrueType end point beyond 16 bits", tt().Byte(42).Ints({1, 70000, 0}).Get()},
      {"TrueType negative point count", tt().Byte(42).Ints({0, -1}).Byte(40).Get()},
      {"TrueType point count above int16", tt().Byte(42).Ints({0, 40000}).Get()},
      {"TrueType points past the end", tt().Byte(42).Ints({0, 3, 1, 1}).Byte(1).Get()},
      {"TrueType negative instruction count", tt().Byte(43).Int(-1).Byte(40).Get()},
      {"TrueType instruction count above int16", tt().Byte(43).Int(40000).Get()},
      {"TrueType instructions past the end", tt().Byte(43).Int(5).Block({1, 2}).Get()},
      {"TrueType hdmx count above a byte", tt().Byte(44).Int(256).Block(Bytes(256, 1)).Get()},
      {"TrueType negative hdmx count", tt().Byte(44).Int(-1).Byte(40).Get()},
      {"TrueType hdmx past the end", tt().Byte(44).Int(5).Block({1}).Get()},
      {"integer cut in the middle", prefix().Byte(2).Block({255, 0, 0}).Get()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    // A fresh glyph with two masters and every section for each case: the empty one-master result
    // then shows that old content goes along with the half-read new content.
    auto g = FullGlyph(2);
    EXPECT_EQ(ReadForm(*g, c.form), 0);
    ExpectEmpty(*g);
  }
}

TEST(GlyphFormTest, OutlineMayChangeMastersBeforePerMasterSections) {
  // Name and program do not depend on the number of masters, so the outline may still go from one
  // to three and then to two. The program here has length 1 and its byte is 139, the encoded 0.
  // The metrics then follow the latest count, which makes 3 the width of master 1.
  const Bytes form = Form()
                         .Block(kSignature)
                         .Byte(1).Int(1).Block({'n'})
                         .Byte(10).Ints({1, 0})
                         .Byte(8).Block(EmptyOutline(3))
                         .Byte(8).Block(EmptyOutline(2))
                         .Byte(2).Ints({1, 2, 3, 4})
                         .Byte(15)
                         .Get();
  GLYPH g(1);
  ASSERT_EQ(ReadForm(g, form), 1);
  EXPECT_EQ(g.Masters(), 2);
  EXPECT_EQ(g.Width(1), 3);
}

// Finds the exact limit: a fixed stream one byte too small makes Write return 0, and one of just
// the right size takes the same form as a growing stream.
TEST(GlyphFormTest, WriteReportsAFixedStreamThatOverflows) {
  auto g = FullGlyph(2);
  const Bytes form = Written(*g);
  BINSTREAM small(int32_t(form.size()) - 1);
  EXPECT_EQ(g->Write(small), 0);
  BINSTREAM exact(int32_t(form.size()));
  EXPECT_EQ(g->Write(exact), 1);
  EXPECT_EQ(Bytes(exact.Buffer(), exact.Buffer() + exact.GetSize()), form);
}

// WriteMetrics and ReadMetrics handle the bare numbers without a tag, width and height in turn.
// ReadMetrics takes the number of masters from the glyph, so the target must already have three.
TEST(GlyphMetricsFormTest, EveryMasterRoundTripsAndBadFormsZeroTheMetrics) {
  GLYPH g(3);
  for (int m = 0; m < 3; ++m) {
    g.SetWidth(m, int16_t(-32768 + m));
    g.SetHeight(m, int16_t(32767 - m));
  }
  const Bytes form = fixtures::Written([&](BINSTREAM& s) { g.WriteMetrics(s); });
  EXPECT_EQ(form, Form().Ints({-32768, 32767, -32767, 32766, -32766, 32765}).Get());
  GLYPH back(3);
  BINSTREAM s;
  s.Attach(form.data(), int32_t(form.size()));
  ASSERT_EQ(back.ReadMetrics(s), 1);
  for (int m = 0; m < 3; ++m) {
    EXPECT_EQ(back.Width(m), g.Width(m));
    EXPECT_EQ(back.Height(m), g.Height(m));
  }

  // The first form has five of the six numbers that three masters need. The second has 32768, one
  // more than int16_t can hold, as the height of master 1.
  const Bytes cut = Form().Ints({1, 2, 3, 4, 5}).Get();
  const Bytes wide = Form().Ints({1, 2, 3, 32768, 5, 6}).Get();
  // Both forms start with the acceptable width 1, so a width of 0 afterwards shows that values
  // already read are cleared as well.
  for (const Bytes& bad : {cut, wide}) {
    BINSTREAM b;
    b.Attach(bad.data(), int32_t(bad.size()));
    EXPECT_EQ(back.ReadMetrics(b), 0);
    EXPECT_EQ(back.Width(0), 0);
    EXPECT_EQ(back.Height(2), 0);
  }
}

TEST(GlyphImageFormTest, BoxAndImageRoundTrip) {
  GLYPH g(1);
  // Without an image the call returns 0 and adds nothing to the stream, not even the box.
  EXPECT_EQ(fixtures::Written([&](BINSTREAM& s) { EXPECT_EQ(g.WriteImage(s), 0); }), Bytes{});

  // A width of 21 is not a multiple of 8, so each row ends inside a byte and the padding has to be
  // handled on both ways.
  g.image.Create(21, 5);
  g.image.Fill(0);
  // The span includes both of its ends: in row 3 the pixels 2 to 19 are set and pixel 1 is not, as
  // checked after the read.
  g.image.FillSpan(2, 3, 19, 1);
  g.imageBox = SRECT{-100, -50, 2000, 900};
  const Bytes form = fixtures::Written([&](BINSTREAM& s) { EXPECT_EQ(g.WriteImage(s), 1); });
  GLYPH back(1);
  BINSTREAM s;
  s.Attach(form.data(), int32_t(form.size()));
  ASSERT_EQ(back.ReadImage(s), 1);
  EXPECT_EQ(back.imageBox, g.imageBox);
  ASSERT_EQ(back.image.width, 21);
  ASSERT_EQ(back.image.height, 5);
  EXPECT_EQ(back.image.GetPixel(2, 3), 1);
  EXPECT_EQ(back.image.GetPixel(1, 3), 0);
  EXPECT_EQ(back.image.GetPixel(19, 3), 1);

  const Bytes wideBox = Form().Ints({0, 0, 40000, 0}).Get();
  // One form fails in the box, the other in the last byte of the image; either way both box and
  // image must end up empty.
  for (const Bytes& bad : {wideBox, Bytes(form.begin(), form.end() - 1)}) {
    BINSTREAM b;
    b.Attach(bad.data(), int32_t(bad.size()));
    EXPECT_EQ(back.ReadImage(b), 0);
    EXPECT_TRUE(back.imageBox.IsEmpty());
    EXPECT_EQ(back.image.bits, nullptr);
  }
}

// The record on its own starts at its header tag 41; the section tag 9 belongs to the glyph form
// around it.
Bytes WrittenTT(const TTGLYPHDATA& tt) {
  return fixtures::Written([&](BINSTREAM& s) { tt.Write(s); });
}

// Unlike the glyph form, the record writes its blocks even when they are empty. Numbers too large
// for the short forms take 255 and four bytes, highest first, so -32767 is FF FF 80 01. The empty
// box is stored as it is, with its first two values above its last two.
TEST(TTGlyphDataFormTest, EmptyRecordWritesEveryBlock) {
  const TTGLYPHDATA tt;
  const Bytes expected = {41, 139, 139, 139, 139, 140,          // header, y_pels 1
                          255, 0, 0, 0x7F, 0xFF,                 // empty box: 32767, 32767,
                          255, 0, 0, 0x7F, 0xFF,
                          255, 0xFF, 0xFF, 0x80, 0x01,           // -32767, -32767
                          255, 0xFF, 0xFF, 0x80, 0x01,
                          42, 139, 139,                          // no contours, no points
                          43, 139,                               // no instructions
                          44, 139,                               // no hdmx
                          40};
  EXPECT_EQ(WrittenTT(tt), expected);
}

TEST(TTGlyphDataFormTest, CompositeAndSimpleRecordsRoundTrip) {
  TTGLYPHDATA composite;
  composite.number_of_contours = -1;
  composite.hdmx = {9};
  TTGLYPHDATA simple;
  simple.number_of_contours = 1;
  simple.end_points = {1};
  // The first flag word has a bit above the low byte, for the check at the end of the test. The
  // byte comparison in the loop holds all the same, since that bit is absent from both forms.
  simple.points = {{0x101, -5, 7}, {0, 32767, -32768}};
  simple.instructions.assign(300, 0xAB);

  for (const TTGLYPHDATA* original : {&composite, &simple}) {
    const Bytes form = WrittenTT(*original);
    TTGLYPHDATA back;
    // Stale content that the form has to replace; for the composite this means that the end points
    // become empty.
    back.end_points = {1, 2, 3};
    back.instructions = {1};
    BINSTREAM s;
    s.Attach(form.data(), int32_t(form.size()));
    ASSERT_EQ(back.Read(s), 1);
    EXPECT_EQ(s.GetSize(), int64_t(form.size()));
    EXPECT_EQ(WrittenTT(back), form);
    EXPECT_EQ(back.number_of_contours, original->number_of_contours);
    // End points belong to records with a positive contour count, so the composite with -1 must
    // come back without any.
    EXPECT_EQ(back.end_points, original->number_of_contours > 0 ? original->end_points
                                                                : std::vector<uint16_t>{});
    EXPECT_EQ(back.instructions, original->instructions);
    EXPECT_EQ(back.hdmx, original->hdmx);
  }
  // Only the low byte of a point's flag word travels.
  TTGLYPHDATA back;
  const Bytes form = WrittenTT(simple);
  BINSTREAM s;
  s.Attach(form.data(), int32_t(form.size()));
  ASSERT_EQ(back.Read(s), 1);
  EXPECT_EQ(back.points[0].flags, 0x01);
  EXPECT_EQ(back.points[1].x, 32767);
  EXPECT_EQ(back.points[1].y, -32768);
}

// Assign replaces all lists of the target, so the old hdmx values 1 and 2 must not survive. For a
// composite it leaves out the source's end points, as Write does.
TEST(TTGlyphDataFormTest, AssignCopiesAndInitKeepsTheBox) {
  auto g = FullGlyph(1);
  TTGLYPHDATA copy;
  copy.hdmx = {1, 2};
  copy.Assign(*g->ttData);
  EXPECT_EQ(WrittenTT(copy), WrittenTT(*g->ttData));

  TTGLYPHDATA composite;
  composite.number_of_contours = -1;
  composite.end_points = {5};  // stale, not part of a composite record
  copy.Assign(composite);
  EXPECT_EQ(copy.number_of_contours, -1);
  EXPECT_TRUE(copy.end_points.empty());
  EXPECT_TRUE(copy.points.empty());

  copy.Assign(*g->ttData);
  // Init returns the record to its starting values, with y_pels 1 and not 0, but leaves the
  // bounding box alone; a caller who wants that emptied has to do it separately.
  copy.Init();
  EXPECT_EQ(copy.bounding_box, g->ttData->bounding_box);
  EXPECT_EQ(copy.y_pels, 1);
  EXPECT_EQ(copy.advance_width, 0);
  EXPECT_EQ(copy.number_of_contours, 0);
  EXPECT_TRUE(copy.points.empty() && copy.instructions.empty() && copy.hdmx.empty());
}

}  // namespace
