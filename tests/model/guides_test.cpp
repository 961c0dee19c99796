/*
 * Checks where a guide lies, how a set is copied, blended, doubled or rebuilt for other masters,
 * how a point finds a guide, and how a set is written and read back. A set keeps horizontal and
 * vertical guides in two flat arrays; one entry is a run of (position, width) values, one per
 * master, and width acts as the slope, with 10000 for one unit per unit. AddGuides and MakeSet
 * fill such arrays, and All flattens them for comparison. Bytes and Written produce the streams
 * that the reading tests take in.
 */
#include "model/guides.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <utility>
#include <vector>

#include "model/binstream.h"
#include "model/geomcontext.h"
#include "model/viewtransform.h"
#include "model/weightvector.h"

namespace {

using Values = std::vector<std::pair<int, int>>;

// Appends one guide per `masters` consecutive values.
void AddGuides(EXARRAY<SHINT>& guides, int masters, std::initializer_list<SHINT> values) {
  std::vector<SHINT> flat(values);
  // A tail shorter than a full entry is dropped: with 2 masters and 5 values k takes 0 and 2, and
  // stops at 4 because 4 + 2 exceeds 5.
  for (size_t k = 0; k + size_t(masters) <= flat.size(); k += size_t(masters))
    guides.Append(&flat[k], 1);
}

// The count must lie in 1 to 16. The constructor clamps it, but AddGuides steps by the number as
// given, so outside that range the two would disagree on the length of an entry.
GUIDESET MakeSet(int masters, std::initializer_list<SHINT> h, std::initializer_list<SHINT> v) {
  GUIDESET set(masters);
  AddGuides(set.hguides, masters, h);
  AddGuides(set.vguides, masters, v);
  return set;
}

// Every value of the array, slot after slot, as (position, width).
Values All(const EXARRAY<SHINT>& guides) {
  Values out;
  // The product is taken in 64 bits, so a large count times the width cannot overflow.
  for (int64_t k = 0; k < int64_t(guides.count) * guides.width; ++k)
    out.emplace_back(guides.data()[k].position, guides.data()[k].width);
  return out;
}

std::vector<uint8_t> Bytes(std::initializer_list<int32_t> ints) {
  // Going through WriteInt keeps the variable length of the integers out of the test data. The
  // bytes are copied out because the stream is a local.
  BINSTREAM s;
  s.growable = true;
  for (int32_t v : ints)
    s.WriteInt(v);
  return std::vector<uint8_t>(s.Buffer(), s.Buffer() + s.GetSize());
}

std::vector<uint8_t> Written(const GUIDESET& set) {
  BINSTREAM s;
  s.growable = true;
  set.Write(s);
  return std::vector<uint8_t>(s.Buffer(), s.Buffer() + s.GetSize());
}

TEST(GuideOffsetTest, PositionAlongTheGuide) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  // The result is position + t * width / 10000, with halves going down and the sum held within 32
  // bits. For {100, 5000} at -1 it is 99.5, so 99; cutting the offset of -0.5 toward zero would
  // give 100. For {32767, 32767} at the largest t the sum is about 7 billion and stops at the
  // maximum.
  struct Case {
    const char* name;
    SHINT guide;
    int32_t t;
    int32_t expected;
  } cases[] = {
      {"straight at the origin", {100, 0}, 0, 100},
      {"straight far along", {100, 0}, 12345, 100},
      {"straight at the most negative coordinate", {100, 0}, kMin, 100},
      {"half a unit rounds down", {100, 5000}, 1, 100},
      {"one and a half rounds down", {100, 5000}, 3, 101},
      {"minus a half rounds down", {100, 5000}, -1, 99},
      {"half slope over 100 units", {100, 5000}, 100, 150},
      {"negative slope", {100, -5000}, 1, 99},
      {"negative slope backwards", {100, -5000}, -1, 100},
      {"unit slope", {0, 10000}, 7, 7},
      {"unit slope backwards", {0, 10000}, -3, -3},
      {"unit slope from a position", {5, 10000}, 250, 255},
      {"steepest slope saturates upwards", {32767, 32767}, kMax, kMax},
      {"steepest slope saturates downwards", {-32768, -32768}, kMax, kMin},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.guide.GuideOffsetAt(c.t), c.expected) << c.name;
}

TEST(GuideSetTest, MasterCountClampedAndArraysSized) {
  // In these cases the growth step is 16 divided by the masters, so one step adds room for 16
  // values. It follows the clamped count: 17 becomes 16 masters with a step of 1.
  struct Case {
    int32_t asked;
    int32_t masters;
    int32_t step;
  } cases[] = {{1, 1, 16}, {2, 2, 8}, {16, 16, 1}, {0, 1, 16}, {-5, 1, 16}, {17, 16, 1}};
  for (const Case& c : cases) {
    GUIDESET set(c.asked);
    EXPECT_EQ(set.masters, c.masters) << c.asked;
    EXPECT_EQ(set.hguides.width, c.masters) << c.asked;
    EXPECT_EQ(set.vguides.width, c.masters) << c.asked;
    EXPECT_EQ(set.hguides.growBy, c.step) << c.asked;
    EXPECT_EQ(set.vguides.count, 0) << c.asked;
  }
}

TEST(GuideSetTest, OneMasterCopies) {
  // Eight guides fill the two-master array's storage exactly, so a blend that
  // looked past the slots would leave the block.
  GUIDESET two(2);
  for (int g = 0; g < 8; ++g) {
    // Guide g lies at 10g with width 100 on master 0 and at 10g + 4 with width 200 on master 1, so
    // the last one, g = 7, reads 74 and 200 on master 1.
    SHINT slot[2] = {SHINT(int16_t(10 * g), 100), SHINT(int16_t(10 * g + 4), 200)};
    two.hguides.Append(slot, 1);
  }
  AddGuides(two.vguides, 2, {{30, 300}, {40, 400}});

  GUIDESET second(two, 1, nullptr);
  EXPECT_EQ(second.masters, 1);
  EXPECT_EQ(second.hguides.count, 8);
  EXPECT_EQ(second.hguides.data()[7], SHINT(74, 200));
  EXPECT_EQ(All(second.vguides), (Values{{40, 400}}));

  // Horizontal guides blend by the y weights, vertical ones by the x weights.
  WEIGHTVECTOR w(2);
  // The two axes point at opposite masters, so mixing them up would show: guide 3 must come out as
  // 34 from master 1, the vertical guide as 30 from master 0.
  w.x[0] = 1.0, w.x[1] = 0.0;
  w.y[0] = 0.0, w.y[1] = 1.0;
  GUIDESET blend(two, -1, &w);
  EXPECT_EQ(blend.masters, 1);
  EXPECT_EQ(blend.hguides.data()[3], SHINT(34, 200));
  EXPECT_EQ(All(blend.vguides), (Values{{30, 300}}));

  WEIGHTVECTOR half(2);
  half.x[0] = half.x[1] = half.y[0] = half.y[1] = 0.5;
  GUIDESET mid(two, -1, &half);
  EXPECT_EQ(mid.hguides.data()[0], SHINT(2, 150));
  EXPECT_EQ(All(mid.vguides), (Values{{35, 350}}));

  // Weights for masters the set does not have are ignored.
  WEIGHTVECTOR wide(16);
  // The full weight lies on master 1. Were the 1.0 of masters 2 to 15 read as well, the last guide
  // would not come out as 74.
  wide.SetMaster(1);
  for (int m = 2; m < 16; ++m)
    wide.x[m] = wide.y[m] = 1.0;
  GUIDESET clipped(two, -1, &wide);
  EXPECT_EQ(clipped.hguides.data()[7], SHINT(74, 200));
  EXPECT_EQ(All(clipped.vguides), (Values{{40, 400}}));

  // Without weights -1 names no master either, so it counts as absent like 2 and -2, and the
  // result has one master and no guides.
  for (int32_t absent : {-1, 2, -2}) {
    GUIDESET empty(two, absent, nullptr);
    EXPECT_EQ(empty.masters, 1) << absent;
    EXPECT_EQ(empty.hguides.count, 0) << absent;
    EXPECT_EQ(empty.vguides.count, 0) << absent;
  }
}

TEST(GuideSetTest, AssignCopiesOrEmpties) {
  GUIDESET three = MakeSet(3, {{1, 2}, {3, 4}, {5, 6}}, {{7, 0}, {8, 0}, {9, 0}});
  three.hguides.fill = SHINT(-1, -1);

  GUIDESET copy(2);
  AddGuides(copy.hguides, 2, {{50, 50}, {60, 60}, {70, 70}, {80, 80}});
  // The target starts with two masters and guides of its own, so the entry width has to change
  // from 2 to 3 along with the values.
  copy.Assign(&three);
  EXPECT_EQ(copy.masters, 3);
  EXPECT_EQ(copy.hguides.width, 3);
  EXPECT_EQ(All(copy.hguides), All(three.hguides));
  EXPECT_EQ(All(copy.vguides), All(three.vguides));
  EXPECT_EQ(copy.hguides.fill, SHINT(-1, -1));

  copy.hguides.data()[0] = SHINT(99, 99);  // the copy owns its values
  EXPECT_EQ(three.hguides.data()[0], SHINT(1, 2));

  // Self-assignment must not empty the arrays before they are read.
  copy.Assign(&copy);
  EXPECT_EQ(copy.hguides.data()[0], SHINT(99, 99));

  // A null source removes the guides and their storage but keeps the master count.
  copy.Assign(nullptr);
  EXPECT_EQ(copy.masters, 3);
  EXPECT_EQ(copy.hguides.count, 0);
  EXPECT_EQ(copy.vguides.count, 0);
  EXPECT_EQ(copy.hguides.data(), nullptr);
}

TEST(GuideSetTest, DoubleMastersRepeatsEachSlot) {
  GUIDESET two = MakeSet(2, {{10, 0}, {20, 0}, {-5, 7}, {6, -8}}, {{1, 2}, {3, 4}});
  // New master m takes the value of old master m modulo 2, so the entry {10, 20} becomes {10, 20,
  // 10, 20}.
  std::unique_ptr<GUIDESET> four = two.DoubleMasters();
  ASSERT_NE(four, nullptr);
  EXPECT_EQ(four->masters, 4);
  EXPECT_EQ(four->hguides.width, 4);
  EXPECT_EQ(All(four->hguides),
            (Values{{10, 0}, {20, 0}, {10, 0}, {20, 0}, {-5, 7}, {6, -8}, {-5, 7}, {6, -8}}));
  EXPECT_EQ(All(four->vguides), (Values{{1, 2}, {3, 4}, {1, 2}, {3, 4}}));

  // Sixteen masters is the limit: 8 doubles to 16, while 9 would need 18 and gives null.
  EXPECT_NE(GUIDESET(8).DoubleMasters(), nullptr);
  EXPECT_EQ(GUIDESET(9).DoubleMasters(), nullptr);
  EXPECT_EQ(GUIDESET(16).DoubleMasters(), nullptr);
}

TEST(GuideSetTest, RemasterInterpolatesPairs) {
  GUIDESET two = MakeSet(2, {{10, 0}, {21, 0}}, {{10, -100}, {21, 101}});
  // Two source masters a and b for each new master, whose value is a + (b - a) * 0.5 here. The
  // third pair names master 1 twice and so repeats it unchanged.
  const int32_t pairs[] = {0, 1, 1, 0, 1, 1};
  std::unique_ptr<GUIDESET> three = two.Remaster(3, pairs, 0.5);
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(three->masters, 3);
  // 10 + 5.5 and 21 - 5.5: halves round down in both directions.
  EXPECT_EQ(All(three->hguides), (Values{{15, 0}, {15, 0}, {21, 0}}));
  // Widths blend like positions: -100 + 100.5 and 101 - 100.5 are both 0.5, which becomes 0.
  EXPECT_EQ(All(three->vguides), (Values{{15, 0}, {15, 0}, {21, 101}}));

  // Extrapolating far beyond 16 bits keeps the low bits instead of overflowing.
  EXPECT_NE(two.Remaster(1, pairs, 1e300), nullptr);

  const int32_t outside[] = {0, 2};
  const int32_t negative[] = {-1, 0};
  EXPECT_EQ(two.Remaster(1, outside, 0.5), nullptr);
  EXPECT_EQ(two.Remaster(1, negative, 0.5), nullptr);
  EXPECT_EQ(two.Remaster(1, nullptr, 0.5), nullptr);
  EXPECT_EQ(two.Remaster(0, pairs, 0.5), nullptr);
  // Holds 17 pairs, so the call with 17 masters is refused for its count and not for want of data.
  std::vector<int32_t> many(34, 0);
  EXPECT_NE(two.Remaster(16, many.data(), 0.5), nullptr);
  EXPECT_EQ(two.Remaster(17, many.data(), 0.5), nullptr);
}

TEST(GuideSetTest, HitGuide) {
  // Horizontal: a straight guide at 100, then one at 100 rising 1 per 10 units
  // on master 0 (straight at 200 on master 1). Vertical: straight at 500 on
  // master 0, at 300 leaning 1 per 5 units on master 1.
  const GUIDESET set =
      MakeSet(2, {{100, 0}, {100, 0}, {100, 1000}, {200, 0}}, {{500, 0}, {300, 2000}});
  VIEWTRANSFORM flipped;  // screen y = 1000 - font y
  flipped.yOffset = 1000;
  flipped.yScale = -1.0;
  WEIGHTVECTOR half(2);
  half.x[0] = half.x[1] = half.y[0] = half.y[1] = 0.5;
  constexpr uint32_t kOn = GEOMCONTEXT::kShowGuides;

  // Direction 1 asks for horizontal guides, 2 for vertical ones. Screen {200, 880} is font y 120,
  // where the slanted guide lies at x = 200: 100 + 200 * 0.1. On master 1 the vertical guide is at
  // 300 + 200 * 0.2 = 340 for font y 200; the half blend has position 400 and slope 0.1, so 420.
  // With no view the point is used as it is, and a distance equal to the tolerance still hits: 102
  // against 100 with tolerance 2.
  struct Case {
    const char* name;
    uint32_t flags;
    int master;
    const WEIGHTVECTOR* weights;
    VIEWTRANSFORM* view;
    int direction;
    int16_t tolerance;
    SPOINT screen;
    int32_t index;
    int32_t coordinate;  // 12345: left alone
  } cases[] = {
      {"guides not shown", 0, 0, nullptr, &flipped, 1, 4, {200, 900}, -1, 12345},
      {"straight guide", kOn, 0, nullptr, &flipped, 1, 0, {200, 900}, 0, 100},
      {"slanted guide at its offset", kOn, 0, nullptr, &flipped, 1, 0, {200, 880}, 1, 120},
      {"slanted guide elsewhere", kOn, 0, nullptr, &flipped, 1, 4, {0, 880}, -1, 12345},
      {"second master's value", kOn, 1, nullptr, &flipped, 1, 0, {200, 800}, 1, 200},
      {"vertical slanted on master 1", kOn, 1, nullptr, &flipped, 2, 0, {340, 800}, 0, 340},
      {"vertical on master 0", kOn, 0, nullptr, &flipped, 2, 4, {340, 800}, -1, 12345},
      {"vertical blend", kOn, -1, &half, &flipped, 2, 0, {420, 800}, 0, 420},
      {"blend without weights", kOn, -1, nullptr, &flipped, 1, 100, {200, 900}, -1, 12345},
      {"master the set lacks", kOn, 2, nullptr, &flipped, 1, 100, {200, 900}, -1, 12345},
      {"no view: within tolerance", kOn, 0, nullptr, nullptr, 1, 2, {5, 102}, 0, 100},
      {"no view: beyond tolerance", kOn, 0, nullptr, nullptr, 1, 1, {5, 102}, -1, 12345},
  };
  for (const Case& c : cases) {
    GEOMCONTEXT g;
    g.flags = c.flags;
    g.master = c.master;
    g.weights = c.weights;
    g.view = c.view;
    // Reset for each case, so that a miss can be seen to leave the caller's value alone.
    int32_t coordinate = 12345;
    EXPECT_EQ(set.HitGuide(g, c.tolerance, c.screen, c.direction, &coordinate), c.index) << c.name;
    EXPECT_EQ(coordinate, c.coordinate) << c.name;
    // The coordinate argument may be left out; the index found must not depend on it.
    EXPECT_EQ(set.HitGuide(g, c.tolerance, c.screen, c.direction), c.index) << c.name;
  }
}

TEST(GuideSetTest, StreamRoundTrip) {
  for (int masters : {2, 16}) {
    GUIDESET set(masters);
    const int16_t extremes[] = {0, 107, -107, 108, -1131, 1132, 32767, -32768};
    for (int g = 0; g < 3; ++g) {
      std::vector<SHINT> slot;
      // Position and width walk through the list from different starts, so swapped fields or
      // shifted masters would not compare equal.
      for (int m = 0; m < masters; ++m)
        slot.emplace_back(extremes[(g + m) % 8], extremes[(g * 3 + m + 5) % 8]);
      set.hguides.Append(slot.data(), 1);
      if (g < 2) set.vguides.Append(slot.data(), 1);
    }
    const std::vector<uint8_t> bytes = Written(set);

    GUIDESET back = MakeSet(masters, {}, {});
    // Old guides for Read to replace: one horizontal where three are coming, five vertical where
    // two are coming, so one array has to grow and the other to shrink.
    std::vector<SHINT> stale(size_t(masters), SHINT(1, 1));
    back.hguides.Append(stale.data(), 1);
    for (int k = 0; k < 5; ++k)
      back.vguides.Append(stale.data(), 1);
    BINSTREAM s;
    s.Attach(bytes.data(), int32_t(bytes.size()));
    EXPECT_EQ(back.Read(s), 1) << masters;
    EXPECT_EQ(s.BytesLeft(), 0) << masters;
    EXPECT_EQ(All(back.hguides), All(set.hguides)) << masters;
    EXPECT_EQ(All(back.vguides), All(set.vguides)) << masters;
  }

  GUIDESET empty(3);
  const std::vector<uint8_t> bytes = Written(empty);
  // An empty set is just two zero counts. The master count is not in the stream, so a reader must
  // be built with the same count as the writer.
  EXPECT_EQ(bytes, Bytes({0, 0}));
  GUIDESET back(3);
  BINSTREAM s;
  s.Attach(bytes.data(), int32_t(bytes.size()));
  EXPECT_EQ(back.Read(s), 1);
}

TEST(GuideSetTest, MalformedStreamsLeaveTheSetEmpty) {
  // The layout is the horizontal count, a position and a width per master for each guide, then the
  // same for the vertical guides.
  const std::vector<uint8_t> good = Bytes({1, 10, 20, 30, 40, 1, 50, 60, 70, 80});
  std::vector<uint8_t> cutInValues(good.begin(), good.end() - 1);
  std::vector<uint8_t> wide = Bytes({1, 10, 20, 30, 100000});  // last int takes 5 bytes
  // Leaves three of the five bytes of the last integer.
  std::vector<uint8_t> cutInInt(wide.begin(), wide.end() - 2);

  // The counts are set against what follows them. Three guides on two masters need 12 values, but
  // 9 integers follow; 0x7FFFFFFF guides on 16 masters need about 69 billion values, so the check
  // must not be done in 32 bits. 40000 and -40000 lie outside -32768 to 32767.
  struct Case {
    const char* name;
    int masters;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"nothing at all", 2, {}},
      {"negative horizontal count", 2, Bytes({-1, 0})},
      {"count beyond the bytes left", 2, Bytes({3, 1, 2, 3, 4, 5, 6, 7, 8, 0})},
      {"count whose byte need overflows 32 bits", 16, Bytes({0x7FFFFFFF, 0})},
      {"cut inside the vertical values", 2, cutInValues},
      {"cut inside a five-byte integer", 2, cutInInt},
      {"position beyond 16 bits", 2, Bytes({1, 40000, 0, 0, 0, 0})},
      {"width beyond 16 bits", 2, Bytes({1, 0, -40000, 0, 0, 0})},
      {"negative vertical count", 2, Bytes({1, 1, 2, 3, 4, -5})},
      {"vertical count missing", 2, Bytes({1, 1, 2, 3, 4})},
      {"vertical count beyond the bytes left", 1, Bytes({0, 2, 1, 2})},
  };
  for (const Case& c : cases) {
    GUIDESET set = MakeSet(c.masters, {}, {});
    // A guide in each array beforehand shows that a failed Read also discards old contents, and
    // horizontal guides that were read well before the vertical part failed.
    std::vector<SHINT> slot(size_t(c.masters), SHINT(7, 7));
    set.hguides.Append(slot.data(), 1);
    set.vguides.Append(slot.data(), 1);
    BINSTREAM s;
    s.Attach(c.bytes.data(), int32_t(c.bytes.size()));
    EXPECT_EQ(set.Read(s), 0) << c.name;
    EXPECT_EQ(set.hguides.count, 0) << c.name;
    EXPECT_EQ(set.vguides.count, 0) << c.name;
    EXPECT_EQ(set.hguides.width, c.masters) << c.name;
  }

  // The well-formed stream those cases were cut from reads.
  GUIDESET set(2);
  BINSTREAM s;
  s.Attach(good.data(), int32_t(good.size()));
  EXPECT_EQ(set.Read(s), 1);
  EXPECT_EQ(All(set.vguides), (Values{{50, 60}, {70, 80}}));
}

}  // namespace
