// The glyph list of the compiler context: the glyph index module with its
// look-ups by name, CID, Unicode value and 8-bit code, the recording of
// Unicode values and vertical origins, and the font-wide metrics the table
// writers take from the glyphs.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "formats/cff_strings.h"
#include "granary/kw_cff_reader.h"
#include "granary/otc_builders.h"
#include "granary/otc_context.h"
#include "granary/otc_internal.h"
#include "model/codepage.h"
#include "model/points.h"

namespace {

// These pairs are the initial and step arguments given to otcArrayInit for the arrays of the
// index. The tails array takes the sorted pair too, because both hold one entry per glyph, while
// further values are expected to be rare and start small.
constexpr int32_t kSortedInitial = 400, kSortedStep = 7000;
constexpr int32_t kEncodedInitial = 400, kEncodedStep = 6000;
constexpr int32_t kFurtherInitial = 10, kFurtherStep = 60;
constexpr int32_t kChunksInitial = 16, kChunksStep = 64;

// Names and value nodes are carved from chunks that never move, so a glyph's
// name stays valid however the glyph list grows; a text longer than a chunk
// gets a chunk of its own.
constexpr size_t kChunkSize = 8192;
// Names and OTC_UNICODE_NODE records share the same chunks, so every block starts at the strictest
// alignment. A node carved right after an odd-length name would otherwise hold a misaligned
// pointer.
constexpr size_t kPoolAlign = alignof(std::max_align_t);

}  // namespace

// Indices, never pointers: the glyph list moves as it grows.
struct OTC_GLYPHINDEX {
  OTC_CONTEXT* context;
  // Filled by SortGlyphs alone. A glyph added after the last sort is missing here, so the look-ups
  // by name and CID do not find it until the list is indexed again.
  OTC_ARRAY sorted;      // uint16_t: by CID in a CID-keyed font, else by name
  OTC_ARRAY encoded;     // uint16_t: glyphs with a primary Unicode value
  // Cleared when a value is appended out of order; SortEncoded then sorts on the next look-up, so
  // a run of additions costs one sort at most.
  bool encoded_sorted;   // `encoded` is in ascending order of value
  OTC_ARRAY further;     // uint16_t: glyphs with further Unicode values
  uint16_t further_min;  // 0xFFFF when none
  uint16_t further_max;  // 0 when none
  // OTC_UNICODE_NODE*, by glyph: the last node of each glyph's further
  // values, so that a glyph given thousands of codes gets each in constant
  // time. Meaningful only while the glyph's list is not empty.
  OTC_ARRAY tails;
  int32_t further_count;
  // Each code maps to one glyph, but a glyph may hold several codes. A later assignment to the
  // same code replaces the earlier one.
  uint16_t code_glyph[256];  // the 8-bit encoding; 0xFFFF unencoded
  OTC_ARRAY chunks;          // char*: the pool's blocks
  size_t chunk_used;         // bytes used in the newest block
  size_t chunk_size;         // size of the newest block
};

namespace {

// Null before otcGlyphIndexNew and after otcGlyphIndexFree. Apart from reset and free, the
// functions here use the result unchecked, so the index must exist before they are called.
OTC_GLYPHINDEX* Index(OTC_CONTEXT* context) {
  return context->glyph_index;
}

// Hands out blocks by advancing an offset in the newest chunk. Single blocks are never given back:
// FreeNameChunks drops them all together, and with them every name and every node of further
// values.
void* PoolAllocate(OTC_CONTEXT* context, size_t size) {
  OTC_GLYPHINDEX* index = Index(context);
  // Rounds up to a multiple of the alignment, which keeps chunk_used aligned for the next block.
  // With an alignment of 16, a size of 5 takes 16 bytes, 16 stays 16 and 17 takes 32.
  size = (size + kPoolAlign - 1) / kPoolAlign * kPoolAlign;
  if (index->chunks.count == 0 || index->chunk_size - index->chunk_used < size) {
    // What is left of the previous chunk is abandoned. A request above 8192 bytes gets a chunk of
    // exactly its size, which is then full, so the next block opens another chunk.
    const size_t chunk = std::max(size, kChunkSize);
    char*& slot = otcArrayAppend<char*>(&index->chunks);
    slot = static_cast<char*>(otcAllocate(context, chunk));
    index->chunk_size = chunk;
    index->chunk_used = 0;
  }
  char* newest = otcArrayAt<char*>(&index->chunks, index->chunks.count - 1);
  void* block = newest + index->chunk_used;
  index->chunk_used += size;
  return block;
}

void FreeNameChunks(OTC_CONTEXT* context) {
  OTC_GLYPHINDEX* index = Index(context);
  for (int32_t i = 0; i < index->chunks.count; ++i)
    otcRelease(context, otcArrayAt<char*>(&index->chunks, i));
  index->chunks.count = 0;
  index->chunk_used = index->chunk_size = 0;
}

// The extremes start inverted, 0xFFFF and 0, so that the first further value replaces both through
// min and max. The nodes in the pool and the glyphs' own list heads are untouched; a caller that
// keeps the glyphs has to clear unicodes itself.
void ClearUnicodeIndex(OTC_GLYPHINDEX* index) {
  index->encoded.count = 0;
  index->encoded_sorted = true;
  index->further.count = 0;
  index->further_min = kNone;
  index->further_max = 0;
  index->further_count = 0;
}

void ClearEncoding(OTC_GLYPHINDEX* index) {
  std::fill(std::begin(index->code_glyph), std::end(index->code_glyph), kNone);
}

bool IsCid(const OTC_CONTEXT* context) {
  return (context->style & kOtcCidKeyed) != 0;
}

// Byte-wise, as unsigned characters (strcmp's order); ties by index keep the
// order of the list.
bool NameBefore(const OTC_GLYPH* glyphs, uint16_t a, uint16_t b) {
  const char* na = glyphs[a].name ? glyphs[a].name : "";
  const char* nb = glyphs[b].name ? glyphs[b].name : "";
  // This must stay the same comparison as the one in otcGlyphByName, since the binary search there
  // relies on this order.
  const int order = std::strcmp(na, nb);
  return order != 0 ? order < 0 : a < b;
}

void SortEncoded(OTC_CONTEXT* context) {
  OTC_GLYPHINDEX* index = Index(context);
  if (index->encoded_sorted) return;
  const OTC_GLYPH* glyphs = Glyphs(context);
  uint16_t* items = otcArrayItems<uint16_t>(&index->encoded);
  std::sort(items, items + index->encoded.count, [glyphs](uint16_t a, uint16_t b) {
    if (glyphs[a].unicode != glyphs[b].unicode) return glyphs[a].unicode < glyphs[b].unicode;
    return a < b;
  });
  index->encoded_sorted = true;
}

OTC_GLYPH* GlyphAt(OTC_CONTEXT* context, uint16_t gid) {
  // The test against kNone comes first because 0xFFFF is the mark for no glyph, and callers pass
  // it on without checking.
  if (gid == kNone || gid >= context->glyphs.count) return nullptr;
  return &Glyphs(context)[gid];
}

}  // namespace

// The structure is built in memory from otcAllocate with placement new, so otcGlyphIndexFree gives
// it back with otcRelease and not with delete. The value initialisation zeroes the pool counters,
// which makes the first PoolAllocate open a chunk.
void otcGlyphIndexNew(OTC_CONTEXT* context) {
  auto* index = new (otcAllocate(context, sizeof(OTC_GLYPHINDEX))) OTC_GLYPHINDEX{};
  index->context = context;
  otcArrayInit(&index->sorted, kSortedInitial, kSortedStep);
  otcArrayInit(&index->encoded, kEncodedInitial, kEncodedStep);
  otcArrayInit(&index->further, kFurtherInitial, kFurtherStep);
  otcArrayInit(&index->tails, kSortedInitial, kSortedStep);
  otcArrayInit(&index->chunks, kChunksInitial, kChunksStep);
  ClearUnicodeIndex(index);
  ClearEncoding(index);
  context->glyph_index = index;
}

// The names of the glyph list live in the pool, so the list is emptied with
// it: a record left behind would point at freed names.
void otcGlyphIndexReset(OTC_CONTEXT* context) {
  OTC_GLYPHINDEX* index = Index(context);
  if (index == nullptr) return;
  FreeNameChunks(context);
  context->glyphs.count = 0;
  index->sorted.count = 0;
  ClearUnicodeIndex(index);
  ClearEncoding(index);
}

// The pool goes first, while the index that lists its chunks still exists. The pointer in the
// context is nulled, so a second call returns at once. The glyph array itself is only emptied
// here, not freed.
void otcGlyphIndexFree(OTC_CONTEXT* context) {
  OTC_GLYPHINDEX* index = Index(context);
  if (index == nullptr) return;
  FreeNameChunks(context);
  context->glyphs.count = 0;
  otcArrayFree(&index->sorted);
  otcArrayFree(&index->encoded);
  otcArrayFree(&index->further);
  otcArrayFree(&index->tails);
  otcArrayFree(&index->chunks);
  context->glyph_index = nullptr;
  otcRelease(context, index);
}

// Appends a glyph with default metrics and returns its index, the old count. The name is copied
// into the pool, so the caller may discard its own text. The glyph enters the sorted list, and a
// Unicode value set in its record enters the index, only when otcIndexGlyphs runs.
uint16_t otcAddGlyph(OTC_CONTEXT* context, const char* name) {
  // 0xFFFF means "no glyph" everywhere, so it cannot be a glyph index.
  if (context->glyphs.count >= int32_t(kNone)) otcFatal(context, "too many glyphs");
  if (name == nullptr) name = "";
  const size_t length = std::strlen(name);
  char* stored = static_cast<char*>(PoolAllocate(context, length + 1));
  std::memcpy(stored, name, length + 1);

  const auto gid = uint16_t(context->glyphs.count);
  OTC_GLYPH& glyph = otcArrayAppend<OTC_GLYPH>(&context->glyphs);
  glyph.id = kNone;
  glyph.code = -1;
  glyph.width = 1000;
  glyph.vwidth = kOtcUnset;
  glyph.bbox[0] = 0;
  glyph.bbox[1] = 0;
  glyph.bbox[2] = 1000;
  glyph.bbox[3] = 1000;
  glyph.codes = nullptr;
  glyph.name = stored;
  glyph.flags = 2;
  glyph.unicode = kNone;
  glyph.unicodes = nullptr;
  glyph.vorigin = kOtcUnset;
  return gid;
}

// A null stored_name asks for a plain look-up with no alias. Otherwise the alias callback may
// replace the name first, and stored_name receives the name searched for even when no glyph has
// it. The returned pointer holds only until the glyph list grows; keep an index for longer use.
OTC_GLYPH* otcGlyphByName(OTC_CONTEXT* context, const char* name, const char** stored_name) {
  if (IsCid(context)) otcFatal(context, "Not a non-CID font");
  if (stored_name != nullptr) {
    *stored_name = nullptr;
    if (context->cb.glyph_alias != nullptr) {
      const char* alias = context->cb.glyph_alias(context->cb.user, name);
      if (alias != nullptr) name = alias;
      *stored_name = name;
    }
  }
  if (name == nullptr) return nullptr;
  OTC_GLYPHINDEX* index = Index(context);
  OTC_GLYPH* glyphs = Glyphs(context);
  const uint16_t* items = otcArrayItems<uint16_t>(&index->sorted);
  int32_t low = 0;
  int32_t high = index->sorted.count;
  // With the names A, a, b and a search for a, the range 0 to 3 gives mid 1, which is not below,
  // so high becomes 1; then mid 0 is below and low becomes 1, the match. Among equal names this
  // lands on the lowest glyph index.
  while (low < high) {  // the first entry not below `name`
    const int32_t mid = low + (high - low) / 2;
    const char* at = glyphs[items[mid]].name ? glyphs[items[mid]].name : "";
    if (std::strcmp(at, name) < 0) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  if (low < index->sorted.count) {
    OTC_GLYPH* glyph = &glyphs[items[low]];
    // The search yields only the place where the name would stand, so equality has to be tested
    // here.
    if (std::strcmp(glyph->name ? glyph->name : "", name) == 0) return glyph;
  }
  return nullptr;
}

uint16_t otcGlyphIndexByName(OTC_CONTEXT* context, const char* name) {
  return otcGlyphIndex(context, otcGlyphByName(context, name, nullptr));
}

// In a CID-keyed font a glyph's id is its CID, and SortGlyphs has ordered the list by it. The
// style check is fatal because in other fonts the same list is ordered by name and a search by id
// would give arbitrary results.
OTC_GLYPH* otcGlyphByCid(OTC_CONTEXT* context, uint16_t cid) {
  if (!IsCid(context)) otcFatal(context, "Not a CID font");
  OTC_GLYPHINDEX* index = Index(context);
  OTC_GLYPH* glyphs = Glyphs(context);
  const uint16_t* items = otcArrayItems<uint16_t>(&index->sorted);
  const uint16_t* end = items + index->sorted.count;
  const uint16_t* at = std::lower_bound(
      items, end, cid, [glyphs](uint16_t gid, uint16_t value) { return glyphs[gid].id < value; });
  if (at != end && glyphs[*at].id == cid) return &glyphs[*at];
  return nullptr;
}

uint16_t otcGlyphIndexByCid(OTC_CONTEXT* context, uint16_t cid) {
  return otcGlyphIndex(context, otcGlyphByCid(context, cid));
}

// Primary values are searched before further ones, so a glyph whose primary value matches wins
// over one that merely carries it as an extra. The call may reorder the encoded array, which
// matters to anyone still holding the pointer from otcEncodedGlyphs.
OTC_GLYPH* otcGlyphByUnicode(OTC_CONTEXT* context, uint16_t value) {
  // 0xFFFF marks a glyph without a value and must never match as one.
  if (value == kNone) return nullptr;
  SortEncoded(context);
  OTC_GLYPHINDEX* index = Index(context);
  OTC_GLYPH* glyphs = Glyphs(context);
  const uint16_t* items = otcArrayItems<uint16_t>(&index->encoded);
  const uint16_t* end = items + index->encoded.count;
  const uint16_t* at = std::lower_bound(
      items, end, value, [glyphs](uint16_t gid, uint16_t v) { return glyphs[gid].unicode < v; });
  if (at != end && glyphs[*at].unicode == value) return &glyphs[*at];

  // The further values are not sorted, so finding one means walking every list. The smallest and
  // largest value spare that walk for most misses: with further values from 0x00A0 to 0x2126, a
  // search for 0x4E00 ends here.
  if (index->further_count > 0 && value >= index->further_min && value <= index->further_max) {
    for (int32_t i = 0; i < index->further.count; ++i) {
      OTC_GLYPH* glyph = &glyphs[otcArrayAt<uint16_t>(&index->further, i)];
      for (const OTC_UNICODE_NODE* node = glyph->unicodes; node != nullptr; node = node->next) {
        if (node->value == value) return glyph;
      }
    }
  }
  return nullptr;
}

uint16_t otcGlyphIndexByUnicode(OTC_CONTEXT* context, uint16_t value) {
  return otcGlyphIndex(context, otcGlyphByUnicode(context, value));
}

OTC_GLYPH* otcGlyphByCode(OTC_CONTEXT* context, int code) {
  if (IsCid(context)) otcFatal(context, "Not a non-CID font");
  if (code < 0 || code > 255) return nullptr;
  // An unencoded code holds 0xFFFF, which GlyphAt turns into null.
  return GlyphAt(context, Index(context)->code_glyph[code]);
}

uint16_t otcGlyphIndexByCode(OTC_CONTEXT* context, int code) {
  return otcGlyphIndex(context, otcGlyphByCode(context, code));
}

// The font's own encoding decides first, through the primary value of the glyph at that code. A
// CID-keyed font has no such encoding, so it goes straight to Windows-1252. A code outside 0 to
// 255 gives 0xFFFF.
uint16_t otcCodeToUnicode(OTC_CONTEXT* context, int code) {
  if (code < 0 || code > 255) return kNone;
  if (!IsCid(context)) {
    const OTC_GLYPH* glyph = otcGlyphByCode(context, code);
    if (glyph != nullptr && glyph->unicode != kNone) return glyph->unicode;
  }
  // Windows-1252; its control codes and the five codes it leaves undefined
  // have no value, and the code stands for itself.
  const bool control = code < 0x20 || code == 0x7F;
  const bool undefined =
      code == 0x81 || code == 0x8D || code == 0x8F || code == 0x90 || code == 0x9D;
  if (control || undefined) return uint16_t(code);
  // The model's table keeps the editor's historical values for Zcaron and
  // zcaron (the codes themselves); the OS/2 characters take the standard ones.
  if (code == 0x8E) return 0x017D;
  if (code == 0x9E) return 0x017E;
  const uint16_t* ansi = CodeTableValues(GetBuiltinCodepageTable(0));
  if (ansi != nullptr && ansi[code] != kNone) return ansi[code];
  return uint16_t(code);
}

// The glyph must point into the list as it stands now, since the index is the distance from its
// start. Null becomes 0xFFFF, which lets the look-ups by name, CID, Unicode value and code pass on
// a failed search unchecked.
uint16_t otcGlyphIndex(OTC_CONTEXT* context, const OTC_GLYPH* glyph) {
  if (glyph == nullptr) return kNone;
  return uint16_t(glyph - Glyphs(context));
}

namespace {

// The sorted glyph pointers: by CID in a CID-keyed font, by name otherwise.
void SortGlyphs(OTC_CONTEXT* context) {
  OTC_GLYPHINDEX* index = Index(context);
  const int32_t count = context->glyphs.count;
  const OTC_GLYPH* glyphs = Glyphs(context);
  index->sorted.count = 0;
  // Growth takes the highest index needed, not a count, hence count minus one and the guard for an
  // empty list.
  if (count > 0) otcArrayGrow(&index->sorted, sizeof(uint16_t), count - 1);
  uint16_t* items = otcArrayItems<uint16_t>(&index->sorted);
  for (int32_t i = 0; i < count; ++i)
    items[i] = uint16_t(i);
  index->sorted.count = count;
  if (IsCid(context)) {
    // std::sort does not keep equal entries in order, so the index breaks ties and the result is
    // the same on every run.
    std::sort(items, items + count, [glyphs](uint16_t a, uint16_t b) {
      return glyphs[a].id != glyphs[b].id ? glyphs[a].id < glyphs[b].id : a < b;
    });
  } else {
    std::sort(items, items + count,
              [glyphs](uint16_t a, uint16_t b) { return NameBefore(glyphs, a, b); });
  }
}

}  // namespace

// Memory from here lives until the index is reset or freed and must not be released on its own.
void* otcGlyphPoolAllocate(OTC_CONTEXT* context, size_t size) {
  return PoolAllocate(context, size);
}

// Prepares glyphs whose records already hold an id and codes: names are looked up by SID, the
// 8-bit encoding is rebuilt and the list is sorted. Unicode values are wiped and not set again
// here, so they have to be added afterwards. In a CID-keyed font the names are left alone.
void otcIndexCffGlyphs(OTC_CONTEXT* context) {
  OTC_GLYPHINDEX* index = Index(context);
  const int32_t count = context->glyphs.count;
  const bool cid = IsCid(context);
  ClearUnicodeIndex(index);
  if (!cid) ClearEncoding(index);
  for (int32_t i = 0; i < count; ++i) {
    OTC_GLYPH* glyph = &Glyphs(context)[i];
    glyph->flags = 0;
    glyph->unicode = kNone;
    glyph->unicodes = nullptr;
    if (cid) continue;
    int32_t length = 0;
    const char* text = otcCffString(context, glyph->id, &length);
    if (text == nullptr || length < 0) length = 0;
    // The string comes with a length and is not assumed to end in a zero byte, while sorting and
    // look-ups use strcmp, so a terminated copy is made. A missing string becomes an empty name.
    char* name = static_cast<char*>(PoolAllocate(context, size_t(length) + 1));
    if (length > 0) std::memcpy(name, text, size_t(length));
    name[length] = '\0';
    glyph = &Glyphs(context)[i];
    glyph->name = name;
    // A negative code means unencoded. The mask keeps the index within the 256 entries. If two
    // glyphs claim one code, the later glyph gets it.
    if (glyph->code >= 0) index->code_glyph[glyph->code & 0xFF] = uint16_t(i);
    for (const OTC_CODE_NODE* node = glyph->codes; node != nullptr; node = node->next)
      index->code_glyph[node->code & 0xFF] = uint16_t(i);
  }
  // Sorting has to wait until the loop has given every glyph its name.
  SortGlyphs(context);
}

// Only the primary value in each record is carried over; further values are dropped and must be
// added again. Their old nodes stay in the pool until it is emptied.
void otcIndexGlyphs(OTC_CONTEXT* context) {
  OTC_GLYPHINDEX* index = Index(context);
  const int32_t count = context->glyphs.count;
  OTC_GLYPH* glyphs = Glyphs(context);

  // Every value is recorded again, so the records of an earlier indexing go.
  ClearUnicodeIndex(index);
  if (!IsCid(context)) ClearEncoding(index);
  for (int32_t i = 0; i < count; ++i) {
    glyphs[i].unicodes = nullptr;
    const uint16_t value = glyphs[i].unicode;
    // The value is taken out before being added again. If it stayed in place, otcAddUnicode would
    // see a glyph that already has a primary value and record the same value as a further one.
    glyphs[i].unicode = kNone;
    if (value != kNone) otcAddUnicode(context, uint16_t(i), value);
  }
  SortGlyphs(context);
}

void otcSetCodeGlyph(OTC_CONTEXT* context, int code, uint16_t glyph) {
  if (code < 0 || code > 255) return;
  // An index that names no glyph clears the code, so the table never holds an index outside the
  // list as it stands at this call.
  Index(context)->code_glyph[code] = GlyphAt(context, glyph) != nullptr ? glyph : kNone;
}

// The first value a glyph receives becomes its primary one and later ones form a list in the order
// of arrival. Values are not compared with those already recorded, so adding one twice records it
// twice.
void otcAddUnicode(OTC_CONTEXT* context, uint16_t gid, uint16_t value) {
  OTC_GLYPH* glyph = GlyphAt(context, gid);
  if (glyph == nullptr || value == kNone) return;
  OTC_GLYPHINDEX* index = Index(context);
  if (glyph->unicode == kNone) {
    glyph->unicode = value;
    if (index->encoded.count > 0) {
      // Comparing with the last entry is enough: if each addition is no smaller than the one
      // before, the whole array is ascending. Adding 0x41 and then 0x42 keeps the flag, and a
      // following 0x30 clears it.
      const uint16_t last = otcArrayAt<uint16_t>(&index->encoded, index->encoded.count - 1);
      if (Glyphs(context)[last].unicode > value) index->encoded_sorted = false;
    }
    otcArrayAppend<uint16_t>(&index->encoded) = gid;
    return;
  }

  auto* node = static_cast<OTC_UNICODE_NODE*>(PoolAllocate(context, sizeof(OTC_UNICODE_NODE)));
  node->next = nullptr;
  node->value = value;
  // The tails array is addressed by glyph index and its count is not maintained, so the capacity
  // alone tells whether the slot exists.
  if (index->tails.capacity <= gid) otcArrayGrow(&index->tails, sizeof(OTC_UNICODE_NODE*), gid);
  OTC_UNICODE_NODE*& tail = otcArrayAt<OTC_UNICODE_NODE*>(&index->tails, gid);
  // Noted before the list changes, because the glyph must enter the further array once only,
  // however many values it collects.
  const bool first = glyph->unicodes == nullptr;
  if (first) {
    glyph->unicodes = node;
  } else {
    tail->next = node;
  }
  tail = node;
  if (first) otcArrayAppend<uint16_t>(&index->further) = gid;
  index->further_min = std::min(index->further_min, value);
  index->further_max = std::max(index->further_max, value);
  ++index->further_count;
  otcCountRangeValue(context, value);
}

// The array is the live one, in ascending order of primary value, and stays right only until the
// next otcAddUnicode. Further values are not part of it.
const uint16_t* otcEncodedGlyphs(OTC_CONTEXT* context, int32_t* count) {
  OTC_GLYPHINDEX* index = Index(context);
  SortEncoded(context);
  *count = index->encoded.count;
  return otcArrayItems<uint16_t>(&index->encoded);
}

// With no further values this gives 0xFFFF and 0, a smallest value above the largest, which
// callers can take as an empty range.
void otcFurtherUnicodeRange(OTC_CONTEXT* context, uint16_t* smallest, uint16_t* largest) {
  const OTC_GLYPHINDEX* index = Index(context);
  *smallest = index->further_min;
  *largest = index->further_max;
}

// Low SIDs come from the built-in standard strings and the rest from the reader, which receives
// the SID as it is, without the standard count taken off. Without a reader the result is null with
// length 0.
const char* otcCffString(OTC_CONTEXT* context, uint16_t sid, int32_t* length) {
  *length = 0;
  if (sid == kNone) return nullptr;
  if (sid < kCffStandardStringCount) {
    *length = int32_t(std::strlen(kCffStandardStrings[sid]));
    return kCffStandardStrings[sid];
  }
  if (context->cff_reader == nullptr) return nullptr;
  return otc::CffGetString(static_cast<otc::CFF_READER*>(context->cff_reader), sid, length);
}

// Explicit origins must be set before otcComputeVerticalMetrics, which fills every unset one with
// the default; after that, each call would count as a duplicate or a redefinition. Repeating the
// same value only gives a note, a different one is fatal.
void otcSetVertOriginY(OTC_CONTEXT* context, uint16_t gid, int16_t value, const char* file,
                       int line) {
  OTC_GLYPH* glyph = GlyphAt(context, gid);
  if (glyph == nullptr) return;
  if (glyph->vorigin == kOtcUnset) {
    glyph->vorigin = value;
    return;
  }
  char cid_name[16];
  const char* name = glyph->name;
  if (IsCid(context) || name == nullptr) {
    // A CID-keyed glyph is reported by its CID after a backslash. At most five digits follow, so
    // 16 bytes are ample.
    std::snprintf(cid_name, sizeof cid_name, "\\%hu", glyph->id);
    name = cid_name;
  }
  if (file == nullptr) file = "";
  if (glyph->vorigin == value) {
    otcMessage(context, kOtcNote, "Ignoring duplicate VertOriginY entry for glyph %s [%s %d]", name,
               file, line);
  } else {
    otcFatal(context, "VertOriginY redefined for glyph %s [%s %d]", name, file, line);
  }
}

namespace {

// The Type 2 charstring forms of an integer.
int EncodeNumber(int32_t value, uint8_t* out) {
  if (value >= -107 && value <= 107) {
    // One byte, 32 to 246: the value 100 becomes 239.
    out[0] = uint8_t(value + 139);
    return 1;
  }
  if (value >= 108 && value <= 1131) {
    // The first byte, 247 to 250, carries the high part. For 500 the remainder is 392, which gives
    // 248 and 136.
    out[0] = uint8_t((value - 108) / 256 + 247);
    out[1] = uint8_t((value - 108) & 0xFF);
    return 2;
  }
  if (value >= -1131 && value <= -108) {
    // The mirror of the positive form with first bytes 251 to 254: -500 gives 252 and 136.
    out[0] = uint8_t((-value - 108) / 256 + 251);
    out[1] = uint8_t((-value - 108) & 0xFF);
    return 2;
  }
  // Byte 28 announces a 16-bit number, high byte first: 2000 becomes 28, 7, 208.
  out[0] = 28;
  out[1] = uint8_t((value >> 8) & 0xFF);
  out[2] = uint8_t(value & 0xFF);
  return 3;
}

constexpr uint8_t kBlendOperator = 16;
constexpr uint8_t kEndCharOperator = 14;

}  // namespace

// Writes one value per master as a charstring and returns its length. The buffer needs up to 3 *
// masters + 3 bytes: three for each number, then the count, the blend operator and endchar.
int otcEncodeBlend(const int16_t* values, int masters, uint8_t* out) {
  if (masters < 1) return 0;
  int length = EncodeNumber(values[0], out);
  bool agree = true;
  for (int i = 1; i < masters; ++i)
    agree = agree && values[i] == values[0];
  // When the masters differ, the first value is followed by the differences from it, the number of
  // blended results and the operator. The values 500, 520, 480 give 248 136, 159, 119, 140, 16,
  // 14. When all are 500, the result is just 248 136 14.
  if (!agree) {
    for (int i = 1; i < masters; ++i)
      length += EncodeNumber(int32_t(values[i]) - values[0], out + length);
    length += EncodeNumber(1, out + length);
    out[length++] = kBlendOperator;
  }
  out[length++] = kEndCharOperator;
  return length;
}

namespace {

struct VendorRow {
  // The Notice is lowered before the search, so a capital letter in this column would never match.
  const char* foundry;  // lower case
  const char* vendor;
};

// Searched in order: the first foundry named anywhere in the Notice wins.
constexpr VendorRow kVendors[] = {
    {"linotype", "LINO"},
    {"monotype", "MONO"},
    {"agfa", "AGFA"},
    {"compugraphic", "AGFA"},
    {"bitstream", "BITS"},
    {"bigelow & holmes", "B&H "},
    {"apple", "APPL"},
    {"altsys", "ALTS"},
    {"berthold", "BERT"},
    {"canon", "CANO"},
    {"digital typeface corp", "DTC "},
    {"elsewhere", "ELSE"},
    {"epson", "EPSN"},
    {"fontworks", "FWKS"},
    {"gamma productions", "GPI "},
    {"hewlett-packard", "HP  "},
    {"ibm", "IBM "},
    {"impress", "IMPR"},
    {"kingsley", "KATF"},
    {"langston", "LANS"},
    {"letraset", "LETR"},
    {"lighttracks", "LTRX"},
    {"macromedia", "MACR"},
    {"micrologic software", "MLGC"},
    {"microsoft", "MS  "},
    {"production first software", "PRFS"},
    {"qms/imagen", "QMSI"},
    {"soft union", "SFUN"},
    {"swfte international", "SWFT"},
    {"urw", "URW "},
    {"zsoft", "ZSFT"},
};

constexpr const char* kUnknownVendor = "UKWN";

}  // namespace

// The result is a constant of four characters, padded with spaces where needed, and is not to be
// freed. The lowered text goes into context->converted and overwrites whatever that buffer held.
const char* otcVendorFromNotice(OTC_CONTEXT* context, const char* notice) {
  if (notice == nullptr || notice[0] == '\0') return kUnknownVendor;
  const size_t length = std::strlen(notice);
  OTC_ARRAY* converted = &context->converted;
  // Growth is by highest index, so asking for length leaves room for the terminator that strstr
  // needs. The count set below leaves the terminator out.
  otcArrayGrow(converted, 1, int64_t(length));
  char* lower = static_cast<char*>(converted->data);
  // ASCII only: the foundry names are ASCII, and a locale's own case rules
  // (a Turkish capital I) must not hide one.
  for (size_t i = 0; i < length; ++i) {
    const char c = notice[i];
    lower[i] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
  }
  lower[length] = '\0';
  converted->count = int32_t(length);
  for (const VendorRow& row : kVendors) {
    if (std::strstr(lower, row.foundry) != nullptr) return row.vendor;
  }
  return kUnknownVendor;
}

// Orders the instances by their axis values, first axis first. Up to two records need no work,
// because the first is fixed and a single other one has nothing to trade with.
void otcSortInstances(OTC_CONTEXT* context) {
  OTC_ARRAY* instances = &context->instances;
  if (instances->count <= 2) return;
  const int32_t axes = context->axes.count;
  // The first record is the default instance and stays first. Sorting a list
  // of positions and then moving the records keeps equal ones in their order
  // without a scratch heap.
  OTC_ARRAY order;
  otcArrayInit(&order, instances->count, 1);
  otcArrayGrow(&order, sizeof(int32_t), instances->count - 1);
  int32_t* positions = otcArrayItems<int32_t>(&order);
  for (int32_t i = 0; i < instances->count; ++i)
    positions[i] = i;
  OTC_INSTANCE* items = otcArrayItems<OTC_INSTANCE>(instances);
  auto value = [items](int32_t record, int32_t axis) -> int32_t {
    const OTC_ARRAY& values = items[record].values;
    // A record with fewer values than there are axes compares as if the missing ones were 0.
    return axis < values.count ? otcArrayAt<int32_t>(&values, axis) : 0;
  };
  // The comparison reads the records through their positions, so no record may move until the sort
  // is done.
  std::sort(positions + 1, positions + instances->count, [&](int32_t a, int32_t b) {
    for (int32_t axis = 0; axis < axes; ++axis) {
      const int32_t va = value(a, axis);
      const int32_t vb = value(b, axis);
      if (va != vb) return va < vb;
    }
    return a < b;
  });
  // Apply the permutation cycle by cycle.
  for (int32_t start = 1; start < instances->count; ++start) {
    // positions[i] names the record that belongs at i, and -1 marks a place already filled. For 0,
    // 3, 1, 2 the cycle from 1 saves record 1, moves 3 to 1 and 2 to 3, then puts the saved one at
    // 2. Each record, with the value array it refers to, ends up in exactly one place.
    if (positions[start] < 0 || positions[start] == start) continue;
    const OTC_INSTANCE saved = items[start];
    int32_t at = start;
    while (positions[at] != start) {
      const int32_t from = positions[at];
      items[at] = items[from];
      positions[at] = -1;
      at = from;
    }
    items[at] = saved;
    positions[at] = -1;
  }
  otcArrayFree(&order);
}

namespace {

// Only a box of four zeros counts as empty, as for a space. Such glyphs are left out of the
// extremes, which a box at the origin would otherwise distort.
bool EmptyBox(const OTC_GLYPH& glyph) {
  return glyph.bbox[0] == 0 && glyph.bbox[1] == 0 && glyph.bbox[2] == 0 && glyph.bbox[3] == 0;
}

const char* FontNameOf(const OTC_CONTEXT* context) {
  if (context->font_name.data == nullptr || context->font_name.count == 0) return "";
  return static_cast<const char*>(context->font_name.data);
}

// Divisions truncate toward zero.
int32_t Scaled(int32_t units, int32_t numerator) {
  // Multiplying before dividing keeps the precision: 2048 units at 880 give 1802, whereas dividing
  // first would give 1760.
  return units * numerator / 1000;
}

}  // namespace

// Has to run before otcComputeOs2Metrics, which falls back on the font box set here. A glyph with
// an empty box does not count even for the largest advance.
void otcComputeHorizontalMetrics(OTC_CONTEXT* context) {
  const OTC_GLYPH* glyphs = Glyphs(context);
  int32_t count = context->glyphs.count;
  if ((context->style & kOtcSkipLastGlyph) != 0 && count > 0) --count;

  bool any = false;
  int32_t x_min = 0, y_min = 0, x_max = 0, y_max = 0;
  int32_t advance_max = 0, lsb_min = 0, rsb_min = 0, extent_max = 0;
  for (int32_t i = 0; i < count; ++i) {
    const OTC_GLYPH& g = glyphs[i];
    if (EmptyBox(g)) continue;
    // The space between the box's right edge and the advance: a width of 600 and a right edge of
    // 560 leave 40. It is negative when the outline overhangs.
    const int32_t rsb = int32_t(g.width) - g.bbox[2];
    // The first glyph with a box seeds all the extremes. Starting from zero would hide a font
    // whose smallest side bearing is positive.
    if (!any) {
      x_min = g.bbox[0];
      y_min = g.bbox[1];
      x_max = g.bbox[2];
      y_max = g.bbox[3];
      advance_max = g.width;
      lsb_min = g.bbox[0];
      rsb_min = rsb;
      extent_max = g.bbox[2];
      any = true;
      continue;
    }
    x_min = std::min<int32_t>(x_min, g.bbox[0]);
    y_min = std::min<int32_t>(y_min, g.bbox[1]);
    x_max = std::max<int32_t>(x_max, g.bbox[2]);
    y_max = std::max<int32_t>(y_max, g.bbox[3]);
    advance_max = std::max<int32_t>(advance_max, g.width);
    lsb_min = std::min<int32_t>(lsb_min, g.bbox[0]);
    rsb_min = std::min(rsb_min, rsb);
    extent_max = std::max<int32_t>(extent_max, g.bbox[2]);
  }
  context->font_bbox[0] = int16_t(x_min);
  context->font_bbox[1] = int16_t(y_min);
  context->font_bbox[2] = int16_t(x_max);
  context->font_bbox[3] = int16_t(y_max);
  context->max_advance_width = int16_t(advance_max);
  context->min_lsb = int16_t(lsb_min);
  context->min_rsb = int16_t(rsb_min);
  context->max_x_extent = int16_t(extent_max);
  if (!any) {
    context->min_bsb = 0;
    context->min_tsb = 0;
  }
}

// Fills the values not given for the OS/2 table. The steps build on each other: heights feed the
// strikeout, the Windows metrics feed the typographic ones and those feed the line gap. It must
// also precede otcComputeVerticalMetrics, which uses the typographic ascender and descender.
void otcComputeOs2Metrics(OTC_CONTEXT* context) {
  const int32_t u = context->units_per_em;
  const bool cid = IsCid(context);
  const bool derived = (context->style & kOtcDerivedMetrics) != 0;
  const bool standard_encoding = context->encoding_selector == 0;

  auto glyph_of = [context](uint16_t value) { return otcGlyphByUnicode(context, value); };

  // 1. Style class, character set, default and break characters.
  if (context->style_class == 0xFF) {
    context->style_class = standard_encoding ? 1 : 5;
    context->windows_charset = std::strcmp(FontNameOf(context), "Symbol") == 0 ? 2 : 0;
    context->break_char = glyph_of(0x0020) != nullptr ? 0x0020 : kNone;
    const bool bullet =
        standard_encoding && !cid && otcGlyphByName(context, "bullet", nullptr) != nullptr;
    context->default_char = bullet ? 0x2022 : context->break_char;
  } else {
    context->default_char = otcCodeToUnicode(context, context->default_char);
    context->break_char = otcCodeToUnicode(context, context->break_char);
  }

  // 2. Script sizes, x-height, cap height and strikeout.
  if (derived) {
    context->subscript_x_size = int16_t(Scaled(u, 500));
    context->subscript_y_size = int16_t(Scaled(u, 500));
    context->subscript_y_offset = int16_t(Scaled(u, 250));
    context->superscript_x_size = context->subscript_x_size;
    context->superscript_y_size = context->subscript_y_size;
    context->superscript_y_offset = int16_t(Scaled(u, 500));
    const OTC_GLYPH* x = glyph_of(0x0078);
    // The fallback is the same letter code moved up by 0xF700, into the private use area.
    if (x == nullptr) x = glyph_of(0xF778);
    context->x_height = x != nullptr ? x->bbox[3] : 0;
    const OTC_GLYPH* h = glyph_of(0x0048);
    context->cap_height = h != nullptr ? h->bbox[3] : 0;
    context->strikeout_size = context->underline_thickness;
    // The strikeout is centred on the first height that is not zero: capitals, then x-height, then
    // the top of the font box. A cap height of 700 and a thickness of 50 put it at 325.
    int32_t top = context->cap_height;
    if (top == 0) top = context->x_height;
    if (top == 0) top = context->font_bbox[3];
    context->strikeout_position = int16_t((top - context->strikeout_size) / 2);
  } else {
    if (context->x_height == kOtcUnset) {
      const OTC_GLYPH* o = glyph_of(0x006F);
      if (o == nullptr) o = glyph_of(0xF76F);
      // A round letter overshoots the baseline and the top by about the same amount, so adding its
      // negative bottom to its top cancels the overshoot: an o from -10 to 510 gives 500. The
      // capital O serves the same way below.
      context->x_height = o != nullptr ? int16_t(o->bbox[3] + o->bbox[1]) : 0;
    }
    if (context->cap_height == kOtcUnset) {
      const OTC_GLYPH* o = glyph_of(0x004F);
      context->cap_height = o != nullptr ? int16_t(o->bbox[3] + o->bbox[1]) : 0;
    }
  }

  // 3. Windows ascent and descent cover at least the em. Both are unsigned
  // in the table; the context keeps their 16 bits.
  int32_t win_ascent = uint16_t(context->win_ascent);
  int32_t win_descent = uint16_t(context->win_descent);
  if (win_ascent == 0) win_ascent = std::abs(int32_t(context->font_bbox[3]));
  if (win_descent == 0) win_descent = std::abs(int32_t(context->font_bbox[1]));
  // What the two metrics take beyond the em. With an em of 1000, 900 and 250 leave an excess of
  // 150. With 750 and 200 the ascent is raised to 800 and the excess becomes 0.
  int32_t excess = win_ascent + win_descent - u;
  if (excess < 0) {
    win_ascent = u - win_descent;
    excess = 0;
  }
  context->win_ascent = int16_t(uint16_t(win_ascent));
  context->win_descent = int16_t(uint16_t(win_descent));

  // 4. Typographic ascender and descender.
  if (cid) {
    // The two are replaced as a pair, even if only one is unset, so that both come from the same
    // source. The glyph at 0x253C is a box-drawing cross, whose box shows the extent of the em
    // cell.
    if (context->typo_ascender == kOtcUnset || context->typo_descender == kOtcUnset) {
      const OTC_GLYPH* box = glyph_of(0x253C);
      if (box != nullptr) {
        context->typo_ascender = box->bbox[3];
        context->typo_descender = box->bbox[1];
      } else {
        context->typo_ascender = int16_t(Scaled(u, 880));
        context->typo_descender = int16_t(-Scaled(u, 120));
      }
    }
  } else {
    if (context->typo_ascender == kOtcUnset) {
      // Taking the excess off the ascent makes ascender and descender span one em: 900 less 150
      // gives 750, and the descender becomes -250. The ascender must be settled first because the
      // descender may be computed from it.
      context->typo_ascender = ClampToInt16(win_ascent - excess);
    }
    if (context->typo_descender == kOtcUnset) {
      context->typo_descender =
          ClampToInt16(derived ? -win_descent : int32_t(context->typo_ascender) - u);
    }
  }

  // 5. Typographic line gap.
  if (context->typo_line_gap == kOtcUnset) {
    // In the derived case the gap returns the excess, so that 750, 250 and 150 add up to the
    // Windows total of 1150. A CID-keyed font gets a gap as large as its typographic height, and
    // other fonts are filled up to 1.2 em, here 200.
    if (derived) {
      context->typo_line_gap = int16_t(excess);
    } else if (cid) {
      context->typo_line_gap = int16_t(context->typo_ascender - context->typo_descender);
    } else {
      context->typo_line_gap =
          int16_t(Scaled(u, 1200) - context->typo_ascender + context->typo_descender);
    }
  }

  // 6. Average advance width.
  int64_t sum = 0;
  const OTC_GLYPH* glyphs = Glyphs(context);
  for (int32_t i = 0; i < context->glyphs.count; ++i)
    sum += glyphs[i].width;
  context->avg_char_width =
      context->glyphs.count > 0 ? int16_t(sum / context->glyphs.count) : int16_t(0);
}

// Settles the vertical defaults, writes them into the glyphs and then takes the extremes. With an
// em of 1000 the font-wide defaults are 500, -500 and a gap of 1000.
void otcComputeVerticalMetrics(OTC_CONTEXT* context) {
  const int32_t u = context->units_per_em;
  if (context->vert_typo_ascender == kOtcUnset) context->vert_typo_ascender = int16_t(u / 2);
  if (context->vert_typo_descender == kOtcUnset) {
    context->vert_typo_descender = int16_t(-context->vert_typo_ascender);
  }
  if (context->vert_typo_line_gap == kOtcUnset) {
    context->vert_typo_line_gap =
        int16_t(context->vert_typo_ascender - context->vert_typo_descender);
  }

  // The default vertical advance spans the font's typographic height (stored
  // negated) and the default origin sits at its ascender.
  OTC_GLYPH* glyphs = Glyphs(context);
  for (int32_t i = 0; i < context->glyphs.count; ++i) {
    OTC_GLYPH& g = glyphs[i];
    // An ascender of 880 and a descender of -120 give -1000, the negated advance.
    if (g.vwidth == kOtcUnset) g.vwidth = int16_t(context->typo_descender - context->typo_ascender);
    if (g.vorigin == kOtcUnset) g.vorigin = context->typo_ascender;
  }

  // The defaults must be in place before this second pass, or unset marks would enter the sums. If
  // no glyph has a box, both smallest bearings stay at kOtcUnset.
  int32_t advance_max = 0, tsb_min = kOtcUnset, bsb_min = kOtcUnset, extent_max = 0;
  for (int32_t i = 0; i < context->glyphs.count; ++i) {
    const OTC_GLYPH& g = glyphs[i];
    if (EmptyBox(g)) continue;
    advance_max = std::max(advance_max, -int32_t(g.vwidth));
    tsb_min = std::min(tsb_min, int32_t(g.vorigin) - g.bbox[3]);
    // Adding the advance means subtracting vwidth, which is stored negated. For an origin of 880,
    // an advance of 1000 and a box from -20 to 750, the top bearing is 130, the bottom one 100 and
    // the extent 900.
    bsb_min = std::min(bsb_min, int32_t(g.bbox[1]) - g.vorigin - g.vwidth);
    extent_max = std::max(extent_max, int32_t(g.vorigin) - g.bbox[1]);
  }
  context->max_advance_height = int16_t(advance_max);
  context->min_tsb = int16_t(tsb_min);
  context->min_bsb = int16_t(bsb_min);
  context->max_y_extent = int16_t(extent_max);
}
