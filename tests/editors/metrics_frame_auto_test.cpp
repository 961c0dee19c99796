// The metrics window's Auto Metrics, Auto Kerning, Reset Kerning and
// class-kerning expansion: when they are offered, the Shift shortcuts, the
// dialogs' rules and each scope and operation with its undo points,
// notifications and the warning before the whole-font ones.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "appkit/shared_dialogs.h"
#include "editors/auto_metrics_dialogs.h"
#include "editors/kerning_convert.h"
#include "editors/metrics_frame_host.h"
#include "model/textfiles.h"
#include "model/undo.h"
#include "platform/controls_lists.h"
#include "support/dialog_host.h"

namespace metrics_frame_auto_test {

namespace fs = std::filesystem;
using dialog_host::Script;
using metricsframetest::MetricsFrameFixture;
using metricsframetest::Sent;
using metricsframetest::SpacingFont;
using namespace metricsframetest::glyphs;

// One id serves both kinds of work: in metrics mode it leads to the DAMG dialog, in kerning mode
// to DAKG, so a test has to switch the mode before it sends it.
constexpr uint32_t kAuto = 33105;
constexpr uint32_t kReset = 33106;
constexpr uint32_t kExpand = 33553;
// These are commands too, not state values: OpenIn routes one of them through the window to switch
// its mode.
constexpr uint32_t kMetricsMode = 32948;
constexpr uint32_t kKerningMode = 32949;
constexpr uint32_t kPreviewMode = 32950;

// Called from a script step, while the dialog under test is the active window. The result is null
// when no window is active or it is of another type, so steps assert on it before they use it.
template <class D>
D* Active() {
  return dynamic_cast<D*>(ui::Window::GetActive());
}

// Gives null for an id that isn't a combo box. The steps use the result without a check, so the id
// has to be one of the dialog's own lists.
ui::ComboBox* Combo(ui::Dialog* d, int id) {
  return dynamic_cast<ui::ComboBox*>(d->GetDlgItem(id));
}

// Adds to the window fixture a temporary folder tree with two "kerning" folders, one under the
// program folder and one elsewhere, so that a test can tell which of them a list was read from.
// The program folder and the working folder belong to the whole process, so both are saved here
// and put back.
class MetricsAuto : public MetricsFrameFixture {
 protected:
  void SetUp() override {
    // The base set-up resets the platform, so the dialog units are set after it.
    MetricsFrameFixture::SetUp();
    ui::testing::SetDialogBaseUnits({6, 13});
    // Both are read before anything changes them; TearDown depends on these copies.
    savedFolder_ = g_ProgramFolder;
    savedCwd_ = fs::current_path();
    // The random number keeps test processes that run at the same time out of each other's
    // folders.
    dir_ = fs::temp_directory_path() /
           ("serivox-metrics-auto-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_ / "program" / "kerning");
    fs::create_directories(dir_ / "elsewhere" / "kerning");
    // canonical fails on a path that doesn't exist, so the folders are made first. It also
    // resolves links, which a system's temporary folder may contain.
    dir_ = fs::canonical(dir_);
    SetProgramFolder((dir_ / "program").c_str());
  }
  void TearDown() override {
    // The shortcut test leaves Shift down, and a key still held would make a later test's commands
    // skip their dialogs.
    ui::testing::KeyUp(ui::vk::kShift);
    // An installed dialog may hold references to a test's local variables, which are gone by now.
    SetKerningConvertDialog(nullptr);
    // A test may have moved into the tree, so the process leaves it before the tree is removed.
    fs::current_path(savedCwd_);
    g_ProgramFolder = savedFolder_;
    std::error_code ec;
    // With the error code a failed removal is ignored instead of throwing out of TearDown.
    fs::remove_all(dir_, ec);
    MetricsFrameFixture::TearDown();
  }

  // Opens a window on the text and puts it in a mode, given as a command id. A negative current
  // leaves the window without a chosen glyph or pair, which changes the scopes that the dialogs
  // offer. The record is cleared last, so that a test sees only the messages of the command it
  // sends next.
  FPREVIEW* OpenIn(int32_t index, const std::string& text, uint32_t mode, int32_t current) {
    FPREVIEW* window = Open(index, text);
    if (!window) return nullptr;
    ui::RouteCommand(window, mode);
    if (current >= 0) window->view().SetCurrent(current);
    host_.sent.clear();
    return window;
  }
  void WriteList(const fs::path& folder, const std::string& bytes) {
    // The stream is a temporary, so the file is written out and closed by the end of the
    // statement, before a dialog can look for it. Binary mode keeps the line ends as given.
    std::ofstream(folder / "kerning" / "list.txt", std::ios::binary) << bytes;
  }
  // A step that answers the warning before a whole-font operation.
  static std::function<void()> AnswerWarning(int answer) {
    // The answer is captured by value because the step runs after this function has returned. A
    // failed ASSERT leaves only the step, not the test that runs it.
    return [answer] {
      DWARNING* warning = Active<DWARNING>();
      ASSERT_NE(warning, nullptr);
      warning->EndDialog(answer);
    };
  }
  // Tests compare the whole vector, so a missing, extra or misplaced notice fails as well.
  std::vector<Sent> Changed() const { return host_.Received(WMX_FONTGLYPHCHANGED); }
  // An index of -1 stands for the whole font: the tests expect it after whole-font, list and very
  // long runs.
  static Sent ChangedOf(int32_t glyph, FONT* font) {
    return {WMX_FONTGLYPHCHANGED, ui::WPARAM(glyph), reinterpret_cast<ui::LPARAM>(font)};
  }
  // Unlike the change notice this one carries no font, only the glyph's index.
  static Sent Before(int32_t glyph) { return {WMX_BEFOREGLYPHCHANGE, ui::WPARAM(glyph), 0}; }

  fs::path dir_;
  fs::path savedCwd_;
  std::string savedFolder_;
};

// ---------------------------------------------------------------------------
// Offered

TEST_F(MetricsAuto, CommandsFollowTheModeTheFontItsClassesAndTheExpansionDialog) {
  const int32_t index = AddFont(SpacingFont("Offered", 1));
  FPREVIEW* window = Open(index, "AV");
  ASSERT_NE(window, nullptr);
  struct Case {
    uint32_t mode;
    bool autoOn, resetOn;
  } cases[] = {
      {kPreviewMode, false, false}, {kMetricsMode, true, false}, {kKerningMode, true, true}};
  for (const Case& c : cases) {
    // The same window goes through the three modes in turn, so this also checks that the commands
    // follow a change of mode.
    ui::RouteCommand(window, c.mode);
    EXPECT_EQ(Enabled(window, kAuto), c.autoOn) << c.mode;
    EXPECT_EQ(Enabled(window, kReset), c.resetOn) << c.mode;
    EXPECT_FALSE(Enabled(window, kExpand)) << c.mode;
  }
  // Kerning mode: expansion wants a class and a dialog to run.
  g_FontRegistry.GetFont(index)->classes.emplace_back("_A: A'");
  // The class alone isn't enough while no dialog is installed.
  EXPECT_FALSE(Enabled(window, kExpand));
  SetKerningConvertDialog([](ui::Window*, FONT*) { return 1; });
  EXPECT_TRUE(Enabled(window, kExpand));
  // The class and the dialog are both still there, so only the mode can turn the command off.
  ui::RouteCommand(window, kMetricsMode);
  EXPECT_FALSE(Enabled(window, kExpand));
}

// ---------------------------------------------------------------------------
// Shift shortcuts

TEST_F(MetricsAuto, ShiftWorksOnTheCurrentGlyphOrPairWithoutADialog) {
  const int32_t index = AddFont(SpacingFont("Shortcuts", 1));
  FONT* font = g_FontRegistry.GetFont(index);
  // No steps: a dialog that opened would be ended unconfirmed.
  Script none({});
  // Stays down for the three commands below; TearDown releases it.
  ui::testing::KeyDown(ui::vk::kShift);

  // Sidebearings of A: the capitals' average 500 ÷ 15 on each side.
  FPREVIEW* window = OpenIn(index, "AV", kMetricsMode, 0);
  ASSERT_TRUE(ui::RouteCommand(window, kAuto));
  // 500 ÷ 15 is 33.3, cut to 33; the outline of A began at 50.
  EXPECT_EQ(FirstX(Glyph(index, kA), 0), 33);
  EXPECT_EQ(host_.Received(WMX_BEFOREGLYPHCHANGE), std::vector<Sent>{Before(kA)});
  EXPECT_EQ(Changed(), std::vector<Sent>{ChangedOf(kA, font)});

  // Reset Kerning of the pair A-V.
  ui::RouteCommand(window, kKerningMode);
  window->view().SetCurrent(0);
  host_.sent.clear();
  // Makes sure that there is a value to reset, as the check for 0 below would otherwise pass
  // without any work done.
  ASSERT_NE(KerningOf(Glyph(index, kA), kV, 0), 0);
  ASSERT_TRUE(ui::RouteCommand(window, kReset));
  EXPECT_EQ(KerningOf(Glyph(index, kA), kV, 0), 0);
  EXPECT_EQ(host_.Received(WMX_BEFOREGLYPHCHANGE), std::vector<Sent>{Before(kA)});

  // Auto Kerning of V-A: a space of 50, nothing below 10.
  window->SetText(std::string("VA"));
  window->view().SetCurrent(0);
  host_.sent.clear();
  ASSERT_TRUE(ui::RouteCommand(window, kAuto));
  // The font has no V-A pair at first, so a value below 0 can only come from this run.
  EXPECT_LT(KerningOf(Glyph(index, kV), kA, 0), 0);
  EXPECT_EQ(host_.Received(WMX_BEFOREGLYPHCHANGE), std::vector<Sent>{Before(kV)});
  EXPECT_TRUE(none.done());
}

// ---------------------------------------------------------------------------
// Automatic metrics

TEST_F(MetricsAuto, SidebearingsOfTheTextCanBeUndoneGlyphByGlyph) {
  const int32_t index = AddFont(SpacingFont("Text", 1));
  FONT* font = g_FontRegistry.GetFont(index);
  // Two different numbers show that each box reads its own preference. The base fixture restores
  // the options afterwards.
  g_Options->AutoMetricsLeft = 61;
  g_Options->AutoMetricsRight = 62;
  FPREVIEW* window = OpenIn(index, "AVA", kMetricsMode, -1);
  font->modified = 0;
  Script script({[] {
    DAMG* d = Active<DAMG>();
    ASSERT_NE(d, nullptr);
    // Without a current glyph the first scope is not offered.
    EXPECT_EQ(Combo(d, DAMG::kScopeList)->GetCount(), 2);
    EXPECT_EQ(Combo(d, DAMG::kSpaceList)->GetCurSel(), 2);
    EXPECT_EQ(d->GetDlgItemText(DAMG::kLeftBox), "61");
    EXPECT_EQ(d->GetDlgItemText(DAMG::kRightBox), "62");
    EXPECT_EQ(d->GetDlgItemText(DAMG::kKeepBox), "10");
    // A custom box taking the focus picks "Custom".
    d->GetDlgItem(DAMG::kLeftBox)->SetFocus();
    EXPECT_EQ(Combo(d, DAMG::kSpaceList)->GetCurSel(), 5);
    d->SetDlgItemText(DAMG::kLeftBox, "70");
    d->SetDlgItemText(DAMG::kRightBox, "70");
    d->GetDlgItem(DAMG::kKeepBox)->SetFocus();
    EXPECT_EQ(Combo(d, DAMG::kKeepList)->GetCurSel(), 1);
    // The focus moved this list to 1 just above. It goes back to 0 so that the positions expected
    // below come from the two values of 70 alone.
    Combo(d, DAMG::kKeepList)->SetCurSel(0);
    d->OnOK();
  }});
  ASSERT_TRUE(ui::RouteCommand(window, kAuto));
  EXPECT_TRUE(script.done());
  EXPECT_EQ(FirstX(Glyph(index, kA), 0), 70);
  EXPECT_EQ(FirstX(Glyph(index, kV), 0), 70);
  EXPECT_EQ(font->modified, 1);
  // One undo point per glyph, before its first change; a notice per place.
  EXPECT_EQ(host_.Received(WMX_BEFOREGLYPHCHANGE), (std::vector<Sent>{Before(kA), Before(kV)}));
  EXPECT_EQ(Changed(),
            (std::vector<Sent>{ChangedOf(kA, font), ChangedOf(kV, font), ChangedOf(kA, font)}));
  // The preferences are not written back.
  EXPECT_EQ(g_Options->AutoMetricsLeft, 61);

  // Undo works on the current glyph, so position 1 takes back V and leaves A at 70.
  window->view().SetCurrent(1);
  ASSERT_TRUE(window->UndoCurrent(false));
  EXPECT_EQ(FirstX(Glyph(index, kV), 0), 30);
  EXPECT_EQ(FirstX(Glyph(index, kA), 0), 70);
  window->view().SetCurrent(0);
  ASSERT_TRUE(window->UndoCurrent(false));
  EXPECT_EQ(FirstX(Glyph(index, kA), 0), 50);
  // The undo point brings back the advance as well as the outline.
  EXPECT_EQ(Glyph(index, kA)->Width(0), 500);
}

// A run over this many glyphs behaves like a whole-font one, though its scope is the text: no undo
// points, one notice with index -1, and the older undo points dropped.
TEST_F(MetricsAuto, ATextOfManyGlyphsKeepsNoUndoForThem) {
  // 70 boxes g0..g69, each 100..200 in an advance of 300, all in the text.
  auto boxes = std::make_unique<FONT>(0);
  std::string text;
  for (int i = 0; i < 70; ++i) {
    auto* g = new GLYPH(1);
    g->SetName(("g" + std::to_string(i)).c_str());
    metricsframetest::AddBox(*g, 100, 200);
    g->SetWidth(0, 300);
    boxes->glyphs.Append(&g, 1);
    // The slash starts a glyph name and the space ends it. The count of 70 positions below shows
    // that neither becomes a glyph of its own.
    text += "/g" + std::to_string(i) + " ";
  }
  const int32_t index = AddFont(std::move(boxes));
  FONT* font = g_FontRegistry.GetFont(index);
  FPREVIEW* window = OpenIn(index, text, kMetricsMode, -1);
  ASSERT_EQ(window->view().positionCount(), 70);
  // An older change of g5 that the run's new sidebearings would not undo.
  font->BeforeGlyphChange(5, 0);
  // Without this check the later one, that g5 can't be undone, could pass because there had never
  // been an undo point.
  ASSERT_TRUE(font->undo && font->undo->CanUndo(5));
  font->modified = 0;
  Script script({[] {
    DAMG* d = Active<DAMG>();
    ASSERT_NE(d, nullptr);
    // Picks "Custom" directly, since setting the boxes' text without giving them the focus isn't
    // relied on to do it.
    Combo(d, DAMG::kSpaceList)->SetCurSel(5);
    d->SetDlgItemText(DAMG::kLeftBox, "40");
    d->SetDlgItemText(DAMG::kRightBox, "40");
    d->OnOK();
  }});
  ASSERT_TRUE(ui::RouteCommand(window, kAuto));
  EXPECT_TRUE(script.done());
  // The last glyph of the text, so the run went through to the end.
  EXPECT_EQ(FirstX(Glyph(index, 69), 0), 40);
  EXPECT_EQ(font->modified, 1);
  EXPECT_TRUE(host_.Received(WMX_BEFOREGLYPHCHANGE).empty());
  EXPECT_FALSE(font->undo->CanUndo(5));
  EXPECT_EQ(Changed(), std::vector<Sent>{ChangedOf(-1, font)});
}

// The text holds only A, so a change to Zed or V shows that the run went beyond the text.
TEST_F(MetricsAuto, TheWholeFontAsksFirstAndMarksTheFont) {
  const int32_t index = AddFont(SpacingFont("Whole", 1));
  FONT* font = g_FontRegistry.GetFont(index);
  FPREVIEW* window = OpenIn(index, "A", kMetricsMode, 0);
  font->modified = 0;
  // Used by both scripts below. With a current glyph there are three scopes, and the last of them
  // is the whole font.
  auto chooseWholeFont = [] {
    DAMG* d = Active<DAMG>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Combo(d, DAMG::kScopeList)->GetCount(), 3);
    Combo(d, DAMG::kScopeList)->SetCurSel(2);
    d->OnOK();
  };
  {
    // Declined: nothing changes.
    Script script({chooseWholeFont, AnswerWarning(ui::dlgid::kCancel)});
    ui::RouteCommand(window, kAuto);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(FirstX(Glyph(index, kZed), 0), 0);
    EXPECT_EQ(font->modified, 0);
  }
  // The warning's step comes second because the warning opens only after the options dialog is
  // confirmed.
  Script script({chooseWholeFont, AnswerWarning(ui::dlgid::kOk)});
  ui::RouteCommand(window, kAuto);
  EXPECT_TRUE(script.done());
  // "Medium" of the average 500: 33 on each side, every glyph.
  EXPECT_EQ(FirstX(Glyph(index, kZed), 0), 33);
  EXPECT_EQ(FirstX(Glyph(index, kV), 0), 33);
  EXPECT_EQ(font->modified, 1);
  EXPECT_TRUE(host_.Received(WMX_BEFOREGLYPHCHANGE).empty());
  EXPECT_EQ(Changed(), std::vector<Sent>{ChangedOf(-1, font)});
}

// ---------------------------------------------------------------------------
// Automatic kerning

TEST_F(MetricsAuto, KerningOfTheTextTakesAnUndoPointPerLeftGlyph) {
  // The line VAV holds the pairs V-A and A-V. Kerning is stored in the left glyph, so V and A each
  // need an undo point, and the last V adds none.
  const int32_t index = AddFont(SpacingFont("Kern text", 1));
  FONT* font = g_FontRegistry.GetFont(index);
  FPREVIEW* window = OpenIn(index, "VAV", kKerningMode, -1);
  font->modified = 0;
  Script script({[] {
    DAKG* d = Active<DAKG>();
    ASSERT_NE(d, nullptr);
    // No current pair and no list: only the text is offered, and the list
    // box is off.
    EXPECT_EQ(Combo(d, DAKG::kScopeList)->GetCount(), 1);
    EXPECT_FALSE(d->GetDlgItem(DAKG::kListBox)->IsEnabled());
    d->SetDlgItemText(DAKG::kSpaceBox, "20");
    d->GetDlgItem(DAKG::kSpaceBox)->SetFocus();
    EXPECT_EQ(Combo(d, DAKG::kSpaceList)->GetCurSel(), 5);
    // A minimum of 0 keeps small results from being dropped, so the test doesn't hang on the
    // default limit.
    d->SetDlgItemText(DAKG::kMinimumBox, "0");
    d->OnOK();
  }});
  ASSERT_TRUE(ui::RouteCommand(window, kAuto));
  EXPECT_TRUE(script.done());
  // Kept so that the check after the undo can ask for the exact value and not just its sign.
  const int32_t va = KerningOf(Glyph(index, kV), kA, 0);
  EXPECT_LT(va, 0);
  EXPECT_EQ(font->modified, 1);
  EXPECT_EQ(host_.Received(WMX_BEFOREGLYPHCHANGE), (std::vector<Sent>{Before(kV), Before(kA)}));
  // A-V was -80 before; undoing A brings it back and keeps V-A.
  window->view().SetCurrent(1);
  ASSERT_TRUE(window->UndoCurrent(false));
  EXPECT_EQ(KerningOf(Glyph(index, kA), kV, 0), -80);
  EXPECT_EQ(KerningOf(Glyph(index, kV), kA, 0), va);
}

// The two lists share a name but hold different pairs. Reading the right one kerns V-A; reading
// the other would give Zed a pair.
TEST_F(MetricsAuto, AListRunsByItsFullPathWhateverTheWorkingFolder) {
  const int32_t index = AddFont(SpacingFont("List", 1));
  FONT* font = g_FontRegistry.GetFont(index);
  WriteList(dir_ / "program", "Test pairs\nVA\n");
  // The same name where a relative path would look.
  WriteList(dir_ / "elsewhere", "Wrong pairs\n/Zed A\n");
  // Done before the window opens, so the dialog both finds and reads the list with a foreign
  // working folder.
  fs::current_path(dir_ / "elsewhere");
  FPREVIEW* window = OpenIn(index, "AV", kKerningMode, 0);
  font->modified = 0;
  Script script({[] {
                   DAKG* d = Active<DAKG>();
                   ASSERT_NE(d, nullptr);
                   auto* list = dynamic_cast<ui::ListBox*>(d->GetDlgItem(DAKG::kListBox));
                   ASSERT_NE(list, nullptr);
                   EXPECT_TRUE(list->IsEnabled());
                   ASSERT_EQ(list->GetCount(), 1);
                   EXPECT_EQ(list->GetCurSel(), 0);
                   // The current pair, the text and the list; without the list file there would be
                   // two.
                   EXPECT_EQ(Combo(d, DAKG::kScopeList)->GetCount(), 3);
                   // The list taking the focus picks its scope.
                   list->SetFocus();
                   EXPECT_EQ(Combo(d, DAKG::kScopeList)->GetCurSel(), 2);
                   d->SetDlgItemText(DAKG::kSpaceBox, "20");
                   Combo(d, DAKG::kSpaceList)->SetCurSel(5);
                   d->SetDlgItemText(DAKG::kMinimumBox, "0");
                   d->OnOK();
                 },
                 AnswerWarning(ui::dlgid::kOk)});
  ASSERT_TRUE(ui::RouteCommand(window, kAuto));
  EXPECT_TRUE(script.done());
  EXPECT_LT(KerningOf(Glyph(index, kV), kA, 0), 0);
  EXPECT_EQ(Glyph(index, kZed)->KerningCount(), 0);
  // A-V is the pair in the text and the current one, yet it keeps its -80, as only the pairs of
  // the list are kerned.
  EXPECT_EQ(KerningOf(Glyph(index, kA), kV, 0), -80);
  EXPECT_EQ(font->modified, 1);
  EXPECT_EQ(Changed(), std::vector<Sent>{ChangedOf(-1, font)});
}

// The dialog is opened twice from the same window. The four numbers typed the first time should
// come back, but not the choices in the lists.
TEST_F(MetricsAuto, TheKerningDialogKeepsItsNumbersForTheRun) {
  const int32_t index = AddFont(SpacingFont("Remembered", 1));
  FPREVIEW* window = OpenIn(index, "AV", kKerningMode, 0);
  Script first({[] {
    DAKG* d = Active<DAKG>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Combo(d, DAKG::kScopeList)->GetCount(), 2);
    // Four different numbers, so that a value that came back in the wrong box would show.
    d->SetDlgItemText(DAKG::kSpaceBox, "77");
    d->SetDlgItemText(DAKG::kKeepBox, "12");
    d->SetDlgItemText(DAKG::kMaximumBox, "500");
    d->SetDlgItemText(DAKG::kMinimumBox, "3");
    // Moves the list off its first entry, without which the second dialog couldn't show that the
    // choice starts over.
    d->GetDlgItem(DAKG::kKeepBox)->SetFocus();
    EXPECT_EQ(Combo(d, DAKG::kKeepList)->GetCurSel(), 1);
    d->OnOK();
  }});
  ui::RouteCommand(window, kAuto);
  EXPECT_TRUE(first.done());
  Script second({[] {
    DAKG* d = Active<DAKG>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetDlgItemText(DAKG::kSpaceBox), "77");
    EXPECT_EQ(d->GetDlgItemText(DAKG::kKeepBox), "12");
    EXPECT_EQ(d->GetDlgItemText(DAKG::kMaximumBox), "500");
    EXPECT_EQ(d->GetDlgItemText(DAKG::kMinimumBox), "3");
    // The choices start over.
    EXPECT_EQ(Combo(d, DAKG::kKeepList)->GetCurSel(), 0);
    EXPECT_EQ(Combo(d, DAKG::kSpaceList)->GetCurSel(), 2);
    d->OnCancel();
  }});
  ui::RouteCommand(window, kAuto);
  EXPECT_TRUE(second.done());
  // The remembered numbers outlive the window and the dialog, so later tests get the defaults back
  // here.
  DAKG::Remembered() = AUTOKERN_CHOICES();
}

// ---------------------------------------------------------------------------
// Reset Kerning

TEST_F(MetricsAuto, EveryResetOperationLeavesTheFontModified) {
  // The operations are counted from the first radio button. Each round has its own font, because
  // the one before has already reset A-V.
  for (int operation = 0; operation <= 5; ++operation) {
    SCOPED_TRACE(operation);
    const int32_t index = AddFont(SpacingFont(("Reset " + std::to_string(operation)).c_str(), 1));
    FONT* font = g_FontRegistry.GetFont(index);
    FPREVIEW* window = OpenIn(index, "AVA", kKerningMode, 0);
    font->modified = 0;
    std::vector<std::function<void()>> steps = {[operation] {
      DRESET* d = Active<DRESET>();
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->GetCheckedRadioButton(DRESET::kFirstOperation, DRESET::kLastOperation),
                DRESET::kFirstOperation);
      d->CheckRadioButton(DRESET::kFirstOperation, DRESET::kLastOperation,
                          DRESET::kFirstOperation + operation);
      // Only some operations read these boxes. A limit of 0 leaves nothing of the -80, and a
      // threshold of 100 takes it in, so A-V ends at 0 whichever operation is chosen.
      d->SetDlgItemText(DRESET::kLimitBox, "0");
      d->SetDlgItemText(DRESET::kThresholdBox, "100");
      d->OnOK();
    }};
    // Operations 3 to 5 work on the whole font and ask first; 0 to 2 open no warning, so a second
    // step would be left over.
    if (operation >= 3) steps.push_back(AnswerWarning(ui::dlgid::kOk));
    Script script(steps);
    ASSERT_TRUE(ui::RouteCommand(window, kReset));
    EXPECT_TRUE(script.done());
    EXPECT_EQ(font->modified, 1);
    EXPECT_EQ(KerningOf(Glyph(index, kA), kV, 0), 0);
    if (operation >= 3) EXPECT_EQ(Changed(), std::vector<Sent>{ChangedOf(-1, font)});
    window->Destroy();
  }
}

// A line of one glyph has no pair in it. The command still counts as handled, but the font must
// stay unmodified and no change notice may go out.
TEST_F(MetricsAuto, ResetOfTheLineOfOneGlyphOnlyRefreshesTheBar) {
  const int32_t index = AddFont(SpacingFont("One glyph", 1));
  FONT* font = g_FontRegistry.GetFont(index);
  FPREVIEW* window = OpenIn(index, "A", kKerningMode, -1);
  font->modified = 0;
  Script script({[] {
    DRESET* d = Active<DRESET>();
    ASSERT_NE(d, nullptr);
    // No current pair: the first operation is off and the second chosen.
    EXPECT_FALSE(d->GetDlgItem(DRESET::kFirstOperation)->IsEnabled());
    EXPECT_EQ(d->GetCheckedRadioButton(DRESET::kFirstOperation, DRESET::kLastOperation),
              DRESET::kFirstOperation + 1);
    d->OnOK();
  }});
  ASSERT_TRUE(ui::RouteCommand(window, kReset));
  EXPECT_TRUE(script.done());
  EXPECT_EQ(font->modified, 0);
  EXPECT_TRUE(Changed().empty());
  // A-V is in the font but not in the line, so it is left alone.
  EXPECT_EQ(KerningOf(Glyph(index, kA), kV, 0), -80);
}

TEST_F(MetricsAuto, TheResetBoxesPickTheirOperationsAndAllMastersReachesEveryMaster) {
  const int32_t index = AddFont(SpacingFont("Masters", 2));
  FONT* font = g_FontRegistry.GetFont(index);
  GLYPH* v = Glyph(index, kV);
  // Gives V-A a small value on both masters, next to the font's own A-V of -80 and -60.
  v->SetKerningPair(kA, -4, 0, 0, 1);
  v->SetKerningPair(kA, -5, 1, 0, 1);
  FPREVIEW* window = OpenIn(index, "AV", kKerningMode, 0);
  Script script({[] {
                   DRESET* d = Active<DRESET>();
                   ASSERT_NE(d, nullptr);
                   auto checked = [d] {
                     return d->GetCheckedRadioButton(DRESET::kFirstOperation,
                                                     DRESET::kLastOperation) -
                            DRESET::kFirstOperation;
                   };
                   d->GetDlgItem(DRESET::kLimitBox)->SetFocus();
                   EXPECT_EQ(checked(), 3);
                   d->GetDlgItem(DRESET::kAllMastersCheck)->SetFocus();
                   EXPECT_EQ(checked(), 4);
                   // Goes back through the limit box, which picks operation 3, so that the 4
                   // expected next must come from the threshold box and not from the check box
                   // before it.
                   d->GetDlgItem(DRESET::kLimitBox)->SetFocus();
                   d->GetDlgItem(DRESET::kThresholdBox)->SetFocus();
                   EXPECT_EQ(checked(), 4);
                   d->CheckDlgButton(DRESET::kAllMastersCheck, 1);
                   // Of the four values only -80 is as large as 70 in size, so -60, -4 and -5 go.
                   d->SetDlgItemText(DRESET::kThresholdBox, "70");
                   d->OnOK();
                 },
                 AnswerWarning(ui::dlgid::kOk)});
  ASSERT_TRUE(ui::RouteCommand(window, kReset));
  EXPECT_TRUE(script.done());
  // A-V (-80, -60): only the second master's value goes; V-A goes whole.
  EXPECT_EQ(KerningOf(Glyph(index, kA), kV, 0), -80);
  EXPECT_EQ(KerningOf(Glyph(index, kA), kV, 1), 0);
  // With both of its values gone the pair itself is removed, not kept with zeros.
  EXPECT_EQ(Glyph(index, kV)->FindKerningPair(kA), -1);
  EXPECT_EQ(font->modified, 1);
}

// ---------------------------------------------------------------------------
// Class kerning

TEST_F(MetricsAuto, ExpansionRunsTheInstalledDialogOnTheWindowsFont) {
  const int32_t index = AddFont(SpacingFont("Classes", 1));
  FONT* font = g_FontRegistry.GetFont(index);
  font->classes.emplace_back("_A: A'");
  FPREVIEW* window = OpenIn(index, "AV", kKerningMode, -1);
  std::vector<FONT*> asked;
  // The dialog below captures this by reference, so changing it between the two commands changes
  // what the dialog returns.
  int answer = ui::dlgid::kCancel;
  SetKerningConvertDialog([&](ui::Window* parent, FONT* f) {
    EXPECT_EQ(parent, window);
    asked.push_back(f);
    return answer;
  });
  // The command counts as handled even when the dialog is cancelled; only the notice is left out.
  ASSERT_TRUE(ui::RouteCommand(window, kExpand));
  EXPECT_TRUE(Changed().empty());
  answer = ui::dlgid::kOk;
  ASSERT_TRUE(ui::RouteCommand(window, kExpand));
  EXPECT_EQ(asked, (std::vector<FONT*>{font, font}));
  EXPECT_EQ(Changed(), std::vector<Sent>{ChangedOf(-1, font)});
}

}  // namespace metrics_frame_auto_test
