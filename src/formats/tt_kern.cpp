/*
 * Turns the kerning table of a TrueType font into an editable model and back into bytes. Read
 * makes one child per subtable: format 0 becomes a list of pairs, another format keeps its body
 * bytes, and the layout with 32-bit headers is held whole in long_layout. SetPair edits that
 * model, and Write counts the subtables to go out before it emits the header, then sorts and
 * splits the pairs. Read, Write and SetPair return nothing, so a caller has to look at the error
 * field afterwards.
 */
#include "formats/tt_kern.h"

#include <algorithm>
#include <new>

#include "formats/tt_bytes.h"

namespace {

constexpr size_t kTableHeaderSize = 4;
constexpr size_t kSubtableHeaderSize = 6;
// nPairs and the three search fields.
constexpr size_t kFormat0HeaderSize = 8;
constexpr size_t kPairSize = 6;
constexpr size_t kMaxSubtableLength = 0xFFFF;
constexpr uint16_t kHorizontalFormat0 = 1;
// The high half of the 32-bit version 1.0 of the other table layout.
constexpr uint16_t kLongHeaderVersion = 1;

// Pairs order by left glyph, then right, so (3, 9) comes before (4, 1). The value plays no part:
// two entries for the same glyphs compare equal, and the stable sort in Write keeps them in their
// order.
bool PairLess(const TTkernPair& a, const TTkernPair& b) {
  if (a.left != b.left) return a.left < b.left;
  return a.right < b.right;
}

struct SearchFields {
  uint16_t range, selector, shift;
};

// searchRange is 6 times the largest power of two not above the pair count
// (6 for no pair), rangeShift the remainder as a 16-bit value.
SearchFields ComputeKernSearchFields(uint32_t pairs) {
  // For 10 pairs n goes 10, 5, 2, 1, so range doubles three times to 48, selector is 3 and shift
  // is 60 - 48 = 12. With no pair shift wraps from -6 to 65530.
  uint32_t range = kPairSize, selector = 0;
  for (uint32_t n = pairs; n > 1; n /= 2) {
    range *= 2;
    ++selector;
  }
  return {uint16_t(range), uint16_t(selector), uint16_t(pairs * kPairSize - range)};
}

}  // namespace

// ---- TTkernSubtable ----

TTObject* TTkernSubtable::Clone() const {
  try {
    return new TTkernSubtable(*this);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void TTkernSubtable::CopyFrom(const TTObject& other) {
  if (&other == this) return;
  TTObject::CopyFrom(other);
  // The base part is already copied here; a source of another type leaves the subtable's own
  // fields as they were.
  const auto* subtable = dynamic_cast<const TTkernSubtable*>(&other);
  if (!subtable) return;
  version = subtable->version;
  length = subtable->length;
  coverage = subtable->coverage;
  searchRange = subtable->searchRange;
  entrySelector = subtable->entrySelector;
  rangeShift = subtable->rangeShift;
  try {
    // If either vector cannot be copied, both are emptied, so that no half of the old or new data
    // is left behind.
    pairs = subtable->pairs;
    body = subtable->body;
  } catch (const std::bad_alloc&) {
    pairs.clear();
    body.clear();
    error = kTtErrorNoMemory;
  }
}

TTkernPair* TTkernSubtable::FindPair(uint16_t left, uint16_t right) {
  // SetPair appends without sorting, so the list may be unordered until the next Write and a
  // binary search could miss a pair. Of duplicates the first is returned. The pointer no longer
  // refers to that pair once the vector grows or is sorted.
  for (TTkernPair& pair : pairs) {
    if (pair.left == left && pair.right == right) return &pair;
  }
  return nullptr;
}

// ---- kernTABLE ----

kernTABLE::kernTABLE(TTF* font, uint32_t length_value, uint32_t checksum_value,
                     uint32_t offset_value)
    : TTF_TABLE(GetTagInfo(kTableKern)->tag, font, length_value, checksum_value, offset_value) {}

TTObject* kernTABLE::Clone() const {
  try {
    return new kernTABLE(*this);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void kernTABLE::CopyFrom(const TTObject& other) {
  if (&other == this) return;
  TTF_TABLE::CopyFrom(other);
  const auto* table = dynamic_cast<const kernTABLE*>(&other);
  if (!table) return;
  version = table->version;
  split_subtables = table->split_subtables;
  try {
    long_layout = table->long_layout;
  } catch (const std::bad_alloc&) {
    long_layout.clear();
    error = kTtErrorNoMemory;
  }
}

void kernTABLE::Reset() {
  TTStreamed::Reset();
  version = 0;
}

// A null child, or one of another class, gives null too, so callers test the result even for a
// position in range.
TTkernSubtable* kernTABLE::Subtable(int32_t position) const {
  return dynamic_cast<TTkernSubtable*>(Child(position));
}

void kernTABLE::Read() {
  if (!BeginRead()) return;
  std::vector<uint8_t> bytes;
  if (!ReadTableBytes(*this, bytes)) return;
  if (bytes.size() < kTableHeaderSize) {
    error = kTtErrorFormat;
    return;
  }
  version = LoadBE16(bytes.data());
  const uint16_t count = LoadBE16(bytes.data() + 2);
  // Subtables from an earlier read are dropped only now, after the header is known to be present;
  // a failure above leaves them in place.
  Clear();
  long_layout.clear();
  // The 32-bit version 1.0 is stored as 00 01 00 00, which read as two 16-bit values is version 1
  // and count 0.
  if (version == kLongHeaderVersion && count == 0) {
    // A 32-bit version 1.0 and a 32-bit subtable count: the other layout of
    // the table, whose subtables this class does not model. Kept as it is.
    long_layout.swap(bytes);
    return;
  }

  size_t position = kTableHeaderSize;
  for (uint16_t i = 0; i < count; ++i) {
    // This cannot wrap: next is checked against left in both branches below, so position never
    // passes the end.
    const size_t left = bytes.size() - position;
    if (left < kSubtableHeaderSize) {
      error = kTtErrorFormat;
      return;
    }
    const uint8_t* header = bytes.data() + position;
    const uint16_t subtable_length = LoadBE16(header + 2);
    const uint16_t coverage = LoadBE16(header + 4);
    const size_t body_start = position + kSubtableHeaderSize;
    size_t next = 0;

    // This function owns the subtable until AddChild succeeds, so the failing exits from here on
    // delete it.
    auto* subtable = new (std::nothrow) TTkernSubtable();
    if (!subtable) {
      error = kTtErrorNoMemory;
      return;
    }
    subtable->version = LoadBE16(header);
    subtable->length = subtable_length;
    subtable->coverage = coverage;
    subtable->state = kRead;
    try {
      // For a format other than 0 the length field is the only sign of where the subtable ends, so
      // it must cover its own 6-byte header and stay inside the table.
      if ((coverage >> 8) != 0) {
        if (subtable_length < kSubtableHeaderSize || subtable_length > left) {
          delete subtable;
          error = kTtErrorFormat;
          return;
        }
        next = position + subtable_length;
        subtable->body.assign(bytes.begin() + body_start, bytes.begin() + next);
      } else {
        if (left < kSubtableHeaderSize + kFormat0HeaderSize) {
          delete subtable;
          error = kTtErrorFormat;
          return;
        }
        const uint8_t* fields = bytes.data() + body_start;
        const uint16_t pair_count = LoadBE16(fields);
        // Three pairs make 6 + 8 + 18 = 32 bytes. The count comes from the file, so the size is
        // compared with what is left before a pair is read.
        const size_t data_size = kSubtableHeaderSize + kFormat0HeaderSize + pair_count * kPairSize;
        if (data_size > left) {
          delete subtable;
          error = kTtErrorFormat;
          return;
        }
        subtable->searchRange = LoadBE16(fields + 2);
        subtable->entrySelector = LoadBE16(fields + 4);
        subtable->rangeShift = LoadBE16(fields + 6);
        subtable->pairs.resize(pair_count);
        const uint8_t* p = fields + kFormat0HeaderSize;
        for (TTkernPair& pair : subtable->pairs) {
          pair.left = LoadBE16(p);
          pair.right = LoadBE16(p + 2);
          pair.value = int16_t(LoadBE16(p + 4));
          p += kPairSize;
        }
        // The length field of a large subtable is often cut to 16 bits: the
        // pair count decides where the pairs end. A longer length that stays
        // inside the table is honoured.
        next = position + data_size;
        // With 3 pairs, a length of 36 moves on by 36 bytes, while a length of 20 is ignored and
        // the next subtable starts after 32.
        if (subtable_length > data_size && subtable_length <= left) {
          next = position + subtable_length;
        }
      }
    } catch (const std::bad_alloc&) {
      delete subtable;
      error = kTtErrorNoMemory;
      return;
    }
    const int32_t before = ChildCount();
    // An unchanged count means the insertion failed: the error is set and the subtable is still
    // ours.
    if (AddChild(subtable) == before) {
      delete subtable;
      return;
    }
    position = next;
  }
}

void kernTABLE::Write() {
  if (!BeginWrite()) return;
  split_subtables = 0;
  if (ChildCount() == 0 && !long_layout.empty()) {
    WriteValues(long_layout.data(), 1, int32_t(long_layout.size()));
    return;
  }

  // Count what goes out before writing anything.
  uint32_t written_count = 0;
  for (int32_t i = 0; i < ChildCount(); ++i) {
    const TTkernSubtable* subtable = Subtable(i);
    if (!subtable) continue;
    if (subtable->Format() != 0) {
      // The 16-bit length includes the 6-byte header, which leaves room for a body of at most
      // 65529 bytes.
      if (kSubtableHeaderSize + subtable->body.size() > kMaxSubtableLength) {
        error = kTtErrorFormat;
        return;
      }
      ++written_count;
      continue;
    }
    // Rounds up, with at least one piece so that a subtable without pairs is still counted: 10920
    // pairs give 1 piece, 10921 give 2 and add 1 to split_subtables.
    const size_t pieces = std::max<size_t>(
        1, (subtable->pairs.size() + kMaxKernPairsPerSubtable - 1) / kMaxKernPairsPerSubtable);
    written_count += uint32_t(std::min<size_t>(pieces, 0x10000));
    split_subtables += int32_t(pieces - 1);
  }
  if (written_count > 0xFFFF) {
    split_subtables = 0;
    error = kTtErrorFormat;
    return;
  }

  const uint16_t header[2] = {version, uint16_t(written_count)};
  if (WriteValues(header, 2, 2) != 4) return;
  std::vector<uint16_t> words;
  for (int32_t i = 0; i < ChildCount(); ++i) {
    TTkernSubtable* subtable = Subtable(i);
    if (!subtable) continue;
    if (subtable->Format() != 0) {
      const auto body_size = int32_t(subtable->body.size());
      const uint16_t values[3] = {subtable->version, uint16_t(kSubtableHeaderSize + body_size),
                                  subtable->coverage};
      if (WriteValues(values, 2, 3) != 6) return;
      if (body_size > 0 && WriteValues(subtable->body.data(), 1, body_size) != body_size) return;
      continue;
    }
    // Sorting before the split lets the order run on from one piece to the next. It changes the
    // model, so indexes into pairs taken earlier no longer fit.
    std::stable_sort(subtable->pairs.begin(), subtable->pairs.end(), PairLess);
    const size_t total = subtable->pairs.size();
    size_t done = 0;
    // The test comes last so that a subtable without pairs still writes its 14-byte header. 25000
    // pairs go out as 10920, 10920 and 3160.
    do {
      const auto n = uint32_t(std::min<size_t>(total - done, kMaxKernPairsPerSubtable));
      const SearchFields search = ComputeKernSearchFields(n);
      const uint16_t values[7] = {
          subtable->version,  uint16_t(kSubtableHeaderSize + kFormat0HeaderSize + n * kPairSize),
          subtable->coverage, uint16_t(n),
          search.range,       search.selector,
          search.shift};
      if (WriteValues(values, 2, 7) != 14) return;
      try {
        words.resize(size_t{n} * 3);
      } catch (const std::bad_alloc&) {
        error = kTtErrorNoMemory;
        return;
      }
      for (uint32_t k = 0; k < n; ++k) {
        const TTkernPair& pair = subtable->pairs[done + k];
        words[3 * k] = pair.left;
        words[3 * k + 1] = pair.right;
        words[3 * k + 2] = uint16_t(pair.value);
      }
      const auto word_count = int32_t(words.size());
      if (word_count > 0 && WriteValues(words.data(), 2, word_count) != 2 * word_count) return;
      done += n;
    } while (done < total);
  }
}

void kernTABLE::SetPair(int32_t subtable_index, uint16_t left, uint16_t right, int16_t value) {
  state = kBuilt;
  if (!long_layout.empty()) {
    // Pairs go into the layout this class writes.
    long_layout.clear();
    version = 0;
  }
  // Changing a pair that exists leaves the coverage alone; only an appended pair sets it.
  if (TTkernSubtable* subtable = Subtable(subtable_index)) {
    if (TTkernPair* pair = subtable->FindPair(left, right)) {
      pair->value = value;
      return;
    }
  }
  // A subtable of another format keeps its own data: the pair goes to the
  // first format 0 one.
  TTkernSubtable* target = nullptr;
  for (int32_t i = 0; i < ChildCount() && !target; ++i) {
    TTkernSubtable* subtable = Subtable(i);
    if (subtable && subtable->Format() == 0) target = subtable;
  }
  if (!target) {
    target = new (std::nothrow) TTkernSubtable();
    if (!target) {
      error = kTtErrorNoMemory;
      return;
    }
    target->state = kBuilt;
    const int32_t before = ChildCount();
    if (AddChild(target) == before) {
      delete target;
      return;
    }
  }
  try {
    target->pairs.push_back({left, right, value});
  } catch (const std::bad_alloc&) {
    error = kTtErrorNoMemory;
    return;
  }
  target->coverage = kHorizontalFormat0;
  target->state = kBuilt;
}
