// The metrics window's metrics-file commands in a stand-in main frame: when
// they are enabled, the warning before a dangerous operation, Open Metrics
// (the import dialog, the warning it asks or not, Multiple Master files),
// Save Metrics in each form, and the quick-save snapshot (its age, the swap
// of two Quick Opens, a snapshot that another window wrote or that cannot
// be read, writes that fail). The snapshot folder and the user's folder are
// the test's own.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "appkit/app_dialogs.h"
#include "appkit/message_dialog.h"
#include "appkit/progress.h"
#include "appkit/shared_dialogs.h"
#include "editors/metrics_file_dialogs.h"
#include "editors/metrics_files.h"
#include "editors/metrics_frame_host.h"
#include "model/font_metrics.h"
#include "model/textfiles.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "support/dialog_host.h"
#include "support/t1_fixtures.h"
#include "support/user_data_scope.h"

namespace metrics_file_commands_test {

namespace fs = std::filesystem;
using dialog_host::Script;
using namespace metricsframetest::glyphs;

// The tests drive the window by sending these command ids through Run and by asking Enabled about
// them, not by calling the handlers. If the window's ids change, these must change with them.
constexpr uint32_t kOpenMetrics = 33100;
constexpr uint32_t kSaveMetrics = 33101;
constexpr uint32_t kQuickSave = 33103;
constexpr uint32_t kQuickOpen = 33104;

// Gives null when the active window is of another type, so each script step asserts the pointer
// before using it. A step that meets the wrong dialog then fails there instead of crashing.
template <class D>
D* Active() {
  return dynamic_cast<D*>(ui::Window::GetActive());
}

// A font of four masters (two axes): its widths are 500 + 10 * master.
std::unique_ptr<FONT> FourMasterFont() {
  auto font = std::make_unique<FONT>(0);
  SetString(&font->info.full_name, "Four");
  SetString(&font->info.menu_name, "FourMenu");
  font->mm_space = std::make_unique<MMSPACE>();
  font->mm_space->AddAxis("Weight");
  font->mm_space->AddAxis("Width");
  // Read only after both axes are added, since the count follows from them: two axes give 2 * 2 =
  // 4 masters. The weight vector, the glyph and its widths below are all sized by this number.
  const int masters = FontMasters(*font);
  font->info.weight_vector = WEIGHTVECTOR(masters);
  font->info.weight_vector.SetMaster(0);
  font->encoding = std::make_unique<ENCODING>();
  font->encoding->SetName(65, "A");
  font->encoding->FillEmptySlots();
  auto* g = new GLYPH(masters);
  g->SetName("A");
  metricsframetest::AddBox(*g, 50, 450);
  // The widths come out as 500, 510, 520 and 530, so each master can be told from the others.
  for (int m = 0; m < masters; ++m)
    g->SetWidth(m, int16_t(500 + 10 * m));
  // The list is given the pointer itself, as an array of one element. Nothing here deletes the
  // glyph afterwards.
  font->glyphs.Append(&g, 1);
  font->chart_mode = FONT::kNamesMode;
  font->BuildNamesCodeMap();
  return font;
}

// Each test works in a folder of its own, with the program and user folders redirected into it.
// Message boxes and file dialogs are answered by callbacks that record what they were asked, while
// the window's own modal dialogs are answered by a Script, one step after another. A test
// therefore sets answerPath_ and builds its Script before it runs a command, then checks the
// glyphs, the files and the recorded texts.
class MetricsFileCommandsTest : public metricsframetest::MetricsFrameFixture {
 protected:
  void SetUp() override {
    MetricsFrameFixture::SetUp();
    // Ages and snapshot times are compared exactly, so the time has to come from the test and not
    // from the machine.
    ui::testing::UseManualClock();
    ui::testing::SetDialogBaseUnits({6, 13});
    // The random suffix keeps test processes that run at the same time out of each other's
    // folders.
    dir_ = fs::temp_directory_path() /
           ("serivox-metrics-file-commands-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_ / "program");
    // canonical fails on a path that does not exist, so it has to follow create_directories. It
    // also resolves symbolic links, which gives the tests a fixed absolute path to look for in
    // messages and dialog texts.
    dir_ = fs::canonical(dir_);
    // Saved before SetProgramFolder replaces it, as TearDown puts this value back for the tests
    // that follow.
    savedProgram_ = g_ProgramFolder;
    SetProgramFolder((dir_ / "program").c_str());
    // Held by pointer so that TearDown can end the redirection at a chosen moment, before the
    // folder it points into is removed.
    user_ = std::make_unique<fixtures::UserDataFolderScope>(dir_ / "user");
    // Every message box is answered OK and its text kept. An empty messages_ at the end of a test
    // means that nothing was reported.
    dialog_host::AnswerMessagesOk(messages_);
    ui::testing::SetFileDialogAnswerer([this](const ui::testing::FileDialogRequest& request) {
      requests_.push_back(request);
      ui::testing::FileDialogAnswer answer;
      // With answerPath_ empty the answer goes back as it was constructed, without a path.
      // Otherwise each file dialog, for opening or saving, gets this same path until the test
      // changes it.
      if (!answerPath_.empty()) {
        answer.code = ui::dlgid::kOk;
        answer.paths = {answerPath_};
      }
      return answer;
    });
  }
  void TearDown() override {
    // The file dialog callback holds a pointer to this fixture, so it must be gone before the
    // fixture is. Both callbacks are cleared first, before the base class takes its part down.
    ui::testing::SetFileDialogAnswerer(nullptr);
    ui::testing::SetMessageBoxAnswerer(nullptr);
    MetricsFrameFixture::TearDown();
    g_ProgramFolder = savedProgram_;
    user_.reset();
    // With an error code remove_all does not throw, so a folder that cannot be removed does not
    // fail a test that has passed.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // The font goes to the registry through AddFont, and the window opens with the text "AV". The
  // default is the metrics mode because the quick commands are disabled in the preview mode. The
  // result can be null, so callers assert it.
  FPREVIEW* OpenIn(std::unique_ptr<FONT> font, int mode = metrics_mode::kMetrics) {
    FPREVIEW* window = Open(AddFont(std::move(font)), "AV");
    if (window) window->SetMode(mode, true, false);
    return window;
  }
  // Returns only when the command is finished, including the dialogs it opened. That is why a
  // Script must exist before the call and why results can be checked right after it.
  static void Run(FPREVIEW* window, uint32_t command) { ui::RouteCommand(window, command); }
  // The name depends only on whether the font has several masters, not on the font or the window.
  // Two windows with fonts of one master therefore write the same file, and the later Quick Save
  // replaces the earlier one.
  std::string Snapshot(bool mm = false) const {
    return (dir_ / "program" / (mm ? "~SAVE.MMM" : "~SAVE.AFM")).string();
  }
  // Where Quick Open keeps the present state when its box is checked. After a successful swap this
  // file is gone, because that state has become the new snapshot.
  std::string Previous(bool mm = false) const {
    return (dir_ / "program" / (mm ? "~~SAVE.MMM" : "~~SAVE.AFM")).string();
  }
  // Read in binary so that line ends are compared as they were written. A file that cannot be
  // opened gives an empty string.
  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  // The DWARNSAVE step: the age line kept, the box set as asked, then Yes.
  std::function<void()> AnswerQuickOpen(bool quickSave, bool yes = true) {
    // The step runs later, inside the command's modal dialog, so the two flags are captured by
    // value.
    return [this, quickSave, yes] {
      DWARNSAVE* d = Active<DWARNSAVE>();
      ASSERT_NE(d, nullptr);
      ageLine_ = d->GetDlgItemText(DWARNSAVE::kAgeLine);
      d->CheckDlgButton(DWARNSAVE::kQuickSaveBox, quickSave ? 1 : 0);
      if (yes)
        d->OnOK();
      else
        d->EndDialog(ui::dlgid::kCancel);
    };
  }
  // The DWARNING step: the answer, and that it was asked.
  std::function<void()> AnswerWarning(int answer) {
    return [this, answer] {
      DWARNING* d = Active<DWARNING>();
      ASSERT_NE(d, nullptr);
      // Counted only when the step really runs. Tests that expect no warning still supply this
      // step and then check that the count is 0.
      ++warnings_;
      // The warning's text is kept because it has to name the snapshot file, which one of the
      // tests looks for.
      warningLine_ = d->GetDlgItemText(1903);
      d->EndDialog(answer);
    };
  }
  // Open Metrics of a small AFM that kerns A V and slash A, with "Add new
  // kerning pairs but autokern them" and the warning answered Continue.
  void ImportAutokerning(FPREVIEW* window) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the command reads it.
    std::ofstream(dir_ / "kern.afm") << "StartFontMetrics 2.0\nStartCharMetrics 3\n"
                                        "C 65 ; WX 500 ; N A ; B 50 0 450 700 ;\n"
                                        "C 86 ; WX 500 ; N V ; B 30 0 470 700 ;\n"
                                        "C 47 ; WX 300 ; N slash ; B 100 0 200 700 ;\n"
                                        "EndCharMetrics\nStartKernData\nStartKernPairs 2\n"
                                        "KPX A V -44\nKPX slash A -12\nEndKernPairs\nEndKernData\n"
                                        "EndFontMetrics\n";
    answerPath_ = (dir_ / "kern.afm").string();
    // The order of the steps is the order of the dialogs: the import dialog first, and the warning
    // only after its OK.
    Script script({[] {
                     DAFM* d = Active<DAFM>();
                     ASSERT_NE(d, nullptr);
                     dynamic_cast<ui::ComboBox*>(d->GetDlgItem(DAFM::kKerningList))->SetCurSel(3);
                     d->OnOK();
                   },
                   AnswerWarning(ui::dlgid::kOk)});
    Run(window, kOpenMetrics);
  }

  fs::path dir_;
  std::string savedProgram_;
  std::unique_ptr<fixtures::UserDataFolderScope> user_;
  std::vector<std::string> messages_;
  std::vector<ui::testing::FileDialogRequest> requests_;
  // The path that the next file dialogs return. It stays in force from one command to the next.
  std::string answerPath_;
  std::string ageLine_;
  std::string warningLine_;
  int warnings_ = 0;
};

TEST_F(MetricsFileCommandsTest, CommandsAreEnabledWithAFontAndQuickOpenAfterAQuickSave) {
  // A window without a font: all four commands must be disabled, even Open Metrics, since there is
  // nothing to apply metrics to.
  FPREVIEW* bare = FPREVIEW::Create(&host_, false);
  ASSERT_NE(bare, nullptr);
  ui::testing::RunUntilIdle();
  for (uint32_t id : {kOpenMetrics, kSaveMetrics, kQuickSave, kQuickOpen})
    EXPECT_FALSE(Enabled(bare, id)) << id;

  FPREVIEW* window = OpenIn(metricsframetest::SpacingFont("Enable", 1));
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(Enabled(window, kOpenMetrics));
  EXPECT_TRUE(Enabled(window, kSaveMetrics));
  EXPECT_TRUE(Enabled(window, kQuickSave));
  // Quick Open depends on a snapshot taken by this window, so it stays disabled until the Quick
  // Save below.
  EXPECT_FALSE(Enabled(window, kQuickOpen));
  Run(window, kQuickSave);
  EXPECT_TRUE(Enabled(window, kQuickOpen));
  // The preview mode disables both quick commands although the snapshot still exists, while the
  // two file commands stay enabled.
  window->SetMode(metrics_mode::kPreview, true, false);
  EXPECT_TRUE(Enabled(window, kOpenMetrics));
  EXPECT_TRUE(Enabled(window, kSaveMetrics));
  EXPECT_FALSE(Enabled(window, kQuickSave));
  EXPECT_FALSE(Enabled(window, kQuickOpen));
}

TEST_F(MetricsFileCommandsTest, WarningAnswersAndTheSnapshotItNames) {
  FPREVIEW* window = OpenIn(metricsframetest::SpacingFont("Warn", 1));
  ASSERT_NE(window, nullptr);
  {
    // The three answers in turn: Cancel refuses the operation, OK allows it without a snapshot,
    // and Yes takes a snapshot first and then allows it.
    Script script({AnswerWarning(ui::dlgid::kCancel)});
    EXPECT_FALSE(window->ConfirmDangerousOperation());
  }
  EXPECT_NE(warningLine_.find(Snapshot()), std::string::npos) << warningLine_;
  {
    Script script({AnswerWarning(ui::dlgid::kOk)});
    EXPECT_TRUE(window->ConfirmDangerousOperation());
  }
  // Neither Cancel nor OK may write a snapshot, so the file seen further down can only come from
  // the Yes answer.
  EXPECT_FALSE(fs::exists(Snapshot()));
  EXPECT_EQ(window->quickSaved(), 0);
  {
    Script script({AnswerWarning(app_dialog::kYesButton)});
    EXPECT_TRUE(window->ConfirmDangerousOperation());
  }
  EXPECT_TRUE(fs::exists(Snapshot()));
  EXPECT_EQ(window->quickSaved(), 1);
  EXPECT_EQ(warnings_, 3);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(MetricsFileCommandsTest, FailedQuickSaveIsReportedAndChangesNothing) {
  FPREVIEW* window = OpenIn(metricsframetest::SpacingFont("Fail", 1));
  ASSERT_NE(window, nullptr);
  // A folder in the snapshot's place cannot be replaced by a file.
  fs::create_directories(fs::path(Snapshot()) / "inside");
  {
    // Yes asks for a snapshot that cannot be written. The operation has to be refused, or the user
    // would go on without the copy they asked for.
    Script script({AnswerWarning(app_dialog::kYesButton)});
    EXPECT_FALSE(window->ConfirmDangerousOperation()) << "no snapshot, no operation";
  }
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find(Snapshot()), std::string::npos) << messages_[0];
  EXPECT_EQ(window->quickSaved(), 0);
  EXPECT_FALSE(Enabled(window, kQuickOpen));

  // A window that had a snapshot keeps it, with its time.
  fs::remove_all(Snapshot());
  ui::testing::SetWallClock(1000);
  Run(window, kQuickSave);
  ASSERT_EQ(window->quickSaved(), 1);
  fs::remove(Snapshot());
  fs::create_directories(fs::path(Snapshot()) / "inside");
  ui::testing::SetWallClock(2000);
  Run(window, kQuickSave);
  EXPECT_EQ(messages_.size(), 2u);
  EXPECT_EQ(window->quickSaved(), 1);
  // The save at 2000 failed, so the time must still be 1000. Moving it would give the older
  // snapshot a false age.
  EXPECT_EQ(window->quickSaveTime(), 1000);

  // Quick Open cannot keep the present state in "~~SAVE.AFM": it says so
  // and applies nothing.
  fs::remove_all(Snapshot());
  Run(window, kQuickSave);
  GLYPH* a = window->font()->GetGlyph(kA);
  // Set directly on the glyph, which does not mark the font modified. The 640 differs from the 500
  // in the snapshot, so it shows below whether the snapshot was applied.
  a->SetWidth(0, 640);
  fs::create_directories(fs::path(Previous()) / "inside");
  {
    // The box is checked, so the present state has to be written before the snapshot is applied.
    // That write fails here, and going on would lose the 640 for good.
    Script script({AnswerQuickOpen(true)});
    Run(window, kQuickOpen);
  }
  ASSERT_EQ(messages_.size(), 3u);
  EXPECT_NE(messages_[2].find(Previous()), std::string::npos) << messages_[2];
  EXPECT_EQ(a->Width(0), 640);
  EXPECT_EQ(window->font()->modified, 0);
}

TEST_F(MetricsFileCommandsTest, QuickOpenShowsTheSnapshotsAge) {
  FPREVIEW* window = OpenIn(metricsframetest::SpacingFont("Age", 1));
  ASSERT_NE(window, nullptr);
  ui::testing::SetWallClock(100000);
  Run(window, kQuickSave);
  // 5400 seconds are 1 * 3600 + 30 * 60, so hours and minutes are shown, while 45 is less than a
  // minute and is shown in seconds. The texts are compared whole, so a change of wording in the
  // dialog must be made here as well.
  const std::pair<int64_t, const char*> cases[] = {
      {5400, "It happened 1 hours and 30 munutes ago."},
      {45, "It happened 45 seconds ago."},
  };
  for (const auto& [after, text] : cases) {
    ui::testing::SetWallClock(100000 + after);
    // The box is off and the dialog is cancelled, so the same snapshot and its time serve both
    // cases.
    Script script({AnswerQuickOpen(false, false)});
    Run(window, kQuickOpen);
    EXPECT_EQ(ageLine_, text);
  }
  // "&No" changed nothing.
  EXPECT_EQ(g_FontRegistry.GetFont(0)->modified, 0);
}

TEST_F(MetricsFileCommandsTest, TwoQuickOpensWithTheBoxSwapBackAndForth) {
  FPREVIEW* window = OpenIn(metricsframetest::SpacingFont("Swap", 1));
  ASSERT_NE(window, nullptr);
  FONT* font = window->font();
  GLYPH* a = font->GetGlyph(kA);
  Run(window, kQuickSave);
  a->SetWidth(0, 620);
  a->SetKerningPair(kV, -10, 0, 0, 1);
  // Cleared so that the 1 expected below can only come from Quick Open.
  font->modified = 0;

  {
    // The snapshot holds width 500 and kerning -80, the glyph 620 and -10. With the box checked
    // the two change places: the glyph gets 500 and -80, and the snapshot file then holds 620 and
    // -10.
    Script script({AnswerQuickOpen(true)});
    Run(window, kQuickOpen);
  }
  EXPECT_EQ(a->Width(0), 500);
  EXPECT_EQ(KerningOf(a, kV, 0), -80);
  EXPECT_EQ(font->modified, 1) << "Quick Open changes the font";
  EXPECT_FALSE(fs::exists(Previous()));
  EXPECT_EQ(host_.Received(WMX_FONTGLYPHCHANGED).size(), 1u);

  font->modified = 0;
  {
    Script script({AnswerQuickOpen(true)});
    Run(window, kQuickOpen);
  }
  // The second swap brings back the edited state and leaves 500 in the snapshot, which is what the
  // opens without the box read below.
  EXPECT_EQ(a->Width(0), 620);
  EXPECT_EQ(KerningOf(a, kV, 0), -10);
  EXPECT_EQ(font->modified, 1);

  // Without the box the snapshot stays: the same state again.
  a->SetWidth(0, 700);
  {
    Script script({AnswerQuickOpen(false)});
    Run(window, kQuickOpen);
  }
  EXPECT_EQ(a->Width(0), 500);
  {
    Script script({AnswerQuickOpen(false)});
    Run(window, kQuickOpen);
  }
  // Had the open before this one stored the present state, 700 would have come back here.
  EXPECT_EQ(a->Width(0), 500);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(MetricsFileCommandsTest, QuickOpenRefusesASnapshotAnotherFontWrote) {
  // The snapshot can be replaced from two places, the Quick Save command and the Yes answer of the
  // warning. Both have to be noticed by the first window.
  for (bool throughWarning : {false, true}) {
    SCOPED_TRACE(throughWarning ? "Quick Save && Continue" : "Quick Save");
    messages_.clear();
    FPREVIEW* first = OpenIn(metricsframetest::SpacingFont("First", 1));
    ASSERT_NE(first, nullptr);
    auto other = metricsframetest::SpacingFont("Other", 1);
    // A width that the first font never has, so applying the wrong snapshot would show at once.
    other->GetGlyph(kA)->SetWidth(0, 900);
    FPREVIEW* second = OpenIn(std::move(other));
    ASSERT_NE(second, nullptr);
    // The first window saves, then the second one overwrites the same file. The first still counts
    // itself as having a snapshot, so the check has to be made on opening.
    Run(first, kQuickSave);
    if (throughWarning) {
      Script script({AnswerWarning(app_dialog::kYesButton)});
      ASSERT_TRUE(second->ConfirmDangerousOperation());
    } else {
      Run(second, kQuickSave);
    }
    GLYPH* a = first->font()->GetGlyph(kA);
    a->SetWidth(0, 640);
    first->font()->modified = 0;
    // Removing a file that is not there is no error. Starting without it makes the check below
    // speak only of this Quick Open.
    fs::remove(Previous());
    {
      Script script({AnswerQuickOpen(true)});
      Run(first, kQuickOpen);
    }
    EXPECT_EQ(a->Width(0), 640) << "the other font's 900 was not applied";
    EXPECT_EQ(first->font()->modified, 0);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find("no longer holds"), std::string::npos) << messages_[0];
    EXPECT_NE(messages_[0].find(Snapshot()), std::string::npos);
    // The refusal must leave no file with the present state behind, even though the box was
    // checked.
    EXPECT_FALSE(fs::exists(Previous()));
    // The other window's own snapshot is still its own.
    {
      Script script({AnswerQuickOpen(false)});
      Run(second, kQuickOpen);
    }
    EXPECT_EQ(messages_.size(), 1u);
    // Both windows are closed so that the next round starts with windows that have no snapshot.
    first->Destroy();
    second->Destroy();
  }
}

TEST_F(MetricsFileCommandsTest, UnreadableSnapshotIsReportedAndBothFilesStay) {
  FPREVIEW* window = OpenIn(metricsframetest::SpacingFont("Lost", 1));
  ASSERT_NE(window, nullptr);
  Run(window, kQuickSave);
  GLYPH* a = window->font()->GetGlyph(kA);
  a->SetWidth(0, 640);
  window->font()->modified = 0;
  // The snapshot is gone (a folder stands in its place); an older
  // "~~SAVE.AFM" lies beside it.
  fs::remove(Snapshot());
  // Opening a folder as a metrics file fails for any user, whereas a file without read permission
  // would still open for root.
  fs::create_directories(fs::path(Snapshot()) / "inside");
  std::ofstream(Previous()) << "older";
  {
    Script script({AnswerQuickOpen(true)});
    Run(window, kQuickOpen);
  }
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("could not be read"), std::string::npos) << messages_[0];
  EXPECT_EQ(a->Width(0), 640);
  EXPECT_EQ(window->font()->modified, 0);
  EXPECT_TRUE(fs::is_directory(Snapshot()));
  // The box was checked, yet the older file keeps its contents: a Quick Open that cannot read its
  // snapshot must not cost the user the other file.
  EXPECT_EQ(ReadAll(Previous()), "older");
}

TEST_F(MetricsFileCommandsTest, OpeningTheSnapshotAsksNoWarningAnyOtherFileDoes) {
  FPREVIEW* window = OpenIn(metricsframetest::SpacingFont("Open", 1));
  ASSERT_NE(window, nullptr);
  FONT* font = window->font();
  GLYPH* a = font->GetGlyph(kA);
  Run(window, kQuickSave);
  // The copy has the same contents as the snapshot, so the path alone decides whether the warning
  // is asked.
  fs::copy_file(Snapshot(), dir_ / "copy.afm");
  // The import dialog: its results, then "Replace all metrics" and OK.
  std::string results;
  auto importAll = [&results] {
    DAFM* d = Active<DAFM>();
    ASSERT_NE(d, nullptr);
    results = d->GetDlgItemText(DAFM::kResults);
    dynamic_cast<ui::ComboBox*>(d->GetDlgItem(DAFM::kMetricsList))->SetCurSel(1);
    d->OnOK();
  };

  a->SetWidth(0, 640);
  answerPath_ = Snapshot();
  {
    // The warning step is there only in case the warning appears. It would cancel the import, so
    // both the count of 0 and the width of 500 show that it did not.
    Script script({importAll, AnswerWarning(ui::dlgid::kCancel)});
    Run(window, kOpenMetrics);
  }
  EXPECT_EQ(warnings_, 0);
  EXPECT_EQ(a->Width(0), 500);
  EXPECT_EQ(font->modified, 1);
  // rfind with position 0 can match only at the start, so this tests that the text begins with the
  // sentence. What follows it in the results is left open.
  EXPECT_EQ(results.rfind("Import of metrics file " + Snapshot() + " was successful.", 0), 0u)
      << results;
  ASSERT_FALSE(requests_.empty());
  EXPECT_TRUE(requests_.back().open);
  EXPECT_EQ(requests_.back().defaultExtension, "afm");
  // A font of one master is offered three filters. The two-master font in a later test is offered
  // four, with the MM format second.
  ASSERT_EQ(requests_.back().filters.size(), 3u);
  EXPECT_EQ(requests_.back().filters[0].text, "All Metrics Files");

  // Another file: the warning first; its Cancel changes nothing.
  a->SetWidth(0, 640);
  font->modified = 0;
  answerPath_ = (dir_ / "copy.afm").string();
  {
    Script script({importAll, AnswerWarning(ui::dlgid::kCancel)});
    Run(window, kOpenMetrics);
  }
  EXPECT_EQ(warnings_, 1);
  // The import dialog had been accepted before the warning was cancelled, so its choices must not
  // touch the font until the warning is answered.
  EXPECT_EQ(a->Width(0), 640);
  EXPECT_EQ(font->modified, 0);
  {
    Script script({importAll, AnswerWarning(ui::dlgid::kOk)});
    Run(window, kOpenMetrics);
  }
  EXPECT_EQ(warnings_, 2);
  EXPECT_EQ(a->Width(0), 500);
  EXPECT_EQ(font->modified, 1);
}

TEST_F(MetricsFileCommandsTest, ImportDialogFocusTakesCloseToCurrentAndRefusesNonNumbers) {
  FPREVIEW* window = OpenIn(metricsframetest::SpacingFont("Close", 1));
  ASSERT_NE(window, nullptr);
  // Both glyphs are 500 wide in the font. The file moves A by 50 and V by 51, one on each side of
  // the limit of 10 entered below.
  std::ofstream(dir_ / "close.afm") << "StartFontMetrics 2.0\nStartCharMetrics 2\n"
                                       "C 65 ; WX 550 ; N A ; B 50 0 450 700 ;\n"
                                       "C 86 ; WX 551 ; N V ; B 30 0 470 700 ;\n"
                                       "EndCharMetrics\nEndFontMetrics\n";
  answerPath_ = (dir_ / "close.afm").string();
  int selected = -1;
  bool stayed = false;
  Script script({[&] {
                   DAFM* d = Active<DAFM>();
                   ASSERT_NE(d, nullptr);
                   // Setting the focus is a step of its own, and the list is read in the next one,
                   // when the dialog has had its chance to react.
                   d->GetDlgItem(DAFM::kAllowedDifference)->SetFocus();
                 },
                 [&] {
                   DAFM* d = Active<DAFM>();
                   ASSERT_NE(d, nullptr);
                   selected =
                       dynamic_cast<ui::ComboBox*>(d->GetDlgItem(DAFM::kMetricsList))->GetCurSel();
                   d->SetDlgItemText(DAFM::kAllowedDifference, "ten");
                   // OK with "ten" must bring up the message and leave the dialog open. Whether it
                   // did is read at the start of the next step.
                   d->OnOK();
                 },
                 [&] {
                   DAFM* d = Active<DAFM>();
                   ASSERT_NE(d, nullptr);
                   stayed = !d->ended();
                   d->SetDlgItemText(DAFM::kAllowedDifference, "10");
                   d->OnOK();
                 },
                 AnswerWarning(ui::dlgid::kOk)});
  Run(window, kOpenMetrics);
  EXPECT_EQ(selected, DAFM::kCloseToCurrentChoice);
  EXPECT_TRUE(stayed);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "Please enter a positive integer.");
  // The limit works as a percentage of the current width with its end included: 10 percent of 500
  // is 50, so 550 is taken, while 551 is 51 away and V keeps its 500.
  EXPECT_EQ(window->font()->GetGlyph(kA)->Width(0), 550);
  EXPECT_EQ(window->font()->GetGlyph(kV)->Width(0), 500);
}

TEST_F(MetricsFileCommandsTest, ImportWithAutokernLeavesNoMarker) {
  FPREVIEW* window = OpenIn(metricsframetest::SpacingFont("Kern", 1));
  ASSERT_NE(window, nullptr);
  ImportAutokerning(window);
  FONT* font = window->font();
  EXPECT_EQ(font->modified, 1);
  // Every ordered pair is checked, not only the two in the file, since the import marks pairs with
  // a special value until the kerning pass computes them.
  for (int32_t g = 0; g < font->GlyphCount(); ++g)
    for (int32_t r = 0; r < font->GlyphCount(); ++r)
      EXPECT_NE(KerningOf(font->GetGlyph(g), r, 0), metrics_files::kKerningMarker) << g << r;
  EXPECT_NE(KerningOf(font->GetGlyph(kA), kV, 0), -44) << "computed, not the file's value";
  const auto changed = host_.Received(WMX_FONTGLYPHCHANGED);
  // One message stands for the whole import, however many glyphs and pairs it touched.
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(int32_t(changed[0].wParam), -1);
}

// The kerning pass after an import lets its progress dialog take the
// user's Cancel: a Cancel already waiting when the pass starts stops it
// at the first glyph, and the pairs it did not reach keep no marker.
TEST_F(MetricsFileCommandsTest, CancellingTheImportKerningPassLeavesNoMarker) {
  FPREVIEW* window = OpenIn(metricsframetest::SpacingFont("Kern", 1));
  ASSERT_NE(window, nullptr);
  // The pass needs a progress dialog to be cancelled through, and this test has to create it
  // itself and destroy it after the import.
  ProgressCreate(&host_);
  // The click on the progress dialog's Cancel, queued as the pass opens its
  // progress: the pass's first pump delivers it.
  host_.onProgressStart = [] {
    // The command is posted, not sent, so it waits in the queue until the pass pumps messages.
    // Sending it would deliver it at once, before the pass is under way.
    if (g_StatusDlg) ui::PostMessage(g_StatusDlg, ui::msg::kCommand, 1207, 0);
  };
  ImportAutokerning(window);
  host_.onProgressStart = nullptr;
  ProgressDestroy();
  FONT* font = window->font();
  EXPECT_EQ(KerningOf(font->GetGlyph(kA), kV, 0), 0) << "the pass stopped before A";
  // Looks for the pair itself, because the value 0 above does not tell a missing pair from one
  // stored as 0.
  EXPECT_EQ(font->GetGlyph(kA)->FindKerningPair(kV), -1) << "the marked pair went";
  EXPECT_EQ(font->GetGlyph(kSlash)->FindKerningPair(kA), -1) << "and the one never reached";
  // Cancelling stops only the kerning pass. The import before it has already changed the font, so
  // the font still counts as modified.
  EXPECT_EQ(font->modified, 1);
}

TEST_F(MetricsFileCommandsTest, MultipleMasterFileOfAnotherMasterCountChangesNothing) {
  auto four = FourMasterFont();
  // The test means something only if the file really has a master count other than the window's
  // font, which has 2.
  ASSERT_EQ(FontMasters(*four), 4);
  const std::string mmm = (dir_ / "four.mmm").string();
  ASSERT_EQ(four->WriteMMM(mmm.c_str(), 0), 0);

  FPREVIEW* window = OpenIn(metricsframetest::SpacingFont("Two", 2));
  ASSERT_NE(window, nullptr);
  FONT* font = window->font();
  answerPath_ = mmm;
  std::string message;
  // Every list is set to take data, so widths, kerning and names would all change if the import
  // went ahead. The second step answers the refusal, which comes in a CMsgDlg and so does not
  // appear in messages_.
  Script script({[] {
                   DMMM* d = Active<DMMM>();
                   ASSERT_NE(d, nullptr);
                   dynamic_cast<ui::ComboBox*>(d->GetDlgItem(DMMM::kMetricsList))->SetCurSel(1);
                   dynamic_cast<ui::ComboBox*>(d->GetDlgItem(DMMM::kKerningList))->SetCurSel(1);
                   dynamic_cast<ui::ComboBox*>(d->GetDlgItem(DMMM::kOtherList))->SetCurSel(1);
                   d->OnOK();
                 },
                 [&message] {
                   CMsgDlg* d = Active<CMsgDlg>();
                   ASSERT_NE(d, nullptr);
                   message = d->messageText;
                   d->EndDialog(ui::dlgid::kCancel);
                 }});
  Run(window, kOpenMetrics);
  EXPECT_EQ(message,
            "Multiple Master Metrics file cannot be opened.\nPossible reason: number of masters in "
            "the font and in MMM file is not equal.");
  EXPECT_EQ(font->GetGlyph(kA)->Width(0), 500);
  EXPECT_EQ(KerningOf(font->GetGlyph(kA), kV, 1), -60);
  // The file was written from a font with the menu name "FourMenu", so a name here would mean that
  // part of the file was applied before the counts were compared.
  EXPECT_EQ(font->info.menu_name.Get(), nullptr) << "no names taken either";
  EXPECT_EQ(font->modified, 0);
  EXPECT_TRUE(host_.Received(WMX_FONTGLYPHCHANGED).empty());
  ASSERT_FALSE(requests_.empty());
  ASSERT_EQ(requests_.back().filters.size(), 4u);
  EXPECT_EQ(requests_.back().filters[1].text, "MM Font Metrics (*.mmm)");
}

TEST_F(MetricsFileCommandsTest, MultipleMasterSnapshotAndImport) {
  FPREVIEW* window = OpenIn(metricsframetest::SpacingFont("Masters", 2));
  ASSERT_NE(window, nullptr);
  FONT* font = window->font();
  GLYPH* a = font->GetGlyph(kA);
  Run(window, kQuickSave);
  // A font of two masters takes its snapshot in the MMM form, which keeps the widths of every
  // master. No AFM file is written beside it.
  ASSERT_TRUE(fs::exists(Snapshot(true)));
  EXPECT_FALSE(fs::exists(Snapshot(false)));
  a->SetWidth(0, 610);
  a->SetWidth(1, 630);
  {
    Script script({AnswerQuickOpen(true)});
    Run(window, kQuickOpen);
  }
  // Both masters come back from 610 and 630 to 500, not just the current one.
  EXPECT_EQ(a->Width(0), 500);
  EXPECT_EQ(a->Width(1), 500);
  EXPECT_EQ(font->modified, 1);
  EXPECT_FALSE(fs::exists(Previous(true)));
  {
    Script script({AnswerQuickOpen(true)});
    Run(window, kQuickOpen);
  }
  EXPECT_EQ(a->Width(0), 610);
  EXPECT_EQ(a->Width(1), 630);

  // Open Metrics of a .mmm file of the same master count: what the dialog
  // chose, without a warning.
  const std::string mmm = (dir_ / "same.mmm").string();
  auto same = metricsframetest::SpacingFont("Same", 2);
  // Only master 1 differs, so 555 in the window's font shows that the import reads each master's
  // own width.
  same->GetGlyph(kA)->SetWidth(1, 555);
  ASSERT_EQ(same->WriteMMM(mmm.c_str(), 0), 0);
  font->modified = 0;
  answerPath_ = mmm;
  {
    Script script({[] {
                     DMMM* d = Active<DMMM>();
                     ASSERT_NE(d, nullptr);
                     dynamic_cast<ui::ComboBox*>(d->GetDlgItem(DMMM::kMetricsList))->SetCurSel(1);
                     d->OnOK();
                   },
                   AnswerWarning(ui::dlgid::kCancel)});
    Run(window, kOpenMetrics);
  }
  EXPECT_EQ(warnings_, 0);
  EXPECT_EQ(a->Width(1), 555);
  EXPECT_EQ(font->modified, 1);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(MetricsFileCommandsTest, SaveMetricsWritesEachForm) {
  // A PFM file names its characters through the encoding list.
  fixtures::T1ProgramFolderScope data;
  ASSERT_TRUE(data.Loaded());
  FPREVIEW* window = OpenIn(metricsframetest::SpacingFont("Save", 2));
  ASSERT_NE(window, nullptr);
  FONT* font = window->font();
  // Master 0 keeps 500, so the width in a saved file tells which master it was written from.
  font->GetGlyph(kA)->SetWidth(1, 520);
  window->SetMaster(1);

  answerPath_ = (dir_ / "x.pfm").string();
  Run(window, kSaveMetrics);
  ASSERT_TRUE(fs::exists(answerPath_));
  ASSERT_FALSE(requests_.empty());
  EXPECT_FALSE(requests_.back().open);
  EXPECT_NE(requests_.back().flags & ui::ofn::kOverwritePrompt, 0u);
  EXPECT_EQ(requests_.back().filters.size(), 5u);
  FONTMETRICS pfm;
  ASSERT_EQ(pfm.ReadPFM(answerPath_.c_str()), 0);
  int32_t index = -1;
  ASSERT_TRUE(pfm.FindChar("A", &index));
  EXPECT_EQ(pfm.GlyphAt(index)->width, 520) << "the current master";
  // A PFM save writes no INF file beside it. The AFM save in the last test does.
  EXPECT_FALSE(fs::exists(dir_ / "x.inf"));

  answerPath_ = (dir_ / "x.amm").string();
  Run(window, kSaveMetrics);
  EXPECT_EQ(ReadAll(answerPath_).rfind("StartMasterFontMetrics", 0), 0u);

  answerPath_ = (dir_ / "x.mmm").string();
  Run(window, kSaveMetrics);
  auto copy = metricsframetest::SpacingFont("Copy", 2);
  // Read into a fresh font with the same glyphs and masters, so the 520 can only come from the
  // file.
  ASSERT_EQ(copy->ReadMMM(answerPath_.c_str(), FONT::kMmmWidths | FONT::kMmmKerning), 0);
  EXPECT_EQ(copy->GetGlyph(kA)->Width(1), 520);

  // A folder that is not there: the failure is reported with the path.
  answerPath_ = (dir_ / "none" / "x.afm").string();
  Run(window, kSaveMetrics);
  // Exactly one message also shows that the three saves before this one reported nothing.
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find(answerPath_), std::string::npos) << messages_[0];
}

// The AFM file and its INF file as another program reads them.
TEST_F(MetricsFileCommandsTest, SavedAfmParsesWithAnotherReader) {
  // The command's exit status is not 0 when python3 or the module is missing, and the test is then
  // skipped, not failed.
  if (std::system("/usr/bin/python3 -c 'import fontTools.afmLib' 2>/dev/null") != 0)
    GTEST_SKIP() << "python3-fonttools missing";
  FPREVIEW* window = OpenIn(metricsframetest::SpacingFont("Parsed", 1));
  ASSERT_NE(window, nullptr);
  // The name has two dots on purpose: only the last extension may be replaced, giving
  // Parsed.Font.inf and not Parsed.inf.
  answerPath_ = (dir_ / "Parsed.Font.afm").string();
  Run(window, kSaveMetrics);
  ASSERT_TRUE(fs::exists(answerPath_));
  EXPECT_TRUE(fs::exists(dir_ / "Parsed.Font.inf"));
  const std::string out = (dir_ / "afmlib.txt").string();
  // Both paths stand in single quotes for the shell. Error output goes into the same file, so a
  // failure of the reader is shown in the assertion's message.
  const std::string command =
      "/usr/bin/python3 -c \"import sys; from fontTools import afmLib; f = "
      "afmLib.AFM(sys.argv[1]); "
      "print(f['A'][1], f['V'][1], f['slash'][1], f['space'][1], f[('A', 'V')])\" '" +
      answerPath_ + "' > '" + out + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadAll(out);
  // afmLib gives a character as its code, width and box, so item 1 is the width. The last number
  // is the kerning of A and V.
  EXPECT_EQ(ReadAll(out), "500 500 300 250 -80\n");
}

}  // namespace metrics_file_commands_test
