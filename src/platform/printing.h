// Printing: a printer context that writes a PDF file, the printer settings a
// print dialog exchanges, and the scriptable entry point of the print dialog.
//
// The one printer is "PDF". Each page is drawn through a gfx::DrawContext over
// a page bitmap at the printer's resolution (our own rasteriser, so the file
// shows exactly what our drawing gives, text included) and placed on the PDF
// page at the page's size. The file is written beside its target and renamed
// over it when the document ends, so an aborted or failed document leaves no
// file and never half a file.
//
// No Qt type appears here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/graphics.h"

namespace ui {

class Window;

// Result codes of the document and page calls: positive on success (a
// document start answers the job's number), negative on failure.
namespace print_result {
constexpr int kOk = 1;
constexpr int kError = -1;      // called out of order, bad argument, or the file cannot be made
constexpr int kAppAbort = -2;   // the abort check asked to stop: the document is gone
constexpr int kOutOfDisk = -4;  // the file could not be written or moved into place
}  // namespace print_result

// Paper sizes by the numbers printer records use; kCustom takes its width and
// length from the settings (tenths of a millimetre).
namespace paper {
constexpr int kLetter = 1;
constexpr int kA4 = 9;
constexpr int kCustom = 256;
}  // namespace paper

namespace orientation {
constexpr int kPortrait = 1;
constexpr int kLandscape = 2;
}  // namespace orientation

// What the application keeps between print dialogs and hands to each: the
// printer, its page and resolution, copies and the output file. Captured at
// start (DefaultPrinterSettings) and replaced by what a print dialog ended
// with OK chose.
struct PrinterSettings {
  std::string printerName = "PDF";
  int paperSize = paper::kA4;
  // Paper in tenths of a millimetre, portrait (width below length); read for
  // kCustom, filled in by NormalizePrinterSettings for the named sizes.
  int32_t paperWidth = 2100;
  int32_t paperLength = 2970;
  int orientation = orientation::kPortrait;
  int copies = 1;          // kept for the dialog; the PDF holds each page once
  int resolution = 300;    // dots per inch, both directions
  std::string outputFile;  // where the document goes when its start names no file
};

// The settings of the default printer: "PDF", A4 portrait, 300 dots per inch,
// one copy, no output file.
PrinterSettings DefaultPrinterSettings();

// Fills in the paper dimensions of a named size. False (settings unchanged)
// for an unknown printer or paper, a custom paper outside 1 to 10 000 mm a
// side, an unknown orientation, copies outside 1 to 9999 or a resolution
// outside 36 to 1200 dots per inch.
bool NormalizePrinterSettings(PrinterSettings* settings);

// Device capabilities a printer context answers (the numbers drawing code
// asks by).
namespace devcaps {
constexpr int kHorzSize = 4;     // printable width in millimetres
constexpr int kVertSize = 6;     // printable height in millimetres
constexpr int kHorzRes = 8;      // printable width in pixels
constexpr int kVertRes = 10;     // printable height in pixels
constexpr int kLogPixelsX = 88;  // dots per inch
constexpr int kLogPixelsY = 90;
constexpr int kPhysicalWidth = 110;  // the whole page in pixels
constexpr int kPhysicalHeight = 111;
constexpr int kPhysicalOffsetX = 112;  // printable area's offset on the page: 0
constexpr int kPhysicalOffsetY = 113;
}  // namespace devcaps

// What a document start names.
struct DocumentInfo {
  std::string name;        // the document's title (the PDF's title)
  std::string outputPath;  // empty: the settings' output file
};

class PrinterContext {
 public:
  // Answers true to go on printing, false to stop the document.
  using AbortCheck = std::function<bool()>;

  // Null when the settings do not normalise (NormalizePrinterSettings).
  static std::unique_ptr<PrinterContext> Create(const PrinterSettings& settings);
  ~PrinterContext();
  PrinterContext(const PrinterContext&) = delete;
  PrinterContext& operator=(const PrinterContext&) = delete;

  const PrinterSettings& settings() const;
  // One of devcaps::; 0 for a capability a printer does not have.
  int GetDeviceCaps(int index) const;
  // The printable area's offset from the page's corner: always (0, 0), since
  // the whole page is printable.
  gfx::Point GetPrintingOffset() const;

  // The context pages are drawn through. Between a page's start and end it
  // draws on that page (white at its start); otherwise it only measures.
  // Selected objects stay selected from page to page.
  gfx::DrawContext* dc();

  // Opens the document: the job's number (> 0), or kError when a document is
  // open, no output file is named or the file cannot be made there.
  int StartDoc(const DocumentInfo& info);
  // kError outside a document or inside a page.
  int StartPage();
  // Puts the page into the document, then runs the abort check: when it asks
  // to stop, the document is dropped and the answer is kAppAbort. kError
  // outside a page, kOutOfDisk when the page cannot be written.
  int EndPage();
  // Writes the file into place. kError outside a document or inside a page;
  // kOutOfDisk when it cannot be written.
  int EndDoc();
  // Drops the document (no file is left); kError when none is open.
  int AbortDoc();

  // Adds a line of text to the open page's text layer: words that readers of
  // the file can search and copy, never painted (the page image alone shows
  // what was drawn, text included). (x, y) is the top-left of the text's cell
  // in device pixels and `height` the cell's height. Nothing outside a page.
  void AddPageText(int32_t x, int32_t y, int32_t height, const std::string& text);

  // The check EndPage runs between pages (null: none). Callers printing long
  // pages may run it themselves through CheckAbort.
  void SetAbortCheck(AbortCheck check);
  // Runs the abort check; when it asks to stop, an open document is dropped.
  // True to go on. The check may delete this context (and with it the open
  // document): the answer is then false, and neither this call nor EndPage
  // touches the context afterwards.
  bool CheckAbort();
  // The usual check: hands every pending message to its window (so that a
  // progress dialog's Cancel works) and stops when the program is quitting
  // or when `cancelFlag` (may be null) is non-zero.
  static AbortCheck PumpingAbortCheck(const int* cancelFlag);

  bool inDocument() const;
  bool inPage() const;
  int pageCount() const;  // pages ended in the open (or last) document

 private:
  PrinterContext();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Flags of the print dialog, by the numbers the program's code uses.
namespace print_dialog {
constexpr uint32_t kAllPages = 0x0;
constexpr uint32_t kSelection = 0x1;
constexpr uint32_t kPageNums = 0x2;
constexpr uint32_t kNoSelection = 0x4;
constexpr uint32_t kNoPageNums = 0x8;
constexpr uint32_t kCollate = 0x10;
constexpr uint32_t kPrintToFile = 0x20;
constexpr uint32_t kPrintSetup = 0x40;
constexpr uint32_t kReturnDC = 0x100;
constexpr uint32_t kReturnDefault = 0x400;
constexpr uint32_t kCopiesInSettings = 0x40000;  // copies and collation kept in the settings
constexpr uint32_t kHidePrintToFile = 0x100000;
// The answers.
constexpr int kOk = 1;
constexpr int kCancel = 2;
}  // namespace print_dialog

// What a print dialog starts from and, after OK, what it chose.
struct PrintDialogData {
  Window* owner = nullptr;
  uint32_t flags = 0;  // print_dialog:: bits; the choice of pages comes back in them
  PrinterSettings settings;
  // The page range offered (min..max) and chosen (from..to).
  int minPage = 1;
  int maxPage = 1;
  int fromPage = 1;
  int toPage = 1;
  // With kReturnDC, the context for the chosen printer after OK.
  std::unique_ptr<PrinterContext> context;
};

// Shows the print dialog. The presenter is what shows it (the common dialogs
// install theirs; tests install an answerer): it gets the data to change and
// answers true for OK. Without a presenter the dialog answers Cancel, except
// for kReturnDefault, which answers the settings given (normalised) at once
// without asking anyone. After OK the page range is brought within
// min..max and ordered, and settings that do not normalise make the answer
// Cancel.
using PrintDialogPresenter = std::function<bool(PrintDialogData& data)>;
void SetPrintDialogPresenter(PrintDialogPresenter presenter);
int RunPrintDialog(PrintDialogData* data);

}  // namespace ui
