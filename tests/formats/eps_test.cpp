/*
 * Checks the EPS reader and writer on text held in memory, then on files in a scratch folder.
 * Reader tests wrap a drawing body in a minimal EPS head, parse it and compare a one-line text
 * form of the nodes; the reader keeps coordinates in tenths of an EPS unit, so 100 shows up as
 * 1000. Writer tests compare the text produced or read it back. The file tests go through the
 * glyph import, which scales those tenths to font units, and through Ghostscript as an outside
 * judge. Both scale factors depend on the global option EditScaleEPS, so a test whose numbers rest
 * on it sets it first.
 */
#include "formats/eps.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "support/outline_fixtures.h"
#include "support/scratch_folder.h"
#include "support/t1_decode.h"

namespace {

using fixtures::BuildOutline;
using fixtures::Describe;

// EPS text with the usual head, the given body after the prolog, and the
// trailer.
std::string Eps(const std::string& body, const std::string& tail = "%%Trailer\n") {
  // The body starts right after the %%EndProlog line, which the reader insists on finding. Passing
  // an empty tail gives a file that breaks off in the middle of its drawing.
  return "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n%%EndComments\n"
         "%%BeginProlog\n/m {moveto} def\n%%EndProlog\n" +
         body + tail;
}

// The length is passed along with the pointer, so cut and garbled texts reach the reader exactly
// as they are. Null means refused; an outline without nodes means the text was accepted but had no
// filled path.
std::unique_ptr<CONTOUR> Read(const std::string& text, int masters = 1) {
  return ReadEPS(reinterpret_cast<const uint8_t*>(text.data()), text.size(), masters);
}

// The outline's nodes as text with their smooth flags: "move 0,0 | line~ 10,0".
std::string Nodes(const CONTOUR& c) {
  // Point 0 is a node's end point and comes first, although EPS writes it last: "20 0 30 10 40 20
  // c" prints as "curve~ 400,200 (200,0 300,100)".
  std::string out;
  for (int32_t i = 0; i < c.NodeCount(); ++i) {
    const NODE* n = c.GetNode(i);
    if (i) out += " | ";
    out += fixtures::KindName(n->Kind());
    if (n->header & nSMOOTH) out += "~";
    for (int k = 0; k < n->PointCount(); ++k) {
      // Reads master 0 only; tests that care about other masters use Describe or DescribeAll
      // instead, which print no smooth flags.
      const SPOINT p = n->Point(k, 0, c.Masters());
      out += (k == 1 ? " (" : " ") + std::to_string(p.x) + "," + std::to_string(p.y);
    }
    if (n->PointCount() == 3) out += ")";
  }
  return out;
}

// Holds the preference EditScaleEPS for one test.
class ScaleSetting {
 public:
  // The initializer saves the old value before the body overwrites it. Restoring in the destructor
  // also covers a test that leaves early through a failed ASSERT, so the setting can't leak into
  // the next test.
  explicit ScaleSetting(int on) : saved_(g_Options->EditScaleEPS) { g_Options->EditScaleEPS = on; }
  ~ScaleSetting() { g_Options->EditScaleEPS = saved_; }

 private:
  int32_t saved_;
};

// ---- reader ----

struct ReadCase {
  const char* name;
  // A std::string and not a literal, because one case assembles its body in a loop.
  std::string body;
  const char* nodes;
};

// The letter case of a segment operator decides the smooth flag: l, c, v and y give smooth nodes,
// while L, C, V and Y give plain ones. A contour reaches the outline only once a paint operator
// such as f, s or b ends it.
TEST(EpsRead, PathsBecomeNodes) {
  // Rounding works on tenths, and a half goes towards minus infinity: 0.25 is 2.5 tenths and
  // becomes 2, while -0.25 becomes -3 and -0.75 becomes -8. The 16-bit limit applies after that
  // step, so 4000 turns into 40000 and stops at 32767.
  const ReadCase cases[] = {
      {"closed triangle", "0 0 m\n100 0 l\n50 80 l\nf\n",
       "move 0,0 | line~ 1000,0 | line~ 500,800"},
      {"plain line and curve", "0 0 m 10 0 L 20 0 30 10 40 20 C F\n",
       "move 0,0 | line 100,0 | curve 400,200 (200,0 300,100)"},
      {"smooth curve", "0 0 m 20 0 30 10 40 20 c f\n", "move 0,0 | curve~ 400,200 (200,0 300,100)"},
      {"v takes the current point as first control", "5 6 m 30 10 40 20 v 50 0 30 10 V s\n",
       "move 50,60 | curve~ 400,200 (50,60 300,100) | curve 300,100 (400,200 500,0)"},
      {"y with four operands ends at its second control", "0 0 m 10 20 40 50 y 1 2 3 4 Y S\n",
       "move 0,0 | curve~ 400,500 (100,200 400,500) | curve 30,40 (10,20 30,40)"},
      {"tenths are rounded, halves down", "12.34 -0.25 m 0.25 -0.75 l b\n",
       "move 123,-3 | line~ 2,-8"},
      {"a path without a fill is dropped", "0 0 m 10 0 l f\n20 20 m 30 20 l\n",
       "move 0,0 | line~ 100,0"},
      {"* drops the path collected so far", "0 0 m 10 0 l * 20 20 m 30 20 l B\n",
       "move 200,200 | line~ 300,200"},
      {"compound path", "*u\n0 0 m 10 0 l 10 10 l f\n2 2 m 8 2 l 8 8 l f\n*U\n",
       "move 0,0 | line~ 100,0 | line~ 100,100 | move 20,20 | line~ 80,20 | line~ 80,80"},
      {"longer words and unknown letters clear the stack", "0 0 m 1 2 A 3 4 q 10 0 l f\n",
       "move 0,0 | line~ 100,0"},
      {"operands come from the top of the stack", "7 0 0 m 9 10 0 l f\n", "move 0,0 | line~ 100,0"},
      {"numbers beyond the stack are dropped",
       std::string("0 0 m ") +
           [] {
             // With the pair 5 5 these 98 ones fill the stack to 100 numbers, so 6 6 finds no
             // room. The three l operators then take 5 5, 1 1 and 1 1 from the top, which gives
             // 50,50 and twice 10,10.
             std::string s;
             for (int i = 0; i < 98; ++i)
               s += "1 ";
             return s;
           }() +
           "5 5 6 6 l l l f\n",
       // The stack held 98 ones and then 5 5; 6 6 was dropped.
       "move 0,0 | line~ 50,50 | line~ 10,10 | line~ 10,10"},
      {"far coordinates stop at the 16-bit edge",
       "4000 -4000 m 3276.7 -3276.8 l -3276.9 3276.8 l f\n",
       "move 32767,-32768 | line~ 32767,-32768 | line~ -32768,32767"},
      {"a segment with no open contour starts one at the current point",
       "5 5 m 10 10 l f 20 0 l 30 0 l f\n",
       "move 50,50 | line~ 100,100 | move 100,100 | line~ 200,0 | line~ 300,0"},
      {"a setup block is skipped", "%%BeginSetup\n1 2 3 m\n%%EndSetup\n0 0 m 1 1 l f\n",
       "move 0,0 | line~ 10,10"},
      {"reading stops at the trailer", "0 0 m 1 1 l f %%Trailer\n5 5 m 6 6 l f\n",
       "move 0,0 | line~ 10,10"},
      {"a file that holds no filled path gives an empty outline", "0 0 m 10 10 l\n", ""},
  };
  for (const auto& c : cases) {
    auto outline = Read(Eps(c.body));
    // Even the case without a filled path must give an outline, so null is a failure throughout
    // this table. The check also has to stop the test before Nodes dereferences the pointer.
    ASSERT_NE(outline, nullptr) << c.name;
    EXPECT_EQ(Nodes(*outline), c.nodes) << c.name;
  }
}

// The text ends inside an operand list and has no trailer. The contour already filled is kept, the
// one begun with "20 0 m" is dropped, and the early end is no refusal.
TEST(EpsRead, EndsEarlyWithWhatWasComplete) {
  auto outline = Read(Eps("0 0 m 10 0 l f\n20 0 m 30", ""));
  ASSERT_NE(outline, nullptr);
  EXPECT_EQ(Nodes(*outline), "move 0,0 | line~ 100,0");
}

// With three masters each node has room for three sets of points, but the file describes one
// drawing. Masters 1 and 2 stay at zero here; copying the shape to them is left to the glyph
// import.
TEST(EpsRead, FillsOnlyTheFirstMaster) {
  auto outline = Read(Eps("1 2 m 3 4 5 6 7 8 c f\n"), 3);
  ASSERT_NE(outline, nullptr);
  ASSERT_EQ(outline->Masters(), 3);
  EXPECT_EQ(Describe(*outline, 0), "move 10,20 | curve 70,80 (30,40 50,60)");
  EXPECT_EQ(Describe(*outline, 1), "move 0,0 | curve 0,0 (0,0 0,0)");
  EXPECT_EQ(Describe(*outline, 2), "move 0,0 | curve 0,0 (0,0 0,0)");
}

// Each text breaks one condition that the accepted texts above meet. The result must be null and
// not an empty outline, since the import treats the two differently.
TEST(EpsRead, Refusals) {
  // Missing operands refuse the whole file instead of skipping the operator. In the case with Xa
  // the two numbers are there, but the longer word empties the stack before l looks for them.
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"no %!PS", "%PS-Adobe-3.0\n%%EndProlog\n0 0 m 1 1 l f\n"},
      {"%!PS not followed by -Adobe-", "%!PS 3.0\n%%EndProlog\n0 0 m 1 1 l f\n"},
      {"%!PS after a second %", "%%!PS-Adobe-3.0\n%%EndProlog\n0 0 m 1 1 l f\n"},
      {"no prolog end", "%!PS-Adobe-3.0\n0 0 m 1 1 l f\n"},
      {"setup without its end", Eps("%%BeginSetup\n0 0 m 1 1 l f\n")},
      {"m with one operand", Eps("0 m 1 1 l f\n")},
      {"c with five operands", Eps("0 0 m 1 2 3 4 5 c f\n")},
      {"v with three operands", Eps("0 0 m 1 2 3 v f\n")},
      {"operands cleared by a longer word", Eps("0 0 m 1 2 Xa l f\n")},
      {"empty text", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Read(c.text), nullptr) << c.name;
  // The text itself is good, so only the number of masters can cause these two refusals.
  EXPECT_EQ(Read(Eps("0 0 m 1 1 l f\n"), 0), nullptr) << "no masters";
  EXPECT_EQ(Read(Eps("0 0 m 1 1 l f\n"), 17), nullptr) << "too many masters";
}

TEST(EpsRead, ThePrologMayFollowOtherText) {
  // Bytes before the header (a preview's binary head, a mail header) are skipped.
  auto outline = Read("junk %!PS-Adobe-2.0\n%%EndProlog\n0 0 m 1 1 l f\n");
  // The text also has another version number after %!PS-Adobe- and no trailer, so neither may be a
  // condition for reading.
  ASSERT_NE(outline, nullptr);
  EXPECT_EQ(Nodes(*outline), "move 0,0 | line~ 10,10");
}

TEST(EpsRead, HostileInputNeverCrashes) {
  // One text with a setup block, a compound path and the c, v and y operators, so that cutting it
  // at each length ends the input inside each of these constructs.
  const std::string good =
      Eps("%%BeginSetup\nx\n%%EndSetup\n*u 0 0 m 10 0 l 10 10 20 20 30 30 c 1 1 5 5 v 2 2 6 6 y f "
          "*U\n");
  // Every prefix: a file cut anywhere reads as far as it goes.
  for (size_t n = 0; n <= good.size(); ++n)
    (void)Read(good.substr(0, n));
  // Garbled bytes in the body.
  std::string garbled = good;
  // The damage adds up: earlier bytes stay garbled, so later rounds read an ever more broken text.
  // The bytes lie from 0x80 up, which are negative where char is signed and would expose a table
  // indexed by a plain char.
  for (size_t i = 0; i < garbled.size(); i += 7) {
    garbled[i] = char(0x80 + i % 128);
    (void)Read(garbled);
  }
  // Overlong words, numbers and strings.
  const std::string longWord(5000, '7');
  // The two long numbers must still count as the operands of m, because m without enough operands
  // refuses the file. Nothing is filled and the string never closes, yet an outline has to come
  // back.
  EXPECT_NE(Read(Eps(longWord + " " + longWord + " m " + std::string(3000, 'x') + " (" +
                     std::string(3000, '(') + "\n")),
            nullptr);
  (void)Read(Eps(longWord + " -" + longWord +
                 " m 36#ZZ 1 l 2#1111111111111111111111111111111111 "
                 "9 l 1e999 -1e999 l f\n"));
}

// ---- writer ----

TEST(EpsWrite, SquareAtAThousandUnitsIsWrittenUnchanged) {
  // With the setting off and 1000 units per em one font unit is one EPS unit, so the numbers in
  // the text equal those of the outline.
  ScaleSetting off(0);
  CONTOUR square;
  BuildOutline(square, "M 100,100; L 300,100; L 300,300; L 100,300");
  std::string text;
  ASSERT_EQ(WriteEPS(&text, &square, 0, 1000), 1);
  // The head holds nothing that changes from run to run, the creation date being fixed text, so
  // the whole output can be compared. The last line before f leads back to 100,100 although the
  // outline has no such node.
  const std::string expected =
      "%!PS-Adobe-3.0\n%%Creator: Serivox\n%%Title:\n%%CreationDate: Fri Jun 23 18:43:07 1995\n"
      "%%BoundingBox: 100.00 100.00 300.00 300.00\n%%EndComments\n%%BeginProlog\n"
      "/Serivox 24 dict def Serivox begin\n/Version 0 def\n/bd {bind def} def\n/n {newpath} bd\n"
      "/c {curveto} bd\n/C {curveto} bd\n/L {lineto} bd\n/l {lineto} bd\n/m {moveto} bd\n"
      "/f {closepath} bd\n/*u { } bd\n/*U { fill} bd\n/A {pop} bd\n/O {pop} bd\n/D {pop} bd\n"
      "/g {setgray} bd\nend\n%%EndProlog\n%%BeginSetup\nSerivox begin\nn\n%%EndSetup\n"
      "0 A  *u 0 O 0 g\n0 D\n"
      "100.00 100.00 m\n300.00 100.00 l\n300.00 300.00 l\n100.00 300.00 l\n100.00 100.00 l\nf\n"
      "*U\n%%PageTrailer\nshowpage\n%%Trailer\nend\n%%EOF\n";
  EXPECT_EQ(text, expected);

  // Import flags the nodes smooth and keeps the closing line the export added.
  auto back = Read(text);
  // ReadEPS applies no font scale, so 100.00 comes back as 1000 tenths.
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(
      Nodes(*back),
      "move 1000,1000 | line~ 3000,1000 | line~ 3000,3000 | line~ 1000,3000 | line~ 1000,1000");
}

// A closing line is added only where the last node doesn't end on the contour's start. Contours
// are separated by "1 D", and a smooth curve is written as c, a plain one as C, matching how the
// reader sets the flag.
TEST(EpsWrite, ContoursAreClosedAndSeparated) {
  ScaleSetting off(0);
  CONTOUR outline;
  // The first contour returns to its start with a curve, the second does not.
  BuildOutline(outline,
               "M 0,0; L 100,0; Cs 0,0 100,50 50,100; M -10,-20; L 30,-20; C 30,40 35,0 40,35");
  std::string text;
  ASSERT_EQ(WriteEPS(&text, &outline, 0, 1000), 1);
  // The 4 skips the marker "0 D\n" itself, so the comparison begins at the first moveto and stops
  // before the *U that ends the compound path.
  const size_t body = text.find("0 D\n") + 4;
  EXPECT_EQ(text.substr(body, text.find("*U\n") - body),
            "0.00 0.00 m\n100.00 0.00 l\n100.00 50.00 50.00 100.00 0.00 0.00 c\nf\n1 D\n"
            "-10.00 -20.00 m\n30.00 -20.00 l\n35.00 0.00 40.00 35.00 30.00 40.00 C\n"
            "-10.00 -20.00 l\nf\n");
  // The box takes in control points: the first curve never rises to 100, but its control point
  // 50,100 does, and that gives the upper edge. The lower left corner comes from the second
  // contour.
  EXPECT_NE(text.find("%%BoundingBox: -10.00 -20.00 100.00 100.00\n"), std::string::npos);
}

// The callback's second argument is the master, so the two masters differ. Master 1 starts at
// 2048, which at 2048 units per em becomes 1000.00; its next point, 3072,1, becomes 1500.00 and
// 1000/2048, rounded to 0.49. Master 0 would give 0.00 and 500.00.
TEST(EpsWrite, TheChosenMasterAndTheFactor) {
  ScaleSetting off(0);
  CONTOUR outline(2);
  fixtures::AddNode(outline, nMOVE, [](int, int m) { return SPOINT(int16_t(m * 2048), 0); });
  fixtures::AddNode(outline, nLINE, [](int, int m) { return SPOINT(int16_t(m * 2048 + 1024), 1); });
  std::string text;
  ASSERT_EQ(WriteEPS(&text, &outline, 1, 2048), 1);
  EXPECT_NE(text.find("\n1000.00 0.00 m\n1500.00 0.49 l\n1000.00 0.00 l\nf\n"), std::string::npos)
      << text;
}

// Two off-curve points in a row imply an on-curve point halfway, here 50,100. EPS has no quadratic
// operator, so the run must leave as cubics.
TEST(EpsWrite, QuadraticRunsBecomeCubics) {
  ScaleSetting off(0);
  CONTOUR outline;
  BuildOutline(outline, "M 0,0; O 0,100; O 100,100; L 100,0");
  std::string text;
  ASSERT_EQ(WriteEPS(&text, &outline, 0, 1000), 1);
  auto back = Read(text);
  ASSERT_NE(back, nullptr);
  int curves = 0;
  for (int32_t i = 0; i < back->NodeCount(); ++i) {
    // The text is read back because the outline shows directly whether an off-curve node slipped
    // through.
    EXPECT_NE(back->GetNode(i)->Kind(), nOFF);
    curves += back->GetNode(i)->Kind() == nCURVE;
  }
  EXPECT_GE(curves, 1) << text;
  // The run's ends and its middle survive: (0,0) to (50,100) to (100,0).
  SRECT box;
  // The box is in tenths, so the width of 100 shows as 1000. The height is held only to a lower
  // bound of 800, which leaves room for how closely the cubics follow the run.
  back->GetBoundingBox(&box, 0);
  EXPECT_EQ(Describe(*back).substr(0, 9), "move 0,0 ");
  EXPECT_EQ(box.xMin, 0);
  EXPECT_EQ(box.xMax, 1000);
  EXPECT_EQ(box.yMin, 0);
  EXPECT_GE(box.yMax, 800);
}

TEST(EpsWrite, Refusals) {
  CONTOUR square;
  BuildOutline(square, "M 0,0; L 10,0; L 10,10");
  CONTOUR empty;
  // One string serves all the calls, so the check at the end shows that no refusal cleared or
  // partly filled the caller's output.
  std::string text = "kept";
  EXPECT_EQ(WriteEPS(&text, &square, 0, 0), 0) << "units per em 0";
  EXPECT_EQ(WriteEPS(&text, &square, 0, -5), 0) << "negative units per em";
  EXPECT_EQ(WriteEPS(&text, &square, 1, 1000), 0) << "a master the outline lacks";
  EXPECT_EQ(WriteEPS(&text, &square, -1, 1000), 0) << "a negative master";
  EXPECT_EQ(WriteEPS(&text, &empty, 0, 1000), 0) << "empty outline";
  EXPECT_EQ(WriteEPS(&text, nullptr, 0, 1000), 0) << "no outline";
  EXPECT_EQ(WriteEPS(nullptr, &square, 0, 1000), 0) << "no output";
  EXPECT_EQ(text, "kept");
}

// Export gives EPS units per font unit, import gives font units per tenth of an EPS unit, hence
// the 10 in the product. At 1000 units per em with the setting off that is 1 * 10 * 0.1 = 1.
TEST(EpsWrite, ExportAndImportAreInversesInBothSettings) {
  for (int on : {0, 1}) {
    // Lives for one round of the loop, so the original value is back before the next setting is
    // tried.
    ScaleSetting setting(on);
    for (int upm : {1000, 2048, 256}) {
      const double in = EPSImportFactor(upm);
      const double out = EPSExportFactor(upm);
      // A font unit exported and stored in tenths comes back as itself.
      EXPECT_NEAR(out * 10 * in, 1.0, 1e-12) << on << " " << upm;
    }
  }
}

// ---- files, the glyph import and an outside renderer ----

// The head of a binary pixmap ("P6", width, height, 255, blanks and
// comments between them): its size and where the pixels start.
struct Pixmap {
  // Width and height stay -1 for a head that can't be used, so the caller's size checks fail
  // before any pixel is looked at.
  int width = -1;
  int height = -1;
  size_t data = 0;
};

// Reads width, height and the largest sample value in that order. A field without digits becomes
// 0, and for the last one that means refusal.
Pixmap ParsePixmap(const std::string& bytes) {
  Pixmap out;
  if (bytes.compare(0, 2, "P6") != 0) return out;
  size_t at = 2;
  int fields[3] = {-1, -1, -1};
  for (int& field : fields) {
    // The cast matters because isspace is undefined for negative values, which a plain char can
    // hold. A comment is skipped up to its newline, and the newline is then taken as a blank.
    while (at < bytes.size() && (std::isspace(uint8_t(bytes[at])) || bytes[at] == '#')) {
      if (bytes[at] == '#')
        while (at < bytes.size() && bytes[at] != '\n')
          ++at;
      else
        ++at;
    }
    field = 0;
    while (at < bytes.size() && std::isdigit(uint8_t(bytes[at])))
      field = field * 10 + (bytes[at++] - '0');
  }
  // Only 255 is accepted, because the caller counts on one byte for each colour sample.
  if (fields[2] != 255 || at >= bytes.size()) return out;
  out.width = fields[0];
  out.height = fields[1];
  // Just one byte is skipped, since a pixel byte may itself have the value of a blank.
  out.data = at + 1;  // one blank ends the head
  return out;
}

class EpsFiles : public fixtures::ScratchFolderTest {
 protected:
  // Returns a temporary string. A call such as Path("x").c_str() inside an argument list is fine
  // because the string lives until the full expression ends, but the pointer must not be kept
  // longer.
  std::string Path(const char* name) const { return (dir_ / name).string(); }
};

// Checks the written file by what a PostScript interpreter paints, which catches errors that our
// own reader and writer might share.
TEST_F(EpsFiles, SquareRendersWhereItBelongs) {
  if (!t1test::HaveTool("gs")) GTEST_SKIP() << "gs is missing";
  ScaleSetting off(0);
  CONTOUR square;
  BuildOutline(square, "M 100,50; L 300,50; L 300,250; L 100,250");
  const std::string eps = Path("square.eps");
  ASSERT_EQ(WriteEPSFile(eps.c_str(), &square, 0, 1000), 1);
  const std::string ppm = Path("square.ppm");
  // At 72 dots per inch one pixel is one PostScript unit; the page is 400 by 300.
  const auto run = t1test::RunTool("cd '" + dir_.string() +
                                   "' && gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=ppmraw -r72 "
                                   "-g400x300 -sOutputFile=square.ppm square.eps 2>&1");
  // The command sends the error stream into the same output, so a failure here shows what
  // Ghostscript complained about.
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string image = t1test::ReadFileBytes(ppm);
  const Pixmap pixmap = ParsePixmap(image);
  ASSERT_EQ(pixmap.width, 400);
  ASSERT_EQ(pixmap.height, 300);
  // Three bytes for each pixel, 360000 in all. This has to hold before the loop, which indexes the
  // image without further checks.
  ASSERT_EQ(image.size(), pixmap.data + 400 * 300 * 3);
  // Wrong pixels are counted and the first is remembered, so a shifted square gives one message
  // instead of thousands.
  int wrong = 0;
  std::string firstWrong;
  for (int row = 0; row < 300; ++row) {
    for (int x = 0; x < 400; ++x) {
      const size_t at = pixmap.data + (size_t(row) * 400 + x) * 3;
      // A grey pixel is neither black nor white and so counts as wrong on both sides of the edge;
      // the square must fall exactly on the pixel grid. White needs the casts, because a signed
      // char never equals 255.
      const bool black = image[at] == 0 && image[at + 1] == 0 && image[at + 2] == 0;
      const bool white = uint8_t(image[at]) == 255 && uint8_t(image[at + 1]) == 255 &&
                         uint8_t(image[at + 2]) == 255;
      // Rows count down from the top of the page.
      const int y = 299 - row;
      // Pixel x covers the span from x to x + 1, so a square from 100 to 300 fills pixels 100 to
      // 299. The upper limits are therefore exclusive.
      const bool inside = x >= 100 && x < 300 && y >= 50 && y < 250;
      if (inside ? !black : !white) {
        if (!wrong++) firstWrong = std::to_string(x) + "," + std::to_string(y);
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "first wrong pixel at " << firstWrong;
}

// Import appends to the glyph: the three nodes already there stay but lose their selection, and
// only the new ones end up selected.
TEST_F(EpsFiles, ImportAddsTheScaledSelectedOutline) {
  ScaleSetting off(0);
  const std::string path = Path("in.eps");
  ASSERT_TRUE(
      t1test::WriteFileBytes(path, Eps("*u 10 20 m 110 20 l 10 30 60 90 110 120 c f *U\n")));
  FONT font;
  font.info.upm = 2000;
  auto* glyph = new GLYPH(1);
  BuildOutline(*glyph, "M* 0,0; L* 5,0; L* 5,5");
  // Append takes an array of pointers and a count, so a single variable serves as an array of one.
  // The test goes on reading the same glyph through its own pointer.
  GLYPH* slot = glyph;
  font.glyphs.Append(&slot, 1);

  std::vector<std::string> calls;
  EPS_NOTICES notices;
  // Recording the node count at the time of the call proves the order: 3 means the outline was
  // still untouched, as a listener saving the old state would need.
  notices.beforeGlyphChange = [&](int32_t index, int kind) {
    calls.push_back("before " + std::to_string(index) + " " + std::to_string(kind) + " nodes " +
                    std::to_string(font.GetGlyph(0)->NodeCount()));
  };
  notices.glyphChanged = [&](int32_t index, FONT* f) {
    calls.push_back("changed " + std::to_string(index) + (f == &font ? " font" : " other"));
  };
  // With a null glyph argument the target is looked up in the font by index.
  ASSERT_EQ(ImportEPSIntoGlyph(&font, 0, nullptr, path.c_str(), &notices), 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"before 0 30 nodes 3", "changed 0 font"}));
  // 2000 units per em: one PostScript unit is two font units.
  EXPECT_EQ(Nodes(*glyph),
            "move 0,0 | line 5,0 | line 5,5 | move 20,40 | line~ 220,40 | "
            "curve~ 220,240 (20,60 120,180)");
  // The old nodes have indexes 0 to 2, the imported ones start at 3.
  for (int32_t i = 0; i < glyph->NodeCount(); ++i)
    EXPECT_EQ(glyph->GetNode(i)->IsSelected(), i >= 3) << i;
}

TEST_F(EpsFiles, AHandWrittenDrawingImports) {
  ScaleSetting off(0);
  // As a drawing program writes it: carriage returns and line feeds, a setup
  // block, paint operators between the paths, a compound path of two
  // contours, a stroked open path and a discarded one.
  const std::string text =
      "%!PS-Adobe-3.0 EPSF-3.0\r\n%%Creator: hand\r\n%%BoundingBox: 0 0 200 200\r\n"
      "%%EndComments\r\n%%BeginProlog\r\n/m {moveto} def\r\n%%EndProlog\r\n"
      "%%BeginSetup\r\nsetup begin 1 2 m\r\n%%EndSetup\r\n"
      "0 A\r\n*u\r\n0 O\r\n0 g\r\n0 i 0 J 0 j 1 w 4 M []0 d\r\n"
      "10 10 m\r\n100 10 L\r\n120 10 130 20 130 40 c\r\n130 80 100 100 v\r\n"
      "50 100 10 60 y\r\n10 10 l\r\nf\r\n"
      "1 D\r\n40 40 m 60 40 l 60 60 l 40 60 l f\r\n*U\r\n"
      "150 150 m 180 180 l S\r\n0 0 m 1 1 l *\r\n"
      "%%PageTrailer\r\nshowpage\r\n%%Trailer\r\n%%EOF\r\n";
  const std::string path = Path("hand.ai");
  ASSERT_TRUE(t1test::WriteFileBytes(path, text));
  // The glyph starts out empty, so the count of selected nodes must equal the count of all nodes
  // afterwards.
  GLYPH glyph;
  ASSERT_EQ(ImportEPSIntoGlyph(nullptr, 0, &glyph, path.c_str()), 1);
  // The "1 2 m" inside the setup block must leave no contour, and the capital M in "4 M" must not
  // be taken for a moveto. Coordinates equal those of the file because without a font one EPS unit
  // is one font unit at this setting.
  EXPECT_EQ(Nodes(glyph),
            "move 10,10 | line 100,10 | curve~ 130,40 (120,10 130,20) | "
            "curve~ 100,100 (130,40 130,80) | curve~ 10,60 (50,100 10,60) | line~ 10,10 | "
            "move 40,40 | line~ 60,40 | line~ 60,60 | line~ 40,60 | "
            "move 150,150 | line~ 180,180");
  EXPECT_EQ(glyph.SelectedCount(), glyph.NodeCount());
}

// With the setting on, an EPS unit is worth about 1.75 font units: 57.14 is read as 571 tenths and
// lands on 100. ReadEPS fills one master only, so the equal second master is the work of the
// import.
TEST_F(EpsFiles, ImportFillsEveryMasterOfTheGivenGlyph) {
  ScaleSetting on(1);
  const std::string path = Path("in.eps");
  ASSERT_TRUE(t1test::WriteFileBytes(path, Eps("0 0 m 57.14 0 l f\n")));
  GLYPH glyph(2);
  // Without a font the units per em are a thousand.
  ASSERT_EQ(ImportEPSIntoGlyph(nullptr, 7, &glyph, path.c_str()), 1);
  EXPECT_EQ(fixtures::DescribeAll(glyph),
            "2 masters\nmove 0,0 | line 100,0\nmove 0,0 | line 100,0");
}

// With the setting on, a tenth of an EPS unit is less than a fifth of a font unit, so writing two
// decimals and reading tenths still rounds back to the original whole coordinates. The fifth node
// is the closing line from the export.
TEST_F(EpsFiles, RoundTripThroughAFile) {
  for (int on : {0, 1}) {
    ScaleSetting setting(on);
    CONTOUR outline;
    BuildOutline(outline, "M 100,100; L 300,100; Cs 300,300 350,150 350,250; L 100,300");
    const std::string path = Path("round.eps");
    ASSERT_EQ(WriteEPSFile(path.c_str(), &outline, 0, 1000), 1);
    GLYPH glyph(1);
    ASSERT_EQ(ImportEPSIntoGlyph(nullptr, 0, &glyph, path.c_str()), 1);
    EXPECT_EQ(Nodes(glyph),
              "move 100,100 | line~ 300,100 | curve~ 300,300 (350,150 350,250) | line~ 100,300 | "
              "line~ 100,100")
        << "EditScaleEPS " << on;
  }
}

TEST_F(EpsFiles, ImportRefusals) {
  const std::string good = Path("good.eps");
  const std::string bad = Path("bad.eps");
  const std::string empty = Path("empty.eps");
  ASSERT_TRUE(t1test::WriteFileBytes(good, Eps("0 0 m 1 1 l f\n")));
  ASSERT_TRUE(t1test::WriteFileBytes(bad, "%!PS-Adobe-3.0\n0 0 m 1 1 l f\n"));
  ASSERT_TRUE(t1test::WriteFileBytes(empty, Eps("0 0 m 1 1 l\n")));
  // Both notices raise the same counter, so 0 shows that refused imports announce nothing, and 2
  // after the last import shows that each fired once even though no node was added.
  int calls = 0;
  EPS_NOTICES notices;
  notices.beforeGlyphChange = [&](int32_t, int) { ++calls; };
  notices.glyphChanged = [&](int32_t, FONT*) { ++calls; };
  FONT font;
  // The file is good here, so the refusal comes from the font having no glyph at index 0.
  EXPECT_EQ(ImportEPSIntoGlyph(&font, 0, nullptr, good.c_str(), &notices), 0) << "no glyph";
  EXPECT_EQ(ImportEPSIntoGlyph(nullptr, 0, nullptr, good.c_str(), &notices), 0) << "no font";
  GLYPH glyph;
  EXPECT_EQ(ImportEPSIntoGlyph(nullptr, 0, &glyph, bad.c_str(), &notices), 0) << "no prolog end";
  EXPECT_EQ(ImportEPSIntoGlyph(nullptr, 0, &glyph, Path("missing.eps").c_str(), &notices), 0);
  EXPECT_EQ(ImportEPSIntoGlyph(nullptr, 0, &glyph, nullptr, &notices), 0);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(OpenEPS(Path("missing.eps").c_str(), 1), nullptr);
  // A file without a filled path imports nothing and is no failure.
  EXPECT_EQ(ImportEPSIntoGlyph(nullptr, 0, &glyph, empty.c_str(), &notices), 1);
  EXPECT_EQ(glyph.NodeCount(), 0);
  EXPECT_EQ(calls, 2);
}

TEST_F(EpsFiles, AFailedWriteLeavesTheOldFile) {
  CONTOUR outline;
  const std::string path = Path("old.eps");
  ASSERT_TRUE(t1test::WriteFileBytes(path, "old"));
  // The outline is still empty, so the write is refused, and that must happen before the old file
  // is opened for writing.
  EXPECT_EQ(WriteEPSFile(path.c_str(), &outline, 0, 1000), 0);
  EXPECT_EQ(t1test::ReadFileBytes(path), "old");
  // With a contour in place the outline is no longer a reason to refuse, which leaves the missing
  // folder as the cause of the next failure.
  BuildOutline(outline, "M 0,0; L 1,0");
  EXPECT_EQ(WriteEPSFile(Path("no/such/folder.eps").c_str(), &outline, 0, 1000), 0);
}

}  // namespace
