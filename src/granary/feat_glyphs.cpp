#include "granary/feat_reader.h"

GLYPHNODE* newGlyphNode(OTC_CONTEXT*, uint16_t) { return nullptr; }
void featRecycleNode(OTC_CONTEXT*, GLYPHNODE*) {}
GLYPHNODE** copyPattern(OTC_CONTEXT*, GLYPHNODE** destination, const GLYPHNODE*, int) { return destination; }
int countElements(OTC_CONTEXT*, const GLYPHNODE*) { return 0; }
int countClassMembers(OTC_CONTEXT*, const GLYPHNODE*) { return 0; }
void extendClass(OTC_CONTEXT*, GLYPHNODE*, int) {}
void sortClass(OTC_CONTEXT*, GLYPHNODE**, bool) {}
GLYPHNODE** crossProduct(OTC_CONTEXT*, const GLYPHNODE*, int* count) { *count = 0; return nullptr; }
void glyphText(OTC_CONTEXT*, uint16_t, int, bool) {}
void classText(OTC_CONTEXT*, const GLYPHNODE*, int, bool) {}
void patternText(OTC_CONTEXT*, const GLYPHNODE*, int, bool) {}
uint16_t featGlyph(OTC_CONTEXT*, char*) { return 0xFFFF; }
GLYPHNODE* featClass(OTC_CONTEXT*) { return nullptr; }
GLYPHNODE* featPattern(OTC_CONTEXT*, bool) { return nullptr; }
void featClassDefinition(OTC_CONTEXT*, const char*) {}
void featClassesFree(OTC_CONTEXT*) {}
bool featStartsElement(OTC_CONTEXT*) { return false; }
