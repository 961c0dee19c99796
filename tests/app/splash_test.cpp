// The splash window: one at a time, its picture with the label at its place,
// closing at the first tick of its timer, and at the first click or key,
// which it keeps when meant for itself and lets through when meant for
// another window.
#include "app/splash.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/application.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "resources/resources.h"

namespace {

using ui::Rect;
namespace msg = ui::msg;
namespace testing_ui = ui::testing;

// Stands for the main window: counts the presses and keys that reach it,
// and its paints.
class MainStandIn : public ui::Window {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    switch (message) {
      case msg::kLButtonDown:
      case msg::kRButtonDown:
      case msg::kMButtonDown:
      case msg::kNcLButtonDown:
        ++presses;
        break;
      case msg::kKeyDown:
        ++keys;
        break;
      case msg::kPaint:
        ++paints;
        break;
      default:
        break;
    }
    return DefaultProc(message, wParam, lParam);
  }
  int presses = 0, keys = 0, paints = 0;
};

// How many splash windows exist.
int SplashWindows() {
  int count = 0;
  for (ui::Window* top : ui::Window::TopLevelWindows())
    if (top->className() == "SerivoxSplash") ++count;
  return count;
}

// A resource picture as the 32-bit colours the window shows.
res::PICTURE Picture(int32_t id) {
  res::PICTURE picture;
  EXPECT_TRUE(res::LoadBitmapPicture(id, &picture));
  return picture;
}
gfx::Color At(const res::PICTURE& p, int32_t x, int32_t y) {
  return p.colors[size_t(y) * size_t(p.width) + size_t(x)];
}

// The main window is up, visible and active; the application offers every
// message to the splash first, as it does while running.
class Splash : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_ui::ResetPlatform();
    testing_ui::UseManualClock();
    ui::WindowClass cls;
    cls.name = "SxSplashTestMain";
    cls.backgroundColor = ui::color::kWindow + 1;
    ui::RegisterWindowClass(cls);
    ASSERT_TRUE(main_.Create("SxSplashTestMain", "Main", ui::ws::kPopup | ui::ws::kVisible, 0,
                             Rect{0, 0, 1000, 800}, nullptr, 0));
    main_.SetActive();
    ui::SetMainWindow(&main_);
    hook_ = ui::AddPreTranslateHook(
        [](ui::Message& message) { return CSplashWnd::InterceptMessage(message); });
    CSplashWnd::SetEnabled(true);
  }
  void TearDown() override {
    CSplashWnd::SetEnabled(false);
    ui::RemovePreTranslateHook(hook_);
    ui::SetMainWindow(nullptr);
    testing_ui::ResetPlatform();
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
  }
  // Shows a splash owned by the main window without its timer, as the About
  // box is shown.
  CSplashWnd* ShowOverMain() {
    CSplashWnd::ShowSplash(&main_, false);
    testing_ui::RunUntilIdle();
    return CSplashWnd::Current();
  }

  MainStandIn main_;
  int hook_ = 0;
};

TEST_F(Splash, ShowsThePictureWithTheLabelAtItsPlace) {
  CSplashWnd::ShowSplash(nullptr, false);
  CSplashWnd* splash = CSplashWnd::Current();
  ASSERT_NE(splash, nullptr);
  testing_ui::RunUntilIdle();
  EXPECT_EQ(splash->GetText(), "Serivox 4");
  EXPECT_TRUE(splash->IsVisible());
  const Rect client = splash->GetClientRect();
  ASSERT_EQ(client.Width(), 474);
  ASSERT_EQ(client.Height(), 293);
  // Centred on the work area (no owner).
  const Rect work = ui::GetWorkArea();
  const Rect place = splash->GetWindowRect();
  EXPECT_EQ(place.left, work.left + (work.Width() - 474) / 2);
  EXPECT_EQ(place.top, work.top + (work.Height() - 293) / 2);

  const res::PICTURE picture = Picture(CSplashWnd::kPictureId);
  const res::PICTURE label = Picture(CSplashWnd::kLabelId);
  ASSERT_EQ(label.width, 124);
  ASSERT_EQ(label.height, 14);
  // The label's corner is told from the picture beside it, so an offset
  // of one pixel shows.
  ASSERT_NE(At(label, 0, 0), At(picture, 333, 80));
  ASSERT_NE(At(label, 0, 0), At(picture, 334, 79));
  const std::unique_ptr<gfx::Bitmap> shown = splash->ComposeImage();
  ASSERT_TRUE(shown);
  int wrong = 0;
  for (int32_t y = 0; y < 293; ++y)
    for (int32_t x = 0; x < 474; ++x) {
      const bool onLabel = x >= 334 && x < 334 + 124 && y >= 80 && y < 80 + 14;
      const gfx::Color expected = onLabel ? At(label, x - 334, y - 80) : At(picture, x, y);
      if (shown->GetPixel(x, y) != expected && ++wrong <= 5)
        ADD_FAILURE() << "pixel " << x << "," << y;
    }
  EXPECT_EQ(wrong, 0);
}

TEST_F(Splash, OneAtATimeAndOnlyWhenEnabled) {
  CSplashWnd::ShowSplash(nullptr, true);
  CSplashWnd* first = CSplashWnd::Current();
  ASSERT_NE(first, nullptr);
  CSplashWnd::ShowSplash(&main_, false);
  EXPECT_EQ(CSplashWnd::Current(), first);
  EXPECT_EQ(SplashWindows(), 1);
  // The second call did not take the timer away either.
  testing_ui::AdvanceClock(CSplashWnd::kTimerMs);
  testing_ui::RunUntilIdle();
  EXPECT_EQ(CSplashWnd::Current(), nullptr);

  CSplashWnd::SetEnabled(false);
  CSplashWnd::ShowSplash(nullptr, false);
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
  EXPECT_EQ(SplashWindows(), 0);
}

TEST_F(Splash, CentredOverAVisibleOwner) {
  main_.SetWindowPos(nullptr, 100, 60, 800, 600, ui::swp::kNoZOrder);
  CSplashWnd::ShowSplash(&main_, false);
  ASSERT_NE(CSplashWnd::Current(), nullptr);
  const Rect place = CSplashWnd::Current()->GetWindowRect();
  EXPECT_EQ(place.left, 100 + (800 - 474) / 2);
  EXPECT_EQ(place.top, 60 + (600 - 293) / 2);
  EXPECT_EQ(CSplashWnd::Current()->GetOwner(), &main_);
}

TEST_F(Splash, ClosesAtTheFirstTickOfItsTimer) {
  CSplashWnd::ShowSplash(nullptr, true);
  ASSERT_NE(CSplashWnd::Current(), nullptr);
  testing_ui::RunUntilIdle();
  testing_ui::AdvanceClock(749);
  testing_ui::RunUntilIdle();
  ASSERT_NE(CSplashWnd::Current(), nullptr);
  testing_ui::AdvanceClock(1);
  testing_ui::RunUntilIdle();
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
  EXPECT_EQ(SplashWindows(), 0);

  // Without the timer (the About box) it stays.
  CSplashWnd::ShowSplash(nullptr, false);
  testing_ui::AdvanceClock(60000);
  testing_ui::RunUntilIdle();
  EXPECT_NE(CSplashWnd::Current(), nullptr);
}

TEST_F(Splash, AClickOnItClosesItAndIsKept) {
  const struct {
    const char* meaning;
    testing_ui::Button button;
  } cases[] = {
      {"left", testing_ui::Button::kLeft},
      {"right", testing_ui::Button::kRight},
      {"middle", testing_ui::Button::kMiddle},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    CSplashWnd* splash = ShowOverMain();
    ASSERT_NE(splash, nullptr);
    // The main window lies under the splash: a press let through would
    // reach it once the splash is gone.
    const ui::Point point = splash->ClientToScreen(ui::Point{200, 150});
    ASSERT_EQ(ui::Window::FromPoint(point), splash);
    main_.presses = 0;
    testing_ui::MouseDown(c.button, point);
    testing_ui::RunUntilIdle();
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    EXPECT_EQ(main_.presses, 0);
    testing_ui::MouseUp(c.button, point);
    testing_ui::RunUntilIdle();
  }
}

TEST_F(Splash, EveryPressAndKeyClosesItAndOnlyItsOwnAreKept) {
  const uint32_t closing[] = {msg::kNcLButtonDown, msg::kNcRButtonDown, msg::kNcMButtonDown,
                              msg::kKeyDown,       msg::kSysKeyDown,    msg::kLButtonDown,
                              msg::kRButtonDown,   msg::kMButtonDown};
  for (uint32_t kind : closing) {
    SCOPED_TRACE(kind);
    for (bool toSplash : {true, false}) {
      CSplashWnd* splash = ShowOverMain();
      ASSERT_NE(splash, nullptr);
      ui::Message message;
      message.window = toSplash ? static_cast<ui::Window*>(splash) : &main_;
      message.message = kind;
      EXPECT_EQ(CSplashWnd::InterceptMessage(message), toSplash);
      EXPECT_EQ(CSplashWnd::Current(), nullptr);
    }
  }
  const uint32_t passing[] = {msg::kLButtonUp, msg::kKeyUp, msg::kChar,        msg::kMouseMove,
                              msg::kPaint,     msg::kTimer, msg::kNcMouseMove, msg::kLButtonDblClk};
  CSplashWnd* splash = ShowOverMain();
  for (uint32_t kind : passing) {
    SCOPED_TRACE(kind);
    ui::Message message;
    message.window = splash;
    message.message = kind;
    EXPECT_FALSE(CSplashWnd::InterceptMessage(message));
    EXPECT_EQ(CSplashWnd::Current(), splash);
  }
}

TEST_F(Splash, AKeyOrClickForAnotherWindowClosesItAndStillArrives) {
  CSplashWnd* splash = ShowOverMain();
  ASSERT_NE(splash, nullptr);
  main_.SetActive();
  main_.SetFocus();
  ASSERT_EQ(ui::Window::GetFocus(), &main_);
  testing_ui::KeyPress('A');
  testing_ui::RunUntilIdle();
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
  EXPECT_EQ(main_.keys, 1);

  // A click beside the splash, on the main window.
  splash = ShowOverMain();
  ASSERT_NE(splash, nullptr);
  main_.presses = 0;
  testing_ui::Click(&main_, ui::Point{5, 5});
  testing_ui::RunUntilIdle();
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
  EXPECT_EQ(main_.presses, 1);
}

TEST_F(Splash, OtherInputLeavesItShown) {
  CSplashWnd* splash = ShowOverMain();
  ASSERT_NE(splash, nullptr);
  testing_ui::MouseMove(splash, ui::Point{20, 20});
  testing_ui::MouseMove(&main_, ui::Point{5, 5});
  testing_ui::KeyUp('B');
  testing_ui::RunUntilIdle();
  EXPECT_EQ(CSplashWnd::Current(), splash);
  // Without a splash nothing is intercepted.
  CSplashWnd::CloseSplash();
  ui::Message key;
  key.window = &main_;
  key.message = msg::kKeyDown;
  EXPECT_FALSE(CSplashWnd::InterceptMessage(key));
}

TEST_F(Splash, ClosingRepaintsTheMainWindowAtOnce) {
  ASSERT_NE(ShowOverMain(), nullptr);
  main_.Invalidate();
  const int before = main_.paints;
  CSplashWnd::CloseSplash();
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
  EXPECT_GT(main_.paints, before);
}

}  // namespace
