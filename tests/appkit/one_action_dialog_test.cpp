// The Transformation dialog over a small font, with a fake main window that
// answers the current font and records the change notices, and fake option
// panels standing for the real ones: the tree of groups and actions, the
// panel over the placeholder, choosing actions (the edited panel value going
// into the old action's text, OK enabled only for an action), the panel's
// Enter and Esc, the last action and its values kept for the next run,
// Cancel keeping an edit, and OK over the current glyph or selected cells
// with its question, progress, notices, undo rule and cancel.
#include "appkit/one_action_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "appkit/message_dialog.h"
#include "appkit/progress.h"
#include "appkit/wmx_messages.h"
#include "appkit_test_support.h"
#include "recording_main_window.h"
#include "geometry/actions.h"
#include "geometry/actions_geometric.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/undo.h"
#include "platform/application.h"
#include "platform/controls_tree.h"
#include "support/action_host_fake.h"
#include "support/dialog_host.h"
#include "support/vfb_fixtures.h"

namespace {

namespace testing_ = ui::testing;
using dialog_host::Script;

constexpr int32_t kOneActionRotate = 3;
constexpr int32_t kOneActionScale = 2;
constexpr int32_t kOneActionAngle = 1411;      // the rotate panel's angle edit
constexpr int32_t kOneActionDirection = 1412;  // its direction radio group (1 counterclockwise)
constexpr int kOneActionCancelButton = 1207;   // the progress dialog's Cancel

using OneActionNotice = apptest::GlyphNotice;
using OneActionMain = apptest::RecordingMainWindow;

// The dialog with fake panels in place of the real ones.
class OneActionProbe : public COneAction {
 public:
  using COneAction::COneAction;
  ~OneActionProbe() override {
    // The panels record into `panels`, which goes before the base's
    // destructor would close them.
    if (created()) Destroy();
  }
  ACTION_PANEL* CreatePanel(int32_t dialogId) override { return panels.CreatePanel(dialogId); }
  fixtures::FakeActionHost panels;
};

class OneActionTest : public ::testing::Test {
 protected:
  static constexpr int kGlyphs = 70;

  void SetUp() override {
    dialog_host::StartPlatform();
    ASSERT_TRUE(main_.Make());
    main_.SetActive();
    ui::SetMainWindow(&main_);
    Fresh();
  }
  // A new registry, font and record, as at the start of a test.
  void Fresh() {
    ProgressDestroy();
    BuildActionRegistry();
    g_CurrentActionIndex = -1;
    // Glyphs g0 .. g69, each at the cell of its index.
    font_ = std::make_unique<FONT>(1);
    for (int i = 0; i < kGlyphs; ++i) {
      GLYPH* g = fixtures::MakeVfbGlyph(1, ("g" + std::to_string(i)).c_str());
      font_->glyphs.Append(&g, 1);
    }
    font_->BuildIndexCodeMap();
    font_->modified = 0;
    main_.font = font_.get();
    main_.notices.clear();
    main_.progressSeen = false;
    asked_.clear();
    before_ = Boxes();
  }
  void TearDown() override {
    ProgressDestroy();
    FreeActionRegistry();
    g_CurrentActionIndex = -1;
    ui::SetMainWindow(nullptr);
    testing_::ResetInput();
    testing_::ResetPlatform();
  }

  std::vector<SRECT> Boxes() const {
    std::vector<SRECT> boxes;
    for (int i = 0; i < kGlyphs; ++i) {
      SRECT r;
      font_->GetGlyph(i)->GetBoundingBox(&r, 0);
      boxes.push_back(r);
    }
    return boxes;
  }
  // The glyphs whose outline moved since the fixture was made.
  std::set<int> ChangedGlyphs() const {
    std::set<int> changed;
    const std::vector<SRECT> now = Boxes();
    for (int i = 0; i < kGlyphs; ++i)
      if (now[i].xMin != before_[i].xMin || now[i].yMin != before_[i].yMin ||
          now[i].xMax != before_[i].xMax || now[i].yMax != before_[i].yMax)
        changed.insert(i);
    return changed;
  }

  static void Choose(COneAction& d, ui::TreeItem item) { ASSERT_TRUE(d.tree()->SelectItem(item)); }
  static fixtures::FakeActionPanel* Panel(OneActionProbe& d) { return d.panels.lastPanel; }
  static bool OkEnabled(COneAction& d) { return d.GetDlgItem(ui::dlgid::kOk)->IsEnabled(); }
  static void PressOk(COneAction& d) {
    d.Send(ui::msg::kCommand, ui::MakeWParam(uint16_t(ui::dlgid::kOk), 0),
           reinterpret_cast<ui::LPARAM>(d.GetDlgItem(ui::dlgid::kOk)));
  }
  static ACTION_ROTATE& Rotate() {
    return *static_cast<ACTION_ROTATE*>(g_ActionRegistry[kOneActionRotate].get());
  }
  // Rotate by 90 degrees counterclockwise around the origin, as typed into
  // its open panel.
  static void TypeQuarterTurn(OneActionProbe& d) {
    ASSERT_NE(Panel(d), nullptr);
    Panel(d)->controlReals[kOneActionAngle] = 90;
    Panel(d)->controlInts[kOneActionDirection] = 1;
  }

  // A step that answers the question with the button given, keeping its
  // texts.
  std::function<void()> Answer(int button) { return apptest::AnswerQuestion(button, &asked_); }
  static std::string Asked(int count) {
    return "You will apply current transformation to the " + std::to_string(count) +
           " characters. This operation is not undoable. | Do you want to continue and "
           "transform characters? | &Yes / &No";
  }

  // An open dialog with rotate chosen and turned a quarter.
  std::unique_ptr<OneActionProbe> OpenWithQuarterTurn() {
    auto d = std::make_unique<OneActionProbe>(&main_);
    if (!d->Create(&main_)) return nullptr;
    d->tree()->SelectItem(d->TreeItemOf(kOneActionRotate));
    TypeQuarterTurn(*d);
    return d;
  }

  OneActionMain main_;
  std::unique_ptr<FONT> font_;
  std::vector<SRECT> before_;
  std::vector<std::string> asked_;
};

TEST_F(OneActionTest, TheTreeGroupsEveryActionUnderItsKindAndNoActionKeepsOkOff) {
  OneActionProbe d(&main_);
  ASSERT_TRUE(d.Create(&main_));
  EXPECT_EQ(d.font, font_.get());
  ui::TreeView* tree = d.tree();
  ASSERT_NE(tree, nullptr);

  // The four groups in order, each holding its actions in registry order
  // with their descriptions.
  const char* groupNames[] = {"Contour", "Hints and Guidelines", "Metrics", "Effects"};
  size_t listed = 0;
  ui::TreeItem group = tree->GetRootItem();
  for (int g = 0; g < 4; ++g, group = tree->GetNextSiblingItem(group)) {
    ASSERT_NE(group, 0u) << g;
    EXPECT_EQ(tree->GetItemText(group), groupNames[g]);
    EXPECT_EQ(tree->GetItemData(group), ui::LPARAM(-1));
    int32_t previous = -1;
    for (ui::TreeItem item = tree->GetChildItem(group); item;
         item = tree->GetNextSiblingItem(item), ++listed) {
      const auto index = int32_t(tree->GetItemData(item));
      ACTION_BASE* action = g_ActionRegistry[size_t(index)].get();
      EXPECT_EQ(action->group, g) << index;
      EXPECT_GT(index, previous);
      EXPECT_EQ(d.TreeItemOf(index), item);
      EXPECT_EQ(tree->GetItemText(item), action->GetDescription());
      previous = index;
    }
  }
  EXPECT_EQ(group, 0u);
  EXPECT_EQ(listed, g_ActionRegistry.size());

  // Nothing chosen: OK off and no description; a group chooses nothing; an
  // action opens its panel over the placeholder and turns OK on; a group
  // after it closes the panel again.
  EXPECT_FALSE(OkEnabled(d));
  EXPECT_EQ(tree->GetSelectedItem(), 0u);
  Choose(d, tree->GetRootItem());
  EXPECT_FALSE(OkEnabled(d));
  EXPECT_EQ(g_CurrentActionIndex, -1);
  EXPECT_EQ(d.GetDlgItemText(COneAction::kDescription), "");
  Choose(d, d.TreeItemOf(kOneActionRotate));
  EXPECT_TRUE(OkEnabled(d));
  EXPECT_EQ(g_CurrentActionIndex, kOneActionRotate);
  EXPECT_EQ(d.GetDlgItemText(COneAction::kDescription), "Rotate glyph");
  ASSERT_NE(Panel(d), nullptr);
  EXPECT_EQ(Panel(d)->templateId, 296);
  EXPECT_TRUE(Panel(d)->shown);
  const ui::Rect place = d.GetDlgItem(COneAction::kPanelPlace)->GetRectInParent();
  const IRECT placed = Panel(d)->placedAt;
  EXPECT_EQ((ui::Rect{placed.xmin, placed.ymin, placed.xmax, placed.ymax}), place);
  EXPECT_FALSE(d.GetDlgItem(COneAction::kPanelPlace)->IsVisible());
  Choose(d, tree->GetRootItem());
  EXPECT_FALSE(OkEnabled(d));
  EXPECT_EQ(d.panels.livePanels, 0);

  // A double click on a group reaches OK with no action: nothing happens to
  // the font and the dialog ends.
  ui::TreeViewNotify doubleClick;
  doubleClick.header = {tree, uintptr_t(COneAction::kActionTree), ui::nm::kDblClk};
  doubleClick.itemNew.item = tree->GetRootItem();
  d.Send(ui::msg::kNotify, ui::WPARAM(COneAction::kActionTree),
         reinterpret_cast<ui::LPARAM>(&doubleClick));
  EXPECT_TRUE(d.ended());
  EXPECT_TRUE(main_.notices.empty());
  EXPECT_TRUE(ChangedGlyphs().empty());
  EXPECT_EQ(font_->modified, 0);
}

TEST_F(OneActionTest, AnEditGoesIntoTheOldActionsTextAndEnterAndEscTakeOrRestoreIt) {
  OneActionProbe d(&main_);
  ASSERT_TRUE(d.Create(&main_));
  ui::TreeView* tree = d.tree();
  Choose(d, d.TreeItemOf(kOneActionRotate));
  const std::string original = tree->GetItemText(d.TreeItemOf(kOneActionRotate));
  ASSERT_NE(original.find("Rotate (15.00"), std::string::npos) << original;

  // Enter in the panel: the value goes into the action and its text.
  Panel(d)->controlReals[kOneActionAngle] = 60;
  d.Send(WMX_REQUEST, 1, 0);
  EXPECT_NEAR(Rotate().angle * kRadiansToDegrees, 60, 1e-9);
  EXPECT_NE(tree->GetItemText(d.TreeItemOf(kOneActionRotate)).find("Rotate (60.00"),
            std::string::npos);
  // Esc: the panel shows the action's value again.
  Panel(d)->controlReals[kOneActionAngle] = 70;
  d.Send(WMX_REQUEST, 0, 0);
  EXPECT_DOUBLE_EQ(Panel(d)->controlReals[kOneActionAngle], 60);

  // Another action: the edit is read into the old action's tree text.
  Panel(d)->controlReals[kOneActionAngle] = 45;
  Choose(d, d.TreeItemOf(kOneActionScale));
  EXPECT_NE(tree->GetItemText(d.TreeItemOf(kOneActionRotate)).find("Rotate (45.00"),
            std::string::npos);
  EXPECT_NEAR(Rotate().angle * kRadiansToDegrees, 45, 1e-9);
  EXPECT_EQ(Rotate().panel, nullptr);
  EXPECT_EQ(d.panels.livePanels, 1);
  EXPECT_EQ(Panel(d)->templateId, 529);
  EXPECT_EQ(g_CurrentActionIndex, kOneActionScale);
}

TEST_F(OneActionTest, CancelKeepsTheEditAndTheNextRunOpensOnTheSameActionAndValues) {
  {
    OneActionProbe d(&main_);
    Script script({[&] { d.tree()->SelectItem(d.TreeItemOf(kOneActionRotate)); },
                   [&] { Panel(d)->controlReals[kOneActionAngle] = 33; },
                   [&] { d.Send(ui::msg::kCommand, ui::MakeWParam(ui::dlgid::kCancel, 0), 0); }});
    EXPECT_EQ(d.DoModal(), ui::dlgid::kCancel);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(d.panels.livePanels, 0);
  }
  EXPECT_NEAR(Rotate().angle * kRadiansToDegrees, 33, 1e-9);
  EXPECT_TRUE(ChangedGlyphs().empty());
  for (auto& action : g_ActionRegistry)
    EXPECT_EQ(action->parent, nullptr) << action->id;

  OneActionProbe again(&main_);
  ASSERT_TRUE(again.Create(&main_));
  EXPECT_EQ(again.tree()->GetSelectedItem(), again.TreeItemOf(kOneActionRotate));
  EXPECT_EQ(again.GetDlgItemText(COneAction::kDescription), "Rotate glyph");
  EXPECT_TRUE(OkEnabled(again));
  ASSERT_NE(Panel(again), nullptr);
  EXPECT_DOUBLE_EQ(Panel(again)->controlReals[kOneActionAngle], 33);
  EXPECT_EQ(again.panels.createdDialogs, std::vector<int32_t>{296});
}

TEST_F(OneActionTest, FromTheGlyphWindowOkAppliesAtOnceToTheGlyphAlone) {
  // OK, Enter in the tree and a double click on the action's item all press
  // OK.
  enum class Press { kButton, kEnterInTree, kDoubleClick };
  const std::pair<const char*, Press> presses[] = {{"the OK button", Press::kButton},
                                                   {"Enter in the tree", Press::kEnterInTree},
                                                   {"a double click", Press::kDoubleClick}};
  for (const auto& [name, press] : presses) {
    SCOPED_TRACE(name);
    Fresh();
    std::unique_ptr<OneActionProbe> d = OpenWithQuarterTurn();
    ASSERT_NE(d, nullptr);
    d->currentGlyph = 2;
    d->masterArgument = 1;
    Script none({});  // a question would be ended unanswered
    ui::TreeView* tree = d->tree();
    switch (press) {
      case Press::kButton:
        PressOk(*d);
        break;
      case Press::kEnterInTree:
        d->Show(ui::sw::kShow);
        tree->SetFocus();
        testing_::KeyPress(ui::vk::kReturn);
        testing_::RunUntilIdle();
        break;
      case Press::kDoubleClick: {
        d->Show(ui::sw::kShow);
        ui::Rect row;
        ASSERT_TRUE(tree->GetItemRect(d->TreeItemOf(kOneActionRotate), &row, true));
        const ui::Point at{(row.left + row.right) / 2, (row.top + row.bottom) / 2};
        testing_::Click(tree, at);
        testing_::Click(tree, at);
        testing_::RunUntilIdle();
        break;
      }
    }
    EXPECT_TRUE(d->ended());
    EXPECT_EQ(d->endCode(), ui::dlgid::kOk);
    EXPECT_TRUE(asked_.empty());
    const auto fontParam = reinterpret_cast<intptr_t>(font_.get());
    EXPECT_EQ(main_.notices, (std::vector<OneActionNotice>{{WMX_BEFOREGLYPHCHANGE, 2, 3},
                                                           {WMX_BEFOREGLYPHCHANGE, 2, 0},
                                                           {WMX_FONTGLYPHCHANGED, 2, fontParam}}));
    EXPECT_FALSE(main_.progressSeen);
    EXPECT_EQ(ChangedGlyphs(), std::set<int>{2});
    EXPECT_EQ(font_->modified, 1);
    // A quarter turn counterclockwise about the origin: (x, y) -> (-y, x).
    SRECT now;
    font_->GetGlyph(2)->GetBoundingBox(&now, 0);
    EXPECT_EQ(now.xMin, -before_[2].yMax);
    EXPECT_EQ(now.xMax, -before_[2].yMin);
    EXPECT_EQ(now.yMin, before_[2].xMin);
    EXPECT_EQ(now.yMax, before_[2].xMax);
  }
}

TEST_F(OneActionTest, SelectedCellsAreAskedForThenEachIsAnnouncedOrItsUndoDropped) {
  struct Case {
    const char* name;
    int32_t first, last;
    std::vector<int> selected;  // empty: no selection bits, the whole range
    bool progress;
  };
  std::vector<int> sixtyFive;
  for (int c = 2; c < 69; ++c)
    if (c != 10 && c != 20) sixtyFive.push_back(c);
  const Case cases[] = {
      {"three selected cells", 0, 9, {1, 4, 7}, false},
      {"sixty-four cells", 3, 66, {}, true},
      {"sixty-five selected cells", 1, 69, sixtyFive, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    std::vector<uint32_t> bits(3, 0);
    for (int cell : c.selected)
      bits[size_t(cell / 32)] |= 1u << (cell % 32);
    std::vector<int> cells = c.selected;
    if (cells.empty())
      for (int cell = c.first; cell <= c.last; ++cell)
        cells.push_back(cell);
    const int count = int(cells.size());
    // Every glyph has one undo entry beforehand.
    for (int i = 0; i < kGlyphs; ++i)
      font_->undo->Push(font_->GetGlyph(i), i, 0);

    std::unique_ptr<OneActionProbe> d = OpenWithQuarterTurn();
    ASSERT_NE(d, nullptr);
    d->firstCell = c.first;
    d->lastCell = c.last;
    d->selectionBits = c.selected.empty() ? nullptr : bits.data();
    d->currentGlyph = 5;  // not looked at with a range
    Script script({Answer(ui::dlgid::kOk)});
    PressOk(*d);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(asked_, std::vector<std::string>{Asked(count)});
    EXPECT_EQ(main_.progressSeen, c.progress);

    const auto fontParam = reinterpret_cast<intptr_t>(font_.get());
    std::vector<OneActionNotice> expected;
    for (int cell : cells) {
      if (count <= 64) expected.push_back({WMX_BEFOREGLYPHCHANGE, cell, 0});
      if (count < 64) expected.push_back({WMX_FONTGLYPHCHANGED, cell, fontParam});
    }
    if (count >= 64) expected.push_back({WMX_FONTGLYPHCHANGED, -1, fontParam});
    EXPECT_EQ(main_.notices, expected);
    const std::set<int> changed = ChangedGlyphs();
    EXPECT_EQ(changed, std::set<int>(cells.begin(), cells.end()));
    for (int i = 0; i < kGlyphs; ++i) {
      const bool dropped = count > 64 && changed.count(i);
      EXPECT_EQ(font_->undo->FindLast(i) < 0, dropped) << i;
    }
    // The progress is the main window's again.
    if (c.progress) {
      ASSERT_NE(g_StatusDlg, nullptr);
      EXPECT_EQ(g_StatusDlg->owner, &main_);
      EXPECT_EQ(ProgressDepth(), 0);
    }
  }
}

TEST_F(OneActionTest, NoLeavesTheFontAsItWas) {
  std::unique_ptr<OneActionProbe> d = OpenWithQuarterTurn();
  ASSERT_NE(d, nullptr);
  d->firstCell = 0;
  d->lastCell = 9;
  Script script({Answer(ui::dlgid::kCancel)});
  PressOk(*d);
  EXPECT_EQ(asked_, std::vector<std::string>{Asked(10)});
  EXPECT_TRUE(d->ended());
  EXPECT_TRUE(main_.notices.empty());
  EXPECT_TRUE(ChangedGlyphs().empty());
  EXPECT_EQ(font_->modified, 0);
  // The options were still read back.
  EXPECT_NEAR(Rotate().angle * kRadiansToDegrees, 90, 1e-9);
}

TEST_F(OneActionTest, ACancelInTheProgressStopsAfterTheGlyphInHand) {
  std::unique_ptr<OneActionProbe> d = OpenWithQuarterTurn();
  ASSERT_NE(d, nullptr);
  d->firstCell = 10;
  d->lastCell = 19;
  // The user presses Cancel while the second glyph is being changed.
  int changes = 0;
  main_.onNotice = [&](const OneActionNotice& notice) {
    if (notice.message != WMX_FONTGLYPHCHANGED || ++changes != 2) return;
    ASSERT_NE(g_StatusDlg, nullptr);
    ui::Window* cancel = g_StatusDlg->GetDlgItem(kOneActionCancelButton);
    ASSERT_NE(cancel, nullptr);
    testing_::Click(cancel, apptest::Center(cancel));
  };
  Script script({Answer(ui::dlgid::kOk)});
  PressOk(*d);
  EXPECT_TRUE(main_.progressSeen);
  EXPECT_EQ(ChangedGlyphs(), (std::set<int>{10, 11}));
  EXPECT_EQ(main_.notices.size(), 4u);
  EXPECT_TRUE(d->ended());
  ASSERT_NE(g_StatusDlg, nullptr);
  EXPECT_EQ(g_StatusDlg->owner, &main_);
}

}  // namespace
