#include "model/font.h"

#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include "model/contour.h"
#include "model/encoding.h"
#include "model/export_params.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/mmspace.h"
#include "model/nametable.h"
#include "model/ot_data.h"
#include "model/undo.h"

int g_FontCount = 0;

namespace {

// Serials start at 1 and stay positive; after 2^31 - 1 fonts in one run they
// would repeat, which no session reaches.
int32_t NextFontSerial() {
  static std::atomic<uint32_t> counter{0};
  return int32_t(counter.fetch_add(1, std::memory_order_relaxed) % 0x7FFFFFFFu) + 1;
}

}  // namespace

// The names the glyphs of the font bear while GenerateNames renames them one
// by one. The sorted lookup answers from it so that unique-name generation
// sees every name given so far without rebuilding the index after each glyph.
struct FONT::NameBatch {
  std::unordered_map<std::string, int32_t> names;
};

FONT::FONT(int flag) : serial(NextFontSerial()) {
  code_map.fill = -1;
  mm_space = std::make_unique<MMSPACE>();
  undo = std::make_unique<UNDOHISTORY>();
  if (flag) {
    encoding = std::make_unique<ENCODING>();
    encoding_not_loaded = g_EncodingList.LoadEncoding(encoding.get(), 1, 1) ? 0 : 1;
  }
  // Counted last: a constructor that throws leaves no live font behind.
  ++g_FontCount;
}

FONT::~FONT() {
  --g_FontCount;
  customdata.clear();
  InvalidateNameIndex();
  DestroyAllGlyphs();
  // Everything else is owned by members that release themselves.
}

// ---- notices ----

int FONT::NotifyGlyphRemoved(int32_t index) {
  if (!change_callback) return 0;
  return change_callback(kGlyphRemoved, this, index);
}

int FONT::NotifyGlyphsRemapped(const int32_t* table, int32_t count) {
  if (!change_callback) return 0;
  const GLYPH_REMAP remap{table, count};
  return change_callback(kGlyphsRemapped, this, reinterpret_cast<intptr_t>(&remap));
}

int FONT::NotifyGlyphMoved(int32_t oldIndex, int32_t newIndex) {
  if (!change_callback) return 0;
  int32_t pair[2] = {oldIndex, newIndex};
  return change_callback(kGlyphMoved, this, reinterpret_cast<intptr_t>(pair));
}

// ---- lookups ----

GLYPH* FONT::GetGlyph(int32_t index) const {
  if (index < 0 || index >= glyphs.count) return nullptr;
  return glyphs.data()[index];
}

void FONT::BeforeGlyphChange(int32_t index, int16_t kind) {
  modified = 1;
  if (const GLYPH* glyph = GetGlyph(index); glyph != nullptr && undo)
    undo->SaveState(glyph, index, kind);
}

GLYPH* FONT::GetGlyphByName(const char* name) {
  int32_t index = -1;
  if (!FindGlyphByName(name, &index, 1)) return nullptr;
  return GetGlyph(index);
}

namespace {

// Name of the glyph at index, null for an empty slot, an unnamed glyph or an
// index outside the table.
const char* NameAt(const FONT& font, int32_t index) {
  const GLYPH* glyph = font.GetGlyph(index);
  return glyph ? glyph->Name() : nullptr;
}

}  // namespace

int FONT::FindGlyphByName(const char* name, int32_t* index, int sorted) {
  if (!name) return 0;
  int32_t unused = -1;
  if (!index) index = &unused;

  if (!sorted) {
    *index = -1;
    for (int32_t i = 0; i < glyphs.count; ++i) {
      const char* glyphName = NameAt(*this, i);
      if (glyphName && std::strcmp(glyphName, name) == 0) {
        *index = i;
        return 1;
      }
    }
    return 0;
  }

  if (name_batch_) {
    auto found = name_batch_->names.find(name);
    if (found == name_batch_->names.end()) return 0;
    *index = found->second;
    return 1;
  }

  if (!name_index_valid) BuildNameIndex();
  int64_t low = 0;
  int64_t high = int64_t(name_index.size()) - 1;
  while (low <= high) {
    const int64_t middle = (low + high) / 2;
    const int32_t candidate = name_index[size_t(middle)];
    const char* glyphName = NameAt(*this, candidate);
    // An unnamed glyph sorts after every name.
    const int order = glyphName ? std::strcmp(glyphName, name) : 1;
    if (order == 0) {
      *index = candidate;
      return 1;
    }
    if (order < 0)
      low = middle + 1;
    else
      high = middle - 1;
  }
  return 0;
}

void FONT::BuildNameIndex() {
  InvalidateNameIndex();
  // An empty font keeps no index: the next sorted lookup looks again, so
  // glyphs appended in the meantime are found.
  if (glyphs.count <= 0) return;
  name_index.resize(size_t(glyphs.count));
  for (int32_t i = 0; i < glyphs.count; ++i)
    name_index[size_t(i)] = i;
  std::sort(name_index.begin(), name_index.end(), [this](int32_t a, int32_t b) {
    const char* nameA = NameAt(*this, a);
    const char* nameB = NameAt(*this, b);
    if (!nameA || !nameB) return nameA != nullptr && nameB == nullptr;
    return std::strcmp(nameA, nameB) < 0;
  });
  name_index_valid = true;
}

void FONT::InvalidateNameIndex() {
  name_index.clear();
  name_index.shrink_to_fit();
  name_index_valid = false;
}

int32_t FONT::FindGlyphByUnicode(uint16_t value) const {
  if (IsUnicodeChartMode() && unicode_map) {
    const int32_t index = unicode_map[value];
    return index >= 0 && index < glyphs.count ? index : -1;
  }
  int32_t index = -1;
  ScanGlyphByUnicode(value, &index);
  return index;
}

int FONT::ScanGlyphByUnicode(uint16_t value, int32_t* index) const {
  int32_t found = -1;
  for (int32_t i = 0; i < glyphs.count; ++i) {
    const GLYPH* glyph = glyphs.data()[i];
    if (glyph && glyph->FindUnicode(value) >= 0) {
      found = i;
      break;
    }
  }
  if (index) *index = found;
  return found >= 0 ? 1 : 0;
}

const char* FONT::GetDisplayName() const {
  const char* full = info.full_name.Get();
  return full && *full ? full : info.font_name.Get();
}

// ---- bulk naming and Unicode values ----

void FONT::ClearUnicodes() {
  for (int32_t i = 0; i < glyphs.count; ++i)
    if (GLYPH* glyph = glyphs.data()[i]) glyph->ClearUnicodes();
}

namespace {

// Room for any name the name table gives a Unicode value.
constexpr size_t kTableNameSize = 256;

// The name-table name of value into out; false when there is no table or the
// table has no name for it.
bool TableName(uint16_t value, char* out) {
  out[0] = 0;
  return g_NameTable && g_NameTable->UnicodeToName(out, kTableNameSize, value) && out[0];
}

// Whether a glyph of the font other than self bears name. The glyph's own
// name does not count: naming a glyph again must not take its name away.
bool OtherGlyphBears(const FONT& font, const GLYPH* self, const char* name) {
  for (int32_t i = 0; i < font.GlyphCount(); ++i) {
    const GLYPH* glyph = font.GetGlyph(i);
    const char* glyphName = glyph && glyph != self ? glyph->Name() : nullptr;
    if (glyphName && std::strcmp(glyphName, name) == 0) return true;
  }
  return false;
}

}  // namespace

void FONT::GenerateNames() {
  InvalidateNameIndex();
  for (int32_t i = 0; i < glyphs.count; ++i)
    if (GLYPH* glyph = glyphs.data()[i]) glyph->SetName("");

  // Every name is now empty, so the names given in this loop are all the font
  // bears; the batch keeps them for the "already borne" checks of both the
  // loop and the unique-name generator.
  NameBatch batch;
  name_batch_ = &batch;
  struct BatchEnd {
    FONT* font;
    ~BatchEnd() { font->name_batch_ = nullptr; }
  } batchEnd{this};
  int32_t n = 0;
  char name[kTableNameSize];
  for (int32_t i = 0; i < glyphs.count; ++i) {
    GLYPH* glyph = glyphs.data()[i];
    if (!glyph) continue;
    const int count = glyph->UnicodeCount();
    bool named = false;
    if (count == 1) {
      // The table's name is taken even when an earlier glyph bears it.
      named = TableName(glyph->GetUnicode(0), name);
    } else if (count > 1) {
      for (int k = 0; k < count && !named; ++k)
        named =
            TableName(glyph->GetUnicode(k), name) && batch.names.find(name) == batch.names.end();
    }
    if (!named) n = MakeUniqueGlyphName(n, name, 0);
    glyph->SetName(name);
    if (const char* given = glyph->Name()) batch.names.emplace(given, i);
  }
  InvalidateNameIndex();
}

void FONT::GenerateUnicodes() {
  ClearUnicodes();
  // A fresh index: the lookups below must see the names as they are now.
  InvalidateNameIndex();
  if (g_NameTable) {
    for (int e = 0; e < g_NameTable->Count(); ++e) {
      const NAMETABLEENTRY& entry = g_NameTable->Entry(e);
      int32_t index = -1;
      if (FindGlyphByName(entry.name.Get(), &index, 1))
        if (GLYPH* glyph = GetGlyph(index)) glyph->AddUnicode(entry.unicode);
    }
  }
  for (int32_t i = 0; i < glyphs.count; ++i) {
    GLYPH* glyph = glyphs.data()[i];
    if (!glyph || glyph->UnicodeCount() > 0) continue;
    const char* name = glyph->Name();
    if (!name || std::strlen(name) != 7 || std::strncmp(name, "uni", 3) != 0) continue;
    unsigned int value = 0;
    if (std::sscanf(name + 3, "%x", &value) != 1) continue;
    // 0xFFFF stands for "no value" throughout the model (a name like
    // "uni-001" reads as that); 0 is refused by the glyph itself.
    const uint16_t unicode = static_cast<uint16_t>(value);
    if (unicode != 0xFFFF) glyph->AddUnicode(unicode);
  }
}

void FONT::NameGlyphFromUnicodes(GLYPH* glyph, int32_t number) {
  if (!glyph) return;
  InvalidateNameIndex();
  char name[kTableNameSize];
  bool named = false;
  const int count = glyph->UnicodeCount();
  for (int k = 0; k < count && !named; ++k)
    named = TableName(glyph->GetUnicode(k), name) && !OtherGlyphBears(*this, glyph, name);
  if (!named) MakeUniqueGlyphName(number, name, 0);
  glyph->SetName(name);
  // The generator may have built the index before the rename.
  InvalidateNameIndex();
}

void FONT::AssignUnicodesFromNames(GLYPH* glyph) {
  if (!glyph) return;
  glyph->ClearUnicodes();
  if (!g_NameTable) return;
  for (uint16_t value : g_NameTable->UnicodesOfName(glyph->Name())) {
    // The Unicode map of the font window may still give this glyph its old
    // values; only another glyph keeps a value from it.
    const int32_t holder = FindGlyphByUnicode(value);
    if (holder >= 0 && GetGlyph(holder) != glyph) continue;
    glyph->AddUnicode(value);
  }
}

// ---- encoding ----

int ApplyEncoding(int32_t id, ENCODING* target, const ENCODING* custom) {
  if (!target) return 0;
  if (id != 0) {
    if (g_EncodingList.LoadEncoding(target, id, 0)) return 1;
    g_EncodingList.LoadEncoding(target, 1, 1);
    return FONT::kEncodingNotLoaded;
  }
  if (!custom) return 0;
  target->Assign(custom);
  // Assign copies names only; the values must follow the names.
  target->BuildUnicodes();
  return 1;
}

int FONT::SetEncoding(int32_t id) {
  if (id == encoding_id) return 0;
  if (id == 0 && !custom_encoding && encoding) {
    // The vector shown now becomes the user's own.
    custom_encoding = std::make_unique<ENCODING>();
    custom_encoding->Assign(encoding.get());
  }
  if (!encoding) encoding = std::make_unique<ENCODING>();
  encoding_id = id;
  const int applied = ApplyEncoding(id, encoding.get(), custom_encoding.get());
  encoding_not_loaded = applied == kEncodingNotLoaded ? 1 : 0;
  return applied == kEncodingNotLoaded ? kEncodingNotLoaded : 1;
}

void FONT::SetEncodingByName(const char* name) {
  encoding_id = 1;
  if (!name) return;
  static constexpr struct {
    const char* name;
    int32_t id;
  } kKnown[] = {{"StandardEncoding", 1}, {"SymbolEncoding", 7}, {"ISOLatin1Encoding", 3}};
  for (const auto& known : kKnown) {
    if (strcasecmp(name, known.name) == 0) {
      SetEncoding(known.id);
      return;
    }
  }
}

// ---- collection ----

void FONT::CollectionRemoveRange(int32_t first, int32_t last) {
  if (first > last) return;
  const int64_t removed = int64_t(last) - first + 1;
  int32_t* entries = collection.data();
  int32_t kept = 0;
  for (int32_t i = 0; i < collection.count; ++i) {
    const int32_t index = entries[i];
    if (index >= first && index <= last) continue;
    entries[kept++] = index > last ? static_cast<int32_t>(index - removed) : index;
  }
  if (kept < collection.count) collection.RemoveAt(kept, collection.count - kept, false);
}

void FONT::CollectionRemap(const int32_t* table) {
  if (!table) return;
  int32_t* entries = collection.data();
  int32_t kept = 0;
  for (int32_t i = 0; i < collection.count; ++i) {
    const int32_t index = entries[i];
    if (index < 0) continue;  // cannot be looked up; dropped like a removed glyph
    const int32_t mapped = table[index];
    if (mapped >= 0) entries[kept++] = mapped;
  }
  if (kept < collection.count) collection.RemoveAt(kept, collection.count - kept, false);
}

int32_t FontMasters(const FONT& font) {
  return font.mm_space ? std::clamp(font.mm_space->master_count, 1, MMSPACE::kMaxMasters) : 1;
}
