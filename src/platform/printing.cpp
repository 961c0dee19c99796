#include "platform/printing.h"

#include <QtCore/QMarginsF>
#include <QtCore/QSaveFile>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/window.h"

namespace ui {

namespace {

// A page bitmap costs four bytes a pixel; larger pages are refused rather
// than allocated.
constexpr int64_t kMaxPagePixels = int64_t(1) << 26;

int32_t PixelsOf(int32_t tenthsOfMm, int dpi) {
  // Rounded to the nearest pixel: A4 at 300 dots per inch is 2480 x 3508.
  return int32_t((int64_t(tenthsOfMm) * dpi * 2 + 254) / 508);
}

// The page as printed (landscape swaps the sides), in tenths of a millimetre.
gfx::Size PageTenths(const PrinterSettings& s) {
  if (s.orientation == orientation::kLandscape) return {s.paperLength, s.paperWidth};
  return {s.paperWidth, s.paperLength};
}

PrintDialogPresenter& Presenter() {
  static PrintDialogPresenter presenter;
  return presenter;
}

int NextJobNumber() {
  static int job = 0;
  if (job == 0x7FFFFFFF) job = 0;
  return ++job;
}

}  // namespace

PrinterSettings DefaultPrinterSettings() {
  return PrinterSettings{};
}

bool NormalizePrinterSettings(PrinterSettings* settings) {
  if (settings == nullptr) return false;
  PrinterSettings s = *settings;
  if (s.printerName != "PDF") return false;
  switch (s.paperSize) {
    case paper::kA4:
      s.paperWidth = 2100;
      s.paperLength = 2970;
      break;
    case paper::kLetter:
      s.paperWidth = 2159;
      s.paperLength = 2794;
      break;
    case paper::kCustom:
      if (s.paperWidth < 10 || s.paperWidth > 100000 || s.paperLength < 10 ||
          s.paperLength > 100000)
        return false;
      break;
    default:
      return false;
  }
  if (s.orientation != orientation::kPortrait && s.orientation != orientation::kLandscape)
    return false;
  if (s.copies < 1 || s.copies > 9999) return false;
  if (s.resolution < 36 || s.resolution > 1200) return false;
  const int64_t w = PixelsOf(s.paperWidth, s.resolution);
  const int64_t h = PixelsOf(s.paperLength, s.resolution);
  if (w < 1 || h < 1 || w * h > kMaxPagePixels) return false;
  *settings = s;
  return true;
}

struct PrinterContext::Impl {
  PrinterSettings settings;
  gfx::Size pagePixels;
  gfx::DrawContext dc;
  std::unique_ptr<gfx::Bitmap> idleBitmap;  // selected outside pages
  std::unique_ptr<gfx::Bitmap> page;
  AbortCheck abortCheck;
  // The open document.
  std::unique_ptr<QSaveFile> file;
  std::unique_ptr<QPdfWriter> writer;
  std::unique_ptr<QPainter> painter;
  bool inPage = false;
  int pages = 0;
  // The open page's text layer.
  struct PageText {
    int32_t x, y, height;
    std::string text;
  };
  std::vector<PageText> pageTexts;
  // False once the context is gone: the abort check may delete it.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);

  void DropDocument() {
    pageTexts.clear();
    if (painter) {
      painter->end();
      painter.reset();
    }
    writer.reset();
    if (file) file->cancelWriting();
    file.reset();  // without a commit the target is untouched and the temporary file goes
    inPage = false;
    dc.SelectBitmap(idleBitmap.get());
    page.reset();
  }

  // The text layer over the image: fully transparent text, so that the page
  // looks exactly as drawn while its words stay in the file.
  void PutPageTexts() {
    if (pageTexts.empty()) return;
    painter->save();
    painter->setOpacity(0.0);
    painter->setPen(Qt::black);
    for (const PageText& t : pageTexts) {
      if (t.text.empty() || t.height <= 0) continue;
      QFont font(QStringLiteral("DejaVu Sans"));
      font.setPixelSize(std::clamp(t.height, 1, 4096));
      // Unshaped text has no ligatures: a reader then finds "fi" as two letters.
      font.setKerning(false);
      font.setStyleStrategy(QFont::PreferNoShaping);
      painter->setFont(font);
      const QFontMetrics metrics(font, painter->device());
      painter->drawText(QPointF(t.x, double(t.y) + metrics.ascent()),
                        QString::fromUtf8(t.text.data(), qsizetype(t.text.size())));
    }
    painter->restore();
    pageTexts.clear();
  }

  bool PutPage() {
    // The page bitmap holds blue, green, red and an unused byte per pixel,
    // which is the byte order of a 32-bit RGB image on this machine; that
    // image form wants the unused byte at 0xFF, which drawing does not keep.
    uint8_t* bits = page->bits();
    for (size_t i = 3; i < page->byteCount(); i += 4)
      bits[i] = 0xFF;
    const QImage image(page->bits(), page->width(), page->height(), page->bytesPerRow(),
                       QImage::Format_RGB32);
    if (!painter) {
      painter = std::make_unique<QPainter>();
      if (!painter->begin(writer.get())) return false;
      // Every pixel as drawn: no lossy compression of the page.
      painter->setRenderHint(QPainter::LosslessImageRendering);
    } else if (!writer->newPage()) {
      return false;
    }
    painter->drawImage(QRectF(0, 0, pagePixels.cx, pagePixels.cy), image);
    PutPageTexts();
    return true;
  }
};

PrinterContext::PrinterContext() : impl_(std::make_unique<Impl>()) {}
PrinterContext::~PrinterContext() {
  *impl_->alive = false;
  if (impl_->file) impl_->DropDocument();
}

std::unique_ptr<PrinterContext> PrinterContext::Create(const PrinterSettings& settings) {
  PrinterSettings s = settings;
  if (!NormalizePrinterSettings(&s)) return nullptr;
  std::unique_ptr<PrinterContext> context(new PrinterContext());
  Impl& d = *context->impl_;
  d.settings = s;
  const gfx::Size tenths = PageTenths(s);
  d.pagePixels = {PixelsOf(tenths.cx, s.resolution), PixelsOf(tenths.cy, s.resolution)};
  d.idleBitmap = gfx::Bitmap::Create(1, 1, 32);
  d.dc.SelectBitmap(d.idleBitmap.get());
  return context;
}

const PrinterSettings& PrinterContext::settings() const {
  return impl_->settings;
}

int PrinterContext::GetDeviceCaps(int index) const {
  const Impl& d = *impl_;
  const gfx::Size tenths = PageTenths(d.settings);
  switch (index) {
    case devcaps::kHorzSize:
      return (tenths.cx + 5) / 10;
    case devcaps::kVertSize:
      return (tenths.cy + 5) / 10;
    case devcaps::kHorzRes:
    case devcaps::kPhysicalWidth:
      return d.pagePixels.cx;
    case devcaps::kVertRes:
    case devcaps::kPhysicalHeight:
      return d.pagePixels.cy;
    case devcaps::kLogPixelsX:
    case devcaps::kLogPixelsY:
      return d.settings.resolution;
    case devcaps::kPhysicalOffsetX:
    case devcaps::kPhysicalOffsetY:
    default:
      return 0;
  }
}

gfx::Point PrinterContext::GetPrintingOffset() const {
  return gfx::Point{0, 0};
}

gfx::DrawContext* PrinterContext::dc() {
  return &impl_->dc;
}

int PrinterContext::StartDoc(const DocumentInfo& info) {
  Impl& d = *impl_;
  if (d.file) return print_result::kError;
  const std::string& path = info.outputPath.empty() ? d.settings.outputFile : info.outputPath;
  if (path.empty()) return print_result::kError;
  gfx::EnsureGraphics();
  auto file = std::make_unique<QSaveFile>(QString::fromStdString(path));
  if (!file->open(QIODevice::WriteOnly)) return print_result::kError;
  auto writer = std::make_unique<QPdfWriter>(file.get());
  writer->setResolution(d.settings.resolution);
  // The page keeps its exact size: no snapping to a nearby named size, no
  // margins, so that a page pixel is a device pixel.
  const QPageSize size(QSizeF(d.settings.paperWidth / 10.0, d.settings.paperLength / 10.0),
                       QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
  const QPageLayout layout(size,
                           d.settings.orientation == orientation::kLandscape
                               ? QPageLayout::Landscape
                               : QPageLayout::Portrait,
                           QMarginsF(0, 0, 0, 0));
  if (!writer->setPageLayout(layout)) return print_result::kError;
  writer->setTitle(QString::fromStdString(info.name));
  writer->setCreator(QStringLiteral("Serivox"));
  d.file = std::move(file);
  d.writer = std::move(writer);
  d.pages = 0;
  d.inPage = false;
  return NextJobNumber();
}

int PrinterContext::StartPage() {
  Impl& d = *impl_;
  if (!d.file || d.inPage) return print_result::kError;
  if (!d.page) {
    d.page = gfx::Bitmap::Create(d.pagePixels.cx, d.pagePixels.cy, 32);
    if (!d.page) return print_result::kError;
  }
  // White paper. Drawing never reads the spare byte, and PutPage sets it
  // before the page goes out.
  std::memset(d.page->bits(), 0xFF, d.page->byteCount());
  d.dc.SelectBitmap(d.page.get());
  d.inPage = true;
  d.pageTexts.clear();
  return print_result::kOk;
}

int PrinterContext::EndPage() {
  Impl& d = *impl_;
  if (!d.file || !d.inPage) return print_result::kError;
  d.inPage = false;
  d.dc.SelectBitmap(d.idleBitmap.get());
  if (!d.PutPage()) {
    d.DropDocument();
    return print_result::kOutOfDisk;
  }
  ++d.pages;
  if (!CheckAbort()) return print_result::kAppAbort;
  return print_result::kOk;
}

int PrinterContext::EndDoc() {
  Impl& d = *impl_;
  if (!d.file || d.inPage) return print_result::kError;
  if (d.pages == 0) {
    // A PDF needs a page; a document that printed none makes no file.
    d.DropDocument();
    return print_result::kError;
  }
  const bool ended = d.painter->end();
  d.painter.reset();
  d.writer.reset();
  const bool committed = ended && d.file->commit();
  if (!committed) d.file->cancelWriting();
  d.file.reset();
  d.page.reset();
  return committed ? print_result::kOk : print_result::kOutOfDisk;
}

void PrinterContext::AddPageText(int32_t x, int32_t y, int32_t height, const std::string& text) {
  Impl& d = *impl_;
  if (!d.file || !d.inPage) return;
  d.pageTexts.push_back({x, y, height, text});
}

int PrinterContext::AbortDoc() {
  Impl& d = *impl_;
  if (!d.file) return print_result::kError;
  d.DropDocument();
  return print_result::kOk;
}

void PrinterContext::SetAbortCheck(AbortCheck check) {
  impl_->abortCheck = std::move(check);
}

bool PrinterContext::CheckAbort() {
  Impl& d = *impl_;
  if (!d.abortCheck) return true;
  // The check may pump messages that replace it, or delete this context;
  // run a copy and look at the context only while it lives.
  const AbortCheck check = d.abortCheck;
  const std::shared_ptr<bool> alive = d.alive;
  const bool goOn = check();
  if (!*alive) return false;
  if (goOn) return true;
  if (d.file) d.DropDocument();
  return false;
}

PrinterContext::AbortCheck PrinterContext::PumpingAbortCheck(const int* cancelFlag) {
  return [cancelFlag] {
    if (!PumpPendingMessages()) return false;
    return cancelFlag == nullptr || *cancelFlag == 0;
  };
}

bool PrinterContext::inDocument() const {
  return impl_->file != nullptr;
}
bool PrinterContext::inPage() const {
  return impl_->inPage;
}
int PrinterContext::pageCount() const {
  return impl_->pages;
}

void SetPrintDialogPresenter(PrintDialogPresenter presenter) {
  Presenter() = std::move(presenter);
}

int RunPrintDialog(PrintDialogData* data) {
  if (data == nullptr) return print_dialog::kCancel;
  data->context.reset();
  PrintDialogData work;
  work.owner = data->owner;
  work.flags = data->flags;
  work.settings = data->settings;
  work.minPage = data->minPage;
  work.maxPage = std::max(data->minPage, data->maxPage);
  work.fromPage = data->fromPage;
  work.toPage = data->toPage;
  if (!(data->flags & print_dialog::kReturnDefault)) {
    // The presenter may replace itself (a test answerer that ends); run a copy.
    const PrintDialogPresenter presenter = Presenter();
    if (!presenter || !presenter(work)) return print_dialog::kCancel;
  }
  if (!NormalizePrinterSettings(&work.settings)) return print_dialog::kCancel;
  work.fromPage = std::clamp(work.fromPage, work.minPage, work.maxPage);
  work.toPage = std::clamp(work.toPage, work.minPage, work.maxPage);
  if (work.fromPage > work.toPage) std::swap(work.fromPage, work.toPage);
  std::unique_ptr<PrinterContext> context;
  if (data->flags & print_dialog::kReturnDC) {
    context = PrinterContext::Create(work.settings);
    if (!context) return print_dialog::kCancel;
  }
  // The caller's flags stay but for the choice of pages, which is the
  // dialog's answer.
  constexpr uint32_t kChoice = print_dialog::kSelection | print_dialog::kPageNums;
  data->flags = (data->flags & ~kChoice) | (work.flags & kChoice);
  data->settings = work.settings;
  data->fromPage = work.fromPage;
  data->toPage = work.toPage;
  if (data->flags & print_dialog::kReturnDC) data->context = std::move(context);
  return print_dialog::kOk;
}

}  // namespace ui
