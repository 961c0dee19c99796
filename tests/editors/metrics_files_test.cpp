// The rules behind the metrics window's metrics-file commands, without a
// window: the import dialogs' choices and what they do to a font, the
// texts, the paths of the INF file and the quick-save snapshot, the
// snapshot's fingerprint and the automatic kerning of marked pairs.
#include "editors/metrics_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <system_error>

#include "formats/t1_reader.h"
#include "metrics_frame_host.h"
#include "model/font_metrics.h"
#include "model/textfiles.h"
#include "support/t1_fixtures.h"
#include "support/user_data_scope.h"

namespace metrics_files_test {

namespace fs = std::filesystem;
using metricsframetest::SpacingFont;
using namespace metricsframetest::glyphs;

// Reads a stored kerning value for one master through a fresh context, so the tests check what the
// font holds and not what an import returned. The left glyph is dereferenced unchecked and must
// exist.
int32_t Kerning(const FONT& font, int32_t left, int32_t right, int master) {
  GEOMCONTEXT context;
  context.master = master;
  return font.GetGlyph(left)->GetKerningValue(context, right);
}

// A metrics record read from AFM text.
std::unique_ptr<FONTMETRICS> Afm(const std::string& charMetrics, const std::string& kpx) {
  // The counts of 9 in the two Start lines are fixed, however many lines the caller passes. Each
  // line in charMetrics and kpx has to bring its own newline, because the End lines are appended
  // directly.
  std::ostringstream text;
  text << "StartFontMetrics 2.0\nFontName Fixture\nStartCharMetrics 9\n"
       << charMetrics << "EndCharMetrics\n";
  // An empty kpx leaves out the whole kerning section, giving a file that holds widths only.
  if (!kpx.empty())
    text << "StartKernData\nStartKernPairs 9\n" << kpx << "EndKernPairs\nEndKernData\n";
  text << "EndFontMetrics\n";
  auto record = std::make_unique<FONTMETRICS>();
  // The text is kept in a named string because str() returns a new copy on each call, and data()
  // and size() must describe the same living buffer.
  const std::string bytes = text.str();
  // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
  // function that returns one. A failed read is reported, but the record still reaches the caller.
  EXPECT_EQ(record->ReadAFMFromMemory(bytes.data(), bytes.size()), 0);
  return record;
}

// Each list contributes one bit and the bits are combined: {2, 3, 1} gives 0x0008 + 0x0040 +
// 0x0100 = 0x0148 for AFM. The metrics bits do not follow the list order, as choice 2 gives 0x0008
// while 3 gives 0x0002. For MMM only the first choice of each list has a bit, so the same row
// leaves just 0x0100. An index outside a list adds nothing.
TEST(MetricsFilesRules, ImportChoicesGiveTheirFlags) {
  struct Case {
    int metrics, kerning, other;
    uint16_t afm, mmm;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0},           {1, 0, 0, 0x0001, 0x0001}, {2, 0, 0, 0x0008, 0},
      {3, 0, 0, 0x0002, 0},      {4, 0, 0, 0x0004, 0},      {0, 1, 0, 0x0010, 0x0010},
      {0, 2, 0, 0x0020, 0},  // the Multiple Master list's empty third item
      {0, 3, 0, 0x0040, 0},      {0, 0, 1, 0x0100, 0x0100}, {2, 3, 1, 0x0148, 0x0100},
      {1, 1, 1, 0x0111, 0x0111}, {5, 4, 2, 0, 0},  // outside the lists
      {-1, -1, -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.metrics << " " << c.kerning << " " << c.other);
    EXPECT_EQ(metrics_files::AfmImportFlags(c.metrics, c.kerning, c.other), c.afm);
    EXPECT_EQ(metrics_files::MmmImportFlags(c.metrics, c.kerning, c.other), c.mmm);
  }
  // The reader numbers its options differently from the import flags, so each bit is translated
  // and the results are added: 0x0111 becomes 2 + 1 + 8 = 11.
  EXPECT_EQ(metrics_files::MmmReadFlags(0x0001), 2);
  EXPECT_EQ(metrics_files::MmmReadFlags(0x0010), 1);
  EXPECT_EQ(metrics_files::MmmReadFlags(0x0100), 8);
  EXPECT_EQ(metrics_files::MmmReadFlags(0x0111), 11);
  EXPECT_EQ(metrics_files::MmmReadFlags(0), 0);
}

// The percentage becomes a fraction capped at 1.0, which ApplyMetrics then uses as the largest
// relative width change it accepts.
TEST(MetricsFilesRules, AllowedDifferenceDecidesWhichWidthsAreTaken) {
  EXPECT_DOUBLE_EQ(metrics_files::AllowedDifference(0), 0.0);
  EXPECT_DOUBLE_EQ(metrics_files::AllowedDifference(10), 0.1);
  EXPECT_DOUBLE_EQ(metrics_files::AllowedDifference(100), 1.0);
  EXPECT_DOUBLE_EQ(metrics_files::AllowedDifference(150), 1.0);
  // This value fits an unsigned 32-bit number but not a signed one, so the cap has to be applied
  // before any signed conversion could turn it negative.
  EXPECT_DOUBLE_EQ(metrics_files::AllowedDifference(4000000000u), 1.0);

  const uint16_t closeToCurrent = metrics_files::AfmImportFlags(2, 0, 0);
  {
    // A and V are 500 wide: 10 % takes 550 and leaves 551.
    auto font = SpacingFont("Close", 1);
    // The limit itself is still accepted: 550 differs from 500 by 50, exactly 10 %, while 551
    // differs by 51, or 10.2 %.
    auto record =
        Afm("C 65 ; WX 550 ; N A ; B 50 0 450 700 ;\n"
            "C 86 ; WX 551 ; N V ; B 30 0 470 700 ;\n",
            "");
    // The result 1 is not a count of what was taken: the kerning imports further down also return
    // 1, one with a single pair and one with two.
    ASSERT_EQ(
        font->ApplyMetrics(record.get(), closeToCurrent, metrics_files::AllowedDifference(10), 0),
        1);
    EXPECT_EQ(font->GetGlyph(kA)->Width(0), 550);
    EXPECT_EQ(font->GetGlyph(kV)->Width(0), 500);
  }
  {
    // 150 % acts as 100 %: 1000 is taken, 1001 is not.
    auto font = SpacingFont("Wide", 1);
    // With the cap at 1.0 the largest accepted change equals the current width: 1000 is 500 more
    // than 500, and 1001 is 501 more. Without the cap, 1001 would be taken as well.
    auto record =
        Afm("C 65 ; WX 1000 ; N A ; B 50 0 450 700 ;\n"
            "C 86 ; WX 1001 ; N V ; B 30 0 470 700 ;\n",
            "");
    ASSERT_EQ(
        font->ApplyMetrics(record.get(), closeToCurrent, metrics_files::AllowedDifference(150), 0),
        1);
    EXPECT_EQ(font->GetGlyph(kA)->Width(0), 1000);
    EXPECT_EQ(font->GetGlyph(kV)->Width(0), 500);
  }
}

TEST(MetricsFilesRules, ReplacingKerningClearsGlyphsTheFileDoesNotName) {
  auto font = SpacingFont("Replace", 2);
  // The third argument is the master, so slash and A get -30 in master 0 and -20 in master 1.
  // Different values let the checks tell which master was touched.
  font->GetGlyph(kSlash)->SetKerningPair(kA, -30, 0, 0, 1);
  font->GetGlyph(kSlash)->SetKerningPair(kA, -20, 1, 0, 1);
  auto record =
      Afm("C 65 ; WX 500 ; N A ; B 50 0 450 700 ;\n"
          "C 86 ; WX 500 ; N V ; B 30 0 470 700 ;\n",
          "KPX A V -44\n");
  // Metrics choice 0 sets no width bit, so this import deals with kerning alone.
  ASSERT_EQ(font->ApplyMetrics(record.get(), metrics_files::AfmImportFlags(0, 1, 0), 0, 0), 1);
  EXPECT_EQ(Kerning(*font, kA, kV, 0), -44);
  EXPECT_EQ(Kerning(*font, kSlash, kA, 0), 0) << "the file does not name slash";
  // Only the current master is cleared.
  EXPECT_EQ(Kerning(*font, kSlash, kA, 1), -20);
  // Nothing in this test sets -60; it is the value SpacingFont gives this pair in master 1, and it
  // must survive the import into master 0.
  EXPECT_EQ(Kerning(*font, kA, kV, 1), -60);
}

TEST(MetricsFilesRules, AutokernAfterImportRecomputesPairsTheFontHad) {
  auto font = SpacingFont("Autokern", 1);
  auto record =
      Afm("C 65 ; WX 500 ; N A ; B 50 0 450 700 ;\n"
          "C 86 ; WX 500 ; N V ; B 30 0 470 700 ;\n"
          "C 47 ; WX 300 ; N slash ; B 100 0 200 700 ;\n",
          "KPX A V -44\nKPX V slash -12\n");
  // Kerning choice 3 stores a marker instead of the file's numbers: neither -44 nor -12 reaches
  // the font. The file only says which pairs AutoKernMarkedPairs has to compute afterwards.
  ASSERT_EQ(font->ApplyMetrics(record.get(), metrics_files::AfmImportFlags(0, 3, 0), 0, 0), 1);
  // The pair the font had (-80) and the new one are both marked.
  EXPECT_EQ(Kerning(*font, kA, kV, 0), metrics_files::kKerningMarker);
  EXPECT_EQ(Kerning(*font, kV, kSlash, 0), metrics_files::kKerningMarker);

  // What the renderer gives each pair on its own.
  const AUTOKERNPARAMS params = metrics_files::ImportAutoKernParams(font.get(), 0);
  EXPECT_EQ(params.space, font->GetAverageCapWidth(0) / 10);
  EXPECT_EQ(params.minimumValue, 10);
  EXPECT_EQ(params.allowPositive, 0);
  EXPECT_EQ(params.keepTolerance, 0);
  // The expected values come from a second, identical font on which AutoKernPair is called
  // directly for the same two pairs. Both fonts must start with the marker in these pairs and use
  // the same params, or the comparison below means nothing.
  auto reference = SpacingFont("Reference", 1);
  reference->GetGlyph(kA)->SetKerningPair(kV, metrics_files::kKerningMarker, 0, 0, 1);
  reference->GetGlyph(kV)->SetKerningPair(kSlash, metrics_files::kKerningMarker, 0, 0, 1);
  AutoKernPair(reference.get(), kA, kV, params, 0);
  AutoKernPair(reference.get(), kV, kSlash, params, 0);

  int steps = 0;
  // The callback runs once for each glyph index in ascending order, and returning false lets the
  // pass go on. A pass that reaches the end returns true.
  EXPECT_TRUE(metrics_files::AutoKernMarkedPairs(font.get(), 0, params, [&](int32_t i) {
    EXPECT_EQ(i, steps++);
    return false;
  }));
  EXPECT_EQ(steps, font->GlyphCount());
  for (auto [left, right] : {std::pair{kA, kV}, std::pair{kV, kSlash}}) {
    const int32_t value = Kerning(*font, left, right, 0);
    EXPECT_NE(value, metrics_files::kKerningMarker);
    // If AutoKernPair stores no value, the reference pair still holds the marker. The full pass
    // must not leave it there, so 0 is expected in that case.
    EXPECT_EQ(value, Kerning(*reference, left, right, 0) == metrics_files::kKerningMarker
                         ? 0
                         : Kerning(*reference, left, right, 0));
  }
  EXPECT_NE(Kerning(*font, kA, kV, 0), -80) << "the font's own value was recomputed";
}

// Stopping early must still clean up: marked pairs not yet computed in the pass's master are set
// to zero, and a pair left with zero in all masters is removed.
TEST(MetricsFilesRules, CancelledAutokernLeavesNoMarker) {
  auto font = SpacingFont("Cancel", 2);
  const int16_t marker = metrics_files::kKerningMarker;
  // A's pair is computed before the stop; V's and Zed's are not. V's pair
  // keeps a value in master 1, Zed's has none anywhere else.
  font->GetGlyph(kA)->SetKerningPair(kV, marker, 0, 0, 1);
  font->GetGlyph(kV)->SetKerningPair(kSlash, marker, 0, 0, 1);
  font->GetGlyph(kV)->SetKerningPair(kSlash, -15, 1, 0, 1);
  font->GetGlyph(kZed)->SetKerningPair(kA, marker, 0, 0, 1);
  // A marker in the other master is not this pass's.
  font->GetGlyph(kSlash)->SetKerningPair(kA, marker, 1, 0, 1);
  const AUTOKERNPARAMS params = metrics_files::ImportAutoKernParams(font.get(), 0);
  // The callback is asked before a glyph's pairs are handled, so returning true at V leaves V's
  // own pair uncomputed. The pass then returns false.
  EXPECT_FALSE(
      metrics_files::AutoKernMarkedPairs(font.get(), 0, params, [](int32_t i) { return i == kV; }));
  // All glyph combinations are scanned, not just the marked ones, so a marker left on any pair of
  // master 0 is caught.
  for (int32_t g = 0; g < font->GlyphCount(); ++g)
    for (int32_t r = 0; r < font->GlyphCount(); ++r)
      EXPECT_NE(Kerning(*font, g, r, 0), marker) << g << " " << r;
  EXPECT_EQ(Kerning(*font, kV, kSlash, 0), 0);
  EXPECT_EQ(Kerning(*font, kV, kSlash, 1), -15);
  // FindKerningPair returns a negative number when there is no such pair. V's pair has to stay
  // because its -15 in master 1 would be lost with it.
  EXPECT_GE(font->GetGlyph(kV)->FindKerningPair(kSlash), 0);
  EXPECT_LT(font->GetGlyph(kZed)->FindKerningPair(kA), 0) << "zero everywhere: removed";
  EXPECT_EQ(Kerning(*font, kSlash, kA, 1), marker);
  // The result counts the cleared markers, and slash's pair is the only one marked in master 1. It
  // has no value in master 0 either, so clearing removes the pair.
  EXPECT_EQ(metrics_files::ClearKerningMarkers(font.get(), 1), 1);
  EXPECT_LT(font->GetGlyph(kSlash)->FindKerningPair(kA), 0);
}

TEST(MetricsFilesRules, TextsOfTheImportAndTheSnapshotAge) {
  METRICSCOMPARISON stats;
  stats.entries = 12;
  stats.matched = 7;
  // Similarity is a fraction, printed as a percentage with two decimals: 0.98765 becomes 98.77%.
  stats.similarity = 0.98765;
  stats.average_difference = -3;
  stats.pairs_found = 40;
  stats.pairs_new = 5;
  EXPECT_EQ(metrics_files::ImportStatisticsText("/f/x.afm", stats),
            "Import of metrics file /f/x.afm was successful. It contains metrics for 12 glyphs 7 "
            "of which exist in the current font. Overall metrics compatibility is 98.77%. Average "
            "width difference is -3. Metrics file includes 40 kerning pairs, 5 of which are new.");
  // A long path is not cut.
  const std::string longPath(3000, 'p');
  // Searching for the path together with the word after it proves that all 3000 characters are
  // there and that the sentence continues behind them.
  EXPECT_NE(metrics_files::ImportStatisticsText(longPath, stats).find(longPath + " was"),
            std::string::npos);

  // The texts are matched character for character, so any change of wording has to be made here
  // and in QuickSaveAgeText together. Units are rounded down: 3599 seconds are 59 minutes, with
  // the other 59 seconds dropped. Hours are not turned into days, so 90061 gives 25 hours and 1
  // minute. A negative age counts as 0.
  const std::pair<int64_t, const char*> ages[] = {
      {5400, "It happened 1 hours and 30 munutes ago."},
      {45, "It happened 45 seconds ago."},
      {0, "It happened 0 seconds ago."},
      {60, "It happened 1 munutes ago."},
      {3599, "It happened 59 munutes ago."},
      {3600, "It happened 1 hours and 0 munutes ago."},
      {90061, "It happened 25 hours and 1 munutes ago."},
      {-30, "It happened 0 seconds ago."},
  };
  for (const auto& [seconds, text] : ages)
    EXPECT_EQ(metrics_files::QuickSaveAgeText(seconds), text) << seconds;
}

TEST(MetricsFilesRules, InfPathReplacesTheFileNamesExtension) {
  // Only a dot in the file name starts an extension: the one in "/fonts.d/Sans" belongs to the
  // folder and stays. With several dots just the last part is replaced, and the new extension is
  // lower case whatever the old one was.
  const std::pair<const char*, const char*> cases[] = {
      {"/fonts/Sans.afm", "/fonts/Sans.inf"},
      {"/fonts/Sans.Bold.afm", "/fonts/Sans.Bold.inf"},
      {"/fonts/Sans", "/fonts/Sans.inf"},
      {"/fonts.d/Sans", "/fonts.d/Sans.inf"},
      {"/fonts.d/Sans.AFM", "/fonts.d/Sans.inf"},
      {"Sans.afm", "Sans.inf"},
      {"Sans", "Sans.inf"},
  };
  for (const auto& [path, inf] : cases)
    EXPECT_EQ(metrics_files::InfPath(path), inf) << path;
}

// Gives each test its own temporary tree and redirects both places a snapshot can go, the program
// folder and the user's data folder. The program folder is global state, so it is saved before a
// test and put back afterwards.
class MetricsFilesFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random number keeps test processes running at the same time out of each other's folders.
    dir_ = fs::temp_directory_path() /
           ("serivox-metrics-files-" + std::to_string(std::random_device{}()));
    // Only the program folder is created here. The user's folder is merely named, which lets the
    // snapshot test see it come into being.
    fs::create_directories(dir_ / "program");
    saved_ = g_ProgramFolder;
    user_ = std::make_unique<fixtures::UserDataFolderScope>(dir_ / "user" / "data");
  }
  void TearDown() override {
    g_ProgramFolder = saved_;
    // The redirection ends before the tree is deleted, so the user data folder never points into a
    // removed directory.
    user_.reset();
    // With an error code remove_all does not throw, so a file that cannot be deleted does not fail
    // the test.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
  std::string saved_;
  // Held by pointer because the scope needs dir_, which is not known until SetUp, and has to end
  // at a chosen moment in TearDown.
  std::unique_ptr<fixtures::UserDataFolderScope> user_;
};

TEST_F(MetricsFilesFolderTest, SnapshotLivesInTheProgramFolderElseTheUsersFolder) {
  SetProgramFolder((dir_ / "program").c_str());
  const std::string program = (dir_ / "program").string() + "/";
  // The folder is set without a trailing slash but returned with one, so file names can be
  // appended directly.
  EXPECT_EQ(metrics_files::QuickSaveFolder(), program);
  // The first argument chooses MMM over AFM; the second asks for the name with two tildes.
  EXPECT_EQ(metrics_files::QuickSavePath(false, false), program + "~SAVE.AFM");
  EXPECT_EQ(metrics_files::QuickSavePath(true, false), program + "~SAVE.MMM");
  EXPECT_EQ(metrics_files::QuickSavePath(false, true), program + "~~SAVE.AFM");
  EXPECT_EQ(metrics_files::QuickSavePath(true, true), program + "~~SAVE.MMM");
  // The file name is compared without regard to case, but the folder and the single tilde must
  // match: the "~~" file and a file of the right name one folder up are both refused.
  EXPECT_TRUE(metrics_files::IsQuickSaveFile(program + "~save.afm"));
  EXPECT_TRUE(metrics_files::IsQuickSaveFile(program + "~SAVE.AFM"));
  EXPECT_FALSE(metrics_files::IsQuickSaveFile(program + "~~SAVE.AFM"));
  EXPECT_FALSE(metrics_files::IsQuickSaveFile((dir_ / "~SAVE.AFM").string()));

  // A program folder that cannot be written (here: one that is not there):
  // the user's data folder, made on the way.
  SetProgramFolder((dir_ / "missing").c_str());
  const std::string user = (dir_ / "user" / "data").string() + "/";
  EXPECT_EQ(metrics_files::QuickSaveFolder(), user);
  EXPECT_TRUE(fs::is_directory(dir_ / "user" / "data"));
  EXPECT_TRUE(metrics_files::IsQuickSaveFile(user + "~SAVE.AFM"));
  // The check follows the folder in use at the moment, so the path accepted above is refused once
  // the program folder has changed.
  EXPECT_FALSE(metrics_files::IsQuickSaveFile(program + "~SAVE.AFM"));
}

TEST_F(MetricsFilesFolderTest, DigestFollowsTheBytes) {
  const fs::path a = dir_ / "a", b = dir_ / "b";
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before FileDigest opens it.
  std::ofstream(a, std::ios::binary) << "StartFontMetrics";
  std::ofstream(b, std::ios::binary) << "StartFontMetrics";
  const std::string digest = metrics_files::FileDigest(a.string());
  EXPECT_FALSE(digest.empty());
  EXPECT_EQ(metrics_files::FileDigest(b.string()), digest);
  // The length stays the same and only the last byte differs, so a digest built from the size, or
  // from the start of the file, would fail here.
  std::ofstream(b, std::ios::binary) << "StartFontMetricZ";
  EXPECT_NE(metrics_files::FileDigest(b.string()), digest);
  // Opening for output truncates the file, so writing an empty string leaves it with no bytes.
  std::ofstream(b, std::ios::binary) << "";
  EXPECT_NE(metrics_files::FileDigest(b.string()), digest);
  // A file that cannot be opened gives an empty digest, which the check above shows is distinct
  // from that of a readable file.
  EXPECT_EQ(metrics_files::FileDigest((dir_ / "none").string()), "");
}

// The URW fonts' metrics file against the font read from their Type 1
// program: the numbers of the statistics text are those the files hold.
TEST(MetricsFilesRealFiles, StatisticsOfTheUrwMetricsFile) {
  const std::string folder = "/usr/share/fonts/type1/urw-base35/";
  const std::string afmPath = folder + "NimbusSans-Regular.afm";
  const std::string t1Path = folder + "NimbusSans-Regular.t1";
  if (!fs::exists(afmPath) || !fs::exists(t1Path)) GTEST_SKIP() << "no fonts-urw-base35";
  fixtures::T1ProgramFolderScope data;
  T1ISTREAM in(t1Path.c_str());
  ASSERT_TRUE(in.good());
  FONT* read = nullptr;
  in.ReadFont(&read, nullptr, 0);
  // Ownership is taken before the assertion, so the font is freed however the test ends.
  std::unique_ptr<FONT> font(read);
  ASSERT_NE(font, nullptr);

  // What the AFM file holds, read plainly.
  std::map<std::string, int> widths;
  std::vector<std::pair<std::string, std::string>> pairs;
  std::ifstream afm(afmPath);
  for (std::string line; std::getline(afm, line);) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "C") {
      std::string name;
      int width = 0;
      // Reading the value right after its key keeps a glyph called N from being mistaken for the
      // key: in "N N" the second word is consumed as the name. Words that are neither key are
      // skipped.
      for (std::string w; words >> w;) {
        if (w == "WX") words >> width;
        if (w == "N") words >> name;
      }
      widths[name] = width;
    } else if (word == "KPX") {
      std::string l, r;
      words >> l >> r;
      pairs.emplace_back(l, r);
    }
  }
  // These counts belong to the installed font files, and 855 is repeated in the expected text
  // below. Fonts with other contents stop the test here instead of at the long string comparison.
  ASSERT_EQ(widths.size(), 855u);
  ASSERT_EQ(pairs.size(), 3838u);
  std::set<std::string> fontNames;
  int matched = 0, sameWidth = 0;
  for (int32_t i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* g = font->GetGlyph(i);
    if (!g || !g->Name()) continue;
    fontNames.insert(g->Name());
    if (auto it = widths.find(g->Name()); it != widths.end()) {
      ++matched;
      if (it->second == g->Width(0)) ++sameWidth;
    }
  }
  int found = 0;
  // A pair counts only if the font has both glyphs, so the number in the text is this one and not
  // the file's total of 3838.
  for (const auto& [l, r] : pairs)
    if (fontNames.count(l) && fontNames.count(r)) ++found;
  ASSERT_GT(matched, 800);
  // Equal widths for all matched glyphs are what justify the fixed 100.00% and the average
  // difference of 0 in the expected text.
  ASSERT_EQ(sameWidth, matched) << "the program's widths are the metrics file's";
  int32_t fontPairs = 0;
  for (int32_t i = 0; i < font->GlyphCount(); ++i)
    if (const GLYPH* g = font->GetGlyph(i)) fontPairs += g->KerningCount();
  // As the font starts without kerning, each pair found is also new, which is why found is passed
  // twice below.
  ASSERT_EQ(fontPairs, 0);

  FONTMETRICS record;
  ASSERT_EQ(record.ReadAFM(afmPath.c_str()), 0);
  METRICSCOMPARISON stats;
  record.CompareWithFont(font.get(), 0, &stats);
  char expected[1024];
  std::snprintf(expected, sizeof expected,
                "Import of metrics file %s was successful. It contains metrics for 855 glyphs %d "
                "of which exist in the current font. Overall metrics compatibility is 100.00%%. "
                "Average width difference is 0. Metrics file includes %d kerning pairs, %d of "
                "which are new.",
                afmPath.c_str(), matched, found, found);
  EXPECT_EQ(metrics_files::ImportStatisticsText(afmPath, stats), expected);
}

}  // namespace metrics_files_test
