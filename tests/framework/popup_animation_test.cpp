// How a popup menu comes on the screen: unfolding, sliding or fading in
// over what lies under it, the tick arithmetic of its timer, and the soft
// shadow it casts over the window it opens on, checked pixel by pixel on the
// offscreen screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_global_data.h"
#include "framework/kiv_menu_button.h"
#include "framework/kiv_popup_menu.h"
#include "framework/kiv_popup_menu_bar.h"
#include "framework/kiv_shading.h"
#include "framework/kiv_toolbar.h"
#include "platform/control_bar.h"
#include "platform/graphics.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/screen_capture.h"
#include "toolbar_fixture.h"

namespace popup_animation_test {

constexpr int kNone = 0;
constexpr int kUnfold = 1;
constexpr int kSlide = 2;
constexpr int kFade = 3;

const ui::ScreenArea kScreen{{0, 0, 1024, 768}, {0, 0, 1024, 740}, true};

// What the window under the popups shows at a screen point: checks in red
// over ramps of green and blue, so that a pixel taken from the wrong place
// shows.
gfx::Color PatternAt(int32_t x, int32_t y) {
  const bool dark = ((x / 8) + (y / 8)) % 2 != 0;
  return gfx::Rgb(dark ? 60 : 220, uint8_t((x * 3) & 0xFF), uint8_t((y * 5) & 0xFF));
}

// Quiet checks for the eye: light squares of 10 pixels.
gfx::Color ChecksAt(int32_t x, int32_t y) {
  return ((x / 10) + (y / 10)) % 2 != 0 ? gfx::Rgb(176, 196, 222) : gfx::Rgb(250, 250, 250);
}

constexpr char kPatternClass[] = "SxPopupAnimationPattern";

// A borderless top-level window that paints the pattern in screen
// coordinates: the application window the popups open over.
class PatternFrame : public ui::Window {
 public:
  bool Make(const gfx::Rect& rect) {
    if (ui::FindWindowClass(kPatternClass) == nullptr) {
      ui::WindowClass cls;
      cls.name = kPatternClass;
      cls.backgroundColor = ui::color::kWindow + 1;
      ui::RegisterWindowClass(cls);
    }
    return Create(kPatternClass, "Pattern", ui::ws::kPopup | ui::ws::kVisible, 0, rect, nullptr,
                  0);
  }
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == ui::msg::kEraseBackground) return 1;
    if (message != ui::msg::kPaint) return DefaultProc(message, wParam, lParam);
    ui::PaintInfo info;
    gfx::DrawContext* dc = BeginPaint(&info);
    // Only what needs painting: the pattern costs a call per pixel.
    const gfx::Rect box = info.paint;
    std::unique_ptr<gfx::Bitmap> image =
        box.IsEmpty() ? nullptr : gfx::Bitmap::Create(box.Width(), box.Height(), 32);
    if (dc != nullptr && image) {
      const gfx::Point origin = ClientToScreen(gfx::Point{box.left, box.top});
      for (int32_t y = 0; y < box.Height(); ++y) {
        uint8_t* row = image->bits() + size_t(y) * size_t(image->bytesPerRow());
        for (int32_t x = 0; x < box.Width(); ++x) {
          const gfx::Color c = pattern(origin.x + x, origin.y + y);
          row[x * 4] = gfx::Blue(c);
          row[x * 4 + 1] = gfx::Green(c);
          row[x * 4 + 2] = gfx::Red(c);
        }
      }
      gfx::DrawContext source;
      source.SelectBitmap(image.get());
      dc->BitBlt(box.left, box.top, box.Width(), box.Height(), source, 0, 0, gfx::rop::kSrcCopy);
      source.SelectBitmap(nullptr);
    }
    EndPaint(&info);
    return 0;
  }
  gfx::Color (*pattern)(int32_t, int32_t) = PatternAt;
};

std::unique_ptr<ui::Menu> MenuOf(int count, const std::string& text = "Menu item") {
  auto menu = ui::Menu::CreatePopup();
  for (int i = 0; i < count; ++i)
    menu->Append(ui::mf::kString, uint32_t(40000 + i), text + " " + std::to_string(i + 1));
  return menu;
}

// The screen's pixels of a popup, as the offscreen screen composes them.
std::unique_ptr<gfx::Bitmap> ScreenOf(const CKIVPopupMenu* popup) {
  return ui::ReadScreen(popup->GetWindowRect());
}

// The first pixel where two images of one size differ, as text; empty when
// they are equal.
std::string FirstDifference(const gfx::Bitmap& got, const gfx::Bitmap& want) {
  if (got.width() != want.width() || got.height() != want.height())
    return "sizes differ: " + std::to_string(got.width()) + "x" + std::to_string(got.height()) +
           " against " + std::to_string(want.width()) + "x" + std::to_string(want.height());
  for (int32_t y = 0; y < got.height(); ++y)
    for (int32_t x = 0; x < got.width(); ++x)
      if (got.GetPixel(x, y) != want.GetPixel(x, y))
        return "at " + std::to_string(x) + "," + std::to_string(y);
  return {};
}

class PopupAnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedAnimation_ = CKIVToolBar::s_nMenuAnimation;
    savedShadows_ = CKIVToolBar::s_bMenuShadows;
    ui::testing::ResetPlatform();
    KIVGlobal().UpdateSysColors();
    KIVGlobal().UpdateFonts();
    ui::testing::UseManualClock();
    ui::testing::SetScreens({kScreen});
    CKIVToolbarMenuButton::Class();
    CKIVToolBar::s_bMenuShadows = true;
    ASSERT_TRUE(frame_.Make({0, 0, 1024, 740}));
    ui::testing::RunUntilIdle();
  }
  void TearDown() override {
    CloseAll();
    CKIVToolBar::s_nMenuAnimation = savedAnimation_;
    CKIVToolBar::s_bMenuShadows = savedShadows_;
    ui::testing::SetScreenCaps(gfx::DisplayCaps{});
    KIVGlobal().UpdateSysColors();
    ui::testing::ResetPlatform();
  }

  static void CloseAll() {
    for (ui::Window* w : ui::Window::TopLevelWindows())
      if (auto* popup = dynamic_cast<CKIVPopupMenu*>(w); popup != nullptr && ui::IsWindow(popup))
        popup->Destroy();
  }

  static void SetBitsPerPixel(int32_t bits) {
    gfx::DisplayCaps caps;
    caps.bitsPerPixel = bits;
    ui::testing::SetScreenCaps(caps);
    KIVGlobal().UpdateSysColors();
  }

  // Opens a popup of the kind at a screen point and lets it paint its first
  // frame; owner null: a popup of no window.
  CKIVPopupMenu* Open(int kind, gfx::Point at, int items = 12, ui::Window* owner = nullptr,
                      bool useFrame = true) {
    CKIVToolBar::s_nMenuAnimation = kind;
    auto* popup = new CKIVPopupMenu;
    ui::Window* from = owner != nullptr ? owner : (useFrame ? &frame_ : nullptr);
    if (!popup->Create(from, at.x, at.y, MenuOf(items))) return nullptr;
    ui::testing::RunUntilIdle();
    return popup;
  }

  // One period of the animation timer, painted.
  static void Tick(uint32_t ms = CKIVPopupMenu::kAnimationPeriod) {
    ui::testing::AdvanceClock(ms);
    ui::testing::RunUntilIdle();
  }

  // Runs the animation to its end; the number of ticks it took (-1: it did
  // not end within 100).
  static int Finish(CKIVPopupMenu* popup) {
    for (int ticks = 1; ticks <= 100; ++ticks) {
      Tick();
      if (popup->IsAnimationDone()) return ticks;
    }
    return -1;
  }

  static gfx::Size Full(const CKIVPopupMenu* popup) {
    return {popup->GetFinalSize().cx + popup->GetShadowSize(),
            popup->GetFinalSize().cy + popup->GetShadowSize()};
  }

  PatternFrame frame_;
  int savedAnimation_ = 0;
  bool savedShadows_ = true;
};

TEST_F(PopupAnimationTest, AtEightBitsFadeIsOffForGoodTheOthersRunAndNoShadowIsCast) {
  struct Case {
    const char* name;
    int32_t bits;
    int kind;
    int kindAfter;  // the class-wide setting once the popup is made
    bool animates;
    bool shadow;
  } const cases[] = {
      {"fade at 8 bits", 8, kFade, kNone, false, false},
      {"unfold at 8 bits", 8, kUnfold, kUnfold, true, false},
      {"slide at 8 bits", 8, kSlide, kSlide, true, false},
      {"fade at 4 bits", 4, kFade, kNone, false, false},
      {"fade at 16 bits", 16, kFade, kFade, true, true},
      {"none at 24 bits", 24, kNone, kNone, false, true},
      // The settings file may hold any number: one that names no kind shows
      // the menu at once rather than never.
      {"an unknown kind", 24, 7, 7, false, true},
      {"a negative kind", 24, -1, -1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetBitsPerPixel(c.bits);
    CKIVPopupMenu* popup = Open(c.kind, {200, 150});
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(CKIVToolBar::s_nMenuAnimation, c.kindAfter);
    EXPECT_EQ(popup->IsAnimationDone(), !c.animates);
    EXPECT_EQ(popup->GetMenuBar()->IsVisible(), !c.animates);
    const int depth = CKIVVisualManager::GetInstance()->m_nMenuShadowDepth;
    EXPECT_EQ(popup->GetShadowSize(), c.shadow ? depth : 0);
    const gfx::Rect rect = popup->GetWindowRect();
    EXPECT_EQ(rect.Width(), popup->GetFinalSize().cx + (c.shadow ? depth : 0));
    EXPECT_EQ(rect.Height(), popup->GetFinalSize().cy + (c.shadow ? depth : 0));
    if (c.animates) {
      EXPECT_GT(Finish(popup), 0);
      EXPECT_TRUE(popup->GetMenuBar()->IsVisible());
    }
    popup->CloseMenu();
    ui::testing::RunUntilIdle();
  }
  // Switched off for good: a full-colour screen does not bring fade back.
  SetBitsPerPixel(8);
  CKIVToolBar::s_nMenuAnimation = kFade;
  auto* popup = new CKIVPopupMenu;
  SetBitsPerPixel(32);
  EXPECT_EQ(CKIVToolBar::s_nMenuAnimation, kNone);
  EXPECT_TRUE(popup->IsAnimationDone());
  ASSERT_TRUE(popup->Create(&frame_, 200, 150, MenuOf(3)));
  EXPECT_TRUE(popup->IsAnimationDone());
  EXPECT_EQ(CKIVToolBar::s_nMenuAnimation, kNone);
}

TEST_F(PopupAnimationTest, AShadowThatWouldLeaveTheApplicationWindowGoesAndThePopupShrinks) {
  const int depth = CKIVVisualManager::GetInstance()->m_nMenuShadowDepth;
  ASSERT_GT(depth, 0);
  struct Case {
    const char* name;
    gfx::Point at;
    bool ownedByFrame;
    bool keepsShadow;
  } const cases[] = {
      {"well inside", {200, 150}, true, true},
      // The frame ends at y 740; the menu fits, its shadow would not.
      {"shadow below the frame", {200, -1}, true, false},
      {"pushed in at the right edge", {1010, 150}, true, false},
      {"no application window", {200, 150}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int kind : {kNone, kSlide, kFade}) {
      SCOPED_TRACE(kind);
      gfx::Point at = c.at;
      if (at.y == -1) {
        // Measured first, then placed so that only the shadow reaches out.
        CKIVPopupMenu* probe = Open(kNone, {200, 150});
        ASSERT_NE(probe, nullptr);
        at.y = 740 - probe->GetFinalSize().cy - 2;
        probe->CloseMenu();
        ui::testing::RunUntilIdle();
      }
      CKIVPopupMenu* popup = Open(kind, at, 12, nullptr, c.ownedByFrame);
      ASSERT_NE(popup, nullptr);
      const gfx::Rect rect = popup->GetWindowRect();
      const gfx::Size final = popup->GetFinalSize();
      EXPECT_EQ(popup->GetShadowSize(), c.keepsShadow ? depth : 0);
      EXPECT_EQ(rect.Width(), final.cx + (c.keepsShadow ? depth : 0));
      EXPECT_EQ(rect.Height(), final.cy + (c.keepsShadow ? depth : 0));
      // Without a shadow no click lands on one.
      EXPECT_EQ(popup->HitTest({rect.right - 1, rect.bottom - 1}),
                c.keepsShadow ? CKIVPopupMenu::kHitRightShadow : CKIVPopupMenu::kHitMenu);
      // A fade without a shadow covers the final size alone.
      if (kind == kFade) {
        EXPECT_EQ(popup->m_AnimSize.cx, Full(popup).cx);
      }
      EXPECT_GE(Finish(popup), 0);
      EXPECT_EQ(popup->GetWindowRect().Width(), rect.Width());
      popup->CloseMenu();
      ui::testing::RunUntilIdle();
    }
  }
  // Keeping the size: the shadow goes, the window stays as it is.
  CKIVPopupMenu* popup = Open(kNone, {200, 150});
  ASSERT_NE(popup, nullptr);
  const gfx::Rect before = popup->GetWindowRect();
  frame_.MoveWindow({400, 300, 700, 500});
  popup->CheckShadowFits(true);
  EXPECT_EQ(popup->GetShadowSize(), 0);
  EXPECT_EQ(popup->GetWindowRect().Width(), before.Width());
  EXPECT_EQ(popup->GetWindowRect().Height(), before.Height());
}

TEST_F(PopupAnimationTest, ATickGrowsByTheElapsedPeriodsRounded) {
  struct Case {
    int kind;
    uint32_t elapsed;  // since the last tick, in ms
    int steps;         // elapsed periods, rounded
    // Fade only: the percentage before the tick and after it.
    int percentBefore = 0;
    int percentAfter = 10;
  } const cases[] = {
      {kSlide, 0, 0},  {kSlide, 14, 0}, {kSlide, 15, 1}, {kSlide, 29, 1}, {kSlide, 30, 1},
      {kSlide, 44, 1}, {kSlide, 45, 2}, {kSlide, 75, 3}, {kSlide, 104, 3},
      {kUnfold, 14, 0}, {kUnfold, 15, 1},
      // Ten each tick, however long it took; past 100 % by more than the
      // periods elapsed allow, it is 101.
      {kFade, 0, 0},  {kFade, 14, 0}, {kFade, 90, 3}, {kFade, 30, 1, 40, 50},
      {kFade, 0, 0, 100, 101}, {kFade, 14, 0, 100, 101}, {kFade, 15, 1, 100, 110},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " after " + std::to_string(c.elapsed) + " ms, from " +
                 std::to_string(c.percentBefore) + " %");
    CKIVPopupMenu* popup = Open(c.kind, {200, 40}, 12);
    ASSERT_NE(popup, nullptr);
    ASSERT_FALSE(popup->IsAnimationDone());
    CKIVPopupMenuBar* bar = popup->GetMenuBar();
    const gfx::Size full = Full(popup);
    const gfx::Size before = popup->m_AnimSize;
    popup->m_iFadePercent = c.percentBefore;
    CKIVPopupMenu::s_lastAnimationTime = ui::GetTickCount() - c.elapsed;
    popup->Send(ui::msg::kTimer, CKIVPopupMenu::kAnimationTimer, 0);
    EXPECT_EQ(CKIVPopupMenu::s_lastAnimationTime, ui::GetTickCount());
    switch (c.kind) {
      case kSlide:
        EXPECT_EQ(popup->m_AnimSize.cx, full.cx);
        EXPECT_EQ(popup->m_AnimSize.cy, before.cy + c.steps * bar->GetButtonRowHeight());
        EXPECT_FALSE(popup->IsAnimationDone());
        break;
      case kUnfold: {
        // A column and a row a step.
        const int32_t width = before.cx + c.steps * bar->GetButtonColumnWidth();
        ASSERT_LT(width - popup->GetShadowSize(), popup->GetFinalSize().cx);
        EXPECT_FALSE(popup->IsAnimationDone());
        EXPECT_EQ(popup->m_AnimSize.cx, width);
        EXPECT_EQ(popup->m_AnimSize.cy, before.cy + c.steps * bar->GetButtonRowHeight());
        break;
      }
      case kFade:
        EXPECT_EQ(popup->m_iFadePercent, c.percentAfter);
        EXPECT_EQ(popup->IsAnimationDone(), c.percentAfter > 100);
        EXPECT_EQ(popup->m_AnimSize.cx, full.cx);
        EXPECT_EQ(popup->m_AnimSize.cy, full.cy);
        break;
    }
    popup->CloseMenu();
    ui::testing::RunUntilIdle();
  }
}

TEST_F(PopupAnimationTest, TheLastTickShowsTheItemsBarAndTheFinishedMenu) {
  struct Case {
    const char* name;
    int kind;
    uint32_t period;  // between ticks
    int ticks;        // until done; 0: not checked
  } const cases[] = {
      // 10, 20 ... 100 %, and the tick after 100 ends it.
      {"fade", kFade, 30, 11},
      {"fade with slow ticks", kFade, 95, 11},
      {"slide", kSlide, 30, 0},
      {"unfold", kUnfold, 30, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CKIVPopupMenu* popup = Open(c.kind, {200, 150}, 6);
    ASSERT_NE(popup, nullptr);
    CKIVPopupMenuBar* bar = popup->GetMenuBar();
    EXPECT_FALSE(bar->IsVisible());
    int ticks = 0;
    while (!popup->IsAnimationDone() && ticks < 100) {
      Tick(c.period);
      ++ticks;
      if (!popup->IsAnimationDone()) {
        EXPECT_FALSE(bar->IsVisible()) << "tick " << ticks;
      }
    }
    if (c.ticks > 0) {
      EXPECT_EQ(ticks, c.ticks);
    }
    if (c.kind == kUnfold) {
      // Column by column and row by row until either is complete.
      const int32_t column = bar->GetButtonColumnWidth();
      const int32_t row = bar->GetButtonRowHeight();
      EXPECT_EQ(ticks, std::min((Full(popup).cx - 1) / column, (Full(popup).cy - 1) / row));
    }
    if (c.kind == kSlide) {
      // Row by row, from the first row's height until the menu and its
      // shadow are shown: ceil((full height - row) / row) ticks.
      const int32_t row = bar->GetButtonRowHeight();
      EXPECT_EQ(ticks, (Full(popup).cy - 1) / row);
    }
    ASSERT_TRUE(popup->IsAnimationDone());
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_EQ(popup->m_AnimSize.cx, Full(popup).cx);
    EXPECT_EQ(popup->m_AnimSize.cy, Full(popup).cy);
    EXPECT_FALSE(bar->HasUpdate());
    // What shows now is what the frames showed the menu to be: the border,
    // the shadow and the items bar, which paints itself from here on.
    ASSERT_NE(popup->m_bmpMenuImage, nullptr);
    std::unique_ptr<gfx::Bitmap> shown = ScreenOf(popup);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(FirstDifference(*shown, *popup->m_bmpMenuImage), "");
    // Further periods change nothing.
    Tick();
    Tick();
    std::unique_ptr<gfx::Bitmap> later = ScreenOf(popup);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(FirstDifference(*later, *shown), "");
    popup->CloseMenu();
    ui::testing::RunUntilIdle();
  }
  // The setting switched off while a popup unfolds: the next tick shows it.
  CKIVPopupMenu* popup = Open(kSlide, {200, 150}, 6);
  ASSERT_NE(popup, nullptr);
  CKIVToolBar::s_nMenuAnimation = kNone;
  Tick();
  EXPECT_TRUE(popup->IsAnimationDone());
  EXPECT_TRUE(popup->GetMenuBar()->IsVisible());
}

TEST_F(PopupAnimationTest, TheFadeFrameBlendsTheScreenUnderThePopupWithTheMenuImage) {
  CKIVPopupMenu* popup = Open(kFade, {180, 120}, 8);
  ASSERT_NE(popup, nullptr);
  const gfx::Rect rect = popup->GetWindowRect();
  ASSERT_GT(popup->GetShadowSize(), 0);

  // The first frame shows the window under the popup as it was.
  std::unique_ptr<gfx::Bitmap> first = ScreenOf(popup);
  ASSERT_NE(first, nullptr);
  for (int32_t y = 0; y < rect.Height(); y += 3)
    for (int32_t x = 0; x < rect.Width(); x += 3)
      ASSERT_EQ(first->GetPixel(x, y), PatternAt(rect.left + x, rect.top + y)) << x << "," << y;

  Tick();
  ASSERT_NE(popup->m_bmpMenuImage, nullptr);
  const gfx::Bitmap& menu = *popup->m_bmpMenuImage;
  ASSERT_EQ(menu.width(), rect.Width());
  ASSERT_EQ(menu.height(), rect.Height());
  // The menu image is the finished menu over the screen: its border inside,
  // the screen darkened under the shadow.
  const KIVGlobalData& g = KIVGlobal();
  EXPECT_EQ(menu.GetPixel(0, 0), g.clr3DLight);
  const gfx::Size final = popup->GetFinalSize();
  EXPECT_EQ(menu.GetPixel(final.cx, final.cy / 2),
            ScaleColor(PatternAt(rect.left + final.cx, rect.top + final.cy / 2), 65));

  // Each frame: (screen x (100 - p) + menu x p) / 100, channel by channel.
  // 30 % tells the screen's share from the menu's; 50 % is the middle.
  for (int percentage : {30, 50}) {
    SCOPED_TRACE(percentage);
    while (popup->m_iFadePercent < percentage) Tick();
    ASSERT_EQ(popup->m_iFadePercent, percentage);
    std::unique_ptr<gfx::Bitmap> shown = ScreenOf(popup);
    ASSERT_NE(shown, nullptr);
    int differing = 0;
    for (int32_t y = 0; y < rect.Height(); ++y) {
      for (int32_t x = 0; x < rect.Width(); ++x) {
        const gfx::Color under = PatternAt(rect.left + x, rect.top + y);
        const gfx::Color want = BlendColors(under, menu.GetPixel(x, y), 100 - percentage);
        if (shown->GetPixel(x, y) != want && differing++ < 5)
          ADD_FAILURE() << "at " << x << "," << y;
      }
    }
    EXPECT_EQ(differing, 0);
  }
}

TEST_F(PopupAnimationTest, SlideAndUnfoldShowTheMenuImageFromTheirAnchors) {
  struct Case {
    const char* name;
    int kind;
    gfx::Point at;
    bool right;  // anchored at the left edge
    bool down;   // anchored at the top edge
  } const cases[] = {
      {"slide down", kSlide, {200, 150}, true, true},
      // Near the bottom the menu opens upward, and slides up from there.
      {"slide up", kSlide, {200, 700}, true, false},
      {"unfold", kUnfold, {200, 150}, true, true},
      {"unfold from the right edge", kUnfold, {1010, 150}, false, true},
      {"fade moved left", kFade, {1010, 150}, false, false},
      {"fade moved up", kFade, {200, 700}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CKIVPopupMenu* popup = Open(c.kind, c.at, 10);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->m_bAnimateRight, c.right);
    EXPECT_EQ(popup->m_bAnimateDown, c.down);
    if (c.kind != kFade) {
      Tick();
      Tick();
      ASSERT_FALSE(popup->IsAnimationDone());
      const gfx::Rect rect = popup->GetWindowRect();
      const int32_t w = popup->m_AnimSize.cx;
      const int32_t h = popup->m_AnimSize.cy;
      ASSERT_GT(h, 0);
      ASSERT_LT(h, rect.Height());
      const gfx::Bitmap& menu = *popup->m_bmpMenuImage;
      std::unique_ptr<gfx::Bitmap> shown = ScreenOf(popup);
      ASSERT_NE(shown, nullptr);
      // The top-left w x h of the menu image, at the anchored corner; the
      // screen under the popup elsewhere.
      const int32_t left = c.right ? 0 : rect.Width() - w;
      const int32_t top = c.down ? 0 : rect.Height() - h;
      int differing = 0;
      for (int32_t y = 0; y < rect.Height(); ++y) {
        for (int32_t x = 0; x < rect.Width(); ++x) {
          const bool onMenu = x >= left && x < left + w && y >= top && y < top + h;
          const gfx::Color want = onMenu ? menu.GetPixel(x - left, y - top)
                                         : PatternAt(rect.left + x, rect.top + y);
          if (shown->GetPixel(x, y) != want && differing++ < 5)
            ADD_FAILURE() << "at " << x << "," << y << (onMenu ? " (menu)" : " (screen)");
        }
      }
      EXPECT_EQ(differing, 0);
    }
    popup->CloseMenu();
    ui::testing::RunUntilIdle();
  }
}

TEST_F(PopupAnimationTest, TheShadowIsDarkestNextToTheMenuAndRepaintsUnchanged) {
  CKIVPopupMenu* popup = Open(kNone, {240, 160}, 8);
  ASSERT_NE(popup, nullptr);
  const int depth = popup->GetShadowSize();
  ASSERT_EQ(depth, CKIVVisualManager::GetInstance()->m_nMenuShadowDepth);
  ASSERT_GT(depth, 1);
  const gfx::Rect rect = popup->GetWindowRect();
  const gfx::Size final = popup->GetFinalSize();
  std::unique_ptr<gfx::Bitmap> shown = ScreenOf(popup);
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(popup->m_bmpShadowRight, nullptr);
  ASSERT_NE(popup->m_bmpShadowBottom, nullptr);

  // Across each band the brightness steps from 65 % next to the menu by
  // (65 - 100) / depth per pixel towards 100 %.
  const int step = (65 - 100) / depth;
  struct Band {
    const char* name;
    // The pixel at distance d from the menu, along the middle of the band.
    int32_t x0, y0, dx, dy;
  } const bands[] = {
      {"right of the menu", final.cx, final.cy / 2, 1, 0},
      {"below the menu", final.cx / 2, final.cy, 0, 1},
  };
  for (const Band& b : bands) {
    SCOPED_TRACE(b.name);
    for (int32_t d = 0; d < depth; ++d) {
      const int32_t x = b.x0 + d * b.dx;
      const int32_t y = b.y0 + d * b.dy;
      EXPECT_EQ(shown->GetPixel(x, y),
                ScaleColor(PatternAt(rect.left + x, rect.top + y), 65 - d * step))
          << "at " << d;
    }
  }
  // The corner the shadow does not reach shows the window under it as it
  // is, and so does the end of the right band near the menu's top.
  EXPECT_EQ(shown->GetPixel(final.cx + 1, 0), PatternAt(rect.left + final.cx + 1, rect.top));
  EXPECT_EQ(shown->GetPixel(0, final.cy + 1), PatternAt(rect.left, rect.top + final.cy + 1));

  // Repaints, whole or of a part of a strip, draw the saved strips back.
  const gfx::Rect strip{final.cx, 10, final.cx + depth, 30};
  for (const gfx::Rect* part : {static_cast<const gfx::Rect*>(nullptr), &strip}) {
    popup->Invalidate(part);
    popup->Update();
    std::unique_ptr<gfx::Bitmap> again = ScreenOf(popup);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(FirstDifference(*again, *shown), "");
  }
  std::unique_ptr<gfx::Bitmap> presented = ui::testing::PresentedImage(popup);
  ASSERT_NE(presented, nullptr);
  EXPECT_EQ(FirstDifference(*presented, *shown), "");
}

// A bar that counts its paints.
class CountingBar : public CKIVToolBar {
 public:
  int paints = 0;

 protected:
  void DoPaint(gfx::DrawContext* dc) override {
    ++paints;
    CKIVToolBar::DoPaint(dc);
  }
};

TEST_F(PopupAnimationTest, ATitleUnderTheShadowIsRedrawnBeforeTheScreenIsRead) {
  struct Case {
    const char* name;
    int dockBar;
    bool shadows;
    int extraPaints;  // beyond those of the same menu without a shadow
  } const cases[] = {
      // Near the bottom the menu opens above its title: the bottom strip of
      // the shadow lies over the title.
      {"bar at the bottom, shadow", ui::idw::kDockBarBottom, true, 1},
      {"bar at the bottom, no shadow", ui::idw::kDockBarBottom, false, 0},
      {"bar at the top, shadow", ui::idw::kDockBarTop, true, 0},
      {"bar at the top, no shadow", ui::idw::kDockBarTop, false, 0},
  };
  int withoutShadow[2] = {-1, -1};
  for (bool shadows : {false, true}) {
    for (const Case& c : cases) {
      if (c.shadows != shadows) continue;
      SCOPED_TRACE(c.name);
      CKIVToolBar::s_bMenuShadows = c.shadows;
      toolbar_test::HookFrame frame;
      ASSERT_TRUE(frame.Make({100, 300, 700, 740}));
      CountingBar bar;
      ASSERT_TRUE(bar.Create(&frame, ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kTop));
      bar.EnableDocking(ui::cbrs::kAlignAny);
      std::unique_ptr<ui::Menu> menu = MenuOf(8);
      auto* title = new CKIVToolbarMenuButton(0, menu.get(), -1, "&File");
      title->m_bShowText = true;
      title->m_bShowImage = false;
      ASSERT_GE(bar.InsertButton(title), 0);
      ASSERT_TRUE(ui::DockControlBar(&frame, &bar, c.dockBar));
      bar.RecalcBarLayout();
      ui::testing::RunUntilIdle();
      bar.paints = 0;
      ASSERT_TRUE(title->OpenPopupMenu(&bar));
      CKIVPopupMenu* popup = title->m_popupMenu;
      ASSERT_NE(popup, nullptr);
      const bool up = c.dockBar == ui::idw::kDockBarBottom;
      EXPECT_EQ(popup->GetDropDirection(),
                up ? CKIVPopupMenu::kDropUp : CKIVPopupMenu::kDropDown);
      int& plain = withoutShadow[up ? 1 : 0];
      if (!c.shadows)
        plain = bar.paints;
      else
        EXPECT_EQ(bar.paints, plain + c.extraPaints);
      popup->CloseMenu();
      ui::testing::RunUntilIdle();
      bar.Destroy();
    }
  }
}

// A menu with its shadow open over a window painted with checks: the shadow
// darkens the checks right of and below the menu, most next to it, and the
// checks show through it.
TEST(PopupScreen, MenuShadowOverPattern) {
  if (const std::string why = screencap::MissingForScreenshots(); !why.empty())
    GTEST_SKIP() << why;
  const int savedAnimation = CKIVToolBar::s_nMenuAnimation;
  const bool savedShadows = CKIVToolBar::s_bMenuShadows;
  ui::testing::ResetPlatform();
  KIVGlobal().UpdateSysColors();
  KIVGlobal().UpdateFonts();
  CKIVToolbarMenuButton::Class();
  CKIVToolBar::s_nMenuAnimation = kNone;
  CKIVToolBar::s_bMenuShadows = true;
  {
    PatternFrame frame;
    ASSERT_TRUE(frame.Make({60, 40, 60 + 420, 40 + 300}));
    ASSERT_TRUE(screencap::ShowFrame(&frame));
    // The frame changes just before the menu opens: the display has not
    // taken its new image yet when the menu reads what lies under it.
    frame.pattern = ChecksAt;
    frame.Invalidate(nullptr, false);
    auto* popup = new CKIVPopupMenu;
    auto menu = ui::Menu::CreatePopup();
    menu->Append(ui::mf::kString, 40001, "&New\tCtrl+N");
    menu->Append(ui::mf::kString, 40002, "&Open...");
    menu->AppendSeparator();
    menu->Append(ui::mf::kString, 40003, "&Generate Font...");
    menu->Append(ui::mf::kString, 40004, "E&xit");
    ASSERT_TRUE(popup->Create(&frame, 60 + 120, 40 + 70, std::move(menu)));
    ASSERT_GT(popup->GetShadowSize(), 0);
    // The shadow darkens what the frame shows now.
    ui::testing::RunUntilIdle();
    const gfx::Rect rect = popup->GetWindowRect();
    const gfx::Size final = popup->GetFinalSize();
    std::unique_ptr<gfx::Bitmap> image = popup->ComposeImage();
    ASSERT_NE(image, nullptr);
    for (int32_t y : {final.cy / 4, final.cy / 2, final.cy - 1}) {
      EXPECT_EQ(image->GetPixel(final.cx, y),
                ScaleColor(ChecksAt(rect.left + final.cx, rect.top + y), 65))
          << y;
    }
    EXPECT_EQ(screencap::CompareWindowWithScreen(popup, "popup_shadow_screen"), "0");
    const gfx::Rect f = frame.GetWindowRect();
    EXPECT_TRUE(screencap::Screenshot(f, "popup_shadow_scene_shot.png"));
    popup->CloseMenu();
  }
  CKIVToolBar::s_nMenuAnimation = savedAnimation;
  CKIVToolBar::s_bMenuShadows = savedShadows;
  CKIVToolBar::CleanUpImages();
  ui::testing::ResetPlatform();
}

}  // namespace popup_animation_test
