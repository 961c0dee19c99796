// The OpenType preview panel: a line of text set in the current font, typed
// into a combo box, picked from the sample texts or made by dropping glyphs
// on the preview; or, while a glyph window is active, the current glyph as a
// waterfall of point sizes, which can be printed. Its options dialog edits
// the sample texts, the combo's screen font and the waterfall's sizes.
//
// The panel never owns a font: the main frame hands it the active window's
// font, glyph and blend. It asks the main frame which kind of window is
// active (WMX_QUERY 12, then WMX_GETWINDOWKIND) at idle time, so that the
// waterfall shows only for a glyph window and comes back by itself when one
// is active again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "appkit/font_preview.h"
#include "appkit/panel_dialog.h"
#include "appkit/print_chart.h"
#include "editors/preview_options.h"
#include "model/geomcontext.h"
#include "model/viewtransform.h"
#include "platform/graphics.h"

class FONT;
struct WEIGHTVECTOR;
namespace gfx {
class Font;
}
namespace ui {
class ComboBox;
}

namespace ot_preview {

// The waterfall's point sizes named by a list such as "24, 12-14": each once,
// ascending (12, 13, 14, 24); sizes above 255 and malformed items are left
// out.
std::vector<int> WaterfallSizes(std::string_view list);

// The options dialog's list: the text shown first, then every sample that
// differs from it, lines separated by "\r\n".
std::string OptionsContents(const std::string& shown, const std::vector<std::string>& samples);

// Whether the preview shows the waterfall after the idle check: only while a
// glyph window is active and the panel has a font, and then whenever the
// user wants it.
bool WaterfallShown(bool glyphWindowActive, bool hasFont, bool wanted);

// One glyph of the printed waterfall, in printer pixels: its point size, the
// pen position (x, baseline) and its device advance, and the scales across
// and down (pixels per font unit).
struct WATERFALLGLYPH {
  int size = 0;
  int32_t x = 0;
  int32_t baseline = 0;
  int32_t advance = 0;
  double xScale = 0;
  double yScale = 0;
};

// What the printed waterfall needs of the font and the printer.
struct WATERFALLMETRICS {
  int32_t advance = 0;     // the glyph's advance width (master 0)
  int32_t unitsPerEm = 0;  // nothing is laid out without one
  int32_t dpiX = 0;
  int32_t dpiY = 0;
  int32_t fitAscender = 0;  // per mille of the em
  int32_t fitDescender = 0;
};

// The waterfall's rows in the body: a row starts at the left edge and takes,
// from the first size not yet placed, every size whose device advance still
// ends before the right edge (at least one). Its baseline lies the fit
// ascender of the last size looked at below the row's top; the next row
// starts the fit descender of the row's last glyph below the baseline. Rows
// go on while sizes remain and a row's top lies above the body's bottom.
std::vector<WATERFALLGLYPH> LayOutWaterfall(const std::vector<int>& sizes,
                                            const WATERFALLMETRICS& metrics, const gfx::Rect& body);

}  // namespace ot_preview

class COTPreviewDlg;

// The "Preview Options" dialog of the panel (dialog 27348): the sample
// texts, the combo's font and the waterfall's point sizes. Open and Select
// work as in the metrics window's options; Apply reads the boxes, Reset
// reads them and puts the stored point sizes back.
class COT_PreviewOptions : public CPreviewOptions {
 public:
  static constexpr int32_t kTemplateId = 27348;
  static constexpr int kPointSizes = 1774;
  static constexpr int kShadingSlider = 1814;
  static constexpr int kResetButton = 1770;
  static constexpr int kApplyButton = 0x3021;

  explicit COT_PreviewOptions(ui::Window* parent);

  // In and out besides the sample texts (CPreviewOptions::sampleTexts) and
  // the font (fontName).
  std::string pointSizes;
  // The hidden shading slider's position (nothing reads it).
  int shading = 0;

  void DoDataExchange(ui::DataExchange* dx) override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;
  void OnOK() override;
};

// The waterfall printout: the panel's current glyph at every waterfall size
// on one page under a header naming the font, the glyph and the sizes.
class CSamplePrint : public CPrintChart {
 public:
  explicit CSamplePrint(COTPreviewDlg* panel);
  ~CSamplePrint() override;

  void CalcLayout() override;
  void SetupLayout() override;
  std::string GetTitle() override;
  void DrawPageHeader(const gfx::Rect& header, int page) override;
  void DrawPageBody(const gfx::Rect& body) override;

  std::string FontLine() const;
  std::string GlyphLine() const;
  std::string RangesLine() const;
  // The glyphs the body placed.
  const std::vector<ot_preview::WATERFALLGLYPH>& placed() const { return placed_; }

 private:
  COTPreviewDlg* panel_ = nullptr;
  std::vector<ot_preview::WATERFALLGLYPH> placed_;
};

class COTPreviewDlg : public CPanelDlg {
 public:
  static constexpr int32_t kTemplateId = 27347;
  static constexpr int kTextCombo = 1746;
  static constexpr int kPreviewPlaceholder = 1938;
  static constexpr int kToolbarControlId = 123;
  static constexpr int32_t kToolbarId = 449;
  static constexpr int kOptionsCommand = 33430;
  static constexpr int kWaterfallCommand = 33429;
  static constexpr int kPrintCommand = 33482;
  static constexpr int kMetricsCommand = 33204;
  static constexpr int kRightToLeftCommand = 33363;
  // The combo's text at start (string 20005).
  static constexpr int32_t kDefaultTextId = 20005;
  // The longest text read from the combo, and a sample line.
  static constexpr int kMaxTextChars = 1024;
  static constexpr int kMaxSampleChars = 1023;
  // The drawing flags of "Preview metrics": baseline, origins, metric lines.
  static constexpr int kMetricsFlags = 0x7;

  explicit COTPreviewDlg(ui::Window* parent = nullptr);
  ~COTPreviewDlg() override;

  // Makes the panel as a child of the bar (or any window).
  bool Create(ui::Window* parent);

  // ---- what the main frame and the bar call ----
  // The font and glyph of the active window (-1 for a font window); the
  // flag is not read. The preview lays its text out again.
  void SetFont(FONT* font, int32_t glyph, bool forced);
  // The active window's design position; the preview is repainted.
  void SetBlend(const WEIGHTVECTOR* blend);
  // A glyph of a font changed: the preview repaints when it shows it.
  void GlyphChanged(FONT* font, int32_t glyph);

  // ---- the commands ----
  void OnOptions();
  // The waterfall printed on one page; false when nothing was printed.
  bool PrintWaterfall();
  // The idle check of the waterfall against the active window's kind.
  void FollowActiveWindow();

  // The sample texts from the list file (the user's copy first), at most
  // sample_texts::kMaxSamples of them; a missing file leaves the combo's
  // list empty and its text as it was.
  void LoadSampleTexts();
  // The options' sample texts written to the user's copy of the list (beside
  // it and renamed), then read again. A failed write is told and the list
  // stays as it was; false then.
  bool SaveSampleTexts(const std::string& texts);
  // The drop of glyphs on the preview (WMX_DROP from it).
  void OnDrop(int kind);

  // The combo's text in the escaped 8-bit form ("\hhhh" above 255 under the
  // Unicode-strings preference) and the samples it lists.
  std::string EscapedComboText() const;
  std::vector<std::string> Samples() const;
  // Puts 8-bit text into the combo's edit field and applies it as typed.
  void SetComboText(const std::string& text);

  FONT* font() const { return font_; }
  int32_t glyph() const { return glyph_; }
  bool waterfallWanted() const { return waterfallWanted_; }
  ui::ComboBox* textCombo() const;

  CFontPreview preview;

  // The handler table's registration (the dialog's command hook below
  // takes the combo's notices first).
  using ui::CommandTarget::OnCommand;
  bool OnInitDialog() override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 protected:
  bool OnCommand(int commandId, int code, ui::Window* control) override;

 private:
  void RegisterHandlers();
  void ApplyComboFont();
  // The edit field's text applied to the preview.
  void ApplyEditedText();
  void Layout();
  void Repaint();
  // The active document window's kind (0 when none).
  intptr_t ActiveWindowKind() const;

  FONT* font_ = nullptr;
  int32_t glyph_ = -1;
  bool waterfallWanted_ = false;
  std::unique_ptr<gfx::Font> comboFont_;
};
