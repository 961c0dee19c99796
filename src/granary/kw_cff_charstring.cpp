// The CFF reader's Type 2 charstring interpreter: runs glyphs for their
// width, box and outline, and the snippets of DICTs and Multiple Master
// procedures.
#include "granary/kw_cff_reader_internal.h"

namespace otc {

bool RunCharstring(CFF_READER* r, int64_t, int) {
  CffError(r, "not built");
}
void CffRunGlyph(CFF_READER* r, int32_t, const CFF_OUTLINE_CALLBACKS*, bool) {
  CffError(r, "not built");
}

}  // namespace otc
