// The table builders the feature front end hands its rules and values to:
// GSUB and GPOS, OS/2, name, BASE and the cmap step. Declared here for the
// front end; their own files build them. Glyph node lists passed in stay
// owned by the feature state's node pool.
#pragma once

#include <cstdint>

struct OTC_CONTEXT;
struct GLYPHNODE;

// GSUB.
void gsubSetFeature(OTC_CONTEXT* context, uint32_t script, uint32_t language, uint32_t feature);
void gsubLookupBegin(OTC_CONTEXT* context, int type, int flag, uint16_t label, int extension);
void gsubAddRule(OTC_CONTEXT* context, GLYPHNODE* target, GLYPHNODE* replacement);
void gsubLookupEnd(OTC_CONTEXT* context);

// GPOS.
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
void os2SetFsType(OTC_CONTEXT* context, uint16_t value);
void os2SetPanose(OTC_CONTEXT* context, const uint8_t panose[10]);
void os2SetWeightClass(OTC_CONTEXT* context, uint16_t value);
void os2SetWidthClass(OTC_CONTEXT* context, uint16_t value);
// Counts one Unicode value in the range that holds it.
void otcCountRangeValue(OTC_CONTEXT* context, uint16_t value);

// name: returns 1 when the text is malformed (nothing added), else 0.
int otcAddName(OTC_CONTEXT* context, uint16_t platform, uint16_t encoding, uint16_t language,
               uint16_t name_id, const char* text);
uint16_t nameReserveId(OTC_CONTEXT* context);

// BASE: axis 0 horizontal, 1 vertical.
void baseSetTagList(OTC_CONTEXT* context, int axis, int count, const uint32_t* tags);
void baseAddScript(OTC_CONTEXT* context, int axis, uint32_t script, uint32_t default_baseline,
                   int count, const int16_t* coordinates);

// cmap: the font's 8-bit encoding from the host's vectors (256 names each,
// either may be null), the Unicode values and the Macintosh subtable.
void otcApplyEncodings(OTC_CONTEXT* context, const char* const* names,
                       const char* const* mac_names);
