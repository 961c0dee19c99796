#include "model/glyph_snapshot.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "model/binstream.h"
#include "model/glyph.h"

namespace {

constexpr int32_t kMinInitialCapacity = 65535;

// The closing byte of a glyph whose mask stood in the outline's place.
constexpr uint8_t kMaskSwappedIn = 1;

// Lengths of the owned blocks as the stream's int fields carry them.
int32_t BlockLength(size_t size) {
  return size > size_t(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                            : int32_t(size);
}

void WriteBytes(BINSTREAM& s, const std::vector<uint8_t>& bytes) {
  const int32_t length = BlockLength(bytes.size());
  s.WriteInt(length);
  s.WriteBlock(bytes.data(), length);
}

// Reads a length and that many bytes; false when the length is negative or
// more than the bytes left, so nothing is allocated for a damaged length.
bool ReadBytes(BINSTREAM& s, std::vector<uint8_t>* bytes) {
  bytes->clear();
  const int32_t length = s.ReadInt();
  if (s.ReadPastEnd() || length < 0 || length > s.BytesLeft()) return false;
  bytes->resize(size_t(length));
  s.ReadBlock(bytes->data(), length);
  return true;
}

// The parts after the binary glyph form, in the order written. Each part is
// read only while everything before it read cleanly: a damaged part is left
// absent together with everything after it, which is no longer in step.
void ReadExtraSections(BINSTREAM& s, GLYPH& glyph) {
  if (s.ReadByte() != 0) {
    if (!glyph.hints) glyph.hints = std::make_unique<HINTSET>(glyph.Masters());
    if (glyph.hints->ReadLinks(s) != 1) return;
  }
  if (s.ReadPastEnd()) return;

  if (s.ReadByte() != 0) {
    glyph.maskWeights.Read(s);
    if (!glyph.mask) glyph.mask = std::make_unique<CONTOUR>(1);
    // A contour that failed to read keeps a sticky error: drop it.
    if (s.ReadPastEnd() || glyph.mask->Read(s) != 1) {
      glyph.mask.reset();
      return;
    }
    glyph.maskWidth = s.ReadInt();
  }
  if (s.ReadPastEnd()) return;

  if (s.ReadByte() != 0 && glyph.ReadImage(s) != 1) return;
  if (s.ReadPastEnd()) return;

  const int32_t flags = s.ReadInt();
  if (s.ReadPastEnd()) return;
  glyph.flags = uint32_t(flags);

  const int unicodes = s.ReadByte();
  for (int i = 0; i < unicodes && !s.ReadPastEnd(); ++i)
    glyph.AddUnicode(uint16_t(s.ReadInt()));
  if (s.ReadPastEnd()) return;

  if (glyph.bitmaps.Read(s) != 1) return;

  std::vector<uint8_t> note;
  if (!ReadBytes(s, &note)) return;
  if (!note.empty()) {
    note.push_back(0);
    glyph.SetNote(reinterpret_cast<const char*>(note.data()));
  }

  if (!ReadBytes(s, &glyph.sketchData)) return;

  // Written as a byte; the writer only puts 0 or 1 here.
  if (s.ReadByte() != 0) {
    auto ot = std::make_unique<OTGLYPHINFO>();
    if (ot->Read(s) != 1) return;
    glyph.otData = std::move(ot);
  }
  if (s.ReadPastEnd()) return;

  const int32_t mark = s.ReadInt();
  if (s.ReadPastEnd()) return;
  glyph.mark = uint16_t(mark);

  if (!ReadBytes(s, &glyph.customData)) return;

  // Anchor marks and data come after every section older code knows.
  if (glyph.otData && (s.BytesLeft() <= 0 || glyph.otData->ReadAnchorMarks(s) != 1)) return;

  // The glyph was read with its own outline in place; putting the mask back
  // in its place restores the state the snapshot was taken in.
  if (s.BytesLeft() > 0 && s.ReadByte() == kMaskSwappedIn && glyph.mask) glyph.SwapMask();
}

}  // namespace

std::vector<uint8_t> WriteGlyphSnapshot(const GLYPH* glyph) {
  if (!glyph) return {};
  BINSTREAM s;
  const int64_t estimate = int64_t(glyph->Masters()) * glyph->NodeCount() * 4;
  s.Create(int32_t(std::clamp<int64_t>(estimate, kMinInitialCapacity, 1 << 24)));
  s.growable = true;

  glyph->Write(s);

  const bool links = glyph->hints && glyph->HasContent(0x100 | 0x200);
  s.WriteByte(links ? 1 : 0);
  if (links) glyph->hints->WriteLinks(s);

  // The glyph form carries the glyph's own outline, so while the mask stands
  // in its place this section carries the mask as it stands there.
  const bool swapped = &glyph->OwnOutline() != glyph;
  const CONTOUR* mask = swapped ? glyph : glyph->mask.get();
  s.WriteByte(mask ? 1 : 0);
  if (mask) {
    glyph->maskWeights.Write(s);
    mask->Write(s);
    s.WriteInt(glyph->maskWidth);
  }

  const bool image = glyph->HasContent(0x40);
  s.WriteByte(image ? 1 : 0);
  if (image) glyph->WriteImage(s);

  s.WriteInt(int32_t(glyph->flags));

  const int unicodes = std::clamp(glyph->UnicodeCount(), 0, GLYPH::kMaxUnicodes);
  s.WriteByte(uint8_t(unicodes));
  for (int i = 0; i < unicodes; ++i)
    s.WriteInt(glyph->GetUnicode(i));

  glyph->bitmaps.Write(s);

  const char* note = glyph->Note();
  const int32_t noteLength = note ? BlockLength(std::strlen(note)) : 0;
  s.WriteInt(noteLength);
  s.WriteBlock(note, noteLength);

  WriteBytes(s, glyph->sketchData);

  s.WriteByte(glyph->otData ? 1 : 0);
  if (glyph->otData) glyph->otData->Write(s);

  s.WriteInt(glyph->mark);
  WriteBytes(s, glyph->customData);
  // The OpenType section leaves out the anchors' marks and data; without them
  // an undo would reset every anchor's mark.
  if (glyph->otData) glyph->otData->WriteAnchorMarks(s);
  // Last, and only for a swapped glyph, so that the bytes of every other
  // glyph stay as they were.
  if (swapped) s.WriteByte(kMaskSwappedIn);

  // A stream that could not grow leaves the position past its capacity; what
  // it holds is then cut, and reads back only as far as it goes.
  const int64_t written = std::min<int64_t>(s.GetSize(), s.Capacity());
  return std::vector<uint8_t>(s.Buffer(), s.Buffer() + written);
}

std::unique_ptr<GLYPH> ReadGlyphSnapshot(const uint8_t* data, int32_t size) {
  if (!data || size <= 0) return nullptr;
  BINSTREAM s;
  s.Attach(data, size);
  auto g = std::make_unique<GLYPH>(1);
  if (g->Read(s) != 1) return nullptr;

  ReadExtraSections(s, *g);
  return g;
}
