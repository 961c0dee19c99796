// The whole-font build: Knotwork's CFF read back into the context, the
// per-master metrics, and the order in which a font is built and written.
#include <cstdint>

#include "granary/otc_builders.h"
#include "granary/otc_context.h"

const char* otcReadFontInfo(OTC_CONTEXT* context, int options, int* flags) {
  (void)options;
  *flags = 0;
  otcFatal(context, "not yet");
}

const uint8_t* otcCffData(OTC_CONTEXT* context, int64_t offset, int32_t length) {
  (void)offset;
  (void)length;
  otcFatal(context, "not yet");
}

void otcComputeMasterMetrics(OTC_CONTEXT* context) {
  (void)context;
}

void otcBuildFont(OTC_CONTEXT* context) {
  otcFatal(context, "not yet");
}
