// The native font file (".vfb", and the older ".vfa" read only): OPENSTREAM
// reads a whole font, SAVESTREAM writes one. The records of each group are read
// and written in one source file each, named in the blocks below.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "formats/tagstream.h"
#include "model/points.h"
#include "model/strings.h"

class BINSTREAM;
class CONTOUR;
class FONT;
class GLYPH;

// The font window's state stamped into a file (record 1742).
struct WINDOWSTATE {
  static constexpr int32_t kShowsUnicode = 1;    // Unicode ranges or code pages
  static constexpr int32_t kShowsCodepages = 2;  // code pages

  int32_t flags = 0;
  int32_t codepages = 0;  // code pages the program had loaded
  int32_t encodings = 0;  // encodings the program had loaded
  int32_t slot = -1;      // the entry of the font window's encoding list, -1 none

  void Fill(const FONT& font, int32_t encodingSlot);
  void Write(BINSTREAM& s) const;
  // Fields 1 to 4 in any order until field 0, an unknown field or the end.
  void Read(BINSTREAM& s);
  // True when the stamp was made with the code pages and encodings loaded now.
  bool Check() const;
  bool ShowsUnicode() const { return (flags & kShowsUnicode) != 0; }
  bool ShowsCodepages() const { return (flags & kShowsCodepages) != 0; }
};

class OPENSTREAM : public TAGSTREAMI {
 public:
  // ReadFont flag: refuse a file that holds a Multiple Master block.
  static constexpr uint32_t kRefuseMultipleMaster = 8;

  OPENSTREAM(const char* path, int mode);
  OPENSTREAM(const uint8_t* data, size_t size, int mode);
  ~OPENSTREAM() override;

  // ---- whole-font reader (vfb_reader.cpp) ----
  // Creates *font (with its default encoding) when null; *second receives a
  // font only when the file carries one. 1 on success; on failure the caller
  // deletes what it got.
  int ReadFont(FONT** font, FONT** second, uint32_t flags);
  // The font's PostScript name, terminated and cut to size; 0 when none.
  int ReadFontName(char* out, size_t size);
  // A glyph whose master count differs from its font's is damage. A glyph
  // with fewer masters is widened, every master it lacks a copy of its master
  // 0 (invented, but nothing is lost); one with more masters cannot be
  // narrowed without losing some, and the answer is then 0 (the file is
  // refused). Empty slots have nothing to match; a glyph without nodes still
  // has per-master metrics, hints and guides and is matched like any other.
  static int MatchMasters(GLYPH& glyph, int32_t masters);
  // Every glyph of the font to FontMasters(font); 0 when one cannot be.
  static int MatchMasters(FONT& font);
  // ---- end whole-font reader ----

  // ---- font information records (vfb_info.cpp) ----
  int ReadFontInfo(FONT& font);
  bool carried_hhea = false;  // the block held record 1278 or 1279
  // ---- end font information records ----

  // ---- encoding, Multiple Master and font-level records (vfb_font_records.cpp) ----
  int ReadEncoding(FONT& font);        // after 262 (or 268, into that font)
  int ReadMultipleMaster(FONT& font);  // after 271
  int ReadKerning(FONT& font);         // after 272
  // One font-level record whose header was read: 1066, 1294, 1295, 1742, 1743, 1744.
  int ReadFontRecord(FONT& font, uint16_t tag, uint32_t length);
  int32_t restored_slot = -1;  // the encoding slot of an accepted window state
  // ---- end encoding, Multiple Master and font-level records ----

  // ---- glyph records (vfb_glyph.cpp) ----
  // A main-font glyph record whose header was read (2001, 2006, 1250 and the
  // records in 2002..2020); *current is the glyph of the last 2001, null after
  // 2006.
  int ReadGlyphRecord(FONT& font, uint16_t tag, uint32_t length, GLYPH** current);
  // After a group's opening record (1236 or 1239): reads up to 1231 into a new
  // glyph owned by the caller.
  int ReadGlyphGroup(GLYPH** glyph);
  // ---- end glyph records ----

  // ---- older form (vfa_reader.cpp) ----
  int ReadOldFont(FONT** font);
  int ReadOldFontInfo(FONT& font);
  int ReadOldGlyph(GLYPH** glyph);
  int ReadSubroutines();
  int DecodePoints(CONTOUR& contour, const uint8_t* records, int32_t count, IPOINT origin);

  static constexpr int kExtraNames = 385;  // names of codes 256..640
  static constexpr int kOldCodes = 640;
  int older_form = 0;
  std::vector<std::vector<uint8_t>> subroutines;  // 1000 entries at construction
  std::vector<int32_t> glyph_codes;               // per glyph read, its code
  std::vector<uint32_t> hint_list_h;              // shared hint lists (1282, 1283)
  std::vector<uint32_t> hint_list_v;
  std::array<OWNED_STRING, kExtraNames> extra_names;
  std::array<int32_t, kOldCodes> code_to_glyph;  // -1 at construction
  IPOINT last_point;
  // Nodes that subroutine calls have produced so far in this read; bounded so
  // that nested calls cannot blow a small file up into a huge outline.
  int64_t call_nodes = 0;
  // ---- end older form ----
};

class SAVESTREAM : public TAGSTREAMO {
 public:
  static constexpr int32_t kGlyphLimit = 5000;  // fonts of this many slots are refused
  static constexpr uint16_t kEncodingFirst = 1;
  static constexpr uint16_t kFullInfo = 4;

  SAVESTREAM(const char* path, int mode);
  explicit SAVESTREAM(int mode);  // into memory

  uint16_t write_flags = 7;
  int32_t encoding_slot = -1;

  // ---- whole-font writer (vfb_writer.cpp) ----
  // 1 on success; 0 on failure or refusal. A refused font (null, or 5000 glyph
  // slots or more) leaves the target untouched.
  int WriteFont(FONT* font, FONT* second);
  // ---- end whole-font writer ----

  // ---- font information records (vfb_info.cpp) ----
  int WriteFontInfo(const FONT& font);
  // ---- end font information records ----

  // ---- encoding, Multiple Master and font-level records (vfb_font_records.cpp) ----
  int WriteEncoding(const FONT& font, bool second);
  int WriteMultipleMaster(const FONT& font);
  int WriteFontRecords(const FONT& font);    // 1294, 1295, 1066 when present
  int WriteExportParams(const FONT& font);   // 1743 and 1744 when present
  int WriteWindowState(const FONT& font);    // 1742
  // ---- end encoding, Multiple Master and font-level records ----

  // ---- glyph records (vfb_glyph.cpp) ----
  int WriteGlyph(GLYPH* glyph, bool second);
  int WriteGlyphExtras(const GLYPH& glyph);
  // ---- end glyph records ----
};
