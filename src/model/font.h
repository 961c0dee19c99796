// One font: its glyph table and font-wide records, and the indexes through which
// windows find glyphs by index, name, Unicode value and font-window code. A
// glyph's index in `glyphs` is its identity everywhere; every operation that
// removes, inserts, swaps or moves glyphs renumbers every holder of an index at
// once (undo entries, collection, kerning keys, components, code map, Unicode
// map) and drops the sorted name index.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/components.h"
#include "model/exarray.h"
#include "model/fontinfo.h"
#include "model/strings.h"
#include "model/ttinfo.h"
#include "model/weightvector.h"

class CONTOUR;
class ENCODING;
class FONTMETRICS;
class GLYPH;
class GUIDESET;
class MMSPACE;
class OT_DATA;
class UNDOHISTORY;
struct EXPORT_PARAMS;
struct GEOMCONTEXT;

// The values of the TrueType PCLT table from its font number on.
struct PCLT_VALUES {
  uint32_t font_number = 0;
  uint16_t pitch = 0;
  uint16_t x_height = 0;
  uint16_t style = 0;
  uint16_t type_family = 0;
  uint16_t cap_height = 0;
  uint16_t symbol_set = 0;
  char typeface[16] = {};
  char character_complement[8] = {};
  char file_name[6] = {};
  uint8_t stroke_weight = 0;
  uint8_t width_type = 0;
  uint8_t serif_style = 0;
  uint8_t reserved = 0;
};

// A custom sfnt table the font carries into generated TrueType fonts.
struct TT_CUSTOM_TABLE {
  int32_t tag = 0;
  std::vector<uint8_t> data;
};

// The design position of a named Multiple Master instance, one value per axis.
struct MM_INSTANCE {
  double position[4] = {};
};

// A stored axis record; the model only keeps, copies and drops them with their axis.
struct AXIS_RECORD {
  uint8_t bytes[18] = {};  // bytes[0] is the axis index
};

// Scales every master of the glyph by s around the origin (GLYPH::Scale with
// the option bits); anchors and carets, which the masters share, once.
void ScaleGlyphMasters(GLYPH& glyph, double s, int flags);

// Number of live fonts.
extern int g_FontCount;

class FONT;
// The number of masters of the font's design space (1 without one), held to 1..16.
int32_t FontMasters(const FONT& font);

// An old-to-new table of glyph indexes (negative: the glyph went) with its
// length, as the remap notice hands it on: an index at or past `count` has
// no entry.
struct GLYPH_REMAP {
  const int32_t* table = nullptr;
  int32_t count = 0;
};

class FONT {
 public:
  // Notice codes sent through change_callback.
  static constexpr int kGlyphRemoved = 1;
  static constexpr int kGlyphMoved = 2;
  static constexpr int kGlyphsRemapped = 3;

  // Font-window modes (chart_mode).
  static constexpr int kNamesMode = 1;
  static constexpr int kUnicodeRangeMode = 2;
  static constexpr int kCodepageMode = 3;
  static constexpr int kIndexMode = 4;

  // Flags of AddGlyph, InsertGlyphAtCode, SetGlyphNameAndUnicodes, MoveCode, Reencode.
  static constexpr uint16_t kNameFromTarget = 0x01;  // MoveCode, names mode
  static constexpr uint16_t kCloseGap = 0x02;        // MoveCode, names mode
  static constexpr uint16_t kReplace = 0x08;
  static constexpr uint16_t kAddAsNew = 0x10;
  static constexpr uint16_t kKeepOld = 0x20;         // MoveCode copy; Reencode keeps old values
  static constexpr uint16_t kWriteEncoding = 0x40;   // MoveCode, custom encoding

  // First private-use value, and the value the private-use search never reaches.
  static constexpr int32_t kPrivateUseFirst = 0xE000;
  static constexpr int32_t kPrivateUseEnd = 0xF900;

  // Result of SetEncoding and ApplyEncoding: the id was taken, but the
  // encoding list could not give its vector, so the fallback stands.
  static constexpr int kEncodingNotLoaded = -1;

  // Receives the notices: (code, font, parameter). For kGlyphRemoved the
  // parameter is the glyph index, for kGlyphMoved the address of an int32_t pair
  // {old, new} valid during the call, for kGlyphsRemapped the address of a
  // GLYPH_REMAP record (the old-to-new table, negative: removed, and its
  // length) valid during the call.
  using ChangeCallback = std::function<int(int code, FONT* font, intptr_t parameter)>;

  FONTINFO info;
  TTINFO ttinfo;
  PCLT_VALUES pclt;
  int32_t export_pclt = 0;
  int32_t pcl_option = 0;      // edited with the PCL settings of Font Info
  OWNED_STRING further_name;   // a name string kept after the Macintosh name, not shown to scripts
  std::unique_ptr<OT_DATA> ot_data;
  std::vector<OWNED_STRING> classes;  // glyph-class texts
  std::vector<TT_CUSTOM_TABLE> truetypetables;
  EXARRAY<int32_t> collection;  // glyph indexes of the collection panel
  MASTERTABLE masters;
  std::unique_ptr<MMSPACE> mm_space;
  GLYPHTABLE glyphs;  // owned glyphs by index; a slot may be null
  std::unique_ptr<ENCODING> encoding;
  std::unique_ptr<ENCODING> custom_encoding;
  std::unique_ptr<EXPORT_PARAMS> export_params;
  uint16_t export_flags = 0;  // 1: own TrueType parameters apply; 2: own Type 1 parameters
  int32_t chart_mode = kNamesMode;
  uint16_t cell_bitmap_size = 0;
  // Glyph indexes sorted by name; valid only while name_index_valid.
  std::vector<int32_t> name_index;
  bool name_index_valid = false;
  // The 256 Unicode values of the code-page chart, null outside that mode:
  // the font's own copy of the table it was built from (CodeTableValues of a
  // loaded or built-in code table), since the code-page list is freed and
  // reloaded while fonts stay open and a font must never read a freed table
  // when it rebuilds its chart.
  std::unique_ptr<uint16_t[]> codepage_table;
  std::unique_ptr<GUIDESET> guides;
  int32_t measurement_line = 300;
  int32_t encoding_id = 1;
  // 1 when `encoding` should hold a vector of the encoding list that could
  // not be loaded (its id is not listed, or its file has gone or is damaged),
  // so the fallback stands: encoding 1, or "_%04i" names when that fails too.
  // Set or cleared by every load from the list: the constructor, SetEncoding,
  // and BuildNamesCodeMap when it creates the vector. Whoever builds or reads
  // a font checks it to tell the user; code that fills `encoding` by other
  // means (a reader taking the names from its file) clears it.
  int32_t encoding_not_loaded = 0;
  int32_t cell_count = 256;
  uint16_t range_first = 0;
  uint16_t range_last = 0;
  EXARRAY<MM_INSTANCE> instances;
  OWNED_STRING default_glyph;
  std::unique_ptr<CONTOUR> mask;
  EXARRAY<AXIS_RECORD> axis_records;
  int32_t last_code = -1;
  int32_t code_map_built = 0;
  // Per font-window code a glyph index (names and index modes) or a Unicode
  // value (Unicode modes); -1 for an empty cell. Fill value -1.
  EXARRAY<int32_t> code_map;
  std::unique_ptr<UNDOHISTORY> undo;
  OWNED_STRING file_name;
  WEIGHTVECTOR preview_weights;
  // While a name or Unicode operation runs: entry i is the current index of the
  // glyph that had index i when it began, -1 once removed. Empty at rest.
  std::vector<int32_t> glyph_remap;
  char name_pattern[16] = "_%u";
  ChangeCallback change_callback;
  // Unicode value -> glyph index (-1 none), 65 536 entries; null until a
  // Unicode mode is first built.
  std::unique_ptr<int32_t[]> unicode_map;
  std::vector<uint8_t> customdata;
  int32_t chart_page = -1;
  int32_t modified = 0;
  // Tells this font apart from every other font made in this run of the
  // program (data on the clipboard names its source font by it). Given by
  // the constructor from a run-wide counter; CopyFrom leaves it alone. Only
  // code that rebuilds the same open font in a new record (reading back a
  // swapped-out font) should carry it over.
  int32_t serial;

  // flag: create `encoding` and load encoding 1 into it (encoding_not_loaded
  // tells whether that failed).
  explicit FONT(int flag = 1);
  FONT(const FONT&) = delete;
  FONT& operator=(const FONT&) = delete;
  virtual ~FONT();

  int32_t GlyphCount() const { return glyphs.count; }

  // ---- font container (font.cpp) ----
  virtual int NotifyGlyphRemoved(int32_t index);
  virtual int NotifyGlyphsRemapped(const int32_t* table, int32_t count);
  virtual int NotifyGlyphMoved(int32_t oldIndex, int32_t newIndex);

  GLYPH* GetGlyph(int32_t index) const;
  // What every change of a glyph starts with: the font is marked modified
  // and, when it holds the glyph, the glyph as it is now becomes an undo
  // point of the given kind.
  void BeforeGlyphChange(int32_t index, int16_t kind);
  GLYPH* GetGlyphByName(const char* name);
  // Sorted: binary search of the name index (built when invalid); the out
  // index is left alone when not found. Linear: the lowest index bearing the
  // name, -1 when none.
  int FindGlyphByName(const char* name, int32_t* index, int sorted);
  void BuildNameIndex();
  void InvalidateNameIndex();
  int32_t FindGlyphByUnicode(uint16_t value) const;
  int ScanGlyphByUnicode(uint16_t value, int32_t* index) const;
  const char* GetDisplayName() const;
  void ClearUnicodes();
  void GenerateNames();
  void GenerateUnicodes();
  void NameGlyphFromUnicodes(GLYPH* glyph, int32_t number);
  void AssignUnicodesFromNames(GLYPH* glyph);
  // Selects encoding id (0: the custom vector). 1 changed, 0 id already
  // selected, kEncodingNotLoaded changed but the vector could not be loaded
  // (see encoding_not_loaded).
  int SetEncoding(int32_t id);
  void SetEncodingByName(const char* name);
  void CollectionRemoveRange(int32_t first, int32_t last);
  void CollectionRemap(const int32_t* table);

 private:
  struct NameBatch;
  NameBatch* name_batch_ = nullptr;  // set only while GenerateNames runs

 public:
  // ---- end font container ----

  // ---- font-window code maps (code_maps.cpp) ----
  void RebuildCodeMap();
  void BuildNamesCodeMap();
  // table: null for the range first..last, else the 256 Unicode values of a
  // code page (CodeTableValues of its code table), which the font keeps
  // pointing at.
  void BuildUnicodeCodeMap(uint16_t first, uint16_t last, const uint16_t* table);
  void BuildIndexCodeMap();
  bool IsUnicodeChartMode() const { return chart_mode == kUnicodeRangeMode || chart_mode == kCodepageMode; }
  int32_t GlyphIndexAtCode(int32_t code) const;
  GLYPH* GetGlyphByCode(int32_t code) const;
  int32_t ChartCodeToUnicode(int32_t code) const;  // -1 for none
  int32_t FindCodeOfGlyph(int32_t index) const;
  int32_t FindGlyphForEncodingCode(int32_t code, const ENCODING* names);
  // The text stays valid until the next call.
  const char* GetNameAtCode(int32_t code);
  void UnmapGlyph(int32_t removed);
  int ApplyNamesToChart(const ENCODING* names, int keepNames);
  int32_t AddGlyph(GLYPH* glyph, uint16_t flags);
  int32_t InsertGlyphAtCode(int32_t code, GLYPH* glyph, uint16_t flags, int32_t index);
  // The first value from U+E000 without a Unicode-map entry, -1 when every
  // value below U+F900 is taken (the glyph then stays unmapped).
  int32_t FirstFreePrivateUse() const;
  // ---- end font-window code maps ----

  // ---- glyph table editing (glyph_table_edit.cpp) ----
  // The range-checked operations return 1 when done, 0 when refused (bad
  // range, not a permutation) without changing anything.
  int RemoveGlyphs(int32_t first, int32_t last);
  // Deletes what the font window shows at firstCode..lastCode. chosen, when
  // given, is a bit set over codes (bit c & 31 of word c / 32) of chosenWords
  // words, which must reach lastCode; null chooses every code of the range.
  // 0, with nothing changed, for a bit set that stops short of lastCode.
  int DeleteCodes(int32_t firstCode, int32_t lastCode, const uint32_t* chosen,
                  int32_t chosenWords);
  // order holds count entries, one per glyph (count must equal the glyph
  // count): new index i takes the glyph of old index order[i]. 0 for a null
  // or wrongly sized order or one that is not a permutation.
  int ReorderGlyphs(const int32_t* order, int32_t count);
  int SwapGlyphs(int32_t a, int32_t b);
  int MoveGlyphIndex(int32_t from, int32_t to, int flags);
  void BeginGlyphRemap();
  void EndGlyphRemap();
  int32_t ResetGlyphRemap();
  int32_t RemappedGlyphIndex(int32_t oldIndex) const;
  void MarkGlyphRemoved(int32_t oldIndex);
  // Sends kGlyphMoved (old, current) for every glyph of the remap table whose
  // index changed, removed ones with -1.
  void NotifyRemappedMoves();
  // Puts glyph into slot e in place of the glyph there, which is destroyed, and
  // tells the listeners it was removed. No other index changes: every reference
  // to the old glyph goes (components made of it become outlines first, kerning
  // pairs with it are dropped, in the new glyph too; its undo and collection
  // entries are removed) and every other reference still names the same glyph.
  void ReplaceGlyphInPlace(int32_t e, GLYPH* glyph);
  int32_t AddNewGlyph(const char* name, const int16_t* widths);
  int32_t AddNewGlyphHalfEm(const char* name);
  void FreeGlyphBitmapCache();
  // ---- end glyph table editing ----

  // ---- glyph names and Unicode values (glyph_naming.cpp) ----
  int SetGlyphNameAndUnicodes(int32_t index, const char* name, int count, const uint16_t* values,
                              uint16_t flags);
  // values holds count entries and count must be 256: the new Unicode value
  // of each code-page cell. 1 when done; 0, with nothing changed, for null or
  // wrongly sized values or outside the Unicode modes.
  int Reencode(const uint16_t* values, int32_t count, uint16_t flags);
  // For every code of the chart's encoding part (0 .. cell_count - 1) the
  // glyph shown there takes the encoding's name for the code when its own
  // differs. A different glyph already bearing that name first takes the
  // renamed glyph's old name (style nonzero: the names are swapped) or a new
  // unique one (style 0). Marks the font modified; 1 when done, 0 without
  // change when the encoding or the font's own one is missing.
  int RenameToEncoding(const ENCODING* names, int style);
  int32_t RemoveUnicodeAt(int32_t code);
  // Output buffers hold at least kGlyphNameSize bytes.
  static constexpr int kGlyphNameSize = 64;
  char* FormatGlyphName(int32_t number, char* out, int flag);
  int32_t MakeUniqueGlyphName(int32_t number, char* out, int flag);
  char* MakeUniqueCopyName(const char* source, char* out);

 private:
  // Writes number through a name pattern that may come from a file or a script:
  // only literal text, "%%" and exactly one integer conversion (%d %i %u %x %X
  // with flags "-+ #0", width and precision) are accepted; anything else, and
  // a name that would not fit `size` (at most kGlyphNameSize) bytes, falls back
  // to "_%u". True when the pattern itself was used.
  static bool FormatNumberPattern(const char* pattern, int32_t number, char* out, size_t size);

 public:
  // ---- end glyph names and Unicode values ----

  // ---- moving and inserting glyphs at font-window codes (code_moves.cpp) ----
  int MoveCode(int32_t source, int32_t target, uint16_t flags);
  int MoveCodeUnicodeMode(int32_t source, int32_t target, uint16_t flags);
  int32_t InsertGlyphAtIndexCode(int32_t code, GLYPH* glyph, uint16_t flags, int32_t index);
  int32_t InsertGlyphAtUnicodeCode(int32_t code, GLYPH* glyph, uint16_t flags, int32_t index);
  int RemoveCodeUnicode(int32_t code);
  void RemoveCode(int32_t code);
  // ---- end moving and inserting glyphs at font-window codes ----

  // ---- glyph classes and text to glyphs (font_classes.cpp) ----
  // A class text is its name, a colon, then member glyph names separated by
  // runs of ", ;\t\n\r"; a member ending in an apostrophe is the key glyph.
  // Classes whose name begins with "_" are kerning classes.

  // Copies the text before the first colon into out, cut to length - 1
  // characters; "" for a text without a colon. Nothing when out is null or
  // length is not positive.
  static void GetClassName(char* out, int length, const char* text);
  // Fills out with the indexes of the member glyphs found in the font (sorted
  // lookup). Returns the position of the key glyph in out; -1 for a null text,
  // a text without a colon, a class without a key, or one in which a name from
  // the key on is not a glyph of the font; 0 when nothing follows the colon.
  int GetClassGlyphs(EXARRAY<int32_t>& out, const char* text);
  // Fills out with the indexes (into classes) of the kerning classes whose key
  // glyph is glyph, in class order.
  void GetKerningClassesOf(EXARRAY<int32_t>& out, int32_t glyph);
  // Appends every class that has a colon and members to out as a feature-file
  // class definition "@name=[members];" and a line end. Apostrophes become
  // spaces; "," and ";" become spaces; a class whose name is not a glyph name
  // is left out, and so are members that are not, so that no class text can
  // write syntax of its own. Returns the number of classes written.
  int WriteFeatureClasses(std::string& out) const;
  // ---- end glyph classes and text to glyphs ----

  // ---- font copy, instance, names and font-wide measures (font_copy.cpp) ----
  // Announces every glyph removed, lowest index first, and destroys it; a
  // slot is emptied before the next notice so a callback never meets a freed
  // glyph. The table is left empty.
  void DestroyAllGlyphs();
  // Flag of AppendGlyphs: names and Unicode values are kept as they are.
  static constexpr int kAppendKeepNames = 1;
  // Units per em ChangeUPM accepts.
  static constexpr int32_t kMinUnitsPerEm = 1;
  static constexpr int32_t kMaxUnitsPerEm = 65535;

  // Every font-wide record of source becomes a copy of it; with withGlyphs the
  // glyph table and the code maps too. Leaves the font unmodified with an
  // empty undo history. Nothing for a null source or the font itself.
  void CopyFrom(const FONT* source, int withGlyphs);
  // A new single-master font (the caller's) at the weights (the font's own
  // when null) into *result, which must be null; 1 when made, else 0.
  int MakeInstance(FONT** result, const WEIGHTVECTOR* weights, int withGlyphs) const;
  // Appends copies of source's glyphs with their references moved past the
  // font's glyphs, scaled into this font's units per em.
  void AppendGlyphs(const FONT* source, int flags);
  // Scales every glyph master and every font-unit value by newUnits / upm.
  // 0, with nothing changed, for newUnits outside kMinUnitsPerEm..kMaxUnitsPerEm.
  // A font whose units per em are 0 (a damaged file) has no scale to apply:
  // it only takes the new value.
  int ChangeUPM(int32_t newUnits, uint16_t flags);
  // The weight name of an instance at the weights, at most size - 1 bytes.
  void GetInstanceWeightName(char* out, size_t size, const WEIGHTVECTOR* weights) const;
  int IsSameMetrics(const FONT* other) const;
  // Master -1: every master of the design space; otherwise that one.
  void GetMasterRange(int32_t master, int32_t* first, int32_t* last) const;
  void ComputeFontBBox(int32_t master, int applyWindowsMetrics);
  // Average and maximum advance widths from the glyphs.
  void ComputeWidthStats(int32_t master);
  // Kinds of the metric lines (GetVerticalMetric, HitTestMetricLines).
  static constexpr int kAscenderLine = 2;
  static constexpr int kDescenderLine = 3;
  static constexpr int kXHeightLine = 4;
  static constexpr int kCapHeightLine = 5;
  int32_t GetVerticalMetric(const GEOMCONTEXT* context, int kind) const;
  int HitTestMetricLines(const GEOMCONTEXT* context, int distance, SPOINT screen) const;
  int32_t GetBlueValue(const GEOMCONTEXT* context, int index) const;
  int HitTestBlueZones(const GEOMCONTEXT* context, int distance, SPOINT screen) const;
  // ---- end font copy, instance, names and font-wide measures ----

  // ---- font measurements, kerning, masks and chart order (font_measures.cpp) ----
  // One alignment zone as the autohinter takes it: the overshoot edge and the
  // signed height to the flat edge.
  struct BLUEZONE {
    int16_t position = 0;
    int16_t height = 0;
  };
  // Flags of AutoDimensions.
  static constexpr int kAscender = 1;
  static constexpr int kDescender = 2;
  static constexpr int kXHeight = 4;
  static constexpr int kCapHeight = 8;
  // Flag of AssignMask: glyphs the font lacks are added with the mask.
  static constexpr int kAddMissingGlyphs = 1;
  // Flag of PrevGlyphInChart and NextGlyphInChart: step over empty cells.
  static constexpr int kSkipEmpty = 1;

  // Most zones GetBlueZones writes: 7 from the 14 blue values, 5 from the 10
  // other blues.
  static constexpr int kMaxBlueZones = 12;
  // The zones of master m: the baseline zone, the top zones, then the bottom
  // zones; zones must hold kMaxBlueZones entries. A master outside the table
  // gives none.
  void GetBlueZones(BLUEZONE* zones, int32_t* count, int32_t m) const;
  // Average advance on master m of the glyphs shown at codes 65..90; 0 when
  // none is shown.
  int GetAverageCapWidth(int32_t m) const;
  // Chooses the stem snap lists from the hint widths of every glyph (at most
  // mostH and mostV stems, measured on master a) and rebuilds the TrueType
  // stem tables from master 0's lists. Nothing for a master the font lacks.
  void AutoStems(int32_t a, int32_t mostH, int32_t mostV);
  // The smallest |width - widths[i]|; 65536 for no widths.
  static int NearestStemDistance(const int32_t* widths, int32_t count, int32_t width);
  // Measures the selected dimensions of master m from reference glyphs.
  void AutoDimensions(int32_t m, int flags);
  // Fills the zones of every master from reference glyphs when the font has
  // no blue values.
  void AutoZones();

  void ClearKerning();
  void ResetKerning(int32_t m);
  // Values below t in magnitude become 0 on master m (every master for m < 0);
  // pairs 0 on every master go.
  void RemoveSmallKerning(int32_t t, int32_t m);
  // Keeps the n largest master-m values; pairs 0 on every master go.
  void LimitKerningPairs(int32_t n, int32_t m);
  int HasKerning() const;
  int32_t CountKerningPairs(int32_t m) const;
  // Every glyph's mask becomes the glyph of the same name in source, blended
  // by weights (source's current weights when null) and scaled to this
  // font's units per em. Nothing without a source.
  void AssignMask(FONT* source, const WEIGHTVECTOR* weights, int flags);
  // The glyph before or after glyph g in font-window order (by index when g
  // is not shown); -1 when there is none. The code stepped to goes to *code.
  int32_t PrevGlyphInChart(int32_t g, int flags, int32_t* code) const;
  int32_t NextGlyphInChart(int32_t g, int flags, int32_t* code) const;
  // ---- end font measurements, kerning, masks and chart order ----

  // ---- Multiple Master axes and master doubling (font_axes.cpp) ----
  // Adds a design axis: every master gets a twin at 1 on it (master n + i of
  // master i), and the font's guides, master records and glyphs follow; the
  // current instance stays where it was, at 0 on the new axis, and the
  // font-wide mask is deleted. 1 when added; 0, with nothing changed, when
  // the font has more than 15 masters or 4 axes already.
  int AddAxis(const char* name);
  // Removes design axis `axis`: each master at 0 on it merges with its
  // partner at 1 into the point `factor` of the way from the one to the other
  // (0.0 keeps the master at 0), in the guides, the glyphs and the master
  // records alike. The current instance and the stored instances keep their
  // place on the other axes; the axis' records go. 1 when removed; 0, with
  // nothing changed, for an axis the design space does not have or one on
  // which a master lies neither at 0 nor at 1.
  int RemoveAxis(int axis, double factor);
  // ---- end Multiple Master axes and master doubling ----

  // ---- preparing for generation and generated glyphs (font_generation.cpp) ----
  // Flags of PrepareForGeneration: the steps to take.
  static constexpr int kPrepareZones = 0x1;         // AutoZones
  static constexpr int kPrepareDimensions = 0x2;    // AutoDimensions of every master
  static constexpr int kPrepareAutohint = 0x4;      // hints for unhinted glyphs
  static constexpr int kPrepareSpace = 0x8;         // create a missing space glyph
  static constexpr int kPrepareWidthStats = 0x10;   // ComputeWidthStats of every master
  static constexpr int kPrepareFontBBox = 0x20;     // ComputeFontBBox of every master
  static constexpr int kPrepareTrueTypeOrder = 0x40;  // .notdef, .null, CR, space at 0..3
  // The font name is rebuilt in a buffer of this size; longer names are cut.
  static constexpr int kPreparedNameSize = 4096;
  // Tidies the font before a font file is written; .notdef always becomes
  // glyph 0 and the font name loses every character of code 32 or less.
  void PrepareForGeneration(int flags);
  // The glyph named name (linear search), else the one for value, else null.
  GLYPH* FindGlyphByNameOrUnicode(const char* name, uint16_t value);

  // Flag of GenerateGlyph: ligature parts stay components instead of
  // turning the glyph into outlines.
  static constexpr int kGenerateLigatureComponents = 0x2;
  // Longest recipe text, part name and alias replacement GenerateGlyph reads;
  // longer ones are cut.
  static constexpr int kRecipeChars = 255;
  static constexpr int kRecipePartChars = 127;
  // A new glyph (not added to the font) built from the recipe: base+accent,
  // ligature parts joined by "_", a ".suffix" copy, or an alias of one of
  // these; with listForm, "/name/name..." set right to left. Null without a
  // recipe or when the font already has a glyph of the new name (newName, or
  // the recipe when null).
  std::unique_ptr<GLYPH> GenerateGlyph(const char* recipe, const char* newName, int listForm, int flags);
  // ---- end preparing for generation and generated glyphs ----

  // ---- PANOSE and copyright guesses (panose.cpp) ----
  // 1 when every glyph has the same advance on master 0, glyphs before the
  // first non-zero advance not counted (so also for a font without glyphs).
  int IsFixedPitch() const;
  // Fills info.panose from the weight name, the style bits, the widths of "M"
  // and "N" and the blended master values; a monospaced font also gets
  // info.is_fixed_pitch 1.
  void GuessPanose();
  // ---- end PANOSE and copyright guesses ----

  // ---- font metrics record and the width axis fit (font_metrics.cpp) ----
  // Moves the weights along the width axis so that the glyph's blended
  // advance meets the width of glyph record n of metrics, held to the axis'
  // ends. Index 0, an index the record lacks, or a glyph as wide at both ends
  // puts the weights at normalised 0 on the axis. Nothing without a glyph or
  // a "width" axis.
  void FitWidthAxis(WEIGHTVECTOR& weights, const GLYPH* glyph, const FONTMETRICS* metrics,
                    int32_t n);
  // ---- end font metrics record and the width axis fit ----

  // ---- metrics files: .mmm (mmm_file.cpp), Multiple Master AFM (amfm_file.cpp),
  // saving, opening and applying (metrics_files.cpp) ----
  // Flags of ReadMMM.
  static constexpr int kMmmKerning = 1;
  static constexpr int kMmmWidths = 2;
  static constexpr int kMmmDesignSpace = 4;
  static constexpr int kMmmNames = 8;
  // Flags of SaveMetrics (the low two bits and FONTMETRICS::kPfmPreview go to
  // the writers).
  static constexpr int kSavePfm = 0x10000;
  static constexpr int kSaveAfm = 0x20000;  // and an INF file after it
  static constexpr int kSaveNoMmm = 0x40000;
  // Flags of ApplyMetrics.
  static constexpr int kApplyWidths = 0x1;
  static constexpr int kApplySmallerWidths = 0x2;
  static constexpr int kApplyLargerWidths = 0x4;
  static constexpr int kApplyWidthsWithin = 0x8;  // relative change at most the threshold
  static constexpr int kApplyKerningReplace = 0x10;
  static constexpr int kApplyKerningAdd = 0x20;
  static constexpr int kApplyKerningMark = 0x40;  // pairs set to 32767
  static constexpr int kApplyVerticalMetrics = 0x100;
  static constexpr int kApplyNames = 0x200;

  // 0 written; -2 for a font without an encoding; -3, with nothing written,
  // when the unencoded names, the pairs or the instances overflow the file's
  // 16-bit fields; 1 when the file cannot be written (an existing one is left
  // as it was).
  int WriteMMM(const char* path, int flags);
  // 0 read; -1 for an empty, unreadable or damaged file or one whose master
  // count is not the font's (the font is then unchanged).
  int ReadMMM(const char* path, int flags);
  int ReadMMMFromMemory(const uint8_t* data, size_t size, int flags);
  // The Multiple Master AFM file and one AFM file per master beside it; 0
  // when all were written, else the first failure.
  int WriteAMFM(const char* path, int flags);
  // The result of the last writer; -1 when the flags ask for no file, no
  // path is known or the font lacks the master. master -1: the current blend.
  int SaveMetrics(const char* path, int flags, int32_t master);
  // 0 read and applied; the reader's result when reading failed; -1 when no
  // metrics file was found or no path is known; -4 when the metrics were read
  // but the font cannot take them (see ApplyMetrics). File names are matched
  // without regard to case, beside the font and in its "pfm" folder.
  int OpenMetrics(const char* path, int32_t master);
  // 1 when applied; 0, with nothing changed, for a null record, no flags in
  // the low 16 bits, units per em of 0 on either side, or a master the font
  // lacks.
  int ApplyMetrics(const FONTMETRICS* metrics, int flags, double threshold, int32_t master);
  // ---- end metrics files ----

  // ---- Type 1 autohinting (autohint.cpp) ----
  // ---- end Type 1 autohinting ----

  // ---- shape queries (font_queries.cpp) ----
  // The first glyph, by index and other than skipIndex, whose outline is the
  // given outline shifted (GLYPH::IsTranslatedCopy, which fills offsets when
  // given, one per master); -1 when none, or when the outline is missing,
  // empty or of another master count than the font.
  int FindTranslatedGlyph(const CONTOUR* outline, int skipIndex, SPOINT* offsets) const;
  // The same search for a component: the glyph found, with the record's
  // shift of every master the outline's master count gives set to place
  // that glyph onto the outline; -1 (record untouched) when none. The record
  // may be null.
  int FindGlyphWithOutline(const CONTOUR* outline, int skipIndex, SEACDATA* record) const;
  // ---- end shape queries ----
};

// Loads encoding id into target from the encoding list; id 0 copies custom
// into target when given. 1 when target holds what was asked for; 0 when
// nothing was done (no target, or id 0 without custom);
// FONT::kEncodingNotLoaded when encoding id could not be loaded and target
// holds the fallback: encoding 1, or "_%04i" names when that fails too.
int ApplyEncoding(int32_t id, ENCODING* target, const ENCODING* custom);
