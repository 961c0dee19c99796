// The printer context: what it answers about its page, the order its calls
// must come in, the abort check, the print dialog's scriptable entry, and the
// PDF it writes, read back by poppler-utils (pdfinfo for the page size,
// pdftoppm for what the page shows).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/child_process_testing.h"
#include "platform/printing.h"
#include "platform/window.h"
#include "platform/window_testing.h"


namespace {

namespace fs = std::filesystem;
using ui::PrinterContext;
using ui::PrinterSettings;
namespace pr = ui::print_result;

class Printing : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsurePlatform();
    folder_ = fs::path(::testing::TempDir()) /
              ("printing-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    ui::testing::ResetPlatform();
    fs::remove_all(folder_);
  }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  // Every file the folder holds: a dropped document must leave nothing,
  // not even its temporary file.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_))
      names.push_back(entry.path().filename().string());
    return names;
  }

  fs::path folder_;
};

PrinterSettings Settings(int paper, int orientation, int resolution, int32_t width = 0,
                         int32_t length = 0) {
  PrinterSettings s = ui::DefaultPrinterSettings();
  s.paperSize = paper;
  s.orientation = orientation;
  s.resolution = resolution;
  if (paper == ui::paper::kCustom) {
    s.paperWidth = width;
    s.paperLength = length;
  }
  return s;
}

// What pdfinfo reports: page count and the first page's size in points.
struct PdfInfo {
  int pages = 0;
  double width = 0;
  double height = 0;
};
bool ReadPdfInfo(const std::string& pdf, PdfInfo* info) {
  ui::testing::ChildProcess child;
  child.Start({"pdfinfo", pdf});
  const ui::testing::ChildResult result = child.Wait();
  if (result.exitCode != 0) return false;
  std::istringstream lines(std::string(result.output.begin(), result.output.end()));
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("Pages:", 0) == 0) info->pages = std::stoi(line.substr(6));
    if (line.rfind("Page size:", 0) == 0)
      std::sscanf(line.c_str() + 10, "%lf x %lf", &info->width, &info->height);
  }
  return info->pages > 0;
}

bool HavePoppler() {
  return ui::testing::ProgramAvailable("pdfinfo") && ui::testing::ProgramAvailable("pdftoppm") &&
         ui::testing::ProgramAvailable("pdfimages");
}

struct GrayImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  int At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// pdftoppm's binary grey map (P5, maximum 255).
bool ReadPgm(const std::string& path, GrayImage* image) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maximum = 0;
  in >> magic >> image->width >> image->height >> maximum;
  if (magic != "P5" || maximum != 255 || image->width <= 0 || image->height <= 0) return false;
  in.get();
  image->pixels.resize(size_t(image->width) * size_t(image->height));
  in.read(reinterpret_cast<char*>(image->pixels.data()), std::streamsize(image->pixels.size()));
  return bool(in);
}

struct ColorImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  gfx::Color At(int x, int y) const {
    const uint8_t* p = rgb.data() + (size_t(y) * size_t(width) + size_t(x)) * 3;
    return gfx::Rgb(p[0], p[1], p[2]);
  }
};

// pdfimages' binary pixel map (P6, maximum 255).
bool ReadPpm(const std::string& path, ColorImage* image) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maximum = 0;
  in >> magic >> image->width >> image->height >> maximum;
  if (magic != "P6" || maximum != 255 || image->width <= 0 || image->height <= 0) return false;
  in.get();
  image->rgb.resize(size_t(image->width) * size_t(image->height) * 3);
  in.read(reinterpret_cast<char*>(image->rgb.data()), std::streamsize(image->rgb.size()));
  return bool(in);
}

TEST_F(Printing, DeviceCapsFollowPaperOrientationAndResolution) {
  namespace dc = ui::devcaps;
  struct Case {
    const char* name;
    PrinterSettings settings;
    int horzRes, vertRes, horzSize, vertSize;
  };
  const Case cases[] = {
      {"A4 at 300 dpi", Settings(ui::paper::kA4, ui::orientation::kPortrait, 300), 2480, 3508, 210,
       297},
      {"A4 landscape", Settings(ui::paper::kA4, ui::orientation::kLandscape, 300), 3508, 2480, 297,
       210},
      {"Letter", Settings(ui::paper::kLetter, ui::orientation::kPortrait, 300), 2550, 3300, 216,
       279},
      {"custom 100 x 150 mm at 100 dpi",
       Settings(ui::paper::kCustom, ui::orientation::kPortrait, 100, 1000, 1500), 394, 591, 100,
       150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto printer = PrinterContext::Create(c.settings);
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->GetDeviceCaps(dc::kHorzRes), c.horzRes);
    EXPECT_EQ(printer->GetDeviceCaps(dc::kVertRes), c.vertRes);
    EXPECT_EQ(printer->GetDeviceCaps(dc::kPhysicalWidth), c.horzRes);
    EXPECT_EQ(printer->GetDeviceCaps(dc::kPhysicalHeight), c.vertRes);
    EXPECT_EQ(printer->GetDeviceCaps(dc::kHorzSize), c.horzSize);
    EXPECT_EQ(printer->GetDeviceCaps(dc::kVertSize), c.vertSize);
    EXPECT_EQ(printer->GetDeviceCaps(dc::kLogPixelsX), c.settings.resolution);
    EXPECT_EQ(printer->GetDeviceCaps(dc::kLogPixelsY), c.settings.resolution);
    EXPECT_EQ(printer->GetDeviceCaps(dc::kPhysicalOffsetX), 0);
    EXPECT_EQ(printer->GetDeviceCaps(dc::kPhysicalOffsetY), 0);
    EXPECT_EQ(printer->GetPrintingOffset().x, 0);
    EXPECT_EQ(printer->GetPrintingOffset().y, 0);
  }
}

TEST_F(Printing, SettingsThatNoPrinterTakesAreRefused) {
  struct Case {
    const char* name;
    void (*change)(PrinterSettings&);
  };
  const Case cases[] = {
      {"unknown printer", [](PrinterSettings& s) { s.printerName = "Laser"; }},
      {"unknown paper", [](PrinterSettings& s) { s.paperSize = 5; }},
      {"custom paper without width",
       [](PrinterSettings& s) {
         s.paperSize = ui::paper::kCustom;
         s.paperWidth = 0;
       }},
      {"orientation 3", [](PrinterSettings& s) { s.orientation = 3; }},
      {"no copies", [](PrinterSettings& s) { s.copies = 0; }},
      {"20 dpi", [](PrinterSettings& s) { s.resolution = 20; }},
      // 9921 x 14031 pixels: more than a page bitmap may take.
      {"A4 at 1200 dpi", [](PrinterSettings& s) { s.resolution = 1200; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrinterSettings s = ui::DefaultPrinterSettings();
    c.change(s);
    const PrinterSettings before = s;
    EXPECT_FALSE(ui::NormalizePrinterSettings(&s));
    EXPECT_EQ(s.paperWidth, before.paperWidth);
    EXPECT_EQ(PrinterContext::Create(s), nullptr);
  }
  // A named size brings its own dimensions, whatever the record held.
  PrinterSettings letter = ui::DefaultPrinterSettings();
  letter.paperSize = ui::paper::kLetter;
  ASSERT_TRUE(ui::NormalizePrinterSettings(&letter));
  EXPECT_EQ(letter.paperWidth, 2159);
  EXPECT_EQ(letter.paperLength, 2794);
}

TEST_F(Printing, CallsOutOfOrderFail) {
  auto printer = PrinterContext::Create(ui::DefaultPrinterSettings());
  ASSERT_NE(printer, nullptr);
  const ui::DocumentInfo doc{"Order", Path("order.pdf")};
  // Nothing open.
  EXPECT_EQ(printer->StartPage(), pr::kError);
  EXPECT_EQ(printer->EndPage(), pr::kError);
  EXPECT_EQ(printer->EndDoc(), pr::kError);
  EXPECT_EQ(printer->AbortDoc(), pr::kError);
  // No output file named anywhere, or one that cannot be made.
  EXPECT_EQ(printer->StartDoc({"No file", ""}), pr::kError);
  EXPECT_EQ(printer->StartDoc({"No folder", Path("missing/out.pdf")}), pr::kError);
  EXPECT_FALSE(printer->inDocument());

  const int job = printer->StartDoc(doc);
  EXPECT_GT(job, 0);
  EXPECT_EQ(printer->StartDoc(doc), pr::kError);
  EXPECT_EQ(printer->EndPage(), pr::kError);
  EXPECT_EQ(printer->StartPage(), pr::kOk);
  EXPECT_EQ(printer->StartPage(), pr::kError);
  EXPECT_EQ(printer->EndDoc(), pr::kError);  // inside a page
  EXPECT_EQ(printer->EndPage(), pr::kOk);
  EXPECT_EQ(printer->EndPage(), pr::kError);
  EXPECT_EQ(printer->EndDoc(), pr::kOk);
  EXPECT_EQ(printer->EndDoc(), pr::kError);
  EXPECT_TRUE(fs::exists(Path("order.pdf")));

  // A document that printed no page makes no file.
  const int second = printer->StartDoc({"Empty", Path("empty.pdf")});
  EXPECT_GT(second, job);
  EXPECT_EQ(printer->EndDoc(), pr::kError);
  EXPECT_FALSE(printer->inDocument());
  EXPECT_EQ(Files(), std::vector<std::string>{"order.pdf"});
}

TEST_F(Printing, SettingsOutputFileServesADocumentWithoutOne) {
  PrinterSettings s = ui::DefaultPrinterSettings();
  s.outputFile = Path("from settings.pdf");
  auto printer = PrinterContext::Create(s);
  ASSERT_NE(printer, nullptr);
  ASSERT_GT(printer->StartDoc({"Doc", ""}), 0);
  ASSERT_EQ(printer->StartPage(), pr::kOk);
  ASSERT_EQ(printer->EndPage(), pr::kOk);
  ASSERT_EQ(printer->EndDoc(), pr::kOk);
  EXPECT_TRUE(fs::exists(Path("from settings.pdf")));
}

// A window whose handler sets a cancel flag, as a progress dialog's Cancel
// button does when its click is pumped.
class CancelWindow : public ui::Window {
 public:
  static constexpr uint32_t kPressCancel = ui::msg::kUser + 7;
  int* flag = nullptr;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == kPressCancel) {
      *flag = 1;
      return 0;
    }
    return DefaultProc(message, wParam, lParam);
  }
};

TEST_F(Printing, PumpingAbortCheckDeliversMessagesAndCancels) {
  ui::WindowClass windowClass;
  windowClass.name = "PrintingTestCancel";
  ui::RegisterWindowClass(windowClass);
  int cancel = 0;
  CancelWindow window;
  window.flag = &cancel;
  ASSERT_TRUE(window.Create("PrintingTestCancel", "", ui::ws::kPopup, 0, ui::Rect{0, 0, 10, 10},
                            nullptr, 0));

  // An older file under the target's name stays as it was.
  const std::string target = Path("cancelled.pdf");
  { std::ofstream(target) << "old"; }

  auto printer = PrinterContext::Create(ui::DefaultPrinterSettings());
  ASSERT_NE(printer, nullptr);
  printer->SetAbortCheck(PrinterContext::PumpingAbortCheck(&cancel));
  ASSERT_GT(printer->StartDoc({"Cancelled", target}), 0);
  // Page 1: nothing is pending, printing goes on.
  ASSERT_EQ(printer->StartPage(), pr::kOk);
  EXPECT_EQ(printer->EndPage(), pr::kOk);
  // Page 2: the click on Cancel waits in the queue; the check between pages
  // delivers it and stops.
  ASSERT_EQ(printer->StartPage(), pr::kOk);
  ASSERT_TRUE(window.Post(CancelWindow::kPressCancel));
  EXPECT_EQ(printer->EndPage(), pr::kAppAbort);
  EXPECT_EQ(cancel, 1);
  EXPECT_FALSE(printer->inDocument());
  EXPECT_EQ(printer->StartPage(), pr::kError);
  EXPECT_EQ(printer->EndDoc(), pr::kError);

  std::ifstream in(target);
  std::string content;
  in >> content;
  EXPECT_EQ(content, "old");
  EXPECT_EQ(Files(), std::vector<std::string>{"cancelled.pdf"});

  // A caller's own check between its steps sees a pending quit as a stop.
  cancel = 0;
  ASSERT_GT(printer->StartDoc({"Quit", Path("quit.pdf")}), 0);
  ui::PostQuitMessage(0);
  EXPECT_FALSE(printer->CheckAbort());
  EXPECT_FALSE(printer->inDocument());
  ui::Message quit;
  EXPECT_TRUE(ui::PeekMessage(&quit, nullptr, true));  // the quit stays for the main loop
  EXPECT_EQ(quit.message, ui::msg::kQuit);
}

// A check that ends the printing by deleting the context (the user closed
// the window that owns it while the check pumped its messages): the call
// touches nothing of the context afterwards and answers as though stopped,
// and the unfinished document leaves no file.
TEST_F(Printing, AbortCheckMayDeleteTheContext) {
  for (const bool goOn : {false, true}) {
    SCOPED_TRACE(goOn ? "the check says go on" : "the check says stop");
    auto printer = PrinterContext::Create(ui::DefaultPrinterSettings());
    ASSERT_NE(printer, nullptr);
    PrinterContext* raw = printer.get();
    printer->SetAbortCheck([&printer, goOn] {
      printer.reset();
      return goOn;
    });
    ASSERT_GT(raw->StartDoc({"Deleted", Path("deleted.pdf")}), 0);
    ASSERT_EQ(raw->StartPage(), pr::kOk);
    EXPECT_EQ(raw->EndPage(), pr::kAppAbort);
    EXPECT_EQ(printer, nullptr);
    EXPECT_TRUE(Files().empty());
  }
}

TEST_F(Printing, AbortDocLeavesNoFile) {
  auto printer = PrinterContext::Create(ui::DefaultPrinterSettings());
  ASSERT_NE(printer, nullptr);
  ASSERT_GT(printer->StartDoc({"Aborted", Path("aborted.pdf")}), 0);
  ASSERT_EQ(printer->StartPage(), pr::kOk);
  ASSERT_EQ(printer->EndPage(), pr::kOk);
  ASSERT_EQ(printer->StartPage(), pr::kOk);
  EXPECT_EQ(printer->AbortDoc(), pr::kOk);
  EXPECT_FALSE(printer->inPage());
  EXPECT_TRUE(Files().empty());
}

// The text's cell on the page at 300 dpi; the page rendered at 50 dpi shows
// ink inside it and nowhere else, and the page's image in the file is our
// drawing unchanged.
TEST_F(Printing, PageOfTextOnA4) {
  if (!HavePoppler()) GTEST_SKIP() << "needs poppler-utils (pdfinfo, pdftoppm, pdfimages)";
  auto printer = PrinterContext::Create(ui::DefaultPrinterSettings());
  ASSERT_NE(printer, nullptr);
  const std::string pdf = Path("text.pdf");
  ASSERT_GT(printer->StartDoc({"A page of text", pdf}), 0);
  ASSERT_EQ(printer->StartPage(), pr::kOk);
  gfx::DrawContext* dc = printer->dc();
  const gfx::Font font("DejaVu Sans", -120);  // about 29 points at 300 dpi
  dc->SelectFont(&font);
  const std::string text = "Serivox prints";
  const gfx::Size extent = dc->GetTextExtent(text);
  const gfx::Rect cell{400, 600, 400 + extent.cx, 600 + extent.cy};
  ASSERT_TRUE(dc->TextOut(cell.left, cell.top, text));
  ASSERT_EQ(printer->EndPage(), pr::kOk);
  ASSERT_EQ(printer->EndDoc(), pr::kOk);

  PdfInfo info;
  ASSERT_TRUE(ReadPdfInfo(pdf, &info));
  EXPECT_EQ(info.pages, 1);
  EXPECT_EQ(std::lround(info.width), 595);
  EXPECT_EQ(std::lround(info.height), 842);

  ui::testing::ChildProcess render;
  render.Start({"pdftoppm", "-r", "50", "-gray", "-singlefile", pdf, Path("text")});
  ASSERT_EQ(render.Wait().exitCode, 0);
  GrayImage page;
  ASSERT_TRUE(ReadPgm(Path("text.pgm"), &page));
  EXPECT_NEAR(page.width, 414, 1);  // 8.27 x 11.69 inches at 50 dpi
  EXPECT_NEAR(page.height, 585, 1);

  // A rendered pixel covers 6 x 6 page pixels; it may take ink from the
  // cell's edge, so the cell grows by one rendered pixel all round.
  const int scale = 6;
  const gfx::Rect allowed{cell.left / scale - 1, cell.top / scale - 1,
                          (cell.right + scale - 1) / scale + 1,
                          (cell.bottom + scale - 1) / scale + 1};
  int inside = 0;
  int outside = 0;
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x) {
      if (page.At(x, y) >= 128) continue;
      const bool in =
          x >= allowed.left && x < allowed.right && y >= allowed.top && y < allowed.bottom;
      (in ? inside : outside) += 1;
    }
  EXPECT_GT(inside, 50);
  EXPECT_EQ(outside, 0);

  // The page in the file is exactly what our drawing gives: the same text
  // drawn on a white bitmap of the page's size, pixel for pixel.
  ui::testing::ChildProcess extract;
  extract.Start({"pdfimages", "-f", "1", "-l", "1", pdf, Path("image")});
  ASSERT_EQ(extract.Wait().exitCode, 0);
  ColorImage embedded;
  ASSERT_TRUE(ReadPpm(Path("image-000.ppm"), &embedded));
  auto expected = gfx::Bitmap::Create(2480, 3508, 32);
  gfx::DrawContext drawn;
  drawn.SelectBitmap(expected.get());
  drawn.FillRect(gfx::Rect{0, 0, 2480, 3508}, gfx::DrawContext::StockWhiteBrush());
  drawn.SelectFont(&font);
  drawn.TextOut(cell.left, cell.top, text);
  ASSERT_EQ(embedded.width, expected->width());
  ASSERT_EQ(embedded.height, expected->height());
  int differing = 0;
  for (int y = 0; y < embedded.height; ++y)
    for (int x = 0; x < embedded.width; ++x)
      differing += embedded.At(x, y) != expected->GetPixel(x, y) ? 1 : 0;
  EXPECT_EQ(differing, 0);
}

// The text layer: each page's lines can be read out of the file, in the page
// they were added to, and none of it shows on the page.
TEST_F(Printing, PageTextIsInTheFileButNotOnThePage) {
  if (!HavePoppler() || !ui::testing::ProgramAvailable("pdftotext"))
    GTEST_SKIP() << "needs poppler-utils (pdftotext, pdfimages)";
  auto printer = PrinterContext::Create(ui::DefaultPrinterSettings());
  ASSERT_NE(printer, nullptr);
  const std::string pdf = Path("layer.pdf");
  printer->AddPageText(100, 100, 50, "before any document");
  ASSERT_GT(printer->StartDoc({"Layer", pdf}), 0);
  printer->AddPageText(100, 100, 50, "between pages");
  const char* pages[] = {"Glyph #65 first page", "second page"};
  for (const char* text : pages) {
    ASSERT_EQ(printer->StartPage(), pr::kOk);
    printer->AddPageText(300, 400, 60, text);
    printer->AddPageText(300, 600, 40, "");
    ASSERT_EQ(printer->EndPage(), pr::kOk);
  }
  ASSERT_EQ(printer->EndDoc(), pr::kOk);

  for (int page = 1; page <= 2; ++page) {
    SCOPED_TRACE(page);
    ui::testing::ChildProcess child;
    const std::string number = std::to_string(page);
    child.Start({"pdftotext", "-f", number, "-l", number, pdf, "-"});
    const ui::testing::ChildResult result = child.Wait();
    ASSERT_EQ(result.exitCode, 0);
    const std::string text(result.output.begin(), result.output.end());
    EXPECT_NE(text.find(pages[page - 1]), std::string::npos) << text;
    EXPECT_EQ(text.find(pages[2 - page]), std::string::npos) << text;
    EXPECT_EQ(text.find("before"), std::string::npos) << text;
    EXPECT_EQ(text.find("between"), std::string::npos) << text;
  }

  // The page as rendered stays white paper.
  ui::testing::ChildProcess render;
  render.Start({"pdftoppm", "-r", "50", "-gray", "-f", "1", "-l", "1", "-singlefile", pdf,
                Path("layer")});
  ASSERT_EQ(render.Wait().exitCode, 0);
  GrayImage image;
  ASSERT_TRUE(ReadPgm(Path("layer.pgm"), &image));
  int inked = 0;
  for (uint8_t v : image.pixels)
    inked += v < 250 ? 1 : 0;
  EXPECT_EQ(inked, 0);
}

TEST_F(Printing, PdfPageSizes) {
  if (!HavePoppler()) GTEST_SKIP() << "needs poppler-utils (pdfinfo)";
  struct Case {
    const char* name;
    PrinterSettings settings;
    double width, height;  // points; the file holds them in whole points
  };
  const Case cases[] = {
      {"Letter", Settings(ui::paper::kLetter, ui::orientation::kPortrait, 100), 612, 792},
      {"A4 landscape", Settings(ui::paper::kA4, ui::orientation::kLandscape, 100), 841.89, 595.28},
      {"custom 100 x 150 mm",
       Settings(ui::paper::kCustom, ui::orientation::kPortrait, 100, 1000, 1500), 283.46, 425.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto printer = PrinterContext::Create(c.settings);
    ASSERT_NE(printer, nullptr);
    const std::string pdf = Path(std::string(c.name) + ".pdf");
    ASSERT_GT(printer->StartDoc({c.name, pdf}), 0);
    for (int page = 0; page < 2; ++page) {
      ASSERT_EQ(printer->StartPage(), pr::kOk);
      ASSERT_EQ(printer->EndPage(), pr::kOk);
    }
    ASSERT_EQ(printer->EndDoc(), pr::kOk);
    EXPECT_EQ(printer->pageCount(), 2);
    PdfInfo info;
    ASSERT_TRUE(ReadPdfInfo(pdf, &info));
    EXPECT_EQ(info.pages, 2);
    EXPECT_NEAR(info.width, c.width, 0.5);
    EXPECT_NEAR(info.height, c.height, 0.5);
  }
}

TEST_F(Printing, PrintDialogByScript) {
  namespace pd = ui::print_dialog;
  ui::PrintDialogData data;
  data.flags = pd::kReturnDC | pd::kNoSelection;
  data.minPage = 1;
  data.maxPage = 5;
  data.fromPage = 1;
  data.toPage = 5;
  // Nothing to show the dialog: Cancel.
  EXPECT_EQ(ui::RunPrintDialog(&data), pd::kCancel);

  // The user picks Letter, landscape, pages 3 to 2 (the dialog orders them)
  // and a file.
  int shown = 0;
  ui::SetPrintDialogPresenter([&](ui::PrintDialogData& d) {
    ++shown;
    EXPECT_EQ(d.maxPage, 5);
    EXPECT_EQ(d.settings.printerName, "PDF");
    d.settings.paperSize = ui::paper::kLetter;
    d.settings.orientation = ui::orientation::kLandscape;
    d.settings.copies = 2;
    d.settings.outputFile = Path("chosen.pdf");
    d.flags |= pd::kPageNums;
    d.fromPage = 3;
    d.toPage = 2;
    return true;
  });
  ASSERT_EQ(ui::RunPrintDialog(&data), pd::kOk);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(data.settings.paperSize, ui::paper::kLetter);
  EXPECT_EQ(data.settings.paperWidth, 2159);
  EXPECT_EQ(data.settings.copies, 2);
  EXPECT_EQ(data.fromPage, 2);
  EXPECT_EQ(data.toPage, 3);
  EXPECT_EQ(data.flags, pd::kReturnDC | pd::kNoSelection | pd::kPageNums);
  ASSERT_NE(data.context, nullptr);
  EXPECT_EQ(data.context->GetDeviceCaps(ui::devcaps::kHorzRes), 3300);
  EXPECT_EQ(data.context->settings().outputFile, Path("chosen.pdf"));

  // Pages outside the offered range come back within it.
  ui::SetPrintDialogPresenter([](ui::PrintDialogData& d) {
    d.fromPage = -4;
    d.toPage = 99;
    return true;
  });
  ASSERT_EQ(ui::RunPrintDialog(&data), pd::kOk);
  EXPECT_EQ(data.fromPage, 1);
  EXPECT_EQ(data.toPage, 5);

  // Cancel, and an answer no printer takes, change nothing.
  const int resolutionBefore = data.settings.resolution;
  ui::SetPrintDialogPresenter([](ui::PrintDialogData& d) {
    d.settings.paperSize = ui::paper::kA4;
    return false;
  });
  EXPECT_EQ(ui::RunPrintDialog(&data), pd::kCancel);
  EXPECT_EQ(data.settings.paperSize, ui::paper::kLetter);
  EXPECT_EQ(data.context, nullptr);
  ui::SetPrintDialogPresenter([](ui::PrintDialogData& d) {
    d.settings.resolution = 5;
    return true;
  });
  EXPECT_EQ(ui::RunPrintDialog(&data), pd::kCancel);
  EXPECT_EQ(data.settings.resolution, resolutionBefore);

  // The defaults are answered without showing anything.
  ui::testing::ResetPlatform();  // forgets the presenter
  ui::PrintDialogData defaults;
  defaults.flags = pd::kReturnDefault;
  defaults.settings.paperSize = ui::paper::kLetter;
  EXPECT_EQ(ui::RunPrintDialog(&defaults), pd::kOk);
  EXPECT_EQ(defaults.settings.paperLength, 2794);
  data.flags = pd::kReturnDC;
  EXPECT_EQ(ui::RunPrintDialog(&data), pd::kCancel);
}

}  // namespace
