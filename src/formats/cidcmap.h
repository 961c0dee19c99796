// CMap resources: the mapping of one- and two-byte character codes to the
// CIDs of CID-keyed fonts, read (never written) for the font window's
// "Open CMap file..." command.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/ps_stream.h"
#include "model/exarray.h"
#include "model/strings.h"

// Codes from first to last (high and low bytes) that show the glyph of CID.
struct CIDNOTDEFRANGE {
  uint8_t firstLow;
  uint8_t lastLow;
  uint8_t firstHigh;
  uint8_t lastHigh;
  int32_t cid;
};

// The token stream of CMap files: the PostScript tokens with the CMap's
// keyword table.
class icidstream : public ipsstream {
 public:
  // Positions in the keyword table.
  enum Keyword {
    kFontName,
    kFullName,
    kNotice,
    kVersion,
    kRegistry,
    kOrdering,
    kSupplement,
    kUIDBase,
    kXUID,
    kBeginBaseFonts,
    kEndBaseFonts,
    kTotalCharacters,
    kBeginCharacterData,
    kBaseFont,
    kUsecmap,
    kUsefont,
    kBeginusematrix,
    kEndusematrix,
    kBegincodespacerange,
    kEndcodespacerange,
    kBegincmap,
    kEndcmap,
    kBegincidchar,
    kEndcidchar,
    kBegincidrange,
    kEndcidrange,
    kBeginnotdefchar,
    kEndnotdefchar,
    kBeginnotdefrange,
    kEndnotdefrange,
    kBegin,
    kEndDict,
    kDef,
    kCIDSystemInfo,
    kCMapName,
    kCMapVersion,
    kCMapType,
    kUIDOffset,
    kWMode,
    kCIDInit,
    kBeginrearrangedfont,
    kEndrearrangedfont,
    kBeginbfchar,
    kEndbfchar,
    kBeginbfrange,
    kEndbfrange,
    kBeginIndexData,
    kCIDindex,
    kCIDrange,
    kEndIndexData,
    kBeginFontInfo,
    kEndFontInfo,
    kCIDColon,
    kFONTColon,
    kGLYPHColon,
    kKeywordCount
  };

  using ipsstream::ipsstream;
  // The first character must match exactly, the rest without regard to case
  // (so CMAPNAME is CMapName, cmapname is no keyword); -1 for other words.
  int KeywordIndex(const char* text) const override;
  // The text of a keyword; null outside the table.
  static const char* KeywordText(int index);
};

struct CIDCMAP {
  static constexpr int kMaxXUID = 20;
  static constexpr uint16_t kUnmapped = 0xFFFF;

  OWNED_STRING name;  // /CMapName
  OWNED_STRING registry;
  OWNED_STRING ordering;
  int32_t supplement = 0;
  double version = 0.0;  // /CMapVersion
  int32_t uidOffset = -1;
  int32_t xuid[kMaxXUID] = {};  // the first kMaxXUID numbers of /XUID
  int32_t xuidCount = 0;
  int32_t wmode = 0;
  OWNED_STRING useCMap;  // named by usecmap; not read
  OWNED_STRING fileName;
  EXARRAY<CIDNOTDEFRANGE> notdefRanges;
  // 256 x 256 CIDs, indexed by high byte * 256 + low byte; kUnmapped for a
  // code without CID. Read through GetCID.
  std::vector<uint16_t> codes;

  CIDCMAP();

  // 1 when a CMap was read (to endcmap or the end of the file), 0 when the
  // file cannot be read or is no CMap, or when an entry is malformed (what
  // was read until then stays).
  int Read(const char* path);
  // The same for bytes in memory; fileName is left empty.
  int ReadFromMemory(const uint8_t* data, size_t size);

  // kUnmapped for a code without CID (also outside 0..255).
  uint16_t GetCID(int high, int low) const;
  // CIDs outside 0..0xFFFE cannot be stored: such codes stay unmapped.
  void SetCID(int high, int low, int cid);
  // Consecutive CIDs from cid on for the low bytes firstLow..lastLow.
  void SetCIDRange(int high, int firstLow, int lastLow, int cid);
  // Splits a code of one to four hexadecimal digits: the last two are the low
  // byte, those before them the high byte (0 when none). 0 for no digits,
  // more than four or a character that is no hexadecimal digit.
  static int ParseCode(const char* hexDigits, int* high, int* low);
  // Frees the strings and the notdef ranges.
  void Clear();

 private:
  void Reset();
  int ReadStream(icidstream& s);
};
