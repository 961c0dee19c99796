#include "granary/feat_reader.h"

void featRulesBegin(OTC_CONTEXT*) {}
void featFeatureStart(OTC_CONTEXT*, uint32_t) {}
void featFeatureEnd(OTC_CONTEXT*, uint32_t) {}
void featScript(OTC_CONTEXT*, uint32_t) {}
void featLanguage(OTC_CONTEXT*, uint32_t, bool, bool) {}
void featLanguageSystem(OTC_CONTEXT*, uint32_t, uint32_t) {}
void featNamedLookupStart(OTC_CONTEXT*, const char*) {}
void featNamedLookupEnd(OTC_CONTEXT*, const char*) {}
void featNamedLookupReference(OTC_CONTEXT*, const char*) {}
void featSetExtension(OTC_CONTEXT*) {}
void featLookupFlag(OTC_CONTEXT*, int) {}
void featSubtableBreak(OTC_CONTEXT*) {}
void featSubstitution(OTC_CONTEXT*, GLYPHNODE*, GLYPHNODE*, int) {}
void featExceptRule(OTC_CONTEXT*, GLYPHNODE* const*, int, GLYPHNODE*, GLYPHNODE*, int) {}
void featIgnoreSubstitution(OTC_CONTEXT*, GLYPHNODE*) {}
void featPositioning(OTC_CONTEXT*, GLYPHNODE*, bool, bool, const int16_t*, int) {}
void featSizeParams(OTC_CONTEXT*, const uint16_t*, int) {}
void featAaltReference(OTC_CONTEXT*, uint32_t) {}
void featDeprecatedNotes(OTC_CONTEXT*) {}
void featAaltBuild(OTC_CONTEXT*) {}
