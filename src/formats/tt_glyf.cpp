#include "formats/tt_glyf.h"

#include <algorithm>
#include <new>

#include "formats/tt_bytes.h"
#include "formats/tt_header_tables.h"
#include "model/points.h"

// ---- TTGLYPH ----

TTGLYPH::TTGLYPH() {
  Reset();
  kind = kEmpty;
  advance_width = 0;
  advance_height = 0;
  xMin = yMin = xMax = yMax = 0;
}

TTGLYPH::TTGLYPH(const TTGLYPH& other)
    : TTStreamed(other),
      outline_kept(other.outline_kept),
      outline_loaded(other.outline_loaded),
      kind(other.kind),
      damage(other.damage),
      offset(other.offset),
      length(other.length),
      source_offset(other.source_offset),
      source_length(other.source_length),
      glyph_index(other.glyph_index),
      name(other.name ? std::make_unique<TTGLYPHNAME>(*other.name) : nullptr),
      units_per_em(other.units_per_em),
      advance_width(other.advance_width),
      left_side_bearing(other.left_side_bearing),
      advance_height(other.advance_height),
      top_side_bearing(other.top_side_bearing),
      linear_threshold(other.linear_threshold),
      xMin(other.xMin),
      yMin(other.yMin),
      xMax(other.xMax),
      yMax(other.yMax),
      numberOfContours(other.numberOfContours),
      point_count(other.point_count),
      instruction_length(other.instruction_length),
      component_count(other.component_count),
      end_points(other.end_points),
      points(other.points),
      instructions(other.instructions),
      components(other.components) {}

TTObject* TTGLYPH::Clone() const {
  try {
    return new TTGLYPH(*this);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void TTGLYPH::CopyFrom(const TTObject& other) {
  if (&other == this) return;
  TTStreamed::CopyFrom(other);
  const auto* glyph = dynamic_cast<const TTGLYPH*>(&other);
  if (!glyph) return;
  try {
    outline_kept = glyph->outline_kept;
    outline_loaded = glyph->outline_loaded;
    kind = glyph->kind;
    damage = glyph->damage;
    offset = glyph->offset;
    length = glyph->length;
    source_offset = glyph->source_offset;
    source_length = glyph->source_length;
    glyph_index = glyph->glyph_index;
    name = glyph->name ? std::make_unique<TTGLYPHNAME>(*glyph->name) : nullptr;
    units_per_em = glyph->units_per_em;
    advance_width = glyph->advance_width;
    left_side_bearing = glyph->left_side_bearing;
    advance_height = glyph->advance_height;
    top_side_bearing = glyph->top_side_bearing;
    linear_threshold = glyph->linear_threshold;
    xMin = glyph->xMin;
    yMin = glyph->yMin;
    xMax = glyph->xMax;
    yMax = glyph->yMax;
    numberOfContours = glyph->numberOfContours;
    point_count = glyph->point_count;
    instruction_length = glyph->instruction_length;
    component_count = glyph->component_count;
    end_points = glyph->end_points;
    points = glyph->points;
    instructions = glyph->instructions;
    components = glyph->components;
  } catch (const std::bad_alloc&) {
    error = kTtErrorNoMemory;
  }
}

void TTGLYPH::Reset() {
  TTStreamed::Reset();
  units_per_em = 2048;
  outline_kept = 1;
  outline_loaded = 0;
  damage = kTtErrorNone;
  offset = 0;
  length = 0;
  source_offset = 0;
  source_length = 0;
  glyph_index = 0;
  end_points.clear();
  points.clear();
  instructions.clear();
  components.clear();
  numberOfContours = 0;
  point_count = 0;
  instruction_length = 0;
  component_count = 0;
  left_side_bearing = 0;
  top_side_bearing = 0;
  linear_threshold = 1;
  // Unnamed until the post table or the export names it.
  name.reset();
}

void TTGLYPH::SetName(const char* text) {
  state = kBuilt;
  if (!name) name.reset(new (std::nothrow) TTGLYPHNAME);
  if (!name || !name->SetText(text)) error = kTtErrorNoMemory;
}

void TTGLYPH::SetStandardName(int16_t index) {
  if (!name) name.reset(new (std::nothrow) TTGLYPHNAME);
  if (!name) {
    error = kTtErrorNoMemory;
    return;
  }
  name->SetStandard(index);
  state = kBuilt;
}

void TTGLYPH::SetNameText(const char* bytes, int32_t size) {
  if (!name) name.reset(new (std::nothrow) TTGLYPHNAME);
  if (!name || !name->SetText(bytes, size)) error = kTtErrorNoMemory;
  state = kBuilt;
}

const char* TTGLYPH::NameText() const {
  return name ? name->GetText() : ".notdef";
}

glyfTABLE* TTGLYPH::Table() const {
  return dynamic_cast<glyfTABLE*>(parent);
}

TTF* TTGLYPH::Font() const {
  glyfTABLE* table = Table();
  return table ? table->Font() : nullptr;
}

// ---- glyph data ----

namespace {

// The flag bits a repeat run in the file compares.
constexpr uint32_t kRunBits =
    kTtPointOnCurve | kTtPointXShort | kTtPointYShort | kTtPointXSame | kTtPointYSame;
// The largest glyph our reader accepts; the writer refuses anything larger,
// so every glyph we write can be read back.
constexpr int32_t kMaxContours = 16000;
constexpr int32_t kMaxPoints = 32767;
// Resolved totals land in 16-bit fields; past this they cannot be counted.
constexpr int64_t kMaxTotal = 65535;
// A simple glyph's flags and coordinates take at most five bytes a point.
constexpr int64_t kMostBytesPerPoint = 5;

void ClearOutline(TTGLYPH& glyph) {
  glyph.end_points.clear();
  glyph.points.clear();
  glyph.instructions.clear();
  glyph.components.clear();
  glyph.point_count = 0;
  glyph.instruction_length = 0;
  glyph.component_count = 0;
}

// The bytes of the glyph still to be read, ending at end.
int64_t BytesLeft(TTF_FILE* in, int64_t end) {
  return end - in->Tell();
}

// Reads an instruction length and that many bytes; a length the glyph cannot
// hold is a short read, found before anything is allocated.
bool ReadInstructions(TTGLYPH& glyph, TTF_FILE* in, int64_t end) {
  uint16_t size = 0;
  if (BytesLeft(in, end) < 2) {
    glyph.error = kTtErrorFormat;
    return false;
  }
  if (glyph.ReadValues(&size, 2, 1) == 0) return false;
  if (size > BytesLeft(in, end)) {
    glyph.error = kTtErrorFormat;
    return false;
  }
  glyph.instructions.resize(size);
  if (size > 0 && glyph.ReadValues(glyph.instructions.data(), 1, size) == 0) return false;
  glyph.instruction_length = size;
  return true;
}

// Reads one axis of coordinates as running sums of the deltas the flags
// describe. The sums wrap at 16 bits, as the writer's deltas do.
bool ReadAxis(std::vector<TTPOINT>& points, TTByteCursor& cursor, bool x_axis) {
  const uint32_t short_bit = x_axis ? kTtPointXShort : kTtPointYShort;
  const uint32_t same_bit = x_axis ? kTtPointXSame : kTtPointYSame;
  int16_t value = 0;
  for (TTPOINT& point : points) {
    int32_t delta = 0;
    if (point.flags & short_bit) {
      uint8_t byte = 0;
      if (!cursor.U8(byte)) return false;
      delta = (point.flags & same_bit) ? byte : -int32_t{byte};
    } else if (!(point.flags & same_bit)) {
      int16_t word = 0;
      if (!cursor.I16(word)) return false;
      delta = word;
    }
    value = static_cast<int16_t>(value + delta);
    (x_axis ? point.x : point.y) = value;
  }
  return true;
}

void ReadSimpleBody(TTGLYPH& glyph, TTF_FILE* in, int64_t end) {
  const int32_t contours = glyph.numberOfContours;
  if (contours > kMaxContours) {
    glyph.error = kTtErrorBadGlyph;
    return;
  }
  if (int64_t{contours} * 2 > BytesLeft(in, end)) {
    glyph.error = kTtErrorFormat;
    return;
  }
  glyph.end_points.resize(contours);
  if (contours > 0 && glyph.ReadValues(glyph.end_points.data(), 2, contours) == 0) return;
  for (int32_t i = 1; i < contours; ++i) {
    // A decreasing end would give a contour of negative size.
    if (glyph.end_points[i] < glyph.end_points[i - 1]) {
      glyph.error = kTtErrorBadGlyph;
      return;
    }
  }
  const int32_t count = contours > 0 ? glyph.end_points.back() + 1 : 0;
  if (count > kMaxPoints) {
    glyph.error = kTtErrorBadGlyph;
    return;
  }
  // A glyph without contours may stop after its header.
  if (contours == 0 && BytesLeft(in, end) < 2) return;
  if (!ReadInstructions(glyph, in, end)) return;
  if (count == 0) return;

  // Flags and coordinates are read as one block and taken apart in memory.
  const int64_t block_size = std::min(BytesLeft(in, end), kMostBytesPerPoint * count);
  if (block_size <= 0) {
    glyph.error = kTtErrorFormat;
    return;
  }
  // A flag byte and its repeat count cover at most 256 points.
  if (count > block_size * 128) {
    glyph.error = kTtErrorFormat;
    return;
  }
  const int32_t block_start = in->Tell();
  std::vector<uint8_t> block(static_cast<size_t>(block_size));
  if (glyph.ReadValues(block.data(), 1, static_cast<int32_t>(block_size)) == 0) return;
  TTByteCursor cursor(block.data(), block.size());

  glyph.points.resize(count);
  for (int32_t i = 0; i < count;) {
    uint8_t flag = 0;
    if (!cursor.U8(flag)) {
      glyph.error = kTtErrorFormat;
      return;
    }
    glyph.points[i++].flags = flag;
    if (!(flag & kTtPointRepeat)) continue;
    uint8_t repeats = 0;
    if (!cursor.U8(repeats)) {
      glyph.error = kTtErrorFormat;
      return;
    }
    for (int32_t k = 0; k < repeats && i < count; ++k)
      glyph.points[i++].flags = flag;
    // The last point of a run is not followed by a repeat of its flags.
    glyph.points[i - 1].flags &= ~kTtPointRepeat;
  }
  if (!ReadAxis(glyph.points, cursor, true) || !ReadAxis(glyph.points, cursor, false)) {
    glyph.error = kTtErrorFormat;
    return;
  }
  // Leave the stream just behind the glyph's data.
  in->Seek(block_start + static_cast<int32_t>(cursor.Position()), kTtfSeekSet);
  glyph.point_count = static_cast<int16_t>(count);
}

void ReadCompositeBody(TTGLYPH& glyph, TTF_FILE* in, int64_t end) {
  uint32_t flags = 0;
  do {
    if (glyph.components.size() >= static_cast<size_t>(kMaxTotal)) {
      glyph.error = kTtErrorBadGlyph;
      return;
    }
    if (BytesLeft(in, end) < 6) {
      glyph.error = kTtErrorFormat;
      return;
    }
    TTCOMPONENT component;
    uint16_t head[2];
    if (glyph.ReadValues(head, 2, 2) == 0) return;
    flags = head[0];
    component.flags = flags;
    component.glyph_index = head[1];
    if (flags & kTtArgsAreWords) {
      int16_t arguments[2];
      if (glyph.ReadValues(arguments, 2, 2) == 0) return;
      component.argument1 = arguments[0];
      component.argument2 = arguments[1];
    } else {
      uint16_t packed = 0;
      if (glyph.ReadValues(&packed, 2, 1) == 0) return;
      const uint8_t high = static_cast<uint8_t>(packed >> 8);
      const uint8_t low = static_cast<uint8_t>(packed);
      if (flags & kTtArgsAreXYValues) {
        component.argument1 = static_cast<int8_t>(high);
        component.argument2 = static_cast<int8_t>(low);
      } else {
        component.argument1 = high;  // point numbers
        component.argument2 = low;
      }
    }
    if (flags & kTtHaveScale) {
      if (glyph.ReadValues(&component.scale, 2, 1) == 0) return;
    } else if (flags & kTtHaveXYScale) {
      int16_t scales[2];
      if (glyph.ReadValues(scales, 2, 2) == 0) return;
      component.xscale = scales[0];
      component.yscale = scales[1];
    } else if (flags & kTtHaveTwoByTwo) {
      int16_t matrix[4];
      if (glyph.ReadValues(matrix, 2, 4) == 0) return;
      component.xscale = matrix[0];
      component.scale01 = matrix[1];
      component.scale10 = matrix[2];
      component.yscale = matrix[3];
    }
    glyph.components.push_back(component);
  } while (flags & kTtMoreComponents);
  glyph.component_count = static_cast<uint16_t>(glyph.components.size());
  if (flags & kTtHaveInstructions) ReadInstructions(glyph, in, end);
}

// The x-or-y bits of a point from its delta to the previous point.
uint32_t AxisBits(int32_t delta, uint32_t short_bit, uint32_t same_bit) {
  if (delta == 0) return same_bit;
  if (delta <= -256 || delta >= 256) return 0;
  return short_bit | (delta > 0 ? same_bit : 0);
}

// Whether stored bits describe the delta; flags read from a file always do,
// flags changed since may not.
bool AxisBitsFit(uint32_t flags, int32_t delta, uint32_t short_bit, uint32_t same_bit) {
  if (flags & short_bit) {
    return (flags & same_bit) ? delta >= 0 && delta <= 255 : delta <= 0 && delta >= -255;
  }
  return (flags & same_bit) ? delta == 0 : true;
}

void PutAxis(std::vector<uint8_t>& out, const std::vector<TTPOINT>& points, bool x_axis) {
  const uint32_t short_bit = x_axis ? kTtPointXShort : kTtPointYShort;
  const uint32_t same_bit = x_axis ? kTtPointXSame : kTtPointYSame;
  int32_t previous = 0;
  for (const TTPOINT& point : points) {
    const int32_t value = x_axis ? point.x : point.y;
    const int32_t delta = value - previous;
    previous = value;
    if (point.flags & short_bit) {
      out.push_back(static_cast<uint8_t>((point.flags & same_bit) ? delta : -delta));
    } else if (!(point.flags & same_bit)) {
      // A delta beyond 16 bits wraps, and so does the reader's sum.
      AppendBE16(out, static_cast<uint16_t>(delta));
    }
  }
}

}  // namespace

void TTGLYPH::Read() {
  TTF_FILE* in = FindReadStream();
  if (!in) {
    error = kTtErrorNoStream;
    return;
  }
  state = kRead;
  error = kTtErrorNone;
  outline_loaded = 0;
  ClearOutline(*this);
  // The glyph's bytes end at its length when it knows it, else at the end of
  // the stream; no count read below may claim more.
  const int64_t start = in->Tell();
  int64_t end = in->Length();
  const uint32_t size = source_length > 0 ? source_length : length;
  if (size > 0) end = std::min<int64_t>(end, start + size);
  if (end - start < 10) {
    error = kTtErrorFormat;
    return;
  }
  int16_t header[5];
  if (ReadValues(header, 2, 5) == 0) return;
  numberOfContours = header[0];
  kind = numberOfContours < 0 ? kComposite : kSimple;
  xMin = header[1];
  yMin = header[2];
  xMax = header[3];
  yMax = header[4];
  if (xMax < xMin || yMax < yMin) {
    error = kTtErrorBadGlyph;
    return;
  }
  try {
    if (kind == kSimple) {
      ReadSimpleBody(*this, in, end);
    } else {
      ReadCompositeBody(*this, in, end);
    }
  } catch (const std::bad_alloc&) {
    error = kTtErrorNoMemory;
  }
  if (error != kTtErrorNone) {
    // Half-read arrays are not an outline.
    ClearOutline(*this);
    return;
  }
  outline_loaded = 1;
}

namespace {

// The simple form; false (error 3) for arrays that do not make a glyph.
bool EncodeSimple(TTGLYPH& glyph, std::vector<uint8_t>& out) {
  std::vector<TTPOINT>& points = glyph.points;
  const size_t contours = glyph.end_points.size();
  const size_t count = points.size();
  bool valid = contours <= kMaxContours && count <= kMaxPoints &&
               glyph.instructions.size() <= 0xFFFF && (contours > 0 || count == 0);
  for (size_t i = 1; valid && i < contours; ++i)
    valid = glyph.end_points[i] >= glyph.end_points[i - 1];
  if (valid && contours > 0) valid = glyph.end_points.back() + size_t{1} == count;
  if (!valid) {
    glyph.error = kTtErrorBadGlyph;
    return false;
  }
  glyph.numberOfContours = static_cast<int16_t>(contours);
  glyph.point_count = static_cast<int16_t>(count);
  glyph.instruction_length = static_cast<uint16_t>(glyph.instructions.size());

  AppendBE16(out, static_cast<uint16_t>(glyph.numberOfContours));
  for (int16_t value : {glyph.xMin, glyph.yMin, glyph.xMax, glyph.yMax})
    AppendBE16(out, static_cast<uint16_t>(value));
  for (uint16_t end_point : glyph.end_points)
    AppendBE16(out, end_point);
  AppendBE16(out, glyph.instruction_length);
  out.insert(out.end(), glyph.instructions.begin(), glyph.instructions.end());
  if (count == 0) return true;

  // Point flags. A kept outline may have been edited: its flags are made
  // afresh. Flags read with a header-only glyph are kept, so its bytes come
  // back as they were, unless one no longer fits its delta.
  int32_t previous_x = 0, previous_y = 0;
  for (TTPOINT& point : points) {
    const int32_t dx = point.x - previous_x, dy = point.y - previous_y;
    previous_x = point.x;
    previous_y = point.y;
    const bool fits = AxisBitsFit(point.flags, dx, kTtPointXShort, kTtPointXSame) &&
                      AxisBitsFit(point.flags, dy, kTtPointYShort, kTtPointYSame);
    if (glyph.outline_kept || !fits) {
      point.flags = (point.flags & ~uint32_t{0x3F}) | (point.flags & kTtPointOnCurve) |
                    AxisBits(dx, kTtPointXShort, kTtPointXSame) |
                    AxisBits(dy, kTtPointYShort, kTtPointYSame);
    }
  }
  for (size_t i = 0; i < count; ++i) {
    const bool next_agrees =
        i + 1 < count && (points[i].flags & kRunBits) == (points[i + 1].flags & kRunBits);
    if (glyph.outline_kept) {
      points[i].flags =
          next_agrees ? points[i].flags | kTtPointRepeat : points[i].flags & ~kTtPointRepeat;
    } else if (!next_agrees) {
      // A stored repeat bit is honoured only where the next point agrees.
      points[i].flags &= ~kTtPointRepeat;
    }
  }
  for (size_t i = 0; i < count;) {
    const uint8_t flag = static_cast<uint8_t>(points[i].flags & kRunBits);
    size_t repeats = 0;
    while (repeats < 255 && i + repeats + 1 < count &&
           (points[i + repeats].flags & kTtPointRepeat)) {
      ++repeats;
    }
    if (repeats > 0) {
      out.push_back(flag | kTtPointRepeat);
      out.push_back(static_cast<uint8_t>(repeats));
    } else {
      out.push_back(flag);
    }
    i += repeats + 1;
  }
  PutAxis(out, points, true);
  PutAxis(out, points, false);
  return true;
}

void EncodeComposite(TTGLYPH& glyph, std::vector<uint8_t>& out) {
  // A composite without components has nothing to place: it is written as an
  // empty glyph rather than as a header no reader can use.
  if (glyph.components.empty()) return;
  glyph.numberOfContours = -1;
  glyph.component_count = static_cast<uint16_t>(glyph.components.size());
  glyph.instruction_length = static_cast<uint16_t>(glyph.instructions.size());
  AppendBE16(out, 0xFFFF);
  for (int16_t value : {glyph.xMin, glyph.yMin, glyph.xMax, glyph.yMax})
    AppendBE16(out, static_cast<uint16_t>(value));
  const size_t last = glyph.components.size() - 1;
  for (size_t i = 0; i <= last; ++i) {
    const TTCOMPONENT& component = glyph.components[i];
    uint32_t flags = component.flags & 0xFFFF & ~(kTtMoreComponents | kTtHaveInstructions);
    if (i < last) flags |= kTtMoreComponents;
    if (i == last && !glyph.instructions.empty()) flags |= kTtHaveInstructions;
    // Arguments that do not fit a byte would lose their high bits.
    auto fits_byte = [&](int16_t value) {
      return (flags & kTtArgsAreXYValues) ? value >= -128 && value <= 127
                                          : static_cast<uint16_t>(value) <= 255;
    };
    if (!fits_byte(component.argument1) || !fits_byte(component.argument2))
      flags |= kTtArgsAreWords;
    // One scale form only, the one a reader takes first.
    if (flags & kTtHaveScale) {
      flags &= ~(kTtHaveXYScale | kTtHaveTwoByTwo);
    } else if (flags & kTtHaveXYScale) {
      flags &= ~kTtHaveTwoByTwo;
    }
    AppendBE16(out, flags);
    AppendBE16(out, component.glyph_index);
    if (flags & kTtArgsAreWords) {
      AppendBE16(out, static_cast<uint16_t>(component.argument1));
      AppendBE16(out, static_cast<uint16_t>(component.argument2));
    } else {
      out.push_back(static_cast<uint8_t>(component.argument1));
      out.push_back(static_cast<uint8_t>(component.argument2));
    }
    if (flags & kTtHaveScale) {
      AppendBE16(out, static_cast<uint16_t>(component.scale));
    } else if (flags & kTtHaveXYScale) {
      AppendBE16(out, static_cast<uint16_t>(component.xscale));
      AppendBE16(out, static_cast<uint16_t>(component.yscale));
    } else if (flags & kTtHaveTwoByTwo) {
      for (int16_t value :
           {component.xscale, component.scale01, component.scale10, component.yscale})
        AppendBE16(out, static_cast<uint16_t>(value));
    }
  }
  if (!glyph.instructions.empty()) {
    AppendBE16(out, glyph.instruction_length);
    out.insert(out.end(), glyph.instructions.begin(), glyph.instructions.end());
  }
}

}  // namespace

void TTGLYPH::Write() {
  TTF_FILE* out = FindWriteStream();
  if (!out) {
    error = kTtErrorNoStream;
    return;
  }
  error = kTtErrorNone;
  if (!outline_kept && LoadOutline(true) != kTtErrorNone) return;
  std::vector<uint8_t> bytes;
  try {
    if (kind == kSimple) {
      if (!EncodeSimple(*this, bytes)) return;
    } else if (kind == kComposite) {
      EncodeComposite(*this, bytes);
    }
  } catch (const std::bad_alloc&) {
    error = kTtErrorNoMemory;
    return;
  }
  const int32_t size = static_cast<int32_t>(bytes.size());
  if (size > 0 && WriteValues(bytes.data(), 1, size) != size) return;
  if (out->Tell() % 2 != 0) {
    const uint8_t zero = 0;
    WriteValues(&zero, 1, 1);
  }
}

void TTGLYPH::AddContour(const TTPOINT* new_points, int32_t n) {
  if (n == 0) return;
  if (n < 0 || !new_points || int64_t{n} + static_cast<int64_t>(points.size()) > kMaxPoints ||
      end_points.size() >= static_cast<size_t>(kMaxContours)) {
    error = kTtErrorBadGlyph;
    return;
  }
  const size_t old_size = points.size();
  try {
    points.insert(points.end(), new_points, new_points + n);
    end_points.push_back(static_cast<uint16_t>(points.size() - 1));
  } catch (const std::bad_alloc&) {
    points.resize(old_size);
    error = kTtErrorNoMemory;
    return;
  }
  numberOfContours = static_cast<int16_t>(end_points.size());
  point_count = static_cast<int16_t>(points.size());
  instruction_length = static_cast<uint16_t>(instructions.size());
  if (kind == kEmpty) kind = kSimple;
  outline_loaded = 1;
  state = kBuilt;
}

void TTGLYPH::MakeComponent(TTCOMPONENT* component, uint16_t glyph_index_value, int16_t argument1,
                            int16_t argument2, bool arguments_are_xy, bool round_to_grid,
                            bool use_my_metrics, int16_t xscale, int16_t yscale, int16_t scale01,
                            int16_t scale10) {
  if (!component) return;
  *component = TTCOMPONENT{};
  component->glyph_index = glyph_index_value;
  component->argument1 = argument1;
  component->argument2 = argument2;
  component->xscale = xscale;
  component->yscale = yscale;
  component->scale01 = scale01;
  component->scale10 = scale10;
  uint32_t flags = 0;
  if (arguments_are_xy) flags |= kTtArgsAreXYValues;
  if (round_to_grid) flags |= kTtRoundXYToGrid;
  if (use_my_metrics) flags |= kTtUseMyMetrics;
  auto needs_word = [&](int16_t value) {
    return arguments_are_xy ? value >= 128 || value <= -128 : static_cast<uint16_t>(value) >= 128;
  };
  if (needs_word(argument1) || needs_word(argument2)) flags |= kTtArgsAreWords;
  if (scale01 != 0 || scale10 != 0) {
    flags |= kTtHaveTwoByTwo;
  } else if (xscale != yscale) {
    flags |= kTtHaveXYScale;
  } else if (xscale != kTtScaleOne) {
    flags |= kTtHaveScale;
    component->scale = xscale;
  }
  component->flags = flags;
}

int32_t TTGLYPH::LoadOutline(bool skip_empty) {
  if (outline_loaded) return kTtErrorNone;
  if (skip_empty && kind == kEmpty) return kTtErrorNone;
  const bool from_source = source_length > 0;
  const uint32_t data_offset = from_source ? source_offset : offset;
  const uint32_t data_length = from_source ? source_length : length;
  if (data_length == 0) {
    // Nothing in the file: reading would take the next glyph's bytes.
    kind = kEmpty;
    numberOfContours = 0;
    ClearOutline(*this);
    outline_loaded = 1;
    return kTtErrorNone;
  }
  glyfTABLE* table = Table();
  TTF* font = Font();
  // The font's stream is not ours: once it is gone, so is every copy of the
  // pointer the tables and glyphs keep.
  const bool gone = font && font->ReadStreamGone();
  TTF_FILE* in = font && !gone ? font->FindReadStream() : nullptr;
  if (!in && table && !gone) in = table->FindReadStream();
  if (!table || !in) {
    error = kTtErrorNoStream;
    return error;
  }
  const uint64_t at = uint64_t{table->source_offset} + data_offset;
  if (uint64_t{data_offset} + data_length > table->source_length || at > INT32_MAX ||
      in->Seek(static_cast<int32_t>(at), kTtfSeekSet) != static_cast<int32_t>(at)) {
    error = kTtErrorFormat;
    return error;
  }
  ReadFrom(in);
  if (const auto* head = font ? dynamic_cast<headTABLE*>(font->GetTable(kTableHead)) : nullptr)
    units_per_em = head->unitsPerEm;
  return error;
}

void TTGLYPH::FreeOutline() {
  if (!outline_loaded) return;
  // Swapped out so that the memory goes, not only the contents.
  std::vector<TTPOINT>().swap(points);
  std::vector<uint16_t>().swap(end_points);
  std::vector<uint8_t>().swap(instructions);
  outline_loaded = 0;
}

// ---- composites ----

namespace {

// One walk through a composite's components: the glyphs on the current path
// (a component that leads back into one of them is skipped), the number of
// components met (past 65535 the walk fails, which bounds the time a wide,
// deep tree can take) and the header-only glyphs loaded on the way, freed
// when the walk ends.
class ComponentWalk {
 public:
  explicit ComponentWalk(glyfTABLE* table) : table_(table) {}
  ~ComponentWalk() {
    for (TTGLYPH* glyph : loaded_)
      glyph->FreeOutline();
  }
  ComponentWalk(const ComponentWalk&) = delete;
  ComponentWalk& operator=(const ComponentWalk&) = delete;

  // Loads a header-only glyph for the walk; false when it cannot be read.
  bool Ready(TTGLYPH* glyph) {
    if (glyph->outline_loaded || glyph->outline_kept || glyph->kind == TTGLYPH::kEmpty) return true;
    if (glyph->LoadOutline(true) != kTtErrorNone) {
      Fail(glyph->error);
      return false;
    }
    try {
      loaded_.push_back(glyph);
    } catch (const std::bad_alloc&) {
      glyph->FreeOutline();
      Fail(kTtErrorNoMemory);
      return false;
    }
    return true;
  }

  // The glyph a component at depth names, ready to walk, or null when the
  // component is skipped or the walk has failed.
  TTGLYPH* Enter(const TTCOMPONENT& component, int depth) {
    if (++components_ > kMaxTotal) {
      Overflow();
      return nullptr;
    }
    if (depth > kTtMaxComponentDepth || !table_) return nullptr;
    TTGLYPH* glyph = table_->Glyph(component.glyph_index);
    if (!glyph || std::find(path_.begin(), path_.end(), glyph) != path_.end()) return nullptr;
    return Ready(glyph) ? glyph : nullptr;
  }

  // The path holds at most kTtMaxComponentDepth + 1 glyphs.
  void Push(TTGLYPH* glyph) { path_.push_back(glyph); }
  void Pop() { path_.pop_back(); }

  void Fail(int32_t code) {
    if (error == kTtErrorNone) error = code;
  }
  void Overflow() {
    Fail(kTtErrorBadGlyph);
    overflow = true;
  }
  bool Failed() const { return error != kTtErrorNone; }

  int32_t error = kTtErrorNone;
  bool overflow = false;  // a total passed 65535

 private:
  glyfTABLE* table_;
  std::vector<TTGLYPH*> path_;
  std::vector<TTGLYPH*> loaded_;
  int64_t components_ = 0;
};

// A coordinate times a 2.14 factor, rounded to the nearest unit with halves
// away from zero, as rasterisers place components; shifting would round every
// product down and move mirrored parts a unit off.
int32_t ScaleBy2Dot14(int32_t value, int32_t factor) {
  const int64_t product = int64_t{value} * factor;
  return int32_t(product >= 0 ? (product + 8192) >> 14 : -((-product + 8192) >> 14));
}

// Places a resolved component: its scale or matrix, its offset (by values,
// or by matching a point of the outline gathered so far to one of its own),
// and, when the transform mirrors, each contour reversed so that its
// direction survives.
void PlaceComponent(const TTCOMPONENT& component, const std::vector<TTPOINT>& gathered,
                    std::vector<TTPOINT>& points, const std::vector<uint16_t>& end_points) {
  const uint32_t flags = component.flags;
  if (flags & kTtHaveScale) {
    for (TTPOINT& point : points) {
      point.x = ClampToInt16(ScaleBy2Dot14(point.x, component.scale));
      point.y = ClampToInt16(ScaleBy2Dot14(point.y, component.scale));
    }
  }
  if (flags & (kTtHaveXYScale | kTtHaveTwoByTwo)) {
    // The file stores the matrix row by row: scale01 is what x gives to y,
    // scale10 what y gives to x.
    for (TTPOINT& point : points) {
      const int32_t x = point.x, y = point.y;
      point.x =
          ClampToInt16(ScaleBy2Dot14(x, component.xscale) + ScaleBy2Dot14(y, component.scale10));
      point.y =
          ClampToInt16(ScaleBy2Dot14(x, component.scale01) + ScaleBy2Dot14(y, component.yscale));
    }
  }
  int32_t dx = 0, dy = 0;
  if (flags & kTtArgsAreXYValues) {
    dx = component.argument1;
    dy = component.argument2;
  } else {
    const uint16_t ours = static_cast<uint16_t>(component.argument1);
    const uint16_t theirs = static_cast<uint16_t>(component.argument2);
    if ((ours != 0 || theirs != 0) && ours < gathered.size() && theirs < points.size()) {
      dx = gathered[ours].x - points[theirs].x;
      dy = gathered[ours].y - points[theirs].y;
    }
  }
  if (dx != 0 || dy != 0) {
    for (TTPOINT& point : points) {
      point.x = ClampToInt16(int32_t{point.x} + dx);
      point.y = ClampToInt16(int32_t{point.y} + dy);
    }
  }
  const int32_t determinant = ((int32_t{component.yscale} * component.xscale) >> 14) -
                              ((int32_t{component.scale10} * component.scale01) >> 14);
  if ((flags & (kTtHaveScale | kTtHaveXYScale | kTtHaveTwoByTwo)) && determinant < 0) {
    size_t first = 0;
    for (uint16_t last : end_points) {
      if (last >= points.size() || last < first) break;
      std::reverse(points.begin() + static_cast<ptrdiff_t>(first),
                   points.begin() + static_cast<ptrdiff_t>(last) + 1);
      first = size_t{last} + 1;
    }
  }
}

void Resolve(ComponentWalk& walk, TTGLYPH& glyph, int depth, std::vector<TTPOINT>& points,
             std::vector<uint16_t>& end_points) {
  if (glyph.kind == TTGLYPH::kSimple) {
    points = glyph.points;
    end_points = glyph.end_points;
    return;
  }
  if (glyph.kind != TTGLYPH::kComposite) return;
  walk.Push(&glyph);
  std::vector<TTPOINT> part;
  std::vector<uint16_t> part_ends;
  for (size_t i = 0; i < glyph.components.size(); ++i) {
    const TTCOMPONENT component = glyph.components[i];
    TTGLYPH* child = walk.Enter(component, depth + 1);
    if (walk.Failed()) break;
    if (!child) continue;
    part.clear();
    part_ends.clear();
    Resolve(walk, *child, depth + 1, part, part_ends);
    if (walk.Failed()) break;
    if (points.size() + part.size() > static_cast<size_t>(kMaxTotal) ||
        end_points.size() + part_ends.size() > static_cast<size_t>(kMaxTotal)) {
      walk.Overflow();
      break;
    }
    PlaceComponent(component, points, part, part_ends);
    const size_t base = points.size();
    for (uint16_t end_point : part_ends)
      end_points.push_back(static_cast<uint16_t>(end_point + base));
    for (const TTPOINT& point : part)
      points.push_back(TTPOINT{point.flags & kTtPointOnCurve, point.x, point.y});
  }
  walk.Pop();
}

enum class Measure { kDepth, kPoints, kContours, kInstructions };

int64_t MeasureGlyph(ComponentWalk& walk, TTGLYPH& glyph, int depth, Measure measure) {
  if (glyph.kind != TTGLYPH::kComposite) {
    const bool simple = glyph.kind == TTGLYPH::kSimple;
    switch (measure) {
      case Measure::kDepth:
        return 0;
      case Measure::kPoints:
        return simple ? glyph.point_count : 0;
      case Measure::kContours:
        return simple ? glyph.numberOfContours : 0;
      case Measure::kInstructions:
        return glyph.instruction_length;
    }
    return 0;
  }
  walk.Push(&glyph);
  int64_t total = measure == Measure::kInstructions ? glyph.instruction_length : 0;
  int64_t deepest = 0;
  for (size_t i = 0; i < glyph.components.size(); ++i) {
    TTGLYPH* child = walk.Enter(glyph.components[i], depth + 1);
    if (walk.Failed()) break;
    if (!child) continue;
    const int64_t value = MeasureGlyph(walk, *child, depth + 1, measure);
    if (walk.Failed()) break;
    deepest = std::max(deepest, value);
    total += value;
    if (measure != Measure::kDepth && total > kMaxTotal) {
      walk.Overflow();
      break;
    }
  }
  walk.Pop();
  return measure == Measure::kDepth ? 1 + deepest : total;
}

}  // namespace

int32_t TTGLYPH::GetOutline(std::vector<TTPOINT>* out_points, std::vector<uint16_t>* out_ends) {
  std::vector<TTPOINT> resolved;
  std::vector<uint16_t> resolved_ends;
  int32_t result = kTtErrorNone;
  {
    ComponentWalk walk(Table());
    try {
      if (walk.Ready(this)) Resolve(walk, *this, 0, resolved, resolved_ends);
    } catch (const std::bad_alloc&) {
      walk.Fail(kTtErrorNoMemory);
    }
    result = walk.error;
  }
  error = result;
  state = kBuilt;
  if (glyfTABLE* table = Table()) table->state = kBuilt;
  if (out_points) out_points->swap(resolved);
  if (out_ends) out_ends->swap(resolved_ends);
  return error;
}

void TTGLYPH::ComputeBBox() {
  std::vector<TTPOINT> resolved;
  const std::vector<TTPOINT>* source = &points;
  bool free_after = false;
  if (kind == kComposite) {
    GetOutline(&resolved, nullptr);
    source = &resolved;
  } else if (kind == kSimple && !outline_loaded && !outline_kept) {
    if (LoadOutline(true) != kTtErrorNone) return;
    free_after = true;
  }
  if (source->empty()) {
    xMin = yMin = xMax = yMax = 0;
  } else {
    xMin = yMin = INT16_MAX;
    xMax = yMax = INT16_MIN;
    for (const TTPOINT& point : *source) {
      xMin = std::min(xMin, point.x);
      yMin = std::min(yMin, point.y);
      xMax = std::max(xMax, point.x);
      yMax = std::max(yMax, point.y);
    }
  }
  if (free_after) FreeOutline();
}

int32_t TTGLYPH::GetScaledPoints(TTPOINT* destination, int32_t capacity,
                                 int32_t target_units_per_em) const {
  if (kind != kSimple || !outline_loaded || units_per_em == 0 || !destination ||
      static_cast<int64_t>(points.size()) > capacity) {
    return 0;
  }
  const int64_t from = units_per_em, to = target_units_per_em;
  // v * to / from, to the nearest integer with halves away from zero.
  auto scale = [&](int64_t v) {
    const int64_t numerator = v * to;
    const int64_t magnitude = ((numerator < 0 ? -numerator : numerator) * 2 + from) / (2 * from);
    return ClampToInt16(numerator < 0 ? -magnitude : magnitude);
  };
  const int64_t shift = int64_t{left_side_bearing} - xMin;
  for (size_t i = 0; i < points.size(); ++i) {
    destination[i].flags = points[i].flags & 0xFF;
    destination[i].x = scale(points[i].x + shift);
    destination[i].y = scale(points[i].y);
  }
  return static_cast<int32_t>(points.size());
}
// ---- glyfTABLE ----

glyfTABLE::glyfTABLE(TTF* font, uint32_t length_value, uint32_t checksum_value,
                     uint32_t offset_value)
    : TTF_TABLE(GetTagInfo(kTableGlyf)->tag, font, length_value, checksum_value, offset_value) {}

TTObject* glyfTABLE::Clone() const {
  try {
    return new glyfTABLE(*this);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

TTF* glyfTABLE::Font() const {
  return dynamic_cast<TTF*>(parent);
}

TTGLYPH* glyfTABLE::Glyph(int32_t index) const {
  return dynamic_cast<TTGLYPH*>(Child(index));
}

void glyfTABLE::SetGlyphCount(int32_t n) {
  state = kBuilt;
  Clear();
  for (int32_t i = 0; i < n; ++i) {
    auto* glyph = new (std::nothrow) TTGLYPH;
    if (!glyph) {
      error = kTtErrorNoMemory;
      return;
    }
    const int32_t before = ChildCount();
    if (AddChild(glyph) == before) {
      delete glyph;
      return;
    }
  }
}

namespace {

// An empty glyph: no outline, no counts, an empty box.
void MakeEmpty(TTGLYPH& glyph) {
  glyph.FreeOutline();
  glyph.components.clear();
  glyph.outline_loaded = 0;
  glyph.kind = TTGLYPH::kEmpty;
  glyph.numberOfContours = 0;
  glyph.point_count = 0;
  glyph.instruction_length = 0;
  glyph.component_count = 0;
  glyph.xMin = glyph.yMin = glyph.xMax = glyph.yMax = 0;
}

}  // namespace

void TTGLYPH::SetDamaged(int32_t code) {
  MakeEmpty(*this);
  outline_kept = 1;
  outline_loaded = 1;
  error = kTtErrorNone;
  damage = code;
}

void glyfTABLE::Read() {
  if (!BeginRead()) return;
  if (ChildCount() == 0) {
    // No glyph records to fill (no maxp made them): the bytes are kept as
    // they are rather than dropped.
    raw.clear();
    if (source_length > 0) TTF_TABLE::Read();
    return;
  }
  raw.clear();
  TTF_FILE* in = read_stream;
  TTF* font = Font();
  const bool header_only = font && (font->read_flags & 4);
  for (int32_t i = 0; i < ChildCount(); ++i) {
    TTGLYPH* glyph = Glyph(i);
    if (!glyph) continue;
    glyph->glyph_index = static_cast<uint16_t>(i);
    glyph->read_stream = in;
    glyph->source_offset = glyph->offset;
    glyph->source_length = glyph->length;
    // A fresh read replaces whatever an earlier one left.
    glyph->FreeOutline();
    glyph->components.clear();
    glyph->outline_loaded = 0;
    glyph->damage = kTtErrorNone;
    if (glyph->length == 0) {
      MakeEmpty(*glyph);
      continue;
    }
    const uint64_t at = uint64_t{source_offset} + glyph->offset;
    if (uint64_t{glyph->offset} + glyph->length > source_length || at > INT32_MAX) {
      glyph->error = kTtErrorFormat;
    } else if (header_only) {
      glyph->outline_kept = 0;
      glyph->error = kTtErrorNone;
      int16_t header[5];
      if (glyph->length < 10 ||
          in->Seek(static_cast<int32_t>(at), kTtfSeekSet) != static_cast<int32_t>(at)) {
        glyph->error = kTtErrorFormat;
      } else if (glyph->ReadValues(header, 2, 5) != 0) {
        glyph->state = kRead;
        glyph->numberOfContours = header[0];
        glyph->kind = header[0] < 0 ? TTGLYPH::kComposite : TTGLYPH::kSimple;
        glyph->xMin = header[1];
        glyph->yMin = header[2];
        glyph->xMax = header[3];
        glyph->yMax = header[4];
        // The checks a full read makes on the header, so that a glyph fails
        // when the table is read, not later when it is first used.
        if (glyph->xMax < glyph->xMin || glyph->yMax < glyph->yMin ||
            glyph->numberOfContours > 16000) {
          glyph->error = kTtErrorBadGlyph;
        }
      }
    } else {
      glyph->outline_kept = 1;
      glyph->LoadOutline(false);
    }
    if (IsGlyphDamage(glyph->error)) {
      // One glyph's bad data cost that glyph alone: it stands empty, as glyf
      // will write it, so that the tables computed from the records (hhea,
      // maxp, OS/2) agree with the file, and the rest of the font is read.
      glyph->SetDamaged(glyph->error);
    } else if (glyph->error != kTtErrorNone) {
      error = glyph->error;
      // The glyphs after it are never read and stay empty; so does this one.
      MakeEmpty(*glyph);
      return;
    }
  }
}

void glyfTABLE::Write() {
  if (!BeginWrite()) return;
  TTF_FILE* out = write_stream;
  const int32_t table_start = out->Tell();
  if (ChildCount() == 0) {
    TTF_TABLE::Write();  // the bytes kept by Read, if any
    WriteOneByteWhenEmpty(table_start);
    return;
  }
  TTF* font = Font();
  const int32_t count = ChildCount();
  for (int32_t i = 0; i < count; ++i) {
    TTGLYPH* glyph = Glyph(i);
    if (glyph) {
      const int32_t start = out->Tell();
      if (glyph->outline_kept) {
        glyph->ComputeBBox();
      } else {
        glyph->LoadOutline(true);
      }
      if (glyph->error == kTtErrorNone) glyph->WriteTo(out);
      glyph->offset = static_cast<uint32_t>(start - table_start);
      glyph->length = static_cast<uint32_t>(out->Tell() - start);
      if (!glyph->outline_kept) glyph->FreeOutline();
      if (glyph->error != kTtErrorNone) {
        error = glyph->error;
        return;
      }
    }
    if (i % 50 == 0 && font && font->progress && font->progress(1, count + i) != 0) {
      error = kTtErrorCancelled;
      return;
    }
  }
  WriteOneByteWhenEmpty(table_start);
}

bool glyfTABLE::NeedsReadStream() const {
  for (int32_t i = 0; i < ChildCount(); ++i) {
    const TTGLYPH* glyph = Glyph(i);
    if (glyph && !glyph->outline_kept && !glyph->outline_loaded && glyph->kind != TTGLYPH::kEmpty)
      return true;
  }
  return false;
}

void glyfTABLE::UpdateBoxes() {
  if (state == kNotLoaded) return;
  for (int32_t i = 0; i < ChildCount(); ++i) {
    TTGLYPH* glyph = Glyph(i);
    if (glyph && glyph->outline_kept) glyph->ComputeBBox();
  }
}

void glyfTABLE::WriteOneByteWhenEmpty(int32_t table_start) {
  // A font whose glyphs are all empty (a bitmap-only font, say) would get a
  // glyf table of no bytes, which sanitisers and some systems refuse, and
  // which reads back as a table never loaded; one zero byte that no glyph
  // points into keeps it a table.
  if (error == kTtErrorNone && write_stream->Tell() == table_start) {
    static constexpr uint8_t kZero = 0;
    WriteValues(&kZero, 1, 1);
  }
}

// The measures walk the components; see ComponentWalk.
namespace {

int32_t MeasureFromTop(glyfTABLE& table, int32_t glyph_index, Measure measure) {
  TTGLYPH* glyph = table.Glyph(glyph_index);
  if (!glyph) return 0;
  int64_t value = 0;
  ComponentWalk walk(&table);
  try {
    if (walk.Ready(glyph)) value = MeasureGlyph(walk, *glyph, 0, measure);
  } catch (const std::bad_alloc&) {
    walk.Fail(kTtErrorNoMemory);
  }
  if (walk.Failed()) glyph->error = walk.error;
  if (walk.overflow && measure != Measure::kDepth) return static_cast<int32_t>(kMaxTotal + 1);
  return static_cast<int32_t>(std::min(value, kMaxTotal));
}

}  // namespace

int32_t glyfTABLE::ComponentDepth(int32_t glyph_index) {
  return MeasureFromTop(*this, glyph_index, Measure::kDepth);
}

int32_t glyfTABLE::CompositePoints(int32_t glyph_index) {
  return MeasureFromTop(*this, glyph_index, Measure::kPoints);
}

int32_t glyfTABLE::CompositeContours(int32_t glyph_index) {
  return MeasureFromTop(*this, glyph_index, Measure::kContours);
}

int32_t glyfTABLE::CompositeInstructions(int32_t glyph_index) {
  return MeasureFromTop(*this, glyph_index, Measure::kInstructions);
}
