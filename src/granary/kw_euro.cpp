// Adding a Euro sign to the font being recoded.
//
// While the glyphs are recoded the font's zero is measured (its box with the
// slant removed, its first stems) and the length of "trademark" noted; at the
// end of the font the parametric Euro is drawn for a design and stem weight
// taken from them, scaled to the zero's height, slanted like the font and
// recorded as one more Type 2 glyph. Nothing here allocates outside the
// context, so a fatal error leaves nothing behind.
#include "granary/kw_euro.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "granary/knotwork.h"
#include "granary/kw_internal.h"
#include "granary/kw_recoder.h"
#include "granary/kw_t1_parser.h"

namespace {

// Standard strings of the glyphs the addition looks for.
constexpr uint16_t kSidDollar = 5;
constexpr uint16_t kSidZero = 17;
constexpr uint16_t kSidSterling = 98;
constexpr uint16_t kSidTrademark = 153;
constexpr uint16_t kSidDollarOldstyle = 231;
constexpr uint16_t kSidZeroOldstyle = 239;

// The Euro's height in the drawing's units, scaled to the zero's.
constexpr double kEuroHeight = kEuroTop - kEuroBottom;  // 696
// "trademark" charstrings longer than this come from fonts drawn with
// brackets and contrast: the serif design suits them.
constexpr int32_t kPlainTrademarkLength = 117;
// The stem weights when neither the zero nor the font tells one.
constexpr double kDefaultSerifWeight = 100;
constexpr double kDefaultSansWeight = 68;

// Curves of the zero are split until their control points lie this close to
// the box of their ends; the depth bounds the work a hostile curve can ask.
constexpr double kFlatEnough = 0.5;
constexpr int kMaxSplitDepth = 12;
// Splits for the whole zero: a real one takes a few dozen; a hostile one with
// a great many curves must not make the measure run on.
constexpr int32_t kMaxSplits = 1 << 16;

// The drawn coordinates must keep every difference between two of them a
// charstring number.
constexpr double kMaxCoordinate = 16000;

constexpr int32_t kStdVWOperator = 11;

double Round(double value) {
  return std::floor(value + 0.5);
}

double Units(int32_t fixed) {
  return fixed / 65536.0;
}

KW_EURO_NOTES& Notes(KW_CONTEXT* kw) {
  return kw->recoder->euro;
}

const PS_TOKEN* KeyValue(KW_CONTEXT* kw, const char* name) {
  const int id = FindT1Key(name, std::strlen(name));
  if (id < 0) return nullptr;
  const T1_KEY_STATE& key = kw->parser->keys[id];
  return key.seen ? &key.value : nullptr;
}

// ItalicAngle in degrees; 0 when absent or not a number.
double ItalicAngle(KW_CONTEXT* kw) {
  const PS_TOKEN* value = KeyValue(kw, "ItalicAngle");
  if (value == nullptr || (value->type != kTokInteger && value->type != kTokReal)) return 0;
  const double angle = TokenReal(kw, *value);
  return std::isfinite(angle) ? angle : 0;
}

bool FixedPitch(KW_CONTEXT* kw) {
  const PS_TOKEN* value = KeyValue(kw, "isFixedPitch");
  return value != nullptr && TokenEquals(kw, *value, kTokExecutable, "true");
}

// A DICT real: nibbles of digits, point, exponents and minus, ended by 0xF.
bool ReadDictReal(const uint8_t* bytes, int32_t count, int32_t* at, double* value) {
  double mantissa = 0;
  int scale = 0;  // digits after the point
  bool point = false, negative = false;
  int exponent = 0, exponent_sign = 0;  // 0: no exponent yet
  for (;;) {
    if (*at >= count) return false;
    const uint8_t byte = bytes[(*at)++];
    for (const int nibble : {byte >> 4, byte & 0xF}) {
      if (nibble == 0xF) {
        double v = mantissa * std::pow(10.0, exponent * (exponent_sign < 0 ? -1 : 1) - scale);
        *value = negative ? -v : v;
        return std::isfinite(*value);
      }
      if (nibble <= 9) {
        if (exponent_sign != 0) {
          if (exponent < 1000) exponent = exponent * 10 + nibble;
        } else {
          mantissa = mantissa * 10 + nibble;
          if (point) ++scale;
        }
      } else if (nibble == 0xA) {
        point = true;
      } else if (nibble == 0xB || nibble == 0xC) {
        exponent_sign = nibble == 0xB ? 1 : -1;
      } else if (nibble == 0xE) {
        negative = true;
      } else {
        return false;
      }
    }
  }
}

// The first operand of a Private DICT operator: StdVW is written there
// whether it came from /StdVW or from /Erode.
bool DictOperand(const OTC_ARRAY& dict, int32_t op, double* value) {
  const auto* bytes = static_cast<const uint8_t*>(dict.data);
  const int32_t count = dict.count;
  int32_t at = 0;
  double first = 0;
  int operands = 0;
  while (at < count) {
    const int b0 = bytes[at++];
    double v = 0;
    if (b0 <= 21) {
      int code = b0;
      if (b0 == 12) {
        if (at >= count) return false;
        code = KwEscape(bytes[at++]);
      }
      if (code == op && operands > 0) {
        *value = first;
        return true;
      }
      operands = 0;
      continue;
    }
    if (b0 == 28 || b0 == 29) {
      const int n = b0 == 28 ? 2 : 4;
      if (count - at < n) return false;
      const uint32_t raw = ReadBigEndian(bytes + at, n);
      at += n;
      v = n == 2 ? double(int16_t(raw)) : double(int32_t(raw));
    } else if (b0 == 30) {
      if (!ReadDictReal(bytes, count, &at, &v)) return false;
    } else if (b0 >= 32 && b0 <= 246) {
      v = b0 - 139;
    } else if (b0 >= 247 && b0 <= 254) {
      if (at >= count) return false;
      const int b1 = bytes[at++];
      v = b0 <= 250 ? (b0 - 247) * 256 + b1 + 108 : -(b0 - 251) * 256 - b1 - 108;
    } else {
      return false;
    }
    if (operands++ == 0) first = v;
  }
  return false;
}

// --- Measuring the zero ---

struct ZeroBox {
  double tan_angle;
  bool any_x;
  double x_min, x_max, y_min, y_max;
  int32_t splits_left;

  void Add(double x, double y) {
    const double upright = x + y * tan_angle;
    if (!any_x) {
      x_min = x_max = upright;
      any_x = true;
    } else {
      x_min = std::fmin(x_min, upright);
      x_max = std::fmax(x_max, upright);
    }
    y_min = std::fmin(y_min, y);
    y_max = std::fmax(y_max, y);
  }

  // Splits at the middle until both control points lie within half a unit
  // of the ends' box, then takes the ends.
  void AddCurve(const double (&p)[4][2], int depth) {
    bool flat = true;
    for (int axis = 0; axis < 2 && flat; ++axis) {
      const double low = std::fmin(p[0][axis], p[3][axis]) - kFlatEnough;
      const double high = std::fmax(p[0][axis], p[3][axis]) + kFlatEnough;
      for (int k = 1; k <= 2; ++k)
        flat = flat && p[k][axis] >= low && p[k][axis] <= high;
    }
    if (flat || depth >= kMaxSplitDepth) {
      Add(p[0][0], p[0][1]);
      Add(p[3][0], p[3][1]);
      return;
    }
    if (splits_left <= 0) {
      // Out of splits: the control points bound the curve.
      for (const auto& point : p)
        Add(point[0], point[1]);
      return;
    }
    --splits_left;
    double left[4][2], right[4][2];
    for (int axis = 0; axis < 2; ++axis) {
      const double a = (p[0][axis] + p[1][axis]) / 2, b = (p[1][axis] + p[2][axis]) / 2,
                   c = (p[2][axis] + p[3][axis]) / 2;
      const double ab = (a + b) / 2, bc = (b + c) / 2, middle = (ab + bc) / 2;
      left[0][axis] = p[0][axis];
      left[1][axis] = a;
      left[2][axis] = ab;
      left[3][axis] = middle;
      right[0][axis] = middle;
      right[1][axis] = bc;
      right[2][axis] = c;
      right[3][axis] = p[3][axis];
    }
    AddCurve(left, depth + 1);
    AddCurve(right, depth + 1);
  }
};

void AddSegmentToBox(void* user, const T2_SEGMENT& segment) {
  auto& box = *static_cast<ZeroBox*>(user);
  switch (segment.kind) {
    case kT2SegmentMove:
      break;  // a move alone draws nothing
    case kT2SegmentLine:
      box.Add(Units(segment.start_x), Units(segment.start_y));
      box.Add(Units(segment.x[0]), Units(segment.y[0]));
      break;
    default: {
      const double p[4][2] = {{Units(segment.start_x), Units(segment.start_y)},
                              {Units(segment.x[0]), Units(segment.y[0])},
                              {Units(segment.x[1]), Units(segment.y[1])},
                              {Units(segment.x[2]), Units(segment.y[2])}};
      box.AddCurve(p, 0);
    }
  }
}

// --- Drawing ---

// Where the drawing's points land in the font.
struct Placement {
  double scale;     // the zero's height over the Euro's
  double v_offset;  // puts the Euro's bottom on the zero's
  double h_offset;  // centres an italic Euro on the zero's ink
  double slant;     // tan(-italic angle)

  double Y(double y) const { return Round(y * scale + v_offset); }
  double X(double x, double placed_y) const { return Round(x + placed_y * slant + h_offset); }
};

bool Drawable(double v) {
  return std::isfinite(v) && std::fabs(v) <= kMaxCoordinate;
}

void Push(KW_CONTEXT* kw, double units) {
  PushOperand(kw, int32_t(units) * 65536);
}

// The outline placed, checked before anything of it is recorded: a drawing
// that would not make a valid charstring adds nothing.
struct PlacedOp {
  uint8_t kind;
  double x[3], y[3];
};

[[noreturn]] void Failed(KW_CONTEXT* kw) {
  kwError(kw, "euro addition failed");
}

}  // namespace

void EuroBeginFont(KW_CONTEXT* kw) {
  KW_EURO_NOTES& notes = Notes(kw);
  notes = KW_EURO_NOTES{};
  notes.h_stem = notes.v_stem = -1;
  notes.trademark_length = -1;
}

void EuroNoteGlyph(KW_CONTEXT* kw, uint16_t sid, int32_t length) {
  KW_EURO_NOTES& notes = Notes(kw);
  if (sid == kSidTrademark) {
    notes.trademark_length = length;
  } else if ((sid == kSidZero || sid == kSidZeroOldstyle) && !notes.zero_measured) {
    EuroMeasureZero(kw);
    notes.zero_width = kw->recoder->width;
    notes.zero_measured = true;
  }
}

void EuroMeasureZero(KW_CONTEXT* kw) {
  KW_EURO_NOTES& notes = Notes(kw);
  const double angle = ItalicAngle(kw) * kPi / 180;
  ZeroBox box{std::tan(angle), false, 0, 0, 0, 0, kMaxSplits};
  T2VisitSegments(kw, &box, AddSegmentToBox);
  notes.x_min = box.x_min;
  notes.x_max = box.x_max;
  notes.y_min = box.y_min;
  notes.y_max = box.y_max;

  int32_t width = 0;
  notes.h_stem = T2FirstStemWidth(kw, false, &width) ? Units(width) : -1;
  notes.v_stem = -1;
  if (T2FirstStemWidth(kw, true, &width)) {
    double v = Units(width);
    if (angle != 0) v = Round(v / std::fmax(std::fabs(std::cos(angle)), 0.5));
    notes.v_stem = v;
  }
}

int EuroDesign(bool fixed_pitch, int32_t trademark_length) {
  if (fixed_pitch) return kEuroSans;
  return trademark_length < 0 || trademark_length > kPlainTrademarkLength ? kEuroSerif : kEuroSans;
}

double EuroStemWeight(int design, double h_stem, double v_stem, double zero_width, bool has_std_vw,
                      double std_vw) {
  // A horizontal stem of width 0 says nothing of the zero's weight (and
  // would divide by zero below).
  const bool h_known = h_stem > 0;
  if (v_stem > 0) {
    double weight;
    if (!h_known) {
      weight = Round(v_stem);
    } else if (design == kEuroSans) {
      const double ratio = v_stem / h_stem;
      weight = Round((h_stem + v_stem * ratio) / (ratio + 1));
    } else {
      weight = std::fmax(h_stem, v_stem);
    }
    if (weight < zero_width / 2) return weight;
  }
  if (has_std_vw) return std_vw;
  return design == kEuroSans ? kDefaultSansWeight : kDefaultSerifWeight;
}

bool MaybeAddEuro(KW_CONTEXT* kw, KW_FONT* font) {
  T1_PARSER* p = kw->parser;
  if ((font->flags & (kKwFontCID | kKwFontSynthetic)) || p->cid || p->synthetic) return false;
  const auto named = [kw](const char* name) {
    const uint16_t sid = StringFindSID(kw, name, std::strlen(name));
    return sid != 0xFFFF && GlyphNameExists(kw, sid);
  };
  if (named("Euro") || named("uni20AC")) return false;
  if (!GlyphNameExists(kw, kSidZero) && !GlyphNameExists(kw, kSidZeroOldstyle)) return false;
  if (!GlyphNameExists(kw, kSidDollar) && !GlyphNameExists(kw, kSidSterling) &&
      !GlyphNameExists(kw, kSidDollarOldstyle)) {
    return false;
  }
  // A zero that draws nothing has no height to give: the Euro would be a
  // flat line that the font then claims as its Euro.
  const KW_EURO_NOTES notes = Notes(kw);
  if (!notes.zero_measured || !(notes.y_max - notes.y_min > 0)) return false;

  const int design = EuroDesign(FixedPitch(kw), notes.trademark_length);
  double std_vw = 0;
  const bool has_std_vw = DictOperand(font->private_dict, kStdVWOperator, &std_vw);
  const double zero_width = Units(notes.zero_width);
  const double weight =
      EuroStemWeight(design, notes.h_stem, notes.v_stem, zero_width, has_std_vw, std_vw);

  KW_EURO_OUTLINE outline;
  kwDrawEuro(design, weight, zero_width, &outline);

  // A FontMatrix that skews already slants every glyph.
  const double angle = p->font_matrix[2] != 0 ? 0 : ItalicAngle(kw) * kPi / 180;
  Placement place{};
  place.scale = (notes.y_max - notes.y_min) / kEuroHeight;
  place.v_offset = notes.y_min - kEuroBottom * place.scale;
  place.h_offset = angle != 0 ? (notes.x_min + notes.x_max - zero_width) / 2 : 0;
  place.slant = std::tan(-angle);

  if (outline.op_count < 2 || outline.op_count > KW_EURO_OUTLINE::kMaxOps ||
      outline.ops[0].kind != kEuroMove || outline.hstem_count < 0 ||
      outline.hstem_count > KW_EURO_OUTLINE::kMaxStems || outline.vstem_count < 0 ||
      outline.vstem_count > KW_EURO_OUTLINE::kMaxStems) {
    Failed(kw);
  }
  for (int i = 0; i < outline.op_count; ++i) {
    const uint8_t kind = outline.ops[i].kind;
    if (kind != kEuroMove && kind != kEuroLine && kind != kEuroCurve) Failed(kw);
  }

  // A font whose zero cannot carry the drawing (a zero so tall, or a slant
  // so steep, that the placed points leave the charstring numbers, or a
  // zero so thin that the strokes round away) gets no Euro, as when a
  // condition fails: the font itself compiles as it would without the option.
  PlacedOp placed[KW_EURO_OUTLINE::kMaxOps];
  for (int i = 0; i < outline.op_count; ++i) {
    const KW_EURO_OP& op = outline.ops[i];
    placed[i].kind = op.kind;
    for (int k = 0; k < (op.kind == kEuroCurve ? 3 : 1); ++k) {
      placed[i].y[k] = place.Y(op.p[k].y);
      placed[i].x[k] = place.X(op.p[k].x, placed[i].y[k]);
      if (!Drawable(placed[i].x[k]) || !Drawable(placed[i].y[k])) return false;
    }
  }
  double hstems[KW_EURO_OUTLINE::kMaxStems][2], vstems[KW_EURO_OUTLINE::kMaxStems][2];
  for (int i = 0; i < outline.hstem_count; ++i) {
    hstems[i][0] = place.Y(outline.hstems[i].low);
    hstems[i][1] = place.Y(outline.hstems[i].high);
    if (!Drawable(hstems[i][0]) || !Drawable(hstems[i][1]) || !(hstems[i][1] > hstems[i][0]))
      return false;
  }
  // Slanted, the ring's left stroke is no longer vertical.
  const int vstem_count = angle == 0 ? outline.vstem_count : 0;
  for (int i = 0; i < vstem_count; ++i) {
    vstems[i][0] = Round(outline.vstems[i].low + place.h_offset);
    vstems[i][1] = Round(outline.vstems[i].high + place.h_offset);
    if (!Drawable(vstems[i][0]) || !Drawable(vstems[i][1]) || vstems[i][1] < vstems[i][0])
      return false;
  }
  const double advance = outline.advance;
  if (!std::isfinite(advance) || advance < 0 || advance > 32767) return false;

  const uint16_t sid = GlyphNameAdd(kw, "Euro", 4);
  if (sid == 0xFFFF) Failed(kw);
  otcArrayAppend<KW_GLYPH>(&p->glyphs) = KW_GLYPH{0, 0, sid, -1, -1, 0, false};

  // Recorded as the walk records a Type 1 charstring: every stem before the
  // path (so all of them are in force from the start), then the contours,
  // each closed, then endchar.
  RecoderBeginDrawnGlyph(kw, sid, int32_t(Round(advance * 65536)));
  for (int i = 0; i < outline.hstem_count; ++i) {
    Push(kw, hstems[i][0]);
    Push(kw, hstems[i][1] - hstems[i][0]);
  }
  if (outline.hstem_count > 0) RecordStems(kw, false, false);
  for (int i = 0; i < vstem_count; ++i) {
    Push(kw, vstems[i][0]);
    Push(kw, vstems[i][1] - vstems[i][0]);
  }
  if (vstem_count > 0) RecordStems(kw, true, false);
  double x = 0, y = 0;
  for (int i = 0; i < outline.op_count; ++i) {
    const PlacedOp& op = placed[i];
    if (op.kind == kEuroMove) {
      if (i > 0) RecordClosePath(kw);
      Push(kw, op.x[0] - x);
      Push(kw, op.y[0] - y);
      RecordMove(kw, 0, 1);
    } else if (op.kind == kEuroLine) {
      // Rounding can bring two points together.
      if (op.x[0] == x && op.y[0] == y) continue;
      Push(kw, op.x[0] - x);
      Push(kw, op.y[0] - y);
      RecordLine(kw, 0, 1);
    } else {
      double from_x = x, from_y = y;
      for (int k = 0; k < 3; ++k) {
        Push(kw, op.x[k] - from_x);
        Push(kw, op.y[k] - from_y);
        from_x = op.x[k];
        from_y = op.y[k];
      }
      static constexpr int kPositions[6] = {0, 1, 2, 3, 4, 5};
      RecordCurve(kw, kPositions);
    }
    const int last = op.kind == kEuroCurve ? 2 : 0;
    x = op.x[last];
    y = op.y[last];
  }
  RecordClosePath(kw);
  RecordClosing(kw, 14, 0);
  RecoderEndDrawnGlyph(kw);
  StoreAddDrawnCharstring(kw, sid);
  kw->state_flags |= kKwEuroAdded;
  return true;
}
