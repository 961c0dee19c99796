#include "granary/otl_table.h"

void otlCoverageBegin(OTC_CONTEXT*, OTL_TABLE*) {}
void otlCoverageAddGlyph(OTC_CONTEXT*, OTL_TABLE*, uint16_t) {}
int32_t otlCoverageEnd(OTC_CONTEXT*, OTL_TABLE*) {
  return 0;
}
int32_t otlCoverageSectionSize(OTC_CONTEXT*, OTL_TABLE*) {
  return 0;
}
void otlCoverageWriteAll(OTC_CONTEXT*, OTL_TABLE*) {}
void otlClassBegin(OTC_CONTEXT*, OTL_TABLE*) {}
void otlClassAddGlyph(OTC_CONTEXT*, OTL_TABLE*, uint16_t, uint16_t) {}
int32_t otlClassEnd(OTC_CONTEXT*, OTL_TABLE*) {
  return 0;
}
int32_t otlClassSectionSize(OTC_CONTEXT*, OTL_TABLE*) {
  return 0;
}
void otlClassWriteAll(OTC_CONTEXT*, OTL_TABLE*) {}
void otlSetsReuse(OTC_CONTEXT*, OTL_TABLE*) {}
void otlSetsFree(OTC_CONTEXT*, OTL_TABLE*) {}
