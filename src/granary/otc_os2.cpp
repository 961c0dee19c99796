// The OS/2 table, its range tables and the name strings. (Being built.)
#include "granary/otc_builders.h"
#include "granary/otc_context.h"

const OTC_CODEPAGE_ROW kOtcCodePageRows[kOtcCodePageRowCount] = {};
void os2New(OTC_CONTEXT*) {}
int os2Fill(OTC_CONTEXT*) { return 0; }
void os2Write(OTC_CONTEXT*) {}
void os2Reuse(OTC_CONTEXT*) {}
void os2Free(OTC_CONTEXT*) {}
void os2SetUnicodeRanges(OTC_CONTEXT*, const uint32_t[4]) {}
void os2SetCodePageRanges(OTC_CONTEXT*, const uint32_t[2]) {}
void os2SetCharIndexRange(OTC_CONTEXT*, uint16_t, uint16_t) {}
void os2SetMaxContext(OTC_CONTEXT*, uint16_t) {}
void os2SetFamilyClass(OTC_CONTEXT*, int16_t) {}
void otcComputeRanges(OTC_CONTEXT*) {}
void otcComputeCodePageRows(OTC_CONTEXT*) {}
bool otcCodePageRowPresent(OTC_CONTEXT*, int) { return false; }
void os2SetFsType(OTC_CONTEXT*, uint16_t) {}
void os2SetPanose(OTC_CONTEXT*, const uint8_t[10]) {}
void os2SetWeightClass(OTC_CONTEXT*, uint16_t) {}
void os2SetWidthClass(OTC_CONTEXT*, uint16_t) {}
void otcCountRangeValue(OTC_CONTEXT*, uint16_t) {}
int otcAddName(OTC_CONTEXT*, uint16_t, uint16_t, uint16_t, uint16_t, const char*) { return 0; }
