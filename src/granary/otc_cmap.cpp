// The cmap builder: gives the glyphs their Unicode values, the font its 8-bit
// encoding, and builds the cmap table from a Unicode subtable shared by the
// (3, 1) and (0, 3) records and one Macintosh subtable. Each subtable is
// written in the smallest format its platform allows.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "formats/cff_strings.h"
#include "granary/feat_reader.h"
#include "granary/otc_builders.h"
#include "granary/otc_context.h"
#include "granary/otc_internal.h"
#include "granary/otc_unicode_data.h"

namespace {

// Mapping flags.
constexpr uint16_t kSingleByte = 2;
constexpr uint16_t kDefaultMapping = 4;  // an explicit mapping of the code replaces it

// Glyph flags of the Unicode assignment.
constexpr uint16_t kFromMapOrUniName = 1;
constexpr uint16_t kWaitsForPrivateUse = 2;
// Set on a glyph that receives two values: a glyph list name whose plain and "%" entries both
// apply, or "space" in the dingbats font.
constexpr uint16_t kTwoValues = 4;
// No Unicode value was given: "uni" names hold all the glyph's values, or the Private Use codes
// ran out.
constexpr uint16_t kUnencoded = 8;

constexpr uint16_t kPrivateUseFirst = 0xE000;
// Inclusive, so at most 0xF5FF - 0xE000 + 1 = 5632 waiting glyphs can be given a code.
constexpr uint16_t kPrivateUseLimit = 0xF5FF;

// Longest glyph name whose second value is looked up; longer ones have none.
constexpr size_t kSecondValueNameMax = 110;

// One code of the subtable being built. The flags tell a single-byte code from a double-byte code
// of the same value, so <20> and <0020> are two mappings and not a conflict.
struct CMAP_MAPPING {
  uint16_t code;
  uint16_t glyph;
  uint16_t flags;
};

// A format-4 segment while it is laid out.
struct CMAP_SEGMENT {
  uint16_t first;
  uint16_t last;
  // Added to the code modulo 65536 to give the glyph index; 0 when the segment reads its glyphs
  // from the array.
  uint16_t delta;
  int32_t array_start;  // first entry in the glyph index array, -1 for a delta segment
  int32_t run_length;   // length of the segment's single run (0 once it uses the array)
};

// One encoding record of the table. Owner and sharing records are tied together by number rather
// than by index, because cmapFill reorders the array.
struct CMAP_RECORD {
  uint16_t number;  // subtable number
  uint16_t platform;
  uint16_t encoding;
  uint16_t format;
  bool owner;           // false: shares the subtable of the record with its number
  int32_t data_offset;  // the subtable's bytes in the module's data
  int32_t length;
  uint32_t offset;  // in the table, set by fill
};

}  // namespace

// The module's state for one font. The fields from platform to glyph_array serve one subtable at a
// time, between cmapBegin and cmapEnd, while records and data gather the finished subtables until
// cmapWrite sends them.
struct OTC_CMAP {
  OTC_CONTEXT* context;
  // The subtable being built.
  uint16_t platform, script, language;
  uint32_t max_code, max_glyph;
  // The bits are joined as mappings arrive, so 3 means a mixed encoding, which cmapEnd can only
  // write as format 2.
  uint16_t kinds;         // 1 single-byte, 2 double-byte codes seen
  OTC_ARRAY mappings;     // CMAP_MAPPING (9 000, 2 000)
  OTC_ARRAY codespaces;   // uint16_t pairs low, high of double-byte ranges (5, 10)
  OTC_ARRAY segments;     // CMAP_SEGMENT: format 4 layout scratch
  OTC_ARRAY glyph_array;  // uint16_t: format 2 and 4 glyph index arrays
  OTC_ARRAY waiting;      // uint16_t: glyphs waiting for a Private Use code
  OTC_ARRAY records;      // CMAP_RECORD (5, 2)
  OTC_ARRAY data;         // uint8_t: the subtables' bytes, big-endian
  int32_t last_made;      // number of the subtable the last end made, -1 none
  uint16_t next_number;
};

namespace {

OTC_CMAP* CmapOf(OTC_CONTEXT* context) {
  return static_cast<OTC_CMAP*>(context->cmap);
}

bool IsCid(const OTC_CONTEXT* context) {
  return (context->style & kOtcCidKeyed) != 0;
}

const char* CmapFontName(const OTC_CONTEXT* context) {
  // The result is compared with strcmp, so a stored font name has to end in a zero byte; a font
  // without a name yields the empty string.
  return context->font_name.count > 0 && context->font_name.data != nullptr
             ? static_cast<const char*>(context->font_name.data)
             : "";
}

// A message of subtable construction, prefixed with the subtable it concerns.
__attribute__((format(printf, 3, 4))) void SubtableMessage(OTC_CONTEXT* context, int level,
                                                           const char* format, ...) {
  // The prefix comes from the values of the latest cmapBegin, so messages belong between that call
  // and the end of the same subtable.
  const OTC_CMAP* cmap = CmapOf(context);
  // vsnprintf cuts a longer message to 1023 characters and still terminates it.
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  otcMessage(context, level, "cmap{plat=%hu,script=%hu,lang=%hu}: %s", cmap->platform, cmap->script,
             cmap->language, text);
}

// --- Subtable bytes ---

void Put16(OTC_CMAP* cmap, uint32_t value) {
  // Only the low 16 bits are kept, high byte first. Callers lean on this for deltas, which are
  // meant modulo 65536; lengths go through CheckLength first, since a cut length would be wrong.
  const uint8_t bytes[2] = {uint8_t(value >> 8), uint8_t(value)};
  otcArrayAppendBytes(&cmap->data, bytes, 2);
}

void Put8(OTC_CMAP* cmap, uint32_t value) {
  const uint8_t byte = uint8_t(value);
  otcArrayAppendBytes(&cmap->data, &byte, 1);
}

CMAP_MAPPING* Mappings(const OTC_CMAP* cmap) {
  // Fetch this pointer again after adding a mapping, since the array's storage can move when it
  // grows.
  return otcArrayItems<CMAP_MAPPING>(&cmap->mappings);
}

// Lays out the format-4 segments of the (sorted, single-kind) mappings into
// cmap->segments and the glyph index array into cmap->glyph_array, and
// returns the subtable's size.
uint32_t LayOutFormat4(OTC_CMAP* cmap) {
  // cmapEnd can lay out the same mappings twice, once to measure and once to write, so the scratch
  // arrays must start empty each time.
  cmap->segments.count = 0;
  cmap->glyph_array.count = 0;
  const CMAP_MAPPING* m = Mappings(cmap);
  int32_t n = cmap->mappings.count;
  // Code FFFF belongs to the closing segment, which maps it to glyph 0.
  if (n > 0 && m[n - 1].code == 0xFFFF) --n;
  int32_t i = 0;
  while (i < n) {
    // The run: consecutive codes with consecutive glyph indices.
    int32_t end = i + 1;
    // Codes 65, 66, 67 with glyphs 10, 11, 20 give a run of two and then a run of one, because the
    // glyph index jumps although the codes do not.
    while (end < n && m[end].code == m[end - 1].code + 1 && m[end].glyph == m[end - 1].glyph + 1)
      ++end;
    const int32_t length = end - i;
    // The test for i == 0 comes first so that m[-1] is never read. A run after a gap must open a
    // segment of its own, as a segment covers each code between its ends.
    const bool after_gap = i == 0 || m[i].code != m[i - 1].code + 1;
    CMAP_SEGMENT* current =
        cmap->segments.count > 0
            ? &otcArrayAt<CMAP_SEGMENT>(&cmap->segments, cmap->segments.count - 1)
            : nullptr;
    // A new segment costs 8 bytes and an array entry 2, so joining pays while fewer than four
    // entries are needed. Runs of 2 and 1 take 6 bytes in the array and are joined; runs of 2 and
    // 2 would take 8 and stay apart. A segment already using the array counts as 0, so only the
    // new run's length matters.
    if (!after_gap && current != nullptr && length + current->run_length < 4) {
      if (current->array_start < 0) {
        // The segment turns to the glyph index array, its own run first.
        const int32_t own = current->last - current->first + 1;
        // Until now the segment held one run without gaps, so its code span equals its number of
        // mappings, and these lie directly before index i.
        current->array_start = cmap->glyph_array.count;
        // Readers add the delta to the array entries as well, so anything but 0 would shift the
        // glyph indices stored there.
        current->delta = 0;
        for (int32_t k = i - own; k < i; ++k)
          otcArrayAppend<uint16_t>(&cmap->glyph_array) = m[k].glyph;
      }
      for (int32_t k = i; k < end; ++k)
        otcArrayAppend<uint16_t>(&cmap->glyph_array) = m[k].glyph;
      current->last = m[end - 1].code;
      // Marks that the earlier glyphs are already paid for in the array: the next adjoining run of
      // up to three codes joins as well.
      current->run_length = 0;
    } else {
      CMAP_SEGMENT& segment = otcArrayAppend<CMAP_SEGMENT>(&cmap->segments);
      segment.first = m[i].code;
      segment.last = m[end - 1].code;
      // The difference may wrap. Code 0x41 with glyph 0x22 gives 0xFFE1, and 0x41 + 0xFFE1 =
      // 0x10022, which is 0x22 again in 16 bits.
      segment.delta = uint16_t(m[i].glyph - m[i].code);
      segment.array_start = -1;
      segment.run_length = length;
    }
    i = end;
  }
  CMAP_SEGMENT& final_segment = otcArrayAppend<CMAP_SEGMENT>(&cmap->segments);
  final_segment.first = final_segment.last = 0xFFFF;
  // 0xFFFF + 1 wraps to 0, so the closing segment, which format 4 requires, leads to glyph 0.
  final_segment.delta = 1;
  final_segment.array_start = -1;
  // Seven header words and the pad make 16 bytes, and each segment has four words. One real
  // segment and the closing one, with no array, give 16 + 16 = 32 bytes.
  return 16 + 8 * uint32_t(cmap->segments.count) + 2 * uint32_t(cmap->glyph_array.count);
}

// Every format keeps its length in 16 bits; a subtable past that would be
// written with a wrapped length.
void CheckLength(OTC_CONTEXT* context, uint32_t length) {
  if (length > 0xFFFF)
    SubtableMessage(context, kOtcFatal, "subtable length overflow (0x%lx)", (unsigned long)length);
}

// Writes the layout that LayOutFormat4 left in the scratch arrays; `length` must be that call's
// result, and no mapping may change in between.
void WriteFormat4(OTC_CMAP* cmap, uint32_t length) {
  CheckLength(cmap->context, length);
  const int32_t count = cmap->segments.count;
  const CMAP_SEGMENT* s = otcArrayItems<CMAP_SEGMENT>(&cmap->segments);
  uint16_t search_range, entry_selector, range_shift;
  otcSearchParams(2, uint32_t(count), &search_range, &entry_selector, &range_shift);
  Put16(cmap, 4);
  Put16(cmap, length);
  Put16(cmap, cmap->language);
  Put16(cmap, 2 * uint32_t(count));
  Put16(cmap, search_range);
  Put16(cmap, entry_selector);
  Put16(cmap, range_shift);
  for (int32_t i = 0; i < count; ++i)
    Put16(cmap, s[i].last);
  Put16(cmap, 0);  // reserved pad
  for (int32_t i = 0; i < count; ++i)
    Put16(cmap, s[i].first);
  for (int32_t i = 0; i < count; ++i)
    Put16(cmap, s[i].delta);
  // A range offset counts bytes from its own field. With three segments, segment 1 starting at
  // array entry 0 gets 2 * (3 - 1 + 0) = 4, which steps over its own field and that of segment 2.
  // Zero tells the reader to use the delta alone.
  for (int32_t i = 0; i < count; ++i) {
    // From the range offset field to the segment's first entry in the array.
    Put16(cmap, s[i].array_start < 0 ? 0 : 2 * uint32_t(count - i + s[i].array_start));
  }
  for (int32_t i = 0; i < cmap->glyph_array.count; ++i)
    Put16(cmap, otcArrayAt<uint16_t>(&cmap->glyph_array, i));
}

void WriteFormat0(OTC_CMAP* cmap) {
  // Codes index this array and glyphs are cut to a byte, so both must be below 256. cmapEnd checks
  // the two maxima before it chooses this format. Codes without a mapping stay at glyph 0.
  uint8_t glyphs[256] = {};
  const CMAP_MAPPING* m = Mappings(cmap);
  for (int32_t i = 0; i < cmap->mappings.count; ++i)
    glyphs[m[i].code] = uint8_t(m[i].glyph);
  Put16(cmap, 0);
  // A header of 6 bytes and one byte for each of the 256 codes.
  Put16(cmap, 262);
  Put16(cmap, cmap->language);
  for (uint8_t glyph : glyphs)
    Put8(cmap, glyph);
}

void WriteFormat6(OTC_CMAP* cmap) {
  const CMAP_MAPPING* m = Mappings(cmap);
  const int32_t n = cmap->mappings.count;
  // Relies on sorted mappings and on there being at least one; cmapEnd makes sure of both before
  // it calls.
  const uint32_t first = m[0].code;
  // The format stores the whole span from the first to the last code. Codes 65, 66 and 68 give a
  // count of 4 and a length of 18, with 0 written for code 67. A sparse encoding is therefore
  // costly, and a wide one can fail the length check.
  const uint32_t count = uint32_t(m[n - 1].code) - first + 1;
  const uint32_t length = 10 + 2 * count;
  CheckLength(cmap->context, length);
  Put16(cmap, 6);
  Put16(cmap, length);
  Put16(cmap, cmap->language);
  Put16(cmap, first);
  Put16(cmap, count);
  int32_t next = 0;
  for (uint32_t code = first; code < first + count; ++code) {
    if (next < n && m[next].code == code) {
      Put16(cmap, m[next++].glyph);
    } else {
      Put16(cmap, 0);
    }
  }
}

// Mixed single- and double-byte codes; the mappings are sorted with all
// single-byte codes first.
void WriteFormat2(OTC_CMAP* cmap) {
  OTC_CONTEXT* context = cmap->context;
  const CMAP_MAPPING* m = Mappings(cmap);
  const int32_t n = cmap->mappings.count;
  int32_t singles = 0;
  while (singles < n && (m[singles].flags & kSingleByte) != 0)
    ++singles;
  if (singles == 0) SubtableMessage(context, kOtcFatal, "no single-byte codes in encoding");
  if (singles == n) SubtableMessage(context, kOtcFatal, "no multi-byte codes in encoding");

  // Sub-headers: first code, entry count, delta, array start (entries).
  struct SubHeader {
    // An array_start of -1 marks the empty sub-header, whose range offset is written as 0.
    uint16_t first, count, delta;
    int32_t array_start;
  };
  // At most 256 groups, one single-byte header and one empty one.
  static_assert(sizeof(SubHeader) <= 12);
  SubHeader headers[258];
  int32_t header_count = 0;
  uint16_t keys[256] = {};

  cmap->glyph_array.count = 0;
  // Sub-header 0 serves the single-byte codes. A key of 0 tells readers that the byte is a whole
  // code, so every byte that is not a lead byte keeps the initial key of 0.
  headers[header_count++] = {0, 256, 0, 0};
  for (int32_t code = 0; code < 256; ++code)
    otcArrayAppend<uint16_t>(&cmap->glyph_array) = 0;
  for (int32_t i = 0; i < singles; ++i)
    otcArrayAt<uint16_t>(&cmap->glyph_array, m[i].code) = m[i].glyph;

  bool has_group[256] = {};
  for (int32_t i = singles; i < n;) {
    const int high = m[i].code >> 8;
    int32_t end = i;
    uint16_t smallest = 0xFFFF;
    // Sorting has put the codes of one lead byte next to each other, so this loop takes in the
    // whole group and each lead byte gets one sub-header.
    while (end < n && (m[end].code >> 8) == high) {
      smallest = std::min(smallest, m[end].glyph);
      ++end;
    }
    const uint16_t first = m[i].code & 0xFF;
    // Covers the span of trail bytes and not the number of mappings; trail bytes missing in
    // between keep the entry 0.
    const uint16_t count = uint16_t((m[end - 1].code & 0xFF) - first + 1);
    // Makes the smallest glyph entry 1, which leaves 0 free for unmapped codes. Glyphs 500, 501,
    // 503 give delta 499 and entries 1, 2, 4. Another group with glyphs 700, 701, 703 gives the
    // same entries and can share the array. If the smallest is 0, the delta wraps to 0xFFFF and
    // the entry is still 1.
    const uint16_t delta = uint16_t(smallest - 1);
    const int32_t start = cmap->glyph_array.count;
    for (int32_t k = 0; k < count; ++k)
      otcArrayAppend<uint16_t>(&cmap->glyph_array) = 0;
    // Taken after the appends above, which may have moved the array's storage.
    uint16_t* entries = otcArrayItems<uint16_t>(&cmap->glyph_array) + start;
    for (int32_t k = i; k < end; ++k)
      entries[(m[k].code & 0xFF) - first] = uint16_t(m[k].glyph - delta);
    // An earlier identical array serves this group too.
    int32_t array_start = start;
    // Starts at 1 because header 0 is the single-byte one. The empty sub-header is made only after
    // this loop, so each header compared here has a real array.
    for (int32_t h = 1; h < header_count; ++h) {
      const SubHeader& earlier = headers[h];
      if (earlier.count == count &&
          std::memcmp(otcArrayItems<uint16_t>(&cmap->glyph_array) + earlier.array_start, entries,
                      2 * size_t(count)) == 0) {
        array_start = earlier.array_start;
        // Drops the entries just appended, since the group now points at the earlier copy.
        cmap->glyph_array.count = start;
        break;
      }
    }
    // Keys are byte offsets into the sub-headers, which take 8 bytes each: sub-header 2 has key
    // 16.
    keys[high] = uint16_t(8 * header_count);
    has_group[high] = true;
    headers[header_count++] = {first, count, delta, array_start};
    i = end;
  }
  // Lead bytes of the codespace that no code uses: one empty sub-header.
  int32_t empty = -1;
  for (int32_t r = 0; r < cmap->codespaces.count; r += 2) {
    const uint16_t low = otcArrayAt<uint16_t>(&cmap->codespaces, r);
    const uint16_t high = otcArrayAt<uint16_t>(&cmap->codespaces, r + 1);
    for (int lead = low >> 8; lead <= high >> 8; ++lead) {
      // A lead byte with mapped codes keeps its own sub-header. The others need the empty one,
      // because with key 0 a reader would take the lead byte for a single-byte code and lose step
      // with the text.
      if (has_group[lead]) continue;
      if (empty < 0) {
        empty = header_count;
        headers[header_count++] = {0, 0, 0, -1};
      }
      keys[lead] = uint16_t(8 * empty);
    }
  }

  // The fixed part is 6 bytes of header and 256 keys of 2 bytes, 518 in all.
  const uint32_t length = 518 + 8 * uint32_t(header_count) + 2 * uint32_t(cmap->glyph_array.count);
  CheckLength(context, length);
  Put16(cmap, 2);
  Put16(cmap, length);
  Put16(cmap, cmap->language);
  for (uint16_t key : keys)
    Put16(cmap, key);
  const uint32_t array_at = 518 + 8 * uint32_t(header_count);
  for (int32_t h = 0; h < header_count; ++h) {
    const SubHeader& header = headers[h];
    Put16(cmap, header.first);
    Put16(cmap, header.count);
    Put16(cmap, header.delta);
    // The range offset is the last word of the sub-header and counts from its own place. With two
    // sub-headers the array begins at 534 and the field of sub-header 0 lies at 524, so its offset
    // is 10.
    const uint32_t field_at = 518 + 8 * uint32_t(h) + 6;
    Put16(cmap,
          header.array_start < 0 ? 0 : array_at + 2 * uint32_t(header.array_start) - field_at);
  }
  for (int32_t i = 0; i < cmap->glyph_array.count; ++i)
    Put16(cmap, otcArrayAt<uint16_t>(&cmap->glyph_array, i));
}

// Sorts the mappings (single-byte codes first, then by code, defaults first
// for one code), drops the defaults an explicit mapping replaces and refuses
// two explicit mappings of one code.
void SortMappings(OTC_CMAP* cmap) {
  OTC_CONTEXT* context = cmap->context;
  CMAP_MAPPING* m = Mappings(cmap);
  const int32_t n = cmap->mappings.count;
  std::stable_sort(m, m + n, [](const CMAP_MAPPING& a, const CMAP_MAPPING& b) {
    const bool a_single = (a.flags & kSingleByte) != 0, b_single = (b.flags & kSingleByte) != 0;
    if (a_single != b_single) return a_single;
    if (a.code != b.code) return a.code < b.code;
    // Compares the flag bits themselves, so a default (4) comes before an explicit mapping (0) of
    // the same code, which the replacement below depends on.
    return (a.flags & kDefaultMapping) > (b.flags & kDefaultMapping);
  });
  int32_t kept = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (kept > 0) {
      CMAP_MAPPING& previous = m[kept - 1];
      // The kind is compared as well as the code, because a single-byte and a double-byte code of
      // equal value are different codes.
      const bool same_kind = (previous.flags & kSingleByte) == (m[i].flags & kSingleByte);
      if (same_kind && previous.code == m[i].code) {
        if ((previous.flags & kDefaultMapping) != 0) {
          // Overwrites in place, so the number of kept mappings does not grow.
          previous = m[i];  // the default gives way
          continue;
        }
        if ((m[i].flags & kDefaultMapping) != 0) continue;
        glyphText(context, previous.glyph, ' ', false);
        glyphText(context, m[i].glyph, -1, false);
        // Reached for any two explicit mappings of a code, even when both name the same glyph.
        SubtableMessage(context, kOtcFatal, "multiple glyphs %s mapped to code <%hx>",
                        otcNoteText(context), m[i].code);
      }
    }
    m[kept++] = m[i];
  }
  cmap->mappings.count = kept;
  // The extremes of what is left decide the format.
  cmap->max_code = cmap->max_glyph = 0;
  for (int32_t i = 0; i < kept; ++i) {
    cmap->max_code = std::max<uint32_t>(cmap->max_code, m[i].code);
    cmap->max_glyph = std::max<uint32_t>(cmap->max_glyph, m[i].glyph);
  }
}

int32_t AddCmapRecord(OTC_CMAP* cmap, uint16_t number, uint16_t platform, uint16_t encoding,
                      bool owner) {
  CMAP_RECORD& record = otcArrayAppend<CMAP_RECORD>(&cmap->records);
  record.number = number;
  record.platform = platform;
  record.encoding = encoding;
  record.owner = owner;
  // Provisional: cmapEnd calls this after writing the bytes and puts the real start in its place.
  // A sharing record has no bytes of its own and gets its format and offset from its owner in
  // cmapFill.
  record.data_offset = cmap->data.count;
  return cmap->records.count - 1;
}

void EmptyModule(OTC_CMAP* cmap) {
  cmap->mappings.count = 0;
  cmap->codespaces.count = 0;
  cmap->segments.count = 0;
  cmap->glyph_array.count = 0;
  cmap->waiting.count = 0;
  cmap->records.count = 0;
  cmap->data.count = 0;
  cmap->last_made = -1;
  // Numbers start again at 0 for each font; they are safe to repeat because the records that used
  // them are emptied here too.
  cmap->next_number = 0;
  cmap->platform = cmap->script = cmap->language = 0;
  cmap->max_code = cmap->max_glyph = 0;
  cmap->kinds = 0;
}

// --- Unicode values ---

const OTC_NAMED_VALUE* FindNamed(const OTC_NAMED_VALUE* list, int32_t count, const char* name) {
  // The list has to be in strcmp order for the binary search; out of order, names that are present
  // would go unfound.
  const OTC_NAMED_VALUE* end = list + count;
  const OTC_NAMED_VALUE* at =
      std::lower_bound(list, end, name, [](const OTC_NAMED_VALUE& entry, const char* key) {
        return std::strcmp(entry.name, key) < 0;
      });
  return at != end && std::strcmp(at->name, name) == 0 ? at : nullptr;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;  // lower case is no "uni" name
}

// The value of `digits` upper-case hexadecimal digits after "uni", or -1.
int64_t UniDigits(const char* name, size_t digits) {
  // The length must match exactly, so "uni0041.alt" is not taken as a value, and an eight-digit
  // name is not mistaken for a four-digit one.
  if (std::strncmp(name, "uni", 3) != 0 || std::strlen(name) != 3 + digits) return -1;
  // Wide enough for eight hexadecimal digits without turning negative, so -1 stays free to mean
  // that the name does not fit.
  int64_t value = 0;
  for (size_t i = 0; i < digits; ++i) {
    const int digit = HexValue(name[3 + i]);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

bool UniGlyphExists(OTC_CONTEXT* context, uint16_t value) {
  // "uni", four digits and the terminating zero fill exactly 8 bytes.
  char name[8];
  std::snprintf(name, sizeof name, "uni%04X", unsigned(value));
  return otcGlyphByName(context, name, nullptr) != nullptr;
}

void AssignDingbats(OTC_CONTEXT* context) {
  // Glyph 0 is passed over. Glyphs whose names the dingbats list lacks get no value, and none is
  // given a Private Use code.
  for (int32_t i = 1; i < context->glyphs.count; ++i) {
    const char* name = Glyphs(context)[i].name;
    if (name == nullptr) continue;
    const OTC_NAMED_VALUE* entry = FindNamed(kOtcDingbats, kOtcDingbatsCount, name);
    if (entry == nullptr) continue;
    otcAddUnicode(context, uint16_t(i), entry->value);
    if (std::strcmp(name, "space") == 0) {
      otcAddUnicode(context, uint16_t(i), 0x00A0);
      Glyphs(context)[i].flags |= kTwoValues;
    }
  }
}

void AssignFromHostMap(OTC_CONTEXT* context) {
  const int32_t glyph_count = context->glyphs.count;
  // 0xFFFF is no character: its entry is passed over.
  for (int32_t code = 0; code < 0xFFFF; ++code) {
    const uint16_t gid = context->unicode_map[code];
    // An entry without a glyph. A glyph named by several entries collects a value from each of
    // them.
    if (gid == kNone) continue;
    if (gid >= glyph_count)
      otcFatal(context, "Glyph index <%d> in Unicode table is out of range", int(gid));
    otcAddUnicode(context, gid, uint16_t(code));
    Glyphs(context)[gid].flags |= kFromMapOrUniName;
  }
}

void Wait(OTC_CMAP* cmap, uint16_t gid) {
  // Replaces the other flags rather than adding to them, since a waiting glyph has no value from
  // any other source.
  Glyphs(cmap->context)[gid].flags = kWaitsForPrivateUse;
  otcArrayAppend<uint16_t>(&cmap->waiting) = gid;
}

void AssignByName(OTC_CONTEXT* context, const OTC_NAMED_VALUE* list, int32_t count) {
  OTC_CMAP* cmap = CmapOf(context);
  // In this mode no Private Use code is handed out: the limit is not lowered, and the waiting
  // glyphs are left without a value.
  const bool derived = (context->style & kOtcDerivedMetrics) != 0;
  uint16_t limit = kPrivateUseLimit;
  cmap->waiting.count = 0;

  // "uni" names first: a glyph list value that one of them holds is theirs.
  for (int32_t i = 1; i < context->glyphs.count; ++i) {
    OTC_GLYPH& glyph = Glyphs(context)[i];
    glyph.flags = 0;
    const int64_t four = glyph.name != nullptr ? UniDigits(glyph.name, 4) : -1;
    if (four < 0) continue;
    // Surrogates, 0xFFFE and 0xFFFF are not characters; such a glyph is treated as if its name
    // said nothing.
    if ((four >= 0xD800 && four <= 0xDFFF) || four >= 0xFFFE) {
      otcMessage(context, kOtcWarning, "unpermitted Unicode value in glyph name <%s>", glyph.name);
      Wait(cmap, uint16_t(i));
      continue;
    }
    otcAddUnicode(context, uint16_t(i), uint16_t(four));
    Glyphs(context)[i].flags = kFromMapOrUniName;
    // Private Use codes stay below the values that "uni" names claim there.
    if (!derived && four > 0xDFFF && four - 1 < limit) limit = uint16_t(four - 1);
  }
  for (int32_t i = 1; i < context->glyphs.count; ++i) {
    const char* name = Glyphs(context)[i].name;
    if (name == nullptr) {
      Wait(cmap, uint16_t(i));
      continue;
    }
    // The first pass dealt with these, including the unpermitted ones, which are already waiting
    // and must not be queued twice.
    if (UniDigits(name, 4) >= 0) continue;
    const int64_t eight = UniDigits(name, 8);
    if (eight >= 0) {
      const int64_t high = eight >> 16, low = eight & 0xFFFF;
      // For "uniD83DDE00" the halves are D83D and DE00, a proper pair. Such a name gets a warning
      // and goes on to the list lookup; if the list lacks it, it waits like any unknown name.
      if (high >= 0xD800 && high <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF) {
        otcMessage(context, kOtcWarning,
                   "Unicode surrogate encoding not yet supported; glyph name <%s>", name);
      } else {
        otcMessage(context, kOtcWarning, "invalid Unicode surrogate pair in glyph name <%s>", name);
        Wait(cmap, uint16_t(i));
        continue;
      }
    }
    const size_t length = std::strlen(name);
    const OTC_NAMED_VALUE* entry =
        length > 0 && name[length - 1] != '%' ? FindNamed(list, count, name) : nullptr;
    if (entry == nullptr) {
      Wait(cmap, uint16_t(i));
      continue;
    }
    int assigned = 0;
    // In a font with both "A" and "uni0041", the value 0041 belongs to the latter. "A" is then
    // left unencoded with a warning unless it has a second value that is still free.
    if (!UniGlyphExists(context, entry->value)) {
      otcAddUnicode(context, uint16_t(i), entry->value);
      ++assigned;
    }
    if (length <= kSecondValueNameMax) {
      // Room for the longest name accepted, the "%" and the terminating zero.
      char second_name[kSecondValueNameMax + 2];
      std::memcpy(second_name, name, length);
      second_name[length] = '%';
      second_name[length + 1] = '\0';
      const OTC_NAMED_VALUE* second = FindNamed(list, count, second_name);
      if (second != nullptr && !UniGlyphExists(context, second->value)) {
        otcAddUnicode(context, uint16_t(i), second->value);
        ++assigned;
      }
    }
    if (assigned == 0) {
      Glyphs(context)[i].flags = kUnencoded;
      otcMessage(context, kOtcWarning,
                 "glyph <%s> not encoded in Unicode cmap: overridden by uni<CODE> glyph(s)", name);
    } else if (assigned == 2) {
      Glyphs(context)[i].flags = kTwoValues;
    }
  }

  if (derived) return;
  // The waiting glyphs, by name, take the Private Use codes up to the limit.
  uint16_t* waiting = otcArrayItems<uint16_t>(&cmap->waiting);
  const OTC_GLYPH* glyphs = Glyphs(context);
  // Unnamed glyphs compare as empty strings and come first; equal names fall back to the glyph
  // index, so the codes handed out do not depend on the sort's handling of ties.
  std::sort(waiting, waiting + cmap->waiting.count, [glyphs](uint16_t a, uint16_t b) {
    const char* na = glyphs[a].name ? glyphs[a].name : "";
    const char* nb = glyphs[b].name ? glyphs[b].name : "";
    const int order = std::strcmp(na, nb);
    return order != 0 ? order < 0 : a < b;
  });
  uint32_t next = kPrivateUseFirst;
  for (int32_t k = 0; k < cmap->waiting.count; ++k) {
    const uint16_t gid = otcArrayAt<uint16_t>(&cmap->waiting, k);
    if (next <= limit) {
      otcAddUnicode(context, gid, uint16_t(next++));
    } else {
      OTC_GLYPH& glyph = Glyphs(context)[gid];
      glyph.flags = kUnencoded;
      otcMessage(context, kOtcWarning,
                 "glyph <%s> not encoded in Unicode cmap: no space left in End User subarea",
                 glyph.name ? glyph.name : "");
    }
  }
  cmap->waiting.count = 0;
}

// --- The Macintosh subtable ---

bool IsGreekRow(const OTC_CODEPAGE_ROW& row) {
  return row.script == 0x6772656B;  // 'grek'
}

// A code-page row can name the Macintosh script when it has one and the
// font covers it; Greek gives way while the font has a glyph of U+2118,
// the mark of a symbol font whose Greek letters make no Greek script.
bool RowUsable(OTC_CONTEXT* context, int row, bool letter_p) {
  const OTC_CODEPAGE_ROW& r = kOtcCodePageRows[row];
  if (r.mac_script < 0) return false;
  if (!otcCodePageRowPresent(context, row)) return false;
  if (IsGreekRow(r) && letter_p) return false;
  return true;
}

// The row's place among the rows with a Macintosh script, which selects its
// Macintosh mapping.
int MacPosition(int row) {
  int position = 0;
  for (int r = 0; r < row; ++r)
    if (kOtcCodePageRows[r].mac_script >= 0) ++position;
  return position;
}

bool MatchesRow(const OTC_CODEPAGE_ROW& row, const char* name) {
  if (name == nullptr) return false;
  if (row.first_name != nullptr && std::strcmp(name, row.first_name) == 0) return true;
  if (row.second_name != nullptr && std::strcmp(name, row.second_name) == 0) return true;
  char uni[8];
  // A font may name these characters by value instead of by glyph list name, so the "uni" form of
  // each is accepted too.
  std::snprintf(uni, sizeof uni, "uni%04X", unsigned(row.first));
  if (std::strcmp(name, uni) == 0) return true;
  if (row.second != kNone) {
    std::snprintf(uni, sizeof uni, "uni%04X", unsigned(row.second));
    if (std::strcmp(name, uni) == 0) return true;
  }
  return false;
}

// The row whose characteristic glyph names occur among the 256 names; -1 none.
int GuessRow(OTC_CONTEXT* context, const char* const* names) {
  // Rows are tried in table order and the first with a match wins, even if a later row would match
  // more names. Without a name vector the glyphs come from the font's 8-bit encoding.
  const bool letter_p = otcGlyphByUnicode(context, 0x2118) != nullptr;
  for (int row = 0; row < kOtcCodePageRowCount; ++row) {
    if (!RowUsable(context, row, letter_p)) continue;
    const int position = MacPosition(row);
    // Passes over a row that has no Macintosh mapping, although only its script and language would
    // be used here.
    if (position >= kOtcMacMappingCount || kOtcMacMappings[position] == nullptr) continue;
    for (int code = 0; code < 256; ++code) {
      const char* name = nullptr;
      if (names != nullptr) {
        name = names[code];
      } else {
        const OTC_GLYPH* glyph = otcGlyphByCode(context, code);
        name = glyph ? glyph->name : nullptr;
      }
      if (MatchesRow(kOtcCodePageRows[row], name)) return row;
    }
  }
  return -1;
}

// Settles two things before it builds the subtable: where the glyph of each code comes from (a
// name vector, a Unicode mapping, or the 8-bit encoding when both pointers stay null) and which
// script and language it is filed under. It looks glyphs up by value, so Unicode values must be
// assigned first.
void BuildMacSubtable(OTC_CONTEXT* context, const char* const* names,
                      const char* const* mac_names) {
  const uint16_t style = context->style;
  const bool mac_flag = (style & kOtcMacReencoding) != 0;
  const char* const* by_name = nullptr;  // glyph names by code
  const uint16_t* by_unicode = nullptr;  // Unicode values by code
  const char* expert[256] = {};
  bool guess = false;  // the script comes from the names
  int32_t script = 0, language = 0;

  if (mac_names != nullptr) {
    // With the reencoding flag by_name stays null, and the codes are read from the 8-bit encoding,
    // which otcApplyEncodings sets up before this call.
    if (!mac_flag) by_name = mac_names;
    guess = true;
  } else if (mac_flag && names == nullptr) {
    guess = true;  // the 8-bit encoding
  } else if (context->encoding_selector == 0 || mac_flag) {
    by_unicode = kOtcMacMappings[0];
  } else if (context->encoding_selector == 1) {
    for (int code = 0; code < 256; ++code) {
      const uint16_t sid = kCffExpertEncoding[code];
      // String id 0 is ".notdef", so it counts as no name, as does an id beyond the standard
      // strings.
      expert[code] = sid != 0 && sid < kCffStandardStringCount ? kCffStandardStrings[sid] : nullptr;
    }
    by_name = expert;
  } else {
    const bool letter_p = otcGlyphByUnicode(context, 0x2118) != nullptr;
    int chosen = -1;
    for (int row = 0; row < kOtcCodePageRowCount && chosen < 0; ++row) {
      if (!RowUsable(context, row, letter_p)) continue;
      const int position = MacPosition(row);
      if (position >= kOtcMacMappingCount)
        otcFatal(context, "macEnc index %d not supported", position);
      if (kOtcMacMappings[position] == nullptr) continue;  // no mapping known
      // The first usable row with a mapping ends the search, so the table's order decides for a
      // font that covers several scripts.
      chosen = row;
      by_unicode = kOtcMacMappings[position];
      script = kOtcCodePageRows[row].mac_script;
      language = kOtcCodePageRows[row].mac_language;
    }
    if (chosen < 0) guess = true;
  }
  if (guess) {
    // When no row matches, script and language stay 0.
    const int row = GuessRow(context, by_name);
    if (row >= 0) {
      script = kOtcCodePageRows[row].mac_script;
      language = kOtcCodePageRows[row].mac_language;
    }
  }
  // Values set in the context win over whatever was chosen above; -1 means not set.
  if (context->mac_script != -1) script = context->mac_script;
  if (context->mac_language != -1) language = context->mac_language;

  cmapBegin(context, 1, uint16_t(script), uint16_t(language));
  for (int code = 0; code < 256; ++code) {
    uint16_t gid = kNone;
    if (by_name != nullptr) {
      const char* name = by_name[code];
      if (name == nullptr || std::strcmp(name, ".notdef") == 0) continue;
      gid = otcGlyphIndexByName(context, name);
    } else if (by_unicode != nullptr) {
      if (by_unicode[code] == kNone) continue;
      gid = otcGlyphIndexByUnicode(context, by_unicode[code]);
    } else {
      gid = otcGlyphIndexByCode(context, code);
    }
    // A code without a glyph is left out instead of being mapped to glyph 0. The default blank for
    // tab or carriage return therefore survives unless the encoding supplies a real glyph.
    if (gid != kNone) cmapAddMapping(context, uint16_t(code), gid, 1);
  }
  cmapEnd(context);
}

}  // namespace

// --- Module operations ---

void cmapNew(OTC_CONTEXT* context) {
  auto* cmap = static_cast<OTC_CMAP*>(otcAllocate(context, sizeof(OTC_CMAP)));
  *cmap = OTC_CMAP{};
  cmap->context = context;
  otcArrayInit(&cmap->mappings, 9000, 2000);
  otcArrayInit(&cmap->codespaces, 10, 20);
  otcArrayInit(&cmap->segments, 500, 2000);
  otcArrayInit(&cmap->glyph_array, 500, 2000);
  otcArrayInit(&cmap->waiting, 100, 1000);
  otcArrayInit(&cmap->records, 5, 2);
  otcArrayInit(&cmap->data, 4096, 16384);
  // Needed even after the zeroing above, because a last_made of 0 would name subtable 0 as just
  // made.
  EmptyModule(cmap);
  context->cmap = cmap;
}

int cmapFill(OTC_CONTEXT* context) {
  OTC_CMAP* cmap = CmapOf(context);
  if (cmap->records.count == 0) otcFatal(context, "no cmap table specified");
  CMAP_RECORD* records = otcArrayItems<CMAP_RECORD>(&cmap->records);
  const int32_t n = cmap->records.count;
  if (std::none_of(records, records + n, [](const CMAP_RECORD& r) { return r.platform == 1; }))
    otcFatal(context, "no Mac cmap specified");
  // A sharing record's format is that of its subtable.
  for (int32_t i = 0; i < n; ++i) {
    if (records[i].owner) continue;
    // The format is copied before the sort because it is the last sort key.
    for (int32_t j = 0; j < n; ++j)
      if (records[j].owner && records[j].number == records[i].number)
        records[i].format = records[j].format;
  }
  // Readers expect the encoding records in ascending order of platform and encoding. From here on,
  // earlier indices into the array no longer hold.
  std::stable_sort(records, records + n, [](const CMAP_RECORD& a, const CMAP_RECORD& b) {
    if (a.platform != b.platform) return a.platform < b.platform;
    if (a.encoding != b.encoding) return a.encoding < b.encoding;
    return a.format < b.format;
  });
  // The header takes 4 bytes and each record 8. With records (0, 3), (1, 0) and (3, 1), the
  // Macintosh subtable starts at 28; if it is 262 bytes long, the Unicode one starts at 290.
  uint32_t offset = 4 + 8 * uint32_t(n);
  for (int32_t i = 0; i < n; ++i) {
    if (!records[i].owner) continue;
    records[i].offset = offset;
    offset += uint32_t(records[i].length);
  }
  // Needs its own pass: the (0, 3) record sorts before the (3, 1) record it shares with, so its
  // owner has no offset yet while the loop above passes it.
  for (int32_t i = 0; i < n; ++i) {
    if (records[i].owner) continue;
    for (int32_t j = 0; j < n; ++j)
      if (records[j].owner && records[j].number == records[i].number)
        records[i].offset = records[j].offset;
  }
  return 1;
}

void cmapWrite(OTC_CONTEXT* context) {
  const OTC_CMAP* cmap = CmapOf(context);
  const CMAP_RECORD* records = otcArrayItems<CMAP_RECORD>(&cmap->records);
  const int32_t n = cmap->records.count;
  otcWrite16(context, 0);
  otcWrite16(context, uint32_t(n));
  for (int32_t i = 0; i < n; ++i) {
    otcWrite16(context, records[i].platform);
    otcWrite16(context, records[i].encoding);
    otcWrite32(context, records[i].offset);
  }
  const uint8_t* data = otcArrayItems<uint8_t>(&cmap->data);
  // Goes through the owners in the same order in which cmapFill added up their offsets.
  // data_offset is the place in the module's buffer, where subtables lie in the order they were
  // built, and can differ from the order in the table.
  for (int32_t i = 0; i < n; ++i) {
    if (!records[i].owner || records[i].length == 0) continue;
    context->cb.write(context->cb.user, size_t(records[i].length), data + records[i].data_offset);
  }
}

void cmapReuse(OTC_CONTEXT* context) {
  OTC_CMAP* cmap = CmapOf(context);
  if (cmap == nullptr) return;
  otcArrayFree(&cmap->mappings);
  otcArrayFree(&cmap->codespaces);
  otcArrayFree(&cmap->segments);
  otcArrayFree(&cmap->glyph_array);
  otcArrayFree(&cmap->waiting);
  otcArrayFree(&cmap->records);
  otcArrayFree(&cmap->data);
  // The module itself stays allocated and attached to the context, with its counts at zero.
  EmptyModule(cmap);
}

void cmapFree(OTC_CONTEXT* context) {
  OTC_CMAP* cmap = CmapOf(context);
  if (cmap == nullptr) return;
  cmapReuse(context);
  otcRelease(context, cmap);
  // Makes a second call harmless and lets CmapOf show that there is no module.
  context->cmap = nullptr;
}

// --- Unicode values and encodings ---

void otcAssignUnicodeWithList(OTC_CONTEXT* context, const OTC_NAMED_VALUE* list, int32_t count) {
  if (IsCid(context)) return;
  // The sources exclude one another: the dingbats font ignores the host's map, and a host's map
  // replaces all reading of glyph names.
  if (std::strcmp(CmapFontName(context), "ZapfDingbats") == 0) {
    AssignDingbats(context);
  } else if (context->unicode_map != nullptr) {
    AssignFromHostMap(context);
  } else {
    AssignByName(context, list, count);
  }
  // Comes after the assignment, because whether the font covers a row's characters depends on the
  // values just given.
  otcComputeCodePageRows(context);
}

void otcAssignUnicode(OTC_CONTEXT* context) {
  otcAssignUnicodeWithList(context, kOtcGlyphList, kOtcGlyphListCount);
}

void otcApplyEncodings(OTC_CONTEXT* context, const char* const* names,
                       const char* const* mac_names) {
  if (IsCid(context)) return;
  // Must come first: the Macintosh subtable finds the blank glyph, and in most cases its other
  // glyphs, by Unicode value.
  otcAssignUnicode(context);

  const char* const* vector = nullptr;
  // This flag is tested first, so when both are set the Macintosh names do not touch the 8-bit
  // encoding.
  if ((context->style & kOtcStandardEncodingVector) != 0) {
    vector = names;
  } else if ((context->style & kOtcMacReencoding) != 0) {
    if (names != nullptr && mac_names != nullptr)
      otcFatal(context, "can't apply standard and non-standard Mac reencoding");
    vector = names != nullptr ? names : mac_names;
  }
  if (vector != nullptr) {
    for (int code = 0; code < 256; ++code) {
      const char* name = vector[code];
      // A null entry leaves the code as it was, while ".notdef" clears it by passing kNone.
      if (name == nullptr) continue;
      const uint16_t gid =
          std::strcmp(name, ".notdef") == 0 ? kNone : otcGlyphIndexByName(context, name);
      otcSetCodeGlyph(context, code, gid);
    }
  }
  BuildMacSubtable(context, names, mac_names);
}

void otcBuildCmaps(OTC_CONTEXT* context) {
  // A CID-keyed font maps its codes through CMap resources, which nothing
  // reads in: it cannot be given a cmap.
  if (IsCid(context)) otcFatal(context, "H Unicode CMap not seen");
  OTC_CMAP* cmap = CmapOf(context);
  cmapBegin(context, 3, 1, 0);
  int32_t count = 0;
  const uint16_t* encoded = otcEncodedGlyphs(context, &count);
  for (int32_t i = 0; i < count; ++i) {
    const OTC_GLYPH& glyph = Glyphs(context)[encoded[i]];
    // Each of a glyph's values becomes a mapping. Two glyphs holding the same value would end in
    // the fatal message of SortMappings.
    cmapAddMapping(context, glyph.unicode, encoded[i], 2);
    for (const OTC_UNICODE_NODE* node = glyph.unicodes; node != nullptr; node = node->next)
      cmapAddMapping(context, node->value, encoded[i], 2);
  }
  cmapEnd(context);
  // An empty Windows subtable is not made and leaves last_made at -1, so there is nothing to
  // share.
  if (cmap->last_made >= 0) cmapShare(context, 0, 3);
  otcComputeRanges(context);
}

// --- Subtable construction ---

void cmapBegin(OTC_CONTEXT* context, uint16_t platform, uint16_t script, uint16_t language) {
  OTC_CMAP* cmap = CmapOf(context);
  cmap->platform = platform;
  cmap->script = script;
  cmap->language = language;
  cmap->mappings.count = 0;
  cmap->codespaces.count = 0;
  cmap->max_code = cmap->max_glyph = 0;
  cmap->kinds = 0;
  cmap->last_made = -1;
  // Tab and carriage return show as blanks on the Macintosh unless the
  // encoding says otherwise.
  if (platform == 1 && !IsCid(context)) {
    // Needs the Unicode values; a font without a glyph for the space gets no defaults.
    const uint16_t space = otcGlyphIndexByUnicode(context, 0x0020);
    if (space != kNone) {
      for (uint16_t code : {uint16_t(9), uint16_t(13)}) {
        cmapAddMapping(context, code, space, 1);
        // Set afterwards because cmapAddMapping writes the flags anew. These two also count as
        // single-byte codes, so adding double-byte codes to a Macintosh subtable makes it mixed.
        otcArrayAt<CMAP_MAPPING>(&cmap->mappings, cmap->mappings.count - 1).flags |=
            kDefaultMapping;
      }
    }
  }
}

void cmapAddMapping(OTC_CONTEXT* context, uint16_t code, uint16_t glyph, int size) {
  OTC_CMAP* cmap = CmapOf(context);
  if (size == 1 && code > 0xFF)
    SubtableMessage(context, kOtcFatal, "code <%hx> is not single-byte", code);
  CMAP_MAPPING& mapping = otcArrayAppend<CMAP_MAPPING>(&cmap->mappings);
  mapping.code = code;
  mapping.glyph = glyph;
  mapping.flags = size == 1 ? kSingleByte : 0;
  cmap->kinds |= size == 1 ? 1 : 2;
}

void cmapAddCodespace(OTC_CONTEXT* context, uint16_t low, uint16_t high, int size) {
  OTC_CMAP* cmap = CmapOf(context);
  if (size == 1) {
    if (low > 0xFF || high > 0xFF)
      SubtableMessage(context, kOtcFatal, "codespace range <%hx> <%hx> is not single-byte", low,
                      high);
    // Single-byte ranges are only checked. Format 2 needs the stored ranges to find unused lead
    // bytes, and those exist in double-byte ranges alone.
    return;
  }
  otcArrayAppend<uint16_t>(&cmap->codespaces) = low;
  otcArrayAppend<uint16_t>(&cmap->codespaces) = high;
}

void cmapEnd(OTC_CONTEXT* context) {
  OTC_CMAP* cmap = CmapOf(context);
  cmap->last_made = -1;
  if (cmap->mappings.count == 0) {
    SubtableMessage(context, kOtcWarning, "empty encoding");
    // Other platforms simply go without the subtable. The Macintosh one is kept alive with code 0
    // mapped to glyph 0, because cmapFill refuses a table without it.
    if (cmap->platform != 1) return;
    cmapAddMapping(context, 0, 0, 1);
  }
  // Has to precede the choice of format: it sets max_code and max_glyph, and the size estimates
  // and writers read the first and last mappings as the extremes.
  SortMappings(cmap);

  uint16_t format;
  const bool mixed = cmap->kinds == 3;
  if (mixed) {
    format = 2;
    if (cmap->platform != 1)
      SubtableMessage(context, kOtcWarning, "platform %hd cmap is mixed-byte", cmap->platform);
  } else if (cmap->platform == 3) {
    format = 4;
    if ((cmap->kinds & 1) != 0)
      SubtableMessage(context, kOtcWarning, "single-byte codes in MS platform");
  } else {
    const CMAP_MAPPING* m = Mappings(cmap);
    const uint32_t size6 = 10 + 2 * (uint32_t(m[cmap->mappings.count - 1].code) - m[0].code + 1);
    const bool consider4 = cmap->platform != 1 && cmap->platform != 4;
    // Platforms 1 and 4 are not given format 4; the largest value makes it lose each comparison
    // below.
    const uint32_t size4 = consider4 ? LayOutFormat4(cmap) : UINT32_MAX;
    // Format 0 takes a fixed 262 bytes, so outside platform 4 it is used only when nothing smaller
    // exists. Macintosh codes 9 to 126 need 10 + 2 * 118 = 246 bytes and become format 6; codes 9
    // to 134 need 262 and become format 0, provided the glyph indices fit in a byte.
    if (cmap->max_code < 256 && cmap->max_glyph < 256 &&
        (cmap->platform == 4 || (size4 >= 262 && size6 >= 262))) {
      // On equal sizes format 6 is preferred to format 4, as the comparison is strict.
      format = 0;
    } else if (size4 < size6) {
      format = 4;
    } else {
      format = 6;
      if (cmap->platform == 4) SubtableMessage(context, kOtcNote, "format 6 custom cmap created");
    }
  }

  const int32_t at = cmap->data.count;
  switch (format) {
    case 0:
      WriteFormat0(cmap);
      break;
    case 2:
      WriteFormat2(cmap);
      break;
    case 4:
      // The layout is made again here because for platform 3 none has been made yet.
      WriteFormat4(cmap, LayOutFormat4(cmap));
      break;
    default:
      WriteFormat6(cmap);
      break;
  }
  const uint16_t number = cmap->next_number++;
  const int32_t index = AddCmapRecord(cmap, number, cmap->platform, cmap->script, true);
  CMAP_RECORD& record = otcArrayAt<CMAP_RECORD>(&cmap->records, index);
  record.format = format;
  // Replaces the provisional offset, which points behind the bytes just written.
  record.data_offset = at;
  record.length = cmap->data.count - at;
  cmap->last_made = number;
}

void cmapShare(OTC_CONTEXT* context, uint16_t platform, uint16_t encoding) {
  OTC_CMAP* cmap = CmapOf(context);
  if (cmap->last_made < 0) return;
  // Only the number ties this record to its subtable, so it can be added before any offset is
  // known, and several records may share one subtable.
  AddCmapRecord(cmap, uint16_t(cmap->last_made), platform, encoding, false);
}
