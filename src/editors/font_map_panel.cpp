/*
 * Shows which codes the current font covers as a small square map that can be zoomed and dragged
 * over. A font handed to FONT_MAP_PANEL goes to the dialog, which settles the code page slot and
 * passes both on to the map window; that window rebuilds its FONT_MAP and repaints from it. A
 * press starts a drag with capture and a timer, moves update the hovered cell, and a release sends
 * the glyph found there to the main frame. The status text is pulled during idle updates instead
 * of being pushed by the map. The main frame pointer has to be set on the dialog before its window
 * is created, because the layout step copies it to the map window.
 */
#include "editors/font_map_panel.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "appkit/last_folder.h"
#include "appkit/wmx_messages.h"
#include "model/codepage.h"
#include "model/font.h"
#include "platform/application.h"
#include "platform/controls_bars.h"
#include "platform/dialog.h"
#include "views/canvas.h"

namespace font_map_detail {

constexpr gfx::Color kBlack = gfx::Rgb(0, 0, 0);
constexpr gfx::Color kWhite = gfx::Rgb(255, 255, 255);
constexpr gfx::Color kGrey = gfx::Rgb(128, 128, 128);
constexpr gfx::Color kLightGrey = gfx::Rgb(192, 192, 192);
constexpr gfx::Color kCodeBlue = gfx::Rgb(0, 0, 255);
constexpr gfx::Color kPageGreen = gfx::Rgb(0, 255, 0);
constexpr gfx::Color kPageTint = gfx::Rgb(64, 0, 0);
constexpr gfx::Color kDotDark = gfx::Rgb(64, 64, 64);
constexpr gfx::Color kDotLight = gfx::Rgb(200, 200, 200);
// The map window's cross cursor.
constexpr int32_t kMapCursor = 219;
// The panel's toolbar: where it starts and its id.
constexpr gfx::Rect kToolbarRect{5, 5, 14, 14};
constexpr int kToolbarControlId = 59392;
constexpr int kMapWindowId = 1919;
// The sunken edge and the rulers' places.
constexpr int32_t kEdge = 14;
// Labels are drawn at kLabelOffset - 1 = 3 and are 5 pixels deep, so they cover 3 to 7. Ticks run
// from kEdge = 14 out to 9 or 12 and so stay clear of them.
constexpr int32_t kLabelOffset = 4;
constexpr int32_t kTickEnd = 9;
constexpr int32_t kShortTickEnd = 12;
constexpr int32_t kRulerStep = 16;

// The rulers' hexadecimal digits, 3 x 5 pixels.
constexpr int32_t kDigitWidth = 3;
constexpr int32_t kDigitHeight = 5;
constexpr const char* kDigits[16][kDigitHeight] = {
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"},
    {"###", "..#", "###", "#..", "###"}, {"###", "..#", ".##", "..#", "###"},
    {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", ".#.", ".#.", ".#."},
    {"###", "#.#", "###", "#.#", "###"}, {"###", "#.#", "###", "..#", "###"},
    {".#.", "#.#", "###", "#.#", "#.#"}, {"##.", "#.#", "##.", "#.#", "##."},
    {".##", "#..", "#..", "#..", ".##"}, {"##.", "#.#", "#.#", "#.#", "##."},
    {"###", "#..", "##.", "#..", "###"}, {"###", "#..", "##.", "#..", "#.."},
};

// One digit with its top-left at (x, y); turned, it reads upward (its top
// towards the left) and (x, y) is the top-left of the turned cell.
void DrawDigit(gfx::DrawContext& dc, int32_t x, int32_t y, int digit, bool turned) {
  // Turned, the column counts upward from the bottom of the cell: the pixel at r = 0, c = 0 lands
  // at (x, y + 2) and the one at r = 0, c = 2 at (x, y). The cell is then 5 wide and 3 high.
  for (int32_t r = 0; r < kDigitHeight; ++r)
    for (int32_t c = 0; c < kDigitWidth; ++c) {
      // The mask keeps any value inside the table of 16, so 16 would be drawn as 0.
      if (kDigits[digit & 15][r][c] != '#') continue;
      if (turned)
        dc.SetPixel(x + r, y + (kDigitWidth - 1 - c), kBlack);
      else
        dc.SetPixel(x + c, y + r, kBlack);
    }
}

// A hexadecimal label centred on x (across) or on y (turned, read upward).
void DrawLabel(gfx::DrawContext& dc, int32_t centre, int32_t at, int value, bool turned) {
  char text[8];
  // The buffer size bounds the text to seven digits and the terminator. Upper case matters, since
  // the digit conversion below counts from 'A'.
  std::snprintf(text, sizeof text, "%X", unsigned(value));
  std::string digits = text;
  // At least two digits are shown, so 5 becomes "05".
  if (digits.size() < 2) digits.insert(0, "0");
  const int32_t n = int32_t(digits.size());
  // Each digit takes 3 pixels and a gap of 1, and the last gap is dropped. Two digits are 2 * 4 -
  // 1 = 7 pixels long and start 3 before the centre.
  const int32_t length = n * (kDigitWidth + 1) - 1;
  const int32_t start = centre - length / 2;
  for (int32_t i = 0; i < n; ++i) {
    const char ch = digits[size_t(i)];
    const int digit = ch <= '9' ? ch - '0' : ch - 'A' + 10;
    // With two digits the first lies at start + 7 - 4 + 1 = start + 4 and the second at start.
    if (turned)  // the first digit lowest, so that the label reads upward
      DrawDigit(dc, at, start + length - (i + 1) * (kDigitWidth + 1) + 1, digit, true);
    else
      DrawDigit(dc, start + i * (kDigitWidth + 1), at, digit, false);
  }
}

void Line(gfx::DrawContext& dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  dc.MoveTo(x1, y1);
  dc.LineTo(x2, y2);
}

std::unique_ptr<gfx::Bitmap> MonochromeMap(const uint8_t* rows) {
  return gfx::Bitmap::FromMonochromeRows(FONT_MAP::kSide, FONT_MAP::kSide, rows);
}

// The placeholder label marks where the map goes. Dialog units scale with the dialog font while
// the map has a fixed pixel size, so ApplyLayout measures the placeholder, hides it and corrects
// the rest.
ui::DialogTemplate MapPanelTemplate() {
  ui::DialogTemplate t;
  t.style = ui::ws::kChild | ui::ws::kVisible | ui::ds::kSetFont;
  t.units = {0, 0, 187, 140};
  t.items = {
      ui::dlgitem::Label("", CMapDlg::kMapPlaceholder, {0, 20, 100, 100}),
      ui::dlgitem::Label("", CMapDlg::kStatusLine, {3, 124, 180, 10}),
  };
  return t;
}

void RegisterMapPanelTemplate() {
  // The template is static because its address is handed to the registration. The second static
  // runs the registration on the first call, and later calls do nothing.
  static const ui::DialogTemplate panel = MapPanelTemplate();
  static const bool done = [] {
    ui::RegisterDialogTemplate(res::kProgramModule, CMapDlg::kTemplateId, &panel);
    return true;
  }();
  (void)done;
}

}  // namespace font_map_detail

// ---------------------------------------------------------------------------
// The map window.

void CMapMapWnd::RegisterClass() {
  // CreateMap calls this for every map window, so a class that is already registered must be left
  // as it is.
  if (ui::FindWindowClass(kClassName) != nullptr) return;
  ui::WindowClass c;
  c.name = kClassName;
  c.style = ui::cs::kDoubleClicks | ui::cs::kHRedraw | ui::cs::kVRedraw;
  c.cursor = ui::LoadCursor(font_map_detail::kMapCursor);
  ui::RegisterWindowClass(c);
}

CMapMapWnd::CMapMapWnd() = default;

CMapMapWnd::~CMapMapWnd() {
  // The window is destroyed while this object is still a CMapMapWnd, so messages sent during the
  // teardown reach this class's WindowProc with its members intact.
  if (ui::IsWindow(this)) Destroy();
}

bool CMapMapWnd::CreateMap(ui::Window* parent, ui::Point topLeft, int id) {
  RegisterClass();
  return Create(kClassName, "", ui::ws::kChild | ui::ws::kVisible, 0,
                ui::Rect{topLeft.x, topLeft.y, topLeft.x + kSize, topLeft.y + kSize}, parent, id);
}

void CMapMapWnd::SetFont(FONT* font, const CODEPAGE* layoutPage) {
  font_ = font;
  // Without a font the page is dropped too, so a page is held only together with a font.
  layoutPage_ = font ? layoutPage : nullptr;
  Rebuild();
}

void CMapMapWnd::Rebuild() {
  // The map data is rebuilt even before the window exists, so a font set early is there at the
  // first paint. The repaint skips the erase because OnPaint fills the whole client area itself.
  map_.Rebuild(font_, layoutPage_);
  if (ui::IsWindow(this)) Invalidate(nullptr, false);
}

void CMapMapWnd::ToggleZoom() {
  map_.ToggleZoom();
  if (ui::IsWindow(this)) Invalidate(nullptr, false);
}

ui::LRESULT CMapMapWnd::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kPaint:
      OnPaint();
      return 0;
    case ui::msg::kLButtonDown:
      OnLButtonDown(ui::LParamToPoint(lParam));
      return 0;
    case ui::msg::kMouseMove:
      OnMouseMove(ui::LParamToPoint(lParam));
      return 0;
    case ui::msg::kLButtonUp:
      OnLButtonUp();
      return 0;
    // The class asks for double clicks, so the second press of a quick pair arrives here and not
    // as kLButtonDown. It starts no drag, and the release after it is ignored because dragging_ is
    // false.
    case ui::msg::kLButtonDblClk:
      return 0;
    case ui::msg::kTimer:
      // A tick that was still queued when the drag ended fails the dragging_ test and goes to the
      // default handling.
      if (wParam == kDragTimer && dragging_) {
        // The same place again: the mouse move it brings keeps a zoomed map
        // scrolling while the button is held beyond its edge.
        const ui::Point at = ui::GetCursorPos();
        ui::SetCursorPos(at.x, at.y);
        return 0;
      }
      break;
    case ui::msg::kCaptureChanged:
      // Capture taken away mid-drag: the drag ends without going anywhere.
      if (dragging_ && ui::Window::GetCapture() != this) EndDrag();
      return 0;
    default:
      break;
  }
  return DefaultProc(message, wParam, lParam);
}

void CMapMapWnd::EndDrag() {
  // The flag is cleared before the capture is released: the release brings kCaptureChanged, which
  // would otherwise find a drag still running and end it a second time.
  dragging_ = false;
  KillTimer(kDragTimer);
  if (ui::Window::GetCapture() == this) ui::Window::ReleaseCapture();
}

// Repaints the map square at once. OnPaint draws the map afresh and puts the marker at the current
// hover cell on top, so the cross at the previous cell disappears without being undone separately.
void CMapMapWnd::ToggleMarkerOnWindow() {
  const ui::Rect r = MapRect();
  Invalidate(&r, false);
  Update();
}

void CMapMapWnd::OnLButtonDown(ui::Point p) {
  // Pending paints are finished first, before the drag changes what the window shows.
  Update();
  // Presses on the rulers or the margin start nothing.
  if (dragging_ || !MapRect().Contains(p)) return;
  dragging_ = true;
  SetCapture();
  SetTimer(kDragTimer, kDragTimerMs);
  // FONT_MAP works in coordinates relative to the map, so the ruler margin is taken off: a press
  // at (21, 19) becomes (5, 3).
  map_.SetHover(map_.CellAt(p.x - kMapLeft, p.y - kMapTop));
  markerShown_ = true;
  ToggleMarkerOnWindow();
}

void CMapMapWnd::OnMouseMove(ui::Point p) {
  if (!dragging_) return;
  // With the mouse captured, points outside the map arrive as well, so the coordinates passed on
  // can be negative or beyond the far side. The step tells whether the view scrolled or another
  // cell is hovered; with neither there is nothing to redraw.
  const FONT_MAP::DRAG_STEP step = map_.DragTo(p.x - kMapLeft, p.y - kMapTop);
  if (!step.scrolled && !step.hoverChanged) return;
  markerShown_ = true;
  ToggleMarkerOnWindow();
}

void CMapMapWnd::OnLButtonUp() {
  if (!dragging_) return;
  // The timer and the capture are given up before the main frame is told, so whatever it does in
  // answer starts with the mouse free.
  EndDrag();
  const int32_t glyph = map_.GlyphToGo(font_, layoutPage_);
  // A negative result means there is no glyph to go to, and no message is sent.
  if (glyph < 0) return;
  if (notify != nullptr)
    notify->Send(WMX_GOTOGLYPH, ui::WPARAM(glyph), 0);
  else
    ui::SendToMainWindow(WMX_GOTOGLYPH, ui::WPARAM(glyph), 0);
}

void CMapMapWnd::OnPaint() {
  using namespace font_map_detail;
  WINDOW_PAINT paint(this, WINDOW_PAINT::kBuffered);
  if (!paint) return;
  gfx::DrawContext* target = paint.canvas().target();
  if (target == nullptr) return;
  gfx::DrawContext& dc = *target;
  const ui::Rect client = GetClientRect();
  // The repaints requested in this class skip the erase, so this fill is what removes the old
  // picture before the rulers and the map are drawn.
  dc.FillRect(client, ui::GetSysColorBrush(ui::color::kButtonFace));

  // A sunken edge along the top and the left of the map.
  gfx::Pen grey(gfx::Pen::Style::kSolid, 1, kGrey);
  gfx::Pen black(gfx::Pen::Style::kSolid, 1, kBlack);
  gfx::Pen light(gfx::Pen::Style::kSolid, 1, kLightGrey);
  // The pen found here is put back at the end, because the three pens are locals and must not stay
  // selected once they are destroyed.
  const gfx::Pen* before = dc.SelectPen(&grey);
  Line(dc, 0, 0, client.right, 0);
  dc.SelectPen(&black);
  dc.MoveTo(client.right, kEdge);
  dc.LineTo(kEdge, kEdge);
  dc.LineTo(kEdge, client.bottom);
  dc.SelectPen(&light);
  dc.MoveTo(client.right, kEdge + 1);
  dc.LineTo(kEdge + 1, kEdge + 1);
  dc.LineTo(kEdge + 1, client.bottom);

  const ui::Rect map = MapRect();
  // Unzoomed, a default origin with the full side as span copies the map one to one. Zoomed, a
  // part of kZoomSpan codes is stretched over the same square, so one call serves both.
  const FONT_MAP_CELL origin = map_.zoomed() ? map_.zoomOrigin() : FONT_MAP_CELL{};
  const int32_t span = map_.zoomed() ? FONT_MAP::kZoomSpan : FONT_MAP::kSide;
  if (font_ == nullptr) {
    dc.FillRect(map, ui::GetSysColorBrush(ui::color::kButtonFace));
  } else {
    gfx::DrawContext source;
    std::unique_ptr<gfx::Bitmap> codes = MonochromeMap(map_.codeRows());
    gfx::Bitmap* previous = source.SelectBitmap(codes.get());
    // Set bits take the background colour, clear ones the text colour.
    dc.SetTextColor(kWhite);
    // Covered codes come out blue in the Unicode layout and green in a code page layout, and the
    // others white.
    dc.SetBkColor(layoutPage_ ? kPageGreen : kCodeBlue);
    dc.StretchBlt(map.left, map.top, FONT_MAP::kSide, FONT_MAP::kSide, source, origin.x, origin.y,
                  span, span, gfx::rop::kSrcCopy);
    std::unique_ptr<gfx::Bitmap> pageCodes;
    if (layoutPage_ != nullptr) {
      // The codes of the page are tinted by exclusive or, so the marks below remain readable.
      // White (255, 255, 255) with the tint (64, 0, 0) gives (191, 255, 255), and green (0, 255,
      // 0) gives (64, 255, 0). Codes outside the page are combined with black, which changes
      // nothing.
      pageCodes = MonochromeMap(map_.pageRows());
      source.SelectBitmap(pageCodes.get());
      dc.SetTextColor(kBlack);
      dc.SetBkColor(kPageTint);
      dc.StretchBlt(map.left, map.top, FONT_MAP::kSide, FONT_MAP::kSide, source, origin.x, origin.y,
                    span, span, gfx::rop::kSrcInvert);
    }
    // The original bitmap goes back before the map bitmaps are destroyed at the end of this block,
    // since a bitmap must not be deleted while it is selected.
    source.SelectBitmap(previous);
  }

  if (!map_.zoomed()) {
    // Sixteen columns and rows of 16 codes each.
    dc.SelectPen(&black);
    for (int32_t k = 0; k <= FONT_MAP::kSide / kRulerStep; ++k) {
      // One position serves both rulers because kMapLeft and kMapTop are both 16. For k = 3 the
      // long tick is at 64, the short one at 72, and the digit covers 71 to 73.
      const int32_t at = kMapLeft + kRulerStep * k;
      Line(dc, at, kEdge, at, kTickEnd);
      Line(dc, kEdge, at, kTickEnd, at);
      // The last tick closes the ruler. There is no block after it, so it gets no half tick and no
      // digit.
      if (k == FONT_MAP::kSide / kRulerStep) break;
      const int32_t half = at + kRulerStep / 2;
      Line(dc, half, kEdge, half, kShortTickEnd);
      Line(dc, kEdge, half, kShortTickEnd, half);
      DrawDigit(dc, half - kDigitWidth / 2, kLabelOffset - 1, int(k), false);
      DrawDigit(dc, kLabelOffset - 1, half - kDigitWidth / 2, int(k), true);
    }
  } else {
    for (int32_t k = 0; k <= FONT_MAP::kZoomSpan; ++k) {
      const int32_t at = kMapLeft + FONT_MAP::kZoomCell * k;
      // Grid lines are drawn between cells and left out on the outer edges of the map.
      if (k > 0 && k < FONT_MAP::kZoomSpan) {
        dc.SelectPen(&light);
        Line(dc, at, map.top, at, map.bottom);
        Line(dc, map.left, at, map.right, at);
      }
      dc.SelectPen(&black);
      Line(dc, at, kEdge, at, kTickEnd);
      Line(dc, kEdge, at, kTickEnd, at);
      // Every second line gets a label, which leaves room for two or more digits. The label
      // belongs to the line, so it names the column or row that begins there: with an origin of
      // 32, the line k = 4 reads 24 in hexadecimal.
      if (k % 2 != 0) continue;
      DrawLabel(dc, at, kLabelOffset - 1, int(origin.x + k), false);
      DrawLabel(dc, at, kLabelOffset - 1, int(origin.y + k), true);
    }
  }
  dc.SelectPen(before);
  // The marker goes on last because it combines with the map pixels already there.
  if (markerShown_) DrawMarker(dc);
}

void CMapMapWnd::DrawMarker(gfx::DrawContext& dc) const {
  using namespace font_map_detail;
  // A checker of alternate pixels, two bytes a row.
  static const uint8_t kChecker[16] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0,
                                       0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
  const ui::Rect map = MapRect();
  const FONT_MAP_CELL hover = map_.hover();
  const gfx::Pen grey(gfx::Pen::Style::kSolid, 1, kGrey);
  // The pattern bitmap is declared before the brush made from it, so it is destroyed after the
  // brush.
  const std::unique_ptr<gfx::Bitmap> pattern = gfx::Bitmap::FromMonochromeRows(8, 8, kChecker);
  const std::unique_ptr<gfx::Brush> dots = gfx::Brush::Pattern(*pattern);
  // The state saved here covers the clip, pen, brush, colours and mix. RestoreDC at the end resets
  // them all at once, before the local pen and brush are destroyed.
  dc.SaveDC();
  // The clip keeps the cross off the rulers, also when the hovered cell lies outside the zoomed
  // part.
  dc.IntersectClipRect(map);
  if (map_.zoomed()) {
    const FONT_MAP_CELL origin = map_.zoomOrigin();
    // The cell is placed relative to the visible part: with hover.x = 20 and an origin of 16, it
    // starts four cell widths from the left of the map.
    const int32_t x = map.left + FONT_MAP::kZoomCell * (hover.x - origin.x);
    const int32_t y = map.top + FONT_MAP::kZoomCell * (hover.y - origin.y);
    const int32_t cell = FONT_MAP::kZoomCell;
    dc.SelectPen(&grey);
    dc.SetMix(gfx::Mix::kXor);
    // Two neighbouring lines make a cross two pixels thick. They come in from the four sides and
    // stop at the hovered cell, which is inverted as a whole below.
    for (int32_t d : {3, 4}) {
      Line(dc, map.left, y + d, x, y + d);
      Line(dc, map.right, y + d, x + cell, y + d);
      Line(dc, x + d, map.top, x + d, y);
      Line(dc, x + d, map.bottom, x + d, y + cell);
    }
    dc.InvertRect(ui::Rect{x, y, x + cell, y + cell});
  } else {
    // A dotted cross through the hovered code, in two greys.
    dc.SelectBrush(dots.get());
    dc.SetTextColor(kDotDark);
    dc.SetBkColor(kDotLight);
    // The brush is combined with the map by exclusive or, so the dots differ from whatever lies
    // beneath: over white the dark dots give 191 and the light ones 55. At the crossing both
    // strips apply the same brush pixel, which cancels out, so the hovered code keeps its own
    // colour.
    dc.PatBlt(map.left, map.top + hover.y, FONT_MAP::kSide, 1, gfx::rop::kPatInvert);
    dc.PatBlt(map.left + hover.x, map.top, 1, FONT_MAP::kSide, gfx::rop::kPatInvert);
  }
  dc.RestoreDC(-1);
}

// ---------------------------------------------------------------------------
// The panel.

CMapDlg::CMapDlg(ui::Window* parent) : CPanelDlg(kTemplateId, parent) {
  // The template has to be registered before Create is called on the dialog, so the constructor
  // does it.
  font_map_detail::RegisterMapPanelTemplate();
  RegisterHandlers();
}

CMapDlg::~CMapDlg() {
  if (ui::IsWindow(&mapWindow)) mapWindow.Destroy();
}

void CMapDlg::RegisterHandlers() {
  OnCommand(kZoomIn, [this] { mapWindow.ToggleZoom(); });
  OnUpdateUI(kZoomIn, [this](ui::CommandUI& ui) {
    ui.Enable(mapWindow.font() != nullptr);
    ui.SetCheck(mapWindow.map().zoomed() ? 1 : 0);
    // The status line has no notification of its own. It is brought up to date whenever the state
    // of this button is asked for, and without this call it would not follow the drag.
    RefreshStatus();
  });
  OnCommand(kCodepageMode, [this] {
    codepageMode_ = !codepageMode_;
    // The slot found by the last Refill is used again, so switching the mode sends no query to the
    // main frame.
    mapWindow.SetFont(font_, FontMapLayoutPage(font_, codepageMode_, codepageSlot_));
  });
  OnUpdateUI(kCodepageMode, [this](ui::CommandUI& ui) {
    ui.Enable(font_ != nullptr && codepageSlot_ >= 0);
    ui.SetCheck(codepageMode_ ? 1 : 0);
  });
  OnCommand(kUpdate, [this] {
    // Rebuilds from the font as it is now, with the slot already held.
    mapWindow.SetFont(font_, FontMapLayoutPage(font_, codepageMode_, codepageSlot_));
  });
  OnUpdateUI(kUpdate, [](ui::CommandUI& ui) { ui.Enable(true); });
}

void CMapDlg::SetFont(FONT* font) {
  font_ = font;
  // Hidden, the panel only notes the font; it refills when shown.
  if (ui::IsWindow(this) && !IsVisible()) {
    outOfDate_ = true;
    return;
  }
  Refill();
}

void CMapDlg::OnShown() {
  // Refill is called directly and not through SetFont, because the visibility test there could put
  // the work off again while the frame is still being shown.
  if (outOfDate_) Refill();
}

void CMapDlg::Refill() {
  outOfDate_ = false;
  // The slot is cleared first, so a font in another chart mode does not inherit the slot of the
  // previous font.
  codepageSlot_ = -1;
  if (font_ != nullptr && font_->chart_mode == FONT::kCodepageMode) {
    int32_t slot = -1;
    if (querySlot) {
      slot = querySlot();
    } else {
      ui::Window* to = mainFrame ? mainFrame : ui::MainWindow();
      // The lParam of -1 goes with the query. With no window to ask, the slot stays at -1.
      if (to != nullptr) slot = int32_t(to->Send(WMX_QUERY, ui::WPARAM(kQueryCodepageSlot), -1));
    }
    // The answer is filtered, and the Codepage mode button is enabled only when the result is 0 or
    // more.
    codepageSlot_ = FontMapDoubleByteSlot(slot);
  }
  mapWindow.SetFont(font_, FontMapLayoutPage(font_, codepageMode_, codepageSlot_));
}

bool CMapDlg::OnInitDialog() {
  using namespace font_map_detail;
  // The order matters from here on: the toolbar must exist and have its final size before
  // ApplyLayout measures it, and the status text is set once the layout is done.
  CPanelDlg::OnInitDialog();
  toolbar.Create(ui::ws::kChild | ui::ws::kVisible | ui::tbstyle::kFlat | ui::tbstyle::kToolTips |
                     ui::ccs::kNoDivider | ui::ccs::kNoResize,
                 kToolbarRect, this, kToolbarControlId);
  toolbar.LoadToolBar(kToolbarId);
  // The toolbar keeps the size it is given: it is made as large as its
  // buttons.
  const int count = toolbar.GetButtonCount();
  ui::Rect last;
  // The right edge of the last button gives the width of the whole row. Without buttons the
  // toolbar keeps its starting 14 by 14.
  if (count > 0 && toolbar.GetItemRect(count - 1, &last)) {
    const ui::Size button = toolbar.GetButtonSize();
    toolbar.MoveWindow(ui::Rect{kToolbarRect.left, kToolbarRect.top, kToolbarRect.left + last.right,
                                kToolbarRect.top + std::max(button.cy, last.bottom)});
  }
  ApplyLayout();
  if (g_MonoFont != nullptr)
    if (ui::Window* line = GetDlgItem(kStatusLine)) line->SetFont(g_MonoFont, false);
  RefreshStatus();
  return true;
}

void CMapDlg::ApplyLayout() {
  using namespace font_map_detail;
  ui::Window* placeholder = GetDlgItem(kMapPlaceholder);
  // Used as it stands when the template has no placeholder: a full-size map at the top left.
  ui::Rect place{0, 0, CMapMapWnd::kSize, CMapMapWnd::kSize};
  if (placeholder != nullptr) {
    place = ScreenToClient(placeholder->GetWindowRect());
    placeholder->Show(ui::sw::kHide);
  }
  // Never under the toolbar, whatever the dialog font makes of the template.
  const int32_t belowToolbar = ScreenToClient(toolbar.GetWindowRect()).bottom + 2;
  if (place.top < belowToolbar) {
    // The bottom moves first because the shift is computed from the old top. With a top of 20 and
    // a limit of 26 both edges move by 6, so the height used further down is unchanged.
    place.bottom += belowToolbar - place.top;
    place.top = belowToolbar;
  }
  // The pointer is copied, so a main frame assigned to the panel after this point does not reach
  // the map window.
  mapWindow.notify = mainFrame;
  mapWindow.CreateMap(this, ui::Point{place.left, place.top}, kMapWindowId);
  // How much taller the map is than its placeholder: one 200 pixels high gives 280 - 200 = 80, and
  // the status line and the panel both take up that difference. It is negative when the
  // placeholder is the taller one.
  const int32_t grow = CMapMapWnd::kSize - place.Height();
  if (ui::Window* line = GetDlgItem(kStatusLine)) {
    ui::Rect r = ScreenToClient(line->GetWindowRect());
    // The right edge mirrors the left margin: a line starting at 5 ends at 275.
    line->MoveWindow(ui::Rect{r.left, r.top + grow, CMapMapWnd::kSize - r.left, r.bottom + grow});
  }
  const ui::Rect window = GetWindowRect();
  const ui::Rect client = GetClientRect();
  // The difference between window and client width is the border, so the client area ends up
  // exactly as wide as the map.
  SetWindowPos(nullptr, 0, 0, CMapMapWnd::kSize + window.Width() - client.Width(),
               window.Height() + grow,
               ui::swp::kNoMove | ui::swp::kNoZOrder | ui::swp::kNoActivate);
}

void CMapDlg::RefreshStatus() {
  ui::Window* line = GetDlgItem(kStatusLine);
  if (line == nullptr) return;
  const std::string text = mapWindow.StatusText();
  // Idle updates come often, so the control is touched only when the text differs from what it
  // shows.
  if (text == shownStatus_) return;
  shownStatus_ = text;
  line->SetText(text);
}

// ---------------------------------------------------------------------------
// The floating frame and what the main frame keeps.

ui::LRESULT CMapFrame::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kIdleUpdateCmdUI:
      // The message is handled here in full and is not passed on to the base class.
      if (panel != nullptr && ui::IsWindow(panel)) panel->Send(message, wParam, lParam);
      return 0;
    case ui::msg::kShowWindow: {
      // The base class handles the change first, and then a panel that missed a font while hidden
      // catches up.
      const ui::LRESULT result = MiniFrameWindow::WindowProc(message, wParam, lParam);
      if (wParam != 0 && panel != nullptr && ui::IsWindow(panel)) panel->OnShown();
      return result;
    }
    case ui::msg::kClose:
      // The close box is the main frame's Font Map toggle, so that the frame
      // remembers the panel as not wanted; the panel is kept either way.
      if (ui::Window* owner = GetOwner(); owner != nullptr && IsVisible())
        owner->Send(ui::msg::kCommand, ui::WPARAM(kToggleCommand), 0);
      // Reached with the frame still visible when there is no owner or the command did not hide
      // it. The message does not go to the base class, whose default handling would destroy the
      // window.
      if (IsVisible()) Show(ui::sw::kHide);
      return 0;
    default:
      return MiniFrameWindow::WindowProc(message, wParam, lParam);
  }
}

FONT_MAP_PANEL::FONT_MAP_PANEL() = default;

FONT_MAP_PANEL::~FONT_MAP_PANEL() {
  Destroy();
}

bool FONT_MAP_PANEL::Create(ui::Window* mainFrame, int32_t x, int32_t y) {
  // A second Create starts over, so an earlier frame and panel do not linger.
  Destroy();
  frame_ = std::make_unique<CMapFrame>();
  if (!frame_->CreateMiniFrame("Font Map", ui::mfs::kSyncActive | ui::ws::kSysMenu,
                               ui::Rect{x, y, x + CMapMapWnd::kSize, y + CMapMapWnd::kSize},
                               mainFrame)) {
    frame_.reset();
    return false;
  }
  panel_ = std::make_unique<CMapDlg>(frame_.get());
  // Must come before Create, which lays out the dialog and copies this pointer to the map window.
  panel_->mainFrame = mainFrame;
  if (!panel_->Create(frame_.get())) {
    Destroy();
    return false;
  }
  // Linked only once the panel exists in full, so the frame's handlers do not reach a half-made
  // one.
  frame_->panel = panel_.get();
  // The frame fits around the panel.
  const ui::Rect panelRect = panel_->GetWindowRect();
  const ui::Rect window = frame_->GetWindowRect();
  const ui::Rect client = frame_->GetClientRect();
  panel_->SetWindowPos(nullptr, 0, 0, 0, 0,
                       ui::swp::kNoSize | ui::swp::kNoZOrder | ui::swp::kNoActivate);
  // The frame was first made with a provisional size. Its border and caption, the difference
  // between window and client area, are added to the size the panel settled on.
  frame_->SetWindowPos(nullptr, 0, 0, panelRect.Width() + window.Width() - client.Width(),
                       panelRect.Height() + window.Height() - client.Height(),
                       ui::swp::kNoMove | ui::swp::kNoZOrder | ui::swp::kNoActivate);
  return true;
}

void FONT_MAP_PANEL::Destroy() {
  // The link is cut first, so messages that reach the frame during the teardown find no panel. The
  // panel then goes before the frame that is its parent. With nothing created this does nothing.
  if (frame_) frame_->panel = nullptr;
  if (panel_ && ui::IsWindow(panel_.get())) panel_->Destroy();
  panel_.reset();
  if (frame_ && ui::IsWindow(frame_.get())) frame_->Destroy();
  frame_.reset();
}

ui::Window* FONT_MAP_PANEL::Frame() {
  return frame_.get();
}

void FONT_MAP_PANEL::SetFont(FONT* font) {
  // A font handed over before Create is dropped, so the caller has to pass it again afterwards.
  if (panel_) panel_->SetFont(font);
}

void FONT_MAP_PANEL::IdleUpdate() {
  if (panel_ && ui::IsWindow(panel_.get())) panel_->Send(ui::msg::kIdleUpdateCmdUI, 1, 0);
}
