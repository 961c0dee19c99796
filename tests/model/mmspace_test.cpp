/*
 * Builds multiple-master design spaces and checks that axes, masters, maps and weights stay in
 * step. Adding an axis doubles the masters, up to four axes and sixteen masters. A design position
 * runs through each axis's design map to a normalised value, which gives the x weights directly
 * and the y weights after the axis graph has bent it; the x weights alone lead back to a design
 * position. Each test builds its own space and often writes public fields directly to reach
 * unusual states.
 */
#include "model/mmspace.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "model/weightvector.h"

namespace {

// A space with the named axes added in order.
void AddAxes(MMSPACE& space, std::initializer_list<const char*> names) {
  for (const char* name : names)
    space.AddAxis(name);
}

std::vector<std::string> MasterNames(const MMSPACE& space) {
  std::vector<std::string> names;
  for (int i = 0; i < space.master_count; ++i)
    names.push_back(space.masters[i].name);
  return names;
}

// Stores the points as given, with no check of order or number, so a test can also set maps that
// IsValidDesignMap refuses.
void SetDesignMap(MMSPACE& space, int axis, const std::vector<MMDESIGNPOINT>& points) {
  space.design_map_count[axis] = int(points.size());
  int k = 0;
  for (const MMDESIGNPOINT& p : points)
    space.design_map[axis][k++] = p;
}

// A new axis already holds the two points of the identity graph, so these must go before anything
// is appended.
void SetGraph(MMAXIS& axis, const std::vector<IPOINT>& points) {
  axis.graph.RemoveAll();
  for (const IPOINT& p : points)
    axis.graph.Append(&p, 1);
}

TEST(MMSpaceTest, NewSpaceHasOneUntitledMasterWithFullWeight) {
  MMSPACE space;
  EXPECT_EQ(space.axis_count, 0);
  EXPECT_EQ(space.master_count, 1);
  EXPECT_STREQ(space.masters[0].name, "Untitled");
  EXPECT_EQ(space.masters[0].number, 1);
  for (MMAXIS* axis : space.axes)
    EXPECT_EQ(axis, nullptr);

  double position[4] = {123, 456, 0, 0};
  // The vector starts with a wrong count and wrong weights, so the checks pass only if
  // GetWeightVector sets them itself.
  WEIGHTVECTOR w(5);
  w.x[0] = w.y[0] = 0.25;
  space.GetWeightVector(position, w);
  EXPECT_EQ(w.count, 1);
  EXPECT_EQ(w.x[0], 1.0);
  EXPECT_EQ(w.y[0], 1.0);

  char name[32];
  space.MakeInstanceName(name, sizeof name, "Sans", w, " ");
  EXPECT_STREQ(name, "Sans");
  space.MakeInstanceName(name, sizeof name, nullptr, w, " ");
  EXPECT_STREQ(name, "");
}

TEST(MMSpaceTest, AxisConstructionDerivesNamesAndIdentityGraph) {
  MMAXIS weight("Weight");
  EXPECT_STREQ(weight.name, "Weight");
  EXPECT_STREQ(weight.type, "Weight");
  EXPECT_STREQ(weight.short_name, "Wt");
  ASSERT_EQ(weight.graph.count, 2);
  EXPECT_EQ(weight.graph[0], (IPOINT{0, 0}));
  EXPECT_EQ(weight.graph[1], (IPOINT{1000, 1000}));
  weight.Clear();
  EXPECT_EQ(weight.graph.count, 0);
  EXPECT_EQ(weight.graph.data(), nullptr);

  MMAXIS unnamed(nullptr);
  EXPECT_STREQ(unnamed.name, "");
  EXPECT_STREQ(unnamed.type, "");
  EXPECT_STREQ(unnamed.short_name, "");
  EXPECT_EQ(unnamed.graph.count, 2);

  std::string longName(50, 'q');
  MMAXIS cut(longName.c_str());
  EXPECT_EQ(std::string(cut.name), longName.substr(0, 31));
  EXPECT_EQ(std::string(cut.type), longName.substr(0, 31));
  EXPECT_STREQ(cut.short_name, "qq");
}

TEST(MMSpaceTest, AxisShortNames) {
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {
      {"OpticalSize", "Op"},
      {"opticalsize", "Op"},
      {"Contrast", "Co"},
      {"WIDTH", "Wd"},
      {"weight", "Wt"},
      {"Serif", "Sr"},
      {"Weights", "We"},
      {"x", "x"},
      {"", ""},
  };
  // Known names match as whole words: "weight" gives Wt, while "Weights" falls back to its first
  // two characters, We.
  for (const Case& c : cases) {
    char out[6];
    std::memset(out, 0, sizeof out);
    EXPECT_EQ(AxisShortName(out, c.name), out);
    EXPECT_STREQ(out, c.expected) << c.name;
    EXPECT_EQ(out[3], 0) << "wrote past the short name";
  }
}

TEST(MMSpaceTest, AddingAxesDoublesAndNamesMasters) {
  MMSPACE space;
  space.AddAxis("Weight");
  ASSERT_EQ(space.axis_count, 1);
  EXPECT_EQ(space.design_map_count[0], 2);
  EXPECT_EQ(space.design_map[0][1].design, 1000.0);
  EXPECT_EQ(space.design_map[0][1].normalized, 1.0);
  EXPECT_EQ(MasterNames(space), (std::vector<std::string>{"Wt0 ", "Wt1 "}));

  space.AddAxis("Width");
  ASSERT_EQ(space.master_count, 4);
  EXPECT_EQ(MasterNames(space),
            (std::vector<std::string>{"Wt0 Wd0 ", "Wt1 Wd0 ", "Wt0 Wd1 ", "Wt1 Wd1 "}));
  // Bit a of a master's index is its coordinate on axis a. Master 2 is binary 10, so it lies at 0
  // on Weight and at 1 on Width.
  const double expected[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(space.masters[i].number, i + 1);
    EXPECT_EQ(space.masters[i].position[0], expected[i][0]);
    EXPECT_EQ(space.masters[i].position[1], expected[i][1]);
  }

  AddAxes(space, {"OpticalSize", "Serif"});
  ASSERT_EQ(space.master_count, 16);
  EXPECT_STREQ(space.masters[15].name, "Wt1 Wd1 Op1 Sr1 ");
  EXPECT_EQ(space.masters[15].number, 16);
  std::vector<std::string> before = MasterNames(space);
  space.AddAxis("Contrast");
  EXPECT_EQ(space.axis_count, 4);
  EXPECT_EQ(space.master_count, 16);
  EXPECT_EQ(MasterNames(space), before);

  // A seventeenth master has no room.
  double position[4] = {1, 1, 1, 1};
  space.AddMaster(position);
  EXPECT_EQ(space.master_count, 16);
}

TEST(MMSpaceTest, MasterNamesStayWithinTheirField) {
  MMSPACE space;
  AddAxes(space, {"Weight", "Width"});
  std::strcpy(space.axes[0]->short_name, "Abcde");
  // Written out in full, 1e300 has 301 digits, so the name is cut at 39 characters while still
  // inside the first coordinate. Changing the fields alone renames nothing; UpdateMasterName has
  // to run.
  space.masters[3].position[0] = 1e300;
  space.masters[3].position[1] = -1e30;
  space.UpdateMasterName(3);
  EXPECT_EQ(std::strlen(space.masters[3].name), 39u);
  EXPECT_EQ(std::string(space.masters[3].name).substr(0, 6), "Abcde1");

  // An emptied short name is derived again from the axis name.
  space.axes[1]->short_name[0] = 0;
  space.UpdateMasterName(1);
  EXPECT_STREQ(space.masters[1].name, "Abcde1 Wd0 ");
  EXPECT_STREQ(space.axes[1]->short_name, "Wd");
}

TEST(MMSpaceTest, WeightsOfDesignPositions) {
  MMSPACE space;
  space.AddAxis("Weight");
  struct Case {
    double design, w0, w1;
  } cases[] = {{500, 0.5, 0.5}, {1500, -0.5, 1.5}, {0, 1, 0}, {-500, 1.5, -0.5}};
  // Weights are not clamped, so positions outside the map extrapolate and the two weights still
  // add up to 1. Design 1500 is normalised 1.5, which gives the master at 1 a weight of 1.5 and
  // the master at 0 a weight of 1 - 1.5 = -0.5.
  for (const Case& c : cases) {
    double position[4] = {c.design};
    WEIGHTVECTOR w;
    space.GetWeightVector(position, w);
    EXPECT_EQ(w.count, 2);
    EXPECT_DOUBLE_EQ(w.x[0], c.w0) << c.design;
    EXPECT_DOUBLE_EQ(w.x[1], c.w1) << c.design;
    EXPECT_DOUBLE_EQ(w.y[0], c.w0) << c.design;
    EXPECT_DOUBLE_EQ(w.y[1], c.w1) << c.design;
  }
}

TEST(MMSpaceTest, WeightVectorsHoldOneToSixteenMasters) {
  // A master count beyond what a vector holds gives the weights it has room
  // for, and one below 1 the weight of the first master.
  MMSPACE space;
  AddAxes(space, {"Weight", "Width", "Optical", "Serif"});
  // Weight 250 is normalised 0.25. Master 0 gets 0.75 * 1 * 1 * 1 = 0.75, and master 15, at 1 on
  // all four axes, gets 0.25 * 0 * 0 * 0 = 0.
  const double position[4] = {250, 0, 0, 0};
  struct Case {
    const char* name;
    int masters, expectedCount;
  };
  for (const Case& c : {Case{"all sixteen", 16, 16}, Case{"seventeen", 17, 16}, Case{"huge", INT_MAX, 16},
                        Case{"none", 0, 1}, Case{"negative", -3, 1}}) {
    // Written straight into the space, past AddMaster and its limit, so GetWeightVector alone has
    // to bring the count into 1 to 16.
    space.master_count = c.masters;
    WEIGHTVECTOR w;
    w.x[0] = w.y[0] = 9;
    space.GetWeightVector(position, w);
    EXPECT_EQ(w.count, c.expectedCount) << c.name;
    EXPECT_DOUBLE_EQ(w.x[0], 0.75) << c.name;  // master 0 lies at 0 on every axis
    EXPECT_DOUBLE_EQ(w.x[c.expectedCount - 1], c.expectedCount == 16 ? 0.0 : 0.75) << c.name;
  }
}

TEST(MMSpaceTest, YWeightsFollowTheAxisGraph) {
  MMSPACE space;
  AddAxes(space, {"Weight", "Width"});
  SetGraph(*space.axes[0], {{0, 0}, {500, 800}, {1000, 1000}});
  double position[4] = {250, 500};
  WEIGHTVECTOR w;
  space.GetWeightVector(position, w);
  // Weight: x at 0.25, y bent to 0.4; width: 0.5 both ways.
  const double x[4] = {0.375, 0.125, 0.375, 0.125};
  const double y[4] = {0.3, 0.2, 0.3, 0.2};
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(w.x[i], x[i]) << i;
    EXPECT_DOUBLE_EQ(w.y[i], y[i]) << i;
  }
}

TEST(MMSpaceTest, DesignPositionOfABlend) {
  MMSPACE space;
  AddAxes(space, {"Weight", "Width"});
  SetDesignMap(space, 1, {{100, 0}, {300, 0.5}, {1100, 1}});
  // Width 700 is normalised 0.75 and Weight 400 is 0.4, so the x weights are 0.15, 0.1, 0.45 and
  // 0.3. Going back, the masters at 1 on Width add up to 0.45 + 0.3 = 0.75, which the inverse map
  // turns into 700.
  double position[4] = {400, 700};
  WEIGHTVECTOR w;
  space.GetWeightVector(position, w);
  double back[4] = {9, 9, 9, 9};
  EXPECT_EQ(space.GetDesignPosition(w, back), 2);
  EXPECT_DOUBLE_EQ(back[0], 400);
  EXPECT_DOUBLE_EQ(back[1], 700);
  EXPECT_EQ(back[2], 0.0);
  EXPECT_EQ(back[3], 0.0);

  // Masters beyond the vector's count take its first x weight; y weights are
  // not used.
  WEIGHTVECTOR one;
  one.x[0] = 0.5;
  one.y[0] = 7;
  space.GetDesignPosition(one, back);
  EXPECT_DOUBLE_EQ(back[0], 1000);  // two masters at 1, each 0.5
  EXPECT_DOUBLE_EQ(back[1], 1100);  // normalised 1.0
}

TEST(MMSpaceTest, DesignMapsInterpolateAndExtrapolate) {
  MMSPACE space;
  space.AddAxis("Weight");
  SetDesignMap(space, 0, {{0, 0}, {300, 0.5}, {1000, 1}});
  struct Case {
    double design, normalized;
  } cases[] = {{0, 0}, {150, 0.25}, {300, 0.5}, {650, 0.75}, {1000, 1}, {-300, -0.5}, {1700, 1.5}};
  for (const Case& c : cases) {
    // 650 is halfway from 300 to 1000, so it gives 0.75. Outside the map the nearest end segment
    // is continued: 300 below the start gives -0.5.
    EXPECT_DOUBLE_EQ(space.DesignToNormalized(0, c.design), c.normalized) << c.design;
    EXPECT_DOUBLE_EQ(space.NormalizedToDesign(0, c.normalized), c.design) << c.normalized;
  }
}

TEST(MMSpaceTest, FlatMapSegmentsGiveTheirLowerEnd) {
  MMSPACE space;
  space.AddAxis("Weight");
  struct Case {
    const char* meaning;
    std::vector<MMDESIGNPOINT> map;
    bool toDesign;
    double value, expected;
  } cases[] = {
      {"flat first segment, inverse", {{100, 0}, {200, 0}, {1000, 1}}, true, 0, 100},
      {"flat first segment, inverse below", {{100, 0}, {200, 0}, {1000, 1}}, true, -1, 100},
      {"flat last segment, inverse beyond", {{0, 0}, {800, 1}, {1000, 1}}, true, 1.5, 800},
      {"normalised value on a rise", {{0, 0}, {800, 1}, {1000, 1}}, true, 0.5, 400},
      {"equal design values below", {{500, 0.2}, {500, 0.8}, {1000, 1}}, false, 100, 0.2},
      {"equal design values beyond", {{0, 0}, {1000, 0.5}, {1000, 1}}, false, 2000, 0.5},
      {"past the equal design values", {{500, 0.2}, {500, 0.8}, {1000, 1}}, false, 750, 0.9},
  };
  // Interpolating over a segment of zero width would divide by zero. Equal normalised values cause
  // this in the inverse direction, equal design values in the forward one. A value inside a rising
  // segment is not affected: 750 gives 0.8 + 0.2 * 250 / 500 = 0.9.
  for (const Case& c : cases) {
    SetDesignMap(space, 0, c.map);
    double result =
        c.toDesign ? space.NormalizedToDesign(0, c.value) : space.DesignToNormalized(0, c.value);
    EXPECT_DOUBLE_EQ(result, c.expected) << c.meaning;
  }
}

TEST(MMSpaceTest, UnusableDesignMapsLeaveValuesUnchanged) {
  MMSPACE space;
  space.AddAxis("Weight");
  struct Case {
    const char* meaning;
    int axis;
    int count;
  } cases[] = {{"one point", 0, 1},       {"eleven points", 0, 11},
               {"negative count", 0, -3}, {"axis not in the space", 1, 2},
               {"negative axis", -1, 2},  {"axis past four", 7, 2}};
  // The first three cases break the count, which must be 2 to 10, and the others the axis index.
  // Both lookups hand the value back as it came, so a caller sees no error unless it asks
  // IsValidDesignMap.
  for (const Case& c : cases) {
    space.design_map_count[0] = c.count;
    EXPECT_EQ(space.DesignToNormalized(c.axis, 640.0), 640.0) << c.meaning;
    EXPECT_EQ(space.NormalizedToDesign(c.axis, 0.3), 0.3) << c.meaning;
    EXPECT_EQ(space.IsValidDesignMap(c.axis), 0) << c.meaning;
  }
  EXPECT_EQ(space.MapAxisValue(1, 0.3), 0.3);
  EXPECT_EQ(space.MapAxisValue(-1, 0.3), 0.3);
}

TEST(MMSpaceTest, DesignMapValidity) {
  MMSPACE space;
  space.AddAxis("Weight");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* meaning;
    std::vector<MMDESIGNPOINT> map;
    int valid;
  } cases[] = {
      {"default", {{0, 0}, {1000, 1}}, 1},
      {"flat normalised segment", {{0, 0}, {500, 0.5}, {800, 0.5}, {1000, 1}}, 1},
      {"equal design values", {{0, 0}, {500, 0.5}, {500, 0.6}, {1000, 1}}, 0},
      {"falling design values", {{0, 0}, {1000, 0.5}, {900, 1}}, 0},
      {"falling normalised values", {{0, 0}, {500, 0.6}, {1000, 0.5}}, 0},
      {"NaN design value", {{0, 0}, {nan, 0.5}, {1000, 1}}, 0},
      {"ten points",
       {{0, 0},
        {1, 0.1},
        {2, 0.2},
        {3, 0.3},
        {4, 0.4},
        {5, 0.5},
        {6, 0.6},
        {7, 0.7},
        {8, 0.8},
        {9, 0.9}},
       1},
  };
  // Design values must rise strictly, while normalised values may stay level but not fall.
  // Comparisons with NaN are false, so the check has to demand a rise, not look for a fall. A map
  // refused here can still be used by the lookups, as the equal design values in the flat segment
  // test show.
  for (const Case& c : cases) {
    SetDesignMap(space, 0, c.map);
    EXPECT_EQ(space.IsValidDesignMap(0), c.valid) << c.meaning;
  }
}

TEST(MMSpaceTest, AxisGraphMapping) {
  MMSPACE space;
  space.AddAxis("Weight");
  // The extreme slope case multiplies 2^31 - 1 by 2^32 - 1, which is 2^63 - 2^32 - 2^31 + 1 and
  // just fits in 64 signed bits.
  const int32_t big = INT32_MAX;
  const int32_t small = INT32_MIN;
  struct Case {
    const char* meaning;
    std::vector<IPOINT> graph;
    double value, expected;
  } cases[] = {
      {"thousandths", {{0, 0}, {1000, 1000}}, 0.3334, 0.333},
      // 62.5 thousandths exactly: the half goes down.
      {"half goes down", {{0, 0}, {1000, 1000}}, 0.0625, 0.062},
      {"negative half goes down", {{0, 0}, {1000, 1000}}, -0.0625, -0.063},
      {"bent graph", {{0, 0}, {500, 800}, {1000, 1000}}, 0.25, 0.4},
      {"second segment", {{0, 0}, {500, 800}, {1000, 1000}}, 0.75, 0.9},
      {"beyond the end", {{0, 0}, {500, 800}, {1000, 1000}}, 1.5, 1.2},
      {"before the start", {{0, 0}, {500, 800}, {1000, 1000}}, -0.25, -0.4},
      {"quotient truncates toward zero", {{0, 0}, {1000, 999}}, -0.001, 0.0},
      {"empty graph", {}, 0.7, 0.0},
      {"one point", {{300, 700}}, 0.1, 0.7},
      {"equal x values", {{0, 100}, {0, 900}, {1000, 1000}}, -0.2, 0.1},
      {"NaN maps as 0", {{0, 250}, {1000, 1000}}, std::nan(""), 0.25},
      {"huge value saturates", {{small, small}, {big, big}}, 1e300, big * 0.001},
      {"extreme slope",
       {{0, small}, {1, big}},
       1e300,
       double(int64_t(small) + int64_t(4294967295) * big) * 0.001},
  };
  // The value becomes whole thousandths, clamped to 32 bits, goes through the graph in integers
  // and is scaled back by 0.001. For 1.5 on the bent graph that is 800 + (1500 - 500) * 200 / 500
  // = 1200, so 1.2. For -0.001 on the graph ending at 999, -1 * 999 / 1000 truncates to 0.
  for (const Case& c : cases) {
    SetGraph(*space.axes[0], c.graph);
    EXPECT_DOUBLE_EQ(space.MapAxisValue(0, c.value), c.expected) << c.meaning;
  }
}

TEST(MMSpaceTest, FindAxisIgnoresCase) {
  MMSPACE space;
  AddAxes(space, {"Weight", "Width"});
  EXPECT_EQ(space.FindAxis("WEIGHT"), 0);
  EXPECT_EQ(space.FindAxis("width"), 1);
  EXPECT_EQ(space.FindAxis("Wt"), -1);
  EXPECT_EQ(space.FindAxis("Weigh"), -1);
  EXPECT_EQ(space.FindAxis(nullptr), -1);
}

TEST(MMSpaceTest, PairingMastersAlongAnAxis) {
  MMSPACE space;
  AddAxes(space, {"Weight", "Width"});
  int32_t pairs[16][2] = {};
  // Each pair holds the master at 0 on the axis and then its partner at 1. Width is bit 1 of the
  // index, so partners are 2 apart; Weight is bit 0, so they are neighbours.
  ASSERT_EQ(space.PairMastersAlongAxis(1, pairs), 2);
  EXPECT_EQ(pairs[0][0], 0);
  EXPECT_EQ(pairs[0][1], 2);
  EXPECT_EQ(pairs[1][0], 1);
  EXPECT_EQ(pairs[1][1], 3);
  ASSERT_EQ(space.PairMastersAlongAxis(0, pairs), 2);
  EXPECT_EQ(pairs[0][1], 1);
  EXPECT_EQ(pairs[1][0], 2);
  EXPECT_EQ(pairs[1][1], 3);

  // Without a partner sharing its other coordinates a master pairs with itself.
  space.masters[3].position[0] = 0.5;
  // Master 1 lies at (1, 0), and its partner has moved from (1, 1) to (0.5, 1). The number of
  // pairs does not drop.
  ASSERT_EQ(space.PairMastersAlongAxis(1, pairs), 2);
  EXPECT_EQ(pairs[1][0], 1);
  EXPECT_EQ(pairs[1][1], 1);

  EXPECT_EQ(space.PairMastersAlongAxis(2, pairs), 0);
  EXPECT_EQ(space.PairMastersAlongAxis(-1, pairs), 0);
  EXPECT_EQ(space.PairMastersAlongAxis(0, nullptr), 0);
}

TEST(MMSpaceTest, RemovingAxesMergesMasters) {
  MMSPACE space;
  AddAxes(space, {"Weight", "Width"});
  MMAXIS* weight = space.axes[0];
  // Between this call and DropAxisMasters the space has one axis but still four masters, so the
  // second call must follow, with the same index, before weights or names are taken. The result is
  // the number of axes before the removal, 0 when there was none.
  EXPECT_EQ(space.RemoveAxisAt(1), 2);
  EXPECT_EQ(space.axis_count, 1);
  EXPECT_EQ(space.axes[0], weight);
  EXPECT_EQ(space.axes[1], nullptr);
  EXPECT_EQ(space.design_map_count[1], 0);
  EXPECT_EQ(space.master_count, 4);  // the masters go in the next step
  space.DropAxisMasters(1);
  EXPECT_EQ(MasterNames(space), (std::vector<std::string>{"Wt0 ", "Wt1 "}));
  EXPECT_EQ(space.masters[1].number, 2);

  EXPECT_EQ(space.RemoveAxisAt(0), 1);
  space.DropAxisMasters(0);
  EXPECT_EQ(space.axis_count, 0);
  EXPECT_EQ(MasterNames(space), (std::vector<std::string>{"Untitled"}));
  EXPECT_EQ(space.masters[0].number, 1);

  EXPECT_EQ(space.RemoveAxisAt(0), 0);
  EXPECT_EQ(space.master_count, 1);
}

TEST(MMSpaceTest, RemovingTheFirstAxisShiftsTheOthersDown) {
  MMSPACE space;
  AddAxes(space, {"Weight", "Width"});
  MMAXIS* width = space.axes[1];
  SetDesignMap(space, 1, {{50, 0}, {300, 0.5}, {900, 1}});
  EXPECT_EQ(space.RemoveAxisAt(0), 2);
  EXPECT_EQ(space.axes[0], width);
  EXPECT_EQ(space.design_map_count[0], 3);
  EXPECT_EQ(space.design_map[0][2].design, 900.0);
  EXPECT_EQ(space.design_map_count[1], 0);
  EXPECT_EQ(space.design_map[1][2].design, 0.0);

  // Masters 0 and 2 remain, the two at 0 on Weight, so numbers can have gaps after a removal.
  space.DropAxisMasters(0);
  EXPECT_EQ(MasterNames(space), (std::vector<std::string>{"Wd0 ", "Wd1 "}));
  // Records move whole, numbers included; the vacated coordinate is cleared.
  EXPECT_EQ(space.masters[1].number, 3);
  EXPECT_EQ(space.masters[1].position[0], 1.0);
  EXPECT_EQ(space.masters[1].position[1], 0.0);

  // The map has moved with its axis: 300 gives 0.5, where the default map would give 0.3.
  double position[4] = {300};
  WEIGHTVECTOR w;
  space.GetWeightVector(position, w);
  EXPECT_DOUBLE_EQ(w.x[1], 0.5);
}

TEST(MMSpaceTest, InstanceNames) {
  MMSPACE space;
  AddAxes(space, {"Weight", "Width"});
  double position[4] = {400, 600};
  WEIGHTVECTOR w;
  // MakeInstanceName receives only the weights, so the design values 400 and 600 have to be worked
  // back from them.
  space.GetWeightVector(position, w);
  struct Case {
    const char* meaning;
    const char* base;
    const char* separator;
    size_t size;
    const char* expected;
  } cases[] = {
      {"base and blank", "Sans", " ", 64, "Sans_400 wt 600 wd"},
      {"no base", nullptr, " ", 64, "400 wt 600 wd"},
      {"empty base", "", "-", 64, "400-wt-600-wd"},
      {"no separator", "Sans", nullptr, 64, "Sans_400wt600wd"},
      {"cut to the buffer", "Sans", " ", 8, "Sans_40"},
      {"base longer than the buffer", "SansSerif", " ", 5, "Sans"},
      {"terminator only", "Sans", " ", 1, ""},
  };
  // The separator stands both between a value and its short name and between axes. The size
  // includes the terminator, so size 8 leaves seven characters and a value may be cut in the
  // middle.
  for (const Case& c : cases) {
    char out[80];
    // The fill makes a write at out[c.size] visible; the array is larger than the biggest size
    // used, so that byte exists.
    std::memset(out, 'z', sizeof out);
    space.MakeInstanceName(out, c.size, c.base, w, c.separator);
    EXPECT_STREQ(out, c.expected) << c.meaning;
    EXPECT_EQ(out[c.size], 'z') << c.meaning;
  }

  std::strcpy(space.axes[1]->short_name, "WDth");
  char out[64];
  space.MakeInstanceName(out, sizeof out, "Sans", w, " ");
  EXPECT_STREQ(out, "Sans_400 wt 600 wdth");
}

TEST(MMSpaceTest, CopyFromIsDeep) {
  MMSPACE source;
  AddAxes(source, {"Weight", "Width"});
  SetGraph(*source.axes[0], {{0, 0}, {500, 800}, {1000, 1000}});
  SetDesignMap(source, 1, {{50, 0}, {300, 0.5}, {900, 1}});
  // These differ from what the axis name would give, so the copy shows whether they were copied or
  // derived.
  std::strcpy(source.axes[1]->type, "Condensation");
  std::strcpy(source.axes[1]->short_name, "Cn");

  MMSPACE copy;
  copy.AddAxis("Serif");  // replaced, not leaked
  copy.CopyFrom(source);
  ASSERT_EQ(copy.axis_count, 2);
  EXPECT_EQ(copy.master_count, 4);
  EXPECT_EQ(MasterNames(copy), MasterNames(source));
  EXPECT_EQ(copy.masters[3].number, 4);
  for (int a = 0; a < 2; ++a) {
    // Each space needs axis objects and graph storage of its own, or editing an axis in one would
    // change the other.
    EXPECT_NE(copy.axes[a], source.axes[a]);
    EXPECT_STREQ(copy.axes[a]->name, source.axes[a]->name);
  }
  EXPECT_EQ(copy.axes[2], nullptr);
  // Type and short name are derived from the name again.
  EXPECT_STREQ(copy.axes[1]->type, "Width");
  EXPECT_STREQ(copy.axes[1]->short_name, "Wd");

  ASSERT_EQ(copy.axes[0]->graph.count, 3);
  EXPECT_NE(copy.axes[0]->graph.data(), source.axes[0]->graph.data());
  EXPECT_EQ(copy.axes[0]->graph[1], (IPOINT{500, 800}));
  EXPECT_EQ(copy.design_map_count[1], 3);
  EXPECT_EQ(copy.design_map[1][2].design, 900.0);

  source.axes[0]->graph[1] = IPOINT{500, 100};
  source.masters[0].name[0] = 'X';
  EXPECT_EQ(copy.axes[0]->graph[1], (IPOINT{500, 800}));
  EXPECT_EQ(copy.masters[0].name[0], 'W');

  // Copying a space onto itself must keep its contents: clearing the target first would destroy
  // the source, as both are the same object.
  copy.CopyFrom(copy);
  EXPECT_EQ(copy.axis_count, 2);
  EXPECT_STREQ(copy.axes[0]->name, "Weight");
}

}  // namespace
