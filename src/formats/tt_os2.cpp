/*
 * Reads, writes, resets and recomputes the OS/2 and PCLT tables of a font. The fields go through
 * the stream one by one in file order, and a chain of && stops at the first that fails. OS/2 also
 * depends on its neighbours: Write calls Update first, which derives the average width, the
 * Windows ascent and descent and the first and last character codes from the cmap and glyf tables.
 * What follows the version-1 fields is kept as raw bytes in tail, and its size decides which
 * version can be written. PCLT is written just as it stands.
 */
#include "formats/tt_os2.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "formats/tt_bytes.h"
#include "formats/tt_cmap.h"
#include "formats/tt_glyf.h"
#include "formats/tt_header_tables.h"
#include "formats/tt_table_helpers.h"

namespace {

// Takes the array by reference so that its size N comes from the type, and succeeds only if all N
// bytes were read.
template <size_t N>
bool GetBytes(TTStreamed& table, uint8_t (&bytes)[N]) {
  return table.ReadValues(bytes, 1, N) == N;
}

template <size_t N>
bool PutBytes(TTStreamed& table, const uint8_t (&bytes)[N]) {
  return table.WriteValues(bytes, 1, N) == N;
}

// The bytes of the versions 0 and 1 layouts.
constexpr uint32_t kOs2Version1Size = 86;

// The tail a version needs: sxHeight, sCapHeight, usDefaultChar, usBreakChar
// and usMaxContext from version 2 on; the optical point sizes from 5 on.
size_t Os2TailNeeded(uint16_t version) {
  // Five 16-bit fields make 10 bytes; the two optical point sizes add 4 more.
  return version >= 5 ? 14 : 10;
}

// Products of the units per em, cut toward zero to 16 bits.
int16_t EmPart(uint16_t units_per_em, double factor) {
  // With 2048 units, a factor of 0.1 gives 204.8 and so 204, and -0.17 gives -348.16 and so -348.
  // The step through int32_t keeps the floating-point conversion in range for any 16-bit units per
  // em.
  return static_cast<int16_t>(static_cast<int32_t>(units_per_em * factor));
}

// Read, built or given defaults. A table of length 0 counts as read from the
// start: the font never reads it, so its state can stay 0.
bool IsLoaded(const TTF_TABLE* table) {
  // A null pointer counts as not loaded, so callers can pass the result of a failed cast.
  return table && (table->state != TTObject::kNotLoaded || table->loaded);
}

// The weights of the average width: the lowercase letters and the space,
// together 1000.
struct WidthWeight {
  const char* name;
  int32_t weight;
};
// Names are matched exactly, so capitals, digits and accented letters weigh nothing. The entries
// must go on adding up to kWeightTotal, which Update uses both as its test and as its divisor.
constexpr WidthWeight kWidthWeights[] = {
    {"a", 64}, {"b", 14}, {"c", 27}, {"d", 35}, {"e", 100}, {"f", 20},      {"g", 14},
    {"h", 42}, {"i", 63}, {"j", 3},  {"k", 6},  {"l", 35},  {"m", 20},      {"n", 56},
    {"o", 56}, {"p", 17}, {"q", 4},  {"r", 49}, {"s", 56},  {"t", 71},      {"u", 31},
    {"v", 10}, {"w", 18}, {"x", 3},  {"y", 18}, {"z", 2},   {"space", 166},
};
constexpr int32_t kWeightTotal = 1000;

// Expects a non-null name, because strcmp reads it at once. A name outside the list weighs 0.
int32_t WeightOf(const char* name) {
  for (const WidthWeight& entry : kWidthWeights) {
    if (std::strcmp(entry.name, name) == 0) return entry.weight;
  }
  return 0;
}

// The glyph a code maps to in subtable, 0 when none.
uint16_t BmpGlyphOf(const TTcmapSubtable& subtable, uint32_t code) {
  // Codes beyond 16 bits are answered here and do not reach the subtable.
  return code > 0xFFFF ? 0 : subtable.GlyphOf(code);
}

// In a symbol subtable, character position 0x41 is looked up as 0xF041.
constexpr int kSymbolCodeBase = 0xF000;

// A code above 0xFFFF that maps to a glyph other than 0.
bool MapsAboveBmp(const TTcmapSubtable* subtable) {
  if (!subtable) return false;
  for (const TTcmapGroup& group : subtable->groups) {
    // Passes over groups that end within the BMP and groups whose end precedes their start. A
    // group that begins in the BMP but ends above it is still looked at.
    if (group.end_code <= 0xFFFF || group.end_code < group.start_code) continue;
    // Only the group's first code can map to glyph 0.
    if (group.start_glyph != 0 || group.end_code > group.start_code) return true;
  }
  return false;
}

}  // namespace

// ---- OS/2 ----

OS2TABLE::OS2TABLE(TTF* font, uint32_t length_value, uint32_t checksum_value, uint32_t offset_value)
    : TTF_TABLE(GetTagInfo(kTableOS2)->tag, font, length_value, checksum_value, offset_value) {}

TTObject* OS2TABLE::Clone() const {
  try {
    return new OS2TABLE(*this);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Copies field by field, so a new member has to be added here as well. A source of another type
// hands over just the base part.
void OS2TABLE::CopyFrom(const TTObject& other) {
  if (&other == this) return;
  TTF_TABLE::CopyFrom(other);
  const auto* source = dynamic_cast<const OS2TABLE*>(&other);
  if (!source) return;
  version = source->version;
  xAvgCharWidth = source->xAvgCharWidth;
  usWeightClass = source->usWeightClass;
  usWidthClass = source->usWidthClass;
  fsType = source->fsType;
  ySubscriptXSize = source->ySubscriptXSize;
  ySubscriptYSize = source->ySubscriptYSize;
  ySubscriptXOffset = source->ySubscriptXOffset;
  ySubscriptYOffset = source->ySubscriptYOffset;
  ySuperscriptXSize = source->ySuperscriptXSize;
  ySuperscriptYSize = source->ySuperscriptYSize;
  ySuperscriptXOffset = source->ySuperscriptXOffset;
  ySuperscriptYOffset = source->ySuperscriptYOffset;
  yStrikeoutSize = source->yStrikeoutSize;
  yStrikeoutPosition = source->yStrikeoutPosition;
  sFamilyClass = source->sFamilyClass;
  std::copy(std::begin(source->panose), std::end(source->panose), std::begin(panose));
  ulUnicodeRange1 = source->ulUnicodeRange1;
  ulUnicodeRange2 = source->ulUnicodeRange2;
  ulUnicodeRange3 = source->ulUnicodeRange3;
  ulUnicodeRange4 = source->ulUnicodeRange4;
  std::copy(std::begin(source->achVendID), std::end(source->achVendID), std::begin(achVendID));
  fsSelection = source->fsSelection;
  usFirstCharIndex = source->usFirstCharIndex;
  usLastCharIndex = source->usLastCharIndex;
  sTypoAscender = source->sTypoAscender;
  sTypoDescender = source->sTypoDescender;
  sTypoLineGap = source->sTypoLineGap;
  usWinAscent = source->usWinAscent;
  usWinDescent = source->usWinDescent;
  ulCodePageRange1 = source->ulCodePageRange1;
  ulCodePageRange2 = source->ulCodePageRange2;
  try {
    // The one copy here that can run out of memory on its own account, hence done last. An empty
    // tail also makes WrittenVersion fall back to 1 for the later versions.
    tail = source->tail;
  } catch (const std::bad_alloc&) {
    tail.clear();
    error = kTtErrorNoMemory;
  }
}

void OS2TABLE::Read() {
  // Emptied before anything can return early, so the tail of an earlier read cannot be written out
  // with newly read fields.
  tail.clear();
  if (!BeginRead()) return;
  // These two fields take 16 bits in the file, so they are read into 16-bit locals and then
  // assigned to the members; Write casts them back.
  uint16_t type_bits = 0, selection_bits = 0;
  const bool head = ReadValue(*this, version) && ReadValue(*this, xAvgCharWidth) &&
                    ReadValue(*this, usWeightClass) && ReadValue(*this, usWidthClass) &&
                    ReadValue(*this, type_bits);
  if (!head) return;
  fsType = type_bits;
  const bool body = ReadValue(*this, ySubscriptXSize) && ReadValue(*this, ySubscriptYSize) &&
                    ReadValue(*this, ySubscriptXOffset) && ReadValue(*this, ySubscriptYOffset) &&
                    ReadValue(*this, ySuperscriptXSize) && ReadValue(*this, ySuperscriptYSize) &&
                    ReadValue(*this, ySuperscriptXOffset) &&
                    ReadValue(*this, ySuperscriptYOffset) && ReadValue(*this, yStrikeoutSize) &&
                    ReadValue(*this, yStrikeoutPosition) && ReadValue(*this, sFamilyClass) &&
                    GetBytes(*this, panose) && ReadValue(*this, ulUnicodeRange1) &&
                    ReadValue(*this, ulUnicodeRange2) && ReadValue(*this, ulUnicodeRange3) &&
                    ReadValue(*this, ulUnicodeRange4) && GetBytes(*this, achVendID) &&
                    ReadValue(*this, selection_bits);
  if (!body) return;
  fsSelection = selection_bits;
  const bool metrics = ReadValue(*this, usFirstCharIndex) && ReadValue(*this, usLastCharIndex) &&
                       ReadValue(*this, sTypoAscender) && ReadValue(*this, sTypoDescender) &&
                       ReadValue(*this, sTypoLineGap) && ReadValue(*this, usWinAscent) &&
                       ReadValue(*this, usWinDescent);
  if (!metrics) return;
  // Version 0 ends before the code page ranges, so they are cleared instead of keeping older
  // values.
  ulCodePageRange1 = 0;
  ulCodePageRange2 = 0;
  if (version == 0) return;
  if (!ReadValue(*this, ulCodePageRange1) || !ReadValue(*this, ulCodePageRange2)) return;
  // A later version whose table stops at 86 bytes or sooner leaves the tail empty and is written
  // back as version 1.
  if (version < 2 || source_length <= kOs2Version1Size) return;
  // At this point 86 bytes have been consumed, and the tail is all the rest: a table of 96 bytes
  // leaves 10. Bytes past the known fields are kept too and written back unchanged.
  const uint32_t rest = source_length - kOs2Version1Size;
  try {
    tail.assign(rest, 0);
  } catch (const std::bad_alloc&) {
    error = kTtErrorNoMemory;
    return;
  }
  // The size test comes first because the cast to int32_t is valid only within that range.
  if (rest > INT32_MAX || ReadValues(tail.data(), 1, static_cast<int32_t>(rest)) == 0) {
    tail.clear();
    error = kTtErrorFormat;
  }
}

// Version 4 with a 10-byte tail stays 4; version 5 with the same tail needs 14 bytes and becomes
// 1. The version member itself is not changed. Update asks here as well, so that the average width
// follows the rule of the version that really gets written.
uint16_t OS2TABLE::WrittenVersion() const {
  if (version < 2) return version;
  // The fields of a later version are not held: without their bytes the
  // table can only be the version-1 layout.
  return tail.size() >= Os2TailNeeded(version) ? version : 1;
}

void OS2TABLE::Write() {
  if (!BeginWrite()) return;
  // Has to run before the first field goes out, because it may change the average width, the
  // Windows metrics and the character range.
  Update();
  const uint16_t written = WrittenVersion();
  const auto type_bits = static_cast<uint16_t>(fsType);
  const auto selection_bits = static_cast<uint16_t>(fsSelection);
  // Must list the fields in the same order as Read, since the order is the file layout.
  const bool fields =
      WriteValue(*this, written) && WriteValue(*this, xAvgCharWidth) &&
      WriteValue(*this, usWeightClass) && WriteValue(*this, usWidthClass) &&
      WriteValue(*this, type_bits) && WriteValue(*this, ySubscriptXSize) &&
      WriteValue(*this, ySubscriptYSize) && WriteValue(*this, ySubscriptXOffset) &&
      WriteValue(*this, ySubscriptYOffset) && WriteValue(*this, ySuperscriptXSize) &&
      WriteValue(*this, ySuperscriptYSize) && WriteValue(*this, ySuperscriptXOffset) &&
      WriteValue(*this, ySuperscriptYOffset) && WriteValue(*this, yStrikeoutSize) &&
      WriteValue(*this, yStrikeoutPosition) && WriteValue(*this, sFamilyClass) &&
      PutBytes(*this, panose) && WriteValue(*this, ulUnicodeRange1) &&
      WriteValue(*this, ulUnicodeRange2) && WriteValue(*this, ulUnicodeRange3) &&
      WriteValue(*this, ulUnicodeRange4) && PutBytes(*this, achVendID) &&
      WriteValue(*this, selection_bits) && WriteValue(*this, usFirstCharIndex) &&
      WriteValue(*this, usLastCharIndex) && WriteValue(*this, sTypoAscender) &&
      WriteValue(*this, sTypoDescender) && WriteValue(*this, sTypoLineGap) &&
      WriteValue(*this, usWinAscent) && WriteValue(*this, usWinDescent);
  // Version 0 is complete here, with usWinDescent as its last field.
  if (!fields || written == 0) return;
  if (!WriteValue(*this, ulCodePageRange1) || !WriteValue(*this, ulCodePageRange2)) return;
  if (written >= 2 && tail.size() <= INT32_MAX) {
    // Written as raw bytes, with no conversion, just as Read took them in.
    WriteValues(tail.data(), 1, static_cast<int32_t>(tail.size()));
  }
}

// Sets defaults scaled to the font's units per em. For 2048 units the typographic ascender is
// 1536, the descender -348 and the line gap 61.
void OS2TABLE::Reset() {
  TTStreamed::Reset();
  const uint16_t upm = UnitsPerEmOf(*this);
  version = 0;
  xAvgCharWidth = 0;
  usWeightClass = 400;
  usWidthClass = 5;
  // 0 is installable embedding; bit 0 is reserved and must stay clear.
  fsType = 0;
  ySubscriptXSize = EmPart(upm, 0.1);
  ySubscriptYSize = EmPart(upm, 0.1);
  ySubscriptXOffset = 0;
  ySubscriptYOffset = EmPart(upm, 0.14);
  ySuperscriptXSize = EmPart(upm, 0.1);
  ySuperscriptYSize = EmPart(upm, 0.1);
  ySuperscriptXOffset = 0;
  ySuperscriptYOffset = EmPart(upm, 0.47);
  yStrikeoutSize = EmPart(upm, 0.05);
  yStrikeoutPosition = EmPart(upm, 0.25);
  sFamilyClass = 0;
  std::fill(std::begin(panose), std::end(panose), uint8_t{0});
  ulUnicodeRange1 = ulUnicodeRange2 = ulUnicodeRange3 = ulUnicodeRange4 = 0;
  // Copies exactly four bytes; the field has no terminating zero.
  std::memcpy(achVendID, "SWAP", 4);
  fsSelection = 0;
  usFirstCharIndex = 0;
  usLastCharIndex = 0;
  sTypoAscender = EmPart(upm, 0.75);
  sTypoDescender = EmPart(upm, -0.17);
  sTypoLineGap = EmPart(upm, 0.03);
  // Zero in both Windows metrics is also the signal for Update to measure them from the glyphs.
  usWinAscent = 0;
  usWinDescent = 0;
  ulCodePageRange1 = 0;
  ulCodePageRange2 = 0;
  tail.clear();
}

// Bits are numbered across the four words: bit 57 is bit 25 of ulUnicodeRange2. A number outside 0
// to 127 is ignored and leaves the state as it was.
void OS2TABLE::SetUnicodeRangeBit(int32_t bit, bool on) {
  if (bit < 0 || bit > 127) return;
  uint32_t* words[4] = {&ulUnicodeRange1, &ulUnicodeRange2, &ulUnicodeRange3, &ulUnicodeRange4};
  const uint32_t mask = uint32_t{1} << (bit % 32);
  uint32_t& word = *words[bit / 32];
  word = on ? (word | mask) : (word & ~mask);
  state = kBuilt;
}

void OS2TABLE::SetCodePageBit(int32_t bit, bool on) {
  if (bit < 0 || bit > 63) return;
  // The unsigned 1 makes the shift to bit 31 well defined. Bit 33 becomes mask 2 in the second
  // word.
  const uint32_t mask = uint32_t{1} << (bit % 32);
  uint32_t& word = bit < 32 ? ulCodePageRange1 : ulCodePageRange2;
  word = on ? (word | mask) : (word & ~mask);
  state = kBuilt;
}

// Sets a range's bit when at least threshold percent of its codes have a glyph. Without a cmap, or
// with neither Windows subtable, the bits stay as they are and just Update runs.
void OS2TABLE::ComputeUnicodeRanges(int32_t threshold) {
  // The lower limit of 1 matters: with 0, a range without a single mapped character would pass the
  // test.
  threshold = std::clamp(threshold, int32_t{1}, int32_t{100});
  TTF* font = FontOf(*this);
  auto* cmap = font ? dynamic_cast<cmapTABLE*>(font->GetTable(kTableCmap)) : nullptr;
  // A symbol subtable is checked first and clears all 128 bits, even if a Unicode subtable exists
  // beside it.
  if (cmap && cmap->FindSubtable(3, 0)) {
    for (int32_t bit = 0; bit < 128; ++bit)
      SetUnicodeRangeBit(bit, false);
  } else if (TTcmapSubtable* unicode = cmap ? cmap->FindSubtable(3, 1) : nullptr) {
    for (int row = 0;; ++row) {
      const UNICODE_RANGE* range = GetOS2UnicodeRange(row);
      if (!range || range->bit < 0) break;
      if (range->first == 0xFFFF) continue;
      // A range whose end lies before its start counts as having no codes, and its bit is cleared.
      const int64_t codes = range->last >= range->first ? range->last - range->first + 1 : 0;
      int64_t mapped = 0;
      for (uint32_t code = range->first; codes > 0 && code <= range->last; ++code) {
        // Codes above 0xFFFF count toward the size of the range but not as mapped.
        if (BmpGlyphOf(*unicode, code) != 0) ++mapped;
      }
      // Compares products instead of dividing, so nothing is rounded. With 128 codes and a
      // threshold of 50, 64 mapped codes give 6400 against 6400 and set the bit.
      SetUnicodeRangeBit(range->bit, codes > 0 && mapped * 100 >= codes * threshold);
    }
  }
  Update();
}

// Recomputes the fields that depend on other tables. It does nothing unless the font is known and
// both cmap and glyf are loaded, so a font with just some of its tables in memory keeps the stored
// values.
void OS2TABLE::Update() {
  TTF* font = FontOf(*this);
  if (!font) return;
  auto* cmap = dynamic_cast<cmapTABLE*>(font->GetTable(kTableCmap));
  auto* glyf = dynamic_cast<glyfTABLE*>(font->GetTable(kTableGlyf));
  if (!IsLoaded(cmap) || !IsLoaded(glyf)) return;
  state = kBuilt;
  TTcmapSubtable* unicode = cmap->FindSubtable(3, 1);
  TTcmapSubtable* symbol = cmap->FindSubtable(3, 0);
  // Prefers the Unicode subtable and takes the symbol one if there is no other. Both may be null,
  // and the steps below then manage without character codes.
  TTcmapSubtable* subtable = unicode ? unicode : symbol;
  const bool is_symbol = !unicode && symbol;
  const int32_t glyph_count = glyf->GlyphCount();

  // The weighted average needs each weighted name exactly once: a missing
  // or doubled letter makes the weights miss 1000.
  int64_t weight_total = 0, weighted_sum = 0, width_sum = 0;
  int64_t advanced_sum = 0, advanced_count = 0;
  for (int32_t index = 0; index < glyph_count; ++index) {
    const TTGLYPH* glyph = glyf->Glyph(index);
    if (!glyph) continue;
    // Collects the sums for all three averages in one pass; which of them counts is decided
    // afterwards.
    width_sum += glyph->advance_width;
    if (glyph->advance_width != 0) {
      advanced_sum += glyph->advance_width;
      ++advanced_count;
    }
    const int32_t weight = WeightOf(glyph->NameText());
    weight_total += weight;
    weighted_sum += int64_t{weight} * glyph->advance_width;
  }
  // Rounded to the nearest, halves up (the values are not negative).
  auto mean = [](int64_t sum, int64_t count) { return (sum + count / 2) / count; };
  int64_t average = 0;
  // Advances of 500, 0 and 601 show the difference: this branch gives (1101 + 1) / 2 = 551, while
  // the plain mean at the end divides by all three glyphs and gives 367.
  if (WrittenVersion() >= 3) {
    // From version 3 on, the mean of every advance that is not zero.
    average = advanced_count > 0 ? mean(advanced_sum, advanced_count) : 0;
  } else if (unicode && !symbol && weight_total == kWeightTotal) {
    // The weights are thousandths, so the sum is divided by 1000: if every weighted glyph is 500
    // wide, the result is 500.
    average = mean(weighted_sum, kWeightTotal);
  } else {
    average = glyph_count > 0 ? width_sum / glyph_count : 0;
  }
  // Advances are unsigned: an average past the signed field is held at its
  // largest value rather than turned negative.
  xAvgCharWidth = static_cast<int16_t>(std::min<int64_t>(average, INT16_MAX));

  // Measured only while both are zero. Values that were read, set by hand or computed by an
  // earlier call are kept; to have them measured again after the glyphs change, set both to 0
  // first.
  if (usWinAscent == 0 && usWinDescent == 0) {
    int32_t ascent = 0, descent = 0;
    auto measure = [&](int32_t index) {
      const TTGLYPH* glyph = glyf->Glyph(index);
      if (!glyph) return;
      ascent = std::max<int32_t>(ascent, glyph->yMax);
      // Descent is a positive distance below the baseline: a yMin of -212 gives 212. Starting from
      // 0, a glyph that lies wholly above the baseline adds nothing.
      descent = std::max<int32_t>(descent, -int32_t{glyph->yMin});
    };
    if (subtable) {
      // Measures just the glyphs that the ANSI positions reach, so a tall glyph outside that set
      // does not raise the metrics.
      for (int position = 0; position < kAnsiCodeCount; ++position) {
        const uint32_t code = is_symbol ? kSymbolCodeBase + position
                                        : static_cast<uint32_t>(AnsiCodeToUnicode(position));
        const uint16_t glyph = BmpGlyphOf(*subtable, code);
        if (glyph == 0 || glyph == 0xFFFF) continue;
        measure(glyph);
      }
    } else {
      // With no subtable to look codes up in, the first glyphs by index stand in for the ANSI set.
      for (int32_t index = 0; index < std::min(glyph_count, kAnsiCodeCount); ++index)
        measure(index);
    }
    const int64_t margin = font->win_metrics_margin;
    // The sum is formed in 64 bits and clamped before the cast, so a large margin stops at 0xFFFF
    // and a negative one at 0 instead of wrapping.
    usWinAscent = static_cast<uint16_t>(std::clamp<int64_t>(ascent + margin, 0, 0xFFFF));
    usWinDescent = static_cast<uint16_t>(std::clamp<int64_t>(descent + margin, 0, 0xFFFF));
  }

  if (subtable) {
    // The lowest and the highest code mapped (a walk over the mappings, which
    // does not make the subtable's array).
    bool any = false;
    uint32_t first = 0, last = 0;
    // Takes the first code visited as the lowest and the last one as the highest, so it relies on
    // the walk going in ascending order. The flag is needed because 0 can itself be a mapped code.
    subtable->ForEachMapped([&](uint32_t code, uint32_t) {
      if (!any) first = code;
      any = true;
      last = code;
    });
    usFirstCharIndex = any ? static_cast<uint16_t>(first) : 0;
    usLastCharIndex = any ? static_cast<uint16_t>(last) : 0;
    // The field is 16 bits: a font that maps characters above the BMP in
    // its UCS-4 subtable says so with 0xFFFF, not with its last BMP code.
    if (MapsAboveBmp(cmap->FindSubtable(3, 10))) usLastCharIndex = 0xFFFF;
  }
}

// ---- PCLT ----

pcltTABLE::pcltTABLE(TTF* font, uint32_t length_value, uint32_t checksum_value,
                     uint32_t offset_value)
    : TTF_TABLE(GetTagInfo(kTablePCLT)->tag, font, length_value, checksum_value, offset_value) {}

TTObject* pcltTABLE::Clone() const {
  try {
    return new pcltTABLE(*this);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// All fields after the base part have a fixed size, so nothing here allocates.
void pcltTABLE::CopyFrom(const TTObject& other) {
  if (&other == this) return;
  TTF_TABLE::CopyFrom(other);
  const auto* source = dynamic_cast<const pcltTABLE*>(&other);
  if (!source) return;
  version = source->version;
  fontNumber = source->fontNumber;
  pitch = source->pitch;
  xHeight = source->xHeight;
  style = source->style;
  typeFamily = source->typeFamily;
  capHeight = source->capHeight;
  symbolSet = source->symbolSet;
  std::copy(std::begin(source->typeface), std::end(source->typeface), std::begin(typeface));
  std::copy(std::begin(source->characterComplement), std::end(source->characterComplement),
            std::begin(characterComplement));
  std::copy(std::begin(source->fileName), std::end(source->fileName), std::begin(fileName));
  strokeWeight = source->strokeWeight;
  widthType = source->widthType;
  serifStyle = source->serifStyle;
  reserved = source->reserved;
}

void pcltTABLE::Read() {
  if (!BeginRead()) return;
  // A short read leaves error 4 and the fields read so far.
  (void)(ReadValue(*this, version) && ReadValue(*this, fontNumber) && ReadValue(*this, pitch) &&
         ReadValue(*this, xHeight) && ReadValue(*this, style) && ReadValue(*this, typeFamily) &&
         ReadValue(*this, capHeight) && ReadValue(*this, symbolSet) && GetBytes(*this, typeface) &&
         GetBytes(*this, characterComplement) && GetBytes(*this, fileName) &&
         ReadValue(*this, strokeWeight) && ReadValue(*this, widthType) &&
         ReadValue(*this, serifStyle) && ReadValue(*this, reserved));
}

// Mirrors the field order of Read, and the two must change together. Unlike in OS/2, no field is
// recomputed before writing.
void pcltTABLE::Write() {
  if (!BeginWrite()) return;
  (void)(WriteValue(*this, version) && WriteValue(*this, fontNumber) && WriteValue(*this, pitch) &&
         WriteValue(*this, xHeight) && WriteValue(*this, style) && WriteValue(*this, typeFamily) &&
         WriteValue(*this, capHeight) && WriteValue(*this, symbolSet) &&
         PutBytes(*this, typeface) && PutBytes(*this, characterComplement) &&
         PutBytes(*this, fileName) && WriteValue(*this, strokeWeight) &&
         WriteValue(*this, widthType) && WriteValue(*this, serifStyle) &&
         WriteValue(*this, reserved));
}

void pcltTABLE::Reset() {
  TTStreamed::Reset();
  const uint16_t upm = UnitsPerEmOf(*this);
  const TTF* font = FontOf(*this);
  const auto* hhea = font ? dynamic_cast<const hheaTABLE*>(font->GetTable(kTableHhea)) : nullptr;
  version = 0;
  fontNumber = 0;
  // EmPart returns a signed value and the cast restores the unsigned one: 65535 units give 43908,
  // which is negative as int16_t and 43908 again here.
  pitch = static_cast<uint16_t>(EmPart(upm, 0.67));
  xHeight = static_cast<uint16_t>(upm >> 1);
  style = 0;
  typeFamily = 0;
  // Uses the ascender of the hhea table in place of a measured capital height, or 0 if the font or
  // that table is not there.
  capHeight = static_cast<uint16_t>(hhea ? hhea->ascender : 0);
  symbolSet = 926;
  // Padded with spaces rather than zeros.
  std::fill(std::begin(typeface), std::end(typeface), uint8_t{' '});
  static constexpr uint8_t kComplement[8] = {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  std::copy(std::begin(kComplement), std::end(kComplement), std::begin(characterComplement));
  // Fills all six bytes, leading spaces included, without a terminating zero.
  std::memcpy(fileName, "   R00", 6);
  strokeWeight = 0;
  widthType = 0;
  serifStyle = 0;
  reserved = 0;
}
