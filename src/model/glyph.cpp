/*
 * Creates, copies and resets glyphs, and keeps a glyph's name, Unicode values, sketch data and
 * image consistent. A full copy goes through Assign, which the copy constructor also uses;
 * AssignParts takes over parts chosen by bits, and the instance constructor reduces the masters to
 * one by picking or blending. Parts held by pointer are copied into new objects, so the receiving
 * glyph owns its own. While maskSwapped is set, the outline in place is the mask, so the methods
 * that drop TrueType data or hint state after an outline edit do nothing.
 */
#include "model/glyph.h"

#include <algorithm>
#include <cstring>

#include "model/binstream.h"
#include "model/nametable.h"

namespace {

// A missing source gives null, so assigning the result also drops the part the receiving glyph
// had.
template <typename T>
std::unique_ptr<T> CopyOf(const std::unique_ptr<T>& source, int32_t masters) {
  if (!source) return nullptr;
  auto copy = std::make_unique<T>(masters);
  copy->Assign(source.get());
  return copy;
}

std::unique_ptr<EXARRAY<SEACDATA>> CopyComponents(const EXARRAY<SEACDATA>* source) {
  if (!source) return nullptr;
  auto copy = std::make_unique<EXARRAY<SEACDATA>>();
  copy->Assign(*source);
  return copy;
}

// Pair i occupies width consecutive values from i * width, so the copy must have the source's
// width or its rows would no longer line up with the kerning keys.
std::unique_ptr<EXARRAY<int16_t>> CopyKerningValues(const EXARRAY<int16_t>* source) {
  if (!source) return nullptr;
  auto copy = std::make_unique<EXARRAY<int16_t>>();
  copy->width = source->width;
  copy->Init(true);
  copy->fill = source->fill;
  copy->Assign(*source);
  return copy;
}

// The copy is built with the source's own master count, which need not be that of the glyph
// receiving the mask.
std::unique_ptr<CONTOUR> CopyOutline(const CONTOUR* source) {
  if (!source) return nullptr;
  auto copy = std::make_unique<CONTOUR>(source->Masters());
  copy->Copy(*source);
  return copy;
}

bool HasImage(const IMAGE& image) { return image.width && image.height && image.bits; }

}  // namespace

GLYPH::GLYPH(int32_t masters) : CONTOUR(masters) { Init(Masters()); }

// Starts as an empty one-master glyph; Assign then brings in the outline with other's master
// count.
GLYPH::GLYPH(const GLYPH& other) : CONTOUR(1) {
  Init(1);
  Assign(other);
}

GLYPH::GLYPH(const GLYPH* g, int32_t m, const WEIGHTVECTOR* w) : CONTOUR(*g, m, w) {
  Init(1);
  const int32_t sm = g->Masters();
  // Three cases follow: m names a master of g and is picked, m is -1 with weights and the masters
  // are blended, or neither holds. In the last case metrics and kerning values become 0 and
  // components keep only their index.
  const bool blend = m == -1 && w;
  const bool pick = m >= 0 && m < sm;
  // Weights beyond the source's masters have no values to blend.
  WEIGHTVECTOR limited;
  if (blend) {
    limited = *w;
    limited.count = std::min(limited.count, sm);
  }
  if (g->hints) hints = std::make_unique<HINTSET>(*g->hints, m, w);
  if (g->guides) guides = std::make_unique<GUIDESET>(*g->guides, m, w);
  mask = CopyOutline(g->mask.get());
  maskWeights = g->maskWeights;
  maskWidth = g->maskWidth;
  if (g->otData) {
    otData = std::make_unique<OTGLYPHINFO>();
    otData->Assign(g->otData.get());
  }
  customData = g->customData;
  sketchData = g->sketchData;
  kerningKeys.Assign(g->kerningKeys);

  if (g->components) {
    components = std::make_unique<EXARRAY<SEACDATA>>();
    for (int32_t i = 0; i < g->components->count; ++i) {
      const SEACDATA& from = g->components->data()[i];
      SEACDATA one;
      one.index = from.index;
      if (pick) {
        one.delta[0] = from.delta[m];
        one.scale[0] = from.scale[m];
      } else if (blend) {
        // The second argument is the distance in bytes from one master's value to the next, here a
        // whole SCALE, because x and y alternate in the array.
        one.scale[0].x = limited.BlendDoubleX(&from.scale[0].x, sizeof(SEACDATA::SCALE));
        one.scale[0].y = limited.BlendDoubleY(&from.scale[0].y, sizeof(SEACDATA::SCALE));
        one.delta[0] = limited.BlendPoint(from.delta);
      }
      components->Append(&one, 1);
    }
  }
  if (g->kerningValues) {
    EXARRAY<int16_t>& values = KerningValues();
    const EXARRAY<int16_t>& from = *g->kerningValues;
    for (int32_t i = 0; i < from.count; ++i) {
      // Rows are from.width long: with 4 values per pair, pair 3 starts at element 12 and master 2
      // of it is element 14. The 64-bit product keeps a large table from overflowing the offset.
      const int16_t* slot = from.data() + int64_t(i) * from.width;
      int16_t v = 0;
      if (pick && m < from.width) v = slot[m];
      if (blend) {
        WEIGHTVECTOR slotWeights = limited;
        // The table may hold fewer values per pair than there are weights; without this limit the
        // blend would read into the next pair's row.
        slotWeights.count = std::min(slotWeights.count, from.width);
        v = int16_t(slotWeights.BlendShortX(slot, sizeof(int16_t)));
      }
      values.Append(&v, 1);
    }
  }
  if (pick) {
    metrics[0] = g->metrics[size_t(m)];
  } else if (blend) {
    metrics[0].width = int16_t(limited.BlendShortX(&g->metrics[0].width, sizeof(METRIC)));
    metrics[0].height = int16_t(limited.BlendShortY(&g->metrics[0].height, sizeof(METRIC)));
  } else {
    metrics[0] = METRIC{};
  }
  SetName(g->Name());
  SetNote(g->Note());
  CopyUnicodes(*g);
}

GLYPH::~GLYPH() = default;

// n matters only to the metrics loop at the end. With n of 1, metrics[0] survives, so Clear leaves
// the first master's width and height as they were.
void GLYPH::Init(int32_t n) {
  flags = kDefaultFlags;
  currentNode = selectedElement = workA = workB = -1;
  currentPoint = 0;
  selectedKind = selectedPart = 0;
  mark = 0;
  inlineName[0] = 0;
  longName.Reset();
  note.Reset();
  hints.reset();
  guides.reset();
  components.reset();
  otData.reset();
  mask.reset();
  maskWidth = 0;
  maskSwapped = 0;
  viewOutline.reset();
  previewCache.clear();
  previewWidth = previewHeight = 0;
  ttData.reset();
  hintingProgram.clear();
  kerningValues.reset();
  customData.clear();
  sketchData.clear();
  dragState.reset();
  auditFindings.reset();
  unicode = 0;
  unicodes.reset();
  // One master keeps the pair the record holds inline; several start at zero.
  for (size_t m = n > 1 ? 0 : 1; m < metrics.size(); ++m) metrics[m] = METRIC{};
}

void GLYPH::Clear() {
  // Init drops the kerning values but not the keys, so the keys must go here or they would be left
  // without values.
  kerningKeys.RemoveAll();
  // The outline goes back to an empty one-master outline, its error code too.
  CONTOUR::Init(1);
  Init(1);
}

// Copies advance widths only; heights stay. The hdmx bytes go with the widths: the old ones are
// dropped even when g has none, and a TrueType record is created if needed to hold g's.
void GLYPH::AssignMetrics(const GLYPH* g) {
  if (!g || g->Masters() != Masters()) return;
  for (int m = 0; m < Masters(); ++m) metrics[size_t(m)].width = g->metrics[size_t(m)].width;
  if (ttData) ttData->hdmx.clear();
  if (g->ttData && !g->ttData->hdmx.empty()) {
    if (!ttData) ttData = std::make_unique<TTGLYPHDATA>();
    ttData->hdmx = g->ttData->hdmx;
  }
}

void GLYPH::Assign(const GLYPH& g) {
  if (&g == this) return;
  if (g.Masters() != Masters()) Clear();
  CONTOUR::Copy(g);
  // Findings name nodes of the outline just replaced.
  auditFindings.reset();
  // While g has its mask swapped in, the outline just copied is that mask and
  // g's own outline is its mask: this glyph must be swapped alike.
  maskSwapped = g.maskSwapped;
  mark = g.mark;
  // The current node is an index, so it is kept when the new outline still has a node there and
  // emptied otherwise.
  if (currentNode >= NodeCount()) {
    currentNode = -1;
    currentPoint = 0;
  }
  SetName(g.Name());
  SetNote(g.Note());
  metrics = g.metrics;
  hints = CopyOf(g.hints, g.Masters());
  previewCache = g.previewCache;
  previewWidth = g.previewCache.empty() ? 0 : g.previewWidth;
  previewHeight = g.previewCache.empty() ? 0 : g.previewHeight;
  guides = CopyOf(g.guides, g.Masters());
  otData.reset();
  if (g.otData) {
    otData = std::make_unique<OTGLYPHINFO>();
    otData->Assign(g.otData.get());
  }
  components = CopyComponents(g.components.get());
  kerningKeys.Assign(g.kerningKeys);
  kerningValues = CopyKerningValues(g.kerningValues.get());
  // A source without a complete image leaves this glyph's image and box in place, unlike
  // AssignParts, which frees the image. Empty custom data is likewise not copied over.
  if (HasImage(g.image)) {
    g.image.CopyTo(image);
    imageBox = g.imageBox;
  }
  // The TrueType data becomes g's even with the mask swapped in: the swap
  // keeps it from edits of the mask, and a copy of a whole glyph is no such edit.
  ttData.reset();
  if (g.ttData) {
    ttData = std::make_unique<TTGLYPHDATA>();
    ttData->Assign(*g.ttData);
  }
  hintingProgram = g.hintingProgram;
  if (!g.customData.empty()) customData = g.customData;
  sketchData = g.sketchData;
  mask = CopyOutline(g.mask.get());
  if (g.mask) {
    maskWeights = g.maskWeights;
    maskWidth = g.maskWidth;
  }
  bitmaps.Assign(&g.bitmaps);
  flags = g.flags;
  CopyUnicodes(g);
  // A drag in progress worked on the outline that was just replaced.
  dragState.reset();
}

void GLYPH::AssignParts(const GLYPH* g, uint32_t parts) {
  if (!g || g == this) return;
  // While the mask stands in the outline's place, the mask member holds the
  // glyph's own outline: replacing the mask then swaps back first, or that
  // outline would be lost.
  const bool swapBack = (parts & 0x400) && maskSwapped;
  // Compares with the outline that will be in place after the swap, and does so before swapping,
  // so a mismatch leaves the glyph unchanged.
  if (g->Masters() != (swapBack ? OwnOutline().Masters() : Masters())) return;
  if (swapBack) SwapMask();
  if (parts & 0x001) {
    OutlineChanged();
    CONTOUR::Copy(*g);
  }
  if (parts & 0x400) {
    mask = CopyOutline(g->mask.get());
    if (g->mask) {
      maskWeights = g->maskWeights;
      maskWidth = g->maskWidth;
    }
  }
  if (parts & 0x040) guides = CopyOf(g->guides, g->Masters());
  if (parts & 0x080) sketchData = g->sketchData;
  if (parts & 0x200) {
    if (HasImage(g->image)) {
      g->image.CopyTo(image);
      imageBox = g->imageBox;
    } else {
      image.Free();
    }
  }
  if (parts & 0x100) bitmaps.Assign(&g->bitmaps);
  // Runs after the outline has been copied, so the bearings are measured on the new outline. The
  // metrics bit comes later and overwrites any widths set here.
  if (parts & (0x002 | 0x004)) MatchSideBearings(*g, parts);
  if (parts & 0x008) metrics = g->metrics;
}

void GLYPH::MatchSideBearings(const GLYPH& g, uint32_t parts) {
  // Each master moves by its own amount; what the masters share follows the
  // first one moved, once.
  bool sharedMoved = false;
  for (int m = 0; m < Masters(); ++m) {
    SRECT mine, theirs;
    GetBoundingRect(m, &mine, nullptr, 0);
    g.GetBoundingRect(m, &theirs, nullptr, 0);
    // Without an outline on either side there is no side bearing to match.
    if (mine.IsEmpty() || theirs.IsEmpty()) continue;
    if (parts & 0x002) {
      // With xMin 50 here and 80 in g, d is 30: the outline moves right by 30 and a width of 500
      // becomes 530, which keeps the right side bearing.
      const int32_t d = int32_t(theirs.xMin) - mine.xMin;
      if (d != 0) {
        const SPOINT offset = SPOINT::Wrap(d, 0);
        Shift(m, &offset, sharedMoved ? kShiftKeepShared : 0);
        sharedMoved = true;
        SetWidth(m, ClampToInt16(int64_t(Width(m)) + d));
        // The shift moved xMax too, and the right side bearing below is computed from it.
        GetBoundingRect(m, &mine, nullptr, 0);
      }
    }
    // If g has width 600 and xMax 560, its right bearing is 40; with xMax 480 here the width
    // becomes 520, again leaving 40.
    if (parts & 0x004) SetWidth(m, ClampToInt16(int64_t(g.Width(m)) + mine.xMax - theirs.xMax));
  }
}

void GLYPH::SetName(const char* name) {
  if (name == Name()) return;  // setting the own name again
  if (!name || !*name) {
    inlineName[0] = 0;
    longName.Reset();
    return;
  }
  const size_t length = std::strlen(name);
  // inlineName has 16 bytes, so 15 characters and the terminator just fit.
  if (length <= size_t(kInlineName)) {
    // Short names are kept exactly as given.
    std::memcpy(inlineName, name, length + 1);
    // Released only after the copy, since name may point into the old long name.
    longName.Reset();
  } else {
    longName = StrDupTrimmed(name);
    inlineName[0] = 0;
  }
}

void GLYPH::SetNote(const char* text) {
  if (text == note.Get()) return;
  SetString(&note, text);
}

int GLYPH::UnicodeCount() const { return unicodes ? unicode : (unicode ? 1 : 0); }

uint16_t GLYPH::GetUnicode(int i) const {
  // With a list, unicode is the count; without one it is the value itself and i is ignored. 0xFFFF
  // stands for no value.
  if (unicodes) return i >= 0 && i < unicode ? (*unicodes)[size_t(i)] : 0xFFFF;
  return unicode ? unicode : 0xFFFF;
}

// Replaces an existing entry and does not extend the list. Without a list i is ignored, and a
// value of 0 leaves the glyph with none.
int GLYPH::SetUnicode(uint16_t value, int i) {
  if (unicodes) {
    if (i < 0 || i >= unicode) return 0;
    (*unicodes)[size_t(i)] = value;
    return 1;
  }
  unicode = value;
  return 1;
}

int GLYPH::AddUnicode(uint16_t value) {
  // The single-value form cannot hold 0, and a list with 0 in it would make
  // "no value" ambiguous; 0 is never added.
  if (value == 0 || FindUnicode(value) >= 0) return 0;
  if (unicodes) {
    if (unicode >= kMaxUnicodes) return 0;
    (*unicodes)[unicode++] = value;
    return 1;
  }
  if (unicode == 0) {
    unicode = value;
    return 1;
  }
  unicodes = std::make_unique<std::array<uint16_t, kMaxUnicodes>>();
  unicodes->fill(0);
  (*unicodes)[0] = unicode;
  (*unicodes)[1] = value;
  // From here unicode is a count, so the old value had to be saved in slot 0 first. Adding 0x61 to
  // a glyph with 0x41 gives the list 0x41, 0x61 and a count of 2.
  unicode = 2;
  return 1;
}

int GLYPH::FindUnicode(uint16_t value) const {
  if (unicodes) {
    for (int i = 0; i < unicode; ++i)
      if ((*unicodes)[size_t(i)] == value) return i;
    return -1;
  }
  // The first test keeps a search for 0 from matching the empty state.
  return unicode && unicode == value ? 0 : -1;
}

int GLYPH::RemoveUnicodeAt(int i) {
  if (!unicodes) {
    if (!unicode) return 0;
    unicode = 0;
    return 1;
  }
  if (i < 0 || i >= unicode) return 0;
  if (unicode == 2 && (*unicodes)[size_t(i)] != 0) {
    const uint16_t other = (*unicodes)[size_t(1 - i)];
    unicodes.reset();
    unicode = other;
    return 1;
  }
  // Closes the gap and keeps the order: removing index 1 from 0x41, 0x42, 0x43 moves 0x43 to slot
  // 1, and the count drops to 2.
  std::copy(unicodes->begin() + i + 1, unicodes->begin() + unicode, unicodes->begin() + i);
  --unicode;
  return 1;
}

void GLYPH::CopyUnicodes(const GLYPH& g) {
  if (&g == this) return;
  // Both members must be copied together, because the presence of the list decides whether unicode
  // is a value or a count.
  unicode = g.unicode;
  unicodes = g.unicodes ? std::make_unique<std::array<uint16_t, kMaxUnicodes>>(*g.unicodes) : nullptr;
}

void GLYPH::ClearUnicodes() {
  unicode = 0;
  unicodes.reset();
}

void GLYPH::UnicodesFromName() {
  // Clearing comes before the table check, so without a table the glyph ends with no values.
  // AddUnicode then skips zeros, duplicates and whatever exceeds 64 entries.
  ClearUnicodes();
  if (!g_NameTable) return;
  for (uint16_t value : g_NameTable->UnicodesOfName(Name()))
    AddUnicode(value);
}

int GLYPH::ResetSelection() {
  currentNode = -1;
  currentPoint = 0;
  selectedElement = -1;
  selectedKind = 0;
  selectedPart = 0;
  return 0;
}

void GLYPH::OutlineChanged() {
  // The edit touched the mask, while the hints and TrueType data belong to the glyph's own outline
  // and still match it.
  if (maskSwapped) return;
  ResetSelection();
  FreeTrueTypeData();
  if (hints) hints->ClearReplaceTable();
  UpdateHintFlags();
}

void GLYPH::UpdateHintFlags() {
  // Both bits are cleared first, so at most one is set afterwards, and neither while the mask is
  // swapped in. A needed replacement takes precedence over an existing table.
  flags &= ~(kReplacementNeeded | kReplacementDone);
  if (!hints || maskSwapped) return;
  if (NeedsHintReplacement())
    flags |= kReplacementNeeded;
  else if (hints->replaceTable.count > 0)
    flags |= kReplacementDone;
}

void GLYPH::FreeTTHProgram() {
  if (maskSwapped) return;
  hintingProgram.clear();
  hintingProgram.shrink_to_fit();
}

void GLYPH::FreeTTGlyphData() {
  if (maskSwapped) return;
  ttData.reset();
}

void GLYPH::FreeTrueTypeData() {
  FreeTTGlyphData();
  FreeTTHProgram();
}

void GLYPH::SetSketchData(const std::vector<SKETCHRECORD>& records) {
  sketchData.clear();
  if (records.empty()) return;
  BINSTREAM s(2048);
  s.growable = true;
  s.WriteInt(int32_t(std::min<size_t>(records.size(), INT32_MAX)));
  for (const SKETCHRECORD& r : records) {
    s.WriteInt(r.first);
    s.WriteInt(r.second);
    s.WriteInt(r.third);
  }
  // A size beyond the capacity means the buffer does not hold everything written; the sketch data
  // then stays empty rather than cut short.
  if (s.GetSize() <= s.Capacity()) sketchData.assign(s.Buffer(), s.Buffer() + s.GetSize());
}

void GLYPH::GetSketchData(std::vector<SKETCHRECORD>* records) const {
  records->clear();
  if (sketchData.empty()) return;
  BINSTREAM s;
  s.Attach(sketchData.data(), int32_t(sketchData.size()));
  // The count comes from stored bytes and is checked before the reserve: with 30 bytes left, at
  // most 10 records are accepted. A count that fails leaves the result empty.
  const int32_t count = s.ReadInt();
  // Three integers of at least a byte each per record.
  if (count <= 0 || int64_t(count) * 3 > s.BytesLeft()) return;
  records->reserve(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    SKETCHRECORD r;
    r.first = s.ReadInt();
    r.second = s.ReadInt();
    r.third = uint16_t(s.ReadInt());
    records->push_back(r);
  }
}

int GLYPH::ClearImage() {
  // Returns 0 without touching imageBox when width, height or bits is missing; 1 means an image
  // was removed.
  if (!HasImage(image)) return 0;
  image.Free();
  imageBox.MakeEmpty();
  return 1;
}
