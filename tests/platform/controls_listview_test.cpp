// List views and headers: what they tell their parent for simulated input,
// what they paint, and how their messages answer good and bad arguments.
#include "platform/controls_listview.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/window_testing.h"
#include "support/control_host.h"

namespace {

using ui::Header;
using ui::ListView;
using ui::LPARAM;
using ui::LRESULT;
using ui::Point;
using ui::Rect;
using ui::Window;
using ui::WPARAM;
namespace msg = ui::msg;
namespace ws = ui::ws;
namespace lvn = ui::lvn;
namespace lvis = ui::lvis;
namespace lvs = ui::lvs;
namespace lvsx = ui::lvsx;
namespace lvir = ui::lvir;
namespace lvht = ui::lvht;
namespace lvni = ui::lvni;
namespace hdn = ui::hdn;
namespace nm = ui::nm;
namespace vk = ui::vk;
namespace cdds = ui::cdds;
namespace cdrf = ui::cdrf;
using ui::testing::Button;

// One notification as the parent saw it.
struct Note {
  int32_t code = 0;
  bool fromHeader = false;
  int item = -1;
  int subItem = 0;
  uint32_t oldState = 0;
  uint32_t newState = 0;
  Point point;
  LPARAM lParam = 0;
  uint32_t key = 0;
  uint32_t keyFlags = 0;
  bool hasText = false;
  std::string text;
  int button = -1;
  int32_t width = -1;
};

// One custom-draw call: the stage, the item and the sub-item.
struct Stage {
  uint32_t stage;
  int item;
  int subItem;
  bool operator==(const Stage& o) const {
    return stage == o.stage && item == o.item && subItem == o.subItem;
  }
};

class Host : public Window {
 public:
  std::vector<Note> notes;
  std::vector<Stage> stages;
  std::map<int32_t, LRESULT> answers;
  std::function<LRESULT(ui::ListViewCustomDraw*)> customDraw;
  Window* header = nullptr;
  int contextMenus = 0;
  std::function<void(const Note&)> onNote;  // called as each notice comes
  // Mouse messages the host gets (while it holds the capture, say).
  std::function<void(uint32_t, Point)> onMouse;

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (onMouse && (message == msg::kMouseMove || message == msg::kLButtonUp)) {
      onMouse(message, ui::LParamToPoint(lParam));
      return 0;
    }
    if (message == msg::kContextMenu) {
      ++contextMenus;
      return 0;
    }
    if (message != msg::kNotify) return DefaultProc(message, wParam, lParam);
    auto* h = reinterpret_cast<ui::NotifyHeader*>(lParam);
    if (h->code == nm::kCustomDraw) {
      auto* cd = reinterpret_cast<ui::ListViewCustomDraw*>(lParam);
      stages.push_back(Stage{cd->info.drawStage, int(intptr_t(cd->info.itemSpec)), cd->subItem});
      return customDraw ? customDraw(cd) : cdrf::kDoDefault;
    }
    Note n;
    n.code = h->code;
    n.fromHeader = header != nullptr && h->from == header;
    if (n.fromHeader) {
      auto* r = reinterpret_cast<ui::HeaderNotify*>(lParam);
      n.item = r->item;
      n.button = r->button;
      if (r->itemInfo && (r->itemInfo->mask & ui::hdi::kWidth)) n.width = r->itemInfo->width;
    } else if (h->code == lvn::kBeginLabelEdit || h->code == lvn::kEndLabelEdit) {
      auto* r = reinterpret_cast<ui::ListViewDispInfo*>(lParam);
      n.item = r->item.item;
      n.hasText = r->HasText();
      n.text = r->item.text;
      n.lParam = r->item.lParam;
    } else if (h->code == lvn::kKeyDown) {
      n.key = reinterpret_cast<ui::ListViewKeyDown*>(lParam)->key;
    } else {
      auto* r = reinterpret_cast<ui::ListViewNotify*>(lParam);
      n.item = r->item;
      n.subItem = r->subItem;
      n.oldState = r->oldState;
      n.newState = r->newState;
      n.point = r->point;
      n.lParam = r->lParam;
      n.keyFlags = r->keyFlags;
    }
    notes.push_back(n);
    if (onNote) onNote(n);
    auto it = answers.find(h->code);
    return it == answers.end() ? 0 : it->second;
  }

  std::vector<int32_t> Codes() const {
    std::vector<int32_t> codes;
    for (const Note& n : notes)
      if (n.code != nm::kSetFocus && n.code != nm::kKillFocus) codes.push_back(n.code);
    return codes;
  }
  const Note* Find(int32_t code, int nth = 0) const {
    for (const Note& n : notes)
      if (n.code == code && nth-- == 0) return &n;
    return nullptr;
  }
};

class ListViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    control_host::StartPlatform("SxListViewHost");
    ASSERT_TRUE(control_host::OpenHost(host, "SxListViewHost"));
  }
  void TearDown() override {
    host.Destroy();
    ui::testing::ResetPlatform();
  }

  // A list of three items ("alpha" 10, "beta" 20, "gamma" 30) in two
  // columns, with the focus.
  ListView* Make(uint32_t style = lvs::kReport, uint32_t exStyle = 0, int items = 3,
                 Rect rect = Rect{10, 10, 310, 210}) {
    Window* w = ui::CreateWindowOfClass(ui::control_class::kListView, "",
                                        ws::kChild | ws::kVisible | style, 0, rect, &host, 7);
    auto* list = dynamic_cast<ListView*>(w);
    EXPECT_NE(list, nullptr);
    if (!list) return nullptr;
    host.header = list->GetHeader();
    list->InsertColumn(0, "Name", ui::lvcfmt::kLeft, 100);
    list->InsertColumn(1, "Value", ui::lvcfmt::kLeft, 80);
    list->SetExtendedStyle(0, exStyle);
    const char* names[] = {"alpha", "beta", "gamma"};
    for (int i = 0; i < items; ++i) {
      ui::ListViewItem item;
      item.mask = ui::lvif::kText | ui::lvif::kParam;
      item.item = i;
      item.text = i < 3 ? names[i] : "item " + std::to_string(i);
      item.lParam = 10 * (i + 1);
      list->InsertItem(item);
      list->SetItemText(i, 1, "v" + std::to_string(i));
    }
    list->SetFocus();
    ui::testing::RunUntilIdle();
    host.notes.clear();
    host.stages.clear();
    return list;
  }

  static Point LabelPoint(ListView* list, int index) {
    Rect r;
    list->GetItemRect(index, &r, lvir::kLabel);
    return Point{r.left + 6, (r.top + r.bottom) / 2};
  }
  static void ClickAt(Window* w, Point p, Button b = Button::kLeft) {
    // Far enough apart in time that two clicks never make a double click.
    ui::testing::AdvanceClock(1000);
    ui::testing::MouseDown(w, b, p);
    ui::testing::MouseUp(w, b, p);
    ui::testing::RunUntilIdle();
  }

  Host host;
};

// ---------------------------------------------------------------------------
// The notification table.

struct Expect {
  int32_t code;
  int item;               // -2: any
  int32_t newState = -1;  // -1: any
  int subItem = -1;       // -1: any
};

struct InputCase {
  const char* name;
  uint32_t style;
  uint32_t exStyle;
  std::function<void(ListView*)> before;  // not recorded
  std::function<void(ListView*)> input;
  std::vector<Expect> expected;
};

TEST_F(ListViewTest, NotificationsForSimulatedInput) {
  const uint32_t sf = lvis::kSelected | lvis::kFocused;
  auto click = [](int i, Button b = Button::kLeft) {
    return [i, b](ListView* l) { ClickAt(l, LabelPoint(l, i), b); };
  };
  auto key = [](uint32_t k) {
    return [k](ListView*) {
      ui::testing::KeyPress(k);
      ui::testing::RunUntilIdle();
    };
  };
  auto withKey = [](uint32_t modifier, std::function<void(ListView*)> f) {
    return [modifier, f](ListView* l) {
      ui::testing::KeyDown(modifier);
      f(l);
      ui::testing::KeyUp(modifier);
      ui::testing::RunUntilIdle();
    };
  };
  auto focusOnly = [](int i) {
    return [i](ListView* l) { l->SetItemState(i, lvis::kFocused, lvis::kFocused); };
  };
  auto drag = [](Button b) {
    return [b](ListView* l) {
      const Point p = LabelPoint(l, 0);
      ui::testing::MouseDown(l, b, p);
      ui::testing::MouseMove(l, Point{p.x + 2, p.y + 1});  // within the drag distance
      ui::testing::RunUntilIdle();
      ui::testing::MouseMove(l, Point{p.x + 12, p.y + 3});
      ui::testing::MouseUp(l, b, Point{p.x + 12, p.y + 3});
      ui::testing::RunUntilIdle();
    };
  };
  const std::vector<InputCase> cases = {
      {"ClickSelectsAndFocuses",
       lvs::kReport,
       0,
       nullptr,
       click(1),
       {{lvn::kItemChanging, 1, int32_t(sf)},
        {lvn::kItemChanged, 1, int32_t(sf)},
        {nm::kClick, 1, -1, 0}}},
      {"ClickOnSecondColumnWithFullRowSelect",
       lvs::kReport,
       lvsx::kFullRowSelect,
       nullptr,
       [](ListView* l) {
         Rect r;
         l->GetSubItemRect(2, 1, lvir::kBounds, &r);
         ClickAt(l, Point{r.left + 20, (r.top + r.bottom) / 2});
       },
       {{lvn::kItemChanging, 2, int32_t(sf)},
        {lvn::kItemChanged, 2, int32_t(sf)},
        {nm::kClick, 2, -1, 1}}},
      {"ClickInEmptySpaceDeselects",
       lvs::kReport,
       0,
       click(0),
       [](ListView* l) {
         ClickAt(l, Point{50, 180});
       },
       {{lvn::kItemChanging, 0, int32_t(lvis::kFocused)},
        {lvn::kItemChanged, 0, int32_t(lvis::kFocused)},
        {nm::kClick, -1}}},
      {"CtrlClickAddsToTheSelection",
       lvs::kReport,
       0,
       click(0),
       withKey(vk::kControl, click(2)),
       {{lvn::kItemChanging, 0, int32_t(lvis::kSelected)},
        {lvn::kItemChanged, 0, int32_t(lvis::kSelected)},
        {lvn::kItemChanging, 2, int32_t(sf)},
        {lvn::kItemChanged, 2, int32_t(sf)},
        {nm::kClick, 2}}},
      {"CtrlClickInSingleSelectionReplaces",
       lvs::kReport | lvs::kSingleSel,
       0,
       click(0),
       withKey(vk::kControl, click(2)),
       {{lvn::kItemChanging, 0, 0},
        {lvn::kItemChanged, 0, 0},
        {lvn::kItemChanging, 2, int32_t(sf)},
        {lvn::kItemChanged, 2, int32_t(sf)},
        {nm::kClick, 2}}},
      {"ShiftClickSelectsARange",
       lvs::kReport,
       0,
       click(0),
       withKey(vk::kShift, click(2)),
       {{lvn::kItemChanging, 1, int32_t(lvis::kSelected)},
        {lvn::kItemChanged, 1, int32_t(lvis::kSelected)},
        {lvn::kItemChanging, 2, int32_t(lvis::kSelected)},
        {lvn::kItemChanged, 2, int32_t(lvis::kSelected)},
        {lvn::kItemChanging, 0, int32_t(lvis::kSelected)},
        {lvn::kItemChanged, 0, int32_t(lvis::kSelected)},
        {lvn::kItemChanging, 2, int32_t(sf)},
        {lvn::kItemChanged, 2, int32_t(sf)},
        {nm::kClick, 2}}},
      {"SpaceSelectsTheFocusedItem",
       lvs::kReport,
       0,
       focusOnly(1),
       key(vk::kSpace),
       {{lvn::kKeyDown, -2},
        {lvn::kItemChanging, 1, int32_t(sf)},
        {lvn::kItemChanged, 1, int32_t(sf)}}},
      {"SpaceTogglesACheckBox",
       lvs::kReport,
       lvsx::kCheckBoxes,
       focusOnly(1),
       key(vk::kSpace),
       {{lvn::kKeyDown, -2},
        {lvn::kItemChanging, 1, int32_t(lvis::kFocused | lvis::StateImage(2))},
        {lvn::kItemChanged, 1, int32_t(lvis::kFocused | lvis::StateImage(2))}}},
      {"DownMovesTheSelection",
       lvs::kReport | lvs::kSingleSel,
       0,
       click(0),
       key(vk::kDown),
       {{lvn::kKeyDown, -2},
        {lvn::kItemChanging, 0, 0},
        {lvn::kItemChanged, 0, 0},
        {lvn::kItemChanging, 1, int32_t(sf)},
        {lvn::kItemChanged, 1, int32_t(sf)}}},
      {"ReturnIsReported",
       lvs::kReport,
       0,
       nullptr,
       key(vk::kReturn),
       {{lvn::kKeyDown, -2}, {nm::kReturn, -1}}},
      {"OtherKeysOnlyGiveKeyDown",
       lvs::kReport,
       0,
       nullptr,
       key(vk::kF1 + 4),
       {{lvn::kKeyDown, -2}}},
      {"DoubleClick",
       lvs::kReport,
       0,
       nullptr,
       [](ListView* l) {
         const Point p = LabelPoint(l, 0);
         ui::testing::AdvanceClock(1000);
         ui::testing::Click(l, p);
         ui::testing::Click(l, p);
         ui::testing::RunUntilIdle();
       },
       {{lvn::kItemChanging, 0, int32_t(sf)},
        {lvn::kItemChanged, 0, int32_t(sf)},
        {nm::kClick, 0},
        {nm::kDblClk, 0}}},
      {"RightClickSelectsAndReports",
       lvs::kReport,
       0,
       nullptr,
       click(2, Button::kRight),
       {{lvn::kItemChanging, 2, int32_t(sf)},
        {lvn::kItemChanged, 2, int32_t(sf)},
        {nm::kRClick, 2}}},
      {"HeaderClickGivesColumnClick",
       lvs::kReport,
       0,
       nullptr,
       [](ListView* l) {
         Rect r;
         l->GetHeader()->GetItemRect(1, &r);
         ClickAt(l->GetHeader(), Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
       },
       {{hdn::kItemClick, 1}, {lvn::kColumnClick, -1, -1, 1}}},
      {"RightClickOnHeaderIsNoColumnClick",
       lvs::kReport,
       0,
       nullptr,
       [](ListView* l) {
         Rect r;
         l->GetHeader()->GetItemRect(0, &r);
         ClickAt(l->GetHeader(), Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2},
                 Button::kRight);
       },
       {{hdn::kItemClick, 0}}},
      {"NoSortHeaderGivesNoClick",
       lvs::kReport | lvs::kNoSortHeader,
       0,
       nullptr,
       [](ListView* l) {
         Rect r;
         l->GetHeader()->GetItemRect(1, &r);
         ClickAt(l->GetHeader(), Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
       },
       {}},
      {"DragPastTheDistanceBeginsADrag",
       lvs::kReport,
       0,
       nullptr,
       drag(Button::kLeft),
       {{lvn::kItemChanging, 0, int32_t(sf)},
        {lvn::kItemChanged, 0, int32_t(sf)},
        {lvn::kBeginDrag, 0}}},
      {"RightDrag",
       lvs::kReport,
       0,
       nullptr,
       drag(Button::kRight),
       {{lvn::kItemChanging, 0, int32_t(sf)},
        {lvn::kItemChanged, 0, int32_t(sf)},
        {lvn::kBeginRDrag, 0}}},
      {"RefusedChangeKeepsTheState",
       lvs::kReport,
       0,
       [](ListView* l) { dynamic_cast<Host*>(l->GetParent())->answers[lvn::kItemChanging] = 1; },
       click(1),
       {{lvn::kItemChanging, 1, int32_t(sf)}, {nm::kClick, 1}}},
  };
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.name);
    host.answers.clear();
    ListView* list = Make(c.style, c.exStyle);
    ASSERT_NE(list, nullptr);
    if (c.before) {
      c.before(list);
      ui::testing::RunUntilIdle();
    }
    host.notes.clear();
    c.input(list);
    // Focus notices and the key-down notices of held modifiers are not part
    // of the rows.
    std::vector<Note> seen;
    for (const Note& n : host.notes) {
      if (n.code == nm::kSetFocus || n.code == nm::kKillFocus) continue;
      if (n.code == lvn::kKeyDown && (n.key == vk::kControl || n.key == vk::kShift)) continue;
      seen.push_back(n);
    }
    std::vector<int32_t> codes;
    for (const Note& n : seen)
      codes.push_back(n.code);
    EXPECT_EQ(seen.size(), c.expected.size()) << ::testing::PrintToString(codes);
    if (seen.size() != c.expected.size()) {
      list->Destroy();
      continue;
    }
    for (size_t i = 0; i < seen.size(); ++i) {
      SCOPED_TRACE(i);
      const Expect& e = c.expected[i];
      EXPECT_EQ(seen[i].code, e.code);
      if (e.item != -2) EXPECT_EQ(seen[i].item, e.item);
      if (e.newState >= 0) EXPECT_EQ(seen[i].newState, uint32_t(e.newState));
      if (e.subItem >= 0) EXPECT_EQ(seen[i].subItem, e.subItem);
      if (seen[i].fromHeader)
        EXPECT_EQ(seen[i].button, std::string(c.name).find("Right") == 0 ? 1 : 0);
      // Item notices carry the item's lParam.
      if (!seen[i].fromHeader && seen[i].item >= 0 && e.code != lvn::kKeyDown)
        EXPECT_EQ(seen[i].lParam, 10 * (seen[i].item + 1));
    }
    host.answers.clear();
    list->Destroy();
  }
}

TEST_F(ListViewTest, NotificationRecordsCarryTheirFields) {
  ListView* list = Make();
  ClickAt(list, LabelPoint(list, 0));
  host.notes.clear();
  // Ctrl-click: the old state, the click's point and key flags.
  const Point p = LabelPoint(list, 1);
  ui::testing::KeyDown(vk::kControl);
  ClickAt(list, p);
  ui::testing::KeyUp(vk::kControl);
  const Note* click = host.Find(nm::kClick);
  ASSERT_NE(click, nullptr);
  EXPECT_EQ(click->point.x, p.x);
  EXPECT_EQ(click->point.y, p.y);
  EXPECT_EQ(click->keyFlags & ui::mk::kControl, ui::mk::kControl);
  const Note* lost = host.Find(lvn::kItemChanged, 0);
  ASSERT_NE(lost, nullptr);
  EXPECT_EQ(lost->item, 0);
  EXPECT_EQ(lost->oldState, lvis::kSelected | lvis::kFocused);
  EXPECT_EQ(lost->newState, lvis::kSelected);
  EXPECT_EQ(list->GetSelectedCount(), 2);
  // Key down names the key; the begin-drag point is where the press was.
  host.notes.clear();
  ui::testing::KeyPress(vk::kF1 + 1);
  ui::testing::RunUntilIdle();
  ASSERT_NE(host.Find(lvn::kKeyDown), nullptr);
  EXPECT_EQ(host.Find(lvn::kKeyDown)->key, vk::kF1 + 1);
  host.notes.clear();
  const Point q = LabelPoint(list, 2);
  ui::testing::AdvanceClock(1000);
  ui::testing::MouseDown(list, Button::kLeft, q);
  ui::testing::MouseMove(list, Point{q.x, q.y + 9});
  ui::testing::MouseUp(list, Button::kLeft, Point{q.x, q.y + 9});
  ui::testing::RunUntilIdle();
  const Note* drag = host.Find(lvn::kBeginDrag);
  ASSERT_NE(drag, nullptr);
  EXPECT_EQ(drag->item, 2);
  EXPECT_EQ(drag->point.x, q.x);
  EXPECT_EQ(drag->point.y, q.y);
  EXPECT_EQ(host.Find(nm::kClick), nullptr);  // a drag is no click
}

TEST_F(ListViewTest, ARightClickAsksForAContextMenuAfterItsNotice) {
  ListView* list = Make();
  ClickAt(list, LabelPoint(list, 1), Button::kRight);
  EXPECT_NE(host.Find(nm::kRClick), nullptr);
  EXPECT_EQ(host.contextMenus, 1);
}

TEST_F(ListViewTest, FocusChangesAreReported) {
  ListView* list = Make();
  host.SetFocus();
  ui::testing::RunUntilIdle();
  list->SetFocus();
  ui::testing::RunUntilIdle();
  ASSERT_EQ(host.notes.size(), 2u);
  EXPECT_EQ(host.notes[0].code, nm::kKillFocus);
  EXPECT_EQ(host.notes[1].code, nm::kSetFocus);
}

// A parent may change or destroy the list inside any notice; the list must
// not touch what is gone (the sanitizer watches).
TEST_F(ListViewTest, AParentChangingTheListInsideANoticeIsSafe) {
  struct Case {
    const char* name;
    int32_t code;  // the notice the parent acts on
    bool destroy;  // destroy the list, else delete all its items
    std::function<void(ListView*)> input;
    bool refill = false;  // and insert more than there were, so that storage moves
  };
  auto clickItem = [](int i, uint32_t modifier = 0) {
    return [i, modifier](ListView* l) {
      const Point p = LabelPoint(l, i);
      if (modifier) ui::testing::KeyDown(modifier);
      ClickAt(l, p);
      if (modifier) ui::testing::KeyUp(modifier);
      ui::testing::RunUntilIdle();
    };
  };
  auto key = [](uint32_t k) {
    return [k](ListView*) {
      ui::testing::KeyPress(k);
      ui::testing::RunUntilIdle();
    };
  };
  const std::vector<Case> cases = {
      {"DestroyOnChanging", lvn::kItemChanging, true, clickItem(1)},
      {"DestroyOnChanged", lvn::kItemChanged, true, clickItem(1)},
      {"ClearOnChanging", lvn::kItemChanging, false, clickItem(1)},
      {"ClearOnChangedWithShift", lvn::kItemChanged, false, clickItem(2, vk::kShift)},
      {"DestroyOnChangedWithCtrl", lvn::kItemChanged, true, clickItem(2, vk::kControl)},
      {"DestroyOnClick", nm::kClick, true, clickItem(0)},
      {"DestroyOnRightClick", nm::kRClick, true,
       [](ListView* l) { ClickAt(l, LabelPoint(l, 0), Button::kRight); }},
      {"DestroyOnKeyDown", lvn::kKeyDown, true, key(vk::kDown)},
      {"ClearOnKeyDown", lvn::kKeyDown, false, key(vk::kSpace)},
      {"DestroyOnSpace", lvn::kItemChanged, true, key(vk::kSpace)},
      {"ClearOnDown", lvn::kItemChanged, false, key(vk::kEnd)},
      {"DestroyOnDeleteAll", lvn::kDeleteAllItems, true, [](ListView* l) { l->DeleteAllItems(); }},
      {"ClearOnDeleteItem", lvn::kDeleteItem, false, [](ListView* l) { l->DeleteItem(1); }},
      {"DestroyOnEndEdit", lvn::kEndLabelEdit, true,
       [](ListView* l) {
         l->EditLabel(1);
         ui::testing::KeyPress(vk::kReturn);
         ui::testing::RunUntilIdle();
       }},
      {"ClearOnBeginEdit", lvn::kBeginLabelEdit, false, [](ListView* l) { l->EditLabel(1); }},
      {"DestroyOnCustomDraw", nm::kCustomDraw, true,
       [](ListView* l) {
         l->Invalidate();
         ui::testing::RunUntilIdle();
       }},
      {"ClearOnItemDraw", nm::kCustomDraw, false,
       [](ListView* l) {
         l->Invalidate();
         ui::testing::RunUntilIdle();
       }},
      {"RefillOnItemDraw", nm::kCustomDraw, false,
       [](ListView* l) {
         l->Invalidate();
         ui::testing::RunUntilIdle();
       },
       true},
      {"RefillOnChanging", lvn::kItemChanging, false, clickItem(1), true},
      {"RefillOnChanged", lvn::kItemChanged, false, clickItem(2, vk::kShift), true},
      {"DestroyOnBeginDrag", lvn::kBeginDrag, true,
       [](ListView* l) {
         const Point p = LabelPoint(l, 0);
         ui::testing::AdvanceClock(1000);
         ui::testing::MouseDown(l, Button::kLeft, p);
         ui::testing::MouseMove(l, Point{p.x + 20, p.y});
         ui::testing::MouseUp(l, Button::kLeft, Point{p.x + 20, p.y});
         ui::testing::RunUntilIdle();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListView* list = Make(lvs::kReport | lvs::kEditLabels);
    list->SetItemState(0, lvis::kFocused, lvis::kFocused);
    ui::testing::RunUntilIdle();
    host.notes.clear();
    bool acted = false;
    auto act = [&] {
      if (acted) return;
      acted = true;
      if (c.destroy) {
        list->Destroy();
        return;
      }
      list->DeleteAllItems();
      for (int i = 0; c.refill && i < 64; ++i)
        list->InsertItem(i, "new");
    };
    host.onNote = [&](const Note& n) {
      if (n.code == c.code) act();
    };
    host.customDraw = [&](ui::ListViewCustomDraw* cd) -> LRESULT {
      if (c.code == nm::kCustomDraw && cd->info.drawStage == cdds::kItemPrePaint) act();
      return cdrf::kNotifyItemDraw;
    };
    c.input(list);
    ui::testing::RunUntilIdle();
    host.onNote = nullptr;
    host.customDraw = nullptr;
    EXPECT_TRUE(acted);
    if (c.destroy) {
      EXPECT_FALSE(ui::IsWindow(list));
    } else {
      EXPECT_EQ(list->GetItemCount(), c.refill ? 64 : 0);
      list->Destroy();
    }
  }
}

// ---------------------------------------------------------------------------
// Label editing through an edit control over the label.

TEST_F(ListViewTest, LabelEditingBeginsAndEndsWithTheText) {
  struct Case {
    const char* name;
    LRESULT beginAnswer;
    LRESULT endAnswer;
    std::function<void(ListView*, Window*)> finish;
    bool ended;          // an end notice came
    bool hasText;        // it carried a text
    std::string text;    // that text
    std::string result;  // the item's text afterwards
  };
  auto press = [](uint32_t k) {
    return [k](ListView*, Window*) {
      ui::testing::KeyPress(k);
      ui::testing::RunUntilIdle();
    };
  };
  const std::vector<Case> cases = {
      {"TypedTextAcceptedWithReturn", 0, 1,
       [](ListView*, Window*) {
         // The whole label is selected: typing replaces it.
         ui::testing::KeyPress('Z');
         ui::testing::KeyPress('Q');
         ui::testing::KeyPress(vk::kReturn);
         ui::testing::RunUntilIdle();
       },
       true, true, "zq", "zq"},
      {"ReturnWithoutAcceptanceKeepsTheLabel", 0, 0,
       [](ListView*, Window* edit) {
         edit->SetText("renamed");
         ui::testing::KeyPress(vk::kReturn);
         ui::testing::RunUntilIdle();
       },
       true, true, "renamed", "beta"},
      {"EscapeCancels", 0, 1,
       [](ListView*, Window* edit) {
         edit->SetText("renamed");
         ui::testing::KeyPress(vk::kEscape);
         ui::testing::RunUntilIdle();
       },
       true, false, "", "beta"},
      {"FocusLeavingEnds", 0, 1,
       [](ListView* l, Window* edit) {
         edit->SetText("moved");
         l->GetParent()->SetFocus();
         ui::testing::RunUntilIdle();
       },
       true, true, "moved", "moved"},
      {"EndedByTheMessage", 0, 1,
       [](ListView* l, Window*) { l->Send(ui::lvm::kEditLabel, WPARAM(intptr_t(-1))); }, true,
       false, "", "beta"},
      {"BeginRefused", 1, 1, press(vk::kReturn), false, false, "", "beta"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListView* list = Make(lvs::kReport | lvs::kEditLabels);
    host.answers[lvn::kBeginLabelEdit] = c.beginAnswer;
    host.answers[lvn::kEndLabelEdit] = c.endAnswer;
    Window* edit = list->EditLabel(1);
    const Note* begin = host.Find(lvn::kBeginLabelEdit);
    ASSERT_NE(begin, nullptr);
    EXPECT_EQ(begin->item, 1);
    EXPECT_EQ(begin->text, "beta");
    EXPECT_EQ(begin->lParam, 20);
    if (c.beginAnswer) {
      EXPECT_EQ(edit, nullptr);
      EXPECT_EQ(list->GetEditControl(), nullptr);
    } else {
      ASSERT_NE(edit, nullptr);
      EXPECT_EQ(list->GetEditControl(), edit);
      EXPECT_EQ(edit->className(), ui::control_class::kEdit);
      EXPECT_EQ(edit->GetParent(), list);
      EXPECT_EQ(edit->GetText(), "beta");
      EXPECT_EQ(Window::GetFocus(), edit);
      // Over the label.
      Rect label;
      list->GetItemRect(1, &label, lvir::kLabel);
      const Rect er = edit->GetRectInParent();
      EXPECT_LE(er.top, label.top);
      EXPECT_GE(er.bottom, label.bottom);
      EXPECT_LT(er.left, label.left + 10);
      c.finish(list, edit);
      EXPECT_EQ(list->GetEditControl(), nullptr);
    }
    const Note* end = host.Find(lvn::kEndLabelEdit);
    EXPECT_EQ(end != nullptr, c.ended);
    if (end) {
      EXPECT_EQ(end->item, 1);
      EXPECT_EQ(end->hasText, c.hasText);
      EXPECT_EQ(end->text, c.text);
      EXPECT_EQ(host.Find(lvn::kEndLabelEdit, 1), nullptr);  // only once
    }
    EXPECT_EQ(list->GetItemText(1, 0), c.result);
    host.answers.clear();
    list->Destroy();
  }
}

TEST_F(ListViewTest, ASlowSecondClickOnTheFocusedLabelStartsEditing) {
  struct Case {
    const char* name;
    uint32_t style;
    bool doubleClick;
    bool edits;
  };
  const std::vector<Case> cases = {
      {"SlowSecondClick", lvs::kReport | lvs::kEditLabels, false, true},
      {"DoubleClickDoesNot", lvs::kReport | lvs::kEditLabels, true, false},
      {"NotWithoutTheStyle", lvs::kReport, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListView* list = Make(c.style);
    const Point p = LabelPoint(list, 1);
    ClickAt(list, p);  // selects: the first click never edits
    ui::testing::AdvanceClock(2000);
    EXPECT_EQ(list->GetEditControl(), nullptr);
    ui::testing::AdvanceClock(1000);
    ui::testing::Click(list, p);
    if (c.doubleClick) ui::testing::Click(list, p);
    ui::testing::RunUntilIdle();
    EXPECT_EQ(list->GetEditControl(), nullptr);  // not before the delay
    ui::testing::AdvanceClock(600);
    ui::testing::RunUntilIdle();
    EXPECT_EQ(list->GetEditControl() != nullptr, c.edits);
    EXPECT_EQ(host.Find(lvn::kBeginLabelEdit) != nullptr, c.edits);
    list->Destroy();
  }
}

TEST_F(ListViewTest, BeginLabelEditSeesTheEditControl) {
  ListView* list = Make(lvs::kReport | lvs::kEditLabels);
  // The parent sets the edit up while it is asked: here it widens it.
  Window* seen = nullptr;
  host.onNote = [&](const Note& n) {
    if (n.code != lvn::kBeginLabelEdit) return;
    seen = list->GetEditControl();
    if (seen) seen->MoveWindow(Rect{5, 30, 205, 50});
  };
  Window* edit = list->EditLabel(0);
  host.onNote = nullptr;
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(seen, edit);
  EXPECT_TRUE(edit->IsVisible());
  EXPECT_EQ(edit->GetRectInParent().Width(), 200);
  list->EditLabel(-1);
  EXPECT_EQ(list->GetEditControl(), nullptr);
}

TEST_F(ListViewTest, LabelEditingNeedsTheStyle) {
  ListView* list = Make(lvs::kReport);
  EXPECT_EQ(list->EditLabel(0), nullptr);
  EXPECT_TRUE(host.notes.empty());
}

TEST_F(ListViewTest, DeletingTheEditedItemCancelsTheEdit) {
  ListView* list = Make(lvs::kReport | lvs::kEditLabels);
  ASSERT_NE(list->EditLabel(2), nullptr);
  list->DeleteItem(2);
  EXPECT_EQ(list->GetEditControl(), nullptr);
  const Note* end = host.Find(lvn::kEndLabelEdit);
  ASSERT_NE(end, nullptr);
  EXPECT_FALSE(end->hasText);
  EXPECT_EQ(list->GetItemCount(), 2);
}

// ---------------------------------------------------------------------------
// The header on its own: divider dragging, refusals, clicks.

TEST_F(ListViewTest, HeaderDividerDragSizesTheColumnUnlessRefused) {
  struct Case {
    const char* name;
    int32_t refuse;  // the code answered with 1, 0 for none
    int32_t width;   // column 0 after the drag
    std::vector<int32_t> codes;
  };
  const std::vector<Case> cases = {
      {"Accepted",
       0,
       130,
       {hdn::kBeginTrack, hdn::kTrack, hdn::kItemChanging, hdn::kItemChanged, hdn::kEndTrack}},
      {"ChangeRefused",
       hdn::kItemChanging,
       100,
       {hdn::kBeginTrack, hdn::kTrack, hdn::kItemChanging, hdn::kEndTrack}},
      {"TrackingRefused", hdn::kBeginTrack, 100, {hdn::kBeginTrack}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListView* list = Make();
    host.answers.clear();
    if (c.refuse) host.answers[c.refuse] = 1;
    Header* header = list->GetHeader();
    ASSERT_NE(header, nullptr);
    Rect r;
    ASSERT_TRUE(header->GetItemRect(0, &r));
    EXPECT_EQ(r.right, 100);
    ui::testing::AdvanceClock(1000);
    ui::testing::MouseDown(header, Button::kLeft, Point{r.right, 5});
    ui::testing::MouseMove(header, Point{r.right + 30, 5});
    ui::testing::MouseUp(header, Button::kLeft, Point{r.right + 30, 5});
    ui::testing::RunUntilIdle();
    EXPECT_EQ(host.Codes(), c.codes);
    EXPECT_EQ(list->GetColumnWidth(0), c.width);
    if (const Note* changing = host.Find(hdn::kItemChanging)) {
      EXPECT_EQ(changing->item, 0);
      EXPECT_EQ(changing->width, 130);
    }
    // The second column follows the first.
    Rect sub;
    ASSERT_TRUE(list->GetSubItemRect(0, 1, lvir::kBounds, &sub));
    EXPECT_EQ(sub.left, c.width);
    host.answers.clear();
    list->Destroy();
  }
}

TEST_F(ListViewTest, HeaderDividerDoubleClickIsReported) {
  ListView* list = Make();
  Header* header = list->GetHeader();
  Rect r;
  header->GetItemRect(0, &r);
  host.answers[hdn::kDividerDblClick] = 1;  // the parent sizes the column itself
  ui::testing::AdvanceClock(1000);
  ui::testing::Click(header, Point{r.right - 1, 5});
  ui::testing::Click(header, Point{r.right - 1, 5});
  ui::testing::RunUntilIdle();
  const Note* dbl = host.Find(hdn::kDividerDblClick);
  ASSERT_NE(dbl, nullptr);
  EXPECT_EQ(dbl->item, 0);
  EXPECT_EQ(list->GetColumnWidth(0), 100);
}

TEST_F(ListViewTest, HeaderButtonsLookPressedWhileHeld) {
  const gfx::Color light = ui::GetSysColor(ui::color::kButtonHighlight);
  const gfx::Color shadow = ui::GetSysColor(ui::color::kButtonShadow);
  for (bool buttons : {true, false}) {
    SCOPED_TRACE(buttons);
    ListView* list = Make(lvs::kReport | (buttons ? 0 : lvs::kNoSortHeader));
    Header* header = list->GetHeader();
    Rect r;
    header->GetItemRect(1, &r);
    const Point inside{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    EXPECT_EQ(header->image()->GetPixel(r.left + 3, r.top), light);
    ui::testing::AdvanceClock(1000);
    ui::testing::MouseDown(header, Button::kLeft, inside);
    ui::testing::RunUntilIdle();
    EXPECT_EQ(header->image()->GetPixel(r.left + 3, r.top), buttons ? shadow : light);
    // Moving off the item lifts it; releasing there clicks nothing.
    ui::testing::MouseMove(header, Point{inside.x, inside.y + 40});
    ui::testing::RunUntilIdle();
    EXPECT_EQ(header->image()->GetPixel(r.left + 3, r.top), light);
    ui::testing::MouseUp(header, Button::kLeft, Point{inside.x, inside.y + 40});
    ui::testing::RunUntilIdle();
    EXPECT_EQ(host.Find(hdn::kItemClick), nullptr);
    list->Destroy();
  }
}

TEST_F(ListViewTest, HeaderItemsAnswerTheirFields) {
  ListView* list = Make();
  Header* header = list->GetHeader();
  ASSERT_EQ(header->GetItemCount(), 2);
  ui::HeaderItem item;
  item.mask = ui::hdi::kText | ui::hdi::kWidth | ui::hdi::kFormat;
  ASSERT_TRUE(header->GetItem(1, &item));
  EXPECT_EQ(item.text, "Value");
  EXPECT_EQ(item.width, 80);
  // A sort arrow is kept in the format.
  item.mask = ui::hdi::kFormat;
  item.format = ui::hdf::kLeft | ui::hdf::kSortUp;
  ASSERT_TRUE(header->SetItem(1, item));
  ui::HeaderItem back;
  back.mask = ui::hdi::kFormat;
  header->GetItem(1, &back);
  EXPECT_EQ(back.format & ui::hdf::kSortUp, ui::hdf::kSortUp);
  // Hit test: on an item, on a divider, beyond the items.
  ui::HeaderHitTestInfo hit;
  hit.point = Point{50, 5};
  EXPECT_EQ(header->HitTest(&hit), 0);
  EXPECT_EQ(hit.flags, ui::hht::kOnHeader);
  hit.point = Point{101, 5};
  EXPECT_EQ(header->HitTest(&hit), 0);
  EXPECT_EQ(hit.flags, ui::hht::kOnDivider);
  hit.point = Point{250, 5};
  EXPECT_EQ(header->HitTest(&hit), -1);
  EXPECT_EQ(hit.flags, ui::hht::kNowhere);
  // The layout gives its height, none when hidden.
  Rect area{0, 0, 200, 100};
  ui::WindowPos pos;
  ui::HeaderLayout layout{&area, &pos};
  ASSERT_TRUE(header->Layout(&layout));
  EXPECT_GT(pos.cy, 0);
  EXPECT_EQ(area.top, pos.cy);
  header->ModifyStyle(0, ui::hds::kHidden);
  Rect area2{0, 0, 200, 100};
  ui::HeaderLayout layout2{&area2, &pos};
  header->Layout(&layout2);
  EXPECT_EQ(area2.top, 0);
}

// ---------------------------------------------------------------------------
// Custom draw.

TEST_F(ListViewTest, CustomDrawStagesComeInOrderAsAsked) {
  struct Case {
    const char* name;
    LRESULT prePaint;
    LRESULT itemPrePaint;
    std::vector<Stage> stages;
  };
  const uint32_t sub = cdds::kItemPrePaint | cdds::kSubItem;
  const std::vector<Case> cases = {
      {"PrePaintOnly", cdrf::kDoDefault, cdrf::kDoDefault, {{cdds::kPrePaint, -1, 0}}},
      {"Items",
       cdrf::kNotifyItemDraw,
       cdrf::kDoDefault,
       {{cdds::kPrePaint, -1, 0}, {cdds::kItemPrePaint, 0, 0}, {cdds::kItemPrePaint, 1, 0}}},
      {"ItemsSubItemsAndPostPaints",
       cdrf::kNotifyItemDraw | cdrf::kNotifyPostPaint,
       cdrf::kNotifySubItemDraw | cdrf::kNotifyPostPaint,
       {{cdds::kPrePaint, -1, 0},
        {cdds::kItemPrePaint, 0, 0},
        {sub, 0, 0},
        {sub, 0, 1},
        {cdds::kItemPostPaint, 0, 0},
        {cdds::kItemPrePaint, 1, 0},
        {sub, 1, 0},
        {sub, 1, 1},
        {cdds::kItemPostPaint, 1, 0},
        {cdds::kPostPaint, -1, 0}}},
      {"SkippedItemsGetNoSubItemStages",
       cdrf::kNotifyItemDraw,
       cdrf::kSkipDefault | cdrf::kNotifySubItemDraw,
       {{cdds::kPrePaint, -1, 0}, {cdds::kItemPrePaint, 0, 0}, {cdds::kItemPrePaint, 1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListView* list = Make(lvs::kReport, 0, 2);
    host.customDraw = [&](ui::ListViewCustomDraw* cd) -> LRESULT {
      if (cd->info.drawStage == cdds::kPrePaint) return c.prePaint;
      if (cd->info.drawStage == cdds::kItemPrePaint) return c.itemPrePaint;
      return cdrf::kDoDefault;
    };
    list->Invalidate();
    ui::testing::RunUntilIdle();
    EXPECT_EQ(host.stages, c.stages);
    host.customDraw = nullptr;
    list->Destroy();
  }
}

// The number of pixels in a rectangle of the list's image that differ from a
// colour.
int CountOther(Window* w, const Rect& r, gfx::Color c) {
  int n = 0;
  for (int32_t y = r.top; y < r.bottom; ++y)
    for (int32_t x = r.left; x < r.right; ++x)
      if (w->image()->GetPixel(x, y) != c) ++n;
  return n;
}

TEST_F(ListViewTest, CustomDrawColoursAndSkippingShowInThePixels) {
  const gfx::Color white = ui::GetSysColor(ui::color::kWindow);
  const gfx::Color tint = gfx::Rgb(0xFF, 0xFF, 0xE1);
  const gfx::Color ink = gfx::Rgb(0xC0, 0x00, 0x00);
  ListView* list = Make(lvs::kReport, 0, 3);
  host.customDraw = [&](ui::ListViewCustomDraw* cd) -> LRESULT {
    if (cd->info.drawStage == cdds::kPrePaint) return cdrf::kNotifyItemDraw;
    if (cd->info.drawStage != cdds::kItemPrePaint) return cdrf::kDoDefault;
    if (cd->info.itemSpec == 1) {
      cd->textBkColor = tint;
      cd->textColor = ink;
      return cdrf::kNewFont;
    }
    if (cd->info.itemSpec == 2) return cdrf::kSkipDefault;
    return cdrf::kDoDefault;
  };
  list->Invalidate();
  ui::testing::RunUntilIdle();
  Rect row0, row1, row2;
  list->GetItemRect(0, &row0, lvir::kBounds);
  list->GetItemRect(1, &row1, lvir::kBounds);
  list->GetItemRect(2, &row2, lvir::kBounds);
  // The recoloured row: its background in both columns, and red text.
  EXPECT_EQ(list->image()->GetPixel(row1.left + 95, row1.top + 1), tint);
  EXPECT_EQ(list->image()->GetPixel(row1.left + 175, row1.top + 1), tint);
  bool red = false;
  for (int32_t x = row1.left; x < row1.left + 60 && !red; ++x)
    for (int32_t y = row1.top; y < row1.bottom && !red; ++y) {
      const gfx::Color c = list->image()->GetPixel(x, y);
      red = gfx::Red(c) > 0x80 && gfx::Green(c) < 0x60 && gfx::Blue(c) < 0x60;
    }
  EXPECT_TRUE(red);
  // The plain row keeps the window colour behind its text and has ink.
  EXPECT_EQ(list->image()->GetPixel(row0.left + 95, row0.top + 1), white);
  EXPECT_GT(CountOther(list, row0, white), 0);
  // The skipped row is left as the background.
  EXPECT_EQ(CountOther(list, row2, white), 0);
  host.customDraw = nullptr;
}

// ---------------------------------------------------------------------------
// Painting of styles.

TEST_F(ListViewTest, FullRowSelectAndGridLinesShowInThePixels) {
  const gfx::Color white = ui::GetSysColor(ui::color::kWindow);
  const gfx::Color highlight = ui::GetSysColor(ui::color::kHighlight);
  const gfx::Color grid = ui::GetSysColor(ui::color::kButtonShadow);
  struct Case {
    const char* name;
    uint32_t exStyle;
    gfx::Color secondColumn;  // of the selected row, away from its text
    gfx::Color rowBottom;     // the last pixel row of an item, inside a column
    gfx::Color columnEdge;    // the last pixel column of column 0, in an item
  };
  const std::vector<Case> cases = {
      {"Plain", 0, white, white, white},
      {"FullRowSelect", lvsx::kFullRowSelect, highlight, white, white},
      {"GridLines", lvsx::kGridLines, white, grid, grid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListView* list = Make(lvs::kReport, c.exStyle);
    list->SetItemState(0, lvis::kSelected | lvis::kFocused, lvis::kSelected | lvis::kFocused);
    ui::testing::RunUntilIdle();
    Rect row0, row2;
    list->GetItemRect(0, &row0, lvir::kBounds);
    list->GetItemRect(2, &row2, lvir::kBounds);
    // Column 0 of the selected item is highlighted either way.
    EXPECT_EQ(list->image()->GetPixel(row0.left + 90, row0.top + 2), highlight);
    EXPECT_EQ(list->image()->GetPixel(row0.left + 170, row0.top + 2), c.secondColumn);
    EXPECT_EQ(list->image()->GetPixel(row2.left + 90, row2.bottom - 1), c.rowBottom);
    EXPECT_EQ(list->image()->GetPixel(row2.left + 99, row2.top + 2), c.columnEdge);
    list->Destroy();
  }
}

TEST_F(ListViewTest, SelectionShowsWithoutFocusOnlyWhenAskedFor) {
  const gfx::Color highlight = ui::GetSysColor(ui::color::kHighlight);
  for (uint32_t extra : {0u, lvs::kShowSelAlways}) {
    SCOPED_TRACE(extra);
    ListView* list = Make(lvs::kReport | extra);
    list->SetItemState(1, lvis::kSelected, lvis::kSelected);
    host.SetFocus();
    ui::testing::RunUntilIdle();
    Rect row;
    list->GetItemRect(1, &row, lvir::kBounds);
    const gfx::Color c = list->image()->GetPixel(row.left + 90, row.top + 2);
    EXPECT_NE(c, highlight);
    EXPECT_EQ(c != ui::GetSysColor(ui::color::kWindow), extra != 0);
    list->Destroy();
  }
}

TEST_F(ListViewTest, NoHeaderStyleHidesTheHeaderAndStartsItemsAtTheTop) {
  for (bool noHeader : {false, true}) {
    SCOPED_TRACE(noHeader);
    ListView* list = Make(lvs::kReport | (noHeader ? lvs::kNoColumnHeader : 0));
    Header* header = list->GetHeader();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->IsVisible(), !noHeader);
    Rect r;
    list->GetItemRect(0, &r, lvir::kBounds);
    if (noHeader) {
      EXPECT_EQ(r.top, 0);
    } else {
      EXPECT_EQ(r.top, header->GetWindowRect().Height());
      EXPECT_GT(r.top, 0);
    }
    // A click on the top row reaches the first item only without a header.
    ClickAt(list, Point{20, 2});
    EXPECT_EQ(list->GetNextItem(-1, lvni::kSelected), noHeader ? 0 : -1);
    list->Destroy();
  }
}

// ---------------------------------------------------------------------------
// Queries.

TEST_F(ListViewTest, HitTestNamesItemSubItemAndPart) {
  ListView* list = Make(lvs::kReport);
  Rect label1, sub2;
  list->GetItemRect(1, &label1, lvir::kLabel);
  list->GetSubItemRect(2, 1, lvir::kBounds, &sub2);
  struct Case {
    const char* name;
    Point point;
    bool subItems;
    int item;
    uint32_t flags;
    int subItem;
  };
  const std::vector<Case> cases = {
      {"Label", Point{label1.left + 3, label1.top + 2}, false, 1, lvht::kOnItemLabel, 0},
      {"SecondColumnNeedsSubItemTest", Point{sub2.left + 5, sub2.top + 2}, false, -1,
       lvht::kNowhere, 0},
      {"SecondColumn", Point{sub2.left + 5, sub2.top + 2}, true, 2, lvht::kOnItemLabel, 1},
      {"BelowTheItems", Point{20, 190}, true, -1, lvht::kNowhere, 0},
      {"RightOfTheColumns", Point{250, label1.top + 2}, true, -1, lvht::kNowhere, 0},
      {"AboveTheClient", Point{20, -5}, false, -1, lvht::kAbove, 0},
      {"LeftOfTheClient", Point{-3, label1.top + 2}, false, -1, lvht::kToLeft, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::ListViewHitTestInfo info;
    info.point = c.point;
    const int got = c.subItems ? list->SubItemHitTest(&info) : list->HitTest(&info);
    EXPECT_EQ(got, c.item);
    EXPECT_EQ(info.item, c.item);
    EXPECT_EQ(info.flags, c.flags);
    EXPECT_EQ(info.subItem, c.subItem);
  }
}

TEST_F(ListViewTest, HitTestFindsImagesAndCheckBoxes) {
  auto images = ui::ImageList::Create(16, 16, true);
  auto strip = gfx::Bitmap::Create(16, 16, 32);
  images->Add(*strip);
  ListView* list = Make(lvs::kReport, lvsx::kCheckBoxes);
  list->SetImageList(images.get(), ui::lvsil::kSmall);
  Rect row, icon, label;
  list->GetItemRect(0, &row, lvir::kBounds);
  list->GetItemRect(0, &icon, lvir::kIcon);
  list->GetItemRect(0, &label, lvir::kLabel);
  EXPECT_EQ(icon.left, row.left + 16);  // after the check box
  EXPECT_EQ(icon.Width(), 16);
  EXPECT_EQ(label.left, icon.right);
  ui::ListViewHitTestInfo info;
  info.point = Point{row.left + 4, row.top + 4};
  EXPECT_EQ(list->HitTest(&info), 0);
  EXPECT_EQ(info.flags, lvht::kOnItemStateIcon);
  info.point = Point{icon.left + 4, icon.top + 4};
  EXPECT_EQ(list->HitTest(&info), 0);
  EXPECT_EQ(info.flags, lvht::kOnItemIcon);
  // Items start unchecked; a click on the box checks it without selecting.
  EXPECT_EQ(list->GetItemState(0, lvis::kStateImageMask), lvis::StateImage(1));
  ClickAt(list, Point{row.left + 6, (row.top + row.bottom) / 2});
  EXPECT_EQ(list->GetItemState(0, lvis::kStateImageMask), lvis::StateImage(2));
  EXPECT_EQ(list->GetItemState(0, lvis::kSelected), 0u);
  // The checked box has its mark: more ink than the empty box of the next row.
  ui::testing::RunUntilIdle();
  const gfx::Color white = ui::GetSysColor(ui::color::kWindow);
  Rect row1;
  list->GetItemRect(1, &row1, lvir::kBounds);
  const int checked = CountOther(list, Rect{row.left, row.top, row.left + 16, row.bottom}, white);
  const int empty = CountOther(list, Rect{row1.left, row1.top, row1.left + 16, row1.bottom}, white);
  EXPECT_GT(empty, 0);
  EXPECT_GT(checked, empty);
  list->Destroy();
}

TEST_F(ListViewTest, ListStyleLaysItemsInOneColumnWithoutHeader) {
  auto images = ui::ImageList::Create(16, 16, false);
  auto strip = gfx::Bitmap::Create(16, 16, 32);
  const gfx::Color green = gfx::Rgb(0, 200, 0);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x)
      strip->SetPixel(x, y, green);
  images->Add(*strip);
  auto large = ui::ImageList::Create(32, 32, false);
  auto bigStrip = gfx::Bitmap::Create(32, 32, 32);
  const gfx::Color blue = gfx::Rgb(0, 0, 200);
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x)
      bigStrip->SetPixel(x, y, blue);
  large->Add(*bigStrip);
  for (uint32_t view : {lvs::kList, lvs::kSmallIcon, lvs::kIcon, lvs::kReport}) {
    SCOPED_TRACE(view);
    ListView* list = Make(view);
    list->SetImageList(images.get(), ui::lvsil::kSmall);
    // The icon view draws its large images: 32 x 32 of another colour.
    list->SetImageList(large.get(), ui::lvsil::kNormal);
    const gfx::Color want = view == lvs::kIcon ? blue : green;
    ui::ListViewItem item;
    item.mask = ui::lvif::kImage;
    item.item = 1;
    item.image = 0;
    list->SetItem(item);
    ui::testing::RunUntilIdle();
    EXPECT_EQ(list->GetHeader()->IsVisible(), view == lvs::kReport);
    Rect r0, r1, icon;
    list->GetItemRect(0, &r0, lvir::kBounds);
    list->GetItemRect(1, &r1, lvir::kBounds);
    EXPECT_EQ(r1.left, r0.left);
    EXPECT_EQ(r1.top, r0.bottom);
    if (view != lvs::kReport) EXPECT_EQ(r0.Width(), list->GetClientRect().Width());
    // The item's image is drawn at its icon rectangle.
    list->GetItemRect(1, &icon, lvir::kIcon);
    EXPECT_EQ(icon.Width(), view == lvs::kIcon ? 32 : 16);
    EXPECT_EQ(list->image()->GetPixel(icon.left + 8, (icon.top + icon.bottom) / 2), want);
    ClickAt(list, LabelPoint(list, 2));
    EXPECT_EQ(list->GetNextItem(-1, lvni::kSelected), 2);
    list->Destroy();
  }
}

TEST_F(ListViewTest, GetNextItemFollowsStatesAndDirections) {
  ListView* list = Make(lvs::kReport, 0, 5);
  list->SetItemState(1, lvis::kSelected, lvis::kSelected);
  list->SetItemState(3, lvis::kSelected | lvis::kFocused, lvis::kSelected | lvis::kFocused);
  list->SetItemState(4, lvis::kCut, lvis::kCut);
  struct Case {
    int start;
    uint32_t flags;
    int expected;
  };
  const std::vector<Case> cases = {
      {-1, lvni::kAll, 0},
      {0, lvni::kAll, 1},
      {4, lvni::kAll, -1},
      {-1, lvni::kSelected, 1},
      {1, lvni::kSelected, 3},
      {3, lvni::kSelected, -1},
      {-1, lvni::kFocused, 3},
      {-1, lvni::kSelected | lvni::kFocused, 3},
      {-1, lvni::kCut, 4},
      {4, lvni::kSelected | lvni::kAbove, 3},
      {3, lvni::kSelected | lvni::kAbove, 1},
      {1, lvni::kAll | lvni::kAbove, 0},
      {0, lvni::kAll | lvni::kAbove, -1},
      {5, lvni::kAll, -1},
      {-7, lvni::kAll, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.start << " " << c.flags);
    EXPECT_EQ(list->GetNextItem(c.start, c.flags), c.expected);
  }
  EXPECT_EQ(list->GetSelectedCount(), 2);
}

TEST_F(ListViewTest, FindItemByTextPrefixAndParam) {
  ListView* list = Make(lvs::kReport);
  struct Case {
    const char* name;
    uint32_t flags;
    const char* text;
    LPARAM param;
    int start;
    int expected;
  };
  const std::vector<Case> cases = {
      {"Exact", ui::lvfi::kString, "beta", 0, -1, 1},
      {"ExactIgnoresCase", ui::lvfi::kString, "GAMMA", 0, -1, 2},
      {"ExactNeedsTheWholeText", ui::lvfi::kString, "bet", 0, -1, -1},
      {"Partial", ui::lvfi::kString | ui::lvfi::kPartial, "gam", 0, -1, 2},
      {"StartsAfterTheStart", ui::lvfi::kString, "alpha", 0, 0, -1},
      {"Wraps", ui::lvfi::kString | ui::lvfi::kWrap, "alpha", 0, 0, 0},
      {"ByParam", ui::lvfi::kParam, "", 30, -1, 2},
      {"NoSuchParam", ui::lvfi::kParam, "", 31, -1, -1},
      {"BadStart", ui::lvfi::kString, "beta", 0, 9, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::ListViewFindInfo find;
    find.flags = c.flags;
    find.text = c.text;
    find.lParam = c.param;
    EXPECT_EQ(list->FindItem(find, c.start), c.expected);
  }
}

// ---------------------------------------------------------------------------
// Sorting.

// Orders by lParam ascending, or descending when the sort data is -1.
int CompareByParam(LPARAM a, LPARAM b, LPARAM sortData) {
  const int order = a < b ? -1 : a > b ? 1 : 0;
  return sortData < 0 ? -order : order;
}

TEST_F(ListViewTest, SortItemsByCallbackIsStableAndKeepsStates) {
  ListView* list = Make(lvs::kReport, 0, 0);
  const std::vector<std::pair<std::string, LPARAM>> rows = {{"c1", 3}, {"a1", 1}, {"b1", 2},
                                                            {"a2", 1}, {"c2", 3}, {"b2", 2}};
  for (size_t i = 0; i < rows.size(); ++i) {
    ui::ListViewItem item;
    item.mask = ui::lvif::kText | ui::lvif::kParam;
    item.item = int(i);
    item.text = rows[i].first;
    item.lParam = rows[i].second;
    list->InsertItem(item);
    list->SetItemText(int(i), 1, "s" + rows[i].first);
  }
  list->SetItemState(3, lvis::kSelected, lvis::kSelected);  // "a2"
  struct Case {
    LPARAM data;
    std::vector<std::string> order;
  };
  const std::vector<Case> cases = {
      {1, {"a1", "a2", "b1", "b2", "c1", "c2"}},
      {-1, {"c1", "c2", "b1", "b2", "a1", "a2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    ASSERT_TRUE(list->SortItems(CompareByParam, c.data));
    std::vector<std::string> got;
    for (int i = 0; i < list->GetItemCount(); ++i) {
      got.push_back(list->GetItemText(i, 0));
      // Sub-items travel with their items.
      EXPECT_EQ(list->GetItemText(i, 1), "s" + got.back());
    }
    EXPECT_EQ(got, c.order);
    const int selected = list->GetNextItem(-1, lvni::kSelected);
    ASSERT_GE(selected, 0);
    EXPECT_EQ(list->GetItemText(selected, 0), "a2");
  }
  EXPECT_FALSE(list->SortItems(nullptr, 0));
}

TEST_F(ListViewTest, SortedStylesInsertInTextOrder) {
  struct Case {
    uint32_t style;
    std::vector<std::string> order;
  };
  const std::vector<Case> cases = {
      {lvs::kSortAscending, {"Apple", "banana", "Cherry", "date"}},
      {lvs::kSortDescending, {"date", "Cherry", "banana", "Apple"}},
      {0, {"Cherry", "apple", "date", "banana"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    ListView* list = Make(lvs::kReport | c.style, 0, 0);
    const char* texts[] = {"Cherry", "Apple", "date", "banana"};
    for (const char* t : texts)
      list->InsertItem(list->GetItemCount(), t);
    if (c.style == 0) {
      // Unsorted: at the asked index.
      list->DeleteAllItems();
      list->InsertItem(0, "Cherry");
      list->InsertItem(1, "date");
      list->InsertItem(1, "apple");
      list->InsertItem(99, "banana");  // past the end: appended
    }
    std::vector<std::string> got;
    for (int i = 0; i < list->GetItemCount(); ++i)
      got.push_back(list->GetItemText(i, 0));
    EXPECT_EQ(got, c.order);
    list->Destroy();
  }
}

// ---------------------------------------------------------------------------
// Deletion.

TEST_F(ListViewTest, DeletionIsReportedPerItemUnlessTheParentDeclines) {
  ListView* list = Make();
  ASSERT_TRUE(list->DeleteItem(1));
  ASSERT_EQ(host.notes.size(), 1u);
  EXPECT_EQ(host.notes[0].code, lvn::kDeleteItem);
  EXPECT_EQ(host.notes[0].item, 1);
  EXPECT_EQ(host.notes[0].lParam, 20);
  EXPECT_EQ(list->GetItemText(1, 0), "gamma");

  host.notes.clear();
  ASSERT_TRUE(list->DeleteAllItems());
  EXPECT_EQ(host.Codes(),
            (std::vector<int32_t>{lvn::kDeleteAllItems, lvn::kDeleteItem, lvn::kDeleteItem}));
  EXPECT_EQ(host.notes[2].lParam, 30);
  EXPECT_EQ(list->GetItemCount(), 0);

  ListView* quiet = Make();
  host.answers[lvn::kDeleteAllItems] = 1;
  quiet->DeleteAllItems();
  EXPECT_EQ(host.Codes(), (std::vector<int32_t>{lvn::kDeleteAllItems}));
  EXPECT_EQ(quiet->GetItemCount(), 0);
  // Insertion is reported with the index.
  host.notes.clear();
  quiet->InsertItem(0, "new");
  ASSERT_EQ(host.notes.size(), 1u);
  EXPECT_EQ(host.notes[0].code, lvn::kInsertItem);
  EXPECT_EQ(host.notes[0].item, 0);
}

TEST_F(ListViewTest, BadIndexesAnswerTheErrorValue) {
  ListView* list = Make();
  for (int bad : {3, -2, 1000000}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(list->GetItemText(bad, 0), "");
    EXPECT_FALSE(list->SetItemText(bad, 0, "x"));
    EXPECT_FALSE(list->DeleteItem(bad));
    Rect r;
    EXPECT_FALSE(list->GetItemRect(bad, &r, lvir::kBounds));
    EXPECT_FALSE(list->GetSubItemRect(bad, 1, lvir::kBounds, &r));
    EXPECT_EQ(list->GetItemState(bad, 0xFFFF), 0u);
    EXPECT_FALSE(list->SetItemState(bad, lvis::kSelected, lvis::kSelected));
    EXPECT_FALSE(list->EnsureVisible(bad, false));
    EXPECT_EQ(list->GetNextItem(bad, lvni::kAll), -1);
    EXPECT_EQ(list->GetItemData(bad), 0);
    EXPECT_FALSE(list->SetItemData(bad, 5));
    EXPECT_EQ(list->EditLabel(bad), nullptr);
    EXPECT_FALSE(list->RedrawItems(bad, bad));
    ui::ListViewColumn col;
    col.mask = ui::lvcf::kText;
    EXPECT_FALSE(list->GetColumn(bad, &col));
    EXPECT_FALSE(list->SetColumn(bad, col));
    EXPECT_FALSE(list->SetColumnWidth(bad, 10));
    EXPECT_EQ(list->GetColumnWidth(bad), 0);
    EXPECT_FALSE(list->DeleteColumn(bad));
    ui::HeaderItem h;
    h.mask = ui::hdi::kText;
    EXPECT_FALSE(list->GetHeader()->GetItem(bad, &h));
    EXPECT_FALSE(list->GetHeader()->SetItem(bad, h));
    EXPECT_FALSE(list->GetHeader()->DeleteItem(bad));
    EXPECT_FALSE(list->GetHeader()->GetItemRect(bad, &r));
  }
  // Sub-items: a bad sub-item index of a good item, and one too far out to
  // be stored.
  EXPECT_EQ(list->GetItemText(0, -1), "");
  EXPECT_EQ(list->GetItemText(0, 50), "");
  EXPECT_FALSE(list->SetItemText(0, -1, "x"));
  EXPECT_FALSE(list->SetItemText(0, 100000, "x"));
  Rect r;
  EXPECT_FALSE(list->GetSubItemRect(0, 7, lvir::kBounds, &r));
  r.left = 9;  // no such part
  EXPECT_FALSE(list->Send(ui::lvm::kGetItemRect, 0, reinterpret_cast<LPARAM>(&r)));
  // An index that does not fit an int is not cut down to a good one.
  const WPARAM wide = WPARAM(uint64_t(1) << 32 | 1);
  EXPECT_EQ(list->Send(ui::lvm::kDeleteItem, wide), 0);
  EXPECT_EQ(list->Send(ui::lvm::kGetItemState, wide, 0xFFFF), 0);
  EXPECT_EQ(list->Send(ui::lvm::kGetNextItem, wide, 0), -1);
  ui::ListViewItem state;
  state.state = lvis::kSelected;
  state.stateMask = lvis::kSelected;
  EXPECT_EQ(list->Send(ui::lvm::kSetItemState, wide, reinterpret_cast<LPARAM>(&state)), 0);
  // Null records.
  EXPECT_EQ(list->Send(ui::lvm::kInsertItem, 0, 0), -1);
  EXPECT_EQ(list->Send(ui::lvm::kGetItem, 0, 0), 0);
  EXPECT_EQ(list->Send(ui::lvm::kHitTest, 0, 0), -1);
  EXPECT_EQ(list->Send(ui::lvm::kFindItem, WPARAM(-1), 0), -1);
  EXPECT_EQ(list->GetItemCount(), 3);
  // Nothing was reported for any of it.
  EXPECT_TRUE(host.notes.empty());
}

// ---------------------------------------------------------------------------
// Items, columns and scrolling.

TEST_F(ListViewTest, ItemFieldsRoundTrip) {
  ListView* list = Make();
  ui::ListViewItem set;
  set.mask = ui::lvif::kText | ui::lvif::kImage | ui::lvif::kParam | ui::lvif::kState;
  set.item = 2;
  set.text = "zeta";
  set.image = 4;
  set.lParam = 99;
  set.state = lvis::kCut;
  set.stateMask = lvis::kCut;
  ASSERT_TRUE(list->SetItem(set));
  ui::ListViewItem get;
  get.mask = set.mask;
  get.item = 2;
  get.stateMask = 0xFFFF;
  ASSERT_TRUE(list->GetItem(&get));
  EXPECT_EQ(get.text, "zeta");
  EXPECT_EQ(get.image, 4);
  EXPECT_EQ(get.lParam, 99);
  EXPECT_EQ(get.state, lvis::kCut);
  EXPECT_EQ(list->GetItemText(2, 1), "v2");
  // A sub-item's text through the item record.
  ui::ListViewItem sub;
  sub.mask = ui::lvif::kText;
  sub.item = 0;
  sub.subItem = 1;
  ASSERT_TRUE(list->GetItem(&sub));
  EXPECT_EQ(sub.text, "v0");
  // Columns.
  ui::ListViewColumn col;
  col.mask = ui::lvcf::kText | ui::lvcf::kWidth | ui::lvcf::kSubItem | ui::lvcf::kFormat;
  ASSERT_TRUE(list->GetColumn(1, &col));
  EXPECT_EQ(col.text, "Value");
  EXPECT_EQ(col.width, 80);
  EXPECT_EQ(col.subItem, 1);
  // A sort arrow the program put on the header survives a change of the
  // column.
  ui::HeaderItem arrow;
  arrow.mask = ui::hdi::kFormat;
  arrow.format = ui::hdf::kSortDown;
  list->GetHeader()->SetItem(1, arrow);
  col.text = "Amount";
  col.format = ui::lvcfmt::kRight;
  ASSERT_TRUE(list->SetColumn(1, col));
  ui::HeaderItem h;
  h.mask = ui::hdi::kText | ui::hdi::kFormat;
  list->GetHeader()->GetItem(1, &h);
  EXPECT_EQ(h.text, "Amount");
  EXPECT_EQ(h.format & ui::hdf::kJustifyMask, ui::hdf::kRight);
  EXPECT_EQ(h.format & ui::hdf::kSortDown, ui::hdf::kSortDown);
  // Columns inserted and deleted keep the header in step.
  list->InsertColumn(1, "Middle", ui::lvcfmt::kLeft, 30);
  ASSERT_EQ(list->GetHeader()->GetItemCount(), 3);
  h.mask = ui::hdi::kText | ui::hdi::kWidth;
  list->GetHeader()->GetItem(1, &h);
  EXPECT_EQ(h.text, "Middle");
  EXPECT_EQ(h.width, 30);
  ASSERT_TRUE(list->DeleteColumn(1));
  list->GetHeader()->GetItem(1, &h);
  EXPECT_EQ(h.text, "Amount");
  // Autosize fits the widest text.
  ASSERT_TRUE(list->SetColumnWidth(0, -1));
  EXPECT_GT(list->GetColumnWidth(0),
            list->Send(ui::lvm::kGetStringWidth, 0, reinterpret_cast<LPARAM>("alpha")));
  EXPECT_LT(list->GetColumnWidth(0), 100);
  // The last column sized with the header's rule fills the client area.
  ASSERT_TRUE(list->SetColumnWidth(1, -2));
  EXPECT_EQ(list->GetColumnWidth(0) + list->GetColumnWidth(1), list->GetClientRect().Width());
}

TEST_F(ListViewTest, AListViewHeldAsAMemberCleansUp) {
  {
    ListView member;
    ASSERT_TRUE(member.Create(ui::control_class::kListView, "",
                              ws::kChild | ws::kVisible | lvs::kReport, 0, Rect{0, 0, 200, 100},
                              &host, 9));
    ASSERT_NE(member.GetHeader(), nullptr);
    member.InsertColumn(0, "Name");
    member.InsertItem(0, "one");
    ui::testing::RunUntilIdle();
    EXPECT_EQ(host.GetChild(9), &member);
  }
  // Gone with its header child (a leak would show under the sanitizer).
  EXPECT_EQ(host.GetChild(9), nullptr);
  ui::testing::RunUntilIdle();
}

TEST_F(ListViewTest, ScrollingMovesByWholeItemsAndKeepsTheFocusedItemInView) {
  ListView* list = Make(lvs::kReport, 0, 40, Rect{10, 10, 210, 160});
  const int perPage = list->GetCountPerPage();
  ASSERT_GT(perPage, 2);
  ASSERT_LT(perPage, 40);
  ui::ScrollInfo si;
  ASSERT_TRUE(list->GetScrollInfo(ui::sb::kVert, &si));
  EXPECT_EQ(si.max, 39);
  EXPECT_EQ(int(si.page), perPage);
  EXPECT_EQ(list->GetTopIndex(), 0);
  ASSERT_TRUE(list->EnsureVisible(20, false));
  EXPECT_EQ(list->GetTopIndex(), 20 - perPage + 1);
  Rect r;
  list->GetItemRect(20, &r, lvir::kBounds);
  EXPECT_LE(r.bottom, list->GetClientRect().bottom);
  list->EnsureVisible(3, false);
  EXPECT_EQ(list->GetTopIndex(), 3);
  // Scroll by pixels rounds to whole items.
  Rect row;
  list->GetItemRect(0, &row, lvir::kBounds);
  list->Scroll(0, row.Height() + 1);
  EXPECT_EQ(list->GetTopIndex(), 5);
  // The window's own scroll bar: a click on its lower arrow scrolls one item.
  const Rect wr = list->GetWindowRect();
  ui::testing::AdvanceClock(1000);
  ui::testing::MouseDown(Button::kLeft, Point{wr.right - 8, wr.bottom - 8});
  ui::testing::MouseUp(Button::kLeft, Point{wr.right - 8, wr.bottom - 8});
  ui::testing::RunUntilIdle();
  EXPECT_EQ(list->GetTopIndex(), 6);
  list->Send(msg::kVScroll, ui::sb::kLineUp);
  EXPECT_EQ(list->GetTopIndex(), 5);
  list->Send(msg::kVScroll, ui::sb::kBottom);
  EXPECT_EQ(list->GetTopIndex(), 40 - perPage);
  // End and Home move the focus and scroll it into view.
  ui::testing::KeyPress(vk::kHome);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(list->GetTopIndex(), 0);
  EXPECT_EQ(list->GetNextItem(-1, lvni::kFocused), 0);
  ui::testing::KeyPress(vk::kNext);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(list->GetNextItem(-1, lvni::kFocused), perPage - 1);
  ui::testing::KeyPress(vk::kEnd);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(list->GetNextItem(-1, lvni::kSelected), 39);
  EXPECT_EQ(list->GetSelectedCount(), 1);
  EXPECT_EQ(list->GetTopIndex(), 40 - perPage);
}

TEST_F(ListViewTest, HorizontalScrollingMovesTheHeaderWithTheColumns) {
  ListView* list = Make(lvs::kReport, 0, 3, Rect{10, 10, 150, 160});
  ASSERT_GT(180, list->GetClientRect().Width());  // the two columns are 180 wide
  ui::ScrollInfo si;
  ASSERT_TRUE(list->GetScrollInfo(ui::sb::kHorz, &si));
  EXPECT_EQ(si.max, 179);
  list->Scroll(30, 0);
  Rect label;
  list->GetItemRect(0, &label, lvir::kBounds);
  EXPECT_EQ(label.left, -30);
  EXPECT_EQ(list->GetHeader()->GetRectInParent().left, -30);
  list->Send(msg::kHScroll, ui::sb::kTop);
  EXPECT_EQ(list->GetHeader()->GetRectInParent().left, 0);
}

TEST_F(ListViewTest, ShiftArrowsExtendAndCtrlSpaceToggles) {
  ListView* list = Make(lvs::kReport, 0, 5);
  ClickAt(list, LabelPoint(list, 1));
  ui::testing::KeyDown(vk::kShift);
  ui::testing::KeyPress(vk::kDown);
  ui::testing::KeyPress(vk::kDown);
  ui::testing::KeyUp(vk::kShift);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(list->GetSelectedCount(), 3);
  EXPECT_EQ(list->GetNextItem(-1, lvni::kFocused), 3);
  ui::testing::KeyDown(vk::kControl);
  ui::testing::KeyPress(vk::kSpace);
  ui::testing::KeyUp(vk::kControl);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(list->GetSelectedCount(), 2);
  EXPECT_EQ(list->GetItemState(3, lvis::kSelected), 0u);
  // Type-ahead goes to the next item starting with the character.
  ui::testing::KeyPress('G');
  ui::testing::RunUntilIdle();
  EXPECT_EQ(list->GetNextItem(-1, lvni::kFocused), 2);
  EXPECT_EQ(list->GetSelectedCount(), 1);
}

TEST_F(ListViewTest, APlainClickOnASelectedItemKeepsTheSelectionForADrag) {
  ListView* list = Make(lvs::kReport, 0, 4);
  list->SetItemState(0, lvis::kSelected, lvis::kSelected);
  list->SetItemState(2, lvis::kSelected, lvis::kSelected);
  const Point p = LabelPoint(list, 2);
  ui::testing::AdvanceClock(1000);
  ui::testing::MouseDown(list, Button::kLeft, p);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(list->GetSelectedCount(), 2);  // still both while the button is down
  ui::testing::MouseUp(list, Button::kLeft, p);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(list->GetSelectedCount(), 1);  // a click without a drag keeps only it
  EXPECT_EQ(list->GetNextItem(-1, lvni::kSelected), 2);
}

// ---------------------------------------------------------------------------
// A parent that destroys or changes the list in a notice while a label is
// edited, or while the list itself is still working on a message.

TEST_F(ListViewTest, AParentDestroyingTheListAroundALabelEditIsSafe) {
  struct Case {
    const char* name;
    int32_t code;  // the notice in which the parent destroys the list
    std::function<void(ListView*)> setUp;
    std::function<void(ListView*)> input;
  };
  auto editLabel = [](int i) { return [i](ListView* l) { ASSERT_NE(l->EditLabel(i), nullptr); }; };
  const std::vector<Case> cases = {
      {"EndEditThenLineDown", lvn::kEndLabelEdit, editLabel(0),
       [](ListView* l) { l->Send(msg::kVScroll, ui::sb::kLineDown); }},
      {"EndEditThenWheel", lvn::kEndLabelEdit, editLabel(0),
       [](ListView* l) {
         ui::testing::MouseWheel(-120, l->ClientToScreen(Point{50, 60}));
         ui::testing::RunUntilIdle();
       }},
      {"EndEditThenHorizontalScroll", lvn::kEndLabelEdit, editLabel(0),
       [](ListView* l) { l->Scroll(30, 0); }},
      {"EndEditThenDeleteTheEditedItem", lvn::kEndLabelEdit, editLabel(1),
       [](ListView* l) { l->DeleteItem(1); }},
      {"EndEditThenSort", lvn::kEndLabelEdit, editLabel(0),
       [](ListView* l) {
         l->SortItems([](LPARAM a, LPARAM b, LPARAM) { return a < b ? 1 : a > b ? -1 : 0; }, 0);
       }},
      {"EndEditThenResize", lvn::kEndLabelEdit,
       [](ListView* l) {
         // Scrolled to the end, so that a taller list must scroll back.
         l->EnsureVisible(39, false);
         ASSERT_NE(l->EditLabel(39), nullptr);
       },
       [](ListView* l) {
         l->MoveWindow(Rect{10, 10, 160, 290});
       }},
      {"EndEditThenColumnDrag", lvn::kEndLabelEdit, editLabel(0),
       [](ListView* l) {
         Header* header = l->GetHeader();
         Rect r;
         header->GetItemRect(0, &r);
         ui::testing::AdvanceClock(1000);
         ui::testing::MouseDown(header, Button::kLeft, Point{r.right, 5});
         ui::testing::MouseMove(header, Point{r.right + 30, 5});
         ui::testing::MouseUp(header, Button::kLeft, Point{r.right + 30, 5});
         ui::testing::RunUntilIdle();
       }},
      {"SetFocusNoticeAfterReturn", nm::kSetFocus, editLabel(0),
       [](ListView*) {
         ui::testing::KeyPress(vk::kReturn);
         ui::testing::RunUntilIdle();
       }},
      {"KillFocusNoticeAsTheEditTakesTheFocus", nm::kKillFocus, nullptr,
       [](ListView* l) {
         // The list is gone before the edit could be handed back.
         EXPECT_EQ(l->EditLabel(0), nullptr);
       }},
      {"BeginEditFromASlowSecondClick", lvn::kBeginLabelEdit, nullptr,
       [](ListView* l) {
         const Point p = LabelPoint(l, 1);
         ClickAt(l, p);
         ClickAt(l, p);
         ui::testing::AdvanceClock(600);
         ui::testing::RunUntilIdle();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListView* list = Make(lvs::kReport | lvs::kEditLabels, 0, 40, Rect{10, 10, 160, 160});
    ASSERT_NE(list, nullptr);
    if (c.setUp) c.setUp(list);
    ui::testing::RunUntilIdle();
    bool destroyed = false;
    host.onNote = [&](const Note& n) {
      if (n.code != c.code || destroyed) return;
      destroyed = true;
      list->Destroy();
    };
    c.input(list);
    ui::testing::RunUntilIdle();
    host.onNote = nullptr;
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(ui::IsWindow(list));
    if (ui::IsWindow(list)) list->Destroy();
  }
}

TEST_F(ListViewTest, DeletingAnItemRemovesThatItemWhateverTheParentDoes) {
  struct Case {
    const char* name;
    int32_t code;  // the notice in which the parent acts
    bool editFirst;
    std::function<void(ListView*)> act;
    std::vector<std::string> left;
  };
  const std::vector<Case> cases = {
      // The parent drops the entry itself when its edit ends, as an editable
      // list does with a new entry left empty.
      {"ParentDeletesItOnEndEdit",
       lvn::kEndLabelEdit,
       true,
       [](ListView* l) { l->DeleteItem(1); },
       {"alpha", "gamma"}},
      {"ParentDeletesItOnItsDeleteNotice",
       lvn::kDeleteItem,
       false,
       [](ListView* l) { l->DeleteItem(1); },
       {"alpha", "gamma"}},
      {"ParentInsertsBeforeItOnItsDeleteNotice",
       lvn::kDeleteItem,
       false,
       [](ListView* l) { l->InsertItem(0, "first"); },
       {"first", "alpha", "gamma"}},
      {"ParentInsertsBeforeItOnEndEdit",
       lvn::kEndLabelEdit,
       true,
       [](ListView* l) { l->InsertItem(0, "first"); },
       {"first", "alpha", "gamma"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListView* list = Make(lvs::kReport | lvs::kEditLabels);
    if (c.editFirst) ASSERT_NE(list->EditLabel(1), nullptr);
    bool acted = false;
    host.onNote = [&](const Note& n) {
      if (n.code != c.code || acted) return;
      acted = true;
      c.act(list);
    };
    list->DeleteItem(1);
    host.onNote = nullptr;
    EXPECT_TRUE(acted);
    std::vector<std::string> left;
    for (int i = 0; i < list->GetItemCount(); ++i)
      left.push_back(list->GetItemText(i, 0));
    EXPECT_EQ(left, c.left);
    list->Destroy();
  }
}

TEST_F(ListViewTest, IndexesKeptAcrossMessagesFollowTheirItems) {
  // A drag begun on an item names it though the parent inserted another
  // before it while the press selected it.
  {
    ListView* list = Make();
    bool inserted = false;
    host.onNote = [&](const Note& n) {
      if (n.code != lvn::kItemChanged || inserted) return;
      inserted = true;
      list->InsertItem(0, "first");
    };
    const Point p = LabelPoint(list, 1);
    ui::testing::AdvanceClock(1000);
    ui::testing::MouseDown(list, Button::kLeft, p);
    ui::testing::RunUntilIdle();
    host.onNote = nullptr;
    ui::testing::MouseMove(list, Point{p.x + 20, p.y});
    ui::testing::MouseUp(list, Button::kLeft, Point{p.x + 20, p.y});
    ui::testing::RunUntilIdle();
    const Note* drag = host.Find(lvn::kBeginDrag);
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->item, 2);
    EXPECT_EQ(drag->lParam, 20);
    list->Destroy();
  }
  // A slow second click edits its item though items came or went before
  // the delay ran out; an edit ending after the parent moved the items
  // renames the edited item.
  struct Case {
    const char* name;
    std::function<void(ListView*)> meanwhile;
    const char* edited;  // nullptr: no edit begins
  };
  const std::vector<Case> cases = {
      {"InsertedBefore", [](ListView* l) { l->InsertItem(0, "first"); }, "beta"},
      {"DeletedBefore", [](ListView* l) { l->DeleteItem(0); }, "beta"},
      {"ItselfDeleted", [](ListView* l) { l->DeleteItem(1); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListView* list = Make(lvs::kReport | lvs::kEditLabels);
    const Point p = LabelPoint(list, 1);
    ClickAt(list, p);
    ClickAt(list, p);  // the slow second click
    c.meanwhile(list);
    host.notes.clear();
    ui::testing::AdvanceClock(600);
    ui::testing::RunUntilIdle();
    const Note* begin = host.Find(lvn::kBeginLabelEdit);
    EXPECT_EQ(begin != nullptr, c.edited != nullptr);
    if (begin && c.edited) EXPECT_EQ(begin->text, c.edited);
    list->Destroy();
  }
  {
    ListView* list = Make(lvs::kReport | lvs::kEditLabels);
    Window* edit = list->EditLabel(1);
    ASSERT_NE(edit, nullptr);
    edit->SetText("renamed");
    host.answers[lvn::kEndLabelEdit] = 1;
    host.onNote = [&](const Note& n) {
      if (n.code == lvn::kEndLabelEdit) list->InsertItem(0, "first");
    };
    ui::testing::KeyPress(vk::kReturn);
    ui::testing::RunUntilIdle();
    host.onNote = nullptr;
    host.answers.clear();
    ASSERT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(list->GetItemText(1, 0), "alpha");
    EXPECT_EQ(list->GetItemText(2, 0), "renamed");
    list->Destroy();
  }
}

TEST_F(ListViewTest, APressEndsWhenTheButtonCameUpInsideANotice) {
  // A parent that runs a dialog in a notice lets the button come up there;
  // the list then has no press to turn into a drag.
  struct Case {
    const char* name;
    int32_t code;
    bool editing;
    bool severalSelected;  // the press lands on one of them
  };
  const std::vector<Case> cases = {
      {"EndLabelEdit", lvn::kEndLabelEdit, true, false},
      {"ItemChanged", lvn::kItemChanged, false, false},
      {"ItemChangedOnOneOfSeveral", lvn::kItemChanged, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListView* list = Make(lvs::kReport | lvs::kEditLabels);
    if (c.editing) ASSERT_NE(list->EditLabel(0), nullptr);
    if (c.severalSelected) {
      list->SetItemState(1, lvis::kSelected, lvis::kSelected);
      list->SetItemState(2, lvis::kSelected, lvis::kSelected);
    }
    const Point p = LabelPoint(list, 1);
    bool looped = false;
    host.onNote = [&](const Note& n) {
      if (n.code != c.code || looped) return;
      looped = true;
      ui::testing::MouseUp(list, Button::kLeft, p);
      ui::testing::RunUntilIdle();
    };
    ui::testing::AdvanceClock(1000);
    ui::testing::MouseDown(list, Button::kLeft, p);
    ui::testing::RunUntilIdle();
    host.onNote = nullptr;
    EXPECT_TRUE(looped);
    // The click still selected its item, alone once the button was up.
    EXPECT_EQ(list->GetNextItem(-1, lvni::kSelected), 1);
    EXPECT_EQ(list->GetSelectedCount(), 1);
    ui::testing::MouseMove(list, Point{p.x + 30, p.y + 4});
    ui::testing::RunUntilIdle();
    EXPECT_EQ(host.Find(lvn::kBeginDrag), nullptr);
    EXPECT_EQ(Window::GetCapture(), nullptr);
    list->Destroy();
  }
}

TEST_F(ListViewTest, OnlyTheFirstColumnTakesAClickWithoutFullRowSelect) {
  struct Case {
    const char* name;
    uint32_t exStyle;
    int column;  // where the click lands on item 2
    bool selects;
  };
  const std::vector<Case> cases = {
      {"Label", 0, 0, true},
      {"SecondColumn", 0, 1, false},
      {"SecondColumnFullRow", lvsx::kFullRowSelect, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListView* list = Make(lvs::kReport, c.exStyle);
    Rect r;
    ASSERT_TRUE(list->GetSubItemRect(2, c.column, lvir::kBounds, &r));
    ClickAt(list, Point{r.left + 20, (r.top + r.bottom) / 2});
    EXPECT_EQ(list->GetItemState(2, lvis::kSelected) != 0, c.selects);
    EXPECT_EQ(list->GetSelectedCount(), c.selects ? 1 : 0);
    // The click notice still names the cell.
    const Note* click = host.Find(nm::kClick);
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->subItem, c.column);
    EXPECT_EQ(click->item, c.selects ? 2 : -1);
    list->Destroy();
  }
}

TEST_F(ListViewTest, TypeAheadWithShiftMovesTheSelectionWithoutARange) {
  ListView* list = Make();
  ClickAt(list, LabelPoint(list, 0));
  ui::testing::KeyDown(vk::kShift);
  ui::testing::KeyPress('G');
  ui::testing::KeyUp(vk::kShift);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(list->GetNextItem(-1, lvni::kFocused), 2);
  EXPECT_EQ(list->GetSelectedCount(), 1);
  EXPECT_EQ(list->GetNextItem(-1, lvni::kSelected), 2);
}

TEST_F(ListViewTest, ASelectedItemInsertedIntoASingleSelectionListIsTheOnlyOne) {
  ListView* list = Make(lvs::kReport | lvs::kSingleSel);
  list->SetItemState(0, lvis::kSelected, lvis::kSelected);
  ui::ListViewItem item;
  item.mask = ui::lvif::kText | ui::lvif::kState;
  item.item = 3;
  item.text = "delta";
  item.state = lvis::kSelected;
  item.stateMask = lvis::kSelected;
  ASSERT_EQ(list->InsertItem(item), 3);
  EXPECT_EQ(list->GetSelectedCount(), 1);
  EXPECT_EQ(list->GetNextItem(-1, lvni::kSelected), 3);
}

// ---------------------------------------------------------------------------
// Extreme arguments: the sums stay in range.

TEST_F(ListViewTest, ScrollingByAnyDistanceStaysInRange) {
  struct Case {
    const char* name;
    int32_t dx, dy;
  };
  const std::vector<Case> cases = {
      {"FarDown", 0, INT32_MAX}, {"FarUp", 0, INT32_MIN},           {"FarRight", INT32_MAX, 0},
      {"FarLeft", INT32_MIN, 0}, {"BothFar", INT32_MAX, INT32_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListView* list = Make(lvs::kReport, 0, 40, Rect{10, 10, 150, 160});
    const int maxTop = 40 - list->GetCountPerPage();
    const int32_t maxX = 180 - list->GetClientRect().Width();
    list->Scroll(30, 40);  // away from both ends
    list->Scroll(c.dx, c.dy);
    const int top = list->GetTopIndex();
    EXPECT_EQ(top, c.dy > 0 ? maxTop : c.dy < 0 ? 0 : list->GetTopIndex());
    EXPECT_GE(top, 0);
    EXPECT_LE(top, maxTop);
    const int32_t x = -list->GetHeader()->GetRectInParent().left;
    EXPECT_EQ(x, c.dx > 0 ? maxX : c.dx < 0 ? 0 : 30);
    list->Destroy();
  }
}

TEST_F(ListViewTest, ColumnWidthsAreBounded) {
  constexpr int32_t huge = INT32_MAX;
  struct Case {
    const char* name;
    std::function<void(ListView*)> widen;
  };
  const std::vector<Case> cases = {
      {"SetColumnWidth",
       [](ListView* l) {
         l->SetColumnWidth(0, huge);
         l->SetColumnWidth(1, huge);
       }},
      {"SetColumn",
       [](ListView* l) {
         ui::ListViewColumn c;
         c.mask = ui::lvcf::kWidth;
         c.width = huge;
         l->SetColumn(0, c);
         l->SetColumn(1, c);
       }},
      {"InsertColumn", [](ListView* l) { l->InsertColumn(0, "Wide", ui::lvcfmt::kLeft, huge); }},
      {"HeaderSetItem",
       [](ListView* l) {
         ui::HeaderItem h;
         h.mask = ui::hdi::kWidth;
         h.width = huge;
         l->GetHeader()->SetItem(0, h);
         l->GetHeader()->SetItem(1, h);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListView* list = Make();
    c.widen(list);
    list->Invalidate();
    ui::testing::RunUntilIdle();
    Header* header = list->GetHeader();
    int32_t listSum = 0, headerSum = 0;
    for (int i = 0; i < header->GetItemCount(); ++i) {
      ui::HeaderItem h;
      h.mask = ui::hdi::kWidth;
      ASSERT_TRUE(header->GetItem(i, &h));
      EXPECT_GE(h.width, 0);
      EXPECT_LE(h.width, ui::hd::kMaxWidth);
      headerSum += h.width;
      EXPECT_LE(list->GetColumnWidth(i), ui::hd::kMaxWidth);
      listSum += list->GetColumnWidth(i);
    }
    EXPECT_GT(headerSum, 0);
    EXPECT_GT(listSum, 0);
    // Geometry past the wide columns still answers sensibly.
    Rect r;
    ASSERT_TRUE(list->GetSubItemRect(0, 1, lvir::kBounds, &r));
    EXPECT_GE(r.left, 0);
    EXPECT_GT(r.right, r.left);
    list->Scroll(INT32_MAX, 0);
    ui::HeaderHitTestInfo hit;
    hit.point = Point{list->GetClientRect().right - 1, 5};
    EXPECT_GE(header->HitTest(&hit), 0);
    ui::ListViewHitTestInfo lhit;
    lhit.point = LabelPoint(list, 0);
    list->SubItemHitTest(&lhit);
    list->Invalidate();
    ui::testing::RunUntilIdle();
    list->Destroy();
  }
  // A header on its own holds a bounded number of items.
  Window* w = ui::CreateWindowOfClass(ui::control_class::kHeader, "", ws::kChild | ws::kVisible, 0,
                                      Rect{0, 0, 200, 20}, &host, 3);
  auto* header = dynamic_cast<Header*>(w);
  ASSERT_NE(header, nullptr);
  ui::HeaderItem item;
  item.mask = ui::hdi::kWidth;
  item.width = huge;
  int inserted = 0;
  for (int i = 0; i < ui::hd::kMaxItems + 10; ++i)
    if (header->InsertItem(i, item) >= 0) ++inserted;
  EXPECT_EQ(inserted, ui::hd::kMaxItems);
  Rect last;
  ASSERT_TRUE(header->GetItemRect(ui::hd::kMaxItems - 1, &last));
  EXPECT_GT(last.right, last.left);
  ui::HeaderHitTestInfo hit;
  hit.point = Point{150, 5};
  EXPECT_EQ(header->HitTest(&hit), 0);
  header->Destroy();
}

TEST_F(ListViewTest, NarrowerColumnsBringAViewScrolledPastThemBack) {
  struct Case {
    const char* name;
    std::function<void(ListView*)> narrow;  // column 1 from 900 to 500
  };
  const std::vector<Case> cases = {
      {"SetColumnWidth", [](ListView* l) { l->SetColumnWidth(1, 500); }},
      {"SetColumn",
       [](ListView* l) {
         ui::ListViewColumn c;
         c.mask = ui::lvcf::kWidth;
         c.width = 500;
         l->SetColumn(1, c);
       }},
      {"DividerDrag",
       [](ListView* l) {
         // The divider at the right end of the view, dragged 400 to the left.
         Header* header = l->GetHeader();
         Rect r;
         header->GetItemRect(1, &r);
         const Point at{r.right - 3, 5};
         ui::testing::AdvanceClock(1000);
         ui::testing::MouseDown(header, Button::kLeft, at);
         ui::testing::MouseMove(header, Point{at.x - 400, 5});
         ui::testing::MouseUp(header, Button::kLeft, Point{at.x - 400, 5});
         ui::testing::RunUntilIdle();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListView* list = Make();
    list->SetColumnWidth(1, 900);
    list->Scroll(5000, 0);
    const int32_t width = list->GetClientRect().Width();
    ASSERT_EQ(list->GetHeader()->GetRectInParent().left, width - 1000);
    c.narrow(list);
    ASSERT_EQ(list->GetColumnWidth(1), 500);
    // The columns end at the right edge again, and the header goes with them.
    Rect row;
    list->GetItemRect(0, &row, lvir::kBounds);
    EXPECT_EQ(row.right, width);
    EXPECT_EQ(list->GetHeader()->GetRectInParent().left, row.left);
    list->Destroy();
  }
}

TEST_F(ListViewTest, ThumbPositionsBeyondSixteenBitsArriveWhole) {
  ListView* list = Make(lvs::kReport, 0, 0);
  const int count = 70000;
  for (int i = 0; i < count; ++i)
    list->InsertItem(i, "item");
  // The scroll bar holds the whole position; the message only its low bits.
  list->SetScrollPos(ui::sb::kVert, 68000);
  list->Send(msg::kVScroll, ui::MakeWParam(ui::sb::kThumbPosition, uint16_t(68000 & 0xFFFF)));
  EXPECT_EQ(list->GetTopIndex(), 68000);
  // A sender that gives the position only in the message is still heard.
  list->Send(msg::kVScroll, ui::MakeWParam(ui::sb::kThumbTrack, 5));
  EXPECT_EQ(list->GetTopIndex(), 5);
  list->SetColumnWidth(1, 100000);
  list->SetScrollPos(ui::sb::kHorz, 90000);
  list->Send(msg::kHScroll, ui::MakeWParam(ui::sb::kThumbTrack, uint16_t(90000 & 0xFFFF)));
  EXPECT_EQ(list->GetHeader()->GetRectInParent().left, -90000);
}

// ---------------------------------------------------------------------------
// Callbacks that look at the list while it works.

struct SortProbe {
  ListView* list = nullptr;
  int wrong = 0;  // items the comparer found without their text
};

TEST_F(ListViewTest, TheSortCallbackSeesEveryItemWhole) {
  ListView* list = Make(lvs::kReport, 0, 0);
  for (int i = 0; i < 24; ++i) {
    ui::ListViewItem item;
    item.mask = ui::lvif::kText | ui::lvif::kParam;
    item.item = i;
    item.text = "item " + std::to_string(i);
    item.lParam = i;
    list->InsertItem(item);
  }
  SortProbe probe{list};
  // Descending, so that every item moves; each comparison looks its items
  // up in the list.
  ASSERT_TRUE(list->SortItems(
      [](LPARAM a, LPARAM b, LPARAM data) {
        auto* p = reinterpret_cast<SortProbe*>(data);
        for (LPARAM v : {a, b}) {
          ui::ListViewFindInfo find;
          find.flags = ui::lvfi::kParam;
          find.lParam = v;
          const int at = p->list->FindItem(find);
          if (at < 0 || p->list->GetItemText(at, 0) != "item " + std::to_string(v)) ++p->wrong;
        }
        return a < b ? 1 : a > b ? -1 : 0;
      },
      reinterpret_cast<LPARAM>(&probe)));
  EXPECT_EQ(probe.wrong, 0);
  for (int i = 0; i < 24; ++i)
    EXPECT_EQ(list->GetItemData(i), 23 - i);
}

TEST_F(ListViewTest, SubItemNoticesMayDeleteColumns) {
  ListView* list = Make();
  bool deleted = false;
  int afterwards = 0;  // sub-item notices for the item after its columns went
  host.customDraw = [&](ui::ListViewCustomDraw* cd) -> LRESULT {
    if (cd->info.drawStage == cdds::kPrePaint) return cdrf::kNotifyItemDraw;
    if (cd->info.drawStage == cdds::kItemPrePaint) return cdrf::kNotifySubItemDraw;
    if (cd->info.drawStage == (cdds::kItemPrePaint | cdds::kSubItem)) {
      if (deleted) {
        if (cd->info.itemSpec == 0) ++afterwards;
      } else {
        deleted = true;
        while (list->DeleteColumn(0)) {
        }
      }
    }
    return cdrf::kDoDefault;
  };
  list->Invalidate();
  ui::testing::RunUntilIdle();
  host.customDraw = nullptr;
  EXPECT_TRUE(deleted);
  EXPECT_EQ(afterwards, 0);
  list->Destroy();
}

TEST_F(ListViewTest, ColumnsComingOrGoingEndADividerDrag) {
  struct Case {
    const char* name;
    std::function<void(ListView*)> change;  // while column 1's divider is dragged
    std::vector<int32_t> widths;
  };
  const std::vector<Case> cases = {
      {"EarlierDeleted", [](ListView* l) { l->DeleteColumn(0); }, {80, 60}},
      {"EarlierInserted",
       [](ListView* l) { l->InsertColumn(0, "First", ui::lvcfmt::kLeft, 40); },
       {40, 100, 80, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListView* list = Make();
    list->InsertColumn(2, "Third", ui::lvcfmt::kLeft, 60);
    Header* header = list->GetHeader();
    Rect r;
    header->GetItemRect(1, &r);
    ui::testing::AdvanceClock(1000);
    ui::testing::MouseDown(header, Button::kLeft, Point{r.right, 5});
    ui::testing::RunUntilIdle();
    c.change(list);
    host.notes.clear();
    ui::testing::MouseMove(header, Point{r.right + 30, 5});
    ui::testing::MouseUp(header, Button::kLeft, Point{r.right + 30, 5});
    ui::testing::RunUntilIdle();
    EXPECT_EQ(host.Find(hdn::kTrack), nullptr);
    std::vector<int32_t> widths;
    for (int i = 0; i < header->GetItemCount(); ++i)
      widths.push_back(list->GetColumnWidth(i));
    EXPECT_EQ(widths, c.widths);
    list->Destroy();
  }
}

// A drag as a list's owner runs one: the picture of the dragged item (its
// image and label) follows the pointer with the hot spot under it, hides and
// shows, takes neither the activation nor the mouse, and is gone at the end.
TEST_F(ListViewTest, ADragImageFollowsThePointerUntilTheEnd) {
  auto images = ui::ImageList::Create(16, 16, false);
  auto strip = gfx::Bitmap::Create(16, 16, 32);
  const gfx::Color red = gfx::Rgb(200, 0, 0);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x)
      strip->SetPixel(x, y, red);
  images->Add(*strip);
  ListView* list = Make();
  list->SetImageList(images.get(), ui::lvsil::kSmall);
  ui::ListViewItem withImage;
  withImage.mask = ui::lvif::kImage;
  withImage.item = 1;
  withImage.image = 0;
  list->SetItem(withImage);
  ui::testing::RunUntilIdle();
  // The picture alone: the image at its left, the label's ink after it.
  Point upperLeft;
  const std::unique_ptr<ui::DragImage> shot = list->CreateDragImage(1, &upperLeft);
  ASSERT_NE(shot, nullptr);
  Rect icon;
  list->GetItemRect(1, &icon, lvir::kIcon);
  EXPECT_EQ(upperLeft.x, icon.left);
  EXPECT_EQ(upperLeft.y, icon.top);
  const gfx::Bitmap& picture = shot->picture();
  EXPECT_EQ(picture.height(), icon.Height());
  EXPECT_EQ(picture.GetPixel(8, picture.height() / 2), red);
  int ink = 0;
  for (int32_t y = 0; y < picture.height(); ++y)
    for (int32_t x = 16; x < picture.width(); ++x)
      ink += picture.GetPixel(x, y) == ui::GetSysColor(ui::color::kWindowText);
  EXPECT_GT(ink, 0);
  EXPECT_EQ(list->CreateDragImage(3), nullptr);
  EXPECT_FALSE(shot->dragging());

  const Point hot{8, 8};
  std::unique_ptr<ui::DragImage> image;
  host.onNote = [&](const Note& n) {
    if (n.code != lvn::kBeginDrag) return;
    image = list->CreateDragImage(n.item);
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->Begin(hot, list->ClientToScreen(n.point)));
    host.SetCapture();
  };
  host.onMouse = [&](uint32_t message, Point p) {
    if (!image) return;
    if (message == msg::kMouseMove) {
      image->Move(host.ClientToScreen(p));
    } else {
      Window::ReleaseCapture();
      image->End();
    }
  };
  auto topLeft = [&] {
    const Rect r = image->window()->GetWindowRect();
    return Point{r.left, r.top};
  };
  const Point press = LabelPoint(list, 1);
  ui::testing::AdvanceClock(1000);
  ui::testing::MouseDown(list, Button::kLeft, press);
  ui::testing::MouseMove(list, Point{press.x + 12, press.y + 3});
  ui::testing::RunUntilIdle();
  ASSERT_NE(image, nullptr);
  ASSERT_TRUE(image->dragging());
  Window* shown = image->window();
  ASSERT_NE(shown, nullptr);
  const Point pressed = list->ClientToScreen(press);
  EXPECT_EQ(topLeft().x, pressed.x - hot.x);
  EXPECT_EQ(topLeft().y, pressed.y - hot.y);
  EXPECT_EQ(shown->GetWindowRect().Width(), image->picture().width());
  EXPECT_TRUE(shown->IsVisible());
  EXPECT_EQ(shown->image()->GetPixel(8, picture.height() / 2), red);
  EXPECT_FALSE(image->Begin(hot, pressed));  // one drag at a time
  EXPECT_EQ(Window::GetActive(), &host);

  struct Step {
    const char* name;
    Point to;  // screen
    int show;  // -1: leave, 0: hide, 1: show before the move
    bool visible;
  };
  const Point s = list->ClientToScreen(Point{40, 40});
  const Step steps[] = {
      {"follows", {s.x + 30, s.y + 5}, -1, true},
      {"and again", {s.x + 3, s.y + 60}, -1, true},
      {"moves while hidden", {s.x + 50, s.y + 50}, 0, false},
      {"stays hidden", {s.x + 70, s.y + 20}, -1, false},
      {"shows where it was moved", {s.x + 10, s.y + 10}, 1, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.show >= 0) image->Show(step.show == 1);
    ui::testing::MouseMove(step.to);
    ui::testing::RunUntilIdle();
    EXPECT_EQ(topLeft().x, step.to.x - hot.x);
    EXPECT_EQ(topLeft().y, step.to.y - hot.y);
    EXPECT_EQ(shown->IsVisible(), step.visible);
    // The pointer is over the list, not over the picture.
    EXPECT_EQ(Window::FromPoint(step.to), list);
    EXPECT_EQ(Window::GetActive(), &host);
  }
  // The release goes to the host, which holds the capture and ends the drag.
  const Point last = steps[std::size(steps) - 1].to;
  ui::testing::MouseUp(Button::kLeft, last);
  ui::testing::RunUntilIdle();
  EXPECT_FALSE(image->dragging());
  EXPECT_EQ(image->window(), nullptr);
  EXPECT_FALSE(ui::IsWindow(shown));
  for (Window* top : Window::TopLevelWindows())
    EXPECT_EQ(top, &host);
  host.onNote = nullptr;
  host.onMouse = nullptr;
}

TEST_F(ListViewTest, AHeldHeaderButtonFollowsItsColumn) {
  ListView* list = Make();
  list->InsertColumn(2, "Third", ui::lvcfmt::kLeft, 60);
  list->DeleteColumn(0);
  Header* header = list->GetHeader();
  Rect r;
  header->GetItemRect(1, &r);
  const Point inside{(r.left + r.right) / 2, 5};
  ui::testing::AdvanceClock(1000);
  ui::testing::MouseDown(header, Button::kLeft, inside);
  ui::testing::RunUntilIdle();
  // The column before it goes and another as wide comes: the button is
  // under the mouse again, as the item it was.
  list->DeleteColumn(0);
  list->InsertColumn(0, "Again", ui::lvcfmt::kLeft, 80);
  ui::testing::MouseUp(header, Button::kLeft, inside);
  ui::testing::RunUntilIdle();
  const Note* click = host.Find(hdn::kItemClick);
  ASSERT_NE(click, nullptr);
  EXPECT_EQ(click->item, 1);
}

}  // namespace
