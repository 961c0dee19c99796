// The base of every printout of the program: the font chart, the glyph
// printout, the metrics window's and the text sample's. A printer object is
// made by the command that prints, prepared, asked to print once and
// destroyed. It owns the printer context and five fonts, measures the page,
// lays items out in a grid of cells under a header band, runs the print
// dialog and one of three print loops with a progress dialog and its Cancel
// button, and lets the concrete printer draw through its virtual operations.
//
// Printing goes to the platform's printer (a PDF file). While a document
// prints, the abort check pumps with the guarded pump: every window paints
// and timers fire, but only the progress dialog takes input and no window
// closes, so nothing can close the font being printed.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "platform/graphics.h"
#include "platform/printing.h"

namespace ui {
class Window;
}
class CStatusDlg;

// A string-table text for a printout, empty when the table has none.
std::string PrintoutText(int32_t id);
// Fills a printf-style table text: each %s, %d, %i or %u takes the next of
// the ready-made values in order, %% is a percent sign. The values go in as
// they are, so a font name or text with a percent sign prints as it is.
std::string ExpandPrintoutText(const std::string& format,
                               std::initializer_list<std::string> values);

// A step of a print run, for the messages and for tests.
enum class PRINT_STEP { kStartDoc, kStartPage, kEndPage, kEndDoc };

class CPrintChart {
 public:
  CPrintChart();
  virtual ~CPrintChart();
  CPrintChart(const CPrintChart&) = delete;
  CPrintChart& operator=(const CPrintChart&) = delete;

  // ---- what a concrete printer changes ----
  // Columns, rows, lines and pages from the page, the header and the cell.
  virtual void CalcLayout();
  // "Arial" at 16, 9, 7 and 6 points and a bold 9-point font for the
  // device, with the heights of "H" in the four and the margin unit.
  virtual void CreateFonts();
  virtual void OnBeginPrinting() {}
  virtual void OnEndPrinting() {}
  virtual void DrawPageHeader(const gfx::Rect& /*header*/, int /*page*/) {}
  virtual void DrawItem(const gfx::Rect& /*cell*/, int /*column*/, int /*row*/, int /*item*/,
                        int /*page*/) {}
  virtual void DrawPageBody(const gfx::Rect& /*body*/) {}
  // The document's name (and the progress dialog's caption).
  virtual std::string GetTitle();
  // Shrinks the page, sets the header height and the cell size.
  virtual void SetupLayout() {}

  // ---- what the printing command calls ----
  void SetItemCount(int count) { itemCount = count; }
  void SetHeaderHeight(int height) { headerHeight = height; }
  void SetCellSize(int width, int height) {
    cellWidth = width;
    cellHeight = height;
  }
  // The grid print with a page range (the font chart); true when a
  // document was printed.
  bool PrintChart(ui::Window* parent);
  // One page of header and body (the glyph printout).
  bool PrintSinglePage(ui::Window* parent);
  // Every page of header and body (the metrics window and text samples).
  bool PrintPages(ui::Window* parent);

  // The page rectangle from the context's printing offset and resolution.
  void GetPageArea();
  // Text at (x, y) on the page, also kept as the page's text so that the
  // printed file can be searched.
  void PutText(int32_t x, int32_t y, const std::string& text);

  // ---- state, in printer pixels ----
  std::unique_ptr<ui::PrinterContext> printer;
  gfx::DrawContext* dc() { return printer ? printer->dc() : nullptr; }
  gfx::Rect page{};
  int cellWidth = 0;
  int cellHeight = 0;
  int pageWidth = 0;
  int pageHeight = 0;
  int currentPage = 0;
  int rows = 0;
  int columns = 0;
  int lines = 0;
  int pages = 0;
  int headerHeight = 0;
  int itemCount = 0;
  // Bit n of word n / 32 marks item n; null: none.
  const uint32_t* selectionBits = nullptr;
  // With selectedOnly set and bits present, only marked items take cells:
  // itemCount is then the number of marked items (the cells to fill), and
  // itemLimit the number of items the bits cover (0: itemCount), so the
  // walk never reads past them.
  int selectedOnly = 0;
  int itemLimit = 0;
  int currentItem = 0;
  // The run in progress: its cancel flag (the progress dialog's Cancel sets
  // it; a concrete printer may set it too), its progress dialog (null
  // outside a run, or when it could not be made) and the page being printed.
  int printCancel = 0;
  CStatusDlg* statusDialog = nullptr;
  int printingPage = 0;
  // The fonts: 16, 9, 7 and 6 points, and 9 points bold.
  std::unique_ptr<gfx::Font> font16, font9, font7, font6, font9Bold;
  int height16 = 0;
  int height9 = 0;
  int height7 = 0;
  int height6 = 0;
  int margin = 0;  // height7 / 6

 protected:
  // The top of a page header, the same on every printout: a black band
  // across `header` with `band` in bold white, as deep as the 9-point line
  // and `bandMargins` sixths of the 7-point height; then, one 7-point
  // height below the band's text line, the date and time of printing at the
  // right in 7 points and `firstLine` at the left in 16 points. Leaves
  // black text on white in the 16-point font; answers the top of that line
  // (the header's top when there is no printer context).
  int32_t DrawHeaderBand(const gfx::Rect& header, const std::string& band,
                         const std::string& firstLine, int bandMargins);

 private:
  // The page area, the fonts, OnBeginPrinting, SetupLayout and CalcLayout
  // on the context in `printer`.
  void Prepare();
  // Shows the print dialog over `parent` with `flags`; after OK the
  // application's printer settings become the dialog's and the chosen
  // context is in `printer`. False (nothing shown to the user) otherwise,
  // and when `parent` closed while the dialog was up.
  bool RunDialog(ui::Window* parent, uint32_t flags, ui::PrintDialogData* data);
  // The progress dialog of a run with its range, and the abort check.
  void BeginRun(ui::Window* parent, int lastPosition);
  void EndRun();
  // Runs one printing step (or answers an injected result); on failure
  // shows its message, drops the document and answers false.
  bool Step(ui::Window* parent, PRINT_STEP step, bool withErrno = false);
  // OnEndPrinting once for each preparation.
  void EndPrinting();
  // OnEndPrinting and the end of the document (dropped when no page was
  // finished, a run cancelled before its first page).
  bool EndDocument(ui::Window* parent);
  bool printingBegun_ = false;
};

namespace print_chart_testing {
// Makes the next call of `step` answer `result` (once; ClearInjectedResults
// forgets the rest). A failing result stands in for the printer's call, which
// is not made (an injected failed document start starts no document); a
// succeeding one is answered after the real call.
void InjectResult(PRINT_STEP step, int result);
void ClearInjectedResults();
}  // namespace print_chart_testing
