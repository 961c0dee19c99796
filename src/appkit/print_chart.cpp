// The printing base: measuring, the grid layout, the print dialog and the
// three print loops with their progress dialog and failure messages.
#include "appkit/print_chart.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <optional>

#include "appkit/progress.h"
#include "model/string_table.h"
#include "platform/application.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "resources/resources.h"

namespace {

// The print dialog of the prints of header and body: a context back, no
// "selection" choice and no page numbers.
constexpr uint32_t kHeaderAndBodyDialogFlags =
    ui::print_dialog::kReturnDC | ui::print_dialog::kNoSelection | ui::print_dialog::kNoPageNums;

constexpr int32_t kPrintingTextId = 59298;
constexpr int32_t kDefaultTitleId = 59301;

// What tests made the next call of each step answer.
std::array<std::optional<int>, 4>& PrintChartInjected() {
  static std::array<std::optional<int>, 4> injected;
  return injected;
}

std::string PrintChartText(int32_t id) {
  const char* text = res::LoadText(id);
  return text ? std::string(text) : std::string();
}

// A document or page start fails at 0 and below, an end below 0.
bool PrintChartStepFailed(PRINT_STEP step, int result) {
  return step == PRINT_STEP::kStartDoc || step == PRINT_STEP::kStartPage ? result <= 0 : result < 0;
}

const char* PrintChartStepCode(PRINT_STEP step) {
  switch (step) {
    case PRINT_STEP::kStartDoc:
      return "SD";
    case PRINT_STEP::kStartPage:
      return "SP";
    case PRINT_STEP::kEndPage:
      return "EP";
    case PRINT_STEP::kEndDoc:
      return "ED";
  }
  return "";
}

int CeilDiv(int a, int b) {
  return (a + b - 1) / b;
}

}  // namespace

std::string PrintoutText(int32_t id) {
  const char* text = StringFromTable(id);
  return text ? std::string(text) : std::string();
}

std::string ExpandPrintoutText(const std::string& format,
                               std::initializer_list<std::string> values) {
  std::string out;
  auto next = values.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c != '%' || i + 1 >= format.size()) {
      out += c;
      continue;
    }
    const char conversion = format[++i];
    if (conversion == '%') {
      out += '%';
    } else if (conversion == 's' || conversion == 'd' || conversion == 'i' || conversion == 'u') {
      if (next != values.end()) out += *next++;
    } else {
      out += '%';
      out += conversion;
    }
  }
  return out;
}

void CPrintChart::PutText(int32_t x, int32_t y, const std::string& text) {
  gfx::DrawContext* context = dc();
  if (context == nullptr) return;
  context->TextOut(x, y, text);
  printer->AddPageText(x, y, context->GetTextExtent(text).cy, text);
}

int32_t CPrintChart::DrawHeaderBand(const gfx::Rect& r, const std::string& band,
                                    const std::string& firstLine, int bandMargins) {
  gfx::DrawContext* context = dc();
  if (context == nullptr) return r.top;
  const int32_t unit = height7 / 6;
  constexpr gfx::Color kBlack = gfx::Rgb(0, 0, 0);
  constexpr gfx::Color kWhite = gfx::Rgb(255, 255, 255);

  context->SetTextColor(kWhite);
  context->SetBkColor(kBlack);
  context->SetBkMode(gfx::BkMode::kOpaque);
  context->SelectFont(font9Bold.get());
  context->FillRect(gfx::Rect{r.left, r.top, r.right, r.top + height9 + bandMargins * unit},
                    gfx::DrawContext::StockBlackBrush());
  PutText(r.left + unit, r.top + 2 * unit, band);

  context->SetTextColor(kBlack);
  context->SetBkColor(kWhite);
  const int32_t y = r.top + height9 + height7;

  // The date and time of printing in the user's form.
  char date[128] = {};
  const std::time_t now = std::time_t(ui::GetWallClockSeconds());
  std::tm local{};
  if (localtime_r(&now, &local)) std::strftime(date, sizeof date, "%c", &local);
  context->SelectFont(font7.get());
  PutText(r.right - context->GetTextExtent(date).cx, y, date);

  context->SelectFont(font16.get());
  PutText(r.left, y, firstLine);
  return y;
}

namespace print_chart_testing {
void InjectResult(PRINT_STEP step, int result) {
  PrintChartInjected()[size_t(step)] = result;
}
void ClearInjectedResults() {
  PrintChartInjected().fill(std::nullopt);
}
}  // namespace print_chart_testing

CPrintChart::CPrintChart() = default;

CPrintChart::~CPrintChart() {
  EndRun();
  // The context goes before the fonts it may still hold selected.
  printer.reset();
}

void CPrintChart::GetPageArea() {
  if (!printer) return;
  const gfx::Point offset = printer->GetPrintingOffset();
  page.left = offset.x;
  page.top = offset.y;
  page.right = offset.x + printer->GetDeviceCaps(ui::devcaps::kHorzRes);
  page.bottom = offset.y + printer->GetDeviceCaps(ui::devcaps::kVertRes);
}

void CPrintChart::CreateFonts() {
  gfx::DrawContext* context = dc();
  if (!context) return;
  const int dpi = printer->GetDeviceCaps(ui::devcaps::kLogPixelsY);
  // A size in points is the characters' height: a negative font height.
  auto make = [dpi](int points, int weight) {
    return std::make_unique<gfx::Font>("Arial", -((points * dpi + 36) / 72), weight);
  };
  font16 = make(16, 400);
  font9 = make(9, 400);
  font7 = make(7, 400);
  font6 = make(6, 400);
  font9Bold = make(9, 700);
  const gfx::Font* before = context->font();
  auto heightOf = [context](const gfx::Font& font) {
    context->SelectFont(&font);
    return context->GetTextExtent("H").cy;
  };
  height16 = heightOf(*font16);
  height9 = heightOf(*font9);
  height7 = heightOf(*font7);
  height6 = heightOf(*font6);
  context->SelectFont(before);
  margin = height7 / 6;
}

void CPrintChart::CalcLayout() {
  pageWidth = page.right - page.left;
  pageHeight = page.bottom - page.top;
  if (itemCount <= 0) {
    pages = 0;
    return;
  }
  // A cell larger than the page (or one never set) still takes a cell a
  // line and a line a page.
  columns = cellWidth > 0 ? std::max(1, pageWidth / cellWidth) : 1;
  rows = cellHeight > 0 ? std::max(1, (pageHeight - headerHeight) / cellHeight) : 1;
  lines = CeilDiv(itemCount, columns);
  pages = CeilDiv(lines, rows);
}

std::string CPrintChart::GetTitle() {
  return PrintChartText(kDefaultTitleId);
}

void CPrintChart::Prepare() {
  GetPageArea();
  CreateFonts();
  printingBegun_ = true;
  OnBeginPrinting();
  SetupLayout();
  CalcLayout();
}

void CPrintChart::EndPrinting() {
  if (!printingBegun_) return;
  printingBegun_ = false;
  OnEndPrinting();
}

bool CPrintChart::EndDocument(ui::Window* parent) {
  EndPrinting();
  if (printer->pageCount() == 0) {
    // Cancelled before the first page: there is nothing to keep.
    printer->AbortDoc();
    EndRun();
    return false;
  }
  if (!Step(parent, PRINT_STEP::kEndDoc)) return false;
  EndRun();
  return true;
}

bool CPrintChart::RunDialog(ui::Window* parent, uint32_t flags, ui::PrintDialogData* data) {
  ui::Application* app = ui::Application::Current();
  data->owner = parent;
  data->flags = flags;
  data->settings = app ? app->printerDefaults() : ui::DefaultPrinterSettings();
  if (ui::RunPrintDialog(data) != ui::print_dialog::kOk) return false;
  // The program goes on while the dialog is up: the asking window may have
  // closed, and with it the font or glyph the printout was made for.
  if (parent != nullptr && !ui::IsWindow(parent)) return false;
  // The next print starts from the printer and settings just chosen.
  if (app) app->printerDefaults() = data->settings;
  printer = std::move(data->context);
  if (!printer) printer = ui::PrinterContext::Create(data->settings);
  return printer != nullptr;
}

void CPrintChart::BeginRun(ui::Window* parent, int lastPosition) {
  printCancel = 0;
  printingPage = 0;
  auto* dialog = new CStatusDlg(parent);
  dialog->cancel = &printCancel;
  if (dialog->Create(parent)) {
    static_cast<ui::Window*>(dialog)->SetText(GetTitle());
    dialog->SetText(PrintChartText(kPrintingTextId));
    dialog->SetRange(0, lastPosition);
    if (dialog->cancelButton) dialog->cancelButton->Enable(true);
    dialog->Show(ui::sw::kShowNormal);
    dialog->Update();
  }
  statusDialog = dialog;
  // Between pages every window paints and timers fire, but only the
  // progress dialog takes input and nothing closes: the font being printed
  // stays. Cancel ends the document after the finished pages (the loops
  // stop before the next page), so the check itself never drops the
  // document for it.
  printer->SetAbortCheck([this] {
    ui::PumpPendingMessagesFor(statusDialog && ui::IsWindow(statusDialog) ? statusDialog : nullptr);
    if (statusDialog) statusDialog->SetPos(printingPage);
    return true;
  });
}

void CPrintChart::EndRun() {
  if (printer) printer->SetAbortCheck(nullptr);
  delete statusDialog;
  statusDialog = nullptr;
}

bool CPrintChart::Step(ui::Window* parent, PRINT_STEP step, bool withErrno) {
  int result = 0;
  std::optional<int>& injected = PrintChartInjected()[size_t(step)];
  const std::optional<int> answer = injected;
  injected.reset();
  errno = 0;
  // An injected failure leaves the printer as a real one would: the step
  // did not happen. An injected success still takes the step.
  if (!answer || !PrintChartStepFailed(step, *answer)) {
    switch (step) {
      case PRINT_STEP::kStartDoc:
        result = printer->StartDoc(ui::DocumentInfo{GetTitle(), std::string()});
        break;
      case PRINT_STEP::kStartPage:
        result = printer->StartPage();
        break;
      case PRINT_STEP::kEndPage:
        result = printer->EndPage();
        break;
      case PRINT_STEP::kEndDoc:
        result = printer->EndDoc();
        break;
    }
  }
  if (answer) result = *answer;
  const int error = errno;
  if (!PrintChartStepFailed(step, result)) return true;
  char text[160];
  if (withErrno)
    std::snprintf(text, sizeof text, "ERROR\nPrinting is not possible.\n\nError code: %s[%d; %d]",
                  PrintChartStepCode(step), result, error);
  else
    std::snprintf(text, sizeof text, "ERROR\nPrinting is not possible.\n\nError code: %s[%d]",
                  PrintChartStepCode(step), result);
  // A failed run stops there and leaves no file: whatever the document
  // holds is dropped.
  if (printer->inDocument()) printer->AbortDoc();
  EndPrinting();
  EndRun();
  ui::MessageBox(parent, text, std::string(), ui::mb::kOk | ui::mb::kIconError);
  return false;
}

bool CPrintChart::PrintChart(ui::Window* parent) {
  // The layout decides the dialog's page range, so the page is measured on
  // the current printer first; no printer or nothing to print shows nothing.
  printer = ui::PrinterContext::Create(ui::Application::Current()
                                           ? ui::Application::Current()->printerDefaults()
                                           : ui::DefaultPrinterSettings());
  if (!printer) return false;
  Prepare();
  EndPrinting();
  printer.reset();
  if (pages <= 0) return false;
  ui::PrintDialogData data;
  data.minPage = 1;
  data.maxPage = pages;
  data.fromPage = 1;
  data.toPage = pages;
  if (!RunDialog(parent, ui::print_dialog::kReturnDC | ui::print_dialog::kNoSelection, &data))
    return false;
  // The chosen printer's page and resolution may differ from the current
  // one's: measure again on its context, and keep the chosen range within
  // the pages that gives.
  Prepare();
  if (pages <= 0) {
    EndPrinting();
    return false;
  }
  const int toPage = std::clamp(data.toPage, 1, pages);
  const int fromPage = std::clamp(data.fromPage, 1, toPage);

  BeginRun(parent, pages - 1);
  if (!Step(parent, PRINT_STEP::kStartDoc)) return false;
  currentItem = 0;
  const bool filtered = selectedOnly && selectionBits;
  // Unfiltered, item i takes cell i; filtered, the marked items take the
  // cells in order, and the bits end at the limit.
  const int limit = filtered && itemLimit > 0 ? itemLimit : itemCount;
  int cellsUsed = 0;
  auto marked = [this](int item) { return ((selectionBits[item / 32] >> (item % 32)) & 1u) != 0; };
  for (int p = 0; p < pages && p + 1 <= toPage; ++p) {
    printingPage = p;
    if (printCancel) break;
    const bool printed = p + 1 >= fromPage;
    if (printed) {
      if (!Step(parent, PRINT_STEP::kStartPage)) return false;
      DrawPageHeader(gfx::Rect{page.left, page.top, page.right, page.top + headerHeight}, p);
    }
    // Every cell given to an item counts, on skipped pages too, so the
    // last page ends at the last item whatever page the range starts at.
    for (int r = 0; r < rows && cellsUsed < itemCount && currentItem < limit; ++r) {
      for (int c = 0; c < columns && cellsUsed < itemCount && currentItem < limit; ++currentItem) {
        if (filtered && !marked(currentItem)) continue;
        if (printed) {
          const int left = page.left + c * cellWidth;
          const int top = page.top + headerHeight + r * cellHeight;
          DrawItem(gfx::Rect{left, top, left + cellWidth, top + cellHeight}, c, r, currentItem, p);
        }
        ++c;
        ++cellsUsed;
      }
    }
    if (printed && !Step(parent, PRINT_STEP::kEndPage)) return false;
  }
  return EndDocument(parent);
}

bool CPrintChart::PrintSinglePage(ui::Window* parent) {
  ui::PrintDialogData data;
  if (!RunDialog(parent, kHeaderAndBodyDialogFlags, &data)) return false;
  Prepare();
  BeginRun(parent, 1);
  if (!Step(parent, PRINT_STEP::kStartDoc)) return false;
  if (!printCancel) {
    if (!Step(parent, PRINT_STEP::kStartPage)) return false;
    DrawPageHeader(gfx::Rect{page.left, page.top, page.right, page.top + headerHeight}, 0);
    DrawPageBody(gfx::Rect{page.left, page.top + headerHeight, page.right, page.bottom});
    printingPage = 1;
    if (statusDialog) statusDialog->SetPos(1);
    if (!Step(parent, PRINT_STEP::kEndPage)) return false;
  }
  return EndDocument(parent);
}

bool CPrintChart::PrintPages(ui::Window* parent) {
  ui::PrintDialogData data;
  if (!RunDialog(parent, kHeaderAndBodyDialogFlags, &data)) return false;
  Prepare();
  if (pages <= 0) {
    EndPrinting();
    return false;
  }
  BeginRun(parent, pages - 1);
  if (!Step(parent, PRINT_STEP::kStartDoc, true)) return false;
  for (int p = 0; p < pages; ++p) {
    currentPage = p;
    printingPage = p;
    if (printCancel) break;
    if (!Step(parent, PRINT_STEP::kStartPage)) return false;
    DrawPageHeader(gfx::Rect{page.left, page.top, page.right, page.top + headerHeight}, p);
    DrawPageBody(gfx::Rect{page.left, page.top + headerHeight, page.right, page.bottom});
    if (!Step(parent, PRINT_STEP::kEndPage)) return false;
  }
  return EndDocument(parent);
}
