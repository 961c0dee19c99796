// The table modules of a compiler context. The layout-only compile drives
// GSUB and GPOS itself; the whole-font build fills and writes every module
// that has something to write.
#include "granary/otc_builders.h"
#include "granary/otc_context.h"

void otcTablesNew(OTC_CONTEXT* context) {
  gposNew(context);
  gsubNew(context);
  cmapNew(context);
  os2New(context);
}

void otcTablesReuse(OTC_CONTEXT* context) {
  if (context->gpos != nullptr) gposReuse(context);
  if (context->gsub != nullptr) gsubReuse(context);
  if (context->cmap != nullptr) cmapReuse(context);
  if (context->os2 != nullptr) os2Reuse(context);
}

void otcTablesFree(OTC_CONTEXT* context) {
  gposFree(context);
  gsubFree(context);
  cmapFree(context);
  os2Free(context);
}
