// The OpenType preview panel, its options dialog and its waterfall printout.
#include "editors/ot_preview_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "appkit/char_ranges.h"
#include "appkit/document_windows.h"
#include "appkit/wmx_messages.h"
#include "editors/drag_wnd.h"
#include "editors/glyph_drop_text.h"
#include "editors/metrics_text.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "model/textfiles.h"
#include "model/weightvector.h"
#include "platform/application.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/controls_slider.h"
#include "platform/data_exchange.h"
#include "platform/printing.h"
#include "resources/resources.h"
#include "views/canvas.h"
#include "views/glyph_painter.h"

namespace ot_preview_detail {

namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;

// The question to the main frame for the active document window.
constexpr ui::WPARAM kActiveDocumentQuery = 12;
// The printout's texts.
constexpr int32_t kTitleText = 59512;
constexpr int32_t kPageText = 59516;
constexpr int32_t kBandText = 59548;
constexpr int32_t kFontLineText = 59549;
constexpr int32_t kGlyphLineText = 59550;
constexpr int32_t kRangesLineText = 59551;
// The panel's toolbar, the preview's window id and the combo's font size.
constexpr ui::Rect kToolbarRect{4, 2, 14, 14};
constexpr int kPreviewWindowId = 1939;
constexpr int kComboFontPoints = 8;
// The drawing flags the preview starts with: a narrow preview stacks.
constexpr int kInitialDrawFlags = 0x10;
constexpr int kRightToLeftFlag = 0x8;

//   toolbar 123 at the top (made at initialisation)
//   1746  drop-down combo   the text, with the sample texts as its list
//   1938  (hidden)          where the preview window goes
ui::DialogTemplate PanelTemplate() {
  // Rectangles are in dialog units, which scale with the font. The placeholder lets OnInitDialog
  // read the preview's place in pixels. The combo's height of 120 includes its dropped list.
  ui::DialogTemplate t;
  t.style = ws::kChild | ui::ds::kSetFont;
  t.units = {0, 0, 200, 100};
  t.items = {
      dlgitem::ComboBox(COTPreviewDlg::kTextCombo, {4, 18, 192, 120},
                        ui::cbs::kDropDown | ui::cbs::kAutoHScroll | ws::kVScroll),
      dlgitem::Control(ui::control_class::kStatic, "", COTPreviewDlg::kPreviewPlaceholder,
                       {4, 34, 192, 62}, 0),
  };
  return t;
}

//   1806  multi-line edit   the sample texts, one per line
//   1232  "Open..."         a sample text file read into 1806
//   1807  edit              the combo's font
//   1805  "Select..."       the font dialog for 1807
//   1774  edit              the waterfall's point sizes
//   1814  (hidden) slider   between the hidden shading labels
//   1770  "Reset"           the stored point sizes back
ui::DialogTemplate OptionsTemplate() {
  using O = COT_PreviewOptions;
  ui::DialogTemplate t;
  t.caption = "Preview Options";
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ui::ds::kSetFont;
  t.units = {0, 0, 280, 232};
  // Clears the visible bit after the item is built. The control still exists, so DoDataExchange
  // can carry shading through the slider.
  const auto hidden = [](ui::DialogItemTemplate item) {
    item.style &= ~ws::kVisible;
    return item;
  };
  t.items = {
      dlgitem::Label("Contents of the preview text combo box:", -1, {7, 7, 200, 8}),
      dlgitem::EditBox(O::kSampleTexts, {7, 18, 210, 110},
                       ui::es::kMultiLine | ui::es::kWantReturn | ui::es::kAutoVScroll |
                           ui::es::kAutoHScroll | ws::kVScroll | ws::kHScroll),
      dlgitem::PushButton("Open...", O::kOpenButton, {223, 18, 50, 14}),
      dlgitem::Label("Font to use in the preview combo box:", -1, {7, 136, 200, 8}),
      dlgitem::EditBox(O::kFontName, {7, 147, 210, 13}, ui::es::kAutoHScroll),
      dlgitem::PushButton("Select...", O::kSelectFontButton, {223, 146, 50, 14}),
      dlgitem::Label("List of point sizes to preview in waterfall mode:", -1, {7, 168, 200, 8}),
      dlgitem::EditBox(O::kPointSizes, {7, 179, 210, 13}, ui::es::kAutoHScroll),
      dlgitem::PushButton("Reset", O::kResetButton, {223, 178, 50, 14}),
      hidden(dlgitem::Label("Grayscale <", -1, {7, 198, 40, 8})),
      hidden(dlgitem::Control(ui::control_class::kSlider, "", O::kShadingSlider, {50, 196, 120, 12},
                              ws::kVisible)),
      hidden(dlgitem::Label("> Subpixel shading", -1, {173, 198, 70, 8})),
      dlgitem::DefPushButton("OK", ui::dlgid::kOk, {111, 214, 50, 14}, ws::kGroup),
      dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {167, 214, 50, 14}),
      dlgitem::PushButton("&Apply", O::kApplyButton, {223, 214, 50, 14}),
  };
  return t;
}

void RegisterTemplates() {
  static const bool done = [] {
    static const ui::DialogTemplate panel = PanelTemplate();
    static const ui::DialogTemplate options = OptionsTemplate();
    ui::RegisterDialogTemplate(res::kProgramModule, COTPreviewDlg::kTemplateId, &panel);
    ui::RegisterDialogTemplate(res::kProgramModule, COT_PreviewOptions::kTemplateId, &options);
    return true;
  }();
  (void)done;
}

bool UnicodeStrings() {
  return g_Options->UnicodeStrings != 0;
}

// ceil(v - 0.5): the rounding of every printed length, held to the page.
int32_t RoundHalfDown(double v) {
  // Halves go down: 2.5 gives ceil(2.0) = 2, while 2.6 gives ceil(2.1) = 3. NaN and infinity
  // become 0, as casting a NaN to an integer is undefined. The clamp leaves room to add two such
  // lengths without overflow.
  const double r = std::ceil(v - 0.5);
  if (!std::isfinite(r)) return 0;
  return int32_t(std::clamp(r, double(INT32_MIN / 2), double(INT32_MAX / 2)));
}

}  // namespace ot_preview_detail

namespace opd = ot_preview_detail;

// ---------------------------------------------------------------------------
// The rules

namespace ot_preview {

std::vector<int> WaterfallSizes(std::string_view list) {
  int count = 0;
  const std::unique_ptr<uint8_t[]> codes = ParseCharRanges(&count, list);
  std::vector<int> sizes;
  for (int i = 0; codes && i < count; ++i)
    sizes.push_back(codes[size_t(i)]);
  return sizes;
}

// The shown text comes first and its copies among the samples are dropped: B with samples A, B, C
// gives the lines B, A, C. Once saved, the shown text is thus entry 0, which LoadSampleTexts
// selects.
std::string OptionsContents(const std::string& shown, const std::vector<std::string>& samples) {
  std::string contents = shown;
  for (const std::string& sample : samples)
    if (sample != shown) contents += "\r\n" + sample;
  return contents;
}

bool WaterfallShown(bool glyphWindowActive, bool hasFont, bool wanted) {
  return glyphWindowActive && hasFont && wanted;
}

// Fills rows from left to right, one glyph per size in the list's order. A row begins only while
// its top is above the body's bottom, but is then placed whole, even past that edge; remaining
// sizes are left out. Ascender and descender are thousandths of the em: 750 on an em of 2048 is
// 1536 units.
std::vector<WATERFALLGLYPH> LayOutWaterfall(const std::vector<int>& sizes,
                                            const WATERFALLMETRICS& m, const gfx::Rect& body) {
  std::vector<WATERFALLGLYPH> placed;
  if (m.unitsPerEm <= 0 || m.dpiX <= 0 || m.dpiY <= 0 || body.IsEmpty()) return placed;
  const double u = m.unitsPerEm;
  const double ascender = double(m.fitAscender) * u / 1000.0;
  const double descender = double(m.fitDescender) * u / 1000.0;
  // 12 points at 300 dpi with an advance of 600 on an em of 1000 give 12 * 300 * 600 / 72000 = 30.
  // Packing and pen share this rounding, so a row is as wide as it was measured.
  auto deviceAdvance = [&](int s) {
    return opd::RoundHalfDown(s * double(m.dpiX) * m.advance / (u * 72));
  };
  size_t next = 0;
  int32_t top = body.top;
  while (next < sizes.size() && top < body.bottom) {
    // The row's sizes: as many as end before the right edge, at least one.
    const size_t first = next;
    int64_t x = body.left;
    int examined = sizes[next];
    while (next < sizes.size()) {
      examined = sizes[next];
      const int32_t advance = deviceAdvance(examined);
      // Ending exactly on the right edge also counts as too wide. In a body from 0 to 100,
      // advances 30, 40 and 50 make a row of two, since 70 + 50 passes 100. The next > first test
      // lets through a glyph wider than the body, which would otherwise never be placed.
      if (next > first && x + advance >= body.right) break;
      x += advance;
      ++next;
    }
    // examined is the size looked at last: the one that did not fit, or the list's last. At 10
    // points, 72 dpi, an em of 1000 and an ascender of 750, the baseline is 7.5, rounded to 7,
    // below top.
    const int32_t baseline = top + opd::RoundHalfDown(examined * ascender * m.dpiY / (u * 72));
    int32_t pen = body.left;
    double yScale = 0;
    for (size_t i = first; i < next; ++i) {
      const int s = sizes[i];
      WATERFALLGLYPH g;
      g.size = s;
      g.x = pen;
      g.baseline = baseline;
      g.advance = deviceAdvance(s);
      g.xScale = s * double(m.dpiX) / (u * 72);
      g.yScale = s * double(m.dpiY) / (u * 72);
      // The row's last glyph sets the step to the next row. At 10 points, 72 dpi, an em of 1000
      // and a descender of -250, the ceiling of -2.5 is -2, so the next row starts 2 below the
      // baseline.
      yScale = g.yScale;
      placed.push_back(g);
      pen += g.advance;
    }
    // A negative descender (below the baseline) moves the next row down.
    top = baseline - int32_t(std::ceil(descender * yScale));
  }
  return placed;
}

}  // namespace ot_preview

// ---------------------------------------------------------------------------
// The options dialog

COT_PreviewOptions::COT_PreviewOptions(ui::Window* parent) : CPreviewOptions(kTemplateId, parent) {
  opd::RegisterTemplates();
}

void COT_PreviewOptions::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeText(dx, kFontName, fontName);
  // The list is 8-bit text, as the file keeps it; the box shows characters.
  std::string samples = dx->saving() ? std::string() : metrics_text::LatinToUtf8(sampleTexts);
  ui::ExchangeText(dx, kSampleTexts, samples);
  // Without the control samples is still empty here, and storing it would wipe the list.
  if (dx->saving() && GetDlgItem(kSampleTexts))
    sampleTexts = metrics_text::EscapeWide(metrics_text::Utf8ToUtf16(samples));
  ui::ExchangeText(dx, kPointSizes, pointSizes);
  if (auto* slider = dynamic_cast<ui::Slider*>(GetDlgItem(kShadingSlider))) {
    if (dx->saving())
      shading = slider->GetPos();
    else
      slider->SetPos(shading);
  }
}

// Apply only reads the fields into the members. COTPreviewDlg::OnOptions writes g_Options after
// OK, so Cancel still discards applied values.
bool COT_PreviewOptions::OnCommand(int commandId, int code, ui::Window* control) {
  if (code == ui::bn::kClicked) {
    switch (commandId) {
      case kApplyButton:
        UpdateData(true);
        return true;
      case kResetButton:
        // Read first because UpdateData(false) rewrites all the fields; edits to the samples and
        // the font name would otherwise be lost.
        UpdateData(true);
        pointSizes = g_Options->PreviewPointSize;
        UpdateData(false);
        return true;
      default:
        break;
    }
  }
  return CPreviewOptions::OnCommand(commandId, code, control);
}

void COT_PreviewOptions::OnOK() {
  if (!UpdateData(true)) return;
  EndDialog(ui::dlgid::kOk);
}

// ---------------------------------------------------------------------------
// The printout

CSamplePrint::CSamplePrint(COTPreviewDlg* panel) : panel_(panel) {}

CSamplePrint::~CSamplePrint() = default;

std::string CSamplePrint::GetTitle() {
  return PrintoutText(opd::kTitleText);
}

// Narrows page in place, so a second call would narrow it again. The header must hold what
// DrawPageHeader draws: with heights of 16, 9 and 7 it is 16 + 28 + 18 = 62.
void CSamplePrint::SetupLayout() {
  page.left += 2 * height16;
  page.top += 2 * height16;
  page.right -= 2 * height16;
  page.bottom -= 2 * height16;
  SetHeaderHeight(height16 + 4 * height7 + 2 * height9);
}

void CSamplePrint::CalcLayout() {
  pageWidth = page.right - page.left;
  pageHeight = page.bottom - page.top;
  columns = rows = lines = pages = 1;
}

std::string CSamplePrint::FontLine() const {
  const FONT* font = panel_ ? panel_->font() : nullptr;
  const char* name = font ? font->info.font_name.Get() : nullptr;
  return ExpandPrintoutText(PrintoutText(opd::kFontLineText), {name ? name : ""});
}

std::string CSamplePrint::GlyphLine() const {
  const FONT* font = panel_ ? panel_->font() : nullptr;
  const GLYPH* glyph = font ? font->GetGlyph(panel_->glyph()) : nullptr;
  const char* name = glyph ? glyph->Name() : nullptr;
  return ExpandPrintoutText(PrintoutText(opd::kGlyphLineText), {name ? name : ""});
}

std::string CSamplePrint::RangesLine() const {
  // The option is a fixed-size array; strnlen keeps the read inside it even without a terminator.
  const char* list = g_Options->PreviewPointSize;
  return ExpandPrintoutText(PrintoutText(opd::kRangesLineText),
                            {std::string(list, strnlen(list, sizeof g_Options->PreviewPointSize))});
}

void CSamplePrint::DrawPageHeader(const gfx::Rect& r, int page) {
  gfx::DrawContext* dc = this->dc();
  if (!dc) return;
  // A band a sixth of the 7-point height shallower than the other printouts'.
  const int32_t y = DrawHeaderBand(r, PrintoutText(opd::kBandText), FontLine(), 2);
  dc->SelectFont(font9.get());
  PutText(r.left, y + height16, GlyphLine());
  PutText(r.left, y + height16 + height9, RangesLine());

  const std::string pageText = ExpandPrintoutText(
      PrintoutText(opd::kPageText), {std::to_string(page + 1), std::to_string(std::max(pages, 1))});
  // The width is measured in the font now selected in dc. With a height7 of 14 the text ends 21
  // above the header's bottom and the closing bar starts 14 above it, a gap of 7.
  const gfx::Size extent = dc->GetTextExtent(pageText);
  PutText(r.right - extent.cx, r.bottom - height7 - height7 / 2 - extent.cy, pageText);

  // The bar that closes the header.
  dc->PatBlt(r.left, r.bottom - height7, r.right - r.left, height7 / 2, gfx::rop::kBlackness);
}

void CSamplePrint::DrawPageBody(const gfx::Rect& b) {
  placed_.clear();
  gfx::DrawContext* dc = this->dc();
  FONT* font = panel_ ? panel_->font() : nullptr;
  GLYPH* glyph = font ? font->GetGlyph(panel_->glyph()) : nullptr;
  if (!dc || !glyph) return;

  // Width and outline both use master 0, so spacing matches shape. Without a printer 72 dpi makes
  // one point one device unit: 12 points on an em of 1000 scale by 0.012.
  ot_preview::WATERFALLMETRICS m;
  m.advance = glyph->Width(0);
  m.unitsPerEm = font->info.upm;
  m.dpiX = printer ? printer->GetDeviceCaps(ui::devcaps::kLogPixelsX) : 72;
  m.dpiY = printer ? printer->GetDeviceCaps(ui::devcaps::kLogPixelsY) : 72;
  m.fitAscender = g_Options->FitAscender;
  m.fitDescender = g_Options->FitDescender;
  const char* list = g_Options->PreviewPointSize;
  placed_ =
      ot_preview::LayOutWaterfall(ot_preview::WaterfallSizes(std::string_view(
                                      list, strnlen(list, sizeof g_Options->PreviewPointSize))),
                                  m, b);

  CANVAS canvas;
  canvas.Init();
  canvas.AttachWindowDC(dc);
  VIEWTRANSFORM mapping;
  GEOMCONTEXT context;
  context.master = 0;
  context.view = &mapping;
  context.gridX = 100;
  context.gridY = 100;
  context.window.SetEmpty();
  // context.view points at mapping, so changing its values places the next glyph. The y scale is
  // negated because font units grow upwards and the page downwards: at scale 0.012 and baseline
  // 100, y 500 lands on 94.
  for (const ot_preview::WATERFALLGLYPH& at : placed_) {
    mapping.xOffset = at.x;
    mapping.yOffset = at.baseline;
    mapping.xScale = at.xScale;
    mapping.yScale = -at.yScale;
    GLYPHPAINTER painter;
    painter.glyph = glyph;
    painter.masters = glyph->Masters();
    painter.FillOutline(context, canvas, gfx::DrawContext::StockBlackPen(),
                        gfx::DrawContext::StockBlackBrush(), &font->glyphs, 0.0);
  }
  canvas.Free();
}

// ---------------------------------------------------------------------------
// The panel
//
//   1746 selection confirmed   the chosen sample as the preview's text
//   1746 edit changed          the edit field as the preview's text
//   WMX_DROP (from preview)    OnDrop
//   kSize                      Layout
//   kIdleUpdateCmdUI           the toolbar's states and FollowActiveWindow

COTPreviewDlg::COTPreviewDlg(ui::Window* parent) : CPanelDlg(kTemplateId, parent) {
  opd::RegisterTemplates();
  RegisterHandlers();
}

COTPreviewDlg::~COTPreviewDlg() {
  if (ui::IsWindow(&preview)) preview.Destroy();
  if (created()) Destroy();
}

bool COTPreviewDlg::Create(ui::Window* parent) {
  return CPanelDlg::Create(parent);
}

// waterfallWanted_ is the user's choice, preview.waterfallMode what is shown now. The waterfall
// command sets both, while FollowActiveWindow changes only the shown one, so the choice outlasts a
// visit to another kind of window.
void COTPreviewDlg::RegisterHandlers() {
  OnCommand(kOptionsCommand, [this] { OnOptions(); });
  OnUpdateUI(kOptionsCommand, [](ui::CommandUI& ui) { ui.Enable(true); });
  OnCommand(kWaterfallCommand, [this] {
    preview.waterfallMode = preview.waterfallMode ? 0 : 1;
    waterfallWanted_ = preview.waterfallMode != 0;
    Repaint();
  });
  OnUpdateUI(kWaterfallCommand, [this](ui::CommandUI& ui) {
    // Runs first so that the check mark below shows the mode just settled. Through this call idle
    // updates switch the waterfall with the active window.
    FollowActiveWindow();
    ui.Enable(font_ != nullptr && ActiveWindowKind() == kGlyphWindowKind);
    ui.SetCheck(preview.waterfallMode ? 1 : 0);
  });
  OnCommand(kPrintCommand, [this] { PrintWaterfall(); });
  OnUpdateUI(kPrintCommand, [this](ui::CommandUI& ui) {
    ui.Enable(font_ != nullptr && preview.waterfallMode != 0);
  });
  OnCommand(kMetricsCommand, [this] {
    // Tests the choice, not the shown mode, so metrics stay unavailable while a waterfall is
    // merely suspended, as over a font window.
    if (waterfallWanted_) return;
    preview.drawFlags ^= kMetricsFlags;
    Repaint();
  });
  OnUpdateUI(kMetricsCommand, [this](ui::CommandUI& ui) {
    ui.Enable(font_ != nullptr && !waterfallWanted_);
    ui.SetCheck((preview.drawFlags & kMetricsFlags) != 0 ? 1 : 0);
  });
  OnCommand(kRightToLeftCommand, [this] {
    // XOR flips this bit alone: the initial 0x10 becomes 0x18, then 0x10 again.
    preview.drawFlags ^= opd::kRightToLeftFlag;
    Repaint();
  });
  OnUpdateUI(kRightToLeftCommand, [this](ui::CommandUI& ui) {
    ui.Enable(font_ != nullptr);
    ui.SetCheck((preview.drawFlags & opd::kRightToLeftFlag) != 0 ? 1 : 0);
  });
}

bool COTPreviewDlg::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  // The combo's notices while it is filled set no text: the preview takes
  // the combo's text once it exists.
  initialised = 0;
  toolbar.Create(ui::ws::kChild | ui::ws::kVisible | ui::tbstyle::kFlat | ui::tbstyle::kToolTips |
                     ui::ccs::kNoDivider | ui::ccs::kNoResize,
                 opd::kToolbarRect, this, kToolbarControlId);
  toolbar.LoadToolBar(kToolbarId);
  const int count = toolbar.GetButtonCount();
  // The toolbar starts 14 wide and is stretched to its last button. Item rectangles are relative
  // to the toolbar, hence the added offset: a last right edge of 100 gives 4 + 100 = 104.
  ui::Rect last;
  if (count > 0 && toolbar.GetItemRect(count - 1, &last)) {
    const ui::Size button = toolbar.GetButtonSize();
    toolbar.MoveWindow(ui::Rect{opd::kToolbarRect.left, opd::kToolbarRect.top,
                                opd::kToolbarRect.left + last.right,
                                opd::kToolbarRect.top + std::max(button.cy, last.bottom)});
  }
  SetDlgItemText(kTextCombo, res::LoadTextOr(kDefaultTextId, "ABCabc123"));
  ApplyComboFont();
  LoadSampleTexts();

  ui::Rect place{4, 40, 196, 120};
  if (ui::Window* placeholder = GetDlgItem(kPreviewPlaceholder)) {
    place = ScreenToClient(placeholder->GetWindowRect());
    placeholder->Show(ui::sw::kHide);
  }
  preview.Create(ui::ws::kVisible, place, this, opd::kPreviewWindowId);
  preview.sunkenFrame = 1;
  preview.drawFlags = opd::kInitialDrawFlags;
  preview.openOnDoubleClick = 1;
  // Hands over the font and glyph that SetFont may have stored before this window existed.
  preview.currentGlyph = glyph_;
  preview.SetFont(font_);
  // Must precede ApplyEditedText, which does nothing while this is 0. That call gives the new
  // preview the text LoadSampleTexts left in the combo.
  initialised = 1;
  ApplyEditedText();
  Layout();
  return true;
}

ui::ComboBox* COTPreviewDlg::textCombo() const {
  return dynamic_cast<ui::ComboBox*>(GetDlgItem(kTextCombo));
}

// An empty face leaves the fonts as they are. A window does not own the font it is sent, so
// comboFont_ keeps it alive. It is replaced last, which releases the old font only after the
// windows have been sent the new one.
void COTPreviewDlg::ApplyComboFont() {
  const std::string face(
      g_Options->PreviewSampleFontName,
      strnlen(g_Options->PreviewSampleFontName, sizeof g_Options->PreviewSampleFontName));
  if (face.empty()) return;
  auto font = std::make_unique<gfx::Font>(face, ui::FontHeightOfPoints(opd::kComboFontPoints));
  Send(ui::msg::kSetFont, reinterpret_cast<ui::WPARAM>(font.get()), 1);
  if (ui::ComboBox* box = textCombo())
    box->Send(ui::msg::kSetFont, reinterpret_cast<ui::WPARAM>(font.get()), 1);
  comboFont_ = std::move(font);
}

void COTPreviewDlg::LoadSampleTexts() {
  ui::ComboBox* box = textCombo();
  if (!box) return;
  // Remembered because loading and ResetContent may clear the field. After a successful load of an
  // empty list the field ends up empty.
  const std::string kept = GetDlgItemText(kTextCombo);
  if (!sample_texts::Load(box, ProgramPathForReading(sample_texts::kFile),
                          size_t(kMaxSampleChars))) {
    // Without a list the text shown stays.
    box->ResetContent();
    SetDlgItemText(kTextCombo, kept);
    return;
  }
  SetDlgItemText(kTextCombo, "");
  if (box->GetCount() > 0) box->SetCurSel(0);
}

// Reads the list back after saving, so the combo shows what was stored; a failed save leaves it as
// it was.
bool COTPreviewDlg::SaveSampleTexts(const std::string& texts) {
  if (!sample_texts::Save(this, texts)) return false;
  LoadSampleTexts();
  return true;
}

// Gives 8-bit text in either mode, escaped when Unicode strings are on. OnDrop appends to it and
// OnOptions compares it with the samples.
std::string COTPreviewDlg::EscapedComboText() const {
  const std::string text = GetDlgItemText(kTextCombo);
  if (!opd::UnicodeStrings()) return metrics_text::Utf8ToLatin(text, size_t(kMaxTextChars));
  return metrics_text::EscapeWide(metrics_text::Utf8ToUtf16(text, size_t(kMaxTextChars)));
}

// Entries take the 8-bit form, so OptionsContents can find the shown text among them by plain
// comparison.
std::vector<std::string> COTPreviewDlg::Samples() const {
  std::vector<std::string> samples;
  if (ui::ComboBox* box = textCombo())
    for (int i = 0; i < box->GetCount(); ++i)
      samples.push_back(metrics_text::Utf8ToLatin(box->GetLBText(i)));
  return samples;
}

void COTPreviewDlg::SetComboText(const std::string& text) {
  SetDlgItemText(kTextCombo, metrics_text::LatinToUtf8(text));
  ApplyEditedText();
}

void COTPreviewDlg::ApplyEditedText() {
  if (!initialised) return;
  const std::string text = GetDlgItemText(kTextCombo);
  if (opd::UnicodeStrings())
    preview.SetTextW(metrics_text::Utf8ToUtf16(text, size_t(kMaxTextChars)).c_str());
  else
    preview.SetText(metrics_text::Utf8ToLatin(text, size_t(kMaxTextChars)).c_str());
}

// The combo's notices end here, whether acted on or not. Those sent while it is being filled are
// swallowed, as the preview has no window yet.
bool COTPreviewDlg::OnCommand(int commandId, int code, ui::Window* control) {
  if (commandId == kTextCombo && control != nullptr) {
    if (!initialised) return true;
    if (code == ui::cbn::kSelChange) {
      ui::ComboBox* box = textCombo();
      if (box && box->GetCount() > 0) {
        // No selection is -1 and becomes entry 0, which the count test guarantees. The sample is
        // read from the list because the edit field may still hold the previous text at this
        // notice.
        const int chosen = std::max(box->GetCurSel(), 0);
        preview.SetText(metrics_text::Utf8ToLatin(box->GetLBText(chosen)).c_str());
      }
      return true;
    }
    if (code == ui::cbn::kEditChange) {
      ApplyEditedText();
      return true;
    }
    return true;
  }
  return CPanelDlg::OnCommand(commandId, code, control);
}

// font is kept as a plain pointer that the toolbar states and the printout read later, so the
// caller must pass another font or null before deleting it. currentGlyph is set before
// preview.SetFont so that the new font is not taken up with the old glyph.
void COTPreviewDlg::SetFont(FONT* font, int32_t glyph, bool /*forced*/) {
  font_ = font;
  glyph_ = glyph;
  // A font window has no design position of its own: the font's default.
  if (font && glyph < 0) preview.SetBlend(font->info.weight_vector);
  preview.currentGlyph = glyph;
  preview.SetFont(font);
}

void COTPreviewDlg::SetBlend(const WEIGHTVECTOR* blend) {
  if (!blend) return;
  preview.SetBlend(*blend);
  Repaint();
}

// Repaints only for a visible change: a negative glyph always counts, the waterfall shows glyph_,
// and the laid-out run is searched. With 5, 9 and 12 in the run, a change to 9 repaints; 7 does
// not. The clamp keeps the loop inside glyphRun.
void COTPreviewDlg::GlyphChanged(FONT* font, int32_t glyph) {
  if (!ui::IsWindow(&preview) || !preview.IsVisible() || !font || font != font_) return;
  bool shown = glyph < 0 || (preview.waterfallMode && glyph == glyph_);
  for (int i = 0; !shown && i < std::clamp(preview.glyphCount, 0, CFontPreview::kMaxGlyphs); ++i)
    shown = preview.glyphRun[i].glyph == glyph;
  if (shown) Repaint();
}

void COTPreviewDlg::Repaint() {
  if (ui::IsWindow(&preview)) preview.Invalidate(nullptr, true);
}

// The main window answers with a window pointer in an integer result, checked before use; 0 means
// no active document window.
intptr_t COTPreviewDlg::ActiveWindowKind() const {
  auto* child =
      reinterpret_cast<ui::Window*>(ui::SendToMainWindow(WMX_QUERY, opd::kActiveDocumentQuery));
  return ui::IsWindow(child) ? intptr_t(child->Send(WMX_GETWINDOWKIND)) : 0;
}

// The waterfall goes on when a glyph window is active, a font is set and the user wants it, and
// off over other windows; otherwise the mode stays. waterfallWanted_ is only read, so returning to
// a glyph window brings it back. Returning early when nothing changed spares a repaint at each
// idle update.
void COTPreviewDlg::FollowActiveWindow() {
  const bool glyphWindow = ActiveWindowKind() == kGlyphWindowKind;
  const bool shown = preview.waterfallMode != 0;
  bool show = shown;
  if (glyphWindow && font_ != nullptr && waterfallWanted_)
    show = true;
  else if (!glyphWindow)
    show = false;
  if (show == shown) return;
  preview.waterfallMode = show ? 1 : 0;
  Repaint();
}

// The dialog works on copies, so leaving it without OK changes nothing. After OK each option is
// stored before the step that reads it: ApplyComboFont takes the font name from g_Options.
void COTPreviewDlg::OnOptions() {
  COT_PreviewOptions dialog(this);
  const std::string shown = EscapedComboText();
  dialog.fontName.assign(
      g_Options->PreviewSampleFontName,
      strnlen(g_Options->PreviewSampleFontName, sizeof g_Options->PreviewSampleFontName));
  dialog.sampleTexts = ot_preview::OptionsContents(shown, Samples());
  dialog.pointSizes.assign(
      g_Options->PreviewPointSize,
      strnlen(g_Options->PreviewPointSize, sizeof g_Options->PreviewPointSize));
  dialog.unicodeStrings = opd::UnicodeStrings();
  if (dialog.DoModal() != ui::dlgid::kOk) return;

  std::snprintf(g_Options->PreviewSampleFontName, sizeof g_Options->PreviewSampleFontName, "%s",
                dialog.fontName.c_str());
  ApplyComboFont();
  SaveSampleTexts(dialog.sampleTexts);
  std::snprintf(g_Options->PreviewPointSize, sizeof g_Options->PreviewPointSize, "%s",
                dialog.pointSizes.c_str());
  const char* list = g_Options->PreviewPointSize;
  // Parsed from the stored list, which snprintf may have cut to the field's size, so preview and
  // printout work from the same text.
  preview.sizes =
      ParseCharRanges(&preview.sizeCount,
                      std::string_view(list, strnlen(list, sizeof g_Options->PreviewPointSize)));
  // A null result must not leave a count that would index it.
  if (!preview.sizes) preview.sizeCount = 0;
  Repaint();
}

bool COTPreviewDlg::PrintWaterfall() {
  CSamplePrint print(this);
  print.SetItemCount(1);
  return print.PrintSinglePage(this);
}

void COTPreviewDlg::OnDrop(int kind) {
  // Taken and cleared at once, so a later drop cannot meet a stale window pointer.
  ui::Window* source = preview.dropSource;
  preview.dropSource = nullptr;
  if (kind != drag_kind::kFontGlyphs && kind != drag_kind::kListGlyphs) return;
  if (!ui::IsWindow(source)) return;
  // Sending runs the source's own code, which could close its window, hence the repeated IsWindow
  // tests.
  const ui::LRESULT count = source->Send(WMX_DRAGSOURCEINFO, 6, 0);
  if (count <= 0 || !ui::IsWindow(source)) return;
  const ui::LRESULT index = source->Send(WMX_GETFONT, 0, 0);
  if (!ui::IsWindow(source)) return;
  // This is the drag source's font, which need not be font_; it serves to turn the dropped items
  // into text.
  auto* f = reinterpret_cast<FONT*>(ui::SendToMainWindow(WMX_GETFONTBYINDEX, ui::WPARAM(index), 0));
  if (!f) return;
  std::vector<int32_t> items;
  if (!glyph_drop_text::AskDropSource(source, kind, int64_t(count), &items)) return;
  // A negative key state means Ctrl is down: the drop then replaces the text instead of adding to
  // it.
  std::string text = ui::GetKeyState(ui::vk::kControl) < 0 ? std::string() : EscapedComboText();
  text = kind == drag_kind::kFontGlyphs ? glyph_drop_text::AppendDroppedCells(text, *f, items)
                                        : glyph_drop_text::AppendDroppedGlyphs(text, *f, items);
  SetComboText(text);
}

// The combo keeps its place and height and takes the free width: in a client 200 wide, at left 4,
// it gets 200 - 4 - 4 = 192. The preview fills the rest below it. The lower limits keep a tiny
// panel from producing inverted rectangles. The first test covers a kSize that comes before the
// preview exists.
void COTPreviewDlg::Layout() {
  if (!ui::IsWindow(&preview)) return;
  const ui::Rect client = GetClientRect();
  ui::ComboBox* box = textCombo();
  int32_t top = client.top + 40;
  constexpr int32_t kEdge = 4;
  if (box) {
    const ui::Rect r = ScreenToClient(box->GetWindowRect());
    box->SetWindowPos(nullptr, 0, 0, std::max(client.Width() - r.left - kEdge, 20), r.Height(),
                      ui::swp::kNoMove | ui::swp::kNoZOrder | ui::swp::kNoActivate);
    top = r.bottom + kEdge;
  }
  const ui::Rect r = ScreenToClient(preview.GetWindowRect());
  preview.MoveWindow(ui::Rect{r.left, top, std::max(client.right - kEdge, r.left + 1),
                              std::max(client.bottom - kEdge, top + 1)});
}

ui::LRESULT COTPreviewDlg::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case WMX_DROP:
      OnDrop(int(wParam));
      return 0;
    case ui::msg::kSize: {
      // The base handles the new size before Layout measures the client area.
      const ui::LRESULT result = CPanelDlg::WindowProc(message, wParam, lParam);
      Layout();
      return result;
    }
    default:
      return CPanelDlg::WindowProc(message, wParam, lParam);
  }
}
