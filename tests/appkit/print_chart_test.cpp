// The printing base: the grid layout, the chart print's page range and
// selection, Cancel and the pump between pages, the failure messages of each
// print loop, the header-and-body prints, and the header band the printouts
// share.
#include "appkit/print_chart.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "appkit/progress.h"
#include "appkit_test_support.h"
#include "platform/message_box.h"
#include "platform/printing.h"

namespace {

namespace fs = std::filesystem;
namespace pd = ui::print_dialog;

// A printer that records what the loops ask it to draw. Its layout asks
// for a grid of `wantColumns` x `wantRows` cells under a header of 40
// pixels, whatever the page.
class P1Recorder : public CPrintChart {
 public:
  struct Item {
    gfx::Rect cell;
    int column, row, item, page;
  };
  void SetupLayout() override {
    SetHeaderHeight(40);
    SetCellSize((page.right - page.left) / wantColumns, (page.bottom - page.top - 40) / wantRows);
  }
  void DrawPageHeader(const gfx::Rect& header, int p) override {
    headers.push_back(p);
    headerRects.push_back(header);
    if (statusDialog && ui::IsWindow(statusDialog))
      captions.push_back(static_cast<ui::Window*>(statusDialog)->GetText() + "|" +
                         statusDialog->messageText);
    if (onHeader) onHeader(p);
  }
  void DrawItem(const gfx::Rect& cell, int column, int row, int item, int p) override {
    items.push_back(Item{cell, column, row, item, p});
  }
  void DrawPageBody(const gfx::Rect& body) override { bodies.push_back(body); }
  void OnBeginPrinting() override { ++begun; }
  void OnEndPrinting() override { ++ended; }

  int wantColumns = 4, wantRows = 2;
  std::vector<int> headers;
  std::vector<gfx::Rect> headerRects;
  std::vector<Item> items;
  std::vector<gfx::Rect> bodies;
  std::vector<std::string> captions;
  std::function<void(int)> onHeader;
  int begun = 0, ended = 0;
};

// A printer whose header is only the shared band, looked at on the page
// right after it is drawn.
class P1Band : public CPrintChart {
 public:
  using CPrintChart::DrawHeaderBand;
  void SetupLayout() override { SetHeaderHeight(height16 + 4 * height7 + 2 * height9); }
  void DrawPageHeader(const gfx::Rect& h, int /*page*/) override {
    header = h;
    lineTop = DrawHeaderBand(h, "BAND", "First line", bandMargins);
    gfx::DrawContext* context = dc();
    // Down the right edge, where no text reaches, the band is all there is.
    for (bandDepth = 0; bandDepth < h.Height(); ++bandDepth)
      if (context->GetPixel(h.right - 1, h.top + bandDepth) != kBlack) break;
    auto count = [&](const gfx::Rect& area, gfx::Color color) {
      int n = 0;
      for (int32_t y = area.top; y < area.bottom; ++y)
        for (int32_t x = area.left; x < area.right; ++x)
          n += context->GetPixel(x, y) == color ? 1 : 0;
      return n;
    };
    const int32_t quarter = h.Width() / 4;
    bandTextPixels = count({h.left, h.top, h.left + quarter, h.top + bandDepth}, kWhite);
    firstLinePixels = count({h.left, lineTop, h.left + quarter, lineTop + height16}, kBlack);
    datePixels = count({h.right - quarter, lineTop, h.right, lineTop + height7}, kBlack);
  }
  static constexpr gfx::Color kBlack = gfx::Rgb(0, 0, 0);
  static constexpr gfx::Color kWhite = gfx::Rgb(255, 255, 255);

  int bandMargins = 3;
  gfx::Rect header{};
  int32_t lineTop = -1;
  int32_t bandDepth = -1;
  int bandTextPixels = 0;
  int firstLinePixels = 0;
  int datePixels = 0;
};

class P1PrintChart : public apptest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    print_chart_testing::ClearInjectedResults();
    folder_ = fs::temp_directory_path() / ("p1chart-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    output_ = (folder_ / "out.pdf").string();
    // The dialog picks a cheap 72 dpi page, the output file and a range.
    ui::SetPrintDialogPresenter([this](ui::PrintDialogData& d) {
      ++dialogs_;
      flags_ = d.flags;
      offered_ = {d.minPage, d.maxPage, d.fromPage, d.toPage};
      d.settings.resolution = resolution_;
      d.settings.outputFile = output_;
      d.fromPage = from_;
      d.toPage = to_;
      return answerOk_;
    });
    ui::testing::SetMessageBoxAnswerer(
        [this](const std::string& text, const std::string&, uint32_t flags) {
          messages_.push_back(text);
          EXPECT_EQ(flags & ui::mb::kIconMask, ui::mb::kIconError);
          return ui::dlgid::kOk;
        });
  }
  void TearDown() override {
    print_chart_testing::ClearInjectedResults();
    fs::remove_all(folder_);
    AppTest::TearDown();
  }
  bool Printed() const { return fs::exists(output_); }

  fs::path folder_;
  std::string output_;
  int dialogs_ = 0;
  uint32_t flags_ = 0;
  std::vector<int> offered_;
  int from_ = 1, to_ = 9999;
  int resolution_ = 72;
  bool answerOk_ = true;
  std::vector<std::string> messages_;
};

TEST_F(P1PrintChart, LayoutCountsColumnsRowsLinesAndPages) {
  struct Case {
    const char* name;
    int items, pageW, pageH, header, cellW, cellH;
    int columns, rows, lines, pages;
  };
  const Case cases[] = {
      {"nothing to print", 0, 1600, 1000, 0, 100, 100, -1, -1, -1, 0},
      {"one page of 16 x 10", 100, 1600, 1050, 50, 100, 100, 16, 10, 7, 1},
      {"seven pages", 1000, 1600, 1050, 50, 100, 100, 16, 10, 63, 7},
      {"a body shorter than a cell", 10, 1600, 150, 100, 100, 100, 16, 1, 1, 1},
      {"a header taller than the page", 40, 1600, 150, 400, 100, 100, 16, 1, 3, 3},
      {"a page narrower than a cell", 5, 50, 1000, 0, 100, 100, 1, 10, 5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPrintChart chart;
    chart.page = gfx::Rect{10, 20, 10 + c.pageW, 20 + c.pageH};
    chart.SetItemCount(c.items);
    chart.SetHeaderHeight(c.header);
    chart.SetCellSize(c.cellW, c.cellH);
    chart.CalcLayout();
    EXPECT_EQ(chart.pageWidth, c.pageW);
    EXPECT_EQ(chart.pageHeight, c.pageH);
    EXPECT_EQ(chart.pages, c.pages);
    if (c.columns < 0) continue;
    EXPECT_EQ(chart.columns, c.columns);
    EXPECT_EQ(chart.rows, c.rows);
    EXPECT_EQ(chart.lines, c.lines);
  }
  // No items: no dialog, nothing printed.
  P1Recorder empty;
  EXPECT_FALSE(empty.PrintChart(&main_));
  EXPECT_EQ(dialogs_, 0);
  EXPECT_EQ(empty.GetTitle(), "Serivox Document");
}

TEST_F(P1PrintChart, ChartPrintsTheChosenPagesWithTheirItemsOnly) {
  // 4 x 2 cells a page, 37 items: 5 pages, the last with 5 items.
  struct Case {
    int from, to;
    std::vector<int> pages;
    int firstItem, lastItem;
  };
  const Case cases[] = {
      {1, 5, {0, 1, 2, 3, 4}, 0, 36},
      {2, 3, {1, 2}, 8, 23},
      {4, 5, {3, 4}, 24, 36},  // the last page stops at the last item
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    from_ = c.from;
    to_ = c.to;
    P1Recorder chart;
    chart.SetItemCount(37);
    ASSERT_TRUE(chart.PrintChart(&main_));
    EXPECT_EQ(flags_ & ~pd::kPageNums, pd::kReturnDC | pd::kNoSelection);
    EXPECT_EQ(offered_, (std::vector<int>{1, 5, 1, 5}));
    EXPECT_EQ(chart.headers, c.pages);
    EXPECT_EQ(chart.printer->pageCount(), int(c.pages.size()));
    EXPECT_TRUE(Printed());
    ASSERT_EQ(chart.items.size(), size_t(c.lastItem - c.firstItem + 1));
    // Measured again on the chosen 72 dpi A4 page: every cell lies on it.
    const gfx::Rect a4{0, 0, 595, 842};
    EXPECT_EQ(chart.page, a4);
    for (size_t n = 0; n < chart.items.size(); ++n) {
      const P1Recorder::Item& it = chart.items[n];
      const int item = c.firstItem + int(n);
      EXPECT_EQ(it.item, item);
      EXPECT_EQ(it.page, item / 8);
      EXPECT_EQ(it.column, item % 4);
      EXPECT_EQ(it.row, item % 8 / 4);
      EXPECT_EQ(it.cell.left, it.column * 148);
      EXPECT_EQ(it.cell.top, 40 + it.row * 401);
      EXPECT_EQ(it.cell.right - it.cell.left, 148);
      EXPECT_LE(it.cell.bottom, a4.bottom);
    }
    // The fonts are the device's: 16 points at 72 dpi is 16 pixels.
    ASSERT_NE(chart.font9Bold, nullptr);
    EXPECT_EQ(chart.font16->face(), "Arial");
    EXPECT_EQ(chart.font16->height(), -16);
    EXPECT_EQ(chart.font9Bold->weight(), 700);
    EXPECT_GT(chart.height16, chart.height9);
    EXPECT_GT(chart.height7, chart.height6);
    EXPECT_EQ(chart.margin, chart.height7 / 6);
    EXPECT_EQ(chart.begun, chart.ended);
    EXPECT_EQ(chart.statusDialog, nullptr);
    fs::remove(output_);
  }
  EXPECT_TRUE(messages_.empty());
}

TEST_F(P1PrintChart, SelectedOnlyFillsTheFirstCellsWithTheMarkedItems) {
  uint32_t bits[2] = {1u << 3, (1u << (40 - 32)) | (1u << (41 - 32))};
  P1Recorder chart;
  chart.wantColumns = 8;
  chart.wantRows = 8;
  // The count is the marked items' (the cells to fill); the bits cover 64.
  chart.SetItemCount(3);
  chart.itemLimit = 64;
  chart.selectionBits = bits;
  chart.selectedOnly = 1;
  ASSERT_TRUE(chart.PrintChart(&main_));
  EXPECT_EQ(chart.pages, 1);
  ASSERT_EQ(chart.items.size(), 3u);
  const int expected[3] = {3, 40, 41};
  for (int n = 0; n < 3; ++n) {
    EXPECT_EQ(chart.items[n].item, expected[n]);
    EXPECT_EQ(chart.items[n].column, n);
    EXPECT_EQ(chart.items[n].row, 0);
  }

  // A count above the marked items stops at the end of the bits, never
  // reading past them.
  P1Recorder more;
  more.wantColumns = 8;
  more.wantRows = 8;
  more.SetItemCount(5);
  more.itemLimit = 64;
  more.selectionBits = bits;
  more.selectedOnly = 1;
  ASSERT_TRUE(more.PrintChart(&main_));
  EXPECT_EQ(more.items.size(), 3u);
}

TEST_F(P1PrintChart, CancelEndsTheDocumentAfterTheFinishedPages) {
  // Cancel pressed while page 1 prints reaches the progress dialog between
  // pages, through the pump that keeps every other window from input and
  // from closing; the document keeps page 1.
  P1Recorder clicked;
  clicked.SetItemCount(37);
  clicked.onHeader = [&](int p) {
    if (p != 0) return;
    ASSERT_NE(clicked.statusDialog, nullptr);
    ui::Window* cancel = clicked.statusDialog->GetDlgItem(1207);
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(cancel->IsEnabled());
    ui::testing::Click(&main_, ui::Point{3, 3});
    ui::PostMessage(&main_, ui::msg::kClose, 0, 0);
    ui::testing::Click(cancel, apptest::Center(cancel));
  };
  ASSERT_TRUE(clicked.PrintChart(&main_));
  EXPECT_EQ(clicked.headers, std::vector<int>{0});
  EXPECT_EQ(clicked.printer->pageCount(), 1);
  EXPECT_TRUE(Printed());
  EXPECT_EQ(main_.clicks, 0);
  EXPECT_EQ(main_.closes, 0);
  EXPECT_EQ(clicked.captions, std::vector<std::string>{"Serivox Document|Printing..."});
  EXPECT_EQ(clicked.statusDialog, nullptr);
  fs::remove(output_);

  // A flag set while page 2 draws: page 2 is finished, page 3 never starts.
  P1Recorder flagged;
  flagged.SetItemCount(37);
  flagged.onHeader = [&](int p) {
    if (p == 1) flagged.printCancel = 1;
  };
  ASSERT_TRUE(flagged.PrintPages(&main_));
  EXPECT_EQ(flagged.headers, (std::vector<int>{0, 1}));
  EXPECT_EQ(flagged.printer->pageCount(), 2);
  EXPECT_TRUE(Printed());
  EXPECT_TRUE(messages_.empty());
}

TEST_F(P1PrintChart, EachFailedStepShowsItsMessageAndLeavesNoFile) {
  enum Loop { kChart, kSingle, kPages };
  struct Case {
    Loop loop;
    PRINT_STEP step;
    int result;
    const char* code;  // what follows "Error code: "
  };
  const Case cases[] = {
      {kChart, PRINT_STEP::kStartDoc, -1, "SD[-1]"},
      {kChart, PRINT_STEP::kStartPage, 0, "SP[0]"},
      {kChart, PRINT_STEP::kEndPage, -2, "EP[-2]"},
      {kChart, PRINT_STEP::kEndDoc, -4, "ED[-4]"},
      {kSingle, PRINT_STEP::kStartDoc, 0, "SD[0]"},
      {kSingle, PRINT_STEP::kStartPage, -1, "SP[-1]"},
      {kSingle, PRINT_STEP::kEndPage, -1, "EP[-1]"},
      {kSingle, PRINT_STEP::kEndDoc, -1, "ED[-1]"},
      {kPages, PRINT_STEP::kStartDoc, -1, "SD[-1; "},
      {kPages, PRINT_STEP::kStartPage, -1, "SP[-1]"},
      {kPages, PRINT_STEP::kEndPage, -4, "EP[-4]"},
      {kPages, PRINT_STEP::kEndDoc, -1, "ED[-1]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " in loop " + std::to_string(c.loop));
    messages_.clear();
    print_chart_testing::InjectResult(c.step, c.result);
    P1Recorder chart;
    chart.SetItemCount(3);
    const bool ok = c.loop == kChart    ? chart.PrintChart(&main_)
                    : c.loop == kSingle ? chart.PrintSinglePage(&main_)
                                        : chart.PrintPages(&main_);
    EXPECT_FALSE(ok);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].rfind(
                  std::string("ERROR\nPrinting is not possible.\n\nError code: ") + c.code, 0),
              0u)
        << messages_[0];
    EXPECT_FALSE(Printed());
    EXPECT_FALSE(chart.printer->inDocument());
    EXPECT_EQ(chart.statusDialog, nullptr);
    EXPECT_EQ(chart.begun, chart.ended);
  }
  // A result that is no failure lets the run go on.
  print_chart_testing::InjectResult(PRINT_STEP::kEndDoc, 0);
  P1Recorder chart;
  chart.SetItemCount(3);
  messages_.clear();
  EXPECT_TRUE(chart.PrintPages(&main_));
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(Printed());
}

TEST_F(P1PrintChart, HeaderAndBodyPrintsDrawEachPageWhole) {
  struct Case {
    bool single;
    int items;
    std::vector<int> pages;
  };
  const Case cases[] = {{true, 1, {0}}, {false, 3, {0, 1, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.single);
    P1Recorder chart;
    chart.wantColumns = chart.wantRows = 1;
    chart.SetItemCount(c.items);
    ASSERT_TRUE(c.single ? chart.PrintSinglePage(&main_) : chart.PrintPages(&main_));
    EXPECT_EQ(flags_ & ~pd::kPageNums, pd::kReturnDC | pd::kNoSelection | pd::kNoPageNums);
    EXPECT_EQ(chart.headers, c.pages);
    EXPECT_EQ(chart.printer->pageCount(), int(c.pages.size()));
    ASSERT_EQ(chart.bodies.size(), c.pages.size());
    for (size_t n = 0; n < c.pages.size(); ++n) {
      EXPECT_EQ(chart.headerRects[n], (gfx::Rect{0, 0, 595, 40}));
      EXPECT_EQ(chart.bodies[n], (gfx::Rect{0, 40, 595, 842}));
    }
    EXPECT_TRUE(chart.items.empty());
    EXPECT_TRUE(Printed());
    fs::remove(output_);
  }
  // The dialog's Cancel prints nothing and says nothing.
  answerOk_ = false;
  P1Recorder chart;
  chart.SetItemCount(2);
  EXPECT_FALSE(chart.PrintPages(&main_));
  EXPECT_FALSE(chart.PrintSinglePage(&main_));
  EXPECT_FALSE(chart.PrintChart(&main_));
  EXPECT_TRUE(chart.headers.empty());
  EXPECT_FALSE(Printed());
  EXPECT_TRUE(messages_.empty());
}

TEST_F(P1PrintChart, TheHeaderBandTakesItsDepthAndPutsTheDateAndFirstLineBelowIt) {
  resolution_ = 300;  // fine enough for a sixth of the 7-point height to show
  for (const int margins : {2, 3}) {
    SCOPED_TRACE(margins);
    P1Band band;
    band.bandMargins = margins;
    band.SetItemCount(1);
    ASSERT_TRUE(band.PrintSinglePage(&main_));
    ASSERT_GT(band.height7 / 6, 0);
    EXPECT_EQ(band.bandDepth, band.height9 + margins * (band.height7 / 6));
    EXPECT_EQ(band.lineTop, band.header.top + band.height9 + band.height7);
    // The band's text in white on it; the first line at the left and the
    // date at the right, in black below it.
    EXPECT_GT(band.bandTextPixels, 0);
    EXPECT_GT(band.firstLinePixels, 0);
    EXPECT_GT(band.datePixels, 0);
    fs::remove(output_);
  }
  // Without a printer context nothing is drawn and the line starts at the
  // header's top.
  P1Band idle;
  EXPECT_EQ(idle.DrawHeaderBand(gfx::Rect{10, 20, 300, 200}, "BAND", "line", 3), 20);
}

}  // namespace
