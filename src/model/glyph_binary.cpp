// The binary glyph form that carries a whole glyph through the undo history and
// the clipboard, the glyph's metrics and background-image sections that other
// writers reuse, and the stream form of the stored TrueType data.
//
// The form is a signature followed by tagged sections. Every reader here meets
// bytes from outside (a clipboard another process filled), so each count and
// length is checked against the bytes left before anything is allocated, and a
// form that is malformed or cut inside a section leaves an empty glyph.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

#include "model/binstream.h"
#include "model/glyph.h"

namespace {

constexpr uint8_t kSignature[4] = {1, 9, 7, 1};

// Section tags of the glyph form.
constexpr uint8_t kNameSection = 1;
constexpr uint8_t kMetricsSection = 2;
constexpr uint8_t kHintsSection = 3;
constexpr uint8_t kGuidesSection = 4;
constexpr uint8_t kComponentsSection = 5;
constexpr uint8_t kKerningSection = 6;
constexpr uint8_t kOutlineSection = 8;
constexpr uint8_t kTrueTypeSection = 9;
constexpr uint8_t kProgramSection = 10;
constexpr uint8_t kEndSection = 15;

// Block tags of the TrueType data form.
constexpr uint8_t kTTEnd = 40;
constexpr uint8_t kTTHeader = 41;
constexpr uint8_t kTTOutline = 42;
constexpr uint8_t kTTInstructions = 43;
constexpr uint8_t kTTHdmx = 44;

// Names longer than this are cut when read.
constexpr int32_t kMaxNameBytes = 255;

bool FitsUint16(int32_t v) {
  return v >= 0 && v <= UINT16_MAX;
}
bool FitsUint8(int32_t v) {
  return v >= 0 && v <= UINT8_MAX;
}

// Reads a count whose items take at least bytesPerItem bytes each in the
// stream; false for a negative count or one the bytes left cannot hold.
bool ReadCount(BINSTREAM& s, int64_t bytesPerItem, int32_t* count) {
  const int32_t n = s.ReadInt();
  if (n < 0 || int64_t(n) * bytesPerItem > s.BytesLeft()) return false;
  *count = n;
  return true;
}

// Reads an integer that must fit a 16-bit signed field.
bool ReadInt16(BINSTREAM& s, int16_t* v) {
  const int32_t n = s.ReadInt();
  if (!FitsInt16(n)) return false;
  *v = int16_t(n);
  return true;
}

// Skips n bytes, which the caller has checked are there.
void SkipBytes(BINSTREAM& s, int32_t n) {
  uint8_t scratch[256];
  while (n > 0) {
    const int32_t chunk = std::min<int32_t>(n, int32_t(sizeof scratch));
    s.ReadBlock(scratch, chunk);
    n -= chunk;
  }
}

// Counts that the stream form stores in narrower fields than the model's
// arrays; a longer array is written cut to what the field can hold.
int32_t ClampedSize(size_t size, int32_t limit) {
  return size > size_t(limit) ? limit : int32_t(size);
}

}  // namespace

// ---- TTGLYPHDATA ----

void TTGLYPHDATA::Init() {
  advance_width = 0;
  left_side_bearing = 0;
  advance_height = 0;
  top_side_bearing = 0;
  y_pels = 1;
  number_of_contours = 0;
  // The arrays own their bytes, so "no arrays" releases them.
  end_points = {};
  points = {};
  instructions = {};
  hdmx = {};
}

void TTGLYPHDATA::Assign(const TTGLYPHDATA& other) {
  if (this == &other) return;
  Init();
  advance_width = other.advance_width;
  left_side_bearing = other.left_side_bearing;
  advance_height = other.advance_height;
  top_side_bearing = other.top_side_bearing;
  y_pels = other.y_pels;
  bounding_box = other.bounding_box;
  number_of_contours = other.number_of_contours;
  // A composite glyph (negative count) has no end points to copy.
  if (other.number_of_contours > 0) end_points = other.end_points;
  points = other.points;
  instructions = other.instructions;
  hdmx = other.hdmx;
}

void TTGLYPHDATA::Write(BINSTREAM& s) const {
  s.WriteByte(kTTHeader);
  s.WriteInt(advance_width);
  s.WriteInt(left_side_bearing);
  s.WriteInt(advance_height);
  s.WriteInt(top_side_bearing);
  s.WriteInt(y_pels);
  s.WriteInt(bounding_box.xMin);
  s.WriteInt(bounding_box.yMin);
  s.WriteInt(bounding_box.xMax);
  s.WriteInt(bounding_box.yMax);

  s.WriteByte(kTTOutline);
  s.WriteInt(number_of_contours);
  for (int32_t k = 0; k < number_of_contours; ++k)
    s.WriteInt(size_t(k) < end_points.size() ? end_points[size_t(k)] : 0);
  const int32_t pointCount = ClampedSize(points.size(), INT16_MAX);
  s.WriteInt(pointCount);
  int32_t x = 0;
  int32_t y = 0;
  for (int32_t k = 0; k < pointCount; ++k) {
    const POINT& p = points[size_t(k)];
    s.WriteInt(p.x - x);
    s.WriteInt(p.y - y);
    s.WriteByte(uint8_t(p.flags & 0xFF));
    x = p.x;
    y = p.y;
  }

  s.WriteByte(kTTInstructions);
  const int32_t instructionCount = ClampedSize(instructions.size(), INT16_MAX);
  s.WriteInt(instructionCount);
  s.WriteBlock(instructions.data(), instructionCount);

  s.WriteByte(kTTHdmx);
  const int32_t hdmxCount = ClampedSize(hdmx.size(), UINT8_MAX);
  s.WriteInt(hdmxCount);
  s.WriteBlock(hdmx.data(), hdmxCount);

  s.WriteByte(kTTEnd);
}

int TTGLYPHDATA::Read(BINSTREAM& s) {
  // A read replaces the whole record, so the box starts empty as well.
  Init();
  bounding_box.MakeEmpty();
  auto refuse = [this] {
    Init();
    bounding_box.MakeEmpty();
    return 0;
  };

  // Blocks follow each other until the end tag (or any tag this form does not
  // know); data that ends cleanly between blocks ends the record too.
  while (s.BytesLeft() > 0) {
    const uint8_t tag = s.ReadByte();
    if (tag == kTTHeader) {
      int32_t v[9];
      for (int32_t& value : v)
        value = s.ReadInt();
      if (!FitsUint16(v[0]) || !FitsInt16(v[1]) || !FitsUint16(v[2]) || !FitsInt16(v[3]) ||
          !FitsUint8(v[4]) || !FitsInt16(v[5]) || !FitsInt16(v[6]) || !FitsInt16(v[7]) ||
          !FitsInt16(v[8]))
        return refuse();
      advance_width = uint16_t(v[0]);
      left_side_bearing = int16_t(v[1]);
      advance_height = uint16_t(v[2]);
      top_side_bearing = int16_t(v[3]);
      y_pels = uint8_t(v[4]);
      bounding_box.xMin = int16_t(v[5]);
      bounding_box.yMin = int16_t(v[6]);
      bounding_box.xMax = int16_t(v[7]);
      bounding_box.yMax = int16_t(v[8]);
    } else if (tag == kTTOutline) {
      int16_t contours = 0;
      if (!ReadInt16(s, &contours)) return refuse();
      end_points = {};
      if (contours > 0) {
        // Each end point takes at least one byte.
        if (contours > s.BytesLeft()) return refuse();
        end_points.resize(size_t(contours));
        for (uint16_t& end : end_points) {
          const int32_t v = s.ReadInt();
          if (!FitsUint16(v)) return refuse();
          end = uint16_t(v);
        }
      }
      number_of_contours = contours;
      // Each point takes at least its two coordinate bytes and its flags byte.
      const int32_t count = s.ReadInt();
      if (count < 0 || count > INT16_MAX || int64_t(count) * 3 > s.BytesLeft()) return refuse();
      points = {};
      points.resize(size_t(count));
      int32_t x = 0;
      int32_t y = 0;
      for (POINT& p : points) {
        x = int16_t(WrapAdd(x, s.ReadInt()));
        y = int16_t(WrapAdd(y, s.ReadInt()));
        p.x = int16_t(x);
        p.y = int16_t(y);
        p.flags = s.ReadByte();
      }
    } else if (tag == kTTInstructions) {
      const int32_t count = s.ReadInt();
      if (count < 0 || count > INT16_MAX || count > s.BytesLeft()) return refuse();
      instructions = {};
      instructions.resize(size_t(count));
      s.ReadBlock(instructions.data(), count);
    } else if (tag == kTTHdmx) {
      const int32_t count = s.ReadInt();
      if (!FitsUint8(count) || count > s.BytesLeft()) return refuse();
      hdmx = {};
      hdmx.resize(size_t(count));
      s.ReadBlock(hdmx.data(), count);
    } else {
      break;  // kTTEnd, or a tag that ends the record all the same
    }
    if (s.ReadPastEnd()) return refuse();
  }
  if (s.ReadPastEnd()) return refuse();
  return 1;
}

// ---- GLYPH sections ----

void GLYPH::WriteMetrics(BINSTREAM& s) const {
  for (int32_t m = 0; m < OwnOutline().Masters(); ++m) {
    s.WriteInt(metrics[size_t(m)].width);
    s.WriteInt(metrics[size_t(m)].height);
  }
}

int GLYPH::ReadMetrics(BINSTREAM& s) {
  const int32_t masters = Masters();
  std::array<METRIC, kMaxMasters> read{};
  // Two integers of at least one byte each per master.
  bool ok = int64_t(masters) * 2 <= s.BytesLeft();
  for (int32_t m = 0; ok && m < masters; ++m)
    ok = ReadInt16(s, &read[size_t(m)].width) && ReadInt16(s, &read[size_t(m)].height);
  if (!ok || s.ReadPastEnd()) {
    metrics = {};
    return 0;
  }
  metrics = read;
  return 1;
}

int GLYPH::WriteImage(BINSTREAM& s) const {
  if (image.width <= 0 || image.height <= 0 || !image.bits) return 0;
  s.WriteInt(imageBox.xMin);
  s.WriteInt(imageBox.yMin);
  s.WriteInt(imageBox.xMax);
  s.WriteInt(imageBox.yMax);
  return WriteImageToStream(image, s) ? 1 : 0;
}

int GLYPH::ReadImage(BINSTREAM& s) {
  SRECT box;
  const bool boxRead = ReadInt16(s, &box.xMin) && ReadInt16(s, &box.yMin) &&
                       ReadInt16(s, &box.xMax) && ReadInt16(s, &box.yMax) && !s.ReadPastEnd();
  if (!boxRead) {
    image.Free();
    imageBox.MakeEmpty();
    return 0;
  }
  if (!ReadImageFromStream(image, s)) {
    imageBox.MakeEmpty();
    return 0;
  }
  imageBox = box;
  return 1;
}

// ---- the glyph form ----

int GLYPH::Write(BINSTREAM& s) const {
  // With the mask swapped in, the form still carries the glyph's own outline:
  // the metrics, hints, components and kerning are made for its masters, and
  // a glyph read from the form is never swapped.
  const CONTOUR& outline = OwnOutline();
  const int32_t masters = outline.Masters();

  s.WriteBlock(kSignature, int32_t(sizeof kSignature));

  s.WriteByte(kNameSection);
  s.WriteString(Name());

  s.WriteByte(kOutlineSection);
  outline.Write(s);

  s.WriteByte(kMetricsSection);
  WriteMetrics(s);

  if (hints) {
    s.WriteByte(kHintsSection);
    hints->Write(s);
  }
  if (guides) {
    s.WriteByte(kGuidesSection);
    guides->Write(s);
  }
  if (components && components->count > 0) {
    s.WriteByte(kComponentsSection);
    s.WriteInt(components->count);
    for (int32_t i = 0; i < components->count; ++i)
      components->data()[i].Write(masters, s);
  }
  if (kerningKeys.count > 0) {
    s.WriteByte(kKerningSection);
    s.WriteInt(kerningKeys.count);
    const EXARRAY<int16_t>* values = kerningValues.get();
    for (int32_t i = 0; i < kerningKeys.count; ++i) {
      s.WriteInt(kerningKeys.data()[i]);
      // A pair without stored values (or a values array made for fewer
      // masters) is written as zero for the missing masters.
      const int16_t* slot =
          values && i < values->count ? values->data() + int64_t(i) * values->width : nullptr;
      for (int32_t m = 0; m < masters; ++m)
        s.WriteInt(slot && m < values->width ? slot[m] : 0);
    }
  }
  if (ttData) {
    s.WriteByte(kTrueTypeSection);
    ttData->Write(s);
  }
  if (!hintingProgram.empty()) {
    const int32_t length = ClampedSize(hintingProgram.size(), std::numeric_limits<int32_t>::max());
    s.WriteByte(kProgramSection);
    s.WriteInt(length);
    s.WriteBlock(hintingProgram.data(), length);
  }
  s.WriteByte(kEndSection);
  return s.GetSize() <= s.Capacity() ? 1 : 0;
}

int GLYPH::Read(BINSTREAM& s) {
  uint8_t signature[sizeof kSignature];
  for (uint8_t& b : signature)
    b = s.ReadByte();
  if (std::memcmp(signature, kSignature, sizeof kSignature) != 0) return 0;

  // Clear keeps a one-master glyph's width and height; a form replaces them.
  auto empty = [this] {
    Clear();
    metrics = {};
  };
  empty();

  // The per-master sections are read for the outline's master count; an
  // outline that changed it afterwards would leave them the wrong shape.
  bool perMasterRead = false;

  // Sections follow each other until the end tag (or a tag this form does not
  // use, where a caller's own sections may begin). Data that ends cleanly
  // between two sections yields what was read; data cut inside a section is
  // refused.
  while (s.BytesLeft() > 0) {
    const uint8_t tag = s.ReadByte();
    bool ok = true;
    switch (tag) {
      case kNameSection: {
        const int32_t length = s.ReadInt();
        ok = length >= 0 && length <= s.BytesLeft();
        if (!ok) break;
        char name[kMaxNameBytes + 1] = {};
        const int32_t kept = std::min(length, kMaxNameBytes);
        s.ReadBlock(name, kept);
        SkipBytes(s, length - kept);
        SetName(name[0] ? name : nullptr);
        break;
      }
      case kOutlineSection: {
        const int32_t before = Masters();
        ok = CONTOUR::Read(s) == 1 && !(perMasterRead && Masters() != before);
        if (ok && Masters() != before) metrics = {};
        break;
      }
      case kMetricsSection:
        ok = ReadMetrics(s) == 1;
        perMasterRead = true;
        break;
      case kHintsSection: {
        auto read = std::make_unique<HINTSET>(Masters());
        ok = read->Read(s) == 1;
        if (ok) hints = std::move(read);
        perMasterRead = true;
        break;
      }
      case kGuidesSection: {
        auto read = std::make_unique<GUIDESET>(Masters());
        ok = read->Read(s) == 1;
        if (ok) guides = std::move(read);
        perMasterRead = true;
        break;
      }
      case kComponentsSection: {
        const int32_t masters = Masters();
        // A component takes at least its index byte and, per master, two
        // shift bytes and the sixteen bytes of its scale.
        int32_t count = 0;
        ok = ReadCount(s, 1 + 18 * int64_t(masters), &count);
        if (!ok) break;
        auto read = std::make_unique<EXARRAY<SEACDATA>>();
        read->fill = SEACDATA();  // masters beyond the glyph's keep the neutral values
        if (count > 0) read->ElementAtGrow(count - 1);
        for (int32_t i = 0; ok && i < count; ++i)
          ok = read->data()[i].Read(masters, s) == 1;
        if (ok) components = count > 0 ? std::move(read) : nullptr;
        perMasterRead = true;
        break;
      }
      case kKerningSection: {
        const int32_t masters = Masters();
        // A pair takes at least one byte for its key and one per value.
        int32_t count = 0;
        ok = ReadCount(s, 1 + int64_t(masters), &count);
        if (!ok) break;
        kerningKeys.RemoveAll();
        kerningValues.reset();
        perMasterRead = true;
        if (count == 0) break;
        auto values = std::make_unique<EXARRAY<int16_t>>();
        values->width = masters;
        values->Init(true);
        values->ElementAtGrow(count - 1);
        kerningKeys.ElementAtGrow(count - 1);
        for (int32_t i = 0; ok && i < count; ++i) {
          kerningKeys.data()[i] = s.ReadInt();
          int16_t* slot = values->data() + int64_t(i) * masters;
          for (int32_t m = 0; ok && m < masters; ++m)
            ok = ReadInt16(s, &slot[m]);
        }
        kerningValues = std::move(values);
        break;
      }
      case kTrueTypeSection:
        if (!ttData) ttData = std::make_unique<TTGLYPHDATA>();
        ok = ttData->Read(s) == 1;
        break;
      case kProgramSection: {
        // Each section brings its own program, sized to its own length.
        const int32_t length = s.ReadInt();
        // A negative length ends the form: the glyph keeps what came before.
        if (length < 0 && !s.ReadPastEnd()) return 1;
        ok = length >= 0 && length <= s.BytesLeft();
        if (!ok) break;
        hintingProgram.assign(size_t(length), 0);
        s.ReadBlock(hintingProgram.data(), length);
        break;
      }
      default:
        // kEndSection, or a tag where the caller's own sections begin.
        return 1;
    }
    if (!ok || s.ReadPastEnd()) {
      empty();
      return 0;
    }
  }
  return 1;
}
