// The rules of automatic metrics and kerning and of Reset Kerning, without
// a window: the dialogs' choices as parameter records, the shortcuts, the
// keep and positive-kerning rules on real glyphs, the kerning list files
// and their runs, and the six reset operations.
#include "editors/auto_metrics_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "editors/metrics_frame_host.h"
#include "model/font_classes.h"
#include "model/textfiles.h"

namespace auto_metrics_test {

namespace fs = std::filesystem;
using metricsframetest::AddBox;
using metricsframetest::SpacingFont;
using namespace metricsframetest::glyphs;

// Reads one master's value of the pair g-right. It is 0 for a pair with a zero value as well as
// for a pair that does not exist, so the tests call FindKerningPair when they must tell the two
// apart.
int32_t Kern(const GLYPH* g, int32_t right, int master) {
  GEOMCONTEXT context;
  context.master = master;
  return g->GetKerningValue(context, right);
}

// Takes the left sidebearing from the x of the first node, not from the smallest x of the outline.
// That works for these box glyphs, whose outline starts on the left edge; a glyph without nodes
// gives 0.
int Lsb(const GLYPH* g, int master) {
  const NODE* node = g->NodeCount() > 0 ? g->GetNode(0) : nullptr;
  return node ? node->Point(0, master, g->Masters()).x : 0;
}

// A font of `count` boxes named g0, g1, ... (one master, 100 units of ink
// in an advance of 300).
std::unique_ptr<FONT> BoxFont(int count) {
  auto font = std::make_unique<FONT>(0);
  for (int i = 0; i < count; ++i) {
    auto* g = new GLYPH(1);
    g->SetName(("g" + std::to_string(i)).c_str());
    // The ink leaves 100 units on either side, so two neighbours stand 200 units apart. Tests that
    // need large kerning widen the advance: at 5000 the gap to the next box becomes 4800 + 100 =
    // 4900.
    AddBox(*g, 100, 200);
    g->SetWidth(0, 300);
    font->glyphs.Append(&g, 1);
  }
  return font;
}

// ---------------------------------------------------------------------------
// Parameter records

TEST(AutoMetricsParams, PresetsDivideTheAverageAndCustomTakesTheBoxes) {
  struct Case {
    int preset;
    int average;
    int32_t side;   // DAMG
    int32_t space;  // DAKG
  } cases[] = {
      {0, 600, 15, 24},
      {1, 600, 24, 35},
      {2, 600, 40, 60},
      {3, 600, 75, 85},
      {4, 600, 120, 120},
      // No capitals: the dialogs take 500.
      {2, 0, 33, 50},
      // Custom.
      {5, 600, -7, 77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "preset " << c.preset << " average " << c.average);
    AUTOSPACE_CHOICES spacing;
    spacing.spacePreset = c.preset;
    // The custom values are filled in for the presets too, which shows that presets 0 to 4 ignore
    // them. Negative custom values pass through unchanged.
    spacing.customLeft = -7;
    // With preset 5 the sides differ, -7 and 9, so a mix-up of left and right would show.
    spacing.customRight = c.preset == 5 ? 9 : -7;
    const AUTOSPACEPARAMS s = AutoSpaceParamsOf(spacing, c.average);
    EXPECT_EQ(s.left, c.side);
    EXPECT_EQ(s.right, c.preset == 5 ? 9 : c.side);
    AUTOKERN_CHOICES kerning;
    kerning.spacePreset = c.preset;
    kerning.customSpace = 77;
    EXPECT_EQ(AutoKernParamsOf(kerning, c.average).space, c.space);
  }
}

TEST(AutoMetricsParams, KeepRulesInflationScopesAndCopiedValues) {
  AUTOSPACE_CHOICES spacing;
  spacing.keepPercent = 10;
  // A percentage alone does nothing: while keepRule has its default the tolerance stays 0, and
  // keepRule 1 turns the 10 into 0.1.
  EXPECT_EQ(AutoSpaceParamsOf(spacing, 600).keepTolerance, 0.0);
  spacing.keepRule = 1;
  EXPECT_DOUBLE_EQ(AutoSpaceParamsOf(spacing, 600).keepTolerance, 0.1);
  const double inflations[] = {0.1, 0.3, 0.55, 0.73, 1.0};
  for (int i = 0; i < 5; ++i) {
    spacing.inflationPreset = i;
    EXPECT_DOUBLE_EQ(AutoSpaceParamsOf(spacing, 600).inflation, inflations[i]);
  }
  // The scope counts the items shown, plus the removed first one.
  struct Scope {
    // The expected scope is item + removed + 1. With the first entry removed, item 1 is what would
    // otherwise be item 2, so both give scope 3.
    int item, removed, scope;
  } scopes[] = {{0, 0, 1}, {1, 0, 2}, {2, 0, 3}, {0, 1, 2}, {1, 1, 3}};
  for (const Scope& s : scopes) {
    spacing.scopeItem = s.item;
    spacing.firstScopeRemoved = s.removed;
    EXPECT_EQ(AutoSpaceParamsOf(spacing, 600).scope, s.scope);
    AUTOKERN_CHOICES kerning;
    kerning.scopeItem = s.item;
    kerning.firstScopeRemoved = s.removed;
    EXPECT_EQ(AutoKernParamsOf(kerning, 600).scope, s.scope);
  }

  AUTOKERN_CHOICES kerning;
  kerning.keepRule = 1;
  kerning.keepPercent = 25;
  kerning.listItem = 2;
  // A plain conversion to int32_t would turn this number into -294967296; the result must be held
  // at INT32_MAX instead.
  kerning.maximumPairs = 4000000000u;  // beyond the record's range: as many as there can be
  kerning.allowPositive = 1;
  kerning.minimumValue = 12;
  const AUTOKERNPARAMS k = AutoKernParamsOf(kerning, 600);
  EXPECT_DOUBLE_EQ(k.keepTolerance, 0.25);
  EXPECT_EQ(k.listIndex, 2);
  EXPECT_EQ(k.maximumPairs, INT32_MAX);
  EXPECT_EQ(k.allowPositive, 1);
  EXPECT_EQ(k.minimumValue, 12);
}

// For an average of 600 the shortcuts give the same distances as preset 2 of the dialogs, 40 and
// 60. Their inflation of 0.7 is none of the five presets, and the minimum kerning value of 12 is a
// fiftieth of the average.
TEST(AutoMetricsParams, ShortcutsTakeTheAverageAsItIs) {
  const AUTOSPACEPARAMS s = AutoSpaceShortcut(600);
  EXPECT_EQ(s.left, 40);
  EXPECT_EQ(s.right, 40);
  EXPECT_EQ(s.keepTolerance, 0.0);
  EXPECT_DOUBLE_EQ(s.inflation, 0.7);
  const AUTOKERNPARAMS k = AutoKernShortcut(600);
  EXPECT_EQ(k.space, 60);
  EXPECT_EQ(k.minimumValue, 12);
  EXPECT_EQ(k.allowPositive, 0);
  EXPECT_EQ(k.keepTolerance, 0.0);
  // No capitals: nothing is asked for, unlike the dialogs' 500.
  EXPECT_EQ(AutoSpaceShortcut(0).left, 0);
  EXPECT_EQ(AutoKernShortcut(0).space, 0);
  EXPECT_EQ(AutoKernShortcut(0).minimumValue, 0);
}

// ---------------------------------------------------------------------------
// The keep and positive rules on glyphs

TEST(AutoMetricsRules, KeepToleranceKeepsSmallSidebearingChanges) {
  // A is a box 50..450 in an advance of 500: a square shape gets the
  // sidebearings asked for (the right one within a unit of rounding).
  auto probe = SpacingFont("probe", 1);
  // This first run has no keep tolerance and proves that the request is carried out exactly: 400
  // units of ink and two sides of 70 make an advance of 540. The assertions stop the test here if
  // that fails, as the loop below would then prove nothing.
  AUTOSPACEPARAMS params;
  params.left = params.right = 70;
  params.inflation = 0.55;
  ASSERT_EQ(AutoSpaceGlyph(probe.get(), kA, params, 0), 1);
  ASSERT_EQ(Lsb(probe->GetGlyph(kA), 0), 70);
  ASSERT_NEAR(probe->GetGlyph(kA)->Width(0), 540, 1);

  // 10 % of the advance of 500: changes of both sides below 50 units keep.
  params.keepTolerance = 0.1;
  // The changes of the two sides count together against the 50 units. From 50, a side of 72
  // changes by 22 + 22 = 44 and is kept, while 80 changes by 30 + 30 = 60 and is applied, though
  // neither side alone reaches 50. A side of 20 shrinks by the same 60, so the direction does not
  // matter.
  for (const auto& [side, kept] : {std::pair{60, true}, {72, true}, {80, false}, {20, false}}) {
    SCOPED_TRACE(side);
    // A fresh font for each case, since an applied change would move the sidebearings that the
    // next case is measured from.
    auto font = SpacingFont("keep", 1);
    params.left = params.right = side;
    AutoSpaceGlyph(font.get(), kA, params, 0);
    const GLYPH* a = font->GetGlyph(kA);
    if (kept) {
      EXPECT_EQ(Lsb(a, 0), 50);
      EXPECT_EQ(a->Width(0), 500);
    } else {
      EXPECT_EQ(Lsb(a, 0), side);
      EXPECT_NEAR(a->Width(0), 400 + 2 * side, 1);
    }
  }
}

TEST(AutoMetricsRules, KerningKeepRuleCreatesNoPairsAndZeroRemovesAPair) {
  // V then A: 30 units right of V's ink and 50 left of A's, 80 in all.
  AUTOKERNPARAMS params;
  // Bringing the gap from 80 down to 20 asks for negative kerning, on a pair the font does not
  // have yet.
  params.space = 20;
  {
    auto font = SpacingFont("new pair", 1);
    ASSERT_EQ(AutoKernPair(font.get(), kV, kA, params, 0), 1);
    EXPECT_LT(Kern(font->GetGlyph(kV), kA, 0), 0);
  }
  {
    auto font = SpacingFont("kept", 1);
    // The same request as before, now with a keep tolerance: the call reports 0 changes and must
    // not leave even a pair of value 0 behind.
    params.keepTolerance = 0.1;
    EXPECT_EQ(AutoKernPair(font.get(), kV, kA, params, 0), 0);
    EXPECT_EQ(font->GetGlyph(kV)->FindKerningPair(kA), -1);
  }
  // A wish for more room than there is opens the pair: without positive
  // kerning it becomes 0, and the pair A-V goes when no master keeps it.
  params = AUTOKERNPARAMS();
  // The record was reset just above because the keep tolerance of the previous case would
  // otherwise still apply to the cases below.
  params.space = 300;
  {
    auto font = SpacingFont("closed", 1);
    EXPECT_EQ(AutoKernPair(font.get(), kA, kV, params, 0), 1);
    EXPECT_EQ(font->GetGlyph(kA)->FindKerningPair(kV), -1);
  }
  {
    // With two masters only master 0 is run. Its value becomes 0, but the -60 of master 1 keeps
    // the pair in the glyph.
    auto font = SpacingFont("kept by the other master", 2);
    EXPECT_EQ(AutoKernPair(font.get(), kA, kV, params, 0), 1);
    EXPECT_EQ(Kern(font->GetGlyph(kA), kV, 0), 0);
    EXPECT_EQ(Kern(font->GetGlyph(kA), kV, 1), -60);
  }
  {
    auto font = SpacingFont("positive", 1);
    params.allowPositive = 1;
    EXPECT_EQ(AutoKernPair(font.get(), kA, kV, params, 0), 1);
    EXPECT_GT(Kern(font->GetGlyph(kA), kV, 0), 0);
  }
}

// ---------------------------------------------------------------------------
// Kerning list files

class KerningListTest : public ::testing::Test {
 protected:
  // The tests work in a temporary program folder with its own kerning folder, so the lists they
  // find are just those they write. TearDown must restore the folders for the tests that follow.
  void SetUp() override { dir_ = folders_.Make("serivox-kerning-lists-", {"kerning"}); }
  void TearDown() override { folders_.Restore(); }
  fs::path WriteList(const std::string& name, const std::string& bytes) {
    const fs::path path = dir_ / "program" / "kerning" / name;
    // Binary mode keeps the line ends as given, which matters for the byte positions a run
    // reports. The stream is a temporary, so the file is closed and complete before the path is
    // returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  editorstest::TestProgramFolders folders_;
  fs::path dir_;
};

TEST_F(KerningListTest, ListsAreFoundByFullPathWithTheirTitlesCut) {
  WriteList("b.txt", "Second list\r\nAV\r\n");
  WriteList("a.TXT", std::string(300, 't') + "\nAV\n");
  WriteList("empty.txt", "");
  WriteList("notes.doc", "Not a list\n");
  // Opening a pipe that has no writer would block, so the search has to pass it over although its
  // name ends in .txt.
  ASSERT_EQ(::mkfifo((dir_ / "program" / "kerning" / "pipe.txt").c_str(), 0600), 0);
  const std::vector<kerning_lists::KERNING_LIST> lists = kerning_lists::FindLists();
  // Three of the five entries count: the extension matches in either case, and an empty file is a
  // list with an empty title. They come in name order, and the indexing below relies on the size
  // checked here.
  ASSERT_EQ(lists.size(), 3u);
  EXPECT_EQ(lists[0].title, std::string(255, 't'));
  EXPECT_EQ(lists[0].path, (dir_ / "program" / "kerning" / "a.TXT").string());
  EXPECT_EQ(lists[1].title, "Second list");
  EXPECT_EQ(lists[2].title, "");
  for (const auto& list : lists)
    EXPECT_TRUE(fs::path(list.path).is_absolute()) << list.path;
  std::string title;
  // A false result means that the file could not be read as a list, unlike an empty file, which
  // was accepted above with the title "".
  EXPECT_FALSE(
      kerning_lists::ReadTitle((dir_ / "program" / "kerning" / "pipe.txt").string(), &title));
  EXPECT_FALSE(kerning_lists::ReadTitle((dir_ / "missing.txt").string(), &title));
}

TEST_F(KerningListTest, LinesGivePairsOfNeighboursWithinTheLimits) {
  auto font = SpacingFont("lines", 1);
  using Pairs = std::vector<std::pair<int32_t, int32_t>>;
  // A slash starts a glyph name that runs to the next space, and that space yields no glyph, so
  // Zed and A are neighbours.
  EXPECT_EQ(kerning_lists::PairsOfLine(font.get(), "AV/Zed A"),
            (Pairs{{kA, kV}, {kV, kZed}, {kZed, kA}}));
  EXPECT_EQ(kerning_lists::PairsOfLine(font.get(), "A"), Pairs{});
  // A character without a glyph is dropped before the pairs are formed, which makes A and V
  // neighbours.
  EXPECT_EQ(kerning_lists::PairsOfLine(font.get(), "A?V"), (Pairs{{kA, kV}}));  // no glyph for '?'
  // A doubled slash stands for the slash glyph itself.
  EXPECT_EQ(kerning_lists::PairsOfLine(font.get(), "//A"), (Pairs{{kSlash, kA}}));
  // 200 characters: only the first 128 are read.
  EXPECT_EQ(kerning_lists::PairsOfLine(font.get(), std::string(200, 'A')).size(), 63u);
  // The character limit counts characters that give no glyph too: A is the 128th and V falls
  // beyond it, so one glyph is left and no pair. In the case above, 63 pairs from 128 letters show
  // a second limit of 64 glyphs.
  EXPECT_EQ(kerning_lists::PairsOfLine(font.get(), std::string(127, '?') + "AV"), Pairs{});
}

TEST_F(KerningListTest, ARunKeepsTheLargestPairsAndDropsSmallOnesOldAndNew) {
  // g0..g54: 3000 pairs among the first 55 glyphs of values -1 .. -3000,
  // and a list that kerns g55 g56 g57, whose wide advances give values
  // larger than any of them.
  auto font = BoxFont(58);
  font->GetGlyph(55)->SetWidth(0, 5000);
  font->GetGlyph(56)->SetWidth(0, 5000);
  int value = 0;
  // The values get larger in magnitude pair by pair, so the limit's choice can be checked by
  // value. 54 full rows of 55 make 2970 pairs, and the last row supplies the other 30.
  for (int l = 0; l < 55 && value < 3000; ++l)
    for (int r = 0; r < 55 && value < 3000; ++r)
      font->GetGlyph(l)->SetKerningPair(r, int16_t(-(++value)), 0, 0, 1);
  ASSERT_EQ(font->CountKerningPairs(0), 3000);
  const fs::path list = WriteList("run.txt", "Boxes\n/g55 /g56 /g57\n/g1\n\n");

  AUTOKERNPARAMS params;
  params.space = 10;
  params.maximumPairs = 1024;
  params.minimumValue = 10;
  std::vector<int64_t> positions;
  const kerning_lists::LIST_RUN run =
      kerning_lists::RunList(font.get(), list.string(), params, 0, [&](int64_t at, int64_t total) {
        // The callback gets the offset at which a line starts, once per line after the title and
        // for the empty line too, hence 6, 21 and 25. Returning false lets the run go on.
        EXPECT_EQ(total, 26);
        positions.push_back(at);
        return false;
      });
  EXPECT_TRUE(run.opened);
  EXPECT_FALSE(run.cancelled);
  EXPECT_EQ(run.pairs, 2);
  EXPECT_EQ(positions, (std::vector<int64_t>{6, 21, 25}));
  EXPECT_LT(Kern(font->GetGlyph(55), 56, 0), -3000);
  EXPECT_LT(Kern(font->GetGlyph(56), 57, 0), -3000);
  // The limit is applied to the whole font after the list has been worked through, so old pairs
  // compete with the new ones. The values below the minimum of 10 are already outside the largest
  // 1024.
  EXPECT_EQ(font->CountKerningPairs(0), 1024);
  // The two new pairs and the 1022 largest old ones (-3000 .. -1979).
  int32_t smallestOld = INT32_MAX;
  for (int l = 0; l < 55; ++l)
    for (int r = 0; r < 55; ++r)
      if (const int32_t v = Kern(font->GetGlyph(l), r, 0); v != 0)
        smallestOld = std::min(smallestOld, -v);
  EXPECT_EQ(smallestOld, 1979);
  EXPECT_EQ(font->modified, 1);

  // A large maximum: only the minimum removes, old pairs too.
  auto second = BoxFont(58);
  second->GetGlyph(55)->SetWidth(0, 5000);
  second->GetGlyph(56)->SetWidth(0, 5000);
  for (int r = 0; r < 20; ++r)
    second->GetGlyph(0)->SetKerningPair(r, int16_t(-(r + 1)), 0, 0, 1);
  params.maximumPairs = 5000;
  // A value equal to the minimum stays. Of -1 to -20 the six from -15 to -20 remain, so the pair
  // with g13 (-14) goes and the one with g14 (-15) stays; the list adds two more.
  params.minimumValue = 15;
  kerning_lists::RunList(second.get(), list.string(), params, 0, nullptr);
  EXPECT_EQ(second->CountKerningPairs(0), 6 + 2);
  EXPECT_EQ(second->GetGlyph(0)->FindKerningPair(13), -1);
  EXPECT_EQ(Kern(second->GetGlyph(0), 14, 0), -15);
}

TEST_F(KerningListTest, ACancelledRunStillLimitsAndAnUnreadableFileChangesNothing) {
  auto font = BoxFont(58);
  for (int r = 0; r < 20; ++r)
    font->GetGlyph(0)->SetKerningPair(r, int16_t(-(r + 1)), 0, 0, 1);
  const fs::path list = WriteList("run.txt", "Boxes\n/g55 /g56 /g57\n");
  AUTOKERNPARAMS params;
  params.space = 10;
  // The callback cancels on its first call, before a pair is made, yet the 20 old pairs are still
  // cut to 5. Cancelling therefore does not leave the font as it was.
  params.maximumPairs = 5;
  const kerning_lists::LIST_RUN run = kerning_lists::RunList(font.get(), list.string(), params, 0,
                                                             [](int64_t, int64_t) { return true; });
  EXPECT_TRUE(run.cancelled);
  EXPECT_EQ(run.pairs, 0);
  EXPECT_EQ(font->GetGlyph(55)->KerningCount(), 0);
  EXPECT_EQ(font->CountKerningPairs(0), 5);

  // When the list cannot be opened, neither the limit nor the minimum is applied and the font is
  // not marked as modified, unlike after a cancelled run.
  auto untouched = BoxFont(58);
  untouched->GetGlyph(0)->SetKerningPair(1, -3, 0, 0, 1);
  const kerning_lists::LIST_RUN none =
      kerning_lists::RunList(untouched.get(), (dir_ / "missing.txt").string(), params, 0, nullptr);
  EXPECT_FALSE(none.opened);
  EXPECT_EQ(untouched->CountKerningPairs(0), 1);
  EXPECT_EQ(untouched->modified, 0);
}

TEST(KerningListData, TheShippedListsAreFoundAndEveryLineGivesPairs) {
  const std::string saved = g_ProgramFolder;
  SetProgramFolder(SERIVOX_DATA_DIR);
  const std::vector<kerning_lists::KERNING_LIST> lists = kerning_lists::FindLists();
  // Restored before the first assertion, so a failure cannot leave the folder changed for other
  // tests. The lists can still be opened afterwards because their paths are absolute.
  g_ProgramFolder = saved;
  ASSERT_GE(lists.size(), 3u);

  // A font with a glyph for every name the lists use: letters and the
  // punctuation at their codes, the rest by name.
  auto font = std::make_unique<FONT>(0);
  font->encoding = std::make_unique<ENCODING>();
  std::vector<std::string> names;
  for (char c = 'A'; c <= 'Z'; ++c)
    names.emplace_back(1, c);
  for (char c = 'a'; c <= 'z'; ++c)
    names.emplace_back(1, c);
  for (const auto& [code, name] : {std::pair<int, const char*>{',', "comma"},
                                   {'.', "period"},
                                   {'-', "hyphen"},
                                   {':', "colon"},
                                   {';', "semicolon"}}) {
    font->encoding->SetName(code, name);
    names.emplace_back(name);
  }
  for (const char* name : {"quoteright", "quoteleft", "quotedblright", "quotedblleft",
                           "guillemotleft", "guillemotright"})
    names.emplace_back(name);
  for (const std::string& name : names) {
    // Single letters are encoded at their own character code so that plain text in a line finds
    // them. The quotation marks and guillemets get no code and can be reached by name.
    if (name.size() == 1) font->encoding->SetName(uint8_t(name[0]), name.c_str());
    auto* g = new GLYPH(1);
    g->SetName(name.c_str());
    font->glyphs.Append(&g, 1);
  }
  font->encoding->FillEmptySlots();
  font->chart_mode = FONT::kNamesMode;
  // Built after the encoding and the glyphs are complete, because the lines below are resolved
  // through the font's names and codes.
  font->BuildNamesCodeMap();

  for (const auto& list : lists) {
    SCOPED_TRACE(list.path);
    EXPECT_FALSE(list.title.empty());
    std::ifstream in(list.path, std::ios::binary);
    std::string line;
    std::getline(in, line);  // the title
    int lines = 0;
    while (std::getline(in, line)) {
      ++lines;
      // PairsOfLine reads a limited number of characters, so a longer line in a shipped list would
      // silently lose its last pairs.
      ASSERT_LE(line.size(), kerning_lists::kMaxLineChars) << line;
      int32_t glyphs[kerning_lists::kMaxLineGlyphs];
      const int n = TextToGlyphs(glyphs, kerning_lists::kMaxLineGlyphs, line.c_str(), font.get(),
                                 nullptr, -1);
      EXPECT_GE(n, 2) << line;
      // A line of n glyphs must give n - 1 pairs. The max keeps a line without glyphs from turning
      // -1 into a huge size_t.
      EXPECT_EQ(kerning_lists::PairsOfLine(font.get(), line).size(), size_t(std::max(n - 1, 0)));
    }
    EXPECT_GT(lines, 10);
  }
}

// ---------------------------------------------------------------------------
// Reset Kerning

TEST(KerningReset, EachOperationChangesWhatItNamesAndMarksTheFont) {
  // Two masters: A-V (-80, -60), A-A (-5, -30), V-A (-4, -3), A-Zed (-50, 0).
  auto make = [] {
    // SpacingFont already brings the A-V pair. A-Zed is set in master 0 alone, so master 0 counts
    // four pairs and master 1 three, as a zero value is not counted.
    auto font = SpacingFont("reset", 2);
    GLYPH* a = font->GetGlyph(kA);
    a->SetKerningPair(kA, -5, 0, 0, 1);
    a->SetKerningPair(kA, -30, 1, 0, 1);
    a->SetKerningPair(kZed, -50, 0, 0, 1);
    GLYPH* v = font->GetGlyph(kV);
    v->SetKerningPair(kA, -4, 0, 0, 1);
    v->SetKerningPair(kA, -3, 1, 0, 1);
    return font;
  };

  {
    SCOPED_TRACE("1 on one glyph");
    auto font = make();
    EXPECT_TRUE(kerning_reset::ResetLinePairs(font.get(), {kA}, 0).empty());
    EXPECT_EQ(font->modified, 0);
    EXPECT_EQ(font->CountKerningPairs(0), 4);
  }
  {
    SCOPED_TRACE("1: the pairs of the line");
    auto font = make();
    // The result names the left glyph of each pair reset: A twice, for A-V and A-Zed, and V
    // although a -1 follows it in the line.
    EXPECT_EQ(kerning_reset::ResetLinePairs(font.get(), {kA, kV, -1, kA, kZed}, 0),
              (std::vector<int32_t>{kA, kV, kA}));
    EXPECT_EQ(font->modified, 1);
    const GLYPH* a = font->GetGlyph(kA);
    EXPECT_EQ(Kern(a, kV, 0), 0);
    EXPECT_EQ(Kern(a, kV, 1), -60);
    // Zed's pair was 0 in the other master: it goes.
    EXPECT_EQ(a->FindKerningPair(kZed), -1);
    EXPECT_EQ(Kern(a, kA, 0), -5);
  }
  {
    SCOPED_TRACE("2: every pair of the line's glyphs");
    auto font = make();
    // A glyph repeated in the line is reported once, and the slash, which has no kerning, not at
    // all. A-V and A-A survive through master 1; V-A is untouched because A is its right glyph.
    EXPECT_EQ(kerning_reset::ResetLineGlyphs(font.get(), {kA, kA, kSlash}, 0),
              (std::vector<int32_t>{kA}));
    EXPECT_EQ(font->modified, 1);
    const GLYPH* a = font->GetGlyph(kA);
    EXPECT_EQ(a->KerningCount(), 2);
    EXPECT_EQ(Kern(a, kV, 0), 0);
    EXPECT_EQ(Kern(a, kA, 1), -30);
    EXPECT_EQ(Kern(font->GetGlyph(kV), kA, 0), -4);
  }
  {
    SCOPED_TRACE("3: the largest pairs");
    auto font = make();
    // In master 0 the sizes are 80, 50, 5 and 4, so A-V and A-Zed remain. Master 1 keeps its three
    // pairs.
    kerning_reset::LimitPairs(font.get(), 2, 0);
    EXPECT_EQ(font->modified, 1);
    EXPECT_EQ(font->CountKerningPairs(0), 2);
    EXPECT_EQ(Kern(font->GetGlyph(kA), kZed, 0), -50);
    EXPECT_EQ(font->CountKerningPairs(1), 3);
  }
  {
    SCOPED_TRACE("4 in every master");
    auto font = make();
    // With true, both masters are treated although master 0 is passed. Each value is judged by
    // itself: A-A loses its -5 but keeps its -30.
    kerning_reset::DeleteSmallPairs(font.get(), 10, true, 0);
    EXPECT_EQ(font->modified, 1);
    EXPECT_EQ(Kern(font->GetGlyph(kA), kA, 0), 0);
    EXPECT_EQ(Kern(font->GetGlyph(kA), kA, 1), -30);
    // Small in both masters: gone.
    EXPECT_EQ(font->GetGlyph(kV)->FindKerningPair(kA), -1);
    EXPECT_EQ(font->CountKerningPairs(0), 2);
  }
  {
    SCOPED_TRACE("4 in the current master");
    auto font = make();
    // With false, only the master passed is treated: the -3 of V-A becomes 0, and its -4 in master
    // 0 stays although it is below 10 as well.
    kerning_reset::DeleteSmallPairs(font.get(), 10, false, 1);
    EXPECT_EQ(Kern(font->GetGlyph(kV), kA, 0), -4);
    EXPECT_EQ(Kern(font->GetGlyph(kV), kA, 1), 0);
  }
  {
    SCOPED_TRACE("5: the whole master");
    auto font = make();
    // Clearing master 0 removes just those pairs that have no value in master 1, here A-Zed; the
    // other three stay with a 0 in master 0.
    kerning_reset::ResetFont(font.get(), 0);
    EXPECT_EQ(font->modified, 1);
    EXPECT_EQ(font->CountKerningPairs(0), 0);
    EXPECT_EQ(font->CountKerningPairs(1), 3);
    EXPECT_EQ(font->GetGlyph(kA)->FindKerningPair(kZed), -1);
  }
}

}  // namespace auto_metrics_test
