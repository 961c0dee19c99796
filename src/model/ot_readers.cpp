// The readers of the three lists of a GPOS or GSUB table (lookups, features,
// scripts with their language systems) into the layout data.
#include "model/ot_data.h"
#include "model/ot_lookup.h"

char OT_DATA::LookupLetter(int32_t, int32_t) { return 'U'; }

void OT_DATA::ReadTable(const uint8_t*, uint32_t, int32_t, FONT*) {}

int32_t OT_DATA::ReadLookupList(uint32_t, FONT*) { return 0; }

int32_t OT_DATA::ReadFeatureList(uint32_t) { return 0; }

int32_t OT_DATA::ReadScriptList(uint32_t) { return 0; }

void OT_DATA::ReadLangSys(OT_LANGUAGE*, uint32_t) {}
