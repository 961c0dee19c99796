// The charstring store: the subroutine sets of the font being compiled, its
// charstrings handed to the recoder as they arrive, and the CharStrings in
// the final glyph order.
//
// Subroutine and charstring bytes are decrypted in place in the parser's
// buffer and the recoder reads them there: the buffer no longer grows once
// the font's structures have been read.
#include <cstdint>
#include <vector>

#include "granary/kw_internal.h"
#include "granary/kw_recoder.h"
#include "granary/kw_t1_parser.h"

namespace {

constexpr int32_t kSetsInitial = 1;
constexpr int32_t kSetsStep = 10;
constexpr int32_t kSubrsInitial = 500;
constexpr int32_t kSubrsStep = 200;
constexpr int32_t kIdsInitial = 250;
constexpr int32_t kIdsStep = 1000;

// A font dict index is one byte of the FDSelect.
constexpr int32_t kMaxFontDicts = 256;

int ZeroSubrSet(void* element) {
  *static_cast<CS_SUBR_SET*>(element) = CS_SUBR_SET{};
  return 0;
}

}  // namespace

struct CS_STORE {
  OTC_ARRAY sets;  // CS_SUBR_SET by font dict; storage past `count` kept zeroed
  KW_FONT* font;
  // The sets go to the recoder with the font's first charstring: all of them
  // are known by then.
  bool subrs_pending;
  OTC_ARRAY ids;  // uint16_t: the id of each charstring, in the order added
};

namespace {

CS_SUBR_SET* Sets(CS_STORE* store) {
  return otcArrayItems<CS_SUBR_SET>(&store->sets);
}

// Bytes of a charstring or subroutine: decrypted in place when asked, the
// lenIV bytes skipped. The length left may be negative (shorter than lenIV).
int32_t Prepare(int32_t len_iv, bool decrypt, int32_t length, uint8_t* bytes) {
  if (decrypt && len_iv >= 0 && bytes != nullptr && length > 0) {
    DecryptCharstring(bytes, size_t(length));
  }
  return len_iv > 0 ? len_iv : 0;
}

}  // namespace

void StoreNew(KW_CONTEXT* kw) {
  kw->store = new (kwAllocate(kw, sizeof(CS_STORE))) CS_STORE{};
  otcArrayInit(&kw->store->sets, kSetsInitial, kSetsStep);
  kw->store->sets.initElement = ZeroSubrSet;
  otcArrayInit(&kw->store->ids, kIdsInitial, kIdsStep);
}

void StoreFree(KW_CONTEXT* kw) {
  CS_STORE* store = kw->store;
  if (store == nullptr) return;
  CS_SUBR_SET* sets = Sets(store);
  for (int32_t i = 0; i < store->sets.capacity; ++i)
    otcArrayFree(&sets[i].subrs);
  otcArrayFree(&store->sets);
  otcArrayFree(&store->ids);
  kwRelease(kw, store);
  kw->store = nullptr;
}

void StoreBeginFont(KW_CONTEXT* kw, KW_FONT* font) {
  CS_STORE* store = kw->store;
  CS_SUBR_SET* sets = Sets(store);
  for (int32_t i = 0; i < store->sets.count; ++i)
    sets[i].subrs.count = 0;
  store->sets.count = 0;
  store->ids.count = 0;
  store->font = font;
  store->subrs_pending = true;
  RecoderBeginFont(kw, font);
}

void StoreAddSubrSet(KW_CONTEXT* kw, int32_t fd, int32_t len_iv, bool decrypt) {
  CS_STORE* store = kw->store;
  if (fd < 0 || fd >= kMaxFontDicts) kwError(kw, "bad font dict index %d", int(fd));
  if (fd >= store->sets.capacity) otcArrayGrow(&store->sets, sizeof(CS_SUBR_SET), fd);
  CS_SUBR_SET* sets = Sets(store);
  // Font dicts without a set of their own in between get an empty one.
  for (int32_t i = store->sets.count; i <= fd; ++i) {
    if (sets[i].subrs.capacity == 0) otcArrayInit(&sets[i].subrs, kSubrsInitial, kSubrsStep);
    sets[i].subrs.count = 0;
    sets[i].len_iv = -1;
    sets[i].decrypt = false;
  }
  if (fd >= store->sets.count) store->sets.count = fd + 1;
  sets[fd].len_iv = len_iv;
  sets[fd].decrypt = decrypt;
  sets[fd].subrs.count = 0;
  store->subrs_pending = true;
}

void StoreAddSubr(KW_CONTEXT* kw, int32_t length, uint8_t* bytes, int32_t fd) {
  CS_STORE* store = kw->store;
  if (fd < 0 || fd >= store->sets.count) kwError(kw, "bad font dict index %d", int(fd));
  CS_SUBR_SET& set = Sets(store)[fd];
  KW_SUBR_BYTES& slot = otcArrayAppend<KW_SUBR_BYTES>(&set.subrs);
  if (bytes == nullptr || length <= 0) {
    slot = {nullptr, 0};
    return;
  }
  const int32_t skip = Prepare(set.len_iv, set.decrypt, length, bytes);
  // A subroutine that holds no more than its lenIV bytes is no subroutine:
  // calling it is a bad charstring.
  slot = length > skip ? KW_SUBR_BYTES{bytes + skip, length - skip} : KW_SUBR_BYTES{nullptr, 0};
}

void StoreAddCharstring(KW_CONTEXT* kw, int32_t length, uint8_t* bytes, uint16_t id, int32_t fd,
                        bool decrypt) {
  CS_STORE* store = kw->store;
  if (fd < 0 || fd >= store->sets.count) kwError(kw, "bad font dict index %d", int(fd));
  if (store->subrs_pending) {
    RecoderSetSubrs(kw, Sets(store), store->sets.count);
    store->subrs_pending = false;
  }
  const CS_SUBR_SET& set = Sets(store)[fd];
  const int32_t skip = Prepare(set.len_iv, decrypt, length, bytes);
  otcArrayAppend<uint16_t>(&store->ids) = id;
  // A charstring shorter than its lenIV bytes reaches the recoder with a
  // negative length, which it reports as a bad charstring.
  const uint8_t* start = bytes != nullptr && length >= skip ? bytes + skip : bytes;
  RecoderAddGlyph(kw, start, length - skip, id, fd);
}

void StoreAddDrawnCharstring(KW_CONTEXT* kw, uint16_t id) {
  otcArrayAppend<uint16_t>(&kw->store->ids) = id;
}

void StoreSetOrder(KW_CONTEXT* kw, int32_t count, const uint16_t* ids) {
  CS_STORE* store = kw->store;
  KW_FONT* font = store->font;
  if (count > kMaxGlyphs) kwError(kw, "too many glyphs");
  if (count < 0) count = 0;

  // Ids are 16-bit, so their positions are found through one table.
  std::vector<int32_t> position(65536, -1);
  const auto* added = otcArrayItems<uint16_t>(&store->ids);
  for (int32_t i = 0; i < store->ids.count; ++i)
    position[added[i]] = i;
  for (int32_t i = 0; i < count; ++i) {
    if (position[ids[i]] < 0) kwError(kw, "no charstring for glyph id %u", unsigned(ids[i]));
  }

  const int64_t total = RecoderCharstringsSize(kw, font);
  font->charstring_data.count = 0;
  font->charstring_ends.count = 0;
  // Sized once from the recoded total, so a large font is not copied over
  // and over as its charstrings are fetched.
  if (total > 0) otcArrayGrow(&font->charstring_data, 1, total - 1);
  if (count > 0) otcArrayGrow(&font->charstring_ends, sizeof(int32_t), count - 1);
  for (int32_t i = 0; i < count; ++i) {
    RecoderFetch(kw, position[ids[i]], &font->charstring_data);
    otcArrayAppend<int32_t>(&font->charstring_ends) = font->charstring_data.count;
  }
  font->charstring_count = count;
}

int64_t CharStringsIndexSize(const KW_FONT* font) {
  return IndexSize(font->charstring_count, font->charstring_data.count);
}

void CharStringsIndexWrite(KW_CONTEXT* kw, const KW_FONT* font) {
  IndexWriteHeader(kw, font->charstring_count, otcArrayItems<int32_t>(&font->charstring_ends));
  if (font->charstring_count > 0) {
    kwWrite(kw, size_t(font->charstring_data.count),
            otcArrayItems<uint8_t>(&font->charstring_data));
  }
}
