#include "granary/otc_array.h"

void otcSetAllocators(void*, OTC_ALLOCATE, OTC_REALLOCATE, OTC_RELEASE) {}
void otcArrayInit(OTC_ARRAY*, int32_t, int32_t) {}
void otcArrayGrow(OTC_ARRAY*, size_t, int64_t) {}
void otcArrayFree(OTC_ARRAY*) {}
void otcArrayAppendBytes(OTC_ARRAY*, const void*, size_t) {}
