/*
 * Checks the TrueType hinting commands of the interpreter: which class each code gets, which
 * points a command moves or reads, what it does to an outline, and how stems and bad indexes are
 * handled. Most tests fill a TTH_INTERPRETER by hand with FillContext, build a command with Make,
 * run it by its index in the command list and compare the resulting points. Distances are measured
 * on base_outline and results are written to outline, so the two are filled together and the first
 * must stay unchanged. The last test instead lets SetPPM scale a small glyph through its font,
 * then calls CheckStem on the commands before executing them in order. Coordinates are in 26.6
 * format, 64 units to the pixel.
 */
#include "hinting/tth_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"

namespace {

struct Pt {
  int32_t x = 0;
  int32_t y = 0;
};

// One outline point after a command, in 26.6 units. In state, 1 marks a point touched along x, 2
// one touched along y, and 3 one touched along both; 0 means no command has touched it.
struct Expected {
  int32_t point;
  int32_t x;
  int32_t y;
  int16_t state;
};

// An interpreter already at a known size, filled by hand: two stems of two
// pixels, a top zone and a bottom zone under a pixel (0) and a pixel wide (1).
void FillContext(TTH_INTERPRETER& in, const std::vector<Pt>& base) {
  // These fields are written directly and SetPPM is not called, so nothing is derived from
  // anything else. A test may therefore change ppm afterwards without its zones, stems or points
  // being rescaled.
  in.upm = 1000;
  in.ppm = 13;
  in.base_outline.clear();
  for (const Pt& p : base) {
    TTH_POINT t;
    t.x = p.x;
    t.y = p.y;
    in.base_outline.push_back(t);
  }
  // A full copy: hinting starts from the unhinted positions, and a test can then move points in
  // outline alone to imitate earlier commands.
  in.outline = in.base_outline;
  // The scaled stems are counted in whole pixels, so 2 stands for 128 in 26.6 units, while the
  // base stems below are widths in font units that CheckStem compares with a link's length.
  in.vstems = {2};
  in.hstems = {2};
  in.base_vstems = {50};
  in.base_hstems = {50};
  // Zone positions are 26.6 values: 640 is 10 pixels and 704 is 11 pixels, with the bottom zones
  // at 0 and -1 pixel.
  in.top_zones = {{640, 0}, {704, 1}};
  in.bottom_zones = {{0, 0}, {-64, 1}};
  in.base_top_zones = in.top_zones;
  in.base_bottom_zones = in.bottom_zones;
}

// Builds a command by code and writes its parameters in order. The code must be one that
// CreateCommand makes, since the result is used without a null check. The list is not compared
// with parameterCount, so tests sharing one list across codes may pass a value more than a command
// uses, but it must fit the command's parameter storage.
std::unique_ptr<TTH_COMMAND> Make(TTH_INTERPRETER& in, int32_t code,
                                  const std::vector<int32_t>& params) {
  std::unique_ptr<TTH_COMMAND> c = in.CreateCommand(code);
  for (size_t i = 0; i < params.size(); ++i)
    c->parameters[i] = params[i];
  return c;
}

// Flattens an outline into text so that two outlines can be compared, and printed on failure, in
// one expectation. It includes mode, which RunCases does not compare.
std::string Describe(const std::vector<TTH_POINT>& points) {
  std::string s;
  for (const TTH_POINT& p : points)
    s += std::to_string(p.x) + "," + std::to_string(p.y) + "/" + std::to_string(p.mode) + "/" +
         std::to_string(p.state) + " ";
  return s;
}

// ---- the class table ----

TEST(TthCommandClasses, CreateCommandMakesTheClassOfEachCodeWithItsParameterCount) {
  TTH_INTERPRETER in;
  // The range starts below zero and takes in codes without an entry as well as entries not marked
  // as created; for both, CreateCommand has to return null.
  for (int32_t code = -1; code <= 30; ++code) {
    SCOPED_TRACE(code);
    const TTH_CODE_INFO* info = TthCodeInfo(code);
    std::unique_ptr<TTH_COMMAND> c = in.CreateCommand(code);
    // The table is the reference here: the null test must come first, because a code without an
    // entry has no created flag to read.
    if (!info || !info->created) {
      EXPECT_EQ(c, nullptr);
      continue;
    }
    // Must be an ASSERT, as the lines below dereference the command.
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->code, code);
    EXPECT_EQ(c->parameterCount, info->parameters);
    EXPECT_EQ(c->IsHorizontal(), info->horizontal);
    EXPECT_EQ(c->IsVertical(), 1 - info->horizontal);
    // A behaving command, not the generic record of the bare holder.
    EXPECT_EQ(dynamic_cast<TTH_EMPTY_COMMAND*>(c.get()), nullptr);
    EXPECT_NE(dynamic_cast<TTH_BASIC_COMMAND*>(c.get()), nullptr);
  }
}

// The parameters 10, 11, 12 and 13 are all different, so each answer shows which slot a command
// treats as a point. ALIGNTOP, for instance, must not claim point 11, because its second parameter
// is a zone.
TEST(TthCommandClasses, AnswersWhichPointsTheyMoveAndReadAndShiftOnlyPointParameters) {
  struct Case {
    int32_t code;
    std::vector<int32_t> moves;      // of points 10, 11, 12
    std::vector<int32_t> reference;  // of points 10, 11, 12
    std::vector<int32_t> shifted;    // parameters {10, 11, 12, 13} after ShiftPoints(100)
  };
  // In the links the second point is moved and the first is read, while double links move both and
  // read neither. Interpolations move the first and read the other two. Deltas shift a point when
  // run but answer no to both questions, though ShiftPoints still renumbers their point. The
  // fourth parameter is not a point in these commands, so 13 stays.
  const Case cases[] = {
      {tth::ALIGNTOP, {1, 0, 0}, {0, 0, 0}, {110, 11, 12, 13}},
      {tth::ALIGNBOTTOM, {1, 0, 0}, {0, 0, 0}, {110, 11, 12, 13}},
      {tth::ALIGNH, {1, 0, 0}, {0, 0, 0}, {110, 11, 12, 13}},
      {tth::ALIGNV, {1, 0, 0}, {0, 0, 0}, {110, 11, 12, 13}},
      {tth::SINGLELINKH, {0, 1, 0}, {1, 0, 0}, {110, 111, 12, 13}},
      {tth::SINGLELINKV, {0, 1, 0}, {1, 0, 0}, {110, 111, 12, 13}},
      {tth::DOUBLELINKH, {1, 1, 0}, {0, 0, 0}, {110, 111, 12, 13}},
      {tth::DOUBLELINKV, {1, 1, 0}, {0, 0, 0}, {110, 111, 12, 13}},
      {tth::INTERPOLATEH, {1, 0, 0}, {0, 1, 1}, {110, 111, 112, 13}},
      {tth::INTERPOLATEV, {1, 0, 0}, {0, 1, 1}, {110, 111, 112, 13}},
      {tth::MIDDLEDELTAH, {0, 0, 0}, {0, 0, 0}, {110, 11, 12, 13}},
      {tth::MIDDLEDELTAV, {0, 0, 0}, {0, 0, 0}, {110, 11, 12, 13}},
      {tth::FINALDELTAH, {0, 0, 0}, {0, 0, 0}, {110, 11, 12, 13}},
      {tth::FINALDELTAV, {0, 0, 0}, {0, 0, 0}, {110, 11, 12, 13}},
  };
  TTH_INTERPRETER in;
  for (const Case& c : cases) {
    SCOPED_TRACE(TthCodeInfo(c.code)->name);
    std::unique_ptr<TTH_COMMAND> cmd = Make(in, c.code, {10, 11, 12, 13});
    for (int32_t p = 0; p < 3; ++p) {
      EXPECT_EQ(cmd->MovesPoint(10 + p), c.moves[p]) << "point " << 10 + p;
      EXPECT_EQ(cmd->UsesAsReference(10 + p), c.reference[p]) << "point " << 10 + p;
    }
    cmd->ShiftPoints(100);
    EXPECT_EQ(std::vector<int32_t>(cmd->parameters, cmd->parameters + 4), c.shifted);
  }
}

TEST(TthCommandClasses, ShiftPointsWrapsInsteadOfOverflowing) {
  // INT32_MAX + 1 has to come out as INT32_MIN. Overflow of a signed addition is undefined in C++,
  // so the sum must be made in a way that wraps. The second parameter goes from 0 to 1 as usual,
  // showing that the wrap of one slot does not disturb the next.
  TTH_COMMAND_INTERPOLATEH c(INT32_MAX, 0, 1, 0);
  c.ShiftPoints(1);
  EXPECT_EQ(c.parameters[0], INT32_MIN);
  EXPECT_EQ(c.parameters[1], 1);
}

TEST(TthCommandClasses, ConstructorsWithParametersSetCodeCountAndParameters) {
  struct Case {
    std::unique_ptr<TTH_COMMAND> command;
    int32_t code;
    std::vector<int32_t> parameters;
  };
  // A plain array, because the commands are held by unique_ptr and a std::vector would have to
  // copy them out of its initializer list.
  Case cases[] = {
      {std::make_unique<TTH_COMMAND_ALIGNH>(3, 2), tth::ALIGNH, {3, 2}},
      {std::make_unique<TTH_COMMAND_SINGLELINKH>(1, 2, -1, 4), tth::SINGLELINKH, {1, 2, -1, 4}},
      {std::make_unique<TTH_COMMAND_DOUBLELINKH>(1, 2, 0), tth::DOUBLELINKH, {1, 2, 0}},
      {std::make_unique<TTH_COMMAND_INTERPOLATEH>(5, 1, 2, -1), tth::INTERPOLATEH, {5, 1, 2, -1}},
      {std::make_unique<TTH_COMMAND_INTERPOLATEV>(5, 1, 2, 3), tth::INTERPOLATEV, {5, 1, 2, 3}},
      {std::make_unique<TTH_COMMAND_MIDDLEDELTAH>(4, -3, 12, 14),
       tth::MIDDLEDELTAH,
       {4, -3, 12, 14}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(c.command->code, c.code);
    // Stops the test on a wrong count before that count is used as the end of the range read from
    // parameters.
    ASSERT_EQ(c.command->parameterCount, int32_t(c.parameters.size()));
    EXPECT_EQ(std::vector<int32_t>(c.command->parameters,
                                   c.command->parameters + c.command->parameterCount),
              c.parameters);
  }
  // The plain constructors wait for SetCode.
  TTH_COMMAND_ALIGNV plain;
  // A default-constructed command has no code and no parameters yet, even though its class already
  // fixes what it would do.
  EXPECT_EQ(plain.code, 0);
  EXPECT_EQ(plain.parameterCount, 0);
}

// ---- execution ----

struct ExecCase {
  const char* name;
  std::vector<Pt> base;                       // base_outline (and outline)
  std::vector<std::pair<int32_t, Pt>> moved;  // outline points moved before the command
  int32_t code;
  std::vector<int32_t> parameters;
  int32_t ppm;
  std::vector<Expected> expected;
};

// Runs each case on a fresh interpreter, so neither points nor reported problems carry over to the
// next. Points left out of expected are not checked in outline; an empty list still checks that
// the command ran, reported nothing and left base_outline alone.
void RunCases(const std::vector<ExecCase>& cases) {
  for (const ExecCase& c : cases) {
    SCOPED_TRACE(c.name);
    TTH_INTERPRETER in;
    FillContext(in, c.base);
    // Has to follow FillContext, which sets its own size. Of the commands run here, the size
    // decides the outcome for the deltas.
    in.ppm = c.ppm;
    // Only the coordinates are replaced. The state stays 0, so a point moved here still counts as
    // untouched, and a case can tell whether the command itself touched it.
    for (const auto& [i, p] : c.moved) {
      in.outline[size_t(i)].x = p.x;
      in.outline[size_t(i)].y = p.y;
    }
    in.commands.push_back(Make(in, c.code, c.parameters));
    // A result of 1 means the command passed its index check and ran, even where it leaves the
    // point in place, as a delta outside its sizes does.
    EXPECT_EQ(in.ExecuteCommand(0), 1);
    EXPECT_TRUE(in.problems.empty());
    for (const Expected& e : c.expected) {
      SCOPED_TRACE(e.point);
      EXPECT_EQ(in.outline[size_t(e.point)].x, e.x);
      EXPECT_EQ(in.outline[size_t(e.point)].y, e.y);
      EXPECT_EQ(in.outline[size_t(e.point)].state, e.state);
    }
    // A command never moves the unhinted outline.
    for (size_t i = 0; i < c.base.size(); ++i) {
      EXPECT_EQ(in.base_outline[i].x, c.base[i].x);
      EXPECT_EQ(in.base_outline[i].y, c.base[i].y);
    }
  }
}

TEST(TthCommandExecution, AlignsToZonesAndGrid) {
  // Zone 0 is under a pixel, so 650 lands on its edge at 640. Zone 1 is a pixel wide, so the point
  // keeps its own height and is only rounded: 740 / 64 is about 11.6, which gives 12 pixels or
  // 768. Rounding works on the magnitude for negative values: down takes -100 to -64, toward zero,
  // while the grid takes it to -128. For double grid 120 is used because it gives 128, where half
  // grid would give 96.
  RunCases({
      {"top zone under a pixel: onto its edge",
       {{5, 650}},
       {},
       tth::ALIGNTOP,
       {0, 0},
       13,
       {{0, 5, 640, 2}}},
      {"top zone a pixel wide: only to the grid",
       {{5, 740}},
       {},
       tth::ALIGNTOP,
       {0, 1},
       13,
       {{0, 5, 768, 2}}},
      {"bottom zone under a pixel", {{5, -10}}, {}, tth::ALIGNBOTTOM, {0, 0}, 13, {{0, 5, 0, 2}}},
      {"bottom zone a pixel wide",
       {{5, -100}},
       {},
       tth::ALIGNBOTTOM,
       {0, 1},
       13,
       {{0, 5, -128, 2}}},
      {"ALIGNH no rounding, still touched",
       {{100, 7}},
       {},
       tth::ALIGNH,
       {0, -1},
       13,
       {{0, 100, 7, 1}}},
      {"ALIGNH grid", {{100, 7}}, {}, tth::ALIGNH, {0, 0}, 13, {{0, 128, 7, 1}}},
      {"ALIGNH down", {{100, 7}}, {}, tth::ALIGNH, {0, 1}, 13, {{0, 64, 7, 1}}},
      {"ALIGNH up", {{70, 7}}, {}, tth::ALIGNH, {0, 2}, 13, {{0, 128, 7, 1}}},
      {"ALIGNH half grid", {{100, 7}}, {}, tth::ALIGNH, {0, 3}, 13, {{0, 96, 7, 1}}},
      {"ALIGNH double grid", {{120, 7}}, {}, tth::ALIGNH, {0, 4}, 13, {{0, 128, 7, 1}}},
      {"ALIGNH mode above 4 is the grid",
       {{100, 7}},
       {},
       tth::ALIGNH,
       {0, 9},
       13,
       {{0, 128, 7, 1}}},
      {"ALIGNV grid on a negative value",
       {{7, -100}},
       {},
       tth::ALIGNV,
       {0, 0},
       13,
       {{0, 7, -128, 2}}},
      {"ALIGNV down on a negative value",
       {{7, -100}},
       {},
       tth::ALIGNV,
       {0, 1},
       13,
       {{0, 7, -64, 2}}},
  });
}

TEST(TthCommandExecution, SingleLinksPlaceTheLinkedPointFromTheMovedReference) {
  // The reference has already been moved from 10 to 64; distances are
  // measured on the base outline.
  const std::vector<std::pair<int32_t, Pt>> moved = {{0, {64, 0}}};
  // A stem is used when the measured distance is at most 68 units from it. With base points 10 and
  // 206 the distance is 196, 68 more than the 128 of the stem, so the point goes to 64 + 128 =
  // 192. At 207 the difference is 69, so the distance 197 is rounded to 192 instead and the point
  // goes to 64 + 192 = 256. The sign is kept: from 200 to 100 is -100, rounded to -128, and 192 -
  // 128 = 64. The first row also expects state 0 on the reference, as a link does not touch it.
  RunCases({
      {"no stem: the measured distance, unrounded",
       {{10, 0}, {47, 0}},
       moved,
       tth::SINGLELINKH,
       {0, 1, -1, -1},
       13,
       {{1, 101, 0, 1}, {0, 64, 0, 0}}},
      {"another negative stem acts as none",
       {{10, 0}, {47, 0}},
       moved,
       tth::SINGLELINKH,
       {0, 1, -7, -1},
       13,
       {{1, 101, 0, 1}}},
      {"missing stem: 10/64 becomes a pixel",
       {{10, 0}, {20, 0}},
       moved,
       tth::SINGLELINKH,
       {0, 1, -2, -1},
       13,
       {{1, 128, 0, 1}}},
      {"stem past the lists acts as missing",
       {{10, 0}, {20, 0}},
       moved,
       tth::SINGLELINKH,
       {0, 1, 5, -1},
       13,
       {{1, 128, 0, 1}}},
      {"2-pixel stem, 68/64 off: snaps to the stem",
       {{10, 0}, {206, 0}},
       moved,
       tth::SINGLELINKH,
       {0, 1, 0, -1},
       13,
       {{1, 192, 0, 1}}},
      {"2-pixel stem, 69/64 off: rounded instead",
       {{10, 0}, {207, 0}},
       moved,
       tth::SINGLELINKH,
       {0, 1, 0, -1},
       13,
       {{1, 256, 0, 1}}},
      {"pointing left stays left",
       {{200, 0}, {100, 0}},
       {{0, {192, 0}}},
       tth::SINGLELINKH,
       {0, 1, -2, -1},
       13,
       {{1, 64, 0, 1}}},
      {"rounding mode after placing",
       {{10, 0}, {47, 0}},
       moved,
       tth::SINGLELINKH,
       {0, 1, -1, 0},
       13,
       {{1, 128, 0, 1}}},
      {"along y with the horizontal stems",
       {{0, 10}, {0, 206}},
       {{0, {0, 64}}},
       tth::SINGLELINKV,
       {0, 1, 0, -1},
       13,
       {{1, 0, 192, 2}}},
  });
}

TEST(TthCommandExecution, DoubleLinksKeepThePointRoundingMovedLess) {
  // Both current positions are rounded, the point that moved less is kept, and the other is placed
  // from it by the base distance. In the first row 66 moves by 2 to 64 and 100 moves by 28 to 128,
  // so the first point stays at 64. The base distance of 130 is close to the 128 of the stem, and
  // the second lands on 192. In a tie the point with the smaller coordinate is kept, whichever
  // parameter names it; otherwise swapping the two points would change the result.
  RunCases({
      {"first moves less: second placed from it",
       {{66, 0}, {196, 0}},
       {{1, {100, 0}}},
       tth::DOUBLELINKH,
       {0, 1, 0},
       13,
       {{0, 64, 0, 1}, {1, 192, 0, 1}}},
      {"second moves less: first placed from it",
       {{100, 0}, {230, 0}},
       {{1, {130, 0}}},
       tth::DOUBLELINKH,
       {0, 1, 0},
       13,
       {{0, 0, 0, 1}, {1, 128, 0, 1}}},
      // Both move 10; no stem still gives whole pixels (200 -> 192).
      {"equal moves keep the smaller, first",
       {{10, 0}, {210, 0}},
       {{1, {138, 0}}},
       tth::DOUBLELINKH,
       {0, 1, -1},
       13,
       {{0, 0, 0, 1}, {1, 192, 0, 1}}},
      {"equal moves keep the smaller, second",
       {{210, 0}, {10, 0}},
       {{0, {138, 0}}},
       tth::DOUBLELINKH,
       {0, 1, -1},
       13,
       {{0, 192, 0, 1}, {1, 0, 0, 1}}},
      {"no stem, short link: at least a pixel",
       {{0, 0}, {0, 5}},
       {},
       tth::DOUBLELINKV,
       {0, 1, -1},
       13,
       {{0, 0, 0, 2}, {1, 0, 64, 2}}},
  });
}

TEST(TthCommandExecution, InterpolationsPlaceThePointBetweenTheMovedReferences) {
  // The point keeps its proportion on the base outline: 100 of 200 becomes 128 of 256. With the
  // second reference at 300 the result is 150, which mode 0 rounds to 128. When the references
  // share a base coordinate there is no span to divide by, so the point keeps its base offset from
  // one of them: 128 - 50 = 78 below, 64 + 50 = 114 above.
  RunCases({
      {"between references",
       {{0, 0}, {200, 0}, {100, 0}},
       {{1, {256, 0}}},
       tth::INTERPOLATEH,
       {2, 0, 1, -1},
       13,
       {{2, 128, 0, 1}}},
      {"rounded after",
       {{0, 0}, {200, 0}, {100, 0}},
       {{1, {300, 0}}},
       tth::INTERPOLATEH,
       {2, 0, 1, 0},
       13,
       {{2, 128, 0, 1}}},
      // References sharing one coordinate: the point follows the first when
      // below it, the second otherwise.
      {"shared coordinate, point below",
       {{0, 100}, {0, 100}, {0, 50}},
       {{0, {0, 128}}, {1, {0, 64}}},
       tth::INTERPOLATEV,
       {2, 0, 1, -1},
       13,
       {{2, 0, 78, 2}}},
      {"shared coordinate, point above",
       {{0, 100}, {0, 100}, {0, 150}},
       {{0, {0, 128}}, {1, {0, 64}}},
       tth::INTERPOLATEV,
       {2, 0, 1, -1},
       13,
       {{2, 0, 114, 2}}},
  });
}

TEST(TthCommandExecution, DeltasActOnlyWithinTheirSizes) {
  std::vector<ExecCase> cases;
  // The parameters are point, shift, first size and last size. Both limits count as inside, so 12
  // and 14 act while 11 and 15, one step beyond them, do not. A shift is in eighths of a pixel: 4
  // adds 32, and -8 takes away 64, turning 100 into 36.
  for (int32_t ppm : {11, 12, 13, 14, 15}) {
    const bool acts = ppm >= 12 && ppm <= 14;
    cases.push_back({"middle along x",
                     {{100, 100}},
                     {},
                     tth::MIDDLEDELTAH,
                     {0, 4, 12, 14},
                     ppm,
                     {{0, acts ? 132 : 100, 100, int16_t(acts ? 1 : 0)}}});
    cases.push_back({"middle along y",
                     {{100, 100}},
                     {},
                     tth::MIDDLEDELTAV,
                     {0, -8, 12, 14},
                     ppm,
                     {{0, 100, acts ? 36 : 100, int16_t(acts ? 2 : 0)}}});
    // Final deltas come after the interpolation and leave the point untouched.
    cases.push_back({"final along x",
                     {{100, 100}},
                     {},
                     tth::FINALDELTAH,
                     {0, 4, 12, 14},
                     ppm,
                     {{0, acts ? 132 : 100, 100, 0}}});
    cases.push_back({"final along y",
                     {{100, 100}},
                     {},
                     tth::FINALDELTAV,
                     {0, 4, 12, 14},
                     ppm,
                     {{0, 100, acts ? 132 : 100, 0}}});
  }
  RunCases(cases);
}

TEST(TthCommandExecution, ResultsBeyond32BitsSaturate) {
  const int32_t big = 1 << 30;
  // A shift is multiplied by 8 units, so 2^30 becomes 2^33 and must be clamped rather than
  // wrapped, in the product as well as in the sum with the coordinate. The size range 1 to 65535
  // makes sure that the deltas really act. The link over the whole range measures 2^32 - 1,
  // clamped to INT32_MAX, and INT32_MIN + INT32_MAX gives the expected -1.
  RunCases({
      {"delta shift 2^30",
       {{1000, 0}},
       {},
       tth::MIDDLEDELTAH,
       {0, big, 1, 65535},
       65535,
       {{0, INT32_MAX, 0, 1}}},
      {"delta shift -2^30",
       {{0, -1000}},
       {},
       tth::FINALDELTAV,
       {0, -big, 1, 65535},
       65535,
       {{0, 0, INT32_MIN, 0}}},
      {"delta shift INT32_MIN",
       {{0, 0}},
       {},
       tth::MIDDLEDELTAV,
       {0, INT32_MIN, 1, 65535},
       65535,
       {{0, 0, INT32_MIN, 2}}},
      {"link from a reference near the end",
       {{0, 0}, {1000, 0}},
       {{0, {INT32_MAX - 10, 0}}},
       tth::SINGLELINKH,
       {0, 1, -1, -1},
       13,
       {{1, INT32_MAX, 0, 1}}},
      // The measured length saturates to INT32_MAX before it is added.
      {"link across the whole range",
       {{INT32_MIN, 0}, {INT32_MAX, 0}},
       {},
       tth::SINGLELINKH,
       {0, 1, -1, -1},
       13,
       {{1, -1, 0, 1}}},
      // Only that it runs cleanly: the ends round and saturate.
      {"double link across the whole range",
       {{INT32_MAX, 0}, {INT32_MIN, 0}},
       {},
       tth::DOUBLELINKH,
       {0, 1, -2},
       13,
       {}},
  });
}

// ---- stem checks ----

TEST(TthCommandStems, CheckStemDropsStemsThatDoNotFitAndKeepsCoincidingPointsTogether) {
  struct Case {
    const char* name;
    int32_t code;
    int32_t distance;  // on the base outline along the link's axis, 26.6
    int32_t stem;
    int32_t expected;
  };
  // At upm = ppm = 1000 a 26.6 distance is also the font-unit distance x 64;
  // the stems are 50 units wide.
  const Case cases[] = {
      {"fits", tth::SINGLELINKH, 100 * 64, 0, 0},
      {"more than twice the stem", tth::SINGLELINKH, 101 * 64, 0, -1},
      {"less than half the stem", tth::DOUBLELINKV, 24 * 64, 0, -1},
      {"half the stem fits", tth::DOUBLELINKV, 25 * 64, 0, 0},
      {"no stem stays none", tth::DOUBLELINKH, 100 * 64, -1, -1},
      {"coinciding, missing stem: none", tth::SINGLELINKH, 0, -2, -1},
      {"under 3/64, missing stem: none", tth::SINGLELINKV, -2, -2, -1},
      {"3/64, missing stem stays", tth::SINGLELINKV, 3, -2, -2},
      {"coinciding, stem past the lists: none", tth::SINGLELINKH, 1, 9, -1},
      {"double links keep a missing stem", tth::DOUBLELINKH, 0, -2, -2},
      {"the stem of a coinciding link is dropped", tth::SINGLELINKV, 0, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool alongX = c.code == tth::SINGLELINKH || c.code == tth::DOUBLELINKH;
    TTH_INTERPRETER in;
    // The distance is laid along the axis of the link alone. A link measured along the wrong axis
    // would see 0 and fail the rows that expect a stem to fit.
    FillContext(in, {{0, 0}, {alongX ? c.distance : 0, alongX ? 0 : c.distance}});
    // Set after FillContext, which would put the size back to 13 and break the equality of pixels
    // and font units that the distances rely on.
    in.ppm = 1000;
    std::unique_ptr<TTH_COMMAND> cmd = Make(in, c.code, {0, 1, c.stem, -1});
    cmd->CheckStem(&in);
    EXPECT_EQ(cmd->parameters[2], c.expected);
  }
}

TEST(TthCommandStems, CheckStemOnPointsOutsideTheOutlineChangesNothing) {
  TTH_INTERPRETER in;
  // The two points coincide on purpose. Links between them would lose stem 0, and single links
  // stem -2 as well, so an unchanged parameter shows that CheckStem gave up on the bad index
  // before comparing anything.
  FillContext(in, {{0, 0}, {0, 0}});
  for (int32_t code : {tth::SINGLELINKH, tth::SINGLELINKV, tth::DOUBLELINKH, tth::DOUBLELINKV}) {
    for (int32_t stem : {-2, 0}) {
      std::unique_ptr<TTH_COMMAND> cmd = Make(in, code, {0, 7, stem, -1});
      cmd->CheckStem(&in);
      EXPECT_EQ(cmd->parameters[2], stem) << code;
      // The first pass names a missing second point and this one a missing first point, since
      // either must be enough to stop the check.
      cmd = Make(in, code, {-3, 1, stem, -1});
      cmd->CheckStem(&in);
      EXPECT_EQ(cmd->parameters[2], stem) << code;
    }
  }
  // Looking up a point that does not exist must not add it to either outline.
  EXPECT_EQ(in.outline.size(), 2u);
  EXPECT_EQ(in.base_outline.size(), 2u);
}

// ---- stored programs with bad indexes ----

TEST(TthCommandIndexes, CommandsNamingMissingPointsOrZonesAreReportedAndNotRun) {
  struct Case {
    const char* name;
    int32_t code;
    std::vector<int32_t> parameters;
  };
  // The fixture has 3 points, 2 top zones and 2 bottom zones.
  const Case bad[] = {
      {"point one past the outline", tth::ALIGNH, {3, 0}},
      {"negative point", tth::ALIGNV, {-1, 0}},
      {"huge point", tth::MIDDLEDELTAH, {INT32_MAX, 1, 1, 100}},
      {"linked point past the outline", tth::SINGLELINKH, {0, 3, -1, 0}},
      {"reference past the outline", tth::SINGLELINKV, {40, 1, -1, 0}},
      {"second point of a double link", tth::DOUBLELINKV, {0, 5, -1}},
      {"interpolation reference", tth::INTERPOLATEH, {2, 0, 3, -1}},
      {"top zone past the list", tth::ALIGNTOP, {0, 2}},
      {"negative top zone", tth::ALIGNTOP, {0, -1}},
      {"bottom zone past the list", tth::ALIGNBOTTOM, {1, 2}},
      {"negative bottom zone", tth::ALIGNBOTTOM, {1, INT32_MIN}},
      {"final delta past the outline", tth::FINALDELTAV, {3, 1, 1, 100}},
  };
  TTH_INTERPRETER in;
  FillContext(in, {{10, 10}, {100, 100}, {300, 300}});
  std::vector<TTH_PROBLEM> expected;
  for (const Case& c : bad) {
    in.commands.push_back(Make(in, c.code, c.parameters));
    // The problem names the command by its position in the list, which is the last one because it
    // was added just above, and carries the axis flag of its code.
    expected.push_back({TTH_INTERPRETER::kProblemBadIndex, int32_t(in.commands.size() - 1),
                        TthCodeInfo(c.code)->horizontal});
  }
  const std::string before = Describe(in.outline);
  for (size_t i = 0; i < in.commands.size(); ++i) {
    SCOPED_TRACE(bad[i].name);
    // CheckCommand only answers. The list compared below holds one problem per command although
    // each was looked at twice, so the report comes from ExecuteCommand.
    EXPECT_EQ(in.CheckCommand(*in.commands[i]), 0);
    EXPECT_EQ(in.ExecuteCommand(int32_t(i)), 0);
  }
  EXPECT_EQ(in.problems, expected);
  EXPECT_EQ(Describe(in.outline), before);
  EXPECT_EQ(Describe(in.base_outline), before);
  EXPECT_EQ(in.top_zones.size(), 2u);
  EXPECT_EQ(in.bottom_zones.size(), 2u);

  // No command at that index: nothing runs, there is nothing to report.
  EXPECT_EQ(in.ExecuteCommand(int32_t(in.commands.size())), 0);
  EXPECT_EQ(in.ExecuteCommand(-1), 0);
  EXPECT_EQ(in.problems.size(), expected.size());
}

TEST(TthCommandIndexes, LastPointsAndZonesAndStemsPastTheListsPassTheCheck) {
  TTH_INTERPRETER in;
  FillContext(in, {{10, 10}, {100, 100}, {300, 300}});
  // Each row is a code followed by its parameters. Stem indexes such as 99 and 1000 pass because a
  // stem past the lists has a meaning of its own, and the odd size range -5 to -1 passes because
  // sizes are not indexes.
  const std::vector<std::vector<int32_t>> good = {
      {tth::ALIGNTOP, 2, 1},           {tth::ALIGNBOTTOM, 0, 1},
      {tth::SINGLELINKH, 0, 2, 99, 0}, {tth::DOUBLELINKV, 2, 0, 1000},
      {tth::INTERPOLATEV, 2, 0, 1, 3}, {tth::FINALDELTAH, 2, 3, -5, -1},
  };
  for (const auto& g : good) {
    std::unique_ptr<TTH_COMMAND> c = Make(in, g[0], std::vector<int32_t>(g.begin() + 1, g.end()));
    EXPECT_EQ(in.CheckCommand(*c), 1) << g[0];
  }
}

// The base distance is 37 for all four codes, less than a pixel, so as a missing stem it grows to
// 64. A single link gives 3 + 64 = 67; a double link first keeps the point that rounds from 3 to 0
// and puts the other at 64. Index 12345 must give the same outline down to mode and state.
TEST(TthCommandIndexes, AStemPastTheListsActsAsAMissingStem) {
  for (int32_t code : {tth::SINGLELINKH, tth::SINGLELINKV, tth::DOUBLELINKH, tth::DOUBLELINKV}) {
    std::string results[2];
    int k = 0;
    for (int32_t stem : {-2, 12345}) {
      TTH_INTERPRETER in;
      FillContext(in, {{3, 3}, {40, 40}});
      in.commands.push_back(Make(in, code, {0, 1, stem, -1}));
      EXPECT_EQ(in.ExecuteCommand(0), 1);
      EXPECT_TRUE(in.problems.empty());
      results[k++] = Describe(in.outline);
    }
    EXPECT_EQ(results[0], results[1]) << code;
  }
}

TEST(TthCommandIndexes, AStoredProgramWithBadIndexesKeepsItsBytes) {
  // Writing needs no outline: the parameters are stored as they are, without being checked against
  // points or zones.
  TTH_INTERPRETER writer;
  writer.commands.push_back(std::make_unique<TTH_COMMAND_ALIGNH>(999, 0));
  writer.commands.push_back(std::make_unique<TTH_COMMAND_SINGLELINKH>(-5, 1, 40, 0));
  writer.commands.push_back(Make(writer, tth::ALIGNTOP, {0, -3}));
  writer.commands.push_back(Make(writer, tth::ALIGNBOTTOM, {1, 77}));
  writer.commands.push_back(std::make_unique<TTH_COMMAND_MIDDLEDELTAH>(INT32_MAX, 1 << 30, 1, 100));
  const std::vector<uint8_t> bytes = writer.WriteProgram();
  ASSERT_FALSE(bytes.empty());

  TTH_INTERPRETER in;
  FillContext(in, {{10, 10}, {100, 100}});
  // Reading must not correct or drop the bad indexes either. Comparing the rewritten bytes with
  // the first ones also shows that values as large as INT32_MAX and 1 << 30 survive the round
  // trip.
  in.ReadProgram(bytes, 0);
  ASSERT_EQ(in.commands.size(), 5u);
  EXPECT_EQ(in.WriteProgram(), bytes);
  // Running them reports each and still changes nothing the program holds.
  for (size_t i = 0; i < in.commands.size(); ++i)
    EXPECT_EQ(in.ExecuteCommand(int32_t(i)), 0);
  EXPECT_EQ(in.problems.size(), 5u);
  EXPECT_EQ(in.WriteProgram(), bytes);
  EXPECT_EQ(in.outline.size(), 2u);
}

// ---- end to end, through a font and a glyph ----

void AddNode(GLYPH& g, uint16_t header, int x, int y) {
  NODE_BUFFER b;
  b.node.header = header;
  SetNodePoint(&b.node, g.Masters(), 0, SPOINT::Wrap(x, y));
  g.AppendNode(&b.node);
}

// A stem of 90 units between points 0 and 1, topped at 510 by a zone
// 500..515 and standing on the baseline zone -15..0.
struct StemFont {
  FONT font;
  GLYPH* glyph = nullptr;
  StemFont() {
    font.info.upm = 1000;
    MASTERINFO& m = font.masters.masters[0];
    const int32_t blues[] = {-15, 0, 500, 515};
    std::copy(std::begin(blues), std::end(blues), m.blue_values);
    // Counts single values, not pairs: one bottom zone and one top zone take four.
    font.info.blue_values_num = 4;
    TTINFO_STEMRECORD v(90, 1000);
    font.ttinfo.vstem_data.Append(&v, 1);
    auto* g = new GLYPH(1);
    g->SetName("i");
    g->SetWidth(0, 300);
    AddNode(*g, nMOVE, 50, 0);
    AddNode(*g, nLINE, 140, 0);
    AddNode(*g, nLINE, 140, 510);
    AddNode(*g, nLINE, 50, 510);
    font.glyphs.Append(&g, 1);
    glyph = g;
  }
};

TEST(TthCommandRun, AProgramRunsOnAGlyphScaledThroughItsFont) {
  // Declared before the interpreter, which is given pointers to the font and the glyph, so that it
  // is destroyed after it.
  StemFont f;
  TTH_INTERPRETER in(f.glyph, &f.font);
  // The order matters for the link: ALIGNH must place point 0 on the grid before SINGLELINKH
  // measures point 1 from it. Point 1 is aligned along y and then placed along x, so it ends with
  // state 3.
  in.commands.push_back(Make(in, tth::ALIGNTOP, {2, 0}));
  in.commands.push_back(Make(in, tth::ALIGNBOTTOM, {1, 0}));
  in.commands.push_back(std::make_unique<TTH_COMMAND_ALIGNH>(0, 0));
  in.commands.push_back(std::make_unique<TTH_COMMAND_SINGLELINKH>(0, 1, 0, -1));
  in.commands.push_back(std::make_unique<TTH_COMMAND_MIDDLEDELTAH>(3, 8, 12, 12));

  struct Case {
    int32_t ppm;
    std::vector<Expected> expected;
  };
  // At 12 ppm a unit is 0.768/64 pixel: x 50 -> 38, 140 -> 108, y 510 -> 392;
  // the top zone lies at 6 pixels and is under a pixel wide; the stem is one
  // pixel. Size 0 is taken as 1.
  const Case cases[] = {
      {12, {{0, 64, 0, 1}, {1, 128, 0, 3}, {2, 108, 384, 2}, {3, 102, 392, 1}}},
      {0, {{0, 0, 0, 1}, {1, 64, 0, 3}, {2, 9, 64, 2}, {3, 3, 33, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ppm);
    // Rebuilds the outline from the glyph, clearing positions and states left by the previous
    // case; point 3 is expected to go from state 1 back to 0.
    in.SetPPM(c.ppm);
    // The glyph has four nodes; the other two points are added by the interpreter after them, so
    // node indexes are also outline indexes.
    ASSERT_EQ(in.outline.size(), 6u);
    for (size_t i = 0; i < in.commands.size(); ++i)
      in.commands[i]->CheckStem(&in);
    // CheckStem rewrites the parameter for good, so a stem dropped at one size would be missing at
    // the next. The link measures about 91 units at 12 ppm (70 / 0.768) and about 94 at size 1 (6
    // / 0.064), both between half and twice the 90 of the stem.
    EXPECT_EQ(in.commands[3]->parameters[2], 0);  // the stem fits the link
    for (size_t i = 0; i < in.commands.size(); ++i)
      EXPECT_EQ(in.ExecuteCommand(int32_t(i)), 1);
    EXPECT_TRUE(in.problems.empty());
    for (const Expected& e : c.expected) {
      SCOPED_TRACE(e.point);
      EXPECT_EQ(in.outline[size_t(e.point)].x, e.x);
      EXPECT_EQ(in.outline[size_t(e.point)].y, e.y);
      EXPECT_EQ(in.outline[size_t(e.point)].state, e.state);
    }
  }
}

}  // namespace
