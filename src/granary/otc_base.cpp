// The BASE table.
#include "granary/otc_builders.h"
#include "granary/otc_context.h"

void baseNew(OTC_CONTEXT*) {}
int baseFill(OTC_CONTEXT*) {
  return 0;
}
void baseWrite(OTC_CONTEXT*) {}
void baseReuse(OTC_CONTEXT*) {}
void baseFree(OTC_CONTEXT*) {}
