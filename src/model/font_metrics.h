// The metrics record that metrics files are made from and read into: font-wide
// names and values, one master's values, an encoding, and per glyph its name,
// advance width, box and kerning pairs, all in the record's own units per em.
#pragma once

#include <cstdint>
#include <memory>

#include "model/encoding.h"
#include "model/exarray.h"
#include "model/fontinfo.h"
#include "model/points.h"
#include "model/strings.h"

class FONT;
struct WEIGHTVECTOR;

// How well a metrics record fits a font (FONTMETRICS::CompareWithFont).
struct METRICSCOMPARISON {
  int32_t entries = 0;             // glyph records in the metrics
  int32_t matched = 0;             // glyphs of the font that have a record
  double similarity = 0.0;         // 0 to 1
  int32_t average_difference = 0;  // record width minus glyph width, averaged
  int32_t wider = 0;               // glyphs whose record width is larger
  int32_t narrower = 0;            // glyphs whose record width is smaller
  int32_t equal = 0;
  int32_t pairs_found = 0;  // record pairs whose glyphs the font has
  int32_t pairs_new = 0;    // of those, pairs the font lacks

  void Clear() { *this = METRICSCOMPARISON(); }
};

// A kerning pair of a glyph record: key is the index, in the record's glyph
// records, of the right-hand glyph.
struct METRICPAIR {
  int32_t key = 0;
  int32_t value = 0;
};

struct METRICSGLYPH {
  SRECT bbox = {32767, 32767, -32767, -32767};
  int16_t width = 0;
  OWNED_STRING name;
  EXARRAY<METRICPAIR> pairs;  // grows by 8 pairs

  METRICSGLYPH() = default;
  METRICSGLYPH(const METRICSGLYPH&) = delete;
  METRICSGLYPH& operator=(const METRICSGLYPH&) = delete;

  // Empty box, width 0; name and pairs are not freed (see Clear).
  void Init();
  // Frees the name and the pairs, then Init.
  void Clear();
  // Index of the pair with that key, -1 if none.
  int32_t FindKernPair(int32_t key) const;
  // A value of 0 removes the pair (its storage goes with the last one);
  // otherwise the pair takes the value or is appended.
  void SetKernPair(int32_t key, int32_t value);
};

class FONTMETRICS {
 public:
  FONTINFO info;  // its upm (1000 when constructed) is the unit of every value
  MASTERINFO master;
  EXARRAY<METRICSGLYPH*> glyphs;  // owned
  ENCODING encoding;
  int32_t encoding_id = 1;
  // The AFM reader enters a glyph into the encoding only for codes 0 up to
  // this one; set by the plain constructor alone.
  int32_t code_limit = 0;
  OWNED_STRING default_glyph;  // the PFM default character

  // Encoding id 1 loaded from the encoding list ("_%04i" names when missing).
  FONTMETRICS();
  FONTMETRICS(const FONTMETRICS&) = delete;
  FONTMETRICS& operator=(const FONTMETRICS&) = delete;
  ~FONTMETRICS();

  // A record filled from the font at the weights (the font's own when null).
  static std::unique_ptr<FONTMETRICS> FromFont(FONT* font, const WEIGHTVECTOR* weights,
                                               int makeNames);
  // A record of the listed glyphs (see FillFromFont), for preview fonts.
  static std::unique_ptr<FONTMETRICS> FromFontGlyphs(FONT* font, const WEIGHTVECTOR* weights,
                                                     const int32_t* list);

  // Fills the record from the font, scaled from the font's units per em to the
  // record's. list, when given, is a count followed by that many glyph
  // indexes: entry 0 stands for a ".notdef" of half an em, entry k for the
  // font's glyph of that index named by the encoding at code k + 62. Without
  // a list every glyph, under its own name, and the kerning pairs. Nothing
  // without a font.
  void FillFromFont(FONT* font, const WEIGHTVECTOR* weights, int makeNames, const int32_t* list);

  // The first glyph record of that name (byte for byte): 1 and its index, or
  // 0 and -1.
  int FindChar(const char* name, int32_t* index) const;
  // The glyph record at index, null outside the records.
  const METRICSGLYPH* GlyphAt(int32_t index) const;

  // Every reader returns 0 when the file was read and a non-zero value when it
  // could not be opened or read; the FromMemory forms read the bytes of a whole
  // file. Every writer writes beside the target and renames, so a failure
  // leaves an existing file as it was; 0 when written.

  // ---- AFM files (afm_file.cpp) ----
  // The low two flag bits choose the encoding scheme (1 standard, 2 as the
  // record says, 0 and 3 font-specific).
  int ReadAFM(const char* path);
  int ReadAFMFromMemory(const char* data, size_t size);
  int WriteAFM(const char* path, int flags) const;
  // ---- end AFM files ----

  // ---- PFM files (pfm_file.cpp) ----
  // -2: no code holds a glyph record (nothing written). Flag 0x1000 writes a
  // preview file. The reader names the characters through `encoding`, which
  // the caller fills first; -2 for an inverted character range.
  static constexpr int kPfmPreview = 0x1000;
  int ReadPFM(const char* path);
  int ReadPFMFromMemory(const uint8_t* data, size_t size);
  int WritePFM(const char* path, int flags) const;
  // ---- end PFM files ----

  // ---- INF files (inf_file.cpp) ----
  int ReadINF(const char* path);
  int ReadINFFromMemory(const char* data, size_t size);
  int WriteINF(const char* path, int flags) const;
  // ---- end INF files ----

  // ---- comparing with a font (metrics_files.cpp) ----
  // Fills out (cleared first) with how the record fits master m of the font.
  // Without a font, a master the font lacks, or units per em of 0 on either
  // side (no scale between the two), only the number of entries is filled.
  void CompareWithFont(FONT* font, int32_t master, METRICSCOMPARISON* out) const;
  // ---- end comparing with a font ----

 private:
  struct NoEncoding {};
  explicit FONTMETRICS(NoEncoding);
};

// Index (0..53) of an AFM keyword, without regard to case; -1 when not one.
int FindAFMKeyword(const char* word);
