// The keyboard map's printout: the rows chosen (the selected ones, or all),
// each page headed by its number and the dialog's caption, a row that does
// not fit on the rest of a page starting the next.
#include <algorithm>
#include <vector>

#include "framework/kiv_key_map_dialog.h"
#include "framework/kiv_toolbar_button.h"
#include "platform/dialog.h"
#include "platform/graphics.h"
#include "platform/printing.h"

namespace {

// The printout's type: 10 points at the printer's resolution.
int32_t KeyMapPrintFontHeight(int dotsPerInch) {
  // A point is 1/72 inch, so at 600 dots per inch 10 points come to about 83 dots and the result
  // is -83.
  return -ui::MultiplyDivide(10, dotsPerInch, 72);
}

}  // namespace

// Measuring and drawing share this one layout, so the row start planned for a page matches the
// header later drawn on it. With h = 100 and a header 200 high, the text starts at 200, ends at
// 400, and the rows start at 600, two lines below it.
int32_t CKIVKeyMapDlg::PrintHeaderLayout(gfx::DrawContext& dc, int page, int32_t width,
                                         bool measureOnly) {
  const int32_t h = dc.GetTextMetrics().height;
  const std::string text = kiv_key_map::PageHeaderText(page, ApplicationName(), GetText());
  gfx::Rect rect{0, 2 * h, width, 32767};
  const uint32_t flags = gfx::text::kCenter | gfx::text::kWordBreak;
  const int32_t drawn =
      dc.DrawText(text, &rect, measureOnly ? flags | gfx::text::kCalcRect : flags);
  return drawn + 4 * h;
}

int32_t CKIVKeyMapDlg::OnPrintHeader(gfx::DrawContext& dc, int page, int32_t width) {
  return PrintHeaderLayout(dc, page, width, false);
}

int32_t CKIVKeyMapDlg::OnPrintItem(gfx::DrawContext& dc, int item, int32_t y, int32_t width,
                                   bool measureOnly) {
  // With width 4800, c = 50 and k = 600 the cells run 100 to 1400, 1500 to 2200 and 2300 to 4800:
  // the keys column is fixed by its widest text, and the other two share what is left at roughly
  // one to two.
  const int32_t c = dc.GetTextMetrics().maxCharWidth;
  const int32_t k = dc.GetTextExtent(kiv_key_map::kWidestKeys).cx;
  const auto* button = reinterpret_cast<const CKIVToolbarButton*>(list_.GetItemData(item));
  const std::string texts[3] = {button != nullptr ? button->m_strText : list_.GetItemText(item, 0),
                                list_.GetItemText(item, 1), list_.GetItemText(item, 2)};
  gfx::Rect cells[3];
  cells[0] = {2 * c, y, 2 * c + (width - 6 * c - k) / 3, y};
  cells[1] = {cells[0].right + 2 * c, y, cells[0].right + 2 * c + k + 2 * c, y};
  cells[2] = {cells[1].right + 2 * c, y, width, y};
  int32_t height = 0;
  for (int i = 0; i < 3; ++i) {
    gfx::Rect measured = cells[i];
    measured.bottom = y + 32767;
    dc.DrawText(texts[i], &measured, gfx::text::kCalcRect | gfx::text::kWordBreak);
    // A cell keeps its column's width whatever the measure gave.
    measured.left = cells[i].left;
    measured.right = cells[i].right;
    cells[i] = measured;
    // The tallest of the three wrapped cells sets the row's height, so the next row clears them
    // all.
    height = std::max(height, measured.bottom - y);
  }
  if (!measureOnly)
    for (int i = 0; i < 3; ++i)
      dc.DrawText(texts[i], &cells[i], gfx::text::kWordBreak | gfx::text::kEndEllipsis);
  return height;
}

void CKIVKeyMapDlg::PrintKeyMap() {
  list_.SetFocus();
  const ui::Cursor* previousCursor = ui::SetCursor(ui::LoadStandardCursor(ui::cursor_id::kWait));
  std::vector<int> rows;
  for (int item = list_.GetNextItem(-1, ui::lvni::kSelected); item >= 0;
       item = list_.GetNextItem(item, ui::lvni::kSelected))
    rows.push_back(item);
  // With nothing selected the whole list is printed; an empty list still gives one page holding
  // only the header.
  if (rows.empty())
    for (int item = 0; item < list_.GetItemCount(); ++item)
      rows.push_back(item);

  ui::PrintDialogData data;
  data.owner = this;
  data.flags = ui::print_dialog::kReturnDC | ui::print_dialog::kNoSelection;
  if (ui::RunPrintDialog(&data) == ui::print_dialog::kOk && data.context) {
    ui::PrinterContext& printer = *data.context;
    gfx::DrawContext& dc = *printer.dc();
    const int32_t pageHeight = printer.GetDeviceCaps(ui::devcaps::kVertRes);
    const int32_t pageWidth = printer.GetDeviceCaps(ui::devcaps::kHorzRes);
    // Selected before any measuring, because row heights, column widths and header height all come
    // from the current font's metrics.
    const gfx::Font font("Arial",
                         KeyMapPrintFontHeight(printer.GetDeviceCaps(ui::devcaps::kLogPixelsY)));
    const gfx::Font* oldFont = dc.SelectFont(&font);

    ui::DocumentInfo info;
    info.name = "KIVKeyMapDlg";
    if (printer.StartDoc(info) > 0 && printer.StartPage() > 0) {
      // Rows are measured at y = 0, so each result is a plain height. The plan takes header
      // heights from PrintHeaderLayout and the loop below ignores what OnPrintHeader returns, so
      // an override of OnPrintHeader has to keep to the same height.
      std::vector<int32_t> heights;
      heights.reserve(rows.size());
      for (int row : rows)
        heights.push_back(OnPrintItem(dc, row, 0, pageWidth, true));
      // The places are planned with the headers measured, then the pages
      // are drawn one after the other.
      const std::vector<kiv_key_map::RowPlace> places = kiv_key_map::Paginate(
          heights, pageHeight,
          [&](int page) { return PrintHeaderLayout(dc, page, pageWidth, true); });
      bool ok = true;
      int page = 1;
      OnPrintHeader(dc, page, pageWidth);
      for (size_t i = 0; ok && i < rows.size(); ++i) {
        // places runs parallel to rows. For pages 1, 1, 2 the third row closes page 1, opens page
        // 2 and draws its header first.
        if (places[i].page != page) {
          ok = printer.EndPage() > 0 && printer.StartPage() > 0;
          if (!ok) break;
          page = places[i].page;
          OnPrintHeader(dc, page, pageWidth);
        }
        OnPrintItem(dc, rows[i], places[i].y, pageWidth, false);
      }
      if (ok && printer.EndPage() > 0) printer.EndDoc();
      // A page that could not be ended or started leaves the document open, and the job is then
      // dropped.
      if (printer.inDocument()) printer.AbortDoc();
    }
    // The font is local to this block, so it must be out of the context before it is destroyed.
    dc.SelectFont(oldFont);
  }
  ui::SetCursor(previousCursor);
}
