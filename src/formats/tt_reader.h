// The TrueType import: a TrueType-flavoured sfnt file read through the sfnt
// model and mapped onto the font model. Names, metrics, outlines (as
// quadratic or fitted cubic contours, composites as components where the font
// model can hold them), the encoding and Unicode values from the best
// character map, kerning, embedded bitmaps and, on request, the TrueType
// data (programs, control values, per-glyph points and instructions, device
// widths) come into the font. The OpenType import calls it for every sfnt
// font, also for fonts with CFF outlines, whose names and metrics it takes.
//
// A reader serves one import (or one ReadFontName or ImportBitmaps) and is
// then deleted. Oddities of the file that the font cannot hold are repaired
// as they are met and reported in `warnings`, for the caller to show.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/progress.h"
#include "formats/tt_glyf.h"
#include "formats/tt_streams.h"

class FONT;
class GLYPH;
class TTF;

class TT_READER {
 public:
  // Import flags (the open-font path builds them from the preferences).
  static constexpr int32_t kKeepHints = 0x0001;       // TrueType data into the font
  static constexpr int32_t kConvertToCubic = 0x0002;  // fit cubic curves
  static constexpr int32_t kReverseContours = 0x0004;
  static constexpr int32_t kScaleTo1000 = 0x0008;
  static constexpr int32_t kDecompose = 0x0010;  // never keep components
  static constexpr int32_t kAutohint = 0x0020;
  static constexpr int32_t kReadBitmaps = 0x0040;
  static constexpr int32_t kStoreTables = 0x0080;  // private tables into the font
  static constexpr int32_t kRefuseLarge = 0x1000;  // more than kQuickGlyphLimit glyphs
  static constexpr int32_t kTeachNames = 0x8000;   // the global name table learns the font's names

  // Reader states.
  static constexpr int32_t kReady = 0;
  static constexpr int32_t kUnusable = 1;  // the file could not be opened
  static constexpr int32_t kCancelled = 2;

  // Results of ImportFont.
  static constexpr int32_t kImported = 0;
  static constexpr int32_t kFailed = 1;    // unusable reader, or no head table
  static constexpr int32_t kTooLarge = 2;  // kRefuseLarge and more than kQuickGlyphLimit glyphs

  static constexpr int32_t kMaxGlyphs = 5000;
  static constexpr int32_t kQuickGlyphLimit = 1000;
  static constexpr int32_t kMaxPoints = 32767;  // point slots and contour ends
  static constexpr int32_t kMaxGaspRanges = 100;
  static constexpr int32_t kMaxNameLength = 255;
  // Files shorter than this are read into memory first.
  static constexpr int32_t kMemoryLimit = 0x40000;
  static constexpr int32_t kPathCapacity = 256;

  // Opens path read-only (state kUnusable when it cannot be opened); a file
  // shorter than kMemoryLimit is read whole into memory, a larger one through
  // a buffered stream.
  explicit TT_READER(const char* path);
  // Reads the caller's stream, positioned at 0 (state kUnusable when the
  // stream is null or failed).
  explicit TT_READER(TTF_FILE* stream);
  ~TT_READER();
  TT_READER(const TT_READER&) = delete;
  TT_READER& operator=(const TT_READER&) = delete;

  // Imports the file into *font, creating a one-master font when *font is
  // null (deleted again, and *font nulled, when the file has no head table).
  // The progress function gets kRange {0, glyph count} once, then kPosition
  // with the glyph index after every fifth glyph; a nonzero answer cancels
  // after the current glyph, and the import finishes with the glyphs so far.
  // Returns kImported, kFailed or kTooLarge.
  int32_t ImportFont(FONT** font, const PROGRESSFUNCTION& progress, int32_t flags);

  // The full name (name 4) in buffer, always terminated within size bytes
  // (the rest of the buffer zeroed); 1 when found, else 0 with the buffer
  // untouched.
  int32_t ReadFontName(char* buffer, int32_t size);

  // Adds the 1-bit embedded bitmaps of this file to the glyphs of font with
  // the same character codes; with replace a glyph keeps only the last bitmap
  // added. 1 when the file has a character map and bitmaps, else 0.
  int32_t ImportBitmaps(FONT* font, int32_t replace);

  // ---- steps of the import, public for the tests ----
  // The glyph of a record: metrics, components or outline. A record whose
  // data are damaged (TTGLYPH::damage, or found when its outline is loaded)
  // gives a glyph with its metrics only, and the warning "glyph N: damaged,
  // imported empty". Null only when memory runs out.
  std::unique_ptr<GLYPH> ConvertGlyph(FONT* font, TTGLYPH* record, int32_t flags);
  // Replaces the glyph's TrueType data by the record's (file units).
  void StoreTTGlyphData(FONT* font, GLYPH* glyph, const TTGLYPH* record);
  void CopyHintingData(FONT* font);
  void ImportKerning(FONT* font);
  void CopyHdmxWidths(FONT* font);

  // Rounds v scaled to the font as every metric and coordinate is: halves
  // downward, cut to 16 bits.
  int16_t Scaled(double v) const;

  TTF_FILE* stream = nullptr;
  int32_t state = kReady;
  std::unique_ptr<TTF> font_model;
  char path[kPathCapacity] = {};
  double scale = 1.0;
  int32_t truncated = 0;
  // How many glyphs of the file were left out for the glyph limit.
  int32_t glyphs_left_out = 0;
  int32_t owns_stream = 0;
  // What the import repaired or left out, one line each, for the caller to
  // show (a glyph without outline, a name made unique, device widths cut).
  std::vector<std::string> warnings;

 private:
  // The units per em the glyph records scale their points to.
  int32_t target_units_per_em_ = 1000;
  // Work space of ConvertGlyph, grown to the largest glyph and kept.
  std::vector<TTPOINT> points_;
  std::vector<TTPOINT> spare_points_;
  std::vector<uint16_t> end_points_;
};
