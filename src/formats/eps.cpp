/*
 * Reads the filled and stroked paths of an EPS file into an outline, writes one master of an
 * outline as EPS text, and imports a file into a glyph. When reading, ReadEPS feeds numbers and
 * one-letter operators to PathReader, which collects a path and moves it to the result at a fill
 * or stroke. When writing, CubicMaster first turns the master into lines and cubic curves, then
 * WriteEPS emits them through EpsText. Coordinates read are held in tenths of a file unit, which
 * EPSImportFactor takes into account; EPSExportFactor is the matching scale for the way out.
 */
#include "formats/eps.h"

#include <cctype>
#include <charconv>
#include <cstring>
#include <new>

#include "formats/ps_stream.h"
#include "model/contour.h"
#include "model/curve_kinds.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/points.h"
#include "model/program_options.h"
#include "model/simple_iterator.h"
#include "model/textfiles.h"

namespace {

// The reader's operand stack is small on purpose: a path operator takes at
// most six numbers, and numbers beyond the limit are dropped.
constexpr int kMaxOperands = 100;

// Equal only when both strings end together. The casts matter because tolower is undefined for
// negative char values.
bool EpsEqualNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) !=
        std::tolower(static_cast<unsigned char>(*b)))
      return false;
  return *a == *b;
}

// The check for the end of the text keeps a short token from being read past its terminator.
bool StartsNoCase(const char* text, const char* prefix) {
  for (; *prefix; ++text, ++prefix)
    if (!*text || std::tolower(static_cast<unsigned char>(*text)) !=
                      std::tolower(static_cast<unsigned char>(*prefix)))
      return false;
  return true;
}

// A PostScript number as the stored value: tenths of a unit, rounded, and held
// to 16 bits so that a far coordinate stops at the edge instead of wrapping.
int16_t StoredValue(double v) {
  // 12.34 becomes 123, and anything beyond 3276.7 is held at 32767.
  return ClampToInt16(RoundHalfDown(v * 10.0));
}

// A small interpreter for path operators. Numbers wait on stack_ until an operator takes them,
// segments gather in path_, and a fill or stroke appends path_ to result_. A path never filled or
// stroked does not reach the result.
class PathReader {
 public:
  explicit PathReader(int masters) : masters_(masters), path_(masters), result_(masters) {}

  // Runs the operator of a one-character word; false when it lacks operands.
  bool Operator(char op) {
    // Case carries the connection: lowercase l, c, v and y set nSMOOTH, their capitals do not. V
    // and Y are curves with four numbers, one control point being implied.
    switch (op) {
      case 'm':
        return Segment(nMOVE, 2);
      case 'L':
        return Segment(nLINE, 2);
      case 'l':
        return Segment(nLINE | nSMOOTH, 2);
      case 'C':
        return Segment(nCURVE, 6);
      case 'c':
        return Segment(nCURVE | nSMOOTH, 6);
      case 'V':
        return Segment(nCURVE, 4, kFirstControlIsCurrent);
      case 'v':
        return Segment(nCURVE | nSMOOTH, 4, kFirstControlIsCurrent);
      case 'Y':
        return Segment(nCURVE, 4, kSecondControlIsEnd);
      case 'y':
        return Segment(nCURVE | nSMOOTH, 4, kSecondControlIsEnd);
      case '*':
        // A lone star throws away the path collected so far without adding it to the result.
        path_.Init(masters_);
        return true;
      case 'f':
      case 'F':
      case 's':
      case 'S':
      case 'b':
      case 'B':
        // The six painting operators are alike here: the outline is kept, and how it was painted
        // is not. An empty path adds nothing.
        if (path_.NodeCount() > 0) result_.AppendNodes(path_, 0, path_.NodeCount());
        path_.Init(masters_);
        return true;
      default:
        // Other letters, such as g for the gray level, use up their operands. Left on the stack,
        // such numbers would pile up to kMaxOperands, and coordinates pushed after that would be
        // dropped.
        depth_ = 0;
        return true;
    }
  }

  void Push(double v) {
    if (depth_ < kMaxOperands) stack_[depth_++] = StoredValue(v);
  }
  void ClearStack() { depth_ = 0; }

  // The paths moved into the result; null when memory ran out on the way.
  std::unique_ptr<CONTOUR> TakeResult() {
    if (result_.Error() || path_.Error()) return nullptr;
    auto out = std::make_unique<CONTOUR>(masters_);
    out->Adopt(result_);
    return out;
  }

 private:
  enum Shape { kPlain, kFirstControlIsCurrent, kSecondControlIsEnd };

  // Takes its operands from the top of the stack, so "5 10 20 m" moves to 10 20 and leaves the 5.
  // With too few operands nothing changes and the result is false, which makes ReadEPS give up.
  bool Segment(uint16_t header, int operands, Shape shape = kPlain) {
    if (depth_ < operands) return false;
    const int16_t* v = stack_ + depth_ - operands;
    depth_ -= operands;
    SPOINT points[3];
    const int count = operands / 2;
    SPOINT given[3];
    for (int k = 0; k < count; ++k)
      given[k] = SPOINT(v[2 * k], v[2 * k + 1]);
    // The mask removes nSMOOTH, which lies above the low byte, so smooth and corner curves take
    // the same branch.
    if ((header & 0xFF) == nCURVE) {
      // The node holds its end point first, then the two control points.
      if (shape == kFirstControlIsCurrent) {
        points[0] = given[1];
        // V and v leave out the first control point; it coincides with the point where the curve
        // starts, so current_ must still be the previous end point here.
        points[1] = current_;
        points[2] = given[0];
      } else if (shape == kSecondControlIsEnd) {
        points[0] = given[1];
        points[1] = given[0];
        // Y and y leave out the second control point, which coincides with the end point.
        points[2] = given[1];
      } else {
        points[0] = given[2];
        points[1] = given[0];
        points[2] = given[1];
      }
    } else {
      points[0] = given[0];
    }
    // A segment with no contour open would join whatever contour precedes
    // it once the path lands in a glyph; it starts its own at the current
    // point instead.
    if ((header & 0xFF) != nMOVE && path_.NodeCount() == 0) Append(nMOVE, &current_);
    Append(header, points);
    // The end point is first in each kind of node, so this holds for moves, lines and curves
    // alike.
    current_ = points[0];
    return true;
  }

  void Append(uint16_t header, const SPOINT* points) {
    NODE_BUFFER buffer;  // every master's point starts at 0
    buffer.node.header = header;
    // The low four bits of a header are its number of points: one for a move or line, three for a
    // curve.
    for (int k = 0; k < (header & 0x0F); ++k)
      buffer.node.SetPoint(k, points[k], 0, masters_);
    path_.AppendNode(&buffer.node);
  }

  int masters_;
  CONTOUR path_;    // collected since the last fill or stroke
  CONTOUR result_;  // the filled and stroked paths
  int16_t stack_[kMaxOperands] = {};
  int depth_ = 0;
  // End point of the last segment. It outlives a fill, so a segment that follows without a move
  // still has a place to start from.
  SPOINT current_;
};

// ---- writer ----

class EpsText {
 public:
  // The string stays the caller's and must outlive this object. Each coordinate written is
  // multiplied by factor.
  EpsText(std::string* out, double factor) : out_(out), factor_(factor) {}

  void Line(const char* text) {
    out_->append(text);
    out_->push_back('\n');
  }
  // Writes two decimals: with a factor of 400/700, 500 comes out as 285.71. Unlike printf,
  // to_chars ignores the locale, so the decimal sign is a point, as PostScript requires.
  void Number(int32_t v) {
    char buffer[64];
    double scaled = double(v) * factor_;
    if (scaled == 0) scaled = 0;  // no "-0.00"
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, scaled, std::chars_format::fixed, 2);
    // On a failed conversion the range is empty, so no stray buffer content gets into the text.
    out_->append(buffer, result.ec == std::errc() ? result.ptr : buffer);
  }
  void Point(SPOINT p) {
    Number(p.x);
    out_->push_back(' ');
    Number(p.y);
  }
  // Points separated by blanks, then a blank and the operator.
  void Operation(const SPOINT* points, int count, const char* op) {
    for (int k = 0; k < count; ++k) {
      if (k) out_->push_back(' ');
      Point(points[k]);
    }
    out_->push_back(' ');
    Line(op);
  }
  std::string* Out() { return out_; }

 private:
  std::string* out_;
  double factor_;
};

bool SamePoint(SPOINT a, SPOINT b) {
  return a.x == b.x && a.y == b.y;
}

// One master as an outline of lines and cubic curves; null when it cannot be
// made (no memory).
std::unique_ptr<CONTOUR> CubicMaster(const CONTOUR& outline, int master) {
  auto single = std::make_unique<CONTOUR>(outline, master, nullptr);
  if (single->Error()) return nullptr;
  // Without quadratic nodes the extracted master is already in the wanted form and the conversion
  // is skipped.
  if (!single->HasQuadraticNodes()) return single;
  auto cubic = std::make_unique<CONTOUR>(1);
  // An int or bad_alloc thrown during the conversion becomes a null result, so WriteEPS reports
  // failure instead of passing the exception on.
  try {
    SIMPLE_ITERATOR sink(cubic.get());
    TO_CURVES_ITERATOR converter(&sink);
    single->Iterate(converter, 0, 0);
  } catch (int) {
    return nullptr;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  if (cubic->Error()) return nullptr;
  // The converted curves carry no connection flags; "c" or "C" follows them.
  cubic->CheckConnections(nullptr);
  return cubic;
}

}  // namespace

// Bytes before "%!PS" are passed over. Comment tokens come without their first percent sign, which
// is why the texts compared here begin with "!PS" and with a single percent sign. Paths completed
// before the data ends or the stream fails are kept; a missing %%EndProlog gives null.
std::unique_ptr<CONTOUR> ReadEPS(ipsstream& stream, int masters) {
  if (masters < 1 || masters > kMaxMasters) return nullptr;
  char token[ipsstream::kTokenSize + 1];
  if (!stream.SkipTo("%!PS")) return nullptr;
  if (stream.NextToken(token, ipsstream::kTokenSize) != ipsstream::kComment ||
      !StartsNoCase(token, "!PS-Adobe-"))
    return nullptr;
  // The prolog defines procedures and draws nothing, so its words must not reach PathReader as
  // operators.
  if (!stream.SkipToToken(ipsstream::kComment, "%EndProlog")) return nullptr;

  PathReader reader(masters);
  for (;;) {
    const int kind = stream.NextToken(token, ipsstream::kTokenSize);
    if (kind == ipsstream::kEnd || stream.fail()) break;
    if (kind == ipsstream::kInteger || kind == ipsstream::kReal) {
      reader.Push(stream.number);
    } else if (kind == ipsstream::kWord || kind == ipsstream::kName) {
      const size_t length = std::strlen(token);
      if (length > 1) {
        // Longer words, such as *u or showpage, are not path operators here; their operands are
        // dropped with them.
        reader.ClearStack();
      } else if (length == 1 && kind == ipsstream::kWord) {
        // One operator short of operands rejects the whole file, including paths already
        // completed. A one-letter name such as /m is not run, since it only mentions the operator.
        if (!reader.Operator(token[0])) return nullptr;
      }
    } else if (kind == ipsstream::kComment) {
      if (EpsEqualNoCase(token, "%BeginSetup")) {
        // Setup code is skipped like the prolog, and a section without its end rejects the file.
        if (!stream.SkipToToken(ipsstream::kComment, "%EndSetup")) return nullptr;
      } else if (EpsEqualNoCase(token, "%Trailer")) {
        break;
      }
    }
  }
  return reader.TakeResult();
}

std::unique_ptr<CONTOUR> ReadEPS(const uint8_t* data, size_t size, int masters) {
  ipsstream stream(data, size);
  return ReadEPS(stream, masters);
}

std::unique_ptr<CONTOUR> OpenEPS(const char* path, int masters) {
  if (!path) return nullptr;
  ipsstream stream(path);
  if (stream.fail()) return nullptr;
  return ReadEPS(stream, masters);
}

// Applies to stored tenths. At 2048 units per em the plain factor is 0.2048, so 500 in the file,
// stored as 5000, becomes 1024: a thousand file units make one em. With EditScaleEPS, 400 file
// units make 0.7 em instead.
double EPSImportFactor(int unitsPerEm) {
  return g_Options->EditScaleEPS ? unitsPerEm * 0.000175 : unitsPerEm * 0.0001;
}

// The inverse of the import scale, for font units rather than tenths: at 1000 units per em with
// EditScaleEPS, 700 is written as 400.00 and read back as 700. The early return avoids a division
// by zero.
double EPSExportFactor(int unitsPerEm) {
  if (unitsPerEm <= 0) return 0;
  return g_Options->EditScaleEPS ? 400.0 / (unitsPerEm * 0.7) : 1000.0 / unitsPerEm;
}

// Builds the whole document in a local string and appends it at the end, so a failure leaves the
// caller's string as it was.
int WriteEPS(std::string* out, const CONTOUR* outline, int master, int unitsPerEm) {
  if (!out || !outline || outline->NodeCount() == 0 || outline->Error()) return 0;
  if (master < 0 || master >= outline->Masters() || unitsPerEm <= 0) return 0;
  std::unique_ptr<CONTOUR> cubic = CubicMaster(*outline, master);
  if (!cubic || cubic->NodeCount() == 0) return 0;

  std::string text;
  EpsText eps(&text, EPSExportFactor(unitsPerEm));
  SRECT box;
  cubic->GetBoundingBox(&box, 0);
  if (box.IsEmpty()) box = SRECT{};
  eps.Line("%!PS-Adobe-3.0");
  eps.Line("%%Creator: Serivox");
  eps.Line("%%Title:");
  // This line is constant, so the same outline and scale give the same text on each run.
  eps.Line("%%CreationDate: Fri Jun 23 18:43:07 1995");
  text.append("%%BoundingBox: ");
  eps.Number(box.xMin);
  text.push_back(' ');
  eps.Number(box.yMin);
  text.push_back(' ');
  eps.Number(box.xMax);
  text.push_back(' ');
  eps.Number(box.yMax);
  text.push_back('\n');
  // Here f merely closes a contour and *U does the filling, so the contours between *u and *U form
  // one path painted at once. Were f to fill, an inner contour would be painted over instead of
  // leaving a hole. ReadEPS ignores these definitions and takes each f as the end of a path.
  static const char* const kProlog[] = {"%%EndComments",
                                        "%%BeginProlog",
                                        "/Serivox 24 dict def Serivox begin",
                                        "/Version 0 def",
                                        "/bd {bind def} def",
                                        "/n {newpath} bd",
                                        "/c {curveto} bd",
                                        "/C {curveto} bd",
                                        "/L {lineto} bd",
                                        "/l {lineto} bd",
                                        "/m {moveto} bd",
                                        "/f {closepath} bd",
                                        "/*u { } bd",
                                        "/*U { fill} bd",
                                        "/A {pop} bd",
                                        "/O {pop} bd",
                                        "/D {pop} bd",
                                        "/g {setgray} bd",
                                        "end",
                                        "%%EndProlog",
                                        "%%BeginSetup",
                                        "Serivox begin",
                                        "n",
                                        "%%EndSetup",
                                        "0 A  *u 0 O 0 g",
                                        "0 D"};
  for (const char* line : kProlog)
    eps.Line(line);

  bool open = false;  // a contour has been started
  SPOINT start;
  SPOINT last;
  auto closeContour = [&]() {
    // closepath would draw this line by itself, but PathReader adds no closing segment at f;
    // writing it out keeps the edge when the file is read back.
    if (!SamePoint(last, start)) eps.Operation(&start, 1, "l");
    eps.Line("f");
  };
  const int32_t count = cubic->NodeCount();
  for (int32_t i = 0; i < count; ++i) {
    const NODE* node = cubic->GetNode(i);
    const SPOINT* p = node->Points();
    switch (node->Kind()) {
      case nMOVE:
        // A move is what ends the contour before it, as the outline has no closing node. The first
        // move has none to end.
        if (open) {
          closeContour();
          eps.Line("1 D");
        }
        eps.Operation(p, 1, "m");
        open = true;
        start = last = p[0];
        break;
      case nLINE:
        eps.Operation(p, 1, "l");
        last = p[0];
        break;
      case nCURVE: {
        // Undoes the node's order, end point first, since curveto wants both control points before
        // the end. PathReader reverses this when reading.
        const SPOINT ordered[3] = {p[1], p[2], p[0]};
        eps.Operation(ordered, 3, (node->header & nSMOOTH) ? "c" : "C");
        last = p[0];
        break;
      }
      default:
        break;  // the conversion leaves no off-curve points
    }
  }
  // No move follows the last contour, so it has to be closed here, before *U fills the path.
  if (open) closeContour();
  eps.Line("*U");
  eps.Line("%%PageTrailer");
  eps.Line("showpage");
  eps.Line("%%Trailer");
  // Takes the Serivox dictionary, opened in the setup section, off the dictionary stack again.
  eps.Line("end");
  eps.Line("%%EOF");
  out->append(text);
  return 1;
}

int WriteEPSFile(const char* path, const CONTOUR* outline, int master, int unitsPerEm) {
  if (!path) return 0;
  std::string text;
  // The text is complete before the file is touched, so an outline that cannot be written leaves
  // an existing file alone.
  if (!WriteEPS(&text, outline, master, unitsPerEm)) return 0;
  return WriteFileReplacing(path, text) ? 1 : 0;
}

int ImportEPSIntoGlyph(FONT* font, int32_t glyphIndex, GLYPH* glyph, const char* path,
                       const EPS_NOTICES* notices) {
  // A glyph passed in wins over the index; the index is then used just for the notices.
  GLYPH* target = glyph ? glyph : (font ? font->GetGlyph(glyphIndex) : nullptr);
  if (!target || target->Error()) return 0;
  // Without a font the units per em are the usual thousand.
  const int unitsPerEm = font ? font->info.upm : 1000;
  if (unitsPerEm <= 0) return 0;
  // Read before any notice or change, so an unreadable file leaves the glyph untouched and its
  // listeners undisturbed. One master is enough, because the points are spread to the target's
  // masters below.
  std::unique_ptr<CONTOUR> read = OpenEPS(path, 1);
  if (!read) return 0;

  // Has to come before the first change to the target, so that the receiver still sees the old
  // glyph.
  if (notices && notices->beforeGlyphChange)
    notices->beforeGlyphChange(glyphIndex, kGlyphChangeImportEPS);

  const int masters = target->Masters();
  const double factor = EPSImportFactor(unitsPerEm);
  CONTOUR imported(masters);
  const int32_t count = read->NodeCount();
  for (int32_t i = 0; i < count; ++i) {
    const NODE* node = read->GetNode(i);
    NODE_BUFFER buffer;
    // Together with UnselectAll below, this leaves the imported nodes as the selected ones, apart
    // from the glyph's older nodes.
    buffer.node.header = uint16_t(node->header | nSELECTED);
    for (int k = 0; k < node->PointCount(); ++k) {
      // At 1000 units per em with the plain scale, a stored 5000 times 0.1 gives 500 font units.
      const SPOINT p = GLYPH::ScalePoint(node->Point(k, 0, 1), factor, factor, SPOINT(0, 0));
      SetNodePoint(&buffer.node, masters, k, p);
    }
    imported.AppendNode(&buffer.node);
  }

  // Must precede the append, or the new nodes would lose their selection as well. A file with no
  // painted path still gets this far: the old selection goes, nothing is added and the result is
  // 1.
  target->UnselectAll();
  target->OutlineChanged();
  if (imported.NodeCount() > 0 && !imported.Error())
    target->AppendNodes(imported, 0, imported.NodeCount());
  target->ResetSelection();
  if (notices && notices->glyphChanged) notices->glyphChanged(glyphIndex, font);
  return 1;
}
