#include "model/ot_tags.h"

#include <cctype>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/ot_object.h"
#include "model/textfiles.h"

namespace {

// The tag list file holds a few hundred rows even with every register; a
// larger file is not ours.
constexpr size_t kMaxTagListBytes = size_t(4) << 20;

// A field is read into this much scratch, as its longest kept value needs.
constexpr int32_t kFieldChars = 255;
constexpr int32_t kKindChars = 127;
constexpr int32_t kTagChars = 15;

// The first record of each kind and tag, so that the writers, which ask once
// per feature and script of a font, never walk the list for every one. It is
// rebuilt when the list's length changes (the list only grows by reading and
// shrinks by clearing), and a hit is checked against the record it names.
struct TAG_INDEX {
  std::unordered_map<uint64_t, int32_t> first;
  int32_t indexedCount = -1;
};

TAG_INDEX& Index() {
  static TAG_INDEX index;
  return index;
}

uint64_t KeyOf(const char* tag, int32_t kind) {
  uint32_t bytes = 0;
  std::memcpy(&bytes, tag, 4);
  return (uint64_t(uint32_t(kind)) << 32) | bytes;
}

void RebuildIndex() {
  TAG_INDEX& index = Index();
  index.first.clear();
  const EXARRAY<TAGINFO>& list = TagList();
  for (int32_t i = 0; i < list.Count(); ++i) {
    const TAGINFO& record = list.data()[i];
    index.first.emplace(KeyOf(record.tag, record.kind), i);  // keeps the first
  }
  index.indexedCount = list.Count();
}

bool KeywordEquals(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) !=
        std::tolower(static_cast<unsigned char>(*b)))
      return false;
  return *a == *b;
}

int KindOfWord(const char* word) {
  if (KeywordEquals(word, "SCRIPT")) return TAGINFO::kScript;
  if (KeywordEquals(word, "LANGUAGE")) return TAGINFO::kLanguage;
  if (KeywordEquals(word, "FEATURE")) return TAGINFO::kFeature;
  return 0;
}

}  // namespace

EXARRAY<TAGINFO>& TagList() {
  static EXARRAY<TAGINFO> list;
  return list;
}

void ClearTagList() {
  TagList().RemoveAll();
  Index().first.clear();
  Index().indexedCount = -1;
}

bool ReadQuotedField(TAGLIST_STREAM& in, char* buffer, int32_t length) {
  if (!in.data || in.position >= in.size) return false;
  char field[kFieldChars + 1];
  int32_t n = 0;
  while (n < kFieldChars && in.position < in.size && in.data[in.position] != ',')
    field[n++] = in.data[in.position++];
  field[n] = 0;
  if (in.position < in.size) ++in.position;  // the comma
  const char* open = static_cast<const char*>(std::memchr(field, '"', size_t(n)));
  if (!open || !buffer || length < 0) return true;
  const char* value = open + 1;
  const char* close = std::strchr(value, '"');
  size_t kept = close ? size_t(close - value) : std::strlen(value);
  if (kept > size_t(length)) kept = size_t(length);
  std::memcpy(buffer, value, kept);
  buffer[kept] = 0;
  return true;
}

void ReadTagList(TAGLIST_STREAM& in) {
  try {
    for (;;) {
      char kind[kKindChars + 1] = {};
      ReadQuotedField(in, kind, kKindChars);
      const int recordKind = KindOfWord(kind);
      if (recordKind != 0) {
        char name[TAGINFO::kNameChars + 1] = {};
        char tag[kTagChars + 1] = {};
        ReadQuotedField(in, name, TAGINFO::kNameChars);
        ReadQuotedField(in, tag, kTagChars);
        TAGINFO record = {};
        CopyTag(record.tag, tag);
        record.kind = uint16_t(recordKind);
        std::memcpy(record.name, name, sizeof record.name);
        TagList().Append(&record, 1);
      }
      // A kind of another word is skipped alone; the fields after it are read
      // as the next record's.
      if (!kind[0] || std::strcmp(kind, "END") == 0) break;
    }
  } catch (const std::bad_alloc&) {
    // What was appended stays.
  }
}

int LoadTagList() {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(ProgramPathForReading("data/tags.txt").c_str(), kMaxTagListBytes, &bytes))
    return 0;
  const int32_t before = TagList().Count();
  TAGLIST_STREAM in;
  in.data = reinterpret_cast<const char*>(bytes.data());
  in.size = bytes.size();
  ReadTagList(in);
  return TagList().Count() - before;
}

int LookupTagName(const char* tag, int32_t kind, char* buffer, int32_t length) {
  if (!tag) return 0;
  const EXARRAY<TAGINFO>& list = TagList();
  if (Index().indexedCount != list.Count()) RebuildIndex();
  auto found = Index().first.find(KeyOf(tag, kind));
  if (found == Index().first.end()) return 0;
  const TAGINFO* record = &list.data()[found->second];
  if (record->kind != kind || std::memcmp(record->tag, tag, 4) != 0) {
    RebuildIndex();
    found = Index().first.find(KeyOf(tag, kind));
    if (found == Index().first.end()) return 0;
    record = &list.data()[found->second];
  }
  if (buffer && length >= 0) {
    size_t kept = strnlen(record->name, sizeof record->name);
    if (kept > size_t(length)) kept = size_t(length);
    std::memcpy(buffer, record->name, kept);
    buffer[kept] = 0;
  }
  return 1;
}
