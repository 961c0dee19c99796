/*
 * Prints the codes of a font either as a chart or as detailed cells for the selected glyphs.
 * PrepareItems comes first and fixes firstCode and the item fields; SetupLayout then derives the
 * header and cell sizes from the page and the font heights. DrawPageHeader draws the parts around
 * the cells, and DrawItem turns an item number into a code and passes it to DrawDetailCell or
 * DrawChartCell. Both cell methods draw their own text and leave the outline to DrawGlyph, which
 * fits the glyph into the box they have left over.
 */
#include "appkit/font_print.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "appkit/wmx_messages.h"
#include "model/font.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/string_table.h"
#include "model/viewtransform.h"
#include "model/weightvector.h"
#include "platform/application.h"
#include "platform/window.h"
#include "views/canvas.h"
#include "views/color_model.h"
#include "views/glyph_painter.h"

namespace {

constexpr int32_t kFontPrintTitleText = 59517;
constexpr int32_t kFontPrintBandText = 59518;
constexpr int32_t kFontPrintPageText = 59519;

constexpr gfx::Color kFontPrintBlack = gfx::Rgb(0, 0, 0);
constexpr gfx::Color kFontPrintWhite = gfx::Rgb(255, 255, 255);

// printf into a string (the texts are short: a line of a cell).
template <typename... Args>
std::string FontPrintFormat(const char* format, Args... args) {
  // The result is cut at 511 bytes, which a long glyph note can reach. The arguments must match
  // the format, since the compiler cannot check them through this template.
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

// The character of a code below 256 as text (codes are Latin-1 positions,
// text is UTF-8).
std::string FontPrintCharacter(int32_t code) {
  std::string out;
  if (code < 0x80) {
    out.push_back(char(code));
  } else {
    // Two-byte UTF-8: the top two bits of the code go into the lead byte and the low six into the
    // second. Code 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9. Codes of 256 and more would
    // not fit this scheme, so CaptionAt checks the range first.
    out.push_back(char(0xC0 | (code >> 6)));
    out.push_back(char(0x80 | (code & 0x3F)));
  }
  return out;
}

void FontPrintFill(gfx::DrawContext* dc, const gfx::Rect& r, gfx::Color color) {
  if (r.IsEmpty()) return;
  const std::unique_ptr<gfx::Brush> brush = gfx::Brush::Solid(color);
  dc->FillRect(r, brush.get());
}

// A black bar; a rule thinner than a pixel still shows as one.
void FontPrintRule(gfx::DrawContext* dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // Callers pass widths made by integer division, which can come out as 0; the rule is then
  // widened to one pixel instead of vanishing.
  if (right <= left) right = left + 1;
  if (bottom <= top) bottom = top + 1;
  dc->FillRect(gfx::Rect{left, top, right, bottom}, gfx::DrawContext::StockBlackBrush());
}

// Text whose right edge (and, with `bottom`, whose bottom) lies at (x, y).
void FontPrintTextAlignedRight(gfx::DrawContext* dc, int32_t x, int32_t y, const std::string& text,
                               bool bottom) {
  // The extent is measured in the font selected at that moment, so the caller has to select the
  // font before the call.
  const gfx::Size extent = dc->GetTextExtent(text);
  dc->TextOut(x - extent.cx, bottom ? y - extent.cy : y, text);
}

}  // namespace

CFontPrint::CFontPrint(FONT* f) : font(f) {}

std::string CFontPrint::GetTitle() {
  return StringFromTable(kFontPrintTitleText);
}

// Both kinds set the same fields, so that nothing from an earlier call with the other kind is left
// over.
void CFontPrint::PrepareItems() {
  currentItem = 0;
  if (detailed) {
    // From code 0 on, an item number is the code itself, which is also its bit position in the
    // selection set.
    firstCode = 0;
    itemCount = 0;
    selectionBits = nullptr;
    selectedOnly = 1;
    if (ui::Window* main = ui::MainWindow()) {
      itemCount = int(main->Send(WMX_QUERY, kQuerySelectedCount));
      // The address comes back as the message result and is stored without copying the bits, so
      // the window's set has to stay alive while the printout uses it.
      selectionBits = reinterpret_cast<const uint32_t*>(main->Send(WMX_QUERY, kQuerySelectionBits));
    }
    // Without the bit set there is no telling which codes are selected.
    if (!selectionBits) itemCount = 0;
    // The bit set has one bit per code of the font window.
    itemLimit = font ? std::max(0, int(font->last_code) + 1) : 0;
    if (itemLimit == 0) itemCount = 0;
    return;
  }
  // If no code has a glyph, first stays 0 and the chart starts at the beginning.
  int32_t first = 0;
  if (font) {
    for (int32_t code = 0; code <= font->last_code; ++code) {
      if (font->GetGlyphByCode(code)) {
        first = code;
        break;
      }
    }
  }
  // Rounding down makes each row start at a multiple of 16. With the first glyph at 35 and the
  // last code 255, firstCode is 35 - 3 = 32 and itemCount is 224, or 14 full rows.
  firstCode = first - first % 16;
  itemCount = font ? std::max(0, int(font->last_code - firstCode + 1)) : 0;
  selectionBits = nullptr;
  selectedOnly = 0;
  itemLimit = 0;
}

// The page rectangle is shrunk in place, so a second call on the same rectangle would take the
// margins off again. The width is read only after that, so the columns fit between the margins.
void CFontPrint::SetupLayout() {
  page.left += 2 * height16;
  page.top += 2 * height16;
  page.right -= 2 * height16;
  page.bottom -= 2 * height16;
  SetHeaderHeight(height16 + 2 * (height9 + height7));
  const int width = page.Width();
  if (detailed)
    SetCellSize(width / 2, width / 16 + 3 * height6);
  else
    SetCellSize(width / 16, width / 16 + 2 * height6);
}

void CFontPrint::DrawPageHeader(const gfx::Rect& r, int pageIndex) {
  gfx::DrawContext* context = dc();
  if (!context) return;
  context->SetBkMode(gfx::BkMode::kTransparent);

  // The black band with the printout's name in white.
  FontPrintFill(context, gfx::Rect{r.left, r.top, r.right, r.top + 3 * margin + height9},
                kFontPrintBlack);
  context->SelectFont(font9Bold.get());
  context->SetTextColor(kFontPrintWhite);
  context->TextOut(r.left + margin, r.top + 2 * margin, StringFromTable(kFontPrintBandText));

  context->SetTextColor(kFontPrintBlack);
  context->SetBkColor(kFontPrintWhite);

  // The date and time of printing in the user's form.
  char date[128] = {};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // If the local time cannot be found, date stays an empty string and the header is printed
  // without it.
  if (localtime_r(&now, &local)) std::strftime(date, sizeof date, "%c", &local);
  context->SelectFont(font7.get());
  FontPrintTextAlignedRight(context, r.right, r.top + height9 + height7, date, false);

  context->SelectFont(font16.get());
  const char* name = font ? font->GetDisplayName() : nullptr;
  context->TextOut(r.left, r.top + height9 + height7, name ? name : "");

  context->SelectFont(font9.get());
  const char* pageFormat = StringFromTable(kFontPrintPageText);
  // The page index counts from 0 and is printed from 1. The text ends one and a half height7 above
  // the bottom and the rule begins one height7 above it, which leaves half a line between them.
  FontPrintTextAlignedRight(
      context, r.right, r.bottom - (3 * height7) / 2,
      FontPrintFormat(pageFormat ? pageFormat : "%d/%d", pageIndex + 1, pages), true);

  const int32_t ruleTop = r.bottom - height7;
  FontPrintRule(context, r.left, ruleTop, r.right, ruleTop + height7 / 2);
}

// For code 65, modes 4, 5 and 6 give "65", "41" and "101". These three print the code whether or
// not a glyph is there, while the index and width modes need a glyph.
std::string CFontPrint::CaptionAt(int32_t code) const {
  if (!font) return "***";
  const int32_t index = font->GlyphIndexAtCode(code);
  const GLYPH* glyph = index >= 0 ? font->GetGlyph(index) : nullptr;
  switch (captionMode) {
    case 0: {
      const char* name = font->GetNameAtCode(code);
      return name && *name ? name : "***";
    }
    case 1: {
      int32_t unicode = -1;
      // In a Unicode chart the code itself decides the value, so even an empty cell can show one.
      // Otherwise it is the first value of the glyph, if it has any.
      if (font->IsUnicodeChartMode())
        unicode = font->ChartCodeToUnicode(code);
      else if (glyph && glyph->UnicodeCount() > 0)
        unicode = glyph->GetUnicode(0);
      if (unicode < 0 || unicode == 0xFFFF) return "***";
      return FontPrintFormat("%.4X", unsigned(unicode));
    }
    case 2:
      return glyph ? FontPrintFormat("%d", int(index)) : "***";
    case 3: {
      if (!glyph) return "***";
      WEIGHTVECTOR limited;
      limited.CopyFrom(&font->preview_weights);
      // The weights are copied so that the count can be lowered to the masters of this glyph
      // without touching the font's own vector.
      limited.count = std::min(limited.count, glyph->Masters());
      // The widths of the masters lie one METRIC apart, so the blend steps through them with that
      // stride.
      return FontPrintFormat(
          "%d", int(limited.BlendShortX(&glyph->Metrics()[0].width, sizeof(GLYPH::METRIC))));
    }
    case 4:
      return FontPrintFormat("%d", int(code));
    case 5:
      return FontPrintFormat("%X", unsigned(code));
    case 6:
      return FontPrintFormat("%o", unsigned(code));
    case 7:
      return code >= 0 && code < 256 ? FontPrintCharacter(code) : FontPrintFormat("%d", int(code));
    default:
      return "***";
  }
}

// The measurements in these lines are taken from master 0, while the picture beside them follows
// the font's preview weights when there are several masters.
std::vector<CFontPrint::DetailLine> CFontPrint::DetailLines(int32_t code) const {
  std::vector<DetailLine> lines;
  if (!font) return lines;
  const int32_t index = font->GlyphIndexAtCode(code);
  const GLYPH* glyph = index >= 0 ? font->GetGlyph(index) : nullptr;
  if (!glyph) return lines;

  const char* name = glyph->Name();
  lines.push_back({name ? name : "", kFontPrintBlack, false});

  std::string unicodes = FontPrintFormat("Index: %d, Unicode: ", int(index));
  for (int i = 0; i < glyph->UnicodeCount(); ++i) {
    if (i > 0) unicodes += " ";
    unicodes += FontPrintFormat("%.4X", unsigned(glyph->GetUnicode(i)));
  }
  lines.push_back({unicodes, kFontPrintBlack, true});

  const int32_t nodes = glyph->NodeCount();
  // Contour indices count from 0, so the index of the last node's contour plus one is the number
  // of contours.
  const int32_t contours = nodes > 0 ? glyph->GetContourIndex(nodes - 1) + 1 : 0;
  std::string outline = FontPrintFormat("Nodes: %d, Contours: %d", int(nodes), int(contours));
  if (glyph->components && glyph->components->count > 0)
    outline += FontPrintFormat(", Components: %d", int(glyph->components->count));
  lines.push_back({outline, gfx::Rgb(128, 0, 0), true});

  const char* note = glyph->Note();
  if (note && *note)
    lines.push_back({FontPrintFormat("Note: %s", note), gfx::Rgb(128, 128, 0), true});

  const int width = glyph->Width(0);
  SRECT box;
  glyph->GetBoundingRect(0, &box, &font->glyphs, 0.0);
  // A glyph with an empty box, such as a space, gets neither the box line nor the side bearings.
  if (!box.IsEmpty()) {
    lines.push_back({FontPrintFormat("BBox: (%d, %d) - (%d, %d)", int(box.xMin), int(box.yMin),
                                     int(box.xMax), int(box.yMax)),
                     gfx::Rgb(0, 0, 128), true});
    // The right bearing is what remains of the advance width: a box from 50 to 540 in a width of
    // 600 gives LSB 50 and RSB 60.
    lines.push_back({FontPrintFormat("LSB: %d, RSB: %d, Width: %d", int(box.xMin),
                                     width - int(box.xMax), width),
                     gfx::Rgb(0, 0, 128), true});
  }
  int32_t leftmost = 1000000;
  int32_t rightmost = -1000000;
  // The lower-case figures are measured at the height of the font's measurement line, not over the
  // whole box. Crossings at 80 and 500 in a width of 600 give lsb 80, rsb 100 and width 420, so
  // this width is the distance between the crossings and not the advance.
  if (glyph->GetCrossingRange(0, font->measurement_line, &leftmost, &rightmost)) {
    lines.push_back({FontPrintFormat("lsb: %d, rsb: %d, width: %d", int(leftmost),
                                     int(width - rightmost), int(rightmost - leftmost)),
                     gfx::Rgb(0, 128, 0), true});
  }
  return lines;
}

// Does nothing without a glyph, a device context or room in the box, so callers may pass a box
// that has shrunk to nothing.
void CFontPrint::DrawGlyph(int32_t glyphIndex, const gfx::Rect& box, bool rules) {
  GLYPH* glyph = font ? font->GetGlyph(glyphIndex) : nullptr;
  gfx::DrawContext* context = dc();
  if (!glyph || !context || box.IsEmpty()) return;

  VIEWTRANSFORM view;
  GEOMCONTEXT geometry;
  geometry.view = &view;
  geometry.gridX = geometry.gridY = 100;
  WEIGHTVECTOR blend;
  if (FontMasters(*font) > 1) {
    // The instance the font shows, held to the masters the glyph has.
    blend.CopyFrom(&font->preview_weights);
    blend.count = std::min(blend.count, glyph->Masters());
    geometry.master = -1;
    geometry.weights = &blend;
  }
  IRECT window;
  window.Set(box.left, box.top, box.right, box.bottom);
  geometry.window = window;
  // The fit has to come before the outline and the rules, as both use the geometry it sets up; the
  // same mapping puts the rules exactly on the drawn glyph.
  glyph->FitToView(&geometry, 100, &window, &font->glyphs, 0, font->info.upm);

  CANVAS canvas;
  canvas.Init();
  canvas.AttachWindowDC(context);
  GLYPHRENDERER renderer;
  renderer.glyph = glyph;
  renderer.masters = glyph->Masters();
  renderer.FillOutline(geometry, canvas, gfx::DrawContext::StockBlackPen(),
                       gfx::DrawContext::StockBlackBrush(), &font->glyphs, 0.0);
  // The canvas is released before the rules are drawn, since they go straight to the device
  // context it was attached to.
  canvas.Free();

  if (!rules) return;
  const int32_t u = (height7 / 10) / 2;
  // Master -1 means the blend, so the advance is mixed with the same weights as the outline and
  // the right-hand rule belongs to the instance shown.
  const int32_t advance = geometry.master < 0
                              ? blend.BlendShortX(&glyph->Metrics()[0].width, sizeof(GLYPH::METRIC))
                              : glyph->Width(0);
  const int32_t originX = geometry.ToScreenX(0);
  const int32_t baseY = geometry.ToScreenY(0);
  const int32_t advanceX = geometry.ToScreenX(advance);
  FontPrintRule(context, originX, box.top, originX + u, box.bottom);
  FontPrintRule(context, box.left, baseY, box.right, baseY + u);
  FontPrintRule(context, advanceX, box.top, advanceX + u, box.bottom);
}

// Relies on DrawItem having checked the font and the device context. A code without a glyph leaves
// its cell blank.
void CFontPrint::DrawDetailCell(const gfx::Rect& c, int32_t code) {
  gfx::DrawContext* context = dc();
  const int32_t index = font->GlyphIndexAtCode(code);
  if (index < 0 || !font->GetGlyph(index)) return;
  const int32_t t = height7 / 10;

  // The framed square of the glyph.
  const int32_t side = c.Height() - height6 - margin;
  gfx::Rect square{c.left, c.top, c.left + side, c.top + side};
  if (t > 0) context->FrameRect(square, gfx::DrawContext::StockBlackBrush(), t, t);
  square.left += t + margin;
  square.top += t + margin;
  square.right -= t + margin;
  square.bottom -= t + margin;

  // The text column beside it.
  const int32_t x = c.left + side + height7 + 2 * margin;
  int32_t y = c.top;
  // The clip cuts long names and notes at the edge of the cell, so they do not run into the next
  // column. It is undone after the last line, together with the font and colours, before the glyph
  // is drawn.
  context->SaveDC();
  context->IntersectClipRect(c);
  context->SetBkColor(kFontPrintWhite);
  for (const DetailLine& line : DetailLines(code)) {
    context->SelectFont(line.small ? font6.get() : font7.get());
    context->SetTextColor(line.color);
    context->TextOut(x, y, line.text);
    y += line.small ? height6 : height7;
  }
  context->RestoreDC(-1);

  DrawGlyph(index, square, true);
}

// Works inwards: the band and grid lines take the edges of the cell, then `inset` loses the
// caption at the top and the index at the bottom, and the glyph gets what is left. The band is
// filled before the lines so that they stay visible over it.
void CFontPrint::DrawChartCell(const gfx::Rect& c, int column, int row, int32_t code) {
  gfx::DrawContext* context = dc();
  const int32_t t = height7 / 10;
  const int32_t u = t / 2;

  // The caption band: yellow inside the encoding, grey past it.
  const bool encoded = code < font->cell_count;
  FontPrintFill(context, gfx::Rect{c.left, c.top, c.right, c.top + t + height6 + margin},
                encoded ? gfx::Rgb(255, 255, 220) : gfx::Rgb(240, 240, 240));

  // Neighbouring cells share one line: the left and top only at the edge.
  if (t > 0) {
    const gfx::Brush* black = gfx::DrawContext::StockBlackBrush();
    if (column == 0) context->FillRect(gfx::Rect{c.left, c.top, c.left + t, c.bottom}, black);
    if (row == 0) context->FillRect(gfx::Rect{c.left, c.top, c.right, c.top + t}, black);
    context->FillRect(gfx::Rect{c.right - t, c.top, c.right, c.bottom}, black);
    context->FillRect(gfx::Rect{c.left, c.bottom - t, c.right, c.bottom}, black);
  }
  gfx::Rect inset{c.left + t + margin, c.top + t + margin, c.right - t - margin,
                  c.bottom - t - margin};

  context->SelectFont(font6.get());
  context->SetTextColor(kFontPrintBlack);
  context->SetBkColor(kFontPrintWhite);
  context->TextOut(inset.left, inset.top, CaptionAt(code));

  inset.top += height6 + margin;
  FontPrintRule(context, c.left, inset.top, c.right, inset.top + u);

  const int32_t index = font->GlyphIndexAtCode(code);
  const GLYPH* glyph = index >= 0 ? font->GetGlyph(index) : nullptr;
  // An empty cell ends here with a grey block below its caption, without mark, index or lower
  // rule.
  if (!glyph) {
    FontPrintFill(context, gfx::Rect{inset.left, inset.top + margin, inset.right, inset.bottom},
                  gfx::Rgb(230, 230, 230));
    return;
  }
  if (glyph->mark != 0) {
    // The mark number becomes a hue between 0 and 1: 127 gives 127.5 / 255 = 0.5, and 255 would
    // give about 1.002 and is held at 1.0. A mark of 0 draws no square.
    const double hue = std::min((glyph->mark + 0.5) / 255.0, 1.0);
    const int32_t side = height6 / 2;
    FontPrintFill(context,
                  gfx::Rect{inset.left, inset.bottom - side, inset.left + side, inset.bottom},
                  HLStoRGB(hue, 0.5, 1.0));
  }
  context->SetTextColor(gfx::Rgb(0, 0, 128));
  // The index is set in the 6-point font still selected from the caption, and the height6 taken
  // off the inset next matches that font.
  FontPrintTextAlignedRight(context, inset.right, inset.bottom,
                            FontPrintFormat("%u", unsigned(index)), true);
  inset.bottom -= height6 + margin;
  FontPrintRule(context, c.left, inset.bottom, c.right, inset.bottom + u);

  DrawGlyph(index, inset, false);
}

void CFontPrint::DrawItem(const gfx::Rect& cell, int column, int row, int item, int /*page*/) {
  gfx::DrawContext* context = dc();
  if (!context || !font) return;
  context->SetBkMode(gfx::BkMode::kTransparent);
  // With firstCode 32, item 33 is code 65. The checks above cover both cell methods, which use the
  // font without testing it again.
  const int32_t code = firstCode + item;
  if (detailed)
    DrawDetailCell(cell, code);
  else
    DrawChartCell(cell, column, row, code);
}
