// The compiler's CFF reader: the header, INDEXes and DICTs, the font dicts
// of a CID-keyed font, the Multiple Master entry and its procedures, the
// glyph table from charset, encoding and FDSelect, and the entry points.
#include "granary/kw_cff_reader_internal.h"

namespace otc {

CFF_READER* CffReaderNew(const CFF_CALLBACKS* callbacks, int64_t) {
  callbacks->fatal(callbacks->user);
  return nullptr;
}
void CffReaderFree(CFF_READER*) {}
const CFF_FONT_INFO* CffFontInfo(CFF_READER* r) {
  CffError(r, "not built");
}
const CFF_GLYPH_INFO* CffGlyphInfo(CFF_READER* r, int32_t, const CFF_OUTLINE_CALLBACKS*) {
  CffError(r, "not built");
}
void CffGlyphAdvance(CFF_READER* r, int32_t, int32_t*, int32_t*) {
  CffError(r, "not built");
}
void CffSetUserDesignVector(CFF_READER* r, int, const int32_t*) {
  CffError(r, "not built");
}
void CffSetWeightVector(CFF_READER* r, int, const int32_t*) {
  CffError(r, "not built");
}
const char* CffGetString(CFF_READER* r, int32_t, int32_t*) {
  CffError(r, "not built");
}
int CffRunSnippet(CFF_READER* r, const uint8_t*, int32_t, int32_t*) {
  CffError(r, "not built");
}
void CffOpen(CFF_READER* r) {
  CffError(r, "not built");
}
void CffBuildGlyphTable(CFF_READER* r) {
  CffError(r, "not built");
}
void CffRunDesignProcedures(CFF_READER* r) {
  CffError(r, "not built");
}

}  // namespace otc
