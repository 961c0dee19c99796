// The table builders the feature front end hands its rules and values to:
// GSUB and GPOS (otc_gsub.cpp, otc_gpos.cpp), cmap (otc_cmap.cpp), OS/2 with
// its range tables and the name strings (otc_os2.cpp), name and BASE. Glyph
// node lists passed in stay owned by the feature state's node pool.
//
// Each table module has the five operations new, fill, write, reuse and
// free; new stores the module's handle in the context, fill returns nonzero
// when the table is to be written, write sends the table's bytes through the
// output callbacks, reuse empties the module for the next font (harmless on
// a module that was not filled) and free releases it (nothing when it was
// never made).
#pragma once

#include <cstdint>

struct OTC_CONTEXT;
struct GLYPHNODE;

// The registry of these modules and the file around them: otc_sfnt.h.

// GSUB.
void gsubNew(OTC_CONTEXT* context);
int gsubFill(OTC_CONTEXT* context);
void gsubWrite(OTC_CONTEXT* context);
void gsubReuse(OTC_CONTEXT* context);
void gsubFree(OTC_CONTEXT* context);
void gsubSetFeature(OTC_CONTEXT* context, uint32_t script, uint32_t language, uint32_t feature);
void gsubLookupBegin(OTC_CONTEXT* context, int type, int flag, uint16_t label, int extension);
void gsubAddRule(OTC_CONTEXT* context, GLYPHNODE* target, GLYPHNODE* replacement);
void gsubLookupEnd(OTC_CONTEXT* context);

// GPOS.
void gposNew(OTC_CONTEXT* context);
int gposFill(OTC_CONTEXT* context);
void gposWrite(OTC_CONTEXT* context);
void gposReuse(OTC_CONTEXT* context);
void gposFree(OTC_CONTEXT* context);
// Derived-metrics mode: the host's kerning pairs as a 'kern' feature.
void otcRegisterKernFeature(OTC_CONTEXT* context);
void gposSetFeature(OTC_CONTEXT* context, uint32_t script, uint32_t language, uint32_t feature);
void gposLookupBegin(OTC_CONTEXT* context, int type, int flag, uint16_t label, int extension);
void gposLookupEnd(OTC_CONTEXT* context);
void gposAddSingle(OTC_CONTEXT* context, GLYPHNODE* glyphs, int16_t x_placement,
                   int16_t y_placement, int16_t x_advance, int16_t y_advance);
void gposAddPair(OTC_CONTEXT* context, GLYPHNODE* first, GLYPHNODE* second, int16_t value,
                 int enumerate, const char* file, int line);
// 0: the next pair starts a new subtable; 1: no subtable break in this lookup.
int gposSubtableBreak(OTC_CONTEXT* context);
void gposSetSizeParams(OTC_CONTEXT* context, const uint16_t* params, int count);
void gposSetSizeMenuName(OTC_CONTEXT* context, uint16_t name_id);

// OS/2.
void os2New(OTC_CONTEXT* context);
int os2Fill(OTC_CONTEXT* context);
void os2Write(OTC_CONTEXT* context);
void os2Reuse(OTC_CONTEXT* context);
void os2Free(OTC_CONTEXT* context);
// Searches a Weight text (`length` bytes, not terminated) for the words of
// the weight and width tables; a null class pointer skips its table, and a
// class whose words are all absent keeps its value.
namespace otc {
void os2ClassesFromWeightText(const char* text, int32_t length, uint16_t* weight_class,
                              uint16_t* width_class);
}  // namespace otc
void os2SetUnicodeRanges(OTC_CONTEXT* context, const uint32_t ranges[4]);
void os2SetCodePageRanges(OTC_CONTEXT* context, const uint32_t ranges[2]);
void os2SetCharIndexRange(OTC_CONTEXT* context, uint16_t first, uint16_t last);
// The maximum context becomes the larger of its value and `value`.
void os2SetMaxContext(OTC_CONTEXT* context, uint16_t value);
void os2SetFamilyClass(OTC_CONTEXT* context, int16_t value);
// The Unicode ranges, code-page ranges and character index range of the
// encoded glyphs, set through the setters above (called by the cmap step).
void otcComputeRanges(OTC_CONTEXT* context);
void os2SetFsType(OTC_CONTEXT* context, uint16_t value);
void os2SetPanose(OTC_CONTEXT* context, const uint8_t panose[10]);
void os2SetWeightClass(OTC_CONTEXT* context, uint16_t value);
void os2SetWidthClass(OTC_CONTEXT* context, uint16_t value);
// Counts one Unicode value in the range that holds it.
void otcCountRangeValue(OTC_CONTEXT* context, uint16_t value);

// The code-page table the OS/2 ranges, the Macintosh cmap and the 'kern'
// registration consult: fixed rows, and per font whether the font covers
// each row's characteristic characters.
struct OTC_CODEPAGE_ROW {
  int32_t bit;  // ulCodePageRange bit, -1 none
  uint16_t first;
  const char* first_name;  // null: no name
  uint16_t second;         // 0xFFFF: none
  const char* second_name;
  uint32_t script;     // OpenType script tag, packed
  int32_t mac_script;  // -1 none
  int32_t mac_language;
};
inline constexpr int kOtcCodePageRowCount = 18;
extern const OTC_CODEPAGE_ROW kOtcCodePageRows[kOtcCodePageRowCount];
// Fills the presence values once per font (nothing when already filled).
void otcComputeCodePageRows(OTC_CONTEXT* context);
// Whether the font covers row `row` (computes the rows first when needed).
bool otcCodePageRowPresent(OTC_CONTEXT* context, int row);

// The header and metrics tables (otc_metrics_tables.cpp): head, hhea, maxp,
// post, hmtx, and for a CID-keyed font vhea, vmtx and VORG, from the
// context's font values and glyph records; "CFF " copies the font's CFF data
// from the host (slots 11 and 12).
void headNew(OTC_CONTEXT* context);
int headFill(OTC_CONTEXT* context);
void headWrite(OTC_CONTEXT* context);
void headReuse(OTC_CONTEXT* context);
void headFree(OTC_CONTEXT* context);
void hheaNew(OTC_CONTEXT* context);
int hheaFill(OTC_CONTEXT* context);
void hheaWrite(OTC_CONTEXT* context);
void hheaReuse(OTC_CONTEXT* context);
void hheaFree(OTC_CONTEXT* context);
void maxpNew(OTC_CONTEXT* context);
int maxpFill(OTC_CONTEXT* context);
void maxpWrite(OTC_CONTEXT* context);
void maxpReuse(OTC_CONTEXT* context);
void maxpFree(OTC_CONTEXT* context);
void postNew(OTC_CONTEXT* context);
int postFill(OTC_CONTEXT* context);
void postWrite(OTC_CONTEXT* context);
void postReuse(OTC_CONTEXT* context);
void postFree(OTC_CONTEXT* context);
void hmtxNew(OTC_CONTEXT* context);
int hmtxFill(OTC_CONTEXT* context);
void hmtxWrite(OTC_CONTEXT* context);
void hmtxReuse(OTC_CONTEXT* context);
void hmtxFree(OTC_CONTEXT* context);
void vheaNew(OTC_CONTEXT* context);
int vheaFill(OTC_CONTEXT* context);
void vheaWrite(OTC_CONTEXT* context);
void vheaReuse(OTC_CONTEXT* context);
void vheaFree(OTC_CONTEXT* context);
void vmtxNew(OTC_CONTEXT* context);
int vmtxFill(OTC_CONTEXT* context);
void vmtxWrite(OTC_CONTEXT* context);
void vmtxReuse(OTC_CONTEXT* context);
void vmtxFree(OTC_CONTEXT* context);
void vorgNew(OTC_CONTEXT* context);
int vorgFill(OTC_CONTEXT* context);
void vorgWrite(OTC_CONTEXT* context);
void vorgReuse(OTC_CONTEXT* context);
void vorgFree(OTC_CONTEXT* context);
void cffNew(OTC_CONTEXT* context);
int cffFill(OTC_CONTEXT* context);
void cffWrite(OTC_CONTEXT* context);
void cffReuse(OTC_CONTEXT* context);
void cffFree(OTC_CONTEXT* context);

// The multiple-master tables (otc_mm_tables.cpp): fvar, MMSD and MMFX,
// written for a font with more than one master (style flag 0x4000). fvar and
// MMSD take the context's axes, default design vector, instances and style
// records; fvar adds the axis and instance names to the name table, so it is
// filled before name.
void fvarNew(OTC_CONTEXT* context);
int fvarFill(OTC_CONTEXT* context);
void fvarWrite(OTC_CONTEXT* context);
void fvarReuse(OTC_CONTEXT* context);
void fvarFree(OTC_CONTEXT* context);
void mmsdNew(OTC_CONTEXT* context);
int mmsdFill(OTC_CONTEXT* context);
void mmsdWrite(OTC_CONTEXT* context);
void mmsdReuse(OTC_CONTEXT* context);
void mmsdFree(OTC_CONTEXT* context);
void mmfxNew(OTC_CONTEXT* context);
int mmfxFill(OTC_CONTEXT* context);
void mmfxWrite(OTC_CONTEXT* context);
void mmfxReuse(OTC_CONTEXT* context);
void mmfxFree(OTC_CONTEXT* context);

// name strings: returns 1 when the text is malformed (nothing added), else 0.
int otcAddName(OTC_CONTEXT* context, uint16_t platform, uint16_t encoding, uint16_t language,
               uint16_t name_id, const char* text);
// The name table (otc_name.cpp), filled last so that every other module has
// added its strings: adds a record or replaces the string of the record with
// the same four keys; the text is UTF-8 for platform 3, bytes otherwise.
void nameNew(OTC_CONTEXT* context);
int nameFill(OTC_CONTEXT* context);
void nameWrite(OTC_CONTEXT* context);
void nameReuse(OTC_CONTEXT* context);
void nameFree(OTC_CONTEXT* context);
void nameAdd(OTC_CONTEXT* context, uint16_t platform, uint16_t encoding, uint16_t language,
             uint16_t name_id, const char* text);
// Adds the text as the Windows and the Macintosh default record of the next
// user name ID (from 256) and returns that ID.
uint16_t nameAddUser(OTC_CONTEXT* context, const char* text);
// Bit 0: the Windows default name of the id is missing; bit 1: the Macintosh one.
int nameMissing(OTC_CONTEXT* context, uint16_t name_id);
// The next user name ID, without a string.
uint16_t nameReserveId(OTC_CONTEXT* context);

// The multiple-master metrics of MMFX: a metric given per master
// (context->master_count values) is kept as a Type 2 program that blends
// them, named by an identifier. Ids 0 to 7 are the eight named metrics the
// table requires; the others are numbered from 8 as they come.
//
// Stores the program of `values` under the next free id, or returns the id
// of an identical program already stored.
uint16_t mmMetricAdd(OTC_CONTEXT* context, const int16_t* values);
// Stores the program of `values` under `id` (an identical program shares
// its bytes); returns `id`.
uint16_t mmMetricSet(OTC_CONTEXT* context, uint16_t id, const int16_t* values);
// The metric's value (16.16) at the instance the font's CFF reader is set
// to; fatal "Metric id <%u> not found" for an id never stored.
int32_t mmMetricValue(OTC_CONTEXT* context, uint16_t id);
// The services the builders use: a per-master value (a kerning value) as a
// metric id; a metric's value at the font's own design vector, 16.16; one
// named metric (row 0..7) of per-master OS/2 values.
uint16_t mmAddValue(OTC_CONTEXT* context, const int16_t* values);
int32_t mmDefaultValue(OTC_CONTEXT* context, uint16_t id);
void mmSetOs2Row(OTC_CONTEXT* context, int row, const int16_t* values);

// BASE (otc_base.cpp): axis 0 horizontal, 1 vertical.
void baseNew(OTC_CONTEXT* context);
int baseFill(OTC_CONTEXT* context);
void baseWrite(OTC_CONTEXT* context);
void baseReuse(OTC_CONTEXT* context);
void baseFree(OTC_CONTEXT* context);
void baseSetTagList(OTC_CONTEXT* context, int axis, int count, const uint32_t* tags);
void baseAddScript(OTC_CONTEXT* context, int axis, uint32_t script, uint32_t default_baseline,
                   int count, const int16_t* coordinates);

// cmap: the font's 8-bit encoding from the host's vectors (256 names each,
// either may be null), the Unicode values and the Macintosh subtable.
void otcApplyEncodings(OTC_CONTEXT* context, const char* const* names,
                       const char* const* mac_names);
void cmapNew(OTC_CONTEXT* context);
int cmapFill(OTC_CONTEXT* context);
void cmapWrite(OTC_CONTEXT* context);
void cmapReuse(OTC_CONTEXT* context);
void cmapFree(OTC_CONTEXT* context);
// Name-keyed fonts: the glyphs' Unicode values (part of otcApplyEncodings).
void otcAssignUnicode(OTC_CONTEXT* context);
// The Unicode subtable and the OS/2 ranges (and a CID-keyed font's
// Macintosh subtable).
void otcBuildCmaps(OTC_CONTEXT* context);
// Subtable construction: begin, mappings (code size 1 or 2) and codespace
// ranges, end (chooses the format, appends the encoding record), share (a
// further encoding record for the subtable just made).
void cmapBegin(OTC_CONTEXT* context, uint16_t platform, uint16_t script, uint16_t language);
void cmapAddMapping(OTC_CONTEXT* context, uint16_t code, uint16_t glyph, int size);
void cmapAddCodespace(OTC_CONTEXT* context, uint16_t low, uint16_t high, int size);
void cmapEnd(OTC_CONTEXT* context);
void cmapShare(OTC_CONTEXT* context, uint16_t platform, uint16_t encoding);
