// The TrueType export: one font of the font model written as a complete
// TrueType-flavoured sfnt file. A fresh sfnt model is built in memory and
// filled from the font, its TrueType data and its generation parameters:
// every glyph converted on a copy (slanted, decomposed, made quadratic,
// scaled), names, metrics, character maps, kerning, embedded bitmaps, the
// font's visual hinting compiled into TrueType instructions, and the device
// metrics (hdmx, LTSH, VDMX) measured by running the hinting at each size.
// Then the model is written to the stream in one go.
//
// It is the TrueType branch of generating a font (the registry writes beside
// the target and renames only on success) and the engine of the hinting
// preview, which writes a small font of the glyphs it shows (kPreview).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/progress.h"
#include "formats/tt_streams.h"
#include "model/export_params.h"

class FONT;
class GLYPH;
class TTF;
class TTGLYPH;
class TTH_COMPILER;
class TTH_INTERPRETER;

class TT_WRITER {
 public:
  // Export flags (the generate command composes them from EXPORT_PARAMS).
  static constexpr uint32_t kUnicode = 0x2;              // order and Windows cmap by Unicode values
  static constexpr uint32_t kCodePageList = 0x4;         // the caller's; not read here
  static constexpr uint32_t kExplicitList = 0x8;         // OS/2 code page ranges written as 0
  static constexpr uint32_t kNoUnencoded = 0x10;         // the caller's; not read here
  static constexpr uint32_t kHinted = 0x100;             // write TrueType instructions
  static constexpr uint32_t kKeep = 0x200;               // keep stored instructions and data
  static constexpr uint32_t kVisual = 0x400;             // compile the visual hinting programs
  static constexpr uint32_t kAutohint = 0x800;           // autohint glyphs without instructions
  static constexpr uint32_t kPreview = 0x1000;           // the hinting preview's font
  static constexpr uint32_t kMacFromCodeTable = 0x2000;  // set by WriteFont itself
  static constexpr uint32_t kNoReorder = 0x4000;
  static constexpr uint32_t kBitmaps = 0x8000;
  static constexpr uint32_t kCopyHdmx = 0x10000;  // composites take their base's widths
  static constexpr uint32_t kCustomTables = 0x20000;
  static constexpr uint32_t kSlant = 0x40000;

  // Results of WriteFont (the writer's error).
  static constexpr int32_t kWritten = 0;
  static constexpr int32_t kUnusable = 1;       // the stream could not be opened
  static constexpr int32_t kCancelled = 2;      // the progress callback asked to stop
  static constexpr int32_t kTooManyGlyphs = 3;  // kMaxGlyphs or more without kPreview
  static constexpr int32_t kTableError = 4;     // a table or the stream failed; see message
  static constexpr int32_t kLayoutFailed = 5;   // the layout builder failed; nothing written

  static constexpr int32_t kMaxGlyphs = 5000;

  // Glyph status for the VDMX pass.
  static constexpr uint8_t kNoInstructions = 0;
  static constexpr uint8_t kKeptInstructions = 1;
  static constexpr uint8_t kCompiled = 2;
  static constexpr uint8_t kCompiledChangesOutline = 3;

  // A writer over a stream the caller owns; unusable when the stream failed.
  explicit TT_WRITER(TTF_FILE* stream);
  // A writer over a new file (created or truncated), owned.
  explicit TT_WRITER(const char* path);
  ~TT_WRITER();
  TT_WRITER(const TT_WRITER&) = delete;
  TT_WRITER& operator=(const TT_WRITER&) = delete;

  // Writes the font. codeTable: null, or 256 Unicode values (0xFFFF none) of
  // the code page of the first 256 glyphs (Unicode mode only). glyphList:
  // null, or a count followed by that many font glyph indexes, replacing the
  // computed glyph order. Returns the writer's error; the stream is closed at
  // the end (except for kTooManyGlyphs, which touches nothing).
  int32_t WriteFont(FONT* font, const PROGRESSFUNCTION& progress, uint32_t flags,
                    const uint16_t* codeTable, const int32_t* glyphList);
  // Kerning of master 0 into kern subtable 0, scaled; pairs whose glyphs are
  // not written are left out. Nothing for a font without kerning.
  void WriteKern(FONT* font, TTF* ttf);
  // The glyf record of a glyph copy (already quadratic; with its stored
  // TrueType data only when kept): name, components or outline, metrics.
  // Fills `existing` or makes a new record.
  TTGLYPH* ConvertGlyph(TTF* ttf, GLYPH* copy, FONT* font, TTGLYPH* existing);

  // The font's OpenType layout tables (GSUB, GPOS, GDEF, mort, and the VOLT
  // text as a custom table), added after the device metrics and before the
  // custom tables are written. The feature compiler sits above this library,
  // so the caller hands the builder in, with the function its messages go to
  // (null: the builder's default); without a builder no layout is written.
  // Not called for the hinting preview. The builder returns false when a step
  // failed (it has said why through the message function): the font is then
  // not written, since without its layout it would not work as its maker
  // meant, and WriteFont returns kLayoutFailed.
  using MESSAGE_FUNCTION = int (*)(void* user, int level, const char* text);
  using LAYOUT_BUILDER = bool (*)(FONT* font, TTF* ttf, const EXPORT_PARAMS& params,
                                  MESSAGE_FUNCTION message);
  LAYOUT_BUILDER layout_builder = nullptr;
  MESSAGE_FUNCTION layout_message = nullptr;

  int32_t error = kWritten;
  // For kTableError: the table and its error, as the user reads it.
  std::string message;
  // Oddities repaired on the way, one line each, for the caller to show.
  std::vector<std::string> warnings;

  // ---- the export's state (valid during WriteFont; read by the tests) ----
  double scale = 1.0;  // output units per em / font units per em
  double ratio = 1.0;  // output units per em / TTINFO head units per em
  int32_t glyph_count = 0;
  std::vector<int32_t> order;    // output index -> font glyph index
  std::vector<int32_t> inverse;  // font glyph index -> output index, -1 not written
  std::vector<uint8_t> sizes;    // device sizes of hdmx (ppm)
  std::vector<uint8_t> status;   // per output glyph, k... constants above

 private:
  // The per-export switches and tables the steps share.
  struct EXPORT {
    FONT* font = nullptr;
    TTF* ttf = nullptr;
    uint32_t flags = 0;
    EXPORT_PARAMS params;
    const uint16_t* code_table = nullptr;
    // The 256 Unicode values (past the code table's header) of Windows 1252
    // and of the cmap (1,0) code page.
    const uint16_t* windows_table = nullptr;
    const uint16_t* mac_table = nullptr;
    std::vector<int32_t> unicode_to_mac;  // 65 536 entries, -1 none
    int32_t reserved = 1;                 // glyphs kept at their own indexes
    bool hinted = false;
    bool keep = false;
    bool visual = false;
    bool autohint = false;
    bool some_advance_not_linear = false;
    bool layout = false;               // the layout builder will write the font's layout
    std::unique_ptr<GLYPH> generated;  // the preview's ".notdef"
    std::unique_ptr<TTH_INTERPRETER> interpreter;
    std::unique_ptr<TTH_COMPILER> compiler;
  };

  // The glyph written at output index l: the preview's generated ".notdef"
  // at 0, else font glyph order[l]; null outside.
  const GLYPH* SourceGlyph(const EXPORT& e, int32_t l) const;

  // r(x): to the nearest integer, halves down.
  static int32_t R(double x);
  int32_t Scaled(double v) const { return R(v * scale); }

  // ---- tt_writer.cpp: the driver and the font-wide tables ----
  void BuildGlyphOrder(EXPORT& e, const int32_t* glyphList);  // step 6
  void WriteNames(EXPORT& e);                                 // step 16
  void WriteHeaderTables(EXPORT& e);                          // steps 15, 18-25
  void WriteRangesAndCaret(EXPORT& e);                        // steps 27-29, after the cmap
  void WriteCustomTables(EXPORT& e);                          // step 32
  // Turns the sfnt model's errors and a stream that failed (written short,
  // or closeResult -1) into kTableError with its message.
  void CollectTableErrors(EXPORT& e, int closeResult);

  // ---- tt_writer_glyphs.cpp: glyphs and character maps ----
  // Step 12.1-12.10 for output glyph l.
  void ExportGlyph(EXPORT& e, int32_t l);
  // Step 13: boxes and bearings, composite hdmx copies, embedded bitmaps.
  void FinishGlyphs(EXPORT& e);
  void WriteCmap(EXPORT& e);  // step 26

  // ---- tt_writer_hinting.cpp: font programs and device metrics ----
  void WriteFontPrograms(EXPORT& e);   // step 10
  void SetupDeviceMetrics(EXPORT& e);  // step 11
  // Step 12.9 for output glyph l and its copy: hdmx widths, the compiled
  // program with its hinted widths and status. autohinted: step 12.8 marked it.
  void GlyphDeviceMetrics(EXPORT& e, int32_t l, GLYPH* copy, TTGLYPH* record, bool autohinted);
  void FinishDeviceMetrics(EXPORT& e);  // step 14 and the hdmx/LTSH removal
  void WriteVDMX(EXPORT& e);            // step 30

  TTF_FILE* stream_ = nullptr;
  std::unique_ptr<TTF_FILE> owned_stream_;
};
