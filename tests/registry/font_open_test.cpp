/*
 * Exercises opening files through FONTREGISTRY: how a type is picked from the path, which result
 * code and message come back, and what the registry, the opened font and the frame hold
 * afterwards. Tests on the shared fixture write or generate their input in a scratch folder, call
 * OpenFont, then inspect the registry and what the fake frame recorded. Type 1 input often comes
 * from t1asm and OpenType input from Python scripts using fontTools; a test whose tool or system
 * font is absent skips itself. The registry's interactive flag and the frame's strict and
 * cancel_at_poll settings steer an open, so they are set before the call.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formats/vfb.h"
#include "model/components.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/ot_data.h"
#include "model/program_options.h"
#include "registry/font_registry.h"
#include "registry/user_folders.h"
#include "support/font_fixtures.h"
#include "support/registry_frame_fake.h"
#include "support/scratch_folder.h"
#include "support/t1_decode.h"
#include "support/t1_fixtures.h"

namespace {

namespace fs = std::filesystem;

// Tests that read from here check that the files exist first and skip when they do not.
constexpr const char kUrwFolder[] = "/usr/share/fonts/type1/urw-base35/";

// Every file below a folder, by path.
std::set<std::string> FilesIn(const fs::path& folder) {
  // A sorted set, so two snapshots of one folder compare equal whatever order the file system
  // lists its entries in.
  std::set<std::string> files;
  std::error_code ec;
  // The error_code overloads keep the walk from throwing. It ends at the first error, so a folder
  // that cannot be read gives an empty set and an error midway gives the paths found up to then.
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    files.insert(it->path().string());
  return files;
}

std::string NativeBytes(FONT& font) {
  SAVESTREAM out(2);
  EXPECT_EQ(out.WriteFont(&font, nullptr), 1);
  return out.Bytes();
}

// A Type 1 program in t1asm's text form: glyphs g0.. each a square, and an
// optional raw line in the FontInfo dictionary.
std::string Type1Text(int glyphs, const std::string& fontInfoLine = "") {
  // The FontInfo dictionary has room for 4 entries and three are filled here, which leaves one for
  // fontInfoLine. That line must bring its own newline because "end" follows it directly.
  // CharStrings is sized glyphs + 1 to count .notdef: 6000 glyphs declare 6001.
  std::ostringstream s;
  s << "%!PS-AdobeFont-1.0: Sample 001.000\n10 dict begin\n/FontInfo 4 dict dup begin\n"
       "/FullName (Sample Regular) readonly def\n/FamilyName (Sample) readonly def\n"
       "/Weight (Regular) readonly def\n"
    << fontInfoLine
    << "end readonly def\n/FontName /Sample-Regular def\n/PaintType 0 def\n"
       "/FontBBox {0 0 500 500} readonly def\n/FontType 1 def\n"
       "/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n/Encoding StandardEncoding def\n"
       "currentdict end\ncurrentfile eexec\ndup /Private 8 dict dup begin\n"
       "/RD {string currentfile exch readstring pop} executeonly def\n"
       "/ND {noaccess def} executeonly def\n/NP {noaccess put} executeonly def\n"
       "/BlueValues [-10 0 500 510] def\n/MinFeature {16 16} def\n/password 5839 def\n"
       "/Subrs 1 array\ndup 0 {\n\treturn\n\t} NP\nND\n"
       "2 index /CharStrings "
    << glyphs + 1 << " dict dup begin\n/.notdef {\n\t0 500 hsbw\n\tendchar\n\t} ND\n";
  // Each outline starts at (100, 100), goes 300 right, 300 up and 300 left, and closepath draws
  // the fourth side, giving a square from (100, 100) to (400, 400).
  for (int i = 0; i < glyphs; ++i)
    s << "/g" << i
      << " {\n\t0 500 hsbw\n\t100 100 rmoveto\n\t300 hlineto\n\t300 vlineto\n\t-300 hlineto\n"
         "\tclosepath\n\tendchar\n\t} ND\n";
  // The order of these closing lines matters: they end the CharStrings and Private dictionaries
  // opened above, and store them through the operands that the earlier "dup" and "2 index" left on
  // the stack.
  s << "end\nend\nreadonly put\nnoaccess put\ndup /FontName get exch definefont pop\n"
       "mark currentfile closefile\n";
  return s.str();
}

// Gives each test a fresh scratch folder, registry and recording frame, so entries, output and
// remembered folders never carry over from one test to the next.
class FontOpenTest : public fixtures::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    // The default is a non-interactive registry with a strict frame. Tests that switch interactive
    // on also switch strict off, and one that goes back to non-interactive restores both.
    frame_.strict = true;
    registry_.interactive = 0;
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // The ASSERT returns from this helper only. A failed write marks the test as failed, but the
  // caller carries on with its next statement.
  void Write(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(t1test::WriteFileBytes(Path(name), bytes));
  }
  // A Type 1 file made by t1asm from a text program; false when the tool is missing.
  bool Assemble(const std::string& text, const std::string& name, bool pfb) {
    // Checked before anything is written, so a skipped test leaves no program text behind.
    if (!t1test::HaveTool("t1asm")) return false;
    Write("program.txt", text);
    // The flag picks the container: -b for the binary PFB form, -a for the hexadecimal PFA form.
    // Error output is merged into the captured text so that a failing run shows its reason in the
    // EXPECT message below.
    const auto run = t1test::RunTool(std::string("t1asm ") + (pfb ? "-b " : "-a ") + "'" +
                                     Path("program.txt") + "' '" + Path(name) + "' 2>&1");
    EXPECT_EQ(run.status, 0) << run.output;
    fs::remove(Path("program.txt"));
    // A tool that runs but fails also returns false, which sends callers into GTEST_SKIP. The
    // EXPECT failure is already recorded by then, so the test still counts as failed and not as
    // skipped.
    return run.status == 0;
  }
  // Runs Python with fontTools; false when it is missing.
  bool Python(const std::string& program) {
    // Importing the module is the probe: it fails both when the interpreter is absent and when
    // only fontTools is, and either case means skip.
    if (t1test::RunTool("/usr/bin/python3 -c 'import fontTools' 2>/dev/null").status != 0)
      return false;
    Write("make.py", program);
    // Runs inside the scratch folder, which lets the scripts save and read files by bare name,
    // such as cycle.ttf, while the test reaches the same file through Path().
    const auto run = t1test::RunTool("cd '" + dir_.string() + "' && /usr/bin/python3 make.py 2>&1");
    EXPECT_EQ(run.status, 0) << run.output;
    fs::remove(Path("make.py"));
    return run.status == 0;
  }

  // Declaration order counts here. Members are built top to bottom and destroyed in reverse, so
  // the registry is created after the program folder and the frame are in place and is gone before
  // either of them goes away.
  fixtures::T1ProgramFolderScope program_;
  fixtures::FakeFrame frame_;
  // The registry is never handed frame_ explicitly, yet the messages, output and remembered
  // folders of its calls are read back from there.
  FONTREGISTRY registry_;
};

// Pins two lookups that need no font: path to file type, and result code to user text. The paths
// cover mixed case, a dot in a folder name only, a trailing dot, a second extension after a known
// one, and no name at all.
TEST(FontOpenTypes, ExtensionsAndMessages) {
  const struct {
    const char* path;
    int type;
  } types[] = {{"a/Font.vfb", kFileNative},
               {"Font.PFB", kFilePfb},
               {"Font.pfa", kFilePfa},
               {"Font.ps", kFilePfa},
               {"x.TTF", kFileTrueType},
               {"old.vfa", kFileOldNative},
               {"c.cid", kFileCid},
               {"o.Otf", kFileOpenType},
               {"w.sxw", kFileWorkspace},
               {"Font", kFileUnknown},
               {"fonts.d/Font", kFileUnknown},
               {"Font.", kFileUnknown},
               {"Font.vfb.bak", kFileUnknown},
               {"", kFileUnknown}};
  for (const auto& t : types)
    EXPECT_EQ(FONTREGISTRY::GetFileType(t.path), t.type) << t.path;
  // Null is a legal path here and gives the same answer as an empty one.
  EXPECT_EQ(FONTREGISTRY::GetFileType(nullptr), kFileUnknown);

  // Done, already open and cancelled map to empty text, since none of them is a failure to
  // explain. Codes without a text of their own, such as -99, share the sentence used for an
  // unknown type.
  const struct {
    int result;
    const char* text;
  } messages[] = {
      {kOpenDone, ""},
      {kOpenAlreadyOpen, ""},
      {kOpenCancelled, ""},
      {kOpenUnknownType, "The reason is not clear."},
      {kOpenCannotOpen, "Font file does not exist or is corrupted or is not accessible."},
      {kOpenNativeFailed,
       "Serivox Font File is corrupted and cannot be opened. Use backup copy of the font file."},
      {kOpenType1Failed,
       "Type 1 font file is corrupted and cannot be opened in Serivox. It may "
       "be not a valid Type 1 font file."},
      {-13,
       "CID font file is corrupted and cannot be opened in Serivox. It may be not a valid "
       "CID font file."},
      {kOpenTrueTypeFailed,
       "TrueType font file is corrupted and cannot be opened in Serivox. It "
       "may be not a valid TrueType font file."},
      {kOpenIntermediateMasters,
       "This Multiple Master font contains intermediate masters that "
       "are not supported by this release of Serivox."},
      {kOpenCid, "Serivox cannot open CID-keyed fonts"},
      {kOpenCff2Outlines, "CFF2 outlines are not supported"},
      {kOpenNoOutlines,
       "The font file holds no outlines that Serivox reads (neither TrueType nor CFF outlines)."},
      {-32, "Serivox cannot open files of this type."},
      {-99, "The reason is not clear."},
  };
  for (const auto& m : messages)
    EXPECT_STREQ(OpenResultMessage(m.result), m.text) << m.result;
}

// Covers three ways to fail: no such file, a known extension with content that does not parse, and
// a type that is not opened at all. "plain" does exist, so its result comes from the missing
// extension and not from a missing file.
TEST_F(FontOpenTest, FailuresOpenNothing) {
  Write("bad.vfb", "not a font at all");
  Write("bad.pfb", "not a font at all");
  Write("bad.ttf", "not a font at all");
  Write("font.cid", "%!PS-Adobe-3.0 Resource-CIDFont\n");
  Write("plain", "data");
  const struct {
    const char* name;
    int result;
  } cases[] = {{"missing.vfb", kOpenCannotOpen}, {"missing.pfa", kOpenCannotOpen},
               {"missing.otf", kOpenCannotOpen}, {"bad.vfb", kOpenNativeFailed},
               {"bad.pfb", kOpenType1Failed},    {"bad.ttf", kOpenTrueTypeFailed},
               {"font.cid", kOpenCid},           {"plain", kOpenUnknownType}};
  for (const auto& c : cases) {
    // Starts at a value OpenFont would not return here, so reading -1 afterwards proves that the
    // failed call wrote the index itself.
    int32_t index = 7;
    EXPECT_EQ(registry_.OpenFont(Path(c.name).c_str(), &index), c.result) << c.name;
    EXPECT_EQ(index, -1) << c.name;
  }
  EXPECT_EQ(registry_.Count(), 0);
  // A failed open must not change the folder remembered for the next open dialog.
  EXPECT_TRUE(frame_.last_folders.empty());
}

// The registry has to recognise one file on disk however its path is written. Otherwise the same
// font could be loaded twice and edited as two separate entries.
TEST_F(FontOpenTest, AnOpenFontIsFoundUnderAnySpelling) {
  auto font = fixtures::MakeT1Font();
  fs::create_directories(dir_ / "sub");
  ASSERT_TRUE(t1test::WriteFileBytes(Path("sub/Font.vfb"), NativeBytes(*font)));
  fs::create_symlink(dir_ / "sub/Font.vfb", dir_ / "link.vfb");

  int32_t index = -1;
  ASSERT_EQ(registry_.OpenFont(Path("sub/Font.vfb").c_str(), &index), kOpenDone);
  // A fresh open reports no index. The index becomes a real entry number only with the
  // already-open result checked further down.
  EXPECT_EQ(index, -1);
  ASSERT_EQ(registry_.Count(), 1);
  EXPECT_EQ(registry_.current, 0);
  EXPECT_STREQ(registry_.GetFont(0)->file_name.Get(), Path("sub/Font.vfb").c_str());
  ASSERT_EQ(frame_.last_folders.size(), 1u);
  EXPECT_EQ(frame_.last_folders[0].second, "FontOpen");

  // The working directory belongs to the whole process, so it is saved here and put back after the
  // loop. The loop uses EXPECT and not ASSERT so that a failing spelling cannot return early and
  // skip that step.
  const std::string cwd = fs::current_path().string();
  fs::current_path(dir_ / "sub");
  // The first four resolve only from inside "sub". "../link.vfb" reaches the file through the
  // symbolic link, and the last one is absolute with a doubled slash and a "." step in it.
  const std::string spellings[] = {"./Font.vfb", "../sub/Font.vfb", "Font.vfb", "../link.vfb",
                                   Path("sub//./Font.vfb")};
  for (const auto& spelling : spellings) {
    // Reset for each spelling, so that 0 has to come from this call and not from the one before.
    index = -1;
    EXPECT_EQ(registry_.OpenFont(spelling.c_str(), &index), kOpenAlreadyOpen) << spelling;
    EXPECT_EQ(index, 0) << spelling;
  }
  fs::current_path(cwd);
  EXPECT_EQ(registry_.Count(), 1);
}

TEST_F(FontOpenTest, NativeFinishingDropsBadAndNestedComponents) {
  // 0 base, 1 composite of 0, 2 self-reference and a missing glyph, 3 names
  // composite 1 (a composite of a composite), 4 and 5 name each other.
  FONT font(1);
  fixtures::FillT1Info(font, "Parts");
  for (int i = 0; i < 6; ++i) {
    auto* g = new GLYPH(1);
    g->SetName(("p" + std::to_string(i)).c_str());
    font.glyphs.Append(&g, 1);
  }
  // Fetched after the last Append, so growth of the list cannot leave this pointer behind.
  GLYPH** g = font.glyphs.data();
  // The first number names the component's glyph. With six glyphs, 0 to 5 are valid, so 40 below
  // names nothing.
  fixtures::AddT1Component(*g[1], 0, 10, 0);
  fixtures::AddT1Component(*g[2], 2, 0, 0);
  fixtures::AddT1Component(*g[2], 0, 5, 0);
  fixtures::AddT1Component(*g[2], 40, 0, 0);
  fixtures::AddT1Component(*g[3], 1, 0, 0);
  fixtures::AddT1Component(*g[3], 0, 1, 0);
  fixtures::AddT1Component(*g[4], 5, 0, 0);
  fixtures::AddT1Component(*g[5], 4, 0, 0);
  // One kerning pair points at an existing glyph and one at 44, which the font does not have. Only
  // the first may survive opening.
  g[0]->SetKerningPair(1, -20, 0, 1, 1);
  g[0]->SetKerningPair(44, -30, 0, 1, 1);
  font.BuildNamesCodeMap();
  ASSERT_TRUE(t1test::WriteFileBytes(Path("parts.vfb"), NativeBytes(font)));

  ASSERT_EQ(registry_.OpenFont(Path("parts.vfb").c_str(), nullptr), kOpenDone);
  FONT* opened = registry_.GetFont(0);
  ASSERT_NE(opened, nullptr);
  // Collects the glyph indices a composite refers to, in stored order. A missing glyph and one
  // without components both give an empty list.
  auto components = [&](int i) {
    std::vector<int32_t> out;
    if (const GLYPH* glyph = opened->GetGlyph(i); glyph && glyph->components)
      for (int32_t k = 0; k < glyph->components->count; ++k)
        out.push_back(glyph->components->data()[k].index);
    return out;
  };
  // Glyph 1 keeps its plain base. Glyph 2 held {2, 0, 40} and loses itself and the missing 40.
  // Glyph 3 held {1, 0} and loses 1, because that glyph is itself a composite.
  EXPECT_EQ(components(1), std::vector<int32_t>({0}));
  EXPECT_EQ(components(2), std::vector<int32_t>({0}));
  EXPECT_EQ(components(3), std::vector<int32_t>({0}));
  // Of a pair naming each other, the component that closes the circle goes;
  // the other then names a plain glyph and stays.
  EXPECT_EQ(components(4), std::vector<int32_t>({5}));
  EXPECT_TRUE(components(5).empty());
  EXPECT_EQ(opened->GetGlyph(0)->KerningCount(), 1);
  // The result is the position of the pair in the glyph's list, not its value: the surviving pair
  // to glyph 1, worth -20, sits at position 0.
  EXPECT_EQ(opened->GetGlyph(0)->FindKerningPair(1), 0);
  // The preferred names come from the family and style names.
  EXPECT_STREQ(opened->info.pref_family_name.Get(), opened->info.family_name.Get());
}

TEST_F(FontOpenTest, TrueTypeWithCyclicComponentsOpens) {
  // fontTools lets composites name themselves and each other; the font opens
  // and no glyph reaches itself through its components.
  if (!Python(R"PY(
from fontTools.fontBuilder import FontBuilder
from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphComponent
from fontTools.pens.ttGlyphPen import TTGlyphPen
def comp(*names):
    g = Glyph(); g.numberOfContours = -1; g.components = []
    g.xMin = g.yMin = 0; g.xMax = g.yMax = 100
    for n in names:
        c = GlyphComponent(); c.glyphName = n; c.x = c.y = 0; c.flags = 4
        g.components.append(c)
    return g
pen = TTGlyphPen(None)
pen.moveTo((0, 0)); pen.lineTo((100, 0)); pen.lineTo((100, 100)); pen.closePath()
order = ['.notdef', 'box', 'self', 'a', 'b']
empty = Glyph(); empty.numberOfContours = 0
box = pen.glyph(); box.xMin = box.yMin = 0; box.xMax = box.yMax = 100
glyphs = {'.notdef': empty, 'box': box, 'self': comp('self', 'box'),
          'a': comp('b', 'box'), 'b': comp('a')}
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(order)
fb.setupGlyf(glyphs, calcGlyphBounds=False)
fb.setupHorizontalMetrics({n: (500, 0) for n in order})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupCharacterMap({65: 'a'})
fb.setupNameTable({'familyName': 'Cycle', 'styleName': 'Regular'})
fb.setupOS2()
fb.setupPost()
fb.font.recalcBBoxes = False
fb.save('cycle.ttf')
)PY"))
    GTEST_SKIP() << "no fontTools";
  // The file holds a glyph that names itself, and "a" and "b" that name each other. Opening has to
  // succeed all the same, with the circles broken.
  ASSERT_EQ(registry_.OpenFont(Path("cycle.ttf").c_str(), nullptr), kOpenDone);
  FONT* font = registry_.GetFont(0);
  ASSERT_NE(font, nullptr);
  // No glyph may reach itself through its components.
  const int32_t count = font->GlyphCount();
  // Walks everything reachable from each glyph in turn. Had the circle stayed, starting at "a"
  // would queue "b", and b's component "a" would then equal the start and fail the assertion.
  for (int32_t start = 0; start < count; ++start) {
    std::vector<int32_t> todo{start};
    std::set<int32_t> seen;
    while (!todo.empty()) {
      const int32_t at = todo.back();
      todo.pop_back();
      const GLYPH* g = font->GetGlyph(at);
      if (!g || !g->components) continue;
      for (int32_t k = 0; k < g->components->count; ++k) {
        const int32_t next = g->components->data()[k].index;
        ASSERT_NE(next, start) << "glyph " << start << " reaches itself";
        // A glyph is queued only the first time it is met. That keeps the walk finite even if a
        // circle that does not pass through the start were left in the font.
        if (seen.insert(next).second) todo.push_back(next);
      }
    }
  }
}

// A font of more glyphs than the writers take (5000 slots or more) opens with
// the first 4999, and the output says how many of the file's glyphs were left
// out.
TEST_F(FontOpenTest, TooManyType1GlyphsKeepWhatTheWritersTake) {
  // Together with .notdef this file holds 6001 glyphs, so 6001 - 4999 = 1002 are expected to be
  // left out.
  if (!Assemble(Type1Text(6000), "Big.pfb", true)) GTEST_SKIP() << "no t1asm";
  ASSERT_EQ(registry_.OpenFont(Path("Big.pfb").c_str(), nullptr), kOpenDone);
  ASSERT_EQ(registry_.Count(), 1);
  FONT* font = registry_.GetFont(0);
  ASSERT_EQ(font->GlyphCount(), 4999);
  // .notdef takes slot 0, which shifts the names by one: slot i holds g(i-1), so the last kept
  // slot, 4998, holds g4997.
  EXPECT_STREQ(font->GetGlyph(4998)->Name(), "g4997");
  // With interactive off, the size limit is told on the output, in the place of a dialog.
  EXPECT_NE(frame_.output.find("You are trying to open a font that is too big. Serivox cannot "
                               "open fonts that contain more than 4999 glyphs."),
            std::string::npos)
      << frame_.output;
  // .notdef and 6000 glyphs in the file.
  EXPECT_NE(frame_.output.find(Path("Big.pfb") +
                               ": 1002 glyphs were left out; the font holds the first 4999.\n"),
            std::string::npos)
      << frame_.output;
  // Every cell of the font window shows a glyph the font holds.
  for (int32_t code = 0; code < font->code_map.count; ++code)
    EXPECT_LT(font->GlyphIndexAtCode(code), 4999) << code;
}

// The TrueType path has to apply the same limit as the Type 1 path. This test runs interactively,
// so it also shows which part of the report moves to a dialog and which stays on the output.
TEST_F(FontOpenTest, TooManyTrueTypeGlyphsKeepWhatTheWritersTake) {
  if (!Python(R"PY(
from fontTools.fontBuilder import FontBuilder
from fontTools.ttLib.tables._g_l_y_f import Glyph
order = ['.notdef'] + ['g%d' % i for i in range(6000)]
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(order)
fb.setupGlyf({n: Glyph() for n in order})
fb.setupHorizontalMetrics({n: (500, 0) for n in order})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupCharacterMap({})
fb.setupNameTable({'familyName': 'Big', 'styleName': 'Regular'})
fb.setupOS2()
fb.setupPost()
fb.save('Big.ttf')
)PY"))
    GTEST_SKIP() << "no fontTools";
  // The message dialog while interactive.
  registry_.interactive = 1;
  frame_.strict = false;
  ASSERT_EQ(registry_.OpenFont(Path("Big.ttf").c_str(), nullptr), kOpenDone);
  EXPECT_EQ(registry_.GetFont(0)->GlyphCount(), 4999);
  // Exactly one dialog is expected. The output is compared whole below, which shows that the limit
  // text is not repeated there.
  ASSERT_EQ(frame_.messages.size(), 1u);
  EXPECT_NE(frame_.messages[0].first.find("more than 4999 glyphs."), std::string::npos);
  EXPECT_EQ(frame_.messages[0].second, "Font was truncated to the allowed limit.");
  // The count goes to the output whether or not a dialog was shown.
  EXPECT_EQ(frame_.output,
            Path("Big.ttf") + ": 1002 glyphs were left out; the font holds the first 4999.\n");
  // Both counters must be back at zero, meaning that each progress display and wait state begun
  // during the open was also ended.
  EXPECT_EQ(frame_.progress_depth, 0);
  EXPECT_EQ(frame_.wait_depth, 0);
}

// FreeSans (.otf) has 6272 glyphs. Opened through the registry it keeps what
// the native writer takes: it saves as .vfb, and with room for one loaded font
// it goes to its swap file when another font opens and comes back the same.
TEST_F(FontOpenTest, FreeSansOpenTypeSavesAndSwapsOut) {
  const char* const kFreeSans = "/usr/share/fonts/opentype/freefont/FreeSans.otf";
  if (!fs::exists(kFreeSans)) GTEST_SKIP() << "fonts-freefont-otf missing";
  // A registry of its own, limited to one loaded font, so that opening a second font forces the
  // first one out. The fixture's frame still receives its output.
  FONTREGISTRY registry(1);
  registry.interactive = 0;
  ASSERT_EQ(registry.OpenFont(kFreeSans, nullptr), kOpenDone);
  FONT* font = registry.GetFont(0);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->GlyphCount(), 4999);
  // 6272 glyphs in the file less the 4999 kept leaves 1273.
  EXPECT_NE(frame_.output.find(std::string(kFreeSans) +
                               ": 1273 glyphs were left out; the font holds the first 4999.\n"),
            std::string::npos)
      << frame_.output;

  ASSERT_EQ(registry.SaveFontAs(0, Path("FreeSans.vfb").c_str(), 0), kSaveDone);
  {
    // Reads the saved file back without the registry, so the glyph count comes from the file
    // itself and not from the font still in memory. ReadFont can hand out two fonts, and both have
    // to be released here.
    OPENSTREAM in(Path("FreeSans.vfb").c_str(), 1);
    FONT* read = nullptr;
    FONT* second = nullptr;
    ASSERT_EQ(in.ReadFont(&read, &second, 0), 1);
    std::unique_ptr<FONT> saved(read);
    delete second;
    EXPECT_EQ(saved->GlyphCount(), 4999);
  }

  // Taken just before the second font opens, so it is the state that the swap file has to
  // preserve.
  const std::string before = NativeBytes(*registry.GetFont(0));
  auto other = fixtures::MakeT1Font();
  ASSERT_TRUE(t1test::WriteFileBytes(Path("Other.vfb"), NativeBytes(*other)));
  ASSERT_EQ(registry.OpenFont(Path("Other.vfb").c_str(), nullptr), kOpenDone);
  // Looks at the entry directly because GetFont(0) would load the font back from its swap file and
  // hide that it had been put out.
  EXPECT_EQ(registry.entries[0].font, nullptr) << "FreeSans stayed loaded";
  EXPECT_FALSE(registry.entries[0].swapFileName.empty());
  FONT* back = registry.GetFont(0);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GlyphCount(), 4999);
  // No code page has been chosen for the font window (the window does that),
  // and the chart rebuilt on reading back falls back to a Unicode range: the
  // window state aside, the font is the same.
  back->chart_mode = FONT::kCodepageMode;
  const std::string after = NativeBytes(*back);
  // Used only to word the failure. The four-iterator form stops at the shorter buffer, so when one
  // buffer is the start of the other the offset reported is the shorter length.
  const auto differ = std::mismatch(before.begin(), before.end(), after.begin(), after.end());
  EXPECT_TRUE(after == before) << "the native form differs from byte "
                               << (differ.first - before.begin());
}

// A cancelled Type 1 import is thrown away whole: no entry, no message and no remembered folder. A
// reader error is different, because the part read before it still opens.
TEST_F(FontOpenTest, Type1CancelOpensNothingAndAReaderErrorWarns) {
  if (!Assemble(Type1Text(400), "Font.pfa", false)) GTEST_SKIP() << "no t1asm";
  registry_.interactive = 1;
  frame_.strict = false;
  // Makes the frame answer "cancel" the second time the import asks.
  frame_.cancel_at_poll = 2;
  EXPECT_EQ(registry_.OpenFont(Path("Font.pfa").c_str(), nullptr), kOpenCancelled);
  EXPECT_EQ(registry_.Count(), 0);
  EXPECT_TRUE(frame_.messages.empty());
  EXPECT_TRUE(frame_.last_folders.empty());
  EXPECT_EQ(frame_.progress_depth, 0);
  // Asserted first because the two lines below index element 0 of lists that would otherwise be
  // empty.
  ASSERT_FALSE(frame_.progress_titles.empty());
  EXPECT_EQ(frame_.progress_titles[0], "Opening Type 1 Font");
  EXPECT_EQ(frame_.progress_texts[0], "Importing font...");

  // A value of the wrong kind stops the reader; what it made opens, with a warning.
  registry_.interactive = 0;
  frame_.strict = true;
  // Zero turns cancelling off again, so the next open can run to its end.
  frame_.cancel_at_poll = 0;
  // "maybe" is neither true nor false, so the FontInfo entry isFixedPitch gets a name where a
  // boolean belongs. t1asm is known to be present by now, so a failure here is a real one and not
  // a reason to skip.
  ASSERT_TRUE(Assemble(Type1Text(3, "/isFixedPitch maybe def\n"), "Odd.pfa", false));
  EXPECT_EQ(registry_.OpenFont(Path("Odd.pfa").c_str(), nullptr), kOpenDone);
  EXPECT_EQ(registry_.Count(), 1);
  EXPECT_NE(frame_.output.find("may be incomplete"), std::string::npos) << frame_.output;
}

// What the Type 1 reader repaired is told on the output: a FontMatrix that
// gives no units per em opens with 1000 and says so.
TEST_F(FontOpenTest, Type1ReaderWarningsReachTheOutput) {
  std::string text = Type1Text(2);
  const std::string matrix = "/FontMatrix [0.001 0 0 0.001 0 0]";
  // Guards the replace below: if the matrix text in Type1Text ever changes, the test stops here
  // and replace is not called with an invalid position.
  ASSERT_NE(text.find(matrix), std::string::npos);
  text.replace(text.find(matrix), matrix.size(), "/FontMatrix [1e-8 0 0 1e-8 0 0]");
  if (!Assemble(text, "Scale.pfa", false)) GTEST_SKIP() << "no t1asm";
  ASSERT_EQ(registry_.OpenFont(Path("Scale.pfa").c_str(), nullptr), kOpenDone);
  ASSERT_EQ(registry_.Count(), 1);
  EXPECT_EQ(registry_.GetFont(0)->info.upm, 1000);
  // Units per em are the inverse of the scale: 0.001 gives 1000, while 1e-8 would give
  // 100,000,000, far above 65535, so the default of 1000 takes over.
  EXPECT_NE(frame_.output.find(Path("Scale.pfa") + ": FontMatrix scale 1e-08 gives no units per "
                                                   "em from 1 to 65535; 1000 used\n"),
            std::string::npos)
      << frame_.output;
}

// Unlike Type 1, a cancelled TrueType import still returns kOpenDone and adds an entry holding the
// glyphs read before the cancel.
TEST_F(FontOpenTest, TrueTypeCancelOpensTheGlyphsReadSoFar) {
  if (!Python(R"PY(
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
order = ['.notdef'] + ['g%d' % i for i in range(60)]
glyphs = {}
for n in order:
    pen = TTGlyphPen(None)
    pen.moveTo((0, 0)); pen.lineTo((100, 0)); pen.lineTo((100, 100)); pen.closePath()
    glyphs[n] = pen.glyph()
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(order)
fb.setupGlyf(glyphs)
fb.setupHorizontalMetrics({n: (500, 0) for n in order})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupCharacterMap({})
fb.setupNameTable({'familyName': 'Sixty', 'styleName': 'Regular'})
fb.setupOS2()
fb.setupPost()
fb.save('Sixty.ttf')
)PY"))
    GTEST_SKIP() << "no fontTools";
  registry_.interactive = 1;
  frame_.strict = false;
  // Poll 1 sets the range; poll 2 follows the first glyph.
  frame_.cancel_at_poll = 2;
  ASSERT_EQ(registry_.OpenFont(Path("Sixty.ttf").c_str(), nullptr), kOpenDone);
  const int32_t kept = registry_.GetFont(0)->GlyphCount();
  // Only the bounds are checked: at least one glyph was read, and fewer than the 61 in the file
  // (.notdef and g0 to g59).
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, 61);
  EXPECT_EQ(frame_.progress_titles.at(0), "Opening OpenType Font");
  EXPECT_EQ(frame_.progress_depth, 0);
  EXPECT_EQ(registry_.GetFont(0)->chart_mode, FONT::kCodepageMode);
}

// A TrueType file can carry a whole native font in its SXVF table. Opening it must yield that
// inner font and leave no new file in the scratch folder.
TEST_F(FontOpenTest, EmbeddedNativeFontOpensWithoutFilesOnDisk) {
  auto native = fixtures::MakeT1Font();
  ASSERT_TRUE(t1test::WriteFileBytes(Path("native.bin"), NativeBytes(*native)));
  if (!Python(R"PY(
from fontTools.fontBuilder import FontBuilder
from fontTools.ttLib.tables._g_l_y_f import Glyph
from fontTools.ttLib.tables.DefaultTable import DefaultTable
order = ['.notdef', 'A']
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(order)
fb.setupGlyf({n: Glyph() for n in order})
fb.setupHorizontalMetrics({n: (500, 0) for n in order})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupCharacterMap({65: 'A'})
fb.setupNameTable({'familyName': 'Outer', 'styleName': 'Regular'})
fb.setupOS2()
fb.setupPost()
t = DefaultTable('SXVF')
t.data = open('native.bin', 'rb').read()
fb.font['SXVF'] = t
fb.save('Outer.ttf')
)PY"))
    GTEST_SKIP() << "no fontTools";
  // With the source gone, the native font can only come out of the table inside Outer.ttf.
  fs::remove(Path("native.bin"));
  const fs::path temporary = dir_ / "tmp";
  fs::create_directories(temporary);
  const char* before = std::getenv("TMPDIR");
  // Copied into a string because the pointer from getenv may stop being valid once setenv changes
  // the variable.
  const std::string saved = before ? before : "";
  setenv("TMPDIR", temporary.c_str(), 1);
  // Confirms that temporary files would go into the scratch folder. Without this, comparing the
  // two file listings would say nothing about them.
  ASSERT_EQ(TemporaryFolder(), temporary.string() + "/");
  const auto filesBefore = FilesIn(dir_);

  // The result is kept and asserted only after TMPDIR is restored, so a failed open cannot leave
  // the changed variable to later tests.
  const int result = registry_.OpenFont(Path("Outer.ttf").c_str(), nullptr);
  const auto filesAfter = FilesIn(dir_);
  // A variable that was not set before has to be removed again, since setting it to an empty
  // string is a different state.
  if (before)
    setenv("TMPDIR", saved.c_str(), 1);
  else
    unsetenv("TMPDIR");

  ASSERT_EQ(result, kOpenDone);
  FONT* font = registry_.GetFont(0);
  ASSERT_NE(font, nullptr);
  // The name and glyph count must be those of the embedded font. The wrapper around it has the
  // family name Outer and two empty glyphs.
  EXPECT_STREQ(font->info.font_name.Get(), native->info.font_name.Get());
  EXPECT_EQ(font->GlyphCount(), native->GlyphCount());
  EXPECT_EQ(filesAfter, filesBefore);
}

// Opening Font.PFB also picks up Font.fea from the same folder by its shared stem, even though the
// extension is in capitals. The feature text has to arrive unchanged.
TEST_F(FontOpenTest, Type1TakesFeaturesAndMetricsBesideIt) {
  if (!Assemble(Type1Text(2), "Font.PFB", true)) GTEST_SKIP() << "no t1asm";
  const std::string features = "feature liga {\n  sub g0 g1 by g0;\n} liga;\n";
  Write("Font.fea", features);
  ASSERT_EQ(registry_.OpenFont(Path("Font.PFB").c_str(), nullptr), kOpenDone);
  FONT* font = registry_.GetFont(0);
  ASSERT_NE(font, nullptr);
  ASSERT_NE(font->ot_data, nullptr);
  EXPECT_STREQ(font->ot_data->sourceText.Get(), features.c_str());
  // Neither the program text nor the feature file gives a strikeout size or position, so these
  // values are filled in while opening.
  EXPECT_EQ(font->ttinfo.os2_y_strikeout_size, 50);
  EXPECT_EQ(font->ttinfo.os2_y_strikeout_position, 250);
  EXPECT_EQ(font->ttinfo.os2_s_typo_ascender, font->masters.masters[0].ascender);
  EXPECT_EQ(font->chart_page, -1);
  // Comes from /FamilyName in the program, which sets no preferred family name of its own.
  EXPECT_STREQ(font->info.pref_family_name.Get(), "Sample");

  // The text form under ".ps" reads as PFA.
  ASSERT_TRUE(Assemble(Type1Text(2), "Other.ps", false));
  ASSERT_EQ(registry_.OpenFont(Path("Other.ps").c_str(), nullptr), kOpenDone);
  // The second font becomes entry 1, and its three glyphs are .notdef, g0 and g1.
  EXPECT_EQ(registry_.GetFont(1)->GlyphCount(), 3);
}

// Checks kerning against an independent reader: fontTools lists the pairs of the AFM file, the
// registry opens the font with that AFM beside it, and both results are compared as maps keyed by
// glyph names, so glyph order does not matter.
TEST_F(FontOpenTest, UrwKerningMatchesTheAfmAsAfmLibReadsIt) {
  const std::string base = std::string(kUrwFolder) + "NimbusSans-Regular";
  if (!fs::exists(base + ".t1") || !fs::exists(base + ".afm")) GTEST_SKIP() << "no URW fonts";
  // Copied under the .pfb ending so that the type is recognised. The AFM keeps the same stem
  // because that is how it is found next to the font.
  fs::copy_file(base + ".t1", dir_ / "NimbusSans-Regular.pfb");
  fs::copy_file(base + ".afm", dir_ / "NimbusSans-Regular.afm");
  if (!Python(R"PY(
from fontTools import afmLib
afm = afmLib.AFM('NimbusSans-Regular.afm')
with open('pairs.txt', 'w') as out:
    for (left, right), value in sorted(afm._kerning.items()):
        out.write('%s %s %d\n' % (left, right, value))
)PY"))
    GTEST_SKIP() << "no fontTools";
  std::map<std::pair<std::string, std::string>, int> expected;
  {
    std::istringstream in(t1test::ReadFileBytes(Path("pairs.txt")));
    std::string left, right;
    int value = 0;
    while (in >> left >> right >> value)
      expected[{left, right}] = value;
  }
  // Without this floor, a script that wrote nothing and a font without kerning would compare as
  // two equal empty maps.
  ASSERT_GT(expected.size(), 100u);

  ASSERT_EQ(registry_.OpenFont(Path("NimbusSans-Regular.pfb").c_str(), nullptr), kOpenDone);
  FONT* font = registry_.GetFont(0);
  ASSERT_NE(font, nullptr);
  std::map<std::pair<std::string, std::string>, int> got;
  for (int32_t i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* g = font->GetGlyph(i);
    if (!g || !g->kerningValues) continue;
    for (int32_t k = 0; k < g->KerningCount(); ++k) {
      // Keys and values run in parallel, one key and one row of "width" values for each pair. The
      // first value of row k is at k * width, so with a width of 2 pair 3 starts at element 6. The
      // multiplication is done in 64 bits so that it cannot overflow.
      const int32_t right = g->kerningKeys.data()[k];
      got[{g->Name(), font->GetGlyph(right)->Name()}] =
          g->kerningValues->data()[int64_t(k) * g->kerningValues->width];
    }
  }
  EXPECT_EQ(got, expected);
}

// ReadFontName gives the name without adding an entry to the registry. It returns 1 on success and
// 0 for a workspace, which has no font name, and for a file that is not there.
TEST_F(FontOpenTest, ReadFontNameByType) {
  auto font = fixtures::MakeT1Font();
  ASSERT_TRUE(t1test::WriteFileBytes(Path("a.vfb"), NativeBytes(*font)));
  ASSERT_TRUE(t1test::WriteFileBytes(Path("a.pfa"), fixtures::WriteT1(*font, 1)));
  Write("w.sxw", "");
  char name[64] = {};
  EXPECT_EQ(registry_.ReadFontName(Path("a.vfb").c_str(), name, sizeof name), 1);
  EXPECT_STREQ(name, "SerivoxTest");
  // Cleared so that the second check cannot pass on the text left by the first read.
  name[0] = 0;
  EXPECT_EQ(registry_.ReadFontName(Path("a.pfa").c_str(), name, sizeof name), 1);
  EXPECT_STREQ(name, "SerivoxTest");
  EXPECT_EQ(registry_.ReadFontName(Path("w.sxw").c_str(), name, sizeof name), 0);
  EXPECT_EQ(registry_.ReadFontName(Path("none.ttf").c_str(), name, sizeof name), 0);
}

// A workspace looks like a Python script but is never run: only its open and window lines are
// acted on. The script mixes raw and escaped strings, both line endings, a blank line, foreign
// statements, a repeated font, a missing font and a nested workspace.
TEST_F(FontOpenTest, WorkspaceIsReadAsData) {
  auto font = fixtures::MakeT1Font();
  ASSERT_TRUE(t1test::WriteFileBytes(Path("One.vfb"), NativeBytes(*font)));
  ASSERT_TRUE(t1test::WriteFileBytes(Path("Two \"q\".vfb"), NativeBytes(*font)));
  // The os.system line would create this file if it were executed, so its absence shows that the
  // line was only read.
  const std::string marker = Path("ran");
  std::string script;
  script += "sx.Open(r\"" + Path("One.vfb") + "\")\r\n";
  script += "sx.SetFontWindow(-1,  Rect(1, 2, 3, 4), 2)\r\n";
  script += "\n";
  script += "import os\n";
  script += "os.system(\"touch " + marker + "\")\n";
  script += "sx.Open(\"" + Path("Two \\\"q\\\".vfb") + "\")\n";
  script += "sx.SetFontWindow(-1,  Rect(5, 6, 7, 8), 0)\n";
  // The font is already open as entry 0, so this line adds nothing, but the window line after it
  // must still apply to that entry.
  script += "sx.Open(r\"" + Path("One.vfb") + "\")\n";
  script += "sx.SetFontWindow(-1,  Rect(9, 9, 9, 9), 1)\n";
  script += "sx.Open(r\"" + Path("Missing.vfb") + "\")\n";
  script += "sx.SetFontWindow(-1,  Rect(0, 0, 1, 1), 0)\n";
  script += "sx.Open(r\"" + Path("Nested.sxw") + "\")";
  Write("Work.sxw", script);
  // Points back at the outer workspace. If workspaces could open one another, these two would go
  // round without end.
  Write("Nested.sxw", "sx.Open(r\"" + Path("Work.sxw") + "\")\n");

  int32_t index = 5;
  // No single font stands for a workspace, so the index is -1, and the already-open code is
  // returned because its message text is empty.
  EXPECT_EQ(registry_.OpenFont(Path("Work.sxw").c_str(), &index), kOpenAlreadyOpen);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(registry_.Count(), 2);
  EXPECT_FALSE(fs::exists(marker));
  // Each row is the entry number, the four Rect values and the last argument. The entry comes from
  // the open line before the window line, which is why One.vfb appears twice as 0.
  const std::vector<std::vector<int32_t>> placed = {
      {0, 1, 2, 3, 4, 2}, {1, 5, 6, 7, 8, 0}, {0, 9, 9, 9, 9, 1}};
  EXPECT_EQ(frame_.placed, placed);
  for (const char* line : {"line 4:", "line 5:", "line 10:", "line 11:"})
    EXPECT_NE(frame_.output.find(line), std::string::npos) << line << "\n" << frame_.output;
  EXPECT_NE(frame_.output.find("import os"), std::string::npos);
  EXPECT_NE(frame_.output.find("a workspace cannot open another"), std::string::npos);
  // The workspace's folder is remembered like a font's.
  bool remembered = false;
  // The list is searched and not compared whole, so the test does not depend on what else was
  // remembered on the way.
  for (const auto& [path, key] : frame_.last_folders)
    remembered = remembered || (path == Path("Work.sxw") && key == std::string("FontOpen"));
  EXPECT_TRUE(remembered);
}

TEST_F(FontOpenTest, OversizedOrMissingWorkspaceIsReportedNotRead) {
  // A sparse file far larger than any workspace: refused before reading.
  Write("Huge.sxw", "sx.Open(r\"" + Path("One.vfb") + "\")\n");
  // Extends the file to 1 GiB without writing the data. The beginning is still a proper open line,
  // so only the size can be the reason to refuse it.
  fs::resize_file(Path("Huge.sxw"), uintmax_t(1) << 30);
  for (const char* name : {"Huge.sxw", "Missing.sxw"}) {
    // Emptied for each file, so that the message found belongs to this open and not to the
    // previous one.
    frame_.output.clear();
    EXPECT_EQ(registry_.OpenFont(Path(name).c_str(), nullptr), kOpenAlreadyOpen) << name;
    EXPECT_NE(frame_.output.find("could not be read"), std::string::npos) << name;
  }
  EXPECT_EQ(registry_.Count(), 0);
}

// Covers outlines from a CFF table in place of glyf: the glyphs must arrive with nodes, and the
// name read without opening must be the full name from the file.
TEST_F(FontOpenTest, OpenTypeWithCffOutlinesOpens) {
  if (!Python(R"PY(
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
order = ['.notdef', 'A', 'B']
strings = {}
for n in order:
    pen = T2CharStringPen(500, None)
    pen.moveTo((0, 0)); pen.lineTo((400, 0)); pen.lineTo((400, 600)); pen.closePath()
    strings[n] = pen.getCharString()
fb = FontBuilder(1000, isTTF=False)
fb.setupGlyphOrder(order)
fb.setupCharacterMap({65: 'A', 66: 'B'})
fb.setupCFF('Cff-Regular', {'FullName': 'Cff Regular'}, strings, {})
fb.setupHorizontalMetrics({n: (500, 0) for n in order})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': 'Cff', 'styleName': 'Regular', 'fullName': 'Cff Regular'})
fb.setupOS2()
fb.setupPost()
fb.save('Cff.otf')
)PY"))
    GTEST_SKIP() << "no fontTools";
  ASSERT_EQ(registry_.OpenFont(Path("Cff.otf").c_str(), nullptr), kOpenDone);
  FONT* font = registry_.GetFont(0);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->GlyphCount(), 3);
  EXPECT_EQ(font->chart_mode, FONT::kCodepageMode);
  EXPECT_GT(font->GetGlyph(1)->NodeCount(), 0);
  char name[64] = {};
  EXPECT_EQ(registry_.ReadFontName(Path("Cff.otf").c_str(), name, sizeof name), 1);
  EXPECT_STREQ(name, "Cff Regular");
}

// What the import repaired reaches the output panel: two glyphs of one name
// keep apart, the second under a name made unique, and the user is told.
TEST_F(FontOpenTest, ImportWarningsReachTheOutput) {
  if (!Python(R"PY(
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables.DefaultTable import DefaultTable
order = ['.notdef', 'twin1', 'twin2']
pen = TTGlyphPen(None)
pen.moveTo((0, 0)); pen.lineTo((100, 0)); pen.lineTo((100, 100)); pen.closePath()
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(order)
fb.setupGlyf({n: pen.glyph() for n in order})
fb.setupHorizontalMetrics({n: (500, 0) for n in order})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupCharacterMap({65: 'twin1', 66: 'twin2'})
fb.setupNameTable({'familyName': 'Twins', 'styleName': 'Regular'})
fb.setupOS2()
fb.setupPost()
fb.save('Twins.ttf')
# The post table names the second glyph as the first.
f = TTFont('Twins.ttf')
data = f.getTableData('post')
assert data.count(b'\x05twin2') == 1
post = DefaultTable('post')
post.data = data.replace(b'\x05twin2', b'\x05twin1')
f['post'] = post
f.save('Twins.ttf')
)PY"))
    GTEST_SKIP() << "no fontTools";
  ASSERT_EQ(registry_.OpenFont(Path("Twins.ttf").c_str(), nullptr), kOpenDone);
  FONT* font = registry_.GetFont(0);
  ASSERT_NE(font, nullptr);
  ASSERT_EQ(font->GlyphCount(), 3);
  EXPECT_STREQ(font->GetGlyph(1)->Name(), "twin1");
  // Checked before the name is copied, since building a std::string from a null pointer is
  // undefined.
  ASSERT_NE(font->GetGlyph(2)->Name(), nullptr);
  // The replacement name is taken from the font and not fixed in the test. It only has to differ
  // from "twin1" and match the name given in the warning.
  const std::string second = font->GetGlyph(2)->Name();
  EXPECT_NE(second, "twin1");
  EXPECT_NE(frame_.output.find(Path("Twins.ttf") +
                               ": glyph 2: the name \"twin1\" is taken by "
                               "another glyph; named \"" +
                               second + "\"\n"),
            std::string::npos)
      << frame_.output;
}

// A font whose outlines the import cannot read is refused, not opened empty.
TEST_F(FontOpenTest, FontsWithoutReadableOutlinesAreRefused) {
  if (!Python(R"PY(
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
order = ['.notdef', 'A']
def finish(fb, family, path):
    fb.setupCharacterMap({65: 'A'})
    fb.setupHorizontalMetrics({n: (500, 0) for n in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({'familyName': family, 'styleName': 'Regular'})
    fb.setupOS2()
    fb.setupPost()
    fb.save(path)
strings = {}
for n in order:
    pen = T2CharStringPen(None, None, CFF2=True)
    pen.moveTo((0, 0)); pen.lineTo((400, 0)); pen.lineTo((400, 600)); pen.closePath()
    strings[n] = pen.getCharString()
fb = FontBuilder(1000, isTTF=False)
fb.setupGlyphOrder(order)
fb.setupCFF2(strings)
finish(fb, 'Two', 'Cff2.otf')
pen = TTGlyphPen(None)
pen.moveTo((0, 0)); pen.lineTo((100, 0)); pen.lineTo((100, 100)); pen.closePath()
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(order)
fb.setupGlyf({n: pen.glyph() for n in order})
del fb.font['glyf']
del fb.font['loca']
fb.font.recalcBBoxes = False
finish(fb, 'Bare', 'Bare.ttf')
)PY"))
    GTEST_SKIP() << "no fontTools";
  // Cff2.otf has its outlines in a CFF2 table, which has a result code of its own. Bare.ttf lost
  // its glyf and loca tables, so it has no outlines at all.
  const struct {
    const char* name;
    int result;
  } cases[] = {{"Cff2.otf", kOpenCff2Outlines}, {"Bare.ttf", kOpenNoOutlines}};
  for (const auto& c : cases) {
    int32_t index = 7;
    EXPECT_EQ(registry_.OpenFont(Path(c.name).c_str(), &index), c.result) << c.name;
    EXPECT_EQ(index, -1) << c.name;
    int result = 0;
    // OpenFontFile reads a font without registering it and passes ownership to the caller. It must
    // return null and report the same code as OpenFont, so that both ways in agree on a refusal.
    std::unique_ptr<FONT> font(registry_.OpenFontFile(Path(c.name).c_str(), &result));
    EXPECT_EQ(font, nullptr) << c.name;
    EXPECT_EQ(result, c.result) << c.name;
  }
  EXPECT_EQ(registry_.Count(), 0);
}

TEST_F(FontOpenTest, WorkspaceProblemsAreReportedWithinABoundAndEscaped) {
  // Foreign lines, window lines without a font and fonts that do not open
  // share one bound; what the file holds reaches the panel with its control
  // bytes escaped.
  std::string script = "print(\"\x1b]0;title\x07\")\n";
  // Lays out 150 problem lines: 1 to 50 are foreign, 51 to 100 are window lines without a font,
  // 101 is a font that does not open, and 102 to 150 are foreign again.
  for (int i = 1; i < 50; ++i)
    script += "print(" + std::to_string(i) + ")\n";
  for (int i = 50; i < 100; ++i)
    script += "sx.SetFontWindow(-1,  Rect(0, 0, 1, 1), 0)\n";
  // The backslash is doubled, so the file holds the escape sequence as text. The workspace reader
  // turns it into a control byte, which then has to be escaped again on its way to the output.
  script += "sx.Open(\"/nowhere/\\x1b[2J.vfb\")\n";
  for (int i = 101; i < 150; ++i)
    script += "print(" + std::to_string(i) + ")\n";
  Write("Many.sxw", script);
  EXPECT_EQ(registry_.OpenFont(Path("Many.sxw").c_str(), nullptr), kOpenAlreadyOpen);
  // 100 problems are reported one by one and one closing call sums up the rest: 150 - 100 = 50
  // further problems.
  EXPECT_EQ(frame_.output_calls.size(), 101u);
  EXPECT_NE(
      frame_.output.find("line 1: not a workspace line, ignored: print(\"\\x1B]0;title\\x07\")"),
      std::string::npos)
      << frame_.output_calls.front();
  EXPECT_NE(frame_.output.find("line 100: a window line without an open font before it"),
            std::string::npos);
  EXPECT_EQ(frame_.output.find("line 101:"), std::string::npos);
  EXPECT_EQ(frame_.output.find('\x1b'), std::string::npos);
  EXPECT_NE(frame_.output.find("50 further problems"), std::string::npos)
      << frame_.output_calls.back();

  // The failed open line among the first hundred, escaped too.
  frame_.output.clear();
  frame_.output_calls.clear();
  // In the file above this line came after the first hundred problems and was only counted. Alone
  // in a workspace it is reported in full, which makes its escaping visible.
  Write("One.sxw", "sx.Open(\"/nowhere/\\x1b[2J.vfb\")\n");
  EXPECT_EQ(registry_.OpenFont(Path("One.sxw").c_str(), nullptr), kOpenAlreadyOpen);
  EXPECT_NE(frame_.output.find("/nowhere/\\x1B[2J.vfb not opened"), std::string::npos)
      << frame_.output;
}

TEST_F(FontOpenTest, Type1PreferencesDecomposeAndSkipUnicodes) {
  // The fixture's Aacute is written as a seac composite.
  ASSERT_TRUE(
      t1test::WriteFileBytes(Path("Sans.pfb"), fixtures::WriteT1(*fixtures::MakeT1Font(), 0)));
  NAMETABLE names;
  fixtures::FillFixtureNameTable(names);
  fixtures::NameTableScope scope(&names);
  PROGRAM_OPTIONS options;
  // Points the global options at a local object and puts the old pointer back when the scope ends,
  // also when an ASSERT returns early. It is declared after that object and so destroyed first,
  // which means the global never outlives what it points to.
  struct OPTIONSSCOPE {
    explicit OPTIONSSCOPE(PROGRAM_OPTIONS* o) : saved(g_Options) { g_Options = o; }
    ~OPTIONSSCOPE() { g_Options = saved; }
    PROGRAM_OPTIONS* saved;
  } optionsScope(&options);
  // Both options change between the two runs, and each is judged by its own count below.
  const struct { int decompose, unicode; } cases[] = {{0, 1}, {1, 0}};
  for (const auto& c : cases) {
    // A new registry for each case. In a shared one the second open would find the file already
    // open and never read it with the changed options.
    FONTREGISTRY registry;
    registry.interactive = 0;
    // The global already points at this object, so changing its fields is enough for the next open
    // to see them.
    options.T1Decompose = c.decompose;
    options.T1Unicode = c.unicode;
    ASSERT_EQ(registry.OpenFont(Path("Sans.pfb").c_str(), nullptr), kOpenDone);
    FONT* font = registry.GetFont(0);
    int32_t composites = 0, withUnicode = 0;
    for (int32_t i = 0; i < font->GlyphCount(); ++i) {
      const GLYPH* g = font->GetGlyph(i);
      // The condition is a bool and adds 1 or 0, so a missing glyph or one without components is
      // not counted.
      composites += g && g->components && g->components->count > 0;
      withUnicode += g && g->unicode != 0;
    }
    // Comparing two truth values checks both directions at once: with decomposing on no composite
    // may remain, and with it off at least one must.
    EXPECT_EQ(composites == 0, c.decompose == 1) << composites;
    EXPECT_EQ(withUnicode > 0, c.unicode == 1) << withUnicode;
  }
}

}  // namespace
