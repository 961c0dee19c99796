#include "platform/dragdrop.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clipboard.h"
#include "platform/host_testing.h"
#include "platform/uri_list.h"
#include "platform/window_testing.h"
#include "support/control_host.h"

namespace {

using ui::LPARAM;
using ui::LRESULT;
using ui::Point;
using ui::Rect;
using ui::Window;
using ui::WPARAM;
namespace dropeffect = ui::dropeffect;
namespace mk = ui::mk;
namespace msg = ui::msg;
namespace vk = ui::vk;
namespace ws = ui::ws;
namespace testing_ui = ui::testing;
using testing_ui::Button;

using Bytes = std::vector<uint8_t>;

// A glyph block with the bytes readers trip over inside it.
const Bytes kGlyphBytes = {0x00, 0xFF, 'g', 0x00, 0x80, 0xFF, 0x0A};

// Points compared as pairs, which the test framework prints.
std::pair<int, int> XY(Point p) {
  return {p.x, p.y};
}

ui::ClipboardFormat GlyphFormat() {
  return ui::ClipboardFormatByName("SX Glyph");
}

// What a target heard, in order.
struct TargetEvent {
  char kind;  // 'E'nter, 'O'ver, 'L'eave, 'D'rop
  Window* window;
  uint32_t keys;
  Point point;
  uint32_t effect;  // the default effect of a drop
};

// Accepts data carrying one format with the effect the keys ask for.
class TestTarget : public ui::DropTarget {
 public:
  TestTarget(ui::ClipboardFormat accepts, std::vector<TargetEvent>* log)
      : accepts_(accepts), log_(log) {}
  uint32_t DragEnter(Window* window, const ui::DataObject& data, uint32_t keys, Point screen,
                     uint32_t allowed) override {
    log_->push_back({'E', window, keys, screen, 0});
    return Answer(data, keys, allowed);
  }
  uint32_t DragOver(Window* window, const ui::DataObject& data, uint32_t keys, Point screen,
                    uint32_t allowed) override {
    log_->push_back({'O', window, keys, screen, 0});
    return Answer(data, keys, allowed);
  }
  void DragLeave(Window* window) override { log_->push_back({'L', window, 0, Point{}, 0}); }
  uint32_t Drop(Window* window, const ui::DataObject& data, uint32_t keys, Point screen,
                uint32_t defaultEffect, uint32_t) override {
    log_->push_back({'D', window, keys, screen, defaultEffect});
    dropped = data.Get(accepts_);
    return defaultEffect;
  }
  std::optional<Bytes> dropped;

 private:
  uint32_t Answer(const ui::DataObject& data, uint32_t keys, uint32_t allowed) const {
    return data.Has(accepts_) ? ui::DefaultDropEffect(keys, allowed) : dropeffect::kNone;
  }
  ui::ClipboardFormat accepts_;
  std::vector<TargetEvent>* log_;
};

// The platform's answers, with what it was asked and the cursor shown then.
class TestSource : public ui::DropSource {
 public:
  void OnBeginDrag() override { ++begun; }
  ui::DragAction QueryContinueDrag(bool escape, uint32_t keys) override {
    escapes += escape ? 1 : 0;
    cursors.push_back(ui::GetCursor());
    return DropSource::QueryContinueDrag(escape, keys);
  }
  bool GiveFeedback(uint32_t effect) override {
    feedback.push_back(effect);
    return true;
  }
  int begun = 0;
  int escapes = 0;
  std::vector<const ui::Cursor*> cursors;
  std::vector<uint32_t> feedback;
};

// A window that starts a drag of its data when pressed and dragged past the
// drag distance, as the program's drag sources do: the drag begins when the
// pointer leaves a small rectangle around the press, or after DragDetect.
class SourceWindow : public Window {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == msg::kLButtonDown) {
      const Point p = ui::LParamToPoint(lParam);
      if (detect) {
        if (ui::DragDetect(this, p)) {
          ++drags;
          result = ui::DoDragDrop(data, &source, allowed, &effect);
        }
        return 0;
      }
      ++drags;
      const Rect start = ClientToScreen(Rect{p.x - 2, p.y - 2, p.x + 3, p.y + 3});
      result = ui::DoDragDrop(data, &source, allowed, &effect, &start);
      return 0;
    }
    if (message == msg::kLButtonUp) ++releases;
    if (message == msg::kMouseMove && hot) ui::TrackMouseLeave(this);
    if (message == msg::kMouseLeave) ++leaves;
    if (message == msg::kApp && onApp) onApp();
    return DefaultProc(message, wParam, lParam);
  }
  void Reset() {
    source = TestSource();
    allowed = dropeffect::kCopy | dropeffect::kMove;
    drags = 0;
    releases = 0;
    result = ui::DragResult::kFailed;
    effect = 0xFFFF;
    onApp = nullptr;
    detect = false;
    hot = false;
    leaves = 0;
  }
  ui::DataObject data;
  TestSource source;
  uint32_t allowed = dropeffect::kCopy | dropeffect::kMove;
  int drags = 0;
  int releases = 0;
  ui::DragResult result = ui::DragResult::kFailed;
  uint32_t effect = 0xFFFF;
  std::function<void()> onApp;
  bool detect = false;
  bool hot = false;  // asks to hear when the pointer leaves, as a hot-tracked control
  int leaves = 0;
};

// Counts the releases it gets; answers the mouse-activate and press messages
// through hooks.
class Pressable : public Window {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == msg::kLButtonUp) ++releases;
    if (message == msg::kLButtonDown && onPress) onPress(ui::LParamToPoint(lParam));
    if (message == msg::kMouseActivate && activateAnswer != 0) return activateAnswer;
    return DefaultProc(message, wParam, lParam);
  }
  int releases = 0;
  std::function<void(Point)> onPress;
  LRESULT activateAnswer = 0;
};

class DragDropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    control_host::StartPlatform("SxDragTest", ui::color::kWindow + 1);
    src_.Reset();
    src_.data.Set(GlyphFormat(), kGlyphBytes);
    ASSERT_TRUE(src_.Create("SxDragTest", "source", ws::kPopup | ws::kVisible, 0, {0, 0, 200, 200},
                            nullptr, 0));
    ASSERT_TRUE(dst_.Create("SxDragTest", "target", ws::kPopup | ws::kVisible, 0,
                            {300, 0, 500, 200}, nullptr, 0));
    // The drop lands on a child; the target is registered for its parent.
    ASSERT_TRUE(child_.Create("SxDragTest", "child", ws::kChild | ws::kVisible, 0,
                              {100, 100, 180, 180}, &dst_, 7));
    testing_ui::RunUntilIdle();
    src_.SetFocus();
  }
  void TearDown() override { testing_ui::ResetPlatform(); }

  // Presses on the source, leaves the drag distance, moves over the target
  // window's child and releases there.
  void QueueDragToChild(const std::vector<uint32_t>& keys, bool escape) {
    for (uint32_t key : keys)
      testing_ui::KeyDown(key);
    testing_ui::MouseDown(&src_, Button::kLeft, {50, 50});
    testing_ui::MouseMove(&src_, {60, 50});
    testing_ui::MouseMove(&child_, {10, 10});
    testing_ui::MouseMove(&child_, {20, 30});
    if (escape) testing_ui::KeyPress(vk::kEscape);
    testing_ui::MouseUp(&child_, Button::kLeft, {20, 30});
  }

  static std::string Kinds(const std::vector<TargetEvent>& log) {
    std::string kinds;
    for (const TargetEvent& e : log)
      kinds += e.kind;
    return kinds;
  }

  SourceWindow src_;
  Window dst_;
  Window child_;
};

TEST_F(DragDropTest, GlyphBytesTravelWithTheEffectTheKeysChoose) {
  struct Case {
    const char* name;
    std::vector<uint32_t> keys;
    uint32_t allowed;
    bool targetTakesGlyphs;
    bool escape;
    ui::DragResult result;
    uint32_t effect;     // what the source learns
    const char* events;  // what the target hears
    uint32_t shown;      // the effect the cursor shows at the end
  };
  const uint32_t copyMove = dropeffect::kCopy | dropeffect::kMove;
  const uint32_t none = dropeffect::kNone;
  const uint32_t copy = dropeffect::kCopy;
  const uint32_t move = dropeffect::kMove;
  const uint32_t link = dropeffect::kLink;
  const ui::DragResult dropped = ui::DragResult::kDropped;
  const ui::DragResult cancelled = ui::DragResult::kCancelled;
  // clang-format off
  const Case cases[] = {
      {"no key moves", {}, copyMove, true, false, dropped, move, "EOOD", move},
      {"ctrl copies", {vk::kControl}, copyMove, true, false, dropped, copy, "EOOD", copy},
      {"shift moves", {vk::kShift}, dropeffect::kAll, true, false, dropped, move, "EOOD", move},
      {"ctrl and shift link", {vk::kControl, vk::kShift}, dropeffect::kAll, true, false, dropped,
       link, "EOOD", link},
      {"no key copies where moving is not allowed", {}, copy, true, false, dropped, copy, "EOOD",
       copy},
      {"ctrl where copying is not allowed drops nothing", {vk::kControl}, move, true, false,
       cancelled, none, "EOOL", none},
      {"alt is reported and leaves the choice to the others", {vk::kMenu}, copyMove, true, false,
       dropped, move, "EOOD", move},
      {"escape cancels", {}, copyMove, true, true, cancelled, none, "EOL", move},
      {"a target refusing the format gets no drop", {}, copyMove, false, false, cancelled, none,
       "EOOL", none},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    std::vector<TargetEvent> log;
    TestTarget target(c.targetTakesGlyphs ? GlyphFormat() : ui::ClipboardFormatByName("SX Other"),
                      &log);
    ASSERT_TRUE(ui::RegisterDragDrop(&dst_, &target));
    src_.allowed = c.allowed;
    QueueDragToChild(c.keys, c.escape);
    testing_ui::RunUntilIdle();

    EXPECT_EQ(src_.drags, 1);
    EXPECT_EQ(src_.source.begun, 1);
    EXPECT_EQ(src_.result, c.result);
    EXPECT_EQ(src_.effect, c.effect);
    EXPECT_EQ(src_.source.escapes, c.escape ? 1 : 0);
    EXPECT_EQ(Kinds(log), c.events);
    for (const TargetEvent& e : log)
      EXPECT_EQ(e.window, &dst_);  // the registered ancestor of the child
    if (!log.empty()) {
      // The keys held, as the targets hear them.
      uint32_t held = mk::kLButton;
      for (uint32_t key : c.keys)
        held |= key == vk::kControl ? mk::kControl : key == vk::kShift ? mk::kShift : mk::kAlt;
      EXPECT_EQ(log[0].keys, held);
      EXPECT_EQ(XY(log[0].point), XY(child_.ClientToScreen(Point{10, 10})));
    }
    if (c.result == ui::DragResult::kDropped) {
      ASSERT_TRUE(target.dropped.has_value());
      EXPECT_EQ(*target.dropped, kGlyphBytes);
      EXPECT_EQ(XY(log.back().point), XY(child_.ClientToScreen(Point{20, 30})));
      EXPECT_EQ(log.back().effect, c.effect);
    } else {
      EXPECT_FALSE(target.dropped.has_value());
    }
    // The cursor the source's last question saw shows the last answer.
    ASSERT_FALSE(src_.source.cursors.empty());
    EXPECT_EQ(src_.source.cursors.back(), ui::DragFeedbackCursor(c.shown));
    // Over the source itself, which takes no drops, the cursor said so.
    ASSERT_FALSE(src_.source.feedback.empty());
    EXPECT_EQ(src_.source.feedback.front(), dropeffect::kNone);
    // The mouse is free again, and no drag cursor is left behind.
    EXPECT_EQ(Window::GetCapture(), nullptr);
    for (uint32_t effect : {none, copy, move, link})
      EXPECT_NE(ui::GetCursor(), ui::DragFeedbackCursor(effect));
    EXPECT_NE(ui::GetCursor(), nullptr);
    TearDown();
  }
}

// A source with cursors of its own (the toolbars' copy, move and delete
// cursors) keeps them: the platform's are shown only when it asks.
TEST_F(DragDropTest, ASourceShowingItsOwnCursorKeepsIt) {
  struct OwnCursors : TestSource {
    bool GiveFeedback(uint32_t effect) override {
      TestSource::GiveFeedback(effect);
      ui::SetCursor(effect == dropeffect::kNone ? &refused : &accepted);
      return false;
    }
    ui::Cursor accepted;
    ui::Cursor refused;
  } source;
  std::vector<TargetEvent> log;
  TestTarget target(GlyphFormat(), &log);
  ASSERT_TRUE(ui::RegisterDragDrop(&dst_, &target));
  testing_ui::MouseDown(&src_, Button::kRight, {10, 10});  // held for the drag's sake
  testing_ui::RunUntilIdle();
  testing_ui::MouseMove(&child_, {10, 10});
  testing_ui::MouseMove(&src_, {10, 10});
  testing_ui::MouseUp(&src_, Button::kRight, {10, 10});
  uint32_t effect = 0xFF;
  EXPECT_EQ(ui::DoDragDrop(src_.data, &source, dropeffect::kMove, &effect),
            ui::DragResult::kCancelled);
  EXPECT_EQ(source.feedback, (std::vector<uint32_t>{dropeffect::kNone, dropeffect::kMove,
                                                    dropeffect::kNone, dropeffect::kNone}));
  // Asked after the start, over the target, back over the source, released.
  ASSERT_EQ(source.cursors.size(), 4u);
  EXPECT_EQ(source.cursors[1], &source.accepted);
  EXPECT_EQ(source.cursors[3], &source.refused);
}

TEST_F(DragDropTest, AReleaseOverNoTargetDropsNothing) {
  std::vector<TargetEvent> log;
  TestTarget target(GlyphFormat(), &log);
  ASSERT_TRUE(ui::RegisterDragDrop(&dst_, &target));
  testing_ui::MouseDown(&src_, Button::kLeft, {50, 50});
  testing_ui::MouseMove(&child_, {10, 10});
  testing_ui::MouseMove(&src_, {150, 150});
  testing_ui::MouseUp(&src_, Button::kLeft, {150, 150});
  testing_ui::RunUntilIdle();
  EXPECT_EQ(src_.result, ui::DragResult::kCancelled);
  EXPECT_EQ(src_.effect, dropeffect::kNone);
  EXPECT_EQ(Kinds(log), "EL");
}

// Whatever happens to a target during a drag, no call reaches it after its
// window is gone or its registration ended.
TEST_F(DragDropTest, AGoneTargetIsNotCalled) {
  struct Case {
    const char* name;
    int how;  // 0 destroy the window, 1 delete the target, 2 revoke
  };
  const Case cases[] = {{"window destroyed", 0}, {"target deleted", 1}, {"revoked", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    std::vector<TargetEvent> log;
    auto target = std::make_unique<TestTarget>(GlyphFormat(), &log);
    ASSERT_TRUE(ui::RegisterDragDrop(&dst_, target.get()));
    size_t heardBefore = 0;
    src_.onApp = [&] {
      heardBefore = log.size();
      if (c.how == 0) dst_.Destroy();
      if (c.how == 1) target.reset();
      if (c.how == 2) ui::RevokeDragDrop(&dst_);
    };
    // The source holds the mouse from the press on, as sources do, so the
    // release reaches the drag even when the window under it is gone.
    src_.SetCapture();
    testing_ui::MouseDown(&src_, Button::kLeft, {50, 50});
    testing_ui::MouseMove(&child_, {10, 10});
    // Handled by the drag's loop between the moves.
    src_.Post(msg::kApp);
    testing_ui::MouseMove(&child_, {20, 20});
    testing_ui::MouseUp(&child_, Button::kLeft, {20, 20});
    testing_ui::RunUntilIdle();
    EXPECT_EQ(src_.result, ui::DragResult::kCancelled);
    EXPECT_EQ(src_.effect, dropeffect::kNone);
    EXPECT_EQ(Kinds(log), "E");
    EXPECT_EQ(heardBefore, 1u);
    EXPECT_EQ(ui::GetDropTarget(&dst_), nullptr);
    TearDown();
  }
}

// A target may ask the user something when it takes the drop (a modal box
// asking how to merge): the drag is over by then, the mouse is free for the
// box and the drag's cursor is gone.
TEST_F(DragDropTest, TheDropComesAfterTheDragFreedTheMouse) {
  class Box : public Window {
   public:
    LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
      if (message == msg::kLButtonDown) ++presses;
      return DefaultProc(message, wParam, lParam);
    }
    int presses = 0;
  } box;
  ASSERT_TRUE(box.Create("SxDragTest", "box", ws::kPopup | ws::kVisible, 0, {600, 0, 700, 100},
                         nullptr, 0));
  struct Asking : TestTarget {
    using TestTarget::TestTarget;
    uint32_t Drop(Window* w, const ui::DataObject& d, uint32_t k, Point p, uint32_t e,
                  uint32_t a) override {
      captureThen = Window::GetCapture();
      cursorThen = ui::GetCursor();
      testing_ui::Click(box, {50, 50});
      testing_ui::RunUntilIdle();
      pressesThen = box->presses;
      return TestTarget::Drop(w, d, k, p, e, a);
    }
    Box* box = nullptr;
    Window* captureThen = nullptr;
    const ui::Cursor* cursorThen = nullptr;
    int pressesThen = -1;
  };
  std::vector<TargetEvent> log;
  Asking target(GlyphFormat(), &log);
  target.box = &box;
  target.captureThen = &box;  // anything but the answer
  ASSERT_TRUE(ui::RegisterDragDrop(&dst_, &target));
  QueueDragToChild({}, false);
  testing_ui::RunUntilIdle();
  EXPECT_EQ(src_.result, ui::DragResult::kDropped);
  EXPECT_EQ(src_.effect, dropeffect::kMove);
  EXPECT_EQ(Kinds(log), "EOOD");
  EXPECT_EQ(target.captureThen, nullptr);
  for (uint32_t effect :
       {dropeffect::kNone, dropeffect::kCopy, dropeffect::kMove, dropeffect::kLink})
    EXPECT_NE(target.cursorThen, ui::DragFeedbackCursor(effect));
  EXPECT_EQ(target.pressesThen, 1);
}

TEST_F(DragDropTest, RegistrationEndsWithTheWindow) {
  std::vector<TargetEvent> log;
  TestTarget target(GlyphFormat(), &log);
  TestTarget other(GlyphFormat(), &log);
  EXPECT_FALSE(ui::RegisterDragDrop(&dst_, nullptr));
  EXPECT_TRUE(ui::RegisterDragDrop(&dst_, &target));
  EXPECT_FALSE(ui::RegisterDragDrop(&dst_, &other));    // one target a window
  EXPECT_TRUE(ui::RegisterDragDrop(&child_, &target));  // several windows a target
  EXPECT_EQ(ui::GetDropTarget(&dst_), &target);
  EXPECT_TRUE(ui::RevokeDragDrop(&child_));
  EXPECT_FALSE(ui::RevokeDragDrop(&child_));
  dst_.Destroy();
  EXPECT_EQ(ui::GetDropTarget(&dst_), nullptr);
  // The same object made again is a new window without a target.
  ASSERT_TRUE(dst_.Create("SxDragTest", "again", ws::kPopup, 0, {0, 0, 10, 10}, nullptr, 0));
  EXPECT_EQ(ui::GetDropTarget(&dst_), nullptr);
}

TEST_F(DragDropTest, DragsThatCannotRunFail) {
  TestSource source;
  ui::DataObject data;
  uint32_t effect = 0xFF;
  EXPECT_EQ(ui::DoDragDrop(data, nullptr, dropeffect::kCopy, &effect), ui::DragResult::kFailed);
  EXPECT_EQ(effect, dropeffect::kNone);
  EXPECT_EQ(ui::DoDragDrop(data, &source, dropeffect::kNone, &effect), ui::DragResult::kFailed);
  EXPECT_EQ(source.begun, 0);
  // A drag started while one runs fails; the running one goes on.
  std::vector<TargetEvent> log;
  struct Nesting : TestTarget {
    using TestTarget::TestTarget;
    uint32_t DragEnter(Window* w, const ui::DataObject& d, uint32_t k, Point p,
                       uint32_t a) override {
      TestSource inner;
      nested = ui::DoDragDrop(d, &inner, dropeffect::kCopy, nullptr);
      return TestTarget::DragEnter(w, d, k, p, a);
    }
    ui::DragResult nested = ui::DragResult::kDropped;
  } target(GlyphFormat(), &log);
  ASSERT_TRUE(ui::RegisterDragDrop(&dst_, &target));
  QueueDragToChild({}, false);
  testing_ui::RunUntilIdle();
  EXPECT_EQ(target.nested, ui::DragResult::kFailed);
  EXPECT_EQ(src_.result, ui::DragResult::kDropped);
}

TEST_F(DragDropTest, DragDetectWaitsForTheDragDistance) {
  struct Case {
    const char* name;
    Point move;  // client point of the source after the press at (50, 50)
    bool escape;
    bool drag;
  };
  const Case cases[] = {
      {"released within the distance", {52, 48}, false, false},
      {"moved past it", {53, 50}, false, true},
      {"moved past it upwards", {50, 47}, false, true},
      {"escape", {51, 51}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    src_.detect = true;
    src_.allowed = dropeffect::kCopy;
    testing_ui::MouseDown(&src_, Button::kLeft, {50, 50});
    testing_ui::MouseMove(&src_, c.move);
    if (c.escape) testing_ui::KeyPress(vk::kEscape);
    testing_ui::MouseUp(&src_, Button::kLeft, c.move);
    testing_ui::RunUntilIdle();
    EXPECT_EQ(src_.drags, c.drag ? 1 : 0);
    // Without a drag, the window still gets its release.
    EXPECT_EQ(src_.releases, c.drag ? 0 : 1);
    TearDown();
  }
}

// A release within the drag distance is the pressed window's, where it lies:
// DragDetect gives the capture back before the release is handled, and the
// release still goes where the capture sent it.
TEST_F(DragDropTest, AReleaseDragDetectLeavesGoesToThePressedWindow) {
  struct Case {
    const char* name;
    Point release;  // client point of the pressed window
  };
  const Case cases[] = {
      {"just over the neighbour", {10, 5}},
      {"on the pressed window", {9, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window top;
    Pressable pressed, neighbour;
    ASSERT_TRUE(top.Create("SxDragTest", "top", ws::kPopup | ws::kVisible, 0, {0, 300, 100, 400},
                           nullptr, 0));
    ASSERT_TRUE(
        pressed.Create("SxDragTest", "a", ws::kChild | ws::kVisible, 0, {0, 0, 10, 50}, &top, 1));
    ASSERT_TRUE(neighbour.Create("SxDragTest", "b", ws::kChild | ws::kVisible, 0, {10, 0, 60, 50},
                                 &top, 2));
    testing_ui::RunUntilIdle();
    std::vector<bool> detected;
    pressed.onPress = [&](Point p) { detected.push_back(ui::DragDetect(&pressed, p)); };
    testing_ui::MouseDown(&pressed, Button::kLeft, {9, 5});
    testing_ui::MouseUp(&pressed, Button::kLeft, c.release);
    testing_ui::RunUntilIdle();
    EXPECT_EQ(detected, std::vector<bool>{false});
    EXPECT_EQ(pressed.releases, 1);
    EXPECT_EQ(neighbour.releases, 0);
    EXPECT_EQ(Window::GetCapture(), nullptr);
    top.Destroy();
  }
}

// While a drag waits to start, a press another window's activation eats gives
// nothing, and the release behind it still ends the wait and reaches the
// window that was pressed.
TEST_F(DragDropTest, AReleaseAfterAnEatenPressEndsTheWaitForTheDrag) {
  Pressable other;
  ASSERT_TRUE(other.Create("SxDragTest", "other", ws::kPopup | ws::kVisible, 0, {0, 300, 100, 400},
                           nullptr, 0));
  other.activateAnswer = ui::ma::kActivateAndEat;
  testing_ui::RunUntilIdle();
  testing_ui::MouseDown(&src_, Button::kLeft, {50, 50});
  testing_ui::MouseDown(&other, Button::kRight, {10, 10});
  testing_ui::MouseUp(&src_, Button::kLeft, {50, 50});
  testing_ui::RunUntilIdle();
  EXPECT_EQ(src_.drags, 1);
  EXPECT_EQ(src_.source.begun, 0);
  EXPECT_EQ(src_.result, ui::DragResult::kCancelled);
  EXPECT_EQ(src_.releases, 1);
  EXPECT_EQ(Window::GetActive(), &other);
  other.Destroy();
}

// A hot-tracked source that asked to hear when the pointer leaves it hears it
// once during the drag that takes the pointer away, so its hot look goes.
TEST_F(DragDropTest, AWindowThePointerLeavesForTheDragHearsItOnce) {
  for (bool detect : {false, true}) {
    SCOPED_TRACE(detect ? "after DragDetect" : "with a start rectangle");
    SetUp();
    std::vector<TargetEvent> log;
    TestTarget target(GlyphFormat(), &log);
    ASSERT_TRUE(ui::RegisterDragDrop(&dst_, &target));
    src_.hot = true;
    src_.detect = detect;
    testing_ui::MouseMove(&src_, {50, 50});
    QueueDragToChild({}, false);
    testing_ui::RunUntilIdle();
    EXPECT_EQ(src_.result, ui::DragResult::kDropped);
    EXPECT_EQ(src_.leaves, 1);
    TearDown();
  }
}

TEST_F(DragDropTest, ADragWithAStartRectangleBeginsWhenThePointerLeavesIt) {
  for (bool leave : {false, true}) {
    SCOPED_TRACE(leave ? "left" : "released inside");
    SetUp();
    std::vector<TargetEvent> log;
    TestTarget target(GlyphFormat(), &log);
    ASSERT_TRUE(ui::RegisterDragDrop(&dst_, &target));
    // The press on a button of the target window itself, handled first.
    testing_ui::MouseDown(&dst_, Button::kLeft, {20, 20});
    testing_ui::RunUntilIdle();
    const Rect button = dst_.ClientToScreen(Rect{10, 10, 30, 30});
    testing_ui::MouseMove(&dst_, {25, 25});
    Window* last = leave ? &child_ : &dst_;
    const Point at = leave ? Point{5, 5} : Point{25, 25};
    testing_ui::MouseMove(last, at);
    testing_ui::MouseUp(last, Button::kLeft, at);
    TestSource source;
    uint32_t effect = 0xFF;
    const ui::DragResult r =
        ui::DoDragDrop(src_.data, &source, dropeffect::kCopy, &effect, &button);
    EXPECT_EQ(source.begun, leave ? 1 : 0);
    EXPECT_EQ(r, leave ? ui::DragResult::kDropped : ui::DragResult::kCancelled);
    EXPECT_EQ(effect, leave ? dropeffect::kCopy : dropeffect::kNone);
    EXPECT_EQ(Kinds(log), leave ? "EOD" : "");
    // A release inside the rectangle is left for the window that was pressed.
    ui::Message next;
    EXPECT_EQ(ui::PeekMessage(&next, nullptr, false) && next.message == msg::kLButtonUp, !leave);
    TearDown();
  }
}

TEST(DataObject, HoldsBlocksOfExactLengthByFormat) {
  ui::DataObject data;
  const ui::ClipboardFormat glyph = GlyphFormat();
  const ui::ClipboardFormat other = ui::ClipboardFormatByName("SX Drawing");
  EXPECT_FALSE(data.Set(0, kGlyphBytes));
  EXPECT_TRUE(data.Set(glyph, kGlyphBytes));
  EXPECT_TRUE(data.Set(other, {}));
  EXPECT_TRUE(data.Has(other));
  EXPECT_EQ(data.Get(other), Bytes{});
  EXPECT_EQ(data.Get(glyph), kGlyphBytes);
  const Bytes shorter = {0x00};
  EXPECT_TRUE(data.Set(glyph, shorter));
  EXPECT_EQ(data.Get(glyph), shorter);
  EXPECT_EQ(data.Formats(), (std::vector<ui::ClipboardFormat>{glyph, other}));
  EXPECT_FALSE(data.Get(ui::kClipboardText).has_value());
  data.Clear();
  EXPECT_FALSE(data.Has(glyph));
}

Bytes B(std::string_view s) {
  return Bytes(s.begin(), s.end());
}

TEST(UriList, OnlyLocalFilesComeOutAsWholePaths) {
  struct Case {
    const char* name;
    std::string_view text;
    std::vector<std::string> paths;
  };
  const std::string blankE = "/tmp/my font \xC3\xA9.vfb";
  const Case cases[] = {
      {"blank and e acute escaped, http left out",
       "file:///tmp/my%20font%20%C3%A9.vfb\r\nhttp://example.com/a.vfb\r\n",
       {blankE}},
      {"blank and e acute raw", "file:///tmp/my font \xC3\xA9.vfb\n", {blankE}},
      {"localhost and empty host, any letter case",
       "file://localhost/a\nFILE://LocalHost/b\nfile:///c\nfile:/d",
       {"/a", "/b", "/c", "/d"}},
      {"another host", "file://server/share/a.vfb\nfile://localhost.example/b\n", {}},
      {"other schemes", "ftp://x/a\nhttps://x/b\nsmb://x/c\nfiles:///d\n", {}},
      {"no scheme", "/tmp/a.vfb\ntmp/a.vfb\na.vfb\nfile:a.vfb\nfile:\n", {}},
      {"line ends: CR LF, LF, CR, none at the end",
       "file:///a\r\nfile:///b\nfile:///c\rfile:///d",
       {"/a", "/b", "/c", "/d"}},
      {"comments and empty lines", "# file:///not\r\n\r\n\nfile:///a\r\n#\n", {"/a"}},
      {"escaped slash inside a name",
       "file:///tmp/a%2Fb\nfile:///tmp/a%2fb\nfile:///ok\n",
       {"/ok"}},
      {"escaped NUL", "file:///tmp/a%00b\nfile:///ok\n", {"/ok"}},
      {"bad escapes",
       "file:///a%2\nfile:///a%zz\nfile:///a%\nfile:///a%4g\nfile:///ok%41\n",
       {"/okA"}},
      {"empty path", "file://\nfile://localhost\nfile:///\n", {"/"}},
      {"escapes of any byte", "file:///%FF%25%0A%20x", {"/\xFF%\n x"}},
      {"a raw question mark or hash",
       "file:///tmp/a?b.vfb\nfile:///tmp/a#b.vfb\nfile:///tmp/c%23d%3Fe.vfb\n",
       {"/tmp/c#d?e.vfb"}},
      {"a share named with four slashes",
       "file:////server/share/f.vfb\nfile://localhost//server/f.vfb\nfile:/a//b.vfb\n",
       {"/a//b.vfb"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ui::LocalPathsFromUriList(B(c.text)), c.paths);
  }
}

TEST(UriList, ReadsNoFurtherThanItsLength) {
  // A NUL inside the line keeps the entry out; nothing past the length is
  // read (the sanitizers watch the copy's end).
  const std::string_view text("file:///a\0b\nfile:///c", 21);
  const Bytes exact = B(text);
  EXPECT_EQ(ui::LocalPathsFromUriList(exact), std::vector<std::string>{"/c"});
  // Copies cut short, so that a read past the end is a read past the block.
  const Bytes cut(exact.begin(), exact.end() - 1);
  EXPECT_EQ(ui::LocalPathsFromUriList(cut), std::vector<std::string>{"/"});
  const Bytes first(exact.begin(), exact.begin() + 9);
  EXPECT_EQ(ui::LocalPathsFromUriList(first), std::vector<std::string>{"/a"});
}

// A drop of files from another program arrives through the host toolkit's
// own drop event, at the window that accepts files under the point.
class FileDropWindow : public Window {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == msg::kDropFiles) {
      const auto* record = reinterpret_cast<const ui::DropFiles*>(lParam);
      drops.push_back(*record);
      return 0;
    }
    return DefaultProc(message, wParam, lParam);
  }
  std::vector<ui::DropFiles> drops;
};

TEST_F(DragDropTest, FilesDroppedThroughTheHostArriveAsWholePaths) {
  FileDropWindow frame;
  FileDropWindow view;
  ASSERT_TRUE(frame.Create("SxDragTest", "frame", ws::kPopup | ws::kVisible, 0,
                           {600, 300, 900, 500}, nullptr, 0));
  ASSERT_TRUE(view.Create("SxDragTest", "view", ws::kChild | ws::kVisible, 0, {10, 10, 110, 110},
                          &frame, 1));
  testing_ui::RunUntilIdle();
  const Bytes list =
      B("http://example.com/x.vfb\r\nfile:///home/u/my%20font%20%C3%A9.vfb\r\n"
        "file:///home/u/raw \xC3\xA9.pfb\r\n");
  const std::vector<std::string> paths = {"/home/u/my font \xC3\xA9.vfb",
                                          "/home/u/raw \xC3\xA9.pfb"};

  // Nobody accepts files yet: refused.
  EXPECT_FALSE(testing_ui::DropUriListOnHost(&frame, {50, 50}, list));
  testing_ui::RunUntilIdle();
  EXPECT_TRUE(frame.drops.empty());

  struct Case {
    const char* name;
    bool frameAccepts;
    bool viewAccepts;
    Point point;  // client point of the frame
    Bytes bytes;
    bool accepted;
    FileDropWindow* receiver;
    Point receivedAt;
  };
  // clang-format off
  const Case cases[] = {
      {"the view under the point", true, true, {50, 60}, list, true, &view, {40, 50}},
      {"its ancestor for a view that takes none", true, false, {50, 60}, list, true, &frame,
       {50, 60}},
      {"outside the view that takes files", false, true, {200, 60}, list, false, nullptr, {}},
      {"only remote files", true, true, {50, 60}, B("http://example.com/x.vfb\n"), false, nullptr,
       {}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frame.drops.clear();
    view.drops.clear();
    frame.DragAcceptFiles(c.frameAccepts);
    view.DragAcceptFiles(c.viewAccepts);
    EXPECT_EQ(testing_ui::DropUriListOnHost(&frame, c.point, c.bytes), c.accepted);
    testing_ui::RunUntilIdle();
    if (!c.receiver) {
      EXPECT_TRUE(frame.drops.empty());
      EXPECT_TRUE(view.drops.empty());
      continue;
    }
    FileDropWindow* other = c.receiver == &view ? &frame : &view;
    EXPECT_TRUE(other->drops.empty());
    ASSERT_EQ(c.receiver->drops.size(), 1u);
    EXPECT_EQ(c.receiver->drops[0].paths, paths);
    EXPECT_EQ(XY(c.receiver->drops[0].point), XY(c.receivedAt));
  }

  // A window destroyed before the message goes out gets none.
  view.DragAcceptFiles(true);
  frame.DragAcceptFiles(false);
  view.drops.clear();
  EXPECT_TRUE(testing_ui::DropUriListOnHost(&frame, {50, 60}, list));
  view.Destroy();
  testing_ui::RunUntilIdle();
  EXPECT_TRUE(view.drops.empty());
  EXPECT_TRUE(frame.drops.empty());
}

}  // namespace
