// The header and metrics tables of a whole font and the CFF table.
#include "granary/otc_builders.h"
#include "granary/otc_context.h"

void headNew(OTC_CONTEXT*) {}
int headFill(OTC_CONTEXT*) {
  return 0;
}
void headWrite(OTC_CONTEXT*) {}
void headReuse(OTC_CONTEXT*) {}
void headFree(OTC_CONTEXT*) {}

void hheaNew(OTC_CONTEXT*) {}
int hheaFill(OTC_CONTEXT*) {
  return 0;
}
void hheaWrite(OTC_CONTEXT*) {}
void hheaReuse(OTC_CONTEXT*) {}
void hheaFree(OTC_CONTEXT*) {}

void maxpNew(OTC_CONTEXT*) {}
int maxpFill(OTC_CONTEXT*) {
  return 0;
}
void maxpWrite(OTC_CONTEXT*) {}
void maxpReuse(OTC_CONTEXT*) {}
void maxpFree(OTC_CONTEXT*) {}

void postNew(OTC_CONTEXT*) {}
int postFill(OTC_CONTEXT*) {
  return 0;
}
void postWrite(OTC_CONTEXT*) {}
void postReuse(OTC_CONTEXT*) {}
void postFree(OTC_CONTEXT*) {}

void hmtxNew(OTC_CONTEXT*) {}
int hmtxFill(OTC_CONTEXT*) {
  return 0;
}
void hmtxWrite(OTC_CONTEXT*) {}
void hmtxReuse(OTC_CONTEXT*) {}
void hmtxFree(OTC_CONTEXT*) {}

void vheaNew(OTC_CONTEXT*) {}
int vheaFill(OTC_CONTEXT*) {
  return 0;
}
void vheaWrite(OTC_CONTEXT*) {}
void vheaReuse(OTC_CONTEXT*) {}
void vheaFree(OTC_CONTEXT*) {}

void vmtxNew(OTC_CONTEXT*) {}
int vmtxFill(OTC_CONTEXT*) {
  return 0;
}
void vmtxWrite(OTC_CONTEXT*) {}
void vmtxReuse(OTC_CONTEXT*) {}
void vmtxFree(OTC_CONTEXT*) {}

void vorgNew(OTC_CONTEXT*) {}
int vorgFill(OTC_CONTEXT*) {
  return 0;
}
void vorgWrite(OTC_CONTEXT*) {}
void vorgReuse(OTC_CONTEXT*) {}
void vorgFree(OTC_CONTEXT*) {}

void cffNew(OTC_CONTEXT*) {}
int cffFill(OTC_CONTEXT*) {
  return 0;
}
void cffWrite(OTC_CONTEXT*) {}
void cffReuse(OTC_CONTEXT*) {}
void cffFree(OTC_CONTEXT*) {}
