// Running a transformation program with a recording main window and a probe
// action beside a real shift: the glyphs each range takes, the question and
// its answers, the progress, the undo rule and the notices by the run's size;
// every open font changed, marked and shifted on the chosen masters; the
// batch over font files with a damaged file among them, its output paths and
// the new names it gives; and a batch over fonts of the URW set judged by
// FreeType and the sanitizer.
#include "appkit/transform_run.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "appkit/message_dialog.h"
#include "appkit/progress.h"
#include "appkit/wmx_messages.h"
#include "appkit_test_support.h"
#include "geometry/actions.h"
#include "geometry/actions_geometric.h"
#include "geometry/transform_program.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/mmspace.h"
#include "model/program_options.h"
#include "model/strings.h"
#include "model/undo.h"
#include "platform/application.h"
#include "registry/font_registry.h"
#include "recording_main_window.h"
#include "support/dialog_host.h"
#include "support/scratch_folder.h"
#include "support/t1_decode.h"
#include "support/vfb_fixtures.h"

namespace {

namespace fs = std::filesystem;
using dialog_host::Script;

// The program's shift and the expected edges both take this one distance, so changing it here
// keeps them in step.
constexpr int16_t kTransformRunDx = 7;

using TransformRunNotice = apptest::GlyphNotice;
using TransformRunMain = apptest::RecordingMainWindow;

// What the probe action saw at each call: the glyph, the master argument and
// the progress as it stood.
struct TransformRunCall {
  // This is the address of the glyph in its font, so a test can prove which glyph was visited by
  // comparing it with GetGlyph.
  const GLYPH* glyph;
  // The master counts from zero here, with -1 for every master, so it is one less than the run's
  // masterChoice.
  int master;
  bool progressShown;
  // During a run this has to be the run's owner window, while between runs the progress belongs to
  // the main window.
  const ui::Window* progressOwner;
  // All three are -1 when no progress dialog exists, which keeps that case apart from a dialog
  // standing at 0.
  int rangeMin, rangeMax, percent;
};

// An action that leaves the glyph untouched and only appends a record, so every moved edge in
// these tests comes from the shift beside it. The records go to the fixture's vector, since the
// program owns the probe and destroys it when the program is freed.
class TransformRunProbe : public ACTION_BASE {
 public:
  explicit TransformRunProbe(std::vector<TransformRunCall>* calls)
      : ACTION_BASE(nullptr), calls_(calls) {}
  int Apply(GLYPH* glyph, FONT*, int master) override {
    // The null test comes first, because the later ones go through the pointer. A dialog that
    // exists but is hidden counts as not shown.
    const bool shown = g_StatusDlg && g_StatusDlg->created() && g_StatusDlg->IsVisible();
    calls_->push_back({glyph, master, shown, g_StatusDlg ? g_StatusDlg->owner : nullptr,
                       g_StatusDlg ? g_StatusDlg->rangeMin : -1,
                       g_StatusDlg ? g_StatusDlg->rangeMax : -1,
                       g_StatusDlg ? g_StatusDlg->bar.percent : -1});
    return 1;
  }

 private:
  std::vector<TransformRunCall>* calls_;
};

// A font of `count` glyphs "g0" ... at the cells of their indexes, of one
// master or of two.
std::unique_ptr<FONT> TransformRunFont(int count, int masters = 1) {
  // The count tells only one master from more than one: a single axis is added, which gives two
  // masters. The axis comes before the glyphs, whose points are laid out for the same number of
  // masters.
  auto font = std::make_unique<FONT>(1);
  if (masters > 1) font->mm_space->AddAxis("Weight");
  for (int i = 0; i < count; ++i) {
    GLYPH* g = fixtures::MakeVfbGlyph(masters, ("g" + std::to_string(i)).c_str());
    font->glyphs.Append(&g, 1);
  }
  // The map is built once all glyphs are in place, so that it covers each of them.
  font->BuildIndexCodeMap();
  // Building the font must not count as a change, so that a later value of 1 can only come from
  // the run.
  font->modified = 0;
  return font;
}

// The left edge of each master of each glyph (32767 for an empty slot).
std::vector<std::vector<int>> TransformRunLeftEdges(const FONT& font) {
  // Row i belongs to glyph i. A null glyph still adds a row, one without entries, so the later
  // rows keep their indexes.
  std::vector<std::vector<int>> edges;
  for (int32_t i = 0; i < font.GlyphCount(); ++i) {
    std::vector<int> row;
    const GLYPH* g = font.GetGlyph(i);
    for (int m = 0; g && m < FontMasters(font); ++m) {
      SRECT r;
      g->GetBoundingBox(&r, m);
      row.push_back(r.xMin);
    }
    edges.push_back(row);
  }
  return edges;
}

// The edges after the shift moved the masters chosen (-1 every one).
std::vector<std::vector<int>> TransformRunShifted(std::vector<std::vector<int>> edges, int master) {
  // The edges came in by value, so the caller's list stays as it was before the run. A row of 10
  // and 20 becomes 17 and 27 for master -1, and 10 and 27 for master 1. A row that lacks the
  // chosen master stays as it is.
  for (auto& row : edges)
    for (size_t m = 0; m < row.size(); ++m)
      if (master < 0 || int(m) == master) row[m] += kTransformRunDx;
  return edges;
}

// Runs a program and waits for it; true when it exits with 0. Its output
// goes nowhere.
bool TransformRunToolPasses(const std::vector<std::string>& arguments) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    // If the null device cannot be opened the program still runs, only with its output visible.
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    // The array borrows the characters of the argument strings, which outlive it here. The cast is
    // needed because execvp takes pointers to non-const characters.
    std::vector<char*> argv;
    for (const std::string& a : arguments)
      argv.push_back(const_cast<char*>(a.c_str()));
    // execvp finds the end of the arguments by this null. It returns only on failure, and then
    // _exit ends the child at once, so that a second copy of the test program never goes on
    // running or flushes inherited buffers. The status 127 makes the caller see a failure.
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return false;
  // A program ended by a signal has no exit status, so a crash counts as a failure too.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// FreeType's glyph names of a font file in glyph order (a glyph without a
// name as ""; none when FreeType does not open the file), and the left edge
// of the glyph "A" in font units.
struct TransformRunFaceGlyphs {
  std::vector<std::string> names;
  // The starting value lies far from any real edge and remains when there is no "A". If both
  // source and output lacked the glyph, the comparison would still fail, because -100000 plus the
  // shift of 7 is more than one unit from -100000.
  long leftOfA = -100000;
};

// Each failure returns what has been gathered so far, so an unreadable file shows up as an empty
// list of names and not as an error of its own.
TransformRunFaceGlyphs TransformRunReadFace(const fs::path& path) {
  TransformRunFaceGlyphs glyphs;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return glyphs;
  FT_Face face = nullptr;
  if (FT_New_Face(library, path.c_str(), 0, &face) == 0) {
    for (FT_Long g = 0; g < face->num_glyphs; ++g) {
      char name[128] = {};
      // A failed lookup is turned into an empty name, so the list keeps one entry per glyph and
      // its size is the glyph count.
      if (FT_Get_Glyph_Name(face, FT_UInt(g), name, sizeof name) != 0) name[0] = 0;
      glyphs.names.emplace_back(name);
    }
    // Index 0 means that the name was not found, so it must not be loaded as if it were "A".
    // Loading without scaling needs no size to be set and gives the bearing in font units.
    const FT_UInt a = FT_Get_Name_Index(face, "A");
    if (a != 0 && FT_Load_Glyph(face, a, FT_LOAD_NO_SCALE) == 0)
      glyphs.leftOfA = face->glyph->metrics.horiBearingX;
    // The face belongs to the library and is released before it.
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return glyphs;
}

class TransformRunTest : public fixtures::ScratchFolderTest {
 protected:
  // The scratch folder and the platform come first, then the two windows, then the progress
  // dialog, which starts out belonging to the main window. A run has to borrow it for its own
  // owner and give it back.
  void SetUp() override {
    fixtures::ScratchFolderTest::SetUp();
    dialog_host::StartPlatform();
    ASSERT_TRUE(main_.Make("Main"));
    ASSERT_TRUE(owner_.Make("Transformation"));
    ui::SetMainWindow(&main_);
    ProgressCreate(&main_);
  }
  // The run reads its settings from globals, so each one is put back here, or one test's fonts,
  // suffixes or format would leak into the next. The progress and the program go while the windows
  // and the call list they point to still exist.
  void TearDown() override {
    ProgressDestroy();
    FreeTransformProgram();
    while (g_FontRegistry.Count() > 0)
      g_FontRegistry.RemoveFont(g_FontRegistry.Count() - 1);
    g_FontRegistry.current = -1;
    g_TransformFontList.clear();
    g_TransformDestination.clear();
    g_TransformAppendNameSuffix = 0;
    g_TransformNameSuffix.clear();
    g_TransformAppendFileSuffix = 0;
    g_TransformFileSuffix.clear();
    g_TransformFormat = kTransformFormatSource;
    ui::SetMainWindow(nullptr);
    ui::testing::ResetInput();
    ui::testing::ResetPlatform();
    fixtures::ScratchFolderTest::TearDown();
  }

  // The program: a shift by kTransformRunDx, then the probe (none without
  // `probe`).
  void MakeProgram(bool probe = true) {
    // Clearing first lets a test call this in a loop without piling up actions. The shift stands
    // before the probe, so a probe record also means that the glyph has already been through the
    // shift.
    FreeTransformProgram();
    auto* shift = static_cast<ACTION_SHIFT*>(CreateAction(action_id::kShift, nullptr));
    shift->dx = kTransformRunDx;
    g_TransformProgram.emplace_back(shift);
    if (probe) g_TransformProgram.push_back(std::make_unique<TransformRunProbe>(&calls_));
  }

  // A step that answers the question with the button given, keeping its
  // texts.
  std::function<void()> Answer(int button) { return apptest::AnswerQuestion(button, &asked_); }
  // The whole question as one string: message, prompt and buttons. A run that asks exactly once
  // leaves one such entry in asked_. The buttons read Yes and No, yet the tests answer with the
  // ids kOk and kCancel.
  static std::string Asked(int count, const char* what) {
    return "You will apply current transformation to the " + std::to_string(count) + " " + what +
           ". This operation is not undoable. | Do you want to continue and transform "
           "characters? | &Yes / &No";
  }

  // The run is taken by value, so setting the owner does not touch the caller's copy. The answer
  // has to be queued before the run starts, because the run does not return until its question is
  // answered. The script being done afterwards proves that the question was really asked.
  TRANSFORM_RUN_END Run(TRANSFORM_RUN run, int answer) {
    run.owner = &owner_;
    Script script({Answer(answer)});
    const TRANSFORM_RUN_END end = RunTransformProgram(run);
    EXPECT_TRUE(script.done());
    return end;
  }

  // Writes a font as a native file through a registry of its own.
  static void WriteNative(std::unique_ptr<FONT> font, const fs::path& path) {
    // A separate registry keeps the file writing out of the program's own list of open fonts,
    // which several tests count.
    FONTREGISTRY writer;
    writer.interactive = 0;
    // The number of masters is read before the font is moved into the registry; afterwards the
    // pointer here is empty.
    const int masters = FontMasters(*font) > 1 ? 1 : 0;
    const int32_t index = writer.AddFont(std::move(font), nullptr);
    // A failed assertion leaves only this helper, not the calling test.
    ASSERT_EQ(writer.SaveFontAs(index, path.c_str(), masters), kSaveDone);
    ASSERT_TRUE(fs::exists(path)) << path;
  }
  // The result may be null when the file does not open, so callers check it before use. The caller
  // owns the font, which outlives the reader.
  static std::unique_ptr<FONT> ReadBack(const fs::path& path) {
    FONTREGISTRY reader;
    reader.interactive = 0;
    int result = -1;
    std::unique_ptr<FONT> font(reader.OpenFontFile(path.c_str(), &result));
    EXPECT_EQ(result, kOpenDone) << path;
    return font;
  }
  std::set<std::string> FilesIn(const fs::path& folder) const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.insert(entry.path().filename().string());
    return names;
  }
  // After a run, whichever way it went, the progress must belong to the main window again with no
  // level left open.
  void ExpectProgressBackWithMain() const {
    ASSERT_NE(g_StatusDlg, nullptr);
    EXPECT_EQ(g_StatusDlg->owner, &main_);
    EXPECT_EQ(ProgressDepth(), 0);
  }

  // The registered main window, which receives the change notices of a run.
  TransformRunMain main_;
  // Plays the dialog that starts the run; the progress must belong to it while glyphs are being
  // changed.
  TransformRunMain owner_;
  // The probe holds the address of this vector, so it must outlive the program.
  std::vector<TransformRunCall> calls_;
  std::vector<std::string> asked_;
};

// Each case runs the same program over a fresh font and compares the glyphs visited, the edges,
// the notices and the undo entries with what the size of the run calls for. The sizes 64 and 500
// stand at and above the limit where undo is dropped; the smaller cases stay below it.
TEST_F(TransformRunTest, EachRangeOfTheCurrentFontIsAskedForThenAnnouncedByItsSize) {
  struct Case {
    const char* name;
    int glyphs;
    int32_t range;
    int32_t current, first, last;
    std::vector<int> selected;  // cells; empty: every cell of the range
    std::vector<int32_t> list;  // the glyph list
    // 0 means every master and k means master k - 1, so the case with 1 expects the probe to see
    // master 0.
    int32_t masterChoice;
    std::vector<int> expected;  // empty: every glyph
  };
  // The first case carries a cell range of 10 to 20 that must be ignored in favour of cell 4.
  // Cells 68 to 90 of a font of 70 glyphs leave only 68 and 69. The list 9, 5, 9, 300 gives 5 and
  // 9: the repeat is dropped, the index outside the font is skipped, and the order is that of the
  // font.
  const Case cases[] = {
      {"the current cell", 70, kTransformCurrentGlyph, 4, 10, 20, {}, {}, 0, {4}},
      {"two selected cells", 70, kTransformSelectedCells, -1, 3, 9, {3, 8}, {}, 1, {3, 8}},
      {"cells past the glyphs", 70, kTransformSelectedCells, -1, 68, 90, {}, {}, 0, {68, 69}},
      {"the whole font of 500", 500, kTransformWholeFont, -1, -1, -1, {}, {}, 0, {}},
      {"the whole font of exactly 64", 64, kTransformWholeFont, -1, -1, -1, {}, {}, 0, {}},
      {"the glyph list", 70, kTransformGlyphList, -1, -1, -1, {}, {9, 5, 9, 300}, 0, {5, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls_.clear();
    asked_.clear();
    main_.notices.clear();
    MakeProgram();
    std::unique_ptr<FONT> font = TransformRunFont(c.glyphs);
    // Every glyph gets an undo entry beforehand, so that a missing one afterwards shows that the
    // run discarded it.
    for (int i = 0; i < c.glyphs; ++i)
      font->undo->Push(font->GetGlyph(i), i, 0);
    const auto before = TransformRunLeftEdges(*font);

    TRANSFORM_RUN run;
    run.range = c.range;
    run.font = font.get();
    run.currentCell = c.current;
    run.firstCell = c.first;
    run.lastCell = c.last;
    for (int cell : c.selected) {
      // The selection holds one bit per cell, 32 to a word. Cells 3 and 8 both fall in word 0 and
      // give 8 + 256 = 264. The cells of a case must be listed in ascending order, since resizing
      // for a smaller cell could cut off words already filled.
      run.selection.resize(size_t(cell / 32 + 1), 0);
      run.selection[size_t(cell / 32)] |= 1u << (cell % 32);
    }
    run.glyphList = c.list;
    run.masterChoice = c.masterChoice;
    EXPECT_EQ(Run(run, ui::dlgid::kOk), TRANSFORM_RUN_END::kEndDialog);

    // An empty list stands for the whole font and is spelled out here, so the checks below need no
    // special case.
    std::vector<int> glyphs = c.expected;
    if (glyphs.empty())
      for (int i = 0; i < c.glyphs; ++i)
        glyphs.push_back(i);
    const int n = int(glyphs.size());
    EXPECT_EQ(asked_, std::vector<std::string>{Asked(n, "characters")});

    // The probe ran on exactly those glyphs in index order, after the shift,
    // on the chosen master, under a progress of 0 to n above two glyphs.
    ASSERT_EQ(calls_.size(), glyphs.size());
    // Comparing position by position proves the order as well as the choice of glyphs.
    for (size_t k = 0; k < calls_.size(); ++k) {
      EXPECT_EQ(calls_[k].glyph, font->GetGlyph(glyphs[k])) << k;
      EXPECT_EQ(calls_[k].master, c.masterChoice - 1);
      EXPECT_EQ(calls_[k].progressShown, n > 2);
      if (n > 2) {
        EXPECT_EQ(calls_[k].progressOwner, &owner_);
        EXPECT_EQ(calls_[k].rangeMin, 0);
        EXPECT_EQ(calls_[k].rangeMax, n);
      }
    }
    if (n > 2) {
      EXPECT_EQ(calls_.front().percent, 0);
      // The bar moves on only after a glyph is finished, so the last glyph still sees one step
      // missing: 98 percent for 64 glyphs and 99 for 500, both rounded down.
      EXPECT_EQ(calls_.back().percent, (n - 1) * 100 / n);
    }
    // Starting from all the old edges also proves that glyphs outside the range did not move.
    std::vector<std::vector<int>> expected = before;
    for (int g : glyphs)
      expected[size_t(g)] = TransformRunShifted({before[size_t(g)]}, c.masterChoice - 1)[0];
    EXPECT_EQ(TransformRunLeftEdges(*font), expected);
    EXPECT_EQ(font->modified, 1);

    // Up to 64 glyphs keep their undo entries and each is announced before;
    // below 64 each is announced after too, from 64 on one whole-font notice
    // stands for them.
    const auto fontParam = reinterpret_cast<intptr_t>(font.get());
    // The order matters. Below 64 the two notices alternate glyph by glyph; at exactly 64 there
    // are 64 notices before the changes and one at the end, 65 in all; at 500 there is just the
    // one.
    std::vector<TransformRunNotice> notices;
    for (int g : glyphs) {
      if (n <= 64) notices.push_back({WMX_BEFOREGLYPHCHANGE, g, 0});
      if (n < 64) notices.push_back({WMX_FONTGLYPHCHANGED, g, fontParam});
    }
    if (n >= 64) notices.push_back({WMX_FONTGLYPHCHANGED, -1, fontParam});
    EXPECT_EQ(main_.notices, notices);
    const std::set<int> chosen(glyphs.begin(), glyphs.end());
    // Only chosen glyphs of a run above 64 may lose their entry; those outside the range keep
    // theirs.
    for (int i = 0; i < c.glyphs; ++i)
      EXPECT_EQ(font->undo->FindLast(i) < 0, n > 64 && chosen.count(i) != 0) << i;
    ExpectProgressBackWithMain();
  }
}

// Declining must leave everything untouched in all kinds of run. What differs is the result: a run
// over the current font ends the dialog, while a run over several fonts keeps it open.
TEST_F(TransformRunTest, NoEndsARunOverTheCurrentFontButKeepsTheDialogForFonts) {
  MakeProgram();
  std::unique_ptr<FONT> current = TransformRunFont(10);
  const auto before = TransformRunLeftEdges(*current);
  g_FontRegistry.AddFont(TransformRunFont(3), nullptr);
  const fs::path source = dir_ / "a.vfb";
  WriteNative(TransformRunFont(3), source);
  // The same file is listed twice on purpose: the question counts list entries, so it speaks of 2
  // fonts.
  g_TransformFontList = {source.string(), source.string()};
  g_TransformDestination = (dir_ / "out").string();
  fs::create_directories(g_TransformDestination);

  // The numbers asked follow from the setup: the current font has 10 glyphs and 2 are listed,
  // which leaves 8 outside the list, and the registry holds one font, since the current one was
  // never added to it.
  const struct {
    int32_t range;
    TRANSFORM_RUN_END end;
    std::string asked;
  } cases[] = {
      {kTransformCurrentGlyph, TRANSFORM_RUN_END::kEndDialog, Asked(1, "characters")},
      {kTransformNotInGlyphList, TRANSFORM_RUN_END::kEndDialog, Asked(8, "characters")},
      {kTransformOpenFonts, TRANSFORM_RUN_END::kStayOpen, Asked(1, "fonts")},
      {kTransformFontFiles, TRANSFORM_RUN_END::kStayOpen, Asked(2, "fonts")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    asked_.clear();
    TRANSFORM_RUN run;
    run.range = c.range;
    run.font = current.get();
    run.currentCell = 2;
    run.glyphList = {0, 1};
    EXPECT_EQ(Run(run, ui::dlgid::kCancel), c.end);
    EXPECT_EQ(asked_, std::vector<std::string>{c.asked});
  }
  // No probe call, no notice, no moved edge and no output file together show that the answer is
  // taken before any work begins.
  EXPECT_TRUE(calls_.empty());
  EXPECT_TRUE(main_.notices.empty());
  EXPECT_EQ(TransformRunLeftEdges(*current), before);
  EXPECT_EQ(g_FontRegistry.GetFont(0)->modified, 0);
  EXPECT_TRUE(FilesIn(g_TransformDestination).empty());

  // Without a program the runs over fonts in memory end at once, unasked.
  FreeTransformProgram();
  asked_.clear();
  // The runner is called directly because the helper insists on a question. Here the queued answer
  // must stay unused, so the script is expected not to be done.
  for (int32_t range : {kTransformWholeFont, kTransformOpenFonts}) {
    TRANSFORM_RUN run;
    run.range = range;
    run.font = current.get();
    run.owner = &owner_;
    Script script({Answer(ui::dlgid::kOk)});
    EXPECT_EQ(RunTransformProgram(run), TRANSFORM_RUN_END::kEndDialog);
    EXPECT_FALSE(script.done());
  }
  EXPECT_TRUE(asked_.empty());
}

TEST_F(TransformRunTest, EveryOpenFontIsShiftedOnTheChosenMastersAndMarkedWhenChanged) {
  // Master choice 0 is every master, k is master k - 1.
  for (int32_t choice : {0, 2}) {
    SCOPED_TRACE(choice);
    calls_.clear();
    asked_.clear();
    main_.notices.clear();
    MakeProgram();
    // The fonts of the pass before are already shifted and marked, so each pass starts from an
    // empty registry. Removing from the end keeps the remaining indexes valid.
    while (g_FontRegistry.Count() > 0)
      g_FontRegistry.RemoveFont(g_FontRegistry.Count() - 1);
    // The three fonts differ in kind: one master, no glyphs, and two masters. With choice 2 the
    // first font has no such master, so its edges stay put.
    g_FontRegistry.AddFont(TransformRunFont(3), nullptr);
    g_FontRegistry.AddFont(TransformRunFont(0), nullptr);
    g_FontRegistry.AddFont(TransformRunFont(25, 2), nullptr);
    std::vector<std::vector<std::vector<int>>> before;
    for (int32_t f = 0; f < 3; ++f)
      before.push_back(TransformRunLeftEdges(*g_FontRegistry.GetFont(f)));

    TRANSFORM_RUN run;
    run.range = kTransformOpenFonts;
    run.masterChoice = choice;
    EXPECT_EQ(Run(run, ui::dlgid::kOk), TRANSFORM_RUN_END::kEndDialog);
    EXPECT_EQ(asked_, std::vector<std::string>{Asked(3, "fonts")});

    const int master = choice - 1;
    std::vector<TransformRunNotice> notices;
    for (int32_t f = 0; f < 3; ++f) {
      FONT* font = g_FontRegistry.GetFont(f);
      // For choice 2 only the second master of the third font moves; the first font is still
      // expected to be marked as modified, because its glyphs were run through the program.
      EXPECT_EQ(TransformRunLeftEdges(*font), TransformRunShifted(before[size_t(f)], master)) << f;
      // The empty font was not changed, so it is not marked.
      EXPECT_EQ(font->modified, font->GlyphCount() > 0 ? 1 : 0) << f;
      EXPECT_EQ(font->undo->FindLast(0), -1);
      // Each font gets a single whole-font notice whatever its size, the empty one included.
      notices.push_back({WMX_FONTGLYPHCHANGED, -1, reinterpret_cast<intptr_t>(font)});
    }
    EXPECT_EQ(main_.notices, notices);
    // The glyphs of all fonts add up to 3 + 0 + 25 = 28, and the progress runs over that one total
    // and does not start again for each font.
    ASSERT_EQ(calls_.size(), 28u);
    for (const TransformRunCall& call : calls_) {
      EXPECT_EQ(call.master, master);
      EXPECT_EQ(call.progressOwner, &owner_);
      EXPECT_EQ(call.rangeMax, 28);
    }
    ExpectProgressBackWithMain();
  }
}

TEST_F(TransformRunTest, OutputPathsOfTheBatch) {
  // Only the last extension of the file name is replaced, so "Sans.v1.pfa" keeps its "v1", and the
  // dot in the folder "a.b" is not taken for one. The source format keeps the extension, or its
  // absence. A destination ending in a slash gets no second one, and the file suffix counts only
  // when appending is on.
  const struct {
    const char* source;
    const char* destination;
    bool append;
    int32_t format;
    const char* expected;
  } cases[] = {
      {"/in/Sans.pfb", "/out", true, kTransformFormatSource, "/out/Sans-x.pfb"},
      {"/in/Sans.pfb", "/out", true, kTransformFormatTtf, "/out/Sans-x.ttf"},
      {"/in/Sans.pfb", "/out/", false, kTransformFormatOtf, "/out/Sans.otf"},
      {"/in/a.b/Sans.v1.pfa", "/out", true, kTransformFormatVfb, "/out/Sans.v1-x.vfb"},
      {"/in/a.b/Sans", "/out", true, kTransformFormatSource, "/out/Sans-x"},
      {"Sans.ttf", "/out", true, kTransformFormatPfa, "/out/Sans-x.pfa"},
      {"/in/Sans.ttf", "/out", false, kTransformFormatPfb, "/out/Sans.pfb"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TransformOutputPath(c.source, c.destination, c.append, "-x", c.format), c.expected)
        << c.source << " " << c.format;
}

TEST_F(TransformRunTest, RenamingBuildsEveryNameFromTheFamilyWithItsSuffix) {
  // One set of names, used both for what a font starts with and for what renaming must make of it.
  struct Names {
    const char* family;
    const char* fontName;
    const char* full;
    const char* style;
    const char* menu;
  };
  // The family is the base of all the names. When it is empty it comes from the font name up to
  // the hyphen or underscore, as in "Sans-Bold", and failing that it is "Untitled". The suffix
  // goes onto the family, and the style follows: after a hyphen and without blanks in the font
  // name, after a blank in the full name. A style already set is kept, so "Regular" wins over a
  // bold weight.
  const struct {
    const char* name;
    Names in;
    const char* weight;
    const char* width;
    bool italic;
    int masters;
    const char* suffix;
    Names out;
  } cases[] = {
      {"the family from the font name",
       {"", "Sans-Bold", "", "", ""},
       "Bold",
       "Medium",
       false,
       1,
       "Cond",
       {"SansCond", "SansCond-Bold", "SansCond Bold", "Bold", "SansCond"}},
      {"blanks leave the font name only",
       {"Sans Serif", "", "", "", ""},
       "",
       "",
       false,
       1,
       "X",
       {"Sans SerifX", "SansSerifX", "Sans SerifX", "", "Sans SerifX"}},
      {"width, weight and italic make the style",
       {"Sans", "", "", "", ""},
       "Light",
       "Condensed",
       true,
       1,
       "Y",
       {"SansY", "SansY-CondensedLightItalic", "SansY Condensed Light Italic",
        "Condensed Light Italic", "SansY"}},
      {"a regular weight makes no style",
       {"", "Sans_Regular", "", "", ""},
       "Regular",
       "",
       false,
       1,
       "Z",
       {"SansZ", "SansZ", "SansZ", "", "SansZ"}},
      {"a regular style adds nothing to the names",
       {"Sans", "", "", "Regular", ""},
       "Bold",
       "",
       true,
       1,
       "Z",
       {"SansZ", "SansZ", "SansZ", "Regular", "SansZ"}},
      {"neither family nor font name",
       {"", "", "Old", "", ""},
       "",
       "",
       false,
       1,
       "Q",
       {"UntitledQ", "UntitledQ", "UntitledQ", "", "UntitledQ"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<FONT> font = TransformRunFont(0, c.masters);
    FONTINFO& info = font->info;
    SetString(&info.family_name, c.in.family);
    SetString(&info.font_name, c.in.fontName);
    SetString(&info.full_name, c.in.full);
    SetString(&info.style_name, c.in.style);
    SetString(&info.menu_name, c.in.menu);
    SetString(&info.weight, c.weight);
    SetString(&info.width, c.width);
    info.font_style = c.italic ? FONTINFO::kItalic : 0;
    RenameTransformedFont(font.get(), c.suffix);
    // An unset string and an empty one read alike, so a case does not depend on which of them the
    // renaming leaves.
    const auto text = [](const OWNED_STRING& s) { return std::string(s.IsNull() ? "" : s.Get()); };
    EXPECT_EQ(text(info.family_name), c.out.family);
    EXPECT_EQ(text(info.font_name), c.out.fontName);
    EXPECT_EQ(text(info.full_name), c.out.full);
    EXPECT_EQ(text(info.style_name), c.out.style);
    EXPECT_EQ(text(info.menu_name), c.out.menu);
  }

  // A font of several masters keeps a menu name of at most 7 characters.
  std::unique_ptr<FONT> twoMasters = TransformRunFont(0, 2);
  SetString(&twoMasters->info.family_name, "Very Long Family");
  RenameTransformedFont(twoMasters.get(), "Cond");
  ASSERT_FALSE(twoMasters->info.menu_name.IsNull());
  // The limit holds for the menu name alone; the family name below keeps all of its 20 characters.
  EXPECT_LE(std::string(twoMasters->info.menu_name.Get()).size(), 7u);
  EXPECT_EQ(std::string(twoMasters->info.family_name.Get()), "Very Long FamilyCond");
}

// A file that cannot be opened must not stop the batch or let data from one font reach the next.
// The two good fonts therefore differ in family, glyph count and masters, so a mix-up would show
// in the output.
TEST_F(TransformRunTest, ADamagedFileBetweenTwoGoodOnesWritesTheGoodOnesFromTheirOwnFonts) {
  MakeProgram();
  // One master and ten glyphs; garbage; two masters and four glyphs.
  std::unique_ptr<FONT> first = TransformRunFont(10);
  SetString(&first->info.family_name, "First");
  std::unique_ptr<FONT> second = TransformRunFont(4, 2);
  SetString(&second->info.family_name, "Second");
  // The edges are taken now because the fonts are moved away when they are written.
  const std::vector<std::vector<int>> beforeFirst = TransformRunLeftEdges(*first);
  const std::vector<std::vector<int>> beforeSecond = TransformRunLeftEdges(*second);
  WriteNative(std::move(first), dir_ / "a.vfb");
  // The stream is a temporary, so the file is closed and complete at the end of this statement,
  // before the run reads it.
  std::ofstream(dir_ / "b.vfb") << "not a font at all, but long enough to be read as one";
  WriteNative(std::move(second), dir_ / "c.vfb");

  const fs::path out = dir_ / "out";
  fs::create_directories(out);
  g_TransformFontList = {(dir_ / "a.vfb").string(), (dir_ / "b.vfb").string(),
                         (dir_ / "c.vfb").string()};
  g_TransformDestination = out.string();
  g_TransformAppendFileSuffix = 1;
  g_TransformFileSuffix = "-x";
  g_TransformAppendNameSuffix = 1;
  g_TransformNameSuffix = "X";
  g_TransformFormat = kTransformFormatSource;

  TRANSFORM_RUN run;
  run.range = kTransformFontFiles;
  run.masterChoice = 0;
  EXPECT_EQ(Run(run, ui::dlgid::kOk), TRANSFORM_RUN_END::kEndDialog);
  EXPECT_EQ(asked_, std::vector<std::string>{Asked(3, "fonts")});
  // The damaged file leaves nothing behind, not even an empty output.
  EXPECT_EQ(FilesIn(out), (std::set<std::string>{"a-x.vfb", "c-x.vfb"}));
  for (const TransformRunCall& call : calls_) {
    EXPECT_EQ(call.master, -1);
    EXPECT_EQ(call.progressOwner, &owner_);
    // A batch over files counts files and not glyphs, and the damaged one is part of the total.
    EXPECT_EQ(call.rangeMax, 3);
  }
  // Ten glyphs of the first font and four of the second; the damaged file adds none.
  EXPECT_EQ(calls_.size(), 14u);

  std::unique_ptr<FONT> a = ReadBack(out / "a-x.vfb");
  std::unique_ptr<FONT> c = ReadBack(out / "c-x.vfb");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(std::string(a->info.family_name.Get()), "FirstX");
  EXPECT_EQ(std::string(c->info.family_name.Get()), "SecondX");
  EXPECT_EQ(FontMasters(*c), 2);
  // Reading the output back shows that the shift reached the file and not only the font in memory.
  EXPECT_EQ(TransformRunLeftEdges(*a), TransformRunShifted(beforeFirst, -1));
  EXPECT_EQ(TransformRunLeftEdges(*c), TransformRunShifted(beforeSecond, -1));
  // The batch's fonts were its own: the program's registry never saw them.
  EXPECT_EQ(g_FontRegistry.Count(), 0);
  EXPECT_TRUE(main_.notices.empty());
  ExpectProgressBackWithMain();
}

// Three small fonts of the URW set, each shifted and written in the four
// formats; outside readers judge the files: every glyph of the source is
// there (TrueType adds only the two glyphs its format asks for), moved by
// the shift, and the sanitizer takes the sfnt files.
TEST_F(TransformRunTest, AUrwBatchWritesEveryFormatThatOutsideReadersAccept) {
  const fs::path folder = "/usr/share/fonts/X11/Type1";
  const char* names[] = {"URWGothic-Book", "URWGothic-BookOblique", "URWGothic-Demi"};
  for (const char* name : names)
    if (!fs::exists(folder / (std::string(name) + ".pfb")))
      GTEST_SKIP() << "fonts-urw-base35 missing";
  if (!t1test::HaveTool("ots-sanitize")) GTEST_SKIP() << "ots-sanitize missing";

  // The probe is left out because the written files alone are judged here.
  MakeProgram(false);
  std::map<std::string, TransformRunFaceGlyphs> sources;
  for (const char* name : names) {
    const fs::path source = folder / (std::string(name) + ".pfb");
    g_TransformFontList.push_back(source.string());
    // The source is read by the same outside reader as the output, so both sides of the comparison
    // are measured alike.
    sources[name] = TransformRunReadFace(source);
    ASSERT_FALSE(sources[name].names.empty()) << name;
  }
  g_TransformDestination = dir_.string();
  g_TransformAppendFileSuffix = 1;
  g_TransformFileSuffix = "-x";
  // The TrueType autohinter has tests of its own; here it would only take
  // most of the time.
  ASSERT_NE(g_Options, nullptr);
  // The member saves the option before the constructor's body clears it, and the destructor
  // restores it even when a failed assertion leaves the test early.
  struct AutohintOff {
    int32_t before = g_Options->TTEAutohint;
    AutohintOff() { g_Options->TTEAutohint = 0; }
    ~AutohintOff() { g_Options->TTEAutohint = before; }
  } autohintOff;

  const struct {
    int32_t format;
    const char* extension;
  } formats[] = {{kTransformFormatOtf, ".otf"},
                 {kTransformFormatTtf, ".ttf"},
                 {kTransformFormatPfb, ".pfb"},
                 {kTransformFormatVfb, ".vfb"}};
  // One batch per format over the same three sources. The outputs share a folder without
  // overwriting each other, because their extensions differ.
  for (const auto& f : formats) {
    g_TransformFormat = f.format;
    TRANSFORM_RUN run;
    run.range = kTransformFontFiles;
    ASSERT_EQ(Run(run, ui::dlgid::kOk), TRANSFORM_RUN_END::kEndDialog);
  }
  // The fonts and, beside the Type 1 ones, their metrics files; nothing
  // left over of the writing.
  for (const std::string& file : FilesIn(dir_)) {
    // With "-x" appended to each output, a stem without it would be a temporary file left behind.
    // The length test also asks for a name in front of the suffix.
    const std::string stem = fs::path(file).stem().string();
    EXPECT_TRUE(stem.size() > 2 && stem.compare(stem.size() - 2, 2, "-x") == 0) << file;
  }
  for (const char* name : names) {
    const TransformRunFaceGlyphs& source = sources[name];
    for (const auto& f : formats) {
      const fs::path output = dir_ / (std::string(name) + "-x" + f.extension);
      SCOPED_TRACE(output.string());
      ASSERT_TRUE(fs::exists(output));
      // The native format is read back with the program's own reader, and only its glyph count is
      // compared.
      if (f.format == kTransformFormatVfb) {
        std::unique_ptr<FONT> font = ReadBack(output);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(size_t(font->GlyphCount()), source.names.size());
        continue;
      }
      const TransformRunFaceGlyphs written = TransformRunReadFace(output);
      // A multiset ignores the glyph order, which may differ between formats, but still notices a
      // name that is lost or doubled.
      std::multiset<std::string> expected(source.names.begin(), source.names.end());
      if (f.format == kTransformFormatTtf) expected.insert(".null");
      EXPECT_EQ(std::multiset<std::string>(written.names.begin(), written.names.end()), expected);
      // One unit of difference is allowed in the position. A shift applied twice, or not at all,
      // would be 7 units off.
      EXPECT_NEAR(written.leftOfA, source.leftOfA + kTransformRunDx, 1);
      // Type 1 output is not an sfnt file, so only the OpenType and TrueType files go to the
      // sanitizer, whose own output is thrown away.
      if (f.format != kTransformFormatPfb)
        EXPECT_TRUE(TransformRunToolPasses({"ots-sanitize", output.string(), "/dev/null"}));
    }
  }
}

}  // namespace
