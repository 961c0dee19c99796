// The tree control: what it tells its parent for simulated input, how its
// items hang together, what it paints, and that a parent changing the tree
// from inside a notice leaves nothing dangling.
#include "platform/controls_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/window_testing.h"
#include "support/control_host.h"

namespace {

using ui::LPARAM;
using ui::LRESULT;
using ui::Point;
using ui::Rect;
using ui::TreeItem;
using ui::TreeView;
using ui::Window;
using ui::WPARAM;
namespace msg = ui::msg;
namespace ws = ui::ws;
namespace nm = ui::nm;
namespace vk = ui::vk;
namespace tvn = ui::tvn;
namespace tvs = ui::tvs;
namespace tve = ui::tve;
namespace tvc = ui::tvc;
namespace tvis = ui::tvis;
namespace tvgn = ui::tvgn;
namespace tvht = ui::tvht;
namespace tvi = ui::tvi;

// One notice as the parent saw it; items by their texts ("" for none).
struct TreeNote {
  int32_t code = 0;
  uint32_t action = 0;
  std::string oldText;
  std::string newText;
  TreeItem oldItem = 0;
  TreeItem newItem = 0;
  uint32_t newState = 0;
  uint32_t key = 0;
};

class TreeHost : public Window {
 public:
  std::vector<TreeNote> notes;
  std::map<int32_t, LRESULT> answers;
  std::function<void(const TreeNote&)> onNote;  // called as each notice comes
  int contextMenus = 0;

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == msg::kContextMenu) {
      ++contextMenus;
      return 0;
    }
    if (message != msg::kNotify) return DefaultProc(message, wParam, lParam);
    auto* h = reinterpret_cast<ui::NotifyHeader*>(lParam);
    TreeNote n;
    n.code = h->code;
    if (h->code == tvn::kKeyDown) {
      n.key = reinterpret_cast<ui::TreeKeyDown*>(lParam)->key;
    } else {
      auto* r = reinterpret_cast<ui::TreeViewNotify*>(lParam);
      n.action = r->action;
      n.oldText = r->itemOld.text;
      n.newText = r->itemNew.text;
      n.oldItem = r->itemOld.item;
      n.newItem = r->itemNew.item;
      n.newState = r->itemNew.state;
    }
    notes.push_back(n);
    if (onNote) onNote(n);
    auto it = answers.find(h->code);
    return it == answers.end() ? 0 : it->second;
  }

  const TreeNote* Find(int32_t code) const {
    for (const TreeNote& n : notes)
      if (n.code == code) return &n;
    return nullptr;
  }
};

class TreeViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    control_host::StartPlatform("SxTreeHost");
    ASSERT_TRUE(control_host::OpenHost(host, "SxTreeHost"));
  }
  void TearDown() override {
    if (ui::IsWindow(&host)) host.Destroy();
    ui::testing::ResetPlatform();
  }

  // Three groups as the action dialogs have them: "Contour" (Shift,
  // Scale), "Metrics" (Width) and "Effects", marked as having children
  // that nobody has inserted yet. Group data -1, actions 0, 1, 2. The tree
  // has the focus and nothing selected.
  TreeView* Make(uint32_t style = tvs::kHasButtons | tvs::kHasLines | tvs::kLinesAtRoot |
                                  tvs::kShowSelAlways,
                 Rect rect = Rect{10, 10, 210, 210}) {
    Window* w = ui::CreateWindowOfClass(ui::control_class::kTreeView, "",
                                        ws::kChild | ws::kVisible | style, 0, rect, &host, 1599);
    auto* tree = dynamic_cast<TreeView*>(w);
    EXPECT_NE(tree, nullptr);
    if (!tree) return nullptr;
    const TreeItem contour = tree->InsertItem("Contour", tvi::kRoot, -1, true);
    tree->InsertItem("Shift", contour, 0);
    tree->InsertItem("Scale", contour, 1);
    const TreeItem metrics = tree->InsertItem("Metrics", tvi::kRoot, -1, true);
    tree->InsertItem("Width", metrics, 2);
    tree->InsertItem("Effects", tvi::kRoot, -1, true);
    tree->SetFocus();
    ui::testing::RunUntilIdle();
    host.notes.clear();
    return tree;
  }

  // The item of a text, searched depth first.
  static TreeItem ItemOf(TreeView* tree, const std::string& text) {
    std::vector<TreeItem> stack;
    for (TreeItem i = tree->GetRootItem(); i; i = tree->GetNextSiblingItem(i))
      stack.push_back(i);
    while (!stack.empty()) {
      const TreeItem i = stack.back();
      stack.pop_back();
      if (tree->GetItemText(i) == text) return i;
      for (TreeItem c = tree->GetChildItem(i); c; c = tree->GetNextSiblingItem(c))
        stack.push_back(c);
    }
    return 0;
  }
  static Point LabelPoint(TreeView* tree, const std::string& text) {
    Rect r;
    EXPECT_TRUE(tree->GetItemRect(ItemOf(tree, text), &r, true)) << text;
    return Point{r.left + 3, (r.top + r.bottom) / 2};
  }
  static Point ButtonPoint(TreeView* tree, const std::string& text) {
    Rect r;
    EXPECT_TRUE(tree->GetItemRect(ItemOf(tree, text), &r, true)) << text;
    return Point{r.left - tree->GetIndent() / 2, (r.top + r.bottom) / 2};
  }
  static void ClickAt(Window* w, Point p, ui::testing::Button b = ui::testing::Button::kLeft) {
    // Far enough apart in time that two clicks never make a double click.
    ui::testing::AdvanceClock(1000);
    ui::testing::MouseDown(w, b, p);
    ui::testing::MouseUp(w, b, p);
    ui::testing::RunUntilIdle();
  }
  static void DoubleClickAt(Window* w, Point p) {
    ui::testing::AdvanceClock(1000);
    ui::testing::Click(w, p);
    ui::testing::Click(w, p);
    ui::testing::RunUntilIdle();
  }
  static void Key(uint32_t key) {
    ui::testing::KeyPress(key);
    ui::testing::RunUntilIdle();
  }

  // Every item reachable from the roots, checked to hang together: each
  // child names its parent, and siblings link both ways.
  static int WalkCount(TreeView* tree) {
    int count = 0;
    std::vector<TreeItem> stack;
    TreeItem prev = 0;
    for (TreeItem i = tree->GetRootItem(); i; i = tree->GetNextSiblingItem(i)) {
      EXPECT_EQ(tree->GetPrevSiblingItem(i), prev);
      EXPECT_EQ(tree->GetParentItem(i), TreeItem(0));
      stack.push_back(i);
      prev = i;
    }
    while (!stack.empty()) {
      const TreeItem i = stack.back();
      stack.pop_back();
      ++count;
      for (TreeItem c = tree->GetChildItem(i); c; c = tree->GetNextSiblingItem(c)) {
        EXPECT_EQ(tree->GetParentItem(c), i);
        stack.push_back(c);
      }
    }
    return count;
  }

  TreeHost host;
};

// ---------------------------------------------------------------------------
// The notice table.

struct TreeExpect {
  int32_t code;
  const char* newText;  // nullptr: any
  int64_t action = -1;  // -1: any
  const char* oldText = nullptr;
};

struct TreeInputCase {
  const char* name;
  std::function<void(TreeView*)> before;  // not recorded
  std::function<void(TreeView*)> input;
  std::vector<TreeExpect> expected;
  std::function<void(TreeView*)> after;  // further checks
  std::map<int32_t, LRESULT> answers;
};

TEST_F(TreeViewTest, NotificationsForSimulatedInput) {
  auto select = [](const char* text) {
    return [text](TreeView* t) { ASSERT_TRUE(t->SelectItem(ItemOf(t, text))); };
  };
  auto expand = [](const char* text) {
    return [text](TreeView* t) { ASSERT_TRUE(t->Expand(ItemOf(t, text), tve::kExpand)); };
  };
  auto both = [](std::function<void(TreeView*)> a, std::function<void(TreeView*)> b) {
    return [a, b](TreeView* t) {
      a(t);
      b(t);
    };
  };
  auto clickLabel = [](const char* text) {
    return [text](TreeView* t) { ClickAt(t, LabelPoint(t, text)); };
  };
  auto clickButton = [](const char* text) {
    return [text](TreeView* t) { ClickAt(t, ButtonPoint(t, text)); };
  };
  auto doubleClick = [](const char* text) {
    return [text](TreeView* t) { DoubleClickAt(t, LabelPoint(t, text)); };
  };
  auto key = [](uint32_t k) { return [k](TreeView*) { Key(k); }; };
  auto expanded = [](const char* text, bool want) {
    return [text, want](TreeView* t) { EXPECT_EQ(t->IsExpanded(ItemOf(t, text)), want) << text; };
  };
  auto selectedIs = [](const char* text) {
    return [text](TreeView* t) { EXPECT_EQ(t->GetItemText(t->GetSelectedItem()), text); };
  };
  const int64_t byMouse = tvc::kByMouse, byKey = tvc::kByKeyboard, byCode = tvc::kUnknown;
  const int64_t toExpand = tve::kExpand, toCollapse = tve::kCollapse;
  const std::vector<TreeInputCase> cases = {
      {"ClickOnALabelSelects",
       nullptr,
       clickLabel("Metrics"),
       {{tvn::kSelChanging, "Metrics", byMouse, ""},
        {tvn::kSelChanged, "Metrics", byMouse, ""},
        {nm::kClick, "Metrics"}},
       selectedIs("Metrics")},
      {"ClickOnAnotherLabelNamesTheOldSelection",
       select("Contour"),
       clickLabel("Effects"),
       {{tvn::kSelChanging, "Effects", byMouse, "Contour"},
        {tvn::kSelChanged, "Effects", byMouse, "Contour"},
        {nm::kClick, "Effects"}},
       selectedIs("Effects")},
      {"ClickOnAButtonExpandsWithoutSelecting",
       nullptr,
       clickButton("Contour"),
       {{tvn::kItemExpanding, "Contour", toExpand},
        {tvn::kItemExpanded, "Contour", toExpand},
        {nm::kClick, "Contour"}},
       both(expanded("Contour", true), selectedIs(""))},
      {"ClickOnAnOpenButtonCollapsesAndTakesTheHiddenSelection",
       both(expand("Contour"), select("Scale")),
       clickButton("Contour"),
       {{tvn::kItemExpanding, "Contour", toCollapse},
        {tvn::kSelChanging, "Contour", byCode, "Scale"},
        {tvn::kSelChanged, "Contour", byCode, "Scale"},
        {tvn::kItemExpanded, "Contour", toCollapse},
        {nm::kClick, "Contour"}},
       both(expanded("Contour", false), selectedIs("Contour"))},
      {"RefusedExpansionLeavesTheItemClosed",
       nullptr,
       clickButton("Contour"),
       {{tvn::kItemExpanding, "Contour", toExpand}, {nm::kClick, "Contour"}},
       expanded("Contour", false),
       {{tvn::kItemExpanding, 1}}},
      {"RefusedSelectionStays",
       select("Contour"),
       clickLabel("Metrics"),
       {{tvn::kSelChanging, "Metrics", byMouse, "Contour"}, {nm::kClick, "Metrics"}},
       selectedIs("Contour"),
       {{tvn::kSelChanging, 1}}},
      {"DoubleClickOnAParentToggles",
       nullptr,
       doubleClick("Metrics"),
       {{tvn::kSelChanging, "Metrics", byMouse},
        {tvn::kSelChanged, "Metrics", byMouse},
        {nm::kClick, "Metrics"},
        {nm::kDblClk, "Metrics"},
        {tvn::kItemExpanding, "Metrics", toExpand},
        {tvn::kItemExpanded, "Metrics", toExpand}},
       expanded("Metrics", true)},
      {"DoubleClickTheParentHandledDoesNotToggle",
       nullptr,
       doubleClick("Metrics"),
       {{tvn::kSelChanging, "Metrics", byMouse},
        {tvn::kSelChanged, "Metrics", byMouse},
        {nm::kClick, "Metrics"},
        {nm::kDblClk, "Metrics"}},
       expanded("Metrics", false),
       {{nm::kDblClk, 1}}},
      {"DoubleClickOnALeafOnlyNotifies",
       expand("Contour"),
       doubleClick("Scale"),
       {{tvn::kSelChanging, "Scale", byMouse},
        {tvn::kSelChanged, "Scale", byMouse},
        {nm::kClick, "Scale"},
        {nm::kDblClk, "Scale"}},
       selectedIs("Scale")},
      {"EnterReportsTheSelection",
       select("Metrics"),
       key(vk::kReturn),
       {{tvn::kKeyDown, nullptr}, {nm::kReturn, "Metrics"}}},
      {"DownMovesTheSelection",
       select("Contour"),
       key(vk::kDown),
       {{tvn::kKeyDown, nullptr},
        {tvn::kSelChanging, "Metrics", byKey, "Contour"},
        {tvn::kSelChanged, "Metrics", byKey, "Contour"}}},
      {"DownGoesIntoAnOpenItem",
       both(expand("Contour"), select("Contour")),
       key(vk::kDown),
       {{tvn::kKeyDown, nullptr},
        {tvn::kSelChanging, "Shift", byKey, "Contour"},
        {tvn::kSelChanged, "Shift", byKey, "Contour"}}},
      {"UpWithoutSelectionTakesTheFirstRow",
       nullptr,
       key(vk::kUp),
       {{tvn::kKeyDown, nullptr},
        {tvn::kSelChanging, "Contour", byKey, ""},
        {tvn::kSelChanged, "Contour", byKey, ""}}},
      {"EndTakesTheLastRow",
       both(expand("Metrics"), select("Contour")),
       key(vk::kEnd),
       {{tvn::kKeyDown, nullptr},
        {tvn::kSelChanging, "Effects", byKey, "Contour"},
        {tvn::kSelChanged, "Effects", byKey, "Contour"}}},
      {"HomeTakesTheFirstRow",
       select("Effects"),
       key(vk::kHome),
       {{tvn::kKeyDown, nullptr},
        {tvn::kSelChanging, "Contour", byKey, "Effects"},
        {tvn::kSelChanged, "Contour", byKey, "Effects"}}},
      {"RightExpands",
       select("Contour"),
       key(vk::kRight),
       {{tvn::kKeyDown, nullptr},
        {tvn::kItemExpanding, "Contour", toExpand},
        {tvn::kItemExpanded, "Contour", toExpand}},
       expanded("Contour", true)},
      {"RightOnAnOpenItemGoesToItsFirstChild",
       both(expand("Contour"), select("Contour")),
       key(vk::kRight),
       {{tvn::kKeyDown, nullptr},
        {tvn::kSelChanging, "Shift", byKey, "Contour"},
        {tvn::kSelChanged, "Shift", byKey, "Contour"}}},
      {"LeftCollapses",
       both(expand("Contour"), select("Contour")),
       key(vk::kLeft),
       {{tvn::kKeyDown, nullptr},
        {tvn::kItemExpanding, "Contour", toCollapse},
        {tvn::kItemExpanded, "Contour", toCollapse}},
       expanded("Contour", false)},
      {"LeftOnAChildGoesToItsParent",
       select("Scale"),
       key(vk::kLeft),
       {{tvn::kKeyDown, nullptr},
        {tvn::kSelChanging, "Contour", byKey, "Scale"},
        {tvn::kSelChanged, "Contour", byKey, "Scale"}},
       expanded("Contour", true)},
      {"PlusExpands",
       select("Metrics"),
       key(vk::kAdd),
       {{tvn::kKeyDown, nullptr},
        {tvn::kItemExpanding, "Metrics", toExpand},
        {tvn::kItemExpanded, "Metrics", toExpand}},
       expanded("Metrics", true)},
      {"MinusCollapses",
       both(expand("Metrics"), select("Metrics")),
       key(vk::kSubtract),
       {{tvn::kKeyDown, nullptr},
        {tvn::kItemExpanding, "Metrics", toCollapse},
        {tvn::kItemExpanded, "Metrics", toCollapse}},
       expanded("Metrics", false)},
      {"TypingALetterSelectsTheNextItemItStarts",
       select("Contour"),
       [](TreeView*) {
         ui::testing::KeyPress('E');
         ui::testing::RunUntilIdle();
       },
       {{tvn::kKeyDown, nullptr},
        {tvn::kSelChanging, "Effects", byKey, "Contour"},
        {tvn::kSelChanged, "Effects", byKey, "Contour"}}},
      {"SelectingByCodeOpensTheWayFirst",
       nullptr,
       select("Width"),
       {{tvn::kItemExpanding, "Metrics", toExpand},
        {tvn::kItemExpanded, "Metrics", toExpand},
        {tvn::kSelChanging, "Width", byCode, ""},
        {tvn::kSelChanged, "Width", byCode, ""}}},
      {"RightClickOnlyReports",
       select("Contour"),
       [](TreeView* t) { ClickAt(t, LabelPoint(t, "Metrics"), ui::testing::Button::kRight); },
       {{nm::kRClick, "Metrics"}},
       selectedIs("Contour")},
  };
  for (const TreeInputCase& c : cases) {
    SCOPED_TRACE(c.name);
    TreeView* tree = Make();
    ASSERT_NE(tree, nullptr);
    if (c.before) c.before(tree);
    ui::testing::RunUntilIdle();
    host.notes.clear();
    host.answers = c.answers;
    c.input(tree);
    std::vector<TreeNote> got;
    for (const TreeNote& n : host.notes)
      if (n.code != nm::kSetFocus && n.code != nm::kKillFocus) got.push_back(n);
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(i);
      const TreeExpect& e = c.expected[i];
      EXPECT_EQ(got[i].code, e.code);
      if (e.newText) {
        EXPECT_EQ(got[i].newText, e.newText);
      }
      if (e.oldText) {
        EXPECT_EQ(got[i].oldText, e.oldText);
      }
      if (e.action >= 0) {
        EXPECT_EQ(int64_t(got[i].action), e.action);
      }
    }
    host.answers.clear();
    if (c.after) c.after(tree);
    tree->Destroy();
  }
}

TEST_F(TreeViewTest, TheSelectionNoticesCarryTheSelectedState) {
  TreeView* tree = Make();
  ASSERT_NE(tree, nullptr);
  tree->SelectItem(ItemOf(tree, "Contour"));
  host.notes.clear();
  ClickAt(tree, LabelPoint(tree, "Metrics"));
  const TreeNote* changing = host.Find(tvn::kSelChanging);
  const TreeNote* changed = host.Find(tvn::kSelChanged);
  ASSERT_NE(changing, nullptr);
  ASSERT_NE(changed, nullptr);
  EXPECT_EQ(changing->newState & tvis::kSelected, 0u) << "not yet selected when asked";
  EXPECT_EQ(changed->newState & tvis::kSelected, tvis::kSelected);
  EXPECT_EQ(tree->GetItemState(ItemOf(tree, "Contour"), tvis::kSelected), 0u);
  EXPECT_EQ(tree->GetItemState(ItemOf(tree, "Metrics"), tvis::kSelected), tvis::kSelected);
}

// An item marked as having children gets them from its owner when it first
// opens: the expanding notice comes before the rows are laid out.
TEST_F(TreeViewTest, AnOwnerFillsAMarkedItemWhenItExpands) {
  TreeView* tree = Make();
  ASSERT_NE(tree, nullptr);
  const TreeItem effects = ItemOf(tree, "Effects");
  EXPECT_TRUE(tree->ItemHasChildren(effects));
  EXPECT_EQ(tree->GetChildItem(effects), TreeItem(0));
  int fills = 0;
  host.onNote = [&](const TreeNote& n) {
    if (n.code == tvn::kItemExpanding && n.newItem == effects && n.action == tve::kExpand) {
      ++fills;
      tree->InsertItem("Blur", effects, 7);
      tree->InsertItem("Outline", effects, 8);
    }
  };
  ClickAt(tree, ButtonPoint(tree, "Effects"));
  host.onNote = nullptr;
  EXPECT_EQ(fills, 1);
  EXPECT_TRUE(tree->IsExpanded(effects));
  EXPECT_EQ(tree->GetItemState(effects, tvis::kExpandedOnce), tvis::kExpandedOnce);
  const TreeItem blur = tree->GetNextVisibleItem(effects);
  EXPECT_EQ(tree->GetItemText(blur), "Blur");
  EXPECT_EQ(tree->GetItemText(tree->GetNextVisibleItem(blur)), "Outline");
  // An unmarked item without children has nothing to open.
  const TreeItem lone = tree->InsertItem("Lone");
  EXPECT_FALSE(tree->ItemHasChildren(lone));
  host.notes.clear();
  EXPECT_FALSE(tree->Expand(lone, tve::kExpand));
  EXPECT_TRUE(host.notes.empty());
}

// ---------------------------------------------------------------------------
// Items.

TEST_F(TreeViewTest, ItemsHangTogetherAndKeepTheirFields) {
  TreeView* tree = Make();
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->GetCount(), 6);
  EXPECT_EQ(WalkCount(tree), 6);
  const TreeItem contour = tree->GetRootItem();
  EXPECT_EQ(tree->GetItemText(contour), "Contour");
  EXPECT_EQ(tree->GetItemData(contour), -1);
  const TreeItem shift = tree->GetChildItem(contour);
  EXPECT_EQ(tree->GetItemText(shift), "Shift");
  EXPECT_EQ(tree->GetItemData(shift), 0);
  EXPECT_EQ(tree->GetItemText(tree->GetNextSiblingItem(shift)), "Scale");
  EXPECT_EQ(tree->GetParentItem(shift), contour);
  EXPECT_EQ(tree->GetItemText(tree->GetNextSiblingItem(contour)), "Metrics");
  EXPECT_EQ(tree->GetChildItem(tvi::kRoot), contour);

  // Text, data and bold read back; the has-children answer counts children
  // and the mark alike.
  EXPECT_TRUE(tree->SetItemText(shift, "Move"));
  EXPECT_TRUE(tree->SetItemData(shift, 42));
  EXPECT_FALSE(tree->GetItemBold(shift));
  EXPECT_TRUE(tree->SetItemBold(shift, true));
  EXPECT_TRUE(tree->GetItemBold(shift));
  EXPECT_EQ(tree->GetItemText(shift), "Move");
  EXPECT_EQ(tree->GetItemData(shift), 42);
  EXPECT_TRUE(tree->ItemHasChildren(contour));
  EXPECT_FALSE(tree->ItemHasChildren(shift));
  EXPECT_TRUE(tree->SetItemBold(shift, false));
  EXPECT_FALSE(tree->GetItemBold(shift));

  // Places of insertion among siblings.
  ui::TreeInsert first;
  first.parent = contour;
  first.insertAfter = tvi::kFirst;
  first.item.mask = ui::tvif::kText;
  first.item.text = "Align";
  const TreeItem align = tree->InsertItem(first);
  ui::TreeInsert sorted = first;
  sorted.insertAfter = tvi::kSort;
  sorted.item.text = "Mirror";  // between "Align" and "Move"
  const TreeItem mirror = tree->InsertItem(sorted);
  ui::TreeInsert after = first;
  after.insertAfter = mirror;
  after.item.text = "Next";
  tree->InsertItem(after);
  std::vector<std::string> texts;
  for (TreeItem i = tree->GetChildItem(contour); i; i = tree->GetNextSiblingItem(i))
    texts.push_back(tree->GetItemText(i));
  EXPECT_EQ(texts, (std::vector<std::string>{"Align", "Mirror", "Next", "Move", "Scale"}));
  EXPECT_EQ(tree->GetChildItem(contour), align);

  // Expansion asked back through the state, and set through it silently.
  EXPECT_FALSE(tree->IsExpanded(contour));
  EXPECT_TRUE(tree->Expand(contour, tve::kToggle));
  EXPECT_TRUE(tree->IsExpanded(contour));
  host.notes.clear();
  EXPECT_TRUE(tree->SetItemState(contour, 0, tvis::kExpanded));
  EXPECT_FALSE(tree->IsExpanded(contour));
  EXPECT_TRUE(host.notes.empty());

  // A handle of a deleted item, like one never given, names nothing.
  EXPECT_TRUE(tree->DeleteItem(align));
  EXPECT_FALSE(tree->DeleteItem(align));
  EXPECT_EQ(tree->GetItemText(align), "");
  EXPECT_FALSE(tree->SetItemText(align, "x"));
  EXPECT_EQ(tree->GetChildItem(align), TreeItem(0));
  EXPECT_EQ(tree->InsertItem("orphan", align), TreeItem(0));
  EXPECT_FALSE(tree->SelectItem(align));
  EXPECT_FALSE(tree->SelectItem(TreeItem(123456)));
  EXPECT_FALSE(tree->DeleteItem(tree->GetSelectedItem())) << "nothing selected, nothing deleted";
  EXPECT_EQ(tree->GetCount(), 8);
  EXPECT_EQ(WalkCount(tree), 8);
  // A handle is never given twice.
  EXPECT_NE(tree->InsertItem("Align", contour), align);
}

TEST_F(TreeViewTest, SortingOrdersOneItemsChildrenByText) {
  struct Case {
    const char* name;
    std::vector<std::string> children;
    std::vector<std::string> sorted;
  };
  const Case cases[] = {
      {"Reversed", {"gamma", "beta", "alpha"}, {"alpha", "beta", "gamma"}},
      {"CaseDoesNotCount",
       {"beta", "Alpha", "alpha2", "Beta0"},
       {"Alpha", "alpha2", "beta", "Beta0"}},
      {"EqualTextsKeepTheirOrder", {"b", "A", "a", "B"}, {"A", "a", "b", "B"}},
      {"FileNamesInBrackets",
       {"Sans Bold [SansB.ttf]", "Sans [Sans.ttf]", "Sans Italic [SansI.ttf]"},
       {"Sans [Sans.ttf]", "Sans Bold [SansB.ttf]", "Sans Italic [SansI.ttf]"}},
      {"OneChild", {"only"}, {"only"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TreeView* tree = Make();
    ASSERT_NE(tree, nullptr);
    const TreeItem family = tree->InsertItem("Family z", tvi::kRoot, -1);
    const TreeItem before = tree->InsertItem("Family a", tvi::kRoot, -1);
    for (const std::string& text : c.children) {
      const TreeItem child = tree->InsertItem(text, family);
      // Grandchildren stay as they are unless asked.
      tree->InsertItem("z", child);
      tree->InsertItem("a", child);
    }
    ASSERT_TRUE(tree->SortChildren(family));
    std::vector<std::string> got;
    for (TreeItem i = tree->GetChildItem(family); i; i = tree->GetNextSiblingItem(i)) {
      got.push_back(tree->GetItemText(i));
      EXPECT_EQ(tree->GetItemText(tree->GetChildItem(i)), "z");
    }
    EXPECT_EQ(got, c.sorted);
    // The roots keep their order of creation.
    EXPECT_EQ(tree->GetNextSiblingItem(family), before);
    EXPECT_EQ(WalkCount(tree), 6 + 2 + 3 * int(c.children.size()));
    tree->Destroy();
  }
  // Recursively, and at the root.
  TreeView* tree = Make();
  ASSERT_NE(tree, nullptr);
  const TreeItem z = tree->InsertItem("z", ItemOf(tree, "Shift"));
  tree->InsertItem("b", ItemOf(tree, "Shift"));
  ASSERT_TRUE(tree->SortChildren(tvi::kRoot, true));
  EXPECT_EQ(tree->GetItemText(tree->GetRootItem()), "Contour");
  EXPECT_EQ(tree->GetItemText(tree->GetNextSiblingItem(tree->GetRootItem())), "Effects");
  EXPECT_EQ(tree->GetItemText(tree->GetChildItem(ItemOf(tree, "Contour"))), "Scale");
  EXPECT_EQ(tree->GetNextSiblingItem(tree->GetChildItem(ItemOf(tree, "Shift"))), z);
}

// The selection never names an item that is gone: it moves to the next
// sibling of what was deleted, else the previous one, else the parent.
TEST_F(TreeViewTest, DeletingTheSelectionOrAnAncestorLeavesASaneSelection) {
  struct Case {
    const char* name;
    const char* selected;
    const char* deleted;
    const char* expected;  // "" for none
    int deleteNotices;
  };
  const Case cases[] = {
      {"TheSelectedItemGoesToItsNextSibling", "Shift", "Shift", "Scale", 1},
      {"TheLastChildGoesToItsPreviousSibling", "Scale", "Scale", "Shift", 1},
      {"AnOnlyChildGoesToItsParent", "Width", "Width", "Metrics", 1},
      {"TheSelectionsParentGoesToItsNextSibling", "Scale", "Contour", "Metrics", 3},
      {"TheLastRootGoesToThePreviousRoot", "Effects", "Effects", "Metrics", 1},
      {"AnotherItemLeavesTheSelectionAlone", "Shift", "Metrics", "Shift", 2},
      {"EveryItem", "Scale", nullptr, "", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TreeView* tree = Make();
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(tree->SelectItem(ItemOf(tree, c.selected)));
    const TreeItem old = tree->GetSelectedItem();
    host.notes.clear();
    ASSERT_TRUE(c.deleted ? tree->DeleteItem(ItemOf(tree, c.deleted)) : tree->DeleteAllItems());
    EXPECT_EQ(tree->GetItemText(tree->GetSelectedItem()), c.expected);
    const TreeItem now = tree->GetSelectedItem();
    if (*c.expected) {
      EXPECT_EQ(tree->GetItemState(now, tvis::kSelected), tvis::kSelected);
    }
    int deletes = 0;
    std::vector<TreeItem> seen;
    for (const TreeNote& n : host.notes) {
      if (n.code != tvn::kDeleteItem) continue;
      ++deletes;
      EXPECT_EQ(std::count(seen.begin(), seen.end(), n.oldItem), 0) << "one notice per item";
      seen.push_back(n.oldItem);
    }
    EXPECT_EQ(deletes, c.deleteNotices);
    if (now != old) {
      // The move is told before the item goes, so that it can be named.
      ASSERT_GE(host.notes.size(), 2u);
      EXPECT_EQ(host.notes[0].code, tvn::kSelChanging);
      EXPECT_EQ(host.notes[0].oldItem, old);
      EXPECT_EQ(host.notes[0].oldText, c.selected);
      EXPECT_EQ(host.notes[1].code, tvn::kSelChanged);
      EXPECT_EQ(host.notes[1].action, tvc::kUnknown);
    }
    EXPECT_EQ(tree->GetCount(), 6 - c.deleteNotices);
    EXPECT_EQ(WalkCount(tree), tree->GetCount());
    // The keys go on from where the selection is.
    Key(vk::kDown);
    EXPECT_TRUE(tree->GetSelectedItem() == 0 ? tree->GetCount() == 0
                                             : !tree->GetItemText(tree->GetSelectedItem()).empty());
    tree->Destroy();
  }
}

TEST_F(TreeViewTest, ARefusalDoesNotKeepTheSelectionOnADeletedItem) {
  TreeView* tree = Make();
  ASSERT_NE(tree, nullptr);
  ASSERT_TRUE(tree->SelectItem(ItemOf(tree, "Width")));
  host.answers[tvn::kSelChanging] = 1;
  ASSERT_TRUE(tree->DeleteItem(ItemOf(tree, "Metrics")));
  EXPECT_EQ(tree->GetItemText(tree->GetSelectedItem()), "Effects");
}

// A parent that changes the tree, or destroys it, from inside a notice
// about the very item concerned: nothing freed is touched (AddressSanitizer
// watches), every item still reachable hangs together, and the selection is
// an item of the tree or none.
TEST_F(TreeViewTest, ChangesFromInsideNoticesTouchNothingFreed) {
  struct Case {
    const char* name;
    int32_t code;                                         // the notice that acts
    std::function<void(TreeView*, const TreeNote&)> act;  // what it does
    std::function<void(TreeView*)> before;                // not watched
    std::function<void(TreeView*)> input;
    bool destroys = false;
  };
  auto deleteNew = [](TreeView* t, const TreeNote& n) { t->DeleteItem(n.newItem); };
  auto deleteOld = [](TreeView* t, const TreeNote& n) { t->DeleteItem(n.oldItem); };
  auto destroy = [](TreeView* t, const TreeNote&) { t->Destroy(); };
  auto clickLabel = [](const char* text) {
    return [text](TreeView* t) { ClickAt(t, LabelPoint(t, text)); };
  };
  auto select = [](const char* text) {
    return [text](TreeView* t) { ASSERT_TRUE(t->SelectItem(ItemOf(t, text))); };
  };
  auto remove = [](const char* text) {
    return [text](TreeView* t) { ASSERT_TRUE(t->DeleteItem(ItemOf(t, text))); };
  };
  const std::vector<Case> cases = {
      {"SelectedItemDeletedWhenAnnounced", tvn::kSelChanged, deleteNew, nullptr,
       clickLabel("Metrics")},
      {"TargetDeletedWhileAsked", tvn::kSelChanging, deleteNew, nullptr, clickLabel("Metrics")},
      {"ItemDeletedAgainInItsDeleteNotice", tvn::kDeleteItem, deleteOld, nullptr,
       [](TreeView* t) { t->DeleteItem(ItemOf(t, "Contour")); }},
      {"ParentDeletedInAChildsDeleteNotice", tvn::kDeleteItem,
       [](TreeView* t, const TreeNote& n) { t->DeleteItem(t->GetParentItem(n.oldItem)); },
       select("Scale"), [](TreeView* t) { t->DeleteItem(ItemOf(t, "Scale")); }},
      {"EverythingDeletedInADeleteNotice", tvn::kDeleteItem,
       [](TreeView* t, const TreeNote&) { t->DeleteAllItems(); }, nullptr,
       [](TreeView* t) { t->DeleteItem(ItemOf(t, "Shift")); }},
      {"DoubleClickedItemDeletedByItsHandler", nm::kDblClk, deleteNew, nullptr,
       [](TreeView* t) { DoubleClickAt(t, LabelPoint(t, "Contour")); }},
      {"ExpandingItemDeletedByItsHandler", tvn::kItemExpanding, deleteNew, nullptr,
       [](TreeView* t) { ClickAt(t, ButtonPoint(t, "Contour")); }},
      {"CollapsedItemDeletedWhenAnnounced", tvn::kItemExpanded, deleteNew, select("Shift"),
       [](TreeView*) {
         Key(vk::kLeft);
         Key(vk::kLeft);
       }},
      {"SelectionMovedByADeletionDeletesItsTarget", tvn::kSelChanging, deleteNew, select("Metrics"),
       remove("Metrics")},
      {"ReturnHandlerDeletesTheSelection", nm::kReturn, deleteNew, select("Width"),
       [](TreeView*) {
         Key(vk::kReturn);
         Key(vk::kDown);
       }},
      {"TreeDestroyedOnClick", nm::kClick, destroy, nullptr, clickLabel("Metrics"), true},
      {"TreeDestroyedWhenTheSelectionChanges", tvn::kSelChanged, destroy, nullptr,
       clickLabel("Effects"), true},
      {"TreeDestroyedWhileExpanding", tvn::kItemExpanding, destroy, nullptr,
       [](TreeView* t) { ClickAt(t, ButtonPoint(t, "Metrics")); }, true},
      {"TreeDestroyedWhileDeletingEverything", tvn::kDeleteItem, destroy, select("Scale"),
       [](TreeView* t) { t->DeleteAllItems(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TreeView* tree = Make();
    ASSERT_NE(tree, nullptr);
    if (c.before) c.before(tree);
    ui::testing::RunUntilIdle();
    int acted = 0;
    host.onNote = [&](const TreeNote& n) {
      if (n.code != c.code || acted > 0 || !ui::IsWindow(tree)) return;
      ++acted;
      c.act(tree, n);
    };
    host.notes.clear();
    c.input(tree);
    host.onNote = nullptr;
    EXPECT_EQ(acted, 1);
    // However the deletions nest, each item is announced gone once.
    std::vector<TreeItem> gone;
    for (const TreeNote& n : host.notes) {
      if (n.code != tvn::kDeleteItem) continue;
      EXPECT_EQ(std::count(gone.begin(), gone.end(), n.oldItem), 0) << n.oldText;
      gone.push_back(n.oldItem);
    }
    EXPECT_EQ(ui::IsWindow(tree), !c.destroys);
    if (!ui::IsWindow(tree)) continue;
    EXPECT_EQ(WalkCount(tree), tree->GetCount());
    const TreeItem selected = tree->GetSelectedItem();
    if (selected != 0) {
      EXPECT_FALSE(tree->GetItemText(selected).empty());
      EXPECT_EQ(tree->GetItemState(selected, tvis::kSelected), tvis::kSelected);
    }
    // It still paints and takes input.
    tree->Invalidate();
    ui::testing::RunUntilIdle();
    Key(vk::kDown);
    Key(vk::kRight);
    tree->Destroy();
  }
}

// A handler that asks, from inside a notice, for the very change it is told
// about: the first request decides, and nothing recurses without end.
TEST_F(TreeViewTest, AHandlerAskingForTheChangeItIsToldAboutEnds) {
  TreeView* tree = Make();
  ASSERT_NE(tree, nullptr);
  const TreeItem contour = ItemOf(tree, "Contour");
  const TreeItem metrics = ItemOf(tree, "Metrics");
  int expandings = 0, changings = 0;
  host.onNote = [&](const TreeNote& n) {
    if (n.code == tvn::kItemExpanding) {
      ++expandings;
      EXPECT_FALSE(tree->Expand(n.newItem, tve::kExpand));
    } else if (n.code == tvn::kSelChanging) {
      ++changings;
      tree->SelectItem(n.newItem);
    }
  };
  EXPECT_TRUE(tree->Expand(contour, tve::kExpand));
  EXPECT_EQ(expandings, 1);
  EXPECT_TRUE(tree->IsExpanded(contour));
  EXPECT_TRUE(tree->SelectItem(metrics));
  EXPECT_LE(changings, 20);
  host.onNote = nullptr;
  EXPECT_EQ(tree->GetSelectedItem(), metrics);
  int changed = 0;
  for (const TreeNote& n : host.notes)
    if (n.code == tvn::kSelChanged) ++changed;
  EXPECT_EQ(changed, 1);
}

// ---------------------------------------------------------------------------
// Painting and scrolling.

// Pixels in a rectangle of a window's image that differ from a colour.
int CountInk(Window* w, const Rect& r, gfx::Color background) {
  int n = 0;
  for (int32_t y = r.top; y < r.bottom; ++y)
    for (int32_t x = r.left; x < r.right; ++x)
      if (w->image()->GetPixel(x, y) != background) ++n;
  return n;
}

TEST_F(TreeViewTest, ABoldItemIsDrawnBold) {
  TreeView* tree = Make(tvs::kHasButtons);
  ASSERT_NE(tree, nullptr);
  tree->DeleteAllItems();
  const TreeItem plain = tree->InsertItem("Sample text");
  const TreeItem bold = tree->InsertItem("Sample text");
  tree->SetItemBold(bold, true);
  host.SetFocus();  // no selection drawn, no focus frame
  ui::testing::RunUntilIdle();
  Rect plainLabel, boldLabel;
  ASSERT_TRUE(tree->GetItemRect(plain, &plainLabel, true));
  ASSERT_TRUE(tree->GetItemRect(bold, &boldLabel, true));
  EXPECT_GT(boldLabel.Width(), plainLabel.Width()) << "bold text is wider";
  const gfx::Color white = ui::GetSysColor(ui::color::kWindow);
  const int plainInk = CountInk(tree, plainLabel, white);
  const int boldInk = CountInk(tree, boldLabel, white);
  EXPECT_GT(plainInk, 0);
  EXPECT_GT(boldInk, plainInk + plainInk / 5) << plainInk << " " << boldInk;
  // Plain again, it paints as the other.
  tree->SetItemBold(bold, false);
  ui::testing::RunUntilIdle();
  ASSERT_TRUE(tree->GetItemRect(bold, &boldLabel, true));
  EXPECT_EQ(CountInk(tree, boldLabel, white), plainInk);
}

TEST_F(TreeViewTest, TheSelectionShowsWithTheFocusOrWhenAlwaysShown) {
  const gfx::Color window = ui::GetSysColor(ui::color::kWindow);
  const gfx::Color highlight = ui::GetSysColor(ui::color::kHighlight);
  const gfx::Color face = ui::GetSysColor(ui::color::kButtonFace);
  struct Case {
    const char* name;
    uint32_t style;
    bool focused;
    gfx::Color expected;
  };
  const Case cases[] = {
      {"FocusedHighlights", 0, true, highlight},
      {"FocusedAndAlwaysShownHighlights", tvs::kShowSelAlways, true, highlight},
      {"UnfocusedAlwaysShownIsQuieter", tvs::kShowSelAlways, false, face},
      {"UnfocusedIsNotShown", 0, false, window},
  };
  ASSERT_NE(highlight, face);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TreeView* tree = Make(tvs::kHasButtons | c.style);
    ASSERT_NE(tree, nullptr);
    const TreeItem metrics = ItemOf(tree, "Metrics");
    tree->SelectItem(metrics);
    if (!c.focused) host.SetFocus();
    ui::testing::RunUntilIdle();
    Rect label;
    ASSERT_TRUE(tree->GetItemRect(metrics, &label, true));
    // Inside the label, clear of the focus frame and of the text.
    EXPECT_EQ(tree->image()->GetPixel(label.right - 2, label.top + 1), c.expected);
    tree->Destroy();
  }
}

TEST_F(TreeViewTest, ButtonsAndLinesFollowTheStyles) {
  const gfx::Color window = ui::GetSysColor(ui::color::kWindow);
  const gfx::Color shadow = ui::GetSysColor(ui::color::kButtonShadow);
  const gfx::Color ink = ui::GetSysColor(ui::color::kWindowText);
  struct Case {
    const char* name;
    uint32_t style;
    bool rootButton;   // a box before "Contour"
    bool childButton;  // a box before "Shift"'s own child
    bool lines;
  };
  const Case cases[] = {
      {"ButtonsLinesAndRoot", tvs::kHasButtons | tvs::kHasLines | tvs::kLinesAtRoot, true, true,
       true},
      {"ButtonsBelowTheRootOnly", tvs::kHasButtons | tvs::kHasLines, false, true, true},
      {"NoButtons", tvs::kHasLines | tvs::kLinesAtRoot, false, false, true},
      {"NoLines", tvs::kHasButtons | tvs::kLinesAtRoot, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TreeView* tree = Make(c.style);
    ASSERT_NE(tree, nullptr);
    const TreeItem shift = ItemOf(tree, "Shift");
    tree->InsertItem("Nudge", shift);
    tree->Expand(ItemOf(tree, "Contour"), tve::kExpand);
    host.SetFocus();
    ui::testing::RunUntilIdle();
    auto boxAt = [&](const char* text, bool expanded) {
      Rect r;
      EXPECT_TRUE(tree->GetItemRect(ItemOf(tree, text), &r, true));
      const int32_t cx = r.left - tree->GetIndent() + tree->GetIndent() / 2;
      const int32_t cy = (r.top + r.bottom) / 2;
      const bool frame = tree->image()->GetPixel(cx - 4, cy) == shadow &&
                         tree->image()->GetPixel(cx + 4, cy) == shadow;
      const bool minus = tree->image()->GetPixel(cx - 2, cy) == ink;
      const bool plus = tree->image()->GetPixel(cx, cy - 2) == ink;
      EXPECT_TRUE(!frame || (minus && plus == !expanded)) << text;
      return frame;
    };
    EXPECT_EQ(boxAt("Contour", true), c.rootButton);
    EXPECT_EQ(boxAt("Shift", false), c.childButton);
    EXPECT_FALSE(boxAt("Scale", false)) << "no children, no box";
    // The line from "Shift" down to "Scale" passes the space between them.
    Rect shiftLabel;
    tree->GetItemRect(shift, &shiftLabel, true);
    const int32_t x = shiftLabel.left - tree->GetIndent() + tree->GetIndent() / 2;
    const Rect gap{x, shiftLabel.bottom - 2, x + 1, shiftLabel.bottom + 2};
    EXPECT_EQ(CountInk(tree, gap, window) > 0, c.lines);
    tree->Destroy();
  }
}

TEST_F(TreeViewTest, ScrollsWhenRowsOverflowAndMakesItemsVisible) {
  TreeView* tree = Make(tvs::kHasButtons | tvs::kLinesAtRoot, Rect{10, 10, 210, 110});
  ASSERT_NE(tree, nullptr);
  const int32_t fullWidth = tree->GetClientRect().Width();
  EXPECT_EQ(fullWidth, 200) << "three rows fit without a scroll bar";
  const TreeItem group = tree->InsertItem("Many", tvi::kRoot, -1);
  TreeItem last = 0;
  for (int i = 0; i < 40; ++i)
    last = tree->InsertItem("item " + std::to_string(i), group, i);
  EXPECT_EQ(tree->GetClientRect().Width(), fullWidth) << "the children are hidden";
  ASSERT_TRUE(tree->EnsureVisible(last));
  EXPECT_TRUE(tree->IsExpanded(group));
  EXPECT_LT(tree->GetClientRect().Width(), fullWidth) << "a vertical scroll bar";
  Rect r;
  ASSERT_TRUE(tree->GetItemRect(last, &r, false));
  EXPECT_GE(r.top, 0);
  EXPECT_LE(r.bottom, tree->GetClientRect().bottom);
  EXPECT_NE(tree->GetFirstVisibleItem(), tree->GetRootItem());
  // Back to the top through the scroll bar; then Page Down moves by a page.
  tree->Send(msg::kVScroll, ui::sb::kTop);
  EXPECT_EQ(tree->GetFirstVisibleItem(), tree->GetRootItem());
  tree->SelectItem(tree->GetRootItem());
  tree->Send(msg::kVScroll, ui::sb::kTop);
  Key(vk::kNext);
  const int page = tree->GetVisibleCount();
  ASSERT_GT(page, 1);
  TreeItem expected = tree->GetRootItem();
  for (int i = 0; i < page - 1; ++i)
    expected = tree->GetNextVisibleItem(expected);
  EXPECT_EQ(tree->GetSelectedItem(), expected);
  // Collapsing hands the rows back and the scroll bar goes.
  tree->Expand(group, tve::kCollapse);
  EXPECT_EQ(tree->GetClientRect().Width(), fullWidth);
  EXPECT_EQ(tree->GetFirstVisibleItem(), tree->GetRootItem());
}

TEST_F(TreeViewTest, HitTestNamesThePartsOfARow) {
  TreeView* tree = Make();
  ASSERT_NE(tree, nullptr);
  const TreeItem contour = ItemOf(tree, "Contour");
  Rect label;
  ASSERT_TRUE(tree->GetItemRect(contour, &label, true));
  const int32_t y = (label.top + label.bottom) / 2;
  struct Case {
    Point point;
    uint32_t flags;
    bool onItem;
  };
  const Case cases[] = {
      {{label.left + 2, y}, tvht::kOnItemLabel, true},
      {{label.right + 3, y}, tvht::kOnItemRight, true},
      {{label.left - tree->GetIndent() / 2, y}, tvht::kOnItemButton, true},
      {{label.left, 150}, tvht::kNowhere, false},
      {{label.left, -4}, tvht::kAbove, false},
      {{-3, y}, tvht::kToLeft, false},
  };
  for (const Case& c : cases) {
    ui::TreeHitTestInfo info;
    info.point = c.point;
    const TreeItem got = tree->HitTest(&info);
    EXPECT_EQ(info.flags, c.flags) << c.point.x << ", " << c.point.y;
    EXPECT_EQ(got, c.onItem ? contour : TreeItem(0));
  }
  // Without lines at the root, the first level has no button cell.
  tree->Destroy();
  tree = Make(tvs::kHasButtons);
  ASSERT_TRUE(tree->GetItemRect(ItemOf(tree, "Contour"), &label, true));
  EXPECT_EQ(label.left, 0);
  Rect shift;
  tree->Expand(ItemOf(tree, "Contour"), tve::kExpand);
  ASSERT_TRUE(tree->GetItemRect(ItemOf(tree, "Shift"), &shift, true));
  EXPECT_EQ(shift.left, tree->GetIndent());
}

// A dialog template names the tree by its class, as the program's
// templates do.
TEST_F(TreeViewTest, ADialogTemplateHoldsATree) {
  ui::testing::SetDialogBaseUnits(ui::Size{6, 13});
  ui::DialogTemplate t;
  t.caption = "Transformation";
  t.style = ws::kPopup | ws::kCaption;
  t.units = {0, 0, 271, 182};
  t.items.push_back(ui::dlgitem::Control(ui::control_class::kTreeView, "", 1599, {7, 18, 120, 140},
                                         ws::kVisible | ws::kBorder | ws::kTabStop |
                                             tvs::kHasButtons | tvs::kHasLines | tvs::kLinesAtRoot |
                                             tvs::kShowSelAlways));
  ui::Dialog dialog(t, &host);
  ASSERT_TRUE(dialog.Create(&host));
  auto* tree = dynamic_cast<TreeView*>(dialog.GetDlgItem(1599));
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->style() & tvs::kShowSelAlways, tvs::kShowSelAlways);
  EXPECT_EQ(tree->GetRectInParent().Width(), 180);
  const TreeItem group = tree->InsertItem("Contour", tvi::kRoot, -1, true);
  const TreeItem action = tree->InsertItem("Shift", group, 0);
  EXPECT_TRUE(tree->SelectItem(action));
  EXPECT_TRUE(tree->IsExpanded(group));
  // The tree keeps the arrows inside the dialog.
  EXPECT_NE(tree->Send(msg::kGetDlgCode) & ui::dlgc::kWantArrows, 0);
  dialog.Destroy();
}

}  // namespace
