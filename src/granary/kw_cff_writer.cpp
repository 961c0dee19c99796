// The CFF writer: INDEX encoding, the String INDEX, the settled layout of
// the whole CFF and the bytes in their order.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "granary/knotwork.h"

namespace {

// DICT operands are signed 32-bit integers and INDEX offsets at most 4 bytes,
// so no offset of the CFF may pass this.
constexpr int64_t kLargestOffset = INT32_MAX;
constexpr int32_t kLargestIndexCount = 0xFFFF;

// The Top DICT operators the writer appends after the parser's entries.
constexpr int kOpCharset = 15;
constexpr int kOpEncoding = 16;
constexpr int kOpCharStrings = 17;
constexpr int kOpPrivate = 18;
constexpr int kOpSubrs = 19;
constexpr int kOpFdArray = KwEscape(36);
constexpr int kOpFdSelect = KwEscape(37);

// The entries the writer appends to a DICT: at most five, of at most two
// 5-byte operands and a 2-byte operator each.
struct DictTail {
  uint8_t bytes[64];
  int length = 0;

  void Integer(int64_t value) { length += EncodeInteger(int32_t(value), bytes + length); }
  void Op(int op) {
    if ((op & 0xFF00) == 0x0C00) bytes[length++] = 12;
    bytes[length++] = uint8_t(op & 0xFF);
  }
};

// The fewest bytes (1 to 4) that hold an offset of this value.
int OffsetSize(int64_t value) {
  if (value < (int64_t(1) << 8)) return 1;
  if (value < (int64_t(1) << 16)) return 2;
  if (value < (int64_t(1) << 24)) return 3;
  return 4;
}

KW_FONT* Fonts(KW_CONTEXT* kw) {
  return otcArrayItems<KW_FONT>(&kw->set->fonts);
}

bool IsCID(const KW_FONT& font) {
  return (font.flags & kKwFontCID) != 0;
}

int32_t NameLength(const KW_FONT& font) {
  int32_t n = 0;
  if (font.font_name != nullptr)
    while (font.font_name[n] != '\0')
      ++n;
  return n;
}

// The used font dicts of a CID-keyed font in their renumbered order: the
// FDArray entries, their Private DICTs and the FDSelect bytes all follow it.
std::vector<KW_FD*> UsedFontDicts(KW_FONT& font) {
  std::vector<KW_FD*> used;
  auto* fds = otcArrayItems<KW_FD>(&font.fds);
  for (int32_t i = 0; i < font.fds.count; ++i)
    if (fds[i].used) used.push_back(&fds[i]);
  std::stable_sort(used.begin(), used.end(),
                   [](const KW_FD* a, const KW_FD* b) { return a->new_index < b->new_index; });
  return used;
}

// What the writer appends to the parser's Top DICT entries. The offsets are
// those of the current layout; their encoded lengths decide the Top DICT's.
DictTail TopDictTail(const KW_FONT& font) {
  const KW_FONT_LAYOUT& at = font.layout;
  DictTail tail;
  if (font.encoding_index > kKwEncodingStandard) {
    tail.Integer(at.encoding_offset);
    tail.Op(kOpEncoding);
  }
  if (font.charset_index > kKwCharsetISOAdobe) {
    tail.Integer(at.charset_offset);
    tail.Op(kOpCharset);
  }
  tail.Integer(at.charstrings_offset);
  tail.Op(kOpCharStrings);
  if (IsCID(font)) {
    tail.Integer(at.fdselect_offset);
    tail.Op(kOpFdSelect);
    tail.Integer(at.fdarray_offset);
    tail.Op(kOpFdArray);
  } else {
    tail.Integer(at.private_size);
    tail.Integer(at.private_offset);
    tail.Op(kOpPrivate);
  }
  return tail;
}

// A used font dict's FD DICT ends with its Private DICT's size and offset.
DictTail FontDictTail(const KW_FD& fd) {
  DictTail tail;
  tail.Integer(fd.private_size);
  tail.Integer(fd.private_offset);
  tail.Op(kOpPrivate);
  return tail;
}

int64_t FontDictLength(const KW_FD& fd) {
  return int64_t(fd.top_dict.count) + FontDictTail(fd).length;
}

// The last entry of a Private DICT whose font or font dict has local
// subroutines: their INDEX's distance from the Private DICT's start.
DictTail SubrsTail(int64_t distance) {
  DictTail tail;
  tail.Integer(distance);
  tail.Op(kOpSubrs);
  return tail;
}

int IntegerLength(int64_t value) {
  uint8_t bytes[5];
  return EncodeInteger(int32_t(value), bytes);
}

// A name-keyed font's local subroutines follow its Private DICT at once, so
// the Subrs operand is the DICT's own size, that operand included. The
// encoded length k of the operand must be the length of entries + k + 1; the
// lengths only grow with the value (1, 2, 3, 5), so the first k that agrees
// with itself is found by k = 3 at the latest, or at 5 past 32 767.
int64_t SelfSizedPrivate(int64_t entries) {
  int k = 1;
  while (IntegerLength(entries + k + 1) != k)
    ++k;
  return entries + k + 1;
}

bool HasSubrs(const KW_SUBR_INDEX& index) {
  return index.count > 0;
}

// Like the glyph count, a Subrs INDEX's count is 16-bit; refused before the
// first byte rather than when its INDEX is written.
void CheckSubrCount(KW_CONTEXT* kw, const KW_SUBR_INDEX& index) {
  if (index.count > kLargestIndexCount) kwError(kw, "too many subroutines");
}

// A used font dict's Private DICT: its entries, and Subrs when the dict has
// subroutines (the distance of the current layout).
int64_t FontDictPrivateSize(const KW_FD& fd) {
  if (!HasSubrs(fd.local_subrs)) return fd.private_dict.count;
  return int64_t(fd.private_dict.count) + SubrsTail(fd.subrs_offset - fd.private_offset).length;
}

int64_t Checked(KW_CONTEXT* kw, int64_t offset) {
  if (offset > kLargestOffset) kwError(kw, "CFF data too large");
  return offset;
}

// One pass of the layout: every structure placed after the sizes of the one
// before (the Top DICT lengths of the previous pass), then the lengths
// recomputed with the new offsets. True when any length changed.
bool LayoutPass(KW_CONTEXT* kw) {
  KW_SET_LAYOUT& set = kw->set->layout;
  const int32_t font_count = kw->set->fonts.count;
  KW_FONT* fonts = Fonts(kw);

  int64_t top_dict_data = 0;
  for (int32_t i = 0; i < font_count; ++i)
    top_dict_data += fonts[i].layout.top_dict_length;
  set.top_dict_index_size = IndexSize(font_count, top_dict_data);

  int64_t offset = 4 + set.name_index_size + set.top_dict_index_size + set.string_index_size +
                   set.gsubrs_index_size;
  set.encodings_offset = Checked(kw, offset);
  offset += set.encodings_size;
  set.charsets_offset = Checked(kw, offset);
  offset += set.charsets_size;
  set.fdselects_offset = Checked(kw, offset);
  offset += set.fdselects_size;

  for (int32_t i = 0; i < font_count; ++i) {
    KW_FONT& font = fonts[i];
    KW_FONT_LAYOUT& at = font.layout;
    if (font.encoding_index > kKwEncodingStandard)
      at.encoding_offset = EncodingOffset(kw, font.encoding_index, set.encodings_offset);
    if (font.charset_index > kKwCharsetISOAdobe)
      at.charset_offset = CharsetOffset(kw, font.charset_index, set.charsets_offset);
    at.charstrings_offset = Checked(kw, offset);
    offset += at.charstrings_size;
    if (IsCID(font)) {
      at.fdselect_offset = FdSelectOffset(kw, font.fdselect_index, set.fdselects_offset);
      at.fdarray_offset = Checked(kw, offset);
      offset += at.fdarray_size;
      const std::vector<KW_FD*> used = UsedFontDicts(font);
      for (KW_FD* fd : used) {
        fd->private_offset = Checked(kw, offset);
        offset += fd->private_size;
      }
      for (KW_FD* fd : used) {
        if (!HasSubrs(fd->local_subrs)) continue;
        fd->subrs_offset = Checked(kw, offset);
        offset += SubrsSize(&fd->local_subrs);
      }
    } else {
      at.private_offset = Checked(kw, offset);
      offset += at.private_size + at.subrs_size;
    }
  }
  set.end_offset = Checked(kw, offset);

  bool changed = false;
  for (int32_t i = 0; i < font_count; ++i) {
    KW_FONT& font = fonts[i];
    KW_FONT_LAYOUT& at = font.layout;
    const int64_t top_dict_length = int64_t(font.top_dict.count) + TopDictTail(font).length;
    changed |= top_dict_length != at.top_dict_length;
    at.top_dict_length = top_dict_length;
    if (IsCID(font)) {
      const std::vector<KW_FD*> used = UsedFontDicts(font);
      // The Subrs distances of this pass's offsets; they lengthen a Private
      // DICT and so move every later one and every Subrs INDEX.
      for (KW_FD* fd : used) {
        const int64_t private_size = FontDictPrivateSize(*fd);
        changed |= private_size != fd->private_size;
        fd->private_size = int32_t(private_size);
      }
      int64_t data = 0;
      for (const KW_FD* fd : used)
        data += FontDictLength(*fd);
      const int64_t fdarray_size = IndexSize(int64_t(used.size()), data);
      changed |= fdarray_size != at.fdarray_size;
      at.fdarray_size = fdarray_size;
    }
  }
  return changed;
}

// The fill step: the sizes that do not depend on offsets, then passes until
// the offsets and the lengths that encode them agree.
void FillSet(KW_CONTEXT* kw) {
  KW_SET_LAYOUT& set = kw->set->layout;
  set = KW_SET_LAYOUT{};
  const int32_t font_count = kw->set->fonts.count;
  KW_FONT* fonts = Fonts(kw);

  // The subroutinizer rewrites the charstrings and fills the Subrs INDEXes
  // before anything is measured.
  if ((kw->options & kKwSubroutinize) != 0) Subroutinize(kw, font_count, fonts);

  set.encodings_size = EncodingAreaSize(kw);
  set.charsets_size = CharsetAreaSize(kw);
  set.string_index_size = StringIndexSize(kw);
  set.fdselects_size = FdSelectAreaSize(kw);
  set.gsubrs_index_size = GlobalSubrsSize(kw);

  int64_t names = 0;
  for (int32_t i = 0; i < font_count; ++i) {
    KW_FONT& font = fonts[i];
    // The INDEX counts are 16-bit: a wrapped count would misplace every
    // charstring after it.
    if (font.charstring_count > kLargestIndexCount) kwError(kw, "too many glyphs");
    KW_FONT_LAYOUT& at = font.layout;
    at = KW_FONT_LAYOUT{};
    at.font_name_length = NameLength(font);
    names += at.font_name_length;
    at.charstrings_size = CharStringsIndexSize(&font);
    if (IsCID(font)) {
      // A first guess of one-byte Subrs distances; the passes lengthen them.
      for (KW_FD* fd : UsedFontDicts(font)) {
        CheckSubrCount(kw, fd->local_subrs);
        fd->subrs_offset = 0;
        fd->private_size = fd->private_dict.count + (HasSubrs(fd->local_subrs) ? 2 : 0);
      }
    } else if (HasSubrs(font.local_subrs)) {
      CheckSubrCount(kw, font.local_subrs);
      at.private_size = SelfSizedPrivate(font.private_dict.count);
      at.subrs_size = SubrsSize(&font.local_subrs);
    } else {
      at.private_size = font.private_dict.count;
    }
  }
  set.name_index_size = IndexSize(font_count, names);

  // Each pass can only lengthen encoded offsets, and an offset has at most
  // five encoded sizes, so the passes end; the bound guards the reasoning.
  bool changed = true;
  for (int pass = 0; changed; ++pass) {
    if (pass > 64) kwError(kw, "CFF layout does not settle");
    changed = LayoutPass(kw);
  }
  set.abs_off_size = OffsetSize(set.end_offset);
  kw->set->total_size = set.end_offset;
}

// The header of an INDEX whose elements have these lengths.
void WriteIndexOf(KW_CONTEXT* kw, const std::vector<int64_t>& lengths) {
  std::vector<int32_t> ends(lengths.size());
  int64_t end = 0;
  for (size_t i = 0; i < lengths.size(); ++i) {
    end += lengths[i];
    ends[i] = int32_t(end);
  }
  IndexWriteHeader(kw, int32_t(lengths.size()), ends.data());
}

void WriteBytes(KW_CONTEXT* kw, const OTC_ARRAY& bytes) {
  kwWrite(kw, size_t(bytes.count), static_cast<const uint8_t*>(bytes.data));
}

void WriteSet(KW_CONTEXT* kw) {
  const KW_SET_LAYOUT& set = kw->set->layout;
  const int32_t font_count = kw->set->fonts.count;
  KW_FONT* fonts = Fonts(kw);

  const uint8_t header[4] = {1, 0, 4, uint8_t(set.abs_off_size)};
  kwWrite(kw, sizeof header, header);

  std::vector<int64_t> lengths(static_cast<size_t>(font_count));
  for (int32_t i = 0; i < font_count; ++i)
    lengths[size_t(i)] = fonts[i].layout.font_name_length;
  WriteIndexOf(kw, lengths);
  for (int32_t i = 0; i < font_count; ++i)
    kwWrite(kw, size_t(fonts[i].layout.font_name_length),
            reinterpret_cast<const uint8_t*>(fonts[i].font_name));

  for (int32_t i = 0; i < font_count; ++i)
    lengths[size_t(i)] = fonts[i].layout.top_dict_length;
  WriteIndexOf(kw, lengths);
  for (int32_t i = 0; i < font_count; ++i) {
    WriteBytes(kw, fonts[i].top_dict);
    const DictTail tail = TopDictTail(fonts[i]);
    kwWrite(kw, size_t(tail.length), tail.bytes);
  }

  StringIndexWrite(kw);
  GlobalSubrsWrite(kw);

  EncodingAreaWrite(kw);
  CharsetAreaWrite(kw);
  FdSelectAreaWrite(kw);

  for (int32_t i = 0; i < font_count; ++i) {
    KW_FONT& font = fonts[i];
    CharStringsIndexWrite(kw, &font);
    if (!IsCID(font)) {
      WriteBytes(kw, font.private_dict);
      if (HasSubrs(font.local_subrs)) {
        const DictTail tail = SubrsTail(font.layout.private_size);
        kwWrite(kw, size_t(tail.length), tail.bytes);
        SubrsWrite(kw, &font.local_subrs);
      }
      continue;
    }
    const std::vector<KW_FD*> used = UsedFontDicts(font);
    std::vector<int64_t> fd_lengths;
    for (const KW_FD* fd : used)
      fd_lengths.push_back(FontDictLength(*fd));
    WriteIndexOf(kw, fd_lengths);
    for (const KW_FD* fd : used) {
      WriteBytes(kw, fd->top_dict);
      const DictTail tail = FontDictTail(*fd);
      kwWrite(kw, size_t(tail.length), tail.bytes);
    }
    for (const KW_FD* fd : used) {
      WriteBytes(kw, fd->private_dict);
      if (!HasSubrs(fd->local_subrs)) continue;
      const DictTail tail = SubrsTail(fd->subrs_offset - fd->private_offset);
      kwWrite(kw, size_t(tail.length), tail.bytes);
    }
    for (const KW_FD* fd : used)
      SubrsWrite(kw, &fd->local_subrs);
  }
}

// The custom strings in SID order; their SIDs run from 391 without gaps.
std::vector<const KW_SINDEX_ENTRY*> StringsBySid(KW_CONTEXT* kw) {
  const OTC_ARRAY& entries = kw->strings->entries;
  const auto* items = otcArrayItems<KW_SINDEX_ENTRY>(&entries);
  std::vector<const KW_SINDEX_ENTRY*> by_sid(size_t(entries.count));
  for (int32_t i = 0; i < entries.count; ++i)
    by_sid[size_t(i)] = &items[i];
  std::sort(by_sid.begin(), by_sid.end(),
            [](const KW_SINDEX_ENTRY* a, const KW_SINDEX_ENTRY* b) { return a->sid < b->sid; });
  return by_sid;
}

}  // namespace

int IndexOffSize(int64_t data_bytes) {
  // The last offset of an INDEX is its data length + 1.
  return OffsetSize(data_bytes + 1);
}

int64_t IndexSize(int64_t count, int64_t data_bytes) {
  if (count == 0) return 2;
  return 3 + (count + 1) * IndexOffSize(data_bytes) + data_bytes;
}

void IndexWriteHeader(KW_CONTEXT* kw, int32_t count, const int32_t* ends) {
  // A count past 16 bits would be written wrapped; the fill step refuses
  // such fonts before the first byte, so this only guards new callers.
  if (count < 0 || count > kLargestIndexCount) kwError(kw, "too many INDEX entries");
  kwPut2(kw, uint32_t(count));
  if (count == 0) return;
  const int size = IndexOffSize(ends[count - 1]);
  kwPutByte(kw, size);
  kwPutOffset(kw, size, 1);
  for (int32_t i = 0; i < count; ++i)
    kwPutOffset(kw, size, uint32_t(ends[i]) + 1);
}

int64_t StringIndexSize(KW_CONTEXT* kw) {
  const OTC_ARRAY& entries = kw->strings->entries;
  if (entries.count > kLargestIndexCount) kwError(kw, "too many strings");
  const auto* items = otcArrayItems<KW_SINDEX_ENTRY>(&entries);
  int64_t data = 0;
  for (int32_t i = 0; i < entries.count; ++i)
    data += items[i].length;
  return IndexSize(entries.count, data);
}

void StringIndexWrite(KW_CONTEXT* kw) {
  const std::vector<const KW_SINDEX_ENTRY*> by_sid = StringsBySid(kw);
  if (by_sid.size() > size_t(kLargestIndexCount)) kwError(kw, "too many strings");
  std::vector<int64_t> lengths;
  lengths.reserve(by_sid.size());
  for (const KW_SINDEX_ENTRY* entry : by_sid)
    lengths.push_back(entry->length);
  WriteIndexOf(kw, lengths);
  const auto* text = static_cast<const uint8_t*>(kw->strings->text.data);
  for (const KW_SINDEX_ENTRY* entry : by_sid)
    kwWrite(kw, size_t(entry->length), text + entry->offset);
}

void kwWriteSet(KW_CONTEXT* kw) {
  FillSet(kw);
  if (kw->cb.begin_output != nullptr)
    kw->cb.begin_output(kw->cb.user, kw->set->total_size, int(kw->state_flags & kKwEuroAdded));
  WriteSet(kw);
  // The fonts go with their compile; the string index, the shared tables
  // and the subroutinizer's INDEXes go too (its pools back to their free
  // lists), since the next compile starts them afresh anyway.
  kwResetSet(kw);
  kw->charstring_kind = nullptr;
}
