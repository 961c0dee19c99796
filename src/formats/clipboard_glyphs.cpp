#include "formats/clipboard_glyphs.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <memory>
#include <random>

#include "model/binstream.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/hints.h"
#include "model/otglyphinfo.h"
#include "model/weightvector.h"

namespace {

// The first stream size is not grown beyond this by the estimate alone.
constexpr int64_t kMaxFirstBufferSize = int64_t(1) << 24;

// The process id tells apart copies running side by side; the random token
// tells a copy from an earlier one that had the same id.
int32_t MakeInstance() {
  uint32_t token = 0;
  try {
    std::random_device device;
    token = device();
  } catch (...) {
    // No entropy source: the clock and an address that varies per run still
    // differ between two copies started apart.
  }
  const auto now = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  static const int kAnchor = 0;
  uint64_t mixed = uint64_t(uint32_t(getpid())) * 0x9E3779B97F4A7C15ull;
  mixed ^= uint64_t(token) << 13;
  mixed ^= now * 0xBF58476D1CE4E5B9ull;
  mixed ^= uint64_t(reinterpret_cast<uintptr_t>(&kAnchor));
  mixed ^= mixed >> 31;
  mixed *= 0x94D049BB133111EBull;
  mixed ^= mixed >> 29;
  const int32_t value = int32_t(uint32_t(mixed));
  return value != 0 ? value : 1;
}

bool HasImage(const GLYPH& g) {
  return g.image.width > 0 && g.image.height > 0 && g.image.bits;
}

int32_t ClampedInt32Length(size_t n) {
  return n > size_t(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                         : int32_t(n);
}

void WriteRecord(BINSTREAM& s, const GLYPH& glyph, int32_t index) {
  s.WriteInt(index);
  glyph.Write(s);

  const bool links = glyph.hints && glyph.HasContent(0x100 | 0x200);
  s.WriteByte(links ? 1 : 0);
  if (links) glyph.hints->WriteLinks(s);

  // The glyph form carries the glyph's own outline, so while the mask stands
  // in its place the glyph itself is the mask.
  const bool swapped = &glyph.OwnOutline() != &glyph;
  const CONTOUR* mask = swapped ? &glyph : glyph.mask.get();
  s.WriteByte(mask ? 1 : 0);
  if (mask) {
    glyph.maskWeights.Write(s);
    mask->Write(s);
    s.WriteInt(glyph.maskWidth);
  }

  const int unicodes = std::clamp(glyph.UnicodeCount(), 0, GLYPH::kMaxUnicodes);
  s.WriteByte(uint8_t(unicodes));
  for (int i = 0; i < unicodes; ++i)
    s.WriteInt(glyph.GetUnicode(i));

  s.WriteInt(glyph.mark);

  const int32_t customLength = ClampedInt32Length(glyph.customData.size());
  s.WriteInt(customLength);
  s.WriteBlock(glyph.customData.data(), customLength);

  const char* note = glyph.Note();
  const int32_t noteLength = note ? ClampedInt32Length(std::strlen(note)) : 0;
  s.WriteInt(noteLength);
  s.WriteBlock(note, noteLength);

  s.WriteByte(glyph.otData ? 1 : 0);
  if (glyph.otData) glyph.otData->Write(s);

  const bool image = HasImage(glyph);
  s.WriteByte(image ? 1 : 0);
  if (image) glyph.WriteImage(s);

  s.WriteInt(int32_t(glyph.flags));
}

// A length field followed by that many bytes: false for a negative length or
// one beyond the bytes left, before anything is allocated.
bool ReadLength(BINSTREAM& s, int32_t* length) {
  *length = s.ReadInt();
  return !s.ReadPastEnd() && *length >= 0 && *length <= s.BytesLeft();
}

// The record after the source cell and the glyph form. False when a part is
// damaged or cut short: what follows is then out of step.
bool ReadParts(BINSTREAM& s, GLYPH& glyph) {
  if (s.ReadByte() != 0) {
    if (!glyph.hints) glyph.hints = std::make_unique<HINTSET>(glyph.Masters());
    if (glyph.hints->ReadLinks(s) != 1) return false;
  }
  if (s.ReadPastEnd()) return false;

  if (s.ReadByte() != 0) {
    glyph.maskWeights.Read(s);
    if (s.ReadPastEnd()) return false;
    auto mask = std::make_unique<CONTOUR>(1);
    if (mask->Read(s) != 1) return false;
    glyph.mask = std::move(mask);
    glyph.maskWidth = s.ReadInt();
  }
  if (s.ReadPastEnd()) return false;

  // Each value takes at least one byte.
  const int unicodes = s.ReadByte();
  if (s.ReadPastEnd() || unicodes > s.BytesLeft()) return false;
  for (int i = 0; i < unicodes; ++i)
    glyph.AddUnicode(uint16_t(s.ReadInt()));
  if (s.ReadPastEnd()) return false;

  const int32_t mark = s.ReadInt();
  if (s.ReadPastEnd()) return false;
  glyph.mark = uint16_t(mark);

  int32_t length = 0;
  if (!ReadLength(s, &length)) return false;
  glyph.customData.resize(size_t(length));
  s.ReadBlock(glyph.customData.data(), length);

  if (!ReadLength(s, &length)) return false;
  if (length > 0) {
    std::vector<char> note(size_t(length) + 1, 0);
    s.ReadBlock(note.data(), length);
    glyph.SetNote(note[0] ? note.data() : nullptr);
  }

  if (s.ReadByte() != 0) {
    auto ot = std::make_unique<OTGLYPHINFO>();
    if (ot->Read(s) != 1) return false;
    glyph.otData = std::move(ot);
  }
  if (s.ReadPastEnd()) return false;

  if (s.ReadByte() != 0 && glyph.ReadImage(s) != 1) return false;
  if (s.ReadPastEnd()) return false;

  const int32_t flags = s.ReadInt();
  if (s.ReadPastEnd()) return false;
  glyph.flags = uint32_t(flags);
  return true;
}

struct HEADER {
  int32_t count = 0;
  int32_t masters = 0;
  int32_t instance = 0;
  int32_t font = 0;
  int32_t unitsPerEm = 0;
};

// Reads the header from the stream; true when it was all there and sound.
bool ReadHeaderFrom(BINSTREAM& s, HEADER* h) {
  h->count = s.ReadInt();
  h->masters = s.ReadInt();
  h->instance = s.ReadInt();
  h->font = s.ReadInt();
  h->unitsPerEm = s.ReadInt();
  return !s.ReadPastEnd() && h->count >= 0 && h->masters >= 1 && h->masters <= kMaxMasters;
}

void GiveHeader(const HEADER& h, int32_t* count, int32_t* masters, int32_t* instance, int32_t* font,
                int32_t* unitsPerEm) {
  if (count) *count = h.count;
  if (masters) *masters = h.masters;
  if (instance) *instance = h.instance;
  if (font) *font = h.font;
  if (unitsPerEm) *unitsPerEm = h.unitsPerEm;
}

}  // namespace

int32_t ProgramInstance() {
  static const int32_t instance = MakeInstance();
  return instance;
}

CLIPBOARDGLYPHS::~CLIPBOARDGLYPHS() {
  DeleteGlyphs();
}

int32_t CLIPBOARDGLYPHS::Add(const GLYPH* glyph, int32_t index) {
  if (!glyph) return glyphs.Count();
  auto copy = std::make_unique<GLYPH>(*glyph);
  GLYPH* raw = copy.get();
  glyphs.Append(&raw, 1);
  copy.release();
  indexes.Append(&index, 1);
  return glyphs.Count();
}

int32_t CLIPBOARDGLYPHS::AddDecomposed(const GLYPH* glyph, int32_t index, const GLYPHTABLE* table) {
  if (!glyph) return glyphs.Count();
  if (!glyph->components || glyph->components->Count() == 0) return Add(glyph, index);
  auto copy = std::make_unique<GLYPH>(*glyph);
  copy->Decompose(table);
  GLYPH* raw = copy.get();
  glyphs.Append(&raw, 1);
  copy.release();
  indexes.Append(&index, 1);
  return glyphs.Count();
}

void CLIPBOARDGLYPHS::DeleteGlyphs() {
  if (ownsGlyphs) {
    for (GLYPH* g : glyphs)
      delete g;
  }
  glyphs.RemoveAll();
  indexes.RemoveAll();
}

std::vector<uint8_t> CLIPBOARDGLYPHS::Encode(int32_t instance, const FONT* font,
                                             int32_t unitsPerEm) const {
  int64_t estimate = 0;
  for (const GLYPH* g : glyphs)
    if (g) estimate += int64_t(g->NodeCount()) * g->Masters() * 4;

  BINSTREAM s;
  s.Create(int32_t(std::clamp<int64_t>(estimate, kMinBufferSize, kMaxFirstBufferSize)));
  s.growable = true;

  // A null slot is not written, so the count is that of the glyphs present.
  int32_t count = 0;
  const GLYPH* first = nullptr;
  for (const GLYPH* g : glyphs) {
    if (!g) continue;
    if (!first) first = g;
    ++count;
  }
  s.WriteInt(count);
  s.WriteInt(first ? first->OwnOutline().Masters() : 1);
  s.WriteInt(instance);
  s.WriteInt(font ? font->serial : 0);
  s.WriteInt(unitsPerEm);

  for (int32_t i = 0; i < glyphs.Count(); ++i)
    if (const GLYPH* g = glyphs.data()[i])
      WriteRecord(s, *g, i < indexes.Count() ? indexes.data()[i] : -1);

  // After the last record, where a reader that stops after the counted
  // glyphs never looks: the marks and data of the anchors, which the
  // OpenType section leaves out.
  for (const GLYPH* g : glyphs)
    if (g && g->otData) g->otData->WriteAnchorMarks(s);

  if (s.GetSize() > s.Capacity()) return {};
  return std::vector<uint8_t>(s.Buffer(), s.Buffer() + s.GetSize());
}

int CLIPBOARDGLYPHS::ReadHeader(const uint8_t* data, int32_t size, int32_t* count, int32_t* masters,
                                int32_t* instance, int32_t* font, int32_t* unitsPerEm) {
  HEADER h;
  bool ok = false;
  if (data && size > 0) {
    BINSTREAM s;
    s.Attach(data, size);
    ok = ReadHeaderFrom(s, &h);
  }
  GiveHeader(h, count, masters, instance, font, unitsPerEm);
  return ok ? 1 : 0;
}

int CLIPBOARDGLYPHS::Decode(int32_t size, const uint8_t* data, int32_t* instance, int32_t* font,
                            int32_t* unitsPerEm) {
  DeleteGlyphs();
  // What is read now is the container's own, whoever took the old glyphs.
  ownsGlyphs = 1;

  HEADER h;
  BINSTREAM s;
  bool ok = false;
  if (data && size > 0) {
    s.Attach(data, size);
    ok = ReadHeaderFrom(s, &h);
  }
  GiveHeader(h, nullptr, nullptr, instance, font, unitsPerEm);
  if (!ok) return 0;

  // Each record takes many bytes, so a count beyond the data ends at the
  // data's end; nothing is reserved by the count.
  for (int32_t i = 0; i < h.count; ++i) {
    if (s.BytesLeft() <= 0) return 0;
    const int32_t index = s.ReadInt();
    auto glyph = std::make_unique<GLYPH>(1);
    if (s.ReadPastEnd() || glyph->Read(s) != 1) return 0;
    // Glyphs of another design space than the header's cannot be pasted
    // together with the others.
    if (glyph->Masters() != h.masters) return 0;
    if (!ReadParts(s, *glyph)) return 0;
    GLYPH* raw = glyph.get();
    glyphs.Append(&raw, 1);
    glyph.release();
    indexes.Append(&index, 1);
  }

  // Anchor marks, when the writer added them. A damaged tail leaves the
  // anchors as they were read.
  for (GLYPH* g : glyphs) {
    if (!g->otData) continue;
    if (s.BytesLeft() <= 0 || g->otData->ReadAnchorMarks(s) != 1) break;
  }
  return 1;
}
