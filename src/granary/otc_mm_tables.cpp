// The multiple-master tables of a whole font: fvar, MMSD and MMFX. Until
// they are built, each reports its table absent.
#include "granary/otc_builders.h"
#include "granary/otc_context.h"

void fvarNew(OTC_CONTEXT*) {}
int fvarFill(OTC_CONTEXT*) {
  return 0;
}
void fvarWrite(OTC_CONTEXT*) {}
void fvarReuse(OTC_CONTEXT*) {}
void fvarFree(OTC_CONTEXT*) {}

void mmsdNew(OTC_CONTEXT*) {}
int mmsdFill(OTC_CONTEXT*) {
  return 0;
}
void mmsdWrite(OTC_CONTEXT*) {}
void mmsdReuse(OTC_CONTEXT*) {}
void mmsdFree(OTC_CONTEXT*) {}

void mmfxNew(OTC_CONTEXT*) {}
int mmfxFill(OTC_CONTEXT*) {
  return 0;
}
void mmfxWrite(OTC_CONTEXT*) {}
void mmfxReuse(OTC_CONTEXT*) {}
void mmfxFree(OTC_CONTEXT*) {}
