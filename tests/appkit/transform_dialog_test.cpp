// The Transformation program dialog over a small font, with a fake main
// window answering the current font and fake step panels: the range preset
// by the caller and the glyph counts, the step panel over its place with
// Enter and Esc, adding, deleting and moving lines with the panel, the master
// row, Cancel keeping an edit, the ranges allowed without a font, and the
// program files: saving through the name prompt, the registered programs and
// an opened file that is refused leaving the list showing the program.
#include "appkit/transform_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "appkit/transform_run.h"
#include "appkit/wmx_messages.h"
#include "appkit_test_support.h"
#include "geometry/actions.h"
#include "geometry/transform_program.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/mmspace.h"
#include "model/textfiles.h"
#include "platform/application.h"
#include "platform/controls_lists.h"
#include "platform/file_dialog.h"
#include "support/action_host_fake.h"
#include "recording_main_window.h"
#include "support/dialog_host.h"
#include "support/scratch_folder.h"
#include "support/vfb_fixtures.h"

namespace {

namespace fs = std::filesystem;
using dialog_host::Script;

constexpr int32_t kTransformDialogRotateAngle = 1411;  // the rotate panel's angle edit

using TransformDialogMain = apptest::RecordingMainWindow;

// The dialog with fake panels, counting the preview's rebuilds.
class TransformDialog : public CTransform {
 public:
  using CTransform::CTransform;
  // Closes a dialog that a test leaves open. It is done here and not left to the base class,
  // because by then `panels` and the overrides below would be gone, and panels closed on the way
  // must still reach the fake host.
  ~TransformDialog() override {
    if (created()) Destroy();
  }
  // The one place where the dialog gets its step panels, so with this override every panel is a
  // fake that `panels` counts in `livePanels` and hands out as `lastPanel`.
  ACTION_PANEL* CreatePanel(int32_t dialogId) override { return panels.CreatePanel(dialogId); }
  // Only counts, so a test can tell that an edit asked for a new preview without drawing one.
  void RecomputePreview() override { ++recomputes; }
  fixtures::FakeActionHost panels;
  int recomputes = 0;
};

// The program under test is the global `g_TransformProgram`, which outlives each dialog. Tests may
// therefore fill it before Create or look at it after the dialog is gone, and TearDown must empty
// it for the next test.
class TransformDialogTest : public fixtures::ScratchFolderTest {
 protected:
  // The expected counts rest on this number: a list of 3 distinct glyphs leaves 128 - 3 = 125 for
  // the rest of the font.
  static constexpr int kGlyphs = 128;

  // The platform is started before the first window is made. The program folder then moves to the
  // scratch folder, so the registered programs come from `programs` there and not from an
  // installed copy.
  void SetUp() override {
    ScratchFolderTest::SetUp();
    dialog_host::StartPlatform();
    ASSERT_TRUE(main_.Make());
    main_.SetActive();
    ui::SetMainWindow(&main_);
    savedFolder_ = g_ProgramFolder;
    SetProgramFolder(dir_.c_str());
    fs::create_directories(dir_ / "programs");
    // Glyphs g0 .. g127, each at the cell of its index.
    font_ = std::make_unique<FONT>(1);
    for (int i = 0; i < kGlyphs; ++i) {
      GLYPH* g = fixtures::MakeVfbGlyph(1, ("g" + std::to_string(i)).c_str());
      font_->glyphs.Append(&g, 1);
    }
    // Comes after the loop, as the map has to cover the glyphs just appended. The list "abc" is
    // found through it as glyphs 97, 98 and 99.
    font_->BuildIndexCodeMap();
    main_.font = font_.get();
  }
  // The dialogs are locals of the test bodies, so they are already destroyed here and no panel is
  // open when the steps are freed. The main window is unregistered before the member behind it
  // dies.
  void TearDown() override {
    FreeTransformProgram();
    g_ProgramFolder = savedFolder_;
    ui::SetMainWindow(nullptr);
    ui::testing::ResetInput();
    ui::testing::ResetPlatform();
    ScratchFolderTest::TearDown();
  }

  // Reads the text out of the list box itself, not out of the program, so a list that fell out of
  // step with the program shows up as a difference.
  static std::vector<std::string> Lines(CTransform& d) {
    std::vector<std::string> lines;
    ui::ListBox* list = d.programList();
    for (int i = 0; i < list->GetCount(); ++i)
      lines.push_back(list->GetItemText(i));
    return lines;
  }
  // The counterpart of Lines: the order of the steps as the program holds them, whatever the list
  // box shows.
  static std::vector<int32_t> ProgramIds() {
    std::vector<int32_t> ids;
    for (auto& action : g_TransformProgram)
      ids.push_back(action->id);
    return ids;
  }
  // Delivers the command a control sends its parent: the id in the low word, the notification code
  // in the high word (0 for a button press) and the control in the second parameter. It goes
  // straight to the dialog, so it arrives even when the button is disabled.
  static void Command(CTransform& d, int id, uint16_t code = 0) {
    d.Send(ui::msg::kCommand, ui::MakeWParam(uint16_t(id), code),
           reinterpret_cast<ui::LPARAM>(d.GetDlgItem(id)));
  }
  // Needs no Command after it, as selecting the tree item is enough for the dialog to update the
  // Add button and the description. A failed ASSERT leaves only this helper; the test itself goes
  // on.
  static void ChooseAction(CTransform& d, int32_t id) {
    ASSERT_TRUE(d.tree()->SelectItem(d.TreeItemOfAction(id)));
  }
  static void AddAction(CTransform& d, int32_t id) {
    ChooseAction(d, id);
    Command(d, CTransform::kAddButton);
  }
  // The selection is set first and the notification sent second, as with a click, so that the
  // handler finds the new line selected.
  static void SelectLine(CTransform& d, int line) {
    d.programList()->SetCurSel(line);
    Command(d, CTransform::kProgramList, ui::lbn::kSelChange);
  }
  // The list position is the range number itself, 0 to 6, the same numbers a caller puts in
  // `range`.
  static void ChooseRange(CTransform& d, int range) {
    dynamic_cast<ui::ComboBox*>(d.GetDlgItem(CTransform::kRangeList))->SetCurSel(range);
    Command(d, CTransform::kRangeList, ui::cbn::kSelChange);
  }
  // The id must belong to a control of the dialog, since the result of GetDlgItem is used without
  // a check.
  static bool Enabled(CTransform& d, int id) { return d.GetDlgItem(id)->IsEnabled(); }
  // Shown, whether or not the dialog itself is.
  static bool Visible(const ui::Window* w) { return (w->style() & ui::ws::kVisible) != 0; }
  static std::string CountText(CTransform& d) { return d.GetDlgItemText(CTransform::kCountText); }
  static std::string Header(const std::string& name) { return kProgramHeader + name; }
  // Binary mode keeps the \r\n of the texts as written. The stream is a temporary that closes at
  // the end of the statement, so the file is complete when the dialog reads it.
  void WriteProgram(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  // Binary as well, so that line ends can be compared byte for byte. A file that cannot be opened
  // gives an empty string.
  static std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // A program of three rotations by 10, 20 and 30 degrees.
  void ThreeRotations() {
    // Each line is an action id, a colon and the parameters. Id 3 is the rotation and its first
    // number the angle, so "3 : 20.00 0 0 0 0" turns by 20 degrees.
    WriteProgram(dir_ / "three.prg", Header("Three") +
                                         "\r\n3 : 10.00 0 0 0 0\r\n3 : 20.00 0 0 0 0\r\n"
                                         "3 : 30.00 0 0 0 0\r\n%%END\r\n");
    std::string name;
    ASSERT_EQ(LoadProgram((dir_ / "three.prg").string(), &name, nullptr, nullptr), 1);
    ASSERT_EQ(g_TransformProgram.size(), 3u);
  }

  TransformDialogMain main_;
  std::unique_ptr<FONT> font_;
  std::string savedFolder_;
};

TEST_F(TransformDialogTest, TheCallersPresetChoosesTheRangeAndTheCountFollowsIt) {
  // cells 10..20 selected, as the font window hands them over
  std::vector<uint32_t> tenToTwenty(1, 0);
  // One bit per cell, with cells 0 to 31 in the first word. Bits 10 to 20 give 0x1FFC00, which is
  // 11 cells.
  for (int c = 10; c <= 20; ++c)
    tenToTwenty[0] |= 1u << c;
  // `range` is what the caller asks for and `shownRange` what Create makes of it; the two differ
  // when several cells are selected.
  struct Case {
    const char* name;
    int32_t current, first, last;
    std::vector<uint32_t> selection;
    std::string glyphList;
    int32_t range;
    int32_t shownRange;
    std::string count;
  };
  // With bits, the bits are counted: 11. Without them the span counts: 6 - 3 + 1 = 4. Both callers
  // ask for range 0 and get 1, while a single current cell stays at 0. The fonts list has a
  // sentence in place of a count.
  const Case cases[] = {
      {"a font window's cells", 12, 10, 20, tenToTwenty, "", 0, 1, "11 glyphs"},
      {"every cell of a range without bits", 4, 3, 6, {}, "", 0, 1, "4 glyphs"},
      {"a metrics window with a current glyph", 98, 98, 98, {}, "abc", 0, 0, "1 glyph"},
      {"a metrics window without one", -1, -1, -1, {}, "abc", 3, 3, "3 glyphs"},
      {"every open font", -1, -1, -1, {}, "", 5, 5, "0 glyphs"},
      {"the fonts list", -1, -1, -1, {}, "", 6, 6,
       "Transformation will be applied to all fonts in the fonts list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TransformDialog d(&main_);
    // The presets are plain fields that Create reads to choose the range and work out the count,
    // so they must be filled before it.
    d.currentCell = c.current;
    d.firstCell = c.first;
    d.lastCell = c.last;
    d.selection = c.selection;
    d.glyphListText = c.glyphList;
    d.range = c.range;
    ASSERT_TRUE(d.Create(&main_));
    EXPECT_EQ(d.font, font_.get());
    EXPECT_EQ(d.range, c.shownRange);
    EXPECT_EQ(CountText(d), c.count);
    // The list button is on just for ranges 3 and 6, the glyph list and the fonts list.
    EXPECT_EQ(Enabled(d, CTransform::kListButton), c.shownRange == 3 || c.shownRange == 6);
  }

  // The metrics window's text is kept as the list: its range counts the
  // distinct glyphs, the other one the rest of the font.
  TransformDialog d(&main_);
  // The repeated "a" stays in `listGlyphs`, which keeps the text's order and has four entries, but
  // it is counted once. That gives 3 glyphs for range 3 and 128 - 3 = 125 for range 4.
  d.currentCell = 98;
  d.glyphListText = "abca";
  ASSERT_TRUE(d.Create(&main_));
  EXPECT_EQ(d.listGlyphs(), (std::vector<int32_t>{97, 98, 99, 97}));
  ChooseRange(d, 3);
  EXPECT_EQ(CountText(d), "3 glyphs");
  EXPECT_TRUE(Enabled(d, CTransform::kListButton));
  ChooseRange(d, 4);
  EXPECT_EQ(CountText(d), "125 glyphs");
  ChooseRange(d, 2);
  EXPECT_EQ(CountText(d), "128 glyphs");
  EXPECT_FALSE(Enabled(d, CTransform::kListButton));
}

TEST_F(TransformDialogTest, WithoutAFontOnlyTheRunsOverFontsCanBeChosen) {
  // Cleared before Create, because the dialog takes its font from the main window at that moment.
  main_.font = nullptr;
  TransformDialog d(&main_);
  d.range = 5;
  ASSERT_TRUE(d.Create(&main_));
  EXPECT_EQ(CountText(d), "0 glyphs");
  // Each choice below 6 is put back to 6, in the field and in the list box alike, so the two never
  // disagree.
  for (int lower : {0, 2, 4, 5}) {
    ChooseRange(d, lower);
    EXPECT_EQ(d.range, 6) << lower;
    EXPECT_EQ(dynamic_cast<ui::ComboBox*>(d.GetDlgItem(CTransform::kRangeList))->GetCurSel(), 6);
  }
  ChooseRange(d, 6);
  EXPECT_EQ(d.range, 6);
}

TEST_F(TransformDialogTest, AStepsPanelOpensOverThePlaceAndEnterOrEscTakeOrRestoreIt) {
  // Loaded before the dialog exists: Create fills the list from the global program and makes
  // itself the parent of each step. No panel opens until a line is selected.
  ThreeRotations();
  TransformDialog d(&main_);
  ASSERT_TRUE(d.Create(&main_));
  EXPECT_EQ(Lines(d).size(), 3u);
  for (auto& action : g_TransformProgram)
    EXPECT_EQ(action->parent, &d);
  EXPECT_EQ(d.panels.livePanels, 0);
  EXPECT_FALSE(Enabled(d, CTransform::kDeleteButton));

  SelectLine(d, 1);
  fixtures::FakeActionPanel* panel = d.panels.lastPanel;
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->templateId, 296);
  EXPECT_TRUE(panel->shown);
  // The panel has to cover the placeholder control exactly, so both rectangles are compared in the
  // dialog's own coordinates.
  const ui::Rect place = d.GetDlgItem(CTransform::kPanelPlace)->GetRectInParent();
  EXPECT_EQ((ui::Rect{panel->placedAt.xmin, panel->placedAt.ymin, panel->placedAt.xmax,
                      panel->placedAt.ymax}),
            place);
  EXPECT_EQ(d.GetDlgItemText(CTransform::kDescription), "Rotate glyph");
  EXPECT_DOUBLE_EQ(panel->controlReals[kTransformDialogRotateAngle], 20);
  // Opening the dialog and selecting a line may already have rebuilt the preview, so the test
  // measures the increase and not the total.
  const int before = d.recomputes;

  // Enter: the line shows the typed angle and the preview is rebuilt.
  panel->controlReals[kTransformDialogRotateAngle] = 45;
  // A first parameter of 1 takes the panel's values into the action; 0, sent further down, puts
  // the action's values back into the panel.
  d.Send(WMX_REQUEST, 1, 0);
  EXPECT_NE(Lines(d)[1].find("45.00"), std::string::npos) << Lines(d)[1];
  EXPECT_EQ(d.programList()->GetCurSel(), 1);
  EXPECT_EQ(d.recomputes, before + 1);
  // Esc: the panel shows the action's value again.
  panel->controlReals[kTransformDialogRotateAngle] = 70;
  d.Send(WMX_REQUEST, 0, 0);
  // Back to 45, the value Enter stored, and not to the 20 read from the file: Esc undoes only what
  // was typed since the last Enter.
  EXPECT_DOUBLE_EQ(panel->controlReals[kTransformDialogRotateAngle], 45);
  EXPECT_NE(Lines(d)[1].find("45.00"), std::string::npos);

  // Another line: the old panel's edit goes into its line, its panel closes.
  panel->controlReals[kTransformDialogRotateAngle] = 50;
  // No Enter is sent for the 50. The dialog must read the old panel before closing it, or the edit
  // would be lost on changing lines.
  SelectLine(d, 0);
  EXPECT_NE(Lines(d)[1].find("50.00"), std::string::npos) << Lines(d)[1];
  EXPECT_EQ(g_TransformProgram[1]->panel, nullptr);
  EXPECT_NE(g_TransformProgram[0]->panel, nullptr);
  EXPECT_EQ(d.panels.livePanels, 1);
  EXPECT_EQ(d.programList()->GetCurSel(), 0);
}

TEST_F(TransformDialogTest, AddingDeletingAndMovingLinesKeepTheListThePanelAndTheButtonsInStep) {
  TransformDialog d(&main_);
  ASSERT_TRUE(d.Create(&main_));
  EXPECT_FALSE(Enabled(d, CTransform::kAddButton));
  EXPECT_FALSE(Enabled(d, CTransform::kSaveButton));
  ChooseAction(d, action_id::kShift);
  EXPECT_TRUE(Enabled(d, CTransform::kAddButton));
  EXPECT_NE(d.GetDlgItemText(CTransform::kDescription), "");
  // A group chooses nothing.
  ASSERT_TRUE(d.tree()->SelectItem(d.tree()->GetRootItem()));
  EXPECT_FALSE(Enabled(d, CTransform::kAddButton));
  EXPECT_EQ(d.GetDlgItemText(CTransform::kDescription), "");

  AddAction(d, action_id::kShift);
  AddAction(d, action_id::kScale);
  // Ids 0 and 2 are the shift and the scale. Each new step goes to the end and becomes the
  // selected line, which is why Down is off.
  EXPECT_EQ(ProgramIds(), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(d.programList()->GetCurSel(), 1);
  EXPECT_EQ(d.panels.livePanels, 0);  // a new line shows no panel
  EXPECT_TRUE(Enabled(d, CTransform::kSaveButton));
  EXPECT_FALSE(Enabled(d, CTransform::kDownButton));

  // Adding while a line's panel is open closes it first.
  SelectLine(d, 0);
  ASSERT_NE(g_TransformProgram[0]->panel, nullptr);
  AddAction(d, action_id::kRotate);
  EXPECT_EQ(g_TransformProgram[0]->panel, nullptr);
  EXPECT_EQ(d.panels.livePanels, 0);
  EXPECT_EQ(ProgramIds(), (std::vector<int32_t>{0, 2, 3}));
  EXPECT_EQ(d.programList()->GetCurSel(), 2);
  EXPECT_FALSE(Enabled(d, CTransform::kDownButton));
  EXPECT_TRUE(Enabled(d, CTransform::kUpButton));

  // Moving the top line down twice keeps its panel open and the list in
  // step; on the last line down is off.
  SelectLine(d, 0);
  // The steps are held by owning pointers, so a move changes only their order. The address stays
  // good for following this step down the list.
  ACTION_BASE* shift = g_TransformProgram[0].get();
  const std::string shiftLine = Lines(d)[0];
  for (int step = 1; step <= 2; ++step) {
    Command(d, CTransform::kDownButton);
    EXPECT_EQ(g_TransformProgram[size_t(step)].get(), shift);
    EXPECT_EQ(Lines(d)[size_t(step)], shiftLine);
    EXPECT_EQ(d.programList()->GetCurSel(), step);
    EXPECT_NE(shift->panel, nullptr);
  }
  // The two moves went from 0, 2, 3 to 2, 0, 3 and then to 2, 3, 0.
  EXPECT_EQ(ProgramIds(), (std::vector<int32_t>{2, 3, 0}));
  EXPECT_FALSE(Enabled(d, CTransform::kDownButton));
  // The button is off, but the command still reaches the dialog, so the handler has to refuse a
  // move past the end by itself.
  Command(d, CTransform::kDownButton);
  EXPECT_EQ(ProgramIds(), (std::vector<int32_t>{2, 3, 0}));

  // Deleting the last of three selects the new last line and opens its
  // panel.
  Command(d, CTransform::kDeleteButton);
  EXPECT_EQ(ProgramIds(), (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(Lines(d).size(), 2u);
  EXPECT_EQ(d.programList()->GetCurSel(), 1);
  EXPECT_NE(g_TransformProgram[1]->panel, nullptr);
  EXPECT_EQ(d.panels.livePanels, 1);
  EXPECT_EQ(d.GetDlgItemText(CTransform::kDescription), "Rotate glyph");

  // Reset empties everything without a question.
  Command(d, CTransform::kResetButton);
  EXPECT_TRUE(g_TransformProgram.empty());
  EXPECT_TRUE(Lines(d).empty());
  EXPECT_EQ(d.panels.livePanels, 0);
  EXPECT_FALSE(Enabled(d, CTransform::kSaveButton));
  EXPECT_FALSE(Enabled(d, CTransform::kResetButton));
}

TEST_F(TransformDialogTest, AFontOfOneMasterHasNoMasterRowAndAShorterDialog) {
  // One axis gives two masters, so the list has three entries: "All masters" and then the masters,
  // with master n at position n + 1.
  auto twoMasters = std::make_unique<FONT>(1);
  twoMasters->mm_space->AddAxis("Weight");
  ASSERT_EQ(FontMasters(*twoMasters), 2);
  main_.font = twoMasters.get();
  TransformDialog several(&main_);
  ASSERT_TRUE(several.Create(&main_));
  auto* masters = dynamic_cast<ui::ComboBox*>(several.GetDlgItem(CTransform::kMasterList));
  ASSERT_EQ(masters->GetCount(), 3);
  EXPECT_EQ(masters->GetLBText(0), "All masters");
  EXPECT_EQ(masters->GetLBText(1), twoMasters->mm_space->masters[0].name);
  EXPECT_EQ(masters->GetCurSel(), 0);
  EXPECT_TRUE(Visible(masters));
  EXPECT_TRUE(masters->IsEnabled());
  EXPECT_TRUE(Visible(several.GetDlgItem(CTransform::kMasterLabel)));

  // The first dialog stays open with its layout already made, so the two can be measured side by
  // side.
  main_.font = font_.get();
  TransformDialog one(&main_);
  ASSERT_TRUE(one.Create(&main_));
  EXPECT_FALSE(Visible(one.GetDlgItem(CTransform::kMasterList)));
  EXPECT_FALSE(Visible(one.GetDlgItem(CTransform::kMasterLabel)));
  // The height of the missing row is taken from the taller dialog, as the distance from the range
  // row to the master row, so the test depends on no fixed pixel size.
  const int32_t d = several.GetDlgItem(CTransform::kMasterList)->GetRectInParent().top -
                    several.GetDlgItem(CTransform::kRangeList)->GetRectInParent().top;
  ASSERT_GT(d, 0);
  EXPECT_EQ(one.GetWindowRect().Height(), several.GetWindowRect().Height() - d);
  // Everything under the row moved up by it; the range row stayed.
  for (int id : {CTransform::kCountText, CTransform::kProgramList, CTransform::kPanelPlace,
                 int(ui::dlgid::kOk)})
    EXPECT_EQ(one.GetDlgItem(id)->GetRectInParent().top,
              several.GetDlgItem(id)->GetRectInParent().top - d)
        << id;
  EXPECT_EQ(one.GetDlgItem(CTransform::kRangeList)->GetRectInParent(),
            several.GetDlgItem(CTransform::kRangeList)->GetRectInParent());
  several.Destroy();
}

TEST_F(TransformDialogTest, CancelKeepsThePanelsEditInTheProgram) {
  ThreeRotations();
  {
    TransformDialog d(&main_);
    // DoModal does not return until the dialog ends, so the steps are queued beforehand and run
    // inside its loop: select a line, type 33 into its panel, press Cancel.
    Script script({[&] { SelectLine(d, 2); },
                   [&] { d.panels.lastPanel->controlReals[kTransformDialogRotateAngle] = 33; },
                   [&] { d.Send(ui::msg::kCommand, ui::MakeWParam(ui::dlgid::kCancel, 0), 0); }});
    EXPECT_EQ(d.DoModal(), ui::dlgid::kCancel);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(d.panels.livePanels, 0);
  }
  // The 33 was never confirmed with Enter. Closing the dialog stores the open panel's values even
  // on Cancel, which ends the dialog but does not undo the edit.
  EXPECT_NE(g_TransformProgram[2]->FormatParams().find("33.00"), std::string::npos)
      << g_TransformProgram[2]->FormatParams();
  // The program outlives the dialog, so each step must let go of its parent or it would point at a
  // destroyed window.
  for (auto& action : g_TransformProgram)
    EXPECT_EQ(action->parent, nullptr);
}

TEST_F(TransformDialogTest, SavingThroughTheNamePromptAndOpeningAgain) {
  const fs::path saved = dir_ / "saved.prg";
  std::vector<ui::testing::FileDialogRequest> asked;
  // Stands in for the system's file dialog: it records what was asked and answers OK with a fixed
  // path.
  ui::testing::SetFileDialogAnswerer([&](const ui::testing::FileDialogRequest& request) {
    asked.push_back(request);
    return ui::testing::FileDialogAnswer{ui::dlgid::kOk, {saved.string()}, 0};
  });
  {
    TransformDialog d(&main_);
    ASSERT_TRUE(d.Create(&main_));
    EXPECT_EQ(d.programName, "Untitled Transformation");
    AddAction(d, action_id::kOverlap);
    // The prompt shows the program's name; the user empties it.
    std::string prompted;
    // Set up before the button is pressed, because the Save command returns only once the prompt
    // has closed. The first step reads and empties the name, the second presses OK.
    Script script({[&] {
                     auto* prompt = dynamic_cast<CTName*>(ui::Window::GetActive());
                     ASSERT_NE(prompt, nullptr);
                     prompted = prompt->GetDlgItemText(CTName::kNameEdit);
                     prompt->SetDlgItemText(CTName::kNameEdit, "");
                   },
                   [&] {
                     auto* prompt = dynamic_cast<CTName*>(ui::Window::GetActive());
                     ASSERT_NE(prompt, nullptr);
                     prompt->Send(ui::msg::kCommand, ui::MakeWParam(ui::dlgid::kOk, 0), 0);
                   }});
    Command(d, CTransform::kSaveButton);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(prompted, "Untitled Transformation");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(asked[0].open);
    EXPECT_EQ(asked[0].defaultExtension, "prg");
    EXPECT_TRUE(asked[0].flags & ui::ofn::kOverwritePrompt);
    // The emptied name leaves the header alone on its line. Id 17 is the overlap removal, which
    // has no parameters, so nothing follows its colon.
    EXPECT_EQ(ReadFile(saved), std::string(kProgramHeader) + "\r\n17 : \r\n%%END\r\n");
    EXPECT_EQ(d.programName, "");
  }

  // Reopened: the same program, the name back to the default.
  TransformDialog again(&main_);
  // The list is filled from the global program left by the first dialog. The program's name
  // belongs to the dialog and so starts again at the default.
  ASSERT_TRUE(again.Create(&main_));
  EXPECT_EQ(again.programName, "Untitled Transformation");
  EXPECT_EQ(ProgramIds(), std::vector<int32_t>{action_id::kOverlap});
  EXPECT_EQ(Lines(again), std::vector<std::string>{g_TransformProgram[0]->GetDescription()});

  // Open program reads the file's name.
  WriteProgram(dir_ / "named.prg", Header("Narrow") + "\r\n0 : 10 20 0\r\n%%END\r\n");
  // Replaces the first answer but goes on recording in the same vector, so this request is the
  // second one, `asked[1]`.
  ui::testing::SetFileDialogAnswerer([&](const ui::testing::FileDialogRequest& request) {
    asked.push_back(request);
    return ui::testing::FileDialogAnswer{ui::dlgid::kOk, {(dir_ / "named.prg").string()}, 0};
  });
  Command(again, CTransform::kOpenButton);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_TRUE(asked[1].open);
  EXPECT_FALSE(asked[1].initialFolder.empty());
  EXPECT_EQ(again.programName, "Narrow");
  EXPECT_EQ(ProgramIds(), std::vector<int32_t>{action_id::kShift});
  EXPECT_EQ(Lines(again), std::vector<std::string>{g_TransformProgram[0]->GetDescription()});
}

TEST_F(TransformDialogTest, TwoRegisteredProgramsOfOneNameEachLoadTheirOwnFile) {
  WriteProgram(dir_ / "programs" / "a.prg", Header("Twice") + "\r\n6 : \r\n%%END\r\n");
  WriteProgram(dir_ / "programs" / "b.prg", Header("Bold") + "\r\n%%END\r\n");
  WriteProgram(dir_ / "programs" / "c.prg", Header("Twice") + "\r\n17 : \r\n%%END\r\n");
  WriteProgram(dir_ / "programs" / "bad.prg", "no header\r\n");
  TransformDialog d(&main_);
  ASSERT_TRUE(d.Create(&main_));
  auto* combo = dynamic_cast<ui::ComboBox*>(d.GetDlgItem(CTransform::kRegisteredList));
  std::vector<std::string> names;
  for (int i = 0; i < combo->GetCount(); ++i)
    names.push_back(combo->GetLBText(i));
  // The programs come in the order of their file names, and bad.prg is left out for want of a
  // header. A header with no steps, as in b.prg, is still a program.
  EXPECT_EQ(names, (std::vector<std::string>{"Twice", "Bold", "Twice"}));
  EXPECT_EQ(combo->GetCurSel(), 0);
  EXPECT_TRUE(Enabled(d, CTransform::kLoadRegistered));

  const struct {
    int item;
    std::vector<int32_t> ids;
  } loads[] = {{0, {action_id::kAutohint}}, {2, {action_id::kOverlap}}, {1, {}}};
  for (const auto& load : loads) {
    combo->SetCurSel(load.item);
    Command(d, CTransform::kLoadRegistered);
    EXPECT_EQ(ProgramIds(), load.ids) << load.item;
    EXPECT_EQ(Lines(d).size(), load.ids.size());
    EXPECT_EQ(d.programName, names[size_t(load.item)]);
  }

  // No programs: the load button is off.
  fs::remove_all(dir_ / "programs");
  // A new dialog is needed, as the first one listed the folder while it still had files.
  TransformDialog none(&main_);
  ASSERT_TRUE(none.Create(&main_));
  EXPECT_FALSE(Enabled(none, CTransform::kLoadRegistered));
  EXPECT_TRUE(none.registeredPaths().empty());
}

TEST_F(TransformDialogTest, AFileWithoutTheHeaderLeavesTheListShowingTheProgram) {
  ThreeRotations();
  WriteProgram(dir_ / "plain.prg", "3 : 90.00 0 0 0 0\r\n%%END\r\n");
  ui::testing::SetFileDialogAnswerer([&](const ui::testing::FileDialogRequest&) {
    return ui::testing::FileDialogAnswer{ui::dlgid::kOk, {(dir_ / "plain.prg").string()}, 0};
  });
  TransformDialog d(&main_);
  ASSERT_TRUE(d.Create(&main_));
  SelectLine(d, 1);
  const std::vector<std::string> before = Lines(d);
  // The refused file changes neither the program nor its name. The open panel is closed all the
  // same and the list filled again, which leaves no line selected.
  Command(d, CTransform::kOpenButton);
  EXPECT_EQ(g_TransformProgram.size(), 3u);
  EXPECT_EQ(Lines(d), before);
  EXPECT_EQ(d.programName, "Untitled Transformation");
  EXPECT_EQ(d.panels.livePanels, 0);
  EXPECT_EQ(d.programList()->GetCurSel(), -1);

  // The same through the shared open path, with nothing to read at all.
  std::vector<std::string> lines{"stale"};
  std::string name = "kept";
  EXPECT_EQ(OpenTransformProgram((dir_ / "missing.prg").string(), &name, nullptr, &lines), 0);
  EXPECT_EQ(lines.size(), 3u);
  EXPECT_EQ(name, "kept");
}

TEST_F(TransformDialogTest, RunTheProgramEndsTheDialogWhenTheRunSaysSo) {
  TransformDialog d(&main_);
  ASSERT_TRUE(d.Create(&main_));
  // The dialog was opened with Create and not DoModal, so no loop is running and the test can read
  // the end state and its code straight after the command.
  Command(d, ui::dlgid::kOk);
  EXPECT_TRUE(d.ended());
  EXPECT_EQ(d.endCode(), ui::dlgid::kOk);
}

}  // namespace
