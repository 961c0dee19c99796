// The transformation actions' option panels over a host dialog of the test's
// own: every panel made from its template and laid over the host's
// placeholder with the controls its action reads, Enter and Esc handed to
// the host, the proportional, centre and band rules, the adjust panel's
// check list, the check-box and combo-box rules for values a control cannot
// show, and the 3D rotation panel's degrees.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "appkit/action_panels.h"
#include "appkit/wmx_messages.h"
#include "framework/kiv_dialog.h"
#include "geometry/actions.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/dialog.h"
#include "platform/window_testing.h"
#include "support/dialog_host.h"

namespace {

constexpr int32_t kPanelsHostTemplate = 70106;

// A visible host dialog whose hidden placeholder 1410 the panels lie over;
// it answers the panel's requests as the apply dialog does: 1 reads the
// panel into the action and refreshes the description, 0 puts the action's
// values back.
class PanelsHost : public ui::Dialog, public ACTION_HOST {
 public:
  PanelsHost() : ui::Dialog(HostTemplate()) {}
  ~PanelsHost() override {
    if (created()) ui::Window::Destroy();
  }

  bool HasWindow() const override { return created(); }
  ACTION_PANEL* CreatePanel(int32_t dialogId) override { return CreateActionPanel(dialogId); }
  bool ControlRect(int32_t control, IRECT* rect) const override {
    ui::Window* w = GetDlgItem(control);
    if (!w) return false;
    const ui::Rect r = ScreenToClient(w->GetWindowRect());
    *rect = IRECT{r.left, r.top, r.right, r.bottom};
    return true;
  }
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_REQUEST && action && action->panel) {
      requests.push_back(int(wParam));
      if (wParam == 1) {
        action->panel->UpdateData(true);
        action->DialogToParams();
        description = action->GetDescription();
      } else {
        action->ParamsToDialog();
        action->panel->UpdateData(false);
      }
      return 1;
    }
    return ui::Dialog::WindowProc(message, wParam, lParam);
  }

  ACTION_BASE* action = nullptr;
  std::vector<int> requests;
  std::string description;

 private:
  static ui::DialogTemplate HostTemplate() {
    ui::DialogTemplate t;
    t.caption = "Host";
    t.style |= ui::ws::kVisible | ui::ds::kSetFont;
    t.units = {0, 0, 260, 70};
    ui::DialogItemTemplate place = ui::dlgitem::Label("", kPanelPlaceholder, {8, 6, 240, 42});
    place.style &= ~ui::ws::kVisible;
    t.items = {place, ui::dlgitem::DefPushButton("OK", ui::dlgid::kOk, {200, 52, 50, 14})};
    return t;
  }
};

class Slice106aPanelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog_host::StartPlatform();
    dialog_host::AnswerMessagesOk(messages_);
    ASSERT_TRUE(host_.Create());
  }
  void TearDown() override {
    action_.reset();
    if (host_.created()) host_.ui::Window::Destroy();
    ui::testing::ResetInput();
    ui::testing::ResetPlatform();
  }

  // The action of the id with its parameters read from text (empty: its
  // defaults), its options shown over the host; the panel's dialog.
  ui::Dialog* Open(int32_t actionId, const char* params = "") {
    action_.reset(CreateAction(actionId, &host_));
    if (!action_) return nullptr;
    if (*params) action_->ParseParams(params);
    host_.action = action_.get();
    action_->ShowOptions();
    return dynamic_cast<ui::Dialog*>(action_->panel);
  }
  ACTION_PANEL& panel() { return *action_->panel; }

  // A user's typing into an edit: the focus, the whole text selected, keys.
  static void TypeInto(ui::Dialog* d, int id, const std::string& text) {
    ui::Window* edit = d->GetDlgItem(id);
    ASSERT_NE(edit, nullptr);
    edit->SetFocus();
    if (auto* e = dynamic_cast<ui::Edit*>(edit)) e->SetSel(0, -1);
    for (char c : text)
      Key(c == '-' ? ui::vk::kOemMinus : uint32_t(c));
  }
  // A key pressed and taken from the queue.
  static void Key(uint32_t key) {
    dialog_host::Press(key);
    ui::testing::RunUntilIdle();
  }
  static void ChooseItem(ui::Dialog* d, int id, int index) {
    auto* combo = dynamic_cast<ui::ComboBox*>(d->GetDlgItem(id));
    ASSERT_NE(combo, nullptr);
    combo->SetCurSel(index);
    d->Send(ui::msg::kCommand, ui::MakeWParam(uint16_t(id), ui::cbn::kSelChange),
            reinterpret_cast<ui::LPARAM>(combo));
  }
  static bool Enabled(ui::Dialog* d, int id) {
    ui::Window* w = d->GetDlgItem(id);
    return w && w->IsEnabled();
  }

  PanelsHost host_;
  std::unique_ptr<ACTION_BASE> action_;
  std::vector<std::string> messages_;
};

// Every panel: made from its template, laid exactly over the placeholder,
// enabled and shown, with a control of the right class for each value it
// exchanges and for each value its action writes; the icon of the panels
// that keep it pinned sits 20 pixels in from the right edge.
TEST_F(Slice106aPanelsTest, EveryPanelLiesOverThePlaceholderWithItsControls) {
  struct Case {
    int32_t action;
    int32_t templateId;
    bool pinsIcon;
    bool framework;  // on the framework's dialog base
  };
  const Case cases[] = {
      {0, 532, true, false},   {1, 542, true, false},   {2, 529, true, false},
      {3, 296, true, false},   {4, 530, true, false},   {5, 533, false, false},
      {14, 561, false, false}, {18, 534, true, false},  {19, 535, true, false},
      {21, 547, true, false},  {22, 536, false, false}, {23, 543, false, false},
      {24, 541, false, false}, {26, 540, true, true},   {27, 545, false, false},
      {28, 564, true, false},  {31, 27284, false, false}, {33, 27310, false, false},
  };
  IRECT place;
  ASSERT_TRUE(host_.ControlRect(kPanelPlaceholder, &place));
  for (const Case& c : cases) {
    SCOPED_TRACE("action " + std::to_string(c.action));
    ui::Dialog* d = Open(c.action);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(action_->dialogId, c.templateId);
    EXPECT_EQ(d->GetParent(), &host_);
    const ui::Rect r = host_.ScreenToClient(d->GetWindowRect());
    EXPECT_EQ(r.left, place.xmin);
    EXPECT_EQ(r.top, place.ymin);
    EXPECT_EQ(r.right, place.xmax);
    EXPECT_EQ(r.bottom, place.ymax);
    EXPECT_TRUE(d->IsEnabled());
    EXPECT_TRUE(d->style() & ui::ws::kVisible);
    EXPECT_EQ(dynamic_cast<CKIVDialog*>(d) != nullptr, c.framework);

    std::vector<PANEL_FIELD> fields;
    uint32_t traits = 0;
    if (auto* p = dynamic_cast<CActionPanel*>(d)) {
      fields = p->fields();
      traits = p->traits();
    } else if (auto* q = dynamic_cast<ActionPanelOn<CKIVDialog>*>(d)) {
      fields = q->fields();
      traits = q->traits();
    }
    ASSERT_FALSE(fields.empty());
    EXPECT_EQ((traits & panel_trait::kPinIcon) != 0, c.pinsIcon);
    for (const PANEL_FIELD& f : fields) {
      SCOPED_TRACE("control " + std::to_string(f.control));
      ui::Window* w = d->GetDlgItem(f.control);
      switch (f.kind) {
        case PANEL_FIELD_KIND::kInteger:
        case PANEL_FIELD_KIND::kUnsigned:
        case PANEL_FIELD_KIND::kReal:
          EXPECT_NE(dynamic_cast<ui::Edit*>(w), nullptr);
          break;
        case PANEL_FIELD_KIND::kCheck:
        case PANEL_FIELD_KIND::kRadio:
          EXPECT_NE(dynamic_cast<ui::Button*>(w), nullptr);
          break;
        case PANEL_FIELD_KIND::kCombo:
          ASSERT_NE(dynamic_cast<ui::ComboBox*>(w), nullptr);
          EXPECT_GT(dynamic_cast<ui::ComboBox*>(w)->GetCount(), 1);
          break;
      }
    }
    // What the action writes has a control (the adjust mask its check list).
    for (int32_t control : panel().Controls())
      EXPECT_NE(d->GetDlgItem(control), nullptr) << "member " << control;
    if (c.pinsIcon) {
      ui::Window* icon = d->GetDlgItem(kPanelIconControl);
      ASSERT_NE(icon, nullptr);
      const ui::Rect ir = d->ScreenToClient(icon->GetWindowRect());
      EXPECT_EQ(ir.left, d->GetClientRect().Width() - 20);
      EXPECT_EQ(ir.top, 4);
    }
    action_->HideOptions();
    EXPECT_EQ(action_->panel, nullptr);
  }
  EXPECT_EQ(CreateActionPanel(12345), nullptr);
  EXPECT_TRUE(messages_.empty());
}

// Enter in an edit of the shift panel has the host read the panel and
// describe the action anew; Esc puts the action's values back.
TEST_F(Slice106aPanelsTest, EnterAndEscInTheShiftPanelAskTheHost) {
  ui::Dialog* d = Open(0, "10 20 0");
  ASSERT_NE(d, nullptr);
  const std::string before = action_->GetDescription();
  TypeInto(d, 1434, "35");
  Key(ui::vk::kReturn);
  EXPECT_EQ(host_.requests, std::vector<int>{1});
  EXPECT_EQ(action_->FormatParams(), "35 20 0");
  EXPECT_NE(host_.description, before);
  EXPECT_NE(host_.description.find("35"), std::string::npos) << host_.description;

  TypeInto(d, 1435, "99");
  Key(ui::vk::kEscape);
  EXPECT_EQ(host_.requests, (std::vector<int>{1, 0}));
  EXPECT_EQ(d->GetDlgItemText(1435), "20");
  EXPECT_EQ(action_->FormatParams(), "35 20 0");
  EXPECT_TRUE(messages_.empty());
}

// Proportional offset: each complete integer typed goes into the vertical
// edit; a lone minus is no integer.
TEST_F(Slice106aPanelsTest, ProportionalOffsetCopiesEachIntegerTyped) {
  ui::Dialog* d = Open(28, "5 5");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(panel().Int(1421), 1);
  EXPECT_FALSE(Enabled(d, 1420));
  EXPECT_FALSE(Enabled(d, 1423));
  TypeInto(d, 1419, "1");
  EXPECT_EQ(d->GetDlgItemText(1420), "1");
  Key('2');
  EXPECT_EQ(d->GetDlgItemText(1419), "12");
  EXPECT_EQ(d->GetDlgItemText(1420), "12");
  EXPECT_TRUE(messages_.empty());

  TypeInto(d, 1419, "-");
  EXPECT_EQ(messages_, std::vector<std::string>{"Please enter an integer."});
  EXPECT_EQ(d->GetDlgItemText(1420), "12");
  EXPECT_EQ(panel().Int(1420), 12);
}

// Proportional scale: the vertical edit shows the horizontal text and both
// values take its number; unchecking frees the vertical edit.
TEST_F(Slice106aPanelsTest, ProportionalScaleFollowsTheHorizontalText) {
  ui::Dialog* d = Open(2, "1.50 1.50 0 0");
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(panel().Int(1421), 1);
  EXPECT_EQ(d->GetDlgItemText(1419), "150");
  TypeInto(d, 1419, "80");
  EXPECT_EQ(d->GetDlgItemText(1420), "80");
  EXPECT_DOUBLE_EQ(panel().Real(1419), 80);
  EXPECT_DOUBLE_EQ(panel().Real(1420), 80);

  ui::Window* box = d->GetDlgItem(1421);
  ui::testing::Click(box, {3, 3});
  ui::testing::RunUntilIdle();
  EXPECT_EQ(panel().Int(1421), 0);
  EXPECT_TRUE(Enabled(d, 1420));
  EXPECT_TRUE(Enabled(d, 1423));
  TypeInto(d, 1419, "50");
  EXPECT_EQ(d->GetDlgItemText(1420), "80");
}

// Rotation: the centre fields are open for "Exact position" only.
TEST_F(Slice106aPanelsTest, RotateCentreFieldsFollowTheCentreMode) {
  ui::Dialog* d = Open(3, "90.00 1 3 100 200");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(panel().Int(1414), 3);
  EXPECT_EQ(d->GetDlgItemText(1415), "100");
  for (int id : {1415, 1416, 1417, 1418})
    EXPECT_TRUE(Enabled(d, id)) << id;
  ChooseItem(d, 1414, 1);
  EXPECT_EQ(panel().Int(1414), 1);
  for (int id : {1415, 1416, 1417, 1418})
    EXPECT_FALSE(Enabled(d, id)) << id;
}

// Sidebearings: unchecking "Limit bounding box" closes the band's fields.
TEST_F(Slice106aPanelsTest, BearingsBandFollowsTheLimitBox) {
  ui::Dialog* d = Open(19, "10 20 0 1 1 -100 700 0");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->GetDlgItemText(1447), "-100");
  EXPECT_EQ(d->GetDlgItemText(1446), "700");
  for (int id : {1446, 1447, 1724, 1725})
    EXPECT_TRUE(Enabled(d, id)) << id;
  ui::testing::Click(d->GetDlgItem(1723), {3, 3});
  ui::testing::RunUntilIdle();
  EXPECT_EQ(panel().Int(1723), 0);
  for (int id : {1446, 1447, 1724, 1725})
    EXPECT_FALSE(Enabled(d, id)) << id;
}

// Adjust: the item mask checks the list's items; the list gives it back.
TEST_F(Slice106aPanelsTest, AdjustCheckListShowsAndGivesTheItemMask) {
  ui::Dialog* d = Open(33, "0005 10 0 0");
  ASSERT_NE(d, nullptr);
  auto* list = dynamic_cast<ui::CheckListBox*>(d->GetDlgItem(1874));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetCount(), 4);
  const char* texts[] = {" Left sidebearing", " Right sidebearing", " Width", " Kerning"};
  const int checks[] = {1, 0, 1, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(list->GetItemText(i), texts[i]);
    EXPECT_EQ(list->GetCheck(i), checks[i]) << i;
  }
  list->SetCheck(2, 0);
  ASSERT_TRUE(panel().UpdateData(true));
  action_->DialogToParams();
  EXPECT_EQ(panel().Int(1874), 1);
  EXPECT_EQ(action_->FormatParams(), "0001 10 0 0");
}

// Values a control cannot show: a check of 7 shows unchecked and reads as
// 0; a combo index outside its list selects nothing and reads back as it
// was, while one in the list is shown and read as usual.
TEST_F(Slice106aPanelsTest, ValuesOutsideTheirControls) {
  ui::Dialog* d = Open(0);
  ASSERT_NE(d, nullptr);
  panel().SetInt(1836, 7);
  ASSERT_TRUE(panel().UpdateData(false));
  EXPECT_EQ(d->IsDlgButtonChecked(1836), 0);
  ASSERT_TRUE(panel().UpdateData(true));
  EXPECT_EQ(panel().Int(1836), 0);

  d = Open(18);
  ASSERT_NE(d, nullptr);
  auto* combo = dynamic_cast<ui::ComboBox*>(d->GetDlgItem(1871));
  ASSERT_NE(combo, nullptr);
  struct Case {
    int32_t stored;
    int shown;
    int32_t readBack;
  };
  for (const Case& c : {Case{7, -1, 7}, Case{3, -1, 3}, Case{-1, -1, -1}, Case{2, 2, 2}}) {
    SCOPED_TRACE(c.stored);
    panel().SetInt(1871, c.stored);
    ASSERT_TRUE(panel().UpdateData(false));
    EXPECT_EQ(combo->GetCurSel(), c.shown);
    ASSERT_TRUE(panel().UpdateData(true));
    EXPECT_EQ(panel().Int(1871), c.readBack);
  }
  // A choice made over an outside value is taken.
  panel().SetInt(1871, 9);
  panel().UpdateData(false);
  combo->SetCurSel(1);
  panel().UpdateData(true);
  EXPECT_EQ(panel().Int(1871), 1);
}

// The 3D rotation panel shows the action's radians in degrees and gives
// degrees back as radians.
TEST_F(Slice106aPanelsTest, Rotation3DPanelShowsDegrees) {
  ui::Dialog* d = Open(26, "0.5 -1");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->GetDlgItemText(1462), "28.6478897565412");
  EXPECT_EQ(d->GetDlgItemText(1463), "-57.2957795130823");
  d->SetDlgItemText(1462, "90");
  d->SetDlgItemText(1463, "-45");
  action_->HideOptions();
  EXPECT_EQ(action_->FormatParams(), "1.570796 -0.785398");
}

// Every panel's controls are reached from the host by the keyboard alone:
// Tab from the host's button goes through each control of the panel that
// takes the focus, and Enter typed in the width panel's field after Tab
// still asks the host to take the panel's values, without ending it.
TEST_F(Slice106aPanelsTest, TabFromTheHostReachesEveryControlOfThePanel) {
  for (int32_t id : {0, 1, 2, 3, 4, 5, 14, 18, 19, 21, 22, 23, 24, 26, 27, 28, 31, 33}) {
    SCOPED_TRACE("action " + std::to_string(id));
    ui::Dialog* d = Open(id);
    ASSERT_NE(d, nullptr);
    std::set<ui::Window*> wanted;
    for (ui::Window* c : ui::DialogControls(d))
      if ((c->style() & ui::ws::kTabStop) && c->IsVisible() && c->IsEnabled()) wanted.insert(c);
    ASSERT_FALSE(wanted.empty());
    host_.GetDlgItem(ui::dlgid::kOk)->SetFocus();
    std::set<ui::Window*> reached;
    for (size_t turn = 0; turn <= wanted.size() + 1; ++turn) {
      Key(ui::vk::kTab);
      reached.insert(ui::Window::GetFocus());
    }
    for (ui::Window* c : wanted)
      EXPECT_TRUE(reached.count(c)) << "control " << c->id() << " is never reached by Tab";
    action_->HideOptions();
  }

  ui::Dialog* d = Open(18, "600 0 0");
  ASSERT_NE(d, nullptr);
  host_.GetDlgItem(ui::dlgid::kOk)->SetFocus();
  ui::Window* field = d->GetDlgItem(1442);
  for (int turn = 0; turn < 8 && ui::Window::GetFocus() != field; ++turn)
    Key(ui::vk::kTab);
  ASSERT_EQ(ui::Window::GetFocus(), field);
  for (char c : std::string("637"))
    Key(uint32_t(c));
  Key(ui::vk::kReturn);
  EXPECT_EQ(host_.requests, std::vector<int>{1});
  EXPECT_EQ(action_->FormatParams(), "637 0 0");
  EXPECT_FALSE(host_.ended());
  EXPECT_TRUE(messages_.empty());
}

}  // namespace
