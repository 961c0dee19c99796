/*
 * Checks how a TTH_INTERPRETER is written to a text file and read back: the exact bytes, the
 * spellings a load accepts, the return codes and what the interpreter holds after a failure. Tests
 * get a temporary folder from the fixture, put their input there through Write, and compare
 * interpreters as strings made by State, Points, Zones and Program. Fill builds the reference
 * interpreter and kFilled is its text, so the two must change together. Of the load failures, -1
 * and -4 leave the interpreter untouched, while -2 and -3 replace it in part.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../support/outline_fixtures.h"
#include "hinting/tth_interpreter.h"
#include "model/font.h"
#include "model/glyph.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class TthTextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tthtext-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs the string's own writable
    // buffer, and pattern holds the real folder name only after the call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // One test takes write permission off the folder, and its entries could not be deleted without
    // it, so the owner's rights come back before the removal. The error_code overloads keep a
    // failure here from throwing.
    std::error_code ignored;
    fs::permissions(dir_, fs::perms::owner_all, ignored);
    fs::remove_all(dir_, ignored);
  }

  std::string Path(const char* name) const { return (dir_ / name).string(); }

  std::string Write(const char* name, const std::string& text) const {
    const std::string path = Path(name);
    // Binary mode keeps CR LF pairs and lone carriage returns as given. The temporary stream is
    // destroyed at the end of this statement, which flushes and closes the file before a test
    // loads it.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // Returns the raw bytes, with no line-end translation, so CR LF can be compared. A file that
  // cannot be opened reads as an empty string, the same as an empty file.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir_;
};

// Coordinates are in 64ths of a pixel, so 10 pixels is passed as 10 * 64. The state field is not
// set here although Points prints it, so comparisons rely on the initial value TTH_POINT gives it.
TTH_POINT At(int32_t x, int32_t y, int16_t mode) {
  TTH_POINT p;
  p.x = x;
  p.y = y;
  p.mode = mode;
  return p;
}

// The values go into the leading parameter slots and any slots after them keep what CreateCommand
// put there. A failed ASSERT leaves this helper only, and the calling test runs on without the
// command.
void AddCommand(TTH_INTERPRETER& t, int32_t code, std::initializer_list<int32_t> parameters) {
  std::unique_ptr<TTH_COMMAND> c = t.CreateCommand(code);
  ASSERT_NE(c, nullptr) << code;
  int k = 0;
  for (int32_t v : parameters)
    c->parameters[k++] = v;
  t.commands.push_back(std::move(c));
}

// The program as "code:p1,p2,...;" for comparisons.
std::string Program(const TTH_INTERPRETER& t) {
  std::string s;
  for (const auto& c : t.commands) {
    s += std::to_string(c->code) + ":";
    // Slots past UsedParameters are left out, so leftovers in them cannot make two programs
    // differ. AV 0 3 comes out as "8:0,3,;".
    for (int32_t i = 0; i < c->UsedParameters(); ++i)
      s += std::to_string(c->parameters[i]) + ",";
    s += ";";
  }
  return s;
}

// Gives "(x,y,mode,state)" for each point with nothing between points. The mode is a signed 16-bit
// value, so 65535 read from a file shows up as -1.
std::string Points(const std::vector<TTH_POINT>& points) {
  std::string s;
  for (const TTH_POINT& p : points)
    s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.mode) +
         "," + std::to_string(p.state) + ")";
  return s;
}

std::string Zones(const std::vector<TTH_ZONE>& zones) {
  std::string s;
  for (const TTH_ZONE& z : zones)
    s += "(" + std::to_string(z.position) + "," + std::to_string(z.width) + ")";
  return s;
}

// The whole state a load replaces, for "nothing changed" and round-trip checks.
std::string State(const TTH_INTERPRETER& t) {
  // The bars keep neighbouring lists apart: a stem that moved from base_hstems to hstems changes
  // the string. upm and ppm are not part of it, so interpreters of different sizes can still
  // compare equal.
  auto stems = [](const std::vector<int32_t>& v) {
    std::string s;
    for (int32_t w : v)
      s += std::to_string(w) + ",";
    return s;
  };
  return Points(t.base_outline) + "|" + Points(t.outline) + "|" + Zones(t.base_bottom_zones) + "|" +
         Zones(t.bottom_zones) + "|" + Zones(t.base_top_zones) + "|" + Zones(t.top_zones) + "|" +
         stems(t.base_hstems) + "|" + stems(t.hstems) + "|" + stems(t.base_vstems) + "|" +
         stems(t.vstems) + "|" + Program(t);
}

// An unbound interpreter with a little of everything, at upm = ppm.
void Fill(TTH_INTERPRETER& t) {
  // With upm equal to ppm one pixel is one font unit, so the 10 * 64 below is written to the file
  // as plain 10.
  t.upm = 1000;
  t.ppm = 1000;
  t.base_outline = {At(10 * 64, -20 * 64, 17), At(300 * 64, 5 * 64, 2)};
  // A load sets both outlines to the same points, so the reference needs the copy too. The scaled
  // zones and stems are not set here; a test that compares against a loaded interpreter must copy
  // them itself.
  t.outline = t.base_outline;
  t.base_bottom_zones = {{-15, 15}, {-250, 20}};
  t.base_top_zones = {{700, 12}};
  t.base_hstems = {80};
  t.base_vstems = {90, 120};
  AddCommand(t, tth::ALIGNBOTTOM, {0, 1});
  AddCommand(t, tth::SINGLELINKH, {0, 1, -1, 0});
  AddCommand(t, tth::MIDDLEDELTAV, {1, -8, 9, 14});
}

// Each section is a count and a name, then one entry per line. A blank line follows each section
// but the last, and the fixed order is points, bottom zones, top zones, horizontal stems, vertical
// stems, program.
const char kFilled[] =
    "2 POINTS\r\n10 -20 17\r\n300 5 2\r\n\r\n"
    "2 BOTTOMZONES\r\n-15 15\r\n-250 20\r\n\r\n"
    "1 TOPZONES\r\n700 12\r\n\r\n"
    "1 HSTEMS\r\n80\r\n\r\n"
    "2 VSTEMS\r\n90\r\n120\r\n\r\n"
    "3 PROGRAM\r\nAB 0 1\r\nSLH 0 1 -1 0\r\nMDV 1 -8 9 14\r\n";

TEST_F(TthTextFileTest, WritesTheExactFormWithCrLfAndReadsItBack) {
  TTH_INTERPRETER t;
  Fill(t);
  const std::string path = Path("h.txt");
  ASSERT_EQ(t.SaveToTextFile(path.c_str()), 0);
  EXPECT_EQ(Read(path), kFilled);

  // This interpreter starts without upm or ppm being set, so the load has to give the right state
  // from the file alone.
  TTH_INTERPRETER back;
  ASSERT_EQ(back.LoadFromTextFile(path.c_str()), 0);
  // The scaled lists are copies of the base lists, in font units.
  TTH_INTERPRETER expected;
  Fill(expected);
  expected.bottom_zones = expected.base_bottom_zones;
  expected.top_zones = expected.base_top_zones;
  expected.hstems = expected.base_hstems;
  expected.vstems = expected.base_vstems;
  EXPECT_EQ(State(back), State(expected));
}

TEST_F(TthTextFileTest, LineFeedsAndStrayCarriageReturnsReadAsCrLf) {
  TTH_INTERPRETER crlf;
  ASSERT_EQ(crlf.LoadFromTextFile(Write("crlf.txt", kFilled).c_str()), 0);
  std::string lf = kFilled, stray = kFilled;
  // Each pass removes one character of the first remaining pair, so the loops end when no pair is
  // left. This one drops the carriage return and leaves LF; the next drops the line feed and
  // leaves a lone CR.
  for (size_t at; (at = lf.find("\r\n")) != std::string::npos;)
    lf.erase(at, 1);
  for (size_t at; (at = stray.find("\r\n")) != std::string::npos;)
    stray.erase(at + 1, 1);
  // The third text is a single line with blanks and a tab, one-letter section names and lower-case
  // mnemonics. It must give the same state, so line ends carry no meaning and a section is known
  // by its place, not by its full name.
  for (const std::string& text : {lf, stray,
                                  std::string("2 POINTS 10 -20 17 300 5 2 2 B -15 15 "
                                              "-250 20 1 T 700 12 1 H 80 2 V 90\t120 3 "
                                              "P ab 0 1 slh 0 1 -1 0 mdv 1 -8 9 14")}) {
    TTH_INTERPRETER t;
    ASSERT_EQ(t.LoadFromTextFile(Write("other.txt", text).c_str()), 0) << text;
    EXPECT_EQ(State(t), State(crlf)) << text;
  }
}

TEST_F(TthTextFileTest, GlyphAtSizeEqualToUpmRoundTripsWithItsExtraPoints) {
  FONT font(0);
  font.info.upm = 1000;
  MASTERINFO& m = font.masters.masters[0];
  const int32_t blues[] = {-15, 0, 500, 515};
  std::copy(std::begin(blues), std::end(blues), m.blue_values);
  // Four values make two pairs, -15 to 0 and 500 to 515. The other_blues pair -210 to -195 must
  // later appear in the file as "-195 15", the upper edge and the width.
  font.info.blue_values_num = 4;
  m.other_blues[0] = -210;
  m.other_blues[1] = -195;
  font.info.other_blues_num = 2;
  TTINFO_STEMRECORD h(80, 1000), v(90, 1000);
  font.ttinfo.hstem_data.Append(&h, 1);
  font.ttinfo.vstem_data.Append(&v, 1);
  auto* g = new GLYPH(1);
  fixtures::AddNode(*g, nMOVE, {{50, 0}});
  // Nine lines follow the move, with y running through 204, 415 and -7, so the outline has
  // negative coordinates as well.
  for (int i = 1; i < 10; ++i)
    fixtures::AddNode(*g, nLINE, {{50 + 37 * i, (i % 3) * 211 - 7}});
  g->SetWidth(0, 560);
  font.glyphs.Append(&g, 1);

  TTH_INTERPRETER t(g, &font);
  // At this size scaling is one to one and writing rounds nothing away, which is why the points
  // can be expected back exactly.
  t.SetPPM(1000);
  // Ten nodes were added, so 12 means the interpreter appended two points of its own, and these
  // must survive the round trip too.
  ASSERT_EQ(t.base_outline.size(), 12u);
  AddCommand(t, tth::ALIGNTOP, {3, 0});
  AddCommand(t, tth::DOUBLELINKV, {1, 2, -1});
  AddCommand(t, tth::INTERPOLATEH, {4, 0, 9, 0});
  AddCommand(t, tth::FINALDELTAH, {5, 16, 12, 12});
  const std::string path = Path("g.txt");
  ASSERT_EQ(t.SaveToTextFile(path.c_str()), 0);
  const std::string text = Read(path);
  // rfind with position 0 can match at the very start only, so a result of 0 means the text begins
  // with this header.
  EXPECT_EQ(text.rfind("12 POINTS\r\n", 0), 0u);
  EXPECT_NE(text.find("\r\n-195 15\r\n"), std::string::npos) << text;  // minus sign

  TTH_INTERPRETER back;
  ASSERT_EQ(back.LoadFromTextFile(path.c_str()), 0);
  // The base lists are compared one by one because State would also take in the scaled lists.
  EXPECT_EQ(Points(back.base_outline), Points(t.base_outline));
  EXPECT_EQ(Zones(back.base_bottom_zones), Zones(t.base_bottom_zones));
  EXPECT_EQ(Zones(back.base_top_zones), Zones(t.base_top_zones));
  EXPECT_EQ(back.base_hstems, t.base_hstems);
  EXPECT_EQ(back.base_vstems, t.base_vstems);
  EXPECT_EQ(Program(back), Program(t));
}

TEST_F(TthTextFileTest, PointsAreWrittenAtThePrecisionOfTheSize) {
  TTH_INTERPRETER t;
  t.upm = 1000;
  t.ppm = 12;
  // (100.5, -100.5) px: whole pixels with halves down give (100, -101), then
  // times 1000/12 rounded as ceil(v - 0.5): 8333.33 -> 8333, -8416.67 -> -8417.
  // A mode beyond 15 bits is written unsigned.
  t.base_outline = {At(6432, -6432, 17), At(0, 64, int16_t(-1))};
  const std::string path = Path("p.txt");
  ASSERT_EQ(t.SaveToTextFile(path.c_str()), 0);
  // The second point is (0, 1) px: 1000/12 is 83.33, and ceil(83.33 - 0.5) gives 83. An empty
  // section still gets its header, with a count of 0.
  EXPECT_EQ(Read(path).rfind("2 POINTS\r\n8333 -8417 17\r\n0 83 65535\r\n\r\n0 BOTTOMZONES", 0),
            0u);
}

TEST_F(TthTextFileTest, MnemonicsReadInAnyCase) {
  struct Case {
    const char* line;
    int32_t code;
    std::vector<int32_t> parameters;
  };
  // Beyond letter case, the rows cover a leading plus sign and parameters at both ends of the
  // 32-bit range, which must arrive unchanged.
  const Case cases[] = {
      {"MDH 12 4 9 14", tth::MIDDLEDELTAH, {12, 4, 9, 14}},
      {"mdh 12 4 9 14", tth::MIDDLEDELTAH, {12, 4, 9, 14}},
      {"mDh 12 4 9 14", tth::MIDDLEDELTAH, {12, 4, 9, 14}},
      {"At 1 2", tth::ALIGNTOP, {1, 2}},
      {"slv 1 2 3 4", tth::SINGLELINKV, {1, 2, 3, 4}},
      {"dlh 1 2 -1", tth::DOUBLELINKH, {1, 2, -1}},
      {"DLV 1 2 -2", tth::DOUBLELINKV, {1, 2, -2}},
      {"ah 7 +3", tth::ALIGNH, {7, 3}},
      {"av 7 -3", tth::ALIGNV, {7, -3}},
      {"ih 1 2 3 4", tth::INTERPOLATEH, {1, 2, 3, 4}},
      {"IV 1 2 3 -2147483648", tth::INTERPOLATEV, {1, 2, 3, INT32_MIN}},
      {"mdv 1 2 3 2147483647", tth::MIDDLEDELTAV, {1, 2, 3, INT32_MAX}},
      {"dh 0 -8 20 30", tth::FINALDELTAH, {0, -8, 20, 30}},
      {"Dv 0 8 20 30", tth::FINALDELTAV, {0, 8, 20, 30}},
  };
  for (const Case& c : cases) {
    TTH_INTERPRETER t;
    // Five empty sections come first because the program is always the sixth, and the loop's fresh
    // interpreter makes the single command the one under test.
    const std::string text = std::string("0 P\n0 B\n0 T\n0 H\n0 V\n1 PROGRAM\n") + c.line + "\n";
    ASSERT_EQ(t.LoadFromTextFile(Write("m.txt", text).c_str()), 0) << c.line;
    ASSERT_EQ(t.commands.size(), 1u) << c.line;
    EXPECT_EQ(t.commands[0]->code, c.code) << c.line;
    EXPECT_EQ(t.commands[0]->parameterCount, int32_t(c.parameters.size())) << c.line;
    for (size_t k = 0; k < c.parameters.size(); ++k)
      EXPECT_EQ(t.commands[0]->parameters[k], c.parameters[k]) << c.line;
  }
}

// -2 and -3 replace points, zones and stems and keep the commands read before
// the failing one.
TEST_F(TthTextFileTest, UnknownAndClasslessMnemonicsFailAfterTheCommandsBefore) {
  struct Case {
    const char* word;
    int expected;
  };
  // -3 is for words the reader knows but cannot turn into a command, -2 for words it does not
  // know. The long name ALIGNTOP counts as unknown, since the file form of that command is AT.
  const Case cases[] = {
      {"RGH", -3}, {"rgv", -3}, {"NULL", -3}, {"pgh", -3},      {"PGV", -3}, {"pgxy", -3},
      {"rih", -3}, {"RIV", -3}, {"xyz", -2},  {"ALIGNTOP", -2}, {"0", -2},   {"m", -2},
  };
  for (const Case& c : cases) {
    TTH_INTERPRETER t;
    Fill(t);
    // The program announces three commands and the second one fails, so the "ah 0 0" after it must
    // not be added. Fill's own three commands must be gone as well, leaving just "av 0 3".
    const std::string text = std::string("1 P 1 2 1\n1 B -5 5\n0 T\n1 H 70\n0 V\n3 PROGRAM\n") +
                             "av 0 3\n" + c.word + " 1 2 3 4\nah 0 0\n";
    EXPECT_EQ(t.LoadFromTextFile(Write("f.txt", text).c_str()), c.expected) << c.word;
    EXPECT_EQ(Points(t.base_outline), "(64,128,1,0)") << c.word;
    EXPECT_EQ(Points(t.outline), "(64,128,1,0)") << c.word;
    EXPECT_EQ(Zones(t.bottom_zones), "(-5,5)") << c.word;
    EXPECT_TRUE(t.base_top_zones.empty()) << c.word;
    EXPECT_EQ(t.hstems, std::vector<int32_t>{70}) << c.word;
    EXPECT_TRUE(t.base_vstems.empty()) << c.word;
    EXPECT_EQ(Program(t), "8:0,3,;") << c.word;
  }
}

TEST_F(TthTextFileTest, ProgramCountZeroClearsTheProgram) {
  TTH_INTERPRETER t;
  // The interpreter is filled first so that the empty lists below are the work of the load and not
  // the starting state.
  Fill(t);
  ASSERT_EQ(t.LoadFromTextFile(Write("z.txt", "0 P\n0 B\n0 T\n0 H\n0 V\n0 PROGRAM\n").c_str()), 0);
  EXPECT_TRUE(t.commands.empty());
  EXPECT_TRUE(t.base_outline.empty());
  EXPECT_TRUE(t.outline.empty());
  EXPECT_TRUE(t.base_bottom_zones.empty());
}

// Every malformed file gives -4 and leaves the interpreter as it was.
TEST_F(TthTextFileTest, MalformedFilesFailWithoutChangingAnything) {
  const std::string word255(255, 'w'), word256(256, 'w');
  // Holds the sections after the points, so a row that ends in it has its one fault in the points
  // section.
  const std::string tail = "0 B\n0 T\n0 H\n0 V\n0 PROGRAM\n";
  struct Case {
    const char* why;
    std::string text;
  };
  const Case cases[] = {
      {"empty file", ""},
      {"only white space", " \r\n\r\n\t"},
      {"ends after a count", "1"},
      {"ends inside a point", "1 P 1 2"},
      {"ends before the zones", "0 P\n"},
      {"ends inside a zone", "0 P 1 B -5"},
      {"ends inside the stems", "0 P 0 B 0 T 2 H 70"},
      {"ends before the program", "0 P 0 B 0 T 0 H 0 V"},
      {"ends before the program's name", "0 P 0 B 0 T 0 H 0 V 0"},
      {"ends inside the program", "0 P 0 B 0 T 0 H 0 V 2 PROGRAM ah 1 2"},
      {"ends inside a command", "0 P 0 B 0 T 0 H 0 V 1 PROGRAM slh 1 2 3"},
      {"count not a number", "x P\n" + tail},
      {"coordinate not a number", "1 P 1 y 1\n" + tail},
      {"number with a tail", "1 P 12abc 2 1\n" + tail},
      {"number with two signs", "1 P +-1 2 1\n" + tail},
      {"lone sign", "1 P - 2 1\n" + tail},
      {"hexadecimal", "1 P 0x10 2 1\n" + tail},
      {"coordinate past 32 bits", "1 P 2147483648 0 1\n" + tail},
      {"mode past 32 bits", "1 P 0 0 -2147483649\n" + tail},
      {"parameter not a number", "0 P 0 B 0 T 0 H 0 V 1 PROGRAM at 1 top"},
      {"point count past 65535", "65536 P\n" + tail},
      {"point count negative", "-1 P\n" + tail},
      {"bottom zone count past 4096", "0 P 4097 B\n0 T\n0 H\n0 V\n0 PROGRAM\n"},
      {"top zone count negative", "0 P 0 B -3 T\n0 H\n0 V\n0 PROGRAM\n"},
      {"hstem count past 4096", "0 P 0 B 0 T 4097 H\n0 V\n0 PROGRAM\n"},
      {"vstem count far past 32 bits", "0 P 0 B 0 T 0 H 99999999999999999999 V\n0 PROGRAM\n"},
      {"command count past 65535", "0 P 0 B 0 T 0 H 0 V 65536 PROGRAM\n"},
      {"command count negative", "0 P 0 B 0 T 0 H 0 V -1 PROGRAM\n"},
      {"zone position past 16 bits", "0 P 1 B 32768 0\n0 T\n0 H\n0 V\n0 PROGRAM\n"},
      {"zone width past 16 bits", "0 P 0 B 1 T 0 -32769\n0 H\n0 V\n0 PROGRAM\n"},
      {"section name over 255", "0 " + word256 + "\n" + tail},
      {"mnemonic over 255", "0 P 0 B 0 T 0 H 0 V 1 PROGRAM " + word256 + " 1 2"},
  };
  for (const Case& c : cases) {
    TTH_INTERPRETER t;
    // Several rows fail late, for example after a first good "ah 1 2", when the lists before it
    // were already read. The filled state must survive even then, so a load may store nothing
    // until it knows the file is well formed.
    Fill(t);
    const std::string before = State(t);
    EXPECT_EQ(t.LoadFromTextFile(Write("bad.txt", c.text).c_str()), -4) << c.why;
    EXPECT_EQ(State(t), before) << c.why;
  }

  // The limits themselves are accepted: a 255-character name, 65535 points,
  // 4096 zones, zone values at the ends of 16 bits.
  std::string atLimits = "65535 " + word255 + "\n";
  for (int i = 0; i < 65535; ++i)
    atLimits += "1 2 3\n";
  atLimits += "4096 B\n";
  for (int i = 0; i < 4096; ++i)
    atLimits += "-32768 32767\n";
  atLimits += "0 T\n0 H\n0 V\n0 PROGRAM\n";
  TTH_INTERPRETER t;
  ASSERT_EQ(t.LoadFromTextFile(Write("limits.txt", atLimits).c_str()), 0);
  EXPECT_EQ(t.base_outline.size(), 65535u);
  // An ASSERT, because the next line indexes the last of the 4096 zones.
  ASSERT_EQ(t.base_bottom_zones.size(), 4096u);
  EXPECT_EQ(t.base_bottom_zones[4095], (TTH_ZONE{-32768, 32767}));
}

TEST_F(TthTextFileTest, ModeKeepsItsLow16BitsAndCoordinatesSaturate) {
  TTH_INTERPRETER t;
  // 65553 is 65536 + 17, so its low 16 bits are 17, while 65535 becomes -1. Coordinates are
  // multiplied by 64, so 1 gives 64, and the two 32-bit extremes stop at the ends of the range
  // instead of wrapping.
  const std::string text = "3 P\n1 2 65553\n-1 -2 -1\n2147483647 -2147483648 65535\n" +
                           std::string("0 B 0 T 0 H 0 V 0 P");
  ASSERT_EQ(t.LoadFromTextFile(Write("m.txt", text).c_str()), 0);
  EXPECT_EQ(Points(t.base_outline), "(64,128,17,0)(-64,-128,-1,0)(2147483647,-2147483648,-1,0)");
}

TEST_F(TthTextFileTest, UnreadableFilesFailWithMinusOne) {
  TTH_INTERPRETER t;
  Fill(t);
  const std::string before = State(t);
  // A file that cannot be read gives -1, which keeps it apart from the -4 of one that was read but
  // is malformed.
  EXPECT_EQ(t.LoadFromTextFile(Path("missing.txt").c_str()), -1);
  EXPECT_EQ(t.LoadFromTextFile(dir_.string().c_str()), -1);  // a folder
  EXPECT_EQ(t.LoadFromTextFile(nullptr), -1);
  EXPECT_EQ(State(t), before);
}

TEST_F(TthTextFileTest, FileOverTheSizeCapIsMalformed) {
  // A valid start followed by blanks past 16 MB.
  std::string text = "0 P 0 B 0 T 0 H 0 V 0 PROGRAM";
  // The text is valid and the padding is blanks, so the size alone decides: 16777217 bytes are
  // refused and exactly 16777216 are accepted.
  text.resize((size_t(16) << 20) + 1, ' ');
  TTH_INTERPRETER t;
  EXPECT_EQ(t.LoadFromTextFile(Write("big.txt", text).c_str()), -4);
  text.resize(size_t(16) << 20);
  EXPECT_EQ(t.LoadFromTextFile(Write("big.txt", text).c_str()), 0);
}

TEST_F(TthTextFileTest, SaveReplacesTheOldFileAndLeavesNothingBeside) {
  TTH_INTERPRETER t;
  Fill(t);
  const std::string path = Write("h.txt", "old contents");
  ASSERT_EQ(t.SaveToTextFile(path.c_str()), 0);
  EXPECT_EQ(Read(path), kFilled);
  // Counting the folder's entries would reveal a temporary file left behind by the save.
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_))
    ++files;
  EXPECT_EQ(files, 1u);
}

TEST_F(TthTextFileTest, FailedSaveReturnsMinusOneAndKeepsTheOldFile) {
  TTH_INTERPRETER t;
  Fill(t);
  EXPECT_EQ(t.SaveToTextFile(Path("no-such-folder/h.txt").c_str()), -1);
  EXPECT_EQ(t.SaveToTextFile(nullptr), -1);
  // A folder in the target's place cannot be replaced; nothing is left beside.
  fs::create_directory(Path("taken"));
  // The inner folder makes the target non-empty, so even a removal that works on empty folders
  // would fail on it.
  fs::create_directory(Path("taken/inside"));
  EXPECT_EQ(t.SaveToTextFile(Path("taken").c_str()), -1);
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_))
    ++files;
  // The one entry is "taken" itself, as the iterator does not go into subfolders. The count must
  // come before old.txt is written below.
  EXPECT_EQ(files, 1u);

  // An old file in a folder that cannot be written stays as it was.
  const std::string old = Write("old.txt", "old contents");
  if (geteuid() != 0) {
    // Write permission is taken from the folder and not from the file, so the save has to fail
    // because it cannot make its new file there. The rights are given back afterwards for the
    // cleanup.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(t.SaveToTextFile(old.c_str()), -1);
    fs::permissions(dir_, fs::perms::owner_all);
    EXPECT_EQ(Read(old), "old contents");
  } else if (fs::exists("/proc/version")) {
    // Permissions do not stop root; the process folder takes no new files.
    const std::string version = Read("/proc/version");
    EXPECT_EQ(t.SaveToTextFile("/proc/version"), -1);
    EXPECT_EQ(Read("/proc/version"), version);
  }
}

}  // namespace
