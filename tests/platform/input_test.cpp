// Input beyond routing: the idle notice of modal loops, mouse hooks, the
// context-help mode, the left and right modifier keys apart, and text that
// input methods commit. One case needs a real display (keys typed through the
// X server) and is skipped off-screen; it runs under Xvfb as
// serivox_platform_tests.xvfb.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/child_process_testing.h"
#include "platform/context_help.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/host_testing.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/control_host.h"

namespace {

using ui::LPARAM;
using ui::LRESULT;
using ui::Point;
using ui::Rect;
using ui::Window;
using ui::WPARAM;
namespace msg = ui::msg;
namespace vk = ui::vk;
namespace ws = ui::ws;
namespace testing_ui = ui::testing;

constexpr const char* kInputClass = "SxInputPlain";

struct Heard {
  const Window* window;
  uint32_t message;
  WPARAM wParam;
  LPARAM lParam;
};

// Records what it gets into a log shared by a test's windows; a handler may
// answer first.
class Listener : public Window {
 public:
  explicit Listener(std::vector<Heard>* log) : log_(log) {}
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    log_->push_back(Heard{this, message, wParam, lParam});
    if (handler) {
      LRESULT result = 0;
      if (handler(message, wParam, lParam, &result)) return result;
    }
    return DefaultProc(message, wParam, lParam);
  }
  std::function<bool(uint32_t, WPARAM, LPARAM, LRESULT*)> handler;

 private:
  std::vector<Heard>* log_;
};

// A window that deletes itself once destroyed, as controls made by class
// name do: whatever still holds its address after that holds freed memory.
class SelfDeletingListener : public Listener {
 public:
  using Listener::Listener;
  void PostNcDestroy() override { delete this; }
};

bool IsMouseOrKeyInput(uint32_t m) {
  return (m >= msg::kMouseMove && m <= msg::kMouseWheel) ||
         (m >= msg::kNcMouseMove && m <= msg::kNcMButtonUp) ||
         (m >= msg::kKeyDown && m <= msg::kSysChar) || m == msg::kContextMenu;
}

// Points compare through their coordinates.
std::pair<int32_t, int32_t> XY(Point p) {
  return {p.x, p.y};
}

size_t CountOf(const std::vector<Heard>& log, const Window* w, uint32_t message) {
  return size_t(std::count_if(log.begin(), log.end(), [&](const Heard& h) {
    return h.window == w && h.message == message;
  }));
}

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { control_host::StartPlatform(kInputClass, ui::color::kWindow + 1); }
  void TearDown() override { testing_ui::ResetPlatform(); }

  static void MakeTop(Window* w, Rect r, uint32_t style = 0) {
    ASSERT_TRUE(w->Create(kInputClass, "top", ws::kPopup | ws::kVisible | style, 0, r, nullptr, 0));
  }
  static void MakeChild(Window* w, Window* parent, Rect r, int id) {
    ASSERT_TRUE(w->Create(kInputClass, "child", ws::kChild | ws::kVisible, 0, r, parent, id));
  }
};

// ---------------------------------------------------------------------------
// The modal loop's idle notice.

TEST_F(InputTest, AModalLoopTellsItsWindowOnceEachTimeTheQueueRunsEmpty) {
  std::vector<Heard> log;
  Listener dialog(&log);
  MakeTop(&dialog, {0, 0, 100, 100});
  testing_ui::RunUntilIdle();
  std::vector<std::string> order;
  int notices = 0;
  dialog.handler = [&](uint32_t m, WPARAM, LPARAM l, LRESULT* r) {
    if (m == msg::kApp) {
      order.push_back("posted");
      return true;
    }
    if (m != msg::kModalIdle) return false;
    order.push_back("idle " + std::to_string(l));
    ++notices;
    if (notices == 1) {
      // A second burst: nothing is heard of idleness until it is through.
      for (int i = 0; i < 3; ++i)
        dialog.Post(msg::kApp);
      *r = 0;
    } else if (notices == 2) {
      *r = 1;  // asks to hear again while nothing comes
    } else {
      ui::EndModalLoop(&dialog, 7);
      *r = 0;
    }
    return true;
  };
  // Should the notices stop, the application's idle hook ends the loop.
  ui::SetIdleHook([&](long) {
    ui::EndModalLoop(&dialog, -2);
    return false;
  });
  for (int i = 0; i < 4; ++i)
    dialog.Post(msg::kApp);
  EXPECT_EQ(ui::RunModalLoop(&dialog), 7);
  EXPECT_EQ(order, (std::vector<std::string>{"posted", "posted", "posted", "posted", "idle 0",
                                             "posted", "posted", "posted", "idle 0", "idle 1"}));
}

// ---------------------------------------------------------------------------
// Mouse hooks.

struct HookSeen {
  std::string hook;
  uint32_t message;
  const Window* window;
  LRESULT hit;
  Point screen;
};

TEST_F(InputTest, MouseHooksSeeInputBeforeItsWindowNewestFirstAndMaySwallowIt) {
  std::vector<Heard> log;
  Listener top(&log);
  MakeTop(&top, {100, 100, 300, 300}, ws::kCaption);
  // Non-client presses stay here: no move loop of the default handler.
  top.handler = [](uint32_t m, WPARAM, LPARAM, LRESULT*) {
    return m >= msg::kNcLButtonDown && m <= msg::kNcMButtonUp;
  };
  testing_ui::RunUntilIdle();
  log.clear();
  std::vector<HookSeen> seen;
  const auto recorder = [&](std::string name, uint32_t swallowed) {
    return [&seen, name, swallowed](const ui::MouseHookInfo& info) {
      seen.push_back(HookSeen{name, info.message, info.window, info.hitCode, info.screen});
      return info.message == swallowed;
    };
  };
  const int older = ui::AddMouseHook(recorder("older", 0));
  const int newer = ui::AddMouseHook(recorder("newer", msg::kLButtonDown));
  const Point client = top.ClientToScreen(Point{20, 30});
  const Point caption{150, 105};
  testing_ui::Click(&top, Point{20, 30});
  testing_ui::MouseMove(caption);
  testing_ui::MouseDown(testing_ui::Button::kLeft, caption);
  testing_ui::RunUntilIdle();
  const std::vector<std::string> expectedOrder = {"newer", "newer", "older", "newer",
                                                  "older", "newer", "older"};
  ASSERT_EQ(seen.size(), expectedOrder.size());
  for (size_t i = 0; i < seen.size(); ++i)
    EXPECT_EQ(seen[i].hook, expectedOrder[i]) << i;
  // The press the newer hook swallowed went neither to the older one nor to
  // the window; the release did.
  EXPECT_EQ(seen[0].message, msg::kLButtonDown);
  EXPECT_EQ(seen[1].message, msg::kLButtonUp);
  EXPECT_EQ(seen[1].hit, ui::ht::kClient);
  EXPECT_EQ(XY(seen[1].screen), XY(client));
  EXPECT_EQ(seen[1].window, &top);
  EXPECT_EQ(CountOf(log, &top, msg::kLButtonDown), 0u);
  EXPECT_EQ(CountOf(log, &top, msg::kLButtonUp), 1u);
  // Non-client input comes with its hit code.
  EXPECT_EQ(seen[3].message, msg::kNcMouseMove);
  EXPECT_EQ(seen[5].message, msg::kNcLButtonDown);
  EXPECT_EQ(seen[5].hit, ui::ht::kCaption);
  EXPECT_EQ(XY(seen[5].screen), XY(caption));
  EXPECT_EQ(CountOf(log, &top, msg::kNcLButtonDown), 1u);

  // Removed in any order, each by its number once.
  EXPECT_TRUE(ui::RemoveMouseHook(older));
  EXPECT_FALSE(ui::RemoveMouseHook(older));
  seen.clear();
  testing_ui::MouseUp(testing_ui::Button::kLeft, caption);
  testing_ui::RunUntilIdle();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].hook, "newer");
  EXPECT_TRUE(ui::RemoveMouseHook(newer));
  seen.clear();
  testing_ui::MouseMove(client);
  testing_ui::RunUntilIdle();
  EXPECT_TRUE(seen.empty());
}

// A callback may remove itself or another hook, or add one, while the hooks
// are being walked: the hook removing itself runs once and may still use
// what it holds, a hook removed by another is not called, a hook added
// meanwhile sees only the next message.
TEST_F(InputTest, HooksAddedOrRemovedInsideACallbackTakeEffectSafely) {
  std::vector<Heard> log;
  Listener top(&log);
  MakeTop(&top, {0, 0, 200, 200});
  testing_ui::RunUntilIdle();
  std::vector<std::string> calls;
  int victim = 0;
  int self = 0;
  int added = 0;
  victim = ui::AddMouseHook([&](const ui::MouseHookInfo&) {
    calls.push_back("victim");
    return false;
  });
  // What the callback holds lives in the hook: it must stay alive for the
  // rest of the call that removed it.
  const std::string selfName(48, 's');
  self = ui::AddMouseHook([&calls, &self, selfName](const ui::MouseHookInfo&) {
    ui::RemoveMouseHook(self);
    calls.push_back(selfName.substr(0, 4));
    return false;
  });
  const std::string adderName(48, 'a');
  ui::AddMouseHook([&, adderName](const ui::MouseHookInfo&) {
    calls.push_back(adderName.substr(0, 5));
    ui::RemoveMouseHook(victim);
    if (added == 0)
      added = ui::AddMouseHook([&](const ui::MouseHookInfo&) {
        calls.push_back("added");
        return false;
      });
    return false;
  });
  testing_ui::MouseMove(Point{10, 10});
  testing_ui::MouseMove(Point{12, 10});
  testing_ui::RunUntilIdle();
  EXPECT_EQ(calls, (std::vector<std::string>{"aaaaa", "ssss", "added", "aaaaa"}));
  EXPECT_EQ(CountOf(log, &top, msg::kMouseMove), 2u);
}

// A hook that destroys the window a message is for ends that message: no
// older hook is handed the dead window and the window gets nothing.
TEST_F(InputTest, AHookDestroyingTheMessagesWindowEndsTheMessage) {
  std::vector<Heard> log;
  auto* target = new SelfDeletingListener(&log);
  MakeTop(target, {0, 0, 200, 200});
  testing_ui::RunUntilIdle();
  log.clear();
  std::vector<int> olderSaw;
  ui::AddMouseHook([&](const ui::MouseHookInfo& info) {
    // Reads the window: freed memory if the walk went on past its end.
    olderSaw.push_back(info.window->id());
    return false;
  });
  ui::AddMouseHook([](const ui::MouseHookInfo& info) {
    if (info.message == msg::kLButtonDown) info.window->Destroy();
    return false;
  });
  testing_ui::MouseDown(testing_ui::Button::kLeft, Point{20, 20});
  testing_ui::MouseUp(testing_ui::Button::kLeft, Point{20, 20});
  testing_ui::RunUntilIdle();
  EXPECT_FALSE(ui::IsWindow(target));
  EXPECT_TRUE(olderSaw.empty());
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const Heard& h) { return IsMouseOrKeyInput(h.message); }),
            0);
}

// The pre-translate walk from a message's window up through its parents
// goes on to the parent when the window asked destroyed itself.
TEST_F(InputTest, APreTranslatingWindowThatDestroysItselfStillLeavesItsParentAsked) {
  std::vector<std::string> asked;
  class Filter : public Listener {
   public:
    Filter(std::vector<Heard>* log, std::vector<std::string>* asked, std::string name, bool destroy)
        : Listener(log), asked_(asked), name_(std::move(name)), destroy_(destroy) {}
    bool PreTranslateMessage(ui::Message& m) override {
      if (m.message != msg::kApp + 1) return false;
      asked_->push_back(name_);
      if (destroy_) Destroy();
      return false;
    }
    void PostNcDestroy() override {
      if (destroy_) delete this;
    }

   private:
    std::vector<std::string>* asked_;
    std::string name_;
    bool destroy_;
  };
  std::vector<Heard> log;
  Filter top(&log, &asked, "top", false);
  MakeTop(&top, {0, 0, 100, 100});
  auto* child = new Filter(&log, &asked, "child", true);
  MakeChild(child, &top, {0, 0, 50, 50}, 3);
  child->Post(msg::kApp + 1);
  testing_ui::RunUntilIdle();
  EXPECT_EQ(asked, (std::vector<std::string>{"child", "top"}));
  EXPECT_FALSE(ui::IsWindow(child));
}

// ---------------------------------------------------------------------------
// Context help.

struct HelpRequest {
  uintptr_t contextId = 0;
  const Window* item = nullptr;
  int controlId = 0;
  Point mousePos;
};

class ContextHelpTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    MakeTop(&frame_, {100, 100, 500, 400});
    MakeChild(&panel_, &frame_, {50, 50, 350, 250}, 10);
    frame_.handler = [this](uint32_t m, WPARAM, LPARAM l, LRESULT*) {
      if (m != msg::kHelp) return false;
      const auto* info = reinterpret_cast<const ui::HelpInfo*>(l);
      requests_.push_back(
          HelpRequest{info->contextId, info->item, info->controlId, info->mousePos});
      return true;
    };
    frame_.SetActive();
    testing_ui::RunUntilIdle();
  }

  size_t InputHeard() const {
    return size_t(std::count_if(log_.begin(), log_.end(),
                                [](const Heard& h) { return IsMouseOrKeyInput(h.message); }));
  }

  std::vector<Heard> log_;
  Listener frame_{&log_};
  Listener panel_{&log_};
  std::vector<HelpRequest> requests_;
};

// The click asks the window under it, then its parents, until one answers;
// the first answer goes to the frame's help request. -1 means "nothing here,
// the user was told": no request. A window that destroys itself while asked
// leaves the walk to go on with its parent.
TEST_F(ContextHelpTest, TheClickAsksTheWindowUnderItThenItsParents) {
  struct Case {
    const char* name;
    LRESULT buttonAnswer;
    bool buttonDestroysItself;
    LRESULT panelAnswer;
    uintptr_t topic;  // 0: no request
    bool answeredByButton;
    int asked;  // windows asked: button, panel, frame
  };
  const Case cases[] = {
      {"button answers", 12, false, 77, 12, true, 1},
      {"button leaves it to the panel", 0, false, 77, 77, false, 2},
      {"nobody answers", 0, false, 0, 0, false, 3},
      {"button says there is nothing", -1, false, 77, 0, false, 1},
      {"button destroys itself", 0, true, 77, 77, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* button = new SelfDeletingListener(&log_);
    MakeChild(button, &panel_, {20, 30, 120, 60}, 21);
    std::vector<std::pair<const Window*, Point>> asked;
    bool modeWhileAsked = false;
    int cursorWhileAsked = 0;
    const auto answering = [&](Window* w, LRESULT answer, bool destroy) {
      return [&asked, &modeWhileAsked, &cursorWhileAsked, w, answer, destroy](
                 uint32_t m, WPARAM, LPARAM l, LRESULT* r) {
        if (m != msg::kHelpHitTest) return false;
        asked.emplace_back(w, ui::LParamToPoint(l));
        modeWhileAsked = ui::InContextHelpMode();
        cursorWhileAsked = ui::GetCursor() ? ui::GetCursor()->id : 0;
        // The handler lives in the window it may destroy: what it answers
        // is taken first.
        const LRESULT a = answer;
        if (destroy) w->Destroy();
        *r = a;
        return true;
      };
    };
    button->handler = answering(button, c.buttonAnswer, c.buttonDestroysItself);
    panel_.handler = answering(&panel_, c.panelAnswer, false);
    const auto frameHelp = frame_.handler;
    frame_.handler = [&, frameHelp](uint32_t m, WPARAM w, LPARAM l, LRESULT* r) {
      if (m == msg::kHelpHitTest) asked.emplace_back(&frame_, ui::LParamToPoint(l));
      return frameHelp(m, w, l, r);
    };
    requests_.clear();
    log_.clear();
    const Point click = button->ClientToScreen(Point{5, 7});
    testing_ui::MouseMove(click);
    testing_ui::MouseDown(testing_ui::Button::kLeft, click);
    testing_ui::MouseUp(testing_ui::Button::kLeft, click);
    EXPECT_EQ(ui::EnterContextHelpMode(&frame_), c.topic);
    testing_ui::RunUntilIdle();
    frame_.handler = frameHelp;

    ASSERT_EQ(int(asked.size()), c.asked);
    EXPECT_EQ(XY(asked[0].second), XY(Point{5, 7}));  // the button's client point
    if (c.asked > 1) {
      EXPECT_EQ(asked[1].first, &panel_);
      EXPECT_EQ(XY(asked[1].second), XY(Point{25, 37}));
    }
    EXPECT_TRUE(modeWhileAsked);
    EXPECT_EQ(cursorWhileAsked, ui::cursor_id::kHelp);
    if (c.topic == 0) {
      EXPECT_TRUE(requests_.empty());
    } else {
      ASSERT_EQ(requests_.size(), 1u);
      EXPECT_EQ(requests_[0].contextId, c.topic);
      EXPECT_EQ(requests_[0].item, c.answeredByButton ? static_cast<Window*>(button) : &panel_);
      EXPECT_EQ(requests_[0].controlId, c.answeredByButton ? 21 : 10);
      EXPECT_EQ(XY(requests_[0].mousePos), XY(click));
    }
    // Neither the click nor the move reached a window; the mode is over.
    EXPECT_EQ(InputHeard(), 0u);
    EXPECT_FALSE(ui::InContextHelpMode());
    EXPECT_EQ(Window::GetCapture(), nullptr);
    if (ui::IsWindow(button)) button->Destroy();
  }
}

TEST_F(ContextHelpTest, EscOrAClickOutsideOurWindowsEndsItWithNoInputDelivered) {
  int asked = 0;
  panel_.handler = [&](uint32_t m, WPARAM, LPARAM, LRESULT* r) {
    if (m != msg::kHelpHitTest) return false;
    ++asked;
    *r = 5;
    return true;
  };
  panel_.SetFocus();
  // The mouse hooks still see the mouse first, as the bars' hot tracking
  // needs.
  int hooked = 0;
  ui::AddMouseHook([&](const ui::MouseHookInfo&) {
    ++hooked;
    return false;
  });
  const Point inPanel = panel_.ClientToScreen(Point{10, 10});
  struct Case {
    const char* name;
    std::function<void()> input;
    int hooked;
  };
  const Case cases[] = {
      {"Esc",
       [&] {
         testing_ui::MouseMove(inPanel);
         testing_ui::MouseDown(testing_ui::Button::kRight, inPanel);
         testing_ui::MouseUp(testing_ui::Button::kRight, inPanel);
         testing_ui::KeyPress('A');
         testing_ui::KeyDown(vk::kEscape);
       },
       3},
      {"a click outside",
       [&] {
         testing_ui::MouseDown(testing_ui::Button::kLeft, Point{900, 800});
         testing_ui::MouseUp(testing_ui::Button::kLeft, Point{900, 800});
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hooked = 0;
    asked = 0;
    log_.clear();
    requests_.clear();
    c.input();
    EXPECT_EQ(ui::EnterContextHelpMode(&frame_), 0u);
    EXPECT_FALSE(ui::InContextHelpMode());
    testing_ui::KeyUp(vk::kEscape);
    testing_ui::RunUntilIdle();
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(requests_.empty());
    EXPECT_EQ(hooked, c.hooked);
    // Nothing but Esc's own release, which comes after the mode, reached a
    // window.
    for (const Heard& h : log_) {
      if (IsMouseOrKeyInput(h.message)) {
        EXPECT_TRUE(h.message == msg::kKeyUp && h.wParam == vk::kEscape) << h.message;
      }
    }
    EXPECT_EQ(Window::GetCapture(), nullptr);
  }
  // Off the mode, the same keys and clicks arrive as usual.
  log_.clear();
  testing_ui::Click(&panel_, Point{10, 10});
  testing_ui::KeyPress('A');
  testing_ui::RunUntilIdle();
  EXPECT_EQ(CountOf(log_, &panel_, msg::kLButtonDown), 1u);
  EXPECT_EQ(CountOf(log_, &panel_, msg::kChar), 1u);
}

// ---------------------------------------------------------------------------
// Left and right modifier keys.

struct SideCase {
  uint32_t side;
  uint32_t otherSide;
  uint32_t pair;
  uint32_t keySym;  // the X key symbol of `side`
};
constexpr SideCase kSideCases[] = {
    {vk::kLControl, vk::kRControl, vk::kControl, 0xFFE3},
    {vk::kLShift, vk::kRShift, vk::kShift, 0xFFE1},
    {vk::kLMenu, vk::kRMenu, vk::kMenu, 0xFFE9},
    {vk::kRControl, vk::kLControl, vk::kControl, 0xFFE4},
    {vk::kRShift, vk::kLShift, vk::kShift, 0xFFE2},
    {vk::kRMenu, vk::kLMenu, vk::kMenu, 0xFFEA},
};

bool Down(int16_t state) {
  return state < 0;
}

TEST_F(InputTest, InjectedSideKeysReadAsThatSideOnlyAndTheirPair) {
  std::vector<Heard> log;
  Listener top(&log);
  MakeTop(&top, {0, 0, 100, 100});
  top.SetFocus();
  testing_ui::RunUntilIdle();
  std::vector<ui::Message> keys;
  ui::AddPreTranslateHook([&](ui::Message& m) {
    if (m.message >= msg::kKeyDown && m.message <= msg::kSysKeyUp) keys.push_back(m);
    return false;
  });
  for (const SideCase& c : kSideCases) {
    SCOPED_TRACE(c.side);
    keys.clear();
    testing_ui::KeyDown(c.side);
    // At once for the asynchronous state; once taken for the other.
    EXPECT_TRUE(Down(ui::GetAsyncKeyState(c.side)));
    EXPECT_FALSE(Down(ui::GetAsyncKeyState(c.otherSide)));
    EXPECT_TRUE(Down(ui::GetAsyncKeyState(c.pair)));
    EXPECT_FALSE(Down(ui::GetKeyState(c.side)));
    testing_ui::RunUntilIdle();
    EXPECT_TRUE(Down(ui::GetKeyState(c.side)));
    EXPECT_FALSE(Down(ui::GetKeyState(c.otherSide)));
    EXPECT_TRUE(Down(ui::GetKeyState(c.pair)));
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].wParam, c.pair);  // the message names the pair, and the side
    EXPECT_EQ(keys[0].sideKey, c.side);
    // Both down, one released: the pair stays down with the other side.
    testing_ui::KeyDown(c.otherSide);
    testing_ui::KeyUp(c.side);
    testing_ui::RunUntilIdle();
    EXPECT_FALSE(Down(ui::GetKeyState(c.side)));
    EXPECT_TRUE(Down(ui::GetKeyState(c.otherSide)));
    EXPECT_TRUE(Down(ui::GetKeyState(c.pair)));
    testing_ui::KeyUp(c.otherSide);
    testing_ui::RunUntilIdle();
    EXPECT_FALSE(Down(ui::GetKeyState(c.pair)));
    EXPECT_FALSE(Down(ui::GetAsyncKeyState(c.pair)));
  }
  // A key whose side is not known stands for the pair alone.
  testing_ui::KeyDown(vk::kControl);
  testing_ui::RunUntilIdle();
  EXPECT_TRUE(Down(ui::GetKeyState(vk::kControl)));
  EXPECT_FALSE(Down(ui::GetKeyState(vk::kLControl)));
  EXPECT_FALSE(Down(ui::GetKeyState(vk::kRControl)));
  testing_ui::KeyUp(vk::kControl);
  testing_ui::RunUntilIdle();
}

// The host tells the sides apart by the native key code the display gives
// (the X key symbol); without one only the pair is known.
TEST_F(InputTest, TheHostTellsSidesApartByTheirNativeKeyCodes) {
  std::vector<Heard> log;
  Listener top(&log);
  MakeTop(&top, {0, 0, 100, 100});
  top.SetActive();
  top.SetFocus();
  testing_ui::RunUntilIdle();
  for (const SideCase& c : kSideCases) {
    SCOPED_TRACE(c.side);
    ASSERT_TRUE(testing_ui::KeyOnHost(&top, c.pair, c.keySym, true));
    testing_ui::RunUntilIdle();
    EXPECT_TRUE(Down(ui::GetKeyState(c.side)));
    EXPECT_FALSE(Down(ui::GetKeyState(c.otherSide)));
    EXPECT_TRUE(Down(ui::GetKeyState(c.pair)));
    ASSERT_TRUE(testing_ui::KeyOnHost(&top, c.pair, c.keySym, false));
    testing_ui::RunUntilIdle();
    EXPECT_FALSE(Down(ui::GetKeyState(c.side)));
    EXPECT_FALSE(Down(ui::GetKeyState(c.pair)));
  }
  ASSERT_TRUE(testing_ui::KeyOnHost(&top, vk::kShift, 0, true));
  testing_ui::RunUntilIdle();
  EXPECT_TRUE(Down(ui::GetKeyState(vk::kShift)));
  EXPECT_FALSE(Down(ui::GetKeyState(vk::kLShift)));
  EXPECT_FALSE(Down(ui::GetKeyState(vk::kRShift)));
  ASSERT_TRUE(testing_ui::KeyOnHost(&top, vk::kShift, 0, false));
  testing_ui::RunUntilIdle();
}

// The toolkit hands a vertical wheel turned with Alt held as a horizontal
// one; the window still hears it as the wheel, with its sign. A sideways
// wheel without Alt is no wheel of ours.
TEST_F(InputTest, TheWheelTurnedWithAltKeepsItsDelta) {
  std::vector<Heard> log;
  Listener top(&log);
  MakeTop(&top, {0, 0, 100, 100});
  top.SetActive();
  top.SetFocus();
  testing_ui::RunUntilIdle();
  struct WheelCase {
    int x, y;
    bool alt;
    int16_t heard;
  };
  constexpr WheelCase kCases[] = {
      {0, 120, false, 120}, {0, -120, false, -120}, {120, 0, true, 120},
      {-120, 0, true, -120}, {0, 120, true, 120},   {120, 0, false, 0},
  };
  for (const WheelCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << (c.alt ? " with Alt" : ""));
    log.clear();
    ASSERT_TRUE(testing_ui::WheelOnHost(&top, {20, 30}, c.x, c.y, c.alt));
    testing_ui::RunUntilIdle();
    std::vector<int16_t> deltas;
    for (const Heard& h : log)
      if (h.message == msg::kMouseWheel) deltas.push_back(int16_t(ui::HighWord(h.wParam)));
    // A delta of 0 turns nothing and makes no message.
    ASSERT_EQ(deltas.size(), c.heard != 0 ? 1u : 0u);
    if (!deltas.empty()) EXPECT_EQ(deltas[0], c.heard);
  }
}

// The toolkit follows the second press of a double click with a double-click
// event of its own; that event is no second press. An edit clicked three times
// through the host (which selects with a capture of its own) lets the mouse go,
// and a later click reaches the window under it.
TEST_F(InputTest, ATripleClickThroughTheHostLeavesNoCaptureBehind) {
  std::vector<Heard> log;
  Listener top(&log);
  MakeTop(&top, {0, 0, 200, 100});
  Window* edit =
      ui::CreateWindowOfClass(ui::control_class::kEdit, "word", ws::kChild | ws::kVisible, 0,
                              Rect{10, 10, 110, 35}, &top, 1);
  ASSERT_NE(edit, nullptr);
  Listener other(&log);
  MakeChild(&other, &top, {120, 10, 190, 90}, 2);
  top.SetActive();
  testing_ui::RunUntilIdle();
  using Event = testing_ui::HostButtonEvent;
  const Point inEdit{20, 20};
  for (Event e : {Event::kPress, Event::kRelease, Event::kPress, Event::kDoubleClick,
                  Event::kRelease, Event::kPress, Event::kRelease}) {
    ASSERT_TRUE(testing_ui::LeftButtonOnHost(&top, inEdit, e));
    testing_ui::RunUntilIdle();
  }
  EXPECT_EQ(Window::GetCapture(), nullptr);
  log.clear();
  ASSERT_TRUE(testing_ui::LeftButtonOnHost(&top, {150, 50}, Event::kPress));
  ASSERT_TRUE(testing_ui::LeftButtonOnHost(&top, {150, 50}, Event::kRelease));
  testing_ui::RunUntilIdle();
  EXPECT_EQ(CountOf(log, &other, msg::kLButtonDown), 1u);
  EXPECT_EQ(CountOf(log, &other, msg::kLButtonUp), 1u);
}

// ---------------------------------------------------------------------------
// Input methods.

TEST_F(InputTest, CommittedTextGivesACharacterMessageEachAndPreeditNone) {
  std::vector<Heard> log;
  Listener top(&log);
  MakeTop(&top, {0, 0, 100, 100});
  Listener edit(&log);
  MakeChild(&edit, &top, {0, 0, 60, 20}, 1);
  top.SetActive();
  edit.SetFocus();
  testing_ui::RunUntilIdle();
  struct Case {
    const char* preedit;
    const char* commit;
    std::vector<WPARAM> characters;
  };
  const Case cases[] = {
      {"", "\xC3\xA9\xE2\x82\xAC", {0xE9, 0x20AC}},  // "é€"
      {"e\xCC\x81", "", {}},                         // still composing
      {"", "\xF0\x9D\x84\x9E", {0x1D11E}},           // one character beyond 16 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commit);
    log.clear();
    ASSERT_TRUE(testing_ui::InputMethodOnHost(&top, c.preedit, c.commit));
    testing_ui::RunUntilIdle();
    std::vector<WPARAM> characters;
    for (const Heard& h : log) {
      EXPECT_NE(h.message, msg::kKeyDown);
      if (h.message == msg::kChar) {
        EXPECT_EQ(h.window, &edit);
        characters.push_back(h.wParam);
      }
    }
    EXPECT_EQ(characters, c.characters);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Keys typed through a real X server (under Xvfb; skipped off-screen).

namespace {

bool RunXdotool(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  ui::testing::ChildProcess child;
  child.Start(argv);
  return child.Wait().exitCode == 0;
}

// Takes what the display sent until the condition holds, a bounded number of
// round trips (each one makes sure every event sent before it was read).
bool TakeDisplayEventsUntil(const std::function<bool()>& done) {
  for (int round = 0; round < 50 && !done(); ++round) {
    ui::testing::SyncWithDisplay();
    ui::testing::RunUntilIdle();
  }
  return done();
}

TEST(DisplayKeysTest, LeftAndRightKeysTypedOnTheDisplayReadApart) {
  if (!ui::HasDisplay()) GTEST_SKIP() << "needs a display (runs under Xvfb)";
  if (!ui::testing::ProgramAvailable("xdotool")) GTEST_SKIP() << "needs xdotool";
  control_host::StartPlatform(kInputClass, ui::color::kWindow + 1);
  std::vector<Heard> log;
  Listener top(&log);
  ASSERT_TRUE(top.Create(kInputClass, "keys", ws::kPopup | ws::kVisible, 0, {100, 100, 300, 300},
                         nullptr, 0));
  top.SetActive();
  top.SetFocus();
  ASSERT_TRUE(TakeDisplayEventsUntil([&] { return ui::testing::FramesShown(&top) > 0; }));
  // Held before the pointer (and with it the keyboard) came to our window:
  // our windows never saw the press, so the key reads up.
  // A right-hand modifier named by its key symbol comes with the left one
  // held too (xdotool presses a key of the modifier's mask first): the right
  // keys go by their key codes, those of the server's standard keymap
  // (105 Control_R, 62 Shift_R).
  ASSERT_TRUE(RunXdotool(
      {"mousemove", "--sync", "20", "20", "keydown", "105", "mousemove", "--sync", "150", "150"}));
  TakeDisplayEventsUntil([&] { return XY(ui::GetCursorPos()) == XY(Point{150, 150}); });
  EXPECT_FALSE(Down(ui::GetAsyncKeyState(vk::kRControl)));
  EXPECT_FALSE(Down(ui::GetAsyncKeyState(vk::kControl)));
  ASSERT_TRUE(RunXdotool({"keyup", "105"}));

  struct Typed {
    const char* key;
    uint32_t side;
    uint32_t otherSide;
    uint32_t pair;
  };
  const Typed typed[] = {
      {"Control_L", vk::kLControl, vk::kRControl, vk::kControl},
      {"105", vk::kRControl, vk::kLControl, vk::kControl},
      {"Shift_L", vk::kLShift, vk::kRShift, vk::kShift},
      {"62", vk::kRShift, vk::kLShift, vk::kShift},
      {"Alt_L", vk::kLMenu, vk::kRMenu, vk::kMenu},
  };
  for (const Typed& t : typed) {
    SCOPED_TRACE(t.key);
    ASSERT_TRUE(RunXdotool({"keydown", t.key}));
    EXPECT_TRUE(TakeDisplayEventsUntil([&] { return Down(ui::GetKeyState(t.side)); }));
    EXPECT_FALSE(Down(ui::GetKeyState(t.otherSide)));
    EXPECT_TRUE(Down(ui::GetKeyState(t.pair)));
    ASSERT_TRUE(RunXdotool({"keyup", t.key}));
    EXPECT_TRUE(TakeDisplayEventsUntil([&] { return !Down(ui::GetKeyState(t.pair)); }));
  }
  testing_ui::ResetPlatform();
}

}  // namespace
