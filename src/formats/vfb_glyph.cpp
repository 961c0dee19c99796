// Glyph records of the native font file. A glyph of the main font is one
// record holding the binary glyph form, followed by records for the parts that
// form leaves out; an empty slot is a marker. A glyph of the second font (or
// any glyph while modern_glyphs is clear) is a self-delimited group of small
// records, in the modern form or in the older raw form, which the reader
// accepts in any group.
//
// Every count taken from a record is bounded by the record's own length, and
// every length by the bytes left in the file, before anything is allocated.
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "formats/vfb.h"
#include "formats/vfb_tags.h"
#include "model/binstream.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"

namespace {

constexpr uint32_t kMaxNameBytes = 40;
constexpr uint32_t kComponentBytes = 16 * 20 + 4;
constexpr uint32_t kReplaceRecordBytes = 6;

uint32_t ClampedLength(size_t size) {
  return size > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                     : uint32_t(size);
}

// Swaps the mask back out of the outline for the time a glyph is written, and
// back in afterwards on every path.
class MaskRestorer {
 public:
  explicit MaskRestorer(GLYPH& glyph) : glyph_(glyph), swapped_(glyph.maskSwapped != 0) {
    if (swapped_) glyph_.SwapMask();
  }
  ~MaskRestorer() {
    if (swapped_) glyph_.SwapMask();
  }
  MaskRestorer(const MaskRestorer&) = delete;
  MaskRestorer& operator=(const MaskRestorer&) = delete;

 private:
  GLYPH& glyph_;
  bool swapped_;
};

// ---- raw forms of the group records ----

// One value per master taken from a slot array of width `width` (missing
// masters and slots written as 0, positions only for guides).
void PutSlotValues(std::vector<uint8_t>& out, const EXARRAY<SHINT>& slots, int32_t masters,
                   bool withWidth) {
  for (int32_t i = 0; i < slots.count; ++i) {
    const SHINT* slot = slots.data() + int64_t(i) * slots.width;
    for (int32_t m = 0; m < masters; ++m) {
      const SHINT v = m < slots.width ? slot[m] : SHINT(0, 0);
      PutU16(out, uint16_t(v.position));
      if (withWidth) PutU16(out, uint16_t(v.width));
    }
  }
}

void PutComponent(std::vector<uint8_t>& out, const SEACDATA& c) {
  for (int m = 0; m < 16; ++m) {
    PutU16(out, uint16_t(c.delta[m].x));
    PutU16(out, uint16_t(c.delta[m].y));
    PutDouble(out, c.scale[m].x);
    PutDouble(out, c.scale[m].y);
  }
  PutU32(out, uint32_t(c.index));
}

SEACDATA GetComponent(const uint8_t* p) {
  SEACDATA c;
  for (int m = 0; m < 16; ++m, p += 20) {
    c.delta[m] = SPOINT(int16_t(GetU16(p)), int16_t(GetU16(p + 2)));
    c.scale[m].x = GetDouble(p + 4);
    c.scale[m].y = GetDouble(p + 12);
  }
  c.index = int32_t(GetU32(p));
  return c;
}

// The node store as raw bytes: per node its 16-bit header, then its points
// (point by point, master by master) as two int16 each.
void PutNodes(std::vector<uint8_t>& out, const CONTOUR& outline) {
  const int masters = outline.Masters();
  for (int32_t i = 0; i < outline.NodeCount(); ++i) {
    const NODE* node = outline.GetNode(i);
    PutU16(out, node->header);
    for (int k = 0; k < node->PointCount(); ++k)
      for (int m = 0; m < masters; ++m) {
        const SPOINT p = node->Point(k, m, masters);
        PutU16(out, uint16_t(p.x));
        PutU16(out, uint16_t(p.y));
      }
  }
}

bool IsNodeKind(int kind) {
  // The kinds the binary outline form knows.
  switch (kind) {
    case nMOVE:
    case nLINE:
    case 0x00:
    case nCURVE:
    case nOFF:
    case 0x51:
      return true;
    default:
      return false;
  }
}

// Builds the outline from raw node bytes. Every header must name a known
// kind and every node must lie whole inside the bytes, which the nodes must
// fill exactly. Flag bits other than the connection bits are dropped, as the
// binary outline form drops them. False (outline untouched) otherwise.
bool ReadNodes(const std::vector<uint8_t>& bytes, int32_t masters, CONTOUR& outline,
               uint32_t* nodeCount) {
  // The node store counts its bytes in 32 bits.
  if (bytes.size() > size_t(std::numeric_limits<int32_t>::max())) return false;
  CONTOUR built(masters);
  uint32_t count = 0;
  size_t offset = 0;
  while (offset < bytes.size()) {
    if (bytes.size() - offset < 2) return false;
    const uint16_t header = GetU16(bytes.data() + offset);
    if (!IsNodeKind(header & 0xFF)) return false;
    const size_t size = size_t(NODE::Size(header, masters));
    if (size > bytes.size() - offset) return false;
    NODE_BUFFER b;
    b.node.header = uint16_t((header & 0xFF) | (header & nCONNECTION_MASK));
    const uint8_t* p = bytes.data() + offset + 2;
    for (int k = 0; k < b.node.PointCount(); ++k)
      for (int m = 0; m < masters; ++m, p += 4)
        b.node.SetPoint(k, SPOINT(int16_t(GetU16(p)), int16_t(GetU16(p + 2))), m, masters);
    if (!built.AppendNode(&b.node)) return false;
    offset += size;
    ++count;
  }
  if (built.Error() != 0) return false;
  outline.Adopt(built);
  *nodeCount = count;
  return true;
}

// Fills a hint or guide array from raw values, one per master (guides carry
// no width: they come back straight).
void FillSlots(EXARRAY<SHINT>& slots, const std::vector<uint8_t>& bytes, int32_t masters,
               int32_t count, bool withWidth) {
  if (slots.width != masters) {
    slots.width = masters;
    slots.Init(true);
    slots.fill = SHINT();
  }
  slots.RemoveAll();
  if (count <= 0) return;
  slots.ElementAtGrow(count - 1);
  const uint8_t* p = bytes.data();
  for (int32_t i = 0; i < count; ++i) {
    SHINT* slot = slots.data() + int64_t(i) * masters;
    for (int32_t m = 0; m < masters; ++m) {
      slot[m].position = int16_t(GetU16(p));
      p += 2;
      if (withWidth) {
        slot[m].width = int16_t(GetU16(p));
        p += 2;
      } else {
        slot[m].width = 0;
      }
    }
  }
}

// ---- the two glyph forms of the writer ----

int WriteGlyphRecord(SAVESTREAM& out, const GLYPH& glyph) {
  out.payload.Rewind();
  if (!glyph.Write(out.payload)) return 0;
  if (!out.WritePayloadRecord(vfb::kGlyph)) return 0;
  return out.WriteGlyphExtras(glyph);
}

void StageModernGroup(SAVESTREAM& out, const GLYPH& glyph, bool second) {
  out.payload.Rewind();
  glyph.CONTOUR::Write(out.payload);
  out.StagePayloadRecord(vfb::kOutline);
  out.payload.Rewind();
  glyph.WriteMetrics(out.payload);
  out.StagePayloadRecord(vfb::kMetrics);
  if (glyph.hints && !second) {
    out.payload.Rewind();
    glyph.hints->Write(out.payload);
    out.StagePayloadRecord(vfb::kHintSet);
  }
  if (glyph.guides && !second) {
    out.payload.Rewind();
    glyph.guides->Write(out.payload);
    out.StagePayloadRecord(vfb::kGuideSet);
  }
}

void StageRaw(SAVESTREAM& out, uint16_t tag, const std::vector<uint8_t>& bytes) {
  out.StageRecord(tag, bytes.data(), ClampedLength(bytes.size()));
}

void StageOlderGroup(SAVESTREAM& out, const GLYPH& glyph, bool second) {
  const int32_t masters = glyph.Masters();
  out.StageU16Record(vfb::kGlyphMasterCount, masters);
  out.StageU16Record(vfb::kNodeCount, glyph.NodeCount() & 0xFFFF);

  std::vector<uint8_t> bytes;
  for (int32_t m = 0; m < masters; ++m) {
    PutU16(bytes, uint16_t(glyph.Width(m)));
    PutU16(bytes, uint16_t(glyph.Height(m)));
  }
  StageRaw(out, vfb::kAdvances, bytes);

  bytes.clear();
  PutNodes(bytes, glyph);
  StageRaw(out, vfb::kNodeBytes, bytes);

  if (second) return;
  if (const HINTSET* hints = glyph.hints.get()) {
    if (hints->hhints.count > 0) {
      bytes.clear();
      PutSlotValues(bytes, hints->hhints, masters, true);
      StageRaw(out, vfb::kHorizontalHints, bytes);
    }
    if (hints->vhints.count > 0) {
      bytes.clear();
      PutSlotValues(bytes, hints->vhints, masters, true);
      StageRaw(out, vfb::kVerticalHints, bytes);
    }
    if (hints->replaceTable.count > 0) {
      bytes.clear();
      for (int32_t i = 0; i < hints->replaceTable.count; ++i) {
        const REPLACERECORD& r = hints->replaceTable.data()[i];
        PutU16(bytes, uint16_t(r.type));
        PutU32(bytes, uint32_t(r.index));
      }
      StageRaw(out, vfb::kReplaceTable, bytes);
    }
  }
  if (const GUIDESET* guides = glyph.guides.get()) {
    if (guides->hguides.count > 0) {
      bytes.clear();
      PutSlotValues(bytes, guides->hguides, masters, false);
      StageRaw(out, vfb::kHorizontalGuides, bytes);
    }
    if (guides->vguides.count > 0) {
      bytes.clear();
      PutSlotValues(bytes, guides->vguides, masters, false);
      StageRaw(out, vfb::kVerticalGuides, bytes);
    }
  }
}

int WriteGlyphGroup(SAVESTREAM& out, const GLYPH& glyph, bool second) {
  out.ResetStaging();
  out.StageRecord(second ? vfb::kSecondGroupOpen : vfb::kGroupOpen, nullptr, 0);
  if (out.modern_glyphs)
    StageModernGroup(out, glyph, second);
  else
    StageOlderGroup(out, glyph, second);
  out.StageString(vfb::kGlyphName, glyph.Name());
  if (glyph.components && glyph.components->count > 0) {
    std::vector<uint8_t> bytes;
    for (int32_t i = 0; i < glyph.components->count; ++i)
      PutComponent(bytes, glyph.components->data()[i]);
    StageRaw(out, vfb::kComponents, bytes);
  }
  out.StageRecord(vfb::kGlyphEnd, nullptr, 0);
  return out.FlushStaging();
}

}  // namespace

// ---- writing ----

int SAVESTREAM::WriteGlyph(GLYPH* glyph, bool second) {
  if (!glyph) return 0;
  // The file keeps the outline as the outline even while the mask is shown.
  MaskRestorer restorer(*glyph);
  if (!second && modern_glyphs) return WriteGlyphRecord(*this, *glyph);
  return WriteGlyphGroup(*this, *glyph, second);
}

int SAVESTREAM::WriteGlyphExtras(const GLYPH& glyph) {
  auto streamRecord = [this](uint16_t tag, auto encode) {
    payload.Rewind();
    if (!encode(payload)) return 0;
    return WritePayloadRecord(tag);
  };
  auto rawRecord = [this](uint16_t tag, const std::vector<uint8_t>& bytes) {
    return WriteRecord(tag, bytes.data(), ClampedLength(bytes.size()));
  };
  std::vector<uint8_t> bytes;

  if (glyph.hints && !streamRecord(vfb::kLinks, [&](BINSTREAM& s) {
        glyph.hints->WriteLinks(s);
        return true;
      }))
    return 0;
  // WriteImage and BITMAPSET::Write fail when an image cannot be packed; the
  // record would not read back.
  if (glyph.HasContent(0x40) &&
      !streamRecord(vfb::kGlyphImage, [&](BINSTREAM& s) { return glyph.WriteImage(s) != 0; }))
    return 0;
  if (glyph.bitmaps.Count() > 0 &&
      !streamRecord(vfb::kBitmaps, [&](BINSTREAM& s) { return glyph.bitmaps.Write(s) != 0; }))
    return 0;
  if (!glyph.sketchData.empty() && !rawRecord(vfb::kSketchData, glyph.sketchData)) return 0;
  if (glyph.flags != 0) {
    bytes.clear();
    PutU32(bytes, glyph.flags);
    if (!rawRecord(vfb::kGlyphFlags, bytes)) return 0;
  }
  if (glyph.mask) {
    if (!streamRecord(vfb::kMask, [&](BINSTREAM& s) {
          glyph.maskWeights.Write(s);
          glyph.mask->Write(s);
          return true;
        }))
      return 0;
    bytes.clear();
    PutU32(bytes, uint32_t(glyph.maskWidth));
    if (!rawRecord(vfb::kMaskWidth, bytes)) return 0;
  }
  if (const int count = glyph.UnicodeCount(); count > 0) {
    bytes.clear();
    for (int i = 0; i < count && i < GLYPH::kMaxUnicodes; ++i)
      PutU16(bytes, glyph.GetUnicode(i));
    if (!rawRecord(vfb::kUnicodes, bytes)) return 0;
  }
  if (glyph.mark != 0) {
    bytes.clear();
    PutU16(bytes, glyph.mark);
    if (!rawRecord(vfb::kMark, bytes)) return 0;
  }
  if (!glyph.customData.empty() && !rawRecord(vfb::kGlyphCustomData, glyph.customData)) return 0;
  if (glyph.Note() && !WriteString(vfb::kNote, glyph.Note())) return 0;
  if (glyph.otData) {
    if (!streamRecord(vfb::kOpenTypeData, [&](BINSTREAM& s) {
          glyph.otData->Write(s);
          return true;
        }))
      return 0;
    if (!streamRecord(vfb::kAnchorMarks, [&](BINSTREAM& s) {
          glyph.otData->WriteAnchorMarks(s);
          return true;
        }))
      return 0;
  }
  return 1;
}

// ---- reading the main-font records ----

int OPENSTREAM::ReadGlyphRecord(FONT& font, uint16_t tag, uint32_t length, GLYPH** current) {
  if (tag == vfb::kGlyph) {
    if (!ReadPayload(length)) return 0;
    auto glyph = std::make_unique<GLYPH>(1);
    if (glyph->Read(payload) != 1) return 0;
    // The writer leaves out a flags record only for flags 0, so a glyph without
    // one has no flags (not a new glyph's defaults).
    glyph->flags = 0;
    GLYPH* added = glyph.release();
    font.glyphs.Append(&added, 1);
    *current = added;
    return 1;
  }
  if (tag == vfb::kEmptySlot) {
    if (length != 0) return 0;
    GLYPH* none = nullptr;
    font.glyphs.Append(&none, 1);
    *current = nullptr;
    return 1;
  }
  const bool known = tag == vfb::kUnicodes || tag == vfb::kGlyphImage || tag == vfb::kLinks ||
                     tag == vfb::kMask || tag == vfb::kGlyphFlags || tag == vfb::kMaskWidth ||
                     tag == vfb::kMark || tag == vfb::kBitmaps || tag == vfb::kGlyphCustomData ||
                     tag == vfb::kNote || tag == vfb::kOpenTypeData || tag == vfb::kSketchData ||
                     tag == vfb::kAnchorMarks;
  // Records of later versions (and group records out of place) are passed
  // over by their length.
  if (!known) return Skip(length);
  if (!*current) return 0;
  GLYPH& glyph = **current;

  switch (tag) {
    case vfb::kUnicodes: {
      if (length % 2 != 0 || length / 2 > uint32_t(GLYPH::kMaxUnicodes)) return 0;
      uint8_t bytes[2 * GLYPH::kMaxUnicodes];
      if (!Read(bytes, length)) return 0;
      for (uint32_t i = 0; i < length / 2; ++i)
        glyph.AddUnicode(GetU16(bytes + 2 * i));
      return 1;
    }
    case vfb::kGlyphFlags:
    case vfb::kMaskWidth: {
      uint8_t bytes[4];
      if (length != 4 || !Read(bytes, 4)) return 0;
      if (tag == vfb::kGlyphFlags)
        glyph.flags = GetU32(bytes);
      else
        glyph.maskWidth = int32_t(GetU32(bytes));
      return 1;
    }
    case vfb::kMark:
      return ReadU16(length, &glyph.mark);
    case vfb::kGlyphCustomData:
    case vfb::kSketchData: {
      std::vector<uint8_t>& data =
          tag == vfb::kGlyphCustomData ? glyph.customData : glyph.sketchData;
      data = {};
      if (length > BytesLeft()) return 0;
      data.resize(length);
      return Read(data.data(), length);
    }
    case vfb::kNote: {
      OWNED_STRING text;
      if (!ReadString(&text, length)) return 0;
      glyph.SetNote(text.Get());
      return 1;
    }
    default:
      break;
  }

  // The rest carry number streams.
  if (!ReadPayload(length)) return 0;
  switch (tag) {
    case vfb::kLinks:
      if (!glyph.hints) glyph.hints = std::make_unique<HINTSET>(glyph.Masters());
      return glyph.hints->ReadLinks(payload);
    // A damaged background image or bitmap set costs only itself: its reader
    // leaves it empty, and the record's length still says where the next
    // record begins, so the font reads on.
    case vfb::kGlyphImage:
      glyph.ReadImage(payload);
      return 1;
    case vfb::kBitmaps:
      glyph.bitmaps.Read(payload);
      return 1;
    case vfb::kMask:
      glyph.maskWeights.Read(payload);
      if (payload.ReadPastEnd()) return 0;
      if (!glyph.mask) glyph.mask = std::make_unique<CONTOUR>(glyph.Masters());
      if (glyph.mask->Read(payload) != 1) return 0;
      // Files that carry no 2011 record take the glyph's own advance.
      glyph.maskWidth = glyph.Width(0);
      return 1;
    case vfb::kOpenTypeData:
      if (!glyph.otData) glyph.otData = std::make_unique<OTGLYPHINFO>();
      return glyph.otData->Read(payload);
    case vfb::kAnchorMarks:
      if (!glyph.otData) return 0;
      return glyph.otData->ReadAnchorMarks(payload);
    default:
      return 0;
  }
}

// ---- reading a glyph group ----

int OPENSTREAM::ReadGlyphGroup(GLYPH** result) {
  *result = nullptr;
  std::unique_ptr<GLYPH> glyph;
  // The older form's node count and node bytes are checked against each other
  // once the group is complete, whatever their order.
  bool haveNodeCount = false;
  bool haveNodeBytes = false;
  uint32_t declaredNodes = 0;
  uint32_t storedNodes = 0;
  // Once per-master data has been read, an outline may no longer change the
  // master count under it.
  bool perMasterRead = false;
  std::vector<uint8_t> bytes;

  // Reads a raw payload into `bytes`, checked against the file first.
  auto readRaw = [&](uint32_t length) {
    bytes.clear();
    if (length > BytesLeft()) return false;
    bytes.resize(length);
    return Read(bytes.data(), length) == 1;
  };
  auto readOutline = [&]() {
    const int32_t before = glyph->Masters();
    if (glyph->CONTOUR::Read(payload) != 1) return false;
    if (glyph->Masters() == before) return true;
    if (perMasterRead) return false;
    glyph->metrics = {};
    return true;
  };

  for (bool first = true;; first = false) {
    uint16_t tag = 0;
    uint32_t length = 0;
    if (!good() || !ReadRecordHeader(&tag, &length)) return 0;
    // The file ended inside the group.
    if (tag == vfb::kEndOfFile) return 0;

    if (first) {
      // The first record decides how the glyph is made.
      if (tag == vfb::kGlyphMasterCount) {
        uint16_t masters = 0;
        if (!ReadU16(length, &masters) || masters < 1 || masters > kMaxMasters) return 0;
        glyph = std::make_unique<GLYPH>(int32_t(masters));
        continue;
      }
      if (tag != vfb::kNodeCount && tag != vfb::kOutline) return 0;
      glyph = std::make_unique<GLYPH>(1);
    }
    const int32_t masters = glyph->Masters();

    switch (tag) {
      case vfb::kGlyphEnd:
        if (haveNodeBytes ? (!haveNodeCount || (storedNodes & 0xFFFF) != declaredNodes)
                          : (haveNodeCount && declaredNodes != 0))
          return 0;
        if (!Skip(length)) return 0;
        *result = glyph.release();
        return 1;
      case vfb::kOutline:
        if (!ReadPayload(length) || !readOutline()) return 0;
        break;
      case vfb::kMetrics:
        if (!ReadPayload(length) || glyph->ReadMetrics(payload) != 1) return 0;
        perMasterRead = true;
        break;
      case vfb::kHintSet:
        if (!ReadPayload(length)) return 0;
        if (!glyph->hints) glyph->hints = std::make_unique<HINTSET>(masters);
        if (glyph->hints->Read(payload) != 1) return 0;
        perMasterRead = true;
        break;
      case vfb::kGuideSet:
        if (!ReadPayload(length)) return 0;
        if (!glyph->guides) glyph->guides = std::make_unique<GUIDESET>(masters);
        if (glyph->guides->Read(payload) != 1) return 0;
        perMasterRead = true;
        break;
      case vfb::kGlyphName: {
        if (length > kMaxNameBytes) return 0;
        char name[kMaxNameBytes + 1] = {};
        if (!Read(name, length)) return 0;
        glyph->SetName(name);
        break;
      }
      case vfb::kComponents: {
        if (length % kComponentBytes != 0 || !readRaw(length)) return 0;
        const int32_t count = int32_t(length / kComponentBytes);
        if (count == 0) {
          glyph->components.reset();
          break;
        }
        if (!glyph->components) {
          glyph->components = std::make_unique<EXARRAY<SEACDATA>>();
          glyph->components->fill = SEACDATA();
        }
        glyph->components->RemoveAll();
        glyph->components->ElementAtGrow(count - 1);
        for (int32_t i = 0; i < count; ++i)
          glyph->components->data()[i] = GetComponent(bytes.data() + size_t(i) * kComponentBytes);
        break;
      }
      case vfb::kReplaceTable: {
        if (length % kReplaceRecordBytes != 0 || !readRaw(length)) return 0;
        const int32_t count = int32_t(length / kReplaceRecordBytes);
        if (!glyph->hints) glyph->hints = std::make_unique<HINTSET>(masters);
        perMasterRead = true;  // the hint set now exists for this master count
        EXARRAY<REPLACERECORD>& table = glyph->hints->replaceTable;
        table.RemoveAll();
        if (count > 0) table.ElementAtGrow(count - 1);
        for (int32_t i = 0; i < count; ++i) {
          const uint8_t* p = bytes.data() + size_t(i) * kReplaceRecordBytes;
          table.data()[i].type = int16_t(GetU16(p));
          table.data()[i].index = int32_t(GetU32(p + 2));
        }
        break;
      }
      case vfb::kAdvanceWidths: {
        if (length != uint32_t(masters) * 2 || !readRaw(length)) return 0;
        for (int32_t m = 0; m < masters; ++m)
          glyph->SetWidth(m, int16_t(GetU16(bytes.data() + 2 * m)));
        perMasterRead = true;
        break;
      }
      case vfb::kAdvances: {
        if (length != uint32_t(masters) * 4 || !readRaw(length)) return 0;
        for (int32_t m = 0; m < masters; ++m) {
          glyph->SetWidth(m, int16_t(GetU16(bytes.data() + 4 * m)));
          glyph->SetHeight(m, int16_t(GetU16(bytes.data() + 4 * m + 2)));
        }
        perMasterRead = true;
        break;
      }
      case vfb::kNodeCount: {
        uint16_t count = 0;
        if (!ReadU16(length, &count)) return 0;
        declaredNodes = count;
        haveNodeCount = true;
        break;
      }
      case vfb::kNodeBytes:
        if (!readRaw(length) || !ReadNodes(bytes, masters, *glyph, &storedNodes)) return 0;
        haveNodeBytes = true;
        perMasterRead = true;
        break;
      case vfb::kHorizontalHints:
      case vfb::kVerticalHints:
      case vfb::kHorizontalGuides:
      case vfb::kVerticalGuides: {
        const bool isHint = tag == vfb::kHorizontalHints || tag == vfb::kVerticalHints;
        const uint32_t slotBytes = uint32_t(masters) * (isHint ? 4 : 2);
        if (length % slotBytes != 0 || !readRaw(length)) return 0;
        const int32_t count = int32_t(length / slotBytes);
        perMasterRead = true;
        if (count < 1) break;
        if (isHint) {
          if (!glyph->hints) glyph->hints = std::make_unique<HINTSET>(masters);
          FillSlots(tag == vfb::kHorizontalHints ? glyph->hints->hhints : glyph->hints->vhints,
                    bytes, masters, count, true);
        } else {
          if (!glyph->guides) glyph->guides = std::make_unique<GUIDESET>(masters);
          FillSlots(tag == vfb::kHorizontalGuides ? glyph->guides->hguides : glyph->guides->vguides,
                    bytes, masters, count, false);
        }
        break;
      }
      default:
        if (!Skip(length)) return 0;
        break;
    }
  }
}
