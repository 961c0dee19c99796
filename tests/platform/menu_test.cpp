// Menus: the operations on items (by position and by command, sub-menus
// searched), ownership of sub-menus, menus from resources, the menus of a
// window, and the tracking pop-up driven by simulated input: the command it
// returns or posts, 0 when dismissed, and the messages its owner gets.
#include "platform/menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/command.h"
#include "platform/window_testing.h"

namespace {

using ui::LPARAM;
using ui::LRESULT;
using ui::Menu;
using ui::Point;
using ui::Rect;
using ui::Window;
using ui::WPARAM;
namespace msg = ui::msg;
namespace ws = ui::ws;
namespace mf = ui::mf;
namespace mi = res::menu_item;
namespace t = ui::testing;

// The menu as text: items separated by blanks, "-" for a separator, the
// state after the text in brackets, sub-menus in braces.
std::string Describe(const Menu& m) {
  std::string out;
  for (int i = 0; i < m.GetItemCount(); ++i) {
    if (i) out += " ";
    // Items are walked by position, since separators and sub-menu items have no command id by
    // which they could be told apart.
    const uint32_t state = m.GetState(uint32_t(i), mf::kByPosition);
    // A separator is reduced to its dash: its other state bits are not shown, so a test that cares
    // about them must ask GetState itself.
    if (state & mf::kSeparator) {
      out += "-";
      continue;
    }
    out += m.GetString(uint32_t(i), mf::kByPosition);
    // Only a command gets the "#id" suffix. For a sub-menu item GetItemId gives 0xFFFFFFFF, which
    // would only clutter the text.
    if (!(state & mf::kPopup)) out += "#" + std::to_string(m.GetItemId(i));
    std::string flags;
    if (state & mf::kGrayed) flags += "g";
    if (state & mf::kDisabled) flags += "d";
    if (state & mf::kChecked) flags += "c";
    if (state & mf::kRadioCheck) flags += "r";
    if (state & mf::kDefault) flags += "D";
    if (!flags.empty()) out += "[" + flags + "]";
    // GetSubMenu gives null for a plain item, so the recursion ends by itself. Recent with its two
    // commands comes out as "&Recent{A#11 B#12}", the braces following any flags of the item that
    // holds it.
    if (Menu* sub = m.GetSubMenu(i)) out += "{" + Describe(*sub) + "}";
  }
  return out;
}

// File: Open 1, Save 2, a separator, Recent {A 11, B 12}, Exit 3.
std::unique_ptr<Menu> SampleMenu() {
  // The tests rely on this order: by position Open is 0, Save 1, the separator 2, Recent 3 and
  // Exit 4. Position 3 and command 3 are therefore different items, and moving an entry here
  // breaks expectations throughout the tests below.
  auto m = Menu::CreatePopup();
  m->Append(mf::kString, 1, "&Open\tCtrl+O");
  m->Append(mf::kString, 2, "&Save");
  m->AppendSeparator();
  auto recent = Menu::CreatePopup();
  recent->Append(mf::kString, 11, "A");
  recent->Append(mf::kString, 12, "B");
  m->AppendSubMenu(mf::kString, std::move(recent), "&Recent");
  m->Append(mf::kString, 3, "E&xit");
  return m;
}

// Each edit is judged twice: by the values its calls return, folded into one bool, and by the text
// of the whole menu afterwards. The second check catches an edit that reports success but also
// touches a neighbouring item.
TEST(MenuOperations, TableOfEdits) {
  constexpr uint32_t kPos = mf::kByPosition;
  constexpr uint32_t kCmd = mf::kByCommand;
  struct Case {
    const char* meaning;
    // Returns true when every call gave the expected value. Where an operation has to be refused
    // the call is negated, so true then means "refused", and the text in `after` is that of the
    // untouched sample.
    std::function<bool(Menu&)> edit;
    const char* after;
  } cases[] = {
      {"unchanged", [](Menu&) { return true; },
       "&Open\tCtrl+O#1 &Save#2 - &Recent{A#11 B#12} E&xit#3"},
      {"insert before a position", [&](Menu& m) { return m.Insert(1, kPos, 0, 5, "New"); },
       "&Open\tCtrl+O#1 New#5 &Save#2 - &Recent{A#11 B#12} E&xit#3"},
      {"insert before a command inside a sub-menu",
       [&](Menu& m) { return m.Insert(12, kCmd, mf::kChecked, 13, "AB"); },
       "&Open\tCtrl+O#1 &Save#2 - &Recent{A#11 AB#13[c] B#12} E&xit#3"},
      {"insert past the end appends", [&](Menu& m) { return m.Insert(99, kPos, 0, 6, "Z"); },
       "&Open\tCtrl+O#1 &Save#2 - &Recent{A#11 B#12} E&xit#3 Z#6"},
      {"modify by command", [&](Menu& m) { return m.Modify(2, kCmd, mf::kGrayed, 7, "Keep"); },
       "&Open\tCtrl+O#1 Keep#7[g] - &Recent{A#11 B#12} E&xit#3"},
      {"modify a sub-menu item into a command",
       [&](Menu& m) { return m.Modify(3, kPos, 0, 8, "Flat"); },
       "&Open\tCtrl+O#1 &Save#2 - Flat#8 E&xit#3"},
      {"delete a sub-menu item", [&](Menu& m) { return m.Delete(3, kPos); },
       "&Open\tCtrl+O#1 &Save#2 - E&xit#3"},
      {"delete by command inside a sub-menu", [&](Menu& m) { return m.Delete(11, kCmd); },
       "&Open\tCtrl+O#1 &Save#2 - &Recent{B#12} E&xit#3"},
      {"enable with grey and disabled",
       [&](Menu& m) {
         // EnableItem returns the state before the change. The first two calls find enabled items
         // and give 0; the third undoes the first and gives kGrayed. Only B is left marked, with
         // [d].
         return m.EnableItem(1, kCmd | mf::kGrayed) == 0 &&
                m.EnableItem(12, kCmd | mf::kDisabled) == 0 &&
                m.EnableItem(1, kCmd | mf::kEnabled) == mf::kGrayed;
       },
       "&Open\tCtrl+O#1 &Save#2 - &Recent{A#11 B#12[d]} E&xit#3"},
      {"check and uncheck",
       [&](Menu& m) {
         // CheckItem too returns the former state, here kChecked on the third call. Open is
         // checked and unchecked again by position, so the only mark left is Save's [c], set by
         // command.
         return m.CheckItem(0, kPos | mf::kChecked) == 0 &&
                m.CheckItem(2, kCmd | mf::kChecked) == 0 &&
                m.CheckItem(0, kPos | mf::kUnchecked) == mf::kChecked;
       },
       "&Open\tCtrl+O#1 &Save#2[c] - &Recent{A#11 B#12} E&xit#3"},
      {"radio by position", [&](Menu& m) { return m.CheckRadioItem(0, 1, 1, kPos); },
       "&Open\tCtrl+O#1 &Save#2[cr] - &Recent{A#11 B#12} E&xit#3"},
      {"radio by command moves the bullet",
       [&](Menu& m) {
         // The first call puts the bullet on A and the second on B. The range 11 to 12 tells which
         // items lose theirs, so A must end without a mark. Both commands are found inside Recent
         // although the outer menu is asked.
         return m.CheckRadioItem(11, 12, 11, kCmd) && m.CheckRadioItem(11, 12, 12, kCmd);
       },
       "&Open\tCtrl+O#1 &Save#2 - &Recent{A#11 B#12[cr]} E&xit#3"},
      {"radio outside its range is refused",
       [&](Menu& m) { return !m.CheckRadioItem(0, 1, 4, kPos); },
       "&Open\tCtrl+O#1 &Save#2 - &Recent{A#11 B#12} E&xit#3"},
      {"default item follows an insertion",
       [&](Menu& m) {
         // The flag says whether the number is a position. Command 3 is Exit, at position 4;
         // inserting "First" at 0 moves it to 5. The default is therefore tied to the item, not to
         // the place it had when it was set.
         return m.SetDefaultItem(3, false) && m.Insert(0, kPos, 0, 9, "First") &&
                m.GetDefaultItem(true) == 5 && m.GetDefaultItem(false) == 3;
       },
       "First#9 &Open\tCtrl+O#1 &Save#2 - &Recent{A#11 B#12} E&xit#3[D]"},
      {"default cleared",
       [&](Menu& m) {
         // 0xFFFFFFFF serves both ways: given to SetDefaultItem it clears the default, and
         // GetDefaultItem returns it when there is none. Position 0 is set first so that there is
         // something to clear.
         return m.SetDefaultItem(0, true) && m.SetDefaultItem(0xFFFFFFFF, true) &&
                m.GetDefaultItem(true) == 0xFFFFFFFF;
       },
       "&Open\tCtrl+O#1 &Save#2 - &Recent{A#11 B#12} E&xit#3"},
      {"set string", [&](Menu& m) { return m.SetString(11, kCmd, "Alpha"); },
       "&Open\tCtrl+O#1 &Save#2 - &Recent{Alpha#11 B#12} E&xit#3"},
      {"a separator takes no text", [&](Menu& m) { return !m.SetString(2, kPos, "x"); },
       "&Open\tCtrl+O#1 &Save#2 - &Recent{A#11 B#12} E&xit#3"},
      {"unknown command",
       [&](Menu& m) {
         // Each kind of call has its own way to report a missing item: false, 0xFFFFFFFF or an
         // empty string. Modify past the end fails, unlike Insert by position, which appends
         // there.
         return !m.Delete(77, kCmd) && !m.Insert(77, kCmd, 0, 1, "x") &&
                m.EnableItem(77, kCmd) == 0xFFFFFFFF && m.GetState(77, kCmd) == 0xFFFFFFFF &&
                m.GetString(77, kCmd).empty() && !m.Modify(9, kPos, 0, 1, "x");
       },
       "&Open\tCtrl+O#1 &Save#2 - &Recent{A#11 B#12} E&xit#3"},
      {"a sub-menu comes only with its object",
       [&](Menu& m) { return !m.Append(mf::kPopup, 1, "x") && !m.AppendSubMenu(0, nullptr, "x"); },
       "&Open\tCtrl+O#1 &Save#2 - &Recent{A#11 B#12} E&xit#3"},
  };
  // Every case starts from a new sample menu, so the edits do not add up and the cases can be
  // reordered or removed freely.
  for (const Case& c : cases) {
    auto m = SampleMenu();
    EXPECT_TRUE(c.edit(*m)) << c.meaning;
    EXPECT_EQ(Describe(*m), c.after) << c.meaning;
  }
}

TEST(MenuOperations, QueriesAndRemoval) {
  auto m = SampleMenu();
  EXPECT_EQ(m->GetItemCount(), 5);
  EXPECT_EQ(m->GetItemId(3), 0xFFFFFFFFu) << "a sub-menu item has no id";
  EXPECT_EQ(m->GetItemId(5), 0xFFFFFFFFu);
  EXPECT_EQ(m->GetSubMenu(0), nullptr);
  // Positions out of range, negative ones included, are answered with null, so callers may pass a
  // "nothing selected" index of -1 without testing it first.
  EXPECT_EQ(m->GetSubMenu(-1), nullptr);
  // The comparison is for the whole value, not one bit: an untouched sub-menu item has kPopup and
  // no other state, and the separator below has kSeparator alone.
  EXPECT_EQ(m->GetState(3, mf::kByPosition), mf::kPopup);
  EXPECT_EQ(m->GetState(2, mf::kByPosition), mf::kSeparator);
  ui::MenuItemInfo info;
  // A look-up by command goes down into sub-menus: 12 belongs to Recent, yet the outer menu finds
  // it. A look-up by position stays on its own level.
  ASSERT_TRUE(m->GetItem(12, mf::kByCommand, &info));
  EXPECT_EQ(info.text, "B");
  EXPECT_EQ(info.id, 12u);
  ASSERT_TRUE(m->GetItem(3, mf::kByPosition, &info));
  // The pointer in the item info is borrowed; the parent menu still owns the sub-menu.
  EXPECT_EQ(info.subMenu, m->GetSubMenu(3));

  // Removing hands the sub-menu back whole; it can go into another menu.
  bool ok = false;
  // Kept to follow the same object through its changes of owner. After the deletion below it is
  // only handed to IsMenu, which has to answer for a menu that no longer exists, and is not
  // dereferenced.
  Menu* recentPointer = m->GetSubMenu(3);
  EXPECT_TRUE(Menu::IsMenu(recentPointer));
  // The return value carries only a sub-menu, so null does not mean failure. Success is reported
  // through `ok`, as the two removals of command 1 at the end show: both give null, but only the
  // first finds an item.
  std::unique_ptr<Menu> recent = m->Remove(3, mf::kByPosition, &ok);
  EXPECT_TRUE(ok);
  ASSERT_NE(recent, nullptr);
  EXPECT_EQ(recent.get(), recentPointer);
  EXPECT_EQ(Describe(*recent), "A#11 B#12");
  EXPECT_EQ(m->GetItemCount(), 4);
  auto bar = Menu::CreateBar();
  EXPECT_FALSE(bar->isPopup());
  ASSERT_TRUE(bar->AppendSubMenu(0, std::move(recent), "&Recent"));
  EXPECT_TRUE(bar->GetSubMenu(0)->isPopup());
  // Deleting destroys it, and destroying a menu destroys its sub-menus.
  EXPECT_TRUE(bar->Delete(0, mf::kByPosition));
  EXPECT_FALSE(Menu::IsMenu(recentPointer));
  auto outer = SampleMenu();
  Menu* inner = outer->GetSubMenu(3);
  // Read before the menu is destroyed. A later menu may be given the same address, so a pointer
  // alone cannot tell old from new; the serial can, because it only grows.
  const uint64_t serial = outer->serial();
  EXPECT_NE(inner->serial(), serial);
  outer.reset();
  EXPECT_FALSE(Menu::IsMenu(inner));
  EXPECT_GT(SampleMenu()->serial(), serial) << "serials are not given twice";
  // Removing a plain item gives nothing back but succeeds.
  EXPECT_EQ(m->Remove(1, mf::kByCommand, &ok), nullptr);
  EXPECT_TRUE(ok);
  EXPECT_EQ(m->Remove(1, mf::kByCommand, &ok), nullptr);
  EXPECT_FALSE(ok);
}

// ---------------------------------------------------------------------------
// Resources.

constexpr res::MENU_ITEM kFileMenu[] = {
    {mi::kPopup, 0, "&File"},
    {0, 1, "&Open...\tCtrl+O"},
    {mi::kGrayed, 2, "&Save"},
    {mi::kSeparator, 0, nullptr},
    {mi::kPopup, 0, "Recent"},
    {mi::kChecked | mi::kEnd, 11, "A"},
    {mi::kDefault | mi::kEnd, 3, "E&xit"},
    {mi::kPopup | mi::kEnd, 0, "&Help"},
    {mi::kRadio | mi::kChecked | mi::kEnd, 4, "&About"},
};
// kEnd marks the last item of a level, not of the table. Without sub-menus the two coincide, so
// one is enough here; in the table above A, Exit, Help and About each carry it.
constexpr res::MENU_ITEM kFlat[] = {{0, 5, "One"}, {mi::kEnd | mi::kDisabled, 6, "Two"}};
constexpr res::MENU_RESOURCE kMenus[] = {{128, kFileMenu}, {129, kFlat}};

TEST(MenuOperations, AMenuCannotOwnItsOwnOwner) {
  // Taking the menu itself or any menu above it as a sub-menu would make a
  // cycle of owners; it is refused and the menus stay as they were.
  auto root = SampleMenu();
  Menu* recent = root->GetSubMenu(3);
  ASSERT_NE(recent, nullptr);
  const std::string before = Describe(*root);
  // The unique_ptr is moved into the call below, so this is the only way left to reach the tree
  // afterwards.
  Menu* rawRoot = root.get();
  // `recent` is itself owned by `root`. Were the refused argument destroyed, the menu whose method
  // is running would be destroyed with it.
  EXPECT_FALSE(recent->AppendSubMenu(mf::kString, std::move(root), "loop"));
  ASSERT_TRUE(Menu::IsMenu(rawRoot)) << "refused, not destroyed";
  // Gives the tree an owner again, so that it is freed when the test ends.
  std::unique_ptr<Menu> owned(rawRoot);
  EXPECT_EQ(Describe(*owned), before);
  EXPECT_EQ(recent->GetItemCount(), 2);
  // A menu of another tree is taken.
  EXPECT_TRUE(recent->AppendSubMenu(mf::kString, SampleMenu(), "copy"));
  EXPECT_EQ(recent->GetItemCount(), 3);
}

TEST(MenuResources, ReadIntoMenusOfAModule) {
  // The registration is given the address of this local, so the module is unregistered before the
  // function returns.
  res::MODULE_RESOURCES tables;
  tables.menus = kMenus;
  const res::ModuleId module = res::RegisterModule(&tables);
  ASSERT_NE(module, res::kNoModule);
  auto menu = Menu::Load(128, module);
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(menu->isPopup());
  // The flat table becomes a tree: kPopup opens a level and kEnd closes it after that item. A
  // closes Recent, and Exit closes File. Help is the last item of the bar but a pop-up as well, so
  // its own entries still follow, and About closes them.
  EXPECT_EQ(Describe(*menu),
            "&File{&Open...\tCtrl+O#1 &Save#2[g] - Recent{A#11[c]} E&xit#3[D]} "
            "&Help{&About#4[cr]}");
  // The kDefault flag on Exit makes it the default of the pop-up that holds it, not of the bar.
  // The argument false asks for the id instead of the position.
  EXPECT_EQ(menu->GetSubMenu(0)->GetDefaultItem(false), 3u);
  EXPECT_TRUE(menu->GetSubMenu(0)->isPopup());
  auto flat = Menu::Load(129, module);
  ASSERT_NE(flat, nullptr);
  EXPECT_EQ(Describe(*flat), "One#5 Two#6[d]");
  EXPECT_EQ(Menu::Load(130, module), nullptr);
  EXPECT_EQ(Menu::Load(129, res::kProgramModule), nullptr) << "no falling through modules";
  res::UnregisterModule(module);
}

// ---------------------------------------------------------------------------
// Windows and the tracking pop-up.

// An owner that writes down the menu messages it gets and routes the
// commands it is sent.
class Owner : public Window, public ui::CommandTarget {
 public:
  // One short string for each message, in order of arrival, so that a test can compare a whole run
  // at once. SetUp clears what creating and activating the window left here.
  std::vector<std::string> events;
  // Runs after the update pass of each init-menu-popup (null: nothing).
  std::function<void(Menu*)> onInit;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case msg::kInitMenuPopup: {
        auto* menu = reinterpret_cast<Menu*>(wParam);
        // The first item's text stands for the menu, as a pointer would be no use in an expected
        // string. It is read before the update and onInit below, since onInit may destroy the
        // menu.
        events.push_back("init " + menu->GetString(0, mf::kByPosition) +
                         (ui::HighWord(uint32_t(lParam)) ? " (system)" : ""));
        // The last argument keeps items without a handler enabled. Most sample commands have none,
        // and with the disable rule they would be greyed on opening and could no longer be picked.
        ui::UpdateMenuCommandUI(this, menu, false);
        // Comes last, and `menu` is not used after it: some tests delete or destroy the menu from
        // here.
        if (onInit) onInit(menu);
        return 0;
      }
      case msg::kMenuSelect:
        // A high word of 0xFFFF with a zero lParam says that the menu has closed. This has to be
        // tested first, because the low word then names no item.
        if (ui::HighWord(wParam) == 0xFFFF && lParam == 0)
          events.push_back("select end");
        else
          events.push_back("select " + std::to_string(ui::LowWord(wParam)));
        // For a command the low word is its id, for a sub-menu item its position. "select 3" can
        // thus mean Recent, at position 3, or Exit, whose id is 3.
        return 0;
      case msg::kEnterMenuLoop:
        events.push_back("enter");
        return 0;
      case msg::kExitMenuLoop:
        events.push_back("exit");
        return 0;
      case msg::kCommand:
        events.push_back("command " + std::to_string(ui::LowWord(wParam)));
        // Logged first and routed second, so the event is there even when no handler takes the
        // command. The owner is both the window and the command target.
        ui::HandleCommandMessage(this, this, wParam, lParam);
        return 0;
      default:
        return Window::WindowProc(message, wParam, lParam);
    }
  }
};

// Gives each test a clean platform and one active owner window. Track then runs the real menu loop
// while the steps play the user from its idle calls.
class MenuWindowTest : public ::testing::Test {
 public:
  void SetUp() override {
    t::ResetPlatform();
    t::UseManualClock();
    // A static initialiser runs once per process, so the class is registered for the first test
    // only and the later ones use the same registration.
    static bool registered = [] {
      ui::WindowClass plain;
      plain.name = "SxMenuOwner";
      return ui::RegisterWindowClass(plain);
    }();
    (void)registered;
    // The size matters to the steps: Track opens at (150, 150), inside the owner, and the click at
    // (650, 450) falls on the owner but clear of the pop-up.
    ASSERT_TRUE(owner.Create("SxMenuOwner", "owner", ws::kPopup | ws::kVisible, 0,
                             Rect{100, 100, 700, 500}, nullptr, 0));
    owner.SetActive();
    t::RunUntilIdle();
    owner.events.clear();
  }
  void TearDown() override { t::ResetPlatform(); }

  // Runs the steps one per idle call of the tracking loop; when they run out
  // with the menu still open, the menu is ended (the test fails on the
  // result, it does not hang).
  uint32_t Track(Menu* menu, uint32_t flags, std::vector<std::function<void()>> steps) {
    // The hook holds references to this local and to the fixture, but its own copy of the steps.
    // It must be removed before Track returns, or a later idle call would use a dead frame.
    size_t next = 0;
    ranOut = false;
    ui::SetIdleHook([&, steps](long) {
      // Idle calls made while no pop-up is shown use up no step, so the first step finds the menu
      // open and none is lost once it has closed.
      if (ui::TrackingMenuWindows().empty()) return false;
      if (next < steps.size()) {
        // The index moves on before the step runs. A step that pumps messages and so gets back
        // into this hook goes on with the next step instead of repeating itself.
        steps[next++]();
        return true;
      }
      // Reached only when every step has run and the menu is still open. Tests check the flag
      // because the result alone can mislead: EndMenu gives 0 too, just like a proper dismissal.
      ranOut = true;
      ui::EndMenu();
      return false;
    });
    // Does not return until the menu has ended, which is why the input has to come from the idle
    // hook.
    const uint32_t result = ui::TrackPopupMenu(menu, flags, 150, 150, &owner);
    ui::SetIdleHook(nullptr);
    return result;
  }

  static Point Centre(const Rect& r) {
    return Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // Steps.
  static std::function<void()> Key(uint32_t key) {
    // The key is pressed when the step runs, not when the list is built; the list is put together
    // before any menu is open.
    return [key] { t::KeyPress(key); };
  }
  static std::function<void()> ClickItem(int level, int position) {
    return [level, position] {
      // Windows and rectangles are looked up as the step runs, since they do not exist earlier and
      // may change. Level 0 is the tracked pop-up and level 1 its open sub-menu. A failed ASSERT
      // leaves only this step; the loop carries on.
      std::vector<Window*> windows = ui::TrackingMenuWindows();
      ASSERT_LT(size_t(level), windows.size());
      t::Click(windows[size_t(level)], Centre(ui::TrackingMenuItemRect(level, position)));
    };
  }
  static std::function<void()> Hover(int level, int position) {
    return [level, position] {
      std::vector<Window*> windows = ui::TrackingMenuWindows();
      ASSERT_LT(size_t(level), windows.size());
      t::MouseMove(windows[size_t(level)], Centre(ui::TrackingMenuItemRect(level, position)));
    };
  }
  static std::function<void()> ClickScreen(Point p) {
    return [p] {
      t::MouseDown(t::Button::kLeft, p);
      t::MouseUp(t::Button::kLeft, p);
    };
  }
  static std::function<void()> ExpectLevels(size_t n) {
    // As a step of its own, the check is made in a later idle call than the key before it, after
    // the loop has had the chance to handle that key.
    return [n] { EXPECT_EQ(ui::TrackingMenuWindows().size(), n); };
  }

  Owner owner;
  bool ranOut = false;
};

TEST_F(MenuWindowTest, WindowMenusBelongToTheWindow) {
  EXPECT_EQ(ui::GetMenu(&owner), nullptr);
  // SetMenu hands back the menu it replaces, and here there was none. The sample is created as a
  // pop-up and turns into a bar by being set.
  EXPECT_EQ(ui::SetMenu(&owner, SampleMenu()), nullptr);
  Menu* bar = ui::GetMenu(&owner);
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->isPopup()) << "a menu set on a window is its bar";
  std::unique_ptr<Menu> old = ui::SetMenu(&owner, Menu::CreateBar());
  EXPECT_EQ(old.get(), bar);

  Menu* system = ui::GetSystemMenu(&owner, false);
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(ui::GetSystemMenu(&owner, false), system);
  std::vector<uint32_t> ids;
  for (int i = 0; i < system->GetItemCount(); ++i)
    ids.push_back(system->GetItemId(i));
  EXPECT_EQ(ids, (std::vector<uint32_t>{0xF120, 0xF010, 0xF000, 0xF020, 0xF030, 0, 0xF060}));
  system->Delete(ui::sc::kSize, mf::kByCommand);
  // Passing true drops the edited system menu and returns null. The pointer in `system` is not
  // used after this; the next call with false gives a standard menu with all seven items again.
  EXPECT_EQ(ui::GetSystemMenu(&owner, true), nullptr);
  EXPECT_EQ(ui::GetSystemMenu(&owner, false)->GetItemCount(), 7) << "reverted to the standard";

  // A child window has no bar; a destroyed window takes its menus with it.
  Window child;
  ASSERT_TRUE(child.Create("SxMenuOwner", "", ws::kChild, 0, Rect{0, 0, 10, 10}, &owner, 1));
  auto refused = ui::SetMenu(&child, SampleMenu());
  // On refusal the caller gets its own menu back. Null would mean that it had been accepted with
  // no earlier menu to return.
  EXPECT_NE(refused, nullptr);
  EXPECT_EQ(ui::GetMenu(&child), nullptr);
  // Only the window is destroyed. The Owner object is a fixture member and lives on, so its
  // address may still be passed below.
  owner.Destroy();
  EXPECT_EQ(ui::GetMenu(&owner), nullptr);
  EXPECT_EQ(ui::GetSystemMenu(&owner, false), nullptr);
}

TEST_F(MenuWindowTest, MenuBarLayoutWrapsAndBreaks) {
  auto bar = Menu::CreateBar();
  bar->Append(0, 1, "&File");
  bar->Append(0, 2, "&Edit");
  bar->Append(mf::kMenuBarBreak, 3, "&View");
  const std::vector<Rect> wide = ui::LayoutMenuBar(*bar, 1000);
  ASSERT_EQ(wide.size(), 3u);
  EXPECT_EQ(wide[0].left, 0);
  EXPECT_EQ(wide[1].left, wide[0].right);
  EXPECT_EQ(wide[1].top, 0);
  EXPECT_EQ(wide[2].left, 0) << "a bar break starts a new line";
  EXPECT_EQ(wide[2].top, wide[0].bottom);
  // One pixel more than the first item needs: File still fits, but Edit does not and moves to the
  // next line.
  const std::vector<Rect> narrow = ui::LayoutMenuBar(*bar, wide[0].right + 1);
  EXPECT_EQ(narrow[1].left, 0) << "an item that does not fit wraps";
  EXPECT_EQ(narrow[1].top, narrow[0].bottom);
  // Drawing paints the hot item in the highlight colour.
  auto image = gfx::Bitmap::Create(200, 60, 32);
  gfx::DrawContext dc;
  dc.SelectBitmap(image.get());
  ui::DrawMenuBar(&dc, *bar, wide, 1);
  // Sampled one pixel in from the corner, to read the item's background and not its text.
  EXPECT_EQ(dc.GetPixel(wide[1].left + 1, wide[1].top + 1), ui::GetSysColor(ui::color::kHighlight));
  EXPECT_EQ(dc.GetPixel(wide[0].left + 1, wide[0].top + 1), ui::GetSysColor(ui::color::kMenu));
}

TEST_F(MenuWindowTest, TrackedPopupReturnsThePickedCommand) {
  auto menu = SampleMenu();
  menu->EnableItem(2, mf::kByCommand | mf::kGrayed);
  // Save stays greyed in all cases. Four times Down visits Open, Save, Recent and Exit: the
  // separator is passed over, the grey item is not, so Enter returns 3.
  struct Case {
    const char* meaning;
    std::vector<std::function<void()>> steps;
    uint32_t expected;
  } cases[] = {
      {"click on an item", {ClickItem(0, 0)}, 1},
      {"down skips the separator, not the disabled item",
       {Key(ui::vk::kDown), Key(ui::vk::kDown), Key(ui::vk::kDown), Key(ui::vk::kDown),
        Key(ui::vk::kReturn)},
       3},
      {"up from nothing wraps to the last item", {Key(ui::vk::kUp), Key(ui::vk::kReturn)}, 3},
      {"mnemonic", {Key('X')}, 3},
      {"right opens the sub-menu at its first item",
       {Key(ui::vk::kUp), Key(ui::vk::kUp), Key(ui::vk::kRight), ExpectLevels(2),
        Key(ui::vk::kDown), Key(ui::vk::kReturn)},
       12},
      {"mnemonic opens the sub-menu", {Key('R'), ExpectLevels(2), Key(ui::vk::kReturn)}, 11},
      {"hover opens the sub-menu, click picks inside it",
       {Hover(0, 3), ExpectLevels(2), ClickItem(1, 1)},
       12},
      {"left closes the sub-menu only",
       {Key('R'), Key(ui::vk::kLeft), ExpectLevels(1), Key(ui::vk::kDown), Key(ui::vk::kReturn)},
       3},
      {"escape closes one level at a time",
       {Key('R'), Key(ui::vk::kEscape), ExpectLevels(1), Key(ui::vk::kEscape)},
       0},
      {"escape dismisses", {Key(ui::vk::kEscape)}, 0},
      {"a click outside dismisses", {ClickScreen(Point{650, 450})}, 0},
      {"a click on a disabled item does nothing",
       {ClickItem(0, 1), ExpectLevels(1), Key(ui::vk::kEscape)},
       0},
      {"a click on a separator does nothing",
       {ClickItem(0, 2), ExpectLevels(1), Key(ui::vk::kEscape)},
       0},
      {"a mnemonic nobody has does nothing", {Key('Q'), ExpectLevels(1), Key(ui::vk::kEscape)}, 0},
  };
  // The sub-menu cases follow the same order. Up twice goes from nothing to Exit and then Recent;
  // Right opens it with A selected, Down moves to B and Enter returns 12. With the mnemonic R, A
  // is selected at once, so Enter alone returns 11.
  for (const Case& c : cases) {
    EXPECT_EQ(Track(menu.get(), ui::tpm::kReturnCmd, c.steps), c.expected) << c.meaning;
    EXPECT_FALSE(ranOut) << c.meaning;
    EXPECT_TRUE(ui::TrackingMenuWindows().empty()) << c.meaning;
    EXPECT_EQ(Window::GetCapture(), nullptr) << c.meaning;
    // Clears out whatever messages one case left behind, so that they cannot reach the menu of the
    // next.
    t::RunUntilIdle();
  }
  // With the return flag nothing was sent to the owner.
  for (const std::string& e : owner.events)
    EXPECT_EQ(e.rfind("command", 0), std::string::npos) << e;
}

TEST_F(MenuWindowTest, OwnerGetsTheMenuMessagesAndThePostedCommand) {
  auto menu = SampleMenu();
  bool opened = false;
  owner.OnCommand(12, [&] { opened = true; });
  // A handler-less item is left as it is: the owner updates without the
  // disable rule here.
  const uint32_t result =
      Track(menu.get(), 0, {Key('R'), Key(ui::vk::kDown), Key(ui::vk::kReturn)});
  // Without kReturnCmd the result says only that something was picked; which command it was
  // arrives with the posted message.
  EXPECT_NE(result, 0u);
  EXPECT_FALSE(opened) << "the command is posted, not sent";
  EXPECT_EQ(owner.events,
            (std::vector<std::string>{"enter", "init &Open\tCtrl+O", "select 3", "init A",
                                      "select 11", "select 12", "select end", "exit"}));
  // Cleared before the queue is run, so that the next comparison holds only what was still waiting
  // there.
  owner.events.clear();
  t::RunUntilIdle();
  EXPECT_EQ(owner.events, std::vector<std::string>{"command 12"});
  EXPECT_TRUE(opened);

  // Dismissed: nothing posted, zero returned.
  owner.events.clear();
  EXPECT_EQ(Track(menu.get(), 0, {Key(ui::vk::kEscape)}), 0u);
  t::RunUntilIdle();
  EXPECT_EQ(owner.events,
            (std::vector<std::string>{"enter", "init &Open\tCtrl+O", "select end", "exit"}));
}

TEST_F(MenuWindowTest, PopupFromAMenuBarEndsForItsNeighbour) {
  auto menu = SampleMenu();
  constexpr uint32_t kBar = ui::tpm::kFromMenuBar | ui::tpm::kReturnCmd;
  struct Case {
    const char* meaning;
    uint32_t flags;
    std::vector<std::function<void()>> steps;
    uint32_t result;
    // The key that ended the loop on behalf of a neighbouring menu, or 0. Escape and a picked
    // command leave it at 0, even right after a run that ended with Right, so each run has to set
    // it afresh.
    uint32_t exitKey;
  } cases[] = {
      {"left on the first level", kBar, {Key(ui::vk::kLeft)}, 0, ui::vk::kLeft},
      {"right on a plain item", kBar, {Key(ui::vk::kDown), Key(ui::vk::kRight)}, 0, ui::vk::kRight},
      {"left in a sub-menu closes it only",
       kBar,
       {Key('R'), Key(ui::vk::kLeft), ExpectLevels(1), Key(ui::vk::kEscape)},
       0,
       0},
      {"right on a sub-menu item opens it",
       kBar,
       {Key(ui::vk::kUp), Key(ui::vk::kUp), Key(ui::vk::kRight), Key(ui::vk::kReturn)},
       11,
       0},
      {"not from a bar: left and right stay",
       ui::tpm::kReturnCmd,
       {Key(ui::vk::kLeft), Key(ui::vk::kDown), Key(ui::vk::kRight), ExpectLevels(1),
        Key(ui::vk::kEscape)},
       0,
       0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Track(menu.get(), c.flags, c.steps), c.result) << c.meaning;
    EXPECT_EQ(ui::MenuLoopExitKey(), c.exitKey) << c.meaning;
    EXPECT_FALSE(ranOut) << c.meaning;
  }
}

TEST_F(MenuWindowTest, OwnerDestroyedWhileTrackingEndsTheMenu) {
  auto menu = SampleMenu();
  // The destruction happens inside the loop, in an idle call, with an item selected. No further
  // step follows, so a loop that missed it would run out of steps and set ranOut.
  EXPECT_EQ(Track(menu.get(), 0, {Key(ui::vk::kDown), [&] { owner.Destroy(); }}), 0u);
  EXPECT_FALSE(ranOut);
  EXPECT_TRUE(ui::TrackingMenuWindows().empty());
}

TEST_F(MenuWindowTest, MenusChangedOrDestroyedWhileTrackedEndOrFollowTheChange) {
  // The owner's handlers, timers and posted messages run inside the loop and
  // may edit or destroy what is shown; the loop must never read a menu gone
  // or a rectangle that no longer matches an item.
  std::unique_ptr<Menu> menu;
  // The new items take positions 5 and 6. In the case that uses this, Up from Open wraps round to
  // the new last item at 6, Right opens it, and Enter returns 21.
  auto appendMore = [&] {
    auto more = Menu::CreatePopup();
    more->Append(mf::kString, 21, "First");
    menu->Append(mf::kString, 5, "Late");
    menu->AppendSubMenu(mf::kString, std::move(more), "&More");
  };
  struct Case {
    const char* meaning;
    std::function<void(Menu*)> onInit;  // the owner's, after its update
    std::vector<std::function<void()>> steps;
    uint32_t expected;
  } cases[] = {
      {"the tracked menu destroyed between two keys",
       nullptr,
       {Key(ui::vk::kDown), [&] { menu.reset(); }, Key(ui::vk::kDown), Key(ui::vk::kReturn)},
       0},
      {"the shown sub-menu's item deleted from its parent",
       nullptr,
       {Key('R'), ExpectLevels(2), [&] { menu->Delete(3, mf::kByPosition); }, Key(ui::vk::kDown),
        Key(ui::vk::kReturn)},
       0},
      {"the init handler deletes the sub-menu about to show",
       [&](Menu* shown) {
         // The handler is called for the outer menu first, which is let through. On the second
         // call `shown` is Recent, and deleting item 3 destroys it before its window appears.
         if (shown != menu.get()) menu->Delete(3, mf::kByPosition);
       },
       {Key('R'), Key(ui::vk::kReturn)},
       0},
      {"the init handler destroys the whole menu",
       [&](Menu*) { menu.reset(); },
       {Key(ui::vk::kDown), Key(ui::vk::kReturn)},
       0},
      {"items added while shown are laid out and reachable",
       nullptr,
       {Key(ui::vk::kDown), appendMore, Key(ui::vk::kUp),
        [] { EXPECT_FALSE(ui::TrackingMenuItemRect(0, 6).IsEmpty()) << "the new item's place"; },
        Key(ui::vk::kRight), ExpectLevels(2), Key(ui::vk::kReturn)},
       21},
      {"items removed while shown leave no stale places",
       nullptr,
       {Key(ui::vk::kUp), [&] { menu->Delete(0, mf::kByPosition); },
        [&] { menu->Delete(0, mf::kByPosition); }, Key(ui::vk::kUp),
        [] { EXPECT_TRUE(ui::TrackingMenuItemRect(0, 3).IsEmpty()) << "no place past the end"; },
        Key(ui::vk::kReturn)},
       3},
  };
  // In the last case two deletions at position 0 remove Open and then Save. The separator, Recent
  // and Exit remain at 0 to 2, so position 3 must have no rectangle, and Up followed by Enter
  // picks Exit.
  for (const Case& c : cases) {
    // A new menu each time, because several cases leave `menu` empty or edited. The steps and
    // handlers refer to the variable, not to the object, so they see the new one.
    menu = SampleMenu();
    owner.onInit = c.onInit;
    EXPECT_EQ(Track(menu.get(), ui::tpm::kReturnCmd, c.steps), c.expected) << c.meaning;
    EXPECT_FALSE(ranOut) << c.meaning;
    EXPECT_TRUE(ui::TrackingMenuWindows().empty()) << c.meaning;
    EXPECT_EQ(Window::GetCapture(), nullptr) << c.meaning;
    t::RunUntilIdle();
  }
  // The handlers refer to locals of this test, while the owner outlives it, so none may stay
  // behind.
  owner.onInit = nullptr;
}

TEST_F(MenuWindowTest, OwnerDestroyedByTheFirstInitEndsTheMenuAtOnce) {
  auto menu = SampleMenu();
  owner.onInit = [&](Menu*) { owner.Destroy(); };
  // With no steps given, the first idle call that finds a pop-up open would set ranOut.
  EXPECT_EQ(Track(menu.get(), ui::tpm::kReturnCmd, {}), 0u);
  EXPECT_FALSE(ranOut) << "no pop-up was left waiting for input";
  EXPECT_TRUE(ui::TrackingMenuWindows().empty());
}

TEST_F(MenuWindowTest, TheSystemMenuIsMarkedForItsOwner) {
  auto menu = SampleMenu();
  Track(menu.get(), ui::tpm::kReturnCmd, {Key(ui::vk::kEscape)});
  Track(ui::GetSystemMenu(&owner, false), ui::tpm::kReturnCmd, {Key(ui::vk::kEscape)});
  std::vector<std::string> inits;
  for (const std::string& e : owner.events)
    if (e.rfind("init", 0) == 0) inits.push_back(e);
  // The mark comes from the high word of lParam, so it shows what the message tells the owner; the
  // two checks below ask the menus themselves.
  EXPECT_EQ(inits, (std::vector<std::string>{"init &Open\tCtrl+O", "init &Restore (system)"}));
  EXPECT_TRUE(ui::GetSystemMenu(&owner, false)->isSystemMenu());
  EXPECT_FALSE(menu->isSystemMenu());
}

TEST_F(MenuWindowTest, UpdateOnInitMenuPopupDisablesBeforeShowing) {
  auto menu = SampleMenu();
  // Runs inside the owner's init-menu-popup handling, before the pop-up can take input. Save has
  // no such handler and stays enabled, so the second Down and Enter return 2.
  owner.OnUpdateUI(1, [](ui::CommandUI& ui) { ui.Enable(false); });
  // Open is disabled by the owner's update as the menu shows, so Enter on the
  // first item (reached with Down) picks nothing and the menu stays open.
  EXPECT_EQ(Track(menu.get(), ui::tpm::kReturnCmd,
                  {Key(ui::vk::kDown), Key(ui::vk::kReturn), ExpectLevels(1), Key(ui::vk::kDown),
                   Key(ui::vk::kReturn)}),
            2u);
  // The update changes the menu object itself, so the grey state is still there after the pop-up
  // has closed.
  EXPECT_EQ(menu->GetState(1, mf::kByCommand) & mf::kGrayed, mf::kGrayed);
}

TEST_F(MenuWindowTest, PopupPaintsItsItems) {
  auto menu = SampleMenu();
  // Save is both checked and grey, so one row serves for the check mark and for the disabled
  // colour.
  menu->CheckItem(2, mf::kByCommand | mf::kChecked);
  menu->EnableItem(2, mf::kByCommand | mf::kGrayed);
  // Filled in by a step while the pop-up is open, since its window and item rectangles are gone
  // once Track returns.
  std::unique_ptr<gfx::Bitmap> shot;
  Rect first, second, separator;
  Track(menu.get(), ui::tpm::kReturnCmd,
        {Key(ui::vk::kDown),
         [&] {
           Window* w = ui::TrackingMenuWindows()[0];
           // Has pending painting done now, so that the image shows the selection made by the Down
           // before it.
           w->Update();
           shot = w->ComposeImage();
           // Client and window coincide: the pop-up has no frame of the
           // platform's, its border is painted inside.
           first = ui::TrackingMenuItemRect(0, 0);
           second = ui::TrackingMenuItemRect(0, 1);
           separator = ui::TrackingMenuItemRect(0, 2);
         },
         Key(ui::vk::kEscape)});
  ASSERT_NE(shot, nullptr);
  ASSERT_FALSE(first.IsEmpty());
  // With `equal` true it counts the pixels of colour c, with false all the others. Right and
  // bottom edges are left out, as the rectangles do not include them.
  auto count = [&](Rect r, gfx::Color c, bool equal) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if ((shot->GetPixel(x, y) == c) == equal) ++n;
    return n;
  };
  const gfx::Color menuColor = ui::GetSysColor(ui::color::kMenu);
  const gfx::Color highlight = ui::GetSysColor(ui::color::kHighlight);
  const gfx::Color gray = ui::GetSysColor(ui::color::kGrayText);
  EXPECT_EQ(shot->GetPixel(first.left + 1, first.top + 1), highlight) << "the selected item";
  EXPECT_GT(count(Rect{first.left + 20, first.top, first.right, first.bottom},
                  ui::GetSysColor(ui::color::kHighlightText), true),
            0)
      << "its text";
  // The first 20 pixels of a row hold the mark and the text comes after them, so any pixel here
  // that is not the menu colour belongs to the mark.
  const Rect checkColumn{second.left, second.top, second.left + 20, second.bottom};
  EXPECT_GT(count(checkColumn, menuColor, false), 0) << "the check mark";
  EXPECT_GT(count(second, gray, true), 0) << "a disabled item is grey";
  // Each of the two lines is two pixels shorter than the row: a separator 100 wide must have
  // exactly 196 pixels that differ from the menu colour.
  EXPECT_EQ(count(separator, menuColor, false), 2 * (separator.Width() - 2))
      << "the separator's two lines";
}

}  // namespace
