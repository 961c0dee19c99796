// The structured parts of a Type 1 program: the Subrs array, the CharStrings
// dictionary (each entry decoded into a glyph), an explicit Encoding array,
// and the last step of a read that turns seac glyphs into two components.
#include <strings.h>
#include <algorithm>
#include <cstring>

#include "formats/t1_reader.h"
#include "model/components.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/hints.h"

namespace {

// Room the work glyph's parts start with; they grow beyond it when needed.
constexpr int32_t kWorkStems = 256;
constexpr int32_t kWorkComponents = 16;
constexpr int32_t kWorkHintProgram = 256;

// Name tokens carry their slash.
const char* WithoutSlash(const char* name) {
  return name[0] == '/' ? name + 1 : name;
}

}  // namespace

// A block of n bytes starts here: false (and the stream failed, as the read
// itself would) when the data cannot hold it, so that no count taken from
// the file sizes a buffer beyond the file.
bool T1ISTREAM::BlockFits(uint32_t n) {
  if (!good()) return false;
  if (Position() > Length() || n > Length() - Position()) {
    Fail();
    return false;
  }
  return true;
}

// Reads the block of one Subrs or CharStrings entry and, when the charstrings
// are encrypted (lenIV not negative), decrypts it. False when the stream
// failed or an error stopped the read.
bool T1ISTREAM::ReadCharstringBlock(std::vector<uint8_t>& bytes, uint32_t n) {
  bytes.clear();
  if (!BlockFits(n)) return false;
  bytes.resize(n);
  if (n > 0 && !ReadBlock(bytes.data(), n)) return false;
  if (lenIV >= 0) DecryptCharstring(bytes.data(), bytes.size());
  return true;
}

int T1ISTREAM::ReadSubrs() {
  // A font keeps the first Subrs array it meets; a later one is read and dropped.
  const bool dropping = !subrs.empty();
  const int32_t n = ReadInt();
  if (!good() || !SkipTo("array")) return 0;
  std::vector<uint8_t> bytes;
  for (int32_t i = 0; i < n; ++i) {
    if (!SkipTo("dup")) return 0;
    const int32_t number = ReadInt();
    const uint16_t count = uint16_t(ReadInt());
    if (count == 0) return 0;
    if (!NextToken(token)) return 0;  // the RD procedure
    if (!ReadCharstringBlock(bytes, count)) return 0;
    if (!NextToken(token)) return 0;  // the NP procedure
    // Entries keep the file's order and their own numbers: callsubr looks
    // them up by number.
    if (!dropping) {
      SUBR entry;
      entry.number = number;
      entry.bytes = std::move(bytes);
      subrs.push_back(std::move(entry));
    }
  }
  return good() ? 1 : 0;
}

void T1ISTREAM::FreeSubrs() {
  subrs.clear();
  subrs.shrink_to_fit();
}

void T1ISTREAM::MakeWorkGlyph() {
  workGlyph = std::make_unique<GLYPH>(int32_t(masterCount));
  workGlyph->hints = std::make_unique<HINTSET>(int32_t(masterCount));
  workGlyph->hints->hhints.GrowBy(kWorkStems);
  workGlyph->hints->vhints.GrowBy(kWorkStems);
  workGlyph->hints->replaceTable.GrowBy(kWorkStems);
  workGlyph->components = std::make_unique<EXARRAY<SEACDATA>>();
  workGlyph->components->GrowBy(kWorkComponents);
  workHints = workGlyph->hints.get();
  hintProgram.GrowBy(kWorkHintProgram);
}

int T1ISTREAM::ReadCharStrings(FONT& font) {
  for (GLYPH* g : font.glyphs)
    delete g;
  font.glyphs.RemoveAll();
  font.InvalidateNameIndex();
  // Records are kept by glyph ordinal, which starts again at 0 here.
  compositeRecords.clear();
  glyphsLeftOut = 0;

  const int32_t n = ReadInt();
  if (!good() || !SkipTo("begin")) return 0;
  // The count is the file's word: reserve no more than the font may hold and
  // the bytes left could describe.
  const uint64_t left = Position() < Length() ? Length() - Position() : 0;
  const int64_t room = std::min<int64_t>({int64_t(n), int64_t(kGlyphLimit), int64_t(left)});
  if (room > 0) font.glyphs.GrowBy(int32_t(room));

  if (!workGlyph) MakeWorkGlyph();
  int result = 1;
  int32_t ordinal = 0;
  std::vector<uint8_t> bytes;
  char name[kTokenSize];
  for (int32_t i = 0; i < n; ++i) {
    if (!NextToken(name)) {
      result = 0;
      break;
    }
    if (strcasecmp(name, "end") == 0) {
      error = kCharStringsRead;
      break;
    }
    const uint32_t count = uint32_t(ReadInt()) & 0xFFFF;
    if (!NextToken(token) || !ReadCharstringBlock(bytes, count)) {  // the RD procedure
      result = 0;
      break;
    }
    // Unencrypted charstrings (lenIV -1) have no lead bytes to look past.
    const uint32_t leadBytes = uint32_t(std::max<int32_t>(lenIV, 0));
    std::unique_ptr<GLYPH> glyph;
    if (count > leadBytes + 1 && DecodeGlyph(bytes.data(), count, ordinal, masterCount, &glyph) &&
        glyph) {
      glyph->SetName(WithoutSlash(name));
      glyph->CheckConnections(nullptr);
      glyph->UpdateHintFlags();
      if (font.glyphs.Count() >= kGlyphLimit) {
        glyphLimitHit = 1;
        ++glyphsLeftOut;
      } else {
        GLYPH* kept = glyph.release();
        font.glyphs.Append(&kept, 1);
      }
      ++ordinal;
    }
    if (!NextToken(token)) {  // the ND procedure
      result = 0;
      break;
    }
    if (error) break;
  }
  workGlyph.reset();
  workHints = nullptr;
  // A stop by another error (a cancel) must not turn into success.
  if (result && error == 0) error = kCharStringsRead;
  return result && good() ? 1 : 0;
}

int T1ISTREAM::ReadEncoding(FONT& font) {
  if (!font.encoding) font.encoding = std::make_unique<ENCODING>();
  ENCODING& encoding = *font.encoding;
  encoding.Clear();

  // The tokens before the first entry (the loop that fills every code with
  // .notdef) are passed over; "def" ends the array.
  auto nextEntry = [this]() {
    while (NextToken(token)) {
      if (std::strcmp(token, "dup") == 0) return true;
      if (strcasecmp(token, "def") == 0) return false;
    }
    return false;
  };
  while (nextEntry()) {
    const int32_t code = ReadInt();
    if (!NextToken(token)) break;
    const char* name = WithoutSlash(token);
    if (encoding.FindCodeOfName(name)) continue;  // the first code stays
    if (code < 0 || code >= font.cell_count || code > ENCODING::kMaxCode) {
      error = kEncodingCode;
      continue;
    }
    encoding.SetName(code, name);
  }

  if (error == 0) {
    if (!font.custom_encoding) font.custom_encoding = std::make_unique<ENCODING>();
    font.custom_encoding->Assign(&encoding);
    encoding.FillEmptySlots();
    font.encoding_id = 0;
    font.encoding_not_loaded = 0;
  }
  encoding.BuildUnicodes();
  return good() ? 1 : 0;
}

void T1ISTREAM::ResolveComposites(FONT& font) {
  ENCODING standard;
  g_EncodingList.LoadEncoding(&standard, 2, 1);

  const int32_t records = int32_t(std::min<size_t>(compositeRecords.size(), size_t(INT32_MAX)));
  const int32_t glyphCount = std::min(font.GlyphCount(), records);
  // seac names its parts by standard code, or by glyph index in fonts that
  // say so.
  auto findPart = [&](uint16_t code) -> int32_t {
    if (!paraTypeSeac) return font.FindGlyphForEncodingCode(code, &standard);
    return font.GetGlyph(code) ? int32_t(code) : -1;
  };
  // The two glyphs each seac names; -1 when it names none or a missing one.
  std::vector<int32_t> parts(size_t(glyphCount) * 2, -1);
  for (int32_t i = 0; i < glyphCount; ++i) {
    const COMPOSITERECORD& record = compositeRecords[size_t(i)];
    if (!record.hasSeac || !font.GetGlyph(i)) continue;
    const int32_t base = findPart(record.bchar);
    const int32_t accent = findPart(record.achar);
    if (base < 0 || accent < 0) continue;
    parts[size_t(i) * 2] = base;
    parts[size_t(i) * 2 + 1] = accent;
  }
  // A glyph whose parts lead back to itself (directly or through other
  // composites) would contain itself and recurse forever wherever it is
  // drawn: its seac is dropped.
  std::vector<int32_t> seen(size_t(glyphCount), -1);
  std::vector<int32_t> pending;
  auto leadsBack = [&](int32_t i) {
    pending.assign({parts[size_t(i) * 2], parts[size_t(i) * 2 + 1]});
    while (!pending.empty()) {
      const int32_t j = pending.back();
      pending.pop_back();
      if (j == i) return true;
      if (j < 0 || j >= glyphCount || seen[size_t(j)] == i) continue;
      seen[size_t(j)] = i;
      pending.push_back(parts[size_t(j) * 2]);
      pending.push_back(parts[size_t(j) * 2 + 1]);
    }
    return false;
  };

  for (int32_t i = 0; i < glyphCount; ++i) {
    const int32_t base = parts[size_t(i) * 2];
    const int32_t accent = parts[size_t(i) * 2 + 1];
    if (base < 0 || leadsBack(i)) continue;
    const COMPOSITERECORD& record = compositeRecords[size_t(i)];
    GLYPH* glyph = font.GetGlyph(i);
    const COMPOSITERECORD* baseRecord = base < records ? &compositeRecords[size_t(base)] : nullptr;
    const int32_t masters = std::min<int32_t>(glyph->Masters(), CSSTACK::kMasters);
    SEACDATA made[2];
    made[0].index = base;
    made[1].index = accent;
    for (int32_t m = 0; m < masters; ++m) {
      const int32_t baseSbx = baseRecord ? baseRecord->sbx[m] : 0;
      made[1].delta[m] =
          SPOINT::Wrap(baseSbx - record.asb[m] + record.offsets[m].x, record.offsets[m].y);
    }
    if (!glyph->components) glyph->components = std::make_unique<EXARRAY<SEACDATA>>();
    glyph->components->RemoveAll();
    glyph->components->Append(made, 2);
  }
  compositeRecords.clear();
}
