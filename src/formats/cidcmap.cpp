/*
 * Parses a CMap resource into a table of 65536 CIDs, one for each pair of high and low code bytes.
 * Both Read and ReadFromMemory empty the object, open a token stream and hand it to ReadStream,
 * which looks for the header comment and then acts on keywords one at a time. PostScript puts
 * operands before their operator, so ReadStream remembers the preceding token for the block counts
 * and for usecmap, while dictionary keys take their value from the token that follows. Code
 * strings go through ParseCode and reach the table through SetCIDRange and SetCID, which drop what
 * the table cannot hold.
 */
#include "formats/cidcmap.h"

#include <cstring>

#include "formats/text_helpers.h"

namespace {

// The position of a text here is its Keyword value, so both lists must keep the same order.
// Inserting a word in one of them alone shifts the meaning of those after it.
constexpr const char* kKeywords[] = {
    "FontName",
    "FullName",
    "Notice",
    "Version",
    "Registry",
    "Ordering",
    "Supplement",
    "UIDBase",
    "XUID",
    "BeginBaseFonts",
    "EndBaseFonts",
    "TotalCharacters",
    "BeginCharacterData",
    "BaseFont",
    "usecmap",
    "usefont",
    "beginusematrix",
    "endusematrix",
    "begincodespacerange",
    "endcodespacerange",
    "begincmap",
    "endcmap",
    "begincidchar",
    "endcidchar",
    "begincidrange",
    "endcidrange",
    "beginnotdefchar",
    "endnotdefchar",
    "beginnotdefrange",
    "endnotdefrange",
    "begin",
    "end",
    "def",
    "CIDSystemInfo",
    "CMapName",
    "CMapVersion",
    "CMapType",
    "UIDOffset",
    "WMode",
    "CIDInit",
    "beginrearrangedfont",
    "endrearrangedfont",
    "beginbfchar",
    "endbfchar",
    "beginbfrange",
    "endbfrange",
    "BeginIndexData",
    "CIDindex",
    "CIDrange",
    "EndIndexData",
    "BeginFontInfo",
    "EndFontInfo",
    "CID:",
    "FONT:",
    "GLYPH:",
};

// This compares the lengths alone; two entries swapped in one list would still compile.
static_assert(sizeof kKeywords / sizeof kKeywords[0] == icidstream::kKeywordCount);

// A text shorter than the prefix fails at its terminating zero, so nothing past its end is read.
bool StartsIgnoringCase(const char* text, const char* prefix) {
  for (; *prefix; ++text, ++prefix) {
    if (LowerAscii(*text) != LowerAscii(*prefix)) return false;
  }
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The header comment's text (its line begins "%!").
constexpr char kHeader[] = "!PS-Adobe-3.0 Resource-CMap";
// Counts the first token too: when the 200th token is not the header, the read fails.
constexpr int kHeaderSearchTokens = 200;
constexpr int kCodeCount = 256 * 256;
constexpr int kTextSize = ipsstream::kTokenSize - 1;

}  // namespace

// Scans the table in order, testing the first character exactly before the comparison that ignores
// case. The position found is used directly as a Keyword in ReadStream's switch.
int icidstream::KeywordIndex(const char* text) const {
  if (!text || !*text) return -1;
  for (int i = 0; i < kKeywordCount; ++i) {
    if (kKeywords[i][0] == text[0] && EqualIgnoringCase(kKeywords[i], text)) return i;
  }
  return -1;
}

const char* icidstream::KeywordText(int index) {
  return index >= 0 && index < kKeywordCount ? kKeywords[index] : nullptr;
}

// The table has its full size from the start, so GetCID can be called before anything is read and
// gives kUnmapped.
CIDCMAP::CIDCMAP() : codes(kCodeCount, kUnmapped) {}

// Goes further than Clear, which leaves fileName, the numbers and the code table alone. Both
// readers call it first, so a failed read never shows values of an earlier CMap.
void CIDCMAP::Reset() {
  Clear();
  FreeString(&fileName);
  supplement = 0;
  version = 0.0;
  uidOffset = -1;
  std::memset(xuid, 0, sizeof xuid);
  xuidCount = 0;
  wmode = 0;
  codes.assign(kCodeCount, kUnmapped);
}

void CIDCMAP::Clear() {
  FreeString(&name);
  FreeString(&registry);
  FreeString(&ordering);
  FreeString(&useCMap);
  notdefRanges.RemoveAll();
}

uint16_t CIDCMAP::GetCID(int high, int low) const {
  if (high < 0 || high > 255 || low < 0 || low > 255) return kUnmapped;
  const size_t index = size_t(high) * 256 + size_t(low);
  return index < codes.size() ? codes[index] : kUnmapped;
}

void CIDCMAP::SetCID(int high, int low, int cid) {
  if (high < 0 || high > 255 || low < 0 || low > 255) return;
  // A CID past the 16-bit store would wrap onto another glyph.
  if (cid < 0 || cid >= kUnmapped) return;
  // The table is a public member and may have been resized; one of the wrong size is replaced by
  // an unmapped one before the write.
  if (codes.size() != size_t(kCodeCount)) codes.assign(kCodeCount, kUnmapped);
  codes[size_t(high) * 256 + size_t(low)] = uint16_t(cid);
}

// CIDs are counted from firstLow as given, not from the clamped start, so each code keeps its
// partner: with firstLow -2 and cid 10, low byte 0 gets 12. The sum is 64 bits wide so that a
// large cid cannot overflow.
void CIDCMAP::SetCIDRange(int high, int firstLow, int lastLow, int cid) {
  const int first = firstLow < 0 ? 0 : firstLow;
  const int last = lastLow > 255 ? 255 : lastLow;
  for (int low = first; low <= last; ++low) {
    const int64_t value = int64_t(cid) + (low - firstLow);
    // Values rise with the low byte, so once one is too large the rest are too. Negative ones are
    // merely skipped, as later ones may reach 0.
    if (value >= kUnmapped) break;
    if (value >= 0) SetCID(high, low, int(value));
  }
}

// "8140" gives high 0x81 and low 0x40; "20" gives high 0 and low 0x20, so a one-byte code shares
// its slot with the two-byte code "0020". The outputs are written only on success.
int CIDCMAP::ParseCode(const char* hexDigits, int* high, int* low) {
  if (!hexDigits) return 0;
  const size_t length = std::strlen(hexDigits);
  if (length < 1 || length > 4) return 0;
  int value = 0;
  for (size_t i = 0; i < length; ++i) {
    const int digit = HexValue(hexDigits[i]);
    if (digit < 0) return 0;
    value = value * 16 + digit;
  }
  // Four digits at most: the high byte never exceeds 255.
  if (high) *high = value >> 8;
  if (low) *low = value & 0xFF;
  return 1;
}

int CIDCMAP::Read(const char* path) {
  Reset();
  // Must follow Reset, which frees fileName. The name is set before the file is opened and so
  // remains when opening fails.
  SetString(&fileName, path);
  icidstream s(path);
  if (s.fail()) return 0;
  return ReadStream(s);
}

int CIDCMAP::ReadFromMemory(const uint8_t* data, size_t size) {
  Reset();
  icidstream s(data, size);
  return ReadStream(s);
}

int CIDCMAP::ReadStream(icidstream& s) {
  char text[ipsstream::kTokenSize];

  // The header comment comes early, after nothing but comments or tokens.
  int kind = s.NextToken(text, kTextSize);
  // The very first token must be a comment, which turns away other kinds of file at once; the
  // header itself may come later.
  if (kind != ipsstream::kComment) return 0;
  for (int i = 1;; ++i) {
    if (kind == ipsstream::kComment && StartsIgnoringCase(text, kHeader)) break;
    if (i >= kHeaderSearchTokens) return 0;
    kind = s.NextToken(text, kTextSize);
    if (kind == ipsstream::kEnd) return 0;
  }

  // The token before the current one: counts for the blocks, the CMap name
  // for usecmap.
  int previousKind = ipsstream::kEnd;
  int32_t previousInteger = 0;
  std::vector<char> previousText(ipsstream::kTokenSize, 0);

  // One code of an entry: a hexadecimal string of one to four digits.
  auto read_code = [&](int* high, int* low) {
    // Advances the stream even when it fails, so a caller cannot retry the token as something
    // else.
    return s.NextToken(text, kTextSize) == ipsstream::kHexString && ParseCode(text, high, low);
  };
  auto read_cid = [&](int32_t* cid) {
    if (s.NextToken(text, kTextSize) != ipsstream::kInteger) return false;
    *cid = s.integer;
    return true;
  };

  for (;;) {
    kind = s.NextToken(text, kTextSize);
    if (kind == ipsstream::kEnd) {
      // A token that does not convert or is cut off is no end of the file.
      return s.ReachedEnd() ? 1 : 0;
    }
    // Skipped before the previous token is updated, so a comment between a count and its block
    // keyword does no harm.
    if (kind == ipsstream::kComment) continue;
    // Dictionary keys arrive as names and operators as words, so both are looked up. A string that
    // happens to spell a keyword is not.
    const int keyword =
        (kind == ipsstream::kWord || kind == ipsstream::kName) ? s.KeywordIndex(text) : -1;
    switch (keyword) {
      case icidstream::kRegistry:
      case icidstream::kOrdering:
        if (s.NextToken(text, kTextSize) != ipsstream::kString) return 0;
        SetString(keyword == icidstream::kRegistry ? &registry : &ordering, text);
        break;
      case icidstream::kCMapName:
        if (s.NextToken(text, kTextSize) != ipsstream::kName) return 0;
        SetString(&name, text);
        break;
      case icidstream::kSupplement:
      case icidstream::kUIDOffset:
      case icidstream::kWMode: {
        if (s.NextToken(text, kTextSize) != ipsstream::kInteger) return 0;
        int32_t* field = keyword == icidstream::kSupplement  ? &supplement
                         : keyword == icidstream::kUIDOffset ? &uidOffset
                                                             : &wmode;
        *field = s.integer;
        break;
      }
      case icidstream::kCMapVersion:
        // A file that ends cleanly here still counts as read, while the other fields fail when
        // their value is missing.
        if (s.NextToken(text, kTextSize) == ipsstream::kEnd) return s.ReachedEnd() ? 1 : 0;
        version = s.number;
        break;
      case icidstream::kXUID: {
        if (s.NextToken(text, kTextSize) != ipsstream::kOpenArray) return 0;
        for (;;) {
          const int element = s.NextToken(text, kTextSize);
          if (element == ipsstream::kEnd) return 0;
          if (element == ipsstream::kClose) break;
          // Elements past the twentieth are read and dropped, so the stream still arrives at the
          // closing bracket.
          if (xuidCount < kMaxXUID) xuid[xuidCount++] = s.integer;
        }
        break;
      }
      case icidstream::kUsecmap:
        if (previousKind != ipsstream::kName) return 0;
        SetString(&useCMap, previousText.data());
        break;
      case icidstream::kBegincidchar:
      case icidstream::kBegincidrange:
      case icidstream::kBeginnotdefchar:
      case icidstream::kBeginnotdefrange: {
        // The count stands before the keyword, as in "2 begincidrange"; without it the number of
        // entries is unknown.
        if (previousKind != ipsstream::kInteger) return 0;
        const bool range =
            keyword == icidstream::kBegincidrange || keyword == icidstream::kBeginnotdefrange;
        const bool notdef =
            keyword == icidstream::kBeginnotdefchar || keyword == icidstream::kBeginnotdefrange;
        // Entry by entry: a count from the file reserves nothing, and the
        // bytes run out long before a large one.
        for (int32_t entry = 0; entry < previousInteger; ++entry) {
          int high = 0, low = 0, lastHigh = 0, lastLow = 0;
          int32_t cid = 0;
          if (!read_code(&high, &low)) return 0;
          if (range) {
            if (!read_code(&lastHigh, &lastLow)) return 0;
          } else {
            // A single code is treated as a range of one, so both block forms share the storing
            // code below.
            lastHigh = high;
            lastLow = low;
          }
          if (!read_cid(&cid)) return 0;
          if (notdef) {
            // The casts lose nothing, since ParseCode yields bytes. Notdef ranges may span several
            // high bytes and leave the code table untouched, so GetCID still gives kUnmapped for
            // them.
            const CIDNOTDEFRANGE r = {uint8_t(low), uint8_t(lastLow), uint8_t(high),
                                      uint8_t(lastHigh), cid};
            notdefRanges.Append(&r, 1);
          } else if (high != lastHigh) {
            // A CID range has to stay within one high byte, because SetCIDRange fills a single row
            // of the table.
            return 0;
          } else {
            // For <8140> <817E> 633, row 0x81 gets 633 to 695 at low bytes 0x40 to 0x7E. A last
            // code below the first stores nothing.
            SetCIDRange(high, low, lastLow, cid);
          }
        }
        break;
      }
      case icidstream::kEndcmap:
        // Stopping here matters: CMap files usually go on with a bare CMapName operand for
        // defineresource, which would be taken as the key and fail for want of a name.
        return 1;
      default:
        // Keywords without a case of their own, such as def, also land here. The continue below
        // skips the reset after the switch, which would wipe what is saved here.
        previousKind = kind;
        previousInteger = s.integer;
        std::memcpy(previousText.data(), text, ipsstream::kTokenSize);
        continue;
    }
    // A keyword that was acted on leaves nothing for the next one to use.
    previousKind = ipsstream::kEnd;
  }
}
