// The name table: records, default names and standard strings.
#include "granary/otc_builders.h"
#include "granary/otc_context.h"

void nameNew(OTC_CONTEXT*) {}
int nameFill(OTC_CONTEXT*) {
  return 0;
}
void nameWrite(OTC_CONTEXT*) {}
void nameReuse(OTC_CONTEXT*) {}
void nameFree(OTC_CONTEXT*) {}
