// Text for DrawContext. Qt lays out and rasterises the glyphs, without
// antialiasing, into a scratch image that serves as an ink mask; the context's
// own rasteriser then writes the text colour (and the background cell in
// opaque mode) through its mix mode and clip, like every other drawing.
//
// Strings are UTF-8. A font's requested face goes through the one mapping table
// below; a face that is not in the table is used when it is installed and
// replaced by the default sans face otherwise. A positive height is the cell
// height: the largest pixel size whose ascent plus descent fits it. A negative
// height is the character height and becomes the pixel size; 0 asks for the
// default cell height of 16.
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QFont>
#include <QtGui/QFontDatabase>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/graphics.h"
#include "platform/graphics_faces.h"

namespace gfx {
namespace {

// Requested faces and the installed families that stand in for them.
constexpr struct {
  const char* face;
  const char* family;
} kFaceMap[] = {
    {"Small Fonts", "DejaVu Sans"},
    {"MS Sans Serif", "DejaVu Sans"},
    {"MS Shell Dlg", "DejaVu Sans"},
    {"System", "DejaVu Sans"},
    {"Arial", "DejaVu Sans"},
    {"Courier", "DejaVu Sans Mono"},
    {"Courier New", "DejaVu Sans Mono"},
    {"Times New Roman", "DejaVu Serif"},
};

constexpr int32_t kDefaultCellHeight = 16;
constexpr int64_t kMaxPixelSize = 2048;

QString FamilyFor(const std::string& face) {
  const QString requested = QString::fromUtf8(face.data(), qsizetype(face.size()));
  for (const auto& entry : kFaceMap) {
    if (requested.compare(QLatin1String(entry.face), Qt::CaseInsensitive) == 0)
      return QString::fromLatin1(entry.family);
  }
  for (const QString& family : QFontDatabase::families()) {
    if (family.compare(requested, Qt::CaseInsensitive) == 0) return family;
    const QString plain = PlainFamilyName(family);
    if (plain.compare(requested, Qt::CaseInsensitive) == 0) return plain;
  }
  return QString::fromLatin1(kDefaultFamily);
}

QFont MakeQFont(const QString& family, int pixelSize, int32_t weight, bool italic) {
  QFont font(family);
  font.setPixelSize(pixelSize);
  // Weights are given on the 100..900 scale that Qt shares; 0 means normal.
  font.setWeight(QFont::Weight(weight <= 0 ? 400 : std::clamp(weight, 100, 900)));
  font.setItalic(italic);
  font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch));
  font.setHintingPreference(QFont::PreferFullHinting);
  font.setKerning(false);
  return font;
}

TextFace MakeFace(const Font& request) {
  const QString family = FamilyFor(request.face());
  auto faceOfSize = [&](int pixelSize) {
    TextFace face;
    face.font = MakeQFont(family, pixelSize, request.weight(), request.italic());
    const QFontMetrics metrics(face.font);
    face.ascent = metrics.ascent();
    face.descent = metrics.descent();
    return face;
  };
  const int64_t height = request.height() == 0 ? kDefaultCellHeight : int64_t(request.height());
  if (height < 0) return faceOfSize(int(std::min(-height, kMaxPixelSize)));

  const int64_t cell = std::min(height, kMaxPixelSize);
  TextFace face = faceOfSize(int(cell));
  int size = int(cell);
  if (face.cellHeight() > 0) size = std::max(1, int(cell * cell / face.cellHeight()));
  face = faceOfSize(size);
  while (face.cellHeight() > cell && size > 1)
    face = faceOfSize(--size);
  while (size < kMaxPixelSize) {
    TextFace larger = faceOfSize(size + 1);
    if (larger.cellHeight() > cell) break;
    face = larger;
    ++size;
  }
  return face;
}

}  // namespace

QString PlainFamilyName(const QString& family) {
  const qsizetype bracket = family.lastIndexOf(QLatin1String(" ["));
  return bracket > 0 && family.endsWith(QLatin1Char(']')) ? family.left(bracket) : family;
}

// Held for the life of the process so that Qt's font objects never outlive
// the application object at exit.
const TextFace& FaceFor(const Font* font) {
  using Key = std::tuple<std::string, int32_t, int32_t, bool>;
  static auto* cache = new std::map<Key, TextFace>();
  static const Font fallback("System", 0);
  if (font == nullptr) font = &fallback;
  const Key key{font->face(), font->height(), font->weight(), font->italic()};
  auto found = cache->find(key);
  if (found == cache->end()) found = cache->emplace(key, MakeFace(*font)).first;
  return found->second;
}

namespace {

QString ToQString(const std::string& text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The ink of a line of text: a mask laid out around the text cell with room
// for glyphs that reach beyond it.
struct TextMask {
  int32_t left = 0;  // from the cell's left
  int32_t top = 0;   // from the cell's top
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> ink;
};

TextMask RenderMask(const TextFace& face, const QString& text, int advance) {
  TextMask mask;
  const int pad = face.cellHeight() / 2 + 2;
  mask.left = -pad;
  mask.top = -pad;
  const int width = advance + 2 * pad;
  const int height = face.cellHeight() + 2 * pad;
  // One scratch image serves the lines of usual sizes (it grows to the
  // largest of them): a new image and the painting engine it brings cost
  // more than most lines. Only the line's own corner of it is cleared and
  // read. A very long line gets an image of its own, so that it does not stay
  // allocated.
  constexpr int64_t kScratchPixels = int64_t(1) << 20;
  static auto* scratchImage = new QImage();
  QImage own;
  QImage* scratch = &own;
  if (int64_t(std::max(width, scratchImage->width())) * std::max(height, scratchImage->height()) <=
      kScratchPixels) {
    if (scratchImage->width() < width || scratchImage->height() < height)
      *scratchImage = QImage(std::max(width, scratchImage->width()),
                             std::max(height, scratchImage->height()), QImage::Format_RGB32);
    scratch = scratchImage;
  } else {
    own = QImage(width, height, QImage::Format_RGB32);
  }
  if (scratch->isNull()) {  // no memory for it: the line shows no ink
    mask.width = 0;
    mask.height = 0;
    return mask;
  }
  for (int y = 0; y < height; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(scratch->scanLine(y));
    std::fill(row, row + width, qRgb(0, 0, 0));
  }
  {
    QPainter painter(scratch);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(face.font);
    painter.setPen(Qt::white);
    painter.drawText(QPoint(pad, pad + face.ascent), text);
  }
  // Only the box of the ink is kept: painting looks at every byte of the mask.
  // Ink is green of 128 or more: the top bit of the green byte.
  constexpr QRgb kInkBit = 0x8000;
  auto inked = [](QRgb pixel) { return (pixel & kInkBit) != 0; };
  int top = height, bottom = 0, left = width, right = 0;
  for (int y = 0; y < height; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(scratch->constScanLine(y));
    QRgb any = 0;
    for (int x = 0; x < width; ++x)
      any |= row[x];
    if (!(any & kInkBit)) continue;
    top = std::min(top, y);
    bottom = y + 1;
    int first = 0;
    while (!inked(row[first]))
      ++first;
    int last = width - 1;
    while (!inked(row[last]))
      --last;
    left = std::min(left, first);
    right = std::max(right, last + 1);
  }
  if (top >= bottom) {
    mask.width = 0;
    mask.height = 0;
    return mask;
  }
  mask.width = right - left;
  mask.height = bottom - top;
  mask.ink.resize(size_t(mask.width) * size_t(mask.height));
  for (int y = top; y < bottom; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(scratch->constScanLine(y)) + left;
    uint8_t* out = &mask.ink[size_t(y - top) * size_t(mask.width)];
    for (int x = 0; x < mask.width; ++x)
      out[x] = uint8_t((row[x] & kInkBit) >> 15);
  }
  mask.left += left;
  mask.top += top;
  return mask;
}

// Makes the mask cover the box [left, right) x [top, bottom) (cell
// coordinates) as well, keeping its ink.
void GrowMask(TextMask* mask, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (mask->width > 0 && mask->height > 0) {
    left = std::min(left, mask->left);
    top = std::min(top, mask->top);
    right = std::max(right, mask->left + mask->width);
    bottom = std::max(bottom, mask->top + mask->height);
  }
  if (left == mask->left && top == mask->top && right - left == mask->width &&
      bottom - top == mask->height)
    return;
  TextMask grown;
  grown.left = left;
  grown.top = top;
  grown.width = right - left;
  grown.height = bottom - top;
  grown.ink.assign(size_t(grown.width) * size_t(grown.height), 0);
  for (int32_t y = 0; y < mask->height; ++y)
    std::memcpy(
        &grown.ink[size_t(y + mask->top - top) * size_t(grown.width) + size_t(mask->left - left)],
        &mask->ink[size_t(y) * size_t(mask->width)], size_t(mask->width));
  *mask = std::move(grown);
}

// A line as drawn: its advance and its ink.
struct RenderedLine {
  int advance = 0;
  TextMask mask;
};

// Windows paint the same lines again and again (a view repaints on every
// mouse move of a drag), and laying out and rasterising a line costs far
// more than painting its ink. Lines are kept by face and text; the least
// recently used go once their masks pass a bound, and a line too large for
// it is made afresh every time.
class LineCache {
 public:
  // Valid until the next call.
  const RenderedLine& Get(const TextFace& face, const QString& text) {
    large_ = RenderedLine{};
    const Key key{&face, text};
    const auto found = index_.find(key);
    if (found != index_.end()) {
      order_.splice(order_.begin(), order_, found->second);
      return found->second->second;
    }
    RenderedLine line;
    line.advance = QFontMetrics(face.font).horizontalAdvance(text);
    line.mask = RenderMask(face, text, line.advance);
    const size_t cost = Cost(key, line);
    if (cost > kMaxBytes / 8) {
      large_ = std::move(line);
      return large_;
    }
    while (!order_.empty() && (bytes_ + cost > kMaxBytes || order_.size() >= kMaxLines)) {
      bytes_ -= Cost(order_.back().first, order_.back().second);
      index_.erase(order_.back().first);
      order_.pop_back();
    }
    order_.emplace_front(key, std::move(line));
    index_.emplace(key, order_.begin());
    bytes_ += cost;
    return order_.front().second;
  }

 private:
  static constexpr size_t kMaxBytes = size_t(16) << 20;
  static constexpr size_t kMaxLines = 20000;
  struct Key {
    const TextFace* face;  // faces live as long as the process
    QString text;
    bool operator==(const Key& other) const { return face == other.face && text == other.text; }
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return size_t(qHash(k.text)) ^ (std::hash<const void*>()(k.face) * 31);
    }
  };
  using Entry = std::pair<Key, RenderedLine>;
  static size_t Cost(const Key& key, const RenderedLine& line) {
    return line.mask.ink.size() + size_t(key.text.size()) * 2 + 128;
  }
  std::list<Entry> order_;  // the most recently used first
  std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
  size_t bytes_ = 0;
  RenderedLine large_;
};

const RenderedLine& LineFor(const TextFace& face, const QString& text) {
  static auto* cache = new LineCache();
  return cache->Get(face, text);
}

// The turn of a font's escapement in quarter turns counter-clockwise: the
// nearest multiple of 90 degrees.
int QuarterTurns(const Font* font) {
  if (font == nullptr) return 0;
  const int64_t e = font->escapement();
  const int64_t quarters = (e + (e >= 0 ? 450 : -450)) / 900;
  return int(((quarters % 4) + 4) % 4);
}

// Where the pixel (u, v) of an unturned line, counted from its reference
// point (the first cell's top-left corner), lands after the turn. Screen y
// grows downwards, so a counter-clockwise quarter turn takes (u, v) to
// (v, -u - 1).
void TurnPixel(int quarter, int64_t u, int64_t v, int64_t* x, int64_t* y) {
  switch (quarter) {
    case 1:
      *x = v;
      *y = -u - 1;
      return;
    case 2:
      *x = -u - 1;
      *y = -v - 1;
      return;
    case 3:
      *x = -v - 1;
      *y = u;
      return;
    default:
      *x = u;
      *y = v;
      return;
  }
}

// A line's cell and ink after the turn: the cell's top-left from the
// reference point and the mask's from the cell, as PaintText takes them.
struct PlacedText {
  int64_t cellX = 0;
  int64_t cellY = 0;
  int32_t cellWidth = 0;
  int32_t cellHeight = 0;
  TextMask mask;
};

PlacedText Place(TextMask mask, int32_t cellWidth, int32_t cellHeight, int quarter) {
  PlacedText placed;
  if (quarter == 0) {
    placed.cellWidth = cellWidth;
    placed.cellHeight = cellHeight;
    placed.mask = std::move(mask);
    return placed;
  }
  // The turned box of pixels [u0, u1) x [v0, v1): its two far corners' pixels.
  auto turnBox = [quarter](int64_t u0, int64_t v0, int64_t u1, int64_t v1, int64_t* left,
                           int64_t* top) {
    int64_t ax, ay, bx, by;
    TurnPixel(quarter, u0, v0, &ax, &ay);
    TurnPixel(quarter, u1 - 1, v1 - 1, &bx, &by);
    *left = std::min(ax, bx);
    *top = std::min(ay, by);
  };
  const bool sideways = quarter != 2;
  turnBox(0, 0, std::max(cellWidth, 1), std::max(cellHeight, 1), &placed.cellX, &placed.cellY);
  placed.cellWidth = sideways ? cellHeight : cellWidth;
  placed.cellHeight = sideways ? cellWidth : cellHeight;
  int64_t maskX, maskY;
  turnBox(mask.left, mask.top, int64_t(mask.left) + mask.width, int64_t(mask.top) + mask.height,
          &maskX, &maskY);
  TextMask& turned = placed.mask;
  turned.width = sideways ? mask.height : mask.width;
  turned.height = sideways ? mask.width : mask.height;
  turned.left = int32_t(maskX - placed.cellX);
  turned.top = int32_t(maskY - placed.cellY);
  turned.ink.assign(mask.ink.size(), 0);
  for (int32_t j = 0; j < mask.height; ++j) {
    for (int32_t i = 0; i < mask.width; ++i) {
      int64_t x, y;
      TurnPixel(quarter, int64_t(mask.left) + i, int64_t(mask.top) + j, &x, &y);
      turned.ink[size_t(y - maskY) * size_t(turned.width) + size_t(x - maskX)] =
          mask.ink[size_t(j) * size_t(mask.width) + size_t(i)];
    }
  }
  return placed;
}

// Splits a line at blanks so that each line fits the width where it can; a
// word wider than the width keeps a line of its own. Blanks where a line
// breaks are dropped; blanks at the very end stay on the last line.
QStringList WrapLine(const QFontMetrics& metrics, const QString& line, int64_t width) {
  QStringList wrapped;
  QString current;
  bool started = false;
  const qsizetype n = line.size();
  qsizetype i = 0;
  while (i < n) {
    const qsizetype blanksStart = i;
    while (i < n && line[i] == QLatin1Char(' '))
      ++i;
    const QString blanks = line.mid(blanksStart, i - blanksStart);
    const qsizetype wordStart = i;
    while (i < n && line[i] != QLatin1Char(' '))
      ++i;
    const QString word = line.mid(wordStart, i - wordStart);
    const QString candidate = current + blanks + word;
    if (!started || word.isEmpty() || metrics.horizontalAdvance(candidate) <= width) {
      current = candidate;
      started = true;
    } else {
      wrapped.push_back(current);
      current = word;
    }
  }
  wrapped.push_back(current);
  return wrapped;
}

// The line cut at its end for "..." when it is wider than the width; the
// longest prefix that fits with the dots, found by halving (the advance grows
// with the prefix), never splitting a surrogate pair.
QString Ellipsize(const QFontMetrics& metrics, const QString& line, int64_t width) {
  if (metrics.horizontalAdvance(line) <= width) return line;
  const QString dots = QStringLiteral("...");
  qsizetype low = 0;  // fits (or nothing)
  qsizetype high = line.size();
  while (high - low > 1) {
    const qsizetype middle = low + (high - low) / 2;
    if (metrics.horizontalAdvance(line.left(middle) + dots) <= width)
      low = middle;
    else
      high = middle;
  }
  if (low > 0 && line[low - 1].isHighSurrogate()) --low;
  return line.left(low) + dots;
}

// Mnemonics: "&x" shows x underlined, "&&" shows one "&", and a lone "&" at
// the end shows as it is. Gives the text as shown and the index of the
// underlined character in it (-1 when none; the first "&x" wins).
QString StripMnemonics(const QString& text, qsizetype* underline) {
  QString shown;
  shown.reserve(text.size());
  *underline = -1;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != QLatin1Char('&') || i + 1 == text.size()) {
      shown += text[i];
      continue;
    }
    ++i;
    if (text[i] != QLatin1Char('&') && *underline < 0) *underline = shown.size();
    shown += text[i];
  }
  return shown;
}

// One line of DrawText with the index of its underlined character, if any.
struct TextLine {
  QString text;
  qsizetype underline = -1;
};

// Sets the ink of an underline below the character at `index` of the line
// drawn into the mask (one row below the baseline, as wide as the character).
void InkUnderline(const QFontMetrics& metrics, const TextFace& face, const QString& line,
                  int advance, qsizetype index, TextMask* mask) {
  if (index < 0 || index >= line.size()) return;
  qsizetype end = index + 1;
  if (line[index].isHighSurrogate() && end < line.size()) ++end;
  const int x0 = metrics.horizontalAdvance(line.left(index));
  const int x1 = std::max(x0 + 1, metrics.horizontalAdvance(line.left(end)));
  // The mask as rendered reached half a cell around the text cell; the
  // underline is cut to that box as it always was.
  const int pad = face.cellHeight() / 2 + 2;
  const int y = face.ascent + 1;
  if (y < -pad || y >= face.cellHeight() + pad) return;
  const int left = std::max(x0, -pad);
  const int right = std::min(x1, advance + pad);
  if (left >= right) return;
  GrowMask(mask, left, y, right, y + 1);
  for (int x = left; x < right; ++x)
    mask->ink[size_t(y - mask->top) * size_t(mask->width) + size_t(x - mask->left)] = 1;
}

}  // namespace

void EnsureGraphics() {
  if (QCoreApplication::instance() != nullptr) return;
  // Without any display the program can still draw off-screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "serivox";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* application = new QGuiApplication(argc, argv);
  (void)application;
}

Size DrawContext::GetTextExtent(const std::string& text) const {
  EnsureGraphics();
  const TextFace& face = FaceFor(font());
  const QFontMetrics metrics(face.font);
  return Size{metrics.horizontalAdvance(ToQString(text)), face.cellHeight()};
}

TextMetrics DrawContext::GetTextMetrics() const {
  EnsureGraphics();
  const Font* selected = font();
  const TextFace& face = FaceFor(selected);
  const QFontMetrics metrics(face.font);
  TextMetrics tm;
  // The same ascent and descent that lay out every line, so that a line's
  // height is the metrics' height.
  tm.ascent = face.ascent;
  tm.descent = face.descent;
  tm.height = face.cellHeight();
  tm.internalLeading = tm.height - face.font.pixelSize();
  tm.externalLeading = std::max(0, metrics.leading());
  tm.averageCharWidth = metrics.averageCharWidth();
  tm.maxCharWidth = metrics.maxWidth();
  if (selected != nullptr) {
    tm.weight = selected->weight() <= 0 ? 400 : selected->weight();
    tm.italic = selected->italic();
    tm.charSet = selected->charSet();
  }
  return tm;
}

bool DrawContext::TextOut(int32_t x, int32_t y, const std::string& text) {
  EnsureGraphics();
  const TextFace& face = FaceFor(font());
  const RenderedLine& line = LineFor(face, ToQString(text));
  const int quarter = QuarterTurns(font());
  if (quarter == 0) {
    PaintText(x, y, line.advance, face.cellHeight(), line.mask.ink.data(), line.mask.left,
              line.mask.top, line.mask.width, line.mask.height, nullptr);
    return true;
  }
  const PlacedText placed = Place(line.mask, line.advance, face.cellHeight(), quarter);
  PaintText(x + placed.cellX, y + placed.cellY, placed.cellWidth, placed.cellHeight,
            placed.mask.ink.data(), placed.mask.left, placed.mask.top, placed.mask.width,
            placed.mask.height, nullptr);
  return true;
}

int32_t DrawContext::DrawText(const std::string& text, Rect r, uint32_t flags) {
  return DrawText(text, &r, flags);
}

int32_t DrawContext::DrawText(const std::string& text, Rect* rect, uint32_t flags) {
  if (rect == nullptr) return 0;
  const Rect r = *rect;
  const bool measureOnly = (flags & text::kCalcRect) != 0;
  if (text.empty()) {
    if (measureOnly) {
      rect->right = r.left;
      rect->bottom = r.top;
    }
    return 0;
  }
  EnsureGraphics();
  const TextFace& face = FaceFor(font());
  const QFontMetrics metrics(face.font);
  const int32_t lineHeight = face.cellHeight();
  const int64_t width = int64_t(r.right) - r.left;

  // The text as shown, with the underlined character's index when mnemonics
  // are asked for.
  qsizetype underline = -1;
  const QString whole =
      (flags & text::kMnemonic) ? StripMnemonics(ToQString(text), &underline) : ToQString(text);
  std::vector<TextLine> lines;
  if (flags & text::kSingleLine) {
    lines.push_back(TextLine{whole, underline});
  } else {
    qsizetype offset = 0;  // of the current line in the whole text
    for (QString line : whole.split(QLatin1Char('\n'))) {
      const qsizetype next = offset + line.size() + 1;
      if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
      const qsizetype mark =
          underline >= offset && underline < offset + line.size() ? underline - offset : -1;
      if (flags & text::kWordBreak) {
        // Wrapped pieces are the line's own characters in order, less the
        // blanks where it breaks.
        qsizetype from = 0;
        for (const QString& piece : WrapLine(metrics, line, width)) {
          const qsizetype at = std::max<qsizetype>(from, line.indexOf(piece, from));
          const qsizetype pieceMark = mark >= at && mark < at + piece.size() ? mark - at : -1;
          lines.push_back(TextLine{piece, pieceMark});
          from = at + piece.size();
        }
      } else {
        lines.push_back(TextLine{line, mark});
      }
      offset = next;
    }
  }
  if (flags & text::kEndEllipsis) {
    for (TextLine& line : lines) {
      const QString cut = Ellipsize(metrics, line.text, width);
      if (cut != line.text && line.underline >= cut.size() - 3) line.underline = -1;
      line.text = cut;
    }
  }
  const int64_t textHeight = int64_t(lineHeight) * int64_t(lines.size());

  if (measureOnly) {
    int64_t widest = 0;
    for (const TextLine& line : lines)
      widest = std::max<int64_t>(widest, metrics.horizontalAdvance(line.text));
    auto clamp32 = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    rect->right = clamp32(r.left + widest);
    rect->bottom = clamp32(r.top + textHeight);
    return clamp32(textHeight);
  }

  int64_t top = r.top;
  if (flags & text::kSingleLine) {
    if (flags & text::kBottom)
      top = int64_t(r.bottom) - lineHeight;
    else if (flags & text::kVCenter)
      top = int64_t(r.top) + (int64_t(r.bottom) - r.top - lineHeight) / 2;
  }
  const Rect* clip = (flags & text::kNoClip) ? nullptr : &r;
  const int quarter = QuarterTurns(font());
  int64_t y = top;
  for (const TextLine& shown : lines) {
    const QString& line = shown.text;
    const RenderedLine& rendered = LineFor(face, line);
    const int advance = rendered.advance;
    int64_t x = r.left;
    if (flags & text::kRight)
      x = int64_t(r.right) - advance;
    else if (flags & text::kCenter)
      x = int64_t(r.left) + (int64_t(r.right) - r.left - advance) / 2;
    const bool underlined = shown.underline >= 0 && shown.underline < line.size();
    if (quarter == 0 && !underlined) {
      const TextMask& mask = rendered.mask;
      PaintText(x, y, advance, lineHeight, mask.ink.data(), mask.left, mask.top, mask.width,
                mask.height, clip);
      y += lineHeight;
      continue;
    }
    // A turned font turns each line about where its unturned cell would start.
    TextMask mask = rendered.mask;
    InkUnderline(metrics, face, line, advance, shown.underline, &mask);
    const PlacedText placed = Place(std::move(mask), advance, lineHeight, quarter);
    PaintText(x + placed.cellX, y + placed.cellY, placed.cellWidth, placed.cellHeight,
              placed.mask.ink.data(), placed.mask.left, placed.mask.top, placed.mask.width,
              placed.mask.height, clip);
    y += lineHeight;
  }
  // With vertical placement the answer is where the text ends below the
  // rectangle's top; otherwise the height of the text.
  if ((flags & text::kSingleLine) && (flags & (text::kBottom | text::kVCenter)))
    return int32_t(top + lineHeight - r.top);
  return int32_t(std::min<int64_t>(textHeight, INT32_MAX));
}

bool SavePng(const uint8_t* pixels, int32_t width, int32_t height, const std::string& path) {
  if (!pixels || width <= 0 || height <= 0) return false;
  // The pixels' byte order is the 32-bit RGB image's on a little-endian machine.
  const QImage image(pixels, width, height, qsizetype(width) * 4, QImage::Format_RGB32);
  return image.save(QString::fromStdString(path), "PNG");
}

bool SavePng(const Bitmap& bitmap, const std::string& path) {
  if (bitmap.bitsPerPixel() == 32)
    return SavePng(bitmap.bits(), bitmap.width(), bitmap.height(), path);
  std::vector<uint8_t> pixels(size_t(bitmap.width()) * size_t(bitmap.height()) * 4);
  for (int32_t y = 0; y < bitmap.height(); ++y) {
    for (int32_t x = 0; x < bitmap.width(); ++x) {
      const Color c = bitmap.GetPixel(x, y);
      uint8_t* p = &pixels[(size_t(y) * size_t(bitmap.width()) + size_t(x)) * 4];
      p[0] = Blue(c);
      p[1] = Green(c);
      p[2] = Red(c);
      p[3] = 0xFF;
    }
  }
  return SavePng(pixels.data(), bitmap.width(), bitmap.height(), path);
}

}  // namespace gfx
