// The progress dialog and functions: percentages, nesting, the messages to
// the main window, Cancel, the callback form, the pump that keeps other
// windows from the user's input while a run is open, and the cancel flags
// callers name.
#include "appkit/progress.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <string>

#include "appkit/percent_bar.h"
#include "appkit_test_support.h"
#include "platform/controls_basic.h"
#include "views/canvas.h"
#include "views/draw_resources.h"


namespace {

using apptest::Center;
using apptest::Recorder;
using ui::Window;
namespace msg = ui::msg;
namespace vk = ui::vk;
namespace testing_ = ui::testing;

class Progress : public apptest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ProgressCreate(&main_);
  }
  void TearDown() override {
    ProgressDestroy();
    AppTest::TearDown();
  }
  CStatusDlg& D() { return *g_StatusDlg; }
  std::string PercentShown() { return D().GetDlgItemText(1206); }
  Window* CancelButton() { return D().GetDlgItem(1207); }
};

TEST_F(Progress, PositionsShowTheirTruncatedClampedPercentage) {
  struct Case {
    const char* name;
    int minimum, maximum, position, percent;
  };
  const Case cases[] = {
      {"empty range", 0, 0, 5, 0},
      {"empty range below", 7, 7, -5, 0},
      {"below the minimum", 10, 20, 5, 0},
      {"beyond the maximum", 10, 20, 25, 100},
      {"two of three", 0, 3, 2, 66},
      {"byte positions past 21 million", 0, 40000000, 30000000, 75},
      {"a range wider than 2^31", -2000000000, 2000000000, 1000000000, 75},
      {"the whole int range", INT_MIN, INT_MAX, 0, 50},
      {"a reversed range", 100, 0, 25, 75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgressBegin(nullptr);
    ProgressSetRange(c.minimum, c.maximum);
    ProgressSetPos(1);  // somewhere else first, so that the text is written
    ProgressSetPos(c.position);
    EXPECT_EQ(D().bar.percent, c.percent);
    if (c.percent != 0 || D().bar.percent != 0)
      EXPECT_EQ(PercentShown(), std::to_string(c.percent) + "%");
    ProgressEnd();
  }
}

TEST_F(Progress, ThePercentageIsBlankUntilItFirstMovesOffZero) {
  ProgressBegin(nullptr);
  // The template's "100%" is replaced by the empty member text.
  EXPECT_EQ(PercentShown(), "");
  ProgressSetRange(0, 10);
  ProgressSetPos(0);
  EXPECT_EQ(PercentShown(), "");
  ProgressSetPos(1);
  EXPECT_EQ(PercentShown(), "10%");
  ProgressSetPos(0);
  EXPECT_EQ(PercentShown(), "0%");
  ProgressEnd();
}

TEST_F(Progress, AnUnchangedPercentageNeitherRepaintsNorExchanges) {
  ProgressBegin(nullptr);
  ProgressSetText("Working...");
  ProgressSetRange(0, 1000);
  ProgressSetPos(500);
  testing_::RunUntilIdle();
  ASSERT_FALSE(D().bar.HasUpdate());
  // A data exchange would put the message text back.
  D().SetDlgItemText(1204, "marker");
  ProgressSetPos(505);  // still 50 %
  EXPECT_FALSE(D().bar.HasUpdate());
  EXPECT_EQ(D().GetDlgItemText(1204), "marker");
  ProgressSetPos(510);
  EXPECT_TRUE(D().bar.HasUpdate());
  EXPECT_EQ(D().GetDlgItemText(1204), "Working...");
  EXPECT_EQ(PercentShown(), "51%");
  ProgressEnd();
}

TEST_F(Progress, BeginAndEndTellTheMainWindow) {
  main_.states.clear();
  EXPECT_EQ(ProgressBegin(nullptr), 0);
  ASSERT_TRUE(D().created());
  EXPECT_TRUE(D().IsVisible());
  EXPECT_EQ(D().GetText(), "Processing...");
  EXPECT_EQ(Window::GetActive(), &D());
  EXPECT_EQ(Window::GetFocus(), CancelButton());
  ASSERT_EQ(main_.states.size(), 1u);
  EXPECT_EQ(main_.states[0].first, 1u);
  EXPECT_EQ(main_.states[0].second, reinterpret_cast<ui::LPARAM>(&D()));
  ProgressEnd();
  EXPECT_FALSE(D().created());
  ASSERT_EQ(main_.states.size(), 2u);
  EXPECT_EQ(main_.states[1], std::make_pair(ui::WPARAM(0), ui::LPARAM(0)));
}

TEST_F(Progress, NestedRunsKeepOneWindowAndResetTheBar) {
  int flag = 0;
  ProgressBegin(&flag);
  ProgressSetTitle("Outer");
  ProgressSetText("outer text");
  ProgressSetRange(0, 10);
  ProgressSetPos(5);
  D().SendDlgItemMessage(1207, ui::bm::kClick);
  ASSERT_EQ(flag, 1);
  Window* window = &D();

  ProgressBegin(nullptr);
  EXPECT_EQ(ProgressDepth(), 2);
  EXPECT_EQ(flag, 0);  // a pending cancel request is cleared
  EXPECT_EQ(D().bar.percent, 0);
  EXPECT_EQ(PercentShown(), "0%");
  ProgressEnd();
  EXPECT_EQ(ProgressDepth(), 1);
  EXPECT_TRUE(D().created());
  EXPECT_EQ(window, &D());
  // The outer run's position is not restored; its texts stay as they were.
  EXPECT_EQ(D().bar.percent, 0);
  EXPECT_EQ(D().GetText(), "Outer");
  EXPECT_EQ(D().GetDlgItemText(1204), "outer text");
  ProgressEnd();
  EXPECT_FALSE(D().created());

  // A new outermost run starts with the caption again; the message and the
  // percentage are members and carry over.
  ProgressBegin(nullptr);
  EXPECT_EQ(D().GetText(), "Processing...");
  EXPECT_EQ(D().GetDlgItemText(1204), "outer text");
  EXPECT_EQ(PercentShown(), "0%");
  ProgressEnd();
}

TEST_F(Progress, EndGivesBackFocusAndTopPlaceOnlyToWhatTheLastBeginSaw) {
  Recorder other;
  ASSERT_TRUE(other.Make(ui::Rect{200, 200, 500, 400}));
  struct Case {
    const char* name;
    bool nested;
    Window* expectedTop;
  };
  const Case cases[] = {
      {"one run: back to the window that was active", false, &other},
      {"a nested pair saw the dialog: the main window comes up", true, &main_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    other.SetActive();
    other.SetFocus();
    ProgressBegin(nullptr);
    if (c.nested) {
      ProgressBegin(nullptr);
      ProgressEnd();
    }
    ProgressEnd();
    EXPECT_EQ(Window::TopLevelWindows().front(), c.expectedTop);
    EXPECT_EQ(Window::GetFocus() == &other, !c.nested);
  }
}

TEST_F(Progress, CancelSetsTheFlagOnlyAndEnterAndEscDoNothing) {
  int flag = 0;
  ProgressBegin(&flag);
  ASSERT_EQ(Window::GetFocus(), CancelButton());
  testing_::KeyPress(vk::kReturn);
  testing_::KeyPress(vk::kEscape);
  ProgressPumpMessages();
  EXPECT_EQ(flag, 0);
  EXPECT_TRUE(D().IsVisible());
  testing_::KeyPress(vk::kSpace);
  ProgressPumpMessages();
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(ProgressIsCancelled(), 1);
  EXPECT_TRUE(D().IsVisible());

  flag = 0;
  testing_::Click(CancelButton(), Center(CancelButton()));
  ProgressPumpMessages();
  EXPECT_EQ(flag, 1);
  EXPECT_TRUE(D().IsVisible());
  ProgressEnd();
}

TEST_F(Progress, CallsOutsideARunOrWithoutTheObjectDoNothing) {
  // An object without a run.
  main_.states.clear();
  D().ownCancel = 1;
  ProgressSetRange(0, 10);
  ProgressSetPos(5);
  ProgressSetText("ignored");
  ProgressSetTitle("ignored");
  ProgressPumpMessages();
  ProgressEnd();
  EXPECT_EQ(ProgressIsCancelled(), 0);
  EXPECT_EQ(ProgressCallback(0, 0), 0);
  EXPECT_EQ(D().bar.percent, 0);
  EXPECT_EQ(D().messageText, "");
  EXPECT_FALSE(D().created());
  EXPECT_TRUE(main_.states.empty());

  // No object.
  ProgressDestroy();
  ASSERT_EQ(g_StatusDlg, nullptr);
  EXPECT_EQ(ProgressBegin(nullptr), 0);
  ProgressSetRange(0, 10);
  ProgressSetPos(5);
  ProgressSetTitleId(59569);
  ProgressSetTextId(59570);
  ProgressPumpMessages();
  EXPECT_EQ(ProgressIsCancelled(), 0);
  int range[2] = {0, 4};
  EXPECT_EQ(ProgressCallback(2, reinterpret_cast<intptr_t>(range)), 0);
  ProgressEnd();
  EXPECT_EQ(ProgressDepth(), 0);
  EXPECT_TRUE(main_.states.empty());
  EXPECT_EQ(Window::TopLevelWindows().size(), 1u);
}

TEST_F(Progress, AStringIdTheTableLacksGivesAnEmptyTitleAndText) {
  ProgressBegin(nullptr);
  ProgressSetText("before");
  ProgressSetTitleId(-12345);
  ProgressSetTextId(-12345);
  EXPECT_EQ(D().GetText(), "");
  EXPECT_EQ(D().GetDlgItemText(1204), "");
  ProgressEnd();
}

TEST_F(Progress, TheCallbackSetsRangeAndPositionAndAnswersTheFlag) {
  ProgressBegin(nullptr);
  int range[2] = {0, 200};
  EXPECT_EQ(ProgressCallback(2, reinterpret_cast<intptr_t>(range)), 0);
  EXPECT_EQ(D().rangeMax, 200);
  EXPECT_EQ(ProgressCallback(1, 150), 0);
  EXPECT_EQ(D().bar.percent, 75);
  EXPECT_EQ(ProgressCallback(0, 0), 0);
  // The click is pumped by the callback itself.
  testing_::Click(CancelButton(), Center(CancelButton()));
  EXPECT_EQ(ProgressCallback(0, 0), 1);
  EXPECT_EQ(ProgressCallback(9, 0), 1);
  EXPECT_EQ(D().bar.percent, 75);
  ProgressEnd();
  EXPECT_EQ(ProgressCallback(0, 0), 0);
}

// While a run is open, other windows paint and their timers fire, but the
// user's input and close requests do not reach them, and a quit is refused.
TEST_F(Progress, ThePumpKeepsInputAndClosingFromOtherWindowsDuringARun) {
  Recorder other;
  ASSERT_TRUE(other.Make(ui::Rect{60, 60, 300, 250}));
  other.SetTimer(7, 100);
  testing_::RunUntilIdle();
  ProgressBegin(nullptr);
  // A point of the other window that the dialog does not cover.
  const ui::Point free = other.ScreenToClient(ui::Point{100, 100});
  ASSERT_EQ(Window::FromPoint(ui::Point{100, 100}), &other);
  const auto sendInput = [&] {
    testing_::Click(&other, free);
    other.Post(msg::kKeyDown, 'A', 1);
    other.Post(msg::kChar, 'a', 1);
  };
  const auto sendCloseRequests = [&] {
    other.Post(msg::kClose);
    other.Post(msg::kSysCommand, 0xF060);
  };
  const int paintsBefore = other.paints;
  sendInput();
  sendCloseRequests();
  other.Invalidate();
  testing_::AdvanceClock(150);
  ui::PostQuitMessage(3);
  ProgressPumpMessages();
  EXPECT_EQ(other.clicks, 0);
  EXPECT_EQ(other.keys, 0);
  EXPECT_EQ(other.closes, 0);
  EXPECT_TRUE(ui::IsWindow(&other));
  EXPECT_EQ(other.timers, 1);
  EXPECT_GT(other.paints, paintsBefore);
  EXPECT_NE(Window::GetActive(), &other);
  ui::Message pending;
  EXPECT_FALSE(ui::PeekMessage(&pending, nullptr, false) && pending.message == msg::kQuit);
  ProgressEnd();

  // After the run all of it reaches the window again.
  sendInput();
  testing_::AdvanceClock(150);
  testing_::RunUntilIdle();
  EXPECT_EQ(other.clicks, 2);
  EXPECT_GE(other.keys, 2);
  EXPECT_EQ(other.timers, 2);
  sendCloseRequests();
  testing_::RunUntilIdle();
  EXPECT_EQ(other.closes, 1);
  EXPECT_FALSE(ui::IsWindow(&other));
}

TEST_F(Progress, AFlagNamedByOneRunIsNotWrittenByTheNext) {
  // The caller's int lives only as long as its run.
  auto first = std::make_unique<int>(5);
  ProgressBegin(first.get());
  EXPECT_EQ(*first, 0);
  ProgressEnd();
  first.reset();

  ProgressBegin(nullptr);
  testing_::Click(CancelButton(), Center(CancelButton()));
  ProgressPumpMessages();
  EXPECT_EQ(ProgressIsCancelled(), 1);
  EXPECT_EQ(D().ownCancel, 1);
  ProgressEnd();

  // Within an outer run: the outer flag is in effect again after an inner
  // run named its own.
  int outer = 0;
  ProgressBegin(&outer);
  {
    auto inner = std::make_unique<int>(0);
    ProgressBegin(inner.get());
    D().SendDlgItemMessage(1207, ui::bm::kClick);
    EXPECT_EQ(*inner, 1);
    EXPECT_EQ(outer, 0);
    ProgressEnd();
  }
  D().SendDlgItemMessage(1207, ui::bm::kClick);
  EXPECT_EQ(outer, 1);
  EXPECT_EQ(ProgressIsCancelled(), 1);
  // An inner run that names none clears the outer flag and Cancel sets it.
  ProgressBegin(nullptr);
  EXPECT_EQ(outer, 0);
  D().SendDlgItemMessage(1207, ui::bm::kClick);
  EXPECT_EQ(outer, 1);
  ProgressEnd();
  ProgressEnd();
  // Outside any run Cancel's flag is the dialog's own again.
  outer = 0;
  ProgressBegin(nullptr);
  D().SendDlgItemMessage(1207, ui::bm::kClick);
  EXPECT_EQ(outer, 0);
  EXPECT_EQ(D().ownCancel, 1);
  ProgressEnd();
}

TEST_F(Progress, RecreatingWithAnotherOwnerTakesEffectAtTheNextWindow) {
  Recorder modal;
  ASSERT_TRUE(modal.Make(ui::Rect{300, 300, 600, 500}));
  ProgressDestroy();
  ProgressCreate(&modal);
  ProgressBegin(nullptr);
  EXPECT_EQ(D().GetOwner(), &modal);
  ProgressEnd();
  ProgressDestroy();
  ProgressCreate(&main_);
  ProgressBegin(nullptr);
  EXPECT_EQ(D().GetOwner(), &main_);
  ProgressEnd();
}

// ---------------------------------------------------------------------------
// The bar.

class PercentBar : public ::testing::Test {
 protected:
  void SetUp() override {
    resources_ = DRAWRESOURCES::Build();
    g_DrawResources = resources_.get();
  }
  void TearDown() override { g_DrawResources = nullptr; }
  std::unique_ptr<DRAWRESOURCES> resources_;
};

// The bar of dialog 202 at base units of 6 x 13 is 233 x 20 pixels.
constexpr int32_t kBarWidth = 233;
constexpr int32_t kBarHeight = 20;

TEST_F(PercentBar, BlueFillsTheTruncatedShareOfTheInsideAndGreyTheRest) {
  struct Case {
    int percent;
    int32_t blueEnd;  // first column that is not blue, inside the frame
  };
  // The inside is 229 pixels wide: 50 % is 114.5, truncated to 114.
  const Case cases[] = {{0, 2}, {50, 2 + 114}, {100, 2 + 229}, {1, 2 + 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    auto bitmap = gfx::Bitmap::Create(kBarWidth, kBarHeight, 32);
    gfx::DrawContext dc;
    dc.SelectBitmap(bitmap.get());
    CANVAS canvas;
    ui::PaintInfo info;
    info.dc = &dc;
    info.paint = ui::Rect{0, 0, kBarWidth, kBarHeight};
    canvas.AttachPaintDC(info);
    CPercent::PaintBar(canvas, kBarWidth, kBarHeight, c.percent);
    EXPECT_EQ(CPercent::BlueEnd(kBarWidth, c.percent), c.blueEnd);
    for (int32_t y = 2; y < kBarHeight - 2; ++y)
      for (int32_t x = 2; x < kBarWidth - 2; ++x)
        ASSERT_EQ(dc.GetPixel(x, y), x < c.blueEnd ? gfx::Color(0xFF0000) : gfx::Color(0x808080))
            << x << ", " << y;
    // The pressed frame: shadow above and left, highlight below and right.
    EXPECT_EQ(dc.GetPixel(0, 0), ui::GetSysColor(ui::color::kButtonShadow));
    EXPECT_EQ(dc.GetPixel(kBarWidth - 1, kBarHeight - 1),
              ui::GetSysColor(ui::color::kButtonHighlight));
    if (c.percent == 50) {
      // The picture goes to the test's temporary folder, never the folder the
      // test runs in.
      const std::filesystem::path png = std::filesystem::path(::testing::TempDir()) /
                                        ("percent_bar_50-" + std::to_string(::getpid()) + ".png");
      gfx::SavePng(*bitmap, png.string().c_str());
      std::error_code ec;
      EXPECT_GT(std::filesystem::file_size(png, ec), 0u);
      std::filesystem::remove(png, ec);
    }
  }
}

}  // namespace
