#include "granary/otl_table.h"

OTL_TABLE* otlTableNew(OTC_CONTEXT*) {
  return nullptr;
}
void otlTableFree(OTC_CONTEXT*, OTL_TABLE*) {}
void otlTableReuse(OTC_CONTEXT*, OTL_TABLE*) {}
void otlSubtableAdd(OTC_CONTEXT*, OTL_TABLE*, uint32_t, uint32_t, uint32_t, int, int, int, int32_t,
                    int32_t, int32_t, bool) {}
void otlFill(OTC_CONTEXT*, OTL_TABLE*) {}
int32_t otlLookupIndex(OTC_CONTEXT*, OTL_TABLE*, int32_t) {
  return 0;
}
void otlWrite(OTC_CONTEXT*, OTL_TABLE*) {}
void otlSort(void*, size_t, size_t, int (*)(const void*, const void*, void*), void*) {}
bool otlSearch(const void*, const void*, size_t, size_t, int (*)(const void*, const void*),
               size_t* index) {
  *index = 0;
  return false;
}
